// The engine form driving a real machine of Control Type 5 over the
// simulated controller, with the standard control panel: a program of
// lines, a half circle and a full circle is stopped in a line or in an arc;
// the operator visits the MDI or Jog page (and runs blocks typed there), or
// presses the emergency stop, releases it and homes; and Start goes on.
// The controller's arc frame turns the axes about a centre from wherever
// they stand, so an arc sent from a wrong point comes out with a wrong
// radius and end. Each run is compared block by block with the
// uninterrupted one: the program blocks the machine is handed and where the
// axes stand at each block's end; and while an arc runs the axes stay on
// its circle.

#include "engine/chain/MDIInput.h"
#include "engine/core/RecordLine.h"
#include "engine/form/HeadlessHost.h"
#include "engine/form/base.h"
#include "engine/form/tests/FormEngine.h"
#include "links/Controller.h"
#include "links/MachLink.h"
#include "links/tests/LinkRig.h"
#include "machine/ControlPanelStd.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// The bench mill of the default data: 400 steps per mm, G54 shifts by X150
// Y100 Z-80. The simulated axes run four times the feed: at F300 the G01
// along X takes 1.5 s, the half circle of radius 10 about X40 Y20 about
// 1.6 s, the full circle of radius 12 about X20 Y18 about 3.8 s.
const char *Program = "G21 G17 G90\n"
                      "G54\n"
                      "G00 X10 Y10 Z-1\n"
                      "G01 X40 F300\n"
                      "G03 X40 Y30 I0 J10\n"
                      "G01 X20\n"
                      "G02 I0 J-12\n"
                      "G01 Y10\n"
                      "M30\n";

// The panel's codes: pages, homing, Start, Stop, Rewind.
enum {
    pcMDI = 0, pcJog = 1, pcHome = 2, pcAuto = 3, pcHomeAll = 19,
    pcStart = 21, pcStop = 22, pcRewind = 28
};

// The machine link on the simulator's port and clock; it keeps the
// program's blocks it is handed, where the axes stand as each is done
// (steps) and, while a program arc runs, how far the axes were off its
// circle at most (steps).
class TTracingLink : public TMachLink {
public:
    TTracingLink(TBaseForm *Owner, test::TSimSession &Session)
        : TMachLink(Owner), FSession(Session) {
        SettingsFile = Session.Rig.Settings;
        // The controller's notices reach the link through the engine's
        // queue, as in the main window.
        NotifyWindow = [Owner](int Message) { Owner->PostControllerMessage(Message); };
    }
    std::unique_ptr<TBasicController> CreateController(int Type) override {
        auto c = std::make_unique<TController>();
        c->SettingsFile = FSession.Rig.Settings;
        // The worker may read the clock while the link is being destroyed:
        // the clock is the rig's, never the link's.
        auto *rig = &FSession.Rig;
        c->Worker().Clock = [rig] { return rig->Now.load(); };
        FSession.Loop.Worker = &c->Worker();
        return c;
    }
    void ProcessCNCData(const TCNC_data &Data) override {
        if (CycleState != csStopped && !FromMDI()) {
            Blocks.push_back(RecordLine(Data));
            FArcOpen = false;
        }
        TMachLink::ProcessCNCData(Data);
        if (CycleState != csStopped && !FromMDI() && (Data.Motion == 2 || Data.Motion == 3)) {
            FArcOpen = true;
            FCentreX = double(Block.I), FCentreY = double(Block.J);
            FRadius = std::hypot(double(Block.X) - FCentreX, double(Block.Y) - FCentreY);
        }
    }
    void BlockDone() override {
        if (!FromMDI() && CycleState != csStopped) {
            TXYZ at;
            GetMachinePosition(at);
            Ends.push_back(at);
            FArcOpen = false;
        }
        TMachLink::BlockDone();
    }
    // Called after each turn of the loop while the program runs.
    void Sample() {
        if (!FArcOpen)
            return;
        TXYZ at;
        GetMachinePosition(at);
        if (at.X == NoSteps)
            return;
        double off = std::fabs(std::hypot(double(at.X) - FCentreX, double(at.Y) - FCentreY) -
                               FRadius);
        OffCircle = std::max(OffCircle, off);
    }
    bool FromMDI() const { return Owner && Owner->SourceKind() == skMDI; }

    std::vector<std::string> Blocks;
    std::vector<TXYZ> Ends;
    double OffCircle = 0;

private:
    test::TSimSession &FSession;
    bool FArcOpen = false;
    double FCentreX = 0, FCentreY = 0, FRadius = 0;
};

class TPanelHost : public THeadlessHost {
public:
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override {
        return std::make_unique<TControlPanelStd>();
    }
};

// One run: the engine with the link connected, homed, in Auto, with the
// program loaded.
class TLinkRun {
public:
    TLinkRun() {
        test::CopyDefaultData(Folder);
        TIniFile machine(Folder.File("machines/BENCHMILL.ini"));
        machine.WriteString("Machine Capability", "Real Machine Available", "TRUE");
        machine.WriteString("Communications", "Control Type", "5");
        machine.WriteString("Communications", "Baud rate", "19200");
        machine.WriteString("Communications", "Com Port", "1");
        machine.WriteString("Communications", "Mint File", "NONE");
        machine.WriteString("Communications", "Polling Delay", "5");
        Session.Rig.Sim.SpeedUp = 4;
        Session.Rig.Start();
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnProgramEnded = [this](TObject *) { ++Ended; };
    }
    ~TLinkRun() {
        // The link's worker goes before the controller it talks to.
        Engine.reset();
        Session.Loop.Worker = nullptr;
    }
    bool Prepare(const char *Text = Program) {
        if (!test::LoadProgram(*Engine, Folder.Write("prog.fnc", Text)))
            return false;
        auto link = std::make_unique<TTracingLink>(Engine.get(), Session);
        Link = link.get();
        Session.Messages.Answer("OK"); // the tool in the spindle
        if (!Engine->InsertMachine(std::move(link)))
            return false;
        Engine->MakeStandardPanel();
        Serve(500);
        Engine->PanelCommand(pcHome);
        Engine->PanelCommand(pcHomeAll);
        Engine->PanelCommand(pcAuto);
        Serve(500);
        Session.Messages.ClearLog();
        return Link->Mode == modeAuto;
    }
    // Serves the loop until Done holds, at most LimitMs of the test clock.
    bool Until(const std::function<bool()> &Done, int64_t LimitMs) {
        int64_t end = Session.Loop.NowMs() + LimitMs;
        while (Session.Loop.NowMs() < end && !Done()) {
            Session.Loop.ProcessMessages();
            if (Engine->RunState() == csRunning)
                Link->Sample();
        }
        return Done();
    }
    void Serve(int64_t Ms) {
        Until([] { return false; }, Ms);
    }
    void RunOut() {
        Until([this] { return Engine->RunState() == csStopped; }, 120000);
    }
    // Start, and the clock runs until the block Index of the program has
    // been handed to the link and AfterMs more have passed; then Stop.
    void StopIn(size_t Index, int64_t AfterMs) {
        Engine->PanelCommand(pcStart);
        ASSERT_TRUE(Until([&] { return Link->Blocks.size() > Index; }, 120000));
        Serve(AfterMs);
        ASSERT_EQ(Link->Blocks.size(), Index + 1) << "the block ended before the stop";
        Engine->PanelCommand(pcStop);
        ASSERT_EQ(Engine->RunState(), csStopped);
        Serve(300);
    }
    // Blocks typed on the MDI page and Start, until they have run.
    void RunMDI(const std::string &Blocks) {
        ASSERT_EQ(Engine->SourceKind(), skMDI);
        const size_t from = Session.Rig.Frames().size();
        static_cast<TControlPanelStd *>(Engine->Panel())->MDI()->TextChanged(Blocks);
        Engine->PanelCommand(pcStart);
        Serve(100);
        RunOut();
        EXPECT_FALSE(MovesSince(from).empty()) << "the typed blocks did not move the axes";
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto &m : Session.Messages.Log())
            t.push_back(m.Text);
        return t;
    }
    // Motion frames the controller received from the From-th write on.
    std::vector<std::string> MovesSince(size_t From) const {
        std::vector<std::string> moves;
        for (const std::string &f : Session.Rig.FramesSince(From))
            if (f.rfind("<EOT>VA", 0) == 0 || f.rfind("<EOT>MA", 0) == 0 ||
                f.rfind("<EOT>CA", 0) == 0)
                moves.push_back(f);
        return moves;
    }

    test::TFormFolder Folder;
    test::TSimSession Session;
    TPanelHost Host;
    std::unique_ptr<TBaseForm> Engine;
    TTracingLink *Link = nullptr;
    int Ended = 0;
};

struct TTrace {
    std::vector<std::string> Blocks;
    std::vector<TXYZ> Ends;
};

TTrace WholeRun(const char *Text = Program) {
    TLinkRun run;
    EXPECT_TRUE(run.Prepare(Text));
    run.Engine->PanelCommand(pcStart);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    EXPECT_LT(run.Link->OffCircle, 8);
    return {run.Link->Blocks, run.Link->Ends};
}

// The program blocks as the link is handed them: "G21 G17 G90", "G54", the
// rapid, the G01 along X, the half circle, the G01 back along X, the full
// circle, the G01 along Y, M30.
constexpr size_t LineAlongX = 3, HalfCircle = 4, FullCircle = 6;

// The axes at each block's end as in the whole run, from the first move on
// (the start's request, "G21 G17 G90" and "G54" are done where the homing
// left the axes), within the rounding of the controller's arc angle (a
// tenth of a degree: 4 steps at radius 12).
void ExpectSameEnds(const std::vector<TXYZ> &Ends, const std::vector<TXYZ> &Whole) {
    ASSERT_EQ(Ends.size(), Whole.size());
    for (size_t i = 3; i < Ends.size(); ++i) {
        SCOPED_TRACE("block end " + std::to_string(i));
        EXPECT_NEAR(double(Ends[i].X), double(Whole[i].X), 8);
        EXPECT_NEAR(double(Ends[i].Y), double(Whole[i].Y), 8);
        EXPECT_NEAR(double(Ends[i].Z), double(Whole[i].Z), 8);
    }
}

// Stopped in the G01 along X, in the half circle or in the full circle, the
// operator goes to another page and back to Auto (or presses Stop then
// Start): Start finishes the stopped move from where it stopped, an arc
// about its own centre to its own end, and the rest of the program runs as
// in the whole run.
TEST(LinkAfterStop, APageVisitAfterAStopInALineOrAnArcKeepsTheStoppedMove) {
    const TTrace whole = WholeRun();
    ASSERT_EQ(whole.Blocks.size(), 9u);
    const struct {
        const char *Name;
        size_t Block;
        int64_t AfterMs;
        std::vector<int> Pages; // panel mode commands in turn, ending in Auto
        std::string MDIBlocks;  // typed and run on the MDI page (none: empty)
    } cases[] = {
        {"line, MDI page and back", LineAlongX, 750, {pcMDI, pcAuto}},
        {"half circle, MDI page and back", HalfCircle, 750, {pcMDI, pcAuto}},
        {"full circle, MDI page and back", FullCircle, 1250, {pcMDI, pcAuto}},
        {"half circle, Stop then Start", HalfCircle, 750, {}},
        {"full circle, Jog page and back", FullCircle, 2500, {pcJog, pcAuto}},
        {"half circle, MDI, then Jog, then back", HalfCircle, 400, {pcMDI, pcJog, pcAuto}},
        {"full circle, MDI blocks up and down again", FullCircle, 1250, {pcMDI, pcAuto},
         "G91 G00 Z10\nZ-10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLinkRun run;
        ASSERT_TRUE(run.Prepare());
        ASSERT_NO_FATAL_FAILURE(run.StopIn(c.Block, c.AfterMs));
        for (int page : c.Pages) {
            run.Engine->PanelCommand(page);
            run.Serve(300);
            if (page == pcMDI && !c.MDIBlocks.empty())
                ASSERT_NO_FATAL_FAILURE(run.RunMDI(c.MDIBlocks));
        }
        EXPECT_EQ(run.Engine->SourceKind(), skEditor);
        run.Engine->PanelCommand(pcStart);
        run.RunOut();
        EXPECT_GT(run.Ended, 0);
        EXPECT_TRUE(run.Texts().empty()) << run.Texts()[0];
        EXPECT_EQ(run.Link->Blocks, whole.Blocks);
        ExpectSameEnds(run.Link->Ends, whole.Ends);
        EXPECT_LT(run.Link->OffCircle, 8) << "an arc swept off its circle (steps)";
    }
}

// The emergency stop is pressed in the half circle, released, and the axes
// are homed: the program cannot go on from where it stopped. Start says so
// and the controller gets no move (above all no arc from the home
// position) until Rewind; then the program runs from its first block as
// the whole run does.
TEST(LinkAfterStop, AfterAnEmergencyStopAndHomingStartWaitsForRewind) {
    const TTrace whole = WholeRun();
    TLinkRun run;
    ASSERT_TRUE(run.Prepare());
    run.Engine->PanelCommand(pcStart);
    ASSERT_TRUE(run.Until([&] { return run.Link->Blocks.size() > HalfCircle; }, 120000));
    run.Serve(750);
    TSimFault press;
    press.Kind = TSimFault::EStop;
    run.Session.Rig.Sim.AddFault(press);
    run.Serve(1000);
    ASSERT_EQ(run.Engine->RunState(), csStopped);
    TSimFault release;
    release.Kind = TSimFault::EStopRelease;
    run.Session.Rig.Sim.AddFault(release);
    run.Serve(1000);
    run.Engine->PanelCommand(pcHome);
    run.Engine->PanelCommand(pcHomeAll);
    run.Engine->PanelCommand(pcAuto);
    run.Serve(500);
    ASSERT_EQ(run.Link->Mode, modeAuto) << "homed again";
    run.Session.Messages.ClearLog();

    const size_t sent = run.Session.Rig.Frames().size();
    const size_t handed = run.Link->Blocks.size();
    run.Engine->PanelCommand(pcStart);
    run.Serve(2000);
    EXPECT_EQ(run.Engine->RunState(), csStopped);
    ASSERT_EQ(run.Texts().size(), 1u);
    EXPECT_NE(run.Texts()[0].find("Rewind"), std::string::npos) << run.Texts()[0];
    EXPECT_TRUE(run.MovesSince(sent).empty()) << run.MovesSince(sent)[0];
    EXPECT_EQ(run.Link->Blocks.size(), handed);

    run.Engine->PanelCommand(pcRewind);
    run.Link->Blocks.clear();
    run.Link->Ends.clear();
    run.Engine->PanelCommand(pcStart);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    EXPECT_EQ(run.Link->Blocks, whole.Blocks);
    ExpectSameEnds(run.Link->Ends, whole.Ends);
    EXPECT_LT(run.Link->OffCircle, 8) << "an arc swept off its circle (steps)";
}

// Stopped in the G01 along X with the spindle and coolant on, the operator
// stops the spindle with the Jog page's button: Start names the codes, and
// the controller gets the speed and M03 before the stopped move goes on;
// the program's blocks and ends are the whole run's.
TEST(LinkAfterStop, AStartAfterTheSpindleWasStoppedStartsItBeforeTheMoveGoesOn) {
    const char *cutting = "G21 G17 G90\n"
                          "G54\n"
                          "S3000 M03 M08\n"
                          "G00 X10 Y10 Z-1\n"
                          "G01 X40 F300\n"
                          "G01 Y30\n"
                          "M05\n"
                          "M09\n"
                          "M30\n";
    const TTrace whole = WholeRun(cutting);
    TLinkRun run;
    ASSERT_TRUE(run.Prepare(cutting));
    // "G21 G17 G90", "G54", S3000 M03, M08, the rapid, the G01 along X.
    ASSERT_NO_FATAL_FAILURE(run.StopIn(5, 750));
    run.Engine->PanelCommand(pcJog);
    run.Serve(300);
    run.Engine->PanelCommand(13); // the spindle stop button
    run.Serve(300);
    run.Engine->PanelCommand(pcAuto);
    run.Serve(300);
    run.Session.Messages.ClearLog();
    const size_t sent = run.Session.Rig.Frames().size();
    run.Engine->PanelCommand(pcStart);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    ASSERT_EQ(run.Texts().size(), 1u);
    EXPECT_NE(run.Texts()[0].find("S3000 M03"), std::string::npos) << run.Texts()[0];
    const std::vector<std::string> frames = run.Session.Rig.FramesSince(sent);
    auto first = [&frames](const std::string &Start) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].rfind(Start, 0) == 0)
                return i;
        return frames.size();
    };
    const size_t m3 = first("<EOT>MB618,3");
    const size_t move = std::min({first("<EOT>VA"), first("<EOT>MA"), first("<EOT>CA")});
    ASSERT_LT(m3, frames.size()) << "no M03 reached the controller";
    EXPECT_LT(m3, move) << "the spindle starts before the stopped move goes on";
    // The M03 the resume gave is the one block more than the whole run's.
    std::vector<std::string> blocks = run.Link->Blocks;
    ASSERT_EQ(blocks.size(), whole.Blocks.size() + 1);
    blocks.erase(blocks.begin() + 6);
    EXPECT_EQ(blocks, whole.Blocks);
    // Where the axes stand as each block after the stopped move is done
    // (the link reads the position a poll late: the stopped move's own end
    // reads where the stop left the axes).
    const std::vector<TXYZ> &ends = run.Link->Ends;
    ASSERT_EQ(ends.size(), whole.Ends.size() + 1);
    for (size_t i = 6; i < whole.Ends.size(); ++i) {
        SCOPED_TRACE("block end " + std::to_string(i));
        EXPECT_NEAR(double(ends[i + 1].X), double(whole.Ends[i].X), 8);
        EXPECT_NEAR(double(ends[i + 1].Y), double(whole.Ends[i].Y), 8);
        EXPECT_NEAR(double(ends[i + 1].Z), double(whole.Ends[i].Z), 8);
    }
}

} // namespace
} // namespace orv
