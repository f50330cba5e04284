#pragma once
// Why a move stops with "Move Exceeds Limits": the axis whose end lies
// outside the travel, the machine file's limit it crosses, and the operator
// file values (the work offset, the tool's length) without which it would
// lie inside. The operator reads there which file and key to mend.

#include <string>

namespace orv {

class TConvert;
class TMachine_Tooling;
class TMoveValidator;
class TRead_Machinedata_file;

// What the stop needs to name the cause; any pointer may be null.
struct TTravelSources {
    const TMoveValidator *Validator = nullptr;
    const TRead_Machinedata_file *MachineData = nullptr;
    const TConvert *Convertor = nullptr;
    const TMachine_Tooling *Tooling = nullptr;
};

// Point X, Y, Z (machine coordinates, mm, work offset and tool length
// added) tested against the travel: empty when it lies inside, else
// translated text such as
//   Z-612.000 is below "Travel Z-" = -600.000 in <machine file>
//   (tool 2 "Drill 6": "Tool Length offset" = 512.000 in <tool library>)
// The values are millimetres as the files keep them.
std::string TravelLimitReason(const TTravelSources &Sources, double X, double Y, double Z);

} // namespace orv
