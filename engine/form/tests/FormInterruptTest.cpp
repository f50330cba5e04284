// Runs interrupted the way operators interrupt them, compared with the same
// run left alone: Escape then Start hands every block to every output and
// to the machine exactly once; a cancelled tool change leaves its block
// undone and the next Start asks again; a modal window opened mid-run does
// not hold the run.

#include "engine/core/RecordLine.h"
#include "engine/form/CompiledRecord.h"
#include "engine/form/HeadlessPanel.h"
#include "engine/form/tests/FormEngine.h"
#include "machine/DummyLinkMill.h"
#include "machine/Machine_Tooling.h"
#include "platform/FrameGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace orv {
namespace {

// A raster as a CAM system writes it: after Head, Rows passes along X
// Width mm long, stepping over in Y at the end of each, at Feed; then Tail.
std::string Raster(int Rows, int Width = 100, int Feed = 600,
                   const char *Head = "G21 G17 G90 G94\nG00 Z5\nG00 X0 Y0\nG01 Z-1 F200\n",
                   const char *Tail = "G00 Z5\nM30\n")
{
    std::ostringstream p;
    p << Head;
    for (int r = 0; r < Rows; ++r)
        p << "G01 X" << (r % 2 ? 0 : Width) << " Y" << r * 0.5 << " F" << Feed << "\nY"
          << (r + 1) * 0.5 << "\n";
    return p.str() + Tail;
}

// A spiral of half circles cut with the cutter offset to the right (G42),
// opening by 2 mm a turn, and the offset cancelled on the way out.
std::string G42Spiral(int Turns)
{
    std::ostringstream p;
    p << "G21 G17 G90 G94\nG00 X0 Y0 Z5\nG42 D1 G01 X10 Y0 F300\nG01 Z-1\n";
    double r = 10;
    for (int t = 0; t < Turns; ++t) {
        p << "G03 X" << -(r + 1) << " Y0 R" << r + 0.5 << "\n";
        p << "G03 X" << r + 2 << " Y0 R" << r + 1.5 << "\n";
        r += 2;
    }
    return p.str() + "G00 Z5\nG40 X0 Y0\nM30\n";
}

// An output that lives outside the engine form (2D view, simulation,
// OpenGL view), logging each record it gets. Serves: how often it serves
// the event loop while it draws a record, as the animated views do.
class TStandIn : public TBasicOutput {
public:
    TStandIn(std::vector<std::string> &Log, int Serves, bool &Drawing)
        : FLog(Log), FServes(Serves), FDrawing(Drawing)
    {
    }
    void Execute(TCNC_data &Data) override
    {
        FDrawing = true;
        for (int i = 0; i < FServes; ++i)
            EventLoop().ProcessMessages();
        FDrawing = false;
        if (Data.Motion != EndOfProgramCode)
            FLog.push_back(RecordLine(Data));
        TBasicOutput::Execute(Data);
    }

private:
    std::vector<std::string> &FLog;
    int FServes;
    bool &FDrawing;
};

class TStandInHost : public THeadlessHost {
public:
    std::unique_ptr<TBasicOutput> CreateOutput(int Slot) override
    {
        const int serves = Slot == slotSimulation ? SimulationServes : 0;
        return std::make_unique<TStandIn>(Logs[Slot], serves, Drawing);
    }
    std::vector<std::string> Logs[SlotCount];
    int SimulationServes = 0;
    bool Drawing = false;
};

// What each output received in one run of a program.
struct TReceived {
    std::vector<std::string> ByView[3]; // 2D, simulation, OpenGL
    std::vector<std::string> PostMoves;
    std::vector<TCompiledRecord> Compiled;
    bool StopWhileDrawing = false;
    int Starts = 0;
};

// .GNC files read one after the other: the named values, and where the
// reader's tool stands (mm) once a move has taken it somewhere.
struct TPostReading {
    std::map<std::string, std::string> State;
    std::set<std::string> Named; // axes named since the last move
    double At[3] = {0, 0, 0};
    bool Moved = false;
};

// Where the keyword Line takes the reader's tool: a line to the axes named
// since the last move, an arc about (cx, cy) by the angle (clockwise
// positive) in X and Y.
void MoveReader(TPostReading &Reading, const std::string &Line)
{
    auto value = [&](const char *Key) { return std::atof(Reading.State[Key].c_str()); };
    if (Line == "CIRC_TRAV") {
        const double a = -value("angle") * 3.14159265358979323846 / 180;
        const double cx = value("cx"), cy = value("cy");
        const double dx = Reading.At[0] - cx, dy = Reading.At[1] - cy;
        Reading.At[0] = cx + dx * std::cos(a) - dy * std::sin(a);
        Reading.At[1] = cy + dx * std::sin(a) + dy * std::cos(a);
    } else {
        const char *axes[3] = {"x", "y", "z"};
        for (int axis = 0; axis < 3; ++axis)
            if (Reading.Named.count(axes[axis]))
                Reading.At[axis] = value(axes[axis]);
    }
    Reading.Named.clear();
    Reading.Moved = true;
}

// The moves of .GNC files read one after the other: each "..._TRAV" with
// the values it moves by: a line its end and feed, an arc its centre, angle
// and feed (it starts where the tool stands). The rapid by which a file
// begun in the middle first takes its reader to where the tool stands goes
// nowhere after the file before it, and is left out (within 1 mm: a reader
// that turns hundreds of arcs by angles of 3 decimals drifts).
void ReadPostMoves(const std::string &Path, TPostReading &Reading, std::vector<std::string> &Moves)
{
    bool first = true;
    std::ifstream in(Path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t eq = line.find(" = ");
        if (eq != std::string::npos) {
            Reading.State[line.substr(0, eq)] = line.substr(eq + 3);
            Reading.Named.insert(line.substr(0, eq));
            continue;
        }
        if (line.size() < 5 || line.compare(line.size() - 5, 5, "_TRAV") != 0)
            continue;
        const double before[3] = {Reading.At[0], Reading.At[1], Reading.At[2]};
        const bool moved = Reading.Moved;
        MoveReader(Reading, line);
        const bool firstOfFile = std::exchange(first, false);
        bool nowhere = line == "FAST_TRAV" && moved && firstOfFile;
        for (int axis = 0; axis < 3; ++axis)
            nowhere = nowhere && std::fabs(Reading.At[axis] - before[axis]) < 1;
        if (nowhere)
            continue;
        static const std::vector<std::string> arcKeys = {"cx", "cy", "angle", "feed"};
        static const std::vector<std::string> lineKeys = {"x", "y", "z", "feed"};
        std::string move = line;
        for (const std::string &key : line == "CIRC_TRAV" ? arcKeys : lineKeys)
            move += " " + key + Reading.State[key];
        Moves.push_back(move);
    }
}

void ReadCompiled(const std::string &Path, std::vector<TCompiledRecord> &Records)
{
    std::ifstream in(Path, std::ios::binary);
    TCompiledRecord r;
    while (in.read(reinterpret_cast<char *>(r.data()), r.size()))
        if (RecordInt(r, xnc::Motion) != EndOfProgramCode)
            Records.push_back(r);
}

// Runs Program through every output: the 2D, simulation and OpenGL views
// and the post and compiled files. With EscapeAt > 0 the operator presses
// Escape once the test clock has reached it and Start again at once; each
// start names its own files.
TReceived RunThroughEveryOutput(const std::string &Program, int64_t EscapeAt,
                                int SimulationServes)
{
    test::TFormFolder folder;
    test::WriteToolFiles(folder);
    TStandInHost host;
    host.SimulationServes = SimulationServes;
    auto engine = std::make_unique<TBaseForm>(host);
    host.SetEngine(engine.get());
    engine->FormCreate();
    EXPECT_TRUE(test::LoadProgram(*engine, folder.Write("prog.fnc", Program)));
    host.SetButtonDown(TMainButton::Output2D, true);
    host.SetButtonDown(TMainButton::Output3D, true);
    host.Set3DChoice(Choice3DSimulationControl, true);
    host.Set3DChoice(Choice3DOpenGL, true);
    engine->Set2DOutput(true);
    engine->Set3DSimOutput(true);
    engine->SetOpenGLOutput(true);
    host.ClickButton(TMainButton::Compiled);
    host.ClickButton(TMainButton::PostOutput);

    TReceived got;
    auto start = [&] {
        const std::string n = std::to_string(++got.Starts);
        // The compiled output (slot 2) asks before the post output (slot 3).
        folder.Messages.Answer(folder.File("run" + n + ".xnc"));
        folder.Messages.Answer(folder.File("run" + n + ".gnc"));
        host.ClickButton(TMainButton::Start);
    };
    int escape = 0;
    if (EscapeAt > 0)
        escape = folder.Loop.StartTimer(int(EscapeAt - folder.Loop.NowMs()), [&] {
            folder.Loop.StopTimer(escape);
            got.StopWhileDrawing = host.Drawing;
            engine->EngineKeyDown(VK_ESCAPE);
        });
    start();
    if (EscapeAt > 0) {
        EXPECT_EQ(engine->RunState(), csStopped) << "Escape stopped the run";
        start();
    }
    for (int i = 0; i < 1000 && engine->RunState() != csStopped; ++i)
        folder.Loop.Advance(10);
    EXPECT_EQ(engine->RunState(), csStopped);
    engine.reset(); // the files are closed
    const int views[3] = {slot2D, slotSimulation, slotOpenGL};
    for (int v = 0; v < 3; ++v)
        got.ByView[v] = host.Logs[views[v]];
    TPostReading reading;
    for (int s = 1; s <= got.Starts; ++s) {
        ReadPostMoves(folder.File("run" + std::to_string(s) + ".gnc"), reading, got.PostMoves);
        ReadCompiled(folder.File("run" + std::to_string(s) + ".xnc"), got.Compiled);
    }
    return got;
}

// The records of the compiled files of a stopped and started run, without
// those by which a file begun in the middle of the run restates it (the
// tool change to the tool in the spindle, a rapid to where the tool
// stands): what is left must be the uninterrupted run's, record for record.
std::vector<TCompiledRecord> WithoutRestatements(const std::vector<TCompiledRecord> &Split,
                                                 const std::vector<TCompiledRecord> &Whole)
{
    std::vector<TCompiledRecord> kept;
    for (const TCompiledRecord &record : Split) {
        const bool next = kept.size() < Whole.size() && record == Whole[kept.size()];
        const int32_t motion = RecordInt(record, xnc::Motion);
        const bool restates = (motion == NoMoveCode && RecordInt(record, xnc::MCode) == 6) ||
                              motion == 0;
        if (next || !restates)
            kept.push_back(record);
    }
    return kept;
}

// Where the first difference between two lists of what an output got lies.
template <typename T>
std::string FirstDifference(const std::vector<T> &Left, const std::vector<T> &Right)
{
    size_t i = 0;
    while (i < Left.size() && i < Right.size() && Left[i] == Right[i])
        ++i;
    if (i == Left.size() && i == Right.size())
        return "none";
    return "at item " + std::to_string(i) + " of " + std::to_string(Left.size()) + " and " +
           std::to_string(Right.size());
}

struct TEscapeCase {
    const char *Name;
    std::string Program;
    int64_t EscapeAt;     // ms of the test clock
    int SimulationServes; // the simulation serves the loop while it draws
    bool StopWhileDrawing;
};

class EscapeThenStart : public ::testing::TestWithParam<TEscapeCase> {
protected:
    ~EscapeThenStart() override { SetSliceSteps(1); }
};

// Every output, in the order they are fed, gets every block once across
// the stop: the two runs' records (and the two files of each file output)
// together are the uninterrupted run's, block by block.
TEST_P(EscapeThenStart, EveryOutputGetsEveryBlockExactlyOnce)
{
    const TEscapeCase &c = GetParam();
    SetSliceSteps(7);
    const TReceived whole = RunThroughEveryOutput(c.Program, 0, c.SimulationServes);
    const TReceived split = RunThroughEveryOutput(c.Program, c.EscapeAt, c.SimulationServes);
    ASSERT_EQ(split.Starts, 2);
    EXPECT_EQ(split.StopWhileDrawing, c.StopWhileDrawing) << "where the stop came";
    ASSERT_GT(whole.ByView[0].size(), 1000u);
    const char *names[3] = {"2D", "simulation", "OpenGL"};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(names[v]);
        EXPECT_EQ(split.ByView[v].size(), whole.ByView[v].size());
        EXPECT_TRUE(split.ByView[v] == whole.ByView[v])
            << FirstDifference(split.ByView[v], whole.ByView[v]);
    }
    EXPECT_EQ(split.PostMoves.size(), whole.PostMoves.size());
    EXPECT_TRUE(split.PostMoves == whole.PostMoves)
        << "post: " << FirstDifference(split.PostMoves, whole.PostMoves);
    const std::vector<TCompiledRecord> compiled = WithoutRestatements(split.Compiled, whole.Compiled);
    EXPECT_EQ(compiled.size(), whole.Compiled.size());
    EXPECT_TRUE(compiled == whole.Compiled)
        << "compiled: " << FirstDifference(compiled, whole.Compiled);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, EscapeThenStart,
    ::testing::Values(TEscapeCase{"RasterBetweenTwoBlocks", Raster(600), 1003, 0, false},
                      TEscapeCase{"RasterWhileAnOutputDraws", Raster(600), 1003, 3, true},
                      TEscapeCase{"G42SpiralBetweenTwoBlocks", G42Spiral(600), 1507, 0, false},
                      TEscapeCase{"G42SpiralWhileAnOutputDraws", G42Spiral(600), 1507, 3, true}),
    [](const ::testing::TestParamInfo<TEscapeCase> &Info) { return Info.param.Name; });

} // namespace
} // namespace orv

namespace orv {
namespace {

// The bench mill of the default data (G54 shifts by X150 Y100 Z-80) with a
// standard control panel, homed and in automatic mode.
class TMillHost : public test::TLogHost {
public:
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override
    {
        return std::make_unique<THeadlessPanel>();
    }
};

// The simulated machine, keeping every block it is handed with the tool in
// its spindle. At its EscapeAfter-th block done the operator's Escape is
// posted: it comes while the engine hands out the next block.
class TKeepingMill : public TDummyLinkMill {
public:
    using TDummyLinkMill::TDummyLinkMill;
    void ProcessCNCData(const TCNC_data &Data) override
    {
        if (CycleState != csStopped)
            Got.push_back(RecordLine(Data) + " T" + std::to_string(CurrentTool));
        TDummyLinkMill::ProcessCNCData(Data);
    }
    void BlockDone() override
    {
        if (++Done == EscapeAfter && Escape)
            EventLoop().Post(Escape);
        TDummyLinkMill::BlockDone();
    }
    std::vector<std::string> Got;
    int Done = 0;
    int EscapeAfter = 0;
    std::function<void()> Escape;
};

class MachineInterrupt : public ::testing::Test {
public:
    MachineInterrupt()
    {
        test::CopyDefaultData(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnProgramEnded = [this](TObject *) { ++Ended; };
    }
    // Loads Program, puts the keeping mill in, homes it and goes to
    // automatic mode (the tool prompts of the insertion answered OK).
    TKeepingMill &Prepare(const std::string &Program)
    {
        EXPECT_TRUE(test::LoadProgram(*Engine, Folder.Write("prog.fnc", Program)));
        return test::InsertHomedMill<TKeepingMill>(*Engine, Folder);
    }
    void RunOut() { test::RunOut(*Engine, Folder); }
    TXYZ At(TKeepingMill &Mill) const
    {
        TXYZ p = Mill.Current;
        Mill.Convertor->PositionFromSteps(p);
        return p;
    }
    std::vector<std::string> Texts() const { return test::ShownTexts(Folder); }

    test::TFormFolder Folder;
    TMillHost Host;
    std::unique_ptr<TBaseForm> Engine;
    int Ended = 0;
};

// Within the bench mill's travel, under G54.
std::string MillRaster(int Rows)
{
    return Raster(Rows, 20, 3000, "G21 G17 G90\nG54\nG00 X0 Y0 Z-1\n", "G00 Z0\nM30\n");
}

// Escape as the engine hands the machine a block, then Start: the machine
// gets every block once, in order, and ends where the whole run ends.
TEST(MachineEscape, TheMachineGetsEveryBlockOnceAcrossEscapeAndStart)
{
    std::vector<std::string> whole;
    TXYZ wholeEnd{};
    for (int escapeAfter : {0, 5, 17, 40}) {
        SCOPED_TRACE(escapeAfter);
        struct TRun : MachineInterrupt {
            void TestBody() override {}
        } run;
        TKeepingMill &mill = run.Prepare(MillRaster(30));
        mill.EscapeAfter = escapeAfter;
        mill.Escape = [&] { run.Engine->EngineKeyDown(VK_ESCAPE); };
        run.Engine->PanelCommand(21);
        run.RunOut();
        if (escapeAfter > 0) {
            ASSERT_EQ(run.Ended, 0) << "Escape stopped the run before its end";
            run.Engine->PanelCommand(21);
            run.RunOut();
        }
        EXPECT_GT(run.Ended, 0);
        if (escapeAfter == 0) {
            whole = mill.Got;
            wholeEnd = run.At(mill);
            ASSERT_GT(whole.size(), 60u);
            continue;
        }
        EXPECT_EQ(mill.Got.size(), whole.size());
        EXPECT_TRUE(mill.Got == whole) << FirstDifference(mill.Got, whole);
        EXPECT_EQ(double(run.At(mill).X), double(wholeEnd.X));
        EXPECT_EQ(double(run.At(mill).Y), double(wholeEnd.Y));
        EXPECT_EQ(double(run.At(mill).Z), double(wholeEnd.Z));
    }
}

// The demo: at N110 the machine asks for tool 4 and the operator presses
// Cancel: "Program Aborted", the block is not done, the spindle keeps tool
// 1. Start asks for tool 4 again; with OK both holes are drilled with it.
TEST_F(MachineInterrupt, ACancelledToolChangeIsAskedAgainAtTheNextStart)
{
    std::ifstream in(std::string(ORV_DATA_DIR) + "/programs/demo.fnc");
    std::string demo((std::istreambuf_iterator<char>(in)), {});
    TKeepingMill &mill = Prepare(demo);
    ASSERT_EQ(mill.CurrentTool, 1);
    Folder.Messages.Answer("Cancel");
    Engine->PanelCommand(21);
    RunOut();
    const std::string asked = "Change the tool in the machine to Tool Number 4";
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], asked);
    EXPECT_NE(Texts()[1].find("Program Aborted"), std::string::npos) << Texts()[1];
    EXPECT_EQ(Ended, 0);
    EXPECT_EQ(mill.CurrentTool, 1);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 1) << "the changer keeps the tool in the spindle";
    const size_t before = mill.Got.size();

    Folder.Messages.ClearLog();
    Engine->PanelCommand(21); // the prompt's default answer: OK
    RunOut();
    EXPECT_EQ(Texts(), std::vector<std::string>{asked});
    EXPECT_GT(Ended, 0);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 4);
    // From the tool change on, every block ran with tool 4: the drill
    // cycle's moves among them.
    ASSERT_GT(mill.Got.size(), before + 4);
    for (size_t i = before; i < mill.Got.size(); ++i) {
        SCOPED_TRACE(mill.Got[i]);
        EXPECT_EQ(mill.Got[i].substr(mill.Got[i].size() - 3), " T4");
    }
}

// A position without a tool: "No" to "Edit Tooling Now" leaves the block
// undone and the run stopped; the next Start asks again.
TEST(ToolChangeRefused, NoToEditToolingNowStopsTheRunAndTheNextStartAsksAgain)
{
    test::TEngineRun run;
    run.Host.SetButtonDown(TMainButton::Output2D, true);
    run.Engine->Set2DOutput(true);
    run.Load("t.fnc", "G21 G90\nG00 X1 Y1\nM06 T3\nG01 X10 F100\nM30\n");
    const std::string asked = "Failed to Find a valid Tool-3\nEdit Tooling Now";
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        run.Folder.Messages.Answer("No");
        run.Start();
        EXPECT_EQ(run.Engine->RunState(), csStopped);
        EXPECT_EQ(run.MessageTexts().size(), size_t(start));
        EXPECT_EQ(run.MessageTexts().back(), asked);
        EXPECT_EQ(run.Ended, 0);
        EXPECT_EQ(run.Engine->Tooling()->CurrentTool(), 1);
        for (double x : run.Xs())
            EXPECT_NE(x, 10) << "the move after the tool change ran";
    }
}

// A box that turns its own loop while it stands, as every modal window does.
class TBoxWithItsOwnLoop : public TScriptedMessages {
public:
    int Show(const TMessageRequest &Request) override
    {
        if (OnOpen)
            OnOpen();
        for (int i = 0; i < Turns; ++i)
            EventLoop().ProcessMessages();
        if (OnClose)
            OnClose();
        return TScriptedMessages::Show(Request);
    }
    int Turns = 0;
    std::function<void()> OnOpen, OnClose;
};

// Help > About during a long run: the run goes on while the box stands,
// and on to the program's end.
TEST(ModalWindowMidRun, TheRunGoesOnWhileABoxStands)
{
    test::TEngineRun run;
    TBoxWithItsOwnLoop box;
    TMessageServiceScope scope(box);
    run.Host.SetButtonDown(TMainButton::Output2D, true);
    run.Engine->Set2DOutput(true);
    run.Load("raster.fnc", Raster(500));
    size_t atOpen = 0, atClose = 0;
    TCycleState stateAtClose = csStopped;
    box.Turns = 200;
    box.OnOpen = [&] { atOpen = run.Records.size(); };
    box.OnClose = [&] {
        atClose = run.Records.size();
        stateAtClose = run.Engine->RunState();
    };
    int about = 0;
    about = run.Folder.Loop.StartTimer(100, [&] {
        run.Folder.Loop.StopTimer(about);
        MessageDlg("About", "Orvellan\nTarnwick", mtInformation, mbOK);
    });
    run.Start();
    for (int i = 0; i < 1000 && run.Engine->RunState() != csStopped; ++i)
        run.Folder.Loop.Advance(10);
    ASSERT_EQ(box.Log().size(), 1u) << "the box was opened mid-run";
    EXPECT_GT(atOpen, 0u);
    EXPECT_GE(atClose, atOpen + 150) << "moves handed out while the box stood";
    EXPECT_EQ(stateAtClose, csRunning);
    EXPECT_GT(run.Ended, 0) << run.Records.size() << " " << int(run.Engine->RunState());
    EXPECT_EQ(run.Records.back().Motion, EndOfProgramCode);
}

} // namespace
} // namespace orv
