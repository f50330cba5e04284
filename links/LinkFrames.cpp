/*
 * Builds and shows the bytes of the framed serial protocol; frames and replies share Check, an XOR
 * of their bytes, which the receiver recomputes over text and ETX.
 */
#include "links/LinkFrames.h"

#include <cstdio>

namespace orv::frames {

// Empty input gives 0, and a string followed by its own XOR byte XORs to 0.
uint8_t Check(const std::string &Bytes) {
    uint8_t x = 0;
    for (char c : Bytes)
        x ^= uint8_t(c);
    return x;
}

namespace {

// EOT, the command, "0" + channel and the payload: what every frame from
// the PC begins with.
std::string Head(const std::string &Command, int Channel, const std::string &Payload) {
    // The channel becomes one character: 6 gives '6', so ReadFrame("MB", 6, "31") is EOT "MB631"
    // ENQ.
    return char(EOT) + Command + char('0' + Channel) + Payload;
}

} // namespace

std::string WriteFrame(const std::string &Command, int Channel, const std::string &Payload) {
    std::string f = Head(Command, Channel, Payload) + char(ETX);
    return f + char(Check(f));
}

std::string ReadFrame(const std::string &Command, int Channel, const std::string &Payload) {
    return Head(Command, Channel, Payload) + char(ENQ);
}

std::string Reply(const std::string &Text) {
    std::string body = Text + char(ETX);
    return char(STX) + body + char(Check(body));
}

std::string CommsIndexText(int Index) {
    // 7 gives "07"; 12 gives "12".
    return (Index < 10 ? "0" : "") + IntToStr(Index);
}

std::string CommsWritePayload(int Index, Extended Value) {
    return CommsIndexText(Index) + "," + FloatToStr(Value);
}

std::string Printable(const std::string &Bytes) {
    static const char *names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK"};
    std::string s;
    for (char c : Bytes) {
        uint8_t b = uint8_t(c);
        // Bytes 0 to 6 go by name and 21 as <NAK>. Other bytes outside 32..126 appear in hex: 0x83
        // gives <83>.
        if (b <= ACK)
            s += std::string("<") + names[b] + ">";
        else if (b == NAK)
            s += "<NAK>";
        else if (b < 32 || b > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            s += hex;
        } else
            s += c;
    }
    return s;
}

} // namespace orv::frames
