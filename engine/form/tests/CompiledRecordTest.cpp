// The 120-byte record of a compiled move file: byte layout, the copy the
// engine takes over, the check of records read back, and the arc shape a
// replay works out from its points.

#include "engine/form/CompiledRecord.h"
#include "engine/core/data_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace orv {
namespace {

// The sample sets each packed field to a distinct value so that a misplaced offset shows. Z and R
// are NoValue, and LookAhead is false, unlike a fresh record.
TCNC_data SampleMove()
{
    TCNC_data d;
    d.Spindle = 1200;
    d.MCode = 3;
    d.Tool = 4;
    d.Motion = 2;
    d.LengthOffset = 7;
    d.Feed = 250.5;
    d.X = 10;
    d.Y = -20.25;
    d.Z = NoValue;
    d.I = 5;
    d.J = 0;
    d.K = 1;
    d.R = NoValue;
    d.MoveLength = 12.5;
    d.CornerAngle = 90;
    d.LookAhead = false;
    d.BlockDelete = true;
    return d;
}

// memcpy reads at any byte offset without an alignment requirement, in host byte order, as the
// packer writes.
double RealAt(const TCompiledRecord &Rec, int Offset)
{
    double v;
    std::memcpy(&v, Rec.data() + Offset, 8);
    return v;
}

int32_t IntAt(const TCompiledRecord &Rec, int Offset)
{
    int32_t v;
    std::memcpy(&v, Rec.data() + Offset, 4);
    return v;
}

TEST(CompiledRecord, PacksEveryFieldAtItsOffset)
{
    TCompiledRecord rec;
    // Filling with 0xAA first exposes any byte that packing leaves unwritten. The spare real at 88
    // still reads 9e9, so packing writes that value there itself.
    rec.fill(0xAA);
    PackCompiledRecord(SampleMove(), rec);
    EXPECT_EQ(IntAt(rec, 0), 1200);
    EXPECT_EQ(IntAt(rec, 4), 3);
    EXPECT_EQ(IntAt(rec, 8), 4);
    EXPECT_EQ(IntAt(rec, 12), 2);
    EXPECT_EQ(IntAt(rec, 16), 7);
    // The int fields sit at offsets 0 to 20, the reals run from 24 to 104 in steps of 8, and the
    // two flag bytes are at 112 and 113. NoValue comes out as 9e9 (Z at 48, R at 80).
    EXPECT_EQ(IntAt(rec, 20), 0);
    EXPECT_EQ(RealAt(rec, 24), 250.5);
    EXPECT_EQ(RealAt(rec, 32), 10.0);
    EXPECT_EQ(RealAt(rec, 40), -20.25);
    EXPECT_EQ(RealAt(rec, 48), 9e9);
    EXPECT_EQ(RealAt(rec, 56), 5.0);
    EXPECT_EQ(RealAt(rec, 64), 0.0);
    EXPECT_EQ(RealAt(rec, 72), 1.0);
    EXPECT_EQ(RealAt(rec, 80), 9e9);
    EXPECT_EQ(RealAt(rec, 88), 9e9) << "Spare is never written and stays 9e9";
    EXPECT_EQ(RealAt(rec, 96), 12.5);
    EXPECT_EQ(RealAt(rec, 104), 90.0);
    EXPECT_EQ(rec[112], 0);
    EXPECT_EQ(rec[113], 1);
    // The plane byte holds 17 here because the sample's Motion 2 is an arc.
    EXPECT_EQ(rec[114], 17) << "the arc's plane";
    for (int i = 115; i < 120; ++i)
        EXPECT_EQ(rec[i], 0) << "byte " << i;
}

TEST(CompiledRecord, UnsetMarkersComeBackExactly)
{
    TCNC_data fresh;
    TCompiledRecord rec;
    PackCompiledRecord(fresh, rec);
    TCNC_data back;
    // X and Motion are preset to values that differ from the unset markers, so the checks show the
    // copy overwrites them.
    back.X = 1;
    back.Motion = 0;
    CopyCompiledRecord(rec, back);
    EXPECT_EQ(back.X, NoValue);
    EXPECT_EQ(back.Feed, NoValue);
    EXPECT_EQ(back.Motion, NoMoveCode);
    EXPECT_EQ(back.Spindle, NoMoveCode);
    EXPECT_TRUE(back.LookAhead);
}

TEST(CompiledRecord, CopyKeepsWhatTheRecordDoesNotCarry)
{
    TCompiledRecord rec;
    PackCompiledRecord(SampleMove(), rec);
    TCNC_data shared;
    shared.MoveLength = 3;
    shared.CornerAngle = 4;
    shared.Plane = 18;
    shared.Sweep = 45;
    shared.Radius = 6;
    shared.WorkOffset = 55;
    shared.LineNumber = 8;
    shared.Text = "kept";
    CopyCompiledRecord(rec, shared);
    EXPECT_EQ(shared.Spindle, 1200);
    EXPECT_EQ(shared.Y, -20.25);
    EXPECT_TRUE(shared.BlockDelete);
    EXPECT_EQ(shared.MoveLength, 3);
    EXPECT_EQ(shared.CornerAngle, 4);
    EXPECT_EQ(shared.Plane, 18);
    EXPECT_EQ(shared.WorkOffset, 55);
    EXPECT_EQ(shared.LineNumber, 8);
    EXPECT_EQ(shared.Text, "kept");
}

TEST(CompiledRecord, FaultsOfRecordsReadBack)
{
    struct TCase {
        const char *Name;
        void (*Spoil)(TCompiledRecord &);
        const char *Fault;
    } cases[] = {
        {"written record", [](TCompiledRecord &) {}, ""},
        {"end record", [](TCompiledRecord &r) { SetRecordInt(r, xnc::Motion, -101); }, ""},
        {"unknown motion", [](TCompiledRecord &r) { SetRecordInt(r, xnc::Motion, 77); },
         "motion code 77"},
        {"not a number",
         [](TCompiledRecord &r) {
             double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(r.data() + xnc::X, &nan, 8);
         },
         "X is not a number"},
        {"infinite feed",
         [](TCompiledRecord &r) {
             double inf = std::numeric_limits<double>::infinity();
             std::memcpy(r.data() + xnc::Feed, &inf, 8);
         },
         "Feed is not a number"},
        {"flag byte", [](TCompiledRecord &r) { r[xnc::LookAhead] = 2; }, "flag byte 112 is 2"},
        {"padding", [](TCompiledRecord &r) { r[119] = 1; }, "unused bytes are not zero"},
        {"gap after H", [](TCompiledRecord &r) { r[21] = 5; }, "unused bytes are not zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCompiledRecord rec;
        PackCompiledRecord(SampleMove(), rec);
        c.Spoil(rec);
        EXPECT_EQ(CompiledRecordFault(rec), c.Fault);
    }
}

// Plane 0 is a record of an older file, which names no plane: the points
// tell it, or the shape says it cannot be told (plane 0).
TEST(CompiledRecord, ArcShapeFromItsPlaneAndPoints)
{
    struct TCase {
        const char *Name;
        int Motion, RecordPlane;
        double Start[3], End[3], Centre[3];
        int Plane;
        double Sweep, Radius;
    } cases[] = {
        {"XY clockwise quarter", 2, 17, {0, 10, 0}, {10, 0, 0}, {0, 0, 0}, 17, 90, 10},
        {"XY counter-clockwise three quarters", 3, 17, {0, 10, 0}, {10, 0, 0}, {0, 0, 0}, 17,
         -270, 10},
        {"XY half circle", 2, 17, {0, 0, 5}, {10, 0, 5}, {5, 0, 5}, 17, 180, 5},
        {"XY full circle clockwise", 2, 17, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 17, 360, 5},
        {"XY full circle counter-clockwise", 3, 17, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 17, -360, 5},
        {"helix keeps XY", 3, 17, {10, 0, 0}, {0, 10, -3}, {0, 0, 0}, 17, -90, 10},
        {"XZ quarter", 3, 18, {10, 2, 0}, {0, 2, 10}, {0, 2, 0}, 18, -90, 10},
        {"XZ full circle", 2, 18, {10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 18, 360, 10},
        {"XZ half circle on one line", 3, 18, {10, 0, 0}, {-10, 0, 0}, {0, 0, 0}, 18, -180, 10},
        {"YZ full circle", 3, 19, {0, 10, 0}, {0, 10, 0}, {0, 0, 0}, 19, -360, 10},
        {"YZ plane", 2, 19, {7, 0, 10}, {7, 10, 0}, {7, 0, 0}, 19, 90, 10},
        {"older file: XY quarter", 2, 0, {0, 10, 0}, {10, 0, 0}, {0, 0, 0}, 17, 90, 10},
        {"older file: helix", 3, 0, {10, 0, 0}, {0, 10, -3}, {0, 0, 0}, 17, -90, 10},
        {"older file: XZ quarter", 2, 0, {0, 4, 0}, {5, 4, 5}, {5, 4, 0}, 18, 90, 5},
        {"older file: YZ quarter", 2, 0, {7, 0, 10}, {7, 10, 0}, {7, 0, 0}, 19, 90, 10},
        {"older file: full circle", 2, 0, {10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {"older file: half circle on one line", 3, 0, {10, 0, 0}, {-10, 0, 0}, {0, 0, 0}, 0, 0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TArcShape s = ArcShapeFromPoints(c.Motion, c.RecordPlane, c.Start, c.End, c.Centre);
        EXPECT_EQ(s.Plane, c.Plane);
        // Sweep and Radius are cast to double and compared within 1e-9.
        EXPECT_NEAR((double)s.Sweep, c.Sweep, 1e-9);
        EXPECT_NEAR((double)s.Radius, c.Radius, 1e-9);
    }
}

// The writer puts an arc's plane into byte 114, which older files leave 0;
// anything else there is no record of this format.
TEST(CompiledRecord, AnArcCarriesItsPlane)
{
    // The plane goes into byte 114 only for arcs (motions 2 and 3); motions 1 and 0 write 0 there
    // whatever Plane holds, and every case still passes the check.
    struct TCase {
        int Motion, Plane;
        uint8_t Byte;
    } cases[] = {{2, 18, 18}, {3, 19, 19}, {2, 17, 17}, {1, 18, 0}, {0, 19, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Motion) + " in G" + std::to_string(c.Plane));
        TCNC_data data = SampleMove();
        data.Motion = c.Motion;
        data.Plane = c.Plane;
        TCompiledRecord rec;
        PackCompiledRecord(data, rec);
        EXPECT_EQ(rec[xnc::Plane], c.Byte);
        EXPECT_EQ(CompiledRecordFault(rec), "");
    }
    TCompiledRecord rec;
    PackCompiledRecord(SampleMove(), rec);
    // A plane byte of 20 is a fault. Resetting it to 0 lets the check move on to the unused byte
    // 115.
    rec[xnc::Plane] = 20;
    EXPECT_EQ(CompiledRecordFault(rec), "plane byte 114 is 20");
    rec[xnc::Plane] = 0;
    rec[115] = 1;
    EXPECT_EQ(CompiledRecordFault(rec), "unused bytes are not zero");
}

} // namespace
} // namespace orv
