// The simulation-control link on a recording control: what each record
// sends by dispatch id, the rapid threshold, billets and offsets, tools and
// the wait for a missing one, and the window's settings.

#include "engine/simlink/SimLink.h"

#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/Tooling_lib.h"
#include "machine/tests/ToolingFixture.h"
#include "engine/core/DUtils.h"
#include "platform/IniFile.h"
#include "platform/tests/CountingLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

namespace orv {
namespace {

// Records every call as "id kind args"; Mode reads back as set.
class TRecordingControl : public TComObject {
public:
    // Log is held by reference, so each control that ControlFactory makes appends to the fixture's
    // Calls, and that vector must outlive the control.
    explicit TRecordingControl(std::vector<std::string> &Log) : FLog(Log) {}
    TComResult Invoke(int32_t Id, TInvokeKind Kind, const std::vector<TVariant> &Args,
                      TVariant *Result) override
    {
        // A call is logged as id, kind and arguments, e.g. Id 9 called with six reals gives "9
        // call 0 0 0 10 20 -20".
        std::ostringstream line;
        line << Id
             << (Kind == DISPATCH_METHOD        ? " call"
                 : Kind == DISPATCH_PROPERTYPUT ? " put"
                                                : " get");
        for (const TVariant &a : Args) {
            line << ' ';
            // Reals go through the default stream format, so -20.0 prints "-20" and 54.5 prints
            // "54.5"; the expected strings in the tests depend on this.
            if (a.Type == VT_R4 || a.Type == VT_R8)
                line << a.Real;
            else if (a.Type == VT_BSTR)
                line << a.Text;
            else
                line << a.Int;
        }
        // Gets are answered but not logged, so expected lists hold only puts and calls. Only Id 1
        // reads back the stored Mode; every other get yields 0.
        if (Kind == DISPATCH_PROPERTYGET) {
            if (Result)
                *Result = TVariant::I2(static_cast<int16_t>(Id == 1 ? Mode : 0));
            return S_OK;
        }
        // A put or call on Id 1 with an argument stores its Int, which a later get of Id 1
        // returns.
        if (Id == 1 && !Args.empty())
            Mode = Args[0].Int;
        FLog.push_back(line.str());
        return S_OK;
    }
    // The object deletes itself when the TComPtr made by ControlFactory releases it.
    void Release() override { delete this; }
    int Mode = 0;

private:
    std::vector<std::string> &FLog;
};

// Stores the last text written to each status panel under its panel number, so tests can read
// Status[0] to Status[3].
class TRecordingThreeDView : public TThreeDView {
public:
    explicit TRecordingThreeDView(std::map<int, std::string> &Status) : FStatus(Status) {}
    void SetStatusText(int Panel, const std::string &Text) override { FStatus[Panel] = Text; }

private:
    std::map<int, std::string> &FStatus;
};

// Two tools of Type 1 and Type 2 with colours 255 and 65280. The changer puts "End 6" in slot 1
// and "Ball 8" in slot 2, so a tool change logs those colours as its last argument.
const char *const Library = "[End 6]\r\nDiameter=6\r\nlength=50\r\n"
                            "Tool Length offset=50\r\nType=1\r\ncolour=255\r\n"
                            "[Ball 8]\r\nDiameter=8\r\nlength=40\r\n"
                            "Tool Length offset=40\r\nType=2\r\ncolour=65280\r\n";
const char *const Changer = "[Global]\r\nCurrent Tool=1\r\n"
                            "[Tool1]\r\nTool Name=End 6\r\n[Tool2]\r\nTool Name=Ball 8\r\n";

// Only Motion and the three axes are set; every other field keeps the TCNC_data default.
TCNC_data Move(int Motion, double X, double Y, double Z)
{
    TCNC_data d;
    d.Motion = Motion;
    d.X = X;
    d.Y = Y;
    d.Z = Z;
    return d;
}

class SimLinkTest : public test::TToolingFixture {
protected:
    // The order matters: tooling is loaded before Link points at it, and both factories are set
    // before Initialise. SetBillet(0, 0, 100, 50, 20) puts the billet's bottom at Z-20. Calls and
    // Requests are then cleared, so each test sees only its own traffic.
    SimLinkTest()
    {
        LoadTooling(Tooling, Library, Changer);
        Link = std::make_unique<TSimLink>();
        Link->ControlFactory = [this] { return TComPtr(new TRecordingControl(Calls)); };
        Link->ViewFactory = [this] { return std::make_unique<TRecordingThreeDView>(Status); };
        Link->Tooling = &Tooling;
        Link->OnNextNotify = [this](TObject *) { ++Requests; };
        Link->Initialise();
        Link->SetBillet(0, 0, 100, 50, 20);
        Link->Start();
        Calls.clear();
        Requests = 0;
    }
    // Data is passed by value, so anything Execute changes in the record never reaches the caller;
    // StopRepaintsAndEndRecord calls Execute directly for that reason.
    void Run(TCNC_data Data) { Link->Execute(Data); }
    // A record carrying only a feed rate, sent before a move so that move takes this feed.
    void Feed(double F)
    {
        TCNC_data d;
        d.Feed = F;
        Run(d);
    }

    TMachine_Tooling Tooling;
    std::unique_ptr<TSimLink> Link;
    std::vector<std::string> Calls;
    std::map<int, std::string> Status;
    int Requests = 0;
};

// Z-50 lies below the billet's bottom at Z-20, so both the logged end and LastZ are -20. The start
// is 0 0 0 because nothing has moved since Start. One move gives one OnNextNotify.
TEST_F(SimLinkTest, RapidBelowTheBilletIsRaisedToItsBottom)
{
    Run(Move(0, 10, 20, -50));
    const std::vector<std::string> expected = {"2 put 1", "9 call 0 0 0 10 20 -20"};
    EXPECT_EQ(Calls, expected);
    EXPECT_EQ(Requests, 1);
    EXPECT_DOUBLE_EQ(Link->LastZ, -20);
}

// The arc's Z-60 is raised to -20. From (10, 0) to (0, 10) about 0,0, the angles logged are 0 and
// 90 with a last argument of 0 for sweep -90. Going back with sweep 90, they are 90 and 0 with a
// 1.
TEST_F(SimLinkTest, ArcsAreRaisedAndSweepGivesTheDirection)
{
    Run(Move(0, 10, 0, -5));
    Calls.clear();
    TCNC_data arc = Move(3, 0, 10, -60);
    arc.I = 0;
    arc.J = 0;
    arc.K = 0;
    arc.Sweep = -90;
    arc.Radius = 10;
    Run(arc);
    const std::vector<std::string> expected = {"2 put 0", "10 call 0 0 -20 10 0 90 0"};
    EXPECT_EQ(Calls, expected);
    arc.Sweep = 90;
    arc.X = 10;
    arc.Y = 0;
    Calls.clear();
    Run(arc);
    EXPECT_EQ(Calls.back(), "10 call 0 0 -20 10 90 0 1");
}

// The "9 call" lines sent, as their six numbers.
std::vector<std::array<double, 6>> Lines(const std::vector<std::string> &Calls)
{
    // Only calls that start with "9 call " count; the seven-character prefix is skipped. Any of
    // the six numbers missing from a line stays 0 because the array is zero-initialised.
    std::vector<std::array<double, 6>> lines;
    for (const std::string &c : Calls) {
        if (c.rfind("9 call ", 0) != 0)
            continue;
        std::istringstream in(c.substr(7));
        std::array<double, 6> l{};
        for (double &v : l)
            in >> v;
        lines.push_back(l);
    }
    return lines;
}

// Arcs of the XZ and YZ planes reach the control as short lines in their
// plane, end to end on the circle, none longer than the machine's "Min
// Chord Length"; a helix moves the third axis evenly. The control's own
// arc lies in its plan, so it is not used for them.
TEST_F(SimLinkTest, ArcsOutsideTheXYPlaneGoAsChordsInTheirPlane)
{
    TRead_Machinedata_file machine;
    machine.MachineCapability.MinChordLength = 0.5;
    const struct {
        const char *Name;
        int Plane;
        double Chord;     // the machine's chord length (0: none given)
        double Start[3], End[3], Centre[3];
        double Sweep;
        double Middle[3]; // the arc's middle point
        // For a semicircle of radius 5, 32 chords each measure 10·sin(π/64) ≈ 0.491, while 31
        // would be ≈ 0.506. For the helix, 17 chords measure ≈ 0.477 (0.462 in the plane and 0.118
        // in X), while 16 would be ≈ 0.506. With the 0.2 bound, 79 chords give ≈ 0.199.
        size_t Chords;
    } cases[] = {
        // G18 G02 from X20 to X30 at Z-2 about X25: the engine's sweep -180
        // turns it through the bottom, Z-7.
        {"G18 clockwise", 18, 0.5, {20, 40, -2}, {30, 40, -2}, {25, 40, -2}, -180, {25, 40, -7},
         32},
        {"G18 anticlockwise", 18, 0.5, {20, 40, -2}, {30, 40, -2}, {25, 40, -2}, 180,
         {25, 40, 3}, 32},
        // G19 quarter helix: Y30 Z-2 to Y25 Z-7 about Y30 Z-7, X from 10 to 12.
        {"G19 helix", 19, 0.5, {10, 30, -2}, {12, 25, -7}, {10, 30, -7}, -90,
         {11, 26.4645, -3.4645}, 17},
        {"no chord length given", 18, 0, {20, 40, -2}, {30, 40, -2}, {25, 40, -2}, -180,
         {25, 40, -7}, 79},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        machine.MachineCapability.MinChordLength = c.Chord;
        // The pointer is set again on each pass, and Link only borrows it; it is cleared at the
        // end, before machine goes out of scope.
        Link->MachineData = &machine;
        Run(Move(0, c.Start[0], c.Start[1], c.Start[2]));
        Calls.clear();
        TCNC_data arc = Move(2, c.End[0], c.End[1], c.End[2]);
        arc.Plane = c.Plane;
        arc.I = c.Centre[0];
        arc.J = c.Centre[1];
        arc.K = c.Centre[2];
        arc.Sweep = c.Sweep;
        arc.Radius = 5;
        Run(arc);
        for (const std::string &call : Calls)
            EXPECT_NE(call.rfind("10 call", 0), 0u) << call;
        const auto lines = Lines(Calls);
        ASSERT_EQ(lines.size(), c.Chords);
        // When no chord length is given, the test expects chords of at most 0.2.
        const double chord = c.Chord > 0 ? c.Chord : 0.2;
        // a is the in-plane axis that turns with Z (X for G18, Y for G19); off is the axis that
        // stays put or, in a helix, moves evenly.
        const int a = c.Plane == 18 ? 0 : 1, off = c.Plane == 18 ? 1 : 0;
        double from[3] = {c.Start[0], c.Start[1], c.Start[2]};
        for (size_t k = 0; k < lines.size(); ++k) {
            SCOPED_TRACE(k);
            const auto &l = lines[k];
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(l[i], from[i], 1e-4) << "lines follow on";
            EXPECT_LE(std::hypot(l[3] - l[0], l[4] - l[1], l[5] - l[2]), chord + 1e-4);
            const double r = std::hypot(l[3 + a] - c.Centre[a], l[5] - c.Centre[2]);
            EXPECT_NEAR(r, 5, 1e-4) << "on the circle in the arc's plane";
            // The 1e-300 avoids division by zero when the off axis does not move; in that case
            // only the else branch's check counts. In the G19 case, chord k ends at X = 10 +
            // 2(k+1)/17.
            const double along = (l[3 + off] - c.Start[off]) / (c.End[off] - c.Start[off] + 1e-300);
            if (c.End[off] != c.Start[off])
                EXPECT_NEAR(along, double(k + 1) / lines.size(), 1e-4) << "an even helix";
            else
                EXPECT_NEAR(l[3 + off], c.Start[off], 1e-4);
            for (int i = 0; i < 3; ++i)
                from[i] = l[3 + i];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(from[i], c.End[i], 1e-4) << "ends at the end point";
        // Chord ends lie at most one chord apart on the circle, so one of them must be within half
        // a chord of the arc's middle point.
        double nearest = 1e9;
        for (const auto &l : lines)
            nearest = std::min(nearest, std::hypot(l[3] - c.Middle[0], l[4] - c.Middle[1],
                                                   l[5] - c.Middle[2]));
        EXPECT_LE(nearest, chord / 2) << "through the arc's middle";
        EXPECT_DOUBLE_EQ(Link->LastX, c.End[0]);
        EXPECT_DOUBLE_EQ(Link->LastZ, c.End[2]);
    }
    // Below the billet the chords are raised to its bottom, as lines are.
    Run(Move(0, 20, 40, -17));
    Calls.clear();
    // Radius 5 about Z-17 reaches Z-22, below the bottom at -20. lowest starts at 0, so it picks
    // up only the deepest point, which must be -20.
    TCNC_data deep = Move(2, 30, 40, -17);
    deep.Plane = 18;
    deep.I = 25;
    deep.J = 40;
    deep.K = -17;
    deep.Sweep = -180;
    Run(deep);
    double lowest = 0;
    for (const auto &l : Lines(Calls))
        lowest = std::min(lowest, l[5]);
    EXPECT_DOUBLE_EQ(lowest, -20);
    Link->MachineData = nullptr;
}

// Feeds of 1500 and 1000 start with "2 put 1" and 500 with "2 put 0", so a feed equal to the
// threshold counts as a rapid.
TEST_F(SimLinkTest, RapidThresholdTurnsFastFeedsIntoRapids)
{
    Link->Window()->RapidFeed = 1000;
    const struct {
        double F;
        const char *Rapid;
    } cases[] = {{1500, "2 put 1"}, {500, "2 put 0"}, {1000, "2 put 1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.F);
        Calls.clear();
        Feed(c.F);
        Run(Move(1, 5, 5, -1));
        ASSERT_FALSE(Calls.empty());
        EXPECT_EQ(Calls.front(), c.Rapid);
    }
    // With -1, even a feed of 5000 gives "2 put 0".
    Link->Window()->RapidFeed = -1;
    Calls.clear();
    Feed(5000);
    Run(Move(1, 6, 6, -1));
    EXPECT_EQ(Calls.front(), "2 put 0");
}

TEST_F(SimLinkTest, BilletWithAndWithoutOffsetsAndEdgeMove)
{
    // Without offsets the billet is sent at the origin. With them it is shifted by 30 and 40, so
    // its far corner is 30+100 = 130 and 40+50 = 90.
    Link->SetBillet(30, 40, 100, 50, 20);
    EXPECT_EQ(Calls.front(), "8 call 0 0 -20 100 50 0");
    Calls.clear();
    Link->Window()->ToggleOffsets();
    EXPECT_EQ(Calls.front(), "8 call 30 40 -20 130 90 0");
    Calls.clear();
    Run(Move(-6, 5, -10, NoValue));
    EXPECT_EQ(Calls, std::vector<std::string>{})
        << "an edge move sends no billet: it erased the cuts";
    EXPECT_DOUBLE_EQ(Link->BilletXPos, 30) << "the stored position stays";
    Calls.clear();
    // Motion -1 to 60, 70, 15 sends corners 30 + 60 = 90, 40 + 70 = 110 and a bottom of -15, so
    // the position set earlier stays.
    Run(Move(-1, 60, 70, 15));
    EXPECT_EQ(Calls.front(), "8 call 30 40 -15 90 110 0");
}

// The readouts show the program's coordinates whatever frame the move lies
// in on the billet, as the OpenGL view's do; the control draws on the billet.
TEST_F(SimLinkTest, ReadoutsShowTheProgramsCoordinatesAfterAFrameChange)
{
    // The move to 10, 20, 5 is drawn at 10+30 = 40, 20+10 = 30 and 5-5.5 = -0.5, while the
    // readouts keep 10, 20 and 5.
    Link->FrameShift = {30, 10, -5.5};
    Run(Move(0, 10, 20, 5));
    EXPECT_EQ(Calls.back(), "9 call 0 0 0 40 30 -0.5") << "drawn on the billet";
    EXPECT_EQ(Status[0], "X= 10.000");
    EXPECT_EQ(Status[1], "Y= 20.000");
    EXPECT_EQ(Status[2], "Z= 5.000");
}

// A G28 goes at rapid to its intermediate point, then its return leg (a
// record that names no axis) to where the engine says the reference point
// lies; the axes the G28 does not name stay.
TEST_F(SimLinkTest, G28GoesThroughItsPointAndHome)
{
    // The G28 names only Z, so X40 and Y10 stay. ReferenceEnd is set before the return leg, and
    // only its Z of 54.5 is applied. The next rapid, which names no Z, keeps 54.5.
    Run(Move(1, 40, 10, -2));
    Calls.clear();
    Run(Move(28, NoValue, NoValue, -2));
    Link->ReferenceEnd = {NoValue, NoValue, 54.5};
    Run(Move(28, NoValue, NoValue, NoValue));
    const std::vector<std::string> expected = {"2 put 1", "9 call 40 10 -2 40 10 -2", "2 put 1",
                                               "9 call 40 10 -2 40 10 54.5"};
    EXPECT_EQ(Calls, expected);
    Calls.clear();
    Run(Move(0, 10, 10, NoValue));
    EXPECT_EQ(Calls.back(), "9 call 40 10 54.5 10 10 54.5") << "the next rapid goes high";
}

TEST_F(SimLinkTest, ToolShapeFollowsTheCutterType)
{
    // Tool 2, of Type 2, logs "4 1" with colour 65280; tool 1, of Type 1, logs "3 0" with 255.
    TCNC_data change;
    change.MCode = 6;
    change.Tool = 2;
    Run(change);
    EXPECT_EQ(Calls.back(), "13 call 2 4 1 65280");
    change.Tool = 1;
    Run(change);
    EXPECT_EQ(Calls.back(), "13 call 1 3 0 255");
    EXPECT_EQ(Status[3], "Tool =1");
}

// With the answer "No", only one message, naming 99, appears; CurrentTool stays 1 and nothing
// reaches the control.
TEST_F(SimLinkTest, MissingToolAskedNoKeepsTheTool)
{
    TCNC_data change;
    change.MCode = 6;
    change.Tool = 1;
    Run(change);
    Calls.clear();
    Msgs.Answer("No");
    change.Tool = 99;
    Run(change);
    ASSERT_EQ(Msgs.Log().size(), 1u);
    EXPECT_NE(Msgs.Log()[0].Text.find("99"), std::string::npos);
    EXPECT_EQ(Link->CurrentTool, 1);
    EXPECT_TRUE(Calls.empty());
}

// The first wait ends when the posted Stop runs. Stopped is cleared before the second run because
// the first one ended by Stop. The second wait ends with the link destroyed inside it, and the
// test checks only that Link is empty afterwards.
TEST_F(SimLinkTest, WaitForAMissingToolEndsOnStopAndOnRelease)
{
    TCNC_data change;
    change.MCode = 6;
    change.Tool = 99;
    Msgs.Answer("Yes");
    int pages = 0;
    Link->OnNeedsToolPage = [&](TObject *) {
        ++pages;
        Loop.Post([this] { Link->Stop(); });
    };
    Run(change);
    EXPECT_EQ(pages, 1);
    Msgs.Answer("Yes");
    Link->Stopped = false;
    Link->OnNeedsToolPage = [&](TObject *) { Loop.Post([this] { Link.reset(); }); };
    Run(change);
    EXPECT_FALSE(Link);
}

// The operator answers Yes and takes two seconds to put the tool in: the
// link sleeps that whole time in one wait, and then takes the tool.
TEST_F(SimLinkTest, WaitForAMissingToolSleepsUntilTheToolIsPutIn)
{
    // The timer names tool 5 after 2000 ms. The loop must show one wait of exactly that length and
    // no messages served, after which tool 5 is drawn as "Ball 8": "4 1" with 65280.
    test::TCountingLoop loop;
    TEventLoopScope scope(loop);
    TTimer operatorAtTheChanger;
    operatorAtTheChanger.SetInterval(2000);
    operatorAtTheChanger.OnTimer = [&] {
        operatorAtTheChanger.SetEnabled(false);
        Tooling.SetToolName(5, "Ball 8");
    };
    operatorAtTheChanger.SetEnabled(true);
    Msgs.Answer("Yes");
    TCNC_data change;
    change.MCode = 6;
    change.Tool = 5;
    Run(change);
    EXPECT_EQ(loop.NowMs(), 2000);
    EXPECT_EQ(loop.Serves, 0) << "the wait served messages in a loop";
    EXPECT_EQ(loop.Waits, 1);
    EXPECT_EQ(Calls.back(), "13 call 5 4 1 65280");
    EXPECT_EQ(Status[3], "Tool =5");
}

TEST_F(SimLinkTest, StopRepaintsAndEndRecord)
{
    // Drawing nothing while it ran (Mode 0): the stop replays and redraws.
    Link->Window()->SetDrawMode(0);
    // With DrawMode 0, stopping a run gives "14 call 4" and then "14 call 9". With DrawMode 2,
    // pausing gives only "14 call 9".
    Link->SetCycleState(csRunning);
    Calls.clear();
    Link->SetCycleState(csStopped);
    const std::vector<std::string> expected = {"14 call 4", "14 call 9"};
    EXPECT_EQ(Calls, expected);
    Link->Window()->SetDrawMode(2);
    Link->SetCycleState(csRunning);
    Calls.clear();
    Link->SetCycleState(csPaused);
    EXPECT_EQ(Calls, std::vector<std::string>{"14 call 9"});
    TCNC_data end;
    end.Motion = EndOfProgramCode;
    // After Stop, Execute rewrites an end-of-program record in place to NoMoveCode; the record is
    // passed as an lvalue so the change can be seen.
    Link->Stop();
    Link->Execute(end);
    EXPECT_EQ(end.Motion, NoMoveCode);
}

TEST_F(SimLinkTest, SettingsRoundTripWithDefaults)
{
    // Created with the defaults, the control got them.
    Calls.clear();
    // A fresh link with no tooling or view. Its first four calls are the default settings,
    // including Mode 2 through Id 1.
    auto link = std::make_unique<TSimLink>();
    link->ControlFactory = [this] { return TComPtr(new TRecordingControl(Calls)); };
    link->Initialise();
    const std::vector<std::string> defaults = {"1 put 2", "5 put 16711680", "6 put 12632256",
                                               "7 put 128"};
    EXPECT_EQ(std::vector<std::string>(Calls.begin(), Calls.begin() + 4), defaults);
    link->Window()->RapidFeed = 750;
    link->Window()->ToggleAutoSave();
    link->Window()->ToggleOffsets();
    link->Window()->SetDrawMode(1);
    // The settings reach the ini file only when the link is destroyed, so reset must come before
    // the reads. A second Initialise reads them back.
    link.reset();
    TIniFile ini(MainIniPath());
    EXPECT_EQ(ini.ReadString("3D Graphics", "Rapid Feed", ""), "750");
    EXPECT_TRUE(ini.ReadBool("3D Graphics", "AutoSave Bitmap", false));
    link = std::make_unique<TSimLink>();
    link->ControlFactory = [this] { return TComPtr(new TRecordingControl(Calls)); };
    link->Initialise();
    EXPECT_DOUBLE_EQ(link->Window()->RapidFeed, 750);
    EXPECT_TRUE(link->Window()->UseOffsets);
    EXPECT_TRUE(link->Window()->AutoSave);
    EXPECT_EQ(link->Window()->DrawMode, 1);
}

TEST(SimLinkAngle, QuadrantsAndAxes)
{
    const struct {
        double X, Y, Degrees;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {0, 0, 90}, {1, -1, 315}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        EXPECT_NEAR(SimLinkAngle(c.X, c.Y), c.Degrees, 1e-9);
    }
}

} // namespace
} // namespace orv
