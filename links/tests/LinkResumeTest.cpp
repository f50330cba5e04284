// The machine link over the Control Type 5 controller and its simulator:
// a stop in the middle of a line, an arc or a full circle, then a start.
// The start first finishes the interrupted move from where the axes stand,
// in its own interpolation (an arc by the sweep still to go) and at its
// own feed; only then is the next block asked for.

#include "links/Controller.h"
#include "links/MachLink.h"
#include "links/tests/LinkRig.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// The controllers' notices: a move finished (WM_USER + 1), a look-ahead
// move under way (WM_USER).
constexpr int MoveFinished = 0x0401, MoveUnderWay = 0x0400;

class TSimLink : public TMachLink {
public:
    using TMachLink::TMachLink;
    std::function<std::unique_ptr<TBasicController>(int)> Make;
    std::unique_ptr<TBasicController> CreateController(int Type) override { return Make(Type); }
};

class LinkResumeTest : public ::testing::Test, protected test::TSimSession {
protected:
    LinkResumeTest() {
        TFeedData &f = Data.Feed;
        f.StepsX = f.StepsY = f.StepsZ = f.StepsIV = f.StepsF = 100;
        f.MotorDirectionX = f.MotorDirectionY = f.MotorDirectionZ = f.MotorDirectionIV = 1;
        f.MaximumRateX = f.MaximumRateY = f.MaximumRateZ = 1200;
        TMachineCapability &c = Data.MachineCapability;
        c.TravelXPlus = 300;
        c.TravelYPlus = 200;
        c.TravelZMinus = -100;
        Data.Spindle.MinimumSpeed = 100;
        Data.Spindle.MaximumSpeed = 5000;
        Data.Home = {0, 0, 0, 600};
        Data.Communications = {19200, 1, 2};
        Data.Communications.ControlType = 5;
        Data.Communications.PollingDelay = 5;
        Link.Make = [this](int) -> std::unique_ptr<TBasicController> {
            auto c = std::make_unique<TController>();
            c->SettingsFile = Rig.Settings;
            c->Worker().Clock = [this] { return Rig.Now.load(); };
            Loop.Worker = &c->Worker();
            Controller = c.get();
            return c;
        };
        Link.Convertor = &Convert;
        Link.MachineData = &Data;
        Link.NotifyWindow = [this](int Message) {
            Loop.Post([this, Message] {
                if (Message == MoveFinished || Message == MoveUnderWay)
                    Link.InPositionChanged(nullptr, Message == MoveFinished);
            });
        };
        Link.OnMachineError = [this](TObject *, int, const std::string &Caption,
                                     const std::string &Message, const std::string &) {
            Errors.push_back(Caption + ": " + Message);
        };
        Link.SetUnits(Metric);
    }

    bool Connect() {
        Rig.Start();
        if (!Link.Initialise())
            return false;
        Link.MarkAllHomed();
        Link.SetMachineMode(modeAuto);
        Start();
        return true;
    }
    // The engine's start and stop as the machine sees them.
    void Start() {
        Link.OnBlockDone = [this](TObject *) { ++Done; };
        Link.SetCycleState(csRunning);
        Link.CycleStart();
    }
    void Stop() {
        Link.SetCycleState(csStopped);
        Link.OnBlockDone = nullptr;
        Link.Stop();
    }
    // Serves the loop until Done holds, at most LimitMs of the test clock.
    bool Until(const std::function<bool()> &Done, int64_t LimitMs = 60000) {
        int64_t end = Loop.NowMs() + LimitMs;
        while (Loop.NowMs() < end && !Done())
            Loop.ProcessMessages();
        return Done();
    }
    void Serve(int64_t Ms) {
        Until([] { return false; }, Ms);
    }
    // One block through the machine's pipeline, waited for to its end.
    void Run(const TCNC_data &Block) {
        int before = Done;
        Link.ProcessCNCData(Block);
        ASSERT_TRUE(Until([&] { return Done > before; }));
    }
    TXYZ Position() {
        TXYZ p;
        Link.GetMachinePosition(p);
        return p;
    }

    TRead_Machinedata_file Data;
    TConvert Convert{nullptr, &Data};
    TSimLink Link{nullptr};
    TController *Controller = nullptr;
    int Done = 0;
    std::vector<std::string> Errors;
};

TCNC_data Block(int Motion, double X, double Y, double F) {
    TCNC_data d;
    d.Motion = Motion;
    d.X = X;
    d.Y = Y;
    d.Z = 0;
    d.Feed = F;
    d.Plane = 17;
    d.LookAhead = false;
    return d;
}

TCNC_data Arc(double X, double Y, double CX, double CY, double Sweep, double F) {
    TCNC_data d = Block(2, X, Y, F);
    d.I = CX;
    d.J = CY;
    d.K = 0;
    d.Sweep = Sweep;
    d.Radius = std::hypot(X - CX, Y - CY);
    return d;
}

// From X20 Y10 at F600 (1000 steps a second): a line to X40 Y10, the
// clockwise quarter arc about X30 Y10 to X30 Y20, a full circle about
// X30 Y10; each is stopped after StopAfterMs and started again.
TEST_F(LinkResumeTest, AStartAfterAStopFinishesTheInterruptedMove) {
    struct TCase {
        const char *Name;
        TCNC_data Move;
        int StopAfterMs;
        double EndX, EndY; // steps
        const char *Command;
    } cases[] = {
        {"line", Block(1, 40, 10, 600), 900, 4000, 1000, "<EOT>VA6"},
        {"quarter arc", Arc(30, 20, 30, 10, 90, 600), 700, 3000, 2000, "<EOT>CA3"},
        {"full circle", Arc(20, 10, 30, 10, 0, 600), 2500, 2000, 1000, "<EOT>CA3"},
    };
    ASSERT_TRUE(Connect());
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Run(Block(1, 20, 10, 600));
        int before = Done;
        Link.ProcessCNCData(c.Move);
        Serve(c.StopAfterMs);
        ASSERT_EQ(Done, before) << "the move ended before the stop";
        Stop();
        Serve(500);
        TXYZ stopped = Position();
        EXPECT_FALSE(std::fabs(double(stopped.X) - c.EndX) < 2 &&
                     std::fabs(double(stopped.Y) - c.EndY) < 2)
            << "stopped at the end already";
        size_t from = Rig.Frames().size();
        Start();
        EXPECT_EQ(Done, before) << "the next block was asked for before the move ended";
        ASSERT_TRUE(Until([&] { return Done > before; }));
        EXPECT_EQ(Done, before + 1);
        Serve(300);
        TXYZ end = Position();
        EXPECT_NEAR(double(end.X), c.EndX, 2);
        EXPECT_NEAR(double(end.Y), c.EndY, 2);
        std::vector<std::string> sent = Rig.FramesSince(from);
        auto moves = std::count_if(sent.begin(), sent.end(), [](const std::string &f) {
            return f.rfind("<EOT>VA", 0) == 0 || f.rfind("<EOT>MA", 0) == 0 ||
                   f.rfind("<EOT>CA", 0) == 0;
        });
        EXPECT_EQ(moves, 1);
        EXPECT_NE(std::find_if(sent.begin(), sent.end(),
                               [&](const std::string &f) { return f.rfind(c.Command, 0) == 0; }),
                  sent.end());
    }
    EXPECT_TRUE(Errors.empty()) << Errors[0];
}

} // namespace
} // namespace orv
