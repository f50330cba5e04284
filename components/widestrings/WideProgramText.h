#pragma once
// A program file's bytes as the 8-bit text a machine is sent: a file that
// begins with a byte-order mark (UTF-16 FF FE or FE FF, UTF-8 EF BB BF) is
// decoded without its mark and converted with the program's code page; any
// other file is already 8-bit text and passes as it is.

#include "platform/PatternText.h"

#include <string>

namespace orv {

struct TProgramLayout;

// Why a program file cannot be opened ("its line %s holds ...").
using TTextRefusal = TPatternText;

// How a program file is stored: 8-bit text, or the text behind a mark.
enum class TProgramEncoding { EightBit, Utf8, Utf16Little, Utf16Big };

// True when Bytes begin with FF FE, FE FF or EF BB BF.
bool HasByteOrderMark(const std::string &Bytes);
// The encoding the mark Bytes begin with names (EightBit without one).
TProgramEncoding ProgramEncodingOf(const std::string &Bytes);
// 8-bit program text (the program's code page) as a file's bytes in
// Encoding, its mark first; 8-bit text stays as it is.
std::string ProgramFileBytes(const std::string &Text, TProgramEncoding Encoding);
// Wide text (lines parted by LF) as a marked file's bytes in Encoding (UTF-8
// or UTF-16), its mark first and its line breaks as Layout has them: every
// character is kept, whatever 8-bit text could hold. EightBit gives the text
// in the program's code page, as ProgramFileBytes.
std::string WideProgramFileBytes(const std::u16string &Wide, const TProgramLayout &Layout,
                                 TProgramEncoding Encoding);
// Converts Bytes in place. False when a character has no 8-bit form in the
// code page or a UTF-8 file holds bytes that are no UTF-8: Refusal then
// names the line (from 1) and the character or bytes ("its line 3 holds the
// character U+4E2D, which 8-bit program text cannot hold") and Bytes stay
// as they were.
bool WideProgramToText(std::string &Bytes, TTextRefusal &Refusal);
// The code page of a marked file's text that a window shows beyond what the
// program's code page holds: UTF-8.
constexpr int ShownUtf8CodePage = 65001;
// As WideProgramToText for a window that shows the text and saves it again:
// a marked file holding a character the program's code page lacks (a CJK
// comment) is no fault there, and comes out as its UTF-8 text with CodePage
// ShownUtf8CodePage; otherwise CodePage is 0 (the program's code page, or
// an 8-bit file's bytes as they are). False only for bytes of a UTF-8 file
// that are no UTF-8, Refusal naming them as above.
bool WideProgramToShownText(std::string &Bytes, int &CodePage, TTextRefusal &Refusal);
// Wide text as 8-bit program text in CodePage. False, Text untouched, when a
// character has no 8-bit form there: Refusal then names its line (from 1;
// LF, CR or CR LF ends a line) and the character, as above.
bool WideToProgramText(const std::u16string &Wide, int CodePage, std::string &Text,
                       TTextRefusal &Refusal);
// The same check for text whose every byte is the character of that number
// (an 8-bit program as the editor holds it): a character above U+00FF is
// refused naming its line and the character.
bool WideFitsBytes(const std::u16string &Wide, TTextRefusal &Refusal);

} // namespace orv
