#pragma once
// An NC program file's bytes as the editor's text and back: the line
// breaks the file uses (CR LF, LF or CR) and whether it ends with one are
// kept, so that saving writes the file's own layout again. Bytes that no
// NC program holds (NUL, runs of control characters) mark a file that is
// not a program text.
#include <string>
#include <string_view>

namespace orv {

struct TProgramLayout {
    std::string Break = "\n"; // the file's first line break
    bool FinalBreak = true;   // the last line ends with a break
};

// False for bytes holding a NUL or more control characters than a program
// text can carry (tab, form feed, the tape codes DC1 to DC4 and the end
// mark SUB aside).
bool IsProgramText(std::string_view Bytes);

// The text with every break (CR LF, CR or LF) as a single LF and the final
// break dropped; Layout receives what the file used.
std::string ProgramTextOf(std::string_view Bytes, TProgramLayout &Layout);

// Text (lines parted by LF) as the file's bytes in Layout.
std::string ProgramBytesOf(std::string_view Text, const TProgramLayout &Layout);

} // namespace orv
