// The Fanuc 21 station as the engine's source, in the engine form with the
// default settings: the offset and work-shift pages follow the tooling and
// the work offsets, and the runs follow them too.
#include "engine/chain/BasicInput.h"
#include "machine/BasicControlPanel.h"
#include "machine/BasicMachine.h"
#include "engine/chain/BasicOutput.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/RecordLine.h"
#include "engine/form/HeadlessHost.h"
#include "engine/form/base.h"
#include "fanuc/FanucOffsets.h"
#include "fanuc/FanucScript.h"
#include "fanuc/fanuc0m/FanucOMScreen.h"
#include "fanuc/fanuc21/Fanuc21Screen.h"
#include "fanuc/tests/FanucTestFolder.h"
#include "machine/DummyLinkMill.h"
#include "machine/Machine_Tooling.h"
#include "machine/Work_piece_offset.h"
#include "machine/convert.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace orv::fanuc {
namespace {

namespace fs = std::filesystem;

// Dialogs take their default answers; the compiled output's file is given.
class TMessages : public TScriptedMessages {
public:
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override
    {
        if (Request.Kind == TFileDialogKind::Save && Request.DefaultExt == "XNC")
            return XncFile;
        return TScriptedMessages::ChooseFile(Request);
    }
    std::string XncFile;
};

class TStationHost : public THeadlessHost {
public:
    std::unique_ptr<orv::TFanucScreen> CreateFanucScreen(TBaseForm &, int Kind) override
    {
        std::unique_ptr<TFanucScreen> station;
        if (Kind == skFanuc0M)
            station = std::make_unique<TFanucScreenOM>();
        else
            station = std::make_unique<TFanucScreen>();
        Station = station.get();
        return station;
    }
    // The machine button's machine, when the test gives one.
    std::unique_ptr<TBasicMachine> CreateMachineLink(TBaseForm &Engine) override
    {
        return MakeMachine ? MakeMachine(Engine) : THeadlessHost::CreateMachineLink(Engine);
    }
    TFanucScreen *Station = nullptr;
    std::function<std::unique_ptr<TBasicMachine>(TBaseForm &)> MakeMachine;
};

class FanucEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tool 1 is 25 mm long in this fixture.
        std::ifstream in(Folder / "Tarnwick.MTD", std::ios::binary);
        std::string library(std::istreambuf_iterator<char>(in), {});
        in.close();
        library = std::regex_replace(library, std::regex("Tool Length offset=41.2"), "Tool Length offset=25");
        std::ofstream(Folder / "Tarnwick.MTD", std::ios::binary) << library;
        std::ofstream(Folder / "prog.fnc", std::ios::binary) << "G00 X10. Y5.\r\nG01 Z-1. F100\r\nM30\r\n";
        Mess = std::make_unique<TMess>();
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Messages.XncFile = (Folder / "out.xnc").string();
        Host.ClickButton(TMainButton::Compiled);
        Engine->SelectSource(skFanuc21);
        ASSERT_NE(Host.Station, nullptr);
        for (int i = 0; i < 5; ++i)
            Host.Station->KnobStep(true); // 100 %
        Loop.Advance(400);
    }
    void TearDown() override
    {
        if (Host.Station)
            Host.Station->Modified = false;
        Engine.reset();
        Mess.reset();
    }
    // Loads File into the station's memory, homes the machine and goes to
    // automatic mode.
    void LoadHomeAndAuto(const fs::path &File)
    {
        std::string name = File.string();
        EXPECT_TRUE(Engine->Source()->LoadFile(name));
        Engine->PanelCommand(2);
        Loop.Advance(100);
        Engine->PanelCommand(19);
        Loop.Advance(200);
        Engine->PanelCommand(3);
        Loop.Advance(100);
    }
    // Runs prog.fnc from the station's memory; the machine's Z at the end (mm).
    double RunZ()
    {
        LoadHomeAndAuto(Folder / "prog.fnc");
        Engine->PanelCommand(21);
        for (int i = 0; i < 6000 && Engine->RunState() != csStopped; ++i)
            Loop.Advance(100);
        EXPECT_EQ(Engine->RunState(), csStopped);
        auto *mill = dynamic_cast<TDummyLinkMill *>(Engine->Machine());
        TXYZ position = mill->Current;
        mill->Convertor->PositionFromSteps(position);
        Engine->PanelCommand(39);
        Loop.Advance(100);
        return position.Z;
    }
    test::TSettingsFolder Settings{test::TWholeData::Copy};
    const fs::path &Folder = Settings.Path;
    TTestEventLoop Loop;
    TEventLoopScope LoopScope{Loop};
    TMessages Messages;
    TMessageServiceScope MessageScope{Messages};
    std::unique_ptr<TMess> Mess;
    std::unique_ptr<TNetUtil> Net;
    TStationHost Host;
    std::unique_ptr<TBaseForm> Engine;
};

TEST_F(FanucEngine, OffsetPageFollowsTheToolingAndTheRunsToo)
{
    TFanucScreen &s = *Host.Station;
    s.ShowFunctionPage(fpOffset);
    ASSERT_TRUE(s.OffsetPage);
    EXPECT_EQ(s.OffsetPage->Cells[0], "25.000");
    EXPECT_EQ(s.OffsetPage->Cells[6], "-1.000");  // GEOM(H) of empty position 7
    EXPECT_EQ(s.OffsetPage->Cells[14], "-1.000"); // GEOM(D)
    const double before = RunZ();
    Engine->Tooling()->ZOffsetPrompt = [](const std::string &, std::string &Value) {
        Value = "30";
        return true;
    };
    Engine->Tooling()->EditZOffset(1, 25);
    EXPECT_EQ(s.OffsetPage->Cells[0], "30.000");
    const double after = RunZ();
    EXPECT_NEAR(after - before, 5.0, 0.01);
}

TEST_F(FanucEngine, WorkShiftPageFollowsTheWorkOffset)
{
    TFanucScreen &s = *Host.Station;
    TWork_piece_offset &offsets = *Engine->WorkOffsets();
    ASSERT_GE(offsets.Names.size(), 2u);
    s.ShowFunctionPage(fpWorkShift);
    ASSERT_TRUE(s.WorkShiftPage);
    const std::vector<std::string> first = s.WorkShiftPage->Cells;
    const double before = RunZ();
    const std::string other = offsets.Names[0] == offsets.CurrentMOffset() ? offsets.Names[1] : offsets.Names[0];
    offsets.SetCurrentMOffset(other);
    EXPECT_NE(s.WorkShiftPage->Cells, first);
    EXPECT_EQ(s.WorkShiftPage->Cells[2], FloatToUnitsText(false, offsets.MZ()));
    const double after = RunZ();
    EXPECT_NE(before, after);
    // Page keys answer with the message and change nothing.
    s.ShowFunctionPage(fpWorkShift);
    Messages.ClearLog();
    s.EditKey(29, "");
    ASSERT_EQ(Messages.Log().size(), 1u);
    EXPECT_EQ(Messages.Log()[0].Text,
              "To alter work offsets use normal OFFSETS button\rThis page is shown for reference only");
    EXPECT_EQ(s.WorkShiftPage->Cells[2], FloatToUnitsText(false, offsets.MZ()));
}

// Both stations, AUTO, CYCLE START, the emergency stop pressed during a
// G01: the run and the axes stop at once, the status shows the emergency
// state and CYCLE START does nothing until the button is let out; letting
// it out resets the control, and the next start runs the program from its
// top to its end.
TEST_F(FanucEngine, EStopStopsTheRunAndTheMachineAtOnce)
{
    for (uint8_t kind : {skFanuc21, skFanuc0M}) {
        SCOPED_TRACE(int(kind));
        Engine->SelectSource(kind);
        ASSERT_NE(Host.Station, nullptr);
        TFanucScreen &s = *Host.Station;
        for (int i = 0; i < 5; ++i)
            s.KnobStep(true); // 100 %
        Loop.Advance(400);
        std::ofstream(Folder / "long.fnc", std::ios::binary)
            << "G00 X10. Y5.\r\nG01 X100. F100\r\nG01 Y40.\r\nM30\r\n";
        LoadHomeAndAuto(Folder / "long.fnc");
        auto *mill = dynamic_cast<TDummyLinkMill *>(Engine->Machine());
        ASSERT_NE(mill, nullptr);
        auto x = [&] { // in the program's coordinates
            TXYZ p = mill->Current;
            mill->Convertor->PositionFromSteps(p);
            return double(p.X) - Engine->WorkOffsets()->MX();
        };
        Engine->PanelCommand(21);
        for (int i = 0; i < 6000 && x() < 30; ++i)
            Loop.Advance(100);
        ASSERT_GE(x(), 30) << "into the G01";
        ASSERT_EQ(Engine->RunState(), csRunning);

        s.EstopClick();
        EXPECT_FALSE(s.EstopReleased);
        EXPECT_EQ(Engine->RunState(), csStopped);
        const double stoppedAt = x();
        Loop.Advance(2000);
        EXPECT_EQ(x(), stoppedAt) << "the axes stopped";
        EXPECT_EQ(s.Text("StatDisp3"), "--EM");
        Engine->PanelCommand(21); // CYCLE START with the button pressed
        Loop.Advance(2000);
        EXPECT_EQ(Engine->RunState(), csStopped);
        EXPECT_EQ(x(), stoppedAt);

        s.EstopClick();
        EXPECT_TRUE(s.EstopReleased);
        EXPECT_NE(s.Text("StatDisp3"), "--EM");
        Engine->PanelCommand(21);
        for (int i = 0; i < 6000 && Engine->RunState() != csStopped; ++i)
            Loop.Advance(100);
        EXPECT_NEAR(x(), 100, 0.01) << "the program ran to its end";
        Engine->PanelCommand(39);
        Loop.Advance(100);
    }
}

// The blocks the machine is handed and where the axes stand as each
// program block is done (steps); the blocks handed while the test works
// the MDI mode are kept apart.
struct TTrace {
    bool InMDI = false;
    std::vector<std::string> Blocks, MDIBlocks, Ends;
};

// A simulated mill that writes a trace the test keeps (the engine may let
// go of its machine).
class TTracingMill : public TDummyLinkMill {
public:
    TTracingMill(TBaseForm *Owner, TTrace &Trace) : TDummyLinkMill(Owner), FTrace(Trace) {}
    void ProcessCNCData(const TCNC_data &Data) override
    {
        if (CycleState != csStopped)
            (FTrace.InMDI ? FTrace.MDIBlocks : FTrace.Blocks).push_back(RecordLine(Data));
        TDummyLinkMill::ProcessCNCData(Data);
    }
    void BlockDone() override
    {
        if (!FTrace.InMDI)
            FTrace.Ends.push_back(std::to_string(int(Current.X)) + "," + std::to_string(int(Current.Y)) +
                                  "," + std::to_string(int(Current.Z)));
        TDummyLinkMill::BlockDone();
    }

private:
    TTrace &FTrace;
};

// Both stations, stopped with CYCLE STOP in the G01 along X: the operator
// goes to MDI, types a Z retract, INSERT, CYCLE START. The typed block runs
// from where the tool stands and nothing of the program runs. Back in AUTO,
// CYCLE START refuses while the tool is away from where the program stopped;
// once MDI has brought it back, the program goes on from its held block and
// the machine is handed the same blocks, ending at the same places, as in
// an uninterrupted run.
TEST_F(FanucEngine, MDIBlockAfterAStopRunsFromTheToolNotTheProgram)
{
    std::ofstream(Folder / "stop.fnc", std::ios::binary)
        << "G21 G17 G90\r\nG54\r\nG00 X10. Y10. Z-1.\r\nG01 X40. F300\r\nG01 Y30.\r\nG01 X10.\r\nM30\r\n";
    const struct {
        const char *Name;
        uint8_t Kind;
        const char *Up, *Down; // MDI mode, the block typed and INSERT
    } cases[] = {
        {"21", skFanuc21, "MDI \"G91 G00 Z10.\" EOB INSERT", "MDI RIGHT RIGHT \"Z-10.\" ALTER"},
        {"0M", skFanuc0M, "MDI PROG \"G91\" INSERT \"G00\" INSERT \"Z10.\" INSERT EOB INSERT",
         "MDI PROG UP UP \"Z-10.\" ALTER"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto keys = [&](const std::string &Script) {
            std::string error;
            ASSERT_TRUE(RunKeyScript(*Host.Station, Script, [&](int Ms) { Loop.Advance(Ms); }, error)) << error;
        };
        auto runOut = [&] {
            for (int i = 0; i < 6000 && Engine->RunState() != csStopped; ++i)
                Loop.Advance(100);
            ASSERT_EQ(Engine->RunState(), csStopped);
        };
        // A station of the kind on a fresh tracing mill, homed, in AUTO with
        // the program in memory.
        auto prepare = [&](TTrace &Trace) -> TTracingMill & {
            TTracingMill *m = nullptr;
            Host.MakeMachine = [&](TBaseForm &Owner) {
                auto mill = std::make_unique<TTracingMill>(&Owner, Trace);
                m = mill.get();
                return mill;
            };
            Engine->MakeMachineLink(); // as the machine button: the station keeps it
            Engine->SelectSource(c.Kind);
            for (int i = 0; i < 5; ++i)
                Host.Station->KnobStep(true); // 100 %
            Loop.Advance(400);
            LoadHomeAndAuto(Folder / "stop.fnc");
            return *m;
        };

        TTrace whole, trace;
        prepare(whole);
        ASSERT_NO_FATAL_FAILURE(keys("CYCLE/START"));
        ASSERT_NO_FATAL_FAILURE(runOut());
        ASSERT_GT(whole.Blocks.size(), 5u);
        keys("EDIT");

        TTracingMill &mill = prepare(trace);
        auto x = [&] { // in the program's coordinates
            TXYZ p = mill.Current;
            mill.Convertor->PositionFromSteps(p);
            return double(p.X) - Engine->WorkOffsets()->MX();
        };
        ASSERT_NO_FATAL_FAILURE(keys("CYCLE/START"));
        for (int i = 0; i < 6000 && x() < 15; ++i)
            Loop.Advance(100);
        ASSERT_GE(x(), 15) << "into the G01";
        ASSERT_NO_FATAL_FAILURE(keys("CYCLE/STOP"));
        ASSERT_EQ(Engine->RunState(), csStopped);
        const TXYZ stopped = mill.Current;
        const size_t programBlocks = trace.Blocks.size();

        trace.InMDI = true;
        ASSERT_NO_FATAL_FAILURE(keys(c.Up));
        ASSERT_NO_FATAL_FAILURE(keys("CYCLE/START"));
        ASSERT_NO_FATAL_FAILURE(runOut());
        EXPECT_EQ(trace.Blocks.size(), programBlocks) << "no block of the program ran";
        EXPECT_FALSE(trace.MDIBlocks.empty()) << "the typed block ran";
        EXPECT_EQ(double(mill.Current.X), double(stopped.X));
        EXPECT_EQ(double(mill.Current.Y), double(stopped.Y));
        EXPECT_EQ(double(mill.Current.Z), double(stopped.Z - 4000)) << "10 mm up, Z counted down";

        trace.InMDI = false;
        Messages.ClearLog();
        ASSERT_NO_FATAL_FAILURE(keys("AUTO CYCLE/START"));
        Loop.Advance(2000);
        EXPECT_EQ(Engine->RunState(), csStopped);
        EXPECT_EQ(trace.Blocks.size(), programBlocks) << "the program waits for the tool";
        EXPECT_EQ(double(mill.Current.Z), double(stopped.Z - 4000)) << "nothing moved";
        ASSERT_EQ(Messages.Log().size(), 1u);
        EXPECT_NE(Messages.Log()[0].Text.find("The tool is no longer where the program stopped"),
                  std::string::npos)
            << Messages.Log()[0].Text;

        trace.InMDI = true;
        ASSERT_NO_FATAL_FAILURE(keys(c.Down));
        ASSERT_NO_FATAL_FAILURE(keys("CYCLE/START"));
        ASSERT_NO_FATAL_FAILURE(runOut());
        EXPECT_EQ(double(mill.Current.Z), double(stopped.Z)) << "back down";

        trace.InMDI = false;
        ASSERT_NO_FATAL_FAILURE(keys("AUTO CYCLE/START"));
        ASSERT_NO_FATAL_FAILURE(runOut());
        EXPECT_EQ(trace.Blocks, whole.Blocks);
        EXPECT_EQ(trace.Ends, whole.Ends);
        keys("EDIT");
    }
}

} // namespace
} // namespace orv::fanuc
