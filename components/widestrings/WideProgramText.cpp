#include "components/widestrings/WideProgramText.h"

#include "components/widestrings/Langs.h"
#include "components/widestrings/WStrList.h"
#include "localise/LxSystem.h"

#include <cstdio>

namespace orv {

namespace {

std::string CodeOf(char16_t C)
{
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(C));
    return code;
}

// The line (from 1) of Text[At]; a CR LF pair is one break.
int LineOf(const std::u16string &Text, size_t At)
{
    int line = 1;
    for (size_t i = 0; i < At; ++i)
        if (Text[i] == u'\n' || (Text[i] == u'\r' && (i + 1 >= Text.size() || Text[i + 1] != u'\n')))
            ++line;
    return line;
}

} // namespace

bool HasWideByteOrderMark(const std::string &Bytes)
{
    if (Bytes.size() < 2)
        return false;
    const auto first = static_cast<unsigned char>(Bytes[0]);
    const auto second = static_cast<unsigned char>(Bytes[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

bool WideProgramToText(std::string &Bytes, std::string &Error)
{
    if (!HasWideByteOrderMark(Bytes))
        return true;
    const std::u16string wide = WideTextOfBytes(Bytes);
    const int codePage = LxSystem().AnsiCodePage;
    std::string text = WideToText(wide, codePage);
    // A character the code page lacks comes back as something else.
    const std::u16string back = TextToWide(text, codePage);
    for (size_t i = 0; i < wide.size(); ++i) {
        if (i < back.size() && back[i] == wide[i])
            continue;
        Error = "line " + std::to_string(LineOf(wide, i)) + " holds the character " +
                CodeOf(wide[i]) + ", which 8-bit program text cannot hold";
        return false;
    }
    Bytes = std::move(text);
    return true;
}

} // namespace orv
