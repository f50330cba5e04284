// Each .GNC file of the post output read alone, as the format's readers
// read it (from 0, 0, 0, no feed, tool or spindle): a second run into the
// same output, a run stopped with Escape and started again into a new
// file, and programs that shift the frame with G92 or change the work
// offset. Every move read lies where the machine takes the tool, in the
// work frame of the file's first move.

#include "engine/form/tests/FilesReadAlone.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/NcrunProcess.h"
#include "platform/EventLoop.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

using test::GncText;

// The moves of one .GNC file read alone: "G0 X Y Z T S" for a rapid,
// "G1 X Y Z F T S" for a feed, with what the file has said so far.
std::vector<std::string> MovesReadAlone(const std::string &Text)
{
    std::map<std::string, double> said = {{"x", 0}, {"y", 0},    {"z", 0},
                                          {"feed", 0}, {"tool", 0}, {"spindle", 0}};
    std::vector<std::string> moves;
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) {
            said[line.substr(0, eq)] = std::atof(line.c_str() + eq + 3);
            continue;
        }
        const bool rapid = line == "FAST_TRAV", feed = line == "LINEAR_TRAV";
        if (!rapid && !feed)
            continue;
        std::string move = std::string(rapid ? "G0" : "G1") + " X" + GncText(said["x"]) + " Y" +
                           GncText(said["y"]) + " Z" + GncText(said["z"]);
        if (feed)
            move += " F" + GncText(said["feed"]);
        moves.push_back(move + " T" + GncText(said["tool"]) + " S" + GncText(said["spindle"]));
    }
    return moves;
}

// A run with the post output on; each Start names its own file.
class TPostRun : public test::TEngineRun {
public:
    explicit TPostRun(const std::string &Program)
    {
        Folder.Write("Tarnwick.MOL", test::ReadFile(std::string(ORV_DATA_DIR) + "/Tarnwick.MOL"));
        Load("prog.fnc", Program);
        Host.ClickButton(TMainButton::PostOutput);
    }
    void StartInto(const std::string &Name)
    {
        Folder.Messages.Answer(Folder.File(Name));
        Start();
        for (int i = 0; i < 1000 && Engine->RunState() != csStopped; ++i)
            Folder.Loop.Advance(10);
    }
    std::vector<std::string> FileMoves(const std::string &Name)
    {
        return MovesReadAlone(Folder.Read(Name));
    }
};

const char *ToolAndSpindle = "G21 G17 G90\n"
                             "T1 M6\n"
                             "G0 X80 Y-20 Z5\n"
                             "S1000 M3\n"
                             "G1 Z-1 F500\n"
                             "G1 X90\n"
                             "G1 Y-10\n"
                             "G1 X80\n"
                             "G0 Z5\n"
                             "M30\n";

// The rapid to the start comes before the spindle runs, in every run.
const std::vector<std::string> ToolAndSpindleMoves = {
    "G0 X80 Y-20 Z5 T1 S0",           "G1 X80 Y-20 Z-1 F500 T1 S1000",
    "G1 X90 Y-20 Z-1 F500 T1 S1000", "G1 X90 Y-10 Z-1 F500 T1 S1000",
    "G1 X80 Y-10 Z-1 F500 T1 S1000", "G0 X80 Y-10 Z5 T1 S1000"};

TEST(PostFileAlone, EachRunIntoTheOutputWritesAFileThatReadsAlone)
{
    TPostRun run(ToolAndSpindle);
    run.StartInto("first.gnc");
    ASSERT_EQ(run.Engine->RunState(), csStopped);
    run.Host.ClickButton(TMainButton::Rewind);
    run.StartInto("second.gnc");
    EXPECT_EQ(run.FileMoves("first.gnc"), ToolAndSpindleMoves);
    EXPECT_EQ(run.FileMoves("second.gnc"), ToolAndSpindleMoves);
}

// Escape between turns of the event loop after each block in turn, as the
// operator presses it, then Start into a new file: the two files, each read
// alone, hold the whole run's moves, with the tool, feed and spindle the
// machine has.
TEST(PostFileAlone, AFileStartedAfterEscapeNamesWhereTheToolStandsAndWithWhat)
{
    for (size_t escapeAfter = 3; escapeAfter <= 8; ++escapeAfter) {
        SCOPED_TRACE("Escape after record " + std::to_string(escapeAfter));
        TPostRun run(ToolAndSpindle);
        bool escaped = false;
        run.Folder.Loop.Hook = [&] {
            if (!escaped && run.Records.size() >= escapeAfter &&
                run.Engine->RunState() == csRunning) {
                escaped = true;
                run.Engine->EngineKeyDown(VK_ESCAPE);
            }
        };
        run.StartInto("before.gnc");
        ASSERT_TRUE(escaped);
        run.Folder.Loop.Hook = nullptr;
        run.StartInto("after.gnc");
        EXPECT_EQ(test::JoinedMoves(run.FileMoves("before.gnc"), run.FileMoves("after.gnc")),
                  ToolAndSpindleMoves);
    }
}

// The shipped work offsets: G54 X150 Y100 Z-80, G55 X60 Y40 Z-85.5. The
// moves read lie on the billet, in the frame where the program first cuts
// (its first feed move, or the offset it selects before that), where the
// machine makes them; the file takes its reader by a rapid to where the
// tool stands in that frame after a move made before, and never into the
// cut. Each file names the tool in the spindle (tool 1) before its moves.
TEST(PostFileAlone, ShiftsAndOffsetChangesAreAddedIntoTheFilesFrame)
{
    struct {
        const char *Name;
        const char *Program;
        std::vector<std::string> Moves;
    } cases[] = {
        {"G92 twice: the first cut's frame, two slots, X0-10 and X40-50",
         "G00 X20 Y20 Z5\nG92 X0 Y0\nG01 Z-2 F100\nG01 X10\nG00 Z5\nG00 X40\nG92 X0 Y0\n"
         "G01 Z-2\nG01 X10\nM30\n",
         {"G0 X20 Y20 Z5 T1 S0", "G0 X0 Y0 Z5 T1 S0", "G1 X0 Y0 Z-2 F100 T1 S0",
          "G1 X10 Y0 Z-2 F100 T1 S0", "G0 X10 Y0 Z5 T1 S0", "G0 X40 Y0 Z5 T1 S0",
          "G1 X40 Y0 Z-2 F100 T1 S0", "G1 X50 Y0 Z-2 F100 T1 S0"}},
        {"G92 twice after G54: two slots, X20-30 and X60-70",
         "G54 G00 X20 Y20 Z5\nG92 X0 Y0\nG01 Z-2 F100\nG01 X10\nG00 Z5\nG00 X40\n"
         "G92 X0 Y0\nG01 Z-2\nG01 X10\nM30\n",
         {"G0 X20 Y20 Z5 T1 S0", "G1 X20 Y20 Z-2 F100 T1 S0", "G1 X30 Y20 Z-2 F100 T1 S0",
          "G0 X30 Y20 Z5 T1 S0", "G0 X60 Y20 Z5 T1 S0", "G1 X60 Y20 Z-2 F100 T1 S0",
          "G1 X70 Y20 Z-2 F100 T1 S0"}},
        {"G54 then G55",
         "G54 G00 X0 Y0 Z0\nG01 X10 F100\nG55\nG00 X0 Y0\nG01 X10\nG00 Z5\nM30\n",
         {"G0 X0 Y0 Z0 T1 S0", "G1 X10 Y0 Z0 F100 T1 S0", "G0 X-90 Y-60 Z0 T1 S0",
          "G1 X-80 Y-60 Z0 F100 T1 S0", "G0 X-80 Y-60 Z-0.5 T1 S0"}},
        {"a file that starts in G55 is in G55's frame",
         "G55 G00 X5 Y5 Z5\nG01 Z-1 F100\nM30\n",
         {"G0 X5 Y5 Z5 T1 S0", "G1 X5 Y5 Z-1 F100 T1 S0"}},
        // The old style: the work offset set by G92 where the tool stands.
        // The tool plunges straight down at X10 Y10 of the billet placed at
        // the cut, never as a ramp from where the rapids before left it.
        {"G92 after a tool change and a rapid",
         "T2 M06\nG00 X30 Y20 Z10\nG92 X0 Y0 Z10\nG00 X10 Y10 Z5\nG01 Z-2 F200\n"
         "G01 X40\nG01 Y30\nG01 X10\nG01 Y10\nG00 Z10\nM30\n",
         {"G0 X30 Y20 Z10 T2 S0", "G0 X40 Y30 Z5 T2 S0", "G0 X10 Y10 Z5 T2 S0",
          "G1 X10 Y10 Z-2 F200 T2 S0", "G1 X40 Y10 Z-2 F200 T2 S0", "G1 X40 Y30 Z-2 F200 T2 S0",
          "G1 X10 Y30 Z-2 F200 T2 S0", "G1 X10 Y10 Z-2 F200 T2 S0", "G0 X10 Y10 Z10 T2 S0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPostRun run(c.Program);
        run.StartInto("frame.gnc");
        EXPECT_EQ(run.FileMoves("frame.gnc"), c.Moves);
    }
}

} // namespace
} // namespace orv
