// The engine form before a restart or a resume moves the machine: the
// spindle and coolant the program has at the block the machine runs next
// are compared with what the machine was last given (a stop leaves the
// operator free to stop the spindle, switch the coolant off or start the
// spindle at another speed on the MDI page). The operator is told the codes
// the machine is to get, and they go to the machine before anything moves;
// a cancelled box stops the run with nothing moved.
//
// A first start below the program's first line (the caret left there by a
// click, a search or a syntax check) is asked for: the blocks above it,
// with their tool change, work offset and spindle, are not run.

#include "engine/form/base.h"

#include "engine/core/Mess.h"
#include "engine/form/EditorInput.h"
#include "machine/BasicMachine.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

namespace orv {

namespace {

std::string Translate(const std::string &Text) {
    return Mess().Translate(Text);
}

} // namespace

// Each record taken from the program (not the MDI page's blocks, which
// leave the program's state alone).
void TBaseForm::FollowProgramSpindle() {
    if (MDIBlocksAreSource())
        return;
    FRun->SpindleBeforeTaken = FRun->Spindle;
    FRun->Spindle.Follow(FRun->Data, FBlockSkip);
}

// The record held for the machine has not run yet: the state is the one
// before it. Otherwise every record taken has reached the machine.
TSpindleState TBaseForm::ProgramSpindleAtNextBlock() const {
    return FRun->Held.Held && FRun->Held.Machine ? FRun->SpindleBeforeTaken : FRun->Spindle;
}

// A run held in a pause or between single blocks whose machine no longer
// has the program's spindle and coolant (the operator stopped the spindle
// or switched the coolant off meanwhile) goes on as after a stop: the box
// names the codes, and they go to the machine before the held move goes on.
bool TBaseForm::HoldChangedSpindle() const
{
    return FRunState == csPaused && FMachine && FMachineInRun && MachineInRunMode() &&
           !MDIBlocksAreSource() &&
           !RecordsToReach(FMachineSpindle, ProgramSpindleAtNextBlock()).empty();
}

// True when the machine has (or has now been given) the program's spindle
// and coolant; false when the operator cancelled or the run stopped while
// they went out: nothing has moved, and the next Start asks again.
bool TBaseForm::GiveProgramSpindle() {
    if (!FMachine)
        return true;
    std::vector<TCNC_data> records = RecordsToReach(FMachineSpindle, ProgramSpindleAtNextBlock());
    if (records.empty())
        return true;
    const std::string text =
        Translate("Before the program goes on, the machine gets the spindle and coolant the "
                  "program has here:") +
        " " + RecordsText(records) + "\n" +
        Translate("OK gives them to the machine; Cancel stops the run with nothing moved.");
    if (MessageDlg("", text, mtConfirmation, mbOKCancel) != mrOk)
        return false;
    if (FRunState == csStopped)
        return false;
    HandStateRecords(std::move(records));
    return FRunState != csStopped;
}

// Records that move nothing are done by every machine as it takes them:
// they go out one after another, apart from the run's rendezvous (the
// machine's block done asks for nothing) and around a move a stop
// interrupted, which the machine still finishes next.
void TBaseForm::HandStateRecords(std::vector<TCNC_data> Records) {
    TBasicMachine *machine = FMachine.get();
    TMachineCall call(*this);
    TBlockDoneEvent done = std::move(machine->OnBlockDone);
    machine->OnBlockDone = nullptr;
    const TBasicMachine::TParkedMove parked = machine->ParkInterruptedMove();
    for (TCNC_data &record : Records) {
        record.Plane = FRun->Data.Plane;
        record.LineNumber = FRun->Data.LineNumber;
        record.InputPosition = FRun->Data.InputPosition;
        record.Level = FRun->Data.Level;
        machine->ProcessCNCData(record);
        if (FMachine.get() != machine)
            return; // the machine went while its answer was awaited
        FMachineSpindle.Follow(record, false);
        if (FRunState == csStopped)
            break;
    }
    machine->RestoreInterruptedMove(parked);
    if (FRunState != csStopped)
        machine->OnBlockDone = std::move(done);
}

// Asked at the first Start after a rewind (or a program opened) when the
// run would begin at the caret's line below the first, on the machine or
// into a file (compiled or post output); No starts nothing.
bool TBaseForm::RefuseStartBelowTop() {
    auto *editor = dynamic_cast<TEditorInput *>(FRun->Source);
    const bool machine = MachineInRunMode();
    if (!editor || MDIBlocksAreSource() || FRun->Underway || FRun->Restart.Armed || Searching() ||
        !(machine || WritesFiles()))
        return false;
    const int line = editor->CaretStartLine();
    if (line <= 1)
        return false;
    const std::string notRun =
        machine ? Translate("The blocks above it are not run: their tool change, work offset and "
                            "spindle are not given to the machine.")
                : Translate("The blocks above it are not run: the file begins at that line "
                            "without their tool change, work offset and spindle.");
    const std::string text = Translate("Start at line") + " " + IntToStr(line) + "? " + notRun +
                             "\n" +
                             Translate("Block Search restarts the program there with its state.");
    return MessageDlg("", text, mtConfirmation, mbYesNo) != mrYes;
}

// The compiled or the post output is on: the run writes a file.
bool TBaseForm::WritesFiles() const {
    return (FOutputs[slotCompiled] && FHost.ButtonDown(TMainButton::Compiled)) ||
           (FOutputs[slotPost] && FHost.ButtonDown(TMainButton::PostOutput));
}

} // namespace orv
