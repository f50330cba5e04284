// What the operator does between a stop in the middle of a program and the
// next Start, on the simulated machine with the standard control panel: a
// visit to the MDI or Jog page, blocks typed on the MDI page, an emergency
// stop and homing, a program opened after a G92. Each run is compared block
// by block with the uninterrupted one: the blocks the machine is handed and
// where the axes stand at each block's end.

#include "engine/chain/MDIInput.h"
#include "engine/core/RecordLine.h"
#include "engine/form/EditorInput.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/MemoryEditor.h"
#include "machine/ControlPanelStd.h"
#include "machine/DummyLinkMill.h"
#include "machine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orv {
namespace {

// The bench mill of the default data: 400 steps per mm, G54 shifts by X150
// Y100 Z-80. The G01 along X runs 0.5 mm a tick at F300.
const char *StoppedProgram = "G21 G17 G90\n"
                             "G54\n"
                             "G00 X10 Y10 Z-1\n"
                             "G01 X40 F300\n"
                             "G01 Y30\n"
                             "G01 X10\n"
                             "M30\n";

class TStdPanelHost : public test::TLogHost {
public:
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override {
        return std::make_unique<TControlPanelStd>();
    }
};

// Keeps the program's blocks it is handed and where the axes stand as each
// block is done (steps); the MDI page's blocks are kept apart.
class TTracingMill : public TDummyLinkMill {
public:
    using TDummyLinkMill::TDummyLinkMill;
    void ProcessCNCData(const TCNC_data &Data) override {
        if (CycleState != csStopped)
            (FromMDI() ? MDIBlocks : Blocks).push_back(RecordLine(Data));
        TDummyLinkMill::ProcessCNCData(Data);
    }
    void BlockDone() override {
        if (!FromMDI())
            Ends.push_back(Where());
        TDummyLinkMill::BlockDone();
    }
    bool IsEStopped() override { return EStop; }
    std::string Where() const {
        return std::to_string(int(Current.X)) + "," + std::to_string(int(Current.Y)) + "," +
               std::to_string(int(Current.Z));
    }
    bool FromMDI() const { return Owner && Owner->SourceKind() == skMDI; }
    std::vector<std::string> Blocks, MDIBlocks, Ends;
    bool EStop = false;
};

class FormAfterStop : public ::testing::Test {
public:
    FormAfterStop() {
        test::CopyDefaultData(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnProgramEnded = [this](TObject *) { ++Ended; };
    }
    TTracingMill &Prepare(const std::string &Text = StoppedProgram) {
        EXPECT_TRUE(test::LoadProgram(*Engine, Folder.Write("prog.fnc", Text)));
        return test::InsertHomedMill<TTracingMill>(*Engine, Folder);
    }
    TControlPanelStd &Panel() { return *static_cast<TControlPanelStd *>(Engine->Panel()); }
    void RunOut() { test::RunOut(*Engine, Folder); }
    // Start, and the clock runs until the mill passes X (steps), then Stop.
    void StopPast(TTracingMill &Mill, double X) {
        Engine->PanelCommand(21);
        for (int i = 0; i < 20000 && Mill.Current.X <= X; ++i)
            Folder.Loop.Advance(10);
        Engine->PanelCommand(22);
        ASSERT_EQ(Engine->RunState(), csStopped);
    }
    // Blocks typed on the MDI page and Start, until they have run.
    void RunMDI(const std::string &Blocks) {
        ASSERT_EQ(Engine->SourceKind(), skMDI);
        Panel().MDI()->TextChanged(Blocks);
        Engine->PanelCommand(21);
        RunOut();
    }
    std::vector<std::string> Texts() const { return test::ShownTexts(Folder); }

    test::TFormFolder Folder;
    TStdPanelHost Host;
    std::unique_ptr<TBaseForm> Engine;
    int Ended = 0;
};

struct TWhole : FormAfterStop {
    void TestBody() override {}
};

// What the mill was handed and where it stood, of the uninterrupted run of
// the same program on a mill of its own.
struct TTrace {
    std::vector<std::string> Blocks, Ends;
};

// The ends from the first move on: the start's request, "G21 G17 G90" and
// "G54" are done where the tool stands when the run starts.
std::vector<std::string> FromTheFirstMove(const std::vector<std::string> &Ends) {
    return Ends.size() < 3 ? Ends : std::vector<std::string>(Ends.begin() + 3, Ends.end());
}

TTrace WholeRun(const std::string &Text = StoppedProgram) {
    TWhole run;
    TTracingMill &mill = run.Prepare(Text);
    run.Engine->PanelCommand(21);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    return {mill.Blocks, mill.Ends};
}

// Start refuses with a message that asks for Rewind, and nothing moves;
// after Rewind the program runs again from its first block (the mill's
// trace starts afresh).
void StartWaitsForRewind(TWhole &Run, TTracingMill &Mill) {
    const size_t handed = Mill.Blocks.size();
    const TXYZ at = Mill.Current;
    Run.Engine->PanelCommand(21);
    Run.Folder.Loop.Advance(2000);
    EXPECT_NE(Run.Engine->RunState(), csRunning);
    ASSERT_EQ(Run.Texts().size(), 1u);
    EXPECT_NE(Run.Texts()[0].find("Rewind"), std::string::npos) << Run.Texts()[0];
    EXPECT_EQ(Mill.Blocks.size(), handed);
    EXPECT_EQ(double(Mill.Current.X), double(at.X));

    Run.Engine->PanelCommand(28);
    Mill.Blocks.clear();
    Mill.Ends.clear();
    Run.Engine->PanelCommand(21);
    Run.RunOut();
    EXPECT_GT(Run.Ended, 0);
}

// Stopped in the G01 along X, the operator goes to another page (and types
// blocks there) and comes back to Auto: Start finishes the stopped move from
// where it stopped and runs the rest of the program as if nothing had been
// done in between. MDI blocks that take the tool away and bring it back
// leave the program as it was, and back on the Auto page the modal strip
// shows the program's state again, not the MDI blocks' G91 and G00.
TEST(FormAfterStop, APageVisitAfterAStopKeepsTheStoppedMoveForTheNextStart) {
    const TTrace whole = WholeRun();
    ASSERT_GT(whole.Blocks.size(), 5u);
    const struct {
        const char *Name;
        std::vector<int> Pages; // panel mode commands in turn, ending in Auto
        std::string MDIBlocks;  // typed and run on the MDI page (none: empty)
    } cases[] = {
        {"MDI page and back", {0, 3}, ""},
        {"Jog page and back", {1, 3}, ""},
        {"MDI page, then Jog, then back", {0, 1, 3}, ""},
        {"MDI blocks up and down again", {0, 3}, "G91 G00 Z10\nZ-10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWhole run;
        TTracingMill &mill = run.Prepare();
        ASSERT_NO_FATAL_FAILURE(run.StopPast(mill, 64000 + 2000));
        // The modal strip's motion, distance mode and M code at the stop.
        auto strip = [&run] {
            return run.Host.ModalLabel(1) + run.Host.ModalLabel(3) + run.Host.ModalLabel(23);
        };
        const std::string stoppedStrip = strip();
        for (int page : c.Pages) {
            run.Engine->PanelCommand(page);
            if (page == 0 && !c.MDIBlocks.empty()) {
                ASSERT_NO_FATAL_FAILURE(run.RunMDI(c.MDIBlocks));
            }
        }
        EXPECT_EQ(run.Engine->SourceKind(), skEditor);
        EXPECT_EQ(strip(), stoppedStrip) << "the program's modal state, not the MDI blocks'";
        run.Engine->PanelCommand(21);
        run.RunOut();
        EXPECT_GT(run.Ended, 0);
        EXPECT_TRUE(run.Texts().empty()) << run.Texts()[0];
        EXPECT_EQ(mill.Blocks, whole.Blocks);
        EXPECT_EQ(mill.Ends, whole.Ends);
    }
}

// Stopped in the G01 along X, the operator retracts Z on the MDI page:
// Start there runs the typed block from where the tool stands, and nothing
// of the program. Back in Auto, Start refuses while the tool is not where
// the program left it; once it is back, the program goes on as if it had
// never stopped.
TEST(FormAfterStop, StartOnTheMDIPageRunsTheTypedBlockNotTheProgram) {
    const TTrace whole = WholeRun();
    TWhole run;
    TTracingMill &mill = run.Prepare();
    ASSERT_NO_FATAL_FAILURE(run.StopPast(mill, 64000 + 2000));
    const TXYZ stopped = mill.Current;
    const size_t programBlocks = mill.Blocks.size();
    run.Engine->PanelCommand(0);
    ASSERT_NO_FATAL_FAILURE(run.RunMDI("G91 G00 Z10"));
    EXPECT_EQ(mill.Blocks.size(), programBlocks) << "no block of the program ran";
    EXPECT_EQ(mill.MDIBlocks.size(), 1u) << "the typed block";
    EXPECT_EQ(double(mill.Current.X), double(stopped.X));
    EXPECT_EQ(double(mill.Current.Y), double(stopped.Y));
    EXPECT_EQ(double(mill.Current.Z), double(stopped.Z - 4000)) << "10 mm up, Z counted down";

    run.Engine->PanelCommand(3);
    run.Engine->PanelCommand(21);
    EXPECT_EQ(run.Engine->RunState(), csStopped);
    ASSERT_EQ(run.Texts().size(), 1u);
    EXPECT_NE(run.Texts()[0].find("The tool is no longer where the program stopped"),
              std::string::npos)
        << run.Texts()[0];
    EXPECT_EQ(double(mill.Current.Z), double(stopped.Z - 4000)) << "nothing moved";

    run.Engine->PanelCommand(0);
    ASSERT_NO_FATAL_FAILURE(run.RunMDI("G91 G00 Z-10"));
    run.Engine->PanelCommand(3);
    run.Engine->PanelCommand(21);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    EXPECT_EQ(mill.Blocks, whole.Blocks);
    EXPECT_EQ(mill.Ends, whole.Ends);
}

// After an emergency stop, its release and Home All, the program cannot go
// on from where it stopped: Start says so and nothing moves, until Rewind;
// then the program runs from its first block as a whole run does. The
// status bar's "Emergency stop" goes with the release.
TEST(FormAfterStop, AfterAnEmergencyStopAndHomingStartWaitsForRewind) {
    const TTrace whole = WholeRun();
    TWhole run;
    TTracingMill &mill = run.Prepare();
    run.Engine->PanelCommand(21);
    for (int i = 0; i < 20000 && mill.Current.X <= 64000 + 2000; ++i)
        run.Folder.Loop.Advance(10);
    mill.EStop = true;
    run.Folder.Loop.Advance(1000);
    ASSERT_EQ(run.Engine->RunState(), csStopped);
    EXPECT_EQ(run.Host.StatusText(2, 4), "Emergency stop");
    mill.EStop = false;
    run.Folder.Loop.Advance(1000);
    run.Engine->PanelCommand(2);
    run.Engine->PanelCommand(19);
    run.Engine->PanelCommand(3);
    ASSERT_EQ(mill.Mode, modeAuto) << "homed again";
    EXPECT_NE(run.Host.StatusText(2, 4), "Emergency stop") << "released, and said so";
    run.Folder.Messages.ClearLog();

    ASSERT_NO_FATAL_FAILURE(StartWaitsForRewind(run, mill));
    EXPECT_EQ(mill.Blocks, whole.Blocks);
    EXPECT_EQ(FromTheFirstMove(mill.Ends), FromTheFirstMove(whole.Ends));
}

// The program's text is changed after a stop: the run's place in it (a
// character position) no longer falls on the line it was taken from, so
// Start does not go on from there but asks for Rewind; after it the
// changed program runs whole. The editor windows are the main window's.
TEST(FormAfterStop, AnEditAfterAStopMakesStartAskForRewind) {
    // Back and forth after the stopped program's moves, so that the run has
    // not read the whole text when it stops.
    std::string text = std::string("%\n") + StoppedProgram;
    std::string strokes;
    for (int i = 0; i < 20; ++i)
        strokes += "G01 X11\nG01 X10\n";
    text.insert(text.find("M30\n"), strokes);
    const struct {
        const char *Name;
        std::vector<std::pair<std::string, std::string>> Edits; // from, to
    } cases[] = {
        {"the first line deleted", {{"%\n", ""}}},
        {"a later line made longer", {{"G01 X10\n", "G01 X10.0\n"}}},
        // The text keeps its length, but the line the run goes on with
        // stands two characters earlier.
        {"the first line deleted, as much added at the end",
         {{"%\n", ""}, {"M30\n", "M30\n%\n"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string edited = text;
        for (const auto &[from, to] : c.Edits)
            edited.replace(edited.find(from), from.size(), to);
        const TTrace whole = WholeRun(edited);
        TWhole run;
        run.Host.EditorInput = [] {
            return std::make_unique<TEditorInput>(
                nullptr, [] { return std::make_unique<test::TMemoryEditor>(); });
        };
        TTracingMill &mill = run.Prepare(text);
        ASSERT_NO_FATAL_FAILURE(run.StopPast(mill, 64000 + 2000));
        auto *source = dynamic_cast<TEditorInput *>(run.Engine->Source());
        ASSERT_NE(source, nullptr);
        auto &editor = static_cast<test::TMemoryEditor &>(source->Editor(0));
        editor.Text = edited;
        if (editor.Changed)
            editor.Changed(nullptr);
        ASSERT_NO_FATAL_FAILURE(StartWaitsForRewind(run, mill));
        EXPECT_EQ(mill.Blocks, whole.Blocks);
    }
}

// How the run is held when the operator edits the program: the line (from
// 0, of the text below) the run holds, and what is done to hold it there.
struct THeldState {
    const char *Name;
    int HeldLine;
    enum { Pause, SingleBlock, Stop } How;
};

// The stopped program with strokes back and forth after its moves, so that
// the run has read only part of the text when it is held.
std::string StrokedProgram() {
    std::string text = std::string("%\n") + StoppedProgram;
    std::string strokes;
    for (int i = 0; i < 40; ++i)
        strokes += "G01 X11\nG01 X10\n";
    text.insert(text.find("M30\n"), strokes);
    return text;
}

int LineCountOf(const std::string &Text) { return (int)std::count(Text.begin(), Text.end(), '\n'); }

// Line Line of Text deleted, or a stroke put in before it, or its last
// digit raised by two (the text keeps its length).
enum TEditKind { ekDelete, ekInsert, ekSameLength };
std::string Edited(const std::string &Text, int Line, TEditKind Kind) {
    size_t start = 0;
    for (int i = 0; i < Line; ++i)
        start = Text.find('\n', start) + 1;
    const size_t end = Text.find('\n', start);
    std::string edited = Text;
    switch (Kind) {
    case ekDelete:
        edited.erase(start, end + 1 - start);
        break;
    case ekInsert:
        edited.insert(start, "G01 X13\n");
        break;
    case ekSameLength:
        const size_t digit = edited.find_last_of("0123456789", end);
        edited[digit] = char('0' + (edited[digit] - '0' + 2) % 10);
        break;
    }
    return edited;
}

// Held in a pause, between single blocks or by Stop in the move along X,
// the operator edits the program: on the line the run holds, on a line it
// has read ahead, or far below what it has read. Start after an edit where
// the run has read asks for Rewind, and after it the edited program runs
// whole; after an edit below, the run goes on and cuts what the editor
// shows: the same blocks, to the same places, as a run of the edited text.
TEST(FormAfterStop, AnEditInAHeldRunAsksForRewindOrRunsWhatTheEditorShows) {
    const std::string text = StrokedProgram();
    const THeldState states[] = {
        {"paused in the move", 4, THeldState::Pause},
        {"between single blocks", 5, THeldState::SingleBlock},
        {"stopped in the move", 4, THeldState::Stop},
    };
    const struct {
        const char *Name;
        TEditKind Kind;
        int Place; // 0: the held line, 1: ten lines after it, 2: far below
        bool AsksForRewind;
    } edits[] = {
        {"held line deleted", ekDelete, 0, true},
        {"line put in before the held one", ekInsert, 0, true},
        {"held line changed, same length", ekSameLength, 0, true},
        {"read-ahead line deleted", ekDelete, 1, true},
        {"line put in the read-ahead", ekInsert, 1, true},
        {"read-ahead line changed, same length", ekSameLength, 1, true},
        {"line below deleted", ekDelete, 2, false},
        {"line put in below", ekInsert, 2, false},
        {"line below changed, same length", ekSameLength, 2, false},
    };
    for (const auto &state : states) {
        for (const auto &e : edits) {
            SCOPED_TRACE(std::string(state.Name) + ", " + e.Name);
            const int line = e.Place == 0   ? state.HeldLine
                             : e.Place == 1 ? state.HeldLine + 10
                                            : LineCountOf(text) - 4;
            const std::string edited = Edited(text, line, e.Kind);
            const TTrace whole = WholeRun(edited);
            TWhole run;
            run.Host.EditorInput = [] {
                return std::make_unique<TEditorInput>(
                    nullptr, [] { return std::make_unique<test::TMemoryEditor>(); });
            };
            TTracingMill &mill = run.Prepare(text);
            const bool singleBlock = state.How == THeldState::SingleBlock;
            // The edit and the Start after it; between single blocks the
            // run waits for them inside its Start, so they come from there.
            bool held = false;
            auto editAndStart = [&] {
                held = true;
                ASSERT_NE(run.Engine->RunState(), csRunning);
                auto *source = dynamic_cast<TEditorInput *>(run.Engine->Source());
                ASSERT_NE(source, nullptr);
                auto &editor = static_cast<test::TMemoryEditor &>(source->Editor(0));
                editor.Text = edited;
                if (editor.Changed)
                    editor.Changed(nullptr);
                const size_t handed = mill.Blocks.size();
                if (singleBlock)
                    run.Engine->PanelCommand(26); // continuous again
                run.Engine->PanelCommand(21);
                if (!e.AsksForRewind)
                    return;
                EXPECT_NE(run.Engine->RunState(), csRunning);
                ASSERT_EQ(run.Texts().size(), 1u);
                EXPECT_NE(run.Texts()[0].find("Rewind"), std::string::npos) << run.Texts()[0];
                EXPECT_EQ(mill.Blocks.size(), handed) << "nothing more was handed out";
                run.Engine->PanelCommand(28);
            };
            if (singleBlock) {
                run.Folder.Loop.Hook = [&] {
                    if (held || run.Engine->RunState() != csPaused)
                        return;
                    if (mill.Current.X <= 64000 + 2000)
                        run.Engine->PanelCommand(21); // the next block
                    else
                        editAndStart();
                };
                run.Engine->PanelCommand(26);
                run.Engine->PanelCommand(21);
                for (int i = 0; i < 20000 && !held; ++i) {
                    run.Folder.Loop.Advance(10);
                    run.Folder.Loop.Hook();
                }
                run.Folder.Loop.Hook = nullptr;
            } else {
                if (state.How == THeldState::Stop) {
                    ASSERT_NO_FATAL_FAILURE(run.StopPast(mill, 64000 + 2000));
                } else {
                    run.Engine->PanelCommand(21);
                    for (int i = 0; i < 20000 && mill.Current.X <= 64000 + 2000; ++i)
                        run.Folder.Loop.Advance(10);
                    run.Engine->PanelCommand(23);
                }
                editAndStart();
            }
            ASSERT_TRUE(held);
            if (e.AsksForRewind) {
                // The edited program runs whole after the Rewind.
                mill.Blocks.clear();
                mill.Ends.clear();
                run.Engine->PanelCommand(21);
                run.RunOut();
                EXPECT_GT(run.Ended, 0);
                EXPECT_EQ(mill.Blocks, whole.Blocks);
                continue;
            }
            run.RunOut();
            EXPECT_GT(run.Ended, 0);
            EXPECT_TRUE(run.Texts().empty()) << run.Texts()[0];
            EXPECT_EQ(mill.Blocks, whole.Blocks);
            EXPECT_EQ(mill.Ends, whole.Ends);
        }
    }
}

// A program that sets G92 is stopped; the operator opens another program:
// it is cut where its own blocks say, with no shift of the program before,
// on the engine and on the machine.
TEST(FormAfterStop, AProgramOpenedAfterAStoppedG92RunsWithoutItsShift) {
    const std::string other = "G21 G17 G90\nG54\nG00 X20 Y20 Z-1\nG01 X30 F300\nM30\n";
    const TTrace whole = WholeRun(other);
    TWhole run;
    TTracingMill &mill = run.Prepare("G21 G17 G90\nG54\nG00 X10 Y10 Z-1\nG92 X0 Y0\n"
                                     "G01 X30 F300\nG01 Y30\nM30\n");
    ASSERT_NO_FATAL_FAILURE(run.StopPast(mill, 64000 + 2000));
    // File > Open: the source in use loads the file, the engine is told.
    std::string name = run.Folder.Write("other.fnc", other);
    run.Engine->SetProgramFile(name);
    ASSERT_TRUE(run.Engine->Source()->LoadFile(name));
    run.Engine->ProgramLoaded(name, true, 0);
    mill.Blocks.clear();
    mill.Ends.clear();
    run.Engine->PanelCommand(21);
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    EXPECT_EQ(mill.Blocks, whole.Blocks);
    EXPECT_EQ(FromTheFirstMove(mill.Ends), FromTheFirstMove(whole.Ends));
}

} // namespace
} // namespace orv
