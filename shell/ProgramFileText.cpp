#include "shell/ProgramFileText.h"

namespace orv {

namespace {

bool IsStrayControl(unsigned char Byte)
{
    if (Byte == 0x7f)
        return true;
    if (Byte >= 0x20)
        return false;
    switch (Byte) {
    case '\t':
    case '\n':
    case '\r':
    case '\f':
    case 0x11: // DC1 to DC4: tape reader on and off
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x1a: // SUB: end of a DOS text
        return false;
    default:
        return true;
    }
}

} // namespace

bool IsProgramText(std::string_view Bytes)
{
    size_t stray = 0;
    for (char c : Bytes) {
        if (c == '\0')
            return false;
        stray += IsStrayControl(static_cast<unsigned char>(c));
    }
    // A few stray bytes in a long program are a typing slip; more are no text.
    return stray <= 8 + Bytes.size() / 100;
}

std::string ProgramTextOf(std::string_view Bytes, TProgramLayout &Layout)
{
    Layout = TProgramLayout();
    std::string text;
    text.reserve(Bytes.size());
    bool firstBreak = true;
    for (size_t i = 0; i < Bytes.size(); ++i) {
        const char c = Bytes[i];
        if (c != '\r' && c != '\n') {
            text += c;
            continue;
        }
        const bool crlf = c == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n';
        if (firstBreak)
            Layout.Break = crlf ? "\r\n" : std::string(1, c);
        firstBreak = false;
        text += '\n';
        i += crlf;
    }
    Layout.FinalBreak = text.empty() || text.back() == '\n';
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string ProgramBytesOf(std::string_view Text, const TProgramLayout &Layout)
{
    std::string bytes;
    bytes.reserve(Text.size() + Text.size() / 16);
    for (char c : Text) {
        if (c == '\n')
            bytes += Layout.Break;
        else
            bytes += c;
    }
    if (!Text.empty() && Layout.FinalBreak)
        bytes += Layout.Break;
    return bytes;
}

} // namespace orv
