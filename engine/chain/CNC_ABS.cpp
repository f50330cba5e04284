#include "engine/chain/CNC_ABS.h"

#include "engine/core/Mess.h"
#include "engine/chain/StageBlocks.h"
#include "engine/chain/Vectors.h"
#include "engine/core/data_types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {

namespace {

constexpr int MsgInvalidRadius = 33;
constexpr int MsgBadArcEndPoint = 34;
constexpr int MsgRadius = 35;

constexpr long double MinimumRadiusR = 0.05L;    // mm, arcs given by R
constexpr long double MaximumRadiusR = 30000.0L; // mm
constexpr long double MinimumRadiusIJK = 0.01L;  // mm, arcs given by I, J, K
constexpr long double EndPointTolerance = 0.01L; // mm, end point off the circle
constexpr long double ChordSlack = 0.0001L;      // mm an R may fall short of half the chord
constexpr long double SamePointLimit = 0.001L;   // mm: start and end coincide (resolution)
constexpr long double FullCircleAngle = 0.0001L; // degrees

double RememberedOf(const TAxisPosition &P, int Word)
{
    switch (Word) {
    case wX:
        return P.X;
    case wY:
        return P.Y;
    case wZ:
        return P.Z;
    case wA:
        return P.A;
    case wB:
        return P.B;
    default:
        return P.C;
    }
}

bool IsSkippedBlock(const TCNC_Groups &G, bool BlockSkip)
{
    return BlockSkip && G.Groups[gBlockDelete] == 1;
}

bool IsPolar(const TCNC_Groups &G)
{
    return G.Groups[gPolar] == 16;
}
bool InCannedCycle(const TCNC_Groups &G)
{
    return G.Groups[gCannedCycle] != 80;
}

// G4, G28 and G92 carry no end point to remember and no arc.
bool ProgramsNonModalCode(const TCNC_Groups &G)
{
    if (!G.GroupSet[gNonModal])
        return false;
    const int Code = G.Groups[gNonModal];
    return Code == 4 || Code == 28 || Code == 92;
}

bool IsDwell(const TCNC_Groups &G)
{
    return ProgramsGroup(G, gNonModal, 4);
}

// The axis words a dwell line programs besides its time ("Y10 Z-3"): a
// dwell stands still, so none of them may be read as a move. X is the time
// unless P gives it.
std::string DwellAxisWords(const TCNC_Groups &G)
{
    static const struct {
        int Word;
        const char *Name;
    } Axes[] = {{wX, "X"}, {wY, "Y"}, {wZ, "Z"}, {wA, "A"}, {wB, "B"},
                {wC, "C"}, {wU, "U"}, {wV, "V"}, {wW, "W"}};
    std::string Named;
    for (const auto &A : Axes) {
        if (!G.WordSet[A.Word] || (A.Word == wX && !G.WordSet[wP]))
            continue;
        Named += (Named.empty() ? "" : " ") + std::string(A.Name) +
                 FloatToStr(G.Words[A.Word], 10);
    }
    return Named;
}

// G92: the words are the coordinates the tool's position takes, in G90 and
// G91 alike; nothing moves.
bool SetsPosition(const TCNC_Groups &G)
{
    return ProgramsGroup(G, gNonModal, 92);
}

TToolEnd EndOf(const TAxisPosition &P)
{
    return {P.X, P.Y, P.Z};
}

// The axis words of these blocks name no end point: a dwell's X is its time,
// G68's X and Y the centre of rotation, G51's X, Y, Z the centre of scaling,
// G28's the intermediate point (the tool ends at the reference point). The
// tool does not stay there, so they are neither an arc's end nor the
// position later blocks start from.
bool NamesNoEndPoint(const TCNC_Groups &G)
{
    return IsDwell(G) || ProgramsGroup(G, gNonModal, 28) || ProgramsGroup(G, gRotation, 68) ||
           ProgramsGroup(G, gScaling, 51);
}

bool ProgramsArcWord(const TCNC_Groups &G)
{
    const int Words[] = {wX, wY, wZ, wA, wB, wC, wI, wJ, wK, wR};
    for (int W : Words) {
        if (G.WordSet[W])
            return true;
    }
    return false;
}

bool ProgramsOffsets(const TCNC_Groups &G)
{
    return G.WordSet[wI] || G.WordSet[wJ] || G.WordSet[wK];
}

// Degrees between two directions, the short way round.
long double CircularGap(long double A, long double B)
{
    long double Gap = std::fabs(A - B);
    return Gap > 180 ? 360 - Gap : Gap;
}

} // namespace

bool TCNC_ABS::MakeAbsolute(TCNC_Groups &Groups)
{
    // A bracket keyword's X, Y, Z are sizes ("[BILLET X40 Y40 Z10]"): no end
    // point either.
    if (Groups.GroupSet[gKeyword]) {
        FCarriedStale = true;
        Groups.ToolEnd = EndOf(FPosition);
        Groups.StartAxes = 0;
        return false;
    }
    RestoreUnexchangedMotion(Groups);
    FPlane = PlaneOf(Groups);
    if (IsDwell(Groups))
        RefuseDwellAxes(Groups);

    const bool Skipped = IsSkippedBlock(Groups, BlockSkip);
    const double PolarRadius = FPolarRadius;
    const double PolarAngle = FPolarAngle;
    if (!Skipped)
        ChangeWorkOffset(Groups);
    RestoreCarriedAxes(Groups);
    const uint8_t Before = FFromStart;
    Groups.StartAxes = WordsFromStart(Groups, Before);
    // A dwell's time is never made absolute, nor a polar radius, nor the
    // coordinates G92 gives the position.
    if (!IsDwell(Groups) && !SetsPosition(Groups)) {
        MakeIncrementalAbsolute(Groups);
        ApplyPolar(Groups);
    }
    if (InCannedCycle(Groups) && Groups.Words[wK] == 0)
        Groups.Words[wK] = 1; // K is the repeat count inside a cycle
    ApplyUVW(Groups);

    // A block skipped by block delete is not run: it must not shift where
    // later incremental or unprogrammed axes start from.
    if (Skipped) {
        RestorePosition(Groups);
        FPolarRadius = PolarRadius;
        FPolarAngle = PolarAngle;
        Groups.ToolEnd = EndOf(FPosition);
        return true;
    }
    FollowStart(Groups, Groups.StartAxes, Before);
    if (ProgramsGroup(Groups, gScaling, 51))
        RememberScaling(Groups);
    if (IsCycleBlock(Groups)) {
        if (DrillsAHole(Groups))
            RememberCycleEnd(Groups);
    } else if (NamesNoEndPoint(Groups)) {
        FCarriedStale = true;
        if (ProgramsGroup(Groups, gNonModal, 28))
            RememberReferencePoint(Groups);
    } else if (SetsPosition(Groups)) {
        RememberPositionShift(Groups);
        Remember(Groups);
    } else if (!ProgramsNonModalCode(Groups)) {
        ResolveArc(Groups);
        Remember(Groups);
    }
    if (!InActiveCycle(Groups))
        FInitialLevel = FPosition.Z;
    Groups.ToolEnd = EndOf(FPosition);
    if (Groups.WordSet[wM]) {
        switch (Round(Groups.Words[wM], -1)) {
        case 70:
            Groups.Groups[gMirror] |= 1;
            break;
        case 71:
            Groups.Groups[gMirror] |= 2;
            break;
        case 80:
            Groups.Groups[gMirror] &= ~1;
            break;
        case 81:
            Groups.Groups[gMirror] &= ~2;
            break;
        default:
            break;
        }
    }
    return true;
}

void TCNC_ABS::Rewind()
{
    FPosition = {};
    FFromStart = 7;
    FPolarRadius = 0;
    FPolarAngle = 0;
    FPlane = 17;
    FExchangedFrom = 0;
    FCarriedStale = false;
    FInitialLevel = 0;
    FWorkOffset = 0;
    FPositionShift = {};
}

void TCNC_ABS::StandAt(const TToolEnd &Where, const TToolEnd &Shift)
{
    FPosition.X = Where.X;
    FPosition.Y = Where.Y;
    FPosition.Z = Where.Z;
    FInitialLevel = Where.Z;
    FFromStart = 7;
    FPositionShift.X = Shift.X;
    FPositionShift.Y = Shift.Y;
    FPositionShift.Z = Shift.Z;
    // The last block's words need not be where the tool is (a jog, another
    // program since): the axes the next block leaves out start from here.
    FCarriedStale = true;
}

// Which of the block's words count from the run's start, as they leave
// this stage: an incremental word (G91, or U, V, W) counts from where its
// axis stood (Before); an absolute one from the program's zero. G92's words
// are the coordinates the tool takes, and the place it stood goes on in I,
// J, K; an arc's centre lies off its start. A canned cycle's Z is the depth
// below its own levels.
uint8_t TCNC_ABS::WordsFromStart(const TCNC_Groups &G, uint8_t Before) const
{
    if (IsDwell(G))
        return 0;
    if (SetsPosition(G))
        return static_cast<uint8_t>(Before << 3);
    const bool Incremental = IsIncremental(G);
    const int Axes[] = {wX, wY, wZ};
    const int Distances[] = {wU, wV, wW};
    uint8_t Words = 0;
    for (int Axis = 0; Axis < 3; ++Axis) {
        const uint8_t Bit = static_cast<uint8_t>(1 << Axis);
        bool FromStart = false;
        if (G.WordSet[Axes[Axis]])
            FromStart = Incremental && (Before & Bit) && !(Axis == 2 && IsCycleBlock(G));
        if (G.WordSet[Distances[Axis]] && !G.WordSet[Axes[Axis]])
            FromStart = Before & Bit;
        if (FromStart)
            Words |= Bit;
    }
    if (IsArcMotion(G) && ProgramsArcWord(G))
        Words |= static_cast<uint8_t>(Before << 3);
    return Words;
}

// The axes a block sets: an absolute word, the reference point of a G28,
// the coordinates of a G92 end their count from the run's start; a hole's
// return level is the initial level (G98) or the R level (G99).
void TCNC_ABS::FollowStart(const TCNC_Groups &G, uint8_t Words, uint8_t Before)
{
    if (IsDwell(G) || ProgramsGroup(G, gRotation, 68) || ProgramsGroup(G, gScaling, 51) ||
        IsSkippedBlock(G, BlockSkip))
        return;
    const int Axes[] = {wX, wY, wZ};
    const bool SetsAxes = ProgramsGroup(G, gNonModal, 28) || SetsPosition(G);
    for (int Axis = 0; Axis < 3; ++Axis) {
        const uint8_t Bit = static_cast<uint8_t>(1 << Axis);
        const bool Named = G.WordSet[Axes[Axis]] || G.WordSet[wU + Axis];
        if (!Named)
            continue;
        if (SetsAxes || !(Words & Bit))
            FFromStart &= static_cast<uint8_t>(~Bit);
        else
            FFromStart |= Bit;
    }
    if (IsCycleBlock(G) && DrillsAHole(G)) {
        const bool Initial = G.Groups[gReturnLevel] == 98 || IsIncremental(G);
        FFromStart = static_cast<uint8_t>((FFromStart & 3) | (Initial ? (Before & 4) : 0));
    }
}

void TCNC_ABS::RaiseTool(double Rise)
{
    FPosition.Z += Rise;
    FInitialLevel += Rise;
    FCarriedStale = true;
}

// A cycle block leaves the tool above its last hole at the return level:
// G91 repeats step on by the programmed increment, G90 repeats drill the
// same hole. Its Z word is the hole bottom, its X, Y (G91 with K) the first
// hole: the next block's unprogrammed axes start from where the tool is.
void TCNC_ABS::RememberCycleEnd(const TCNC_Groups &G)
{
    const int Further = std::max(CycleRepeats(G), 1) - 1;
    FPosition.X = G.Words[wX] + Further * G.Words[wIncX];
    FPosition.Y = G.Words[wY] + Further * G.Words[wIncY];
    FPosition.Z = CycleReturnLevel(G, FInitialLevel);
    FPosition.A = G.Words[wA];
    FPosition.B = G.Words[wB];
    FPosition.C = G.Words[wC];
    FCarriedStale = true;
}

// G54 to G59 change the frame, not the tool's place: the machine position
// (program position + offset) stays, so the position is carried into the
// new frame, and incremental moves and arcs start from there.
void TCNC_ABS::ChangeWorkOffset(const TCNC_Groups &G)
{
    const int Code = G.Groups[gWorkOffset];
    if (!ProgramsWorkOffset(G) || Code == FWorkOffset || !WorkOffsetOf)
        return;
    TAxisPosition From, To;
    if (!WorkOffsetOf(FWorkOffset, From) || !WorkOffsetOf(Code, To))
        return;
    FPosition.X += From.X - To.X;
    FPosition.Y += From.Y - To.Y;
    FPosition.Z += From.Z - To.Z;
    FInitialLevel += From.Z - To.Z;
    FWorkOffset = Code;
    FCarriedStale = true;
}

// The record carries the last block's words on: after a block whose axis
// words named no end point, the axes this block leaves out start from the
// position the tool really stands at.
void TCNC_ABS::RestoreCarriedAxes(TCNC_Groups &G)
{
    if (!FCarriedStale)
        return;
    FCarriedStale = false;
    const int Axes[] = {wX, wY, wZ, wA, wB, wC};
    for (int W : Axes) {
        if (!G.WordSet[W])
            G.Words[W] = RememberedOf(FPosition, W);
    }
}

// G28: the axes it names (all three when it names none) end at the
// machine's reference point, seen from the frame of this block (its work
// offset and the G92 shift), whatever offsets the machine works with while
// the block is read ahead.
void TCNC_ABS::RememberReferencePoint(const TCNC_Groups &G)
{
    TAxisPosition Offset;
    if (!WorkOffsetOf || !WorkOffsetOf(FWorkOffset, Offset))
        Offset = {};
    const bool all = ReturnsAllAxes(G);
    if (all || G.WordSet[wX])
        FPosition.X = ReferencePoint.X - Offset.X - FPositionShift.X;
    if (all || G.WordSet[wY])
        FPosition.Y = ReferencePoint.Y - Offset.Y - FPositionShift.Y;
    if (all || G.WordSet[wZ])
        FPosition.Z = ReferencePoint.Z - Offset.Z - FPositionShift.Z;
}

// G92 keeps the tool where it stands and gives it the programmed
// coordinates: the frame moves by where it stood less the values set, in
// every work offset, until the rewind (as the machine shifts it).
void TCNC_ABS::RememberPositionShift(const TCNC_Groups &G)
{
    if (G.WordSet[wX])
        FPositionShift.X += FPosition.X - G.Words[wX];
    if (G.WordSet[wY])
        FPositionShift.Y += FPosition.Y - G.Words[wY];
    if (!G.WordSet[wZ])
        return;
    FPositionShift.Z += FPosition.Z - G.Words[wZ];
    FInitialLevel += G.Words[wZ] - FPosition.Z;
}

// In G18 the arc direction is exchanged in the block passed on; a later
// block that programs no motion code inherits the code as programmed.
void TCNC_ABS::RestoreUnexchangedMotion(TCNC_Groups &G)
{
    if (FExchangedFrom != 0 && !G.GroupSet[gMotion])
        G.Groups[gMotion] = FExchangedFrom;
    FExchangedFrom = 0;
}

void TCNC_ABS::MakeIncrementalAbsolute(TCNC_Groups &G) const
{
    G.Words[wIncX] = 0;
    G.Words[wIncY] = 0;
    if (!IsIncremental(G))
        return;
    if (!IsPolar(G)) {
        // Canned cycles step repeated holes by the distances as programmed.
        G.Words[wIncX] = G.WordSet[wX] ? G.Words[wX] : 0;
        G.Words[wIncY] = G.WordSet[wY] ? G.Words[wY] : 0;
        if (G.WordSet[wX])
            G.Words[wX] += FPosition.X;
        if (G.WordSet[wY])
            G.Words[wY] += FPosition.Y;
    }
    // In a cycle block Z is the hole depth and stays as programmed.
    if (G.WordSet[wZ] && !IsCycleBlock(G))
        G.Words[wZ] += FPosition.Z;
    if (G.WordSet[wA])
        G.Words[wA] += FPosition.A;
    if (G.WordSet[wB])
        G.Words[wB] += FPosition.B;
    if (G.WordSet[wC])
        G.Words[wC] += FPosition.C;
}

// G16: X is the radius and Y the angle in degrees, about the program zero
// (G90) or about the position reached (G91). A polar block that gives only
// one of them keeps the other from the last polar block.
void TCNC_ABS::ApplyPolar(TCNC_Groups &G)
{
    if (G.WordSet[wX])
        FPolarRadius = G.Words[wX];
    const int Motion = G.Groups[gMotion];
    if (!IsPolar(G) || (Motion != 0 && Motion != 1))
        return;
    if (!G.WordSet[wX] && !G.WordSet[wY])
        return;
    if (G.WordSet[wY])
        FPolarAngle = G.Words[wY];
    const double Cx = IsIncremental(G) ? FPosition.X : 0;
    const double Cy = IsIncremental(G) ? FPosition.Y : 0;
    const double Angle = FPolarAngle * std::numbers::pi / 180;
    G.Words[wX] = Cx + FPolarRadius * std::cos(Angle);
    G.Words[wY] = Cy + FPolarRadius * std::sin(Angle);
    G.WordSet[wX] = true;
    G.WordSet[wY] = true;
}

// U, V, W are incremental forms of X, Y, Z: each moves its axis by its
// distance from where the block's X, Y, Z leave it (the position reached
// when the block does not program the axis), in G90 and G91 alike. The
// U, V, W words keep the absolute end point too.
void TCNC_ABS::ApplyUVW(TCNC_Groups &G) const
{
    const struct {
        int Incremental, Axis;
        double Reached;
    } Pairs[] = {{wU, wX, FPosition.X}, {wV, wY, FPosition.Y}, {wW, wZ, FPosition.Z}};
    for (const auto &P : Pairs) {
        if (!G.WordSet[P.Incremental])
            continue;
        const Extended From = G.WordSet[P.Axis] ? G.Words[P.Axis] : Extended(P.Reached);
        G.Words[P.Axis] = From + G.Words[P.Incremental];
        G.WordSet[P.Axis] = true;
        G.Words[P.Incremental] = G.Words[P.Axis];
    }
}

void TCNC_ABS::RestorePosition(TCNC_Groups &G) const
{
    const int Axes[] = {wX, wY, wZ, wA, wB, wC};
    for (int W : Axes)
        G.Words[W] = RememberedOf(FPosition, W);
}

// Axes the block does not program keep their modal values.
void TCNC_ABS::Remember(const TCNC_Groups &G)
{
    FPosition.X = G.Words[wX];
    FPosition.Y = G.Words[wY];
    FPosition.Z = G.Words[wZ];
    FPosition.A = G.Words[wA];
    FPosition.B = G.Words[wB];
    FPosition.C = G.Words[wC];
}

void TCNC_ABS::ResolveArc(TCNC_Groups &G)
{
    if (!IsArcMotion(G) || !ProgramsArcWord(G))
        return;
    if (FPlane == 18) {
        FExchangedFrom = G.Groups[gMotion];
        G.Groups[gMotion] = 5 - G.Groups[gMotion];
    }
    const int Motion = G.Groups[gMotion];
    const TPlaneWords Axes = PlaneWordsOf(FPlane);
    FStartFirst = RememberedOf(FPosition, Axes.First);
    FStartSecond = RememberedOf(FPosition, Axes.Second);
    FEndFirst = G.Words[Axes.First];
    FEndSecond = G.Words[Axes.Second];

    const bool ByRadius = G.WordSet[wR] || !ProgramsOffsets(G);
    if (ByRadius && EndsWhereItStarts()) {
        StraightInstead(G);
        return;
    }
    const bool Resolved = ByRadius ? CentreFromRadius(G, Motion) : CentreFromOffsets(G);
    if (!Resolved)
        return;
    if (G.Groups[gRotation] == 68 && FPlane != 17) {
        G.WordSet[wArcUnresolved] = true;
        if (OnErrorEvent)
            OnErrorEvent(this, G.LineNumber, Mess().Translate("Rotation error"),
                         Mess().Translate("Cannot rotate arcs in current plane"));
        return;
    }
    if (ScalesArcUnevenly(G))
        return;
    WriteArc(G, Motion);
}

// G51 scales later moves by I, J, K (1 when not given), as the move
// calculator does, in single precision.
void TCNC_ABS::RememberScaling(const TCNC_Groups &G)
{
    const int Factors[3] = {wI, wJ, wK};
    for (int Axis = 0; Axis < 3; ++Axis) {
        const int W = Factors[Axis];
        const bool Given = G.WordSet[W] && G.Words[W] != NoValue;
        FScale[Axis] = Given ? static_cast<float>(G.Words[W]) : 1.0f;
    }
}

// An arc scaled by two factors is an ellipse, which no arc record can
// carry: its start would not lie on the circle of its record. The control
// refuses it.
bool TCNC_ABS::ScalesArcUnevenly(TCNC_Groups &G)
{
    if (G.Groups[gScaling] != 51)
        return false;
    const TPlaneWords Axes = PlaneWordsOf(FPlane);
    const float First = FScale[Axes.First - wX], Second = FScale[Axes.Second - wX];
    if (First == Second)
        return false;
    G.WordSet[wArcUnresolved] = true;
    const char Letters[] = "XYZ";
    const std::string Factors = std::string(1, Letters[Axes.First - wX]) + " " +
                                FloatToStr(First, 7) + " " +
                                std::string(1, Letters[Axes.Second - wX]) + " " +
                                FloatToStr(Second, 7);
    if (OnErrorEvent)
        OnErrorEvent(this, G.LineNumber, Mess().Translate("Scaling error"),
                     Mess().Translate("Cannot scale an arc by different factors") + " (" +
                         Factors + ")");
    return true;
}

// The centre lies on the perpendicular through the chord's midpoint: to the
// right of the chord (seen from start to end) when R > 0 and G02, or R < 0
// and G03, else to the left. A positive R gives the arc of at most 180
// degrees, a negative R the longer one.
//
//          centre (G03, R > 0)
//              +
//   start o----+----o end        chord, half length c
//              +
//          centre (G02, R > 0)
bool TCNC_ABS::CentreFromRadius(TCNC_Groups &G, int Motion)
{
    const long double R = G.Words[wR];
    const long double AbsR = std::fabs(R);
    if (!(AbsR >= MinimumRadiusR && AbsR <= MaximumRadiusR)) {
        ReportArcError(G, MsgInvalidRadius);
        return false;
    }
    const long double Hx = (FEndFirst - FStartFirst) / 2;
    const long double Hy = (FEndSecond - FStartSecond) / 2;
    const long double C = std::sqrt(Hx * Hx + Hy * Hy);
    if (AbsR + ChordSlack < C) {
        ReportArcError(G, MsgBadArcEndPoint);
        return false;
    }
    FRadius = R;
    const long double Slack = AbsR + 1e-7L;
    const long double D = AbsR >= C ? std::sqrt(Slack * Slack - C * C) : 0;
    const long double Ux = Hx / C;
    const long double Uy = Hy / C;
    const bool Right = (R > 0) == (Motion == 2);
    FCentreFirst = FStartFirst + Hx + D * (Right ? Uy : -Uy);
    FCentreSecond = FStartSecond + Hy + D * (Right ? -Ux : Ux);
    return true;
}

bool TCNC_ABS::EndsWhereItStarts() const
{
    return std::hypot(FEndFirst - FStartFirst, FEndSecond - FStartSecond) < SamePointLimit;
}

// An R arc cannot program a full circle: with its end on its start (CAM
// output rounded to a few decimals writes such blocks) the arc is of no
// length, and a control makes no turn. The block goes straight to its end;
// a later block that programs no motion code is an arc again.
void TCNC_ABS::StraightInstead(TCNC_Groups &G)
{
    if (FExchangedFrom == 0)
        FExchangedFrom = G.Groups[gMotion];
    G.Groups[gMotion] = 1;
}

bool TCNC_ABS::CentreFromOffsets(TCNC_Groups &G)
{
    const TPlaneWords Axes = PlaneWordsOf(FPlane);
    const long double OffFirst = G.WordSet[Axes.CentreFirst] ? G.Words[Axes.CentreFirst] : 0;
    const long double OffSecond = G.WordSet[Axes.CentreSecond] ? G.Words[Axes.CentreSecond] : 0;
    const long double Radius = std::sqrt(OffFirst * OffFirst + OffSecond * OffSecond);
    if (!(Radius >= MinimumRadiusIJK)) {
        ReportArcError(G, MsgInvalidRadius);
        return false;
    }
    FCentreFirst = FStartFirst + OffFirst;
    FCentreSecond = FStartSecond + OffSecond;
    const long double Ex = FEndFirst - FCentreFirst;
    const long double Ey = FEndSecond - FCentreSecond;
    const long double EndRadius = std::sqrt(Ex * Ex + Ey * Ey);
    if (!(std::fabs(EndRadius - Radius) <= EndPointTolerance)) {
        ReportArcError(G, MsgBadArcEndPoint);
        return false;
    }
    FRadius = Radius;
    return true;
}

void TCNC_ABS::WriteArc(TCNC_Groups &G, int Motion)
{
    long double StartAngle = AngleDegrees(static_cast<double>(FStartFirst - FCentreFirst),
                                          static_cast<double>(FStartSecond - FCentreSecond));
    long double EndAngle = AngleDegrees(static_cast<double>(FEndFirst - FCentreFirst),
                                        static_cast<double>(FEndSecond - FCentreSecond));
    long double Sweep = 0;
    if (ProgramsOffsets(G) && CircularGap(StartAngle, EndAngle) < FullCircleAngle) {
        Sweep = Motion == 2 ? 360 : -360; // start = end with a centre: a full circle
    } else if (Motion == 2) {
        if (StartAngle < EndAngle)
            StartAngle += 360;
        Sweep = std::fabs(StartAngle - EndAngle);
    } else {
        if (StartAngle > EndAngle)
            EndAngle += 360;
        Sweep = -std::fabs(StartAngle - EndAngle);
    }

    if (FPlane == 18) {
        G.Words[wI] = FCentreFirst;
        G.Words[wJ] = FPosition.Y;
        G.Words[wK] = FCentreSecond;
    } else if (FPlane == 19) {
        G.Words[wI] = FPosition.X;
        G.Words[wJ] = FCentreFirst;
        G.Words[wK] = FCentreSecond;
    } else {
        G.Words[wI] = FCentreFirst;
        G.Words[wJ] = FCentreSecond;
        G.Words[wK] = FPosition.Z;
    }
    G.Words[wRadius] = FRadius;
    G.WordSet[wRadius] = true;
    G.Words[wSweep] = Sweep;
}

// A G04 line that also programs axis words is refused (the run stops on
// the error) and its words are dropped: the dwell runs where the tool
// stands, and no later block starts from them.
void TCNC_ABS::RefuseDwellAxes(TCNC_Groups &G)
{
    const std::string Named = DwellAxisWords(G);
    if (Named.empty())
        return;
    for (int W : {wY, wZ, wA, wB, wC, wU, wV, wW})
        G.WordSet[W] = false;
    if (G.WordSet[wP])
        G.WordSet[wX] = false;
    ReportError(G.LineNumber, "G04 " + Named,
                Mess().Translate("A dwell moves no axis: program the axis words on a line "
                                 "of their own"));
}

void TCNC_ABS::ReportArcError(TCNC_Groups &G, int Message)
{
    G.WordSet[wArcUnresolved] = true;
    ReportError(G.LineNumber, Mess().MessageText(MsgRadius), Mess().MessageText(Message));
}

} // namespace orv
