/*
 * Tests CNCLineParser from the outside: SplitLine's tokens, ParseLine's effect on a TCNC_Groups
 * (values and set flags), the reports it raises through OnErrorEvent, the macro statements it runs
 * against a TMacroVars store, and the order of a block's M codes. The fixture wires one parser to
 * a variable store in a temporary directory and to scripted message boxes, and it records every
 * report. Parse empties the reports and the box log first, so each check sees only the last line's
 * reports while the block keeps its values from line to line.
 */
#include "engine/core/CNCLineParser.h"

#include "engine/core/MacroVars.h"
#include "engine/core/Mess.h"
#include "engine/core/ProgramCharacter.h"
#include "engine/core/data_types.h"
#include "platform/MessageService.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <vector>

namespace orv {
namespace {

// One OnErrorEvent call. The message is kept as its table number so the checks stay independent of
// the message wording.
struct TReport {
    int Line;
    std::string Detail;
    int Message; // table number of the reported text, -1 when none matches
};

// Linear search of the untranslated table; the first equal text wins, and a text not in the table
// (a translated one, say) gives -1.
int MessageNumber(const std::string &Text)
{
    for (int i = 0; i < TMess::MessageCount; ++i)
        if (TMess::TableText(i) == Text)
            return i;
    return -1;
}

class ParserTest : public ::testing::Test {
protected:
    ParserTest()
    {
        // The parser reads and writes variables in FVars; a parser without a store reads variables
        // as zero and drops assignments, as the last test shows.
        FParser.SetMacrovars(&FVars);
        FParser.OnErrorEvent = [this](TObject *Sender, int Line, const std::string &Detail,
                                      const std::string &Message) {
            EXPECT_EQ(Sender, &FParser);
            FReports.push_back({Line, Detail, MessageNumber(Message)});
        };
        // Words start at the not-set marker and groups at NoGCode, so a value the parser writes
        // stands out.
        FBlock.Clear(NoValue);
    }

    bool Parse(const std::string &Line)
    {
        FReports.clear();
        FBoxes.ClearLog();
        // FBlock is not cleared here: values a line leaves are the starting point of the next
        // line.
        return FParser.ParseLine(Line, FBlock);
    }
    std::vector<int> Reported() const
    {
        std::vector<int> numbers;
        for (const auto &r : FReports)
            numbers.push_back(r.Message);
        return numbers;
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto &m : FBoxes.Log())
            texts.push_back(m.Text);
        return texts;
    }
    // Index of every word whose present flag is set.
    std::vector<int> WordsSet() const
    {
        // The indexes come out ascending, as the keys of the expected std::map do, so the two
        // vectors compare directly.
        std::vector<int> set;
        for (int i = 0; i < WordCount; ++i)
            if (FBlock.WordSet[i])
                set.push_back(i);
        return set;
    }
    std::vector<int> GroupsSet() const
    {
        std::vector<int> set;
        for (int i = 0; i < GroupCount; ++i)
            if (FBlock.GroupSet[i])
                set.push_back(i);
        return set;
    }

    // Members are built in declaration order: the temporary directory must exist before FVars
    // names a file in it, and FBoxes before the scope that installs it.
    test::TTempDir FDir;
    TMacroVars FVars{FDir.File("Tarnwick.ini")};
    TScriptedMessages FBoxes;
    TMessageServiceScope FScope{FBoxes};
    CNCLineParser FParser;
    TCNC_Groups FBlock;
    std::vector<TReport> FReports;
};

// --- tokens ---

TEST(ParserTokens, SplittingLines)
{
    using V = std::vector<std::string>;
    // Each row is a line and the tokens it must give. A sign starts a new token ("3-2", "X1-2-3"),
    // a semicolon and a leading "%" produce no token, and ":" gives "O". Upper-casing happens
    // here, in the tokeniser.
    struct Row {
        const char *Line;
        V Tokens;
    } rows[] = {
        {"X-5", {"X", "-5"}},
        {"3-2", {"3", "-2"}},
        {"n10g1x-5.5", {"N", "10", "G", "1", "X", "-5.5"}},
        {"G01 ;X+.5", {"G", "01", "X", "+.5"}},
        {"#1=##2*-#3", {"#1", "=", "##2", "*", "-#3"}},
        {":1000", {"O", "1000"}},
        {"X5 (A COMMENT X6", {"X", "5", "(", "1"}},
        {"[Billet X1]", {"[", "BILLET", "X", "1", "]"}},
        {"% \t\x01X1\x7fY2", {"X", "1", "Y", "2"}},
        // A character beyond ASCII is a token of its own, which the line is
        // refused for; the no-break space and a stray mark are blanks.
        {"X1\xe9Y2", {"X", "1", "\xe9", "Y", "2"}},
        {"X4\xef\xbc\x90", {"X", "4", "\xef\xbc\x90"}},
        {"X\x96" "40", {"X", "\x96", "40"}},
        {"\xef\xbb\xbfG1\xc2\xa0X1\xa0Y2", {"G", "1", "X", "1", "Y", "2"}},
        {"X1\xd8\xd8 Y\xc3\x98.5", {"X", "100", "Y", "0.5"}},
        {"X1-2-3", {"X", "1", "-2", "-3"}},
        {"!?/=", {"!", "?", "/", "="}},
        // Long lines are upper-cased eight characters at a time: the
        // neighbours of "a" and "z" stay, a character from 128 up anywhere.
        {"abcdefgh`{xyz@[]", {"ABCDEFGH", "`", "{", "XYZ", "@", "[", "]"}},
        {"x1.5 y2.5 z\xd8", {"X", "1.5", "Y", "2.5", "Z", "0"}},
        {"x\xd8 y1.25 g01", {"X", "0", "Y", "1.25", "G", "01"}},
        {"", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        EXPECT_EQ(CNCLineParser::SplitLine(row.Line), row.Tokens);
    }
}

// A run of letters is cut after 31 characters and a run of digits after 32: 40 letters give 31 and
// 9, and 40 digits give 32 and 8.
TEST(ParserTokens, LongRunsAreCutIntoPieces)
{
    std::string letters(40, 'a');
    auto tokens = CNCLineParser::SplitLine(letters);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], std::string(31, 'A'));
    EXPECT_EQ(tokens[1], std::string(9, 'A'));
    std::string digits(40, '7');
    tokens = CNCLineParser::SplitLine(digits);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].size(), 32u);
    EXPECT_EQ(tokens[1].size(), 8u);
}

// --- ordinary lines ---

struct TLineCase {
    const char *Name;
    const char *Line;
    bool Result;
    // Keys ascending, so the keys double as the expected list of set word flags.
    std::map<int, long double> Words;  // word index -> value, present flag set
    std::map<int, int> Groups;         // group index -> value, present flag set
    std::vector<int> Messages;         // numbered messages reported, in order
};

TEST_F(ParserTest, OrdinaryLines)
{
    FVars.SetVar(101, 7.25L);
    FVars.SetVar(2, 3);
    const TLineCase cases[] = {
        {"empty line", "", true, {}, {}, {}},
        {"blanks and semicolons", "   ;  ;", true, {}, {}, {}},
        {"percent alone", "%", true, {}, {}, {}},
        {"move with comment", "N10 G1 X-5.5 Y#101 F200 (FEED)", true,
         {{wN, 10}, {wG, -1000}, {wX, -5.5L}, {wY, 7.25L}, {wF, 200}, {wComment, -1000}},
         {{gMotion, 1}}, {}},
        {"same in lower case", "n10 g1 x-5.5 y#101 f200 (feed)", true,
         {{wN, 10}, {wG, -1000}, {wX, -5.5L}, {wY, 7.25L}, {wF, 200}, {wComment, -1000}},
         {{gMotion, 1}}, {}},
        {"negative variable", "X-#101 Z+#101", true, {{wX, -7.25L}, {wZ, 7.25L}}, {}, {}},
        {"all real letters", "U1 V2 W3 P4 Q5 R6 I7 J8 K9 D10 L11 A12 B13 C14", true,
         {{wU, 1}, {wV, 2}, {wW, 3}, {wP, 4}, {wQ, 5}, {wR, 6}, {wI, 7}, {wJ, 8}, {wK, 9},
          {wD, 10}, {wL, 11}, {wA, 12}, {wB, 13}, {wC, 14}}, {}, {}},
        {"several letters read as the first", "XY5", true, {{wX, 5}}, {}, {}},
        {"colon program number", ":1000", true, {{wO, 1000}}, {}, {}},
        {"integer words", "H12 N2147483646 O1", true,
         {{wH, 12}, {wN, 2147483646.0L}, {wO, 1}}, {}, {}},
        {"M and S into their groups", "M173 S50000", true, {{wM, 173}, {wS, 50000}},
         {{gMCode, 173}, {gSpindle, 50000}}, {}},
        {"integer word from a variable", "M#2", true, {{wM, 3}}, {{gMCode, 3}}, {}},
        {"nine-character literal", "X-12345.78", true, {{wX, -12345.78L}}, {}, {}},
        {"slashed zero", "X1\xd8", true, {{wX, 10}}, {}, {}},
        {"block delete", "/N10 X5", true, {{wSlash, 0}, {wN, 10}, {wX, 5}},
         {{gBlockDelete, 1}}, {}},
        {"close bracket ends the line", "X1 ] Y2", true, {{wX, 1}, {wCloseBracket, 0}}, {}, {}},
        {"copyright notice is a comment", "G1 X5 (C) Copyright 2001", true,
         {{wComment, -1000}}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FBlock.Clear(NoValue);
        FBlock.Groups[gNonModal] = FBlock.Groups[gBlockDelete] = 5;
        EXPECT_EQ(Parse(c.Line), c.Result);
        EXPECT_EQ(Reported(), c.Messages);
        std::vector<int> words, groups;
        for (const auto &[index, value] : c.Words) {
            words.push_back(index);
            // Slash, close bracket and comment have a set flag but no number the rows can state.
            if (index != wSlash && index != wCloseBracket && index != wComment) {
                EXPECT_EQ(FBlock.Words[index], value) << CNCLetters[index];
            }
        }
        if (c.Words.count(wComment)) {
            EXPECT_EQ(FBlock.Words[wG], -1000);
        }
        for (const auto &[index, value] : c.Groups) {
            groups.push_back(index);
            EXPECT_EQ(FBlock.Groups[index], value) << "group " << index;
        }
        EXPECT_EQ(WordsSet(), words);
        EXPECT_EQ(GroupsSet(), groups);
        EXPECT_EQ(FBlock.Groups[gNonModal], c.Groups.count(gNonModal) ? c.Groups.at(gNonModal) : 0);
        EXPECT_EQ(FBlock.Groups[gBlockDelete], c.Groups.count(gBlockDelete) ? 1 : 0);
    }
}

TEST_F(ParserTest, ValuesCarryOverButFlagsDoNot)
{
    ASSERT_TRUE(Parse("G1 X5 F100"));
    // Y3 programs only Y; motion, X and F stay from the line before with their flags cleared.
    ASSERT_TRUE(Parse("Y3"));
    EXPECT_EQ(FBlock.Groups[gMotion], 1);
    EXPECT_EQ(FBlock.Words[wX], 5);
    EXPECT_EQ(FBlock.Words[wF], 100);
    EXPECT_EQ(WordsSet(), std::vector<int>{wY});
    EXPECT_TRUE(GroupsSet().empty());
}

// A line in small letters is read exactly as the same line in capitals:
// the same result, record and reports. Plain lines in capitals are read
// the short way, every other line the full way; lines on the border
// between the two, and many generated ones, show that both ways agree.
TEST_F(ParserTest, SmallLettersReadAsCapitals)
{
    struct TParsed {
        bool Result;
        TCNC_Groups Block;
        std::vector<TReport> Reports;
    };
    // Each parse starts from a copy of the same record, so two readings differ only by the
    // letters' case.
    const auto parseFrom = [this](const TCNC_Groups &Start, const std::string &Line) {
        FBlock = Start;
        const bool result = Parse(Line);
        return TParsed{result, FBlock, FReports};
    };
    const auto sameAs = [](const TParsed &Got, const TParsed &Want) {
        EXPECT_EQ(Got.Result, Want.Result);
        for (int g = 0; g < GroupCount; ++g) {
            EXPECT_EQ(Got.Block.Groups[g], Want.Block.Groups[g]) << "group " << g;
            EXPECT_EQ(Got.Block.GroupSet[g], Want.Block.GroupSet[g]) << "group " << g;
        }
        for (int w = 0; w < WordCount; ++w) {
            EXPECT_EQ(Got.Block.Words[w], Want.Block.Words[w]) << CNCLetters[w];
            EXPECT_EQ(Got.Block.WordSet[w], Want.Block.WordSet[w]) << CNCLetters[w];
        }
        EXPECT_EQ(Got.Block.RestOfLine, Want.Block.RestOfLine);
        ASSERT_EQ(Got.Reports.size(), Want.Reports.size());
        for (size_t i = 0; i < Got.Reports.size(); ++i) {
            EXPECT_EQ(Got.Reports[i].Line, Want.Reports[i].Line);
            EXPECT_EQ(Got.Reports[i].Message, Want.Reports[i].Message);
            // The detail quotes the line as written, so it is compared in capitals.
            EXPECT_EQ(UpperCase(Got.Reports[i].Detail), UpperCase(Want.Reports[i].Detail));
        }
    };

    std::vector<std::string> lines = {
        "G01 X-1.5 Y+.5 Z0 F800", "X0.500 Z-1.656", "G1G2G3G4G0 X1", "N10 G1 X5",
        "X 1 Y\t2 \r", "X1Y2Z3", "X", "X Y1", "X1 2", "X1-2", "X--1", "X.", "X-", "X+",
        "X1.2.3", "X123456789", "X1234567890", "X-1234567", "X-12345678", "E1", "G100",
        "G5", "G-1", "G+1", "M173", "M174", "M-0", "S50000", "S50001", "T1", "T101", "T0101",
        "T12345", "T101 M6", "H2147483646", "H2147483647", "N1 GOTO 5", "N1 X1", "IF", "XY5",
        "COPYRIGHT", "X1 (A", "X1 ;Y2", "X#1", "/X1", "X1 % Y2", ":10", "[BILLET X1]", "",
        "   ", "X1\x7f", "X1\xd8", "D01 G42", "R1.25 I-1.000 J0.000 K+0", "O1000 P5 Q.5",
    };
    // Generated lines: words of every letter the parser reads and some it
    // does not, numbers good and bad, blanks or none between.
    const char *const letters[] = {"X", "Y", "Z", "G", "M", "S", "T", "N", "F", "I", "J", "R",
                                   "H", "O", "D", "A", "E", "#", "(", "/", ";"};
    const char *const numbers[] = {"0",    "1",     "01",    "-1.5",       "+.5",    "12345.678",
                                   "-",    ".",     "99",    "100",        "0101",   "173",
                                   "3",    "28",    "1.2.3", "1234567890", "50001",  "2147483646",
                                   "-0.5", "17",    "90",    "4",          "#1",     ""};
    const char *const gaps[] = {" ", "", "  ", "\t"};
    // A fixed seed for a linear congruential step gives the same 3000 lines on every run; the
    // upper bits are taken because they vary more than the low ones.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t Count) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % Count;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        const uint32_t words = next(6);
        for (uint32_t w = 0; w < words; ++w) {
            // Mostly words the short way reads.
            line += letters[next(4) == 0 ? next(std::size(letters)) : next(16)];
            // One word in eight has a gap between its letter and its number.
            line += next(8) == 0 ? gaps[next(std::size(gaps))] : "";
            line += numbers[next(std::size(numbers))];
            line += gaps[next(std::size(gaps))];
        }
        lines.push_back(line);
    }

    TCNC_Groups start;
    start.Clear(NoValue);
    start.LineNumber = 7;
    // Gives "#1" a value so that words such as "X#1" read a number.
    FVars.SetVar(1, 2.5L);
    for (const std::string &line : lines) {
        SCOPED_TRACE("\"" + line + "\"");
        const TParsed capitals = parseFrom(start, line);
        const TParsed small = parseFrom(start, LowerCase(line));
        sameAs(small, capitals);
        // The same line again on the record it left: values carried over.
        sameAs(parseFrom(small.Block, LowerCase(line)), parseFrom(capitals.Block, line));
    }
}

// --- G codes ---

TEST_F(ParserTest, EveryGCodeGoesToItsGroup)
{
    // Every G code this mill accepts, by group. The loop tries codes 0 to 100, and any code not
    // listed here must be refused with message 31, with no group and no G flag set.
    const std::map<int, std::vector<int>> groups = {
        {gNonModal, {4, 28, 92}},        {gMotion, {0, 1, 2, 3}},
        {gPlane, {17, 18, 19}},          {gAbsInc, {90, 91}},
        {gFeedMode, {94}},               {gUnits, {20, 21}}, // no G95 on this mill
        {gCutterComp, {40, 41, 42}},     {gLengthComp, {43, 44, 49}},
        {gCannedCycle, {73, 74, 76, 80, 81, 82, 83, 84, 85, 86, 87, 89}},
        {gReturnLevel, {98, 99}},        {gScaling, {50, 51}},
        {gWorkOffset, {54, 55, 56, 57, 58, 59}},
        {gRotation, {68, 69}},           {gPolar, {15, 16}},
    };
    std::map<int, int> groupOf;
    for (const auto &[group, codes] : groups)
        for (int g : codes)
            groupOf[g] = group;
    for (int g = 0; g <= 100; ++g) {
        SCOPED_TRACE(g);
        FBlock.Clear(NoValue);
        bool valid = groupOf.count(g) > 0;
        EXPECT_EQ(Parse("G" + std::to_string(g)), valid);
        if (valid) {
            EXPECT_EQ(GroupsSet(), std::vector<int>{groupOf[g]});
            EXPECT_EQ(FBlock.Groups[groupOf[g]], g);
            EXPECT_EQ(FBlock.Words[wG], g);
            EXPECT_TRUE(FReports.empty());
        } else {
            EXPECT_EQ(Reported(), std::vector<int>{31});
            EXPECT_TRUE(GroupsSet().empty());
            EXPECT_FALSE(FBlock.WordSet[wG]);
        }
    }
}

TEST_F(ParserTest, AnyNumberOfGCodesOfDifferentGroups)
{
    // The safety line that opens many shop programs.
    EXPECT_TRUE(Parse("G17 G20 G40 G49 G80 G90"));
    EXPECT_TRUE(FReports.empty());
    // Ten codes in one line are taken as long as no two share a group.
    EXPECT_EQ(GroupsSet(), (std::vector<int>{gPlane, gAbsInc, gUnits, gCutterComp, gLengthComp,
                                             gCannedCycle}));
    EXPECT_TRUE(Parse("N5 G0 G17 G21 G40 G49 G54 G80 G90 G94 G98 X0 Y0"));
    EXPECT_TRUE(FReports.empty());
    EXPECT_EQ(FBlock.Groups[gWorkOffset], 54);
    EXPECT_EQ(FBlock.Groups[gReturnLevel], 98);
}

TEST_F(ParserTest, TwoGCodesOfOneGroupAreRefusedNamingBoth)
{
    struct Row {
        const char *Line;
        const char *Detail;
        int Group;
        // The first code written wins; the second is dropped, with the report naming both as
        // two-digit codes ("G4 G28" is reported as "G04 G28").
        int Kept; // the code written first stays
    } rows[] = {
        {"G90 G91 X10", "G90 G91: two G codes of one group", gAbsInc, 90},
        {"G00 G01 X10 F100", "G00 G01: two G codes of one group", gMotion, 0},
        {"G17 G18", "G17 G18: two G codes of one group", gPlane, 17},
        {"G4 G28 P1", "G04 G28: two G codes of one group", gNonModal, 4},
        {"G81 G83 Z-5 R2", "G81 G83: two G codes of one group", gCannedCycle, 81},
        {"g54 x1 y2 g55", "G54 G55: two G codes of one group",
         gWorkOffset, 54},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        // The report's line is the block's LineNumber, which is set again for each row.
        FBlock.LineNumber = 7;
        Parse(row.Line);
        ASSERT_EQ(FReports.size(), 1u);
        EXPECT_EQ(FReports[0].Message, 31);
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_EQ(FReports[0].Line, 7);
        EXPECT_EQ(FBlock.Groups[row.Group], row.Kept);
    }
    // The comment ends the line before its second G code: no clash.
    EXPECT_TRUE(Parse("G54 (G55)"));
    EXPECT_TRUE(FReports.empty());
}

// G00 to G03 end an active canned cycle as G80 does; a one-shot code
// (G04, G28) does not. Plain lines and lines the full reader takes (small
// letters, a comment) alike.
TEST_F(ParserTest, AMotionCodeEndsTheCannedCycle)
{
    struct Row {
        const char *Name;
        const char *Line;
        int Cycle; // group 9 after the line
    } rows[] = {
        {"rapid up", "G00 Z50", 80},
        {"rapid with a comment", "g0 z50 (CLEAR THE CLAMP)", 80},
        {"feed", "G01 X5 F100", 80},
        {"arc", "G02 X20 Y10 R5", 80},
        {"counter-clockwise arc", "N40 G03 X20 Y10 R5", 80},
        {"the next hole", "X20 Y10", 81},
        {"dwell", "G04 P500", 81},
        {"reference return", "G91 G28 Z0", 81},
        {"safety line cancelling", "G00 G80 Z50", 80},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row starts from a fresh drilling line, so a G81 cycle is active before the row's
        // line runs.
        EXPECT_TRUE(Parse("G99 G81 X10 Y10 Z-5 R2 F100"));
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_TRUE(FReports.empty());
        EXPECT_EQ(FBlock.Groups[gCannedCycle], row.Cycle);
        // When G00 to G03 end the cycle, group 9 becomes 80 but its set flag stays off unless the
        // line itself writes G80.
        EXPECT_FALSE(FBlock.GroupSet[gCannedCycle] && row.Cycle == 80 &&
                     std::string(row.Line).find("G80") == std::string::npos)
            << "the line itself programs no G80";
    }
}

// A block cannot be a move and a hole at once: refused with message 31
// naming both codes, and no cycle is left for the lines after it.
TEST_F(ParserTest, AMoveAndACycleInOneBlockAreRefusedNamingBoth)
{
    struct Row {
        const char *Line;
        const char *Detail;
    } rows[] = {
        {"G00 G81 X10 Y10 Z-5 R2 F100", "G00 G81: a move and a canned cycle in one block"},
        {"G98 G83 G01 X10 Y10 Z-5 R2 Q2", "G01 G83: a move and a canned cycle in one block"},
        {"g0 g76 x40 y10 z-15 r2 (BORE)", "G00 G76: a move and a canned cycle in one block"},
        {"N20 G2 G73 X10 Z-5 R2 Q1", "G02 G73: a move and a canned cycle in one block"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.LineNumber = 9;
        EXPECT_FALSE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{31});
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_EQ(FReports[0].Line, 9);
        EXPECT_EQ(FBlock.Groups[gCannedCycle], 80);
    }
}

// --- word errors ---

struct TErrorCase {
    const char *Name;
    const char *Line;
    bool Result;
    int Message;
    const char *Detail;
};

TEST_F(ParserTest, WordErrorsWithTheirTextsAndDetails)
{
    // Message 30 is for tool numbers, 31 for bad values and 32 for tokens the parser does not
    // know; a token detail is the quoted token, then " in line:" and the line. Some rows return
    // true with a report: the parser keeps the rest of the line and passes over only the bad word.
    const TErrorCase cases[] = {
        {"G code that does not exist", "G05", false, 31, "G05"},
        {"G code above 99", "G100", false, 31, "G100"},
        {"negative G code", "G-1", false, 31, "G-1"},
        {"feed per revolution", "G95", false, 31,
         "G95: no feed per revolution on this mill; F is a feed per minute (G94)"},
        {"feed per revolution before a feed", "G95 G01 X10 F0.1", true, 31,
         "G95: no feed per revolution on this mill; F is a feed per minute (G94)"},
        {"unknown letter", "E5", false, 32, "\"E\" in line:E5"},
        {"unknown mark", "X5 = 3", false, 32, "\"=\" in line:X5 = 3"},
        {"bare number", "12", false, 32, "\"12\" in line:12"},
        {"tilde", "~", false, 32, "\"~\" in line:~"},
        {"bad real then a good word", "X1.2.3 Y10", true, 31, "X1.2.3"},
        {"ten-character literal", "X1234567890", false, 31, "X1234567890"},
        {"missing value", "X", false, 31, "X"},
        {"M above 173", "M174", false, 31, "M174"},
        {"S above 50000", "S50001", false, 31, "S50001"},
        {"N above the integer range", "N2147483647", false, 31, "N2147483647"},
        {"H not an integer", "H1.5", false, 31, "H1.5"},
        {"tool number too large", "T12345", false, 30, "T12345"},
        {"tool variable cut to #", "T#10", false, 30, "T#10"},
        {"unknown keyword then bracket", "[FOO]", true, 31, "[FOO"},
        {"ERROR is no keyword", "[ERROR] X1", true, 31, "[ERROR"},
        // Two M codes a block cannot hold together.
        {"spindle on and off", "M3 M5", false, 31, "M03 M05: two M codes that cannot share a block"},
        {"both directions", "S500 M03 M04", false, 31,
         "M03 M04: two M codes that cannot share a block"},
        {"stop and end", "M00 M30", false, 31, "M00 M30: two M codes that cannot share a block"},
        {"call and return", "M98 P1000 M99", false, 31,
         "M98 M99: two M codes that cannot share a block"},
        {"end and call", "M30 M98 P1000", false, 31, "M30 M98: two M codes that cannot share a block"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FBlock.LineNumber = 42;
        EXPECT_EQ(Parse(c.Line), c.Result);
        ASSERT_EQ(FReports.size(), 1u);
        EXPECT_EQ(FReports[0].Message, c.Message);
        EXPECT_EQ(FReports[0].Detail, c.Detail);
        EXPECT_EQ(FReports[0].Line, 42);
        EXPECT_TRUE(FBoxes.Log().empty()); // no boxes unless asked for
    }
}

// A character that is no part of the language in a word: passed over, "X4"
// and a fullwidth zero cut to X4, an en dash or a minus sign before 40 to
// X+40. The line is refused naming the word and the character, whether the
// line came as UTF-8 (a marked file) or in the 8-bit code page, and
// nothing of it is written into the block.
TEST_F(ParserTest, ACharacterBeyondTheLanguageInAWordRefusesTheLine)
{
    // #1 is checked afterwards: the assignment row must store nothing, so #1 still reads 3.
    FVars.SetVar(1, 3);
    struct Row {
        const char *Name;
        std::string Line;
        // Rows given in the 8-bit code page expect the word converted to UTF-8 in the detail.
        // After a blank, the word is only the character and its digits.
        const char *Word; // as shown, UTF-8
        const char *Character;
        const char *Code;
    } rows[] = {
        {"fullwidth zero", "G01 X4\xef\xbc\x90 F100", "X4\xef\xbc\x90", "\xef\xbc\x90", "U+FF10"},
        {"en dash", "G01 X\xe2\x80\x93" "40", "X\xe2\x80\x93" "40", "\xe2\x80\x93", "U+2013"},
        {"minus sign", "G01 X\xe2\x88\x92" "40", "X\xe2\x88\x92" "40", "\xe2\x88\x92", "U+2212"},
        {"8-bit en dash", "G01 X\x96" "40", "X\xe2\x80\x93" "40", "\xe2\x80\x93", "U+2013"},
        {"8-bit en dash after a blank", "G01 X \x96" "40", "\xe2\x80\x93" "40", "\xe2\x80\x93",
         "U+2013"},
        {"8-bit degree sign", "G01 Z-1\xb0", "Z-1\xc2\xb0", "\xc2\xb0", "U+00B0"},
        {"in a block number", "N1\xef\xbc\x90 G00 X1", "N1\xef\xbc\x90", "\xef\xbc\x90", "U+FF10"},
        {"before a comment", "G00 X\xe2\x80\x93" "5 (\xe2\x80\x93 OK HERE)", "X\xe2\x80\x93" "5",
         "\xe2\x80\x93", "U+2013"},
        {"in an assignment", "#1=\xe2\x80\x93" "5", "#1=\xe2\x80\x93" "5", "\xe2\x80\x93", "U+2013"},
        {"in a GOTO", "GOTO 1\xef\xbc\x90", "1\xef\xbc\x90", "\xef\xbc\x90", "U+FF10"},
        {"in an IF statement", "IF [#1 LT 5] THEN G01 X\x96" "4", "X\xe2\x80\x93" "4",
         "\xe2\x80\x93", "U+2013"},
        {"between words", "G01 X5 \xc3\xa9 Y6", "\xc3\xa9", "\xc3\xa9", "U+00E9"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        FBlock.Clear(NoValue);
        FBlock.LineNumber = 7;
        FVars.SetVar(1, 3);
        EXPECT_FALSE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{32});
        // The detail is the word, then the character and its code point, then the hint that a
        // comment may hold it.
        EXPECT_EQ(FReports[0].Detail, std::string(row.Word) + ": the character \"" +
                                          row.Character + "\" (" + row.Code +
                                          ") is no part of the NC language; a comment may hold it");
        EXPECT_EQ(FReports[0].Line, 7);
        EXPECT_TRUE(WordsSet().empty());
        EXPECT_FALSE(FBlock.GroupSet[gMotion]);
        EXPECT_EQ(FVars.VarText(1), "3");
    }
}

// Comments, operator messages and a sub-program's file name keep any
// character; a no-break space and a mark left at a line's start part words
// as a blank does; a slashed zero is a zero.
TEST_F(ParserTest, TextThatIsNoWordsKeepsAnyCharacter)
{
    struct Row {
        const char *Name;
        std::string Line;
        int Word;     // a word that must be read
        long double Value;
        // Value 0 means the row has no number to check. Rest is what RestOfLine must hold: the
        // text after "!" or "?", or after SUBPROGRAM including its closing bracket.
        const char *Rest; // the operator's text, "" for none
    } rows[] = {
        {"comment", "G01 X5 (\xe4\xb8\xad\xe6\x96\x87 \x96 \xe2\x80\x93 \xef\xbc\x90)", wX, 5, ""},
        {"comment line", "(T1 \xe5\x88\x80\xe5\x85\xb7 \xe2\x82\xac \xf0\x9f\x98\x80)", wG, -1000, ""},
        {"copyright notice", "COPYRIGHT \xa9 2024 X\x96" "5", wG, -1000, ""},
        {"message", "G00 X2 ! CHECK \xe2\x80\x93 T\xc3\xb6\xef\xbc\x90", wMessage, 0,
         "CHECK \xe2\x80\x93 T\xc3\xb6\xef\xbc\x90"},
        {"question", "? Werkst\xfc" "ck gespannt", wQuestion, 0, "Werkst\xfc" "ck gespannt"},
        {"sub-program file", "[SUBPROGRAM 1234 TEIL\xc3\x84.FNC]", wBracket, 0,
         "1234 TEIL\xc3\x84.FNC]"},
        {"no-break space", "G01\xc2\xa0X5\xa0Y6", wY, 6, ""},
        {"mark at the start", "\xef\xbb\xbfN10 G00 X7", wX, 7, ""},
        {"slashed zero", "G00 X1\xd8 Y\xc3\x98.5", wX, 10, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        FBlock.Clear(NoValue);
        EXPECT_TRUE(Parse(row.Line));
        // gtest evaluates a streamed message only when the check fails, so FReports[0] is read
        // only when a report exists.
        EXPECT_TRUE(FReports.empty()) << FReports[0].Detail;
        // Lines that are only a comment or a notice set no word; for those rows the G word stands
        // in and is not required to be set.
        EXPECT_TRUE(FBlock.WordSet[row.Word] || row.Word == wG);
        if (row.Value != 0)
            EXPECT_EQ(FBlock.Words[row.Word], row.Value);
        EXPECT_EQ(FBlock.RestOfLine, row.Rest);
    }
}

// In a German window every refusal of a line reads German: the message and
// the detail that says why, with the values and the words it quotes.
TEST_F(ParserTest, RefusalsReadInTheChosenLanguage)
{
    TMess mess;
    std::string error;
    // Language 1 of the dictionary files; the expected texts below are its German wording.
    ASSERT_TRUE(mess.OpenDictionary(ORV_DATA_DIR "/language.txt", ORV_DATA_DIR "/translat.txt", 1,
                                    error))
        << error;
    // The parser translates through Mess(), so the test needs this new TMess to be the one Mess()
    // returns.
    ASSERT_EQ(&Mess(), &mess);
    std::vector<std::pair<std::string, std::string>> said;
    // The handler is replaced because German texts would not be found by MessageNumber; the raw
    // detail and message are compared instead.
    FParser.OnErrorEvent = [&said](TObject *, int, const std::string &Detail,
                                   const std::string &Message) {
        said.emplace_back(Detail, Message);
    };
    FVars.SetVar(1, 10);
    FVars.SetVar(2, 5);
    const std::string badValue = "Fehler im Programm: ung\xc3\xbcltiger Wert";
    const std::string badToken = "Fehler im Programm: Wort nicht erkannt";
    const std::string macro = "Die Makro-Programmstruktur ist ung\xc3\xbcltig";
    struct Row {
        const char *Line;
        std::string Detail;
        std::string Message;
    } rows[] = {
        {"G00 G81 X5 Z-1 R1", "G00 G81: eine Bewegung und ein Bohrzyklus in einem Satz", badValue},
        {"#3=FIX[10/3]", "FIX ist kein Wort der Makrosprache: #3 = FIX [ 10 / 3 ]", macro},
        {"#4=[#1+#2", "keine Lesart mit paarigen Klammern, * und / vor + und -: #4 = [ #1 +#2",
         macro},
        {"IF [#1 LT #1+1] THEN #2=1",
         "ein Test hat auf jeder Seite seines Vergleichs einen Wert: "
         "IF [ #1 LT #1 +1 ] THEN #2 = 1",
         macro},
        {"G90 G91 X1", "G90 G91: zwei G-Codes einer Gruppe", badValue},
        {"S500 M3 M5", "M03 M05: zwei M-Codes, die nicht in einem Satz stehen k\xc3\xb6nnen",
         badValue},
        {"#5=2+3*4", "20 von links nach rechts, 14 nach Vorrang: #5 = 2 +3 * 4", macro},
        {"E5", "\"E\" in Zeile:E5", badToken},
        {"G01 X\x96" "40",
         "X\xe2\x80\x93" "40: das Zeichen \"\xe2\x80\x93\" (U+2013) geh\xc3\xb6rt nicht zur "
         "NC-Sprache; ein Kommentar darf es enthalten",
         badToken},
        {"#1=5/0", "Division durch null: 5 / 0: #1 = 5 / 0", macro},
        {"#1=1.23456789", "1.23456789 hat mehr als 9 Zeichen: #1 = 1.23456789", macro},
        {"GOTO [#1/4]", "2.5 ist keine Satznummer: GOTO [ #1 / 4 ]", macro},
        {"IF [#1 XX 5] THEN #2=1",
         "XX ist kein Vergleich: EQ NE GT GE LT LE: IF [ #1 XX 5 ] THEN #2 = 1", macro},
        {"G95", "G95: kein Vorschub pro Umdrehung auf dieser Fr\xc3\xa4se; F ist ein Vorschub pro "
                "Minute (G94)",
         badValue},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        said.clear();
        Parse(row.Line);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].first, row.Detail);
        EXPECT_EQ(said[0].second, row.Message);
    }
}

// A long line quoted in a refusal is cut between two characters, so that a
// comment of Chinese or a line of 8-bit text reads as text in the window.
TEST_F(ParserTest, AQuotedLineIsCutBetweenCharacters)
{
    struct Row {
        const char *Name;
        std::string Line;
    } rows[] = {
        {"UTF-8 comment", "G00 E5 (" + [] {
             std::string text;
             for (int i = 0; i < 40; ++i)
                 text += "\xe4\xb8\xad";
             return text;
         }() + ")"},
        {"8-bit comment", "G00 E5 (" + std::string(90, '\x96') + ")"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_FALSE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{32});
        const std::string &detail = FReports[0].Detail;
        // ShownProgramText leaving the detail unchanged is taken to mean the detail is whole
        // UTF-8; the cut quote is marked by "... (".
        EXPECT_EQ(ShownProgramText(detail), detail) << "the detail is whole UTF-8 text";
        EXPECT_NE(detail.find("... ("), std::string::npos) << detail;
    }
}

TEST_F(ParserTest, ErrorBoxesWhenAskedShowTheValueMessage)
{
    // With boxes asked for, each refusal also shows one OK box with the message's text: value
    // errors (30 and 31) and token errors (32) each have their own text.
    FParser.ShowErrorDialogueBox = true;
    EXPECT_FALSE(Parse("T12345"));
    EXPECT_EQ(Reported(), std::vector<int>{30});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error in code, Value is invalid"});
    EXPECT_EQ(FBoxes.Log()[0].Buttons, static_cast<unsigned>(mbOK));
    Parse("E5");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error in code, Token not recognised"});
    Parse("G0 G17 G90 G91");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error in code, Value is invalid"});
}

TEST_F(ParserTest, AFailedRealWordLeavesTheMarkerAndNoFlag)
{
    FBlock.Words[wX] = 3;
    // A failed real word overwrites the earlier value 3 with the not-set marker instead of keeping
    // it.
    Parse("X1.2.3");
    EXPECT_EQ(FBlock.Words[wX], NoValue);
    EXPECT_FALSE(FBlock.WordSet[wX]);
}

TEST_F(ParserTest, AnInvalidVariableIsAnInvalidValueNotItsNumber)
{
    struct Row {
        const char *Line;
        const char *Detail;
    } rows[] = {{"X#600", "X#600"}, {"X-#600", "X-#600"}, {"Y#34", "Y#34"},
                {"N#150", "N#150"}, {"G#600", "G#600"}, {"X#", "X#"}, {"X##5", "X##5"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.Clear(NoValue);
        EXPECT_FALSE(Parse(row.Line));
        EXPECT_EQ(Reported(), std::vector<int>{31});
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_TRUE(WordsSet().empty());
    }
}

TEST_F(ParserTest, ToolNumbers)
{
    FVars.SetVar(1, 4);
    FVars.SetVar(5, 100);
    FVars.SetVar(6, 101);
    struct Row {
        const char *Line;
        bool Ok;
        // Three or more digits keep all but the last two as the tool: 0305 and 305 give 3, 999
        // gives 9, 100 gives 1. T12 stays 12. T#100 gives 4, the value of #1, as the same cut of
        // the text would give. #5 holding 100 gives tool 100, and #6 holding 101 is refused.
        int Tool;
    } rows[] = {{"T0305", true, 3}, {"T305", true, 3},  {"T999", true, 9},  {"T12", true, 12},
                {"T#100", true, 4}, {"T#5", true, 100}, {"T#6", false, 0},  {"T12345", false, 0},
                {"T100", true, 1},  {"T0", true, 0},
                // A tool number has no fraction: the point is not cut away
                // as if it were offset digits.
                {"T4.5", false, 0}, {"T4.", false, 0},  {"T04.5", false, 0}, {"T1.0", false, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.Clear(NoValue);
        EXPECT_EQ(Parse(row.Line), row.Ok);
        EXPECT_EQ(FBlock.GroupSet[gTool], row.Ok);
        if (row.Ok) {
            EXPECT_EQ(FBlock.Groups[gTool], row.Tool);
            EXPECT_EQ(FBlock.Words[wT], row.Tool);
        } else {
            EXPECT_EQ(Reported(), std::vector<int>{30});
        }
    }
}

// --- keywords and operator texts ---

TEST_F(ParserTest, BracketKeywords)
{
    const char *names[] = {"BILLET", "EDGEMOVE", "TOOLDEF", "CLEAR", "STEP", "NOSTEP",
                           "SHOW", "NOSHOW"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        FBlock.Clear(NoValue);
        EXPECT_TRUE(Parse(std::string("[") + names[i] + "]"));
        // A keyword's group value is its place in the table; a bracket line programs no G word, so
        // the G value stays -1000 and its flag stays off.
        EXPECT_EQ(FBlock.Groups[gKeyword], i);
        EXPECT_TRUE(FBlock.GroupSet[gKeyword]);
        EXPECT_EQ(FBlock.Words[wG], -1000);
        EXPECT_FALSE(FBlock.WordSet[wG]);
    }
    // A keyword is matched in small letters too, and the words after it are still read.
    EXPECT_TRUE(Parse("[billet X100 Y50 Z-20]"));
    EXPECT_EQ(FBlock.Groups[gKeyword], 0);
    EXPECT_EQ(FBlock.Words[wX], 100);
    EXPECT_EQ(FBlock.Words[wZ], -20);
}

TEST_F(ParserTest, SubprogramAndOperatorTexts)
{
    struct Row {
        const char *Line;
        int Word;
        const char *Rest;
    } rows[] = {{"[SUBPROGRAM 1000 PART]", wBracket, "1000 PART]"},
                {"[subprogram 22 lower.fnc]", wBracket, "22 lower.fnc]"},
                {"! CHECK TOOL", wMessage, "CHECK TOOL"},
                {"N5 ? Ready to go?", wQuestion, "Ready to go?"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.Clear(NoValue);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_EQ(FBlock.RestOfLine, row.Rest);
        EXPECT_TRUE(FBlock.WordSet[row.Word]);
        EXPECT_EQ(FBlock.Words[wG], -1000);
    }
    EXPECT_TRUE(Parse("[SUBPROGRAM 1000 PART]"));
    EXPECT_EQ(FBlock.Groups[gKeyword], 8);
    // After SUBPROGRAM, and after "!", the rest is plain text: no N or X word is read from it.
    EXPECT_FALSE(FBlock.WordSet[wN]); // the text after the keyword is not parsed
    EXPECT_TRUE(Parse("! X5 Y6"));
    EXPECT_FALSE(FBlock.WordSet[wX]);
}

// --- macro statements ---

TEST_F(ParserTest, AssignmentsEvaluateLeftToRight)
{
    FVars.SetVar(2, 10);
    FVars.SetVar(3, 4);
    FVars.SetVar(5, 7);
    struct Row {
        const char *Line;
        int Var;
        const char *Text;
    } rows[] = {
        {"#1=-2+3", 1, "1"},
        {"#1 = 10 / 4", 1, "2.5"},
        {"#1=SIN 30", 1, "0.5"},
        {"#1=5+SIN 30", 1, "5.5"},
        {"#1=2*3+4", 1, "10"},
        {"#1=10-2-3", 1, "5"},
        {"#1=12/2/3", 1, "2"},
        {"#1=[2+3]*4", 1, "20"},
        {"#1=SQRT[16]+1", 1, "5"},
        {"#1=3-2", 1, "1"},
        {"#1=#2-#3", 1, "6"},
        {"#1=5-#3", 1, "1"},
        {"#1=-#3", 1, "-4"},
        {"#1=2*-3", 1, "-6"},
        {"#1=COS 60", 1, "0.5"},
        {"#1=TAN 45", 1, "1"},
        {"#1=ATAN 1 1", 1, "0.785398163397448"},
        {"#1=ATAN 1 -1", 1, "2.35619449019234"},
        {"#1=SQRT 16", 1, "4"},
        {"#1=ABS -3", 1, "3"},
        {"#1=ROUND 2.5", 1, "2"},
        {"#1=ROUND 3.5", 1, "4"},
        {"#1=ROUND -2.5", 1, "-2"},
        {"#1=SQRT ABS -9", 1, "3"},
        {"#1=1/3", 1, "0.333333333333333"},
        {"#1=[#2+1]*2", 1, "22"},
        {"#1=5 (SET FIVE", 1, "5"},
        {"N10 #101=4", 101, "4"},
        {"##5=9", 7, "9"},
        {"#500=-1.5", 500, "-1.5"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        // #1 is set to 99 before each row, so a row that stored nothing would show 99.
        FVars.SetVar(1, 99);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_TRUE(FReports.empty());
        EXPECT_EQ(FVars.VarText(row.Var), row.Text);
    }
}

// The left-to-right rule stays, but a statement whose value under it is not
// its value on a control (products before sums, brackets grouping) stops
// the run: message 52 quotes the line and both values, and nothing is stored.
TEST_F(ParserTest, AssignmentsThatReadTwoWaysAreRefused)
{
    FVars.SetVar(1, 10);
    FVars.SetVar(2, 5);
    FVars.SetVar(3, 2);
    FVars.SetVar(140, 20);
    FVars.SetVar(142, 6);
    struct Row {
        const char *Line;
        int Var;
        const char *Detail;
    } rows[] = {
        {"#4=#1+#2*#3", 4, "30 left to right, 20 by precedence: #4 = #1 +#2 * #3"},
        {"#146=[SQRT[#140/2*#140/2-#142*#142]]", 146,
         "98.1640786499874 left to right, 8 by precedence: "
         "#146 = [ SQRT [ #140 / 2 * #140 / 2 -#142 * #142 ] ]"},
        {"#5=2+3*4", 5, "20 left to right, 14 by precedence: #5 = 2 +3 * 4"},
        {"#5=1+2*3-4/2", 5, "2.5 left to right, 5 by precedence: #5 = 1 +2 * 3 -4 / 2"},
        {"#5=10-[2+3]", 5, "11 left to right, 5 by precedence: #5 = 10 - [ 2 +3 ]"},
        {"#5=SIN[30+60]", 5, "60.5 left to right, 1 by precedence: #5 = SIN [ 30 +60 ]"},
        {"#5=#1-#2*2", 5, "10 left to right, 0 by precedence: #5 = #1 -#2 * 2"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(row.Var, 99);
        FBlock.LineNumber = 12;
        EXPECT_TRUE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{52});
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_EQ(FReports[0].Line, 12);
        EXPECT_EQ(FVars.VarText(row.Var), "99");
    }
}

TEST_F(ParserTest, AssignmentsToNoVariableAreIgnoredQuietly)
{
    // #0 and #600 are no variables: the line still returns true, with no report and no box.
    EXPECT_TRUE(Parse("#0=5"));
    EXPECT_EQ(FVars.GetVarValue(0), 0);
    EXPECT_TRUE(Parse("#600=5"));
    EXPECT_TRUE(FReports.empty());
    EXPECT_TRUE(FBoxes.Log().empty());
}

// Each refusal says why before it quotes the statement: the operator sees
// the division by zero or the literal too long, not only that the
// structure is invalid.
TEST_F(ParserTest, MacroFaultsReportMessage52WithTheirReasonAndStoreNothing)
{
    FVars.SetVar(2, 0);
    FVars.SetVar(3, 1E30);
    struct Row {
        const char *Line;
        const char *Detail;
    } rows[] = {
        {"#1 = 5/0", "division by zero: 5 / 0: #1 = 5 / 0"},
        {"#1=5/#2", "division by zero: 5 / 0: #1 = 5 / #2"},
        {"#1=4/[2-2]", "division by zero: 4 / 0: #1 = 4 / [ 2 -2 ]"},
        {"#1=SQRT -4", "the square root of -4, a negative number, has no value: #1 = SQRT -4"},
        {"#1=SQRT[1-2]",
         "the square root of -1, a negative number, has no value: #1 = SQRT [ 1 -2 ]"},
        {"#1=TAN 90", "the tangent of 90 degrees has no value: #1 = TAN 90"},
        {"#1=TAN -90", "the tangent of -90 degrees has no value: #1 = TAN -90"},
        {"#1=TAN 270", "the tangent of 270 degrees has no value: #1 = TAN 270"},
        {"#1=2+", "\"+\" has no value after it: #1 = 2 +"},
        {"#1=5+SIN", "SIN has no value after it: #1 = 5 + SIN"},
        {"#1=2 3", "two values with no operator between them: 2 3: #1 = 2 3"},
        {"#1=* 5", "\"*\" has no value before it: #1 = * 5"},
        {"#1=5+#600",
         "#600 names no macro variable (#1 to #33, #100 to #149, #500 to #531): #1 = 5 +#600"},
        {"#1=12345678901", "12345678901 has more than 9 characters: #1 = 12345678901"},
        {"#1=1.23456789", "1.23456789 has more than 9 characters: #1 = 1.23456789"},
        {"#1=1.2.3", "1.2.3 is no number: #1 = 1.2.3"},
        {"#1=ROUND 1E39", "E is not a word of the macro language: #1 = ROUND 1 E 39"},
        {"#1=ROUND[#3*#3]", "1E+60 is too large to round: #1 = ROUND [ #3 * #3 ]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(1, 99);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_EQ(Reported(), std::vector<int>{52});
        // The report line is whatever LineNumber the block holds, since this test never sets one.
        EXPECT_EQ(FReports[0].Line, FBlock.LineNumber);
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        // Unlike the word errors, every macro fault here puts up a box, although
        // ShowErrorDialogueBox is left as the fixture has it.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Macro programming structure is invalid"});
        EXPECT_EQ(FVars.VarText(1), "99");
    }
    // The exact limit of a literal still reads.
    EXPECT_TRUE(Parse("#1=1.2345678"));
    EXPECT_TRUE(FReports.empty());
    EXPECT_EQ(FVars.VarText(1), "1.2345678");
}

// A word the macro language does not have stops the run naming it: passed
// over, FIX[10/3] stored 3.333 and LN[100] stored 100. The functions of the
// dialect are SIN COS TAN ATAN SQRT ABS ROUND.
TEST_F(ParserTest, AWordTheMacroLanguageLacksIsRefusedNamingIt)
{
    FVars.SetVar(1, 10);
    struct Row {
        const char *Line;
        const char *Word;
    } rows[] = {
        {"#3=FIX[10/3]", "FIX"},
        {"#3=FIX[#1/3]*3", "FIX"},
        {"#3=FUP[10/3]", "FUP"},
        {"#3=ASIN[0.5]", "ASIN"},
        {"#3=ACOS[0.5]", "ACOS"},
        {"#3=LN[100]", "LN"},
        {"#3=EXP[1]", "EXP"},
        {"#3 = 2 + BCD[#1]", "BCD"},
        {"#3=#1 X5", "X"},
        {"N30 #3=#1 EQ 2", "EQ"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(3, 99);
        FBlock.LineNumber = 14;
        EXPECT_TRUE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{52});
        // rfind from position 0 tests whether the detail starts with the word's refusal; the
        // quoted statement after it is not compared.
        EXPECT_EQ(FReports[0].Detail.rfind(std::string(row.Word) +
                                               " is not a word of the macro language: ",
                                           0),
                  0u)
            << FReports[0].Detail;
        EXPECT_EQ(FReports[0].Line, 14);
        EXPECT_EQ(FVars.VarText(3), "99");
    }
}

// Brackets that do not pair have no reading on a control: refused, and the
// left-to-right value is not stored in place of one.
TEST_F(ParserTest, AnAssignmentWithUnpairedBracketsIsRefused)
{
    FVars.SetVar(1, 1);
    FVars.SetVar(2, 2);
    FVars.SetVar(3, 3);
    for (const char *line : {"#4=[#1+#2]]*#3", "#4=[#1+#2", "#4=[[#1+#2]*#3", "#4=#1]"}) {
        SCOPED_TRACE(line);
        FVars.SetVar(4, 99);
        EXPECT_TRUE(Parse(line));
        ASSERT_EQ(Reported(), std::vector<int>{52});
        EXPECT_EQ(FReports[0].Detail.rfind(
                      "no reading with paired brackets, * and / before + and -: #4 = ", 0),
                  0u)
            << FReports[0].Detail;
        EXPECT_EQ(FVars.VarText(4), "99");
    }
    // Paired brackets give (1 + 2) * 3 = 9 under both readings, so this one is stored.
    EXPECT_TRUE(Parse("#4=[#1+#2]*#3"));
    EXPECT_TRUE(FReports.empty());
    EXPECT_EQ(FVars.VarText(4), "9");
}

TEST_F(ParserTest, AnAssignmentWithNoValueStoresZero)
{
    for (const char *line : {"#1=", "#1 = SIN", "#1 = [ ]"}) {
        SCOPED_TRACE(line);
        FVars.SetVar(1, 99);
        EXPECT_TRUE(Parse(line));
        EXPECT_EQ(Reported(), std::vector<int>{52});
        // Unlike the other refusals, an empty expression replaces 99 with zero as well as
        // reporting message 52.
        EXPECT_EQ(FVars.GetVarValue(1), 0);
    }
}

TEST_F(ParserTest, AnUnreadableVariableNumberFallsBackToAnOrdinaryParse)
{
    // A "#" not followed by a readable variable number is not taken as an assignment; the line is
    // parsed as words, and "#X" is an unknown token (32).
    EXPECT_FALSE(Parse("#X=5"));
    EXPECT_EQ(Reported(), std::vector<int>{32});
    EXPECT_FALSE(Parse("##600=5")); // #600 holds no number to address by
    EXPECT_EQ(Reported(), std::vector<int>{32});
}

// The target of a GOTO is the value of what follows it, read as an
// assignment reads its expression: "GOTO [#1+5]" jumped to N5, the first
// value read, and "GOTO FIX[#1]" to the block of #1.
TEST_F(ParserTest, GotoCarriesItsTargetAsPWithM99)
{
    FVars.SetVar(1, 5);
    FVars.SetVar(5, 30);
    FVars.SetVar(6, 29.9999999999999);
    struct Row {
        const char *Line;
        int Target;
    } rows[] = {{"GOTO 20", 20},          {"N10 GOTO 20", 20},      {"goto #5", 30},
                {"GOTO [#1+5]", 10},      {"GOTO #1+5", 10},        {"GOTO [#1+5] (LOOP)", 10},
                {"GOTO [#5/3]*2", 20},    {"GOTO #6", 30},          {"GOTO ROUND #6", 30},
                {"GOTO 0", 0},            {"N5GOTO10", 10}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.Clear(NoValue);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_TRUE(FReports.empty()) << FReports[0].Detail;
        EXPECT_EQ(FBlock.Words[wP], row.Target);
        EXPECT_EQ(FBlock.Words[wM], 99);
        EXPECT_EQ(WordsSet(), (std::vector<int>{wP, wM}));
        EXPECT_TRUE(GroupsSet().empty());
    }
    // No target, a word the language lacks, or a value that is no block
    // number: message 52 naming it, and no jump.
    struct Refusal {
        const char *Line;
        const char *Detail;
    } refusals[] = {
        {"GOTO", "GOTO names no block: GOTO"},
        {"GOTO X", "X is not a word of the macro language: GOTO X"},
        {"GOTO X 40", "X is not a word of the macro language: GOTO X 40"},
        {"GOTO FIX[#1]", "FIX is not a word of the macro language: GOTO FIX [ #1 ]"},
        {"GOTO #600",
         "#600 names no macro variable (#1 to #33, #100 to #149, #500 to #531): GOTO #600"},
        {"GOTO -5", "-5 is no block number: GOTO -5"},
        {"GOTO [#1/2]", "2.5 is no block number: GOTO [ #1 / 2 ]"},
        {"GOTO 10.5", "10.5 is no block number: GOTO 10.5"},
        {"GOTO [300000*10000]", "3000000000 is no block number: GOTO [ 300000 * 10000 ]"},
        {"GOTO #1+5*2", "20 left to right, 15 by precedence: GOTO #1 +5 * 2"},
        {"GOTO [#1+5", "no reading with paired brackets, * and / before + and -: GOTO [ #1 +5"},
    };
    for (const auto &row : refusals) {
        SCOPED_TRACE(row.Line);
        FBlock.Clear(NoValue);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_EQ(Reported(), std::vector<int>{52});
        ASSERT_FALSE(FReports.empty());
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_TRUE(WordsSet().empty());
    }
}

TEST_F(ParserTest, IfRunsItsStatementWhenTheComparisonHolds)
{
    struct Row {
        const char *Cmp;
        bool Less, Equal, Greater; // holds for 4, 5 and 6 against 5
    } rows[] = {{"EQ", false, true, false}, {"NE", true, false, true},
                {"GT", false, false, true}, {"GE", false, true, true},
                {"LT", true, false, false}, {"LE", true, true, false}};
    for (const auto &row : rows) {
        for (int left : {4, 5, 6}) {
            SCOPED_TRACE(std::string(row.Cmp) + " " + std::to_string(left));
            FVars.SetVar(1, left);
            FVars.SetVar(2, 0);
            EXPECT_TRUE(Parse(std::string("IF [#1 ") + row.Cmp + " 5] THEN #2=1"));
            bool holds = left < 5 ? row.Less : left == 5 ? row.Equal : row.Greater;
            EXPECT_EQ(FVars.GetVarValue(2), holds ? 1 : 0);
            EXPECT_TRUE(FReports.empty());
        }
    }
}

// The statement after THEN keeps its own brackets: every assignment with
// a bracket was refused, its closing bracket dropped with the test's.
TEST_F(ParserTest, AnIfStatementKeepsItsBrackets)
{
    FVars.SetVar(1, 2);
    struct Row {
        const char *Line;
        int Var;
        const char *Text;
    } rows[] = {
        {"IF [#1 LT 3] THEN #5=SIN[30]", 5, "0.5"},
        {"IF [#1 LT 3] THEN #5=[#1+2]*3", 5, "12"},
        {"N40 IF [#1 EQ 2] THEN #5=[#1*3]+1", 5, "7"},
        {"IF [#1 LT 3] #5=ABS[-7]", 5, "7"},
        {"IF [#1 GT 3] THEN #5=SIN[30]", 5, "99"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(row.Var, 99);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_TRUE(FReports.empty()) << FReports[0].Detail;
        EXPECT_EQ(FVars.VarText(row.Var), row.Text);
    }
    FBlock.Clear(NoValue);
    // The GOTO after THEN reads its bracketed target: #1 + 10 = 12.
    EXPECT_TRUE(Parse("IF [#1 LT 3] THEN GOTO [#1+10]"));
    EXPECT_EQ(FBlock.Words[wP], 12);
    EXPECT_TRUE(FBlock.WordSet[wM]);
    // Its brackets still pair, as an assignment's on a line of its own.
    FVars.SetVar(5, 99);
    EXPECT_TRUE(Parse("IF [#1 LT 3] THEN #5=SIN[30"));
    ASSERT_EQ(Reported(), std::vector<int>{52});
    EXPECT_EQ(FReports[0].Detail,
              "no reading with paired brackets, * and / before + and -: #5 = SIN [ 30");
    EXPECT_EQ(FVars.VarText(5), "99");
}

TEST_F(ParserTest, IfStatementsMayMoveJumpOrFail)
{
    EXPECT_TRUE(Parse("N5 IF [1 LT 2] THEN G1 X5"));
    EXPECT_EQ(FBlock.Groups[gMotion], 1);
    EXPECT_EQ(FBlock.Words[wX], 5);
    EXPECT_TRUE(Parse("IF [1 EQ 1] THEN GOTO 100"));
    EXPECT_EQ(FBlock.Words[wP], 100);
    EXPECT_TRUE(FBlock.WordSet[wM]);
    EXPECT_TRUE(Parse("IF [#600 EQ 9000000000] THEN #3=1")); // no variable reads as 9e9
    EXPECT_EQ(FVars.GetVarValue(3), 1);

    struct Row {
        const char *Line;
        const char *Detail;
    } rows[] = {
        {"IF #1 EQ 5", "the test of an IF stands in brackets: IF [#1 LT 5] THEN ...: IF #1 EQ 5"},
        {"IF [#1 XX 5] THEN #2=1",
         "XX is no comparison: EQ NE GT GE LT LE: IF [ #1 XX 5 ] THEN #2 = 1"},
        {"IF [#1 EQ", "a test holds one value on each side of its comparison: IF [ #1 EQ"},
        {"IF", "the test of an IF stands in brackets: IF [#1 LT 5] THEN ...: IF"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(2, 0);
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_EQ(Reported(), std::vector<int>{52});
        ASSERT_FALSE(FReports.empty());
        EXPECT_EQ(FReports[0].Detail, row.Detail);
        EXPECT_EQ(FVars.GetVarValue(2), 0);
    }
}

// An IF test compares one value with another: a function or a sum on a
// side has no value of its own and decided the test on a stray number (a
// word that is no number counted as 9e9); refused naming what stands there,
// and the statement is not run.
TEST_F(ParserTest, AnIfTestOfMoreThanTwoValuesIsRefused)
{
    FVars.SetVar(1, 4);
    struct Row {
        const char *Line;
        const char *Detail; // the start of it
    } rows[] = {
        {"IF [FIX[#1] LT 5] THEN #2=1", "FIX is not a word of the macro language: IF [ FIX"},
        {"IF [#1 LT LN [100]] THEN #2=1", "LN is not a word of the macro language: IF [ #1 LT LN"},
        {"IF [#1 LT #1+1] THEN #2=1",
         "a test holds one value on each side of its comparison: IF [ #1 LT #1 +1 ]"},
        {"N20 IF [#1 LT 5 THEN #2=1",
         "a test holds one value on each side of its comparison: N 20 IF [ #1 LT 5 THEN"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FVars.SetVar(2, 0);
        FBlock.LineNumber = 21;
        EXPECT_TRUE(Parse(row.Line));
        ASSERT_EQ(Reported(), std::vector<int>{52});
        EXPECT_EQ(FReports[0].Detail.rfind(row.Detail, 0), 0u) << FReports[0].Detail;
        EXPECT_EQ(FReports[0].Line, 21);
        EXPECT_EQ(FVars.GetVarValue(2), 0);
    }
}

TEST_F(ParserTest, EveryMCodeOfALineIsKeptInItsOrder)
{
    struct Row {
        const char *Line;
        std::vector<int> Codes;
        int Last; // the record's M word
    } rows[] = {
        {"G0 X1.0 Y1.0 S1000 M3 M8", {3, 8}, 8},
        {"M05 M09", {5, 9}, 9},
        {"M98 P3202 M08", {98, 8}, 8},
        {"N10 G1 X5 F100 M8 (CUT)", {8}, 8},
        {"T1 M6 M3 S800 M8", {6, 3, 8}, 8},
        {"G1 X5", {}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Line);
        FBlock.Words[wM] = 0;
        EXPECT_TRUE(Parse(row.Line));
        EXPECT_TRUE(FReports.empty());
        EXPECT_EQ(FParser.MCodes(), row.Codes);
        EXPECT_EQ(FBlock.Words[wM], row.Last);
    }
}

TEST_F(ParserTest, ASkippedBlockCarriesOutNoneOfItsMCodes)
{
    FParser.BlockSkip = true;
    // With BlockSkip on, a slashed line gives no M codes at all.
    EXPECT_TRUE(Parse("/M3 M8"));
    EXPECT_TRUE(FParser.MCodes().empty());
}

// The order a control carries out the codes of one block: set-up codes
// before the move (the last of them rides on it), stops and ends after it,
// a call or return after everything.
TEST(ParserMCodeOrder, ControlOrderOfTheCodesOfOneBlock)
{
    using TStep = CNCLineParser::TMCodeStep;
    struct Row {
        const char *Name;
        std::vector<int> Codes;
        // The rows show the rule. Set-up codes (3, 4, 6, 8) come before the move, with tool change
        // 6 moved to the front and the last code riding on the move. When a code such as 5 or 9 is
        // present, the move goes first carrying NoMoveCode, and those codes follow. 98, 99, 30 and
        // optional stop 1 come after everything.
        std::vector<std::pair<int, bool>> Steps; // code, with the move
    } rows[] = {
        {"spindle and coolant on", {3, 8}, {{3, false}, {8, true}}},
        {"coolant then spindle as written", {8, 3}, {{8, false}, {3, true}}},
        {"spindle and coolant off", {5, 9}, {{NoMoveCode, true}, {5, false}, {9, false}}},
        {"call after coolant", {98, 8}, {{8, true}, {98, false}}},
        {"end after coolant off", {30, 9}, {{NoMoveCode, true}, {9, false}, {30, false}}},
        {"tool change, spindle, coolant", {6, 3, 8}, {{6, false}, {3, false}, {8, true}}},
        {"tool change before the spindle written first", {3, 6}, {{6, false}, {3, true}}},
        {"tool change before a counter-clockwise spindle and coolant",
         {8, 4, 6},
         {{6, false}, {8, false}, {4, true}}},
        {"coolant on, optional stop", {8, 1}, {{8, true}, {1, false}}},
        {"return after spindle off", {99, 5}, {{NoMoveCode, true}, {5, false}, {99, false}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        std::vector<TStep> steps;
        CNCLineParser::OrderMCodes(row.Codes, steps);
        std::vector<std::pair<int, bool>> got;
        for (const TStep &step : steps)
            got.emplace_back(step.MCode, step.WithMove);
        EXPECT_EQ(got, row.Steps);
    }
}

TEST_F(ParserTest, ParserWithoutAStoreReadsZeroAndDropsAssignments)
{
    CNCLineParser editorParser;
    TCNC_Groups block;
    // Without a store every variable reads zero, but #600 is still refused. An assignment returns
    // true and is dropped, and IF [#1 EQ 0] holds because #1 reads 0.
    EXPECT_TRUE(editorParser.ParseLine("X#101 Y-#2", block));
    EXPECT_EQ(block.Words[wX], 0);
    EXPECT_EQ(block.Words[wY], 0);
    EXPECT_FALSE(editorParser.ParseLine("X#600", block));
    EXPECT_TRUE(editorParser.ParseLine("#1=5", block));
    EXPECT_TRUE(editorParser.ParseLine("IF [#1 EQ 0] THEN X7", block));
    EXPECT_EQ(block.Words[wX], 7);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Every line of the demo program parses without a report: its set-up codes
// are spread over two blocks, as a block takes at most four G codes.
TEST_F(ParserTest, TheDemoProgramParses)
{
    std::ifstream file(std::string(ORV_DATA_DIR) + "/programs/demo.fnc");
    ASSERT_TRUE(file.good());
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) {
        SCOPED_TRACE(line);
        // Lines are numbered from 1 so that any report points to the file's line.
        FBlock.LineNumber = ++lines;
        EXPECT_TRUE(Parse(line));
        EXPECT_EQ(Reported(), std::vector<int>{});
    }
    EXPECT_GT(lines, 5);
    // Group 23 holds the last M code read, so the final line's M30 is left there.
    EXPECT_EQ(FBlock.Groups[gMCode], 30); // the program ends with M30
}

} // namespace
} // namespace orv
