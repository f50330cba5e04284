#pragma once
// Characters of program text beyond ASCII, as the parser meets them: the
// sources hand it lines in the program's 8-bit code page (1252), or as UTF-8
// where a marked file holds characters beyond that code page. A valid UTF-8
// sequence reads as one character, any other byte as the code page's
// character of that number.

#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

struct TProgramCharacter {
    size_t Length = 1; // bytes of the text it takes
    char32_t Code = 0;
};

// The character that starts at Text[At] (At inside Text).
TProgramCharacter ProgramCharacterAt(std::string_view Text, size_t At);

// The blanks beyond ASCII: the no-break space and the zero-width no-break
// space (a byte-order mark left in a line). They part words as a blank does.
bool IsBlankCharacter(char32_t Code);

// Text to be shown in a message: every character beyond ASCII as UTF-8.
std::string ShownProgramText(std::string_view Text);

// "U+2013" for the en dash.
std::string CharacterCode(char32_t Code);

// Code (a character up to U+10FFFF that is no surrogate) as UTF-8 at the
// end of Out: a source hands the parser a character beyond its code page so.
void AppendUtf8(std::string &Out, char32_t Code);

} // namespace orv
