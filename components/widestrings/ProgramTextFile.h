#pragma once
// A program file as every reader of program text takes it: the bytes read
// whole, a file with a byte-order mark converted to 8-bit text without its
// mark (WideProgramToText), a file that is no program text refused with the
// reason, and the text parted into lines at LF, CR or CR LF, however the
// editor or tool that wrote it ended them.
#include "components/widestrings/WideProgramText.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// False for bytes holding more control characters (NUL among them) than a
// program text can carry (tab, form feed, the tape codes DC1 to DC4 and the
// end mark SUB aside): a stray one or two are a slip to be mended.
bool IsProgramText(std::string_view Bytes);

// A program file as 8-bit bytes: a file with a byte-order mark decoded and
// converted. False when the file cannot be read, cannot be converted or is
// no program text; Refusal then says why ("it cannot be read (Permission
// denied)", "it is no program text: 41 of its bytes are control characters").
// Encoding, when given, receives how the file is stored, so that a save
// can write it so again. CodePage, when given (a window that shows the text
// and saves it), lets a marked file whose characters the program's code
// page lacks come in as UTF-8 text (WideProgramToShownText), CodePage then
// ShownUtf8CodePage; else 0.
bool ReadProgramFile(const std::string &FileName, std::string &Bytes, TTextRefusal &Refusal,
                     TProgramEncoding *Encoding = nullptr, int *CodePage = nullptr);

// The lines of program text: each ends at LF, CR or CR LF (a file may mix
// them); a final break ends the last line and starts none.
std::vector<std::string> ProgramLines(std::string_view Bytes);

// ReadProgramFile, then ProgramLines.
bool ReadProgramLines(const std::string &FileName, std::vector<std::string> &Lines,
                      TTextRefusal &Refusal);

// The line (from 1, breaks as ProgramLines counts them) of the first NUL
// byte; 0 when there is none.
int FirstNulLine(std::string_view Bytes);
// The text of that line, each NUL shown as "<NUL>".
std::string NulLineText(std::string_view Bytes, int Line);

} // namespace orv
