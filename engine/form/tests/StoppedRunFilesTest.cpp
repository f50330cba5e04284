// The files of a run stopped by Escape, the Stop button or an error in the
// program, with the compiled (.XNC) and post (.GNC) outputs on: each file is
// whole on disk the moment the run stops, reads alone as its readers read it
// (a .GNC reader from 0, 0, 0 with no tool, spindle or feed), and the files of
// a run stopped and started again, joined, are the uninterrupted run's. The
// stop lands in turn at every record: lines, arcs, a drilling cycle, a dwell.

#include "engine/form/CompiledRecord.h"
#include "engine/form/tests/FilesReadAlone.h"
#include "engine/form/tests/FormEngine.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::GncText;
using test::TGncReader;
using test::XncRecords;

std::string Bytes(const std::string &Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A shop's program: tool change, spindle, a pocket of arcs, a dwell at the
// bottom, a drilling cycle at two holes, the spindle stopped on its own line.
const std::string Head = "G21 G17 G90 G54\n"
                         "T1 M6\n"
                         "S8000 M3\n";
const std::string Pocket = "G0 X10 Y10 Z5\n"
                           "G1 Z-1 F300\n"
                           "G2 X20 Y10 I5 J0\n"
                           "G2 X10 Y10 I-5 J0\n"
                           "G3 X20 Y10 I5 J0 F250\n"
                           "G4 P500\n"
                           "G1 X30 Y20\n"
                           "G0 Z5\n"
                           "G81 X40 Y10 Z-3 R2 F200\n"
                           "X50\n"
                           "G80\n";
const std::string Tail = "G0 Z20\n"
                         "M5\n"
                         "M30\n";
const std::string ArcsDwellCycle = Head + Pocket + Tail;

// A run with the compiled and the post output on; each Start names its two
// files.
class TTwoFileRun : public test::TEngineRun {
public:
    explicit TTwoFileRun(const std::string &Program)
    {
        for (const char *file : {"Tarnwick.MOL", "cycles.ini"})
            Folder.Write(file, test::ReadFile(std::string(ORV_DATA_DIR) + "/" + file));
        Load("prog.fnc", Program);
        Host.ClickButton(TMainButton::Compiled);
        Host.ClickButton(TMainButton::PostOutput);
    }
    void StartInto(const std::string &Stem)
    {
        Folder.Messages.Answer(Folder.File(Stem + ".xnc"));
        Folder.Messages.Answer(Folder.File(Stem + ".gnc"));
        Start();
        test::RunOut(*Engine, Folder);
    }
    std::string Xnc(const std::string &Stem) { return Bytes(Folder.File(Stem + ".xnc")); }
    TGncReader Gnc(const std::string &Stem) { return TGncReader(Folder.Read(Stem + ".gnc")); }
};

// What the run was doing with the last record it handed out.
std::string KindOf(const TCNC_data &Data, const std::string &Program)
{
    std::istringstream in(Program);
    std::string line;
    for (int n = 0; n < Data.LineNumber && std::getline(in, line);)
        ++n;
    if (line.rfind("G81", 0) == 0 || line == "X50")
        return "cycle";
    switch (Data.Motion) {
    case 0: return "rapid";
    case 1: return "line";
    case 2:
    case 3: return "arc";
    case 4: return "dwell";
    default: return "no move";
    }
}

struct TWhole {
    std::vector<std::string> Xnc;
    std::vector<std::string> Moves;
    size_t Records = 0;
};

TWhole Uninterrupted(const std::string &Program)
{
    TTwoFileRun run(Program);
    run.StartInto("whole");
    return {XncRecords(run.Xnc("whole")), run.Gnc("whole").Moves, run.Records.size()};
}

// The head of a file follows the program's order: tool, spindle, feed; and
// a file that starts in the middle names every axis before its first move.
void ExpectHeadInProgramOrder(const TGncReader &File, bool NamesEveryAxis)
{
    const std::map<std::string, int> rank = {{"tool", 0}, {"spindle", 1}, {"feed", 2}};
    int last = -1;
    std::string order;
    for (const std::string &name : File.Head) {
        if (!rank.count(name))
            continue;
        order += name + " ";
        EXPECT_GE(rank.at(name), last) << "head: " << order;
        last = std::max(last, rank.at(name));
    }
    if (!NamesEveryAxis || File.Moves.empty())
        return;
    for (const char *axis : {"x", "y", "z"})
        EXPECT_NE(std::find(File.Head.begin(), File.Head.end(), axis), File.Head.end())
            << "the first move's file names no " << axis;
}

// A record a compiled file begun in the middle of the run starts with: the
// tool change to the tool in the spindle, the spindle's start, or the
// rapid to where the tool stands.
bool RestatesTheRun(const std::string &Record)
{
    return Record.find(" M6 T1 G-1000 ") != std::string::npos ||
           Record.find("S8000 M3 T-1000 G-1000 ") != std::string::npos ||
           Record.find(" G0 ") != std::string::npos;
}

// What the operator does to stop the run.
enum class TStopBy { Escape, StopButton };

void Interrupt(TTwoFileRun &Run, TStopBy By)
{
    if (By == TStopBy::Escape)
        Run.Engine->EngineKeyDown(VK_ESCAPE);
    else
        Run.Host.ClickButton(TMainButton::Stop);
}

TEST(StoppedRunFiles, StoppedAtEveryRecordTheFilesAreWholeAtTheStopAndJoinIntoTheRun)
{
    const TWhole whole = Uninterrupted(ArcsDwellCycle);
    ASSERT_GT(whole.Records, 20u);
    ASSERT_EQ(whole.Xnc.size(), whole.Records);
    for (TStopBy by : {TStopBy::Escape, TStopBy::StopButton}) {
        for (size_t stopAfter = 1; stopAfter + 1 < whole.Records; ++stopAfter) {
            TTwoFileRun run(ArcsDwellCycle);
            bool stopped = false;
            std::string onDisk, gncOnDisk;
            run.Folder.Loop.Hook = [&] {
                if (stopped || run.Records.size() < stopAfter ||
                    run.Engine->RunState() != csRunning)
                    return;
                stopped = true;
                Interrupt(run, by);
                onDisk = run.Xnc("before");
                gncOnDisk = run.Folder.Read("before.gnc");
            };
            run.StartInto("before");
            ASSERT_TRUE(stopped);
            const size_t handedOut = run.Records.size();
            SCOPED_TRACE(std::string(by == TStopBy::Escape ? "Escape" : "Stop") +
                         " after record " + std::to_string(handedOut) + ", at a " +
                         KindOf(run.Records.back(), ArcsDwellCycle));
            EXPECT_EQ(onDisk.size(), handedOut * CompiledRecordSize)
                << "the compiled file on disk at the stop";
            const TGncReader before(gncOnDisk);
            run.Folder.Loop.Hook = nullptr;
            run.StartInto("after");
            const TGncReader after = run.Gnc("after");
            ExpectHeadInProgramOrder(before, false);
            ExpectHeadInProgramOrder(after, true);
            EXPECT_EQ(test::JoinedMoves(before.Moves, after.Moves), whole.Moves);
            // The second file holds the rest of the run, record for record,
            // and the records by which it begins in the middle of the run.
            std::vector<std::string> records = XncRecords(onDisk);
            for (const std::string &record : XncRecords(run.Xnc("after"))) {
                const bool next = records.size() < whole.Xnc.size() &&
                                  record == whole.Xnc[records.size()];
                if (next)
                    records.push_back(record);
                else
                    EXPECT_TRUE(RestatesTheRun(record)) << record;
            }
            EXPECT_EQ(records, whole.Xnc);
        }
    }
}

// A line the parser refuses, put after each line of the program in turn,
// stops the run wherever the chain has come to (a line, an arc, the cycle,
// the dwell): both files on disk hold every record handed out, neither ends
// as a finished program's file does, and each reads as the run's start.
TEST(StoppedRunFiles, AnErrorStopLeavesBothFilesWholeOnDisk)
{
    // The chain reads some thirty lines ahead of the move it hands out: the
    // pocket four times over lets the error stop the run inside each kind.
    const std::string program = Head + Pocket + Pocket + Pocket + Pocket + Tail;
    const TWhole whole = Uninterrupted(program);
    std::set<std::string> stoppedAt;
    int line = 1;
    for (size_t at = program.find('\n'); at + 1 < program.size(); at = program.find('\n', at + 1)) {
        std::string bad = program;
        bad.insert(at + 1, "G00 Q\n");
        TTwoFileRun run(bad);
        run.StartInto("bad");
        ASSERT_EQ(run.Engine->RunState(), csStopped);
        const size_t handedOut = run.Records.size();
        const std::string kind = handedOut ? KindOf(run.Records.back(), bad) : "nothing";
        SCOPED_TRACE("error after line " + std::to_string(line++) + ", " +
                     std::to_string(handedOut) + " records handed out, the last at a " + kind);
        ASSERT_EQ(run.Ended, 0);
        stoppedAt.insert(kind);
        ASSERT_LE(handedOut, whole.Xnc.size());
        EXPECT_EQ(XncRecords(run.Xnc("bad")),
                  std::vector<std::string>(whole.Xnc.begin(), whole.Xnc.begin() + handedOut));
        const std::string text = run.Folder.Read("bad.gnc");
        EXPECT_EQ(text.find("EPILOGUE"), std::string::npos) << "the run did not reach its end";
        if (!run.Records.empty())
            EXPECT_NE(XncRecords(run.Xnc("bad")).back().find(" G-101 "), 0u);
        const TGncReader gnc(text);
        ASSERT_LE(gnc.Moves.size(), whole.Moves.size());
        EXPECT_EQ(gnc.Moves,
                  std::vector<std::string>(whole.Moves.begin(),
                                           whole.Moves.begin() + gnc.Moves.size()));
    }
    for (const char *kind : {"arc", "cycle", "dwell", "line", "rapid"})
        EXPECT_TRUE(stoppedAt.count(kind)) << "no error stopped the run at a " << kind;
}

// The files of a run held or stopped in the middle, then ended by each way
// the operator leaves it (Rewind, Exit, releasing the outputs, another
// program, Escape): every record handed out is in them, whole on disk, and
// neither ends as the file of a finished program does: the .GNC file has no
// trailer ("EPILOGUE", "until last_pass"), the .XNC file no end record
// (motion -101). The run that reaches the program's end still writes both.
TEST(StoppedRunFiles, AFileOfARunThatDidNotReachItsEndNeverLooksFinished)
{
    const std::string program = Head + Pocket + Pocket + Tail;
    const TWhole whole = Uninterrupted(program);
    ASSERT_GT(whole.Records, 30u);
    ASSERT_NE(whole.Xnc.back().find(" G-101 "), std::string::npos) << whole.Xnc.back();
    {
        TTwoFileRun finished(program);
        finished.StartInto("whole");
        const std::string text = finished.Folder.Read("whole.gnc");
        const std::string trailer = "EPILOGUE\r\nuntil last_pass\r\n";
        ASSERT_GT(text.size(), trailer.size());
        EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    }
    using TRun = TTwoFileRun;
    const struct {
        const char *Name;
        TMainButton Hold; // Pause or Stop, after ten records
        std::function<void(TRun &)> End;
    } paths[] = {
        {"Rewind after a pause", TMainButton::Pause,
         [](TRun &R) { R.Host.ClickButton(TMainButton::Rewind); }},
        {"Rewind after a stop", TMainButton::Stop,
         [](TRun &R) { R.Host.ClickButton(TMainButton::Rewind); }},
        // The main window's close stops everything; the engine goes after.
        {"Exit while paused", TMainButton::Pause, [](TRun &R) { R.Engine->StopAll(); }},
        {"both outputs released while paused", TMainButton::Pause,
         [](TRun &R) {
             R.Host.ClickButton(TMainButton::PostOutput);
             R.Host.ClickButton(TMainButton::Compiled);
         }},
        {"another program opened after a stop", TMainButton::Stop,
         [](TRun &R) { R.Load("other.fnc", "G21 G90\nG0 X5 Y5\nG1 X9 F100\nM30\n"); }},
        {"Escape while paused", TMainButton::Pause,
         [](TRun &R) { R.Engine->EngineKeyDown(VK_ESCAPE); }},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.Name);
        TRun run(program);
        bool held = false;
        size_t handedOut = 0;
        // The operator holds the run after ten records and ends it so; a run
        // still held then (its outputs released) is stopped to let the test
        // go on, with the files already closed.
        run.Folder.Loop.Hook = [&] {
            if (held || run.Records.size() < 10 || run.Engine->RunState() != csRunning)
                return;
            held = true;
            run.Host.ClickButton(path.Hold);
            handedOut = run.Records.size();
            path.End(run);
            if (run.Engine->RunState() != csStopped)
                run.Host.ClickButton(TMainButton::Stop);
        };
        run.StartInto("held");
        ASSERT_TRUE(held);
        run.Folder.Loop.Hook = nullptr;
        ASSERT_EQ(run.Ended, 0);
        run.Engine.reset(); // and then Exit: nothing more is written
        const std::vector<std::string> records = XncRecords(run.Xnc("held"));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().find(" G-101 "), std::string::npos) << records.back();
        ASSERT_LE(records.size(), whole.Xnc.size());
        EXPECT_GE(records.size(), handedOut) << "every record handed out is in the file";
        EXPECT_EQ(records, std::vector<std::string>(whole.Xnc.begin(),
                                                    whole.Xnc.begin() + records.size()));
        const std::string text = run.Folder.Read("held.gnc");
        EXPECT_EQ(text.find("EPILOGUE"), std::string::npos) << text.substr(text.size() - 40);
        const TGncReader gnc(text);
        ASSERT_FALSE(gnc.Moves.empty());
        ASSERT_LE(gnc.Moves.size(), whole.Moves.size());
        EXPECT_EQ(gnc.Moves, std::vector<std::string>(whole.Moves.begin(),
                                                      whole.Moves.begin() + gnc.Moves.size()));
    }
}

} // namespace
} // namespace orv
