#pragma once
// How far the program's zero of a move lies from the program's zero the
// billet was placed at: the work offset changes and G92 shifts since the
// program's first cut, mm. The engine form works it out from the shift the
// machine takes (one owner); the outputs that draw on the billet add it.

#include "engine/core/data_types.h"

namespace orv {

struct TFrameShift {
    double X = 0, Y = 0, Z = 0;
};

// Where the return leg of a G28 takes the tool, in its record's program
// frame, mm: the machine's reference point less the work offset, the G92
// shift and the tool's length, on the axes the G28 names; NoValue on the
// others, which stay. The leg's record names no axis (only the machine
// knows its reference point), so the engine works it out for the outputs.
struct TReferenceEnd {
    double X = NoValue, Y = NoValue, Z = NoValue;
};

} // namespace orv
