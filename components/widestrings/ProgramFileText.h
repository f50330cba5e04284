#pragma once
// An NC program file's bytes as the editor's text and back: the line
// breaks the file uses (CR LF, LF or CR) and whether it ends with one are
// kept, so that saving writes the file's own layout again.
#include "components/widestrings/ProgramTextFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct TProgramLayout {
    std::string Break = "\n"; // the file's first line break
    bool FinalBreak = true;   // the last line ends with a break
    // Only for a file that mixes breaks: each line's break ('c' CR LF, 'r'
    // CR, 'n' LF) and a hash of each line's text, so that the lines an edit
    // leaves alone keep their own break.
    std::string LineBreaks;
    std::vector<size_t> LineHashes;
};

// The text with every break (CR LF, CR or LF) as a single LF and the final
// break dropped; Layout receives what the file used.
std::string ProgramTextOf(std::string Bytes, TProgramLayout &Layout);

// Text (lines parted by LF) as the file's bytes in Layout. In a file of
// mixed breaks the lines before and after an edit keep theirs; a changed
// or new line takes the break of the line it replaces or follows.
std::string ProgramBytesOf(std::string_view Text, const TProgramLayout &Layout);

} // namespace orv
