// The Control Type 5 controller over a pseudo-terminal to the simulator:
// the connection sequence, comms writes and reads, moves, outputs and
// inputs, and the line's faults (NAKs, garbled and lost bytes, bad check
// bytes, late acknowledgements, a frame never acknowledged); and the
// simulator keeping an open guard readable through entry 99.

#include "links/Controller.h"
#include "links/LinkViews.h"
#include "links/LowLevel.h"
#include "links/tests/LinkRig.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace orv {
namespace {

struct TErrorReport {
    std::string Caption, Message, Details;
};

class ControllerLinkTest : public ::testing::Test {
protected:
    ControllerLinkTest() {
        Controller.SettingsFile = Rig.Settings;
        Controller.Worker().Clock = [this] { return Rig.Now.load(); };
        Controller.Worker().KeepSendLog = true;
        Controller.SpindleMaximum = 10000;
        Controller.SetErrorHandler([this](TObject *, int, const std::string &Caption,
                                          const std::string &Message, const std::string &Details) {
            Errors.push_back({Caption, Message, Details});
        });
        // The worker thread notifies: the note reaches the test through the
        // event loop, as it reaches the program's window, never the test's
        // own vector from that thread (which may be gone before the worker
        // has ended).
        Controller.NotifyWindow = [this](int Message) {
            Loop.Post([this, Message] { Notes.push_back(Message); });
        };
        Controller.SetPollingDelay(5);
        Loop.Worker = &Controller.Worker();
    }

    bool Open() {
        Rig.Start();
        bool ok = Controller.Open(1, 19200, 2, false);
        Baseline = Rig.Frames().size();
        DoneBaseline = 0;
        DoneBaseline = CarriedOut().size();
        return ok;
    }
    // Write frames since Open.
    std::vector<std::string> Written() const {
        std::vector<std::string> all = Rig.Frames();
        return {all.begin() + long(std::min(Baseline, all.size())), all.end()};
    }
    static std::string W(const std::string &Command, int Channel, const std::string &Payload) {
        return frames::Printable(frames::WriteFrame(Command, Channel, Payload));
    }
    void Fault(TSimFault::TKind Kind, const std::string &Match, int Count = 1,
               int NakValue = 0x81) {
        TSimFault f;
        f.Kind = Kind;
        f.Match = Match;
        f.Count = Count;
        f.NakValue = NakValue;
        Rig.Sim.AddFault(f);
    }
    // The write frames the simulator carried out since Open, in order.
    std::vector<std::string> CarriedOut() const {
        std::vector<std::string> out;
        for (const TSimLogEntry &e : Rig.Sim.Log())
            if (e.Direction == '=' && e.Kind == "done")
                out.push_back(e.Bytes);
        return {out.begin() + long(std::min(DoneBaseline, out.size())), out.end()};
    }
    void FaultDelayed(TSimFault::TKind Kind, const std::string &Match, int DelayMs) {
        TSimFault f;
        f.Kind = Kind;
        f.Match = Match;
        f.DelayMs = DelayMs;
        Rig.Sim.AddFault(f);
    }
    // Idle at X, Y, Z by the worker's latch.
    bool IdleAt(int32_t X, int32_t Y, int32_t Z) {
        return Until([&] {
            int32_t x = 0, y = 0, z = 0;
            return Controller.IsIdle() && Controller.GetPosition(x, y, z) && x == X && y == Y &&
                   z == Z;
        });
    }
    // The run was ended with a report naming Frame.
    bool StoppedNaming(const std::string &Frame) {
        Loop.ProcessMessages();
        return !Controller.Connected() && Errors.size() == 1 &&
               Errors[0].Message == "LowLevel Link Fault" && Errors[0].Details.rfind(Frame, 0) == 0;
    }
    // Serves messages until Done, for at most LimitMs of the test clock:
    // each step waits for the simulator and the worker, so how long the
    // wait lasts in real time does not matter.
    bool Until(const std::function<bool()> &Done, int64_t LimitMs = 60000) {
        int64_t end = Loop.NowMs() + LimitMs;
        while (Loop.NowMs() < end) {
            if (Done())
                return true;
            Loop.ProcessMessages();
        }
        return Done();
    }

    test::TSimRig Rig;
    test::TSimLoop Loop{Rig};
    TEventLoopScope LoopScope{Loop};
    TScriptedMessages Messages;
    TMessageServiceScope MessagesScope{Messages};
    TController Controller;
    std::vector<TErrorReport> Errors;
    std::vector<int> Notes;
    size_t Baseline = 0, DoneBaseline = 0;
};

TEST_F(ControllerLinkTest, OpenAsksVersionAndSendsTheStartSequence) {
    ASSERT_TRUE(Open());
    std::vector<std::string> reads;
    for (const std::string &r : Rig.Frames("read"))
        if (r != "<EOT>ZZ6<ENQ>")
            reads.push_back(r);
    // The overrides read otherwise than the copy holds (0) are read again
    // before they are taken.
    ASSERT_GE(reads.size(), 6u);
    reads.resize(6);
    EXPECT_EQ(reads,
              (std::vector<std::string>{"<EOT>VN6<ENQ>", "<EOT>MB619<ENQ>", "<EOT>MB65<ENQ>",
                                        "<EOT>MB65<ENQ>", "<EOT>MB66<ENQ>", "<EOT>MB66<ENQ>"}));
    EXPECT_EQ(Rig.Frames(), (std::vector<std::string>{W("MB", 6, "20,60"), W("MB", 6, "01,20"),
                                                      W("MB", 6, "15,10000"), W("CT", 6, "")}));
    std::string version;
    Controller.GetVersion(version);
    EXPECT_EQ(version, "vnCorvane Mint 5.04");
    EXPECT_EQ(Controller.FeedOverride, 100);
    EXPECT_TRUE(Controller.IsSafe());
}

TEST_F(ControllerLinkTest, CommsWrites) {
    ASSERT_TRUE(Open());
    struct TCase {
        int Index;
        Extended Value;
        std::vector<std::string> Frames;
    } cases[] = {
        {18, 3, {W("MB", 6, "18,3"), W("MB", 6, "01,18")}},
        {7, 3, {W("MB", 6, "07,3"), W("MB", 6, "01,07")}},
        {5, 100, {W("MB", 6, "05,100")}},
        {3, 2.5, {W("MB", 6, "03,2.5")}},
        {120, 1, {}},
        {255, 1, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Index);
        Baseline = Rig.Frames().size();
        Controller.WriteComms(c.Index, c.Value);
        EXPECT_EQ(Written(), c.Frames);
    }
    EXPECT_EQ(double(Controller.Worker().Comms(7)), 3.0);
    EXPECT_EQ(double(Controller.ReadComms(5)), 100.0);
    EXPECT_FALSE(HasCommsValue(Controller.ReadComms(150)));
}

TEST_F(ControllerLinkTest, MovesOutputsAndInputs) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000); // moves take a few ms
    // Each move once the one before has ended, as in a run.
    auto idle = [this] { ASSERT_TRUE(Until([this] { return Controller.IsIdle(); })); };
    Controller.MoveArc(0, 0, 0, 100, 200, 0, 50, 90, false, 17);
    idle();
    Controller.MoveArc(0, 0, 0, 100, 200, 0, 50, 360, false, 17);
    idle();
    Controller.MoveRapid(1, 2, 3);
    idle();
    Controller.MoveLinear(4, 5, 6, true);
    idle();
    Controller.MoveAxisAbsolute(2, -40);
    idle();
    Controller.MoveAxisRelative(1, 25);
    idle();
    Controller.SetOutput(3, "1");
    Controller.SetOutput(9, "0");
    Controller.Stop();
    EXPECT_EQ(Written(), (std::vector<std::string>{
                             W("CA", 3, "100,200,-90.0"), W("CA", 3, "100,200,-360.0"),
                             W("MA", 6, "1,2,3"), W("VA", 6, "4,5,6"), W("MA", 2, "-40"),
                             W("MR", 1, "25"), W("O", 0, "31"), W("X", 0, "10"), W("ST", 6, "")}));
    // Inputs 0, 9 and 24 on: field 9 bit 0, field 13 bit 1, field 15 bit 0.
    Rig.Sim.SetInputs(0x01000201);
    ASSERT_TRUE(Until([this] { return Controller.Worker().StatusField(13) == "2"; }));
    struct TCase {
        int Input;
        bool On;
    } cases[] = {{0, true},  {1, false},  {9, true},   {8, false},
                 {24, true}, {31, false}, {40, false}, {-1, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(Controller.ReadInput(c.Input), c.On);
    }
}

// Z homes from -4000 steps at 4000 steps/s: 1 s of the test clock, so the
// axes are still moving when Home returns (after its two 100 ms pauses),
// whenever the worker's next status poll comes.
TEST_F(ControllerLinkTest, HomingAndIdle) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000); // the move there takes 40 ms
    int32_t x, y, z;
    Controller.MoveAxisAbsolute(2, -4000);
    // Its own idle note has come, so the one looked for below is the homing's.
    auto idleNoted = [&] {
        return std::find(Notes.begin(), Notes.end(), WM_USER_MESSAGE + 1) != Notes.end();
    };
    ASSERT_TRUE(Until([&] {
        return Controller.IsIdle() && Controller.GetPosition(x, y, z) && z == -4000 && idleNoted();
    }));
    Notes.clear();
    Baseline = Rig.Frames().size();
    Controller.HomeFeed = 4000;
    Controller.Home(2, 0);
    EXPECT_EQ(Written(), (std::vector<std::string>{W("HS", 6, "4000,4000,4000"), W("HM", 2, "0")}));
    EXPECT_FALSE(Controller.IsIdle());
    ASSERT_TRUE(Until([this] { return Controller.IsIdle(); }));
    EXPECT_TRUE(Controller.GetPosition(x, y, z));
    EXPECT_EQ(z, 0);
    // The worker tells the engine form when the axes became idle.
    EXPECT_TRUE(Until(idleNoted));
}

// An arc through whole turns ends where it started: no read can tell
// whether it ran, so, as a homing, it goes out only once no duplicate of
// the last ACK can still come; an arc that ends elsewhere goes at once.
TEST_F(ControllerLinkTest, AWholeCircleWaitsUntilNoDuplicateCanCome) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    TLowLevel &worker = Controller.Worker();
    worker.KeepSendLog = true;
    // The time the last frame starting with Head went out, once it has.
    auto sentAt = [&](const std::string &Head, size_t From) {
        int64_t at = -1;
        Until([&] {
            const auto log = worker.SendLog();
            for (size_t i = From; i < log.size(); ++i)
                if (frames::Printable(log[i].Frame).rfind(Head, 0) == 0)
                    at = log[i].Time;
            return at >= 0;
        });
        return at;
    };
    struct TCase {
        double Angle;
        bool Waits;
    } cases[] = {{90, false}, {360, true}, {-720, true}, {450, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Angle);
        ASSERT_TRUE(Until([this] { return Controller.IsIdle(); }));
        const size_t from = worker.SendLog().size();
        Controller.WriteComms(7, 3); // acknowledged just before the arc
        Controller.MoveArc(0, 0, 0, 100, 200, 0, 50, c.Angle, false, 17);
        const int64_t write = sentAt("<EOT>MB607,", from), arc = sentAt("<EOT>CA", from);
        ASSERT_GE(write, 0);
        ASSERT_GE(arc, 0);
        if (c.Waits)
            EXPECT_GE(arc - write, 200);
        else
            EXPECT_LT(arc - write, 200);
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ControllerLinkTest, MissingFeedAndTheFeedAfterBackReady) {
    ASSERT_TRUE(Open());
    Controller.SetFeedRate(500);
    Controller.SetFeedRate(9999999);
    EXPECT_EQ(Written(), std::vector<std::string>{W("MB", 6, "03,500")});
    Rig.Sim.ChangeEntry(19, 0);
    ASSERT_TRUE(Until([this] { return !Controller.Worker().Ready(); }));
    EXPECT_FALSE(Controller.IsSafe());
    Rig.Sim.ChangeEntry(19, 1);
    ASSERT_TRUE(Until([this] { return Controller.Worker().BackReady(); }));
    Baseline = Rig.Frames().size();
    Controller.SetFeedRate(9999999);
    EXPECT_EQ(Written(), std::vector<std::string>{W("MB", 6, "03,500")});
    EXPECT_FALSE(Controller.Worker().BackReady());
}

// The guard opens, and closes again while the PC reads entry 19 (the
// announcement comes just before the answer, which still says open): the
// second change is read too, and the feed goes again once ready.
TEST_F(ControllerLinkTest, AChangeAnnouncedWhileTheLastIsReadIsReadToo) {
    ASSERT_TRUE(Open());
    Controller.SetFeedRate(500);
    TSimFault f;
    f.Kind = TSimFault::ChangeWhileRead;
    f.Match = "MB619<ENQ>";
    f.Entry = 19;
    f.Value = 1;
    Rig.Sim.AddFault(f);
    Rig.Sim.ChangeEntry(19, 0);
    ASSERT_TRUE(Until([this] { return Controller.Worker().BackReady(); }));
    EXPECT_TRUE(Controller.Worker().Ready());
    EXPECT_GE(Rig.Count("<EOT>MB619<ENQ>"), 2);
    Baseline = Rig.Frames().size();
    Controller.SetFeedRate(500);
    EXPECT_EQ(Written(), std::vector<std::string>{W("MB", 6, "03,500")});
}

// A changed entry is read through entry 99; an index outside the table is
// not read at all.
TEST_F(ControllerLinkTest, ChangedEntriesOutsideTheTableAreNotRead) {
    ASSERT_TRUE(Open());
    Rig.Sim.ChangeEntry(6, 80);
    ASSERT_TRUE(Until([this] { return Controller.GetSpindleOverride() == 80; }));
    Rig.Sim.SetCommsValue(99, 150);
    Rig.Sim.ChangeEntry(0, 1); // announces entry 0
    ASSERT_TRUE(Until(
        [this] { return Rig.Count("<EOT>MB60<ENQ>") == 0 && Rig.Count("<EOT>MB699<ENQ>") >= 2; }));
    for (int i = 0; i < 20; ++i)
        Loop.ProcessMessages();
    EXPECT_EQ(Rig.Count("<EOT>MB60<ENQ>"), 0);
}

// The status bytes carry no frame number: a late duplicate ACK of one
// frame can come while the next is open, just before the next frame's
// refusal. Coming so soon after the first ACK it is not taken for the
// write's own; the refusal sends the write again. Every write is carried
// out once, in order.
TEST_F(ControllerLinkTest, AStaleAcknowledgementTakesNoFramesPlace) {
    ASSERT_TRUE(Open());
    // No status poll between the writes: the duplicate would come before
    // the poll's reply instead (a read, which no ACK closes), and the
    // refusal would find the second write open (checked, not taken out of
    // turn). The worker polls on idle turns, which run in real time.
    Controller.SetPollingDelay(1000000);
    // The machine's Debug setting shows the link's notes in a trace window.
    std::vector<std::string> notes;
    struct TTrace : TCardTraceView {
        std::vector<std::string> &Lines;
        explicit TTrace(std::vector<std::string> &L) : Lines(L) {}
        void Trace(const std::string &Line) override { Lines.push_back(Line); }
    };
    TLinkViews saved = LinkViews();
    LinkViews().Trace = [&notes] { return std::make_unique<TTrace>(notes); };
    Controller.SetDebug(true);
    LinkViews() = saved;
    struct TCase {
        const char *Name;
        TSimFault::TKind Kind;
        int NakValue;
    } cases[] = {
        {"refused", TSimFault::Nak, 0x81},
        {"refused with status bits", TSimFault::Nak, 0x83},
        {"garbled on the way", TSimFault::GarbleByte, 0},
    };
    int value = 10;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string first = "04," + IntToStr(++value), second = "04," + IntToStr(++value);
        TSimFault duplicate;
        duplicate.Kind = TSimFault::LateDuplicateAck;
        duplicate.Match = first + "<ETX>";
        duplicate.DelayMs = -1; // it comes just before the next frame's answer
        Rig.Sim.AddFault(duplicate);
        Fault(c.Kind, second + "<ETX>", 1, c.NakValue);
        notes.clear();
        size_t before = Written().size();
        Controller.WriteComms(4, value - 1);
        Controller.WriteComms(4, value);
        Controller.WriteComms(3, value);
        ASSERT_TRUE(Until([&] { return Rig.Sim.CommsValue(3) == value; }));
        EXPECT_EQ(Rig.Sim.CommsValue(4), value);
        std::vector<std::string> written = Written();
        written.erase(written.begin(), written.begin() + long(before));
        EXPECT_EQ(written, (std::vector<std::string>{W("MB", 6, first), W("MB", 6, second),
                                                     W("MB", 6, second),
                                                     W("MB", 6, "03," + IntToStr(value))}));
        // Noted for the debug view: the duplicate is not taken for the
        // second write's answer; the refusal behind it sends it again.
        auto all = [&] {
            std::string text;
            for (const std::string &n : notes)
                text += "\n" + n;
            return text;
        };
        auto seen = [&] {
            return std::any_of(notes.begin(), notes.end(), [](const std::string &N) {
                return N.rfind("ACK ", 0) == 0 &&
                       (N.find("may be a duplicate") != std::string::npos ||
                        N.find("out of turn") != std::string::npos);
            });
        };
        EXPECT_TRUE(Until(seen)) << all();
    }
    EXPECT_TRUE(Errors.empty());
}

// Every form of NAK refuses, whatever motion bits it carries: a full
// circle (which ends where it began, so no status could show it was cut)
// and a Z homing refused once with 0x83 go again and are carried out once.
TEST_F(ControllerLinkTest, EveryRefusalIsSentAgain) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    Controller.MoveRapid(8000, 4000, -4000);
    ASSERT_TRUE(IdleAt(8000, 4000, -4000));
    const std::string circle = W("CA", 3, "4000,4000,-360.0");
    Fault(TSimFault::Nak, "CA3", 1, 0x83);
    Controller.MoveArc(8000, 4000, -4000, 4000, 4000, 0, 4000, 360, false, 17);
    ASSERT_TRUE(IdleAt(8000, 4000, -4000));
    EXPECT_EQ(Rig.Count(circle), 2);
    Fault(TSimFault::Nak, "HM2", 1, 0x83);
    Controller.HomeFeed = 100000;
    Controller.Home(2, 0);
    ASSERT_TRUE(IdleAt(8000, 4000, 0));
    EXPECT_EQ(CarriedOut(),
              (std::vector<std::string>{W("MA", 6, "8000,4000,-4000"), circle,
                                        W("HS", 6, "100000,100000,100000"), W("HM", 2, "0")}));
    EXPECT_TRUE(Errors.empty());
}

// A move is done only by a status asked for after it was accepted: the
// rapid move is refused, the read that checks it finds the axes idle where
// they stood, and that must not count as the move's end. Idle is reported
// only at the target, each move once the one before has ended.
TEST_F(ControllerLinkTest, AMoveIsDoneOnlyAtItsTarget) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 20000); // 6000 steps take 300 ms
    TSimFault busy;
    busy.Kind = TSimFault::RefuseMoving;
    busy.Count = -1;
    Rig.Sim.AddFault(busy);
    Fault(TSimFault::Nak, "MA6", 1, 0x83);
    Controller.MoveRapid(6000, 6000, 0);
    ASSERT_TRUE(Until([this] { return Controller.IsIdle(); }));
    int32_t x = 0, y = 0, z = 0;
    EXPECT_TRUE(Controller.GetPosition(x, y, z));
    EXPECT_EQ(x, 6000);
    EXPECT_EQ(y, 6000);
    Controller.MoveLinear(6000, 6000, -600, false);
    EXPECT_TRUE(IdleAt(6000, 6000, -600));
    EXPECT_EQ(CarriedOut(),
              (std::vector<std::string>{W("MA", 6, "6000,6000,0"), W("VA", 6, "6000,6000,-600")}));
    EXPECT_TRUE(Errors.empty());
}

// Stale acknowledgements never take a frame's place: a frame whose ETX is
// lost (no answer) while the last frame's ACK comes again 10 to 150 ms
// late; a refusal followed at once by a stale ACK; a refusal that comes
// behind a stale ACK. Every write is carried out once, in order.
TEST_F(ControllerLinkTest, StaleAcknowledgementsTakeNoFramesPlace) {
    ASSERT_TRUE(Open());
    struct TCase {
        const char *Name;
        TSimFault::TKind Kind;
        int DuplicateMs;
    } cases[] = {
        {"frame end lost, duplicate 10 ms late", TSimFault::LoseEnd, 10},
        {"frame end lost, duplicate 150 ms late", TSimFault::LoseEnd, 150},
        {"refused, duplicate 10 ms late", TSimFault::Nak, 10},
        {"refused with 0x83, duplicate 5 ms late", TSimFault::Nak, 5},
        {"refused behind the duplicate", TSimFault::Nak, -1},
    };
    int value = 100;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Until([] { return false; }, 300);
        DoneBaseline = 0;
        DoneBaseline = CarriedOut().size();
        std::string first = "04," + IntToStr(++value), second = "03," + IntToStr(++value);
        std::string third = "18," + IntToStr(++value);
        FaultDelayed(TSimFault::LateDuplicateAck, first + "<ETX>", c.DuplicateMs);
        Fault(c.Kind, second + "<ETX>", 1, c.DuplicateMs == 5 ? 0x83 : 0);
        Controller.WriteComms(4, value - 2);
        Controller.WriteComms(3, value - 1);
        Controller.WriteComms(18, value);
        ASSERT_TRUE(Until([&] { return Rig.Sim.CommsValue(1) == 0; }));
        EXPECT_EQ(CarriedOut(), (std::vector<std::string>{W("MB", 6, first), W("MB", 6, second),
                                                          W("MB", 6, third), W("MB", 6, "01,18")}));
    }
    EXPECT_TRUE(Errors.empty());
}

// A homing frame whose ETX is lost while the home speed's ACK comes again
// late: the homing is not taken as carried out. It cannot be checked (a
// homing may end where it began), so it goes out only once no duplicate
// can come, and the run ends naming it when it gets no answer.
TEST_F(ControllerLinkTest, ALostHomingIsNeverTakenAsDone) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    Controller.MoveAxisAbsolute(2, -4000);
    ASSERT_TRUE(IdleAt(0, 0, -4000));
    FaultDelayed(TSimFault::LateDuplicateAck, "HS6", 120);
    Fault(TSimFault::LoseEnd, "HM2");
    Controller.HomeFeed = 100000;
    Controller.Home(2, 0);
    ASSERT_TRUE(Until([this] { return StoppedNaming(W("HM", 2, "0")); }));
    EXPECT_FALSE(Controller.IsIdle());
}

// Two equal bytes lost keep the XOR: the rapid move is carried out to the
// wrong place. It ends idle elsewhere than its target: the run ends naming
// it. A status list damaged the same way is read again and passes.
TEST_F(ControllerLinkTest, AMoveEndingElsewhereEndsTheRun) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    Fault(TSimFault::XorDrop, "ZZ6", 1);
    Controller.MoveRapid(6000, 6000, 0);
    ASSERT_TRUE(IdleAt(6000, 6000, 0));
    EXPECT_TRUE(Errors.empty());
    Fault(TSimFault::XorDrop, "VA6", 1);
    Controller.MoveLinear(60000, 60000, 0, false);
    ASSERT_TRUE(Until([this] { return StoppedNaming(W("VA", 6, "60000,60000,0")); }))
        << (Errors.empty() ? "" : Errors[0].Details);
    EXPECT_NE(Errors[0].Details.find("not at its end (60000,60000,0)"), std::string::npos)
        << Errors[0].Details;
    EXPECT_FALSE(Controller.IsIdle());
}

// The version read is asked again when its request loses a byte; three
// reads without an answer say so.
TEST_F(ControllerLinkTest, TheVersionReadIsAskedAgain) {
    Fault(TSimFault::LoseEnd, "VN6");
    ASSERT_TRUE(Open());
    EXPECT_EQ(Rig.Count("<EOT>VN6<ENQ>"), 2);
}

TEST_F(ControllerLinkTest, AVersionReadNeverAnsweredIsNamed) {
    Fault(TSimFault::LoseEnd, "VN6", -1);
    Messages.ClearLog();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Rig.Count("<EOT>VN6<ENQ>"), 3);
    ASSERT_FALSE(Messages.Log().empty());
    EXPECT_NE(Messages.Log().back().Text.find("did not answer the version read"), std::string::npos)
        << Messages.Log().back().Text;
}

// A write carried out whose acknowledgement is lost is found on the
// controller and not sent again: two deliberate identical jogs move the
// axis twice, an arc turns once, and the M-code handshake (entry 1, back
// at 0 when its command completed) starts one command.
TEST_F(ControllerLinkTest, AWriteWhoseAcknowledgementIsLostIsCarriedOutOnce) {
    ASSERT_TRUE(Open());
    auto idleAt = [this](int32_t X, int32_t Y) {
        return Until([&] {
            int32_t x = 0, y = 0, z = 0;
            return Controller.IsIdle() && Controller.GetPosition(x, y, z) && x == X && y == Y;
        });
    };
    Rig.Sim.SetCommsValue(3, 100000); // moves take a few ms
    ASSERT_TRUE(idleAt(0, 0));
    Fault(TSimFault::NoAck, "MR1", 1);
    Controller.MoveAxisRelative(1, 25);
    ASSERT_TRUE(idleAt(0, 25));
    Controller.MoveAxisRelative(1, 25);
    EXPECT_TRUE(idleAt(0, 50));
    EXPECT_EQ(Rig.Count(W("MR", 1, "25")), 2);

    Fault(TSimFault::DropByte, "CA3", 1);
    Controller.MoveArc(0, 0, 0, 0, 0, 0, 0, 90, false, 17);
    EXPECT_TRUE(idleAt(50, 0)) << "a quarter turn about the origin, clockwise";
    EXPECT_EQ(Rig.Count(W("CA", 3, "0,0,-90.0")), 1);

    Fault(TSimFault::NoAck, "01,18<ETX>", 1);
    Controller.WriteComms(18, 3);
    EXPECT_TRUE(Controller.LastSendOk());
    EXPECT_EQ(Rig.Count(W("MB", 6, "01,18")), 1);
    EXPECT_TRUE(Errors.empty());
}

// Every NAK, whatever its motion bits, sends the frame again (one with
// the stop bit is the emergency stop's, after which only a stop goes). A
// write whose answer is lost is read back first (the simulator carries out
// every write it takes, so a blind resend would carry it out twice); every
// other is read back once acknowledged: one read each.
TEST_F(ControllerLinkTest, LineFaultsCostAResendEach) {
    ASSERT_TRUE(Open());
    struct TCase {
        const char *Name;
        TSimFault::TKind Kind;
        int NakValue;
        int Sends;
    } cases[] = {
        {"NAK 0x81", TSimFault::Nak, 0x81, 2},
        {"NAK 0x83", TSimFault::Nak, 0x83, 2},
        {"NAK 0x91", TSimFault::Nak, 0x91, 2},
        {"NAK 0xA1", TSimFault::Nak, 0xA1, 2},
        {"garbled frame", TSimFault::GarbleByte, 0, 2},
        {"garbled acknowledgement", TSimFault::GarbleAnswer, 0, 1},
        {"lost acknowledgement", TSimFault::DropByte, 0, 1},
        {"no acknowledgement", TSimFault::NoAck, 0, 1},
        {"late duplicate acknowledgement", TSimFault::LateDuplicateAck, 0, 1},
        {"delayed byte", TSimFault::DelayByte, 0, 1},
    };
    int value = 1;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string payload = "04," + IntToStr(++value);
        // Past the time a duplicate of the last case's ACK could come.
        Until([] { return false; }, 300);
        int checks = Rig.Count("<EOT>MB64<ENQ>");
        Fault(c.Kind, payload + "<ETX>", 1, c.NakValue);
        Controller.WriteComms(4, value);
        EXPECT_TRUE(Controller.LastSendOk());
        // The simulator's thread applies the frame after it acknowledges it.
        EXPECT_TRUE(Until([&] { return Rig.Sim.CommsValue(4) == value; })) << Rig.Sim.CommsValue(4);
        EXPECT_EQ(Rig.Count(W("MB", 6, payload)), c.Sends);
        EXPECT_EQ(Rig.Count("<EOT>MB64<ENQ>") - checks, 1);
    }
    // The late acknowledgement took nothing from the next frame.
    Controller.WriteComms(3, 700);
    EXPECT_TRUE(Until([&] { return Rig.Sim.CommsValue(3) == 700; }));
    EXPECT_TRUE(Errors.empty()) << Errors[0].Details;
}

TEST_F(ControllerLinkTest, RepliesWithFaults) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(5, 90);
    // The copy takes the new value first (read twice): each row counts the
    // sends its fault costs.
    ASSERT_EQ(double(Controller.ReadComms(5)), 90.0);
    struct TCase {
        const char *Name;
        TSimFault::TKind Kind;
        int Sends;
    } cases[] = {
        {"bad check byte", TSimFault::BadCheck, 2},
        {"status byte before the check byte", TSimFault::StatusBeforeCheck, 1},
        {"garbled reply", TSimFault::GarbleAnswer, 2},
        {"lost reply byte", TSimFault::DropByte, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int before = Rig.Count("<EOT>MB65<ENQ>");
        Fault(c.Kind, "MB65<ENQ>");
        EXPECT_EQ(double(Controller.ReadComms(5)), 90.0);
        EXPECT_EQ(Rig.Count("<EOT>MB65<ENQ>") - before, c.Sends);
    }
}

// The frame goes 21 times, 1 s apart, then one error report (the link
// shows it: no box of the worker's own); the command's handshake is never
// sent. The first time-out reads the entry back (three reads without an
// answer: the check is not tried again). The line is dead from then on: no write, read or
// status poll goes out, only one stop (with its resends) however often the
// stop is asked for, and its give-up is not reported again.
TEST_F(ControllerLinkTest, AFrameNeverAcknowledgedFailsTheLineOnce) {
    ASSERT_TRUE(Open());
    // The controller hangs as the write arrives: a status poll still open
    // when the write is asked for gets its answer first.
    Fault(TSimFault::Freeze, "07,3<ETX>");
    Messages.ClearLog();
    int64_t start = Rig.Now.load();
    Controller.WriteComms(7, 3);
    EXPECT_FALSE(Controller.LastSendOk());
    std::string frame = W("MB", 6, "07,3");
    std::vector<int64_t> times;
    for (const TLowLevel::TSent &s : Controller.Worker().SendLog())
        if (frames::Printable(s.Frame) == frame)
            times.push_back(s.Time);
    ASSERT_EQ(times.size(), 21u);
    EXPECT_EQ(Rig.Count(frame), 21);
    EXPECT_EQ(Rig.Count("<EOT>MB67<ENQ>"), 3);
    EXPECT_LT(times[0] - start, 100);
    // 1 s without an answer (the first also 3 s for the check's three
    // reads), then the 10 ms pause before the frame goes again. Each check
    // read and the resend after them take the clock afresh once the worker
    // has seen the time-out, so each may start one 10 ms step late.
    EXPECT_GE(times[1] - times[0], 4010);
    EXPECT_LE(times[1] - times[0], 4050);
    for (size_t i = 2; i < times.size(); ++i)
        EXPECT_EQ(times[i] - times[i - 1], 1010) << i;
    EXPECT_EQ(Rig.Count(W("MB", 6, "01,07")), 0);
    Loop.ProcessMessages();
    EXPECT_TRUE(Messages.Log().empty());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Caption, "ERROR");
    EXPECT_EQ(Errors[0].Message, "LowLevel Timed Out");
    EXPECT_EQ(Errors[0].Details, "Major problem sending" + frame + "(MB)");
    EXPECT_FALSE(Controller.Connected());

    size_t sent = Controller.Worker().SendLog().size();
    Controller.WriteComms(7, 4);
    EXPECT_FALSE(Controller.LastSendOk());
    EXPECT_FALSE(HasCommsValue(Controller.ReadComms(19)));
    Controller.MoveLinear(1, 2, 3, false);
    for (int i = 0; i < 200; ++i)
        Loop.ProcessMessages(); // 2 s: 40 status polls on a live line
    EXPECT_EQ(Controller.Worker().SendLog().size(), sent);

    Controller.Stop();
    Controller.Stop();
    EXPECT_EQ(Rig.Count(W("ST", 6, "")), 21);
    EXPECT_EQ(Controller.Worker().SendLog().size(), sent + 21);
    for (int i = 0; i < 10; ++i)
        Loop.ProcessMessages();
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Messages.Log().empty());
}

// A write asked for while the status poll goes unanswered waits for the
// poll's give-up, which fails the line: it is not sent on the dead line.
TEST_F(ControllerLinkTest, AWriteWaitingWhileThePollIsGivenUpIsNotSent) {
    ASSERT_TRUE(Open());
    Fault(TSimFault::NoAck, "ZZ6<ENQ>", -1);
    const std::string poll = "<EOT>ZZ6<ENQ>";
    // A poll gone a second without its answer gets none.
    ASSERT_TRUE(Until([&] {
        return frames::Printable(Controller.Worker().LastFrame()) == poll &&
               Controller.Worker().ResendCount() >= 1;
    }));
    Controller.WriteComms(7, 3);
    EXPECT_FALSE(Controller.LastSendOk());
    EXPECT_FALSE(Controller.Connected());
    EXPECT_EQ(Rig.Count(W("MB", 6, "07,3")), 0);
    Loop.ProcessMessages();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Details, "Major problem sending" + poll + "(ZZ)");
}

// A read that gets no reply gives no value: never the previous reply.
TEST_F(ControllerLinkTest, AnUnansweredReadGivesNoValue) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(double(Controller.ReadComms(1)), 0.0);
    Fault(TSimFault::NoAck, "MB61<ENQ>", -1);
    int before = Rig.Count("<EOT>MB61<ENQ>");
    EXPECT_FALSE(HasCommsValue(Controller.ReadComms(1)));
    EXPECT_EQ(Rig.Count("<EOT>MB61<ENQ>") - before, 21);
}

TEST_F(ControllerLinkTest, UnsupportedPortOrRateFailsTheConnection) {
    Rig.Start();
    struct TCase {
        int Port, Baud;
        const char *Text;
    } cases[] = {{7, 19200, "COM Port Number unsupported"},
                 {0, 19200, "COM Port Number unsupported"},
                 {1, 57600, "Baud Rate Number unsupported"},
                 {1, 300, "Baud Rate Number unsupported"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        Messages.ClearLog();
        TController other;
        other.SettingsFile = Rig.Settings;
        EXPECT_FALSE(other.Open(c.Port, c.Baud, 1, false));
        ASSERT_EQ(Messages.Log().size(), 1u);
        EXPECT_NE(Messages.Log()[0].Text.find(c.Text), std::string::npos);
    }
    EXPECT_TRUE(Rig.Frames("read").empty());
}

TEST_F(ControllerLinkTest, AMissingDeviceIsNamedByItsPort) {
    Rig.Start();
    TController other;
    other.SettingsFile =
        Rig.Temp.Write("missing.ini", "[Serial Ports]\nCOM2=/dev/orv-no-such-port\n");
    Messages.ClearLog();
    EXPECT_FALSE(other.Open(2, 9600, 1, false));
    ASSERT_EQ(Messages.Log().size(), 1u);
    EXPECT_EQ(Messages.Log()[0].Text.rfind("Error Locating COM2", 0), 0u);
    EXPECT_NE(Messages.Log()[0].Text.find("/dev/orv-no-such-port"), std::string::npos);
}

// An acknowledgement that may be a duplicate of an earlier one (here:
// every one after the first, the window made wide) leaves a move in doubt
// only where the two readings differ in effect. A move to where the axes
// stand leaves them there either way: it is done once acknowledged, as
// the second of two equal moves and the tool-change position reached
// twice. A move elsewhere is found carried out by the status polls.
TEST_F(ControllerLinkTest, AMoveToWhereTheAxesStandIsDoneOnceAcknowledged) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    Controller.Worker().DuplicateWindowMs = 1000000;
    struct TStep {
        const char *Name;
        std::function<void()> Move;
        int32_t X, Y, Z;
        std::string Frame;
    } steps[] = {
        {"a rapid move to where the axes stand", [&] { Controller.MoveRapid(0, 0, 0); }, 0, 0, 0,
         W("MA", 6, "0,0,0")},
        {"a move elsewhere", [&] { Controller.MoveLinear(4000, 2000, 0, false); }, 4000, 2000, 0,
         W("VA", 6, "4000,2000,0")},
        {"the same move again", [&] { Controller.MoveLinear(4000, 2000, 0, false); }, 4000, 2000, 0,
         W("VA", 6, "4000,2000,0")},
        {"a relative move of no length", [&] { Controller.MoveAxisRelative(2, 0); }, 4000, 2000, 0,
         W("MR", 2, "0")},
        {"to the tool-change position", [&] { Controller.MoveLinear(0, 0, 8000, false); }, 0, 0,
         8000, W("VA", 6, "0,0,8000")},
        {"to the tool-change position again", [&] { Controller.MoveLinear(0, 0, 8000, false); }, 0,
         0, 8000, W("VA", 6, "0,0,8000")},
    };
    std::vector<std::string> want;
    for (const TStep &s : steps) {
        SCOPED_TRACE(s.Name);
        Controller.WriteComms(comms::Feed, 100000); // an ACK just before the move's
        s.Move();
        ASSERT_TRUE(IdleAt(s.X, s.Y, s.Z));
        ASSERT_TRUE(Controller.Connected()) << (Errors.empty() ? "" : Errors[0].Details);
        want.push_back(W("MB", 6, "03,100000"));
        want.push_back(s.Frame);
        EXPECT_EQ(CarriedOut(), want);
    }
    EXPECT_TRUE(Errors.empty());
}

// A move whose acknowledgement may be a duplicate of the output's before
// it, its own frame lost on the way: the status after it finds the axes
// where they stood, and it goes again, carried out once.
TEST_F(ControllerLinkTest, AMoveLostBehindADuplicateIsFoundByTheStatusAndSentAgain) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(3, 100000);
    TSimFault duplicate;
    duplicate.Kind = TSimFault::LateDuplicateAck;
    duplicate.Match = "O001";
    duplicate.DelayMs = 50; // while the move waits for its answer
    Rig.Sim.AddFault(duplicate);
    Fault(TSimFault::LoseEnd, "VA6");
    Controller.SetOutput(0, "1");
    Controller.MoveLinear(6000, 2000, 0, false);
    ASSERT_TRUE(IdleAt(6000, 2000, 0));
    EXPECT_TRUE(Controller.Connected());
    EXPECT_EQ(Rig.Count(W("VA", 6, "6000,2000,0")), 2);
    EXPECT_EQ(CarriedOut(), (std::vector<std::string>{W("O", 0, "01"), W("VA", 6, "6000,2000,0")}));
    EXPECT_TRUE(Errors.empty());
}

// A stop carried out twice does no more than once: one whose
// acknowledgement is lost goes again, and the second acknowledgement
// closes it; the line stays up.
TEST_F(ControllerLinkTest, AStopWhoseAcknowledgementIsLostIsClosedByTheSecond) {
    ASSERT_TRUE(Open());
    Fault(TSimFault::NoAck, "ST6");
    Controller.Stop();
    EXPECT_TRUE(Controller.LastSendOk());
    EXPECT_TRUE(Controller.Connected());
    EXPECT_EQ(Rig.Count(W("ST", 6, "")), 2);
    Controller.WriteComms(comms::Speed, 1200);
    EXPECT_EQ(Rig.Sim.CommsValue(comms::Speed), 1200);
    EXPECT_TRUE(Errors.empty());
}

// The controller falls silent as the connection's last frame (CT) comes:
// the connection fails, and before Open returns the report names the
// frame (the link is freed then, and a report left to the event loop
// would never be shown).
TEST_F(ControllerLinkTest, AConnectionFailingOnAnUnansweredFrameNamesIt) {
    Fault(TSimFault::Freeze, "CT6");
    Rig.Start();
    EXPECT_FALSE(Controller.Open(1, 19200, 2, false));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Message, "LowLevel Link Fault");
    EXPECT_EQ(Errors[0].Details.rfind(W("CT", 6, "") + "(CT): its own answer did not come", 0), 0u)
        << Errors[0].Details;
    Loop.ProcessMessages();
    EXPECT_EQ(Errors.size(), 1u); // shown once
}

// A read changes nothing: one answered "er" (its request lost its first
// letter) is asked again, three times in all, before the error is shown.
TEST_F(ControllerLinkTest, AReadAnsweredWithAnErrorIsAskedAgain) {
    ASSERT_TRUE(Open());
    Rig.Sim.SetCommsValue(comms::FeedOverride, 80);
    ASSERT_EQ(double(Controller.ReadComms(comms::FeedOverride)), 80.0); // the copy takes it
    struct TCase {
        const char *Name;
        int Drops;
        bool Answered;
    } cases[] = {{"one error", 1, true}, {"two errors", 2, true}, {"three errors", 3, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.ClearLog();
        size_t reads = Rig.Frames("read").size();
        Fault(TSimFault::DropIn, "MB65<ENQ>", c.Drops);
        Extended value = Controller.ReadComms(comms::FeedOverride);
        EXPECT_EQ(HasCommsValue(value), c.Answered);
        if (c.Answered) {
            EXPECT_EQ(value, 80);
        }
        std::vector<std::string> asked = Rig.FramesSince(reads, "read");
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "<EOT>MB65<ENQ>"),
                  std::min(c.Drops + 1, 3));
        Loop.ProcessMessages();
        ASSERT_EQ(Messages.Log().size(), c.Answered ? 0u : 1u);
        if (!c.Answered) {
            EXPECT_EQ(Messages.Log()[0].Text, "erunknown B6");
        }
    }
    EXPECT_TRUE(Controller.Connected());
    EXPECT_TRUE(Errors.empty());
}

// A reply names no entry: one held back on the line that comes right ahead
// of a read's own reply (entry 9's 0 ahead of the handshake's 18) answers
// no read; the read takes its own, at once (the copy holds 18 already). No
// status poll falls in between here.
TEST_F(ControllerLinkTest, AReplyHeldBackAnswersNoRead) {
    ASSERT_TRUE(Open());
    Controller.SetPollingDelay(1000000);
    Rig.Sim.SetCommsValue(comms::Handshake, 18);
    ASSERT_EQ(double(Controller.ReadComms(comms::Handshake)), 18.0);
    EXPECT_EQ(double(Controller.ReadComms(9)), 0.0);
    Fault(TSimFault::StaleReply, "MB61<ENQ>");
    int before = Rig.Count("<EOT>MB61<ENQ>");
    EXPECT_EQ(double(Controller.ReadComms(comms::Handshake)), 18.0);
    EXPECT_EQ(Rig.Count("<EOT>MB61<ENQ>") - before, 1);
    EXPECT_TRUE(Controller.Connected());
}

// A status list carries no frame number either: one from when the axes
// stood, held back on the line, comes on its own ahead of the own reply to
// a read made while they home. A homing has no end the link can check it
// against: that list ended the homing's wait where it began. Now the idle
// latch and the rest position wait for two reads in a row that find the
// axes idle at the same place, at home.
TEST_F(ControllerLinkTest, AStatusHeldBackOnTheLineEndsNoHoming) {
    ASSERT_TRUE(Open());
    Controller.MoveAxisAbsolute(2, -4000);
    ASSERT_TRUE(IdleAt(0, 0, -4000));
    int32_t x = 0, y = 0, z = 0;
    ASSERT_TRUE(Until([&] { return Controller.GetRestPosition(x, y, z) && z == -4000; }));
    Fault(TSimFault::LateReply, "ZZ6");
    const int faults = Rig.Sim.FaultsInjected();
    Controller.HomeFeed = 2000; // the homing takes 2 s
    Controller.Home(2, 0);
    bool idleElsewhere = false, restElsewhere = false;
    ASSERT_TRUE(Until([&] {
        int32_t rx = 0, ry = 0, rz = 0;
        const bool rest = Controller.GetRestPosition(rx, ry, rz);
        restElsewhere |= rest && rz != 0;
        idleElsewhere |= Controller.IsIdle() && Controller.GetPosition(x, y, z) && z != 0;
        return rest && rz == 0;
    }));
    EXPECT_EQ(Rig.Sim.FaultsInjected(), faults + 1) << "the held-back list came";
    EXPECT_FALSE(idleElsewhere);
    EXPECT_FALSE(restElsewhere);
    EXPECT_TRUE(Controller.IsIdle());
}

// The guard's entry (19) announced as changed is read again when it reads
// otherwise than the copy, until two reads agree: a read changed on the way
// asks for entry 18 and is answered 0, which is no open guard; a guard that
// does open is still found open.
TEST_F(ControllerLinkTest, AGuardReadChangedOnTheWayIsNoOpenGuard) {
    const struct {
        const char *Name;
        double Guard; // what the controller announces
        bool Garbled;
        bool Safe;
        int Reads; // of entry 19
    } rows[] = {
        {"closed, the read changed", 1, true, true, 3},
        {"opened, the read changed (to another 0)", 0, true, false, 2},
        {"opened", 0, false, false, 2},
    };
    ASSERT_TRUE(Open());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Rig.Sim.SetCommsValue(comms::MCode, 0);
        int reads = Rig.Count("<EOT>MB619<ENQ>");
        Rig.Sim.ChangeEntry(comms::ReadySafe, 1);
        ASSERT_TRUE(Until([&] {
            return Controller.IsSafe() && Rig.Count("<EOT>MB619<ENQ>") - reads >= 1 &&
                   !Controller.Worker().ChangePending();
        }));
        reads = Rig.Count("<EOT>MB619<ENQ>");
        if (row.Garbled)
            Fault(TSimFault::GarbleRead, "MB619<ENQ>");
        Rig.Sim.ChangeEntry(comms::ReadySafe, row.Guard);
        EXPECT_EQ(Until([&] { return !Controller.IsSafe(); }, 3000), !row.Safe);
        // Entry 19 read until two reads in a row agree.
        EXPECT_TRUE(Until([&] { return Rig.Count("<EOT>MB619<ENQ>") - reads >= row.Reads; }));
        for (int i = 0; i < 20; ++i)
            Loop.ProcessMessages();
        EXPECT_EQ(Rig.Count("<EOT>MB619<ENQ>") - reads, row.Reads);
        EXPECT_EQ(Controller.IsSafe(), row.Safe);
    }
}

// The connection reads the guard (entry 19): a read changed on the way
// asks for entry 18 and is answered 0; it is read again, and the guard is
// found closed.
TEST_F(ControllerLinkTest, AGuardReadChangedOnTheWayAtTheConnectionIsNoOpenGuard) {
    Fault(TSimFault::GarbleRead, "MB619<ENQ>");
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Controller.IsSafe());
    EXPECT_EQ(Rig.Count("<EOT>MB619<ENQ>"), 3);
}

// Two equal bytes lost keep a frame's XOR: the controller takes
// "MB615,100" for the connection's "MB615,10000", and the feed
// "MB603,66" for "MB603,6666". Each comms write is read back: the wrong
// value is found and written again.
TEST_F(ControllerLinkTest, ACommsWriteChangedByTwoLostBytesIsReadBackAndWrittenAgain) {
    Fault(TSimFault::XorDrop, "MB615,10000");
    ASSERT_TRUE(Open());
    EXPECT_EQ(Rig.Sim.CommsValue(comms::SpindleMaximum), 10000);
    Fault(TSimFault::XorDrop, "MB603,6666");
    Controller.SetFeedRate(6666);
    EXPECT_EQ(Rig.Sim.CommsValue(comms::Feed), 6666);
    EXPECT_EQ(CarriedOut(), (std::vector<std::string>{W("MB", 6, "03,66"), W("MB", 6, "03,6666")}));
    EXPECT_TRUE(Controller.Connected());
    EXPECT_TRUE(Errors.empty());
}

// After an emergency stop only a stop goes out: a write sent before the
// stop was reported and refused with it is not sent again.
TEST_F(ControllerLinkTest, AWriteRefusedInAnEmergencyStopIsNotSentAgain) {
    ASSERT_TRUE(Open());
    Fault(TSimFault::EStop, "MB604,1000");
    Fault(TSimFault::Nak, "MB604,1000", 1, 0); // with the stop bit
    Controller.WriteComms(comms::Speed, 1000);
    EXPECT_FALSE(Controller.LastSendOk());
    EXPECT_EQ(Rig.Count(W("MB", 6, "04,1000")), 1);
    EXPECT_TRUE(Controller.IsStopped());
    Controller.Stop();
    EXPECT_EQ(Rig.Count(W("ST", 6, "")), 1);
    EXPECT_TRUE(Errors.empty());
}

// The far side of the line written by hand, for what a worker cannot
// be made to do: read late.
class TRawLine {
public:
    explicit TRawLine(const std::string &Device)
        : FFd(::open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~TRawLine() {
        if (FFd >= 0)
            ::close(FFd);
    }
    bool IsOpen() const { return FFd >= 0; }
    // Writes the frame; true once its acknowledgement (a status byte 0x80
    // to 0xBF) has come, within 5 s.
    bool Write(const std::string &Frame) {
        Send(Frame);
        return Await([](const std::string &In) {
            return std::any_of(In.begin(), In.end(),
                               [](char B) { return (uint8_t(B) & 0xC0) == 0x80; });
        });
    }
    // The reply's text to the read frame, status bytes left out; "" after 5 s.
    std::string Read(const std::string &Frame) {
        Send(Frame);
        if (!Await([](const std::string &In) {
                size_t etx = In.find(char(frames::ETX));
                return etx != std::string::npos && etx + 1 < In.size();
            }))
            return "";
        size_t stx = FIn.find(char(frames::STX)), etx = FIn.find(char(frames::ETX));
        return stx < etx ? FIn.substr(stx + 1, etx - stx - 1) : "";
    }

private:
    void Send(const std::string &Bytes) {
        FIn.clear();
        EXPECT_EQ(::write(FFd, Bytes.data(), Bytes.size()), ssize_t(Bytes.size()));
    }
    bool Await(const std::function<bool(const std::string &)> &Done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Done(FIn) && std::chrono::steady_clock::now() < end) {
            char buffer[64];
            ssize_t n = ::read(FFd, buffer, sizeof buffer);
            if (n > 0)
                FIn.append(buffer, size_t(n));
            else
                std::this_thread::yield();
        }
        return Done(FIn);
    }
    int FFd;
    std::string FIn;
};

// The guard opens as an M code is handed over; the PC reads entry 99 only
// after the code's time to complete has passed. Entry 99 still names the
// guard, and the code completes once entry 19 has been read.
TEST(ControllerSimTest, AnOpenGuardIsNotHiddenByTheCommandCompletedAfterIt) {
    test::TSimRig rig;
    TSimFault guard;
    guard.Kind = TSimFault::GuardOpen;
    guard.Match = "MB618,8";
    rig.Sim.AddFault(guard);
    rig.Start();
    TRawLine line(rig.Slave);
    ASSERT_TRUE(line.IsOpen());
    auto read = [&line](int Index) {
        return line.Read(frames::ReadFrame("MB", 6, IntToStr(Index)));
    };
    ASSERT_TRUE(line.Write(frames::WriteFrame("MB", 6, "18,8")));
    ASSERT_TRUE(line.Write(frames::WriteFrame("MB", 6, "01,18")));
    rig.Now += 10 * rig.Sim.ClearDelayMs;
    // Each reply leaves the simulator a turn of its timers before the next.
    EXPECT_EQ(read(1), "mb18");
    EXPECT_EQ(read(99), "mb19");
    EXPECT_EQ(read(1), "mb18");
    EXPECT_EQ(read(19), "mb0");
    std::string handshake;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((handshake = read(1)) != "mb0" && std::chrono::steady_clock::now() < end) {
    }
    EXPECT_EQ(handshake, "mb0");
    EXPECT_EQ(read(99), "mb1");
}

// A worker of a derived class over a line that answers the version query
// and nothing else. Its destructor does not end the worker thread: it
// waits for the thread's next turn or its end and records a turn that
// came while the object was being taken down (the turn calls the derived
// class's seams through a vptr being rewritten).
class TLateTurnWorker : public TLowLevel {
public:
    struct TState {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Dying = false, Ended = false, LateTurn = false;
    };
    explicit TLateTurnWorker(std::shared_ptr<TState> State) : FState(std::move(State)) {}
    ~TLateTurnWorker() override {
        std::unique_lock lock(FState->Lock);
        FState->Dying = true;
        FState->Changed.wait(lock, [this] { return FState->Ended || FState->LateTurn; });
    }

protected:
    bool OpenPort() override { return true; }
    void ClosePort() override {}
    bool PortOpen() const override { return true; }
    void SendBytes(const std::string &Bytes, bool) override {
        if (Bytes == frames::ReadFrame("VN", 6, ""))
            FWaiting = frames::Reply("vn2.0.4");
    }
    void PollPort(int) override {
        Turned();
        std::string bytes;
        bytes.swap(FWaiting);
        if (!bytes.empty())
            ReceiveData(reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()));
    }
    void EndTurn() override {
        Turned();
        SleepTurn(1);
    }

private:
    // Worker thread.
    void Turned() {
        // Marks the thread's end once it has gone.
        struct TEndMark {
            std::shared_ptr<TState> State;
            ~TEndMark() {
                std::lock_guard lock(State->Lock);
                State->Ended = true;
                State->Changed.notify_all();
            }
        };
        thread_local TEndMark mark{FState};
        std::lock_guard lock(FState->Lock);
        if (FState->Dying)
            FState->LateTurn = true;
        FState->Changed.notify_all();
    }

    std::shared_ptr<TState> FState;
    std::string FWaiting; // worker thread
};

class TLateTurnController : public TController {
public:
    explicit TLateTurnController(std::unique_ptr<TLowLevel> Worker)
        : TController(std::move(Worker)) {}
};

// The controller ends its worker thread before the worker object goes:
// no turn of the worker runs into the destructor of a derived worker.
TEST(ControllerLife, TheWorkerEndsBeforeItIsTakenDown) {
    test::TSimSession session;
    auto state = std::make_shared<TLateTurnWorker::TState>();
    {
        TLateTurnController controller(std::make_unique<TLateTurnWorker>(state));
        controller.Worker().SettingsFile = session.Rig.Settings;
        ASSERT_TRUE(controller.Worker().Connect("", false));
        ASSERT_TRUE(controller.Worker().Running());
    }
    EXPECT_TRUE(state->Ended);
    EXPECT_FALSE(state->LateTurn);
}

} // namespace
} // namespace orv
