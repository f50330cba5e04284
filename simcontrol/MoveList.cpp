/*
 * Appends move records into fixed blocks and keeps the total, line and arc counts that MoveList
 * reports.
 */
#include "simcontrol/MoveList.h"

namespace orv {

void MoveList::Append(const MoveRecord &Record)
{
    if (FBlocks.empty() || FBlocks.back().size() == BlockSize) {
        FBlocks.emplace_back();
        // Reserving a whole block means it never reallocates.
        FBlocks.back().reserve(BlockSize);
    }
    FBlocks.back().push_back(Record);
    ++FSize;
    if (std::holds_alternative<LineMoveRecord>(Record))
        ++FLines;
    else if (std::holds_alternative<ArcMoveRecord>(Record))
        ++FArcs;
}

void MoveList::Clear()
{
    FBlocks.clear();
    FBlocks.shrink_to_fit();
    FSize = 0;
    FLines = FArcs = 0;
}

} // namespace orv
