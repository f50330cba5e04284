// The command line of ncrun: every option, and the bad arguments that make
// it exit with status 2.

#include "ncrun/NcRunOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// Parse puts "ncrun" in front as the program name, so each test lists only the arguments after it;
// Args is taken by value, so a case's own vector stays unchanged.
bool Parse(std::vector<const char *> Args, TNcRunOptions &Options, std::string &Error)
{
    Args.insert(Args.begin(), "ncrun");
    // The count includes the inserted name, so {"p.fnc"} reaches ParseNcRunOptions as two
    // arguments.
    return ParseNcRunOptions((int)Args.size(), Args.data(), Options, Error);
}

TEST(NcrunOptions, ReadsEveryOption)
{
    TNcRunOptions o;
    std::string error;
    // Every option comes before the program, and each option with a value takes the next argument;
    // the one argument left over, "prog.fnc", becomes Program.
    ASSERT_TRUE(Parse({"--settings", "/s", "--compiled", "--xnc", "a.xnc", "--gnc", "b.gnc",
                       "--search", "12", "--answers", "ans.txt", "--single-step", "--block-skip",
                       "prog.fnc"},
                      o, error))
        << error;
    EXPECT_EQ(o.Program, "prog.fnc");
    EXPECT_EQ(o.SettingsDir, "/s");
    EXPECT_TRUE(o.Compiled);
    EXPECT_EQ(o.XncFile, "a.xnc");
    EXPECT_EQ(o.GncFile, "b.gnc");
    EXPECT_TRUE(o.Search);
    // The "12" after --search turns Search on and is read as the number 12.
    EXPECT_EQ(o.SearchLine, 12);
    EXPECT_EQ(o.AnswersFile, "ans.txt");
    EXPECT_TRUE(o.SingleStep);
    EXPECT_TRUE(o.BlockSkip);
}

TEST(NcrunOptions, TheFileInputReadsTheProgram)
{
    TNcRunOptions o;
    std::string error;
    // --file-input goes together with --search; Compiled stays false because it is not named.
    ASSERT_TRUE(Parse({"--file-input", "--search", "5", "p.fnc"}, o, error)) << error;
    EXPECT_TRUE(o.FileInput);
    EXPECT_FALSE(o.Compiled);
    EXPECT_EQ(o.Program, "p.fnc");
}

TEST(NcrunOptions, TheMachineLink)
{
    TNcRunOptions o;
    std::string error;
    // Order does not matter here: --link stands before the --machine it needs and is still
    // accepted.
    ASSERT_TRUE(Parse({"--link", "--machine", "p.fnc"}, o, error)) << error;
    EXPECT_TRUE(o.Machine);
    EXPECT_TRUE(o.Link);
}

TEST(NcrunOptions, TheVRMachineRunsOnTheMachineClock)
{
    TNcRunOptions o;
    std::string error;
    // --vr alone also turns Machine on, but leaves Link off.
    ASSERT_TRUE(Parse({"--vr", "p.fnc"}, o, error)) << error;
    EXPECT_TRUE(o.VR);
    EXPECT_TRUE(o.Machine);
    EXPECT_FALSE(o.Link);
}

TEST(NcrunOptions, TheMillingWindowAndItsHeightMapTogether)
{
    TNcRunOptions o;
    std::string error;
    // --3d and --3d-grid may be named together, unlike --sim with either of them (see the refused
    // cases).
    ASSERT_TRUE(Parse({"--3d", "w.bmp", "--3d-grid", "g.txt", "p.fnc"}, o, error)) << error;
    EXPECT_EQ(o.Capture3DFile, "w.bmp");
    EXPECT_EQ(o.Grid3DFile, "g.txt");
}

TEST(NcrunOptions, DefaultsWithOnlyAProgram)
{
    TNcRunOptions o;
    std::string error;
    // With only a program named, flags stay false and paths stay empty.
    ASSERT_TRUE(Parse({"p.fnc"}, o, error));
    EXPECT_FALSE(o.Compiled);
    EXPECT_FALSE(o.Search);
    EXPECT_TRUE(o.XncFile.empty());
    EXPECT_TRUE(o.SettingsDir.empty());
}

TEST(NcrunOptions, RefusesBadArguments)
{
    // Each case gives a name for the trace, the arguments, and the exact message expected; an
    // option that needs a value is put last to trigger "missing value after".
    struct TCase {
        const char *Name;
        std::vector<const char *> Args;
        const char *Error;
    } cases[] = {
        {"no program", {"--compiled"}, "no program named"},
        {"two programs", {"a", "b"}, "more than one program named: a, b"},
        {"unknown option", {"--fast", "a"}, "unknown option --fast"},
        {"missing value", {"a", "--xnc"}, "missing value after --xnc"},
        {"search not a number", {"--search", "x", "a"},
         "--search needs a line number of 0 or more, not \"x\""},
        {"search negative", {"--search", "-1", "a"},
         "--search needs a line number of 0 or more, not \"-1\""},
        {"link without machine", {"--link", "a"}, "--link drives the machine: it needs --machine"},
        {"vr with the link", {"--vr", "--machine", "--link", "a"},
         "--vr runs the VR machine alone: no --link, --mdi or --fanuc21"},
        {"vr with mdi", {"--vr", "--mdi", "m.txt"},
         "--vr runs the VR machine alone: no --link, --mdi or --fanuc21"},
        {"sim with the 3D window", {"--sim", "s.bmp", "--3d", "w.bmp", "a"},
         "--sim and --3d or --3d-grid share the 3D button: name one of them"},
        {"3D window without its file", {"a", "--3d"}, "missing value after --3d"},
        {"file input of a compiled file", {"--file-input", "--compiled", "a.xnc"},
         "--file-input reads PROGRAM as text: no --compiled, --mdi or --fanuc21"},
        {"file input with mdi", {"--file-input", "--machine", "--mdi", "m.txt"},
         "--file-input reads PROGRAM as text: no --compiled, --mdi or --fanuc21"},
        {"panel without the machine", {"--panel", "AUTO START", "a"},
         "--panel works the machine's panel: add --machine"},
        {"panel with a station", {"--machine", "--panel", "AUTO START", "--fanuc21", "AUTO", "a"},
         "--panel works the standard panel on the simulated machine: no --fanuc21, --mdi, --link, "
         "--vr or --search"},
        {"panel on the link", {"--machine", "--link", "--panel", "AUTO START", "a"},
         "--panel works the standard panel on the simulated machine: no --fanuc21, --mdi, --link, "
         "--vr or --search"},
        {"panel without its keys", {"--machine", "a", "--panel"}, "missing value after --panel"},
        {"panel without a program", {"--machine", "--panel", "AUTO START"}, "no program named"},
    };
    // Each case parses into fresh options and error text, so nothing from an earlier case carries
    // into the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TNcRunOptions o;
        std::string error;
        // The parse must fail and the message must match in full, e.g. {"--fast", "a"} gives
        // "unknown option --fast" before the program is reached.
        EXPECT_FALSE(Parse(c.Args, o, error));
        EXPECT_EQ(error, c.Error);
    }
}

} // namespace
} // namespace orv
