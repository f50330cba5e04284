// A restart after Block Search and a resume after a stop, on the simulated
// machine with the standard control panel, whatever the operator did in
// between (the MDI page, the Jog page, the spindle stopped, the coolant
// switched off): from the block the program goes on with, the machine is
// handed exactly the blocks of the uninterrupted run, and at each of them
// it has the same tool, spindle, coolant and frame (the block's end in
// motor steps carries the work offset and the tool's length).

#include "engine/chain/MDIInput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/tests/StateMillRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace restart_state {
namespace {

using test::Difference;
using test::FromLine;
using test::TMetBlock;
using test::Texts;
using test::TRig;
using test::WholeRun;

// Shop-shaped: a return to the reference height and a manual tool change
// for each tool, the spindle and coolant switched on a line of their own
// and on a move, G55 and G54, a drilling cycle, M05 and M09 alone.
const char *SlotAndHoles = "%\n"
                           "O2000 (SLOT AND TWO HOLES)\n"
                           "N10 G21 G17 G40 G49 G80 G90\n"
                           "N20 G91 G28 Z0\n"
                           "N30 T1 M06\n"
                           "N40 G90 G55 G00 X10 Y10\n"
                           "N50 S3000 M03 M08\n"
                           "N60 G00 Z5\n"
                           "N70 G01 Z-1 F100\n"
                           "N80 G01 X40 F300\n"
                           "N90 G01 Y30\n"
                           "N100 G01 X10\n"
                           "N110 G00 Z10\n"
                           "N120 M05\n"
                           "N130 M09\n"
                           "N140 G91 G28 Z0\n"
                           "N150 T4 M06\n"
                           "N160 G90 G54 G00 X35 Y40 S1200 M03\n"
                           "N170 M08\n"
                           "N180 G99 G81 X35 Y40 Z-5 R2 F80\n"
                           "N190 X55 Y40\n"
                           "N200 G80\n"
                           "N210 G00 Z10 M09\n"
                           "N220 M05\n"
                           "N230 M30\n"
                           "%\n";

// The drill from the start, mist then flood coolant, the spindle stopped
// on a move and started the other way at another speed.
const char *FaceAndSpot = "%\n"
                          "O3000 (FACE AND SPOT)\n"
                          "N10 G17 G21 G90 G40\n"
                          "N20 T4 M06\n"
                          "N30 G55 G00 X0 Y0 Z10 S2500 M03\n"
                          "N40 M07\n"
                          "N50 G01 Z-0.5 F150\n"
                          "N60 G01 X30\n"
                          "N70 G01 Y20 M08\n"
                          "N80 G01 X0\n"
                          "N90 G00 Z10 M09\n"
                          "N100 G00 X50 Y50 M05\n"
                          "N110 S800 M04\n"
                          "N120 G01 Z2 F200\n"
                          "N130 G00 Z10\n"
                          "N140 M05\n"
                          "N150 M30\n"
                          "%\n";

// Lines (counted from 1) that hold a block: each is a target.
std::vector<int> BlockLines(const std::string &Program) {
    std::vector<int> lines;
    int line = 0;
    for (size_t at = 0; at < Program.size(); at = Program.find('\n', at) + 1) {
        ++line;
        if (Program[at] == 'N')
            lines.push_back(line);
    }
    return lines;
}

enum class TVisit { None, MDISpindle, JogSpindleStop };

// Block Search to every line of both programs, then Start in automatic
// mode; before it the operator may have started the spindle on the MDI
// page (at a speed of its own) or stopped it on the Jog page and jogged.
// From the target's first block on the machine gets the uninterrupted
// run's blocks and has its tool, spindle and coolant at each of them.
TEST(FormRestartState, ARestartGivesTheMachineTheProgramsStateAtEveryLine) {
    const struct {
        const char *Name;
        TVisit Visit;
    } visits[] = {
        {"Start at once", TVisit::None},
        {"MDI page M03 S1800, then Start", TVisit::MDISpindle},
        {"Jog page spindle stop and a jog, then Start", TVisit::JogSpindleStop},
    };
    for (const char *program : {SlotAndHoles, FaceAndSpot}) {
        const std::vector<TMetBlock> whole = WholeRun(program);
        ASSERT_FALSE(whole.empty());
        for (int line : BlockLines(program)) {
            const std::vector<std::string> wanted = FromLine(whole, line);
            for (const auto &v : visits) {
                SCOPED_TRACE(std::string(v.Name) + ", target line " + std::to_string(line) +
                             " of " + std::string(program).substr(2, 6));
                TRig rig(program);
                ASSERT_NO_FATAL_FAILURE(rig.Search(line));
                ASSERT_TRUE(rig.Mill->Met.empty()) << "the search moved the machine";
                if (v.Visit == TVisit::MDISpindle) {
                    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("M03 S1800"));
                }
                if (v.Visit == TVisit::JogSpindleStop) {
                    rig.Engine->PanelCommand(1);
                    rig.Engine->PanelCommand(13); // the spindle stop button
                    rig.Engine->PanelCommand(4);  // X+ until the key is let go
                    rig.Folder.Loop.Advance(300);
                    rig.Engine->StopJog();
                }
                rig.Engine->PanelCommand(3);
                EXPECT_TRUE(rig.Engine->RestartPending()) << "the restart is still armed";
                rig.Start();
                rig.RunOut();
                EXPECT_GT(rig.Ended, 0);
                EXPECT_EQ(Difference(Texts(rig.Mill->Met), wanted), "");
            }
        }
    }
}

// Stopped in the slot (S3000 M03 M08 in force), the operator does one
// thing and goes back to Auto: Start names the codes the machine is given
// and gives them before the stopped move goes on; from there the machine
// meets every block as in the uninterrupted run.
TEST(FormRestartState, AResumeAfterAStopGivesBackTheSpindleAndCoolant) {
    const std::vector<TMetBlock> whole = WholeRun(SlotAndHoles);
    const struct {
        const char *Name;
        std::vector<int> Commands; // panel commands in turn (1 Jog, 13 M05, 24 M03)
        std::string MDIBlocks;     // typed and run on the MDI page
        std::string Named;         // the codes the box names (empty: no box)
    } cases[] = {
        {"nothing done", {}, "", ""},
        {"Jog page spindle stop", {1, 13}, "", "S3000 M03"},
        {"Jog page spindle stop and start", {1, 13, 24}, "", ""},
        {"MDI page M05", {}, "M05", "S3000 M03"},
        {"MDI page M09", {}, "M09", "M08"},
        {"MDI page M05 M09", {}, "M05\nM09", "S3000 M03 M08"},
        {"MDI page M03 S1800", {}, "M03 S1800", "S3000 M03"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(SlotAndHoles);
        // In the G01 along X of N80: the spindle and coolant of N50 run.
        ASSERT_NO_FATAL_FAILURE(rig.StopIn(10));
        ASSERT_EQ(rig.Mill->Met.back().Line, 10);
        for (int command : c.Commands)
            rig.Engine->PanelCommand(command);
        if (!c.MDIBlocks.empty()) {
            ASSERT_NO_FATAL_FAILURE(rig.RunMDI(c.MDIBlocks));
        }
        rig.Engine->PanelCommand(3);
        rig.Folder.Messages.ClearLog();
        const size_t before = rig.Mill->Met.size();
        rig.Start();
        rig.RunOut();
        EXPECT_GT(rig.Ended, 0);
        const std::vector<std::string> texts = rig.Texts();
        if (c.Named.empty()) {
            EXPECT_TRUE(texts.empty()) << texts[0];
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.Named), std::string::npos) << texts[0];
        }
        EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
    }
}

// The box answered Cancel: the run stops and nothing moves; the next Start
// asks again, and OK goes on as the uninterrupted run.
TEST(FormRestartState, ACancelledSpindleBoxMovesNothingAndTheNextStartAsksAgain) {
    const std::vector<TMetBlock> whole = WholeRun(SlotAndHoles);
    TRig rig(SlotAndHoles);
    ASSERT_NO_FATAL_FAILURE(rig.StopIn(10));
    rig.Engine->PanelCommand(1);
    rig.Engine->PanelCommand(13);
    rig.Engine->PanelCommand(3);
    rig.Folder.Messages.ClearLog();
    const size_t before = rig.Mill->Met.size();
    const TXYZ at = rig.Mill->Current;
    rig.Folder.Messages.Answer("Cancel");
    rig.Start();
    rig.Folder.Loop.Advance(2000);
    EXPECT_EQ(rig.Engine->RunState(), csStopped);
    EXPECT_EQ(rig.Mill->Met.size(), before);
    EXPECT_EQ(double(rig.Mill->Current.X), double(at.X)) << "nothing moved";
    EXPECT_EQ(rig.Mill->Direction, 5) << "the spindle still stands";

    rig.Start();
    rig.RunOut();
    EXPECT_GT(rig.Ended, 0);
    ASSERT_EQ(rig.Texts().size(), 2u) << "asked at each Start";
    EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
}

// The caret left below the first line after a Rewind: the first Start asks
// whether the run is to begin there, naming Block Search; No starts
// nothing, Yes starts at the caret's line, and a Start after a stop there
// does not ask again.
TEST(FormRestartState, AFirstStartBelowTheFirstLineAsksOnce) {
    TRig rig(SlotAndHoles);
    auto *source = dynamic_cast<TEditorInput *>(rig.Engine->Source());
    ASSERT_NE(source, nullptr);
    source->Editor(0).SetCaretLine(13); // "N120 M05", line 14
    rig.Folder.Messages.Answer("No");
    rig.Start();
    rig.Folder.Loop.Advance(1000);
    EXPECT_EQ(rig.Engine->RunState(), csStopped);
    EXPECT_TRUE(rig.Mill->Met.empty()) << "nothing ran";
    ASSERT_EQ(rig.Texts().size(), 1u);
    EXPECT_NE(rig.Texts()[0].find("Start at line 14?"), std::string::npos) << rig.Texts()[0];
    EXPECT_NE(rig.Texts()[0].find("Block Search"), std::string::npos) << rig.Texts()[0];

    rig.Folder.Messages.Answer("Yes");
    rig.Start();
    for (int i = 0; i < 200 && rig.Mill->Met.empty(); ++i)
        rig.Folder.Loop.Advance(10);
    rig.Engine->PanelCommand(22);
    ASSERT_FALSE(rig.Mill->Met.empty());
    EXPECT_EQ(rig.Mill->Met.front().Line, 14);
    rig.Start();
    rig.RunOut();
    EXPECT_GT(rig.Ended, 0);
    EXPECT_EQ(rig.Texts().size(), 2u) << "the Start after the stop goes on unasked";

    // On the first line the run starts at the top, as always: no question.
    rig.Folder.Messages.ClearLog();
    source->Editor(0).SetCaretLine(0);
    rig.Mill->Met.clear();
    rig.Start();
    rig.RunOut();
    EXPECT_TRUE(rig.Texts().empty()) << rig.Texts()[0];
    EXPECT_EQ(rig.Mill->Met.size(), WholeRun(SlotAndHoles).size());
}

} // namespace
} // namespace restart_state
} // namespace orv
