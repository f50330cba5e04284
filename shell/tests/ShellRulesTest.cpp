// The enabling rules of the run buttons, the outputs and the machine
// buttons; the cycle-time text.
#include "shell/CycleClock.h"
#include "shell/RunButtons.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Renders the four enabled flags as one string in the order Start, Pause, Stop, Rewind, with a
// letter for enabled and '-' for disabled; Start and Stop alone give "S-T-".
std::string Shown(const TRunButtons &B) {
    return std::string(B.Start ? "S" : "-") + (B.Pause ? "P" : "-") + (B.Stop ? "T" : "-") +
           (B.Rewind ? "R" : "-");
}

// One case: the button clicked (Tag), the run context right after the click, and the pattern that
// Shown must produce.
struct TClickRow {
    const char *Name;
    int Tag;
    TRunContext After;
    const char *Expected; // Start, Pause, sTop, Rewind enabled
};

// The defaults describe a stopped engine in continuous mode, so the rows for a running engine pass
// Stopped = false explicitly.
TRunContext Ctx(int SourceState, bool SingleStep = false, bool Stopped = true) {
    TRunContext c;
    c.SourceState = SourceState;
    c.SingleStep = SingleStep;
    c.Stopped = Stopped;
    return c;
}

// After the end of the program the engine has rewound the source (state 0).
TRunContext AfterTheEnd(bool SingleStep = false) {
    TRunContext c = Ctx(0, SingleStep);
    c.Ended = true;
    return c;
}

// A machine attached but not in run mode; AnySink says whether some output in slots 0 to 3 is on,
// and that decides the end-of-program rows below.
TRunContext ManualMachine(int SourceState, bool AnySink) {
    TRunContext c = Ctx(SourceState);
    c.HasMachine = true;
    c.MachineInRunMode = false;
    c.AnySinkInSlots0To3 = AnySink;
    return c;
}

// Each row builds the buttons from the click rule and then applies the context. At the end (source
// state 2), Start goes off in continuous mode ("--T-" after Start, "--TR" after Stop). With a
// manual machine it stays on ("S-TR") unless an output such as 2D is on.
TEST(RunButtons, EnablingAfterEachClick) {
    const TClickRow rows[] = {
        {"start, running", tagStart, Ctx(1, false, false), "-PT-"},
        {"start, running, nothing read yet", tagStart, Ctx(0, false, false), "-PT-"},
        {"start, single step", tagStart, Ctx(1, true, false), "S-TR"},
        {"start at the end, continuous", tagStart, Ctx(2, false, false), "--T-"},
        {"start at the end, single step", tagStart, Ctx(2, true, false), "S-TR"},
        {"pause while running", tagPause, Ctx(1, false, false), "S-T-"},
        {"stop while running", tagStop, Ctx(1), "S-TR"},
        {"stop at the end", tagStop, Ctx(2), "--TR"},
        {"rewind", tagRewind, Ctx(0), "S-T-"},
        {"stop, manual machine, no output", tagStop, ManualMachine(1, false), "S-TR"},
        {"rewind, manual machine, not started", tagRewind, ManualMachine(0, false), "S-T-"},
        {"stop at end, manual machine, no output", tagStop, ManualMachine(2, false), "S-TR"},
        {"stop at end, manual machine, 2D on", tagStop, ManualMachine(2, true), "--TR"},
        {"stop after the end", tagStop, AfterTheEnd(), "--TR"},
        {"stop after the end, single step", tagStop, AfterTheEnd(true), "--TR"},
        {"stop after the end, manual machine", tagStop,
         [] {
             // No helper builds an ended context for a manual machine, so this lambda builds it
             // inline and runs at once.
             TRunContext c = ManualMachine(0, false);
             c.Ended = true;
             return c;
         }(),
         "--TR"},
    };
    for (const TClickRow &row : rows) {
        SCOPED_TRACE(row.Name);
        // The click rule sees only the tag and the single-step flag; the rest of the context is
        // applied by FinishRunButtons, which must come second.
        TRunButtons b = RunButtonsForClick(row.Tag, row.After.SingleStep);
        FinishRunButtons(b, row.After);
        EXPECT_EQ(Shown(b), row.Expected);
    }
}

// A machine in run mode does not lift the end rule: Stop at state 2 still gives "--TR", as with no
// machine.
TEST(RunButtons, MachineInRunModeKeepsTheClickRule) {
    TRunContext c = Ctx(2);
    c.HasMachine = true;
    c.MachineInRunMode = true;
    TRunButtons b = RunButtonsForClick(tagStop, false);
    FinishRunButtons(b, c);
    EXPECT_EQ(Shown(b), "--TR");
}

TEST(RunButtons, InputStateAndProgramEnd) {
    // Starting from all off shows exactly what InputStateButtons turns on.
    TRunButtons b{false, false, false, false};
    InputStateButtons(b, Ctx(0));
    EXPECT_EQ(Shown(b), "S-T-");
    // The same buttons are reused, so going from "S-T-" to "--TR" shows the call turns Start off
    // and Rewind on, rather than only adding flags.
    InputStateButtons(b, Ctx(1));
    EXPECT_EQ(Shown(b), "--TR");
    // The editor's program edited on a line past the first, stopped or
    // paused: Start stays (it goes on, or says why it cannot).
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "stopped");
        TRunContext edited = Ctx(1, false, !paused);
        edited.Paused = paused;
        edited.EditorSource = true;
        TRunButtons e{false, false, false, false};
        InputStateButtons(e, edited);
        EXPECT_EQ(Shown(e), "S-TR");
    }
    TRunContext editedEnd = AfterTheEnd();
    editedEnd.EditorSource = true;
    TRunButtons afterEnd{false, false, false, false};
    InputStateButtons(afterEnd, editedEnd);
    EXPECT_EQ(Shown(afterEnd), "--TR") << "after the end Start still waits for Rewind";
    // Single step with all off stays "----", so this case sets no flag at all.
    TRunButtons step{false, false, false, false};
    InputStateButtons(step, Ctx(1, true));
    EXPECT_EQ(Shown(step), "----") << "single step leaves the buttons alone";
    // Start, Pause and Stop are on beforehand; ProgramEndedButtons turns Start and Pause off and
    // Rewind on.
    TRunButtons end{true, true, true, false};
    ProgramEndedButtons(end);
    EXPECT_EQ(Shown(end), "--TR");
    // The engine rewinds the source at the end and then reports the input
    // state: Start still waits for the operator's Rewind.
    InputStateButtons(end, AfterTheEnd());
    EXPECT_EQ(Shown(end), "--TR");
}

// Per row: the cycle state, single step, the outputs flag before the change, machine present, and
// its run mode. Then come the four expected results: outputs, others, block search and File.
TEST(OutputEnabling, ByRunStateSingleStepAndMachine) {
    const struct {
        const char *Name;
        TCycleState State;
        bool SingleStep, FlagBefore, HasMachine, InRunMode;
        bool Flag, Others, BlockSearch, File;
    } rows[] = {
        {"stopped", csStopped, false, false, false, false, true, true, true, true},
        {"running", csRunning, false, true, false, false, false, false, false, false},
        {"paused: no File > Open", csPaused, false, false, false, false, true, true, true, false},
        {"paused in single step keeps the flag", csPaused, true, false, false, false, false, false,
         false, false},
        {"stopped in single step keeps the flag", csStopped, true, true, false, false, true, true,
         true, true},
        {"stopped in single step after a run", csStopped, true, false, false, false, false, false,
         true, false},
        {"rewind keeps the flag", csRewind, false, false, false, false, false, false, false, false},
        {"stopped, machine in auto", csStopped, false, false, true, true, true, false, true, false},
        {"stopped, machine in jog", csStopped, false, false, true, false, true, true, true, true},
        {"running, machine in auto", csRunning, false, true, true, true, false, false, false,
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const TOutputEnabling e = CycleStateEnabling(row.State, row.SingleStep, row.FlagBefore,
                                                     row.HasMachine, row.InRunMode);
        EXPECT_EQ(e.OutputsEnabled, row.Flag);
        EXPECT_EQ(e.Others, row.Others);
        EXPECT_EQ(e.BlockSearch, row.BlockSearch);
        EXPECT_EQ(e.File, row.File);
    }
}

// With neither button down, both are enabled; with one down, the other is disabled.
TEST(MachineButtons, MachineAndVRMachineExcludeEachOther) {
    const struct {
        bool VRDown, MachineDown, VR, Machine;
    } rows[] = {{false, false, true, true}, {true, false, true, false}, {false, true, false, true}};
    for (const auto &row : rows) {
        // The two bools stream as 0 or 1, so a trace reads like "10" for VR down only.
        SCOPED_TRACE(testing::Message() << row.VRDown << row.MachineDown);
        const TMachineButtonsEnabled e = MachineButtonsEnabled(row.VRDown, row.MachineDown);
        EXPECT_EQ(e.VR, row.VR);
        EXPECT_EQ(e.Machine, row.Machine);
    }
}

// The time is given in milliseconds and whole seconds are shown, so 3999 ms reads 00:00:03. 2 h 5
// min 9 s is 7509000 ms and reads 02:05:09. The text is a space, the label, then hh:mm:ss.
TEST(CycleTime, TextAndAPausedIntervalCounts) {
    EXPECT_EQ(CycleTimeText(0, "Cycle time"), " Cycle time 00:00:00");
    EXPECT_EQ(CycleTimeText(3999, "Cycle time"), " Cycle time 00:00:03");
    EXPECT_EQ(CycleTimeText((2 * 3600 + 5 * 60 + 9) * 1000LL, "Cycle time"),
              " Cycle time 02:05:09");
    TCycleClock clock;
    // The first Update takes its clock value as the start, so 61000 ms later it reads 00:01:01.
    // After Reset, the next Update becomes the new start and 70000 reads zero.
    EXPECT_EQ(clock.Update(0, "Cycle time"), " Cycle time 00:00:00"); // the start at clock 0
    EXPECT_EQ(clock.Update(61000, "Cycle time"), " Cycle time 00:01:01");
    clock.Reset();
    EXPECT_EQ(clock.Update(70000, "Cycle time"), " Cycle time 00:00:00");
}

} // namespace
} // namespace orv
