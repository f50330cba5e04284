// The engine form's block search and the restart on the machine that
// follows it. A search reads the program up to its target line and never
// moves the machine; the first Start in automatic mode after it puts in
// the tool the program had changed in by then (asking for it as any tool
// change does), brings the tool to where the target block begins, and only
// then hands the machine the target's first move.
//
//        safe height  ------>-------
//             ^                    |
//             |                    v
//   tool where it stands      target's start
//
// The safe height is the machine's reference height (the top of its Z
// travel), never below where the tool already is: the move across is made
// clear of the work, whatever has been cut, and the way down is the column
// the tool itself cleared on its way to that point. Down to the lowest
// height the program rapided to before the target the way is clear; below
// it the tool may be in the part, and it comes down at the program's feed,
// as a control's restart does.
//
// The target's start is where the uninterrupted run stands: the place on
// the table of the move before it (in that move's frame, whatever frame
// the target selects), and the spindle at the height it had there (a tool
// change moves no axis: a longer tool's tip is then lower).

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/EditorInput.h"
#include "machine/BasicMachine.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/convert.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Positions closer than this are the same point (mm).
constexpr double SamePoint = 1e-6;

} // namespace

// The operator's line is one of the main program unless it was picked in
// a sub-program's editor window.
void TBaseForm::BlockSearchLineSelected(TObject *, int SelectedLine)
{
    auto *search = dynamic_cast<TBlockSearchOutput *>(FOutputs[slotBlockSearch].get());
    if (!search)
        return;
    auto *editor = dynamic_cast<TEditorInput *>(FRun->Source);
    search->SetTarget(SelectedLine, editor ? editor->SelectedLevel() : 0);
}

// The target's first record is held for the machine: the restart hands it
// out after the approach.
void TBaseForm::BlockSearchReached(TObject *Sender)
{
    if (FRun->Source)
        FRun->Source->HiliteLine(FRun->Data.InputPosition, FRun->Data.Level);
    auto *search = dynamic_cast<TBlockSearchOutput *>(Sender);
    if (!search)
        return;
    FRun->Restart = TRestart();
    FRun->Restart.Armed = true;
    FRun->Restart.Tool = search->ChangedTool();
    for (int axis = 0; axis < 3; ++axis) {
        FRun->Restart.Start[axis] = search->StartPoint(axis);
        FRun->Restart.StartKnown[axis] = search->StartKnown(axis);
    }
    FRun->Restart.StartLength = search->StartToolLength();
    FRun->Restart.LowestRapidKnown = search->LowestRapid(FRun->Restart.LowestRapid);
    // A feed at or below the machine's least rate is the one the engine
    // gives a program that set none: the approach then comes down at the
    // machine's home feed, never at that crawl.
    const double feed = search->StartFeed();
    FRun->Restart.Feed = feed > FMachineData->Feed.MinimumRate && feed > 0
                             ? feed
                             : FMachineData->Home.Feed;
}

// The search passed "M06 T<Tool>": the blocks read from there on are
// compensated and placed for that tool, not the spindle's.
void TBaseForm::FollowSearchedTool(int Tool)
{
    if (!FRun->Cutter || !FTooling)
        return;
    TTool_data data;
    FTooling->GetToolData(Tool, data);
    FRun->Cutter->SearchedTool = Tool;
    FRun->Cutter->SearchedDiameter = data.Diameter;
    if (data.Diameter >= 0)
        FRun->SearchedLength = data.LengthOffset;
}

void TBaseForm::ForgetSearchedTool()
{
    if (FRun->Cutter)
        FRun->Cutter->SearchedTool = 0;
}

// The length offset (mm) of the tool the program has in at the block the
// search reads: the spindle's until the search passes a change.
double TBaseForm::SearchedToolLength() const
{
    if (FRun->Cutter && FRun->Cutter->SearchedTool > 0)
        return FRun->SearchedLength;
    return FConvertor ? (double)FConvertor->ToolLength : 0;
}

// The frame the search keeps the tool's position in: the shift the machine
// takes for the block (its work offset and G92 shown already) and the
// length of the program's tool.
void TBaseForm::FrameSearchedMove()
{
    auto *search = dynamic_cast<TBlockSearchOutput *>(FOutputs[slotBlockSearch].get());
    if (!search || !Searching())
        return;
    const TFrameShift shift = MachineShift();
    const double at[3] = {shift.X, shift.Y, shift.Z};
    search->SetFrame(at, SearchedToolLength());
}

bool TBaseForm::Searching() const
{
    return FOutputs[slotBlockSearch] && FHost.ButtonDown(TMainButton::BlockSearch);
}

// One step of the restart per call: the tool, then each approach move as
// the machine finishes the one before. True once the target record may go
// out; false while the machine is busy with the restart or it stopped (a
// refused or cancelled tool change asks again at the next Start).
bool TBaseForm::RestartOnMachine()
{
    if (FRun->Restart.Tool > 0) {
        TCNC_data change;
        change.MCode = 6;
        change.Tool = FRun->Restart.Tool;
        change.LineNumber = FRun->Data.LineNumber;
        if (!ChangeToolForRun(change)) {
            CycleStop();
            return false;
        }
        FRun->Restart.Tool = 0;
        FRun->ReadToolKnown = false; // the blocks read on follow the new tool's length
        // Every output draws and writes the rest with the tool put in.
        for (int slot = 0; slot < SlotCount; ++slot)
            if (FOutputs[slot])
                StandOutput(slot, change.Tool);
    }
    // The spindle and coolant come on with the right tool in, before the
    // tool moves towards the work.
    if (!GiveProgramSpindle()) {
        CycleStop();
        return false;
    }
    if (!FRun->Restart.Planned)
        PlanRestartApproach();
    if (!FRun->Restart.Moves.empty()) {
        HandRestartMove();
        return false;
    }
    FRun->Restart = TRestart();
    return true;
}

// Moves in the program's frame, planned from where the machine stands now
// (with the tool just put in). The target's start is never above the safe
// height: the approach comes down only as far as the travel allows.
void TBaseForm::PlanRestartApproach()
{
    FRun->Restart.Planned = true;
    FRun->Restart.Moves.clear();
    const TXYZ now = FMachine->WorkPosition();
    TXYZ reference{FMachineData->Home.X, FMachineData->Home.Y, FMachineData->Home.Z};
    if (FConvertor)
        FConvertor->RemoveOffsets(reference);
    const TFrameShift shift = MachineShift();
    const double frame[3] = {shift.X, shift.Y, shift.Z};
    const double length = FConvertor ? (double)FConvertor->ToolLength : 0;
    const double here[3] = {(double)now.X, (double)now.Y, (double)now.Z};
    const double safe = std::max(here[2], (double)reference.Z);
    double to[3];
    for (int axis = 0; axis < 3; ++axis)
        to[axis] = FRun->Restart.StartKnown[axis] ? FRun->Restart.Start[axis] - frame[axis] : here[axis];
    if (FRun->Restart.StartKnown[2])
        to[2] += FRun->Restart.StartLength - length;
    to[2] = std::min(to[2], safe);
    // Without a rapid height before the target the whole way down is fed.
    double clear = FRun->Restart.LowestRapidKnown ? FRun->Restart.LowestRapid - frame[2] : safe;
    clear = std::min(safe, std::max(clear, to[2]));
    const double up[3] = {here[0], here[1], safe};
    const double across[3] = {to[0], to[1], safe};
    const double down[3] = {to[0], to[1], clear};
    if (safe - here[2] > SamePoint)
        AddRestartMove(0, up);
    if (std::fabs(to[0] - here[0]) > SamePoint || std::fabs(to[1] - here[1]) > SamePoint)
        AddRestartMove(0, across);
    if (safe - clear > SamePoint)
        AddRestartMove(0, down);
    if (clear - to[2] > SamePoint)
        AddRestartMove(1, to);
}

// A rapid (0) or a feed move (1, at the program's feed) of the approach.
void TBaseForm::AddRestartMove(int Motion, const double To[3])
{
    TCNC_data move;
    move.Motion = Motion;
    move.X = To[0];
    move.Y = To[1];
    move.Z = To[2];
    if (Motion == 1)
        move.Feed = FRun->Restart.Feed;
    move.Plane = FRun->Data.Plane;
    move.LookAhead = false;
    move.LineNumber = FRun->Data.LineNumber;
    move.InputPosition = FRun->Data.InputPosition;
    move.Level = FRun->Data.Level;
    FRun->Restart.Moves.push_back(move);
}

// The next approach move to the machine alone; the outputs wait for the
// target record with the machine.
void TBaseForm::HandRestartMove()
{
    const TCNC_data move = FRun->Restart.Moves.front();
    FRun->Restart.Moves.erase(FRun->Restart.Moves.begin());
    for (int c = 0; c < ConsumerCount; ++c)
        FWaiting[c] = c != cnMachineLink && ConsumerExpected(c);
    TMachineCall call(*this);
    FMachine->ProcessCNCData(move);
    // A move the machine refused (beyond its travel) stopped the run: the
    // next Start plans again from where the tool is then.
    if (FRunState == csStopped)
        FRun->Restart.Planned = false;
}

} // namespace orv
