#pragma once
// How far the program's zero of a move lies from the program's zero the
// billet was placed at: the work offset changes and G92 shifts since the
// run's first move, mm. The engine form works it out from the shift the
// machine takes (one owner); the outputs that draw on the billet add it.

namespace orv {

struct TFrameShift {
    double X = 0, Y = 0, Z = 0;
};

} // namespace orv
