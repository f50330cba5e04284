// The pictures begun in the middle of a run on the machine: the operator
// presses the 2D and 3D buttons in a pause, after a stop, or after Escape
// and before the Start that goes on, with the tool standing before a line
// or an arc of the program. Each picture must show what the machine cuts
// from that point: the 2D list, the Standard 3D picture and the OpenGL
// height map are those of a twin program that stands the tool where it
// stood and then makes only the moves the run made after the press. The
// twin's moves to that place (its tool change, its approach and the
// plunge to where the tool stood, which cuts inside the tool's footprint
// there) are not in the 2D list compared; the twin starts with the
// program's tool in the spindle, as the pictures begun later know only it.

#include "engine/form/tests/NcrunProcess.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

// A shop's pocket and slot with the 6 mm end mill changed in, one move a
// line, inside the bench mill's travel.
const std::vector<std::string> ProgramLines = {
    "G21 G17 G90 G54",    // 1
    "T2 M6",              // 2
    "S8000 M3",           // 3
    "G0 X10 Y10 Z5",      // 4
    "G1 Z-1 F300",        // 5
    "G1 X40",             // 6
    "G2 X50 Y20 I0 J10",  // 7
    "G1 Y30",             // 8
    "G3 X40 Y40 I-10 J0", // 9
    "G1 X10",             // 10
    "G0 Z5",              // 11
    "G0 X60 Y10",         // 12
    "G1 Z-2 F200",        // 13
    "G1 X80",             // 14
    "G2 X80 Y30 I0 J10",  // 15
    "G0 Z20",             // 16
    "M5",                 // 17
    "M30",                // 18
};

// The lines of the twin before the program's own: the same tool and
// spindle, a rapid above where the tool stood and a plunge to it.
constexpr int TwinLeadLines = 5;

// The twin starts with the end mill already in the spindle: a picture
// begun after the tool change has only ever known that tool, and the
// Standard 3D picture keeps a marker colour for each tool it was told of,
// whether the tool cut or not.
constexpr int TwinSpindleTool = 2;

std::string Num(double Value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", Value);
    return text;
}

// A printed record: its source line, the X, Y, Z it names ("-": none)
// and the feed in force.
struct TRecord {
    int Line = 0;
    std::string Words[3];
    std::string Feed;
};

// ncrun's output: the records handed to the outputs and the blocks the
// machine was given for each, split at the script's MARK.
struct TRunOut {
    std::vector<TRecord> Before, After;
    std::map<int, std::vector<std::string>> BlocksAfter; // by source line
};

TRunOut ReadRunOut(const std::string &Out)
{
    TRunOut run;
    std::istringstream lines(Out);
    bool marked = false;
    int line = 0;
    for (std::string text; std::getline(lines, text);) {
        if (text.rfind("MARK", 0) == 0) {
            marked = true;
            continue;
        }
        if (text.rfind("M B", 0) == 0) {
            if (marked)
                run.BlocksAfter[line].push_back(text);
            continue;
        }
        std::istringstream words(text);
        TRecord record;
        std::string motion;
        std::string skipped;
        if (!(words >> record.Line >> motion >> record.Words[0] >> record.Words[1] >>
              record.Words[2] >> skipped >> skipped >> skipped >> skipped >> skipped >> skipped >>
              skipped >> record.Feed))
            continue;
        line = record.Line;
        (marked ? run.After : run.Before).push_back(record);
    }
    return run;
}

// The 2D list's elements (one a line) without their source line (the
// second field), from the first element of a line above Lead on.
std::string ElementsAfter(const std::string &List, int Lead)
{
    std::istringstream lines(List);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        int source = 0;
        fields >> kind >> source;
        if (source <= Lead && kept.empty())
            continue;
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        kept += line.substr(0, first) + line.substr(second) + "\n";
    }
    return kept;
}

class NcrunPicturesBegunLater : public ::testing::Test {
protected:
    // The default data in a folder of the run's own (a run keeps its last
    // tool in its settings); SpindleTool: the tool the changer file has in
    // the spindle (0: the data's, the slot drill T1).
    std::string Settings(const std::string &Name, int SpindleTool)
    {
        const std::string settings = Temp.File(Name);
        std::filesystem::copy(ORV_DATA_DIR, settings, std::filesystem::copy_options::recursive);
        if (SpindleTool != 0)
            TIniFile(settings + "/Tarnwick.MTF").WriteInteger("Global", "Current Tool", SpindleTool);
        return settings;
    }
    test::TNcrunResult Run(const std::string &Name, const std::string &Args, int SpindleTool = 0)
    {
        const std::string registry = "ORV_CLASS_REGISTRY='" + Temp.File("classes.reg") + "' ";
        return test::RunNcrun(
            Temp, "--settings '" + Settings(Name, SpindleTool) + "' --machine " + Args, "", registry);
    }
    test::TTempDir Temp;
};

TEST_F(NcrunPicturesBegunLater, EachPictureShowsWhatTheMachineCutsFromWhereItBegins)
{
    std::string text;
    for (const std::string &line : ProgramLines)
        text += line + "\n";
    const std::string program = Temp.Write("prog.fnc", text);
    // The front holds the run once the machine has been given the blocks
    // up to line At; the outputs are pressed there and the run goes on.
    const struct {
        const char *Name;
        const char *Front;
        int At;
        const char *FirstMove;
    } cases[] = {
        {"pressed in a pause before a line", "PAUSE", 5, "G1 X40"},
        {"pressed in a pause before an arc", "PAUSE", 6, "G2 X50 Y20 I0 J10"},
        {"pressed after a stop before a line", "STOP", 5, "G1 X40"},
        {"pressed after a stop before an arc", "STOP", 6, "G2 X50 Y20 I0 J10"},
        {"pressed after Escape before a line", "ESCAPE", 13, "G1 X80"},
        {"pressed after Escape before an arc", "ESCAPE", 14, "G2 X80 Y30 I0 J10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = "run" + std::to_string(&c - cases);
        const std::string keys = std::string("--panel 'AUTO START AT ") + std::to_string(c.At) +
                                 " " + c.Front + " MARK pressed 2D 3D START' ";
        const test::TNcrunResult pictures =
            Run(name + "-pictures", keys + "--sim '" + Temp.File(name + ".bmp") + "' --2d-list '" +
                                        Temp.File(name + ".2d") + "' '" + program + "'");
        const test::TNcrunResult grid =
            Run(name + "-grid", keys + "--3d-grid '" + Temp.File(name + ".grid") + "' '" +
                                    program + "'");
        ASSERT_EQ(pictures.Status, 0) << pictures.Err;
        ASSERT_EQ(grid.Status, 0) << grid.Err;
        const TRunOut run = ReadRunOut(pictures.Out);
        ASSERT_FALSE(run.After.empty()) << pictures.Out;
        ASSERT_EQ(ReadRunOut(grid.Out).After.front().Line, run.After.front().Line)
            << "both runs were pressed at the same record";

        // Where the records before the first one after the press left the
        // tool; the twin stands it there, then makes the moves from there.
        const int from = run.After.front().Line;
        ASSERT_EQ(ProgramLines[from - 1], c.FirstMove) << "the first move after the press";
        double at[3] = {0, 0, 0};
        double feed = 0;
        for (const TRecord &r : run.Before) {
            if (r.Line >= from)
                continue;
            feed = std::stod(r.Feed);
            for (int axis = 0; axis < 3; ++axis)
                if (r.Words[axis] != "-")
                    at[axis] = std::stod(r.Words[axis]);
        }
        std::string twinText = "G21 G17 G90 G54\nT2 M6\nS8000 M3\nG0 X" + Num(at[0]) + " Y" +
                               Num(at[1]) + " Z5\nG1 Z" + Num(at[2]) + " F" + Num(feed) + "\n";
        for (size_t line = from; line <= ProgramLines.size(); ++line)
            twinText += ProgramLines[line - 1] + "\n";
        const std::string twin = Temp.Write(name + "-twin.fnc", twinText);
        const test::TNcrunResult twinPictures =
            Run(name + "-twin-pictures", "--sim '" + Temp.File(name + "-twin.bmp") +
                                             "' --2d-list '" + Temp.File(name + "-twin.2d") +
                                             "' '" + twin + "'",
                TwinSpindleTool);
        const test::TNcrunResult twinGrid =
            Run(name + "-twin-grid",
                "--3d-grid '" + Temp.File(name + "-twin.grid") + "' '" + twin + "'",
                TwinSpindleTool);
        ASSERT_EQ(twinPictures.Status, 0) << twinPictures.Err;
        ASSERT_EQ(twinGrid.Status, 0) << twinGrid.Err;

        // The twin is the truth: the machine got the same blocks for each
        // of its moves as the run's machine after the press.
        const TRunOut twinRun = ReadRunOut("MARK\n" + twinPictures.Out);
        std::map<int, std::vector<std::string>> twinBlocks;
        for (const auto &[line, blocks] : twinRun.BlocksAfter)
            if (line > TwinLeadLines)
                twinBlocks[line - TwinLeadLines - 1 + from] = blocks;
        EXPECT_EQ(run.BlocksAfter, twinBlocks) << pictures.Out << "\ntwin:\n" << twinPictures.Out;

        const std::string list = ElementsAfter(Temp.Read(name + ".2d"), 0);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list, ElementsAfter(Temp.Read(name + "-twin.2d"), TwinLeadLines)) << "2D list";
        EXPECT_TRUE(Temp.Read(name + ".bmp") == Temp.Read(name + "-twin.bmp"))
            << "Standard 3D picture";
        EXPECT_TRUE(Temp.Read(name + ".grid") == Temp.Read(name + "-twin.grid"))
            << "OpenGL height map";
    }
}

} // namespace
} // namespace orv
