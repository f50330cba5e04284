#include "engine/form/ProgramRun.h"

#include "engine/chain/CNC_ABS.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/expand/CircularExpand.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/expand/CycleExpand.h"
#include "engine/expand/Optimise.h"

namespace orv {

TProgramRun::TProgramRun() = default;
TProgramRun::~TProgramRun() = default;

} // namespace orv
