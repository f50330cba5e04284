// The editor source: which lines a run reads from the editor window, where
// it starts, labels, levels, the lock while running and the flash.

#include "engine/form/EditorInput.h"
#include "engine/form/tests/MemoryEditor.h"
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TRead {
    int Position;
    std::string Line;
    int LineNumber;
    int Level;
};

class EditorInputTest : public ::testing::Test {
protected:
    // Input gets a window factory that makes a memory editor and records its pointer in Windows
    // before ownership of the window passes to Input, so Windows[0] is the main window and each
    // later entry is a window Input opened for a deeper level.
    EditorInputTest()
        : Input(nullptr, [this] {
              auto window = std::make_unique<test::TMemoryEditor>();
              Windows.push_back(window.get());
              return window;
          })
    {
    }
    // Wraps ReadLine: its return value is the character position of the line read, or an end
    // marker, while the text, the 1-based line number and the level come back through the out
    // parameters.
    TRead Next()
    {
        TRead r;
        r.Position = Input.ReadLine(r.Line, r.LineNumber, r.Level);
        return r;
    }
    test::TMemoryEditor &Main() { return *Windows[0]; }

    // Loop and LoopScope are declared before Input so the loop is installed before Input is built
    // and is still there when Input is destroyed first.
    TTestEventLoop Loop;
    TEventLoopScope LoopScope{Loop};
    std::vector<test::TMemoryEditor *> Windows;
    TEditorInput Input;
};

TEST_F(EditorInputTest, ThreeLinesThenTheEnd)
{
    Main().Text = "G00 X1\nG01 X2\nM30";
    // Positions are character offsets of each line's start: "G00 X1\n" is 7 characters, so the
    // second line starts at 7 and the third at 14.
    TRead a = Next(), b = Next(), c = Next(), end = Next();
    EXPECT_EQ(a.Position, 0);
    EXPECT_EQ(a.Line, "G00 X1");
    EXPECT_EQ(b.Position, 7);
    EXPECT_EQ(b.LineNumber, 2);
    EXPECT_EQ(c.Position, 14);
    EXPECT_EQ(c.Line, "M30");
    EXPECT_EQ(c.LineNumber, 3);
    EXPECT_EQ(end.Position, EndOfMainProgram);
}

TEST_F(EditorInputTest, EmptyProgramEndsAtOnce)
{
    EXPECT_EQ(Next().Position, EndOfMainProgram);
}

std::string TwelveLines()
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "G01 X" + std::to_string(i) + (i < 12 ? "\n" : "");
    return text;
}

TEST_F(EditorInputTest, RunStartsAtTheCaretsLine)
{
    Main().Text = TwelveLines();
    Main().Start = Main().LineStart(9) + 2; // caret inside line 10
    TRead first = Next();
    EXPECT_EQ(first.Line, "G01 X10");
    EXPECT_EQ(first.LineNumber, 10);
    EXPECT_EQ(Next().LineNumber, 11);
}

TEST_F(EditorInputTest, SelectionOrCaretAtStartRunsFromLineOne)
{
    struct TCase {
        const char *Name;
        int Start;
        int Length;
    } cases[] = {{"caret at the very start", 0, 0}, {"a selection on line 10", 70, 3}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Main().Text = TwelveLines();
        // Rewind puts the read back at the top between cases, so each case starts a run afresh.
        Input.Rewind();
        Main().Start = c.Start, Main().Length = c.Length;
        TRead first = Next();
        EXPECT_EQ(first.LineNumber, 1);
        EXPECT_EQ(first.Line, "G01 X1");
    }
}

TEST_F(EditorInputTest, FindsLabelsByTheirNumber)
{
    Main().Text = "N10 G00 X0\nN200 G01 X1\nn20 G01 X2\nN20 X3";
    EXPECT_EQ(Input.FindLabel("N20"), 2) << "lower case letter found when the written one is not";
    Main().Text = "N10 G00 X0\nN200 G01 X1";
    EXPECT_EQ(Input.FindLabel("N20"), -1);
    EXPECT_EQ(Input.FindLabel("N200"), 1);
}

// A line picked in a sub-program's window is a line of that sub-program.
TEST_F(EditorInputTest, APickedLineComesWithItsWindowsLevel)
{
    std::vector<int> picked;
    Input.SetLineSelectChanged([&](TObject *, int Line) { picked.push_back(Line); });
    // PushLevel opens a second window through the factory, which is why Windows grows to two.
    ASSERT_TRUE(Input.PushLevel(0));
    ASSERT_EQ(Windows.size(), 2u);
    Windows[1]->LineSelect(nullptr, 5);
    EXPECT_EQ(Input.SelectedLevel(), 1);
    Windows[0]->LineSelect(nullptr, 7);
    EXPECT_EQ(Input.SelectedLevel(), 0);
    // This pick happens after Rewind has closed the sub-program's window, so it still reaches the
    // callback, yet the selected level stays 0.
    Windows[1]->LineSelect(nullptr, 2);
    Input.Rewind();
    EXPECT_EQ(Input.SelectedLevel(), 0) << "the sub-program's window is gone";
    EXPECT_EQ(picked, (std::vector<int>{5, 7, 2}));
}

TEST_F(EditorInputTest, RunningLocksTextAndMenu)
{
    Input.SetCycleState(csRunning);
    EXPECT_TRUE(Main().ReadOnly);
    EXPECT_FALSE(Main().MenuEnabled);
    Input.SetCycleState(csStopped);
    EXPECT_FALSE(Main().ReadOnly);
    EXPECT_TRUE(Main().MenuEnabled);
}

// A 200,000-line program is read line by line: while it runs, a read asks
// the window for the line's text only, never a search of the text for the
// position it stands at.
TEST_F(EditorInputTest, RunningReadAsksOnlyForTheLine)
{
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "G01 X" + std::to_string(i) + "\n";
    Main().Text = text + "M30";
    Input.SetCycleState(csRunning);
    TRead first = Next();
    EXPECT_EQ(first.Line, "G01 X1");
    // The counters are reset after the first read, so only the reads made while running are
    // checked for text searches and length queries.
    Main().Searches = Main().LengthAsks = 0;
    for (int i = 2; i <= 40; ++i) {
        TRead r = Next();
        ASSERT_EQ(r.Line, "G01 X" + std::to_string(i));
        ASSERT_EQ(r.LineNumber, i);
    }
    EXPECT_EQ(Next().Line, "M30");
    EXPECT_EQ(Next().Position, EndOfMainProgram);
    EXPECT_EQ(Main().Searches, 0);
    EXPECT_EQ(Main().LengthAsks, 0);
}

// At a pause the operator may edit the text: the run goes on reading it as
// it stands then, from the same character position.
TEST_F(EditorInputTest, TextEditedAtAPauseIsReadAsItStands)
{
    struct TCase {
        const char *Name;
        std::string Edited;
        std::vector<std::string> Rest; // lines read after the pause
    };
    const TCase cases[] = {
        {"the line grows", "G00 X1\nG01 X2\nG01 Y33333\nG01 X4\nM30",
         {"G01 Y33333", "G01 X4", "M30"}},
        // Position 14 now falls inside "G01 X2": an empty read, then on.
        {"a line before", "N1\nG00 X1\nG01 X2\nG01 X3\nM30", {"", "", "", "G01 X3", "M30"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Input.Rewind();
        Main().Text = "G00 X1\nG01 X2\nG01 X3\nM30";
        Input.SetCycleState(csRunning);
        EXPECT_EQ(Next().Line, "G00 X1");
        EXPECT_EQ(Next().Line, "G01 X2");
        // Edits are made only while paused, because running keeps the text read-only; the run then
        // goes on from character position 14.
        Input.SetCycleState(csPaused);
        Main().Text = c.Edited;
        Input.SetCycleState(csRunning);
        for (const std::string &line : c.Rest)
            EXPECT_EQ(Next().Line, line);
        EXPECT_EQ(Next().Position, EndOfMainProgram);
        Input.SetCycleState(csStopped);
    }
}

TEST_F(EditorInputTest, SubProgramRunsInAWindowRightOfTheFirst)
{
    Main().Text = "M98 P1\nM30";
    Next();
    EXPECT_TRUE(Input.PushLevel(0));
    ASSERT_EQ(Windows.size(), 2u);
    // The sub-program's window is placed just right of the main one: its left edge is the main
    // window's left plus its width, and its top is the same.
    EXPECT_EQ(Windows[1]->Box.Left, Main().Box.Left + Main().Box.Width);
    EXPECT_EQ(Windows[1]->Box.Top, Main().Box.Top);
    Windows[1]->Text = "G01 X5\nM99";
    TRead sub = Next();
    EXPECT_EQ(sub.Line, "G01 X5");
    EXPECT_EQ(sub.Level, 1);
    Input.HiliteLine(sub.Position, 1);
    // Highlighting position 0 at level 1 selects the 6 characters of "G01 X5" in the sub-program's
    // window.
    EXPECT_EQ(Windows[1]->Length, 6);
    EXPECT_EQ(Next().Line, "M99");
    // The end of a sub-program gives EndOfLevel, not EndOfMainProgram; after RewindLevel and
    // DecLevel, reading returns to the main text after "M98 P1".
    EXPECT_EQ(Next().Position, EndOfLevel);
    Input.RewindLevel(1);
    Input.DecLevel();
    EXPECT_EQ(Next().Line, "M30");
    Input.Rewind();
    EXPECT_EQ(Input.EditorCount(), 1);
}

// A sub-program window whose changes could not be saved (the file is
// read-only) stays open with its text when the run closes its level, at its
// end or at a rewind; it is asked again at the next rewind and closes once
// saved or given up.
TEST_F(EditorInputTest, ASubProgramWindowWhoseSaveFailsStaysOpenWithItsText)
{
    const struct {
        const char *Name;
        bool Rewind; // else the level ends
    } cases[] = {{"at a rewind", true}, {"at the end of its level", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Main().Text = "M98 P1\nM30";
        Next();
        bool gone = false;
        Input.PushLevel(0);
        ASSERT_EQ(Input.EditorCount(), 2);
        // The cast holds because the factory only ever makes TMemoryEditor windows.
        test::TMemoryEditor &sub = static_cast<test::TMemoryEditor &>(Input.Editor(1));
        sub.Text = "G01 X5 (edited)\nM99";
        sub.Gone = &gone;
        sub.SaveFails = true;
        if (c.Rewind)
            Input.Rewind();
        else
            Input.PopLevel();
        // The kept window no longer counts as an editor of the run; it is counted only by
        // UnsavedWindowCount until it is saved or given up.
        EXPECT_EQ(Input.EditorCount(), 1);
        ASSERT_FALSE(gone) << "the window went with its changes";
        EXPECT_EQ(Input.UnsavedWindowCount(), 1);
        EXPECT_EQ(sub.Text, "G01 X5 (edited)\nM99");
        Input.Rewind();
        ASSERT_FALSE(gone) << "still not saved: asked again, kept again";
        sub.SaveFails = false; // saved now, or given up
        Input.Rewind();
        EXPECT_TRUE(gone);
        EXPECT_EQ(Input.UnsavedWindowCount(), 0);
    }
}

TEST_F(EditorInputTest, HiliteSelectsTheLineEvenWhenEmpty)
{
    Main().Text = "G00 X1\n\nM30";
    Main().Focus = true;
    Input.HiliteLine(7, 0);
    EXPECT_FALSE(Main().Focus);
    EXPECT_EQ(Main().Start, 7);
    EXPECT_EQ(Main().Length, 1);
}

TEST_F(EditorInputTest, FlashSelectsTheLineThreeTimesOnTheClock)
{
    Main().Text = "G00 X1\nG01 Y2\nM30";
    Input.FlashLine(1);
    std::vector<int> lengths{Main().Length};
    for (int i = 0; i < 4; ++i) {
        Loop.Advance(250);
        lengths.push_back(Main().Length);
    }
    EXPECT_EQ(lengths, (std::vector<int>{6, 0, 6, 0, 6}));
    EXPECT_EQ(Main().Start, 7);
    // Once the flash is over, the line is left selected.
    Loop.Advance(1000);
    EXPECT_FALSE(Input.Flashing());
    EXPECT_EQ(Main().Length, 6);
}

TEST_F(EditorInputTest, ValuesReachEveryWindow)
{
    Input.SetUnits(Inch);
    Input.SetMachineName("MILL1");
    Input.SetToolCount(8);
    Input.SetBillet({100, 50, 20, 0});
    // Values set before PushLevel are still given to the window opened afterwards.
    Input.PushLevel(0);
    ASSERT_EQ(Windows.size(), 2u);
    for (auto *w : Windows) {
        EXPECT_EQ(w->Units, Inch);
        EXPECT_EQ(w->MachineName, "MILL1");
        EXPECT_EQ(w->ToolCount, 8);
        EXPECT_EQ(w->Billet.X, 100);
    }
    int changes = 0;
    Input.OnChange = [&changes](TObject *) { ++changes; };
    // A change in any window, here the sub-program's, reaches Input.OnChange.
    Windows[1]->Changed(nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(EditorInputTest, StateFollowsTheCaretsLine)
{
    Main().Text = "G00 X1\nG01 X2\nM30";
    struct {
        int Line;
        int State;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        Main().SetCaretLine(c.Line);
        EXPECT_EQ(Input.GetState(), c.State);
    }
}

TEST_F(EditorInputTest, GotoLineContinuesThere)
{
    Main().Text = "G00 X1\nG01 X2\nG01 X3";
    int line = 2;
    // GotoLine takes a 0-based index, so 2 makes the next read return the third line, numbered 3.
    Input.GotoLine(line);
    TRead r = Next();
    EXPECT_EQ(r.Line, "G01 X3");
    EXPECT_EQ(r.LineNumber, 3);
}

} // namespace
} // namespace orv
