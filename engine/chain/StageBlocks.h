#pragma once
// Questions that the block stages (the absolute stage, the move calculator,
// optimiser, arc and cycle expansion, cutter compensation) ask of a block
// record, so that each machining rule reads the same way in every stage.
// Past the absolute stage blocks are absolute, in millimetres.

#include "engine/core/data_types.h"

#include <climits>
#include <cstdint>

namespace orv {

// The end record of a program: the engine writes -101 into the G word when
// the source has no more lines; downstream a negative line index ends a run.
inline bool IsEndOfProgram(const TCNC_Groups &Block)
{
    const bool EndWord = Block.WordSet[wG] && Block.Words[wG] == EndOfProgramCode;
    return EndWord || Block.LineNumber < 0;
}

inline bool ProgramsXY(const TCNC_Groups &Block)
{
    return Block.WordSet[wX] || Block.WordSet[wY];
}

inline bool ProgramsXYZ(const TCNC_Groups &Block)
{
    return ProgramsXY(Block) || Block.WordSet[wZ];
}

// A G28 that names no axis takes X, Y and Z home; one that names only a
// rotary axis takes none of them (the reference return moves X, Y and Z).
inline bool ReturnsAllAxes(const TCNC_Groups &Block)
{
    return !ProgramsXYZ(Block) && !Block.WordSet[wA] && !Block.WordSet[wB] && !Block.WordSet[wC];
}

// Motion group 1: G00 rapid, G01 feed, G02 clockwise, G03 counter-clockwise.
inline bool IsStraightMotion(const TCNC_Groups &Block)
{
    return Block.Groups[gMotion] == 0 || Block.Groups[gMotion] == 1;
}

inline bool IsArcMotion(const TCNC_Groups &Block)
{
    return Block.Groups[gMotion] == 2 || Block.Groups[gMotion] == 3;
}

inline bool IsClockwise(const TCNC_Groups &Block)
{
    return Block.Groups[gMotion] == 2;
}

// The block programs a group value (G code, M, S, T) itself.
inline bool ProgramsGroup(const TCNC_Groups &Block, int Group, int Value)
{
    return Block.GroupSet[Group] && Block.Groups[Group] == Value;
}

// Plane of group 2; anything but G18 and G19 counts as G17.
inline int PlaneOf(const TCNC_Groups &Block)
{
    const int Plane = Block.Groups[gPlane];
    return (Plane == 18 || Plane == 19) ? Plane : 17;
}

// Word indexes of a plane: the two axes in it, the axis square to it and
// the centre words of the two in it.
//   G17: X Y, Z, I J      G18: X Z, Y, I K      G19: Y Z, X, J K
struct TPlaneWords {
    int First, Second, Perpendicular, CentreFirst, CentreSecond;
};

// Anything but G18 and G19 counts as G17.
inline TPlaneWords PlaneWordsOf(int Plane)
{
    if (Plane == 18)
        return {wX, wZ, wY, wI, wK};
    if (Plane == 19)
        return {wY, wZ, wX, wJ, wK};
    return {wX, wY, wZ, wI, wJ};
}

// G91: the block's axis words are distances from where the tool stands.
inline bool IsIncremental(const TCNC_Groups &Block)
{
    return Block.Groups[gAbsInc] == 91;
}

inline bool IsMetricBlock(const TCNC_Groups &Block)
{
    return Block.Groups[gUnits] == 21;
}

inline double WordValue(const TCNC_Groups &Block, int Word)
{
    return static_cast<double>(Block.Words[Word]);
}

// The block programs G54 to G59 (group 14): a change of work offset.
inline bool ProgramsWorkOffset(const TCNC_Groups &Block)
{
    const int Code = Block.Groups[gWorkOffset];
    return Block.GroupSet[gWorkOffset] && Code >= 54 && Code <= 59;
}

// The block programs a one-shot code of group 0 (G04, G28, G92).
inline bool ProgramsOneShotCode(const TCNC_Groups &Block)
{
    return Block.GroupSet[gNonModal] && Block.Groups[gNonModal] != 0;
}

// A canned cycle is active (group 9 not G80) and the block programs no
// motion code (G00 to G03), which cancels the cycle for its own block only:
// that block is a plain move, and the cycle drills again at the next block
// that gives a hole. The cycle's initial level holds through these blocks.
inline bool InActiveCycle(const TCNC_Groups &Block)
{
    return Block.Groups[gCannedCycle] != 80 && !Block.GroupSet[gMotion];
}

// A block of an active canned cycle. A one-shot code of group 0 does its
// own function instead of a hole (its X, Y, Z are a dwell time, an
// intermediate point, the coordinates set) and the cycle stays for the
// blocks after it.
inline bool IsCycleBlock(const TCNC_Groups &Block)
{
    return InActiveCycle(Block) && !ProgramsOneShotCode(Block);
}

// A cycle block drills only when it gives a hole position, depth or R
// level; a line with only an M, S, F or a comment passes as it is.
inline bool DrillsAHole(const TCNC_Groups &Block)
{
    return ProgramsXYZ(Block) || Block.WordSet[wR];
}

// M06 with no T of its own changes in the tool the T of an earlier line
// preselected (the T word carries on from block to block), as a control's
// changer does; with none preselected there is nothing to change in.
inline bool ChangesToPreselectedTool(const TCNC_Groups &Block)
{
    return Block.GroupSet[gMCode] && Round(Block.Words[wM]) == 6 && !Block.WordSet[wT] &&
           Block.Words[wT] >= 1 && Block.Words[wT] <= 100;
}

// How many times a cycle block drills: K to the nearest integer when the
// block programs it, else once (a count below 1 is refused by the cycle
// expansion).
inline int CycleRepeats(const TCNC_Groups &Block)
{
    return Block.WordSet[wK] ? Round(Block.Words[wK]) : 1;
}

// The R level of a cycle block, mm, where the feed into a hole starts:
// counted from the initial level in G91.
inline double CycleRLevel(const TCNC_Groups &Block, double InitialLevel)
{
    const double R = WordValue(Block, wR);
    return IsIncremental(Block) ? R + InitialLevel : R;
}

// Where a cycle leaves the tool after each hole, mm: the initial level (the
// Z the tool stood at before the cycle) for G98; the R level for G99.
inline double CycleReturnLevel(const TCNC_Groups &Block, double InitialLevel)
{
    if (Block.Groups[gReturnLevel] != 99)
        return InitialLevel;
    return CycleRLevel(Block, InitialLevel);
}

// Pulls a block into Data through Pull, an event that either assigns a whole
// record to Data or leaves it alone (a stopped stage): Data is then a new,
// empty record, as if it had been made fresh for the pull. The mark in the
// line number (which no block carries) saves clearing the record first.
template <class TPull>
inline void PullBlock(TCNC_Groups &Data, TPull &&Pull)
{
    constexpr int32_t NotPulled = INT32_MIN;
    Data.LineNumber = NotPulled;
    Pull();
    if (Data.LineNumber == NotPulled)
        Data.Reset();
}

} // namespace orv
