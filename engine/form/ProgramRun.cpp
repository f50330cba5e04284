/*
 * Copies a block's modal groups and its F, S, T, D and H words into a TModalState and back, and
 * defines the run's constructor and destructor.
 */
#include "engine/form/ProgramRun.h"

#include "engine/chain/CNC_ABS.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/expand/CircularExpand.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/expand/CycleExpand.h"
#include "engine/expand/Optimise.h"

#include <algorithm>
#include <iterator>

namespace orv {

void TModalState::Take(const TCNC_Groups &Block)
{
    // Known says the arrays now hold a block's state rather than the zeroed defaults.
    Known = true;
    std::copy(std::begin(Block.Groups), std::end(Block.Groups), Groups.begin());
    for (size_t w = 0; w < Words.size(); ++w)
        Words[w] = Block.Words[ModalWords[w]];
}

void TModalState::GiveTo(TCNC_Groups &Block) const
{
    std::copy(Groups.begin(), Groups.end(), std::begin(Block.Groups));
    for (size_t w = 0; w < Words.size(); ++w)
        Block.Words[ModalWords[w]] = Words[w];
}

// These are defaulted here because destroying the unique_ptr stage members needs the complete
// types that only this file includes.
TProgramRun::TProgramRun() = default;
TProgramRun::~TProgramRun() = default;

} // namespace orv
