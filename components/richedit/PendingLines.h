#pragma once
// The lines of a text that has not gone into the text control yet, found
// in its bytes (one character a byte) without putting them in: a run
// started while a long program still comes in reads its lines, and where
// each starts, from here, so the run costs what it costs once the text is
// in. Lines end at LF, CR LF or a lone CR, as the control breaks them; a
// CR LF is one character. The index of where each line starts is made as
// far as it is asked for, a stretch of lines at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class TPendingLines {
public:
    // Forgets the index: the bytes were replaced or dropped.
    void Reset();
    // Bytes from At on (At the start of a line) are the lines still to come.
    // Line Index of them (from 0) without its break; false past the last.
    bool Line(const std::string &Bytes, size_t At, size_t Index, std::string &Text);
    // Characters from At to the start of line Index (to the end of the
    // bytes past the last line).
    size_t CharsTo(const std::string &Bytes, size_t At, size_t Index);
    // The line (from 0 at At) that holds the character Chars characters
    // after At, its break included; the last line for any past the end.
    size_t LineOfChars(const std::string &Bytes, size_t At, size_t Chars);

private:
    // The entry of the line that starts at At, the index made from there
    // when it does not hold it.
    size_t EntryOf(size_t At);
    // Entries made up to Entry, and a stretch beyond (or to the last line).
    void IndexTo(const std::string &Bytes, size_t Entry);
    // Each line's first byte and its characters from the first line's.
    std::vector<uint32_t> FStarts, FChars; // the control holds at most 2^31 characters
    bool FToEnd = false; // the last line is in the index
};

} // namespace orv
