#include "engine/form/BlockSearchOutput.h"

#include "engine/core/DUtils.h"
#include "engine/chain/EngineHost.h"
#include "engine/core/data_types.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace orv {

TBlockSearchOutput::TBlockSearchOutput(std::unique_ptr<TBlockSearchView> View)
    : FView(std::move(View))
{
}

TBlockSearchOutput::~TBlockSearchOutput() = default;

bool TBlockSearchOutput::Initialise()
{
    TBasicOutput::Initialise();
    Reset();
    FTarget = 0;
    FTargetLevel = 0;
    ShowState();
    if (FView)
        FView->Show();
    return true;
}

void TBlockSearchOutput::Reset()
{
    FX = FY = FZ = FF = 0;
    FMotion = -1;
    FM = -1;
    FS = 0;
    FT = 0;
    FLine = -1;
    FChangedTool = 0;
    for (int axis = 0; axis < 3; ++axis) {
        FKnown[axis] = FStartKnown[axis] = false;
        FStart[axis] = FWhere[axis] = 0;
    }
    FWhereLength = FStartLength = FStartFeed = 0;
    FWhereShiftKnown = false;
    FLowest.clear();
    FStartLowest = 0;
    FStartLowestKnown = false;
    FMCodes.clear();
    FReached = false;
}

void TBlockSearchOutput::SetTarget(int Line, int Level)
{
    if (FReached)
        return;
    FTarget = Line;
    FTargetLevel = Level;
    Reset();
    ShowState();
}

void TBlockSearchOutput::ShowState()
{
    if (!FView)
        return;
    bool inch = Units == TUnits::Inch;
    TBlockSearchShown shown;
    // -1 stands for "none yet": the field stays empty.
    auto Known = [](int Value) { return Value < 0 ? std::string() : IntToStr(Value); };
    shown.G = Known(FMotion);
    shown.X = FloatToUnitsText(inch, FX);
    shown.Y = FloatToUnitsText(inch, FY);
    shown.Z = FloatToUnitsText(inch, FZ);
    shown.F = FloatToUnitsText(inch, FF);
    shown.T = IntToStr(FT);
    shown.M = Known(FM);
    shown.S = IntToStr(FS);
    shown.SearchBlock = Known(FLine);
    shown.TargetBlock = IntToStr(FTarget);
    shown.MCodes = FMCodes;
    FView->ShowValues(shown);
}

void TBlockSearchOutput::Start()
{
    Stopped = false;
    FReached = false;
    TBasicOutput::Start();
}

void TBlockSearchOutput::SetFrame(const double Shift[3], double ToolLength)
{
    for (int axis = 0; axis < 3; ++axis)
        FShift[axis] = Shift[axis];
    FToolLength = ToolLength;
}

bool TBlockSearchOutput::LowestRapid(double &Z) const
{
    Z = FStartLowest;
    return FStartLowestKnown;
}

// Where the tool stands, for the restart: the record starts where the one
// before ended. Only a straight move or an arc takes the tool to its X, Y,
// Z (a dwell's X is its time, a scaling's its centre); a return to the
// reference point leaves the axes it names at a place the record does not
// hold. Positions are kept with the move's work shift, so that a target
// that selects another frame is still approached where the tool stood.
void TBlockSearchOutput::FollowTool(const TCNC_data &Data)
{
    for (int axis = 0; axis < 3; ++axis) {
        FStart[axis] = FWhere[axis];
        FStartKnown[axis] = FKnown[axis];
    }
    FStartLength = FWhereLength;
    FStartFeed = FF;
    const TFrameLowest *before = LowestInFrame(FWhereShiftKnown ? FWhereShift : FShift);
    FStartLowestKnown = before != nullptr;
    FStartLowest = before ? before->Z : 0;
    const bool moves = Data.Motion >= 0 && Data.Motion <= 3;
    const bool homes = Data.Motion == 28;
    if (!moves && !homes)
        return;
    const double values[3] = {Data.X, Data.Y, Data.Z};
    for (int axis = 0; axis < 3; ++axis) {
        if (values[axis] == NoValue)
            continue;
        FWhere[axis] = values[axis] + FShift[axis];
        FKnown[axis] = moves;
        std::copy(FShift, FShift + 3, FWhereShift);
        FWhereShiftKnown = true;
    }
    if (values[2] == NoValue)
        return;
    FWhereLength = FToolLength;
    if (Data.Motion != 0)
        return;
    TFrameLowest *lowest = LowestInFrame(FShift);
    if (!lowest)
        FLowest.push_back({{FShift[0], FShift[1], FShift[2]}, FWhere[2]});
    else
        lowest->Z = std::min(lowest->Z, FWhere[2]);
}

// The lowest rapid so far in the frame of Shift, or null.
TBlockSearchOutput::TFrameLowest *TBlockSearchOutput::LowestInFrame(const double Shift[3])
{
    for (TFrameLowest &entry : FLowest)
        if (entry.Shift[0] == Shift[0] && entry.Shift[1] == Shift[1] &&
            entry.Shift[2] == Shift[2])
            return &entry;
    return nullptr;
}

void TBlockSearchOutput::Collect(const TCNC_data &Data)
{
    if (Data.Motion >= 0) {
        FMotion = Data.Motion;
        if (Data.X != NoValue)
            FX = Data.X;
        if (Data.Y != NoValue)
            FY = Data.Y;
        if (Data.Z != NoValue)
            FZ = Data.Z;
    }
    FollowTool(Data);
    if (Data.Feed != NoValue)
        FF = Data.Feed;
    if (Data.Tool != NoMoveCode)
        FT = Data.Tool;
    if (Data.MCode == 6 && Data.Tool > 0 && !(Data.BlockDelete && BlockSkip))
        FChangedTool = Data.Tool;
    if (Data.MCode != NoMoveCode) {
        if (Data.MCode != FM && FM >= 0)
            FMCodes.push_back(IntToStr(FM));
        FM = Data.MCode;
    }
    // An unset spindle speed is -1000 in a move record.
    if (Data.Spindle != NoMoveCode)
        FS = Data.Spindle;
    FLine = Data.LineNumber;
}

void TBlockSearchOutput::Execute(TCNC_data &Data)
{
    Collect(Data);
    ShowState();
    bool isEnd = Data.Motion == EndOfProgramCode;
    // A target line that gives no record of its own (a comment, a line of
    // M codes only) is reached by the first record after it. Line numbers
    // count within each program, so a sub-program's line of the same number
    // is not the target.
    bool atTarget = !isEnd && Data.Level == FTargetLevel && Data.LineNumber >= FTarget;
    if (!isEnd && !Stopped && !atTarget)
        NotifyNext();
    if (atTarget && !FReached) {
        Stopped = true;
        FReached = true;
        if (OnReached)
            OnReached(this);
    }
    if (isEnd && RunState == csStopped)
        Data.Motion = NoMoveCode;
}

} // namespace orv
