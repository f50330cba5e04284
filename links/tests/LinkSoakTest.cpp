// A seeded soak of the framed link on the test clock: short programs (a
// rapid move and the same again, an M code with its handshake, a plunge
// and the same again, a full circle, a quarter arc, a relative move, a Z
// homing, the stop) against the
// controller simulator, each frame from the PC with a random fault of the
// line (refusals with the motion bits, garbled and lost bytes either way,
// a frame's EOT or ETX lost, late duplicate ACKs, delayed and damaged
// replies, reads that lose their first letter and are answered "er"),
// now and then two lost bytes that keep the XOR (in a move, a comms write
// or a status reply), and moves refused while the axes move. Every run
// carries out exactly the program's frames, in order (a stop or a move to
// where the axes stand may go twice: the second does nothing), or ends
// with the link's report naming a frame: no run goes on with a write lost
// or doubled.

#include "links/Controller.h"
#include "links/LineTiming.h"
#include "links/LowLevel.h"
#include "links/tests/LinkRig.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace orv {
namespace {

struct TSoakFigures {
    int Runs = 0, Faults = 0, Exact = 0, Stopped = 0, Lost = 0, Doubled = 0, Hung = 0;
};

std::string W(const std::string &Command, int Channel, const std::string &Payload) {
    return frames::Printable(frames::WriteFrame(Command, Channel, Payload));
}

// One run: its own simulator, line and controller.
class TSoakRun {
public:
    explicit TSoakRun(unsigned Seed) : FSeed(Seed) {
        FController.SettingsFile = FRig.Settings;
        FController.Worker().Clock = [this] { return FRig.Now.load(); };
        FController.SpindleMaximum = 10000;
        FController.HomeFeed = 100000;
        FController.SetErrorHandler(
            [this](TObject *, int, const std::string &, const std::string &,
                   const std::string &Details) { FErrors.push_back(Details); });
        FController.SetPollingDelay(5);
        FLoop.Worker = &FController.Worker();
        FLoop.StepMs = 40;
    }

    // The program's frames, as the controller must carry them out.
    static std::vector<std::string> Expected() {
        return {W("MB", 6, "03,100000"),
                W("MA", 6, "6000,6000,0"),
                W("MA", 6, "6000,6000,0"),
                W("MB", 6, "04,1000"),
                W("MB", 6, "18,3"),
                W("MB", 6, "01,18"),
                W("VA", 6, "6000,6000,-600"),
                W("VA", 6, "6000,6000,-600"),
                W("CA", 3, "4000,6000,-360.0"),
                W("CA", 3, "4000,6000,-90.0"),
                W("MR", 2, "600"),
                W("HS", 6, "100000,100000,100000"),
                W("HM", 2, "0"),
                W("ST", 6, "")};
    }

    // Runs the program; adds this run's outcome to Figures.
    void Run(TSoakFigures &Figures) {
        FRig.Start();
        ASSERT_TRUE(FController.Open(1, 19200, 2, false)) << "a clean connection";
        size_t base = WithoutCorrected(CarriedOut()).size();
        AddFaults();
        bool finished = Program();
        for (int i = 0; i < 30; ++i)
            FLoop.ProcessMessages(); // late answers, the stop and the report
        std::vector<std::string> done = WithoutCorrected(CarriedOut());
        done.erase(done.begin(), done.begin() + long(std::min(base, done.size())));
        ++Figures.Runs;
        Figures.Faults += FRig.Sim.FaultsInjected();
        if (!FController.Connected()) {
            ++Figures.Stopped;
            if (std::getenv("ORV_SOAK_REPORTS") && !FErrors.empty())
                std::printf("seed %u stopped: %s\n", FSeed, FErrors[0].c_str());
            ASSERT_FALSE(FErrors.empty()) << "stopped without a report, seed " << FSeed;
            EXPECT_NE(FErrors[0].find("<EOT>"), std::string::npos)
                << "the report names no frame, seed " << FSeed << ": " << FErrors[0];
            return;
        }
        // A stop, or a move to where the axes stand, carried out again
        // leaves the machine as the first did: the lists are compared in
        // effect.
        done = InEffect(done);
        std::vector<std::string> want = InEffect(Expected());
        if (done == want && finished) {
            ++Figures.Exact;
            return;
        }
        if (!finished)
            ++Figures.Hung;
        else if (done.size() < want.size())
            ++Figures.Lost;
        else
            ++Figures.Doubled;
        ADD_FAILURE() << "seed " << FSeed << (finished ? "" : ": a wait never ended")
                      << "\n  carried out: " << Join(done) << "\n  program:     " << Join(want);
    }

private:
    void AddFaults() {
        std::mt19937 pick(FSeed);
        TSimFault busy;
        busy.Kind = TSimFault::RefuseMoving;
        busy.Count = -1;
        FRig.Sim.AddFault(busy);
        // Now and then two equal bytes lost, which keeps the XOR: in a move
        // frame (carried out elsewhere) or in a status reply.
        static const char *const xorTargets[] = {"MA6", "VA6", "ZZ6", "MR2", "MB603", "MB604"};
        if (pick() % 4 == 0) {
            TSimFault x;
            x.Kind = TSimFault::XorDrop;
            x.Match = xorTargets[pick() % 6];
            FRig.Sim.AddFault(x);
        }
        using K = TSimFault;
        FRig.Sim.SetFaultRate(FSeed, 12,
                              {K::Nak, K::GarbleByte, K::GarbleAnswer, K::DropByte, K::NoAck,
                               K::LateDuplicateAck, K::LateDuplicateAck, K::LoseEnd, K::DropIn,
                               K::BadCheck, K::StatusBeforeCheck, K::DelayByte});
    }

    // The steps of the program as the machine link takes them: each move
    // once the one before has ended, the M code until its handshake is
    // back at 0. False when a wait never ended on a live line.
    bool Program() {
        auto idle = [this] { return Until([this] { return FController.IsIdle(); }); };
        auto handshake = [this] {
            return Until([this] {
                Extended h = FController.ReadComms(1);
                return HasCommsValue(h) && h == 0;
            });
        };
        FController.WriteComms(3, 100000);
        FController.MoveRapid(6000, 6000, 0);
        if (!idle())
            return false;
        FController.MoveRapid(6000, 6000, 0); // to where the axes stand
        if (!idle())
            return false;
        FController.WriteComms(4, 1000);
        FController.WriteComms(18, 3);
        if (!handshake())
            return false;
        FController.MoveLinear(6000, 6000, -600, false);
        if (!idle())
            return false;
        FController.MoveLinear(6000, 6000, -600, false);
        if (!idle())
            return false;
        FController.MoveArc(6000, 6000, -600, 4000, 6000, 0, 2000, 360, false, 17);
        if (!idle())
            return false;
        FController.MoveArc(4000, 4000, -600, 4000, 6000, 0, 2000, 90, false, 17);
        if (!idle())
            return false;
        FController.MoveAxisRelative(2, 600);
        if (!idle())
            return false;
        FController.Home(2, 0);
        if (!idle())
            return false;
        FController.Stop();
        return true;
    }

    // Serves the loop until Done or the line has failed; false after 30 s
    // of the test clock with neither.
    bool Until(const std::function<bool()> &Done, int64_t LimitMs = 30000) {
        int64_t end = FLoop.NowMs() + LimitMs;
        while (FLoop.NowMs() < end) {
            if (!FController.Connected() || Done())
                return true;
            FLoop.ProcessMessages();
        }
        return !FController.Connected() || Done();
    }

    std::vector<std::string> CarriedOut() const {
        std::vector<std::string> out;
        for (const TSimLogEntry &e : FRig.Sim.Log())
            if (e.Direction == '=' && e.Kind == "done")
                out.push_back(e.Bytes);
        return out;
    }
    // A comms write taken with another value (two equal bytes lost) and
    // written again at once with the right one: the first is left out.
    static std::vector<std::string> WithoutCorrected(const std::vector<std::string> &Frames) {
        std::vector<std::string> out;
        for (size_t i = 0; i < Frames.size(); ++i) {
            const std::string &f = Frames[i];
            bool corrected = f.rfind("<EOT>MB6", 0) == 0 && i + 1 < Frames.size() &&
                             Frames[i + 1] != f && Frames[i + 1].compare(0, 11, f, 0, 11) == 0;
            if (!corrected)
                out.push_back(f);
        }
        return out;
    }
    // Frames that repeat the one before with no effect of their own left
    // out: a stop again, an absolute move to where the last one ended.
    static std::vector<std::string> InEffect(const std::vector<std::string> &Frames) {
        std::vector<std::string> out;
        for (const std::string &f : Frames) {
            bool again = !out.empty() && out.back() == f &&
                         (f.rfind("<EOT>ST6", 0) == 0 || f.rfind("<EOT>MA6", 0) == 0 ||
                          f.rfind("<EOT>VA6", 0) == 0);
            if (!again)
                out.push_back(f);
        }
        return out;
    }
    static std::string Join(const std::vector<std::string> &Frames) {
        std::string text;
        for (const std::string &f : Frames)
            text += " " + f;
        return text;
    }

    unsigned FSeed;
    test::TSimRig FRig;
    test::TSimLoop FLoop{FRig};
    TEventLoopScope FLoopScope{FLoop};
    TScriptedMessages FMessages;
    TMessageServiceScope FMessagesScope{FMessages};
    TController FController;
    std::vector<std::string> FErrors;
};

// Four shards of seeds, so the suite runs them side by side.
class LinkSoakTest : public ::testing::TestWithParam<int> {
protected:
    // A frame goes again after 300 ms of the test clock (1 s on a
    // machine): more than the 200 ms a duplicate may take, fewer steps.
    void SetUp() override { LineResendMs() = 300; }
    void TearDown() override { LineResendMs() = FSavedResend; }
    int FSavedResend = LineResendMs().load();
};

constexpr int RunsPerShard = 50;

TEST_P(LinkSoakTest, EveryFrameOnceOrTheRunStopsNamingIt) {
    TSoakFigures f;
    for (int i = 0; i < RunsPerShard; ++i) {
        unsigned seed = unsigned(GetParam() * RunsPerShard + i + 1);
        SCOPED_TRACE(seed);
        TSoakRun run(seed);
        run.Run(f);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("runs", f.Runs);
    RecordProperty("faults", f.Faults);
    RecordProperty("stopped", f.Stopped);
    std::printf("soak shard %d: %d runs, %d faults injected, %d exact, %d stopped with a message "
                "naming the frame, %d lost, %d doubled, %d hung\n",
                GetParam(), f.Runs, f.Faults, f.Exact, f.Stopped, f.Lost, f.Doubled, f.Hung);
    EXPECT_EQ(f.Lost, 0);
    EXPECT_EQ(f.Doubled, 0);
    EXPECT_EQ(f.Hung, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LinkSoakTest, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace orv
