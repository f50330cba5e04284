// Small programs through ncrun on a fresh copy of the default data, as an
// operator would try them: sub-program calls that keep cutter compensation
// and stop nothing, dwells, blocks whose words name no end point, rotation
// after an arc, inch pecks, U V W, feed limits on the first block, tool
// changes without the 2D output, reference returns and single block on the
// simulated machine.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

using TFields = std::vector<std::string>;

// Every record line (one field a word), in order.
std::vector<TFields> RecordLines(const std::string &Out)
{
    std::vector<TFields> found;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        TFields fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() > 15 && fields[0] != "M" && fields[0] != "POS")
            found.push_back(fields);
    }
    return found;
}

// The record lines with that line number and motion.
std::vector<TFields> RecordsOf(const std::string &Out, const std::string &Line,
                               const std::string &Motion)
{
    std::vector<TFields> found;
    for (const TFields &fields : RecordLines(Out))
        if (fields[0] == Line && fields[1] == Motion)
            found.push_back(fields);
    return found;
}

// Fields of a record line: 2 X, 3 Y, 4 Z, 5 I, 6 J, 9 sweep, 12 feed,
// 14 M code.
enum { fX = 2, fY = 3, fZ = 4, fI = 5, fJ = 6, fSweep = 9, fFeed = 12, fM = 14 };

double Number(const TFields &Fields, int Field)
{
    return std::atof(Fields.at(Field).c_str());
}

class NcrunProgramsTest : public ::testing::Test {
protected:
    // Writes the extra files beside the program (sub-programs) first.
    test::TNcrunResult Run(const std::string &Program, const std::string &Options = "",
                           const std::vector<std::pair<std::string, std::string>> &Files = {})
    {
        for (const auto &file : Files)
            Temp.Write(file.first, file.second);
        std::string prog = Temp.Write("prog.fnc", Program);
        return test::RunNcrun(Temp, Options + " '" + prog + "'");
    }

    test::TTempDir Temp;
};

// With tool 1 (diameter 3) a G41 contour runs 1.5 mm inside: the moves of
// the sub-program and those after its return stay compensated.
TEST_F(NcrunProgramsTest, SubProgramCallKeepsCutterCompensation)
{
    test::TNcrunResult r = Run("G90 G17 G00 X0 Y0 Z5 F100\nG41 G01 X20 Y0\nM98 P5555\n"
                               "G01 X20 Y20\nG01 X0 Y20\nG40 G01 X-10 Y-10\nM30\n",
                               "", {{"5555.fnc", "G01 X20 Y10\nM99\n"}});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto inSub = RecordsOf(r.Out, "1", "1");
    ASSERT_EQ(inSub.size(), 1u) << r.Out;
    EXPECT_EQ(inSub[0][fX], "18.5000");
    EXPECT_EQ(inSub[0][fY], "10.0000");
    const auto after = RecordsOf(r.Out, "4", "1");
    ASSERT_EQ(after.size(), 1u) << r.Out;
    EXPECT_EQ(after[0][fX], "18.5000");
    EXPECT_EQ(after[0][fY], "18.5000");
    EXPECT_TRUE(RecordsOf(r.Out, "3", "0").empty()) << "the call is no move: " << r.Out;
}

TEST_F(NcrunProgramsTest, SubProgramCallAndReturnDoNotStopTheMachine)
{
    test::TNcrunResult r = Run("G90 G01 F100\nM98 P21234\nG01 X50\nM30\n", "--machine",
                               {{"1234.fnc", "G91 G01 X1\nM99\n"}});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err.find("Program Paused"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out.find(" M0 "), std::string::npos) << "no M00 reaches the machine: " << r.Out;
    // From the homed machine's X0: called twice (1 mm, 2 mm on), then X50
    // in the G91 the sub-program left: machine X52.
    EXPECT_NE(r.Out.find("POS X20800 "), std::string::npos) << r.Out;
}

TEST_F(NcrunProgramsTest, DwellTimeIsSecondsWhateverTheModes)
{
    struct TCase {
        const char *Name;
        const char *Program;
    } cases[] = {
        {"G91 adds no position", "G91 G01 X100 F100\nG04 X2\nM30\n"},
        {"G20 converts no inch", "G20 G90 G01 X1 F10\nG04 X2\nM30\n"},
        {"P in milliseconds", "G91 G01 X100 F100\nG04 P2000\nM30\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(c.Program);
        ASSERT_EQ(r.Status, 0) << r.Err;
        const auto dwell = RecordsOf(r.Out, "2", "4");
        ASSERT_EQ(dwell.size(), 1u) << r.Out;
        EXPECT_EQ(dwell[0][fX], "2000.0000");
    }
}

// G02 X10 Y0 R5 from X0 Y0 is the half circle about (5, 0), whatever
// blocks without an end point came between.
TEST_F(NcrunProgramsTest, BlocksWithoutAnEndPointLeaveThePositionAlone)
{
    struct TCase {
        const char *Name;
        const char *Between;
    } cases[] = {
        {"dwell", "G04 X5\n"},
        {"rotation on and off", "G68 X7 Y3 R0\nG69\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(std::string("G90 G01 X0 Y0 F100\n") + c.Between +
                                   "M03 S1000\nN9 G02 X10 Y0 R5\nM30\n");
        ASSERT_EQ(r.Status, 0) << r.Err;
        std::vector<TFields> arcs;
        for (const char *line : {"4", "5"})
            for (const TFields &f : RecordsOf(r.Out, line, "2"))
                arcs.push_back(f);
        ASSERT_EQ(arcs.size(), 1u) << r.Out;
        EXPECT_NEAR(Number(arcs[0], fI), 5, 0.01);
        EXPECT_NEAR(Number(arcs[0], fJ), 0, 0.01);
        EXPECT_NEAR(Number(arcs[0], fSweep), 180, 0.05);
    }
}

// G28 leaves the axis at the reference point: [Home] X0 of the bench mill,
// less the G54 shift of 150 mm, is X-150 in the program; G91 X5 goes on
// from there.
TEST_F(NcrunProgramsTest, AfterAReferenceReturnTheToolStandsAtTheReferencePoint)
{
    test::TNcrunResult r = Run("G90 G00 X10 Y10\nG28 X500\nG91 G01 X5 F100\nM30\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto move = RecordsOf(r.Out, "3", "1");
    ASSERT_EQ(move.size(), 1u) << r.Out;
    EXPECT_EQ(move[0][fX], "-145.0000");
}

TEST_F(NcrunProgramsTest, RotationAfterAnArcIsNoArc)
{
    test::TNcrunResult r =
        Run("G90 G01 X0 Y0 F100\nG02 X40 Y0 R20\nG68 X0 Y0 R5\nG01 X10 Y0\nG69\nM30\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err.find("Bad ARC End Point"), std::string::npos) << r.Err;
    const auto move = RecordsOf(r.Out, "4", "1");
    ASSERT_EQ(move.size(), 1u) << r.Out;
    EXPECT_EQ(move[0][fX], "9.9619") << "X10 turned by 5 degrees about the origin";
    EXPECT_EQ(move[0][fY], "0.8716");
}

// Q0.1 inch is 2.54 mm: pecks of 2.54 mm from R 0.1 inch down to Z-0.5
// inch, as G73 gives.
TEST_F(NcrunProgramsTest, InchPeckDepthIsALength)
{
    for (const char *cycle : {"G83", "G73"}) {
        SCOPED_TRACE(cycle);
        test::TNcrunResult r = Run(std::string("G20 G90 G00 X0 Y0 Z1\nG99 ") + cycle +
                                   " X1 Y1 Z-0.5 R0.1 Q0.1 F5\nG80\nM30\n");
        ASSERT_EQ(r.Status, 0) << r.Err;
        const auto pecks = RecordsOf(r.Out, "2", "1");
        ASSERT_EQ(pecks.size(), 6u) << r.Out;
        const char *depths[] = {"0.0000", "-2.5400", "-5.0800", "-7.6200", "-10.1600", "-12.7000"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(pecks[i][fZ], depths[i]) << "peck " << i + 1;
        EXPECT_EQ(pecks.back()[fZ], "-12.7000");
    }
}

TEST_F(NcrunProgramsTest, UVWMoveTheirAxes)
{
    test::TNcrunResult r = Run("G90 G01 X0 Y0 Z0 F100\nG91 G01 U5 W-1\nM30\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto move = RecordsOf(r.Out, "2", "1");
    ASSERT_EQ(move.size(), 1u) << r.Out;
    EXPECT_EQ(move[0][fX], "5.0000");
    EXPECT_EQ(move[0][fZ], "-1.0000");
}

// The default data: "Maximum Rate X" 2000, minimum feed 1 mm/min.
TEST_F(NcrunProgramsTest, TheFirstBlockIsHeldToTheFeedLimitsToo)
{
    struct TCase {
        const char *Name;
        const char *Feed;
        const char *Limited;
    } cases[] = {
        {"above the X rate", "F5000", "2000.0000"},
        {"below the minimum", "F0.1", "1.0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(std::string("G01 X10 ") + c.Feed + "\nG01 X20\nM30\n");
        ASSERT_EQ(r.Status, 0) << r.Err;
        for (const char *line : {"1", "2"}) {
            const auto move = RecordsOf(r.Out, line, "1");
            ASSERT_EQ(move.size(), 1u) << r.Out;
            EXPECT_EQ(move[0][fFeed], c.Limited) << "line " << line;
        }
    }
}

// Tool 4 of the default library is a drill of diameter 5: after T4 M6 a
// G41 offsets by 2.5, with no output but the compiled file.
TEST_F(NcrunProgramsTest, ToolChangeReachesCutterCompensation)
{
    test::TNcrunResult r = Run("G90 G17 G00 X0 Y0 Z5 F100\nT4 M6\nG41 G01 X20 Y0\n"
                               "G01 X20 Y20\nG40 G01 X30 Y30\nM30\n");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto entry = RecordsOf(r.Out, "3", "1");
    ASSERT_EQ(entry.size(), 1u) << r.Out;
    EXPECT_EQ(entry[0][fX], "17.5000");
}

// After M06 T3 the same Z5 is moved with tool 3's length offset: Z9060
// steps instead of tool 1's Z13520, with or without the 2D output.
TEST_F(NcrunProgramsTest, ToolChangeReachesTheMachineWithoutThe2DOutput)
{
    for (const char *options : {"--machine", "--machine --2d"}) {
        SCOPED_TRACE(options);
        test::TNcrunResult r =
            Run("G21 G90 G54\nG00 X10 Y10 Z5\nM06 T3\nG00 X10 Y10 Z5\nM30\n", options);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(r.Err.find("Change the tool in the machine to Tool Number 3"), std::string::npos)
            << r.Err;
        EXPECT_NE(r.Out.find("POS X64000 Y44000 Z9060 "), std::string::npos) << r.Out;
    }
}

// A position without a tool is asked for by the engine itself: without
// the 2D output too, and only once with it. Answered No, the run stops
// before the block: nothing after it runs with tool 1.
TEST_F(NcrunProgramsTest, MissingToolIsAskedForWhateverOutputsAreOn)
{
    for (const char *options : {"--machine", "--machine --2d"}) {
        SCOPED_TRACE(options);
        std::string answers = Temp.Write("answers.txt", "OK\nNo\n");
        test::TNcrunResult r = Run("G21 G90 G54\nG00 X10 Y10 Z5\nM06 T29\nG00 X20\nM30\n",
                                   std::string(options) + " --answers '" + answers + "'");
        EXPECT_EQ(r.Status, 1) << r.Err;
        const std::string asked = "Failed to Find a valid Tool-29\nEdit Tooling Now\n";
        const size_t first = r.Err.find(asked);
        ASSERT_NE(first, std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find(asked, first + 1), std::string::npos) << "asked once: " << r.Err;
        EXPECT_NE(r.Out.find("POS X64000 Y44000 Z13520 "), std::string::npos) << r.Out;
        EXPECT_EQ(r.Out.find("POS X68000 Y44000 Z13520 "), std::string::npos)
            << "answered No, the move after it ran with tool 1: " << r.Out;
    }
}

TEST_F(NcrunProgramsTest, ReferenceReturnOnTheMachine)
{
    struct TCase {
        const char *Name;
        const char *Program;
        int Status;
        const char *Shows;
        const char *Position;
    } cases[] = {
        {"an intermediate point past the travel is a limit error",
         "G21 G90 G54\nG00 X10 Y10 Z5\nG28 X500\nM30\n", 1, "Move Exceeds Limits",
         "POS X64000 Y44000 Z13520 "},
        {"the return leg takes Z to [Home] Z0", "G21 G90 G54\nG00 X10 Y10 Z5\nG91 G28 Z0\nM30\n",
         0, "", "POS X64000 Y44000 Z0 "},
        {"the next move starts from the reference point",
         "G21 G90 G54\nG00 X10 Y10 Z5\nG91 G28 Z0\nG90 G00 X20\nM30\n", 0, "",
         "POS X68000 Y44000 Z0 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(c.Program, "--machine");
        EXPECT_EQ(r.Status, c.Status) << r.Err;
        EXPECT_NE(r.Err.find(c.Shows), std::string::npos) << r.Err;
        EXPECT_NE(r.Out.find(c.Position), std::string::npos) << r.Out;
    }
}

TEST_F(NcrunProgramsTest, SingleBlockOnTheMachineRunsToTheEnd)
{
    test::TNcrunResult r = Run("G91 G01 X100 F100\nG04 X2\nG01 Y10\nM30\n",
                               "--machine --single-step");
    EXPECT_EQ(r.Status, 0) << r.Err;
    // 100 mm and 10 mm on from the homed machine's X0 Y0.
    EXPECT_NE(r.Out.find("POS X40000 Y4000 "), std::string::npos) << r.Out;
}

// The file source (the main window's File Input) reads the program from
// disk line by line; its jumps land where the editor source's do, with the
// same records, and a label is never a letter and number in a comment or
// inside another word.
TEST_F(NcrunProgramsTest, TheFileInputJumpsAsTheEditorDoes)
{
    struct TCase {
        const char *Name;
        const char *Program;
        std::vector<double> Xs;
    } cases[] = {
        {"IF and GOTO loop behind a header comment",
         "G21 G90\n#1=0\n(LOOP N10 REPEATS)\nG00 X0\nN10 #1=#1+1\nG00 X#1\n"
         "IF [#1 LT 3] THEN GOTO 10\nM30\n",
         {0, 1, 2, 3}},
        {"GOTO past a comment naming the label",
         "G21 G90\nG00 X1\nGOTO 30\n(SEE N30 BELOW)\nG00 X5\nN30 G00 X3\nM30\n", {1, 3}},
        {"TAN30 is no label", "G21 G90\nG00 X1\nGOTO 30\n#2=TAN30\nG00 X5\nN30 G00 X3\nM30\n",
         {1, 3}},
        {"M99 P in the main program", "G21 G90\nG00 X1\nM99 P30\nG00 X5\nN30 G00 X3\nM30\n",
         {1, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult editor = Run(c.Program);
        test::TNcrunResult file = Run(c.Program, "--file-input");
        EXPECT_EQ(file.Status, 0) << file.Err;
        EXPECT_EQ(file.Err, "");
        EXPECT_EQ(test::MovesX(file.Out), c.Xs) << file.Out;
        EXPECT_EQ(file.Out, editor.Out);
    }
}

// "--search 5": line 4 calls a sub-program of six lines; the search stops
// at the main program's line 5, not at the sub-program's.
TEST_F(NcrunProgramsTest, BlockSearchAimsAtALineOfTheMainProgram)
{
    test::TNcrunResult r =
        Run("G21 G90\nG00 X1\nG00 X2\nM98 P1234\nG00 X5\nG00 X6\nM30\n", "--search 5",
            {{"1234.fnc", "G00 X11\nG00 X12\nG00 X13\nG00 X14\nG00 X15\nM99\n"}});
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<double> xs = test::MovesX(r.Out);
    ASSERT_FALSE(xs.empty()) << r.Out;
    EXPECT_EQ(xs.back(), 5) << r.Out;
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 11, 12, 13, 14, 15, 5})) << r.Out;
}

// The machine lines ("M B...") after the line After of the output.
std::vector<std::string> MachineLinesAfter(const std::string &Out, const std::string &After)
{
    std::vector<std::string> found;
    std::istringstream lines(Out);
    bool seen = false;
    for (std::string line; std::getline(lines, line);) {
        if (seen && line.rfind("M B", 0) == 0)
            found.push_back(line);
        seen = seen || line == After;
    }
    return found;
}

// "--machine --search 6" restarts in the G01 down into the work, after
// "S3000 M03 M08": the restart names the codes (answered OK) and gives
// them to the machine before the first move; Cancel stops it with nothing
// moved.
TEST_F(NcrunProgramsTest, BlockSearchRestartStartsTheSpindleAndCoolantBeforeItMoves)
{
    const std::string program = "G21 G90 G17\nG54\nM06 T1\nS3000 M03 M08\n"
                                "G00 X10 Y10 Z5\nG01 Z-1 F100\nG01 X30 F300\nG00 Z5\n"
                                "M05\nM09\nM30\n";
    test::TNcrunResult r = Run(program, "--machine --search 6");
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("S3000 M03 M08"), std::string::npos) << r.Err;
    const std::vector<std::string> after = MachineLinesAfter(r.Out, "SEARCHED 6");
    ASSERT_GE(after.size(), 3u) << r.Out;
    EXPECT_EQ(after[0].rfind("M B-1000 ", 0), 0u) << after[0];
    EXPECT_NE(after[0].find(" S3000 M3"), std::string::npos) << after[0];
    EXPECT_EQ(after[1].rfind("M B-1000 ", 0), 0u) << after[1];
    EXPECT_NE(after[1].find(" M8"), std::string::npos) << after[1];
    EXPECT_EQ(after[2].rfind("M B0 ", 0), 0u) << "then the approach: " << after[2];

    // The tool in the spindle as the machine starts, then the restart's box.
    const std::string answers = Temp.Write("answers.txt", "OK\nCancel\n");
    test::TNcrunResult cancelled =
        Run(program, "--machine --search 6 --answers '" + answers + "'");
    EXPECT_EQ(cancelled.Status, 1) << cancelled.Err;
    EXPECT_NE(cancelled.Err.find("S3000 M03 M08"), std::string::npos) << cancelled.Err;
    EXPECT_TRUE(MachineLinesAfter(cancelled.Out, "SEARCHED 6").empty()) << cancelled.Out;
}

// The M codes of the machine blocks ("M ... M<n> ..." lines), in order,
// each with the kind of block it rides on (B0 rapid, B1 feed, ... ; "-"
// none).
std::vector<std::string> MachineMCodes(const std::string &Out)
{
    std::vector<std::string> codes;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("M ", 0) != 0)
            continue;
        std::istringstream words(line.substr(2));
        std::string kind = "-", code;
        for (std::string word; words >> word;) {
            if (word[0] == 'B')
                kind = word;
            if (word[0] == 'M')
                code = word;
        }
        if (!code.empty() && code != "M-1000")
            codes.push_back(code + "@" + kind);
    }
    return codes;
}

// The M codes of the records (field 14) in order, leaving out the unset.
std::vector<std::string> RecordMCodes(const std::string &Out)
{
    std::vector<std::string> codes;
    for (const TFields &fields : RecordLines(Out))
        if (fields[fM] != "-")
            codes.push_back("M" + fields[fM]);
    return codes;
}

// Several M codes on a line all act, in the order a control carries them
// out: spindle and coolant on before the line's move (the last of them on
// the move itself), stops and the end after it, a sub-program call after
// the line's other codes. The records, the simulated machine and a replay
// of the compiled file see the same codes in the same order.
TEST_F(NcrunProgramsTest, EveryMCodeOfALineActsInTheControlsOrder)
{
    struct TCase {
        const char *Name;
        const char *Program;
        std::vector<std::string> Machine; // code @ the block kind it rides on
    } cases[] = {
        {"spindle and coolant on with a rapid, both off after a feed",
         "G21 G90 G54\nG0 X1.0 Y1.0 S1000 M3 M8\nG1 X5 F100 M05 M09\nM30\n",
         {"M3@B0", "M8@B0", "M5@B1", "M9@B1", "M30@B-1000"}},
        {"tool change, spindle and coolant before the move",
         "G21 G90 G54\nT1 M6 M3 S800 M8 G0 X2 Y2\nM05 M09\nM30\n",
         {"M6@B0", "M3@B0", "M8@B0", "M5@B1", "M9@B1", "M30@B-1000"}},
        {"coolant and the end on the last move",
         "G21 G90 G54 S900 M3\nG1 X3 F100 M9 M30\n", {"M3@B0", "M9@B1", "M30@B1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string xnc = Temp.File("m.xnc");
        test::TNcrunResult direct = Run(c.Program, "--machine --xnc '" + xnc + "'");
        ASSERT_EQ(direct.Status, 0) << direct.Err;
        const auto machine = MachineMCodes(direct.Out);
        std::vector<std::string> codes;
        for (const auto &code : machine)
            codes.push_back(code.substr(0, code.find('@')));
        EXPECT_EQ(RecordMCodes(direct.Out), codes) << direct.Out;
        test::TNcrunResult replay = test::RunNcrun(Temp, "--compiled --machine '" + xnc + "'");
        ASSERT_EQ(replay.Status, 0) << replay.Err;
        EXPECT_EQ(MachineMCodes(replay.Out), machine) << replay.Out;
        // Only the kinds of the blocks are checked here: a code that acts
        // before the move rides on the move or a block before it.
        std::vector<std::string> expected = c.Machine;
        ASSERT_EQ(machine.size(), expected.size()) << direct.Out;
        for (size_t i = 0; i < machine.size(); ++i)
            EXPECT_EQ(machine[i].substr(0, machine[i].find('@')),
                      expected[i].substr(0, expected[i].find('@')));
    }
}

// "M98 P3202 M08": the coolant comes on, then the sub-program runs.
TEST_F(NcrunProgramsTest, ACallWithOtherMCodesRunsAfterThem)
{
    test::TNcrunResult r = Run("G21 G90 G54 G1 F100\nM98 P3202 M08\nG1 X9\nM09\nM30\n",
                               "--machine", {{"3202.fnc", "G1 X7\nM99\n"}});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(test::MovesX(r.Out), (std::vector<double>{7, 9})) << r.Out;
    EXPECT_EQ(RecordMCodes(r.Out), (std::vector<std::string>{"M8", "M9", "M30"})) << r.Out;
}

// Two codes a block cannot hold together stop the run naming them.
TEST_F(NcrunProgramsTest, MCodesThatCannotShareABlockStopTheRun)
{
    test::TNcrunResult r = Run("G21 G90 G54\nG0 X1 S1000 M3 M5\nG1 X5 F100\nM30\n");
    EXPECT_NE(r.Status, 0);
    EXPECT_NE(r.Err.find("M03 M05: two M codes that cannot share a block"), std::string::npos)
        << r.Err;
    EXPECT_TRUE(test::MovesX(r.Out).empty() || test::MovesX(r.Out).back() != 5) << r.Out;
}

// What the simulated machine does, in order: an M code ("M5"; a tool
// change with its tool, "M6 T2") before the move of its block, then the
// move ("B0" rapid, "B1" feed, "B2"/"B3" arcs, "B4" dwell, "B28" reference
// return). Blocks that carry neither give nothing.
std::vector<std::string> MachineOrder(const std::string &Out)
{
    std::vector<std::string> order;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("M ", 0) != 0)
            continue;
        std::istringstream words(line.substr(2));
        std::string kind, code, tool;
        for (std::string word; words >> word;) {
            if (word[0] == 'B')
                kind = word;
            if (word[0] == 'M')
                code = word;
            if (word[0] == 'T')
                tool = word;
        }
        if (!code.empty() && code != "M-1000")
            order.push_back(code == "M6" ? code + " " + tool : code);
        for (const char *move : {"B0", "B1", "B2", "B3", "B4", "B28"})
            if (kind == move)
                order.push_back(kind);
    }
    return order;
}

// The M codes of an order, without the moves.
std::vector<std::string> CodesOf(const std::vector<std::string> &Order)
{
    std::vector<std::string> codes;
    for (const std::string &step : Order)
        if (step[0] == 'M')
            codes.push_back(step.substr(0, step.find(' ')));
    return codes;
}

// One order for every M code, alone or in company, whatever else is on its
// line: spindle and coolant on and the tool change before the move (the
// change before the spindle starts), spindle and coolant off, stops and
// the end after it. A line without a move stays one block. The records and
// a replay of the compiled file carry the codes in the same order.
TEST_F(NcrunProgramsTest, EveryMCodeActsBeforeOrAfterTheMoveWhateverItsCompany)
{
    // Tool 1 in, spindle on, 1 mm deep: the first four machine steps of
    // every row.
    const std::string start = "G21 G90 G54\nT1 M6\nG0 X0 Y0 Z5 S1000 M3\nG1 Z-1 F100\n";
    const std::vector<std::string> started = {"M6 T1", "M3", "B0", "B1"};
    struct TCase {
        const char *Name;
        const char *Program; // after the start
        std::vector<std::string> Machine; // after the start's steps
    } cases[] = {
        {"a lone spindle stop on a feed stops once the feed has ended",
         "G01 X40 F300 M05\nG0 Z15\nM30\n", {"B1", "M5", "B0", "M30"}},
        {"a lone spindle stop on the retract stops with the tool out",
         "G00 Z15 M05\nM30\n", {"B0", "M5", "M30"}},
        {"the end on the last move ends after it", "G0 Z15\nG0 X0 Y0 M30\n",
         {"B0", "B0", "M30"}},
        {"M02 on the last move", "G0 Z15\nG0 X0 Y0 M02\n", {"B0", "B0", "M2"}},
        {"a lone coolant stop on a feed", "M08\nG1 X10 M09\nM30\n",
         {"M8", "B1", "M9", "M30"}},
        {"a lone coolant start on a feed comes first", "G1 X10 M08\nM09\nM30\n",
         {"M8", "B1", "M9", "M30"}},
        {"a program stop on a move", "G0 Z15 M00\nG0 X5\nM30\n", {"B0", "M0", "B0", "M30"}},
        {"an optional stop on a move", "G0 Z15 M01\nG0 X5\nM30\n",
         {"B0", "M1", "B0", "M30"}},
        {"a spindle stop on a reference return", "G91 G28 Z0 M05\nG90\nM30\n",
         {"B28", "B28", "M5", "M30"}},
        {"a spindle stop on a dwell", "G04 P200 M05\nM30\n", {"B4", "M5", "M30"}},
        {"lone codes on lines without a move stay one block each",
         "G0 Z15\nM05\nM09\nM01\nM30\n", {"B0", "M5", "M9", "M1", "M30"}},
        {"stop and coolant off together on a feed", "G1 X10 M05 M09\nM30\n",
         {"B1", "M5", "M9", "M30"}},
        {"tool change before the spindle, on a line without a move",
         "G0 Z15\nS2000 M03 M06 T2\nM30\n", {"B0", "M6 T2", "M3", "M30"}},
        {"tool change before the spindle and the move", "G0 Z15\nG0 X10 S2000 M03 M06 T2\nM30\n",
         {"B0", "M6 T2", "M3", "B0", "M30"}},
        {"spindle on, coolant on and off, and the end in one safety line",
         "G0 Z15 M05 M09\nT2 M06\nS1500 M04 M08 G0 X5 Y5\nG0 Z20 M05 M09 M30\n",
         {"B0", "M5", "M9", "M6 T2", "M4", "M8", "B0", "B0", "M5", "M9", "M30"}},
        // A full circle written with its centre alone names no axis and is
        // a move all the same: its stops and ends come after it.
        {"a spindle stop on a full circle by its centre", "G02 I5 M05\nG0 Z15\nM30\n",
         {"B2", "M5", "B0", "M30"}},
        {"a coolant stop on a full circle by J", "M08\nG03 J5 M09\nM30\n",
         {"M8", "B3", "M9", "M30"}},
        {"a spindle stop on a full circle in the XZ plane", "G18 G02 K-3 M05\nG17 G0 Z15\nM30\n",
         {"B3", "M5", "B0", "M30"}},
        {"a spindle stop on an incremental full circle", "G91 G02 I5 M05\nG90 G0 Z15\nM30\n",
         {"B2", "M5", "B0", "M30"}},
        {"a spindle stop on a circle of the modal G02", "G02 X0 Y0 I5\nJ5 M05\nM30\n",
         {"B2", "B2", "M5", "M30"}},
        {"a program stop on a full circle", "G02 I5 M00\nG0 Z15\nM30\n",
         {"B2", "M0", "B0", "M30"}},
        {"an optional stop on a full circle", "G02 I5 M01\nG0 Z15\nM30\n",
         {"B2", "M1", "B0", "M30"}},
        {"the end on a full circle", "G02 I5 M30\n", {"B2", "M30"}},
        {"M02 on a full circle", "G03 I-5 M02\n", {"B3", "M2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string xnc = Temp.File("order.xnc");
        test::TNcrunResult direct = Run(start + c.Program, "--machine --xnc '" + xnc + "'");
        ASSERT_EQ(direct.Status, 0) << direct.Err;
        std::vector<std::string> expected = started;
        expected.insert(expected.end(), c.Machine.begin(), c.Machine.end());
        const std::vector<std::string> machine = MachineOrder(direct.Out);
        EXPECT_EQ(machine, expected) << direct.Out;
        EXPECT_EQ(RecordMCodes(direct.Out), CodesOf(expected)) << direct.Out;
        test::TNcrunResult replay = test::RunNcrun(Temp, "--compiled --machine '" + xnc + "'");
        ASSERT_EQ(replay.Status, 0) << replay.Err;
        EXPECT_EQ(MachineOrder(replay.Out), machine) << replay.Out;
    }
}

// The same on every reader of programs: a spindle stop on a full circle
// written with its centre alone acts once the circle is cut, from the
// editor, the file source, both Fanuc stations and the MDI page.
TEST_F(NcrunProgramsTest, AStopOnAFullCircleActsAfterItOnEveryReader)
{
    const std::string program = "G21 G90 G54\nT1 M6\nG0 X0 Y0 Z5 S1000 M3\nG1 Z-1 F100\n"
                                "G02 I5 M05\nG0 Z15\nM30\n";
    for (const char *reader : {"--machine", "--machine --file-input",
                               "--machine --fanuc21 'AUTO CYCLE/START'",
                               "--machine --fanuc0m 'AUTO CYCLE/START'", "--machine --mdi"}) {
        SCOPED_TRACE(reader);
        test::TNcrunResult r = Run(program, reader);
        ASSERT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(MachineOrder(r.Out), (std::vector<std::string>{"M6 T1", "M3", "B0", "B1", "B2",
                                                                 "M5", "B0", "M30"}))
            << r.Out;
    }
}

// The post-processed file changes the tool before it starts the spindle,
// as the machine does, whatever the order the line names them in.
TEST_F(NcrunProgramsTest, ThePostOutputChangesTheToolBeforeTheSpindle)
{
    const std::string gnc = Temp.File("order.gnc");
    test::TNcrunResult r =
        Run("G21 G90 G54\nS2000 M03 M06 T2\nG0 X5 Y5 Z5\nM30\n", "--gnc '" + gnc + "'");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string text = test::ReadFile(gnc);
    const size_t tool = text.find("CHANGE_TOOL");
    const size_t spindle = text.find("CHANGE_SPINDLE");
    ASSERT_NE(tool, std::string::npos) << text;
    ASSERT_NE(spindle, std::string::npos) << text;
    EXPECT_LT(tool, spindle) << text;
}

// Public programs put the tool away at their end: "T0 M6" and its forms
// empty the spindle and the program runs to its end.
TEST_F(NcrunProgramsTest, ProgramsThatPutTheToolAwayRunToTheirEnd)
{
    const std::string cut = "G21 G90 G54\nT1 M6\nG0 X0 Y0 Z5 S1000 M3\nG1 Z-1 F100\n"
                            "G0 Z15 M05\n";
    const std::vector<std::string> cutting = {"M6 T1", "M3", "B0", "B1", "B0", "M5"};
    struct TCase {
        const char *Name;
        const char *End; // after the cut
        std::vector<std::string> Machine; // after the cut's steps
    } cases[] = {
        {"home Z, then T0 M6", "G91 G28 Z0\nT0 M6\nM30\n", {"B28", "B28", "M6 T0", "M30"}},
        {"M06 T0 written the other way", "G91 G28 Z0\nM06 T0\nG90\nM30\n",
         {"B28", "B28", "M6 T0", "M30"}},
        {"the tool away and the end on one line", "G91 G28 Z0\nT0 M6 M30\n",
         {"B28", "B28", "M6 T0", "M30"}},
        {"a move with no tool after it", "T0 M6\nG0 X10 Y10\nM30\n",
         {"M6 T0", "B0", "M30"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(cut + c.End, "--machine");
        EXPECT_EQ(r.Status, 0) << r.Err;
        std::vector<std::string> expected = cutting;
        expected.insert(expected.end(), c.Machine.begin(), c.Machine.end());
        EXPECT_EQ(MachineOrder(r.Out), expected) << r.Out;
    }
}

// With the spindle empty the machine moves the spindle's nose: tool 1's
// length offset (41.2 mm, 16480 steps of the bench mill's Z at 400 steps
// per mm) is no longer added.
TEST_F(NcrunProgramsTest, AnEmptySpindleMovesWithoutALengthOffset)
{
    test::TNcrunResult r =
        Run("G21 G90 G54\nT1 M6\nG0 Z20\nG91 G28 Z0\nT0 M6\nG90 G0 Z20\nM30\n", "--machine");
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::vector<long> zs;
    std::istringstream lines(r.Out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("M B0 ", 0) == 0)
            zs.push_back(std::atol(line.substr(line.find(" Z") + 2).c_str()));
    ASSERT_EQ(zs.size(), 2u) << r.Out;
    EXPECT_EQ(zs[1] - zs[0], 16480) << r.Out;
}

// This mill feeds per minute only: G95 stops the run at its line, naming
// the code, before its F0.1 could feed at 0.1 mm/min; a lone M5 after a
// feed per minute stays one block.
TEST_F(NcrunProgramsTest, FeedPerRevolutionStopsTheRunNamingIt)
{
    test::TNcrunResult r =
        Run("G21 G90 G54\nG0 X0 Y0 Z5 S1000 M3\nG95 G01 X10 F0.1\nM5\nM30\n", "--machine");
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_NE(r.Err.find("Line #3 : G95: no feed per revolution on this mill; F is a feed per "
                         "minute (G94) : Error in code, Value is invalid"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(r.Out.find("M B1 "), std::string::npos) << r.Out; // nothing fed
    test::TNcrunResult perMinute =
        Run("G21 G90 G54\nG0 X0 Y0 Z5 S1000 M3\nG94 G01 X10 F100\nM5\nM30\n", "--machine");
    EXPECT_EQ(perMinute.Status, 0) << perMinute.Err;
    EXPECT_EQ(MachineOrder(perMinute.Out),
              (std::vector<std::string>{"M3", "B0", "B1", "M5", "M30"}))
        << perMinute.Out;
    EXPECT_EQ(RecordsOf(perMinute.Out, "4", "-").size(), 1u) << perMinute.Out;
}

// Programs as shops write them, through the whole engine: each runs as a
// control runs it, or stops with a message naming the block's word. The
// figures are worked by hand from the control's rules (the reference
// interpreter was not at hand for them): a macro with products before sums,
// pecks from R, no turn for an R arc that ends where it starts.
TEST_F(NcrunProgramsTest, ShopProgramsRunAsOnAControlOrStopNamingTheWord)
{
    struct TCase {
        const char *Name;
        const char *Program;
        int Status;
        const char *Shows;   // in the messages ("" for none)
        const char *Line;    // of a record that must be there ("" for none)
        const char *Motion;
        int Field;
        const char *Value;
    } cases[] = {
        {"safety line of six G codes", "G17 G20 G40 G49 G80 G90\nG0 X1 Y1\nM30\n", 0, "", "2",
         "0", fX, "25.4000"},
        {"two G codes of one group", "G21 G90 G91 G0 X1\nM30\n", 1,
         "G90 G91: two G codes of one group", "", "", 0, ""},
        {"macro meaning another number on a control",
         "G21 G90\n#1=10\n#2=5\n#3=2\n#4=#1+#2*#3\nG0 X#4\nM30\n", 1,
         "30 left to right, 20 by precedence: #4 = #1 +#2 * #3", "", "", 0, ""},
        {"macro with its brackets", "G21 G90\n#1=10\n#2=5\n#3=2\n#4=[#1+#2]*#3\nG0 X#4\nM30\n",
         0, "", "6", "0", fX, "30.0000"},
        {"R arc ending on its start", "G21 G90 G0 X30 Y40 Z5\nG01 Z-1 F100\nG02 X30.0004 Y40 R20\nM30\n",
         0, "", "3", "1", fX, "30.0004"},
        {"fillet smaller than the tool (3 mm)",
         "G21 G90 G0 X0 Y-10 Z5\nG41 G1 X0 Y0 F100\nG1 X10\nG03 X12 Y0 R1\nG1 X20\nG40 G0 X20 Y-10\nM30\n",
         1, "Interference: the tool radius 1.500 is not smaller than the arc radius 1.000", "", "", 0,
         ""},
        {"cycle under cutter compensation",
         "G21 G90 G0 X0 Y0 Z10\nG41 G1 X10 Y0 F100\nG81 X20 Y0 Z-5 R2\nM30\n", 1,
         "G41 : A canned cycle cannot run with cutter compensation on", "", "", 0, ""},
        {"cycle in G18", "G21 G90 G18\nG0 X0 Y0 Z10\nG81 X20 Y0 Z-5 R2\nM30\n", 1,
         "G18 : Canned cycles drill along Z", "", "", 0, ""},
        {"peck cycle without Q", "G21 G90 G0 X0 Y0 Z10\nG83 X10 Y10 Z-5 R2\nM30\n", 1,
         "Q : A peck drilling cycle needs a peck depth Q above 0", "", "", 0, ""},
        {"first cycle block without Z", "G21 G90 G0 X0 Y0 Z10\nG81 X10 Y10 R2\nM30\n", 1,
         "Z : The first block of a canned cycle must give the hole depth Z", "", "", 0, ""},
        {"pecks from R on a 30 mm part, zero on the table",
         "G21 G90 G0 X0 Y0 Z50\nG99 G83 X10 Y10 Z5 R32 Q3 F100\nG80\nM30\n", 0, "", "2", "1", fZ,
         "29.0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TNcrunResult r = Run(c.Program);
        EXPECT_EQ(r.Status, c.Status) << r.Err;
        EXPECT_NE(r.Err.find(c.Shows), std::string::npos) << r.Err;
        if (*c.Line == 0)
            continue;
        const auto records = RecordsOf(r.Out, c.Line, c.Motion);
        ASSERT_FALSE(records.empty()) << r.Out;
        EXPECT_EQ(records.front()[c.Field], c.Value) << r.Out;
    }
    // No arc for the R arc ending on its start: nothing turns.
    test::TNcrunResult r = Run(cases[4].Program);
    EXPECT_TRUE(RecordsOf(r.Out, "3", "2").empty()) << r.Out;
}

} // namespace
} // namespace orv
