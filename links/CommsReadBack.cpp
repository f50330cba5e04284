/*
 * Parses the entry and value of a comms write's payload, and judges a value read back against the
 * value written.
 */
#include "links/CommsReadBack.h"

#include "links/BasicController.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace orv::readback {

bool ParseCommsWrite(const std::string &Payload, int &Index, double &Value) {
    const size_t comma = Payload.find(',');
    // Requires exactly one comma: "15,10000" gives Index 15 and Value 10000, while "15" or
    // "15,1,2" is refused.
    if (comma == std::string::npos || Payload.find(',', comma + 1) != std::string::npos)
        return false;
    int32_t index = 0;
    if (!TryStrToInt(Payload.substr(0, comma), index) || !comms::InTable(index) ||
        !TryStrToFloat(Payload.substr(comma + 1), Value))
        return false;
    Index = index;
    return true;
}

// The value goes as text in the general format: equal to about 1e-9.
TReadBack Compare(int Index, double Written, double Read) {
    // The tolerance scales with the value. Writing 10000 allows a difference of 1e-5, so reading
    // back 100 for 10000 gives Differs.
    if (std::fabs(Read - Written) <= 1e-9 * std::max(1.0, std::fabs(Written)))
        return TReadBack::Holds;
    if (Index == comms::Handshake && Written != 0 && Read == 0)
        return TReadBack::HandshakeCleared;
    return TReadBack::Differs;
}

} // namespace orv::readback
