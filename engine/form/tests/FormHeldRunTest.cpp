// A program held in its run on the simulated machine with the standard
// control panel, and what the operator does on the MDI page before it goes
// on: the program's run is set aside whole (the compensation's window and
// the canned cycles it has read ahead, its S and F read ahead), the typed
// blocks run with the state of the last block the machine ran, and the
// program goes on with every block once, as the uninterrupted run.

#include "engine/form/tests/StateMillRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace held_run {
namespace {

using test::Difference;
using test::Texts;
using test::TRig;
using test::WholeRun;

// A G41 contour at S3000 F300 in G54, then (read ahead while the contour
// runs) G81 holes, a change to the drill and G83 holes in G55 at S1800 F80.
const char *ContourAndHoles = "%\n"
                              "O5000 (CONTOUR UNDER G41, HOLES READ AHEAD IN G55)\n"
                              "N10 G21 G17 G40 G49 G80 G90\n"
                              "N20 G91 G28 Z0\n"
                              "N30 T2 M06\n"
                              "N40 G90 G54 G00 X-10 Y-10 S3000 M03\n"
                              "N50 G43 H2 Z5 M08\n"
                              "N60 G01 Z-2 F120\n"
                              "N70 G41 D2 X0 Y0 F300\n"
                              "N80 Y40\n"
                              "N90 X60\n"
                              "N100 Y0\n"
                              "N110 X0\n"
                              "N120 G40 X-10 Y-10\n"
                              "N130 G00 Z30 M09\n"
                              "N140 G99 G81 X20 Y20 Z-3 R2 F80\n"
                              "N150 X40\n"
                              "N160 G80\n"
                              "N170 G91 G28 Z0\n"
                              "N180 M06 T4\n"
                              "N190 G90 G55 G00 X10 Y10 S1800 M03\n"
                              "N200 G43 H4 Z10\n"
                              "N210 G99 G83 Z-6 R2 Q2 F80\n"
                              "N220 X30\n"
                              "N230 G80\n"
                              "N240 G00 Z20 M05\n"
                              "N250 M30\n"
                              "%\n";

// "N80 Y40", the contour's first side under G41.
constexpr int ContourSide = 10;

// The texts of the messages shown that say Word.
std::vector<std::string> Saying(const std::vector<std::string> &Texts, const std::string &Word)
{
    std::vector<std::string> said;
    for (const std::string &t : Texts)
        if (t.find(Word) != std::string::npos)
            said.push_back(t);
    return said;
}

// Stopped in the contour, the operator visits the MDI page (and runs a
// block there, or a move away and back) and goes back to Auto: Start runs
// every line of the program once from the stop on, the holes read ahead
// with their depth, the change to the drill and its spindle included.
TEST(FormHeldRun, TheMDIPageInAStoppedContourLeavesTheReadAheadWhole)
{
    const std::vector<test::TMetBlock> whole = WholeRun(ContourAndHoles);
    ASSERT_FALSE(whole.empty());
    const struct {
        const char *Name;
        std::string Blocks; // typed and run on the MDI page (empty: a visit)
    } cases[] = {
        {"a visit of the MDI page", ""},
        {"M08 typed", "M08"},
        {"M05 typed", "M05"},
        {"a move up and down again", "G91 G00 Z5\nG91 G00 Z-5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRig rig(ContourAndHoles);
        ASSERT_NO_FATAL_FAILURE(rig.StopIn(ContourSide));
        const size_t before = rig.Mill->Met.size();
        if (c.Blocks.empty()) {
            rig.Engine->PanelCommand(0);
        } else {
            ASSERT_NO_FATAL_FAILURE(rig.RunMDI(c.Blocks));
        }
        EXPECT_EQ(rig.Mill->Met.size(), before) << "no block of the program ran";
        rig.Engine->PanelCommand(3);
        rig.Start();
        rig.RunOut();
        EXPECT_GT(rig.Ended, 0);
        EXPECT_TRUE(Saying(rig.Texts(), "canned cycle").empty()) << rig.Texts()[0];
        EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
    }
}

// Stopped in the contour at S3000 F300 with S1800 and F80 read ahead: an
// MDI block without S or F runs at the speed and feed of the last block
// the machine ran, and back on the Auto page the modal strip shows that
// block's state (G54, S3000), not the lines read ahead.
TEST(FormHeldRun, AnMDIBlockRunsAtTheSpeedAndFeedOfTheLastBlockRun)
{
    TRig rig(ContourAndHoles);
    rig.Host.ModalVisible = true;
    ASSERT_NO_FATAL_FAILURE(rig.StopIn(ContourSide));
    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("M09"));
    ASSERT_EQ(rig.Mill->MDIMet.size(), 1u);
    EXPECT_NE(rig.Mill->MDIMet[0].Text.find(" S3000"), std::string::npos)
        << rig.Mill->MDIMet[0].Text;
    EXPECT_EQ(rig.Mill->SpindleSpeed, 3000);
    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("G91 G01 X2."));
    EXPECT_EQ(rig.Mill->Feedrate, 300) << "the contour's F300, not the holes' F80";
    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("G91 G01 X-2."));
    rig.Engine->PanelCommand(3);
    EXPECT_EQ(rig.Host.ModalLabel(14), " G54");
    EXPECT_EQ(rig.Host.ModalLabel(24), "S3000");
}

// The modal strip hidden at the stop and shown during the MDI visit: back on
// the Auto page it shows the state of the last block the machine ran (G54,
// S3000), not of the lines read ahead (G55, S1800).
TEST(FormHeldRun, TheStripShownAfterAnMDIVisitShowsTheLastBlockRun)
{
    TRig rig(ContourAndHoles);
    rig.Host.ModalVisible = false;
    ASSERT_NO_FATAL_FAILURE(rig.StopIn(ContourSide));
    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("M09"));
    rig.Host.ModalVisible = true;
    rig.Engine->PanelCommand(3);
    EXPECT_EQ(rig.Host.ModalLabel(14), " G54");
    EXPECT_EQ(rig.Host.ModalLabel(24), "S3000");
    EXPECT_EQ(rig.Host.ModalLabel(1), " G01");
}

// MDI blocks that leave the spindle and coolant as the program has them
// (a move away and back): Start goes on without the spindle box.
TEST(FormHeldRun, MDIBlocksThatChangeNothingBringNoSpindleBox)
{
    const std::vector<test::TMetBlock> whole = WholeRun(ContourAndHoles);
    TRig rig(ContourAndHoles);
    ASSERT_NO_FATAL_FAILURE(rig.StopIn(ContourSide));
    const size_t before = rig.Mill->Met.size();
    ASSERT_NO_FATAL_FAILURE(rig.RunMDI("G91 G00 X5.\nG91 G00 X-5."));
    rig.Engine->PanelCommand(3);
    rig.Folder.Messages.ClearLog();
    rig.Start();
    rig.RunOut();
    EXPECT_GT(rig.Ended, 0);
    EXPECT_TRUE(rig.Texts().empty()) << rig.Texts()[0];
    EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
}

// The memo as the panel shows it: whether it takes typing.
class TWatchedMemo : public TMDIMemoView {
public:
    explicit TWatchedMemo(bool &ReadOnly) : FReadOnly(ReadOnly) {}
    void SetText(const std::string &) override {}
    void SetSelection(int, int) override {}
    void ClearSelection() override {}
    void SetFocus() override {}
    void Place(int, int, int, int) override {}
    void Show() override {}
    void SetReadOnly(bool ReadOnly) override { FReadOnly = ReadOnly; }
    void SetMCodeItems(const std::vector<std::pair<std::string, int>> &) override {}

private:
    bool &FReadOnly;
};

// Paused in the contour, the operator opens the MDI page: the pause is held
// as a stop, the memo takes typing, and Start runs the typed block, not the
// program; back on the Auto page the program goes on as the uninterrupted
// run (the coolant the block switched off given back through the box).
TEST(FormHeldRun, TheMDIPageInAPauseTakesTheTypedBlock)
{
    const std::vector<test::TMetBlock> whole = WholeRun(ContourAndHoles);
    TRig rig(ContourAndHoles);
    bool readOnly = true;
    rig.Panel().MemoFactory = [&readOnly] { return std::make_unique<TWatchedMemo>(readOnly); };
    rig.Start();
    for (int i = 0; i < 20000 && (rig.Mill->Met.empty() || rig.Mill->Met.back().Line < ContourSide);
         ++i)
        rig.Folder.Loop.Advance(10);
    rig.Folder.Loop.Advance(300);
    rig.Engine->PanelCommand(23);
    ASSERT_EQ(rig.Engine->RunState(), csPaused);
    const size_t before = rig.Mill->Met.size();
    rig.Engine->PanelCommand(0);
    ASSERT_EQ(rig.Engine->SourceKind(), skMDI);
    EXPECT_FALSE(readOnly) << "the memo takes typing";
    rig.Panel().MDI()->TextChanged("M09");
    rig.Start();
    rig.RunOut();
    EXPECT_EQ(rig.Mill->MDIMet.size(), 1u) << "the typed block ran";
    EXPECT_EQ(rig.Mill->Met.size(), before) << "no block of the program ran";
    rig.Engine->PanelCommand(3);
    rig.Folder.Messages.ClearLog();
    rig.Start();
    rig.RunOut();
    EXPECT_GT(rig.Ended, 0);
    ASSERT_EQ(rig.Texts().size(), 1u);
    EXPECT_NE(rig.Texts()[0].find("M08"), std::string::npos) << rig.Texts()[0];
    EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
}

// Held in Auto by a pause or between single blocks in the contour (S3000
// M03 M08 running), the operator stops the spindle with its button or
// switches the coolant off: Start shows the spindle box, gives the machine
// the codes before the held move goes on, and the program runs on as the
// uninterrupted run.
TEST(FormHeldRun, AHoldInAutoGivesBackTheSpindleAndCoolant)
{
    const std::vector<test::TMetBlock> whole = WholeRun(ContourAndHoles);
    enum { Pause, SingleBlock };
    const struct {
        const char *Name;
        int Command; // 13 the spindle stop button, 16 coolant off
        const char *Named;
    } actions[] = {{"the spindle stopped", 13, "S3000 M03"}, {"the coolant off", 16, "M08"}};
    for (int hold : {Pause, SingleBlock})
        for (const auto &a : actions) {
            SCOPED_TRACE(std::string(hold == Pause ? "a pause, " : "single block, ") + a.Name);
            TRig rig(ContourAndHoles);
            size_t before = 0;
            bool held = false;
            // The operator's steps at the hold, then continuous again and
            // Start; between single blocks they come from inside the run's
            // own wait.
            auto actAndStart = [&] {
                held = true;
                before = rig.Mill->Met.size();
                rig.Folder.Messages.ClearLog();
                rig.Engine->PanelCommand(a.Command);
                if (hold == SingleBlock)
                    rig.Engine->PanelCommand(26);
                rig.Start();
            };
            auto inContour = [&] {
                return !rig.Mill->Met.empty() && rig.Mill->Met.back().Line >= ContourSide;
            };
            if (hold == SingleBlock) {
                rig.Folder.Loop.Hook = [&] {
                    if (held || rig.Engine->RunState() != csPaused)
                        return;
                    if (inContour())
                        actAndStart();
                    else
                        rig.Start(); // the next block
                };
                rig.Engine->PanelCommand(26);
                rig.Start();
                for (int i = 0; i < 20000 && !held; ++i) {
                    rig.Folder.Loop.Advance(10);
                    rig.Folder.Loop.Hook();
                }
                rig.Folder.Loop.Hook = nullptr;
            } else {
                rig.Start();
                for (int i = 0; i < 20000 && !inContour(); ++i)
                    rig.Folder.Loop.Advance(10);
                rig.Folder.Loop.Advance(300);
                rig.Engine->PanelCommand(23);
                ASSERT_EQ(rig.Engine->RunState(), csPaused);
                actAndStart();
            }
            ASSERT_TRUE(held);
            rig.RunOut();
            EXPECT_GT(rig.Ended, 0);
            ASSERT_EQ(rig.Texts().size(), 1u) << "the spindle box";
            EXPECT_NE(rig.Texts()[0].find(a.Named), std::string::npos) << rig.Texts()[0];
            EXPECT_EQ(Difference(Texts(rig.Mill->Met, before), Texts(whole, before)), "");
        }
}

} // namespace
} // namespace held_run
} // namespace orv
