// The editor's rewriting commands on lines: numbering, padding, line-end
// tokens, case and the alteration of values.

#include "shell/EditorCommands.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// In is the text before renumbering and Out the text expected after it. Padding is what goes
// between the new number and the rest of the line.
struct TRenumberCase {
    const char *Name;
    TLines In;
    TNumbering Numbering;
    std::string Padding;
    TLines Out;
};

TEST(EditorCommands, Renumber)
{
    // {"N", 10, 10, ...} numbers the lines N10, N20; the comment line in between uses no number. A
    // fourth value of 4 pads the number to four digits: N0005 becomes N0001. With the last flag
    // set, old numbers are dropped, and so are lines that end up empty. A line holding only "N10"
    // still gets the next number, N5, with no padding after it. A keyword line in brackets keeps
    // its text and takes no number.
    const TRenumberCase cases[] = {
        {"comment line gets no number and uses none",
         {"G1 X10", "(ROUGH", "G1 X20"}, {"N", 10, 10, 0, false}, " ",
         {"N10 G1 X10", "(ROUGH", "N20 G1 X20"}},
        {"old number replaced, size 4", {"N0005G1"}, {"N", 1, 1, 4, false}, " ", {"N0001 G1"}},
        {"remove flag drops numbers and empty lines", {"N10 G1", "", "N20 G0 X5"},
         {"N", 0, 1, 0, true}, " ", {"G1", "G0 X5"}},
        {"a line of only removed characters", {"N10", "G1"}, {"N", 5, 5, 0, false}, " ",
         {"N5", "N10 G1"}},
        {"the same line when removing", {"N10 ", "G1"}, {"N", 0, 1, 0, true}, " ", {"G1"}},
        {"keyword lines keep their text", {"[BILLET X10", "G0"}, {"N", 1, 1, 0, false}, "",
         {"[BILLET X10", "N1G0"}},
    };
    for (const TRenumberCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Renumber(c.In, c.Numbering, c.Padding), c.Out);
    }
}

TEST(EditorCommands, AddPaddingSeparatesWords)
{
    // Comment and empty lines pass through unchanged, and padding goes before each word letter.
    const TLines once = AddPadding({"G1X10Y-5", "(COMMENT", ""}, " ");
    EXPECT_EQ(once, (TLines{"G1 X10 Y-5", "(COMMENT", ""}));
    // Every character that is no number gets the padding, the blanks too.
    EXPECT_EQ(AddPadding(once, " ")[0], "G1   X10   Y-5");
    EXPECT_EQ(AddPadding({"G1X\xD8" "5"}, "_")[0], "G1_X\xD8" "5") << "216 belongs to the number";
}

TEST(EditorCommands, RemovePaddingRemovesWholeOccurrences)
{
    // Only whole occurrences of the padding are removed. Three underscores with "__" as padding
    // leave one underscore, and empty padding removes nothing.
    struct {
        const char *Name;
        std::string Line, Padding, Out;
    } cases[] = {
        {"one blank", "G1 X10 Y-5", " ", "G1X10Y-5"},
        {"two characters", "G1__X10__Y-5", "__", "G1X10Y-5"},
        {"odd run keeps the rest", "G1___X10", "__", "G1_X10"},
        {"empty padding removes nothing", "G1 X10", "", "G1 X10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RemovePadding({c.Line}, c.Padding)[0], c.Out);
    }
}

TEST(EditorCommands, EscapeKeepsTheLinesNotYetProcessed)
{
    int polls = 0;
    // The check is polled once per line. Polls 1 and 2 answer false, so the first two lines are
    // padded. Poll 3 answers true, so the remaining lines come back as they were.
    TStopCheck stopAfterTwo = [&polls] { return ++polls > 2; };
    const TLines out = AddPadding({"G1X1", "G1X2", "G1X3", "G1X4"}, " ", stopAfterTwo);
    EXPECT_EQ(out, (TLines{"G1 X1", "G1 X2", "G1X3", "G1X4"}));
}

TEST(EditorCommands, LineEndTokens)
{
    // AppendLineEnd adds the token only where the line does not already end with it, and comment
    // and empty lines are left alone. RemoveLineEnd strips only the whole token: "G1 X3;" with
    // "%;" keeps its ";", and appending to it gives "G1 X3;%;".
    struct {
        const char *Name;
        std::string Token;
        TLines In, Appended, Removed;
    } cases[] = {
        {"one character", ";", {"G1 X1", "G1 X2;", "(NOTE", ""},
         {"G1 X1;", "G1 X2;", "(NOTE", ""}, {"G1 X1", "G1 X2", "(NOTE", ""}},
        {"two characters", "%;", {"G1 X1", "G1 X2%;", "G1 X3;"},
         {"G1 X1%;", "G1 X2%;", "G1 X3;%;"}, {"G1 X1", "G1 X2", "G1 X3;"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLines appended = AppendLineEnd(c.In, c.Token);
        EXPECT_EQ(appended, c.Appended);
        EXPECT_EQ(AppendLineEnd(appended, c.Token), c.Appended) << "appending twice adds nothing";
        EXPECT_EQ(RemoveLineEnd(c.In, c.Token), c.Removed);
    }
}

TEST(EditorCommands, ChangeCase)
{
    // true changes to upper case and false to lower case. Comment lines change too.
    EXPECT_EQ(ChangeCase({"g1 x10", "(Note"}, true), (TLines{"G1 X10", "(NOTE"}));
    EXPECT_EQ(ChangeCase({"G1 X10"}, false), (TLines{"g1 x10"}));
}

// Answers are fed to Ask in order. Completed is the expected result of Run, and Questions is the
// expected number of times Ask is called.
struct TAlterCase {
    const char *Name;
    TAlterValues Values;
    TLines In;
    std::vector<TAlterAnswer> Answers;
    TLines Out;
    bool Completed;
    int Questions;
};

// A percentage case scales each value of Letter: 150 turns X10 into X15. Confirm makes Run ask
// before each change.
TAlterValues Percent(char Letter, int Percentage, bool Confirm = false)
{
    TAlterValues v;
    v.Letter = Letter;
    v.Percentage = Percentage;
    v.Confirm = Confirm;
    return v;
}

// Amount is added to the values of Letter that stand above, below or at Beta, as the three flags
// choose.
TAlterValues Shift(char Letter, double Amount, double Beta, bool Above, bool Below, bool At)
{
    TAlterValues v;
    v.Letter = Letter;
    v.Shift = Amount;
    v.Beta = Beta;
    v.Above = Above, v.Below = Below, v.At = At;
    return v;
}

// The lines a case alters with a blank as padding, the operator answering
// its questions in order (Yes once they run out).
void ExpectAltered(const TAlterCase &c)
{
    SCOPED_TRACE(c.Name);
    TLines lines = c.In;
    size_t asked = 0;
    TValueAlterer alterer;
    // The counter also serves to check how many questions were asked.
    alterer.Ask = [&](int, const TTokenExtent &) {
        return asked < c.Answers.size() ? c.Answers[asked++] : TAlterAnswer::Yes;
    };
    EXPECT_EQ(alterer.Run(lines, c.Values, " "), c.Completed);
    EXPECT_EQ(lines, c.Out);
    EXPECT_EQ((int)asked, c.Questions);
}

TEST(EditorCommands, AlterValues)
{
    using A = TAlterAnswer;
    // With "yes and no", X1 and X3 are doubled and X2 is kept. All doubles every remaining value
    // without asking again. Cancel keeps the X2 already made from X1 and makes Run return false.
    // X#1 is left alone, and so are a parenthesised remark after a block and comment lines.
    const TAlterCase cases[] = {
        {"150 % of X10", Percent('X', 150), {"G1 X10 Y10"}, {}, {"G1 X15 Y10"}, true, 0},
        {"+1 at 5 leaves 5.1", Shift('Z', 1, 5, false, false, true), {"Z5", "Z5.1"}, {},
         {"Z6", "Z5.1"}, true, 0},
        {"above", Shift('Z', -2, 5, true, false, false), {"Z4 Z5 Z6"}, {}, {"Z4 Z5 Z4"}, true, 0},
        {"below", Shift('Z', -2, 5, false, true, false), {"Z4 Z5 Z6"}, {}, {"Z2 Z5 Z6"}, true, 0},
        {"yes and no", Percent('X', 200, true), {"X1 X2", "X3"}, {A::Yes, A::No, A::Yes},
         {"X2 X2", "X6"}, true, 3},
        {"all stops the questions", Percent('X', 200, true), {"X1 X2", "X3"}, {A::All},
         {"X2 X4", "X6"}, true, 1},
        {"cancel keeps what was changed", Percent('X', 200, true), {"X1 X2", "X3"},
         {A::Yes, A::Cancel}, {"X2 X2", "X3"}, false, 2},
        {"X#1 is left and the command goes on", Percent('X', 200), {"G1 X#1 X2", "X3"}, {},
         {"G1 X#1 X4", "X6"}, true, 0},
        {"a letter in a remark after a block", Percent('X', 200), {"G1 X2 (MAX", "X3"}, {},
         {"G1 X4 (MAX", "X6"}, true, 0},
        {"comment lines are skipped", Percent('F', 50), {"(F100", "F100"}, {}, {"(F100", "F50"},
         true, 0},
        {"padding after the letter is dropped", Percent('X', 200), {"X 10"}, {}, {"X20"}, true,
         0},
    };
    for (const TAlterCase &c : cases)
        ExpectAltered(c);
}

// Decimals sets the resolution at which values are compared, summed and written.
TAlterValues AtResolution(TAlterValues Values, int Decimals)
{
    Values.Decimals = Decimals;
    return Values;
}

// Below, at and above compare as their names say at the program's
// resolution; each value is shifted once, whichever boxes are ticked; the
// sums are made at that resolution and written as the program writes its
// numbers: fixed point, no exponent, the decimals and closing point the old
// number showed, spindle speeds whole.
TEST(EditorCommands, AlterValuesCompareAndWriteAtTheProgramsResolution)
{
    // Below -1.2 by -0.3 turns -1.5 into -1.8 and leaves -1.2 and -1.1. Shifting X10.1 by -10.1
    // gives X0, and X10 gives X-0.1. With above and below both ticked, X6 and X4 each move by -10
    // once, while X5 stays. 1 % of 0.001 rounds to X0. At 0 decimals, 50 % of S1235 is written as
    // 618.
    const TAlterCase cases[] = {
        {"below -1.2 leaves -1.2", Shift('Z', -0.3, -1.2, false, true, false),
         {"Z-1.2 Z-1.5 Z-1.1"}, {}, {"Z-1.2 Z-1.8 Z-1.1"}, true, 0},
        {"at -1.2", Shift('Z', 0.5, -1.2, false, false, true), {"Z-1.2 Z-1.5", "Z-1.200"}, {},
         {"Z-0.7 Z-1.5", "Z-0.700"}, true, 0},
        {"above -1.2 leaves -1.2", Shift('Z', 1, -1.2, true, false, false), {"Z-1.2 Z-1.1"}, {},
         {"Z-1.2 Z-0.1"}, true, 0},
        {"a shift of -10.1 to zero", Shift('X', -10.1, 0, true, false, false),
         {"X10.1 Y5", "X10 Y5", "X20.2"}, {}, {"X0 Y5", "X-0.1 Y5", "X10.1"}, true, 0},
        {"above and below shift each value once", Shift('X', -10, 5, true, true, false),
         {"X6 X4 X5"}, {}, {"X-4 X-6 X5"}, true, 0},
        {"all three boxes shift each value once", Shift('X', 1, 5, true, true, true), {"X6 X4 X5"},
         {}, {"X7 X5 X6"}, true, 0},
        {"the number's own form", Shift('X', 1, 0, true, false, false),
         {"X10. X10.000 X10.5 X2.50"}, {}, {"X11. X11.000 X11.5 X3.50"}, true, 0},
        {"a tiny value is no exponent", Percent('X', 1), {"X0.001 X0.3"}, {}, {"X0 X0.003"}, true,
         0},
        {"inch resolution", AtResolution(Shift('X', 0.0001, 0, true, false, false), 4), {"X1.2345"},
         {}, {"X1.2346"}, true, 0},
        {"spindle speeds are whole", AtResolution(Percent('S', 50), 0), {"S1235 M03", "S1000"}, {},
         {"S618 M03", "S500"}, true, 0},
        {"one question a value", AtResolution(Shift('X', -10, 5, true, true, false), 3),
         {"X6 X4 X5"}, {TAlterAnswer::No, TAlterAnswer::Yes}, {"X6 X-6 X5"}, true, 2},
    };
    for (TAlterCase c : cases) {
        // Confirm is set only for cases that expect questions, so the others run without asking.
        c.Values.Confirm = c.Questions > 0;
        ExpectAltered(c);
    }
}

TEST(EditorCommands, ShiftRewritesAWordWithItsPadding)
{
    TLines lines{"G1 X 10 Y5"};
    std::vector<std::string> told;
    TValueAlterer alterer;
    // Old covers the whole word with its padding. In "G1 X 10 Y5" it starts at 3 and is 4 long ("X
    // 10"), and 10 shifted by 2.5 is written as X12.5 without the blank.
    alterer.Changed = [&told](int Line, const TTokenExtent &Old, const std::string &Text) {
        told.push_back(std::to_string(Old.Start) + ":" + std::to_string(Old.Length) + ":" + Text);
    };
    EXPECT_TRUE(alterer.Run(lines, Shift('X', 2.5, 10, false, false, true), " "));
    EXPECT_EQ(lines[0], "G1 X12.5 Y5");
    EXPECT_EQ(told, (std::vector<std::string>{"3:4:X12.5"}));
}

} // namespace
} // namespace orv
