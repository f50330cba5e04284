#include "shell/ProgramFileText.h"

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

// The text is never longer than the bytes: it is made where they stand.
std::string ProgramTextOf(std::string Bytes, TProgramLayout &Layout)
{
    Layout = TProgramLayout();
    std::string text = std::move(Bytes);
    char first = 0;    // the kind of the first break
    std::string kinds; // each line's, once a second kind is met
    size_t breaks = 0;
    if (text.find('\r') == std::string::npos) {
        // Line feeds only (or no break): the text is the bytes.
        if (text.find('\n') != std::string::npos)
            first = 'n';
    } else {
        size_t out = 0;
        for (size_t in = 0; in < text.size(); ++in) {
            const char c = text[in];
            if (c != '\r' && c != '\n') {
                text[out++] = c;
                continue;
            }
            const bool crlf = c == '\r' && in + 1 < text.size() && text[in + 1] == '\n';
            const char kind = BreakKind(crlf, c);
            if (breaks == 0)
                first = kind;
            else if (kind != first && kinds.empty())
                kinds.assign(breaks, first);
            if (!kinds.empty())
                kinds += kind;
            ++breaks;
            text[out++] = '\n';
            in += crlf;
        }
        text.resize(out);
    }
    if (first != 0)
        Layout.Break = BreakOfKind(first);
    Layout.FinalBreak = text.empty() || text.back() == '\n';
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // One kind of break: Break says it.
    if (kinds.empty())
        return text;
    Layout.LineBreaks = std::move(kinds);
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
