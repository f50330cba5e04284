#pragma once
// The spindle and coolant a run has set up (direction M03/M04/M05, speed in
// rpm, coolant M07/M08/M09), followed record by record. A restart or a
// resume compares the program's state at its next block with what the
// machine was last given and hands the machine the records (no move) that
// make the two equal, before anything moves.

#include "engine/core/data_types.h"

#include <string>
#include <vector>

namespace orv {

struct TSpindleState {
    int Direction = 5;  // 3 clockwise, 4 counter-clockwise, 5 stopped
    int Speed = 0;      // rpm, the speed last set (also while the spindle stands)
    bool Mist = false;  // M07
    bool Flood = false; // M08

    // A record the machine (or the program's run) has been handed: its S
    // word and its M code. A block-delete line skipped changes nothing.
    void Follow(const TCNC_data &Data, bool BlockSkip);
    // An M code given on its own (the panel's M codes, the coolant button).
    void FollowMCode(int MCode);
    bool Turning() const { return Direction == 3 || Direction == 4; }
    bool operator==(const TSpindleState &Other) const = default;
};

// The records that bring a machine whose spindle and coolant stand at From
// to To, in the order a control runs them: the spindle stopped, its speed,
// its start, then the coolant off and on. None when nothing differs.
std::vector<TCNC_data> RecordsToReach(const TSpindleState &From, const TSpindleState &To);

// The codes of Records as the operator reads them ("S3000 M03 M08").
std::string RecordsText(const std::vector<TCNC_data> &Records);

} // namespace orv
