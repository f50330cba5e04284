#pragma once
// Program files as other editors write them, for the tests of every window
// that opens, saves or sends program text: 8-bit text, UTF-8 with or
// without its mark, UTF-16 in either byte order with its mark.

#include <string>

namespace orv::test {

// The bytes of Text as UTF-16: FF FE and little-endian units, or FE FF and
// big-endian ones.
inline std::string Utf16File(const std::u16string &Text, bool Little = true)
{
    std::string bytes = Little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : Text) {
        bytes += char(Little ? c & 0xFF : c >> 8);
        bytes += char(Little ? c >> 8 : c & 0xFF);
    }
    return bytes;
}

enum TProgramEncoding { EightBit, Utf8NoMark, Utf8, Utf16Le, Utf16Be };

struct TNamedEncoding {
    const char *Name;
    TProgramEncoding Kind;
};
inline constexpr TNamedEncoding ProgramEncodings[] = {{"8-bit", EightBit},
                                                      {"UTF-8 without a mark", Utf8NoMark},
                                                      {"UTF-8 with its mark", Utf8},
                                                      {"UTF-16 little-endian", Utf16Le},
                                                      {"UTF-16 big-endian", Utf16Be}};

inline bool HasMark(TProgramEncoding Kind)
{
    return Kind == Utf8 || Kind == Utf16Le || Kind == Utf16Be;
}

// One character as each encoding writes it.
struct TEncodedChar {
    const char *Name;
    char16_t Wide;
    const char *Utf8;
    const char *EightBit; // nullptr: the code page has no such character
};

// "%", a comment "(<C>Z)" and "M30" (C null: "(Z)"), lines ended by CR LF,
// the last one too when FinalBreak, as Kind writes them.
inline std::string CommentedProgram(TProgramEncoding Kind, const TEncodedChar *C,
                                    bool FinalBreak)
{
    if (Kind == Utf16Le || Kind == Utf16Be) {
        std::u16string wide = u"%\r\n(";
        if (C)
            wide += C->Wide;
        return Utf16File(wide + u"Z)\r\nM30" + (FinalBreak ? u"\r\n" : u""), Kind == Utf16Le);
    }
    const std::string c = !C ? "" : Kind == EightBit ? C->EightBit : C->Utf8;
    return std::string(Kind == Utf8 ? "\xEF\xBB\xBF" : "") + "%\r\n(" + c + "Z)\r\nM30" +
           (FinalBreak ? "\r\n" : "");
}

} // namespace orv::test
