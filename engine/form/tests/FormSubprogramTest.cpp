// Sub-programs and jumps in a run: M98 with P and repeat counts, M99
// returns and M99 P jumps, "SUBPROGRAM" registrations, GOTO and IF loops,
// and what a run does when a call cannot be served.

#include "engine/chain/FileInput.h"
#include "engine/chain/MDIInput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/MemoryEditor.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::TEngineRun;

using TXs = std::vector<double>;

class FormSubprogramTest : public ::testing::Test {
protected:
    void Run(const std::string &Main, uint8_t Kind = skEditor)
    {
        R.Load("main.fnc", Main, Kind);
        R.CompiledInto("main.xnc");
        R.Start();
    }
    TEngineRun R;
};

TEST_F(FormSubprogramTest, CallRunsTheFileNamedByPAndReturns)
{
    R.Folder.Write("1234.fnc", "G00 X11\nG00 X12\nM99\n");
    Run("G00 X1\nM98 P1234\nG00 X2\nM30\n");
    EXPECT_EQ(R.Xs(), (TXs{1, 11, 12, 2}));
    EXPECT_GE(R.Ended, 1);
    EXPECT_TRUE(R.Engine->SubPrograms().empty());
}

TEST_F(FormSubprogramTest, DigitsBeforeTheNumberAreTheRunCount)
{
    struct TCase {
        const char *P;
        TXs Xs;
    } cases[] = {
        {"P21234", {1, 11, 11, 2}},
        {"P31234", {1, 11, 11, 11, 2}},
        {"P1234", {1, 11, 2}},
        {"P01234", {1, 11, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.P);
        TEngineRun run;
        run.Folder.Write("1234.fnc", "G00 X11\nM99\n");
        run.Load("main.fnc", std::string("G00 X1\nM98 ") + c.P + "\nG00 X2\n");
        run.CompiledInto("main.xnc");
        run.Start();
        EXPECT_EQ(run.Xs(), c.Xs);
    }
}

TEST_F(FormSubprogramTest, ShortNumbersArePaddedToFourDigits)
{
    R.Folder.Write("0012.fnc", "G00 X12\nM99\n");
    Run("M98 P12\nG00 X2\n");
    EXPECT_EQ(R.Xs(), (TXs{12, 2}));
}

// A second, different call at a level used before loads its own file, not
// the one the level held.
TEST_F(FormSubprogramTest, EveryCallLoadsItsOwnFile)
{
    R.Folder.Write("1111.fnc", "G00 X11\nM99\n");
    R.Folder.Write("2222.fnc", "G00 X22\nM99\n");
    Run("M98 P1111\nM98 P2222\nM98 P1111\nG00 X3\n");
    EXPECT_EQ(R.Xs(), (TXs{11, 22, 11, 3}));
}

TEST_F(FormSubprogramTest, NestedCallsGoOneLevelDeeperEach)
{
    R.Folder.Write("1000.fnc", "G00 X10\nM98 P2000\nG00 X12\nM99\n");
    R.Folder.Write("2000.fnc", "G00 X20\nM99\n");
    Run("M98 P1000\nG00 X1\n");
    EXPECT_EQ(R.Xs(), (TXs{10, 20, 12, 1}));
    EXPECT_GE(R.Ended, 1);
}

// A sub-program file that ends without M99 goes back to its caller; the
// rest of the main program still runs.
TEST_F(FormSubprogramTest, SubprogramWithoutM99ReturnsAtItsEnd)
{
    R.Folder.Write("1234.fnc", "G00 X11\nG00 X12\n");
    Run("M98 P21234\nG00 X2\n");
    EXPECT_EQ(R.Xs(), (TXs{11, 12, 11, 12, 2}));
    EXPECT_GE(R.Ended, 1);
}

TEST_F(FormSubprogramTest, RegisteredIdentityNamesAnotherFile)
{
    R.Folder.Write("part.fnc", "G00 X7\nM99\n");
    R.Folder.Write("1234.fnc", "G00 X99\nM99\n");
    Run("[SUBPROGRAM 1234 part]\nM98 P1234\nG00 X2\n");
    EXPECT_EQ(R.Xs(), (TXs{7, 2}));
    ASSERT_EQ(R.Engine->SubIdentityCount(), 0) << "the end of the program rewinds the table";
}

TEST_F(FormSubprogramTest, RegistrationKeepsIdentityAndFileName)
{
    R.Load("main.fnc", "[SUBPROGRAM 12 other.nc]\n[SUBPROGRAM 5678 plain\nG00 X1\n");
    R.Host.ClickButton(TMainButton::Output2D);
    R.Host.Made[slot2D]->Hold = true;
    R.Start();
    // The optimiser reads three blocks ahead: both registrations are in.
    ASSERT_EQ(R.Engine->SubIdentityCount(), 2);
    EXPECT_EQ(R.Engine->SubIdentity(0).Identity, "0012");
    EXPECT_EQ(R.Engine->SubIdentity(0).FileName, "other.nc");
    EXPECT_EQ(R.Engine->SubIdentity(1).Identity, "5678");
    EXPECT_EQ(R.Engine->SubIdentity(1).FileName, "plain");
}

// The table holds 11 entries; a twelfth is refused with a message.
TEST_F(FormSubprogramTest, TwelfthRegistrationIsRefused)
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "[SUBPROGRAM " + std::to_string(1000 + i) + " f" + std::to_string(i) + "]\n";
    Run(text + "G00 X1\n");
    auto messages = R.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Too many SUBPROGRAM entries: at most 11 can be registered; ignored: "
                           "1012 f12]");
    EXPECT_EQ(R.Xs(), (TXs{1}));
}

TEST_F(FormSubprogramTest, MissingSubprogramFileStopsTheRun)
{
    Run("G00 X1\nM98 P4321\nG00 X2\n");
    auto messages = R.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sub Program: " + R.Folder.File("4321.fnc") +
                               " not found - check file and path.\r\n"
                               "Subprog directory must be same as the calling program");
    EXPECT_EQ(R.Engine->RunState(), csStopped);
    EXPECT_EQ(R.Ended, 0);
}

TEST_F(FormSubprogramTest, FileInputRefusesSubprograms)
{
    R.Folder.Write("1234.fnc", "G00 X11\nM99\n");
    Run("G00 X1\nM98 P1234\nG00 X2\n", skFile);
    auto messages = R.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Sub-programming is not supported with the File Input");
    EXPECT_EQ(R.Engine->RunState(), csStopped);
}

// The File Input window shows the end of the program where the run ends
// it, also at an M30 or M02 with lines after it that are never read.
TEST_F(FormSubprogramTest, FileInputWindowShowsTheEndWhereTheProgramEnds)
{
    const struct {
        const char *Name;
        const char *Program;
        const char *Total;
    } cases[] = {
        {"M30 then a percent line", "%\nG00 X1\nG00 X2\nM30\n%\n", "Total Lines = 4"},
        {"M02 then a comment", "G00 X1\nM02\n(spare)\nG00 X9\n", "Total Lines = 2"},
        {"the file's end", "G00 X1\nG00 X2\n", "Total Lines = 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TEngineRun run;
        run.Load("main.fnc", c.Program, skFile);
        run.CompiledInto("main.xnc");
        run.Start();
        auto *file = dynamic_cast<TFileInput *>(run.Engine->Source());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Current().Panel(0), "Done");
        EXPECT_EQ(file->Current().Panel(1), c.Total);
    }
}

TEST_F(FormSubprogramTest, M99WithPJumpsToTheBlockInTheMainProgram)
{
    Run("G00 X1\nM99 P30\nN20 G00 X5\nN30 G00 X3\nM30\n");
    EXPECT_EQ(R.Xs(), (TXs{1, 3}));
    EXPECT_GE(R.Ended, 1);
}

TEST_F(FormSubprogramTest, MissingJumpTargetStopsWithItsNumber)
{
    Run("G00 X1\nM99 P120\nG00 X2\n");
    auto messages = R.MessageTexts();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Block N120 Not found");
    EXPECT_EQ(R.Engine->RunState(), csStopped);
    EXPECT_EQ(R.Ended, 0);
}

TEST_F(FormSubprogramTest, GotoAndIfMakeALoop)
{
    Run("#1=0\n"
        "N10 #1=#1+1\n"
        "G00 X#1\n"
        "IF [#1 LT 3] THEN GOTO 10\n"
        "G00 X9\n"
        "M30\n");
    EXPECT_EQ(R.Xs(), (TXs{1, 2, 3, 9}));
    EXPECT_GE(R.Ended, 1);
}

// A call whose file was missing leaves its entry behind; a later M99 in the
// main program must not take it for a return from a level below 0.
TEST_F(FormSubprogramTest, ReturnAtTheMainLevelIsGuarded)
{
    Run("G00 X1\nM98 P7777\nM99 P30\nN20 G00 X5\nN30 G00 X3\n");
    ASSERT_EQ(R.Engine->RunState(), csStopped);
    ASSERT_EQ(R.Engine->SubPrograms().size(), 1u);
    R.Folder.Messages.Answer(R.Folder.File("again.xnc"));
    R.Start();
    ASSERT_FALSE(R.Xs().empty());
    EXPECT_EQ(R.Xs().back(), 3);
    EXPECT_GE(R.Ended, 1);
}

// A new call entry starts with no repeats: P1234 runs its file once.
TEST_F(FormSubprogramTest, NewCallEntryStartsWithoutRepeats)
{
    R.Folder.Write("1234.fnc", "G00 X11\nM99\n");
    R.Folder.Write("5678.fnc", "G00 X56\nM99\n");
    Run("M98 P35678\nM98 P1234\nG00 X2\n");
    EXPECT_EQ(R.Xs(), (TXs{56, 56, 56, 11, 2}));
}

// What a program gives when it runs from a source of Kind: the editor and
// file sources read it from a file, the MDI source from the panel's memo.
struct TSourceRun {
    TXs Xs;
    std::vector<std::string> Messages;
    TCycleState State = csStopped;
};

// The editor source as the main window makes it: editor windows, one a
// level (the headless host's reads the files themselves).
void UseEditorWindows(TEngineRun &Run)
{
    Run.Host.EditorInput = [] {
        return std::make_unique<TEditorInput>(nullptr,
                                              [] { return std::make_unique<test::TMemoryEditor>(); });
    };
}

// Kind skEditor with Windows: the editor source over editor windows.
TSourceRun RunFrom(uint8_t Kind, const std::string &Program, bool Windows = false)
{
    TMDIInput mdi; // outlives the engine, which holds it while it is the source
    TEngineRun run;
    if (Windows)
        UseEditorWindows(run);
    if (Kind == skMDI) {
        run.Load("main.fnc", "M30\n");
        mdi.TextChanged(Program);
        TBasicInput *input = &mdi;
        run.Engine->MDISourceChanged(nullptr, input, true);
    } else {
        run.Load("main.fnc", Program, Kind);
    }
    run.CompiledInto("main.xnc");
    run.Start();
    return {run.Xs(), run.MessageTexts(), run.Engine->RunState()};
}

// Jumps as shops write them, in every source that runs text: a label is the
// block's own N word at the start of its line, never the same letter and
// number in a comment or inside another word.
TEST(FormJumps, EverySourceJumpsToTheBlockThatCarriesTheLabel)
{
    struct TCase {
        const char *Name;
        const char *Program;
        TXs Xs;
    } cases[] = {
        {"IF and GOTO count to three",
         "#1=0\nN10 #1=#1+1\nG00 X#1\nIF [#1 LT 3] THEN GOTO 10\nG00 X9\nM30\n", {1, 2, 3, 9}},
        {"GOTO skips the lines before its label",
         "G00 X1\nGOTO 30\nG00 X5\nN30 G00 X3\nM30\n", {1, 3}},
        {"M99 P in the main program", "G00 X1\nM99 P30\nG00 X5\nN30 G00 X3\nM30\n", {1, 3}},
        {"the label named in a comment before it",
         "G00 X1\nGOTO 30\n(SEE N30 BELOW)\nG00 X5\nN30 G00 X3\nM30\n", {1, 3}},
        {"a header comment names the loop's label",
         "#1=0\n(LOOP N10 REPEATS)\nG00 X0\nN10 #1=#1+1\nG00 X#1\n"
         "IF [#1 LT 3] THEN GOTO 10\nM30\n",
         {0, 1, 2, 3}},
        {"TAN30 is no label", "G00 X1\nGOTO 30\n#2=TAN30\nG00 X5\nN30 G00 X3\nM30\n", {1, 3}},
        {"block-delete mark and blanks before the label",
         "G00 X1\nGOTO 30\nG00 X5\n / N30 G00 X3\nM30\n", {1, 3}},
        {"label in lower case", "G00 X1\nGOTO 30\nG00 X5\nn30 g00 x3\nM30\n", {1, 3}},
        {"N300 is not N30", "G00 X1\nGOTO 30\nN300 G00 X5\nN30 G00 X3\nM30\n", {1, 3}},
    };
    const struct {
        uint8_t Kind;
        bool Windows;
        const char *Name;
    } sources[] = {{skEditor, false, "headless editor"},
                   {skEditor, true, "editor windows'"},
                   {skFile, false, "file"},
                   {skMDI, false, "MDI"}};
    for (const auto &c : cases)
        for (const auto &source : sources) {
            SCOPED_TRACE(std::string(c.Name) + " from the " + source.Name + " source");
            TSourceRun r = RunFrom(source.Kind, c.Program, source.Windows);
            EXPECT_EQ(r.Xs, c.Xs);
            EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
        }
}

TEST(FormJumps, AJumpToAMissingLabelStopsInEverySource)
{
    for (uint8_t kind : {skEditor, skFile, skMDI}) {
        SCOPED_TRACE(int(kind));
        // The only N40 is in a comment: no block carries it.
        TSourceRun r = RunFrom(kind, "G00 X1\nGOTO 40\n(N40)\nG00 X5\nN30 G00 X3\nM30\n");
        EXPECT_TRUE(r.Xs.empty()) << "the GOTO is read ahead of the move before it";
        EXPECT_EQ(r.Messages, (std::vector<std::string>{"Block N40 Not found"}));
        EXPECT_EQ(r.State, csStopped);
    }
}

void RunWithSub(TEngineRun &Run, const std::string &SubFile, const std::string &Sub,
                const std::string &Main, bool Windows = false)
{
    if (Windows)
        UseEditorWindows(Run);
    Run.Folder.Write(SubFile, Sub);
    Run.Load("main.fnc", Main);
    Run.CompiledInto("main.xnc");
    Run.Start();
}

// Without a message the run went to its end with every call returned;
// with one it stopped with that message alone. (A block is read ahead of
// the moves before it: a refused one stops the run before they go out.)
void ExpectEndOrStop(const TEngineRun &Run, const char *Message)
{
    if (Message) {
        EXPECT_EQ(Run.MessageTexts(), (std::vector<std::string>{Message}));
        EXPECT_EQ(Run.Engine->RunState(), csStopped);
        return;
    }
    EXPECT_TRUE(Run.MessageTexts().empty());
    EXPECT_GE(Run.Ended, 1);
    EXPECT_TRUE(Run.Engine->SubPrograms().empty());
}

// "M98 P1012 L4": the run count as L, as most programs write it; the count
// before the program number stays; both at once, or a count that is no
// whole number of runs, are refused before anything runs.
TEST(FormCalls, LIsTheRunCountOfACall)
{
    struct TCase {
        const char *Call;
        TXs Xs;
        const char *Message;
    } cases[] = {
        {"M98 P1012 L4", {1, 11, 11, 11, 11, 2}, nullptr},
        {"M98 P1012 L1", {1, 11, 2}, nullptr},
        {"M98 P21012", {1, 11, 11, 2}, nullptr},
        {"M98 L3 P1012", {1, 11, 11, 11, 2}, nullptr},
        {"M98 P1012 L0", {},
         "M98 P1012 L0: L, the number of runs, must be a whole number from 1 to 9999"},
        {"M98 P1012 L2.5", {},
         "M98 P1012 L2.5: L, the number of runs, must be a whole number from 1 to 9999"},
        {"M98 P21012 L4", {},
         "M98 P21012 L4: the number of runs is given twice, before the program number and as L"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Call);
        TEngineRun run;
        RunWithSub(run, "1012.fnc", "G00 X11\nM99\n",
                   std::string("G00 X1\n") + c.Call + "\nG00 X2\nM30\n");
        EXPECT_EQ(run.Xs(), c.Xs);
        ExpectEndOrStop(run, c.Message);
    }
}

// "M99 P30" in a sub-program: the caller goes on at its block N30, after
// the last run; a label further back makes a loop; a missing one stops.
TEST(FormCalls, M99WithPReturnsToTheCallersBlock)
{
    struct TCase {
        const char *Name;
        const char *Main;
        TXs Xs;
        const char *Message;
    } cases[] = {
        {"forward", "G00 X1\nM98 P1234\nG00 X5\nN30 G00 X3\nM30\n", {1, 11, 3}, nullptr},
        {"after the last of two runs", "G00 X1\nM98 P21234\nG00 X5\nN30 G00 X3\nM30\n",
         {1, 11, 11, 3}, nullptr},
        {"back to a loop's start",
         "#1=0\nN30 #1=#1+1\nG00 X#1\nIF [#1 GE 3] THEN GOTO 40\nM98 P1234\nN40 G00 X9\nM30\n",
         {1, 11, 2, 11, 3, 9}, nullptr},
        {"the caller has no such block", "G00 X1\nM98 P1234\n(N30)\nG00 X5\nM30\n", {},
         "Block N30 Not found"},
    };
    for (const auto &c : cases)
        for (bool windows : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (windows ? " in editor windows" : " headless"));
            TEngineRun run;
            RunWithSub(run, "1234.fnc", "G00 X11\nM99 P30\n", c.Main, windows);
            EXPECT_EQ(run.Xs(), c.Xs);
            ExpectEndOrStop(run, c.Message);
        }
}

} // namespace
} // namespace orv
