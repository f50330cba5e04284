/*
 * Turns a file or a program resource into a byte stream with a cursor and reads it one line at a
 * time, as bytes or as 16-bit characters. A file stream refills a buffer of fixed size whenever
 * the cursor passes its end, while a memory stream holds the whole resource and has nothing to
 * refill. Wide reading keeps one peeked character pending, so Peek16 and the Next16 after it
 * return the same character. Each reader owns one stream, which Open replaces after a Close, and
 * records in FLineEnded whether the last line stopped at a line end.
 */
#include "localise/LxReaders.h"

#include "localise/LxErrors.h"
#include "localise/LxParsers.h"
#include "localise/LxResources.h"

#include <cstdio>
#include <optional>

namespace orv {

// Bytes of a table with a cursor; file streams refill a buffer of fixed
// size, memory streams hold everything from the start.
class TLxByteStream {
public:
    virtual ~TLxByteStream() = default;

    // The byte at the cursor; false when none is left.
    bool Peek(unsigned char &Byte)
    {
        // Refill is tried only once the cursor has passed the data; the file stream's Refill sets
        // the cursor back to the buffer's start.
        if (FPos >= FData.size() && !Refill())
            return false;
        Byte = static_cast<unsigned char>(FData[FPos]);
        return true;
    }
    bool Next(unsigned char &Byte)
    {
        if (!Peek(Byte))
            return false;
        ++FPos;
        return true;
    }
    bool AtEnd()
    {
        // The bytes of a pending character are already consumed, so a pending character counts as
        // not at the end.
        if (FPending)
            return false;
        unsigned char ignored = 0;
        return !Peek(ignored);
    }
    virtual bool Refill() { return false; }

    // One 16-bit character; a lone last byte is dropped.
    bool Next16(bool BigEndian, char16_t &C)
    {
        if (FPending) {
            C = *FPending;
            FPending.reset();
            return true;
        }
        unsigned char first = 0, second = 0;
        if (!Next(first) || !Next(second))
            return false;
        // For the bytes 41 00, little endian gives 0x0041 and big endian gives 0x4100.
        C = BigEndian ? static_cast<char16_t>(first << 8 | second)
                      : static_cast<char16_t>(second << 8 | first);
        return true;
    }
    bool Peek16(bool BigEndian, char16_t &C)
    {
        // A second Peek16 reuses the cached character instead of consuming two more bytes.
        if (!FPending) {
            char16_t next = 0;
            if (!Next16(BigEndian, next))
                return false;
            FPending = next;
        }
        C = *FPending;
        return true;
    }
    bool AtEnd16(bool BigEndian)
    {
        char16_t ignored = 0;
        return !Peek16(BigEndian, ignored);
    }

protected:
    std::string FData;
    size_t FPos = 0;
    std::optional<char16_t> FPending;
};

namespace {

class TLxFileStream : public TLxByteStream {
public:
    TLxFileStream(std::FILE *File, size_t BufferSize) : FFile(File), FBufferSize(BufferSize) {}
    ~TLxFileStream() override { std::fclose(FFile); }

    bool Refill() override
    {
        // The buffer is grown to its full size for fread and then cut to the count read. At the
        // end of the file that count is 0, so Refill returns false and Peek reports that nothing
        // is left.
        FData.resize(FBufferSize);
        FData.resize(std::fread(FData.data(), 1, FBufferSize, FFile));
        FPos = 0;
        return !FData.empty();
    }

private:
    std::FILE *FFile;
    size_t FBufferSize;
};

class TLxMemoryStream : public TLxByteStream {
public:
    explicit TLxMemoryStream(std::string Data) { FData = std::move(Data); }
};

bool IsLineEnd(unsigned Char)
{
    return Char == 13 || Char == 10;
}

std::unique_ptr<TLxByteStream> OpenFile(const std::string &Name, size_t BufferSize)
{
    std::FILE *file = std::fopen(Name.c_str(), "rb");
    if (file == nullptr)
        throw lx::EInOutError("Could not open the file " + Name);
    return std::make_unique<TLxFileStream>(file, BufferSize);
}

std::unique_ptr<TLxByteStream> OpenResource(const std::string &Name)
{
    std::string data;
    if (!LoadLxResource("LINGVARD", Name, data))
        throw lx::EInOutError("Could not open the resource " + Name);
    return std::make_unique<TLxMemoryStream>(std::move(data));
}

// Bytes up to CR or LF, then the whole run of CR and LF after them; Ended
// tells whether there was such a run.
std::string ReadByteLine(TLxByteStream &Stream, bool &Ended)
{
    std::string line;
    unsigned char byte = 0;
    while (Stream.Peek(byte) && !IsLineEnd(byte)) {
        line += static_cast<char>(byte);
        Stream.Next(byte);
    }
    // Ended is true when a CR or LF follows. The loop below then consumes the whole run, so
    // "a\r\n\r\nb" gives "a" and then "b", and no empty line between them.
    Ended = Stream.Peek(byte);
    while (Stream.Peek(byte) && IsLineEnd(byte))
        Stream.Next(byte);
    return line;
}

std::u16string ReadWideLine(TLxByteStream &Stream, bool BigEndian, bool &Ended)
{
    std::u16string line;
    char16_t c = 0;
    while (Stream.Peek16(BigEndian, c) && !IsLineEnd(c)) {
        line += c;
        Stream.Next16(BigEndian, c);
    }
    // Works as in ReadByteLine, but on 16-bit characters, so 0x000D and 0x000A end a line and a
    // single 0x0D byte does not.
    Ended = Stream.Peek16(BigEndian, c);
    while (Stream.Peek16(BigEndian, c) && IsLineEnd(c))
        Stream.Next16(BigEndian, c);
    return line;
}

} // namespace

TLxBaseReader::TLxBaseReader(std::string Name) : FName(std::move(Name)) {}
TLxBaseReader::~TLxBaseReader() = default;

TLxBaseAnsiReader::~TLxBaseAnsiReader() = default;
void TLxBaseAnsiReader::Close()
{
    FStream.reset();
}
bool TLxBaseAnsiReader::AtEnd()
{
    return !FStream || FStream->AtEnd();
}

std::string TLxBaseAnsiReader::ReadLine()
{
    return FStream ? ReadByteLine(*FStream, FLineEnded) : std::string();
}

void TLxAnsiReader::Open()
{
    Close();
    FStream = OpenFile(Name(), 256);
}

void TLxResourceAnsiReader::Open()
{
    Close();
    FStream = OpenResource(Name());
}

TLxBaseWideReader::~TLxBaseWideReader() = default;
void TLxBaseWideReader::Close()
{
    FStream.reset();
}
bool TLxBaseWideReader::AtEnd()
{
    return !FStream || FStream->AtEnd();
}
bool TLxBaseWideReader::FillBuffer()
{
    // With a memory stream this is always false, because the base Refill has nothing to add.
    return FStream && FStream->Refill();
}

void TLxWideReader::Open()
{
    Close();
    FStream = OpenFile(Name(), BufferSize());
}

std::u16string TLxUTF8Reader::ReadLine()
{
    return FStream ? UTF8ToWide(ReadByteLine(*FStream, FLineEnded)) : std::u16string();
}

TLxUTF16Reader::TLxUTF16Reader(std::string Name, TLxByteOrder ByteOrder, bool ByteOrderMark)
    : TLxWideReader(std::move(Name)), FByteOrder(ByteOrder), FByteOrderMark(ByteOrderMark)
{
}

void TLxUTF16Reader::Open()
{
    TLxWideReader::Open();
    if (!FByteOrderMark)
        return;
    unsigned char first = 0, second = 0;
    // A file of fewer than two bytes fails the test and lands in the error branch.
    const bool twoBytes = FStream->Next(first) && FStream->Next(second);
    if (twoBytes && first == 0xFF && second == 0xFE) {
        FByteOrder = lxboLittleEndian;
    } else if (twoBytes && first == 0xFE && second == 0xFF) {
        FByteOrder = lxboBigEndian;
    } else {
        // The file is closed before the throw, so a failed Open leaves the reader without a
        // stream.
        Close();
        throw ELxNotUnicodeFile("Not a Unicode file");
    }
}

std::u16string TLxUTF16Reader::ReadLine()
{
    return FStream ? ReadWideLine(*FStream, FByteOrder == lxboBigEndian, FLineEnded) : std::u16string();
}

void TLxResourceWideReader::Open()
{
    Close();
    FStream = OpenResource(Name());
}

std::u16string TLxResourceUTF8Reader::ReadLine()
{
    return FStream ? UTF8ToWide(ReadByteLine(*FStream, FLineEnded)) : std::u16string();
}

void TLxResourceUTF16Reader::Open()
{
    TLxResourceWideReader::Open();
    char16_t mark = 0;
    // The mark is read as little endian, so only the bytes FF FE are skipped; any other first
    // character stays pending for the first ReadLine.
    if (FStream->Peek16(false, mark) && mark == 0xFEFF)
        FStream->Next16(false, mark);
}

std::u16string TLxResourceUTF16Reader::ReadLine()
{
    std::u16string line;
    char16_t c = 0;
    while (FStream && FStream->Next16(false, c)) {
        if (c == 10)
            break;
        if (c == 13) {
            // A CR also consumes the character after it, whatever it is. "a\r\nb" gives "a" and
            // "b", and "a\rxb" gives "a" and "b", the x being consumed.
            FStream->Next16(false, c);
            break;
        }
        line += c;
    }
    return line;
}

} // namespace orv
