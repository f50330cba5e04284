// Held runs as table rows, each worked through ncrun's key scripts and
// compared with the uninterrupted run of the same program on the same
// front end (HeldRun.h): the machine's blocks after the hold are that run's
// tail plus exactly the operator's own blocks (after the approach a moved
// tool needs and the spindle box's blocks), spindle, coolant and tool are
// the same at every move, the outputs get the records the machine gets,
// Start never runs nothing without a word and the run ends. A way on that
// is refused with a message saying why, with nothing moved, passes.

#include "ncrun/tests/HeldRun.h"

#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orv {
namespace {

using namespace heldrun;

class HeldRunTable : public ::testing::Test {
protected:
    // The uninterrupted run of Program on Front, run once per test.
    const TRunOutput &Whole(const std::string &Program, TFront Front)
    {
        const std::string key = BlocksKey(Program, Front);
        auto it = FWhole.find(key);
        if (it == FWhole.end())
            it = FWhole.emplace(key, RunUninterrupted(ORV_NCRUN, ORV_DATA_DIR, Temp.Path(),
                                                      Program, Front))
                     .first;
        return it->second;
    }

    // What differed, with the command that shows it again; Refused gets the
    // message of a way on refused with nothing moved.
    std::string Differed(const THeldRun &Run, std::string *Refused = nullptr)
    {
        const TRunOutput &whole = Whole(Run.Program, Run.Front);
        EXPECT_EQ(whole.Status, 0) << whole.Err;
        const std::string why = Check(
            Run, whole, RunNcrun(ORV_NCRUN, ORV_DATA_DIR, Temp.Path(), NcrunArguments(Run)),
            Refused);
        return why.empty() ? why : why + "\n  " + Reproduction(Run);
    }

    test::TTempDir Temp;

private:
    std::map<std::string, TRunOutput> FWhole;
};

// The machine's blocks of a run, in order.
std::string Blocks(const std::string &Out)
{
    std::string blocks;
    size_t at = 0;
    while (at < Out.size()) {
        const size_t end = std::min(Out.find('\n', at), Out.size());
        if (Out.compare(at, 2, "M ") == 0)
            blocks += Out.substr(at, end - at + 1);
        at = end + 1;
    }
    return blocks;
}

// The panel's script starts the program as ncrun's own machine run does
// (home all, Auto, Start): the same blocks. A token that is no key, a
// number that is none and typing off the MDI page stop the script, saying
// which.
TEST_F(HeldRunTable, ThePanelScriptRunsTheProgramAsTheMachineRunDoes)
{
    const std::string program = "'" + ProgramsFolder() + "bracket.fnc'";
    const TRunOutput machine = RunNcrun(ORV_NCRUN, ORV_DATA_DIR, Temp.Path(), "--machine " + program);
    ASSERT_EQ(machine.Status, 0) << machine.Err;
    const TRunOutput panel = Whole("bracket.fnc", TFront::Panel);
    EXPECT_EQ(panel.Status, 0) << panel.Err;
    EXPECT_EQ(Blocks(panel.Out), Blocks(machine.Out));
    EXPECT_NE(panel.Out.find("\n-1 -101 "), std::string::npos) << "the program's end";
    const struct {
        const char *Keys;
        const char *Said;
    } bad[] = {
        {"AUTO FLY START", "ncrun: no key, button or command \"FLY\" in the panel script"},
        {"JOG JOGSTEP x", "ncrun: JOGSTEP needs a number of 0 or more after it, not \"x\""},
        {"AUTO \"M08\"", "ncrun: \"M08\" is typed into the MDI memo, on the MDI page, which is "
                          "not shown"},
        {"AUTO START AT x", "ncrun: AT needs a number of machine blocks after it, not \"x\""},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.Keys);
        const TRunOutput r = RunNcrun(ORV_NCRUN, ORV_DATA_DIR, Temp.Path(),
                                      std::string("--machine --panel '") + b.Keys + "' " + program);
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(b.Said), std::string::npos) << r.Err;
    }
}

TAction MDI(const char *Block) { return {TActionKind::MDIBlock, Block}; }
TAction Visit(const char *Mode) { return {TActionKind::ModeVisit, Mode}; }
TAction Jog(const char *Key) { return {TActionKind::Jog, Key}; }
const TAction SpindleStop{TActionKind::SpindleStop, ""};
const TAction CoolantOff{TActionKind::CoolantOff, ""};
const TAction HomeAll{TActionKind::HomeAll, ""};

// Held runs that went wrong, one of each kind: the blocks read ahead run
// again or are lost after a visit, an MDI block takes a speed of a line
// not yet run, a moved tool goes on without an approach, a stopped
// spindle stays stopped, the outputs lose records, the run never ends.
TEST_F(HeldRunTable, HeldRunsGoOnAsTheUninterruptedRun)
{
    const struct {
        const char *Name;
        THeldRun Run;
    } rows[] = {
        {"Fanuc 21: a stop in the G41 contour and a JOG visit; the blocks read ahead run once",
         {"bracket.fnc", TFront::Fanuc21, 20, THold::Stop, {Visit("JOG")}, TWayOn::Start}},
        {"Fanuc 0M: the same",
         {"bracket.fnc", TFront::Fanuc0M, 20, THold::Stop, {Visit("JOG")}, TWayOn::Start}},
        {"Fanuc 21: a stop, an MDI move aside, AUTO: the held block is sent once",
         {"bracket.fnc", TFront::Fanuc21, 20, THold::Stop, {MDI("G91 G00 X5.")}, TWayOn::Start}},
        {"panel: a stop in the contour and MDI M08; the G83 read ahead keeps its Z",
         {"bracket.fnc", TFront::Panel, 20, THold::Stop, {MDI("M08")}, TWayOn::Start}},
        {"panel: Escape in the contour, a visit of the MDI page, the spindle box cancelled",
         {"bracket.fnc", TFront::Panel, 19, THold::Escape, {Visit("MDI"), SpindleStop},
          TWayOn::BoxCancel}},
        {"panel: the MDI memo in a pause takes the block or says why",
         {"bracket.fnc", TFront::Panel, 40, THold::Pause, {MDI("M08"), SpindleStop}, TWayOn::BoxOK}},
        {"panel: a pause and a jog up; Start approaches or says why",
         {"bracket.fnc", TFront::Panel, 20, THold::Pause, {Jog("+Z")}, TWayOn::Start}},
        {"Fanuc 21: a stop in the G55 contour, MDI M09 runs at the spindle's own speed",
         {"fixture_g55.fnc", TFront::Fanuc21, 17, THold::Stop, {MDI("M09")}, TWayOn::Start}},
        {"panel: a stop in a sub-program, MDI M08, the box cancelled: the outputs get every record",
         {"flange_subs.fnc", TFront::Panel, 28, THold::Stop, {MDI("M08"), SpindleStop},
          TWayOn::BoxCancel}},
        {"Fanuc 21: single step, MDI M09 runs the MDI block",
         {"bracket.fnc", TFront::Fanuc21, 55, THold::SingleStep, {MDI("M09"), Visit("MDI")},
          TWayOn::Start}},
        {"Fanuc 0M: a stop, the spindle stopped, the box OK",
         {"bracket.fnc", TFront::Fanuc0M, 23, THold::Stop, {SpindleStop}, TWayOn::BoxOK}},
        {"Fanuc 0M: single step in a G91 stretch, RESET and CYCLE START from where the tool stands",
         {"cover_g91.fnc", TFront::Fanuc0M, 16, THold::SingleStep, {}, TWayOn::RewindStart}},
        {"panel: a pause in a sub-program, a jog up and Home All; the run ends",
         {"flange_subs.fnc", TFront::Panel, 20, THold::Pause, {Jog("+Z"), HomeAll}, TWayOn::Start}},
        {"Fanuc 0M: a stop in G55, MDI M05, the box cancelled: the frame and tool stay the program's",
         {"fixture_g55.fnc", TFront::Fanuc0M, 12, THold::Stop, {MDI("M05"), SpindleStop, CoolantOff},
          TWayOn::BoxCancel}},
        {"panel: single step, Home All, MDI M08, Rewind and Start",
         {"flange_subs.fnc", TFront::Panel, 12, THold::SingleStep, {HomeAll, MDI("M08")},
          TWayOn::RewindStart}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Differed(row.Run), "");
    }
}

// Every held state, whatever the operator did there, goes on from the held
// point on Start: after an approach when the tool was moved and after the
// spindle box when the spindle or coolant differ. Through the standard
// panel's script, held in the G41 contour with the G83 holes read ahead.
TEST_F(HeldRunTable, EveryHeldStateGoesOnFromTheHeldPoint)
{
    const struct {
        const char *Name;
        std::vector<TAction> Actions;
    } actions[] = {
        {"nothing", {}},
        {"a jog up", {Jog("+Z")}},
        {"Home All", {HomeAll}},
        {"an MDI move", {MDI("G91 G00 X5.")}},
        {"the spindle stopped on the Jog page", {SpindleStop}},
        {"the coolant off", {CoolantOff}},
    };
    for (THold hold : {THold::Pause, THold::SingleStep, THold::Stop})
        for (const auto &a : actions) {
            SCOPED_TRACE(std::string(HoldName(hold)) + ", " + a.Name);
            EXPECT_EQ(Differed({"bracket.fnc", TFront::Panel, 20, hold, a.Actions, TWayOn::Start}),
                      "");
        }
}

const TFront Stations[] = {TFront::Fanuc21, TFront::Fanuc0M};
const TFront FrontEnds[] = {TFront::Panel, TFront::Fanuc21, TFront::Fanuc0M};

// A Fanuc station stopped or paused in the G41 contour, with the G83 holes
// in G55 and the change to the centre drill read ahead: a visit to JOG,
// EDIT, HOME or MDI and back to AUTO, and CYCLE START goes on where the run
// was held. The blocks read ahead run once, with the tool and frame of
// their own lines, and the outputs get every record of the program.
TEST_F(HeldRunTable, AStationsModeVisitRunsTheBlocksReadAheadOnce)
{
    for (TFront station : Stations)
        for (THold hold : {THold::Stop, THold::Pause})
            for (const char *mode : {"JOG", "EDIT", "HOME", "MDI"}) {
                SCOPED_TRACE(std::string(FrontName(station)) + ", " + HoldName(hold) + ", " +
                             mode);
                std::string refused;
                EXPECT_EQ(Differed({"bracket.fnc", station, 20, hold, {Visit(mode)},
                                    TWayOn::Start},
                                   &refused),
                          "");
                EXPECT_EQ(refused, "") << "nothing moved the tool: the run goes on";
            }
}

// Stopped in the contour, the operator starts an MDI move up and goes back
// to AUTO while it runs, and presses CYCLE START: the run never sends a
// block without end; it says why it does not go on (the tool left the
// place where the program stopped) and ends.
TEST_F(HeldRunTable, AnMDIMoveLeftForAutoEndsWithAWord)
{
    const std::string program = "'" + ProgramsFolder() + "bracket.fnc'";
    const struct {
        const char *Station;
        const char *Move;
    } stations[] = {
        {"--fanuc21", "MDI \"G91 G00 Z10.\" EOB INSERT CYCLE/START"},
        {"--fanuc0m", "MDI PROG \"G91\" INSERT \"G00\" INSERT \"Z10.\" INSERT EOB INSERT "
                      "CYCLE/START"},
    };
    for (const auto &s : stations) {
        SCOPED_TRACE(s.Station);
        const TRunOutput r =
            RunNcrun(ORV_NCRUN, ORV_DATA_DIR, Temp.Path(),
                     std::string("--machine ") + s.Station + " 'AUTO CYCLE/START AT 20 CYCLE/STOP " +
                         s.Move + " AUTO CYCLE/START' " + program,
                     60);
        ASSERT_FALSE(r.Cut) << MachineBlockCount(r.Out) << " blocks when it was cut off";
        EXPECT_LE(MachineBlockCount(r.Out), 22);
        EXPECT_NE(r.Err.find("The tool is no longer where the program stopped."), std::string::npos)
            << r.Err;
    }
}

// Stopped in the G41 contour with the G83 holes read ahead, on every front
// end: one MDI block (the coolant, the spindle) or a mere visit of MDI mode
// leaves the program's read-ahead whole (the cycle's Z, R and Q, the
// compensation's window): the run goes on with every line once.
TEST_F(HeldRunTable, AnMDIBlockOrVisitLeavesTheCyclesReadAheadWhole)
{
    for (TFront front : FrontEnds)
        for (const TAction &action : {MDI("M08"), MDI("M05"), Visit("MDI")}) {
            SCOPED_TRACE(std::string(FrontName(front)) + ", " + action.Text);
            std::string refused;
            EXPECT_EQ(Differed({"bracket.fnc", front, 20, THold::Stop, {action}, TWayOn::Start},
                               &refused),
                      "");
            EXPECT_EQ(refused, "");
        }
}

// Stopped in the G55 contour at S3000 with the holes' S2800 read ahead: an
// MDI block without S and F runs at the speed and feed of the last block
// the machine ran, on every front end, and Start then goes on unasked.
TEST_F(HeldRunTable, AnMDIBlockRunsWithTheStateOfTheLastBlockRun)
{
    for (TFront front : FrontEnds)
        for (const char *block : {"M09", "M08"}) {
            SCOPED_TRACE(std::string(FrontName(front)) + ", " + block);
            EXPECT_EQ(
                Differed({"fixture_g55.fnc", front, 17, THold::Stop, {MDI(block)}, TWayOn::BoxOK}),
                "");
        }
}

// Every held state on both Fanuc stations: what moves the tool (a jog, the
// homing, an MDI move) makes CYCLE START say why it does not go on, with
// nothing moved; a spindle stopped or the coolant switched off meanwhile
// is given back through the spindle box before the held move goes on.
TEST_F(HeldRunTable, EveryHeldStateOnTheStationsGoesOnFromTheHeldPointOrSaysWhy)
{
    const struct {
        const char *Name;
        std::vector<TAction> Actions;
        bool Refused;
    } actions[] = {
        {"nothing", {}, false},
        {"a jog up", {Jog("+Z")}, true},
        {"the homing", {HomeAll}, true},
        {"an MDI move", {MDI("G91 G00 X5.")}, true},
        {"the spindle stopped", {SpindleStop}, false},
        {"the coolant off", {CoolantOff}, false},
    };
    for (TFront station : Stations)
        for (THold hold : {THold::Pause, THold::SingleStep, THold::Stop})
            for (const auto &a : actions) {
                SCOPED_TRACE(std::string(FrontName(station)) + ", " + HoldName(hold) + ", " +
                             a.Name);
                std::string refused;
                EXPECT_EQ(Differed({"bracket.fnc", station, 20, hold, a.Actions, TWayOn::Start},
                                   &refused),
                          "");
                EXPECT_EQ(!refused.empty(), a.Refused) << refused;
            }
}

} // namespace
} // namespace orv
