#include "engine/form/SpindleState.h"

#include "machine/MachineCommands.h"
#include "platform/NumberText.h"

namespace orv {

namespace {

// A speed word the record carries (a move record without S holds -1000).
bool HasSpeed(const TCNC_data &Data) {
    return Data.Spindle >= 0 && Data.Spindle != NoSteps;
}

TCNC_data CodeRecord(int MCode, int Speed) {
    TCNC_data r;
    r.MCode = MCode;
    r.Spindle = Speed;
    r.LookAhead = false;
    return r;
}

} // namespace

void TSpindleState::Follow(const TCNC_data &Data, bool BlockSkip) {
    if (Data.BlockDelete && BlockSkip)
        return;
    if (HasSpeed(Data))
        Speed = Data.Spindle;
    if (Data.MCode != NoMoveCode)
        FollowMCode(Data.MCode);
}

// M09 stops both coolants; M07 and M08 may run together.
void TSpindleState::FollowMCode(int MCode) {
    switch (MCode) {
    case 3:
    case 4:
    case 5:
        Direction = MCode;
        break;
    case 7:
        Mist = true;
        break;
    case 8:
        Flood = true;
        break;
    case 9:
        Mist = Flood = false;
        break;
    default:
        break;
    }
}

std::vector<TCNC_data> RecordsToReach(const TSpindleState &From, const TSpindleState &To) {
    std::vector<TCNC_data> records;
    const bool speedDiffers = To.Speed > 0 && From.Speed != To.Speed;
    if (To.Turning()) {
        // A spindle started by hand, or turning the other way or at another
        // speed, is given the program's speed and direction in one block.
        if (From.Direction != To.Direction || speedDiffers)
            records.push_back(CodeRecord(To.Direction, To.Speed > 0 ? To.Speed : NoMoveCode));
    } else {
        if (From.Turning())
            records.push_back(CodeRecord(5, NoMoveCode));
        // The next M03 of the program carries no S of its own: it turns at
        // the speed set before, as in the uninterrupted run.
        if (speedDiffers)
            records.push_back(CodeRecord(NoMoveCode, To.Speed));
    }
    const bool coolantOff = (From.Mist && !To.Mist) || (From.Flood && !To.Flood);
    if (coolantOff)
        records.push_back(CodeRecord(9, NoMoveCode));
    const bool mistOn = coolantOff ? false : From.Mist;
    const bool floodOn = coolantOff ? false : From.Flood;
    if (To.Mist && !mistOn)
        records.push_back(CodeRecord(7, NoMoveCode));
    if (To.Flood && !floodOn)
        records.push_back(CodeRecord(8, NoMoveCode));
    return records;
}

std::string RecordsText(const std::vector<TCNC_data> &Records) {
    std::string text;
    auto add = [&text](const std::string &Word) { text += (text.empty() ? "" : " ") + Word; };
    for (const TCNC_data &r : Records) {
        if (HasSpeed(r))
            add("S" + IntToStr(r.Spindle));
        if (r.MCode != NoMoveCode)
            add((r.MCode < 10 ? "M0" : "M") + IntToStr(r.MCode));
    }
    return text;
}

} // namespace orv
