#include "components/widestrings/ProgramFileText.h"

#include <algorithm>
#include <functional>

namespace orv {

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
