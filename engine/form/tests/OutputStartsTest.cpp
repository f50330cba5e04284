// The files of the compiled and post outputs begun at each moment a file
// can begin: the first Start, the output pressed in a pause or after a
// stop, Start after Escape, the restart after a Block Search, a Start from
// the line the caret is on; and with each kind of first move there (a
// line, an arc, a dwell, a drilling cycle). Each file is read alone, as its
// readers read it from its format (a .GNC reader from 0, 0, 0 with no tool,
// spindle or feed; a .XNC reader from 0, 0, 0 with no tool and the spindle
// standing), and must hold the cuts the machine makes from that point:
// where each starts and ends, with the tool, the spindle and the feed.
// What the machine makes is read from the records it is handed. A compiled
// file begun in the middle is replayed too, into a .GNC file of its own.

#include "engine/form/EditorInput.h"
#include "engine/form/tests/FilesReadAlone.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/MemoryEditor.h"
#include "machine/ControlPanelStd.h"
#include "machine/DummyLinkMill.h"
#include "machine/Machine_Tooling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace orv {
namespace output_starts {
namespace {

using test::Point;

// A shop's program: the 6 mm end mill (T2) changed in for the 10 mm slot
// drill in the spindle (T1), the spindle started, a pocket of arcs, a dwell
// at the bottom, a drilling cycle at two holes, the spindle stopped.
const std::vector<std::string> ProgramLines = {
    "G21 G17 G90 G54",         // 1
    "T2 M6",                   // 2
    "S8000 M3",                // 3
    "G0 X10 Y10 Z5",           // 4
    "G1 Z-1 F300",             // 5  a line
    "G2 X20 Y10 I5 J0",        // 6  an arc
    "G2 X10 Y10 I-5 J0",       // 7
    "G3 X20 Y10 I5 J0 F250",   // 8
    "G4 P500",                 // 9  a dwell
    "G1 X30 Y20",              // 10
    "G0 Z5",                   // 11
    "G81 X40 Y10 Z-3 R2 F200", // 12 a cycle
    "X50",                     // 13
    "G80",                     // 14
    "G0 Z20",                  // 15
    "M5",                      // 16
    "M30",                     // 17
};

std::string ProgramText()
{
    std::string text;
    for (const std::string &line : ProgramLines)
        text += line + "\n";
    return text;
}

// The kind of move a record of the program makes, as the operator calls it.
std::string KindOf(const TCNC_data &Data)
{
    const int line = Data.LineNumber;
    if (line == 12 || line == 13)
        return "cycle";
    switch (Data.Motion) {
    case 1: return "line";
    case 2:
    case 3: return "arc";
    case 4: return "dwell";
    default: return "";
    }
}

// What the machine cuts with the records it is handed, written as the
// readers of FilesReadAlone.h write cuts: the tool starts at 0, 0, 0 with
// Tool in the spindle and the spindle standing.
std::vector<std::string> MachineCuts(const std::vector<TCNC_data> &Records, int Tool)
{
    double at[3] = {0, 0, 0};
    int32_t speed = 0;
    bool turning = false;
    std::vector<std::string> cuts;
    for (const TCNC_data &r : Records) {
        if (r.MCode == 6 && r.Tool != NoMoveCode)
            Tool = r.Tool;
        if (r.Spindle != NoMoveCode)
            speed = r.Spindle;
        if (r.MCode == 3 || r.MCode == 4)
            turning = true;
        if (r.MCode == 5 || r.MCode == 2 || r.MCode == 30)
            turning = false;
        const std::string with = " F" + test::GncText(r.Feed) + " T" + std::to_string(Tool) +
                                 " S" + std::to_string(turning ? speed : 0);
        const double given[3] = {r.X, r.Y, r.Z};
        double to[3];
        for (int axis = 0; axis < 3; ++axis)
            to[axis] = given[axis] == NoValue ? at[axis] : given[axis];
        if (r.Motion == 1)
            cuts.push_back("G1 " + Point(at) + " to " + Point(to) + with);
        if (r.Motion == 2 || r.Motion == 3)
            cuts.push_back("ARC " + Point(at) + " to " + Point(to) + " about X" +
                           test::GncText(r.I) + " Y" + test::GncText(r.J) + with);
        if (r.Motion == 4)
            cuts.push_back("G4 P" + test::GncText(r.X) + " at " + Point(at) + with);
        if (r.Motion >= 0 && r.Motion <= 3)
            std::copy(to, to + 3, at);
    }
    return cuts;
}

// The cuts of the records from index From on, the tool standing where the
// records before left it.
std::vector<std::string> CutsFrom(const std::vector<TCNC_data> &Records, size_t From, int Tool)
{
    const std::vector<std::string> before =
        MachineCuts(std::vector<TCNC_data>(Records.begin(), Records.begin() + From), Tool);
    const std::vector<std::string> all = MachineCuts(Records, Tool);
    return std::vector<std::string>(all.begin() + before.size(), all.end());
}

std::string Bytes(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The save dialogs of the compiled and post outputs get the files named
// here (empty: the answer in turn); every other question its answer in
// turn, or its default.
class TFileAnswers : public TScriptedMessages {
public:
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override
    {
        const std::string &file = Request.DefaultExt == "XNC" ? Xnc : Gnc;
        if (Request.Kind == TFileDialogKind::Save && !file.empty())
            return file;
        return TScriptedMessages::ChooseFile(Request);
    }
    std::string Xnc, Gnc;
};

// The main window with the standard control panel for the machine.
class TFilesHost : public test::TLogHost {
public:
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override
    {
        return std::make_unique<TControlPanelStd>();
    }
};

// A run of the program in an engine of its own over the default data (the
// bench mill, the slot drill T1 in the spindle), with a log output in the
// 2D slot so the run goes on without the files.
class TFilesRun {
public:
    explicit TFilesRun(bool WithMachine = false, const std::string &Text = ProgramText())
    {
        Host.EditorInput = [] {
            return std::make_unique<TEditorInput>(
                nullptr, [] { return std::make_unique<test::TMemoryEditor>(); });
        };
        test::CopyDefaultData(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnHandOut = [this](const TCNC_data &Data) { Records.push_back(Data); };
        Engine->OnProgramEnded = [this](TObject *) { ++Ended; };
        EXPECT_TRUE(test::LoadProgram(*Engine, Folder.Write("prog.fnc", Text)));
        Host.ClickButton(TMainButton::Output2D);
        if (WithMachine)
            test::InsertHomedMill<TDummyLinkMill>(*Engine, Folder);
    }
    // The files of the next outputs pressed or started go to Stem.xnc and
    // Stem.gnc.
    void FilesInto(const std::string &Stem)
    {
        Answers.Xnc = Folder.File(Stem + ".xnc");
        Answers.Gnc = Folder.File(Stem + ".gnc");
    }
    void PressFiles()
    {
        Host.ClickButton(TMainButton::Compiled);
        Host.ClickButton(TMainButton::PostOutput);
    }
    void Start() { Host.ClickButton(TMainButton::Start); }
    void RunOut() { test::RunOut(*Engine, Folder); }
    // Op runs once the run has handed out After records, between two turns
    // of the event loop, as the operator acts.
    void When(size_t After, std::function<void()> Op)
    {
        Folder.Loop.Hook = [this, After, Op, done = false]() mutable {
            if (done || Records.size() < After || Engine->RunState() != csRunning)
                return;
            done = true;
            Op();
        };
    }
    std::vector<std::string> Gnc(const std::string &Stem) const
    {
        return test::GncCuts(Folder.Read(Stem + ".gnc"));
    }
    std::vector<std::string> Xnc(const std::string &Stem) const
    {
        return test::XncCuts(Bytes(Folder.File(Stem + ".xnc")));
    }
    int SpindleTool() const { return Engine->Tooling()->CurrentTool(); }
    // The caret put on Line (counted from 1) of the program, as a click does.
    void CaretOn(int Line)
    {
        dynamic_cast<TEditorInput &>(*Engine->Source()).Editor(0).SetCaretLine(Line - 1);
    }
    // Block Search to Line on the machine in automatic mode until the
    // target is reached, then Stop and Block Search up, as the operator does.
    void Search(int Line)
    {
        ASSERT_TRUE(test::BlockSearchOnMachine(*Engine, Host, Folder, Line));
    }
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const auto &m : Answers.Log())
            if (m.Kind == "message" && m.Text.find("Start at line") != std::string::npos)
                texts.push_back(m.Text);
        return texts;
    }

    test::TFormFolder Folder;
    TFileAnswers Answers;
    TMessageServiceScope AnswersScope{Answers};
    TFilesHost Host;
    std::unique_ptr<TBaseForm> Engine;
    std::vector<TCNC_data> Records;
    int Ended = 0;
};

// The compiled file Stem.xnc replayed from its first record in an engine
// of its own, into a .GNC file: its cuts read alone.
std::vector<std::string> ReplayCuts(const TFilesRun &Run, const std::string &Stem)
{
    TFilesRun replay;
    const std::string name = replay.Folder.File("replay.xnc");
    std::filesystem::copy_file(Run.Folder.File(Stem + ".xnc"), name);
    replay.Engine->SetProgramFile(name);
    replay.Engine->SelectSource(skCompiled);
    std::string opened = name;
    EXPECT_TRUE(replay.Engine->Source()->LoadFile(opened));
    replay.Engine->CompiledProgramLoaded(name);
    replay.FilesInto("replayed");
    replay.Host.ClickButton(TMainButton::PostOutput);
    replay.Start();
    replay.RunOut();
    return replay.Gnc("replayed");
}

// The uninterrupted run: every record and what the machine cuts.
struct TWhole {
    std::vector<TCNC_data> Records;
    int Tool = 0;
};

TWhole WholeRun()
{
    TFilesRun run;
    TWhole whole{{}, run.SpindleTool()};
    run.FilesInto("whole");
    run.PressFiles();
    run.Start();
    run.RunOut();
    EXPECT_GT(run.Ended, 0);
    whole.Records = run.Records;
    // The files of the first Start are the run's, from its first record.
    const std::vector<std::string> cuts = MachineCuts(run.Records, whole.Tool);
    EXPECT_EQ(run.Gnc("whole"), cuts);
    EXPECT_EQ(run.Xnc("whole"), cuts);
    return whole;
}

// The moments at which the files begin, each made by what the operator
// does once the run has handed out At records (a Block Search's target
// and a caret's line are lines instead). Begin gives the index of the
// first record the files must hold.
enum class TMoment { PressedInAPause, PressedAfterAStop, StartAfterEscape };

const char *NameOf(TMoment Moment)
{
    switch (Moment) {
    case TMoment::PressedInAPause: return "pressed in a pause";
    case TMoment::PressedAfterAStop: return "pressed after a stop";
    default: return "Start after Escape";
    }
}

// The files of a run interrupted at At by Moment, begun there; the index
// of the record they begin with.
size_t BeginFilesAt(TFilesRun &Run, TMoment Moment, size_t At)
{
    size_t begin = 0;
    if (Moment == TMoment::StartAfterEscape) {
        Run.FilesInto("before");
        Run.PressFiles();
    }
    Run.When(At, [&] {
        if (Moment == TMoment::PressedInAPause) {
            Run.Host.ClickButton(TMainButton::Pause);
            begin = Run.Records.size();
            Run.FilesInto("after");
            Run.PressFiles();
            Run.Start();
            return;
        }
        if (Moment == TMoment::PressedAfterAStop)
            Run.Host.ClickButton(TMainButton::Stop);
        else
            Run.Engine->EngineKeyDown(VK_ESCAPE);
    });
    Run.Start();
    Run.RunOut();
    Run.Folder.Loop.Hook = nullptr;
    if (Moment == TMoment::PressedInAPause)
        return begin;
    // A stop inside an output's own time (the dwell) leaves the record to
    // the outputs that had not had it: the files of Escape go on with it.
    begin = Moment == TMoment::StartAfterEscape
                ? Bytes(Run.Folder.File("before.xnc")).size() / CompiledRecordSize
                : Run.Records.size();
    Run.FilesInto("after");
    if (Moment == TMoment::PressedAfterAStop)
        Run.PressFiles();
    Run.Start();
    Run.RunOut();
    return begin;
}

// Pressed in a pause, pressed after a stop, Start after Escape, at each
// record of the program in turn: the files begun there, read alone, hold
// the machine's cuts from the record they begin with on, whatever that
// record is; and the compiled file replayed writes them again.
TEST(OutputStarts, AFileBegunInTheMiddleOfARunReadsAloneAsTheMachineCutsFromThere)
{
    const TWhole whole = WholeRun();
    ASSERT_GT(whole.Records.size(), 20u);
    for (TMoment moment :
         {TMoment::PressedInAPause, TMoment::PressedAfterAStop, TMoment::StartAfterEscape}) {
        std::set<std::string> firstMoves;
        for (size_t at = 3; at + 2 < whole.Records.size(); ++at) {
            TFilesRun run;
            const size_t begin = BeginFilesAt(run, moment, at);
            ASSERT_LT(begin, whole.Records.size());
            const std::vector<std::string> cuts = CutsFrom(whole.Records, begin, whole.Tool);
            // The kind of the first move the files hold.
            auto first = std::find_if(whole.Records.begin() + begin, whole.Records.end(),
                                      [](const TCNC_data &R) { return R.Motion >= 0; });
            const std::string kind = first == whole.Records.end() ? "" : KindOf(*first);
            firstMoves.insert(kind);
            SCOPED_TRACE(std::string(NameOf(moment)) + " after record " + std::to_string(at) +
                         ": the files begin at record " + std::to_string(begin) +
                         (kind.empty() ? "" : ", a " + kind));
            EXPECT_EQ(run.Records.size(), whole.Records.size()) << "the run went on to its end";
            EXPECT_EQ(run.Gnc("after"), cuts) << ".GNC";
            EXPECT_EQ(run.Xnc("after"), cuts) << ".XNC";
            EXPECT_EQ(ReplayCuts(run, "after"), cuts) << "the .XNC replayed";
        }
        SCOPED_TRACE(NameOf(moment));
        for (const char *kind : {"line", "arc", "dwell", "cycle"})
            EXPECT_TRUE(firstMoves.count(kind)) << "no file began with a " << kind;
    }
}

// A program of incremental moves only, run on the homed machine: it
// starts where the tool stands, so a compiled file keeps its places as
// distances from there. A compiled file pressed after a stop, read alone
// and replayed from 0, 0, 0, holds the machine's cuts from the record it
// begins with, each moved by the run's start: its rapid to where the tool
// stands lies in the same count as the moves after it. The .GNC file
// begun there names the places themselves.
TEST(OutputStarts, ACompiledFileBegunMidwayInAnIncrementalProgramCountsFromTheRunsStart)
{
    const std::string program = "G21 G17 G91\n"
                                "S3000 M3\n"
                                "G0 X20 Y30 Z-10\n"
                                "G1 Z-5 F300\n"
                                "X10\n"
                                "G3 X10 Y0 I5 J0\n"
                                "G1 Y10\n"
                                "X-20\n"
                                "Y-10\n"
                                "G0 Z15\n"
                                "M5\n"
                                "M30\n";
    size_t count = 0;
    {
        TFilesRun first(true, program);
        first.Start();
        first.RunOut();
        ASSERT_GT(first.Ended, 0) << first.Host.StatusText(2, 4);
        count = first.Records.size();
    }
    ASSERT_GT(count, 8u);
    for (size_t at = 3; at + 2 < count; ++at) {
        TFilesRun run(true, program);
        const TXYZ stands = run.Engine->Machine()->WorkPosition();
        const double start[3] = {(double)stands.X, (double)stands.Y, (double)stands.Z};
        ASSERT_NE(start[0], 0) << "the machine stands off the program's zero";
        const size_t begin = BeginFilesAt(run, TMoment::PressedAfterAStop, at);
        SCOPED_TRACE("pressed after a stop after record " + std::to_string(at) +
                     ": the files begin at record " + std::to_string(begin));
        ASSERT_EQ(run.Records.size(), count) << "the run went on to its end";
        std::vector<TCNC_data> fromStart = run.Records;
        for (TCNC_data &r : fromStart) {
            double *const words[5] = {&r.X, &r.Y, &r.Z, &r.I, &r.J};
            for (int w = 0; w < 5; ++w)
                if (*words[w] != NoValue && r.Motion != 4)
                    *words[w] -= start[w % 3];
        }
        const std::vector<std::string> cuts = CutsFrom(fromStart, begin, 1);
        if (cuts.empty())
            break; // the program cuts nothing from here on
        EXPECT_EQ(run.Xnc("after"), cuts) << ".XNC";
        EXPECT_EQ(ReplayCuts(run, "after"), cuts) << "the .XNC replayed";
        EXPECT_EQ(run.Gnc("after"), CutsFrom(run.Records, begin, 1)) << ".GNC";
    }
}

// The index of the first record of program line Line in Records.
size_t FirstRecordOf(const std::vector<TCNC_data> &Records, int Line)
{
    return std::find_if(Records.begin(), Records.end(),
                        [Line](const TCNC_data &R) { return R.LineNumber == Line; }) -
           Records.begin();
}

// A Block Search to each line of the program with a move, then the restart
// on the machine into files pressed after the search: the files begin with
// the target, read alone as the machine cuts from there: with the end mill
// the restart changes in for the slot drill in the spindle, the spindle the
// program has there, from where the target's move starts.
TEST(OutputStarts, AFileBegunAtARestartReadsAloneAsTheMachineCutsFromTheTarget)
{
    const TWhole whole = WholeRun();
    std::set<std::string> firstMoves;
    for (int line = 5; line <= 13; ++line) {
        TFilesRun run(true);
        ASSERT_NO_FATAL_FAILURE(run.Search(line));
        ASSERT_EQ(run.SpindleTool(), 1) << "the search changed no tool";
        run.FilesInto("after");
        run.PressFiles();
        run.Engine->PanelCommand(21);
        run.RunOut();
        const size_t begin = FirstRecordOf(whole.Records, line);
        ASSERT_LT(begin, whole.Records.size());
        const std::string kind = KindOf(whole.Records[begin]);
        firstMoves.insert(kind);
        SCOPED_TRACE("the restart at line " + std::to_string(line) + ", a " + kind);
        EXPECT_GT(run.Ended, 0) << "the run went on to its end";
        EXPECT_EQ(run.SpindleTool(), 2) << "the restart put the end mill in";
        const std::vector<std::string> cuts = CutsFrom(whole.Records, begin, whole.Tool);
        EXPECT_EQ(run.Gnc("after"), cuts) << ".GNC";
        EXPECT_EQ(run.Xnc("after"), cuts) << ".XNC";
        EXPECT_EQ(ReplayCuts(run, "after"), cuts) << "the .XNC replayed";
    }
    for (const char *kind : {"line", "arc", "dwell", "cycle"})
        EXPECT_TRUE(firstMoves.count(kind)) << "no restart began with a " << kind;
}

// The caret left on a line below the first: a Start that writes a file
// (compiled, post or both) asks whether the run is to begin there, as a
// Start on the machine does; No writes nothing and runs nothing, Yes
// writes files that begin at that line, read alone as the run cuts from
// there with the tool in the spindle. A run into the pictures alone
// starts there unasked. (An arc of the pocket is no line to start from:
// its centre words lie about a start the tool is not at.)
TEST(OutputStarts, AStartFromTheCaretLineThatWritesAFileAsksFirst)
{
    const struct {
        const char *Name;
        bool Compiled, Post;
    } outputs[] = {{"compiled", true, false}, {"post", false, true}, {"both", true, true},
                   {"neither", false, false}};
    for (const auto &o : outputs) {
        for (int line : {4, 9, 10, 12}) {
            SCOPED_TRACE(std::string(o.Name) + ", the caret on line " + std::to_string(line));
            TFilesRun run;
            run.FilesInto("caret");
            if (o.Compiled)
                run.Host.ClickButton(TMainButton::Compiled);
            if (o.Post)
                run.Host.ClickButton(TMainButton::PostOutput);
            const bool asks = o.Compiled || o.Post;
            run.CaretOn(line);
            if (asks) {
                run.Answers.Answer("No");
                run.Start();
                run.RunOut();
                EXPECT_TRUE(run.Records.empty()) << "nothing ran";
                EXPECT_FALSE(std::filesystem::exists(run.Folder.File("caret.xnc")));
                EXPECT_FALSE(std::filesystem::exists(run.Folder.File("caret.gnc")));
                ASSERT_EQ(run.Questions().size(), 1u);
                EXPECT_NE(run.Questions()[0].find("Start at line " + std::to_string(line) + "?"),
                          std::string::npos)
                    << run.Questions()[0];
                EXPECT_NE(run.Questions()[0].find("the file begins at that line"),
                          std::string::npos)
                    << run.Questions()[0];
                run.Answers.Answer("Yes");
            }
            run.Start();
            run.RunOut();
            EXPECT_EQ(run.Questions().size(), asks ? 2u : 0u);
            ASSERT_FALSE(run.Records.empty());
            EXPECT_EQ(run.Records.front().LineNumber, line);
            EXPECT_GT(run.Ended, 0) << run.Host.StatusText(2, 4);
            const std::vector<std::string> cuts = MachineCuts(run.Records, 1);
            ASSERT_FALSE(cuts.empty());
            if (o.Post)
                EXPECT_EQ(run.Gnc("caret"), cuts) << ".GNC";
            if (o.Compiled)
                EXPECT_EQ(run.Xnc("caret"), cuts) << ".XNC";
        }
    }
}

} // namespace
} // namespace output_starts
} // namespace orv
