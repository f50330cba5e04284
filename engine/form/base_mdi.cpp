// The engine form between a stopped program and what the operator does
// before the next Start: the MDI page runs its own blocks while the
// program's run (the block taken and not done, the blocks read ahead, the
// rest of an interrupted move, the modal state and shifts) waits aside; a
// program whose tool was moved away, homed or emergency-stopped does not go
// on from where it stopped, nor does one whose text was changed since.

#include "engine/form/base.h"

#include "engine/chain/CNC_ABS.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/core/Mess.h"
#include "engine/expand/CircularExpand.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/expand/CycleExpand.h"
#include "engine/expand/Optimise.h"
#include "engine/form/EditorInput.h"
#include "machine/BasicMachine.h"
#include "machine/Work_piece_offset.h"
#include "platform/MessageService.h"

#include <cmath>

namespace orv {

struct TBaseForm::TProgramRun {
    explicit TProgramRun(const TBaseForm &F)
        : ABS(*F.FABS), Calc(*F.FCalc), Cutter(*F.FCutter), Optimise(*F.FOptimise),
          Circular(*F.FCircular), Cycle(F.FCycle->RunState()) {}
    TCNC_ABS ABS;
    TCalc_CNC Calc;
    TCutter_comp Cutter;
    TOptimise Optimise;
    TCircularExpand Circular;
    TCycleExpand::TRunState Cycle;
    TCNC_Groups Groups;
    TCNC_data Data;
    THeldRecord Held;
    int EndMark = 0;
    bool ProgramEndRead = false;
    std::array<double, 3> PositionShift{};
    bool ReadToolKnown = false;
    double ReadToolLength = 0;
    std::vector<TSubProgram> SubPrograms;
    std::array<TSubIdentity, SubIdentityCapacity> SubIdentities;
    int SubIdentityCount = 0;
    int RefusedWorkOffset = 0;
    std::optional<TBilletBox> ProgramBillet;
    int CurrentLine = -1;
    TTransformPanels Transform;
    std::array<double, 3> ReplayPosition{};
    TCompiledRecord CompiledRecord{};
    bool Underway = false;
    bool RestartNeeded = false;
    std::optional<std::array<double, 3>> StoppedAt;
    TRestart Restart;
    TSpindleState Spindle;
    TSpindleState SpindleBeforeTaken;
    std::string WorkOffset;
    const TBasicMachine *Machine = nullptr;
    TBasicMachine::TParkedMove Move;
    // What the modal strip showed of the program (the last block handed out).
    std::array<int32_t, 26> Shown{};
    bool ShownValid = false;
};

// The MDI page's blocks start from the control's state as the program left
// it (its G90/G91, plane, work offset and G92 shift) and from where the tool
// stands, but none of the program's own blocks run with them.
void TBaseForm::KeepProgramRun() {
    if (FProgramUnderway)
        NoteWhereTheProgramStopped();
    auto run = std::make_shared<TProgramRun>(*this);
    run->Groups = FGroups;
    run->Data = FData;
    run->Held = FHeld;
    run->EndMark = FEndMark;
    run->ProgramEndRead = FProgramEndRead;
    std::copy(std::begin(FPositionShift), std::end(FPositionShift), run->PositionShift.begin());
    run->ReadToolKnown = FReadToolKnown;
    run->ReadToolLength = FReadToolLength;
    run->SubPrograms = FSubPrograms;
    run->SubIdentities = FSubIdentities;
    run->SubIdentityCount = FSubIdentityCount;
    run->RefusedWorkOffset = FRefusedWorkOffset;
    run->ProgramBillet = FProgramBillet;
    run->CurrentLine = FCurrentLine;
    run->Transform = FTransform;
    std::copy(std::begin(FReplayPosition), std::end(FReplayPosition), run->ReplayPosition.begin());
    run->CompiledRecord = FCompiledRecord;
    run->Underway = FProgramUnderway;
    run->RestartNeeded = FRestartNeeded;
    run->StoppedAt = FProgramStoppedAt;
    run->Restart = FRestart;
    run->Spindle = FProgramSpindle;
    run->SpindleBeforeTaken = FSpindleBeforeTaken;
    if (FWorkOffsets)
        run->WorkOffset = FWorkOffsets->CurrentMOffset();
    if (FMachine) {
        run->Machine = FMachine.get();
        run->Move = FMachine->ParkInterruptedMove();
    }
    std::copy(std::begin(FModalShown), std::end(FModalShown), run->Shown.begin());
    run->ShownValid = FModalShownValid;
    FProgramRun = std::move(run);
    ForgetPassState();
    FProgramUnderway = false;
    FRestartNeeded = false;
    FProgramStoppedAt.reset();
}

// The program's run as the MDI page found it; what the MDI blocks changed
// of the control's state goes. Without a kept run (a program opened
// meanwhile) everything goes, as at a rewind.
void TBaseForm::GiveBackProgramRun() {
    std::shared_ptr<TProgramRun> run = std::move(FProgramRun);
    FMDIStateKept = true;
    if (!run) {
        ForgetMDIState();
        ShowModalData(FGroups); // the strip shows no MDI block's state
        return;
    }
    FMDIStateKept = false;
    *FABS = run->ABS;
    *FCalc = run->Calc;
    *FCutter = run->Cutter;
    *FOptimise = run->Optimise;
    *FCircular = run->Circular;
    FCycle->SetRunState(run->Cycle);
    FGroups = run->Groups;
    FData = run->Data;
    FHeld = run->Held;
    FEndMark = run->EndMark;
    FProgramEndRead = run->ProgramEndRead;
    std::copy(run->PositionShift.begin(), run->PositionShift.end(), FPositionShift);
    FReadToolKnown = run->ReadToolKnown;
    FReadToolLength = run->ReadToolLength;
    FSubPrograms = run->SubPrograms;
    FSubIdentities = run->SubIdentities;
    FSubIdentityCount = run->SubIdentityCount;
    FRefusedWorkOffset = run->RefusedWorkOffset;
    FProgramBillet = run->ProgramBillet;
    FCurrentLine = run->CurrentLine;
    FTransform = run->Transform;
    FHost.ShowTransformPanels(FTransform);
    std::copy(run->ReplayPosition.begin(), run->ReplayPosition.end(), FReplayPosition);
    FCompiledRecord = run->CompiledRecord;
    FProgramUnderway = run->Underway;
    FRestartNeeded = run->RestartNeeded;
    FProgramStoppedAt = run->StoppedAt;
    // A block search's restart stays armed across the visit, as a stopped
    // run does: the next Start in automatic runs it.
    FRestart = run->Restart;
    FProgramSpindle = run->Spindle;
    FSpindleBeforeTaken = run->SpindleBeforeTaken;
    if (FWorkOffsets && !run->WorkOffset.empty() &&
        FWorkOffsets->CurrentMOffset() != run->WorkOffset)
        FWorkOffsets->SetCurrentMOffset(run->WorkOffset);
    ResetWorkShift();
    if (FMachine && FMachine.get() == run->Machine)
        FMachine->RestoreInterruptedMove(run->Move);
    // The Auto page's strip shows the program's modal state as it showed it
    // at the stop, not the last MDI block's (its G91, G00, M30).
    if (run->ShownValid)
        ShowModalGroups(run->Shown.data());
    else
        ShowModalData(FGroups);
}

bool TBaseForm::MDIBlocksAreSource() const {
    return FSourceKind == skMDI || (FFanucMDI && FanucScreenIsSource());
}

void TBaseForm::FollowFanucMDI(TMachineMode Mode) {
    const bool mdi = Mode == modeMDI && FanucScreenIsSource();
    if (mdi == FFanucMDI)
        return;
    FFanucMDI = mdi;
    if (mdi)
        KeepProgramRun();
    else
        GiveBackProgramRun();
}

void TBaseForm::NeedProgramRestart() {
    if (FProgramUnderway)
        FRestartNeeded = true;
    if (FProgramRun && FProgramRun->Underway)
        FProgramRun->RestartNeeded = true;
}

void TBaseForm::NoteWhereTheProgramStopped() {
    if (!FProgramUnderway || FRunState != csStopped || FProgramStoppedAt || !FMachine)
        return;
    TXYZ at;
    FMachine->GetMachinePosition(at);
    if (at.X == NoSteps)
        return;
    FProgramStoppedAt = std::array<double, 3>{double(at.X), double(at.Y), double(at.Z)};
}

// Half a step either way is the same place.
bool TBaseForm::ToolLeftTheProgram() const {
    if (!FProgramStoppedAt || !FMachine)
        return false;
    TXYZ at;
    FMachine->GetMachinePosition(at);
    const double now[3] = {double(at.X), double(at.Y), double(at.Z)};
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(now[axis] - (*FProgramStoppedAt)[axis]) > 0.5)
            return true;
    return false;
}

// A Start in automatic goes on with the stopped program only from where it
// left the tool and with the axes as it knew them: the next block (an arc
// above all) is measured from there. A Block Search restart is the way back
// into the program from anywhere else; so is a Rewind.
bool TBaseForm::RefuseProgramStart() {
    if (MDIBlocksAreSource() || !FProgramUnderway)
        return false;
    // A restart whose approach has not begun comes to the target's start
    // from wherever the tool stands (after a jog, MDI blocks or a homing)
    // with the searched tool.
    const bool searching = FHost.ButtonDown(TMainButton::BlockSearch);
    if (searching || (FRestart.Armed && !FRestart.Planned)) {
        FRestartNeeded = false;
        FProgramStoppedAt.reset();
    }
    if (searching)
        return false;
    std::string why;
    if (FRestartNeeded)
        why = "The program cannot go on from where it stopped after an emergency stop or a "
              "homing.";
    else if (ToolLeftTheProgram())
        why = "The tool is no longer where the program stopped.";
    else if (ProgramChangedWhereRead())
        return TellProgramEdited(), true;
    else
        return false;
    ShowMessage(Mess().Translate(why) + "\n" +
                Mess().Translate("Rewind, or restart the program with Block Search."));
    return true;
}

// The blocks a held run has read ahead, the block it holds and its place in
// the text are the text's as it was read: an edit there leaves the run
// nothing sound to go on with.
bool TBaseForm::RefuseResume() {
    if (MDIBlocksAreSource() || !ProgramChangedWhereRead())
        return false;
    TellProgramEdited();
    return true;
}

bool TBaseForm::RefuseEmptyProgram() {
    auto *editor = dynamic_cast<TEditorInput *>(FSource);
    if (MDIBlocksAreSource() || !editor || !editor->ProgramEmpty())
        return false;
    ShowMessage(Mess().Translate("There is no program to run: the editor is empty."));
    return true;
}

bool TBaseForm::ProgramChangedWhereRead() const {
    auto *editor = dynamic_cast<TEditorInput *>(FSource);
    return editor && editor->ChangedWhereRead();
}

void TBaseForm::TellProgramEdited() {
    ShowMessage(Mess().Translate("The program was changed since it stopped: its next line is not "
                                 "known.") +
                "\n" + Mess().Translate("Rewind, or restart the program with Block Search."));
}

bool TBaseForm::RunHeld() const {
    return FRunState != csStopped || FProgramUnderway || (FProgramRun && FProgramRun->Underway);
}

bool TBaseForm::RefusedWhileHeld(const std::string &Command, bool ToolingChange)
{
    if (!RunHeld() || (ToolingChange && FToolAwaited))
        return false;
    MessageDlg(Mess().Translate(TMess::DialogCaption(mtWarning)),
               Command + ":\n" +
                   Mess().Translate("The program's run is held (paused, in single block or "
                                    "stopped in the program): it would go on with what this "
                                    "changes. Rewind first."),
               mtWarning, mbOK);
    return true;
}

void TBaseForm::ForgetProgramStop() {
    FProgramUnderway = false;
    FRestartNeeded = false;
    FProgramStoppedAt.reset();
}

} // namespace orv
