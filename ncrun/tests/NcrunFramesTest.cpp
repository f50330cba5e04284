// Shop-shaped programs that change the frame the machine works in (a G54
// repeated at each tool, G54 then G55, a safe-start line with G55 or with
// a G54 before the fixture's G55, a feed in the air before it, G92
// shifts, tool changes before and after offset lines, a dwell with axis
// words, single block in draw mode 0, a retract and a tool change before
// the first offset line, an operator's offset other than the program's,
// G28 at each tool change, no M06, an edge move) run through every output:
// the simulated machine, the compiled file replayed on the machine, the
// Standard 3D picture, the OpenGL height map and the 2D list.
//
// Each program has a twin that makes the same cuts with no frame change.
// The machine is the truth: its blocks for the program, the replay and the
// twin, taken into the billet's frame (less the work offset the billet
// stands at), must be the same, so the twin cuts where the machine cuts.
// Every picture of the program must then be the twin's, byte for byte:
// a cut drawn elsewhere, or one the machine made and the picture lost,
// makes them differ.

#include "engine/form/tests/NcrunProcess.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace orv {
namespace {

// Work offsets of the settings below, mm: G55 lies 30 mm right of G54 and
// 10 mm behind it, at the same height, so a cut at G55 lands on the billet
// (100 x 100 from G54's zero).
struct TOffset {
    double X, Y, Z;
};
constexpr TOffset G54{150, 100, -80};
constexpr TOffset G55{180, 110, -80};

// The bench mill of the default data: 400 steps per mm, Z steps count down.
constexpr double StepsPerMm = 400;

// The moves the machine was given ("M B<type> X.. Y.. Z.." in steps), each
// in mm on the billet: less the offset the billet stands at, the arc
// centre's I, J, K too. Every other
// field of the block stays as printed.
std::vector<std::string> MachineCutsOnBillet(const std::string &Out, const TOffset &Billet)
{
    std::vector<std::string> cuts;
    std::istringstream lines(Out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("M B", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '3')
            continue;
        std::istringstream words(line);
        std::string cut;
        for (std::string word; words >> word;) {
            const char axis = word[0];
            char mm[40];
            // An arc's centre (I, J, K) is a place on the table as its end is.
            const std::string axes = "XYZIJK";
            if (axes.find(axis) != std::string::npos) {
                const double steps = std::stod(word.substr(1));
                const char like = axes[axes.find(axis) % 3];
                const double value = like == 'X'   ? steps / StepsPerMm - Billet.X
                                     : like == 'Y' ? steps / StepsPerMm - Billet.Y
                                                   : -steps / StepsPerMm - Billet.Z;
                std::snprintf(mm, sizeof mm, "%c%.3f", axis, value);
                word = mm;
            }
            cut += (cut.empty() ? "" : " ") + word;
        }
        cuts.push_back(cut);
    }
    return cuts;
}

// The blocks from the first cut (a feed move) on; the first AirFeeds feed
// moves cut nothing and go too.
std::vector<std::string> FromFirstCut(std::vector<std::string> Blocks, int AirFeeds)
{
    const auto cut = std::find_if(Blocks.begin(), Blocks.end(), [&](const std::string &Block) {
        const bool feeds = Block.rfind("M B1", 0) == 0 || Block.rfind("M B2 ", 0) == 0 ||
                           Block.rfind("M B3", 0) == 0;
        return feeds && AirFeeds-- == 0;
    });
    Blocks.erase(Blocks.begin(), cut);
    return Blocks;
}

// A 2D list without its elements' source lines (its second field): a
// compiled file's records carry none.
std::string WithoutLineNumbers(const std::string &List)
{
    std::istringstream lines(List);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find(' ');
        const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        kept += (second == std::string::npos ? line : line.substr(0, first) + line.substr(second)) +
                "\n";
    }
    return kept;
}

std::string Joined(const std::vector<std::string> &Lines)
{
    std::string all;
    for (const std::string &line : Lines)
        all += line + "\n";
    return all;
}

struct TFrameCase {
    const char *Name;
    const char *Program;
    // The same cuts in G54 with no frame change; lines where the program
    // changes the frame are comments, so every line keeps its number.
    const char *Twin;
    TOffset Billet;      // where the program's first move finds the frame
    // What the run's error names; empty: it runs to its end. A refused line
    // stops the run when the chain reads it, ahead of the blocks before it.
    const char *Refused;
    const char *Options; // for the program's runs (the twin runs without)
    bool DrawModeZero;   // the program's Standard 3D picture in "No Drawing (Fastest)"
    // The operator's offset when the program starts (empty: G54, the
    // twin's), and the tool in the spindle for both (0: the settings').
    const char *OperatorOffset = "";
    int SpindleTool = 0;
    // The program moves before it selects the offset its billet lies at:
    // those moves go from where the machine stood, which a twin at another
    // offset cannot repeat, so the machine's blocks count from the first cut.
    bool FromFirstCut = false;
    int AirFeeds = 0; // feed moves before the first cut that stay above the billet
};

void PrintTo(const TFrameCase &Case, std::ostream *Out) { *Out << Case.Name; }

const TFrameCase FrameCases[] = {
    {"G54RepeatedAtEachTool",
     "G21 G17 G90\nT2 M06\nG54 G00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG01 Y40\nG00 Z5\n"
     "T3 M06\nG54 G00 X60 Y20\nG01 Z-3 F300\nG01 X90\nG00 Z5\n"
     "T4 M06\nG54 G00 X20 Y50\nG01 Z-4 F200\nG00 Z5\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG01 Y40\nG00 Z5\n"
     "T3 M06\nG00 X60 Y20\nG01 Z-3 F300\nG01 X90\nG00 Z5\n"
     "T4 M06\nG00 X20 Y50\nG01 Z-4 F200\nG00 Z5\nM30\n",
     G54, "", "", false},
    {"G54ThenG55",
     "G21 G17 G90\nG54 G00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X30\nG00 Z5\n"
     "G55 G00 X10 Y10\nG01 Z-2\nG01 X30\nG00 Z5\nM30\n",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X30\nG00 Z5\n"
     "G00 X40 Y20\nG01 Z-2\nG01 X60\nG00 Z5\nM30\n",
     G54, "", "", false},
    {"SafeStartLineSelectsG55",
     "G21 G90\nG17 G49 G55 G80\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X50\nG01 Y30\nG00 Z5\nM30\n",
     "G21 G90\nG17 G49 G80\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X50\nG01 Y30\nG00 Z5\nM30\n",
     G55, "", "", false},
    // G54 selected before the first cut places the billet there; the G92
    // shifts after it move the frame on it.
    {"G92ShiftsTwice",
     "G21 G17 G90 G54\nG00 X20 Y20 Z5\nG92 X0 Y0\nG01 Z-2 F300\nG01 X10\nG00 Z5\nG00 X40\n"
     "G92 X0 Y0\nG01 Z-2\nG01 X10\nG00 Z5\nM30\n",
     "G21 G17 G90\nG00 X20 Y20 Z5\n(-)\nG01 Z-2 F300\nG01 X30\nG00 Z5\nG00 X60\n"
     "(-)\nG01 Z-2\nG01 X70\nG00 Z5\nM30\n",
     G54, "", "", false},
    {"ToolChangesBeforeAndAfterOffsetLines",
     "G21 G17 G90\nT3 M06\nG54\nG00 X10 Y20 Z5\nG01 Z-2 F300\nG01 X90\nG00 Z5\n"
     "T2 M06\nG55 G00 X10 Y40\nG01 Z-2\nG01 X50\nG00 Z5\nG54\nT4 M06\nG00 X50 Y10\n"
     "G01 Z-3 F200\nG00 Z5\nM30\n",
     "G21 G17 G90\nT3 M06\n(-)\nG00 X10 Y20 Z5\nG01 Z-2 F300\nG01 X90\nG00 Z5\n"
     "T2 M06\nG00 X40 Y50\nG01 Z-2\nG01 X80\nG00 Z5\n(-)\nT4 M06\nG00 X50 Y10\n"
     "G01 Z-3 F200\nG00 Z5\nM30\n",
     G54, "", "", false},
    {"DwellWithAxisWordsIsRefused",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG04 P500 Z-3\nG01 X20 F100\nM30\n",
     "G21 G17 G90\n", G54, "G04 Z-3", "", false},
    {"SingleBlockInDrawModeZero",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG01 Y50\nG00 Z5\nM30\n",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG01 Y50\nG00 Z5\nM30\n",
     G54, "", "--single-step", true},
    // The billet lies where the program first cuts, at the offset it
    // selects before that: a retract and a tool change before it are no cut.
    {"RetractAndToolChangeBeforeTheFirstOffset",
     "G21 G17 G90\nG00 Z15\nT2 M06\nG55 G00 X10 Y10\nG01 Z-2 F300\nG01 X40\nG01 Y30\n"
     "G01 X10\nG01 Y10\nG00 Z15\nM30\n",
     "G21 G17 G90\nG00 Z15\nT2 M06\nG00 X10 Y10\nG01 Z-2 F300\nG01 X40\nG01 Y30\n"
     "G01 X10\nG01 Y10\nG00 Z15\nM30\n",
     G55, "", "", false, "", 0, true},
    // A G54 on the safe-start line, or a first feed in the air, before the
    // fixture's own G55 cuts nothing: the billet lies at G55, where the
    // program first cuts it.
    {"G54OnTheSafeStartLineBeforeTheFixturesG55",
     "G21 G90\nG17 G49 G54 G80\nG00 Z15\nT2 M06\nG55 G00 X10 Y10\nG01 Z-2 F300\nG01 X40\n"
     "G01 Y30\nG01 X10\nG01 Y10\nG00 Z15\nM30\n",
     "G21 G90\nG17 G49 G80\nG00 Z15\nT2 M06\nG00 X10 Y10\nG01 Z-2 F300\nG01 X40\n"
     "G01 Y30\nG01 X10\nG01 Y10\nG00 Z15\nM30\n",
     G55, "", "", false, "", 0, true},
    {"FirstFeedInTheAirBeforeTheFixturesG55",
     "G21 G17 G90\nG54 G00 Z30\nG01 Z20 F1000\nT2 M06\nG55 G00 X10 Y10\nG01 Z-2 F300\n"
     "G01 X40\nG01 Y30\nG02 X30 Y40 I-10 J0\nG00 Z20\nM30\n",
     "G21 G17 G90\nG00 Z30\nG01 Z20 F1000\nT2 M06\nG00 X10 Y10\nG01 Z-2 F300\n"
     "G01 X40\nG01 Y30\nG02 X30 Y40 I-10 J0\nG00 Z20\nM30\n",
     G55, "", "", false, "", 0, true, 1},
    {"OperatorsOffsetDiffersFromTheProgramsFirst",
     "G21 G17 G90\nG00 Z30\nG54\nG00 X10 Y10\nG01 Z-2 F300\nG01 X50\nG01 Y40\nG00 Z30\n"
     "M30\n",
     "G21 G17 G90\nG00 Z30\n(-)\nG00 X10 Y10\nG01 Z-2 F300\nG01 X50\nG01 Y40\nG00 Z30\n"
     "M30\n",
     G54, "", "", false, "G55"},
    // Fanuc-style tool changes: the tool goes home in Z through where it
    // stands, then to the next tool's part; at the end home in X and Y.
    {"G91G28Z0AtEachToolChange",
     "G21 G17 G90\nT2 M06\nG54 G00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\nG90\n"
     "T3 M06\nG55 G00 X10 Y10\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\nG90\nG28 X0 Y0\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\nG90\n"
     "T3 M06\nG00 X40 Y20\nG01 Z-2 F300\nG01 X70\nG91 G28 Z0\nG90\nG28 X30 Y10\nM30\n",
     G54, "", "", false},
    {"G28ThroughAPointAtEachToolChange",
     "G21 G17 G90\nT2 M06\nG54 G00 X10 Y10 Z5\nG01 Z-2 F300\nG01 Y40\nG28 Z10\n"
     "T3 M06\nG55 G00 X50 Y20\nG01 Z-3 F200\nG28 X50 Y20 Z10\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 Y40\nG28 Z10\n"
     "T3 M06\nG00 X80 Y30\nG01 Z-3 F200\nG28 X80 Y30 Z10\nM30\n",
     G54, "", "", false},
    // No M06: the machine cuts with the tool in the spindle, here the 6 mm
    // end mill; the twin changes it in.
    {"NoToolChangeCutsWithTheToolInTheSpindle",
     "G21 G17 G90\n(-)\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG01 Y50\nG00 Z5\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG01 Y50\nG00 Z5\nM30\n",
     G54, "", "", false, "", 2},
    // An edge move cuts nothing and erases nothing.
    {"EdgeMoveErasesNothing",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG00 Z5\n[EDGEMOVE X5 Y5]\n"
     "G00 X10 Y30\nG01 Z-2\nG01 X60\nG00 Z5\nM30\n",
     "G21 G17 G90\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X60\nG00 Z5\n(-)\n"
     "G00 X10 Y30\nG01 Z-2\nG01 X60\nG00 Z5\nM30\n",
     G54, "", "", false},
};

class NcrunRuns : public ::testing::Test {
protected:
    // The default data with the offsets above; DrawModeZero: the Standard
    // 3D window draws nothing until the run stops. The operator's offset
    // and the tool in the spindle as the case has them.
    std::string Settings(const std::string &Name, bool DrawModeZero,
                         const std::string &OperatorOffset, int SpindleTool)
    {
        const std::string settings = Temp.File(Name);
        std::filesystem::copy(ORV_DATA_DIR, settings, std::filesystem::copy_options::recursive);
        std::ofstream(settings + "/Tarnwick.MOL", std::ios::binary)
            << "[G54]\nX=150\nY=100\nZ=-80\nType=Machine\n"
            << "[G55]\nX=180\nY=110\nZ=-80\nType=Machine\n";
        TIniFile ini(settings + "/Tarnwick.ini");
        if (DrawModeZero)
            ini.WriteInteger("3D Graphics", "Draw Mode", 0);
        if (!OperatorOffset.empty()) {
            ini.WriteString("Default Settings", "Machine Offset", OperatorOffset);
            ini.WriteString("Default Settings", "Simulation Offset", OperatorOffset);
        }
        // The changer file says which tool is in the spindle.
        if (SpindleTool != 0)
            TIniFile(settings + "/Tarnwick.MTF").WriteInteger("Global", "Current Tool", SpindleTool);
        return settings;
    }

    test::TNcrunResult Run(const std::string &Settings, const std::string &Args)
    {
        const std::string registry = "ORV_CLASS_REGISTRY='" + Temp.File("classes.reg") + "' ";
        return test::RunNcrun(Temp, "--settings '" + Settings + "' " + Args, "", registry);
    }

    test::TTempDir Temp;
};

class NcrunFrames : public NcrunRuns, public ::testing::WithParamInterface<TFrameCase> {};

TEST_P(NcrunFrames, EveryOutputShowsTheCutsTheMachineMakes)
{
    const TFrameCase &c = GetParam();
    const bool refused = *c.Refused != '\0';
    const std::string program = Temp.Write("prog.fnc", c.Program);
    const std::string twin = Temp.Write("twin.fnc", c.Twin);
    const std::string own = Settings("own", c.DrawModeZero, c.OperatorOffset, c.SpindleTool);
    const std::string plain = Settings("plain", false, "", c.SpindleTool);
    const std::string options = std::string(c.Options) + " ";

    // The machine: the program, and its twin in G54.
    test::TNcrunResult machine = Run(own, "--machine " + options + "'" + program + "'");
    test::TNcrunResult twinMachine = Run(plain, "--machine '" + twin + "'");
    ASSERT_EQ(twinMachine.Status, 0) << twinMachine.Err;
    auto blocks = [&c](const std::string &Out, const TOffset &Billet) {
        const std::vector<std::string> all = MachineCutsOnBillet(Out, Billet);
        return Joined(c.FromFirstCut ? FromFirstCut(all, c.AirFeeds) : all);
    };
    const std::string cuts = blocks(twinMachine.Out, G54);
    ASSERT_TRUE(refused || !cuts.empty()) << twinMachine.Out;
    EXPECT_EQ(blocks(machine.Out, c.Billet), cuts) << machine.Err;
    if (refused) {
        EXPECT_EQ(machine.Status, 1);
        EXPECT_NE(machine.Err.find(c.Refused), std::string::npos) << machine.Err;
    } else {
        EXPECT_EQ(machine.Status, 0) << machine.Err;
    }

    // The pictures, with the compiled file written on the way.
    const std::string xnc = Temp.File("prog.xnc");
    test::TNcrunResult pictures =
        Run(own, options + "--xnc '" + xnc + "' --sim '" + Temp.File("prog.bmp") +
                     "' --2d-list '" + Temp.File("prog.2d") + "' '" + program + "'");
    test::TNcrunResult grid =
        Run(own, options + "--3d-grid '" + Temp.File("prog.grid") + "' '" + program + "'");
    test::TNcrunResult twinPictures =
        Run(plain, "--sim '" + Temp.File("twin.bmp") + "' --2d-list '" + Temp.File("twin.2d") +
                       "' '" + twin + "'");
    test::TNcrunResult twinGrid =
        Run(plain, "--3d-grid '" + Temp.File("twin.grid") + "' '" + twin + "'");
    ASSERT_EQ(twinPictures.Status, 0) << twinPictures.Err;
    ASSERT_EQ(twinGrid.Status, 0) << twinGrid.Err;
    EXPECT_EQ(pictures.Status, refused ? 1 : 0) << pictures.Err;
    EXPECT_EQ(grid.Status, refused ? 1 : 0) << grid.Err;
    ASSERT_TRUE(refused || !Temp.Read("twin.2d").empty());
    EXPECT_EQ(Temp.Read("prog.2d"), Temp.Read("twin.2d")) << "2D list";
    EXPECT_TRUE(Temp.Read("prog.bmp") == Temp.Read("twin.bmp")) << "Standard 3D picture";
    EXPECT_TRUE(Temp.Read("prog.grid") == Temp.Read("twin.grid")) << "OpenGL height map";

    // The compiled file replayed on the machine. A refused run leaves a
    // file without its end, whose last record a replay never runs.
    if (refused)
        return;
    test::TNcrunResult replay = Run(own, "--compiled --machine '" + xnc + "'");
    EXPECT_EQ(replay.Status, 0) << replay.Err;
    EXPECT_EQ(blocks(replay.Out, c.Billet), cuts);

    // The compiled file's own pictures are the twin's too.
    test::TNcrunResult replayed =
        Run(own, options + "--compiled --sim '" + Temp.File("replay.bmp") + "' --2d-list '" +
                     Temp.File("replay.2d") + "' '" + xnc + "'");
    test::TNcrunResult replayedGrid =
        Run(own, options + "--compiled --3d-grid '" + Temp.File("replay.grid") + "' '" + xnc + "'");
    EXPECT_EQ(replayed.Status, 0) << replayed.Err;
    EXPECT_EQ(replayedGrid.Status, 0) << replayedGrid.Err;
    EXPECT_EQ(WithoutLineNumbers(Temp.Read("replay.2d")), WithoutLineNumbers(Temp.Read("twin.2d")))
        << "2D list of the compiled file";
    EXPECT_TRUE(Temp.Read("replay.bmp") == Temp.Read("twin.bmp"))
        << "Standard 3D picture of the compiled file";
    EXPECT_TRUE(Temp.Read("replay.grid") == Temp.Read("twin.grid"))
        << "OpenGL height map of the compiled file";
}

INSTANTIATE_TEST_SUITE_P(ShopPrograms, NcrunFrames, ::testing::ValuesIn(FrameCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The post output's file lies on the billet the other outputs draw: a
// program that moves or changes its tool before the offset where it first
// cuts writes the file its twin in G54 writes, line for line.
TEST_F(NcrunRuns, PostFileLiesOnTheBilletOfTheFirstCut)
{
    for (const char *name : {"RetractAndToolChangeBeforeTheFirstOffset", "G54ThenG55",
                             "OperatorsOffsetDiffersFromTheProgramsFirst",
                             "G54OnTheSafeStartLineBeforeTheFixturesG55",
                             "FirstFeedInTheAirBeforeTheFixturesG55"}) {
        SCOPED_TRACE(name);
        const auto c = std::find_if(std::begin(FrameCases), std::end(FrameCases),
                                    [name](const TFrameCase &Case) {
                                        return std::string(Case.Name) == name;
                                    });
        ASSERT_NE(c, std::end(FrameCases));
        const std::string own = Settings(std::string("own-") + name, false, c->OperatorOffset, 0);
        const std::string plain = Settings(std::string("plain-") + name, false, "", 0);
        const std::string env =
            "SOURCE_DATE_EPOCH=0 ORV_CLASS_REGISTRY='" + Temp.File("classes.reg") + "' ";
        for (const auto &[settings, file, text] :
             {std::tuple{own, "prog", c->Program}, {plain, "twin", c->Twin}}) {
            const std::string source = Temp.Write(std::string(file) + ".fnc", text);
            const test::TNcrunResult run = test::RunNcrun(
                Temp,
                "--settings '" + settings + "' --gnc '" + Temp.File(std::string(file) + ".gnc") +
                    "' '" + source + "'",
                "", env);
            ASSERT_EQ(run.Status, 0) << run.Err;
        }
        ASSERT_FALSE(Temp.Read("twin.gnc").empty());
        EXPECT_EQ(Temp.Read("prog.gnc"), Temp.Read("twin.gnc"));
    }
}

// The 2D list without the rapids that go nowhere (a G91 G28's intermediate
// point where the tool stands): they draw nothing a user sees.
std::string WithoutStandingRapids(const std::string &List)
{
    std::istringstream lines(List);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, number, colour, start[3], end[3];
        fields >> kind >> number >> colour >> start[0] >> start[1] >> start[2] >> end[0] >>
            end[1] >> end[2];
        const bool standing = start[0] == end[0] && start[1] == end[1] && start[2] == end[2];
        if (kind != "0" || !standing)
            kept += line + "\n";
    }
    return kept;
}

// A G28 takes the tool through its intermediate point to the machine's
// reference point ([Home] X0 Y0 Z0 of the bench mill). Its twin goes there
// by a rapid on the same line, the reference point written in the frame
// of the program and less the tool's length: Z = 0 + 80 (G54's Z) - the
// length offset of the tool in the spindle (End Mill 6: 47.5, Ball Nose 4:
// 52.35); X, Y = 0 less G54's. Every picture is the twin's: the rapid
// after the G28 goes at the home height, not as a groove at the depth
// the tool cut at.
struct THomeCase {
    const char *Name;
    const char *Program;
    const char *Twin;
};

const THomeCase HomeCases[] = {
    {"G91G28Z0BeforeEachToolChange",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\nG90\n"
     "T3 M06\nG00 X10 Y40\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\nG90\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG00 Z32.5\nG90\n"
     "T3 M06\nG00 X10 Y40\nG01 Z-2 F300\nG01 X40\nG00 Z27.65\nG90\nM30\n"},
    {"G28HomesXAndYAtTheEnd",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG91 G28 Z0\n"
     "G91 G28 X0 Y0\nG90\nM30\n",
     "G21 G17 G90\nT2 M06\nG00 X10 Y10 Z5\nG01 Z-2 F300\nG01 X40\nG00 Z32.5\n"
     "G00 X-150 Y-100\nG90\nM30\n"},
};

class NcrunHome : public NcrunRuns {};

TEST_F(NcrunHome, EveryPictureGoesThroughTheReferencePoint)
{
    for (const THomeCase &c : HomeCases) {
        SCOPED_TRACE(c.Name);
        const std::string program = Temp.Write("home.fnc", c.Program);
        const std::string twin = Temp.Write("home-twin.fnc", c.Twin);
        for (const auto &[file, name] : {std::pair{program, "home"}, {twin, "home-twin"}}) {
            // Settings of their own: a run leaves its last tool in them.
            const std::string n = name;
            const std::string settings = Settings(n + "-" + c.Name, false, "", 0);
            test::TNcrunResult pictures =
                Run(settings, "--sim '" + Temp.File(n + ".bmp") + "' --2d-list '" +
                                  Temp.File(n + ".2d") + "' '" + file + "'");
            test::TNcrunResult grid =
                Run(settings, "--3d-grid '" + Temp.File(n + ".grid") + "' '" + file + "'");
            ASSERT_EQ(pictures.Status, 0) << pictures.Err;
            ASSERT_EQ(grid.Status, 0) << grid.Err;
        }
        ASSERT_FALSE(Temp.Read("home-twin.2d").empty());
        EXPECT_EQ(WithoutStandingRapids(Temp.Read("home.2d")),
                  WithoutStandingRapids(Temp.Read("home-twin.2d")))
            << "2D list";
        EXPECT_TRUE(Temp.Read("home.bmp") == Temp.Read("home-twin.bmp")) << "Standard 3D picture";
        EXPECT_TRUE(Temp.Read("home.grid") == Temp.Read("home-twin.grid")) << "OpenGL height map";
    }
}

// The operator's MDI move left the tool 10 mm over the part (G54 X50 Y40
// Z10); then the program starts with G91 G28 Z0. Every picture draws the
// program from there, as the machine runs it: each is the picture of a
// twin that first rapids there itself, less that first rapid. The compiled
// file of the program, replayed from the same place, draws the same.
TEST_F(NcrunRuns, ThePicturesDrawTheFirstMovesFromWhereTheMachineStands)
{
    const std::string tail =
        "G91 G28 Z0\nG90 G54 G00 X10. Y10.\nZ5.\nG01 Z-1. F100\nG00 Z20.\nM30\n";
    const std::string program = Temp.Write("start.fnc", tail);
    const std::string twin = Temp.Write("start-twin.fnc", "G90 G54 G00 X50. Y40. Z10.\n" + tail);
    const std::string overThePart =
        "--panel 'MDI \"G00 G90 G54 X50 Y40 Z10\" START WAIT 60000 AUTO START' ";
    const std::string xnc = Temp.File("start.xnc");
    ASSERT_EQ(Run(Settings("compile", false, "", 0), "--xnc '" + xnc + "' '" + program + "'").Status,
              0);
    test::TNcrunResult twinPictures =
        Run(Settings("twin", false, "", 0), "--sim '" + Temp.File("twin.bmp") + "' --2d-list '" +
                                                 Temp.File("twin.2d") + "' '" + twin + "'");
    ASSERT_EQ(twinPictures.Status, 0) << twinPictures.Err;
    const std::string twinList = WithoutLineNumbers(Temp.Read("twin.2d"));
    ASSERT_NE(twinList.find('\n'), std::string::npos) << twinList;
    const std::string withoutFirstRapid = twinList.substr(twinList.find('\n') + 1);
    const struct {
        const char *Name;
        std::string Source;
    } runs[] = {{"the program", "'" + program + "'"}, {"its compiled file", "--compiled '" + xnc + "'"}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.Name);
        test::TNcrunResult machine =
            Run(Settings(std::string("machine-") + run.Name, false, "", 0),
                "--machine --sim '" + Temp.File("machine.bmp") + "' --2d-list '" +
                    Temp.File("machine.2d") + "' " + overThePart + run.Source);
        ASSERT_EQ(machine.Status, 0) << machine.Err;
        EXPECT_EQ(WithoutLineNumbers(Temp.Read("machine.2d")), withoutFirstRapid) << "2D list";
        EXPECT_TRUE(Temp.Read("machine.bmp") == Temp.Read("twin.bmp")) << "Standard 3D picture";
    }
}

// MDI blocks are drawn from where the tool stands, as the machine runs
// them: on the homed machine, MDI blocks draw as the same blocks run as a
// program; after a program and a jog, an MDI move draws from the jogged
// place, as the last move of a twin program that rapids there itself.
TEST_F(NcrunRuns, MDIBlocksAreDrawnFromWhereTheToolStands)
{
    const std::string blocks = "G90 G54 G00 X50 Y40 Z10\nG01 Z-1 F100\n";
    const std::string mdi = Temp.Write("mdi.txt", blocks);
    const std::string asProgram = Temp.Write("mdi-program.fnc", blocks + "M30\n");
    const std::string program =
        "G90 G54 G00 X10 Y10 Z5\nG01 Z-1 F300\nG01 X40\nG00 Z20\n";
    const std::string jogged = Temp.Write("jogged.fnc", program + "M30\n");
    const std::string twin = Temp.Write("jogged-twin.fnc", program + "G00 X50 Y20\nG00 Z30\nM30\n");
    const struct {
        const char *Name;
        std::string Args, TwinArgs;
        bool LastElement; // the twin's last element, else its whole list
    } cases[] = {
        {"on the homed machine", "--mdi '" + mdi + "'", "'" + asProgram + "'", false},
        {"after a program and a jog",
         "--panel 'AUTO START WAIT 60000 JOG INC JOGSTEP 10 +X WAIT 3000 +Y WAIT 3000 "
         "MDI CLEAR \"G90 G00 Z30\" START WAIT 4000' '" + jogged + "'",
         "'" + twin + "'", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = std::string("mdi-") + (c.LastElement ? "jog" : "home");
        test::TNcrunResult run = Run(Settings(name, false, "", 0),
                                     "--machine --2d-list '" + Temp.File(name + ".2d") + "' " + c.Args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        test::TNcrunResult twinRun =
            Run(Settings(name + "-twin", false, "", 0),
                "--machine --2d-list '" + Temp.File(name + "-twin.2d") + "' " + c.TwinArgs);
        ASSERT_EQ(twinRun.Status, 0) << twinRun.Err;
        std::string want = WithoutLineNumbers(Temp.Read(name + "-twin.2d"));
        ASSERT_FALSE(want.empty());
        if (c.LastElement) {
            want.pop_back();
            want = want.substr(want.rfind('\n') + 1) + "\n";
            want = want.substr(want.find(' ')); // not its element number
        }
        std::string got = WithoutLineNumbers(Temp.Read(name + ".2d"));
        if (c.LastElement && !got.empty())
            got = got.substr(got.find(' '));
        EXPECT_EQ(got, want);
    }
}

} // namespace
} // namespace orv
