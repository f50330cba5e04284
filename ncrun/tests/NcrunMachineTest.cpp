// ncrun --machine: a program run on the simulated machine of the default
// data to its end (blocks in steps and the final position printed), a move
// beyond the travel stopping the run with the limit error, and the tooling
// on the machine: a tool change to tool 3 and a G55 shift in the blocks
// sent to the machine, and the question for a tool the changer lacks.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace orv {
namespace {

using TMachineRun = test::TNcrunResult;

class NcrunMachineTest : public ::testing::Test {
protected:
    // Options go before the program; Answers, one a line, answer the
    // system's questions in turn.
    TMachineRun Run(const std::string &Program, const std::string &Options = "",
                    const std::string &Answers = "")
    {
        std::string prog = Temp.Write("prog.fnc", Program);
        std::string answers;
        if (!Answers.empty())
            answers = " --answers '" + Temp.Write("answers.txt", Answers) + "'";
        return test::RunNcrun(Temp, "--machine " + Options + answers + " '" + prog + "'");
    }

    test::TTempDir Temp;
};

// The bench mill of the default data: 400 steps per mm, travel X 0..310,
// Y 0..160, Z -130..0; Z steps count down into the work. Tool 1 (length
// offset 41.2 mm) is in the spindle; G54, the offset in use at start,
// shifts by X150 Y100 Z-80.
TEST_F(NcrunMachineTest, ProgramRunsToItsEndWithTheFinalPosition)
{
    TMachineRun r = Run("G21 G17 G90\nG54\nG00 X10 Y10 Z-1\nG01 X40 F300\nG01 Y30\nM30\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("\nM "), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("X76000"), std::string::npos) << "the G01 X40 block in steps";
    EXPECT_NE(r.Out.find("POS X76000 Y52000 Z15920 X190.000 Y130.000 Z-39.800\n"),
              std::string::npos)
        << r.Out;
    EXPECT_EQ(r.Err.find("Limit"), std::string::npos) << r.Err;
}

TEST_F(NcrunMachineTest, MoveBeyondTheTravelStopsTheRunWithTheLimitError)
{
    TMachineRun r = Run("G21 G90\nG00 X10 Y10\nG00 Y250\nG00 X20\nM30\n");
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("M/C Limit Error"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Move Exceeds Limits"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("POS X64000 Y44000 "), std::string::npos)
        << "the rejected move never started";
}

// The blocks sent to the machine, one "M ..." line each, in order.
std::vector<std::string> MachineBlocks(const std::string &Out)
{
    std::vector<std::string> blocks;
    std::istringstream in(Out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("M ", 0) == 0)
            blocks.push_back(line);
    return blocks;
}

bool HasBlock(const std::vector<std::string> &Blocks, const std::string &Part)
{
    for (const std::string &b : Blocks)
        if (b.find(Part) != std::string::npos)
            return true;
    return false;
}

// The 2D output changes the tool (M06 T3); the converter takes tool 3's
// "Tool Length offset" (52.35 mm against tool 1's 41.2) for every later
// block. G55 of the default data: X60 Y40 Z-85.5.
TEST_F(NcrunMachineTest, ToolThreesLengthOffsetReachesTheBlocksSentToTheMachine)
{
    TMachineRun r = Run("G21 G17 G90\nG55\nG00 X10 Y10 Z-1\nM06 T3\nG00 Z-1\nG01 X40 F300\n"
                        "M30\n",
                        "--2d");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> blocks = MachineBlocks(r.Out);
    // Z: -1 - 85.5 + 41.2 = -45.3 mm with tool 1, -1 - 85.5 + 52.35 = -34.15 with tool 3.
    EXPECT_TRUE(HasBlock(blocks, "M B0 X28000 Y20000 Z18120 ")) << r.Out;
    EXPECT_TRUE(HasBlock(blocks, "M B0 X28000 Y20000 Z13660 ")) << r.Out;
    EXPECT_TRUE(HasBlock(blocks, "M B1 X40000 Y20000 Z13660 ")) << r.Out;
    EXPECT_NE(r.Out.find("POS X40000 Y20000 Z13660 X100.000 Y50.000 Z-34.150\n"),
              std::string::npos)
        << r.Out;
    EXPECT_EQ(r.Err.find("Failed to Find"), std::string::npos) << r.Err;
}

// A settings folder made from the default data whose [G55] differs from
// the default, so the shift can only come from the file.
TEST_F(NcrunMachineTest, G55LoadsItsOffsetFromTheFileAndShiftsTheBlocks)
{
    std::string settings = Temp.File("settings");
    std::filesystem::copy(ORV_DATA_DIR, settings, std::filesystem::copy_options::recursive);
    std::ofstream(settings + "/Tarnwick.MOL", std::ios::binary)
        << "[G54]\nX=150\nY=100\nZ=-80\nType=Machine\n"
        << "[g55]\nX=20\nY=30\nZ=-100\nType=Machine\n";
    TMachineRun r = Run("G21 G17 G90\nG00 X10 Y10 Z-50\nG55\nG00 X10 Y10 Z-1\nM30\n",
                        "--settings '" + settings + "'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> rapids;
    for (const std::string &b : MachineBlocks(r.Out))
        if (b.rfind("M B0 ", 0) == 0)
            rapids.push_back(b);
    // G54 from the start: X 160, Y 110, Z -50 - 80 + 41.2 = -88.8 mm;
    // [g55]: X 30, Y 40, Z -1 - 100 + 41.2 = -59.8.
    ASSERT_EQ(rapids.size(), 2u) << r.Out;
    EXPECT_EQ(rapids[0].rfind("M B0 X64000 Y44000 Z35520 ", 0), 0u) << rapids[0];
    EXPECT_EQ(rapids[1].rfind("M B0 X12000 Y16000 Z23920 ", 0), 0u) << rapids[1];
}

// "M06 T29": the changer has no tool 29, so the 2D output asks message 40
// and 41. No: the block is not done and the run stops there, tool 1 in the
// spindle. Yes: the machine-tooling window is wanted, which ncrun does not
// have, so the run stops there too. The first answer is the manual
// changer's question for tool 1 as the machine starts.
TEST_F(NcrunMachineTest, MissingToolAsksWhetherToEditTheTooling)
{
    struct TCase {
        const char *Name;
        const char *Answer;
        bool WantsWindow;
    };
    const TCase cases[] = {
        {"No: the run stops before the block", "No", false},
        {"Yes: no tooling window, the run stops", "Yes", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMachineRun r = Run("G21 G17 G90\nG54\nG00 X10 Y10 Z-1\nM06 T29\nG01 X40 F300\nM30\n",
                            "--2d", std::string("OK\n") + c.Answer + "\n");
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("Change the tool in the machine to Tool Number 1\n"),
                  std::string::npos)
            << r.Err;
        EXPECT_NE(r.Err.find("Failed to Find a valid Tool-29\nEdit Tooling Now\n"),
                  std::string::npos)
            << r.Err;
        bool wanted = r.Err.find("no Machine Tooling window") != std::string::npos;
        EXPECT_EQ(wanted, c.WantsWindow) << r.Err;
        // No: the status bar says why the run stands there.
        const bool said = r.Err.find("Line #4 : M06 T29 : Failed to Find a valid Tool-29; the "
                                     "block is not run") != std::string::npos;
        EXPECT_EQ(said, !c.WantsWindow) << r.Err;
        // The move after the tool change never runs with tool 1's length
        // offset (Z -1 - 80 + 41.2 = -39.8 mm).
        EXPECT_FALSE(HasBlock(MachineBlocks(r.Out), "M B1 X76000 Y44000 Z15920 ")) << r.Out;
    }
}

// Two public programs in a row on one settings folder: the first puts the
// tool away at its end (T0 M6), the second has no tool change. The changer
// file keeps the empty spindle (and the settings no second copy of the
// tool); the second run's first cut would go 41.2 mm lower than meant, so
// it stops before it, naming tool 1, on the machine and in the pictures
// alike. Its rapid over the part comes first, with the spindle's nose.
TEST_F(NcrunMachineTest, AProgramAfterOneThatPutTheToolAwayStopsBeforeItsFirstCut)
{
    const std::string away = Temp.Write("away.fnc", "G21 G90 G54\nT1 M6\nG0 X0 Y0 Z5 S1000 M3\n"
                                                    "G1 Z-1 F100\nG0 Z15 M05\nG91 G28 Z0\nT0 M6\nM30\n");
    const std::string next = Temp.Write("next.fnc", "G21 G90 G54\nG0 X10 Y10 Z5 S1000 M3\n"
                                                    "G1 Z-1 F100\nG1 X40\nG0 Z15\nM30\n");
    for (const char *outputs : {"--machine", "--2d"}) {
        SCOPED_TRACE(outputs);
        const std::string settings = Temp.File(std::string("settings") + outputs);
        std::filesystem::remove_all(settings);
        std::filesystem::copy(ORV_DATA_DIR, settings, std::filesystem::copy_options::recursive);
        const std::string folder = "--settings '" + settings + "' ";
        TMachineRun first = test::RunNcrun(Temp, folder + "--machine '" + away + "'");
        ASSERT_EQ(first.Status, 0) << first.Err;
        const std::string changer = test::ReadFile(settings + "/Tarnwick.MTF");
        EXPECT_NE(changer.find("Current Tool=0"), std::string::npos) << changer;
        const std::string ini = test::ReadFile(settings + "/Tarnwick.ini");
        EXPECT_EQ(ini.find("ast tool"), std::string::npos) << ini;
        EXPECT_EQ(ini.find("ast Tool"), std::string::npos) << ini;

        TMachineRun r = test::RunNcrun(Temp, folder + outputs + " '" + next + "'");
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("The spindle is empty; the tool to put in: 1\n"), std::string::npos)
            << r.Err;
        EXPECT_NE(r.Err.find("Line #3: G01 would cut with no tool in the spindle."),
                  std::string::npos)
            << r.Err;
        EXPECT_EQ(r.Out.find("\n3 1 "), std::string::npos) << "the cut reached an output: " << r.Out;
        EXPECT_EQ(r.Out.find("M B1 "), std::string::npos) << r.Out;
        if (std::string(outputs) == "--machine") {
            // G54's Z-80 and no length offset: the nose 5 mm over the part.
            EXPECT_TRUE(HasBlock(MachineBlocks(r.Out), "M B0 X64000 Y44000 Z30000 ")) << r.Out;
            // Then the manual changer's box asks for the tool, as at start-up.
            const size_t stop = r.Err.find("The spindle is empty");
            EXPECT_NE(r.Err.find("Change the tool in the machine to Tool Number 1\n", stop),
                      std::string::npos)
                << r.Err;
        }
    }
}

// --mdi: homes, asks for MDI mode and runs the typed lines through the
// panel's MDI source: every line runs (the empty third one too), the last
// one without a line end as well, and the records and machine blocks match
// the golden file.
TEST_F(NcrunMachineTest, MdiLinesRunOnTheMachineAsTheGoldenFileSays)
{
    const std::string fixtures = std::string(ORV_SOURCE_DIR) + "/engine/form/tests/data/";
    TMachineRun r = test::RunNcrun(Temp, "--machine --mdi '" + fixtures + "mdi_blocks.mdi'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, test::ReadFile(fixtures + "mdi_blocks.records"));
}

// MDI lines as other editors write them run as the same lines: a lone CR
// ends a line, a mark is taken off and UTF-16 converted; UTF-16 without a
// mark is no program text and is refused naming the file.
TEST_F(NcrunMachineTest, MdiFilesRunAsTheirLinesWhateverWroteThem)
{
    const std::string lines = "G21 G90\nG00 X10 Y5\nG01 Z-1 F100\n";
    auto crlf = [&] {
        std::string text;
        for (char c : lines)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return text;
    }();
    std::string utf16;
    for (char c : crlf)
        utf16 += std::string(1, c) + '\0';
    TMachineRun expected = test::RunNcrun(Temp, "--machine --mdi '" + Temp.Write("lf.mdi", lines) + "'");
    ASSERT_EQ(expected.Status, 0) << expected.Err;
    const struct {
        const char *Name;
        std::string Bytes;
        bool Runs;
    } files[] = {
        {"CR only", "G21 G90\rG00 X10 Y5\rG01 Z-1 F100\r", true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + crlf, true},
        {"UTF-16 with its mark", "\xFF\xFE" + utf16, true},
        {"UTF-16 without a mark", utf16, false},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const std::string file = Temp.Write("shape.mdi", f.Bytes);
        TMachineRun r = test::RunNcrun(Temp, "--machine --mdi '" + file + "'");
        if (f.Runs) {
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(r.Out, expected.Out);
            continue;
        }
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(file + ": it is no program text"), std::string::npos) << r.Err;
    }
}

// The stages read ahead past the end of the MDI lines; a macro assignment
// among them still runs once.
TEST_F(NcrunMachineTest, MdiLinesRunOnceDespiteTheLookAhead)
{
    std::string settings = Temp.File("settings");
    std::filesystem::copy(ORV_DATA_DIR, settings, std::filesystem::copy_options::recursive);
    std::string mdi = Temp.Write("count.mdi", "#500=[#500+1]\r\nG00 X#500");
    TMachineRun r = test::RunNcrun(Temp, "--settings '" + settings + "' --machine --mdi '" + mdi + "'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::ifstream ini(settings + "/Tarnwick.ini");
    std::string line, value;
    while (std::getline(ini, line))
        if (line.rfind("500=", 0) == 0)
            value = line.substr(4);
    EXPECT_EQ(value.substr(0, 1), "1") << value;
    EXPECT_EQ(value.find_first_not_of("1\r"), std::string::npos) << value;
}

// Typed into the panel's MDI page, an IF and GOTO loop runs until its test
// fails, and the block a GOTO jumps over does not run.
TEST_F(NcrunMachineTest, MdiLinesJumpToTheirLabels)
{
    std::string mdi = Temp.Write("loop.mdi", "G21 G90\r\n#1=0\r\n(LOOP N10 REPEATS)\r\n"
                                             "N10 #1=#1+1\r\n#2=#1*10\r\nG00 X#2 Y10\r\n"
                                             "IF [#1 LT 3] THEN GOTO 10\r\nGOTO 30\r\n"
                                             "G00 X90\r\nN30 G00 X5");
    TMachineRun r = test::RunNcrun(Temp, "--machine --mdi '" + mdi + "'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(test::MovesX(r.Out), (std::vector<double>{10, 20, 30, 5})) << r.Out;
}

// An incremental MDI block goes on from where the homed machine stands
// (machine X0, 400 steps per mm), not from the program's zero (G54's X150
// away): G91 X5 ends 5 mm on, at 2000 steps, never at 62000.
TEST_F(NcrunMachineTest, MdiIncrementalBlocksStartWhereTheToolStands)
{
    std::string mdi = Temp.Write("g91.mdi", "G21 G91 G00 X5\r\n");
    TMachineRun r = test::RunNcrun(Temp, "--machine --mdi '" + mdi + "'");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(HasBlock(MachineBlocks(r.Out), "M B0 X2000 Y0 Z0 ")) << r.Out;
}

// G28 on the simulated machine, from a program and from the MDI page, with
// the tool over the part (G54 X50 Y40 Z2: steps 80000, 56000, 14720): the
// machine goes through the intermediate point (the motion-28 block with
// coordinates), then takes the axes the G28 names to its reference point
// ([Home] X0 Y0 Z0), the others staying; only a G28 without axis words
// takes all three home (it used to move nothing at all).
TEST_F(NcrunMachineTest, AReferenceReturnTakesHomeTheAxesItNames)
{
    const struct {
        const char *Block;
        const char *Intermediate; // the motion-28 block with coordinates, if any
        const char *End;
    } cases[] = {
        {"G91 G28 Z0", "M B28 X80000 Y56000 Z14720 ", "POS X80000 Y56000 Z0 "},
        {"G91 G28 X0 Y0 Z0", "M B28 X80000 Y56000 Z14720 ", "POS X0 Y0 Z0 "},
        {"G28", nullptr, "POS X0 Y0 Z0 "},
        {"G90 G28 Z10", "M B28 X80000 Y56000 Z11520 ", "POS X80000 Y56000 Z0 "},
        {"G90 G28 X20 Y30", "M B28 X68000 Y52000 Z14720 ", "POS X0 Y0 Z14720 "},
    };
    for (const auto &c : cases) {
        const std::string lines = std::string("G21 G90 G00 G54 X50 Y40 Z2\n") + c.Block + "\n";
        for (bool mdi : {false, true}) {
            SCOPED_TRACE(std::string(c.Block) + (mdi ? " from the MDI page" : " in a program"));
            TMachineRun r = mdi ? test::RunNcrun(Temp, "--machine --mdi '" +
                                                           Temp.Write("g28.mdi", lines) + "'")
                                : Run(lines + "M30\n");
            EXPECT_EQ(r.Status, 0) << r.Err;
            std::vector<std::string> blocks = MachineBlocks(r.Out);
            const long named = std::count_if(blocks.begin(), blocks.end(), [](const std::string &B) {
                return B.rfind("M B28 X", 0) == 0;
            });
            EXPECT_EQ(named, c.Intermediate ? 1 : 0) << r.Out;
            if (c.Intermediate)
                EXPECT_TRUE(HasBlock(blocks, c.Intermediate)) << r.Out;
            EXPECT_TRUE(HasBlock(blocks, "M B28 F")) << "the return leg\n" << r.Out;
            EXPECT_NE(r.Out.find(c.End), std::string::npos) << r.Out;
        }
    }
}

TEST_F(NcrunMachineTest, MdiWithoutTheMachineOrWithAProgramIsRefused)
{
    std::string mdi = Temp.Write("lines.mdi", "G00 X1\r\n");
    std::string prog = Temp.Write("prog.fnc", "M30\n");
    EXPECT_EQ(test::RunNcrun(Temp, "--mdi '" + mdi + "'").Status, 2);
    EXPECT_EQ(test::RunNcrun(Temp, "--machine --mdi '" + mdi + "' '" + prog + "'").Status, 2);
    // A file that is missing, or a folder: a read error, and nothing runs.
    std::filesystem::create_directory(Temp.File("folder.mdi"));
    for (const char *name : {"none.mdi", "folder.mdi"}) {
        SCOPED_TRACE(name);
        TMachineRun r = test::RunNcrun(Temp, "--machine --mdi '" + Temp.File(name) + "'");
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(name), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

} // namespace
} // namespace orv
