#include "components/widestrings/ProgramTextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace orv {

namespace {

bool IsStrayControl(unsigned char Byte)
{
    if (Byte == 0x7f)
        return true;
    if (Byte >= 0x20)
        return false;
    switch (Byte) {
    case '\t':
    case '\n':
    case '\r':
    case '\f':
    case 0x11: // DC1 to DC4: tape reader on and off
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x1a: // SUB: end of a DOS text
        return false;
    default:
        return true;
    }
}

size_t StrayControlCount(std::string_view Bytes)
{
    size_t stray = 0;
    for (char c : Bytes)
        stray += IsStrayControl(static_cast<unsigned char>(c));
    return stray;
}

// The file's bytes; false, with the system's reason, when it cannot be read.
// The string is sized to the file at once: a long program read in pieces
// would be copied each time the string outgrew its room.
bool ReadFileBytes(const std::string &Name, std::string &Bytes, std::string &Reason)
{
    std::FILE *file = std::fopen(Name.c_str(), "rb");
    if (!file) {
        Reason = std::strerror(errno);
        return false;
    }
    Bytes.clear();
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        Bytes.resize((size_t)info.st_size);
        Bytes.resize(std::fread(Bytes.data(), 1, Bytes.size(), file));
    }
    // What else there is (all of a file of unknown size, or more than the
    // file held a moment ago).
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        Bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    Reason = failed ? std::strerror(errno) : "";
    std::fclose(file);
    return !failed;
}

// Where the break at At ends: after CR LF, or after the one byte.
size_t AfterBreak(std::string_view Bytes, size_t At)
{
    return At + (Bytes.compare(At, 2, "\r\n") == 0 ? 2 : 1);
}

// Where line Line (from 1) of Bytes starts, breaks as ProgramLines parts them.
size_t LineStart(std::string_view Bytes, int Line)
{
    size_t at = 0;
    for (int line = 1; line < Line && at < Bytes.size(); ++line) {
        at = Bytes.find_first_of("\r\n", at);
        if (at == std::string_view::npos)
            return Bytes.size();
        at = AfterBreak(Bytes, at);
    }
    return at;
}

} // namespace

bool IsProgramText(std::string_view Bytes)
{
    // A few stray bytes in a long program are a typing slip; more are no text.
    return StrayControlCount(Bytes) <= 8 + Bytes.size() / 100;
}

bool ReadProgramFile(const std::string &FileName, std::string &Bytes, TTextRefusal &Refusal,
                     TProgramEncoding *Encoding, int *CodePage)
{
    std::string reason;
    if (!ReadFileBytes(FileName, Bytes, reason)) {
        Refusal = {"it cannot be read (%s)", {reason}};
        return false;
    }
    if (Encoding)
        *Encoding = ProgramEncodingOf(Bytes);
    int codePage = 0;
    if (CodePage ? !WideProgramToShownText(Bytes, codePage, Refusal)
                 : !WideProgramToText(Bytes, Refusal))
        return false;
    if (CodePage)
        *CodePage = codePage;
    if (!IsProgramText(Bytes)) {
        Refusal = {"it is no program text: %s of its bytes are control characters",
                   {std::to_string(StrayControlCount(Bytes))}};
        return false;
    }
    return true;
}

std::vector<std::string> ProgramLines(std::string_view Bytes)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < Bytes.size();) {
        const size_t end = std::min(Bytes.find_first_of("\r\n", at), Bytes.size());
        lines.emplace_back(Bytes.substr(at, end - at));
        at = end < Bytes.size() ? AfterBreak(Bytes, end) : end;
    }
    return lines;
}

bool ReadProgramLines(const std::string &FileName, std::vector<std::string> &Lines,
                      TTextRefusal &Refusal)
{
    std::string bytes;
    if (!ReadProgramFile(FileName, bytes, Refusal))
        return false;
    Lines = ProgramLines(bytes);
    return true;
}

int FirstNulLine(std::string_view Bytes)
{
    const size_t nul = Bytes.find('\0');
    if (nul == std::string_view::npos)
        return 0;
    int line = 1;
    for (size_t at = Bytes.find_first_of("\r\n"); at < nul;
         at = Bytes.find_first_of("\r\n", AfterBreak(Bytes, at)))
        ++line;
    return line;
}

std::string NulLineText(std::string_view Bytes, int Line)
{
    const size_t start = LineStart(Bytes, Line);
    const size_t end = std::min(Bytes.find_first_of("\r\n", start), Bytes.size());
    std::string text;
    for (char c : Bytes.substr(start, end - start))
        text += c == '\0' ? std::string("<NUL>") : std::string(1, c);
    return text;
}

} // namespace orv
