#pragma once
// An NC program file's bytes as the editor's text and back: the line
// breaks the file uses (CR LF, LF or CR) and whether it ends with one are
// kept, so that saving writes the file's own layout again. Bytes that no
// NC program holds (NUL, runs of control characters) mark a file that is
// not a program text.
#include "components/widestrings/WideProgramText.h"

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

// False for bytes holding more control characters (NUL among them) than a
// program text can carry (tab, form feed, the tape codes DC1 to DC4 and the
// end mark SUB aside): a stray one or two are a slip to be mended.
bool IsProgramText(std::string_view Bytes);

// A program file as the editor's 8-bit bytes: a file with a byte-order
// mark decoded and converted (WideProgramToText). False when the file
// cannot be read, cannot be converted or is no program text; Refusal then
// says why ("it cannot be read (Permission denied)").
bool ReadProgramFile(const std::string &FileName, std::string &Bytes, TTextRefusal &Refusal);

// The line (from 1, breaks as ProgramTextOf counts them) of the first NUL
// byte; 0 when there is none.
int FirstNulLine(std::string_view Bytes);
// The text of that line, each NUL shown as "<NUL>".
std::string NulLineText(std::string_view Bytes, int Line);

// The text with every break (CR LF, CR or LF) as a single LF and the final
// break dropped; Layout receives what the file used.
std::string ProgramTextOf(std::string Bytes, TProgramLayout &Layout);

// Text (lines parted by LF) as the file's bytes in Layout. In a file of
// mixed breaks the lines before and after an edit keep theirs; a changed
// or new line takes the break of the line it replaces or follows.
std::string ProgramBytesOf(std::string_view Text, const TProgramLayout &Layout);

} // namespace orv
