#pragma once
// The read-back of a comms write. Two equal bytes lost on the way keep a
// frame's XOR check, so the controller may take a comms write with another
// value than the one sent ("MB615,100" for "MB615,10000"): every comms
// write is read back once acknowledged. Receives the write's payload and
// the value read back; hands on whether the entry holds what was written.

#include <string>

namespace orv::readback {

// The entry and value of a comms write's payload ("15,10000"); false when
// it does not read or names no entry of the table.
bool ParseCommsWrite(const std::string &Payload, int &Index, double &Value);

enum class TReadBack {
    Holds,            // the entry holds the value written
    Differs,          // it holds another: the write goes again
    HandshakeCleared, // the command handshake (entry 1) is back at 0: the
                      // controller completed the command it started
};
TReadBack Compare(int Index, double Written, double Read);

} // namespace orv::readback
