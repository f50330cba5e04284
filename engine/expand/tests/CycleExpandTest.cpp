#include "engine/expand/tests/CycleExpandRig.h"

#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::DescribeAll;
using test::TCycleRig;
using test::TTempDir;

std::string Replace(std::string Text, const std::string &From, const std::string &To)
{
    for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
        Text.replace(At, From.size(), To);
    return Text;
}

struct TMode {
    const char *Name;
    int AbsInc, ReturnLevel;
    double R;
    const char *Return, *Bottom; // expected levels
    const char *Approach;        // the way to the hole, down to the R level Z 2
};

// Every cycle of the default "cycles.ini" on the hole X 10 Y 10 from the
// initial level Z 20, with R and Z as the block gives them (R 2 Z -5 in
// G90; R -18 Z -5 from the initial level in G91), Q 10 and P 250. The tool
// crosses to the hole at the height it stands at, then goes down to R.
TEST(CycleExpandDefaults, EveryCycleInG98G99G90G91)
{
    const TMode Modes[] = {
        {"G90 G99", 90, 99, 2, "2", "-5", "G0 H; G0 H Z2"},
        {"G90 G98", 90, 98, 2, "20", "-5", "G0 H Z20; G0 H Z2"},
        {"G91 G99", 91, 99, -18, "2", "-3", "G0 H; G0 H Z2"},
        {"G91 G98", 91, 98, -18, "20", "-3", "G0 H Z20; G0 H Z2"},
    };
    const std::pair<int, const char *> Cycles[] = {
        {73, "A; G1 H Zb; G0 H Zr"},
        {74, "A; G1 H Zb; G4 P250 Zb; M3 Zb; G1 H Zr; M4 Zr"},
        {76, "A; G1 H Zb; G4 P250 Zb; M19 Zb; G0 X20 Y10 Zb; G0 X20 Y10 Zr; G0 H Zr; M3 Zr"},
        {81, "A; G1 H Zb; G0 H Zr"},
        {82, "A; G1 H Zb; G4 P250 Zb; G0 H Zr"},
        {83, "A; G1 H Zb; G0 H Zr"},
        {84, "A; G1 H Zb; G4 P250 Zb; M4 Zb; G1 H Zr; M3 Zr"},
        {85, "A; G1 H Zb; G1 H Zr"},
        {86, "A; G1 H Zb; G0 H Zr"},
        {87, "A; G1 H Zb; G4 P250 Zb; M19 Zb; G0 X0 Y10 Zb; G0 X0 Y10 Zr; G0 H Zr; M3 Zr"},
        {89, "A; G1 H Zb; G4 P250 Zb; G1 H Zr"},
    };
    for (const auto &Mode : Modes) {
        for (const auto &[Cycle, Steps] : Cycles) {
            SCOPED_TRACE(std::string(Mode.Name) + " G" + std::to_string(Cycle));
            TCycleRig Rig;
            Rig.StartAbove();
            Rig.Feed.Block()
                .G(gAbsInc, Mode.AbsInc)
                .G(gReturnLevel, Mode.ReturnLevel)
                .G(gCannedCycle, Cycle)
                .X(10)
                .Y(10)
                .Z(-5)
                .W(wR, Mode.R)
                .W(wQ, 10)
                .W(wP, 250)
                .F(100);
            Rig.Feed.Current().Words[wIncX] = Mode.AbsInc == 91 ? 10 : 0;
            Rig.Feed.Current().Words[wIncY] = Mode.AbsInc == 91 ? 10 : 0;
            std::string Expected = Replace(Steps, "A", Mode.Approach);
            Expected = Replace(Expected, "H", "X10 Y10");
            Expected = Replace(Expected, "Zr", std::string("Z") + Mode.Return);
            Expected = Replace(Expected, "Zb", std::string("Z") + Mode.Bottom);
            const auto Out = Rig.Run();
            EXPECT_EQ(DescribeAll(Out, 1), Expected);
            EXPECT_TRUE(Rig.Errors.Reports.empty());
            for (size_t Index = 1; Index < Out.size(); ++Index)
                EXPECT_EQ(Out[Index].LineNumber, 2);
        }
    }
}

// The tool crosses to a hole at the height it stands at and goes down to R
// before the feed: from the initial level Z 20 that is no diagonal rapid
// down to R (G99), and no feed all the way down from Z 20 (G98).
TEST(CycleExpand, DrillingAtTheRLevelAndTheInitialLevel)
{
    struct TCase {
        int ReturnLevel;
        const char *Expected;
        const char *FirstText;
    };
    const TCase Cases[] = {
        {99,
         "G0 X10 Y10; G0 X10 Y10 Z2; G1 X10 Y10 Z-5; G0 X10 Y10 Z2; "
         "G0 X20 Y10 Z2; G1 X20 Y10 Z-5; G0 X20 Y10 Z2",
         "G0 X10.000 Y10.000 "},
        {98,
         "G0 X10 Y10 Z20; G0 X10 Y10 Z2; G1 X10 Y10 Z-5; G0 X10 Y10 Z20; "
         "G0 X20 Y10 Z20; G0 X20 Y10 Z2; G1 X20 Y10 Z-5; G0 X20 Y10 Z20",
         "G0 X10.000 Y10.000 Z20.000 "},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.ReturnLevel);
        TCycleRig Rig;
        Rig.StartAbove();
        Rig.Feed.Block()
            .G(gReturnLevel, Case.ReturnLevel)
            .G(gCannedCycle, 81)
            .X(10)
            .Y(10)
            .Z(-5)
            .W(wR, 2)
            .F(100);
        Rig.Feed.Block().X(20); // the next hole keeps the bottom -5
        const auto Out = Rig.Run();
        EXPECT_EQ(DescribeAll(Out, 1), Case.Expected);
        ASSERT_GE(Out.size(), 4u);
        EXPECT_EQ(Out[1].GeneratedText, Case.FirstText);
        EXPECT_EQ(Out[2].GeneratedText, "G0 Z2.000 ");
        EXPECT_EQ(Out[3].GeneratedText, "G1 Z-5.000 ");
    }
}

// A hole after a cycle that left the tool below the return level (its
// section ends at the bottom): the tool rises first, then crosses; never
// sideways out of the hole.
TEST(CycleExpand, AToolBelowTheReturnLevelRisesBeforeItCrosses)
{
    TTempDir Folder;
    Folder.Write("cycles.ini", "[81]\r\nRAPID XYZ=\r\nCUT Z=\r\n");
    TCycleRig Rig(Folder.Path());
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(1).Y(1).Z(-2).W(wR, 2);
    Rig.Feed.Block().X(2);
    const auto Out = Rig.Run();
    EXPECT_EQ(DescribeAll(Out, 1), "G0 X1 Y1; G0 X1 Y1 Z2; G1 X1 Y1 Z-2; "
                                   "G0 X1 Y1 Z2; G0 X2 Y1 Z2; G1 X2 Y1 Z-2");
    ASSERT_EQ(Out.size(), 7u);
    EXPECT_FALSE(Out[4].WordSet[wX] || Out[4].WordSet[wY]) << "the rise moves Z alone";
    EXPECT_EQ(Out[4].GeneratedText, "G0 Z2.000 ");
}

TEST(CycleExpand, G91RepeatsStepOnByTheIncrement)
{
    TCycleRig Rig;
    Rig.Feed.Block().G(gMotion, 0).X(0).Y(0).Z(20);
    Rig.Feed.Block().G(gAbsInc, 91).G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Z(-5).W(wR, -18).W(wK, 3);
    Rig.Feed.Current().Words[wIncX] = 10;
    Rig.Feed.Current().Words[wIncY] = 0;
    EXPECT_EQ(DescribeAll(Rig.Run(), 1),
              "G0 X10 Y0; G0 X10 Y0 Z2; G1 X10 Y0 Z-3; G0 X10 Y0 Z2; "
              "G0 X20 Y0 Z2; G1 X20 Y0 Z-3; G0 X20 Y0 Z2; "
              "G0 X30 Y0 Z2; G1 X30 Y0 Z-3; G0 X30 Y0 Z2");
}

TEST(CycleExpand, G90RepeatsDrillTheSameHole)
{
    TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2).W(wK, 2);
    EXPECT_EQ(DescribeAll(Rig.Run(), 1),
              "G0 X10 Y10; G0 X10 Y10 Z2; G1 X10 Y10 Z-5; G0 X10 Y10 Z2; "
              "G0 X10 Y10 Z2; G1 X10 Y10 Z-5; G0 X10 Y10 Z2");
}

struct TPeckCase {
    const char *Name;
    int Cycle;
    double Bottom, Q;
    const char *Expected; // after the way down to R (Z 2), before RAPID R
};

// Each peck goes Q deeper than the last, counted from the R level (where
// the feed starts), never below the bottom; G91 gives R and Z from the
// initial level Z 20. Work zero on the table (bottom above Z 0) and on the
// top face (bottom below Z 0) alike.
TEST(CycleExpandPecks, PecksCountFromTheRLevel)
{
    const TPeckCase Cases[] = {
        {"PECK Z", 83, -10, 3,
         "G1 Z-1; G0 Z2; G0 Z0; G1 Z-4; G0 Z2; G0 Z-3; G1 Z-7; G0 Z2; G0 Z-6; G1 Z-10"},
        {"RAPID PECK Z", 73, -10, 3, "G1 Z-1; G0 Z0; G1 Z-4; G0 Z-3; G1 Z-7; G0 Z-6; G1 Z-10"},
        {"PECK Z, depth a multiple of Q", 83, -7, 3, "G1 Z-1; G0 Z2; G0 Z0; G1 Z-4; G0 Z2; G0 Z-3; G1 Z-7"},
        {"PECK Z, one peck", 83, 0, 3, "G1 Z0"},
        {"RAPID PECK Z, depth a multiple of Q", 73, -4, 3, "G1 Z-1; G0 Z0; G1 Z-4"},
        {"PECK Z, rounding of Q 0.1 into 0.3", 83, 1.7, 0.1,
         "G1 Z1.9; G0 Z2; G0 Z2.9; G1 Z1.8; G0 Z2; G0 Z2.8; G1 Z1.7"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCycleRig Rig;
        Rig.StartAbove();
        Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, Case.Cycle).X(0).Y(0).Z(Case.Bottom).W(wR, 2).W(wQ, Case.Q);
        const auto Out = Rig.Run();
        EXPECT_TRUE(Rig.Errors.Reports.empty());
        ASSERT_GE(Out.size(), 4u);
        std::string Pecks;
        for (size_t Index = 3; Index + 1 < Out.size(); ++Index) {
            const auto &Block = Out[Index];
            char Text[40];
            std::snprintf(Text, sizeof Text, "G%d Z%g", Block.Groups[gMotion],
                          static_cast<double>(Block.Words[wZ]));
            Pecks += (Pecks.empty() ? "" : "; ") + std::string(Text);
            EXPECT_GE(WordValue(Block, wZ), Case.Bottom - 1e-12);
        }
        EXPECT_EQ(Pecks, Case.Expected);
    }
}

// Shop holes with the part zero on the table: a 30 mm part, R 2 above it.
// The first peck of G83 goes Q below R, never down from Z 0.
TEST(CycleExpandPecks, ShopHolesPeckFromAboveThePart)
{
    struct TCase {
        const char *Name;
        int AbsInc;
        double Z, R, Q;
        const char *Feeds; // every feed move of the hole
    };
    const TCase Cases[] = {
        {"G90, bottom above Z 0", 90, 5, 32, 3,
         "29 26 23 20 17 14 11 8 5"},
        {"G90, bottom below Z 0", 90, -5, 32, 10, "22 12 2 -5"},
        // G91: R from the initial level 40, Z from R.
        {"G91, bottom above Z 0", 91, -27, -8, 9, "23 14 5"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCycleRig Rig;
        Rig.Feed.Block().G(gMotion, 0).X(0).Y(0).Z(40);
        Rig.Feed.Block().G(gAbsInc, Case.AbsInc).G(gReturnLevel, 99).G(gCannedCycle, 83)
            .X(10).Y(10).Z(Case.Z).W(wR, Case.R).W(wQ, Case.Q).F(100);
        const auto Out = Rig.Run();
        EXPECT_TRUE(Rig.Errors.Reports.empty());
        std::string Feeds;
        for (const auto &Block : Out)
            if (Block.Groups[gMotion] == 1) {
                char Text[32];
                std::snprintf(Text, sizeof Text, "%g", static_cast<double>(Block.Words[wZ]));
                Feeds += (Feeds.empty() ? "" : " ") + std::string(Text);
            }
        EXPECT_EQ(Feeds, Case.Feeds);
    }
}

// A cycle block that would drill somewhere the program does not say stops
// the run naming the word; nothing of it is emitted.
TEST(CycleExpand, BlocksThatCannotDrillWhereTheySayAreRefused)
{
    struct TCase {
        const char *Name;
        int Plane, Comp, Cycle;
        bool GiveZ, GiveR, GiveQ;
        double Q;
        const char *Detail, *Message;
    };
    const char *Plane = "Canned cycles drill along Z: select the XY plane (G17) first";
    const char *Comp =
        "A canned cycle cannot run with cutter compensation on: cancel it (G40) first";
    const char *Peck = "A peck drilling cycle needs a peck depth Q above 0";
    const TCase Cases[] = {
        {"G18", 18, 40, 81, true, true, false, 0, "G18", Plane},
        {"G19", 19, 40, 83, true, true, true, 2, "G19", Plane},
        {"G41", 17, 41, 81, true, true, false, 0, "G41", Comp},
        {"G42", 17, 42, 82, true, true, false, 0, "G42", Comp},
        {"first block without Z", 17, 40, 81, false, true, false, 0, "Z",
         "The first block of a canned cycle must give the hole depth Z"},
        {"first block without R", 17, 40, 81, true, false, false, 0, "R",
         "The first block of a canned cycle must give the R level"},
        {"G83 without Q", 17, 40, 83, true, true, false, 0, "Q", Peck},
        {"G83 with Q0", 17, 40, 83, true, true, true, 0, "Q0", Peck},
        {"G73 with a negative Q", 17, 40, 73, true, true, true, -2, "Q-2", Peck},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCycleRig Rig;
        Rig.StartAbove();
        auto &Block = Rig.Feed.Block()
                          .G(gPlane, Case.Plane)
                          .G(gCutterComp, Case.Comp)
                          .G(gCannedCycle, Case.Cycle)
                          .X(10)
                          .Y(10);
        if (Case.GiveZ)
            Block.Z(-5);
        if (Case.GiveR)
            Block.W(wR, 2);
        if (Case.GiveQ)
            Block.W(wQ, Case.Q);
        const auto Out = Rig.Run();
        EXPECT_EQ(Out.size(), 1u) << "no hole";
        ASSERT_EQ(Rig.Errors.Reports.size(), 1u);
        EXPECT_EQ(Rig.Errors.Reports[0].Line, 2);
        EXPECT_EQ(Rig.Errors.Reports[0].Detail, Case.Detail);
        EXPECT_EQ(Rig.Errors.Reports[0].Message, Case.Message);
    }
}

// Z, R and Q hold for the holes after the first until G80; a new cycle
// after G80 needs them again.
TEST(CycleExpand, LaterHolesKeepTheCyclesWordsUntilG80)
{
    TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 83).X(10).Y(10).Z(-7).W(wR, 2).W(wQ, 3);
    Rig.Feed.Block().X(20);
    Rig.Feed.Block().G(gCannedCycle, 80);
    Rig.Feed.Block().G(gCannedCycle, 81).X(30).Y(10);
    const auto Out = Rig.Run();
    ASSERT_EQ(Rig.Errors.Reports.size(), 1u);
    EXPECT_EQ(Rig.Errors.Reports[0].Line, 5);
    EXPECT_EQ(Rig.Errors.Reports[0].Detail, "Z");
    size_t SecondHole = 0;
    for (const auto &Block : Out)
        SecondHole += Block.LineNumber == 3 && Block.Groups[gMotion] == 1 ? 1 : 0;
    EXPECT_EQ(SecondHole, 3u); // two pecks and the bottom
}

// Shifting a boring bar off the wall needs the spindle stopped and oriented
// first: a section that shifts it while it turns is refused; the bar leaves
// the bore straight up where it was shifted to, and goes back over the
// centre only at the return level.
TEST(CycleExpandFiles, BoringBarShiftsOnlyWithTheSpindleOriented)
{
    TTempDir Dir;
    Dir.Write("cycles.ini", "[76]\nRAPID XYZ=\nCUT Z=\nSPINDLE ORIENTATE+=\nRAPID R=\n"
                            "SPINDLE CW=\n[77]\n");
    TCycleRig Rig(Dir.Path());
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 76).X(10).Y(10).Z(-5).W(wR, 2).W(wQ, 1);
    const auto Out = Rig.Run();
    EXPECT_EQ(Out.size(), 1u) << "no hole";
    ASSERT_EQ(Rig.Errors.Reports.size(), 1u);
    EXPECT_EQ(Rig.Errors.Reports[0].Detail, "cycles.ini [76]");
    EXPECT_EQ(Rig.Errors.Reports[0].Message,
              "The boring bar is shifted while the spindle turns: SPINDLE ORIENT must come "
              "before SPINDLE ORIENTATE");
}

// G80 ends a cycle with all its words: a boring cycle after it shifts the
// bar by its own Q only (the Q of an older G83 is a peck depth, and 3 mm
// off the centre at the bottom scores the bore), and starts the spindle
// again the way it turned before the cycle, not always clockwise.
TEST(CycleExpand, BoringCyclesShiftByTheirOwnQAndRestartTheSpindleAsItTurned)
{
    struct TCase {
        const char *Name;
        int Cycle;
        bool PeckCycleFirst; // G83 ... Q3, then G80 G0 Z20
        int Spindle;         // M code before the bore, 0 for none
        double Q;            // of the bore block, below 0 for none
        const char *Bore;    // the bore's blocks
    };
    const TCase Cases[] = {
        {"G76 after G83 and G80, no Q", 76, true, 0, -1,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X40 Y10 Z-15; G0 X40 Y10 Z20; G0 X40 Y10 Z20; M3 Z20"},
        {"G87 after G83 and G80, no Q", 87, true, 0, -1,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X40 Y10 Z-15; G0 X40 Y10 Z20; G0 X40 Y10 Z20; M3 Z20"},
        {"G76 with its own Q after G83", 76, true, 0, 0.5,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X40.5 Y10 Z-15; G0 X40.5 Y10 Z20; G0 X40 Y10 Z20; M3 Z20"},
        {"G76 after M04", 76, false, 4, 0.5,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X40.5 Y10 Z-15; G0 X40.5 Y10 Z20; G0 X40 Y10 Z20; M4 Z20"},
        {"G87 after M04", 87, false, 4, 0.5,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X39.5 Y10 Z-15; G0 X39.5 Y10 Z20; G0 X40 Y10 Z20; M4 Z20"},
        {"G76 after M03", 76, false, 3, 0.5,
         "G0 X40 Y10 Z20; G0 X40 Y10 Z2; G1 X40 Y10 Z-15; G4 P500 Z-15; M19 Z-15; "
         "G0 X40.5 Y10 Z-15; G0 X40.5 Y10 Z20; G0 X40 Y10 Z20; M3 Z20"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCycleRig Rig;
        Rig.StartAbove();
        if (Case.PeckCycleFirst) {
            Rig.Feed.Block().G(gReturnLevel, 98).G(gCannedCycle, 83).X(10).Y(10).Z(-7).W(wR, 2);
            Rig.Feed.W(wQ, 3);
            Rig.Feed.Block().G(gCannedCycle, 80).G(gMotion, 0).Z(20);
        }
        if (Case.Spindle != 0)
            Rig.Feed.Block().G(gMCode, Case.Spindle).W(wM, Case.Spindle).W(wS, 800);
        Rig.Feed.Block()
            .G(gReturnLevel, 98)
            .G(gCannedCycle, Case.Cycle)
            .X(40)
            .Y(10)
            .Z(-15)
            .W(wR, 2)
            .W(wP, 500)
            .F(50);
        if (Case.Q >= 0)
            Rig.Feed.W(wQ, Case.Q);
        const int BoreLine = Rig.Feed.Lines();
        const auto Out = Rig.Run();
        std::vector<TCNC_Groups> Bore;
        for (const auto &Block : Out)
            if (Block.LineNumber == BoreLine)
                Bore.push_back(Block);
        EXPECT_EQ(DescribeAll(Bore), Case.Bore);
        EXPECT_TRUE(Rig.Errors.Reports.empty());
    }
}

TEST(CycleExpand, ExpansionBeyondTheBufferStopsWithTheMessagePair)
{
    struct TCase {
        int Repeats;
        size_t Blocks;
        bool Error;
    };
    // G98 from the initial level: across, down to R, the feed, back up.
    const TCase Cases[] = {{74, 296, false}, {75, 299, true}, {400, 299, true}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Repeats);
        TCycleRig Rig;
        Rig.StartAbove();
        Rig.Feed.Block().G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2).W(wK, Case.Repeats);
        Rig.Feed.Block().G(gCannedCycle, 80).G(gMotion, 0).Z(50);
        const auto Out = Rig.Run();
        ASSERT_EQ(Out.size(), 1 + Case.Blocks + 1); // the blocks made so far are handed out
        EXPECT_EQ(Out.back().LineNumber, 3);
        ASSERT_EQ(Rig.Errors.Reports.size(), Case.Error ? 1u : 0u);
        if (!Case.Error)
            continue;
        EXPECT_EQ(Rig.Errors.Reports[0].Line, 2);
        EXPECT_EQ(Rig.Errors.Reports[0].Detail, "Cycle expansion exceeds limits");
        EXPECT_EQ(Rig.Errors.Reports[0].Message, "Check parameters and units are correct");
    }
}

// A repeat count below 1 drills nothing the programmer meant: the block is
// refused with K named (the engine stops the run at it). One repeat is the
// smallest count that drills.
TEST(CycleExpand, RepeatCountBelowOneIsRefusedNamingK)
{
    struct TCase {
        double K;
        const char *Detail; // empty: the hole is drilled once
    };
    const TCase Cases[] = {{-3, "K-3"}, {0.4, "K0.4"}, {1, ""}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.K);
        TCycleRig Rig;
        Rig.StartAbove();
        Rig.Feed.Block().G(gReturnLevel, 98).G(gCannedCycle, 81).X(10).Z(-5).W(wR, 2).W(wK, Case.K);
        const auto Out = Rig.Run();
        if (*Case.Detail == 0) {
            EXPECT_TRUE(Rig.Errors.Reports.empty());
            EXPECT_EQ(DescribeAll(Out, 1),
                      "G0 X10 Y0 Z20; G0 X10 Y0 Z2; G1 X10 Y0 Z-5; G0 X10 Y0 Z20");
            continue;
        }
        EXPECT_EQ(Out.size(), 1u) << "no hole";
        ASSERT_EQ(Rig.Errors.Reports.size(), 1u);
        EXPECT_EQ(Rig.Errors.Reports[0].Line, 2);
        EXPECT_EQ(Rig.Errors.Reports[0].Detail, Case.Detail);
        EXPECT_EQ(Rig.Errors.Reports[0].Message,
                  "The repeat count K of a canned cycle must be 1 or more");
    }
}

TEST(CycleExpand, MotionCodeInterruptsTheCycleForItsBlockOnly)
{
    TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2);
    Rig.Feed.Block().G(gMotion, 0).X(0).Y(0);
    Rig.Feed.Current().Words[wZ] = 2; // the absolute stage: the tool stays at the R level
    Rig.Feed.Block().X(5).Y(5);
    const auto Out = Rig.Run();
    EXPECT_EQ(DescribeAll(Out, 5), "G0 X0 Y0; G0 X5 Y5 Z2; G1 X5 Y5 Z-5; G0 X5 Y5 Z2");
}

// A block with a one-shot code of group 0 inside an active cycle does its
// own function, not a hole (its X and Z are a dwell time, an intermediate
// point, the coordinates set); the cycle drills on at the next hole with
// the depth and R level it had.
TEST(CycleExpand, OneShotCodeInterruptsTheCycleForItsBlockOnly)
{
    const struct {
        const char *Name;
        int Code;
        std::vector<int> Passed; // group 0 of the blocks the line gives
    } Cases[] = {{"dwell", 4, {4}}, {"reference return", 28, {28, 28}}, {"set position", 92, {92}}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCycleRig Rig;
        Rig.StartAbove();
        Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2);
        Rig.Feed.Block().G(gNonModal, Case.Code).X(1).Z(30);
        Rig.Feed.Block().X(20);
        const auto Out = Rig.Run();
        const size_t Passed = Case.Passed.size();
        ASSERT_EQ(Out.size(), 1u + 4u + Passed + 4u);
        for (size_t Index = 0; Index < Passed; ++Index) {
            EXPECT_EQ(Out[5 + Index].LineNumber, 3);
            EXPECT_EQ(Out[5 + Index].Groups[gNonModal], Case.Passed[Index]);
            EXPECT_EQ(Out[5 + Index].Groups[gCannedCycle], 80) << "no cycle in this block";
        }
        // The block left the tool at Z 30: it crosses there and goes down to R.
        EXPECT_EQ(DescribeAll(Out, 5 + Passed),
                  "G0 X20 Y10; G0 X20 Y10 Z2; G1 X20 Y10 Z-5; G0 X20 Y10 Z2");
    }
}

// A line with no hole position inside an active cycle (an M code, a comment)
// drills nothing: repeated with its M05 the cycle would feed a stopped drill.
TEST(CycleExpand, BlockWithoutAHolePositionDrillsNothing)
{
    TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2);
    Rig.Feed.Block().W(wM, 5).G(gMCode, 5);
    Rig.Feed.Current().Words[wZ] = 2; // the absolute stage: the tool stays at the R level
    Rig.Feed.Block().X(20);
    const auto Out = Rig.Run();
    ASSERT_EQ(Out.size(), 1u + 4u + 1u + 3u);
    EXPECT_EQ(Out[5].LineNumber, 3);
    EXPECT_EQ(Out[5].Words[wM], 5);
    EXPECT_EQ(DescribeAll(Out, 6), "G0 X20 Y10 Z2; G1 X20 Y10 Z-5; G0 X20 Y10 Z2");
}

TEST(CycleExpand, DwellTakesTheStepsValueOrTheBlocksP)
{
    struct TCase {
        const char *Value;
        const char *Text;
        double P;
    };
    const TCase Cases[] = {{"500", "G04 P500", 500}, {"0", "G04 P250", 250}, {"", "G04 P250", 250}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Value);
        TTempDir Folder;
        Folder.Write("cycles.ini", std::string("[82]\r\nCUT Z=\r\nDWELL=") + Case.Value + "\r\n");
        TCycleRig Rig(Folder.Path());
        Rig.StartAbove();
        Rig.Feed.Block().G(gCannedCycle, 82).X(1).Y(1).Z(-2).W(wR, 2).W(wP, 249.6);
        const auto Out = Rig.Run();
        ASSERT_EQ(Out.size(), 3u);
        EXPECT_EQ(Out[2].GeneratedText, Case.Text);
        EXPECT_EQ(Out[2].Groups[gNonModal], 4);
        EXPECT_TRUE(Out[2].WordSet[wP]);
        EXPECT_DOUBLE_EQ(WordValue(Out[2], wP), Case.P);
    }
}

TEST(CycleExpand, StepWordsIgnoreCaseAndUnknownKeysDoNothing)
{
    TTempDir Folder;
    Folder.Write("cycles.ini", "[81]\r\nrapid xyz=\r\nDRILL FAST=\r\nCut Z=\r\n; a comment\r\n"
                               "Rapid Peck Z=abc\r\n");
    TCycleRig Rig(Folder.Path());
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(1).Y(1).Z(-2).W(wR, 2).W(wQ, 1);
    // A peck retract that is no number counts as absent: 1 mm. The pecks
    // count from R, whatever steps came before them.
    EXPECT_EQ(DescribeAll(Rig.Run(), 1),
              "G0 X1 Y1; G0 X1 Y1 Z2; G1 X1 Y1 Z-2; G1 X1 Y1 Z1; G0 X1 Y1 Z2; G1 X1 Y1 Z0; "
              "G0 X1 Y1 Z1; G1 X1 Y1 Z-1; G0 X1 Y1 Z0; G1 X1 Y1 Z-2");
}

TEST(CycleExpandFiles, MissingFileOrSectionIsReportedOnce)
{
    struct TCase {
        const char *Name;
        const char *Content; // nullptr: no file
        const char *Detail;
        const char *Message;
    };
    const TCase Cases[] = {
        {"no cycles.ini", nullptr, "cycles.ini", "File not found."},
        {"no section [83]", "[81]\r\nCUT Z=\r\n", "cycles.ini [83]", "Canned cycle not defined"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Folder;
        if (Case.Content)
            Folder.Write("cycles.ini", Case.Content);
        TCycleRig Rig(Folder.Path());
        Rig.StartAbove();
        Rig.Feed.Block().G(gCannedCycle, 83).X(1).Y(1).Z(-2).W(wR, 2).W(wQ, 1);
        Rig.Feed.Block().X(2);
        Rig.Feed.Block().X(3);
        Rig.Run();
        ASSERT_EQ(Rig.Errors.Reports.size(), 1u);
        EXPECT_EQ(Rig.Errors.Reports[0].Line, 2);
        EXPECT_NE(Rig.Errors.Reports[0].Detail.find(Case.Detail), std::string::npos);
        EXPECT_EQ(Rig.Errors.Reports[0].Message, Case.Message);
        // After a reset the next run reports it again.
        Rig.Cycles.ClearPending();
        TCycleRig Again(Folder.Path());
        Again.StartAbove();
        Again.Feed.Block().G(gCannedCycle, 83).X(1).Y(1).Z(-2);
        Rig.Cycles.OnNextCycleNotify = Again.Feed.Handler();
        Rig.Run();
        EXPECT_EQ(Rig.Errors.Reports.size(), 2u);
    }
}

TEST(CycleExpand, ReferenceReturnThroughAnIntermediatePoint)
{
    TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gNonModal, 28).Z(30);
    Rig.Feed.Block().G(gNonModal, 28);
    const auto Out = Rig.Run();
    ASSERT_EQ(Out.size(), 4u);
    EXPECT_EQ(Out[1].Groups[gNonModal], 28);
    EXPECT_DOUBLE_EQ(WordValue(Out[1], wZ), 30);
    EXPECT_EQ(Out[1].GeneratedText, "G0 X0.000 Y0.000 Z30.000 ");
    for (int Index : {2, 3}) {
        EXPECT_EQ(Out[Index].Groups[gNonModal], 28);
        EXPECT_EQ(WordValue(Out[Index], wX), NoValue);
        EXPECT_EQ(WordValue(Out[Index], wZ), NoValue);
    }
}

TEST(CycleExpand, PassedBlocksLoseEarlierGeneratedTexts)
{
    TCycleRig Rig;
    Rig.Feed.Block().G(gMotion, 1).X(3);
    Rig.Feed.Current().GeneratedText = "Arc to linear expansion-chord length:  0.200mm";
    const auto Out = Rig.Run();
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0].GeneratedText, "");
    TCycleExpand Alone;
    TCNC_Groups Block;
    Block.LineNumber = 12;
    Alone.GetNext(Block);
    EXPECT_EQ(Block.LineNumber, 12);
}

TEST(CycleExpand, InchProgramsShowGeneratedMovesInInches)
{
    TCycleRig Rig;
    Rig.Feed.Block().G(gUnits, 20).G(gMotion, 0).X(0).Y(0).Z(25.4);
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(25.4).Y(50.8).Z(-12.7).W(wR, 2.54);
    const auto Out = Rig.Run();
    ASSERT_EQ(Out.size(), 5u);
    EXPECT_EQ(Out[1].GeneratedText, "G0 X1.000 Y2.000 ");
    EXPECT_EQ(Out[2].GeneratedText, "G0 Z0.100 ");
    EXPECT_EQ(Out[3].GeneratedText, "G1 Z-0.500 ");
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// "cycles.ini" is read afresh for every cycle block: an edit between two
// holes changes the second one.
TEST(CycleExpandFiles, EditsOfTheFileApplyFromTheNextCycleBlock)
{
    test::TTempDir Folder;
    Folder.Write("cycles.ini", "[81]\r\nCUT Z=\r\n");
    test::TCycleRig Rig(Folder.Path());
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(1).Y(1).Z(-2).W(wR, 2);
    Rig.Feed.Block().X(2);
    TCNC_Groups Block;
    Rig.Cycles.GetNext(Block); // the start
    Rig.Cycles.GetNext(Block); // the first hole: one step
    EXPECT_EQ(test::Describe(Block), "G1 X1 Y1 Z-2");
    Folder.Write("cycles.ini", "[81]\r\nRAPID XYZ=\r\nCUT Z=\r\nRAPID R=\r\n");
    // The first hole left the tool at its bottom: it rises before it crosses.
    EXPECT_EQ(test::DescribeAll(Rig.Run()),
              "G0 X1 Y1 Z2; G0 X2 Y1 Z2; G1 X2 Y1 Z-2; G0 X2 Y1 Z2");
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The initial level is where the last block that was no cycle block left
// the tool, as the absolute stage says (ToolEnd): after a G99 cycle a block
// that programs no Z stays at the R level, and that is the level the next
// G98 cycle returns to.
TEST(CycleExpand, InitialLevelAfterACycleIsWhereTheToolStands)
{
    test::TCycleRig Rig;
    Rig.StartAbove();
    Rig.Feed.Block().G(gReturnLevel, 99).G(gCannedCycle, 81).X(10).Y(10).Z(-5).W(wR, 2);
    Rig.Feed.Block().G(gCannedCycle, 80).G(gMotion, 0).X(0).Y(0);
    Rig.Feed.Current().Words[wZ] = 2; // the absolute stage carries the R level on
    Rig.Feed.Block().G(gReturnLevel, 98).G(gCannedCycle, 81).X(20).Y(10).Z(-5).W(wR, 2);
    Rig.Feed.Block().G(gCannedCycle, 80).G(gMotion, 0).Z(30);
    Rig.Feed.Block().G(gCannedCycle, 81).X(30).Y(10).Z(-5).W(wR, 2);
    EXPECT_EQ(test::DescribeAll(Rig.Run(), 6),
              "G0 X20 Y10 Z2; G1 X20 Y10 Z-5; G0 X20 Y10 Z2; G0 X20 Y10 Z30; "
              "G0 X30 Y10 Z30; G0 X30 Y10 Z2; G1 X30 Y10 Z-5; G0 X30 Y10 Z30");
}

} // namespace
} // namespace orv
