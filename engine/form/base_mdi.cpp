// The engine form between a stopped program and what the operator does
// before the next Start: the MDI page runs its own blocks while the
// program's run (the block taken and not done, the blocks read ahead, the
// rest of an interrupted move, the modal state and shifts) waits aside; a
// program whose tool was moved away, homed or emergency-stopped does not go
// on from where it stopped, nor does one whose text was changed since.

#include "engine/form/base.h"

#include "engine/core/Mess.h"
#include "engine/form/EditorInput.h"
#include "machine/BasicMachine.h"
#include "machine/Work_piece_offset.h"
#include "platform/MessageService.h"

#include <cmath>
#include <utility>

namespace orv {

// MDI mode: the program's run is set aside whole, with the machine's offset
// it runs in, the move a stop interrupted and what the modal strip showed;
// the MDI blocks run in a run of their own, made fresh, which starts from
// the modal state of the last block the machine ran (not of the blocks the
// program has read ahead), the G92 shift and from where the tool stands.
// None of the program's blocks run with them, and none of theirs reaches
// the program's stages.
void TBaseForm::BeginMDIVisit(TBasicInput *Source, uint8_t Kind) {
    if (FMDIRun) {
        FMDIRun->Source = Source;
        FMDIRun->SourceKind = Kind;
        return;
    }
    // A run going on without the machine (outputs alone) is held first.
    if (FRunState != csStopped)
        HoldAsAStop();
    if (FProgramRun->Underway)
        NoteWhereTheProgramStopped();
    TProgramRun &program = *FProgramRun;
    program.WorkOffset = FWorkOffsets ? FWorkOffsets->CurrentMOffset() : std::string();
    program.Machine = FMachine.get();
    if (FMachine)
        program.Move = FMachine->ParkInterruptedMove();
    std::copy(std::begin(FModalShown), std::end(FModalShown), program.Shown.begin());
    program.ShownValid = FModalShownValid;
    FMDIRun = MakeRun(Source, Kind);
    TModalState ran = program.Ran;
    if (!ran.Known) // the program has run nothing: the control's state at rest
        ran.Take(program.Groups);
    ran.GiveTo(FMDIRun->Groups);
    // A canned cycle (its Z, R and Q) and the cutter compensation (its
    // look-ahead) belong to the program's blocks: the typed blocks start
    // without them, as after G80 and G40.
    FMDIRun->Groups.Groups[gCannedCycle] = 80;
    FMDIRun->Groups.Groups[gCutterComp] = 40;
    std::copy(std::begin(program.PositionShift), std::end(program.PositionShift),
              FMDIRun->PositionShift);
    FMDIRun->Transform = program.Transform;
    FRun = FMDIRun.get();
}

// The program's run as MDI mode found it; what the MDI blocks changed of the
// control's state goes with their run.
void TBaseForm::EndMDIVisit() {
    if (!FMDIRun)
        return;
    // A stop in the MDI blocks is not finished in the program.
    if (FMachine)
        FMachine->ForgetInterruptedMove();
    FMDIRun.reset();
    FRun = FProgramRun.get();
    TProgramRun &program = *FProgramRun;
    WireSource(program);
    FHost.ShowTransformPanels(program.Transform);
    if (FWorkOffsets && !program.WorkOffset.empty() &&
        FWorkOffsets->CurrentMOffset() != program.WorkOffset)
        FWorkOffsets->SetCurrentMOffset(program.WorkOffset);
    ResetWorkShift();
    if (FMachine && FMachine.get() == program.Machine)
        FMachine->RestoreInterruptedMove(program.Move);
    program.Machine = nullptr;
    if (std::exchange(program.RewindOnReturn, false)) {
        ForgetPositionShift();
        ForgetRunState();
        ShowModalData(program.Groups); // the strip shows no MDI block's state
        return;
    }
    // The Auto page's strip shows the program's modal state as it showed it
    // at the stop, not the last MDI block's (its G91, G00, M30); where it
    // showed none (hidden then), the state of the last block the machine
    // ran, not of the lines read ahead.
    if (program.ShownValid)
        ShowModalGroups(program.Shown.data());
    else if (program.Ran.Known)
        ShowModalGroups(program.Ran.Groups.data());
    else
        ShowModalData(program.Groups);
}

bool TBaseForm::MDIBlocksAreSource() const {
    return FRun == FMDIRun.get();
}

// Every front end comes here as the machine's mode changes (the control
// panel's pages, the Fanuc stations' mode keys). A run the machine takes
// part in goes on only in the mode it runs in (automatic for the program,
// MDI for the blocks typed): leaving that mode holds it as a Stop does,
// with the machine's move interrupted and kept for the next Start. MDI mode
// sets the program's run aside whole (a Fanuc screen's MDI memory is read
// from the screen's one source; the panel hands its MDI source over as it
// shows its MDI page); every other mode takes the program's run back.
void TBaseForm::FollowMachineMode(TMachineMode Mode) {
    const TMachineMode runMode = MDIBlocksAreSource() ? modeMDI : modeAuto;
    if (FRunState != csStopped && FMachineInRun && Mode != runMode)
        HoldAsAStop();
    if (Mode != modeMDI)
        EndMDIVisit();
    else if (FanucScreenIsSource())
        BeginMDIVisit(FProgramRun->Source, FProgramRun->SourceKind);
}

void TBaseForm::NeedProgramRestart() {
    if (FProgramRun->Underway)
        FProgramRun->RestartNeeded = true;
}

void TBaseForm::NoteWhereTheProgramStopped() {
    TProgramRun &program = *FProgramRun;
    if (!program.Underway || FRunState != csStopped || program.StoppedAt || !FMachine)
        return;
    TXYZ at;
    FMachine->GetMachinePosition(at);
    if (at.X == NoSteps)
        return;
    program.StoppedAt = std::array<double, 3>{double(at.X), double(at.Y), double(at.Z)};
}

// Half a step either way is the same place.
bool TBaseForm::ToolLeftTheProgram() const {
    const auto &stoppedAt = FProgramRun->StoppedAt;
    if (!stoppedAt || !FMachine)
        return false;
    TXYZ at;
    FMachine->GetMachinePosition(at);
    const double now[3] = {double(at.X), double(at.Y), double(at.Z)};
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(now[axis] - (*stoppedAt)[axis]) > 0.5)
            return true;
    return false;
}

// A Start in automatic goes on with the stopped program only from where it
// left the tool and with the axes as it knew them: the next block (an arc
// above all) is measured from there. A Block Search restart is the way back
// into the program from anywhere else; so is a Rewind.
bool TBaseForm::RefuseProgramStart() {
    if (MDIBlocksAreSource() || !FRun->Underway)
        return false;
    // A restart whose approach has not begun comes to the target's start
    // from wherever the tool stands (after a jog, MDI blocks or a homing)
    // with the searched tool.
    const bool searching = FHost.ButtonDown(TMainButton::BlockSearch);
    if (searching || (FRun->Restart.Armed && !FRun->Restart.Planned)) {
        FRun->RestartNeeded = false;
        FRun->StoppedAt.reset();
    }
    if (searching)
        return false;
    std::string why;
    if (FRun->RestartNeeded)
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
    auto *editor = dynamic_cast<TEditorInput *>(FRun->Source);
    if (MDIBlocksAreSource() || !editor || !editor->ProgramEmpty())
        return false;
    ShowMessage(Mess().Translate("There is no program to run: the editor is empty."));
    return true;
}

bool TBaseForm::ProgramChangedWhereRead() const {
    auto *editor = dynamic_cast<TEditorInput *>(FRun->Source);
    return editor && editor->ChangedWhereRead();
}

void TBaseForm::TellProgramEdited() {
    ShowMessage(Mess().Translate("The program was changed since it stopped: its next line is not "
                                 "known.") +
                "\n" + Mess().Translate("Rewind, or restart the program with Block Search."));
}

bool TBaseForm::RunHeld() const {
    return FRunState != csStopped || FProgramRun->Underway;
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
    FRun->Underway = false;
    FRun->RestartNeeded = false;
    FRun->StoppedAt.reset();
}

} // namespace orv
