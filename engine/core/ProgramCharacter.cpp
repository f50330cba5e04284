#include "engine/core/ProgramCharacter.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace orv {

namespace {

uint8_t ByteAt(std::string_view Text, size_t At) { return static_cast<uint8_t>(Text[At]); }

// The length of the UTF-8 sequence at At and its character; 0 when the
// bytes there are none (a stray continuation byte, a cut or overlong
// sequence, a surrogate).
size_t Utf8Length(std::string_view Text, size_t At, char32_t &Code)
{
    const uint8_t lead = ByteAt(Text, At);
    size_t length = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        Code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        Code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        Code = lead & 0x07;
    }
    if (length == 0 || At + length > Text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = ByteAt(Text, At + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        Code = Code << 6 | (next & 0x3F);
    }
    if (Code < least || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF)
        return 0;
    return length;
}

// Code page 1252 from 0x80 to 0x9F (its five undefined bytes as the control
// character of that number); from 0xA0 on each byte is the character of
// its number.
char32_t EightBitCharacter(uint8_t Byte)
{
    static constexpr std::array<char16_t, 32> High = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return Byte >= 0x80 && Byte < 0xA0 ? High[Byte - 0x80] : Byte;
}

} // namespace

TProgramCharacter ProgramCharacterAt(std::string_view Text, size_t At)
{
    TProgramCharacter c;
    const uint8_t byte = ByteAt(Text, At);
    if (byte < 0x80) {
        c.Code = byte;
        return c;
    }
    const size_t length = Utf8Length(Text, At, c.Code);
    if (length > 0) {
        c.Length = length;
        return c;
    }
    c.Code = EightBitCharacter(byte);
    return c;
}

bool IsBlankCharacter(char32_t Code) { return Code == 0xA0 || Code == 0xFEFF; }

std::string ShownProgramText(std::string_view Text)
{
    std::string shown;
    for (size_t at = 0; at < Text.size();) {
        const TProgramCharacter c = ProgramCharacterAt(Text, at);
        AppendUtf8(shown, c.Code);
        at += c.Length;
    }
    return shown;
}

void AppendUtf8(std::string &Out, char32_t C)
{
    if (C < 0x80) {
        Out += static_cast<char>(C);
        return;
    }
    const int continuations = C < 0x800 ? 1 : C < 0x10000 ? 2 : 3;
    static const uint8_t leads[] = {0, 0xC0, 0xE0, 0xF0};
    Out += static_cast<char>(leads[continuations] | (C >> (6 * continuations)));
    for (int i = continuations - 1; i >= 0; --i)
        Out += static_cast<char>(0x80 | ((C >> (6 * i)) & 0x3F));
}

std::string CharacterCode(char32_t Code)
{
    char text[12];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(Code));
    return text;
}

} // namespace orv
