#include "engine/core/RecordLine.h"

#include "engine/core/data_types.h"
#include "platform/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace orv {

namespace {

// The numbers of a record go into a buffer on the stack first and reach the
// line in one append; a real the quick path cannot write (2^63 and beyond,
// infinities) goes through FormatFixed.
class TRecordWriter {
public:
    explicit TRecordWriter(std::string &Line) : FLine(Line) {}
    ~TRecordWriter() { Flush(); }

    void Char(char C) { *FAt++ = C; }
    void Code(int32_t Value, TRecordPrinter::TCodeText &Kept)
    {
        *FAt++ = ' ';
        if (Value == NoMoveCode)
            *FAt++ = '-';
        else
            Int(Value, Kept);
    }
    void Int(int32_t Value) { FAt = std::to_chars(FAt, FAt + 12, Value).ptr; }
    // An integer written as the record before wrote it in the same field
    // reuses that text.
    void Int(int32_t Value, TRecordPrinter::TCodeText &Kept)
    {
        if (Kept.Length != 0 && Kept.Value == Value) {
            std::memcpy(FAt, Kept.Text, sizeof Kept.Text);
            FAt += Kept.Length;
            return;
        }
        char *const start = FAt;
        Int(Value);
        Kept.Value = Value;
        Kept.Length = static_cast<uint8_t>(FAt - start);
        std::memcpy(Kept.Text, start, sizeof Kept.Text);
    }
    // A double field is read as a double: only a value to format is widened.
    // The same bits have the same text (the bits of an x87 extended are its
    // first ten bytes). Whole rooms are copied: a fixed size copies faster
    // than the length.
    template <typename TReal>
    void Real(TReal Value, TRecordPrinter::TRealText &Kept)
    {
        *FAt++ = ' ';
        if (Value == NoValue) {
            *FAt++ = '-';
            return;
        }
        constexpr size_t Bits = std::numeric_limits<TReal>::digits == 64 ? 10 : sizeof(TReal);
        static_assert(sizeof(TReal) >= Bits && sizeof Kept.Bits >= Bits);
        if (Kept.Length != 0 && std::memcmp(Kept.Bits, &Value, Bits) == 0) {
            std::memcpy(FAt, Kept.Text, sizeof Kept.Text);
            FAt += Kept.Length;
            return;
        }
        std::memcpy(Kept.Bits, &Value, Bits);
        NewReal(Value, Kept);
    }
    // A value to format, its text kept for the records after when it fits
    // the quick path (a double's read from its bits).
    // The text is kept when the record is done (Flush): read back at once,
    // its bytes would be loaded before the processor has stored them.
    template <typename TReal>
    void NewReal(TReal Value, TRecordPrinter::TRealText &Kept)
    {
        if (char *end = FormatFixedTo(FAt, Value, 4)) {
            Kept.Length = static_cast<uint8_t>(end - FAt);
            FToKeep[FToKeepCount++] = {&Kept, FAt};
            FAt = end;
            return;
        }
        Kept.Length = 0;
        Flush();
        FLine += FormatFixed(Value, 4);
    }
    void Flush()
    {
        for (int i = 0; i < FToKeepCount; ++i)
            std::memcpy(FToKeep[i].Kept->Text, FToKeep[i].At, sizeof FToKeep[i].Kept->Text);
        FToKeepCount = 0;
        FLine.append(FBuffer, FAt);
        FAt = FBuffer;
    }

private:
    struct TToKeep {
        TRecordPrinter::TRealText *Kept;
        const char *At;
    };
    TToKeep FToKeep[TRecordPrinter::RealCount];
    int FToKeepCount = 0;
    // Room for every number of one record at their longest, for a whole
    // text room copied at the last of them, and for the "-" and newline of
    // a record without text.
    char FBuffer[20 * (FixedTextSize + 2)];
    char *FAt = FBuffer;
    std::string &FLine;
};

} // namespace

std::string RecordLine(const TCNC_data &Data)
{
    std::string line;
    line.reserve(160 + Data.Text.size());
    AppendRecordLine(line, Data);
    return line;
}

void AppendRecordLine(std::string &Line, const TCNC_data &Data)
{
    TRecordPrinter().Append(Line, Data);
}

void TRecordPrinter::Append(std::string &Line, const TCNC_data &Data)
{
    Write(Line, Data, false);
}

void TRecordPrinter::AppendLine(std::string &Line, const TCNC_data &Data)
{
    Write(Line, Data, true);
}

// A record without text (nearly every one) reaches the line in one append,
// its "-" and newline with the numbers.
void TRecordPrinter::Write(std::string &Line, const TCNC_data &Data, bool NewLine)
{
    static_assert(TextRoom == FixedTextSize && CodeRoom >= 11); // "-2147483648"
    {
        TRecordWriter out(Line);
        out.Int(Data.LineNumber);
        out.Code(Data.Motion, FCodes[0]);
        TRealText *kept = FTexts;
        for (double value : {Data.X, Data.Y, Data.Z, Data.I, Data.J, Data.K, Data.R})
            out.Real(value, *kept++);
        out.Real(Data.Sweep, *kept++);
        out.Real(Data.Radius, *kept++);
        out.Char(' ');
        out.Int(Data.Plane, FCodes[1]);
        out.Real(Data.Feed, *kept);
        out.Code(Data.Spindle, FCodes[2]);
        out.Code(Data.MCode, FCodes[3]);
        out.Code(Data.Tool, FCodes[4]);
        out.Char(' ');
        if (Data.Text.empty()) {
            out.Char('-');
            if (NewLine)
                out.Char('\n');
            return;
        }
    }
    Line += Data.Text;
    if (NewLine)
        Line += '\n';
}

TRecordStream::TRecordStream(std::FILE *Out, bool Watched) : FOut(Out), FWatched(Watched)
{
    FPending.reserve(FlushAt + 1024);
}

TRecordStream::~TRecordStream() { Flush(); }

void TRecordStream::Add(const TCNC_data &Data)
{
    FPrinter.AppendLine(FPending, Data);
    if (!Data.Text.empty()) {
        const size_t nul = Data.Text.find('\0');
        if (nul != std::string::npos)
            FPending.resize(FPending.size() - 1 - Data.Text.size() + nul);
    }
    if (FWatched || FPending.size() >= FlushAt)
        Flush();
}

// Unwatched, the lines go to the stream's file themselves, after whatever
// the stream still holds: through the stream's buffer every byte would be
// copied once more.
void TRecordStream::Flush()
{
    if (FPending.empty())
        return;
    const int file = FWatched ? -1 : ::fileno(FOut);
    if (file < 0 || std::fflush(FOut) != 0)
        std::fwrite(FPending.data(), 1, FPending.size(), FOut);
    else
        WriteAll(file);
    FPending.clear();
}

void TRecordStream::WriteAll(int File)
{
    const char *at = FPending.data();
    size_t left = FPending.size();
    while (left > 0) {
        const ssize_t written = ::write(File, at, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            FWriteFailed = true;
            return;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace orv
