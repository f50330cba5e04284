#include "shell/RunButtons.h"

namespace orv {

TRunButtons FirstRunButtons() {
    TRunButtons b;
    b.Pause = false;
    b.Rewind = false;
    return b;
}

TRunButtons RunButtonsForClick(int Tag, bool SingleStep) {
    TRunButtons b;
    switch (Tag) {
    case tagStart:
        if (SingleStep)
            b.Pause = false;
        else
            b.Start = b.Rewind = false;
        break;
    case tagPause:
        b.Pause = false;
        b.Rewind = false;
        break;
    case tagStop:
        b.Pause = false;
        break;
    case tagRewind:
        b.Rewind = false;
        b.Start = true;
        break;
    default:
        break;
    }
    return b;
}

void FinishRunButtons(TRunButtons &Buttons, const TRunContext &Context) {
    if (Context.SourceState == 2 && !Context.SingleStep)
        Buttons.Start = false;
    // A run whose source has read nothing yet (a machine run asks for its
    // first block once the machine is ready) still runs and can be paused.
    if (Context.SourceState == 2 || (Context.SourceState == 0 && Context.Stopped))
        Buttons.Pause = false;
    // A machine in a manual mode with no output to drive: the program can
    // only be started again from the buttons.
    if (Context.HasMachine && !Context.MachineInRunMode && !Context.AnySinkInSlots0To3 &&
        Context.Stopped) {
        Buttons.Start = true;
        if (Context.SourceState != 0)
            Buttons.Rewind = true;
    }
    if (Context.Ended) {
        Buttons.Start = false;
        Buttons.Rewind = true;
    }
}

void InputStateButtons(TRunButtons &Buttons, const TRunContext &Context) {
    if (Context.SingleStep)
        return;
    Buttons.Rewind = Context.SourceState != 0 || Context.Ended;
    Buttons.Start = !Buttons.Rewind;
    Buttons.Stop = true;
    if (Context.EditorSource && !Context.Ended && (Context.Stopped || Context.Paused))
        Buttons.Start = true;
}

void ProgramEndedButtons(TRunButtons &Buttons) {
    Buttons.Start = false;
    Buttons.Pause = false;
    Buttons.Rewind = true;
}

TOutputEnabling CycleStateEnabling(TCycleState State, bool SingleStep, bool FlagBefore,
                                   bool HasMachine, bool MachineInRunMode) {
    TOutputEnabling e;
    e.OutputsEnabled = FlagBefore;
    if (State == csStopped || State == csPaused) {
        if (!SingleStep)
            e.OutputsEnabled = true;
    } else if (State == csRunning) {
        e.OutputsEnabled = false;
    }
    e.Others = e.OutputsEnabled && !(HasMachine && MachineInRunMode);
    // A search moves no machine, and a search that reached its target is
    // let out to restart there: after any stop, whatever the panel's mode.
    e.BlockSearch = e.Others || State == csStopped;
    e.File = e.Others && State == csStopped;
    return e;
}

TMachineButtonsEnabled MachineButtonsEnabled(bool VRDown, bool MachineDown) {
    TMachineButtonsEnabled e;
    e.Machine = !VRDown;
    e.VR = !MachineDown;
    return e;
}

} // namespace orv
