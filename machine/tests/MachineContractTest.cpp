// The machine contract's own rules on a machine whose guard, e-stop and
// motion the test sets: the homed rule, override and spindle clamps, feed
// reports, the poll, homing waits and their time-out, the block pipeline.

#include "engine/core/Mess.h"
#include "engine/core/NetUtil.h"
#include "machine/BasicMachine.h"
#include "machine/Machine_Tooling.h"
#include "machine/Tooling_lib.h"
#include "machine/tests/MachineTestRig.h"
#include "platform/tests/TempDir.h"

namespace orv {
namespace {

// Tests the machine contract of TBasicMachine through a subclass whose guard, e-stop and idle
// flags are plain fields the test sets, whose reported X, Y and Z come from Steps, and whose
// homing and move calls only record what they receive. MachineContractTest wires that machine into
// the shared rig and initialises it before each test. The rig supplies events, errors, the loop
// clock, machine data and the converter. Tests drive modes, overrides, the poll on the rig's loop,
// homing and tool selection, then read back the rig's events and errors. MachinePipelineTest
// starts the cycle running from a known last position and feeds CNC records through
// ProcessCNCData.
class TTestMachine : public TBasicMachine {
public:
    TTestMachine() : TBasicMachine(nullptr) {}
    bool IsSafe() override { return Safe; }
    bool IsEStopped() override { return EStop; }
    bool IsIdle() override { return Idle; }
    void HomeAxis(int Code) override { HomedCodes.push_back(Code); }
    // The base fills every other field of the position first, then only X, Y and Z are replaced by
    // Steps, so a test moves the machine by setting Steps.
    void GetPosition(TMachinePosition &P) override {
        TBasicMachine::GetPosition(P);
        P.X = Steps.X;
        P.Y = Steps.Y;
        P.Z = Steps.Z;
    }
    // Linear and rapid moves go into the same list, so a test sees the target steps of a move but
    // not which kind it was.
    void LinearMove(int32_t X, int32_t Y, int32_t Z) override { Moves.push_back(Move(X, Y, Z)); }
    void RapidMove(int32_t X, int32_t Y, int32_t Z) override { Moves.push_back(Move(X, Y, Z)); }
    static TXYZ Move(Extended X, Extended Y, Extended Z) { return {X, Y, Z}; }

    // By default the guard is closed, there is no e-stop and the axes are at rest, so cycle start
    // is allowed and homing does not wait out its time-out unless a test changes these.
    bool Safe = true, EStop = false, Idle = true;
    TXYZ Steps;
    std::vector<int> HomedCodes;
    std::vector<TXYZ> Moves;
};

class MachineContractTest : public test::TMachineRig {
protected:
    MachineContractTest() {
        Wire(M);
        M.Initialise();
    }

    TTestMachine M;
};

TEST_F(MachineContractTest, EveryModeButHomeNeedsTheAxesHomed) {
    struct TCase {
        const char *Name;
        std::vector<int> Homed; // home codes that succeeded, 6 = marked all homed
        TMachineMode Asked, Got;
    };
    // Z together with X and Y, or each axis alone, unlocks every mode. X and Y without Z, by
    // either code, leaves the machine in home mode. A refused request is still reported, with home
    // mode as its value.
    const TCase cases[] = {
        {"jog before homing", {}, modeJog, modeHome},
        {"auto before homing", {}, modeAuto, modeHome},
        {"home is always taken", {}, modeHome, modeHome},
        {"Z then X and Y", {HomeZ, HomeXY}, modeAuto, modeAuto},
        {"each axis alone", {HomeX, HomeY, HomeZ}, modeMDI, modeMDI},
        {"X and Y without Z", {HomeX, HomeY}, modeAuto, modeHome},
        {"X and Y together without Z", {HomeXY}, modeIncJog, modeHome},
        {"marked homed", {HomeAll}, modeJog, modeJog},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from home mode with the homed marks cleared, so no mark carries over
        // from the previous case; home mode comes first because Home works only there.
        M.SetMachineMode(modeHome);
        M.ResetHomedFlags();
        for (int code : c.Homed)
            code == HomeAll ? M.MarkAllHomed() : M.Home(code);
        M.SetMachineMode(c.Asked);
        EXPECT_EQ(M.Mode, c.Got);
        // Every request, refused or not, raises a mode event whose value is the mode actually
        // taken.
        ASSERT_NE(LastEvent(evMachineMode), nullptr);
        EXPECT_EQ(LastEvent(evMachineMode)->IntValue, c.Got);
    }
    // A refused mode falls back to home without raising any error.
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MachineContractTest, OverridesAreClampedAndReportedOnlyForARealMachinesKnobs) {
    struct TCase {
        const char *Name;
        bool Feed; // feed override, else speed override
        int Asked, Stored;
    };
    // Feed override is held to 0..150 and speed override to 50..120, both ends included. For
    // example, a feed of 200 is stored as 150 and a speed of 10 as 50.
    const TCase cases[] = {
        {"feed above 150", true, 200, 150},   {"feed at 150", true, 150, 150},
        {"feed below 0", true, -5, 0},        {"feed at 0", true, 0, 0},
        {"speed below 50", false, 10, 50},    {"speed at 50", false, 50, 50},
        {"speed above 120", false, 130, 120}, {"speed at 120", false, 120, 120},
    };
    // Both knobs are declared present, so only IsRealMachine decides whether an override is
    // reported.
    Data.MachineCapability.FeedPot = Data.MachineCapability.SpeedPot = true;
    // The clamps hold on both kinds of machine; only a real machine raises the override event.
    for (bool real : {false, true}) {
        M.IsRealMachine = real;
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (real ? ", real" : ", simulated"));
            // Events are cleared for each case so that HasEvent sees only what this call raised.
            Events.clear();
            c.Feed ? M.SetFeedOverride(c.Asked) : M.SetSpeedOverride(c.Asked);
            EXPECT_EQ(c.Feed ? M.GetFeedOverride() : M.GetSpeedOverride(), c.Stored);
            uint8_t kind = c.Feed ? evFeedOverride : evSpeedOverride;
            EXPECT_EQ(HasEvent(kind), real);
        }
    }
}

TEST_F(MachineContractTest, SpindleSpeedIsHeldInRange) {
    // Pairs of asked and stored speed. Below 100 the speed rises to 100, above 5000 it falls to
    // 5000, and values between are kept.
    const int cases[][2] = {{50, 100}, {100, 100}, {2500, 2500}, {5000, 5000}, {9000, 5000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        M.SetSpindleSpeed(c[0]);
        EXPECT_EQ(M.GetSpindleSpeed(), c[1]);
        // The event carries the stored speed, not the asked one.
        EXPECT_EQ(LastEvent(evSpindleSpeed)->IntValue, c[1]);
    }
}

TEST_F(MachineContractTest, FeedIsReportedOnceAndAgainWhenTheGuardCloses) {
    // The first poll falls due after 300 ms of loop time; running it first keeps its reports out
    // of the counts below.
    Loop.Advance(300); // first poll: guard closed
    Events.clear();
    // Setting the same feed twice reports it once, because a report is raised only on a change.
    M.SetFeedrate(500);
    M.SetFeedrate(500);
    EXPECT_EQ(std::count_if(Events.begin(), Events.end(),
                            [](const TChangeData &e) { return e.Kind == evFeedrate; }),
              1);
    // 5000 is above every axis rate, so the feed is held at the fastest of them, 3000 here.
    M.SetFeedrate(5000);
    EXPECT_EQ(M.GetFeedrate(), 3000) << "held at the fastest axis rate";
    // The guard is open for one poll and closed for the next. The poll then sees it close and
    // re-sends the current feed without any feed call.
    M.Safe = false;
    Loop.Advance(300);
    M.Safe = true;
    Events.clear();
    Loop.Advance(300);
    ASSERT_TRUE(HasEvent(evFeedrate));
    EXPECT_EQ(LastEvent(evFeedrate)->IntValue, 3000);
    EXPECT_TRUE(LastEvent(evSafe)->Flag);
}

TEST_F(MachineContractTest, FirstPollReportsTheEStopAndDropsToHomeMode) {
    M.MarkAllHomed();
    M.SetMachineMode(modeAuto);
    Events.clear();
    // One millisecond short of the first poll, nothing is reported.
    Loop.Advance(299);
    EXPECT_FALSE(HasEvent(evEstop));
    Loop.Advance(1);
    // The first poll reports the e-stop even though it did not change. With it, the mode drops to
    // home and a homing reset is raised, although all axes were marked homed.
    ASSERT_TRUE(HasEvent(evEstop)) << "reported although unchanged";
    EXPECT_FALSE(LastEvent(evEstop)->Flag);
    EXPECT_EQ(M.Mode, modeHome);
    EXPECT_TRUE(HasEvent(evHomingReset));

    Events.clear();
    // After the first poll, the e-stop is reported only when it changes.
    Loop.Advance(300);
    EXPECT_FALSE(HasEvent(evEstop)) << "no change, no report";
    M.EStop = true;
    Loop.Advance(300);
    EXPECT_TRUE(LastEvent(evEstop)->Flag);
}

TEST_F(MachineContractTest, PositionIsReportedWhenItChanges) {
    std::vector<TMachineReadout> reports;
    M.OnPositionChanged = [&](TObject *, TMachineReadout &R) { reports.push_back(R); };
    // Work X is machine X less the work offset: 88.88888 - 5 = 83.88888.
    Convert.OffsetX = 5;
    Loop.Advance(300);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(double(reports[0].Machine.X), 88.88888);
    EXPECT_DOUBLE_EQ(double(reports[0].Work.X), 83.88888);
    EXPECT_DOUBLE_EQ(double(reports[0].Machine.Z), -88.88888) << "Z motor turns the other way";
    // An unchanged position raises no second report.
    Loop.Advance(300);
    EXPECT_EQ(reports.size(), 1u);
    // ForcePositionReport makes the next poll report even without a change.
    M.ForcePositionReport = true;
    Loop.Advance(300);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(MachineContractTest, HomingFailures) {
    struct TCase {
        const char *Name;
        bool ModeHome, Safe, Idle, Escape;
        const char *Message;
    };
    const TCase cases[] = {
        {"outside home mode", false, true, true, false, "Must be in Home mode"},
        {"guard open", true, false, true, false, "Machine not safe - Homing aborted"},
        {"escape during the wait", true, true, false, true, "Homing aborted"},
        {"axes never arrive", true, true, false, false, "Homing timed out"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Everything is marked homed first, so each case can check that its failure clears the
        // marks again.
        M.MarkAllHomed();
        M.SetMachineMode(c.ModeHome ? modeHome : modeJog);
        M.Safe = c.Safe;
        // With Idle false the axes never come to rest, so Home waits; the escape case and the
        // time-out case differ only in the key.
        M.Idle = c.Idle;
        // Escape is held down only for the Home call and released straight after, so it cannot
        // leak into the next case.
        Loop.SetKeyDown(VK_ESCAPE, c.Escape);
        Errors.clear();
        M.Home(HomeZ);
        Loop.SetKeyDown(VK_ESCAPE, false);
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].Caption, "Homing Error");
        EXPECT_EQ(Errors[0].Message, c.Message);
        // Homing errors carry line -1, as they belong to no program line.
        EXPECT_EQ(Errors[0].Line, -1);
        EXPECT_FALSE(M.AllHomed || M.HomedZ) << "a failed homing clears the homed marks";
    }
}

TEST_F(MachineContractTest, HomingWaitEndsAtItsTimeOut) {
    M.Idle = false;
    int64_t start = Loop.NowMs();
    M.Home(HomeX);
    int64_t waited = Loop.NowMs() - start;
    // 300 mm of travel at 600 mm/min, twice over, plus 10 s.
    EXPECT_EQ(M.HomingTimeOutMs(), 70000);
    // The loop clock moves in steps, so the wait ends at the time-out or less than 200 ms after
    // it.
    EXPECT_GE(waited, 70000);
    EXPECT_LT(waited, 70200);
    // With a homing feed of zero, travel gives no time, and a flat 60000 ms is used instead.
    Data.Home.Feed = 0;
    EXPECT_EQ(M.HomingTimeOutMs(), 60000) << "no homing feed: one minute";
}

TEST_F(MachineContractTest, HomingSetsTheMarkOfItsCode) {
    M.Home(HomeX);
    EXPECT_TRUE(M.HomedX);
    EXPECT_EQ(LastEvent(evAxisHomed)->IntValue, HomeX);
    EXPECT_EQ(M.GetFeedrate(), 600) << "homing runs at the [Home] feed";
    M.Home(HomeXY);
    EXPECT_TRUE(M.HomedXY);
    // Home hands each code to HomeAxis unchanged, in call order.
    EXPECT_EQ(M.HomedCodes, (std::vector<int>{HomeX, HomeXY}));
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MachineContractTest, CycleStartNeedsTheGuardClosed) {
    M.Safe = false;
    M.CycleStart();
    // Done counts block-done reports on the rig; a refused start reports none.
    EXPECT_EQ(Done, 0);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Message, "Machine not safe");
    EXPECT_EQ(Errors[0].Details, "Cannot Run Machine\nClose the Guard !");
    M.Safe = true;
    M.CycleStart();
    EXPECT_EQ(Done, 1);
}

TEST_F(MachineContractTest, RealMachineRefusesToRunOnIncompleteMachineData) {
    Data.Load(); // no configuration at all: every value is missing
    M.IsRealMachine = true;
    // Both a cycle start and a homing are tried. All axes are marked homed and the mode is home,
    // so the homing can fail only because of the missing data.
    M.CycleStart();
    M.MarkAllHomed();
    M.SetMachineMode(modeHome);
    M.Home(HomeZ);
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(M.HomedCodes.empty());
    // One error comes from the cycle start and one from the homing. The details name the missing
    // keys in quotes, such as the Y motor direction.
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[0].Message, "Machine data incomplete");
    EXPECT_NE(Errors[0].Details.find("\"Motor Direction Y\""), std::string::npos);

    // In a German window the refusal reads German, its file and keys as
    // they are.
    {
        // While this dictionary is open, the caption and the opening words of the details are
        // translated. Only the start of the details is checked, because the file name and key
        // names that follow stay as they are.
        TMess german;
        std::string error;
        ASSERT_TRUE(german.OpenDictionary(ORV_DATA_DIR "/language.txt",
                                          ORV_DATA_DIR "/translat.txt", 1, error))
            << error;
        Errors.clear();
        M.CycleStart();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].Message, "Maschinendaten unvollst\xC3\xA4ndig");
        const std::string refusal = "Fehlend, null oder au\xC3\x9F" "erhalb des Bereichs in ";
        EXPECT_EQ(Errors[0].Details.rfind(refusal, 0), 0u) << Errors[0].Details;
    }

    // Incomplete data stops only a real machine.
    M.IsRealMachine = false;
    M.CycleStart();
    EXPECT_EQ(Done, 1) << "a simulated machine still runs";
}

TEST_F(MachineContractTest, SelectedToolsLengthGoesIntoTheConverter) {
    test::TTempDir dir;
    // The library notes its file in the main settings file: keep that in the temp folder.
    struct TWorkingFolderScope {
        // Saved is set before the constructor body runs, so the old folder is kept before it is
        // replaced. The destructor puts it back even when an assertion ends the test early.
        std::string Saved = NetUtil().WorkingFolder;
        explicit TWorkingFolderScope(const std::string &Folder) {
            NetUtil().WorkingFolder = Folder;
        }
        ~TWorkingFolderScope() { NetUtil().WorkingFolder = Saved; }
    } folderScope(dir.Path());
    auto library = std::make_unique<TTooling_Library>();
    // The library's sections are named by tool name and give End 6 a length offset of 42.5 and
    // Drill 3 one of 30.
    library->SetDataFile(dir.Write("lib.MTD", "[End 6]\r\nDiameter=6\r\nlength=50\r\n"
                                              "Tool Length offset=42.5\r\n[Drill 3]\r\n"
                                              "Diameter=3\r\nTool Length offset=30\r\n"));
    TMachine_Tooling tooling;
    tooling.SetToolLibrary(std::move(library));
    tooling.SetToolCapacity(8);
    tooling.SetMachineToolCount(8);
    // Tool 1 is End 6 and tool 2 is Drill 3, with tool 2 current, so selecting tool 1 is a real
    // change.
    tooling.SetDataFile(dir.Write("mill.MTF",
                                  "[Global]\r\nCurrent Tool=2\r\n[Tool1]\r\n"
                                  "Tool Name=End 6\r\n[Tool2]\r\nTool Name=Drill 3\r\n"));
    M.Tooling = &tooling;

    M.SelectTool(1);
    EXPECT_EQ(tooling.CurrentTool(), 1);
    // Selecting a tool copies its library length offset into the converter: 42.5 for End 6.
    EXPECT_DOUBLE_EQ(Convert.ToolLength, 42.5);
    EXPECT_EQ(LastEvent(evToolNumber)->IntValue, 1);

    // The length is zeroed first, so the next checks show whether ToolDataChanged wrote it; it
    // does so only for the current tool.
    Convert.ToolLength = 0;
    M.ToolDataChanged(2);
    EXPECT_DOUBLE_EQ(Convert.ToolLength, 0) << "another tool's data changed";
    M.ToolDataChanged(1);
    EXPECT_DOUBLE_EQ(Convert.ToolLength, 42.5);

    // The spindle at Z -25 mm (2500 steps on the reversed motor), work
    // offset Z 5: the tool's offset is offered as -30.
    std::string offered;
    // Returning false declines the prompt, and only the offered text is checked.
    tooling.ZOffsetPrompt = [&](const std::string &, std::string &Value) {
        offered = Value;
        return false;
    };
    M.Steps = {0, 0, 2500};
    Convert.OffsetZ = 5;
    M.SetToolZOffset();
    // -25 mm at the spindle less the 5 mm work offset gives -30, offered with three decimals.
    EXPECT_EQ(offered, "-30.000");
}

class MachinePipelineTest : public MachineContractTest {
protected:
    // Each pipeline test starts with the cycle running, since records are ignored while stopped.
    // The last position is X10 Y20 Z-5 mm, so missing coordinates have values to take.
    MachinePipelineTest() {
        M.SetCycleState(csRunning);
        M.LastPosition = {10, 20, -5};
    }
};

TEST_F(MachinePipelineTest, EventAndEmptyRecordsFinishAtOnce) {
    struct TCase {
        const char *Name;
        int Motion;
        bool BlockDelete, Skip;
        int DoneAfter;
    };
    // Records with nothing to move finish at once. A block-delete line is dropped only while
    // BlockSkip is on; otherwise it moves and reports only when its motion ends.
    const TCase cases[] = {
        {"end of program", EndOfProgramCode, false, false, 1},
        {"operator message", -12, false, false, 1},
        {"nothing to move runs through the pipeline", NoMoveCode, false, false, 1},
        {"skipped block-delete line", 1, true, true, 1},
        {"block-delete line without skip moves", 1, true, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Done is reset for each case, since the fixture lives across the whole loop.
        Done = 0;
        M.BlockSkip = c.Skip;
        TCNC_data d = Move(c.Motion, 20, 30, -5, 300);
        d.BlockDelete = c.BlockDelete;
        M.ProcessCNCData(d);
        EXPECT_EQ(Done, c.DoneAfter);
    }
}

TEST_F(MachinePipelineTest, NothingHappensWhileStopped) {
    M.SetCycleState(csStopped);
    M.ProcessCNCData(Move(EndOfProgramCode, 0, 0, 0));
    M.ProcessCNCData(Move(1, 1, 1, -1, 100));
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(M.Moves.empty());
}

TEST_F(MachinePipelineTest, MissingCoordinatesComeFromTheLastPosition) {
    Convert.OffsetZ = 2;
    // X and Y are missing and come from the last position, 10 and 20 mm. At 100 steps per mm these
    // give 1000 and 2000 steps.
    M.ProcessCNCData(Move(1, NoValue, NoValue, -20, 250));
    ASSERT_EQ(M.Moves.size(), 1u);
    EXPECT_EQ(M.Moves[0].X, 1000);
    EXPECT_EQ(M.Moves[0].Y, 2000);
    EXPECT_EQ(M.Moves[0].Z, 1800) << "-20 + 2 mm offset, Z motor reversed";
    // The last position is kept in millimetres with the work offset applied: -20 + 2 = -18.
    EXPECT_DOUBLE_EQ(double(M.LastPosition.Z), -18);
    EXPECT_EQ(M.GetFeedrate(), 250);
    EXPECT_EQ(Done, 0) << "a move reports when the motion ends";
}

// A dwell record whose line also named axes (an older compiled file holds
// them): the machine stands still, and the next move without those axes
// starts and ends at the height and place the tool stood at.
TEST_F(MachinePipelineTest, ADwellNeverMovesTheMachine) {
    // Motion 4 is a dwell whose X holds its time; the 10 and -3 are the extra axes the line named.
    TCNC_data dwell = Move(4, 500, 10, -3);
    M.ProcessCNCData(dwell);
    // No field of the dwell reaches the last position.
    EXPECT_DOUBLE_EQ(double(M.LastPosition.X), 10);
    EXPECT_DOUBLE_EQ(double(M.LastPosition.Y), 20);
    EXPECT_DOUBLE_EQ(double(M.LastPosition.Z), -5);
    M.ProcessCNCData(Move(1, 30, NoValue, NoValue, 100));
    ASSERT_FALSE(M.Moves.empty());
    // X30 is 3000 steps. Y and Z come from before the dwell: 20 mm gives 2000, and Z -5 on the
    // reversed motor gives 500.
    EXPECT_EQ(M.Moves.back().X, 3000);
    EXPECT_EQ(M.Moves.back().Y, 2000) << "Y as it stood, not the dwell's Y10";
    EXPECT_EQ(M.Moves.back().Z, 500) << "Z -5 as it stood, not the dwell's Z-3";
}

TEST_F(MachinePipelineTest, FirstBlockTakesTheMachinePosition) {
    // NoSteps on every axis marks the position unknown, so the first block takes the machine's
    // steps from GetPosition.
    M.LastPosition = {NoSteps, NoSteps, NoSteps};
    M.Steps = {1500, 2500, 300};
    // A rapid to Y40 keeps X and Z at the machine's 1500 and 300 steps; only Y becomes 4000.
    M.ProcessCNCData(Move(0, NoValue, 40, NoValue));
    ASSERT_EQ(M.Moves.size(), 1u);
    EXPECT_EQ(M.Moves[0].X, 1500);
    EXPECT_EQ(M.Moves[0].Y, 4000);
    EXPECT_EQ(M.Moves[0].Z, 300);
    EXPECT_EQ(M.GetFeedrate(), 1200) << "rapids run at the Z rate";
}

TEST_F(MachinePipelineTest, UnsetFeedKeepsTheCurrentFeed) {
    M.SetFeedrate(333);
    // The record gives no feed, so the feed set before stays and the block's feed holds NoSteps.
    M.ProcessCNCData(Move(1, 11, 20, -5));
    EXPECT_EQ(M.GetFeedrate(), 333);
    EXPECT_EQ(M.Block.Feed, NoSteps);
}

TEST_F(MachinePipelineTest, UnsetSpindleIsNotClamped) {
    TCNC_data d = Move(1, 11, 20, -5, 100);
    M.ProcessCNCData(d);
    // With no spindle given, the block keeps NoMoveCode as its speed. Only a given speed is
    // clamped, as 20000 falls to 5000.
    EXPECT_EQ(M.Block.S, NoMoveCode);
    d.Spindle = 20000;
    M.ProcessCNCData(d);
    EXPECT_EQ(M.Block.S, 5000);
}

TEST_F(MachinePipelineTest, LineBeyondTheTravelStopsWithoutBlockDone) {
    // 300.001 mm is just past the X+ travel of 300 mm.
    TCNC_data d = Move(1, 300.001, 20, -5, 100);
    d.LineNumber = 12;
    M.ProcessCNCData(d);
    EXPECT_EQ(Done, 0);
    EXPECT_TRUE(M.Moves.empty());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Line, 12);
    EXPECT_EQ(Errors[0].Caption, "M/C Limit Error");
    // The axis past the travel and the limit it crosses follow the message.
    EXPECT_EQ(Errors[0].Message, "Move Exceeds Limits: X300.001 is above \"Travel X+\" = 300.000 "
                                 "in the machine data");
    EXPECT_NE(Errors[0].Details.find("(Machine Units)\nFrom  X"), std::string::npos);
    EXPECT_NE(Errors[0].Details.find("To    X300.001, Y20.000, Z-5.000"), std::string::npos)
        << Errors[0].Details;
    EXPECT_DOUBLE_EQ(double(M.LastPosition.X), 10) << "the last position stays";

    Errors.clear();
    // 300 itself passes, so the check is strictly above the limit.
    M.ProcessCNCData(Move(1, 300, 20, -5, 100));
    EXPECT_TRUE(Errors.empty()) << "exactly on the limit is inside";
    EXPECT_EQ(M.Moves.size(), 1u);
}

TEST_F(MachinePipelineTest, ArcBeyondTheTravelIsDoneAndLeavesTheLastPosition) {
    // From (10, 20) counter-clockwise round (10, -5) to (10, -30): the arc
    // swings out to X -15, beyond the travel.
    TCNC_data arc = Move(3, 10, -30, -5, 100);
    arc.I = 10;
    arc.J = -5;
    arc.K = NoValue;
    arc.LineNumber = 7;
    // The whole arc is checked before any motion. When it fails, no move is made and the last
    // position stays at the arc's start, yet Done still counts it.
    M.ProcessCNCData(arc);
    ASSERT_EQ(Errors.size(), 1u);
    // The message names the end point's Y: -30 is below the Y- travel of 0.
    EXPECT_EQ(Errors[0].Message, "Arc Move Exceeds Limits: Y-30.000 is below \"Travel Y-\" = 0.000 "
                                 "in the machine data");
    EXPECT_EQ(Errors[0].Line, 7);
    EXPECT_EQ(Done, 1) << "the neutralised arc is reported done";
    EXPECT_TRUE(M.Moves.empty());
    EXPECT_DOUBLE_EQ(double(M.LastPosition.X), 10);
    EXPECT_DOUBLE_EQ(double(M.LastPosition.Y), 20) << "the machine never went there";
}

TEST_F(MachinePipelineTest, ArcInsideTheTravelGoesStraightToItsEndOnASimulatedMachine) {
    // An arc to X20 Y20 round (15, 20). A simulated machine makes one straight move to its end: 20
    // mm is 2000 steps.
    TCNC_data arc = Move(2, 20, 20, -5, 100);
    arc.I = 15;
    arc.J = 20;
    M.ProcessCNCData(arc);
    EXPECT_TRUE(Errors.empty());
    ASSERT_EQ(M.Moves.size(), 1u);
    EXPECT_EQ(M.Moves[0].X, 2000);
}

TEST_F(MachinePipelineTest, DwellHoldsTheBlockForItsTime) {
    // A dwell's X is its time in milliseconds, 2500 here.
    TCNC_data d = Move(4, 2500, NoValue, NoValue);
    M.ProcessCNCData(d);
    EXPECT_EQ(M.DwellTime, 2500);
    // At 2400 ms the dwell is still running; by 2600 ms it has reported done.
    Loop.Advance(2400);
    EXPECT_EQ(Done, 0);
    Loop.Advance(200);
    EXPECT_EQ(Done, 1);
    EXPECT_DOUBLE_EQ(double(M.LastPosition.X), 10) << "a dwell's X is a time";
    // Stop cancels a running dwell, so its timer never reports done.
    M.ProcessCNCData(d);
    M.Stop();
    Loop.Advance(5000);
    EXPECT_EQ(Done, 1) << "a stopped dwell never reports";
}

TEST_F(MachinePipelineTest, ManualToolChange) {
    // The scripted answer accepts the manual change prompt, so the tool becomes 3.
    Messages.Answer("OK");
    M.ToolChange(3);
    EXPECT_EQ(M.GetCurrentTool(), 3);
    EXPECT_EQ(LastEvent(evToolNumber)->IntValue, 3);
    ASSERT_EQ(Messages.Log().size(), 1u);
    EXPECT_EQ(Messages.Log()[0].Text, "Change the tool in the machine to Tool Number 3");

    // Cancel aborts the change: the tool stays 3 and a tool-change error is raised.
    Messages.Answer("Cancel");
    M.ToolChange(4);
    EXPECT_EQ(M.GetCurrentTool(), 3);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Caption, ToolChangeErrorCaption);
    EXPECT_EQ(Errors[0].Caption, "Toolchange Error");
    EXPECT_EQ(Errors[0].Message, "Program Aborted");

    // With an automatic changer no prompt is shown and the tool changes at once; the log still
    // holds only the two earlier prompts.
    Data.ToolChange.AutoChanger = true;
    M.ToolChange(5);
    EXPECT_EQ(M.GetCurrentTool(), 5);
    EXPECT_EQ(Messages.Log().size(), 2u) << "an automatic changer asks nobody";
}

} // namespace
} // namespace orv
