// The engine form's run control and pull loop. A run is driven from the
// consumer side: every active output (and the machine in automatic or MDI
// mode) asks for the next move through NextNotify; when all have asked, one
// move is pulled through the chain and handed to each output in slot order.
//
// The loop is iterative: an output that asks again from inside its Execute
// only marks itself as waiting, and the outermost NextNotify hands out the
// next move after the current one has reached every output. So a program of
// any length runs in constant stack depth with the same order of calls.

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
#include "engine/chain/BasicOutput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/CompiledInput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/EngineRequests.h"
#include "engine/form/FanucScreen.h"
#include "engine/core/CNCLineParser.h"
#include "engine/chain/CNC_ABS.h"
#include "engine/chain/CNC_Metric.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/chain/StageBlocks.h"
#include "engine/expand/CircularExpand.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/expand/CycleExpand.h"
#include "engine/expand/Optimise.h"
#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/BasicControlPanel.h"
#include "machine/BasicMachine.h"
#include "platform/NumberText.h"
#include "platform/EventLoop.h"
#include "platform/FrameGate.h"
#include "platform/ModalWindow.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "machine/Machine_Tooling.h"
#include "machine/Work_piece_offset.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/convert.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace orv {

namespace {

std::string Translate(const std::string &Text) { return Mess().Translate(Text); }

std::string PlainNumber(double Value) { return FormatFixed(Value, 3); }

// The modal groups 0 to 22 at start-up; group 6, the units, follows the
// engine's units. A rewind sets groups 0 to 11 and the rotation, polar and
// mirror groups back to these.
constexpr int32_t StartModalGroups[23] = {-1000, 0,  17, 90, 22, 94, 21, 40, 49, 80, 98, 50,
                                          67,    97, 54, 64, 69, 15, -1, 150, 67, -1, 0};
constexpr int RewoundGroupCount = 12;

} // namespace

// --- Run state ---

void TBaseForm::SetCycleState(TCycleState State)
{
    // Whoever looks at the run now (the operator at a pause or stop, the
    // source's input state) sees the last block handed out.
    ShowRunDisplay();
    FRunState = State;
    for (auto &output : FOutputs) {
        if (!output)
            continue;
        output->SetCycleState(State);
        output->SingleStep = FSingleStep;
    }
    if (FRun->Source)
        FRun->Source->SetCycleState(State);
    if (FWorkOffsets)
        FWorkOffsets->SetCycleState(State);
    SendPanelEvent(evCycleState, State, false);
    if (OnCycleStateChanged)
        OnCycleStateChanged(this);
    // The machine last: a simulated machine hands on a block done held over
    // a pause as it resumes, and the run that follows must find every other
    // party already told.
    if (FMachine)
        FMachine->SetCycleState(State);
}

void TBaseForm::SaveScreenSaver()
{
    if (FScreenSaverSaved)
        return;
    FSavedScreenSaver = FHost.ScreenSaverActive();
    FScreenSaverSaved = true;
    FHost.SetScreenSaverActive(false);
}

void TBaseForm::RestoreScreenSaver()
{
    if (!FScreenSaverSaved)
        return;
    FScreenSaverSaved = false;
    FHost.SetScreenSaverActive(FSavedScreenSaver);
}

void TBaseForm::CycleStart()
{
    // An emergency stop held on the panel: nothing starts until it is let out.
    if (FPanel && FPanel->Estop())
        return;
    if (HoldChangedSpindle())
        HoldAsAStop();
    // Every output released during the pause: the run goes on only into
    // outputs the operator chooses now, as at any start.
    if (FRunState == csPaused && RefuseResume())
        return;
    if (FRunState == csPaused) {
        TConsumerSet expected;
        for (int c = 0; c < ConsumerCount; ++c)
            expected[c] = ConsumerExpected(c);
        if (!HasConsumer(expected) && !CheckOutputs())
            return;
    }
    ShowPausedText(false);
    DDEBusy();
    if (FRunState == csPaused) {
        // The feed goes back before the run goes on, so the next block's
        // own feed is not overwritten by the one saved at the pause.
        if (FMachine)
            FMachine->SetFeedrate(Round(FSavedFeed));
        SetCycleState(csRunning);
        ResumeRun();
        return;
    }
    if (FRunState != csStopped || RefuseProgramStart() || RefuseEmptyProgram() ||
        RefuseStartBelowTop() || !CheckOutputs() || !CompiledArcsTold())
        return;
    // The machine cuts with the tool in the spindle from the first block:
    // its length offset and diameter must read before anything moves.
    const bool machineRuns = MachineInRunMode() && !Searching();
    if (machineRuns && ReportSpindleToolProblem())
        return;
    // A stopped program goes on: the machine gets the program's spindle and
    // coolant before it moves (a restart gives them after its tool change).
    const bool resuming = FRun->Underway && !MDIBlocksAreSource() && !FRun->Restart.Armed;
    if (!MDIBlocksAreSource()) {
        FRun->Underway = true;
        FRun->StoppedAt.reset();
    }
    FResumePending = false;
    // The screen saver is saved once, as the run leaves the stopped state,
    // so a pause and resume cannot save the switched-off state over it.
    SaveScreenSaver();
    FreeBuriedOutputs();
    // A start after a stop goes on where the run stopped: the blocks the
    // chain has read ahead (the cutter compensation's look-ahead, the
    // optimiser's window, the rest of a block in the move queue) are the
    // program's next ones. A rewind or a new program forgets them.
    FRun->Calc->Stopped = false;
    FRun->Optimise->Stopped = false;
    FRun->Cutter->Stopped = false;
    ClearWaiting();
    SetCycleState(csRunning);
    FRun->EndMark = 0;
    StandWhereTheToolIs(!resuming && !FRun->Restart.Armed && !MDIBlocksAreSource());
    if (machineRuns && resuming && !GiveProgramSpindle()) {
        CycleStop();
        return;
    }
    // A block search reads the program without the machine: it never moves
    // for the blocks before the target, whatever the panel's mode.
    if (machineRuns)
        MachineClick();
    else if (!Searching())
        FRun->Restart = TRestart(); // the run goes on without the machine
    StartOutputs();
}

// A control runs every program and every MDI block from where the tool
// stands (after a homing, MDI blocks, a jog, another program), never from
// the program's zero: an incremental first move (G91 G00 Z-5.) goes on from
// there, and the intermediate point of G91 G28 Z0 is the tool's own place.
// In MDI mode (the panel's MDI page, a Fanuc screen's MDI) every Start
// stands there; a program only as its pass begins at its first block (a
// start after a stop goes on from the blocks read ahead, a restart from
// the block search's target).
void TBaseForm::StandWhereTheToolIs(bool PassBegins)
{
    const bool mdi = FMachine && FMachine->Mode == modeMDI;
    if ((!mdi && !PassBegins) || (FMachine && FMachine->HasInterruptedMove()) ||
        FRun->Held.Held || FRun->Calc->QueueCount() > 0)
        return;
    const std::optional<TToolEnd> where = WhereTheToolStands();
    if (PassBegins) {
        const TToolEnd at = where.value_or(TToolEnd{});
        const double start[3] = {at.X, at.Y, at.Z};
        std::copy(start, start + 3, FRun->ReplayStart);
        std::copy(start, start + 3, FRun->ReplayPosition);
        FRun->FromStart = 7;
    }
    if (!where)
        return; // nothing known: the program's zero, as the stages stand
    const TToolEnd shift{FRun->PositionShift[0], FRun->PositionShift[1], FRun->PositionShift[2]};
    FRun->ABS->StandAt(*where, shift);
    FRun->Calc->StandAt(*where);
    FRun->Cycle->StandAt(*where);
    FRun->ReadToolKnown = false; // the position is the tool's in the spindle now
    // A pass from its first block: the outputs draw its first move from
    // there (the billet is not placed yet, so its frame is the program's).
    // MDI blocks are drawn from where the tool stands too, on the billet
    // where a program placed it.
    if ((PassBegins || mdi) && !FBilletFramed) {
        FToolOnBillet[0] = where->X;
        FToolOnBillet[1] = where->Y;
        FToolOnBillet[2] = where->Z;
    } else if (mdi) {
        const TFrameShift now = MachineShift();
        FToolOnBillet[0] = where->X + now.X - FBilletFrame.X;
        FToolOnBillet[1] = where->Y + now.Y - FBilletFrame.Y;
        FToolOnBillet[2] = where->Z + now.Z - FBilletFrame.Z;
    }
}

std::optional<TToolEnd> TBaseForm::WhereTheToolStands()
{
    if (!FMachine || !FMachine->IsHomed())
        return std::nullopt;
    const TXYZ work = FMachine->WorkPosition();
    return TToolEnd{(double)work.X, (double)work.Y, (double)work.Z};
}

// Starts the outputs in slot order; their first requests only mark them as
// waiting, and the loop runs once every output has started, from the event
// loop's first turn: input that came with the start is served before the
// first move.
void TBaseForm::StartOutputs()
{
    FPulling = true;
    // A restart runs the target on the machine: a file begun there starts
    // with it, and a picture that did not draw it in the search draws it.
    if (FRun->Restart.Armed && FRun->Held.Held && FRun->Held.Machine)
        for (int slot = 0; slot < SlotCount; ++slot) {
            const bool file = slot == slotCompiled || slot == slotPost;
            const TBasicOutput *output = FOutputs[slot].get();
            if (output && slot != slotBlockSearch && (file || FRun->Held.Had[slot] != output))
                FRun->Held.Outputs[slot] = true;
        }
    // The machine cuts with the tool in the spindle until a block changes
    // it: every output draws with that tool, its shape and its size.
    const int tool = FTooling ? FTooling->CurrentTool() : 0;
    for (int slot = 0; slot < SlotCount; ++slot) {
        TBasicOutput *output = FOutputs[slot].get();
        if (!output)
            continue;
        output->FileName = FProgramFile;
        StandOutput(slot, tool);
        output->Start();
    }
    FPulling = false;
    PostContinuation();
    DriveRun();
}

// Where the output in Slot starts or joins the run, with Tool in the
// spindle: where the tool stands on the billet and the spindle the
// program has there. An output still owed the record the run holds starts
// from before that record, where the others started it.
void TBaseForm::StandOutput(int Slot, int Tool)
{
    TBasicOutput &output = *FOutputs[Slot];
    const bool owed = FRun->Held.Held && FRun->Held.Outputs[Slot];
    const double *at = owed && FRun->Held.Framed ? FRun->Held.ToolBefore : FToolOnBillet;
    const TSpindleState &spindle = owed ? FRun->SpindleBeforeTaken : FRun->Spindle;
    output.InForce.Spindle = spindle.Speed;
    output.InForce.Direction = spindle.Direction;
    const auto *editor = dynamic_cast<const TEditorInput *>(FRun->Source);
    output.InForce.Midway = FRun->CurrentLine >= 0 || (editor && editor->CaretStartLine() > 1);
    std::copy(FRun->ReplayStart, FRun->ReplayStart + 3, output.InForce.RunStart);
    output.InForce.FromStart = FRun->FromStart;
    output.StandAt(at[0], at[1], at[2], Tool);
}

bool TBaseForm::CheckOutputs()
{
    static const TMainButton outputs[] = {TMainButton::PostOutput, TMainButton::Compiled,
                                          TMainButton::Output2D, TMainButton::Output3D,
                                          TMainButton::BlockSearch};
    if (!ConfirmRealMachineRun())
        return false;
    for (TMainButton b : outputs)
        if (FHost.ButtonDown(b))
            return true;
    if (MachineInRunMode())
        return true;
    if (FMachine) {
        Mess().ShowMessageByIndex(25, mtWarning, mbOK);
        return false;
    }
    std::vector<TMainButton> chosen;
    {
        TModalWindowScope modal; // the operator's Start waits in it
        if (!FHost.ChooseOutputs(chosen) || chosen.empty())
            return false;
    }
    for (TMainButton b : chosen)
        FHost.ClickButton(b);
    return true;
}

bool TBaseForm::ConfirmRealMachineRun()
{
    if (!FMachine || !FMachine->IsRealMachine || !MachineInRunMode())
        return true;
    TDIniFile settings(MainIniPath());
    if (!settings.ReadBool("Default Settings", "Warn ON Play", true))
        return true;
    bool dontShowAgain = false;
    TModalWindowScope modal; // the operator's Start waits in it
    const bool run = FHost.ConfirmMachineRun(dontShowAgain);
    if (dontShowAgain)
        settings.WriteBool("Default Settings", "Warn ON Play", false);
    return run;
}

void TBaseForm::ShowPausedText(bool Paused)
{
    if (Paused) {
        FHost.SetStatusText(2, 4, Translate("Program Paused"), true);
        FPausedShown = true;
        return;
    }
    if (FPausedShown)
        FHost.SetStatusText(2, 4, " ", false);
    FPausedShown = false;
}

// The DDE clients follow the run: busy while it goes, idle with the last
// command once it ends.
void TBaseForm::DDEBusy()
{
    if (!OnDDESend || !FMachineData || !FMachineData->InputDevices.CIMDDEInput ||
        DDEDevice.State == 0)
        return;
    DDEDevice.State = 0;
    OnDDESend("BUSY ");
}

void TBaseForm::DDEIdle()
{
    if (!OnDDESend || !FMachineData || !FMachineData->InputDevices.CIMDDEInput ||
        DDEDevice.State == 1)
        return;
    DDEDevice.State = 1;
    OnDDESend(DDEIdleText(DDEDevice));
}

void TBaseForm::CyclePause()
{
    ShowPausedText(true);
    DDEBusy();
    if (FRunState == csPaused) {
        if (HoldChangedSpindle()) {
            HoldAsAStop();
            CycleStart();
            return;
        }
        if (RefuseResume())
            return;
        if (FMachine)
            FMachine->SetFeedrate(Round(FSavedFeed));
        SetCycleState(csRunning);
        ResumeRun();
        return;
    }
    if (FRunState != csRunning)
        return;
    SetCycleState(csPaused);
    if (FMachine) {
        FSavedFeed = FMachine->GetFeedrate();
        FMachine->SetFeedrate(0);
        // The machine holds at its lowest feed; the operator still reads
        // the feed the program runs at, which comes back with Start.
        if (FPanel)
            FPanel->SetFeedrate(Round(FSavedFeed));
    }
}

// A run held in a pause (or between single blocks) is held as a Stop holds
// it: the machine's move is interrupted and kept for the next Start, and
// the feed the pause took away is the machine's again.
void TBaseForm::HoldAsAStop()
{
    if (FRunState == csPaused && FMachine)
        FMachine->SetFeedrate(Round(FSavedFeed));
    CycleStop();
}

void TBaseForm::StopAll()
{
    SetCycleState(csStopped);
    FMachineInRun = false;
    if (FMachine) {
        FMachine->OnBlockDone = nullptr;
        FMachine->Stop();
    }
    if (FRun->Cutter)
        FRun->Cutter->Stopped = true;
    if (FRun->Optimise)
        FRun->Optimise->Stopped = true;
    if (FRun->Calc)
        FRun->Calc->Stopped = true;
    for (auto &output : FOutputs)
        if (output)
            output->Stop();
}

void TBaseForm::CycleStop()
{
    RestoreScreenSaver();
    StopAll();
    SetCycleState(csStopped);
    if (FRun->Calc)
        FRun->Calc->Stopped = true;
    for (auto &output : FOutputs)
        if (output)
            output->Stopped = true;
    if (FRun->Source)
        FRun->Source->HideExpanded();
    DDEIdle();
}

void TBaseForm::CycleRewind()
{
    StopAndRewindReading();
    ForgetPositionShift();
    ForgetRunState();
}

// What G92 blocks set goes from the engine and from the machine's shift.
void TBaseForm::ForgetPositionShift()
{
    for (double &axis : FRun->PositionShift)
        axis = 0;
    ResetWorkShift();
}

// The run stops, and the source and the outputs start again from the top.
void TBaseForm::StopAndRewindReading()
{
    FRun->CurrentLine = -1;
    CycleStop();
    DDEBusy();
    if (FRun->Source)
        FRun->Source->Rewind();
    for (int slot = SlotCount - 1; slot >= 0; --slot)
        if (FOutputs[slot])
            FOutputs[slot]->Rewind();
    DDEIdle();
    FHost.ResetCycleTime();
}

// The MDI blocks ran to their end: the next Start reads the memo from its
// first line again, while the control keeps its modal state (G90/G91, the
// plane, the feed), the G92 shift and the work offset as they stand, as a
// control in MDI mode does. Leaving MDI mode forgets them with the MDI
// blocks' run, so a program starts as it always has.
void TBaseForm::EndMDIPass()
{
    if (!FProgramRun->Underway) {
        StopAndRewindReading();
        ForgetPassState();
        return;
    }
    // Beside a program held in its run the typed blocks' end is theirs
    // alone: the outputs and the cycle time go on with the program's run.
    FRun->CurrentLine = -1;
    CycleStop();
    if (FRun->Source)
        FRun->Source->Rewind();
    ForgetPassState();
}

// The end of blocks typed in MDI mode while a program is held in its run
// ends no run of the outputs: they get no end record, the compiled output
// stays open and the main window hears of no program's end.
bool TBaseForm::EndOfTypedBlocksOnly() const
{
    return MDIBlocksAreSource() && FProgramRun->Underway;
}

// What a pass through the source leaves besides the control's state: the
// program's end read, refused changes, its billet, the sub-program calls,
// the blocks read ahead.
void TBaseForm::ForgetPassState()
{
    FRun->ProgramEndRead = false;
    ForgetRefusedChanges();
    ForgetProgramBillet();
    FRun->SubPrograms.clear();
    FRun->SubIdentityCount = 0;
    for (double &axis : FRun->ReplayPosition)
        axis = 0;
    FRun->ReadToolKnown = false;
    FRun->FromStart = 7;
    FRun->Restart = TRestart();
    ForgetSearchedTool();
    ForgetReadAhead();
}

// What the chain keeps of the run so far (the position reached, the modal
// state, the sub-program calls, the blocks read ahead) goes: the next
// start begins at a program's first line as a first run does.
void TBaseForm::ForgetRunState()
{
    FBilletFramed = false;
    FBilletPlaced = false;
    FBilletCut = false;
    FReferenceAxes = 0;
    for (double &axis : FToolOnBillet)
        axis = NoValue;
    ForgetProgramStop();
    ForgetPassState();
    FRun->Calculated = FRun->Ran = TModalState();
    FRun->Spindle = FRun->SpindleBeforeTaken = TSpindleState();
    if (FResetOnRewind) {
        for (int g = 0; g < RewoundGroupCount; ++g)
            FRun->Groups.Groups[g] = StartModalGroups[g];
        for (int g : {gMirror, gRotation, gPolar})
            FRun->Groups.Groups[g] = StartModalGroups[g];
        FRun->Groups.Groups[gUnits] = FInch ? 20 : 21;
        FRun->Groups.Words[wF] = 0;
        FRun->Transform = TTransformPanels();
        FHost.ShowTransformPanels(FRun->Transform);
    }
    // The stages forget their remembered positions, so a second run of an
    // incremental program starts where the first one did. The shared block
    // keeps the last axis words too: the first block of the new run would
    // hand them back to the absolute stage.
    for (int axis : {wX, wY, wZ, wA, wB, wC})
        FRun->Groups.Words[axis] = 0;
    FRun->ABS->Rewind();
    FRun->Calc->Rewind();
}

void TBaseForm::ForgetReadAhead()
{
    FRun->Held = THeldRecord();
    if (FMachine)
        FMachine->ForgetInterruptedMove();
    FRun->Calc->ClearQueue();
    RenewExpansions(*FRun);
    FRun->LineSteps.clear();
    FRun->LineStep = 0;
}

void TBaseForm::SetSingleStep(bool On)
{
    FSingleStep = On;
    if (FPanel)
        FPanel->SetSingleStep(On);
}

void TBaseForm::SetBlockSkip(bool On)
{
    FBlockSkip = On;
    for (auto &output : FOutputs)
        if (output)
            output->BlockSkip = On;
    if (FParser)
        FParser->BlockSkip = On;
    for (TProgramRun *run : {FProgramRun.get(), FMDIRun.get()})
        if (run && run->ABS)
            run->ABS->BlockSkip = On;
    if (FMachine)
        FMachine->BlockSkip = On;
    if (FPanel)
        FPanel->SetBlockSkip(On);
}

// --- The rendezvous ---

int TBaseForm::ConsumerOf(TObject *Sender) const
{
    static const int bySlot[SlotCount] = {cn2D, cnSimulation, cnCompiled,
                                          cnPost, cnOpenGL,     cnBlockSearch};
    for (int slot = 0; slot < SlotCount; ++slot)
        if (Sender && FOutputs[slot].get() == Sender)
            return bySlot[slot];
    // The machine in the slot takes part as the machine link does, the
    // simulated one and the VR link too, so it is never handed a move while
    // it moves.
    if (Sender && Sender == FMachine.get())
        return cnMachineLink;
    return -1;
}

// A consumer takes part when its button is down (and, for an output, the
// output exists: an empty slot can never ask, so it must not hold the run).
// The slot is looked at before the host is asked: most slots are empty.
bool TBaseForm::ConsumerExpected(int Consumer) const
{
    auto down = [this](TMainButton b) { return FHost.ButtonDown(b); };
    switch (Consumer) {
    case cnSimulation:
        return FOutputs[slotSimulation] && down(TMainButton::Output3D) &&
               FHost.Choice3DChecked(Choice3DSimulationControl);
    case cnOpenGL:
        return FOutputs[slotOpenGL] && down(TMainButton::Output3D) &&
               FHost.Choice3DChecked(Choice3DOpenGL);
    case cn2D:
        return FOutputs[slot2D] && down(TMainButton::Output2D);
    case cnPost:
        return FOutputs[slotPost] && down(TMainButton::PostOutput);
    case cnCompiled:
        return FOutputs[slotCompiled] && down(TMainButton::Compiled);
    case cnBlockSearch:
        return FOutputs[slotBlockSearch] && down(TMainButton::BlockSearch);
    case cnMachineLink:
        return FMachineInRun && MachineInRunMode();
    default:
        return false; // the VR link takes part as the machine (cnMachineLink)
    }
}

bool TBaseForm::RendezvousComplete(const TConsumerSet &Expected) const
{
    // Element by element: a comparison of the arrays calls the C library.
    for (int c = 0; c < ConsumerCount; ++c)
        if (FWaiting[c] != Expected[c])
            return false;
    return true;
}

bool TBaseForm::HasConsumer(const TConsumerSet &Expected) const
{
    for (bool expected : Expected)
        if (expected)
            return true;
    return MachineInRunMode();
}

void TBaseForm::ClearWaiting() { FWaiting.fill(false); }

// A request that comes while the run is paused is kept (its consumer
// waits); the run goes on from the event loop once it is resumed, so no
// caller waits inside its own call for the operator.
void TBaseForm::NextNotify(TObject *Sender)
{
    if (FRunState == csStopped) {
        CycleStop();
        return;
    }
    int consumer = ConsumerOf(Sender);
    if (consumer >= 0)
        FWaiting[consumer] = true;
    PullLoop();
}

// The run goes on after a pause: the moves waiting for it are handed out
// from the event loop.
void TBaseForm::ResumeRun()
{
    if (!FResumePending)
        return;
    FResumePending = false;
    PostContinuation();
}

// One move per completed rendezvous; a request that arrives while a move is
// being handed out is served by the next turn of this loop. After a slice
// of moves the loop hands the event loop a message to go on with and
// returns: input is served between two moves, never between the take of a
// move and its hand-out, and whichever loop turns next (the one that
// started the run, or a modal window's own) carries the run on.
void TBaseForm::PullLoop()
{
    if (FPulling) {
        FCallPending = true;
        return;
    }
    FRetiredStages.clear();
    FPulling = true;
    do {
        FCallPending = false;
        if (FRunState == csStopped)
            break;
        // Asked once per turn: nothing between the two questions changes it.
        TConsumerSet expected;
        for (int c = 0; c < ConsumerCount; ++c)
            expected[c] = ConsumerExpected(c);
        if (!HasConsumer(expected)) {
            CycleStop();
            break;
        }
        if (!RendezvousComplete(expected))
            break;
        if (FRunState == csPaused) {
            FResumePending = true; // a pause came with the move before
            break;
        }
        ClearWaiting();
        HandOut();
        if (FCallPending && SliceDue()) {
            PostContinuation();
            break;
        }
    } while (FCallPending);
    FPulling = false;
    // Outputs released while it pulled go now that it is over.
    BuryOutput(nullptr);
    DriveRun();
}

bool TBaseForm::OutputBusy() const
{
    if (FRunState == csStopped)
        return false;
    for (const auto &output : FOutputs)
        if (output && output->Busy())
            return true;
    return false;
}

void TBaseForm::PostContinuation()
{
    if (FContinuePosted)
        return;
    FContinuePosted = true;
    std::weak_ptr<int> alive = FAlive;
    EventLoop().Post([this, alive] {
        if (!alive.lock())
            return;
        FContinuePosted = false;
        PullLoop();
    });
}

// The call that began a stretch of the run (a Start, a consumer's request
// from a timer) serves the event loop while the run goes on by itself, as
// the whole run once did inside it; the run does not depend on it: a modal
// window opened meanwhile turns its own loop, which carries the run on. An
// output that shows a move in its own time (the 2D cutter on its timer)
// carries the run on too when it asks for the next one.
void TBaseForm::DriveRun()
{
    if (FDriving || !(FContinuePosted || OutputBusy()))
        return;
    FDriving = true;
    std::weak_ptr<int> alive = FAlive;
    for (;;) {
        if (FContinuePosted)
            EventLoop().ProcessMessages();
        else if (FResumePending && FRunState == csPaused)
            EventLoop().WaitForMessages(); // a paused run sleeps until a command
        else if (OutputBusy())
            EventLoop().WaitForMessages();
        else
            break;
        if (!alive.lock())
            return; // the engine went while the loop was served
    }
    FDriving = false;
}

// --- The run's screen -----------------------------------------------------

void TBaseForm::QueueRunLine(int Position, int Level)
{
    FPendingPosition = Position;
    FPendingLevel = Level;
    FLinePending = true;
}

// Kept for the frame of the record that follows (TakeNextMove).
void TBaseForm::QueueModalData(const TCNC_Groups &Groups)
{
    std::memcpy(FPendingGroups, Groups.Groups, sizeof FPendingGroups);
    FModalPending = true;
}

void TBaseForm::ShowQueuedRunState()
{
    if (FLinePending) {
        FLinePending = false;
        if (FRun->Source)
            FRun->Source->HiliteLine(FPendingPosition, FPendingLevel);
    }
    if (FModalPending) {
        FModalPending = false;
        ShowModalGroups(FPendingGroups);
    }
}

void TBaseForm::HandOut()
{
    if (FRun->Held.Held && !HeldOwedToAnyone())
        FRun->Held = THeldRecord();
    if (FRun->Held.Held)
        MarkWaitingNotOwed(); // they have it: they wait for the next one
    else if (!TakeHeldMove())
        return;
    const bool isEnd = FRun->Data.Motion == EndOfProgramCode;
    if (FRunState == csStopped && !isEnd)
        return; // kept for the next start
    if (FRunState == csPaused) {
        // Single block: the move waits for the next start, its consumers
        // with it.
        for (int c = 0; c < ConsumerCount; ++c)
            FWaiting[c] = ConsumerExpected(c);
        FResumePending = true;
        return;
    }
    bool compiledM30 = FRun->SourceKind == skCompiled && RecordInt(FRun->CompiledRecord, xnc::MCode) == 30;
    if (FRun->Data.MCode == 30 || compiledM30 || isEnd)
        FRun->EndMark = 30;
    if (!FRun->Held.EventsShown) {
        FRun->Held.EventsShown = true;
        ShowBlockEvents(FRun->Data);
        // An event that stopped the run (a work offset refused) holds the
        // block: it runs at no offset it did not select, and the next start
        // shows its events again.
        if (FRunState == csStopped && !isEnd) {
            FRun->Held.EventsShown = false;
            return;
        }
    }
    if (!FRun->Held.ToolReady) {
        // A tool change refused or cancelled: the block is not done, and
        // the next start asks for its tool again.
        if (!ChangeToolForRun(FRun->Data)) {
            CycleStop();
            return;
        }
        if (RefuseCutWithoutTool(FRun->Data))
            return;
        FRun->Held.ToolReady = true;
    }
    FrameHeldMove();
    FrameSearchedMove();
    if (FRun->Restart.Armed && FMachineInRun && FRun->Held.Machine && !isEnd && !RestartOnMachine())
        return;
    if (FRun->Held.Modal.Known)
        FRun->Ran = FRun->Held.Modal;
    if (isEnd && EndOfTypedBlocksOnly())
        FRun->Held.Outputs.fill(false);
    HandToOutputs(isEnd);
    HandToMachine(isEnd);
    if (FRun->Held.Machine)
        return; // a stop came while the outputs had it
    for (bool owed : FRun->Held.Outputs)
        if (owed)
            return;
    FRun->Held = THeldRecord();
    AfterHandOut(FRun->EndMark);
}

// Takes the next move and holds it for every output and the machine; in
// single block the run waits with it before any of them has it. False when
// the chain gave none (the run stopped without an end record).
bool TBaseForm::TakeHeldMove()
{
    if (!TakeNextMove())
        return false;
    FRun->Held = THeldRecord();
    FRun->Held.Held = true;
    FRun->Held.Modal = FRun->Calculated;
    FRun->Held.Source = FRun->Source;
    for (int slot = 0; slot < SlotCount; ++slot)
        FRun->Held.Outputs[slot] = FOutputs[slot] != nullptr;
    FRun->Held.Machine = true;
    FollowProgramSpindle();
    if (FRun->Data.Motion == -4 || FRun->Data.Motion == -5) {
        SetSingleStep(FRun->Data.Motion == -4);
        FHost.ShowExecuteMode(FSingleStep);
    }
    // Single block: the move waits in the paused state for the next start.
    // The end record does not wait: the run is already stopped. Single block
    // steps through the program; the blocks typed in MDI mode run as the
    // operator started them.
    if (FSingleStep && FRunState == csRunning && !MDIBlocksAreSource())
        SetCycleState(csPaused);
    return true;
}

// A held move still goes to an output that is there and to a machine in
// the run; a source changed meanwhile has other moves.
bool TBaseForm::HeldOwedToAnyone() const
{
    if (FRun->Held.Source != FRun->Source)
        return false;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (FRun->Held.Outputs[slot] && FOutputs[slot])
            return true;
    return FRun->Held.Machine && FMachineInRun && MachineInRunMode();
}

void TBaseForm::MarkWaitingNotOwed()
{
    static const int bySlot[SlotCount] = {cn2D, cnSimulation, cnCompiled,
                                          cnPost, cnOpenGL,     cnBlockSearch};
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!FRun->Held.Outputs[slot] && ConsumerExpected(bySlot[slot]))
            FWaiting[bySlot[slot]] = true;
    if (!FRun->Held.Machine && ConsumerExpected(cnMachineLink))
        FWaiting[cnMachineLink] = true;
}

bool TBaseForm::TakeNextMove()
{
    switch (FRun->SourceKind) {
    case skCompiled:
        return TakeCompiledMove();
    case skFile:
    case skEditor:
    case skFanuc21:
    case 5:
    case 6:
    case skMDI:
    case skFanuc0M:
        break;
    default:
        throw EBaseError(Translate("NextNotify Input Type not supported"));
    }
    bool delivered = FRun->Calc->GetNextData(FRun->Data);
    if (delivered || FRunState == csStopped) {
        bool searching = FHost.ButtonDown(TMainButton::BlockSearch);
        if (!searching && FRun->Source)
            QueueRunLine(FRun->Data.InputPosition, FRun->Data.Level);
        FRun->CurrentLine = FRun->Data.LineNumber;
    }
    // The record's screen state: at once when a frame has passed, else
    // with the frame; a stopped run shows it now.
    if (FRunState == csRunning)
        FRunDisplay.Changed();
    else
        ShowRunDisplay();
    if (!delivered && FRunState != csStopped) {
        FRun->Data.Motion = EndOfProgramCode;
        SetCycleState(csStopped);
        return true;
    }
    return delivered;
}

bool TBaseForm::TakeCompiledMove()
{
    // Without a source the run ends here; the compiled source gives the end
    // record itself when it has no more (or a bad one, which it reports).
    // A record of M30 or M02 ends the program as it does in the text.
    if (FRun->Source && !FRun->ProgramEndRead) {
        // A file it could not read on (a faulty record, a file that ends
        // without its end record) stopped the run as an error in a program
        // does: no end of the program is handed out.
        if (!FRun->Source->ReadRecord(FRun->CompiledRecord) && FRunState == csStopped)
            return false;
        MoveStartAxes(FRun->CompiledRecord, FRun->ReplayStart);
    } else {
        SetRecordInt(FRun->CompiledRecord, xnc::Motion, EndOfProgramCode);
        SetRecordInt(FRun->CompiledRecord, xnc::MCode, NoMoveCode);
    }
    CopyCompiledRecord(FRun->CompiledRecord, FRun->Data);
    if (FRun->Data.MCode == 30 || FRun->Data.MCode == 2)
        FRun->ProgramEndRead = true;
    ReplayArcShape();
    if (FRun->Data.Motion == EndOfProgramCode)
        SetCycleState(csStopped);
    return true;
}

// The compiled file carries no sweep or radius: a replayed arc gets its own
// from its plane, its start (the end of the move before), end and centre.
// An arc of an older file whose plane its points cannot tell is refused:
// the run stops with a message before it moves.
namespace {

// A replayed record's move from Start: where it ends (an axis it leaves out
// stays) and, for an arc, its shape. False for a record that does not move.
bool ReplayedMove(const TCompiledRecord &Rec, const double Start[3], double End[3],
                  double Centre[3], TArcShape &Shape)
{
    const int32_t motion = RecordInt(Rec, xnc::Motion);
    if (!((motion >= 0 && motion <= 3) || motion == 92))
        return false;
    const int ends[3] = {xnc::X, xnc::Y, xnc::Z};
    const int centres[3] = {xnc::I, xnc::J, xnc::K};
    for (int axis = 0; axis < 3; ++axis) {
        End[axis] = RecordReal(Rec, ends[axis]);
        if (End[axis] == NoValue)
            End[axis] = Start[axis];
        Centre[axis] = RecordReal(Rec, centres[axis]);
    }
    if (motion == 2 || motion == 3)
        Shape = ArcShapeFromPoints(motion, Rec[xnc::Plane], Start, End, Centre);
    return true;
}

} // namespace

void TBaseForm::ReplayArcShape()
{
    int32_t motion = FRun->Data.Motion;
    bool isArc = motion == 2 || motion == 3;
    if (!isArc) {
        // As the move calculator gives them: no arc data on other records.
        FRun->Data.Sweep = 0;
        FRun->Data.Radius = 0;
    }
    double end[3], centre[3];
    TArcShape shape;
    if (!ReplayedMove(FRun->CompiledRecord, FRun->ReplayPosition, end, centre, shape))
        return;
    if (isArc) {
        if (shape.Plane == 0) {
            auto *compiled = dynamic_cast<TCompiledInput *>(FRun->Source);
            RefuseReplayedArc(motion, FRun->ReplayPosition, end, centre,
                              compiled ? compiled->RecordCount() : 0);
            FRun->Data.Motion = EndOfProgramCode;
            return;
        }
        FRun->Data.Plane = shape.Plane;
        FRun->Data.Sweep = shape.Sweep;
        FRun->Data.Radius = shape.Radius;
    }
    for (int axis = 0; axis < 3; ++axis)
        FRun->ReplayPosition[axis] = end[axis];
}

// An older compiled file (arcs without their plane) is read through once
// before its first record goes out: an arc whose plane its points cannot
// tell refuses the run before anything moves, not after the moves before
// it. A file that does not read to its end is checked as far as it reads;
// the run reports the fault when it comes to it.
bool TBaseForm::CompiledArcsTold()
{
    auto *compiled = dynamic_cast<TCompiledInput *>(FRun->Source);
    if (FRun->SourceKind != skCompiled || !compiled || compiled->RecordCount() != 0 ||
        FCompiledArcsTold)
        return true;
    const auto onError = compiled->OnErrorEvent;
    compiled->OnErrorEvent = nullptr;
    double position[3] = {FRun->ReplayPosition[0], FRun->ReplayPosition[1], FRun->ReplayPosition[2]};
    TCompiledRecord rec{};
    bool told = true;
    while (told && compiled->ReadRecord(rec)) {
        double end[3], centre[3];
        TArcShape shape;
        if (!ReplayedMove(rec, position, end, centre, shape))
            continue;
        const int32_t motion = RecordInt(rec, xnc::Motion);
        if ((motion == 2 || motion == 3) && shape.Plane == 0) {
            RefuseReplayedArc(motion, position, end, centre, compiled->RecordCount());
            told = false;
        }
        std::copy(end, end + 3, position);
    }
    compiled->Rewind();
    compiled->OnErrorEvent = onError;
    FCompiledArcsTold = told;
    return told;
}

void TBaseForm::RefuseReplayedArc(int32_t Motion, const double Start[3], const double End[3],
                                  const double Centre[3], int Record)
{
    auto point = [](const double P[3]) {
        return "(" + FloatToStr(P[0], 6) + ", " + FloatToStr(P[1], 6) + ", " +
               FloatToStr(P[2], 6) + ")";
    };
    FM_ParserErrorEvent(this, Record,
                        "Record " + IntToStr(Record) + ": G0" + IntToStr(Motion) +
                            Translate(" arc from ") + point(Start) + Translate(" to ") +
                            point(End) + Translate(" about ") + point(Centre) +
                            Translate(" lies in more than one plane; the file does not say "
                                      "which. Compile the program again"),
                        Mess().MessageText(21));
}

// The held move to each output still owed it, in slot order; a stop that
// comes while one has it (an output that serves messages) keeps it for the
// rest. The end record goes out once the run has stopped.
void TBaseForm::HandToOutputs(bool IsEnd)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!FRun->Held.Outputs[slot])
            continue;
        TBasicOutput *output = FOutputs[slot].get();
        if (!IsEnd && FRunState == csStopped)
            return;
        FRun->Held.Outputs[slot] = false;
        // An output before may have taken the end record for itself (a
        // stopped run): the outputs after it have nothing to do.
        if (!output || (IsEnd && FRun->Data.Motion != EndOfProgramCode))
            continue;
        if (!FRun->Held.Announced && OnHandOut)
            OnHandOut(FRun->Data);
        FRun->Held.Announced = true;
        output->FrameShift = FRun->Held.Shift;
        output->ReferenceEnd = FRun->Held.Reference;
        FRun->Held.Had[slot] = output;
        output->Execute(FRun->Data);
    }
}

// The shift the machine adds to every block (work offset plus G92), mm.
TFrameShift TBaseForm::MachineShift() const
{
    if (!FConvertor)
        return {};
    return {FConvertor->OffsetX, FConvertor->OffsetY, FConvertor->OffsetZ};
}

namespace {

bool Feeds(const TCNC_data &Data) { return Data.Motion >= 1 && Data.Motion <= 3; }

bool SelectsWorkOffset(const TCNC_data &Data) { return Data.Motion >= 54 && Data.Motion <= 59; }

// The record where the program first feeds (a line or an arc), or where it
// selects its work offset (G54 to G59) before that.
bool PlacesTheBillet(const TCNC_data &Data) { return Feeds(Data) || SelectsWorkOffset(Data); }

// Heights closer to the billet's top than this touch it (mm).
constexpr double OnTheTop = 1e-6;

bool MovesTheTool(const TCNC_data &Data)
{
    return (Data.Motion >= 0 && Data.Motion <= 3) || Data.Motion == 28;
}

} // namespace

// The billet lies in the frame in which the program first cuts it: the
// work offset of its first cut, as the last G54 to G59 before that cut
// selected it, else the frame of its first feed move. A retract, a tool
// change, a G28, a feed in the air or a G54 on a safe-start line before the
// fixture's own offset cuts nothing: the billet goes with each offset the
// program selects until it cuts, so every run of the program, and a twin
// without those blocks, draws the same part. A G92 shift before the cut
// moves the frame on the billet, not the billet. A move lies on the billet
// shifted by what changed since it was placed.
TFrameShift TBaseForm::FrameShiftOnBillet(const TCNC_data &Data)
{
    if (!FConvertor)
        return {};
    const TFrameShift now = MachineShift();
    const bool skipped = Data.BlockDelete && FBlockSkip;
    if (!FBilletFramed && !skipped && (MovesTheTool(Data) || PlacesTheBillet(Data))) {
        FBilletFramed = true;
        FBilletFrame = now;
    }
    const bool places = SelectsWorkOffset(Data) || (!FBilletPlaced && Feeds(Data));
    if (!FBilletCut && !skipped && places) {
        FBilletPlaced = true;
        PlaceBillet(now);
    }
    if (!FBilletFramed)
        return {};
    const TFrameShift shift{now.X - FBilletFrame.X, now.Y - FBilletFrame.Y,
                            now.Z - FBilletFrame.Z};
    if (!FBilletCut && !skipped && Feeds(Data) && CutsTheBillet(Data, shift))
        FBilletCut = true;
    return shift;
}

// A feed move cuts the billet when it touches it: at its start or its end
// it runs at or below the billet's top (Z 0 of the frame the billet lies
// in). A feed whose height no move has named yet counts as a cut.
bool TBaseForm::CutsTheBillet(const TCNC_data &Data, const TFrameShift &Shift) const
{
    const double start = FToolOnBillet[2];
    const double end = Data.Z == NoValue ? start : Data.Z + Shift.Z;
    if (start == NoValue && end == NoValue)
        return true;
    return (start != NoValue && start <= OnTheTop) || (end != NoValue && end <= OnTheTop);
}

// The moves before the billet was placed went out in the frame of the run's
// first move: where they left the tool lies in the placed frame by the
// difference, and every output stands it there (no path is drawn by it).
void TBaseForm::PlaceBillet(const TFrameShift &Frame)
{
    const double by[3] = {FBilletFrame.X - Frame.X, FBilletFrame.Y - Frame.Y,
                          FBilletFrame.Z - Frame.Z};
    FBilletFrame = Frame;
    if (by[0] == 0 && by[1] == 0 && by[2] == 0)
        return;
    for (int axis = 0; axis < 3; ++axis)
        if (FToolOnBillet[axis] != NoValue)
            FToolOnBillet[axis] += by[axis];
    for (auto &output : FOutputs)
        if (output)
            output->StandAt(FToolOnBillet[0], FToolOnBillet[1], FToolOnBillet[2], 0);
}

// A G28's intermediate point names the axes it takes home (a G28 without
// axis words has none and takes all three); its return leg takes them to
// the machine's reference point ([Home], machine mm), where the tool's tip
// stands the tool's length below, seen from the frame the machine works in.
TReferenceEnd TBaseForm::ReferenceEndOf(const TCNC_data &Data)
{
    if (Data.Motion != 28)
        return {};
    if (!IsReferenceReturn(Data)) {
        FReferenceAxes = (Data.X != NoValue ? 1 : 0) | (Data.Y != NoValue ? 2 : 0) |
                         (Data.Z != NoValue ? 4 : 0);
        return {};
    }
    const int named = std::exchange(FReferenceAxes, 0);
    const int axes = named != 0 ? named : 1 | 2 | 4;
    if (!FMachineData || !FConvertor)
        return {};
    const THomeData &home = FMachineData->Home;
    const TFrameShift shift = MachineShift();
    TReferenceEnd end;
    if (axes & 1)
        end.X = home.X - shift.X;
    if (axes & 2)
        end.Y = home.Y - shift.Y;
    if (axes & 4)
        end.Z = home.Z - FConvertor->ToolLength - shift.Z;
    return end;
}

// The held move's frame on the billet, once: where its program zero lies
// from the billet's, and where it leaves the tool there.
void TBaseForm::FrameHeldMove()
{
    if (FRun->Held.Framed)
        return;
    FRun->Held.Framed = true;
    std::copy(FToolOnBillet, FToolOnBillet + 3, FRun->Held.ToolBefore);
    FRun->Held.Shift = FrameShiftOnBillet(FRun->Data);
    if (!MovesTheTool(FRun->Data) || (FRun->Data.BlockDelete && FBlockSkip))
        return;
    FRun->Held.Reference = ReferenceEndOf(FRun->Data);
    const TMoveOnBillet m = MoveOnBillet(FRun->Data, FRun->Held.Shift, FRun->Held.Reference);
    const double end[3] = {m.X, m.Y, m.Z};
    for (int axis = 0; axis < 3; ++axis)
        if (end[axis] != NoValue)
            FToolOnBillet[axis] = end[axis];
    // An axis word the record does not count from the run's start (an
    // absolute word, a G28's return) ends the count on its axis.
    const double words[3] = {FRun->Data.X, FRun->Data.Y, FRun->Data.Z};
    const double spare = FRun->Data.Spare;
    const int fromStart = spare >= 1 && spare <= 63 ? static_cast<int>(spare) : 0;
    for (int axis = 0; axis < 3; ++axis)
        if (words[axis] != NoValue && !(fromStart & (1 << axis)))
            FRun->FromStart = static_cast<uint8_t>(FRun->FromStart & ~(1 << axis));
}

void TBaseForm::HandToMachine(bool IsEnd)
{
    if (!FRun->Held.Machine || (!IsEnd && FRunState == csStopped))
        return;
    // The target a block search reached waits for the restart on the machine.
    if (!IsEnd && FRun->Restart.Armed && !FMachineInRun)
        return;
    FRun->Held.Machine = false;
    if (IsEnd || !FMachineInRun || !MachineInRunMode())
        return;
    TMachineCall call(*this);
    FMachineSpindle.Follow(FRun->Data, FBlockSkip);
    FMachine->ProcessCNCData(FRun->Data);
}

void TBaseForm::CloseCompiledOutput()
{
    if (FOutputs[slotCompiled])
        ReleaseThroughHost(slotCompiled);
}

void TBaseForm::AfterHandOut(int EndMark)
{
    const bool typedOnly = EndOfTypedBlocksOnly();
    if (EndMark == 30 && FRunState == csStopped) {
        if (OnProgramEnded && !typedOnly)
            OnProgramEnded(this);
        if (MDIBlocksAreSource())
            EndMDIPass();
        else
            CycleRewind();
        if (!typedOnly)
            CloseCompiledOutput();
        if (OnInputStateChanged)
            OnInputStateChanged(this);
        FRun->EndMark = 0;
    }
    if (FRun->Data.Motion == EndOfProgramCode) {
        // The program ran to its end: no run of it is held any more.
        if (!MDIBlocksAreSource())
            ForgetProgramStop();
        if (OnProgramEnded && !typedOnly)
            OnProgramEnded(this);
        if (!typedOnly)
            CloseCompiledOutput();
        if (OnInputStateChanged)
            OnInputStateChanged(this);
        DDEIdle();
    }
}

// --- Block events for the main window ---

void TBaseForm::ShowTransform()
{
    FHost.ShowTransformPanels(FRun->Transform);
}

void TBaseForm::ShowBlockEvents(TCNC_data &Data)
{
    bool inch = FInch;
    switch (Data.Motion) {
    case -11:
        MessageDlg(Translate("CNC Message"), Data.Text, mtInformation, mbOK);
        break;
    case -12:
        FHost.SetStatusText(2, 4, Data.Text, true);
        break;
    case -13:
        FHost.SetStatusText(2, 4, " ", false);
        break;
    default:
        break;
    }
    if (RefuseProgramBillet(Data))
        return;
    NoteProgramBillet(Data);
    SelectWorkOffsetByCode(Data);
    SetPositionByCode(Data);
    bool changed = false;
    if (!Data.BlockDelete) {
        switch (Data.MCode) {
        case 70: FRun->Transform.MirrorX = changed = true; break;
        case 71: FRun->Transform.MirrorY = changed = true; break;
        case 80: FRun->Transform.MirrorX = false; changed = true; break;
        case 81: FRun->Transform.MirrorY = false; changed = true; break;
        default: break;
        }
    }
    if (Data.Motion == 51) {
        FRun->Transform.ScalingVisible = true;
        FRun->Transform.ScalingText = "X " + FloatToUnitsText(inch, Data.X) + " Y " +
                                 FloatToUnitsText(inch, Data.Y) + " Z " +
                                 FloatToUnitsText(inch, Data.Z) + " I " + PlainNumber(Data.I) +
                                 " J " + PlainNumber(Data.J) + " K " + PlainNumber(Data.K);
        changed = true;
    } else if (Data.Motion == 50) {
        FRun->Transform.ScalingVisible = false;
        changed = true;
    }
    if (Data.Motion == 68) {
        std::string z = Data.Z == NoValue ? "???" : FloatToUnitsText(inch, Data.Z);
        FRun->Transform.RotationVisible = true;
        FRun->Transform.RotationText = "X " + FloatToUnitsText(inch, Data.X) + " Y " +
                                  FloatToUnitsText(inch, Data.Y) + " Z " + z + " R " +
                                  PlainNumber(Data.R);
        changed = true;
    } else if (Data.Motion == 69) {
        FRun->Transform.RotationVisible = false;
        changed = true;
    }
    if (changed)
        ShowTransform();
    if (Data.MCode == 0 && FMachine && FRunState == csRunning)
        FHost.ClickButton(TMainButton::Pause); // program stop
}

void TBaseForm::ShowModalData(const TCNC_Groups &Groups)
{
    FModalPending = false; // these groups are newer than a run's
    ShowModalGroups(Groups.Groups);
}

void TBaseForm::ShowModalGroups(const int32_t *Groups)
{
    if (!FHost.ModalDataVisible()) {
        FModalShownValid = false;
        return;
    }
    // The labels show groups 1 to 25 (the G groups, M code, spindle, tool),
    // which most blocks leave as they were.
    static_assert(gMCode == 23 && gSpindle == 24 && gTool == 25);
    // T is the tool in the spindle: a change the machine did not make (or
    // that was refused) leaves the programmed T in the groups only.
    int32_t withSpindleTool[gTool + 1];
    if (FTooling) {
        std::memcpy(withSpindleTool, Groups, sizeof withSpindleTool);
        withSpindleTool[gTool] = FTooling->CurrentTool();
        Groups = withSpindleTool;
    }
    if (FModalShownValid &&
        std::memcmp(FModalShown + 1, Groups + 1, 25 * sizeof(int32_t)) == 0)
        return;
    // A label whose value has not changed since it was written is left alone.
    auto unchanged = [this, &Groups](int Label) {
        const int32_t v = Groups[Label];
        if (FModalShownValid && FModalShown[Label] == v)
            return true;
        FModalShown[Label] = v;
        return false;
    };
    for (int g = 1; g <= 22; ++g) {
        if (unchanged(g))
            continue;
        // " G--" when unset, else " G" and at least two digits.
        const int32_t v = Groups[g];
        char text[16] = " G--";
        char *end = text + 4;
        if (v >= 0) {
            text[2] = '0';
            end = std::to_chars(text + (v > 9 ? 2 : 3), std::end(text), v).ptr;
        }
        FHost.SetModalLabel(g, std::string(text, end));
    }
    if (!unchanged(gMCode))
        FHost.SetModalLabel(23, "M" + IntToStr(Groups[gMCode]));
    if (!unchanged(gSpindle))
        FHost.SetModalLabel(24, "S" + IntToStr(Groups[gSpindle]));
    if (!unchanged(gTool))
        FHost.SetModalLabel(25, "T" + IntToStr(Groups[gTool]));
    FModalShownValid = true;
}

void TBaseForm::ResetModalGroups()
{
    FModalShownValid = false;
    for (int g = 0; g < GroupCount; ++g)
        FRun->Groups.Groups[g] = -1;
    for (int g = 0; g < int(std::size(StartModalGroups)); ++g)
        FRun->Groups.Groups[g] = StartModalGroups[g];
    FRun->Groups.Groups[gUnits] = FInch ? 20 : 21;
    FRun->Groups.Groups[gMCode] = 0;
    FRun->Groups.Words[wM] = 0;
    FRun->Groups.Groups[gTool] = FTooling ? FTooling->CurrentTool() : 0;
    FRun->Groups.Groups[gSpindle] = 0;
}

// --- Pipeline handlers ---

void TBaseForm::Calc_CNCNextNotify(TObject *)
{
    if (FRunState != csRunning)
        return;
    // The compensation's own record is calculated where it lies; with no
    // block (the stage stopped) an empty one is.
    TCNC_Groups *next = FRun->Cutter->Next();
    if (!next) {
        FEmptyBlock.Reset();
        next = &FEmptyBlock;
    }
    TCNC_Groups &block = *next;
    FRun->Calculated.Take(block);
    FRun->Calc->Calculate(block);
    if (FRun->Source) {
        if (!block.GeneratedText.empty() && ShowExpanded)
            FRun->Source->ShowExpandedText(block.GeneratedText);
        else
            FRun->Source->HideExpanded();
    }
    QueueModalData(block);
}

void TBaseForm::Cutter_compNextCompNotify(TObject *, TCNC_Groups &Data)
{
    if (FRunState != csRunning)
        return;
    FRun->Cycle->GetNext(Data);
}

void TBaseForm::CycleExpandNextCycleNotify(TObject *, TCNC_Groups &Data)
{
    if (FRunState != csRunning)
        return;
    FRun->Circular->GetNext(Data);
}

void TBaseForm::CircularExpandNextCycleNotify(TObject *, TCNC_Groups &Data)
{
    if (FRunState != csRunning)
        return;
    FRun->Optimise->GetNext(Data);
}

void TBaseForm::OptimiseNextNotify(TObject *, TCNC_Groups &Data)
{
    if (FRunState != csRunning)
        return;
    CNC_ABSNextNotify(this);
    Data = FRun->Groups; // Data is a plain record of the optimiser's window
}

// The machine's reference point ([Home], machine mm) less the tool length:
// the absolute stage takes off the work offset and G92 shift of the G28
// block itself (the machine's own offsets belong to blocks handed out
// before it).
void TBaseForm::KeepReferencePoint()
{
    if (!FMachineData || !FConvertor)
        return;
    const THomeData &home = FMachineData->Home;
    FRun->ABS->ReferencePoint.X = home.X;
    FRun->ABS->ReferencePoint.Y = home.Y;
    FRun->ABS->ReferencePoint.Z = home.Z - ReadToolLength();
}

double TBaseForm::ReadToolLength()
{
    if (!FRun->ReadToolKnown) {
        FRun->ReadToolLength = FConvertor ? FConvertor->ToolLength : 0;
        FRun->ReadToolKnown = true;
    }
    return FRun->ReadToolLength;
}

// M06 puts another length in the spindle while the spindle stays: the
// block's own move (the change comes first) and the blocks read after it
// start from where the new tool's tip is (a G91 move, the intermediate
// point of G91 G28 Z0, a G98 initial level), and a G28 homes it. The chain
// reads these before the change is made, so the length is the library's
// for the tool the block changes in (its T, or the one an earlier T
// preselected). A position with no usable tool yet (the run asks for it
// when the change comes) leaves the length as it was. A block search,
// which changes no tool, reads on with the length too: the restart puts
// that tool in, and the blocks it runs are those of an uninterrupted run.
void TBaseForm::FollowToolChange(const TCNC_Groups &Block)
{
    if (!FTooling || !Block.GroupSet[gMCode] || Round(Block.Words[wM]) != 6)
        return;
    if (!Block.WordSet[wT] && !ChangesToPreselectedTool(Block))
        return;
    const int tool = Round(Block.Words[wT]);
    if (tool < 0 || (FBlockSkip && Block.Groups[gBlockDelete] == 1))
        return;
    // Tool 0 puts the tool away: the spindle's nose has no length offset.
    TTool_data data;
    if (tool > 0) {
        FTooling->GetToolData(tool, data);
        if (data.Diameter < 0)
            return;
    }
    const double rise = ReadToolLength() - data.LengthOffset;
    FRun->ReadToolLength = data.LengthOffset;
    if (rise != 0)
        FRun->ABS->RaiseTool(rise);
}

// The source's next line; a source that fails by throwing (a stream that
// raises on a read error) fails like one that reports it, so nothing it
// throws reaches the event loop.
int TBaseForm::ReadSourceLine(std::string &Line, int &LineNumber, int &Level, std::string &Error)
{
    try {
        int position = FRun->Source->ReadLine(Line, LineNumber, Level);
        if (position == ReadLineFailed)
            Error = FRun->Source->LastError();
        return position;
    } catch (const std::exception &e) {
        Error = Mess().Translate("Error reading file ") + FProgramFile + ": " + e.what();
        return ReadLineFailed;
    }
}

namespace {

// Only a line with two "M" letters or more can hold several M codes: the
// state before it is kept for those lines alone.
bool MayHoldSeveralMCodes(const std::string &Line)
{
    int count = 0;
    for (char c : Line)
        if ((c == 'M' || c == 'm') && ++count == 2)
            return true;
    return false;
}

// Axis words, or a dwell, reference return or set position (group 0): the
// block gives the machine something to do besides its M code. A circle
// written with its centre alone ("G02 I5") ends where it starts: it names
// no axis, and it is a move all the same.
bool ProgramsAMove(const TCNC_Groups &Block)
{
    for (int word : {wX, wY, wZ, wU, wV, wW, wA, wB, wC})
        if (Block.WordSet[word])
            return true;
    const bool arc = Block.Groups[gMotion] == 2 || Block.Groups[gMotion] == 3;
    if (arc && (Block.WordSet[wI] || Block.WordSet[wJ] || Block.WordSet[wK]))
        return true;
    return Block.GroupSet[gNonModal];
}

void SetBlockMCode(TCNC_Groups &Block, int MCode)
{
    const bool set = MCode != NoMoveCode;
    if (set) {
        Block.Words[wM] = MCode;
        Block.Groups[gMCode] = MCode;
    }
    Block.WordSet[wM] = set;
    Block.GroupSet[gMCode] = set;
}

void CopyWord(TCNC_Groups &To, const TCNC_Groups &From, int Word, int Group = -1)
{
    if (!From.WordSet[Word])
        return;
    To.Words[Word] = From.Words[Word];
    To.WordSet[Word] = true;
    if (Group >= 0) {
        To.Groups[Group] = From.Groups[Group];
        To.GroupSet[Group] = From.GroupSet[Group];
    }
}

} // namespace

void TBaseForm::CNC_ABSNextNotify(TObject *)
{
    if (FRunState != csRunning)
        return;
    if (FRun->LineStep < FRun->LineSteps.size()) {
        RunLineStep();
        return;
    }
    // One line buffer for the whole run: a long line costs no allocation.
    std::string &line = FSourceLine;
    line.clear();
    int lineNumber = 0;
    int level = 0;
    std::string readError;
    // After M30 or M02 nothing of the program is read: the end comes next,
    // whatever follows in the text (a sub-program kept in the same file, a
    // jump back to the start).
    int position = EndOfMainProgram;
    if (FRun->Source && !FRun->ProgramEndRead)
        position = ReadSourceLine(line, lineNumber, level, readError);
    // The file is open; what failed is this line (a zero byte in it, a
    // read that broke off), which is not run.
    if (position == ReadLineFailed) {
        FM_ParserErrorEvent(this, lineNumber, readError, Mess().Translate("Line not run"));
        return;
    }
    if (line.empty())
        line = "(Blank";
    if (position == EndOfMainProgram) {
        FRun->Groups.Words[wG] = EndOfProgramCode;
        FRun->Groups.WordSet[wG] = true;
        lineNumber = -1;
    }
    FRun->Groups.InputPosition = position;
    FRun->Groups.LineNumber = lineNumber;
    FRun->Groups.Level = level;
    const bool severalM = MayHoldSeveralMCodes(line);
    if (severalM)
        FRun->BeforeLine = FRun->Groups;
    if (!FParser->ParseLine(line, FRun->Groups))
        return;
    if ((severalM && FParser->MCodes().size() > 1) || StopsAfterItsMove(FRun->Groups))
        SplitLineByMCodes(position == EndOfLevel);
    else
        RunParsedBlock(position == EndOfLevel);
}

// A lone spindle or coolant stop, program stop or end on a line that moves
// acts once the move has ended, as with company: the machine runs a
// block's M code before its move, so the code gets a block of its own after
// the move. A line with the code alone stays one block.
bool TBaseForm::StopsAfterItsMove(const TCNC_Groups &Block) const
{
    const std::vector<int> &codes = FParser->MCodes();
    if (codes.size() != 1 || !CNCLineParser::ActsAfterMove(codes[0]))
        return false;
    if (codes[0] == 98 || codes[0] == 99)
        return false; // a call or return already follows the line's move
    return ProgramsAMove(Block);
}

// The line's blocks in the control's order; the codes before the move run
// in the modal state the line found.
void TBaseForm::SplitLineByMCodes(bool EndsLevel)
{
    FRun->LineBlock = FRun->Groups;
    CNCLineParser::OrderMCodes(FParser->MCodes(), FRun->LineSteps);
    FRun->LineStep = 0;
    FRun->LineEndsLevel = EndsLevel;
    FRun->Groups = FRun->BeforeLine;
    RunLineStep();
}

void TBaseForm::RunLineStep()
{
    const CNCLineParser::TMCodeStep step = FRun->LineSteps[FRun->LineStep++];
    const bool last = FRun->LineStep == FRun->LineSteps.size();
    if (step.WithMove)
        FRun->Groups = FRun->LineBlock;
    else
        MakeMCodeBlock(step.MCode);
    SetBlockMCode(FRun->Groups, step.MCode);
    if (last) {
        FRun->LineSteps.clear();
        FRun->LineStep = 0;
    }
    RunParsedBlock(last && FRun->LineEndsLevel);
}

// A block of the line's that carries one M code and no move, with the
// words that code needs: S to start the spindle, T to change the tool, P
// and L to call or return.
void TBaseForm::MakeMCodeBlock(int MCode)
{
    TCNC_Groups &block = FRun->Groups;
    CNCLineParser::ClearPresence(block);
    block.Groups[gNonModal] = 0;
    block.Groups[gBlockDelete] = FRun->LineBlock.Groups[gBlockDelete];
    block.GroupSet[gBlockDelete] = FRun->LineBlock.GroupSet[gBlockDelete];
    block.LineNumber = FRun->LineBlock.LineNumber;
    block.InputPosition = FRun->LineBlock.InputPosition;
    block.Level = FRun->LineBlock.Level;
    block.RestOfLine.clear();
    if (MCode == 3 || MCode == 4)
        CopyWord(block, FRun->LineBlock, wS, gSpindle);
    if (MCode == 6)
        CopyWord(block, FRun->LineBlock, wT, gTool);
    if (MCode == 98 || MCode == 99) {
        CopyWord(block, FRun->LineBlock, wP);
        CopyWord(block, FRun->LineBlock, wL);
    }
}

void TBaseForm::RunParsedBlock(bool EndsLevel)
{
    if (!JumpInProgram())
        return;
    FollowToolChange(FRun->Groups);
    KeepReferencePoint();
    if (FMetric->ConvertToMetric(FRun->Groups))
        FRun->ABS->MakeAbsolute(FRun->Groups);
    if (EndsProgram(FRun->Groups)) {
        FRun->ProgramEndRead = true;
        FRun->Source->ProgramEndRead();
    }
    CallSubprogram();
    // A nested level that ends without M99 returns to its caller.
    ReturnFromSubprogram(EndsLevel);
    if (FRun->Groups.GroupSet[gKeyword] && FRun->Groups.Groups[gKeyword] == 8)
        RegisterSubprogram(FRun->Groups.RestOfLine);
}

} // namespace orv
