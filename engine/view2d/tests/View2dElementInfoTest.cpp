// Texts of the element information dialog: kinds, arcs shown from their
// real start, display units and decimals, the source line.

#include "engine/view2d/ElementInfo.h"

#include "engine/view2d/View2dGeometry.h"
#include "engine/view2d/tests/View2dFixture.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::Billet;
using test::XYArc;

// Builds a 90-degree arc when Sweep is 90: radius 10 about the origin, from (0, 10) to (10, 0) at
// Z -1. A positive Sweep is clockwise (G02), so the element's first point is the end (10, 0), not
// the start.
TDD_Type Arc(double Sweep)
{
    const TArcMove A = XYArc({10, 0, -1}, {0, 0, 0}, Sweep, 10);
    return MakeArcElement(Billet(50), {0, 10, -1}, A, 1, 4, 0);
}

class View2dElementInfo : public ::testing::Test {
protected:
    test::TTempDir Dir;
    std::string Program = Dir.Write("part.fnc", "%\r\nO1 (pocket)\r\nn30 g02 x10 y0 r10\r\n");
};

TEST_F(View2dElementInfo, ClockwiseArcShowsItsRealStart)
{
    // LineNumber comes from the second argument (3). ObjectNumber "4" is the line the element was
    // made with. The last argument is the same height given to Billet, so view Y can be turned
    // back into program Y.
    const TElementInfoTexts T = ElementInfoTexts(Arc(90), 3, Program, 3, 50);
    EXPECT_EQ(T.Caption, "Arc G02");
    EXPECT_EQ(T.Picture, TElementPicture::ClockwiseArc);
    EXPECT_TRUE(T.ArcPanel);
    // The start is (0, 10) even though the element stores (10, 0) first for a G02 arc.
    EXPECT_EQ(T.XStart, "0.000");
    EXPECT_EQ(T.YStart, "10.000");
    EXPECT_EQ(T.XEnd, "10.000");
    EXPECT_EQ(T.YEnd, "0.000");
    EXPECT_EQ(T.ArcAngle, "90.000 CW");
    EXPECT_EQ(T.XCentre, "0.000");
    EXPECT_EQ(T.YCentre, "0.000");
    EXPECT_EQ(T.ArcRadius, "10.000");
    EXPECT_EQ(T.ObjectNumber, "4");
    EXPECT_EQ(T.LineNumber, "3");
    EXPECT_EQ(T.Source, "N30 G02 X10 Y0 R10");
    EXPECT_TRUE(T.EditSourceEnabled);
}

TEST_F(View2dElementInfo, AnticlockwiseArcCentreIsOnItsLeft)
{
    // G03 from (10, 0) to (0, 10)
    const TArcMove A = XYArc({0, 10, -1}, {0, 0, 0}, -90, 10);
    // A sweep of -90 is G03, so the element's first point is the real start (10, 0) and needs no
    // swapping.
    const TElementInfoTexts T = ElementInfoTexts(MakeArcElement(Billet(50), {10, 0, -1}, A, 1, 1, 0), 1, Program, 3, 50);
    EXPECT_EQ(T.Caption, "Arc G03");
    EXPECT_EQ(T.ArcAngle, "90.000 ACW");
    EXPECT_EQ(T.XStart, "10.000");
    EXPECT_EQ(T.XCentre, "0.000");
    EXPECT_EQ(T.YCentre, "0.000");
}

TEST_F(View2dElementInfo, ValuesTakeTheDecimalsOfTheDisplayUnits)
{
    TViewMapping Map = Billet(100);
    // Starts 25.4 mm in X so that the inch case gives the round value 1.0000.
    const TDD_Type E = MakeStraightElement(ekLinear, Map, {25.4, 123.456, 0}, {123.456, 0, -1}, 1, 2, 0);
    struct TCase {
        const char *Name;
        int Decimals;
        const char *XStart, *YStart, *XEnd;
    } Cases[] = {
        {"metric: three decimals", 3, "25.400", "123.456", "123.456"},
        {"inch: four decimals", 4, "1.0000", "4.8605", "4.8605"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        const TElementInfoTexts T = ElementInfoTexts(E, 2, Program, C.Decimals, 100);
        EXPECT_EQ(T.Caption, "Linear G01");
        EXPECT_EQ(T.XStart, C.XStart);
        EXPECT_EQ(T.YStart, C.YStart);
        EXPECT_EQ(T.XEnd, C.XEnd);
        // A straight move leaves the arc panel hidden and every arc text empty.
        EXPECT_FALSE(T.ArcPanel);
        EXPECT_EQ(T.ArcAngle, "");
        EXPECT_EQ(T.XCentre, "");
    }
}

// The line a run numbered is the line the file shows in any editor: lone
// CR ends count, and a mark does not stay in the first line.
TEST_F(View2dElementInfo, SourceLineOfAFileAsOtherEditorsWriteIt)
{
    struct TCase {
        const char *Name;
        std::string Bytes;
        int Line;
        const char *Source;
    } Cases[] = {
        {"CR only", "%\rO1 (pocket)\rn30 g02 x10 y0 r10\r", 3, "N30 G02 X10 Y0 R10"},
        {"mixed ends", "%\r\nO1 (pocket)\rn30 g02 x10 y0 r10\nM30\n", 3, "N30 G02 X10 Y0 R10"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFn30 g02 x10 y0 r10\r\n", 1, "N30 G02 X10 Y0 R10"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case writes its own file, so only its line ends and byte-order mark decide which
        // text is line C.Line.
        const TElementInfoTexts T = ElementInfoTexts(Arc(90), C.Line, Dir.Write("p.fnc", C.Bytes), 3, 50);
        EXPECT_EQ(T.Source, C.Source);
        EXPECT_EQ(T.LineNumber, std::to_string(C.Line));
    }
}

TEST_F(View2dElementInfo, SourceNotAvailable)
{
    // A default element is taken as a rapid, as the "Rapid Linear" caption shows.
    TDD_Type Rapid;
    struct TCase {
        const char *Name;
        std::string File;
        int Line;
        bool EditSource;
    } Cases[] = {
        {"compiled program", Dir.Write("part.XNC", "binary"), 1, false},
        {"missing file", Dir.File("gone.fnc"), 1, true},
        {"line past the end", Program, 9, true},
        {"no file name", "", 1, true},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TElementInfoTexts T;
        // No failure to read the source may throw; each one gives the "Not Available" text and
        // "####" for the line.
        ASSERT_NO_THROW(T = ElementInfoTexts(Rapid, C.Line, C.File, 3, 10));
        EXPECT_EQ(T.Caption, "Rapid Linear");
        EXPECT_EQ(T.Source, "Not Available from the file");
        EXPECT_EQ(T.LineNumber, "####");
        EXPECT_EQ(T.EditSourceEnabled, C.EditSource);
    }
}

TEST_F(View2dElementInfo, OtherKindsHaveNoCaption)
{
    TDD_Type Plane;
    // Kinds other than rapid, linear and XY arc get no caption, picture or arc panel.
    Plane.Kind = ekPlaneArc;
    const TElementInfoTexts T = ElementInfoTexts(Plane, 1, Program, 3, 10);
    EXPECT_EQ(T.Caption, "");
    EXPECT_EQ(T.Picture, TElementPicture::None);
    EXPECT_FALSE(T.ArcPanel);
}

} // namespace
} // namespace orv
