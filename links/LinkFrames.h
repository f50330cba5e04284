#pragma once
// The bytes of the framed serial protocol: write frames (EOT, command,
// channel, payload, ETX, XOR check byte), read frames (ending in ENQ),
// replies (STX, text, ETX, check byte) and the payload of a comms write;
// and a frame shown for logs and messages.

#include "platform/NumberText.h"

#include <cstdint>
#include <string>

namespace orv::frames {

constexpr uint8_t STX = 2, ETX = 3, EOT = 4, ENQ = 5, ACK = 6, NAK = 21, CtrlZ = 26;
// XOR of every byte of Bytes.
uint8_t Check(const std::string &Bytes);
// EOT, command, "0" + channel, payload, ETX and the check byte (XOR of
// everything before it).
std::string WriteFrame(const std::string &Command, int Channel, const std::string &Payload);
// EOT, command, "0" + channel, payload, ENQ; no check byte.
std::string ReadFrame(const std::string &Command, int Channel, const std::string &Payload);
// STX, text, ETX and the check byte (XOR of text and ETX).
std::string Reply(const std::string &Text);
// Index text of a comms entry: two digits below 10 ("07").
std::string CommsIndexText(int Index);
// Payload of a comms write: index text, ",", the value in the general
// format with "." ("07,3", "05,2.5").
std::string CommsWritePayload(int Index, Extended Value);
// A frame for logs and messages: control bytes as <EOT>, <ETX>, ... and
// other bytes outside printable ASCII as <xx>.
std::string Printable(const std::string &Bytes);

} // namespace orv::frames
