// The absolute stage alone, fed hand-made metric blocks in sequence through
// the one shared record, as the engine does.

#include "engine/chain/CNC_ABS.h"
#include "engine/core/Mess.h"
#include "engine/chain/tests/ChainBlocks.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

using namespace orv::test;
using TLine = std::function<void(TCNC_Groups &)>;

// One call of the stage's error event: the line number it passed, the detail text and the message.
struct TReport {
    int Line;
    std::string Detail;
    std::string Message;
};

// One stage and the one record every line is written into, so modal values in G and the stage's
// position persist from line to line until a test resets them.
class ChainAbs : public ::testing::Test {
protected:
    ChainAbs()
    {
        // Reports are collected rather than shown; each must name this stage as its sender.
        Abs.OnErrorEvent = [this](TObject *Sender, int Pos, const std::string &Detail,
                                  const std::string &Message) {
            EXPECT_EQ(Sender, &Abs);
            Reports.push_back({Pos, Detail, Message});
        };
    }

    // One line through the stage; returns MakeAbsolute's result.
    bool Run(const TLine &Line)
    {
        // The counter is bumped first so a report's Line can be compared with LineNumber once the
        // line has run; Rewind does not reset it.
        NewLine(G, ++LineNumber);
        Line(G);
        return Abs.MakeAbsolute(G);
    }

    void RunAll(const std::vector<TLine> &Lines)
    {
        for (const TLine &Line : Lines)
            Run(Line);
    }

    // Words holds Extended values; the cast lets the checks compare against double literals.
    double Word(int W) const { return static_cast<double>(G.Words[W]); }

    TCNC_ABS Abs;
    // Tests that loop over cases reassign G from StartBlock and call Rewind so no case sees
    // another's modal state.
    TCNC_Groups G = StartBlock();
    int LineNumber = 0;
    std::vector<TReport> Reports;
};

// A G00 to X, Y; Z and the distance mode stay as the record holds them.
TLine Rapid(double X, double Y)
{
    return [=](TCNC_Groups &G) { SetG(G, gMotion, 0), SetWords(G, {{wX, X}, {wY, Y}}); };
}

using TWords = std::vector<std::pair<int, Extended>>;

void SetAll(TCNC_Groups &G, const TWords &Words)
{
    for (auto [Word, Value] : Words)
        SetWord(G, Word, Value);
}

TEST_F(ChainAbs, IncrementalMovesAddToThePositionReached)
{
    // From X5, G91 X10 ends at 15 with an increment of 10; Y, not programmed, shows 0 and an
    // increment of 0.
    RunAll({Rapid(5, 0), [](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetWord(G, wX, 10); }});
    EXPECT_EQ(Word(wX), 15);
    EXPECT_EQ(Word(wIncX), 10);
    EXPECT_EQ(Word(wIncY), 0);
    EXPECT_EQ(Word(wY), 0);
    EXPECT_EQ(Abs.Position().X, 15);

    // G91 stays modal in the record: Y-2 from 0 is -2, and Z3 and A90 from 0 are 3 and 90.
    Run([](TCNC_Groups &G) { SetWords(G, {{wY, -2}, {wZ, 3}, {wA, 90}}); });
    EXPECT_EQ(Word(wX), 15);
    EXPECT_EQ(Word(wY), -2);
    EXPECT_EQ(Word(wIncY), -2);
    EXPECT_EQ(Word(wZ), 3);
    EXPECT_EQ(Word(wA), 90);
    // Repeating Z3 A90 adds again, the rotary axis included: 6 and 180.
    Run([](TCNC_Groups &G) { SetWords(G, {{wZ, 3}, {wA, 90}}); });
    EXPECT_EQ(Word(wZ), 6);
    EXPECT_EQ(Word(wA), 180);

    // Back in G90, X1 is taken as given and the increment word is expected to be 0.
    Run([](TCNC_Groups &G) { SetG(G, gAbsInc, 90), SetWord(G, wX, 1); });
    EXPECT_EQ(Word(wX), 1);
    EXPECT_EQ(Word(wIncX), 0);
}

TEST_F(ChainAbs, InsideACannedCycleZStaysAsProgrammed)
{
    RunAll({[](TCNC_Groups &G) {
                SetWords(G, {{wX, 1}, {wY, 2}, {wZ, 5}});
            },
            [](TCNC_Groups &G) {
                SetG(G, gAbsInc, 91), SetG(G, gCannedCycle, 81);
                // From X1 Y2 Z5, G91 X10 Y10 give 11 and 12, while Z-3 is expected as programmed
                // rather than 5 - 3.
                SetWords(G, {{wX, 10}, {wY, 10}, {wZ, -3}, {wK, 0}});
            }});
    EXPECT_EQ(Word(wX), 11);
    EXPECT_EQ(Word(wY), 12);
    EXPECT_EQ(Word(wZ), -3);
    EXPECT_EQ(Word(wK), 1); // repeat count 0 means once
}

TEST_F(ChainAbs, PolarCoordinates)
{
    // Polar lines write 16 into the polar group directly; X is then read as the radius and Y as
    // the angle in degrees.
    auto Polar = [](TWords Words) {
        return TLine(
            [=](TCNC_Groups &G) { G.Groups[gPolar] = 16, SetG(G, gMotion, 1), SetAll(G, Words); });
    };
    // Radius 10 at 90 degrees: (10 cos 90, 10 sin 90) = (0, 10).
    Run(Polar({{wX, 10}, {wY, 90}}));
    EXPECT_NEAR(Word(wX), 0, 1e-9);
    EXPECT_NEAR(Word(wY), 10, 1e-9);
    // Only the angle changes; radius 10 carries over to give (-10, 0), and X is marked as
    // programmed though the line has none.
    Run(Polar({{wY, 180}}));
    EXPECT_NEAR(Word(wX), -10, 1e-9);
    EXPECT_NEAR(Word(wY), 0, 1e-9);
    EXPECT_TRUE(G.WordSet[wX]);
    // A new radius alone keeps the angle of the last polar block.
    Run(Polar({{wX, 20}}));
    EXPECT_NEAR(Word(wX), -20, 1e-9);
    EXPECT_NEAR(Word(wY), 0, 1e-9);
    // Under G91 the pole is the position reached; Z stays incremental.
    Run([](TCNC_Groups &G) { SetWord(G, wZ, 4); });
    Run([](TCNC_Groups &G) {
        G.Groups[gPolar] = 16, SetG(G, gAbsInc, 91), SetWords(G, {{wX, 5}, {wY, 90}, {wZ, -1}});
    });
    // The pole is (-20, 0), the last end point, so radius 5 at 90 degrees lands at (-20, 5).
    EXPECT_NEAR(Word(wX), -20, 1e-9);
    EXPECT_NEAR(Word(wY), 5, 1e-9);
    EXPECT_NEAR(Word(wZ), 3, 1e-9);
}

// From X10 Y20 Z30: the block's end point and the position it leaves.
TEST_F(ChainAbs, UVWMoveXYZByTheirDistances)
{
    // In G90 U5 V-5 W1 add to 10, 20, 30, giving 15, 15, 31; in G91 U5 W-1 give 15, 20, 29; with
    // X40 on the line, U2 adds to 40 to give 42.
    struct TCase {
        const char *Name;
        TLine Line;
        double X, Y, Z;
    } Cases[] = {
        {"U, V, W in G90", [](TCNC_Groups &G) { SetWords(G, {{wU, 5}, {wV, -5}, {wW, 1}}); }, 15,
         15, 31},
        {"U and W in G91",
         [](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetWords(G, {{wU, 5}, {wW, -1}}); }, 15, 20,
         29},
        {"U adds to the X of the same block",
         [](TCNC_Groups &G) { SetWords(G, {{wX, 40}, {wU, 2}}); }, 42, 20, 30},
    };
    // Each case restarts from a fresh record and a rewound stage, then goes to X10 Y20 Z30, so no
    // case inherits another's position.
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Run([](TCNC_Groups &G) { SetWords(G, {{wX, 10}, {wY, 20}, {wZ, 30}}); });
        Run(C.Line);
        EXPECT_TRUE(G.WordSet[wX]) << "the axis is programmed";
        EXPECT_NEAR(Word(wX), C.X, 1e-9);
        EXPECT_NEAR(Word(wY), C.Y, 1e-9);
        EXPECT_NEAR(Word(wZ), C.Z, 1e-9);
        EXPECT_NEAR(Abs.Position().X, C.X, 1e-9);
        EXPECT_NEAR(Abs.Position().Z, C.Z, 1e-9);
    }
}

TEST_F(ChainAbs, KeywordBlocksAndNonModalCodes)
{
    // X5 Y5 is the position the keyword block must leave alone.
    Run(Rapid(5, 5));
    NewLine(G);
    SetG(G, gAbsInc, 91);
    // The record is marked as a keyword block; wIncX is set by hand so the check below also sees
    // that no increment word is rewritten.
    SetKeyword(G, 0);
    SetWords(G, {{wX, 100}, {wY, 80}});
    G.Words[wIncX] = 7;
    const TCNC_Groups Keyword = G;
    // Called directly rather than through Run, so the line number does not advance; the keyword
    // block returns false.
    EXPECT_FALSE(Abs.MakeAbsolute(G));
    for (int W = 0; W < WordCount; ++W)
        EXPECT_EQ(G.Words[W], Keyword.Words[W]) << "word " << W;
    EXPECT_EQ(Abs.Position().X, 5);
    Run([](TCNC_Groups &G) { SetWord(G, wY, 8); });
    EXPECT_EQ(Word(wX), 5) << "the billet's X is a size, not where the tool stands";
    EXPECT_EQ(Abs.Position().X, 5);
    G.Groups[gAbsInc] = 90;

    // The X of these blocks is no end point: the position stays (G28: the
    // axis ends at the reference point; G92: the tool stays, and X50 is what
    // its position is called now), and the next block, which leaves X out,
    // starts from there, not from the X word carried on.
    Abs.ReferencePoint.X = -40;
    struct TCase {
        const char *Name;
        TLine Line;
        double After;
    } Cases[] = {
        {"dwell", [](TCNC_Groups &G) { SetG(G, gNonModal, 4), SetWord(G, wX, 50); }, 5},
        {"dwell in G91",
         [](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetG(G, gNonModal, 4), SetWord(G, wX, 50); },
         5},
        {"rotation centre",
         [](TCNC_Groups &G) { SetG(G, gRotation, 68), SetWords(G, {{wX, 50}, {wR, 5}}); }, 5},
        {"scaling centre",
         [](TCNC_Groups &G) { SetG(G, gScaling, 51), SetWords(G, {{wX, 50}, {wI, 2}}); }, 5},
        {"set position", [](TCNC_Groups &G) { SetG(G, gNonModal, 92), SetWord(G, wX, 50); }, 50},
        {"set position in G91",
         [](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetG(G, gNonModal, 92), SetWord(G, wX, 50); },
         50},
        {"reference return",
         [](TCNC_Groups &G) { SetG(G, gNonModal, 28), SetWord(G, wX, 50); }, -40},
    };
    // Every case starts at X5 Y5; After is the X held after the one block and still held after a
    // following Y8 line that carries X on.
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Run(Rapid(5, 5));
        EXPECT_TRUE(Run(C.Line));
        EXPECT_EQ(Abs.Position().X, C.After);
        Run([](TCNC_Groups &G) { SetWord(G, wY, 8); });
        EXPECT_EQ(Word(wX), C.After);
        EXPECT_EQ(Abs.Position().X, C.After);
    }
}

TEST_F(ChainAbs, DwellTimeIsNeverMadeAbsolute)
{
    Run(Rapid(100, 0));
    // From X100, G91 G04 X2 keeps X as the time 2, not 102.
    Run([](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetG(G, gNonModal, 4), SetWord(G, wX, 2); });
    EXPECT_EQ(Word(wX), 2);
}

// A dwell stands still: axis words on its line are refused, named in the
// report, and dropped, so neither the dwell nor a later block moves to them.
// X is the time unless P gives it.
TEST_F(ChainAbs, DwellLinesWithAxisWordsAreRefusedNamingThem)
{
    const struct {
        const char *Name;
        TWords Words;
        // The detail text of the one expected report: G04 followed by the refused axis words and
        // their values.
        const char *Named; // empty: accepted
    } Cases[] = {
        {"PAlone", {{wP, 500}}, ""},
        {"XIsTheTime", {{wX, 1.5}}, ""},
        {"PWithZ", {{wP, 500}, {wZ, -3}}, "G04 Z-3"},
        {"XWithY", {{wX, 2}, {wY, 10}}, "G04 Y10"},
        {"PWithX", {{wP, 100}, {wX, 5}}, "G04 X5"},
        {"RotaryAndUVW", {{wP, 100}, {wA, 90}, {wW, 1}}, "G04 A90 W1"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        // Only Reports is cleared; record and stage carry on, so each case first returns to X10
        // Y20.
        Reports.clear();
        Run(Rapid(10, 20));
        Run([&](TCNC_Groups &G) { SetG(G, gNonModal, 4), SetAll(G, C.Words); });
        // An empty Named means the dwell line is accepted with no report.
        if (*C.Named == '\0') {
            EXPECT_TRUE(Reports.empty());
        } else {
            ASSERT_EQ(Reports.size(), 1u);
            // The report carries the dwell's own line number.
            EXPECT_EQ(Reports[0].Line, LineNumber);
            EXPECT_EQ(Reports[0].Detail, C.Named);
            EXPECT_NE(Reports[0].Message.find("A dwell moves no axis"), std::string::npos);
        }
        // X is left out of this check because it may be the dwell time.
        for (int W : {wY, wZ, wA, wW})
            EXPECT_FALSE(G.WordSet[W]) << "word " << W << " dropped";
        // The next block without axis words starts where the dwell stood.
        Run([](TCNC_Groups &G) { SetG(G, gMotion, 1), SetWord(G, wF, 100); });
        EXPECT_EQ(Abs.Position().X, 10);
        EXPECT_EQ(Abs.Position().Y, 20);
        // Z stays 0: the Z-3 of the PWithZ case was never applied.
        EXPECT_EQ(Abs.Position().Z, 0);
    }
}

TEST_F(ChainAbs, MirrorBits)
{
    // Each M line carries only an M code; the mirror group is read from the record afterwards.
    auto M = [](int Code) { return TLine([=](TCNC_Groups &G) { SetM(G, Code); }); };
    struct TCase {
        const char *Name;
        std::vector<int> Codes;
        int Bits;
    } Cases[] = {
        {"M70 sets bit 1", {70}, 1},
        {"M71 sets bit 2", {71}, 2},
        {"M70 then M80 clears it", {70, 80}, 0},
        {"M71 alone leaves bit 1", {70, 71}, 3},
        {"M81 clears bit 2 only", {70, 71, 81}, 1},
        {"other M codes leave the bits", {70, 3}, 1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        // The bits are read from G, and G is reset per case, so each case begins with no bits set.
        G = StartBlock();
        for (int Code : C.Codes)
            Run(M(Code));
        EXPECT_EQ(G.Groups[gMirror], C.Bits);
    }
}

// Expected after the stage: the centre as absolute I, J, K, the sweep in degrees (positive for
// G02, negative for G03), the radius word with R's sign, and the motion code handed on.
struct TArcCase {
    const char *Name;
    std::vector<TLine> Lines;
    double I, J, K, Sweep, Radius;
    int Motion;
};

// Plane and motion codes are set before the words; G17 unless a plane is given.
TLine Arc(int Motion, TWords Words, int Plane = 17)
{
    return
        [=](TCNC_Groups &G) { SetG(G, gPlane, Plane), SetG(G, gMotion, Motion), SetAll(G, Words); };
}

TEST_F(ChainAbs, EveryWayOfGivingAnArc)
{
    // sqrt(50) is the radius of a quarter circle on the chord from (0, 0) to (10, 0), centred at
    // (5, -5) or (5, 5).
    const double Quarter = std::sqrt(50.0);
    // The half-circle J bands of -0.001 and 0.001 with 2e-3 tolerance keep the centre within 0.003
    // of the chord; IJK arcs ending on their start are full turns of 360 or -360.
    const TArcCase Cases[] = {
        {"R half circle clockwise",
         {Arc(2, {{wX, 10}, {wY, 0}, {wR, 5}})},
         5,
         -0.001,
         0,
         180,
         5,
         2},
        {"negative R half circle",
         {Arc(2, {{wX, 10}, {wY, 0}, {wR, -5}})},
         5,
         0.001,
         0,
         180,
         -5,
         2},
        {"R quarter to the right",
         {Arc(2, {{wX, 10}, {wY, 0}, {wR, Quarter}})},
         5,
         -5,
         0,
         90,
         Quarter,
         2},
        {"negative R takes the long way",
         {Arc(2, {{wX, 10}, {wY, 0}, {wR, -Quarter}})},
         5,
         5,
         0,
         270,
         -Quarter,
         2},
        {"R counter-clockwise",
         {Arc(3, {{wX, 10}, {wY, 0}, {wR, Quarter}})},
         5,
         5,
         0,
         -90,
         Quarter,
         3},
        {"R kept from an earlier block",
         {Arc(2, {{wX, 10}, {wY, 0}, {wR, 5}}), Arc(2, {{wX, 20}, {wY, 0}})},
         15,
         -0.001,
         0,
         180,
         5,
         2},
        {"IJK full circle counter-clockwise",
         {Arc(3, {{wX, 0}, {wY, 0}, {wI, 5}, {wJ, 0}})},
         5,
         0,
         0,
         -360,
         5,
         3},
        {"IJK full circle clockwise", {Arc(2, {{wI, -5}})}, -5, 0, 0, 360, 5, 2},
        {"IJK quarter", {Arc(3, {{wX, 5}, {wY, 5}, {wJ, 5}})}, 0, 5, 0, -90, 5, 3},
        {"G18 exchanges the direction",
         {[](TCNC_Groups &G) {
              // Y7 first: in G18 the centre takes the position's Y, so J is expected to be 7.
              SetWords(G, {{wY, 7}});
          },
          Arc(2, {{wX, 10}, {wZ, 0}, {wI, 5}}, 18)},
         5,
         7,
         0,
         -180,
         5,
         3},
        {"G19 centre in J and K",
         {[](TCNC_Groups &G) {
              // X3 first: the G19 centre keeps X 3 as I.
              SetWords(G, {{wX, 3}});
          },
          Arc(3, {{wY, 0}, {wZ, 10}, {wK, 5}}, 19)},
         3,
         0,
         5,
         -180,
         5,
         3},
    };
    // Each case starts at the origin; a second line reaches its end from the first arc's end, here
    // (10, 0) to (20, 0) on the kept R5.
    for (const TArcCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Reports.clear();
        RunAll(C.Lines);
        EXPECT_TRUE(Reports.empty());
        EXPECT_NEAR(Word(wI), C.I, 2e-3);
        EXPECT_NEAR(Word(wJ), C.J, 2e-3);
        EXPECT_NEAR(Word(wK), C.K, 2e-3);
        EXPECT_NEAR(Word(wSweep), C.Sweep, 0.05);
        EXPECT_NEAR(Word(wRadius), C.Radius, 1e-9);
        EXPECT_TRUE(G.WordSet[wRadius]);
        // wArcUnresolved marks the failing arcs of later tests; none of these may carry it.
        EXPECT_FALSE(G.WordSet[wArcUnresolved]);
        EXPECT_EQ(G.Groups[gMotion], C.Motion);
    }
}

// An R arc cannot program a full circle: one whose end lies within the
// machine's resolution (0.001 mm) of its start, as CAM output with four
// decimals writes them, is a straight move of no length, never a turn of
// 360 degrees about a centre R away. The next block that programs no motion
// code is an arc again.
TEST_F(ChainAbs, AnRArcEndingWhereItStartsIsAMoveOfNoLength)
{
    struct TCase {
        const char *Name;
        int Plane;
        TWords Start, End;
        int Motion; // of the arc block as handed on
        int EndWord;
        double EndValue;
    };
    // Ends 0.0004 off, 0.0006 off on each axis (about 0.00085 in distance) or exactly on the
    // start, with R of either sign, are expected as motion 1; 0.0011 off along X stays a G02 arc.
    const TCase Cases[] = {
        {"end on the start", 17, {{wX, 0}, {wY, 0}}, {{wX, 0}, {wY, 0}, {wR, 4}}, 1, wX, 0},
        {"CAM end 0.0004 off", 17, {{wX, 30}, {wY, 40}},
         {{wX, 30.0004}, {wY, 40}, {wR, 20}}, 1, wX, 30.0004},
        {"end 0.0009 off on a slant", 17, {{wX, 30}, {wY, 40}},
         {{wX, 30.0006}, {wY, 40.0006}, {wR, 20}}, 1, wY, 40.0006},
        {"negative R, end on the start", 17, {{wX, 5}, {wY, 5}},
         {{wX, 5}, {wY, 5}, {wR, -20}}, 1, wX, 5},
        {"G18, end on the start", 18, {{wX, 5}, {wZ, 2}}, {{wX, 5}, {wZ, 2}, {wR, 10}}, 1, wZ, 2},
        {"end 0.0011 off is an arc", 17, {{wX, 30}, {wY, 40}},
         {{wX, 30.0011}, {wY, 40}, {wR, 20}}, 2, wX, 30.0011},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Reports.clear();
        // A G01 to the start point, then the G02 R arc to End in the case's plane.
        Run([&](TCNC_Groups &G) { SetG(G, gMotion, 1), SetAll(G, C.Start); });
        Run(Arc(2, C.End, C.Plane));
        EXPECT_TRUE(Reports.empty());
        EXPECT_EQ(G.Groups[gMotion], C.Motion);
        EXPECT_NEAR(Word(C.EndWord), C.EndValue, 1e-9);
        if (C.Motion == 1) {
            EXPECT_FALSE(G.WordSet[wRadius]);
        } else {
            EXPECT_LT(std::fabs(Word(wSweep)), 0.01) << "the short way, not a full turn";
        }
    }
    // The next block, with no motion code, is a G02 arc again.
    G = StartBlock();
    Abs.Rewind();
    Run([](TCNC_Groups &G) { SetG(G, gMotion, 1), SetWords(G, {{wX, 0}, {wY, 0}}); });
    // Handed on as motion 1 while the programmed G02 stays modal.
    Run(Arc(2, {{wX, 0}, {wY, 0}, {wR, 5}}));
    EXPECT_EQ(G.Groups[gMotion], 1);
    // No motion code: expected as G02 again, a half circle from (0, 0) to (10, 0) on the R5 kept
    // from the line above.
    Run([](TCNC_Groups &G) { SetWords(G, {{wX, 10}, {wY, 0}}); });
    EXPECT_EQ(G.Groups[gMotion], 2);
    EXPECT_NEAR(Word(wSweep), 180, 0.05);
}

TEST_F(ChainAbs, TwoG18ArcsTurnTheSameWay)
{
    // A G02 in G18 is expected to be handed on as motion 3 with a negative sweep.
    RunAll({Arc(2, {{wX, 10}, {wZ, 0}, {wR, 5}}, 18)});
    const double FirstSweep = Word(wSweep);
    EXPECT_EQ(G.Groups[gMotion], 3);
    // The second block programs no motion code: it inherits G02 as programmed.
    Run([](TCNC_Groups &G) { SetWords(G, {{wX, 20}, {wZ, 0}}); });
    EXPECT_EQ(G.Groups[gMotion], 3);
    // A second half circle of the same radius, so the same sweep within 1e-6.
    EXPECT_NEAR(Word(wSweep), FirstSweep, 1e-6);
    EXPECT_LT(FirstSweep, 0);
}

struct TArcErrorCase {
    const char *Name;
    TLine Line;
    int Message; // 0: the arc resolves
};

TEST_F(ChainAbs, ArcChecksAtTheirLimits)
{
    // R outside 0.05 to 30000 and an IJK radius below 0.01 expect table message 33; R more than
    // 0.0001 short of half the chord (4.9998 against 5), or an IJK end more than 0.01 off its
    // circle (10.011 from centre 5), expect 34.
    const TArcErrorCase Cases[] = {
        {"R below 0.05", Arc(2, {{wX, 0.02}, {wR, 0.0499}}), 33},
        {"R of exactly 0.05", Arc(2, {{wX, 0.02}, {wR, 0.05}}), 0},
        {"R of 30000", Arc(2, {{wX, 10}, {wR, 30000}}), 0},
        {"R above 30000", Arc(2, {{wX, 10}, {wR, 30000.01}}), 33},
        {"R short of half the chord", Arc(2, {{wX, 10}, {wY, 10}, {wR, 5}}), 34},
        {"R within the chord slack", Arc(2, {{wX, 10}, {wR, 4.9999}}), 0},
        {"R just past the chord slack", Arc(2, {{wX, 10}, {wR, 4.9998}}), 34},
        {"IJK radius below 0.01", Arc(2, {{wX, 0}, {wI, 0.0099}}), 33},
        {"IJK radius of 0.01", Arc(2, {{wX, 0.02}, {wI, 0.01}}), 0},
        {"IJK end point 0.01 off the circle", Arc(2, {{wX, 10.01}, {wI, 5}}), 0},
        {"IJK end point 0.011 off the circle", Arc(2, {{wX, 10.011}, {wI, 5}}), 34},
    };
    for (const TArcErrorCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Reports.clear();
        Run(C.Line);
        if (C.Message == 0) {
            EXPECT_TRUE(Reports.empty());
            EXPECT_FALSE(G.WordSet[wArcUnresolved]);
            continue;
        }
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].Line, LineNumber);
        // A failed arc reports under the detail Radius, is marked unresolved and hands on no
        // radius word.
        EXPECT_EQ(Reports[0].Detail, "Radius");
        EXPECT_EQ(Reports[0].Message, TMess::TableText(C.Message));
        EXPECT_TRUE(G.WordSet[wArcUnresolved]);
        EXPECT_FALSE(G.WordSet[wRadius]);
    }
}

TEST_F(ChainAbs, AFailedArcKeepsTheLastResolvedValues)
{
    // A half circle on R5; the next arc, (10, 0) to (30, 10), has a chord of about 22.4, more than
    // twice R, and fails.
    Run(Arc(2, {{wX, 10}, {wY, 0}, {wR, 5}}));
    const double Sweep = Word(wSweep);
    Run(Arc(2, {{wX, 30}, {wY, 10}, {wR, 5}}));
    EXPECT_EQ(Reports.size(), 1u);
    // The failed arc leaves the radius and sweep of the last arc that resolved.
    EXPECT_EQ(Word(wRadius), 5);
    EXPECT_EQ(Word(wSweep), Sweep);
    EXPECT_TRUE(G.WordSet[wArcUnresolved]);
    // The next good block carries no mark (the parser clears the flags).
    Run(Rapid(0, 0));
    EXPECT_FALSE(G.WordSet[wArcUnresolved]);
}

TEST_F(ChainAbs, ArcErrorsShowABoxOnlyWhenAsked)
{
    TScriptedMessages Script;
    // For this scope the test reads Script's log to see which boxes were shown.
    TMessageServiceScope Scope(Script);
    // The chord of about 14.1 exceeds twice R5, so the arc fails, but no box appears while
    // ShowErrorDialogueBox is false.
    Run(Arc(2, {{wX, 10}, {wY, 10}, {wR, 5}}));
    EXPECT_TRUE(Script.Log().empty());
    Abs.ShowErrorDialogueBox = true;
    // Fails the same way; now one box carrying the message text is expected.
    Run(Arc(2, {{wX, 30}, {wY, 30}, {wR, 5}}));
    ASSERT_EQ(Script.Log().size(), 1u);
    EXPECT_NE(Script.Log()[0].Text.find("Bad ARC End Point"), std::string::npos);
}

TEST_F(ChainAbs, ArcsOutsideG17CannotBeRotated)
{
    TScriptedMessages Script;
    TMessageServiceScope Scope(Script);
    Abs.ShowErrorDialogueBox = true;
    // The rotation group is set straight in the record, with no G68 line.
    G.Groups[gRotation] = 68;
    Run(Arc(2, {{wX, 10}, {wZ, 0}, {wR, 5}}, 18));
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Detail, "Rotation error");
    EXPECT_EQ(Reports[0].Message, "Cannot rotate arcs in current plane");
    EXPECT_TRUE(G.WordSet[wArcUnresolved]);
    EXPECT_TRUE(Script.Log().empty()); // never shown in a box
    // A G17 arc under the same rotation adds no report.
    Run(Arc(2, {{wX, 20}, {wY, 0}, {wR, 5}}, 17));
    EXPECT_EQ(Reports.size(), 1u);
}

// G51 with two factors in the arc's plane would make an ellipse that no arc
// record carries (its start off its circle): the arc is refused with the
// factors named. Equal factors in the plane, or a third one out of it, pass.
TEST_F(ChainAbs, ArcsScaledByDifferentFactorsInTheirPlaneAreRefused)
{
    struct TCase {
        const char *Name;
        // I, J, K are the G51 factors for X, Y, Z; Factors is the text expected at the end of the
        // message, naming the two in-plane factors.
        double I, J, K;
        int Plane;
        TWords End;
        const char *Factors; // empty: the arc resolves
    };
    const TCase Cases[] = {
        {"G17, X 2 Y 1", 2, 1, 1, 17, {{wX, 10}, {wY, 0}, {wR, 5}}, "(X 2 Y 1)"},
        {"G17, X 2 Y 2, Z 1 out of the plane", 2, 2, 1, 17, {{wX, 10}, {wY, 0}, {wR, 5}}, ""},
        {"G18, X 2 Z 1", 2, 2, 1, 18, {{wX, 10}, {wZ, 0}, {wR, 5}}, "(X 2 Z 1)"},
        {"G19, Y 1.5 Z 1.5", 1, 1.5, 1.5, 19, {{wY, 10}, {wZ, 0}, {wR, 5}}, ""},
    };
    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        Reports.clear();
        Run(Rapid(0, 0));
        Run([&](TCNC_Groups &G) {
            SetG(G, gScaling, 51);
            SetWords(G, {{wI, c.I}, {wJ, c.J}, {wK, c.K}});
        });
        // A G00 to X0 Y0 Z0 so the arc starts from the same point in every case.
        Run([&](TCNC_Groups &G) { SetG(G, gMotion, 0), SetWords(G, {{wX, 0}, {wY, 0}, {wZ, 0}}); });
        Run(Arc(2, c.End, c.Plane));
        if (*c.Factors == 0) {
            EXPECT_TRUE(Reports.empty());
            EXPECT_FALSE(G.WordSet[wArcUnresolved]);
        } else {
            ASSERT_EQ(Reports.size(), 1u);
            EXPECT_EQ(Reports[0].Line, LineNumber);
            EXPECT_EQ(Reports[0].Detail, "Scaling error");
            EXPECT_EQ(Reports[0].Message,
                      std::string("Cannot scale an arc by different factors ") + c.Factors);
            EXPECT_TRUE(G.WordSet[wArcUnresolved]);
        }
        // G50 cancels the scaling, and the same arc is then expected to resolve in every case.
        Run([&](TCNC_Groups &G) { SetG(G, gScaling, 50); });
        Run(Arc(2, c.End, c.Plane));
        EXPECT_FALSE(G.WordSet[wArcUnresolved]) << "G50 scales nothing";
    }
}

// G54 to G59 move the frame, not the tool: the position is carried into
// the new frame (machine = program + offset). An offset the engine cannot
// read leaves the frame, and the position, as they are; so does a rewind's
// fresh start from the offset in use.
TEST_F(ChainAbs, AChangeOfWorkOffsetCarriesThePositionIntoTheNewFrame)
{
    // Code 0 is no offset, 54 and 55 read, and any other code cannot be read.
    Abs.WorkOffsetOf = [](int Code, TAxisPosition &Offset) {
        switch (Code) {
        case 0: Offset = {}; return true;
        case 54: Offset = {150, 100, -80}; return true;
        case 55: Offset = {60, 40, -85.5}; return true;
        default: return false; // G56: no such offset
        }
    };
    auto WorkOffset = [](int Code) {
        return [=](TCNC_Groups &G) { SetG(G, gWorkOffset, Code); };
    };
    auto Incremental = [](double X) {
        return [=](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetWords(G, {{wX, X}}); };
    };
    const TLine Zero = [](TCNC_Groups &G) {
        SetG(G, gMotion, 0), SetWords(G, {{wX, 0}, {wY, 0}, {wZ, 0}});
    };
    RunAll({WorkOffset(54), Zero, WorkOffset(55)});
    // X0 Y0 Z0 in G54 is machine (150, 100, -80); in G55 that is 150 - 60 = 90, 100 - 40 = 60 and
    // -80 + 85.5 = 5.5.
    EXPECT_EQ(Word(wX), 90);
    EXPECT_EQ(Word(wY), 60);
    EXPECT_DOUBLE_EQ(G.ToolEnd.Z, 5.5);
    Run(Incremental(10));
    // G91 X10 from 90 gives 100.
    EXPECT_EQ(Word(wX), 100);
    RunAll({WorkOffset(56), Incremental(1)});
    EXPECT_EQ(Word(wX), 101) << "an offset that does not read changes nothing";
    // 101 in G55 is machine 161; G54 names it 161 - 150 = 11, and G91 X1 makes 12.
    RunAll({WorkOffset(55), WorkOffset(54), Incremental(1)});
    EXPECT_EQ(Word(wX), 12);
    Abs.Rewind();
    // After Rewind the position is X0 with no offset, machine 0, which G54 names -150; X1 more
    // gives -149.
    RunAll({WorkOffset(54), Incremental(1)});
    EXPECT_EQ(Word(wX), -149) << "from the offset in use (none) into G54";
}

// G28 ends at the machine's reference point (less the tool length) seen
// from the frame of its own block: its work offset and what the G92 blocks
// since the rewind have set.
TEST_F(ChainAbs, AReferenceReturnEndsAtTheReferencePointOfItsFrame)
{
    // Only codes 0 and 55 read; 55 gives (60, 40, -85.5) and 0 gives none.
    Abs.WorkOffsetOf = [](int Code, TAxisPosition &Offset) {
        Offset = Code == 55 ? TAxisPosition{60, 40, -85.5} : TAxisPosition{};
        return Code == 0 || Code == 55;
    };
    Abs.ReferencePoint = {0, 0, -25.5};
    const TLine Home = [](TCNC_Groups &G) {
        SetG(G, gAbsInc, 91), SetG(G, gNonModal, 28), SetWords(G, {{wX, 0}, {wY, 0}, {wZ, 0}});
    };
    auto SetPosition = [](double X, double Y) {
        return [=](TCNC_Groups &G) {
            SetG(G, gAbsInc, 90), SetG(G, gNonModal, 92), SetWords(G, {{wX, X}, {wY, Y}});
        };
    };
    auto ToolEndIs = [this](double X, double Y, double Z) {
        EXPECT_DOUBLE_EQ(G.ToolEnd.X, X);
        EXPECT_DOUBLE_EQ(G.ToolEnd.Y, Y);
        EXPECT_DOUBLE_EQ(G.ToolEnd.Z, Z);
    };
    RunAll({[](TCNC_Groups &G) { SetG(G, gWorkOffset, 55); }, Home});
    // The reference point (0, 0, -25.5) seen from G55: 0 - 60, 0 - 40, -25.5 + 85.5.
    ToolEndIs(-60, -40, 60);
    Abs.Rewind();
    G = StartBlock();
    RunAll({Rapid(10, 10), SetPosition(0, 0), Home});
    // G92 at X10 Y10 names that spot (0, 0), so machine (0, 0) reads (-10, -10); Z was not renamed
    // and stays -25.5.
    ToolEndIs(-10, -10, -25.5);
    RunAll({SetPosition(5, 0), Home});
    ToolEndIs(5, 0, -25.5); // G92 at the reference point names it X5 Y0
    Abs.Rewind();
    G = StartBlock();
    // Rewind and a fresh record drop the G92 naming, so the reference point reads as it stands.
    Run(Home);
    ToolEndIs(0, 0, -25.5);
}

TEST_F(ChainAbs, RewindForgetsThePositionReached)
{
    const std::vector<TLine> Program = {
        [](TCNC_Groups &G) { SetG(G, gAbsInc, 91), SetWord(G, wX, 10); },
        [](TCNC_Groups &G) {
            // Inherits G91 from the first line through the record: X 10 + 10 = 20, Y 0 + 5.
            SetWords(G, {{wX, 10}, {wY, 5}});
        },
    };
    RunAll(Program);
    EXPECT_EQ(Word(wX), 20);
    EXPECT_EQ(Word(wY), 5);
    Abs.Rewind();
    G = StartBlock();
    RunAll(Program);
    EXPECT_EQ(Word(wX), 20);
    EXPECT_EQ(Word(wY), 5);
    // The second run gives 20, not 40: nothing reached in the first run remains after Rewind.
    EXPECT_EQ(Abs.Position().X, 20);
}

TEST_F(ChainAbs, RewindRestartsPolarPrograms)
{
    const std::vector<TLine> Program = {
        [](TCNC_Groups &G) {
            G.Groups[gPolar] = 16, SetG(G, gMotion, 1), SetWords(G, {{wX, 10}, {wY, 0}});
        },
        [](TCNC_Groups &G) { G.Groups[gPolar] = 16, SetG(G, gAbsInc, 91), SetWord(G, wY, 90); },
    };
    // The second run must reach the same end point, so polar state from the first run must not
    // change it.
    RunAll(Program);
    const double X = Word(wX), Y = Word(wY);
    Abs.Rewind();
    G = StartBlock();
    RunAll(Program);
    EXPECT_NEAR(Word(wX), X, 1e-9);
    EXPECT_NEAR(Word(wY), Y, 1e-9);
}

TEST_F(ChainAbs, BlockSkipLeavesThePositionAlone)
{
    struct TCase {
        const char *Name;
        bool Switch;
        double X, Y;
        int Mirror;
    } Cases[] = {
        {"switch on: the skipped block is not counted", true, 15, 0, 0},
        {"switch off: the block runs", false, 115, 50, 1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        G = StartBlock();
        Abs.Rewind();
        Abs.BlockSkip = C.Switch;
        RunAll({Rapid(5, 0),
                [](TCNC_Groups &G) {
                    // The middle line is marked for block delete (group value 1 with its set flag)
                    // and carries G91 X100 Y50 and M70.
                    SetG(G, gAbsInc, 91), SetWords(G, {{wX, 100}, {wY, 50}}), SetM(G, 70);
                    G.Groups[gBlockDelete] = 1, G.GroupSet[gBlockDelete] = true;
                },
                [](TCNC_Groups &G) { SetWord(G, wX, 10); }});
        // Switch on: 15 is 5 + 10, so the third line still adds its X as under G91, while the
        // skipped X100 Y50 and M70 count for nothing; switch off: 5 + 100 + 10 = 115, Y 50, mirror
        // bit 1.
        EXPECT_EQ(Word(wX), C.X);
        EXPECT_EQ(Word(wY), C.Y);
        EXPECT_EQ(Abs.Position().X, C.X);
        EXPECT_EQ(Abs.Position().Y, C.Y);
        EXPECT_EQ(G.Groups[gMirror], C.Mirror);
    }
}

} // namespace
} // namespace orv
