#include "components/widestrings/WideProgramText.h"

#include "components/widestrings/Langs.h"
#include "components/widestrings/ProgramFileText.h"
#include "components/widestrings/WStrList.h"
#include "localise/LxSystem.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <cstdio>

namespace orv {

namespace {

const char *const UnconvertiblePattern =
    "its line %s holds the character %s, which 8-bit program text cannot hold";
const char *const NotUtf8Pattern = "its line %s holds the bytes %s, which are no UTF-8 text";

bool StartsWith(const std::string &Bytes, const char *Mark)
{
    return Bytes.compare(0, std::char_traits<char>::length(Mark), Mark) == 0;
}

bool HasUtf8Mark(const std::string &Bytes) { return StartsWith(Bytes, "\xEF\xBB\xBF"); }

std::string CodeOf(char32_t C)
{
    char code[12];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(C));
    return code;
}

std::string HexBytes(const std::string &Bytes, size_t At, size_t Count)
{
    std::string hex;
    for (size_t i = At; i < At + Count && i < Bytes.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", unsigned(uint8_t(Bytes[i])));
        hex += (hex.empty() ? "" : " ") + std::string(byte);
    }
    return hex;
}

// The line (from 1) of the character at At of Text; a CR LF pair is one
// break.
template <typename TText> int LineOf(const TText &Text, size_t At)
{
    int line = 1;
    for (size_t i = 0; i < At; ++i)
        if (Text[i] == '\n' || (Text[i] == '\r' && (i + 1 >= Text.size() || Text[i + 1] != '\n')))
            ++line;
    return line;
}

bool IsContinuation(uint8_t Byte) { return (Byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at At of Bytes and its character; 0
// when the bytes there are no UTF-8 (a stray continuation, a cut or
// overlong sequence, a surrogate, a code beyond U+10FFFF).
size_t Utf8Sequence(const std::string &Bytes, size_t At, char32_t &C)
{
    const uint8_t lead = uint8_t(Bytes[At]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                  : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                 : 0;
    if (length == 0 || At + length > Bytes.size())
        return 0;
    static const uint8_t leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    C = lead & leadBits[length];
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(uint8_t(Bytes[At + i])))
            return 0;
        C = C << 6 | (uint8_t(Bytes[At + i]) & 0x3F);
    }
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (C < least[length] || (C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF)
        return 0;
    return length;
}

// The text of a UTF-8 file after its mark, characters beyond 16 bits as
// surrogate pairs; false, with the refusal, at the first bytes that are no
// UTF-8.
bool Utf8TextOfBytes(const std::string &Bytes, std::u16string &Text, TTextRefusal &Refusal)
{
    Text.clear();
    Text.reserve(Bytes.size());
    for (size_t at = 3; at < Bytes.size();) {
        char32_t c = 0;
        const size_t length = Utf8Sequence(Bytes, at, c);
        if (length == 0) {
            size_t bad = 1;
            while (bad < 4 && at + bad < Bytes.size() && IsContinuation(uint8_t(Bytes[at + bad])))
                ++bad;
            Refusal = {NotUtf8Pattern,
                       {std::to_string(LineOf(Bytes, at)), HexBytes(Bytes, at, bad)}};
            return false;
        }
        if (c > 0xFFFF) {
            Text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            Text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            Text += char16_t(c);
        }
        at += length;
    }
    return true;
}

// The character at I of Text, a surrogate pair taken whole.
char32_t CharacterAt(const std::u16string &Text, size_t I)
{
    const char16_t c = Text[I];
    if (c >= 0xD800 && c <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] <= 0xDFFF)
        return 0x10000 + (char32_t(c - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
    return c;
}

// The characters of a marked file (UTF-16 or UTF-8) after its mark; false,
// with the refusal, for bytes of a UTF-8 file that are no UTF-8.
bool MarkedFileText(const std::string &Bytes, std::u16string &Text, TTextRefusal &Refusal)
{
    if (!HasUtf8Mark(Bytes)) {
        Text = WideTextOfBytes(Bytes);
        return true;
    }
    return Utf8TextOfBytes(Bytes, Text, Refusal);
}

} // namespace

bool HasByteOrderMark(const std::string &Bytes)
{
    return StartsWith(Bytes, "\xFF\xFE") || StartsWith(Bytes, "\xFE\xFF") || HasUtf8Mark(Bytes);
}

TProgramEncoding ProgramEncodingOf(const std::string &Bytes)
{
    if (HasUtf8Mark(Bytes))
        return TProgramEncoding::Utf8;
    if (StartsWith(Bytes, "\xFF\xFE"))
        return TProgramEncoding::Utf16Little;
    if (StartsWith(Bytes, "\xFE\xFF"))
        return TProgramEncoding::Utf16Big;
    return TProgramEncoding::EightBit;
}

std::string ProgramFileBytes(const std::string &Text, TProgramEncoding Encoding)
{
    if (Encoding == TProgramEncoding::EightBit)
        return Text;
    // The mark, then the text in the code page it names: UTF-8 (65001),
    // UTF-16 little-endian (1200) or big-endian (1201).
    const bool utf8 = Encoding == TProgramEncoding::Utf8;
    const bool little = Encoding == TProgramEncoding::Utf16Little;
    std::string bytes;
    EncodeCodePage(utf8 ? 65001 : little ? 1200 : 1201, TextToWide(Text, LxSystem().AnsiCodePage),
                   bytes);
    return (utf8 ? "\xEF\xBB\xBF" : little ? "\xFF\xFE" : "\xFE\xFF") + bytes;
}

std::string WideProgramFileBytes(const std::u16string &Wide, const TProgramLayout &Layout,
                                 TProgramEncoding Encoding)
{
    if (Encoding == TProgramEncoding::EightBit)
        return ProgramBytesOf(WideToText(Wide, LxSystem().AnsiCodePage), Layout);
    // The breaks are laid out on the UTF-8 text (no byte of a character
    // beyond ASCII is a CR or an LF), which is then written in the file's
    // own encoding.
    std::string utf8;
    EncodeCodePage(65001, Wide, utf8);
    const std::string laid = ProgramBytesOf(utf8, Layout);
    if (Encoding == TProgramEncoding::Utf8)
        return "\xEF\xBB\xBF" + laid;
    std::u16string wide;
    DecodeCodePage(65001, laid, wide);
    const bool little = Encoding == TProgramEncoding::Utf16Little;
    std::string bytes;
    EncodeCodePage(little ? 1200 : 1201, wide, bytes);
    return (little ? "\xFF\xFE" : "\xFE\xFF") + bytes;
}

bool WideFitsBytes(const std::u16string &Wide, TTextRefusal &Refusal)
{
    for (size_t i = 0; i < Wide.size(); ++i) {
        if (Wide[i] <= 0xFF)
            continue;
        Refusal = {UnconvertiblePattern,
                   {std::to_string(LineOf(Wide, i)), CodeOf(CharacterAt(Wide, i))}};
        return false;
    }
    return true;
}

bool WideProgramToText(std::string &Bytes, TTextRefusal &Refusal)
{
    if (!HasByteOrderMark(Bytes))
        return true;
    std::u16string wide;
    if (!MarkedFileText(Bytes, wide, Refusal))
        return false;
    std::string text;
    if (!WideToProgramText(wide, LxSystem().AnsiCodePage, text, Refusal))
        return false;
    Bytes = std::move(text);
    return true;
}

bool WideProgramToShownText(std::string &Bytes, int &CodePage, TTextRefusal &Refusal)
{
    CodePage = 0;
    if (!HasByteOrderMark(Bytes))
        return true;
    std::u16string wide;
    if (!MarkedFileText(Bytes, wide, Refusal))
        return false;
    std::string text;
    TTextRefusal lacking;
    if (WideToProgramText(wide, LxSystem().AnsiCodePage, text, lacking)) {
        Bytes = std::move(text);
        return true;
    }
    // A program's words are ASCII; other characters live in its comments,
    // which may hold any: the text is kept whole, as UTF-8.
    EncodeCodePage(ShownUtf8CodePage, wide, text);
    Bytes = std::move(text);
    CodePage = ShownUtf8CodePage;
    return true;
}

bool WideToProgramText(const std::u16string &Wide, int CodePage, std::string &Text,
                       TTextRefusal &Refusal)
{
    std::string text = WideToText(Wide, CodePage);
    // A character the code page lacks comes back as something else.
    const std::u16string back = TextToWide(text, CodePage);
    for (size_t i = 0; i < Wide.size(); ++i) {
        if (i < back.size() && back[i] == Wide[i])
            continue;
        Refusal = {UnconvertiblePattern,
                   {std::to_string(LineOf(Wide, i)), CodeOf(CharacterAt(Wide, i))}};
        return false;
    }
    Text = std::move(text);
    return true;
}

} // namespace orv
