#include "shell/ProgramFileText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
bool ReadFileBytes(const std::string &Name, std::string &Bytes, std::string &Reason)
{
    std::FILE *file = std::fopen(Name.c_str(), "rb");
    if (!file) {
        Reason = std::strerror(errno);
        return false;
    }
    Bytes.clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        Bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    Reason = failed ? std::strerror(errno) : "";
    std::fclose(file);
    return !failed;
}

// Where each line of Bytes starts, as ProgramTextOf breaks them, up to Line.
size_t LineStart(std::string_view Bytes, int Line)
{
    size_t at = 0;
    for (int line = 1; line < Line && at < Bytes.size(); ++line) {
        at = Bytes.find_first_of("\r\n", at);
        if (at == std::string_view::npos)
            return Bytes.size();
        at += Bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return at;
}

} // namespace

bool IsProgramText(std::string_view Bytes)
{
    // A few stray bytes in a long program are a typing slip; more are no text.
    return StrayControlCount(Bytes) <= 8 + Bytes.size() / 100;
}

bool ReadProgramFile(const std::string &FileName, std::string &Bytes, TTextRefusal &Refusal)
{
    std::string reason;
    if (!ReadFileBytes(FileName, Bytes, reason)) {
        Refusal = {"it cannot be read (%s)", {reason}};
        return false;
    }
    if (!WideProgramToText(Bytes, Refusal))
        return false;
    if (!IsProgramText(Bytes)) {
        Refusal = {"it is no program text: %s of its bytes are control characters",
                   {std::to_string(StrayControlCount(Bytes))}};
        return false;
    }
    return true;
}

int FirstNulLine(std::string_view Bytes)
{
    const size_t nul = Bytes.find('\0');
    if (nul == std::string_view::npos)
        return 0;
    int line = 1;
    for (size_t i = 0; i < nul; ++i)
        if (Bytes[i] == '\n' || (Bytes[i] == '\r' && (i + 1 >= nul || Bytes[i + 1] != '\n')))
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

namespace {

char BreakKind(bool CrLf, char C) { return CrLf ? 'c' : C == '\r' ? 'r' : 'n'; }

const char *BreakOfKind(char Kind) { return Kind == 'c' ? "\r\n" : Kind == 'r' ? "\r" : "\n"; }

std::vector<std::string_view> LinesOf(std::string_view Text)
{
    std::vector<std::string_view> lines;
    for (size_t at = 0;;) {
        const size_t end = Text.find('\n', at);
        lines.push_back(Text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos)
            return lines;
        at = end + 1;
    }
}

size_t HashOf(std::string_view Line) { return std::hash<std::string_view>()(Line); }

// The break each line of Lines is written with, for a file of mixed breaks:
// lines equal to the file's from the start or from the end are the file's
// lines and keep their break; the ones between take the break of the
// file's line at their place (or above them, where lines were added).
std::string KeptBreaks(const std::vector<std::string_view> &Lines, const TProgramLayout &Layout)
{
    const std::vector<size_t> &old = Layout.LineHashes;
    const size_t newCount = Lines.size(), oldCount = old.size();
    size_t same = 0, sameAtEnd = 0;
    while (same < newCount && same < oldCount && HashOf(Lines[same]) == old[same])
        ++same;
    while (sameAtEnd < newCount - same && sameAtEnd < oldCount - same &&
           HashOf(Lines[newCount - 1 - sameAtEnd]) == old[oldCount - 1 - sameAtEnd])
        ++sameAtEnd;
    const char first = Layout.Break == "\r\n" ? 'c' : Layout.Break == "\r" ? 'r' : 'n';
    const auto kindOf = [&](size_t Old) {
        return Old < Layout.LineBreaks.size() ? Layout.LineBreaks[Old] : first;
    };
    std::string kinds;
    for (size_t i = 0; i < newCount; ++i) {
        if (i < same)
            kinds += kindOf(i);
        else if (i >= newCount - sameAtEnd)
            kinds += kindOf(oldCount - (newCount - i));
        else
            kinds += kindOf(std::min(i, std::max<size_t>(oldCount - sameAtEnd, 1) - 1));
    }
    return kinds;
}

} // namespace

std::string ProgramTextOf(std::string_view Bytes, TProgramLayout &Layout)
{
    Layout = TProgramLayout();
    std::string text;
    text.reserve(Bytes.size());
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const char c = Bytes[i];
        if (c != '\r' && c != '\n') {
            text += c;
            continue;
        }
        const bool crlf = c == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n';
        if (Layout.LineBreaks.empty())
            Layout.Break = crlf ? "\r\n" : std::string(1, c);
        Layout.LineBreaks += BreakKind(crlf, c);
        text += '\n';
        i += crlf;
    }
    Layout.FinalBreak = text.empty() || text.back() == '\n';
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (Layout.LineBreaks.empty() ||
        Layout.LineBreaks.find_first_not_of(Layout.LineBreaks[0]) == std::string::npos) {
        Layout.LineBreaks = std::string(); // one kind of break: Break says it
        return text;
    }
    for (std::string_view line : LinesOf(text))
        Layout.LineHashes.push_back(HashOf(line));
    return text;
}

std::string ProgramBytesOf(std::string_view Text, const TProgramLayout &Layout)
{
    std::string bytes;
    bytes.reserve(Text.size() + Text.size() / 16);
    if (!Layout.LineBreaks.empty()) {
        const std::vector<std::string_view> lines = LinesOf(Text);
        const std::string kinds = KeptBreaks(lines, Layout);
        for (size_t i = 0; i < lines.size() && !Text.empty(); ++i) {
            bytes += lines[i];
            if (i + 1 < lines.size() || Layout.FinalBreak)
                bytes += BreakOfKind(kinds[i]);
        }
        return bytes;
    }
    for (char c : Text) {
        if (c == '\n')
            bytes += Layout.Break;
        else
            bytes += c;
    }
    if (!Text.empty() && Layout.FinalBreak)
        bytes += Layout.Break;
    return bytes;
}

} // namespace orv
