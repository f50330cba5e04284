/*
 * Lines of a byte string are indexed lazily from an anchor offset. EntryOf anchors the index or
 * builds it anew, IndexTo extends it a stretch at a time, and Line, CharsTo and LineOfChars read
 * the two parallel vectors. FStarts holds each line's first byte, and FChars holds the characters
 * before that line counted from the anchor line, each break counting as one.
 */
#include "components/richedit/PendingLines.h"

#include <algorithm>

namespace orv {

namespace {

// Lines indexed in one stretch beyond the one asked for: a reader that goes
// on line by line indexes again only after these.
constexpr size_t StretchLines = 4096;

} // namespace

void TPendingLines::Reset()
{
    FStarts.clear();
    FChars.clear();
    FToEnd = false;
}

size_t TPendingLines::EntryOf(size_t At)
{
    // A known line start is answered from the index. Any other At drops the index and starts
    // again, with that line as entry 0 at 0 characters.
    const auto found = std::lower_bound(FStarts.begin(), FStarts.end(), At);
    if (found != FStarts.end() && *found == At)
        return size_t(found - FStarts.begin());
    Reset();
    FStarts.push_back(uint32_t(At));
    FChars.push_back(0);
    return 0;
}

void TPendingLines::IndexTo(const std::string &Bytes, size_t Entry)
{
    const size_t want = Entry + StretchLines;
    const char *text = Bytes.data();
    const size_t size = Bytes.size();
    while (!FToEnd && FStarts.size() <= want) {
        size_t at = FStarts.back();
        while (at < size && text[at] != '\n' && text[at] != '\r')
            ++at;
        // The last line has no break, so its end is the end of the bytes and nothing more is
        // indexed.
        if (at == size) {
            FToEnd = true;
            break;
        }
        // For example, "ab\r\ncd" from 0: the CR at 2 gives length 2, FChars 3 and the next start
        // 4; the scan from 4 then reaches the end and sets FToEnd.
        const size_t length = at - FStarts.back();
        at += text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
        FChars.push_back(uint32_t(FChars.back() + length + 1));
        FStarts.push_back(uint32_t(at));
    }
}

bool TPendingLines::Line(const std::string &Bytes, size_t At, size_t Index, std::string &Text)
{
    const size_t first = EntryOf(At);
    const size_t entry = first + Index;
    // The line's end is the next line's start, or the end of the bytes.
    if (entry + 1 >= FStarts.size())
        IndexTo(Bytes, entry + 1);
    if (entry >= FStarts.size())
        return false;
    const size_t start = FStarts[entry];
    const size_t end = entry + 1 < FStarts.size() ? start + (FChars[entry + 1] - FChars[entry] - 1)
                                                   : Bytes.size();
    Text.assign(Bytes, start, end - start);
    return true;
}

size_t TPendingLines::CharsTo(const std::string &Bytes, size_t At, size_t Index)
{
    const size_t first = EntryOf(At);
    const size_t entry = first + Index;
    if (entry >= FStarts.size())
        IndexTo(Bytes, entry);
    if (entry < FStarts.size())
        return FChars[entry] - FChars[first];
    // Past the last line (the index reaches it now).
    const size_t last = FStarts.size() - 1;
    // For "ab\r\ncd" from 0, index 5 gives 3 + (6 - 4) = 5.
    return FChars[last] - FChars[first] + (Bytes.size() - FStarts[last]);
}

size_t TPendingLines::LineOfChars(const std::string &Bytes, size_t At, size_t Chars)
{
    const size_t first = EntryOf(At);
    const size_t wanted = FChars[first] + Chars;
    while (!FToEnd && FChars.back() <= wanted)
        IndexTo(Bytes, FStarts.size());
    const auto after = std::upper_bound(FChars.begin() + ptrdiff_t(first), FChars.end(), wanted);
    return size_t(after - FChars.begin()) - 1 - first;
}

} // namespace orv
