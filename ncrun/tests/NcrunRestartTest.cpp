// ncrun --machine --search on a shop-shaped plate: a slot with the slot
// drill, a G41 contour with the 6 mm end mill (D2), holes with the longer
// drill in G55, a spot in G54 after G92, each tool put in after G91 G28 Z0. A
// restart at any line gives the machine the blocks of the uninterrupted
// run from that line on, after an approach that ends where that run stood
// before the line, and comes down at the program's feed below the lowest
// height the program rapided to before it.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

using test::Lines;

using TLines = std::vector<std::string>;
using TAt = TLines::const_iterator;

// The blocks sent to the machine ("M ..." lines), in order.
TLines MachineBlocks(TAt From, TAt To)
{
    TLines blocks;
    for (TAt line = From; line != To; ++line)
        if (line->rfind("M ", 0) == 0)
            blocks.push_back(*line);
    return blocks;
}

std::string Joined(const TLines &Lines)
{
    std::string text;
    for (const std::string &line : Lines)
        text += line + "\n";
    return text;
}

// The word of a machine block that starts with Letter ("B0", "X68000"),
// without the letter; empty when the block has none.
std::string Word(const std::string &Block, char Letter)
{
    std::istringstream words(Block);
    for (std::string word; words >> word;)
        if (word.size() > 1 && word[0] == Letter)
            return word.substr(1);
    return "";
}

std::string Position(const std::string &Block)
{
    return "X" + Word(Block, 'X') + " Y" + Word(Block, 'Y') + " Z" + Word(Block, 'Z');
}

// The first record line of program line Line ("<line> <motion> ...").
TAt RecordOf(const TLines &Out, int Line)
{
    const std::string prefix = std::to_string(Line) + " ";
    return std::find_if(Out.begin(), Out.end(),
                        [&](const std::string &L) { return L.rfind(prefix, 0) == 0; });
}

class NcrunRestartTest : public ::testing::Test {
protected:
    NcrunRestartTest()
    {
        Program = std::string(ORV_SOURCE_DIR) + "/engine/form/tests/data/restart_plate.fnc";
        Whole = Run("");
        WholeOut = Lines(Whole.Out);
    }

    // The plate on the simulated machine with a fresh copy of the default
    // data (a run leaves its last tool in the tool file).
    test::TNcrunResult Run(const std::string &Options)
    {
        const std::string settings = Temp.File("data");
        fs::remove_all(settings);
        fs::copy(ORV_DATA_DIR, settings, fs::copy_options::recursive);
        return test::RunNcrun(Temp, "--settings '" + settings + "' --machine " + Options + " '" +
                                        Program + "'");
    }

    // A restart at Line: the approach, then the uninterrupted run's blocks
    // from the searched line's first record on. False (with the failure
    // reported) when the restart is not that.
    bool Restart(int Line, TLines &Approach, int &Searched)
    {
        const test::TNcrunResult r = Run("--search " + std::to_string(Line));
        EXPECT_EQ(r.Status, 0) << r.Err;
        const TLines out = Lines(r.Out);
        const auto searched = std::find_if(out.begin(), out.end(), [](const std::string &L) {
            return L.rfind("SEARCHED ", 0) == 0;
        });
        if (searched == out.end()) {
            ADD_FAILURE() << "no restart:\n" << r.Out << r.Err;
            return false;
        }
        Searched = std::stoi(searched->substr(9));
        EXPECT_TRUE(MachineBlocks(out.begin(), searched).empty()) << "the search moved";
        const TAt target = RecordOf(WholeOut, Searched);
        const TLines fromTarget = MachineBlocks(target, WholeOut.end());
        const TLines after = MachineBlocks(searched, out.end());
        if (target == WholeOut.end() || after.size() < fromTarget.size()) {
            ADD_FAILURE() << "the restart ran fewer blocks:\n" << r.Out << r.Err;
            return false;
        }
        Approach.assign(after.begin(), after.end() - fromTarget.size());
        const TLines rest(after.end() - fromTarget.size(), after.end());
        EXPECT_EQ(Joined(rest), Joined(fromTarget)) << "approach:\n" << Joined(Approach);
        return true;
    }

    // The machine's position after the uninterrupted run's blocks before
    // the first record of Line. The return leg of "G91 G28 Z0" names no
    // axis: it takes Z to the reference height (step 0).
    std::string StoodBefore(int Line) const
    {
        std::string x, y, z;
        for (const std::string &block :
             MachineBlocks(WholeOut.begin(), RecordOf(WholeOut, Line))) {
            for (auto [letter, axis] : {std::pair{'X', &x}, {'Y', &y}, {'Z', &z}})
                if (!Word(block, letter).empty())
                    *axis = Word(block, letter);
            if (Word(block, 'B') == "28" && Word(block, 'Z').empty())
                z = "0";
        }
        return x.empty() ? "" : "X" + x + " Y" + y + " Z" + z;
    }

    test::TTempDir Temp;
    std::string Program;
    test::TNcrunResult Whole;
    TLines WholeOut;
};

// Every line from the first to M30: a target inside the contour (the
// compensation radius), at or after the change to the longer drill (the
// travel), on the G55, G54 and G92 lines (the frame). The approach ends where
// the uninterrupted run stood before the target.
TEST_F(NcrunRestartTest, ARestartAtEveryLineRunsAsTheUninterruptedRun)
{
    ASSERT_EQ(Whole.Status, 0) << Whole.Err;
    for (int line = 3; line <= 37; ++line) {
        SCOPED_TRACE("search to line " + std::to_string(line));
        TLines approach;
        int searched = 0;
        if (!Restart(line, approach, searched))
            continue;
        const std::string stood = StoodBefore(searched);
        if (!approach.empty() && !stood.empty()) {
            EXPECT_EQ(Position(approach.back()), stood) << Joined(approach);
        }
    }
}

// Below the lowest height the program rapided to before the target the
// approach feeds, at the feed in force before it; above, it rapids. Z
// steps count down (400 a mm) from the reference height.
TEST_F(NcrunRestartTest, TheApproachFeedsBelowTheLowestRapidHeight)
{
    ASSERT_EQ(Whole.Status, 0) << Whole.Err;
    const struct {
        const char *Name;
        int Line;
        const char *RapidZ;  // the lowest rapid height before the target
        const char *FeedNow; // the machine's feed word of the plunge ("": no plunge)
    } rows[] = {
        {"in the slot at Z-1, after Z5 and F100", 10, "13520", "667"},
        {"in the contour at Z-2, after Z2 and F250", 18, "12200", "1667"},
        {"on the contour's arc", 20, "12200", "1667"},
        {"over the second hole at the R level, the lowest rapid", 28, "7880", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TLines approach;
        int searched = 0;
        if (!Restart(row.Line, approach, searched))
            continue;
        ASSERT_FALSE(approach.empty());
        const std::string &last = approach.back();
        EXPECT_EQ(Position(last), StoodBefore(row.Line));
        for (const std::string &block : approach)
            if (Word(block, 'B') == "0") {
                EXPECT_LE(std::stol(Word(block, 'Z')), std::stol(row.RapidZ)) << block;
            }
        if (*row.FeedNow == 0) {
            EXPECT_EQ(Word(last, 'B'), "0") << Joined(approach);
            continue;
        }
        ASSERT_GE(approach.size(), 2u) << Joined(approach);
        EXPECT_EQ(Word(last, 'B'), "1") << Joined(approach);
        EXPECT_EQ(Word(last, 'F'), row.FeedNow) << Joined(approach);
        const std::string &down = approach[approach.size() - 2];
        EXPECT_EQ(Word(down, 'B'), "0") << Joined(approach);
        EXPECT_EQ(Word(down, 'Z'), row.RapidZ) << Joined(approach);
    }
}

// A second fixture 20 mm higher than G54 (G55 Z-60): its contour came down
// from its own rapid height, Z10, where the rapids over G54's part went to
// Z2. A restart inside it rapids down only to that Z10 (machine -8.8 mm with
// tool 1's 41.2) and feeds the rest, at the program's F150 (1000 steps a
// second); the lowest rapid over G54 says nothing of what is clear here. A
// program whose first cut after the tool change set no feed comes down at
// the machine's home feed (600 mm/min, 4000 steps a second), never at the
// 1 mm/min the engine gives a block that has none. The machine stands at
// home after the search; X, Y from G55's X60 Y40, Z steps count down.
TEST(NcrunRestartFrames, TheApproachFeedsBelowTheLowestRapidOfTheTargetsOwnFrame)
{
    test::TTempDir temp;
    const struct {
        const char *Name;
        const char *Program;
        int Line;
        TLines Approach;
    } rows[] = {
        {"inside the G55 contour, after G54's rapids to Z2",
         "G21 G17 G90 G40 G49 G80\nG54 G00 Z15\nG91 G28 Z0\nM06 T1\n"
         "G90 G54 G00 X20 Y20 S3000 M03\nZ2\nG01 Z-1 F100\nX40 F300\nG00 Z30\n"
         "G55 G00 X10 Y10\nZ10\nG01 Z-1.5 F150\nX40\nY40\nX10\nY10\nG00 Z15\nM30\n",
         14,
         {"B0 X40000 Y20000 Z0", "B0 X40000 Y20000 Z3520", "B1 X40000 Y20000 Z8120 F1000"}},
        {"the first cut after the tool change, with no feed set",
         "G21 G17 G90\nG91 G28 Z0\nM06 T1\nG90 G55 G00 X10 Y10 Z10 S3000 M03\nG01 Z5\n"
         "G00 X40\nM30\n",
         6,
         {"B0 X28000 Y20000 Z0", "B0 X28000 Y20000 Z3520", "B1 X28000 Y20000 Z5520 F4000"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string settings = temp.File("data");
        fs::remove_all(settings);
        fs::copy(ORV_DATA_DIR, settings, fs::copy_options::recursive);
        temp.Write("data/Tarnwick.MOL", "[G54]\nX=150\nY=100\nZ=-80\nType=Machine\n"
                                        "[G55]\nX=60\nY=40\nZ=-60\nType=Machine\n");
        const std::string program = temp.Write("frames.fnc", row.Program);
        const test::TNcrunResult r =
            test::RunNcrun(temp, "--settings '" + settings + "' --machine --search " +
                                     std::to_string(row.Line) + " '" + program + "'");
        ASSERT_EQ(r.Status, 0) << r.Err;
        const TLines out = Lines(r.Out);
        const auto searched = std::find_if(out.begin(), out.end(), [](const std::string &L) {
            return L.rfind("SEARCHED ", 0) == 0;
        });
        TLines moves;
        for (const std::string &block : MachineBlocks(searched, out.end())) {
            const std::string type = Word(block, 'B');
            if (type != "0" && type != "1")
                continue;
            std::string move = "B" + type + " " + Position(block);
            if (type == "1")
                move += " F" + Word(block, 'F');
            moves.push_back(move);
        }
        ASSERT_GE(moves.size(), row.Approach.size()) << r.Out;
        moves.resize(row.Approach.size());
        EXPECT_EQ(Joined(moves), Joined(row.Approach)) << r.Out;
    }
}

} // namespace
} // namespace orv
