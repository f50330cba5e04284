// Shop-shaped programs on the simulated machine (ncrun --machine): canned
// cycles ended by a move, boring cycles after peck drilling, macro loops and
// inch sub-program repeats. Each program's machine blocks are worked out by
// hand from a control's rules and the bench mill of the default data; a
// program that a control would not run stops naming the word.

#include "engine/form/tests/NcrunProcess.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace orv {
namespace {

// The blocks sent to the machine, in order, as "G<kind> X.. Y.. Z.." in
// steps (kinds 0 to 3: rapid, feed, arcs), "G4" for a dwell, each with
// " M<code>" when it carries one, or "M<code>" alone for a block with only
// an M code. Blocks that carry nothing the machine does (a work offset
// made current, a call's empty block, a move to where the machine stands)
// are left out.
std::string MachineBlockTexts(const std::string &Out)
{
    std::string blocks, at;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("M B", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string m, kind, x, y, z, f, s, code;
        words >> m >> kind >> x >> y >> z >> f >> s >> code;
        const std::string from = at;
        at = x + " " + y + " " + z;
        std::string block;
        const bool move = kind == "B0" || kind == "B1" || kind == "B2" || kind == "B3";
        if (move && (at != from || code != "M-1000"))
            block = "G" + kind.substr(1) + " " + at;
        else if (kind == "B4")
            block = "G4";
        if (code != "M-1000")
            block += (block.empty() ? "" : " ") + code;
        if (!block.empty())
            blocks += (blocks.empty() ? "" : "; ") + block;
    }
    return blocks;
}

struct TShopCase {
    const char *Name;
    const char *Program;
    std::vector<std::pair<std::string, std::string>> Files; // beside the program
    int Status;
    const char *Shows;  // in the messages ("" for none)
    const char *Blocks; // every block the machine gets
};

void PrintTo(const TShopCase &Case, std::ostream *Out) { *Out << Case.Name; }

class NcrunShopCyclesTest : public ::testing::TestWithParam<TShopCase> {
protected:
    test::TTempDir Temp;
};

// The bench mill: 400 steps per mm; G54 X150 Y100 Z-80 and tool 1's length
// 41.2 mm, so X steps = (X + 150) * 400, Y steps = (Y + 100) * 400 and
// Z steps = (38.8 - Z) * 400 (Z counts down into the work). Z20 is 7520,
// Z2 14720, Z-5 17520, Z30 3520.
TEST_P(NcrunShopCyclesTest, MachineBlocksAreTheControls)
{
    const TShopCase &c = GetParam();
    for (const auto &file : c.Files)
        Temp.Write(file.first, file.second);
    const std::string prog = Temp.Write("prog.fnc", c.Program);
    const test::TNcrunResult r = test::RunNcrun(Temp, "--machine '" + prog + "'");
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find(c.Shows), std::string::npos) << r.Err;
    EXPECT_EQ(MachineBlockTexts(r.Out), c.Blocks) << r.Out;
}

const TShopCase ShopCases[] = {
    // The rapid up ends the cycle: X100 Y50 is one rapid at Z30, no hole
    // (X100 Y50 is 100000 60000).
    {"RapidEndsTheCycle",
     "G21 G90 G54\nG00 X0 Y0 Z20\nS1000 M03\nG99 G81 X10 Y10 Z-5 R2 F100\nX20\nG00 Z30\n"
     "X100 Y50\nM30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z7520; M3; "
     "G0 X64000 Y44000 Z7520; G0 X64000 Y44000 Z14720; G1 X64000 Y44000 Z17520; "
     "G0 X64000 Y44000 Z14720; "
     "G0 X68000 Y44000 Z14720; G1 X68000 Y44000 Z17520; G0 X68000 Y44000 Z14720; "
     "G0 X68000 Y44000 Z3520; G0 X100000 Y60000 Z3520; M30"},
    // A feed after G98 holes ends the cycle: X40 is a feed at Z20.
    {"FeedEndsTheCycle",
     "G21 G90 G54\nG00 X0 Y0 Z20\nG98 G81 X10 Y10 Z-5 R2 F100\nG01 X30 F200\nX40\nM30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z7520; "
     "G0 X64000 Y44000 Z7520; G0 X64000 Y44000 Z14720; G1 X64000 Y44000 Z17520; "
     "G0 X64000 Y44000 Z7520; "
     "G1 X72000 Y44000 Z7520; G1 X76000 Y44000 Z7520; M30"},
    // A rapid and a hole in one block: refused; the run stops before the
    // machine moves.
    {"RapidAndCycleInOneBlock",
     "G21 G90 G54\nG00 X0 Y0 Z20\nG00 G81 X10 Y10 Z-5 R2 F100\nM30\n",
     {},
     1,
     "G00 G81: a move and a canned cycle in one block",
     ""},
    // Pecks of 3 from R2 to Z-7 (Z-1 15920, Z0 15520, Z-4 17120, Z-3 16720,
    // Z-7 18320), then a fine bore at X40 to Z-15 (76000, 21520) after M04:
    // no Q of its own, so the bar is not shifted by the pecks' Q 3 (X43 would
    // be 77200), and the spindle starts again counter-clockwise.
    {"BoreAfterPecksShiftsByItsOwnQAndTurnsAsBefore",
     "G21 G90 G54\nG00 X0 Y0 Z20\nS800 M03\nG98 G83 X10 Y10 Z-7 R2 Q3 F100\nG80\nM05\n"
     "S600 M04\nG98 G76 X40 Y10 Z-15 R2 P500 F50\nG80\nM30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z7520; M3; "
     "G0 X64000 Y44000 Z7520; G0 X64000 Y44000 Z14720; "
     "G1 X64000 Y44000 Z15920; G0 X64000 Y44000 Z7520; "
     "G0 X64000 Y44000 Z15520; G1 X64000 Y44000 Z17120; G0 X64000 Y44000 Z7520; "
     "G0 X64000 Y44000 Z16720; G1 X64000 Y44000 Z18320; G0 X64000 Y44000 Z7520; "
     "M5; M4; "
     "G0 X76000 Y44000 Z7520; G0 X76000 Y44000 Z14720; G1 X76000 Y44000 Z21520; G4; "
     "G0 X76000 Y44000 Z21520 M19; G0 X76000 Y44000 Z7520; G0 X76000 Y44000 Z7520 M4; M30"},
    // A back bore with its own Q 0.5 after M04: shifted to X39.5 (75800).
    {"BackBoreWithItsOwnQTurnsAsBefore",
     "G21 G90 G54\nG00 X0 Y0 Z20\nS600 M04\nG98 G87 X40 Y10 Z-15 R2 Q0.5 P500 F50\nG80\n"
     "M30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z7520; M4; "
     "G0 X76000 Y44000 Z7520; G0 X76000 Y44000 Z14720; G1 X76000 Y44000 Z21520; G4; "
     "G0 X76000 Y44000 Z21520 M19; G0 X75800 Y44000 Z21520; G0 X75800 Y44000 Z7520; "
     "G0 X76000 Y44000 Z7520; G0 X76000 Y44000 Z7520 M4; M30"},
    // An inch sub-program run four times: 0.5 inch (12.7 mm) each, Z1 inch
    // 5360.
    {"InchSubProgramRepeats",
     "G20 G90 G54\nG00 X0 Y0 Z1\nM98 P3202 L4\nM30\n",
     {{"3202.fnc", "G91 G01 X0.5 F10\nG90\nM99\n"}},
     0,
     "",
     "G0 X60000 Y40000 Z5360; G1 X65080 Y40000 Z5360; G1 X70160 Y40000 Z5360; "
     "G1 X75240 Y40000 Z5360; G1 X80320 Y40000 Z5360; M30"},
    // Three inch holes 0.5 inch apart from K3 in G91 (X 12.7, 25.4, 38.1 mm):
    // from the initial level Z1 inch is R 0.1 inch (2.54 mm, 14504),
    // Z-0.25 from R the bottom -0.15 inch (-3.81 mm, 17044).
    {"InchCycleRepeats",
     "G20 G90 G54\nG00 X0 Y0 Z1\nG91 G99 G81 X0.5 Z-0.25 R-0.9 K3 F4\nG90 G80\nM30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z5360; "
     "G0 X65080 Y40000 Z5360; G0 X65080 Y40000 Z14504; G1 X65080 Y40000 Z17044; "
     "G0 X65080 Y40000 Z14504; "
     "G0 X70160 Y40000 Z14504; G1 X70160 Y40000 Z17044; G0 X70160 Y40000 Z14504; "
     "G0 X75240 Y40000 Z14504; G1 X75240 Y40000 Z17044; G0 X75240 Y40000 Z14504; M30"},
    // An IF that tests a function's value stops naming it (read over, the
    // word counted as 9e9 and the loop ran on).
    {"LoopTestOfAFunction",
     "G21 G90 G54\nG00 X0 Y0 Z5\n#1=0\nN10 #1=#1+1\nG00 X#1\nIF [#1 LT FIX[2.5]] THEN GOTO 10\n"
     "M30\n",
     {},
     1,
     "FIX is not a word of the macro language: IF [ #1 LT FIX [ 2.5 ] ] THEN GOTO 10",
     ""},
    // Depth passes of 3 mm while the next one stays above the floor at
    // Z-10: passes at Z-3 (16720), Z-6 (17920), Z-9 (19120), then the floor
    // (19520).
    {"DepthPassLoop",
     "G21 G90 G54\nG00 X0 Y0 Z5\nS1200 M03\n#2=0\nN10 #2=#2+1\n#3=#2*3\n"
     "G01 Z-#3 F100\nG01 X20\nG00 Z5\nG00 X0\n#4=#3+3\nIF [#4 LT 10] THEN GOTO 10\n#3=10\n"
     "G01 Z-#3 F100\nG01 X20\nG00 Z5\nM30\n",
     {},
     0,
     "",
     "G0 X60000 Y40000 Z13520; M3; "
     "G1 X60000 Y40000 Z16720; G1 X68000 Y40000 Z16720; G0 X68000 Y40000 Z13520; "
     "G0 X60000 Y40000 Z13520; "
     "G1 X60000 Y40000 Z17920; G1 X68000 Y40000 Z17920; G0 X68000 Y40000 Z13520; "
     "G0 X60000 Y40000 Z13520; "
     "G1 X60000 Y40000 Z19120; G1 X68000 Y40000 Z19120; G0 X68000 Y40000 Z13520; "
     "G0 X60000 Y40000 Z13520; "
     "G1 X60000 Y40000 Z19520; G1 X68000 Y40000 Z19520; G0 X68000 Y40000 Z13520; M30"},
    // Passes counted with FIX, which the macro language lacks: the run stops
    // before the machine moves (read over, FIX[10/3] was 3.333 and a fourth
    // pass cut at Z-12, 2 mm below the floor).
    {"DepthPassLoopWithFix",
     "G21 G90 G54\nG00 X0 Y0 Z5\nS1200 M03\n#1=FIX[10/3]\n#2=0\nN10 #2=#2+1\n#3=#2*3\n"
     "G01 Z-#3 F100\nG01 X20\nG00 Z5\nG00 X0\nIF [#2 LT #1] THEN GOTO 10\nM30\n",
     {},
     1,
     "FIX is not a word of the macro language: #1 = FIX [ 10 / 3 ]",
     ""},
    {"LogarithmTheLanguageLacks",
     "G21 G90 G54\nG00 X0 Y0 Z5\n#1=LN[100]\nG00 X#1\nM30\n",
     {},
     1,
     "LN is not a word of the macro language",
     ""},
    {"BracketClosedTwice",
     "G21 G90 G54\nG00 X0 Y0 Z5\n#1=1\n#2=2\n#3=3\n#4=[#1+#2]]*#3\nG00 X#4\nM30\n",
     {},
     1,
     "no reading with paired brackets, * and / before + and -: #4 = [ #1 +#2 ] ] * #3",
     ""},
};

INSTANTIATE_TEST_SUITE_P(ShopPrograms, NcrunShopCyclesTest, ::testing::ValuesIn(ShopCases),
                         [](const ::testing::TestParamInfo<TShopCase> &Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
} // namespace orv
