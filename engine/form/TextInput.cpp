#include "engine/form/TextInput.h"

#include "engine/chain/FileInput.h"
#include "engine/core/Mess.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/PatternText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace orv {

namespace {

bool IsRegularFile(const std::string &FileName)
{
    struct stat info {};
    return ::stat(FileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The characters a stream buffer holds ahead of its reader, so that a line is
// taken from them in one piece instead of character by character.
struct TGetArea : std::streambuf {
    static const char *Next(std::streambuf &Buffer) { return (Buffer.*&TGetArea::gptr)(); }
    static const char *End(std::streambuf &Buffer) { return (Buffer.*&TGetArea::egptr)(); }
    static void Skip(std::streambuf &Buffer, int Count) { (Buffer.*&TGetArea::gbump)(Count); }
};

// The first character below 32 (a line end or another control character)
// in [At, End), else End; eight at a time. A byte below 32 sets its top bit
// in Below, and the lowest bit set is the first such byte (a borrow runs only
// upwards from it).
const char *FirstControl(const char *At, const char *End)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr uint64_t Ones = 0x0101010101010101u;
    for (; End - At >= 8; At += 8) {
        uint64_t word = 0;
        std::memcpy(&word, At, 8);
        const uint64_t below = (word - Ones * 32) & ~word & Ones * 0x80;
        if (below != 0)
            return At + (std::countr_zero(below) >> 3);
    }
    while (At < End && static_cast<unsigned char>(*At) >= 32)
        ++At;
    return At;
}

// The one line model of the text source, for running, jumping and label
// lookup alike: a line ends at LF or at CR (CR LF counts once); other
// control characters are dropped. A zero byte ends the line's text, the
// rest of that line is passed over and ZeroByte is set. Position counts the
// bytes taken. False when no byte is left; a read error raises
// std::ios_base::failure, as the stream does.
bool ReadTextLine(std::streambuf &Buffer, long long &Position, long long Size, std::string &Line,
                  bool *ZeroByte = nullptr)
{
    bool zero = false;
    constexpr int Eof = std::char_traits<char>::eof();
    Line.clear();
    if (Position >= Size)
        return false;
    while (Position < Size) {
        // The run of printable characters the buffer holds goes in at once.
        const char *at = TGetArea::Next(Buffer);
        const char *end = TGetArea::End(Buffer);
        if (end - at > Size - Position)
            end = at + (Size - Position);
        const char *stop = FirstControl(at, end);
        if (stop != at) {
            if (!zero)
                Line.append(at, stop);
            TGetArea::Skip(Buffer, static_cast<int>(stop - at));
            Position += stop - at;
            continue;
        }
        // A control character, or an empty buffer to be refilled.
        int c = Buffer.sbumpc();
        if (c == Eof)
            break;
        ++Position;
        if (c == '\r' && Position < Size && Buffer.sgetc() == '\n') {
            Buffer.sbumpc();
            ++Position;
        }
        if (c == '\n' || c == '\r')
            break;
        if (c == 0)
            zero = true;
        if (c >= 32 && !zero)
            Line += (char)c;
    }
    if (ZeroByte)
        *ZeroByte = zero;
    return true;
}

// Where a program file's text begins: after a UTF-8 mark (EF BB BF), which
// is no part of the first line. Wide says whether the file is UTF-16 (FF FE
// or FE FF), whose text is converted before it is read.
long long TextStart(std::istream &In, bool *Wide = nullptr)
{
    char mark[3] = {};
    In.read(mark, 3);
    const std::string bytes(mark, size_t(In.gcount()));
    In.clear();
    const long long start = bytes == "\xEF\xBB\xBF" ? 3 : 0;
    In.seekg(start);
    if (Wide)
        *Wide = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
    return start;
}

// Calls Visit(index, line) for each line of Buffer's Size bytes from
// Position until it returns true; false when they could not be read.
template <typename TVisit>
bool ScanBuffer(std::streambuf &Buffer, long long Position, long long Size, TVisit Visit)
{
    std::string line;
    try {
        for (int index = 0; ReadTextLine(Buffer, Position, Size, line); ++index)
            if (Visit(index, line))
                return true;
    } catch (const std::ios_base::failure &) {
        return false;
    }
    return true;
}

// The same for the lines of FileName from the first.
template <typename TVisit> bool ScanLines(const std::string &FileName, TVisit Visit)
{
    std::ifstream scan(FileName, std::ios::binary);
    if (!scan || !IsRegularFile(FileName))
        return false;
    scan.seekg(0, std::ios::end);
    long long size = (long long)scan.tellg();
    scan.seekg(0);
    const long long position = TextStart(scan);
    return ScanBuffer(*scan.rdbuf(), position, size, Visit);
}

// The text of a UTF-16 file (its mark FF FE little-endian, FE FF big-endian)
// as UTF-8, its lines read as the file source reads them, each ended by LF.
// A line that is not run stays empty, Refusals saying why by its number;
// a file of an odd number of bytes gets Refused and the line of the cut in
// RefusedLine. False when the file cannot be read.
bool ReadUtf16File(std::ifstream &In, long long Size, std::string &Text,
                   std::map<int, std::string> &Refusals, std::string &Refused, int &RefusedLine,
                   const std::string &FileName)
{
    std::string bytes((size_t)std::max(0LL, Size), '\0');
    In.seekg(0);
    if (!In.read(bytes.data(), (std::streamsize)bytes.size()))
        return false;
    TMemoryFile file(bytes);
    const TFileText kind = TakeMark(file);
    Text.clear();
    bool atEnd = false;
    uint8_t last = 0;
    std::string line;
    for (int number = 1; !atEnd && file.Position() < file.Size(); ++number) {
        TLineFaults faults;
        line.clear();
        ReadFileLine(file, kind, line, faults, atEnd, last);
        if (faults.HalfUnit) {
            Refused = CutFileRefusal(number, FileName);
            RefusedLine = number;
        } else if (faults.Any()) {
            Refusals[number] = LineRefusal(faults, number, FileName);
            line.clear();
        }
        Text += line;
        Text += '\n';
    }
    return true;
}

} // namespace

TTextInput::TTextInput() { FLevels.push_back(std::make_unique<TLevel>()); }

TTextInput::~TTextInput() = default;

bool TTextInput::LoadFile(std::string &FileName)
{
    if (DirectoryExists(FileName) && !AskForProgram(FileName))
        return false;
    if (UpperCase(ExtractFileExt(FileName)) == ".XNC" || DirectoryExists(FileName))
        return false;
    TLevel &level = Current();
    level.Stream = std::ifstream(FileName, std::ios::binary);
    level.FileName = FileName;
    level.Position = level.Start = 0;
    level.LineCount = 0;
    level.Failed = level.ReportedFailure = level.Wide = false;
    level.Converted.str(std::string());
    level.Refusals.clear();
    level.Refused.clear();
    level.RefusedLine = 0;
    if (!level.Stream || !IsRegularFile(FileName)) {
        level.Stream.close();
        return false;
    }
    level.Stream.seekg(0, std::ios::end);
    level.Size = (long long)level.Stream.tellg();
    level.Stream.seekg(0);
    bool wide = false;
    level.Start = level.Position = TextStart(level.Stream, &wide);
    if (wide) {
        std::string text;
        if (!ReadUtf16File(level.Stream, level.Size, text, level.Refusals, level.Refused,
                           level.RefusedLine, FileName)) {
            level.Stream.close();
            return false;
        }
        level.Size = (long long)text.size();
        level.Start = level.Position = 0;
        level.Converted.str(std::move(text));
        level.Wide = true;
    }
    return true;
}

template <typename TVisit> bool TTextInput::ScanLevel(TLevel &Level, TVisit Visit)
{
    if (!Level.Wide)
        return ScanLines(Level.FileName, Visit);
    std::stringbuf copy(Level.Converted.str());
    return ScanBuffer(copy, 0, Level.Size, Visit);
}

bool TTextInput::AskForProgram(std::string &Folder)
{
    TFileRequest request;
    request.Kind = TFileDialogKind::Open;
    request.InitialDir = Folder;
    request.Filter = "Fanuc Miller File (*.fnc)|*.FNC|All Files (*.*)|*.*";
    const std::optional<std::string> chosen = Messages().ChooseFile(request);
    if (!chosen || chosen->empty())
        return false;
    Folder = *chosen;
    return true;
}

void TTextInput::SeekLevel(TLevel &Level, long long Position, int LineCount)
{
    Level.Stream.clear();
    Level.Failed = Level.ReportedFailure = false;
    Position = std::max(Position, Level.Start);
    if (Level.Wide)
        Level.Converted.pubseekpos(Position, std::ios::in);
    else
        Level.Stream.seekg(Position);
    Level.Position = Position;
    Level.LineCount = LineCount;
}

void TTextInput::NewFile()
{
    FLevels.resize(1);
    FLevelIndex = 0;
    FLevels[0] = std::make_unique<TLevel>();
}

void TTextInput::Rewind()
{
    FLevels.resize(1);
    FLevelIndex = 0;
    SeekLevel(Current(), 0, 0);
}

bool TTextInput::ReadRawLine(TLevel &Level, std::string &Line, bool *ZeroByte)
{
    Line.clear();
    if (!Level.Stream.is_open() || Level.Failed)
        return false;
    try {
        return ReadTextLine(Level.Buffer(), Level.Position, Level.Size, Line, ZeroByte);
    } catch (const std::ios_base::failure &) {
        Level.Failed = true;
        return false;
    }
}

int TTextInput::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    TLevel &level = Current();
    Level = FLevelIndex;
    // A cut file: none of it runs; the next read gives the end.
    if (!level.Refused.empty() && level.Position < level.Size) {
        SeekLevel(level, level.Size, level.RefusedLine);
        FLastError = level.Refused;
        LineNumber = level.RefusedLine;
        return ReadLineFailed;
    }
    long long start = level.Position;
    bool zeroByte = false;
    bool read = ReadRawLine(level, Line, &zeroByte);
    if (level.Failed && !level.ReportedFailure) {
        // Reported once; the next read gives the end.
        level.ReportedFailure = true;
        FLastError = Mess().Translate("Error reading file ") + level.FileName;
        LineNumber = level.LineCount;
        return ReadLineFailed;
    }
    if (!read) {
        LineNumber = level.LineCount;
        return FLevelIndex == 0 ? -1 : -2;
    }
    LineNumber = ++level.LineCount;
    // A zero byte is no part of an NC program: the line that holds one is
    // refused whole, so that neither its beginning nor its rest runs.
    if (zeroByte) {
        TLineFaults faults;
        faults.ZeroByte = true;
        FLastError = LineRefusal(faults, LineNumber, level.FileName);
        Line.clear();
        return ReadLineFailed;
    }
    if (const auto refused = level.Refusals.find(LineNumber); refused != level.Refusals.end()) {
        FLastError = refused->second;
        return ReadLineFailed;
    }
    return (int)start;
}

void TTextInput::GotoLine(int &Line)
{
    TLevel &level = Current();
    SeekLevel(level, 0, 0);
    std::string text;
    while (level.LineCount < Line && ReadRawLine(level, text))
        ++level.LineCount;
}

int TTextInput::FindLabel(const std::string &Text)
{
    int found = -1;
    ScanLevel(Current(), [&](int Index, const std::string &Line) {
        if (!LineCarriesLabel(Line, Text))
            return false;
        found = Index;
        return true;
    });
    return found;
}

void TTextInput::GetLine(int Index, std::string &Text)
{
    Text.clear();
    ScanLevel(Current(), [&](int I, const std::string &Line) {
        if (I < Index)
            return false;
        Text = Line;
        return true;
    });
}

uint8_t TTextInput::GetState()
{
    TLevel &level = Current();
    if (!level.Stream.is_open())
        return 0;
    if (level.Position >= level.Size)
        return 2;
    return level.LineCount > 0 ? 1 : 0;
}

bool TTextInput::PushLevel(int Level)
{
    bool made = (int)FLevels.size() == Level + 1;
    if (made)
        FLevels.push_back(std::make_unique<TLevel>());
    FLevelIndex = std::min(Level + 1, (int)FLevels.size() - 1);
    return made;
}

void TTextInput::PopLevel()
{
    if (FLevels.size() > 1 && FLevelIndex > 0) {
        FLevels.erase(FLevels.begin() + FLevelIndex);
        --FLevelIndex;
    }
}

void TTextInput::DecLevel()
{
    if (FLevelIndex > 0)
        --FLevelIndex;
}

void TTextInput::RewindLevel(int Level)
{
    if (Level >= 0 && Level < (int)FLevels.size())
        SeekLevel(*FLevels[Level], 0, 0);
}

} // namespace orv
