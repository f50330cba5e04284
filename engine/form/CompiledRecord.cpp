/*
 * Converts between the engine's move data and the 120-byte compiled record by copying raw bytes at
 * the xnc offsets, checks a record read back against the forms a packed record can take, and
 * rebuilds an arc's plane, radius and sweep from its points. Packing zero-fills first, so unused
 * bytes and the plane byte of a non-arc stay zero, which the fault check demands. The PlaneAxes
 * table is shared by the plane guess, the plane lookup and the arc shape.
 */
#include "engine/form/CompiledRecord.h"

#include "engine/core/data_types.h"

#include <cmath>
#include <cstring>

namespace orv {

namespace {

// The file is little-endian; so is every machine this is built for, and
// the copies below keep the raw bit patterns (9e9 comes back exactly).
static_assert(sizeof(double) == 8, "compiled records hold 64-bit reals");

void PutReal(TCompiledRecord &Rec, int Offset, double Value)
{
    std::memcpy(Rec.data() + Offset, &Value, sizeof Value);
}

// Motion and event codes a move record can carry (the move calculator's
// table and the end record).
bool IsKnownMotion(int32_t Code)
{
    static const int32_t known[] = {0,  1,  2,  3,  4,  28, 92, 94, 95, 50, 51, 54, 55, 56,
                                    57, 58, 59, 68, 69, -1, -3, -4, -5, -6, -11, -12, -13,
                                    EndOfProgramCode, NoMoveCode};
    for (int32_t k : known)
        if (k == Code)
            return true;
    return false;
}

struct TRealField {
    int Offset;
    const char *Name;
};

// CompiledRecordFault walks these in order, so the first field that is not finite is the one its
// message names.
const TRealField RealFields[] = {{xnc::Feed, "Feed"}, {xnc::X, "X"},       {xnc::Y, "Y"},
                                 {xnc::Z, "Z"},       {xnc::I, "I"},       {xnc::J, "J"},
                                 {xnc::K, "K"},       {xnc::R, "R"},       {xnc::Spare, "Spare"},
                                 {xnc::MoveLength, "MoveLength"},
                                 {xnc::CornerAngle, "CornerAngle"}};

bool IsZeroRange(const TCompiledRecord &Rec, int From, int To)
{
    for (int i = From; i < To; ++i)
        if (Rec[i] != 0)
            return false;
    return true;
}

// Plane axes: first, second and perpendicular coordinate index.
struct TPlaneAxes {
    int32_t Plane;
    int First, Second, Third;
};
// 17 measures in X and Y with Z perpendicular, 18 in X and Z with Y, 19 in Y and Z with X.
const TPlaneAxes PlaneAxes[] = {{17, 0, 1, 2}, {18, 0, 2, 1}, {19, 1, 2, 0}};

long double AngleOf(long double X, long double Y)
{
    // Degrees from the first axis, kept in [0, 360): (0, -1) gives -90, returned as 270.
    long double a = std::atan2(Y, X) * 180.0L / 3.14159265358979323846L;
    return a < 0 ? a + 360.0L : a;
}

long double PlaneDistance(const TPlaneAxes &A, const double P[3], const double C[3])
{
    return std::hypot((long double)P[A.First] - C[A.First], (long double)P[A.Second] - C[A.Second]);
}

bool IsPlane(int32_t Plane) { return Plane == 17 || Plane == 18 || Plane == 19; }

bool FitsPlane(const TPlaneAxes &A, const double S[3], const double E[3], const double C[3],
               bool NeedThird)
{
    long double radius = PlaneDistance(A, S, C);
    // The start must lie more than 1e-6 off the centre in the plane and the end within 0.01 of
    // that distance; a plane in which the start projects onto the centre never fits.
    bool sameRadius = radius > 1e-6L && std::fabs(radius - PlaneDistance(A, E, C)) <= 0.01L;
    bool thirdIsStart = std::fabs(C[A.Third] - S[A.Third]) <= 1e-6;
    return sameRadius && (thirdIsStart || !NeedThird);
}

// The plane of an arc from its points alone; null when none or more than
// one fits.
const TPlaneAxes *TellPlane(const double S[3], const double E[3], const double C[3])
{
    // The strict pass also needs the centre's perpendicular coordinate to equal the start's; the
    // loose pass runs only when none fits. Start (1,0,0), end (0,1,0), centre at the origin fit 17
    // alone: in 18 the end projects onto the centre, in 19 the start does.
    for (bool needThird : {true, false}) {
        const TPlaneAxes *found = nullptr;
        int fits = 0;
        for (const auto &a : PlaneAxes)
            if (FitsPlane(a, S, E, C, needThird)) {
                found = &a;
                ++fits;
            }
        // Any fit ends the search; two or three fits give null without trying the loose pass.
        if (fits > 0)
            return fits == 1 ? found : nullptr;
    }
    return nullptr;
}

const TPlaneAxes *AxesOf(int32_t Plane)
{
    for (const auto &a : PlaneAxes)
        if (a.Plane == Plane)
            return &a;
    return nullptr;
}

} // namespace

int32_t RecordInt(const TCompiledRecord &Rec, int Offset)
{
    int32_t v;
    std::memcpy(&v, Rec.data() + Offset, sizeof v);
    return v;
}

double RecordReal(const TCompiledRecord &Rec, int Offset)
{
    double v;
    std::memcpy(&v, Rec.data() + Offset, sizeof v);
    return v;
}

void SetRecordInt(TCompiledRecord &Rec, int Offset, int32_t Value)
{
    std::memcpy(Rec.data() + Offset, &Value, sizeof Value);
}

void PackCompiledRecord(const TCNC_data &Data, TCompiledRecord &Rec)
{
    Rec.fill(0);
    SetRecordInt(Rec, xnc::Spindle, Data.Spindle);
    SetRecordInt(Rec, xnc::MCode, Data.MCode);
    SetRecordInt(Rec, xnc::Tool, Data.Tool);
    SetRecordInt(Rec, xnc::Motion, Data.Motion);
    SetRecordInt(Rec, xnc::LengthOffset, Data.LengthOffset);
    PutReal(Rec, xnc::Feed, Data.Feed);
    PutReal(Rec, xnc::X, Data.X);
    PutReal(Rec, xnc::Y, Data.Y);
    PutReal(Rec, xnc::Z, Data.Z);
    PutReal(Rec, xnc::I, Data.I);
    PutReal(Rec, xnc::J, Data.J);
    PutReal(Rec, xnc::K, Data.K);
    PutReal(Rec, xnc::R, Data.R);
    PutReal(Rec, xnc::Spare, Data.Spare);
    PutReal(Rec, xnc::MoveLength, Data.MoveLength);
    PutReal(Rec, xnc::CornerAngle, Data.CornerAngle);
    Rec[xnc::LookAhead] = Data.LookAhead ? 1 : 0;
    Rec[xnc::BlockDelete] = Data.BlockDelete ? 1 : 0;
    // Only motion 2 and 3 records with plane 17, 18 or 19 fill byte 114; any other keeps the zero.
    bool isArc = Data.Motion == 2 || Data.Motion == 3;
    if (isArc && IsPlane(Data.Plane))
        Rec[xnc::Plane] = static_cast<uint8_t>(Data.Plane);
}

void CopyCompiledRecord(const TCompiledRecord &Rec, TCNC_data &Data)
{
    Data.Spindle = RecordInt(Rec, xnc::Spindle);
    Data.MCode = RecordInt(Rec, xnc::MCode);
    Data.Tool = RecordInt(Rec, xnc::Tool);
    Data.Motion = RecordInt(Rec, xnc::Motion);
    Data.LengthOffset = RecordInt(Rec, xnc::LengthOffset);
    Data.Feed = RecordReal(Rec, xnc::Feed);
    Data.X = RecordReal(Rec, xnc::X);
    Data.Y = RecordReal(Rec, xnc::Y);
    Data.Z = RecordReal(Rec, xnc::Z);
    Data.I = RecordReal(Rec, xnc::I);
    Data.J = RecordReal(Rec, xnc::J);
    Data.K = RecordReal(Rec, xnc::K);
    Data.R = RecordReal(Rec, xnc::R);
    Data.Spare = RecordReal(Rec, xnc::Spare);
    Data.LookAhead = Rec[xnc::LookAhead] != 0;
    Data.BlockDelete = Rec[xnc::BlockDelete] != 0;
    // The file has no work offset field: a G54 to G59 record names its
    // offset by its code, and selects it as the direct run does.
    if (Data.Motion >= 54 && Data.Motion <= 59)
        Data.WorkOffset = Data.Motion;
}

void MoveStartAxes(TCompiledRecord &Rec, const double By[3])
{
    const double mask = RecordReal(Rec, xnc::Spare);
    // The negated range test also turns away NaN; a fraction such as 3.5 is refused too, and the
    // record stays as it is.
    if (!(mask >= 1 && mask <= 63) || mask != std::floor(mask))
        return;
    const int bits = static_cast<int>(mask);
    const int fields[6] = {xnc::X, xnc::Y, xnc::Z, xnc::I, xnc::J, xnc::K};
    for (int word = 0; word < 6; ++word) {
        const double value = RecordReal(Rec, fields[word]);
        if ((bits & (1 << word)) && value != NoValue)
            PutReal(Rec, fields[word], value + By[word % 3]);
    }
}

std::string CompiledRecordFault(const TCompiledRecord &Rec)
{
    // The first failing check is returned, so a bad motion hides a NaN X in the same record.
    int32_t motion = RecordInt(Rec, xnc::Motion);
    if (!IsKnownMotion(motion))
        return "motion code " + std::to_string(motion);
    for (const auto &f : RealFields)
        if (!std::isfinite(RecordReal(Rec, f.Offset)))
            return std::string(f.Name) + " is not a number";
    for (int flag : {xnc::LookAhead, xnc::BlockDelete})
        if (Rec[flag] > 1)
            return "flag byte " + std::to_string(flag) + " is " + std::to_string(Rec[flag]);
    if (Rec[xnc::Plane] != 0 && !IsPlane(Rec[xnc::Plane]))
        return "plane byte " + std::to_string(xnc::Plane) + " is " +
               std::to_string(Rec[xnc::Plane]);
    if (!IsZeroRange(Rec, 20, 24) || !IsZeroRange(Rec, xnc::Plane + 1, CompiledRecordSize))
        return "unused bytes are not zero";
    return {};
}

TArcShape ArcShapeFromPoints(int32_t Motion, int32_t Plane, const double Start[3],
                             const double End[3], const double Centre[3])
{
    // A recorded plane is used without testing the points against it; only a value other than 17,
    // 18 or 19 makes the plane be guessed.
    const TPlaneAxes *axes = IsPlane(Plane) ? AxesOf(Plane) : TellPlane(Start, End, Centre);
    TArcShape shape;
    if (!axes) {
        // Sweep and Radius stay 0 when the plane cannot be told.
        shape.Plane = 0;
        return shape;
    }
    const TPlaneAxes &a = *axes;
    shape.Plane = a.Plane;
    shape.Radius = PlaneDistance(a, End, Centre);
    long double start = AngleOf((long double)Start[a.First] - Centre[a.First],
                                (long double)Start[a.Second] - Centre[a.Second]);
    long double end = AngleOf((long double)End[a.First] - Centre[a.First],
                              (long double)End[a.Second] - Centre[a.Second]);
    // Angles within 0.0001 degrees count as a full circle: a sweep of 360 or -360.
    bool fullCircle = std::fabs(start - end) < 0.0001L;
    // Clockwise runs from start down to end, so a start below the end is lifted by a turn: start
    // 0, end 90 gives 270; start 90, end 0 gives 90.
    if (Motion == 2) {
        if (start < end || fullCircle)
            start += 360.0L;
        shape.Sweep = std::fabs(start - end);
    } else {
        // Every other motion counts as counterclockwise with a negative sweep: start 0, end 90
        // gives -90; start 90, end 0 lifts end to 360 and gives -270.
        if (start > end || fullCircle)
            end += 360.0L;
        shape.Sweep = -std::fabs(start - end);
    }
    return shape;
}

} // namespace orv
