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
// the tool itself cleared on its way to that point.

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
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
    auto *editor = dynamic_cast<TEditorInput *>(FSource);
    search->SetTarget(SelectedLine, editor ? editor->SelectedLevel() : 0);
}

// The target's first record is held for the machine: the restart hands it
// out after the approach.
void TBaseForm::BlockSearchReached(TObject *Sender)
{
    if (FSource)
        FSource->HiliteLine(FData.InputPosition, FData.Level);
    auto *search = dynamic_cast<TBlockSearchOutput *>(Sender);
    if (!search)
        return;
    FRestart = TRestart();
    FRestart.Armed = true;
    FRestart.Tool = search->ChangedTool();
    for (int axis = 0; axis < 3; ++axis) {
        FRestart.Start[axis] = search->StartPoint(axis);
        FRestart.StartKnown[axis] = search->StartKnown(axis);
    }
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
    if (FRestart.Tool > 0) {
        TCNC_data change;
        change.MCode = 6;
        change.Tool = FRestart.Tool;
        change.LineNumber = FData.LineNumber;
        if (!ChangeToolForRun(change)) {
            CycleStop();
            return false;
        }
        FRestart.Tool = 0;
        FReadToolKnown = false; // the blocks read on follow the new tool's length
    }
    // The spindle and coolant come on with the right tool in, before the
    // tool moves towards the work.
    if (!GiveProgramSpindle()) {
        CycleStop();
        return false;
    }
    if (!FRestart.Planned)
        PlanRestartApproach();
    if (!FRestart.Moves.empty()) {
        HandRestartMove();
        return false;
    }
    FRestart = TRestart();
    return true;
}

// Rapid moves in the program's frame, planned from where the machine
// stands now (with the tool just put in).
void TBaseForm::PlanRestartApproach()
{
    FRestart.Planned = true;
    FRestart.Moves.clear();
    const TXYZ now = FMachine->WorkPosition();
    TXYZ reference{FMachineData->Home.X, FMachineData->Home.Y, FMachineData->Home.Z};
    if (FConvertor)
        FConvertor->RemoveOffsets(reference);
    const double here[3] = {(double)now.X, (double)now.Y, (double)now.Z};
    const double safe = std::max(here[2], (double)reference.Z);
    double to[3];
    for (int axis = 0; axis < 3; ++axis)
        to[axis] = FRestart.StartKnown[axis] ? FRestart.Start[axis] : here[axis];
    auto rapid = [this](double X, double Y, double Z) {
        TCNC_data move;
        move.Motion = 0;
        move.X = X;
        move.Y = Y;
        move.Z = Z;
        move.Plane = FData.Plane;
        move.LookAhead = false;
        move.LineNumber = FData.LineNumber;
        move.InputPosition = FData.InputPosition;
        move.Level = FData.Level;
        FRestart.Moves.push_back(move);
    };
    if (safe - here[2] > SamePoint)
        rapid(here[0], here[1], safe);
    if (std::fabs(to[0] - here[0]) > SamePoint || std::fabs(to[1] - here[1]) > SamePoint)
        rapid(to[0], to[1], safe);
    if (std::fabs(to[2] - safe) > SamePoint)
        rapid(to[0], to[1], to[2]);
}

// The next approach move to the machine alone; the outputs wait for the
// target record with the machine.
void TBaseForm::HandRestartMove()
{
    const TCNC_data move = FRestart.Moves.front();
    FRestart.Moves.erase(FRestart.Moves.begin());
    for (int c = 0; c < ConsumerCount; ++c)
        FWaiting[c] = c != cnMachineLink && ConsumerExpected(c);
    TMachineCall call(*this);
    FMachine->ProcessCNCData(move);
    // A move the machine refused (beyond its travel) stopped the run: the
    // next Start plans again from where the tool is then.
    if (FRunState == csStopped)
        FRestart.Planned = false;
}

} // namespace orv
