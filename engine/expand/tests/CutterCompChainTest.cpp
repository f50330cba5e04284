// The expansion stages together with the real parser, metric and absolute
// stages and move calculator, wired as the engine form wires them.
#include "engine/expand/tests/CycleExpandRig.h"
#include "engine/expand/tests/ExpandChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace orv {
namespace {

using test::TExpandChain;
using test::TProgramFolderScope;

std::vector<TCNC_data> OfLine(const std::vector<TCNC_data> &Records, int Line)
{
    std::vector<TCNC_data> Out;
    for (const auto &Record : Records)
        if (Record.LineNumber == Line)
            Out.push_back(Record);
    return Out;
}

TEST(CutterCompChain, G42ContourWithAnArcAndDrilledHoles)
{
    TProgramFolderScope Folder(ORV_DATA_DIR);
    TExpandChain Chain({
        "G21 G90 G17",               // 1
        "G40 G80 G00 X-20 Y0 Z5",    // 2
        "G01 Z-2 F200",              // 3
        "G42 G01 X0 Y0",             // 4
        "X0 Y40",                    // 5
        "G02 X40 Y40 R20",           // 6
        "G01 X40 Y0",                // 7
        "G40 G00 X60 Y0",            // 8
        "G00 Z20",                   // 9
        "G99 G81 X10 Y10 Z-5 R2 F80", // 10
        "X20",                       // 11
        "G80",                       // 12
        "M30",                       // 13
    });
    const auto Records = Chain.RunAll();
    for (const auto &Error : Chain.Errors)
        ADD_FAILURE() << Error.Stage << " line " << Error.Line << ": " << Error.Detail << " : "
                      << Error.Message;
    // Right of the contour: the lead-in ends on the first side's offset.
    const auto LeadIn = OfLine(Records, 4);
    ASSERT_EQ(LeadIn.size(), 1u);
    EXPECT_EQ(LeadIn[0].Motion, 1);
    EXPECT_NEAR(LeadIn[0].X, 5, 1e-6);
    EXPECT_NEAR(LeadIn[0].Y, 0, 1e-6);
    // G42 runs inside the clockwise arc: radius 15, centre unchanged.
    const auto Arc = OfLine(Records, 6);
    ASSERT_EQ(Arc.size(), 1u);
    EXPECT_EQ(Arc[0].Motion, 2);
    EXPECT_NEAR(static_cast<double>(Arc[0].Radius), 15, 1e-6);
    // (A half circle by R: the absolute stage puts the centre 0.002 mm off
    // the chord, its guard against a root of a negative number.)
    EXPECT_NEAR(Arc[0].I, 20, 1e-6);
    EXPECT_NEAR(Arc[0].J, 40, 0.01);
    EXPECT_NEAR(Arc[0].X, 35, 1e-6);
    EXPECT_NEAR(Arc[0].Y, 40, 0.01);
    // Two holes, each rapid in, feed down, rapid out to R; the first is
    // reached across at Z 20, Z left where it is, then straight down to R.
    const auto First = OfLine(Records, 10), Second = OfLine(Records, 11);
    ASSERT_EQ(First.size(), 4u);
    ASSERT_EQ(Second.size(), 3u);
    EXPECT_EQ(First[0].Motion, 0);
    EXPECT_EQ(First[0].Z, NoValue) << "across at the height the tool stands at";
    EXPECT_DOUBLE_EQ(First[1].Z, 2);
    EXPECT_EQ(First[2].Motion, 1);
    EXPECT_DOUBLE_EQ(First[2].Z, -5);
    EXPECT_DOUBLE_EQ(Second[0].X, 20);
    EXPECT_DOUBLE_EQ(Second[2].Z, 2);
    EXPECT_EQ(Records.back().MCode, 30);
}

TEST(CutterCompChain, ExpandedArcsAndAContourLeftOpenAtProgramEnd)
{
    TExpandChain Chain({
        "G00 X-10 Y0 Z0",
        "G41 G01 X0 Y0 F100",
        "G03 X0 Y0 I10 J0",
        "M30",
    });
    Chain.Circular.ExpandArcs = true;
    Chain.Circular.MinimumChordLength = 1;
    const auto Records = Chain.RunAll();
    EXPECT_TRUE(Chain.Errors.empty());
    const auto Circle = OfLine(Records, 3);
    // 62.8 mm of circle: 62 chords, 63 points and the end. Chords reach
    // compensation as straight moves (arcs are expanded below it), so the
    // tool runs inside on the offset polygon, 5 mm in from the chords.
    ASSERT_EQ(Circle.size(), 64u);
    for (size_t Index = 1; Index < Circle.size(); ++Index) {
        EXPECT_EQ(Circle[Index].Motion, 1);
        EXPECT_NEAR(std::hypot(Circle[Index].X - 10, Circle[Index].Y), 5, 0.02);
    }
    EXPECT_EQ(Records.back().MCode, 30);
}

// Compensation works in the plane in use: G18 offsets in X and Z, G19 in Y
// and Z, with left and right seen from the positive end of the plane's
// normal (+Z, +Y, +X), and the axis along the normal is never offset. The
// same contour in each plane: lead-in to (10, 10), along the first axis to
// 50, down the second to 0, out with G40 to (60, -10). Tool of 6.35 mm:
// one side runs at 10 - 3.175 and turns an outside corner (the crossing
// lies 3.175 x tan 22.5 below 0), the other at 10 + 3.175 with an inside
// corner.
TEST(CutterCompChain, CompensationOffsetsInThePlaneInUse)
{
    struct TPlaneCase {
        const char *Plane, *Side;
        char First, Second;
        int Normal; // axis index (X 0, Y 1, Z 2) along the plane's normal
        bool Lower;
    };
    const TPlaneCase Cases[] = {
        {"G17", "G42", 'X', 'Y', 2, true}, {"G17", "G41", 'X', 'Y', 2, false},
        {"G18", "G41", 'X', 'Z', 1, true}, {"G18", "G42", 'X', 'Z', 1, false},
        {"G19", "G42", 'Y', 'Z', 0, true}, {"G19", "G41", 'Y', 'Z', 0, false},
    };
    const double R = 3.175, Corner = R * std::tan(std::numbers::pi / 8);
    for (const TPlaneCase &C : Cases) {
        SCOPED_TRACE(std::string(C.Plane) + " " + C.Side);
        const std::string F(1, C.First), S(1, C.Second);
        TExpandChain Chain({
            "G21 G90 G17 G00 X0 Y0 Z20",                           // 1
            std::string(C.Plane) + " G00 " + F + "0 " + S + "20",  // 2
            std::string(C.Side) + " G01 " + F + "10 " + S + "10 F100", // 3
            "G01 " + F + "50",                                     // 4
            "G01 " + S + "0",                                      // 5
            "G40 G01 " + F + "60 " + S + "-10",                    // 6
            "M30",                                                 // 7
        }, 6.35);
        const auto Records = Chain.RunAll();
        EXPECT_TRUE(Chain.Errors.empty());
        const double Offset = C.Lower ? -R : R;
        const double Expected[4][2] = {{10, 10 + Offset},
                                       {50 + Offset, 10 + Offset},
                                       {50 + Offset, C.Lower ? -Corner : Corner},
                                       {60, -10}};
        const int FirstAxis = C.First - 'X', SecondAxis = C.Second - 'X';
        for (int Line = 3; Line <= 6; ++Line) {
            SCOPED_TRACE("line " + std::to_string(Line));
            const auto Moves = OfLine(Records, Line);
            ASSERT_EQ(Moves.size(), 1u);
            const double At[3] = {Moves[0].X, Moves[0].Y, Moves[0].Z};
            EXPECT_NEAR(At[FirstAxis], Expected[Line - 3][0], 1e-4);
            EXPECT_NEAR(At[SecondAxis], Expected[Line - 3][1], 1e-4);
            EXPECT_EQ(At[C.Normal], NoValue) << "no move along the normal";
            EXPECT_EQ(Moves[0].Motion, 1);
        }
    }
}

// Degrees turned about (Cx, Cy) from (Fx, Fy) to (Tx, Ty), clockwise or
// counter-clockwise, 0 to 360.
double TurnAbout(double Cx, double Cy, double Fx, double Fy, double Tx, double Ty, bool Clockwise)
{
    const double From = std::atan2(Fy - Cy, Fx - Cx) * 180 / std::numbers::pi;
    const double To = std::atan2(Ty - Cy, Tx - Cx) * 180 / std::numbers::pi;
    const double Turn = Clockwise ? From - To : To - From;
    return Turn - 360 * std::floor(Turn / 360);
}

// A compensated arc runs from where the join left the tool to its own end,
// both on its offset circle: its sweep is the turn between the two about
// its centre, also where the join moved its start (a straight move meeting
// the offset circle before the arc's offset start) or its end. A tool of
// 3 mm: the joins meet the offset circles (the G41 clockwise arc starts
// 1 mm early and turns 133.9 degrees where 144.5 are programmed).
TEST(CutterCompChain, CompensatedArcsSweepFromWhereTheJoinLeftTheTool)
{
    struct TContour {
        const char *Name;
        std::vector<std::string> Program;
    };
    const TContour Contours[] = {
        {"G41, a straight move into a clockwise arc it cuts into",
         {"G21 G90 G17 G00 X-20 Y0 Z0", "G41 G01 X0 Y0 F100", "G01 X20 Y0",
          "G02 X40 Y0 R10.5", "G01 X60 Y0", "G40 G01 X80 Y0", "M30"}},
        {"G42, a counter-clockwise arc out into a straight move",
         {"G21 G90 G17 G00 X-20 Y0 Z0", "G42 G01 X0 Y0 F100", "G01 X20 Y0",
          "G03 X40 Y0 R10.5", "G01 X60 Y0", "G40 G01 X80 Y0", "M30"}},
        {"G41, two arcs meeting at a corner",
         {"G21 G90 G17 G00 X-20 Y0 Z0", "G41 G01 X0 Y0 F100", "G01 X20 Y0",
          "G03 X40 Y0 R12", "G03 X60 Y0 R12", "G01 X80 Y0", "G40 G01 X100 Y0", "M30"}},
        {"G42, two arcs with moves round the corner between them",
         {"G21 G90 G17 G00 X-20 Y0 Z0", "G42 G01 X0 Y0 F100", "G01 X20 Y0",
          "G03 X40 Y0 R12", "G03 X60 Y0 R12", "G01 X80 Y0", "G40 G01 X100 Y0", "M30"}},
    };
    for (const TContour &C : Contours) {
        SCOPED_TRACE(C.Name);
        TExpandChain Chain(C.Program, 3);
        const auto Records = Chain.RunAll();
        EXPECT_TRUE(Chain.Errors.empty());
        double X = 0, Y = 0;
        int Arcs = 0;
        for (const TCNC_data &R : Records) {
            if (R.Motion < 0 || R.Motion > 3)
                continue;
            if (R.Motion >= 2) {
                ++Arcs;
                SCOPED_TRACE("arc of line " + std::to_string(R.LineNumber));
                const double Radius = std::fabs(static_cast<double>(R.Radius));
                EXPECT_NEAR(std::hypot(X - R.I, Y - R.J), Radius, 1e-6) << "start on the circle";
                EXPECT_NEAR(std::hypot(R.X - R.I, R.Y - R.J), Radius, 1e-6) << "end on the circle";
                const double Turn = TurnAbout(R.I, R.J, X, Y, R.X, R.Y, R.Motion == 2);
                EXPECT_NEAR(static_cast<double>(R.Sweep), R.Motion == 2 ? Turn : -Turn, 1e-6);
            }
            if (R.X != NoValue)
                X = R.X;
            if (R.Y != NoValue)
                Y = R.Y;
        }
        EXPECT_GE(Arcs, 1);
    }
}

} // namespace
} // namespace orv
