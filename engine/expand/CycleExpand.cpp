#include "engine/expand/CycleExpand.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/chain/StageBlocks.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <climits>
#include <cmath>
#include <utility>

namespace orv {

namespace {

constexpr int msgFileNotFound = 1;

struct TStepWord {
    const char *Word;
    int Kind;
};

double RetractDistance(const std::string &Value)
{
    double Retract = 1;
    if (!Trim(Value).empty() && !TryStrToFloat(Value, Retract))
        Retract = 1; // a value that is no number counts as absent
    return Retract;
}

} // namespace

TCycleExpand::TCycleExpand(TComponent *Owner) : TBase_cnc(Owner) {}

TCycleExpand::~TCycleExpand() = default;

std::string TCycleExpand::CyclesFileName()
{
    return FindFileNoCase(ExeFolder() + "cycles.ini");
}

void TCycleExpand::GetNext(TCNC_Groups &Data)
{
    while (FBuffer.empty() && OnNextCycleNotify) {
        // The block is pulled into Data itself: one that passes on goes
        // from there without a copy.
        PullBlock(Data, [&] { OnNextCycleNotify(this, Data); });
        if (Expand(Data))
            return;
    }
    if (FBuffer.empty())
        return;
    Data = std::move(FBuffer.front());
    FBuffer.pop_front();
}

void TCycleExpand::ClearPending()
{
    FBuffer.clear();
    FReported.clear();
    // A run from the start has had no cycle words yet.
    FCycleHasZ = FCycleHasR = FCycleHasQ = false;
    FCycleQ = 0;
    FShifted = false;
    FSpindleMCode = 3;
}

TCycleExpand::TRunState TCycleExpand::RunState() const
{
    return {FBuffer, FOverflow, FInitialLevel, FHoleBottom, FReturnLevel, FRLevel, FTool};
}

void TCycleExpand::SetRunState(const TRunState &State)
{
    FBuffer = State.Buffer;
    FOverflow = State.Overflow;
    FInitialLevel = State.InitialLevel;
    FHoleBottom = State.HoleBottom;
    FReturnLevel = State.ReturnLevel;
    FRLevel = State.RLevel;
    FTool = State.Tool;
}

void TCycleExpand::StandAt(const TToolEnd &Where)
{
    FTool = Where;
    FInitialLevel = Where.Z;
}

bool TCycleExpand::Expand(TCNC_Groups &Working)
{
    if (IsEndOfProgram(Working))
        return true;
    KeepSpindleDirection(Working);
    // G80, or a motion code, ends the cycle and every word it had: a later
    // cycle needs its own depth, R level and Q.
    if (Working.Groups[gCannedCycle] == 80) {
        FCycleHasZ = FCycleHasR = FCycleHasQ = false;
        FCycleQ = 0;
    }
    if (IsCycleBlock(Working)) {
        if (DrillsAHole(Working)) {
            ExpandCycle(Working);
            return false;
        }
        KeepInitialLevel(Working);
        PassOn(Working);
        return true;
    }
    // The initial level is where the tool stands after the last block with
    // no cycle active (after a G28, the reference point).
    if (InActiveCycle(Working)) {
        KeepInitialLevel(Working);
    } else {
        FInitialLevel = Working.ToolEnd.Z;
        FTool = Working.ToolEnd;
    }
    // A one-shot code does its own function in this block only; the cycle
    // stays active for the blocks that follow. (A motion code has ended the
    // cycle in the record already.)
    Working.Groups[gCannedCycle] = 80;
    if (ProgramsGroup(Working, gNonModal, 28)) {
        ReferenceReturn(Working);
        return false;
    }
    PassOn(Working);
    return true;
}

// A block of an active cycle that drills no hole keeps the cycle's initial
// level: a G92 or a change of work offset in it moves the frame, and the
// level with it (the tool stands still, so its Z changes by the shift); the
// return of a G28 moves the tool, not the level.
void TCycleExpand::KeepInitialLevel(const TCNC_Groups &Block)
{
    if (!ProgramsGroup(Block, gNonModal, 28))
        FInitialLevel += Block.ToolEnd.Z - FTool.Z;
    FTool = Block.ToolEnd;
}

// Texts of earlier stages (the chord text of arc expansion) do not travel on.
void TCycleExpand::PassOn(TCNC_Groups &Block)
{
    Block.GeneratedText.clear();
}

// G28: a rapid to the intermediate point when one is given, then the
// reference return itself, which takes the axes the intermediate point
// names home. A G28 without axis words is the return of all three: its
// return leg is a move record all the same. One that names only a rotary
// axis moves nothing; its other words (M, S, T) still go.
void TCycleExpand::ReferenceReturn(const TCNC_Groups &Block)
{
    TCNC_Groups Move = Block;
    Move.Groups[gNonModal] = 28;
    if (ProgramsXYZ(Block)) {
        Move.GeneratedText = FormatMoveText(0, IsMetricBlock(Block), WordValue(Block, wX),
                                            WordValue(Block, wY), WordValue(Block, wZ), NoValue);
        FBuffer.push_back(Move);
    } else if (ReturnsAllAxes(Block)) {
        Move.WordSet[wX] = Move.WordSet[wY] = Move.WordSet[wZ] = true;
    } else {
        Move.Groups[gNonModal] = 0;
        Move.GroupSet[gNonModal] = false;
        Move.WordSet[wA] = Move.WordSet[wB] = Move.WordSet[wC] = false;
        PassOn(Move);
        FBuffer.push_back(Move);
        return;
    }
    Move.Words[wX] = NoValue;
    Move.Words[wY] = NoValue;
    Move.Words[wZ] = NoValue;
    Move.GeneratedText.clear();
    FBuffer.push_back(Move);
}

// Levels of the cycle (R and Z of a G91 block count from the initial level):
//   hole bottom  G90: Z              G91: R + initial level + Z
//   return G98   the initial level
//   return G99   G90: R              G91: R + initial level
void TCycleExpand::ExpandCycle(const TCNC_Groups &Block)
{
    std::vector<TStep> Steps;
    if (!ReadSteps(Block, Steps) || RefusesBlock(Block, Steps))
        return;
    KeepCycleWords(Block);
    const double R = WordValue(Block, wR);
    const bool Incremental = IsIncremental(Block);
    if (Block.WordSet[wZ])
        FHoleBottom = Incremental ? R + FInitialLevel + WordValue(Block, wZ) : WordValue(Block, wZ);
    FReturnLevel = CycleReturnLevel(Block, FInitialLevel);
    FRLevel = CycleRLevel(Block, FInitialLevel);
    const int Repeats = CycleRepeats(Block);
    if (Repeats < 1) {
        RefuseRepeats(Block);
        return;
    }
    FOverflow = false;
    for (int Repeat = 1; Repeat <= Repeats; ++Repeat) {
        // G91 repeats step on by the programmed increment; in G90 the same
        // hole is drilled again.
        TCNC_Groups Hole = Block;
        Hole.Words[wX] += (Repeat - 1) * Block.Words[wIncX];
        Hole.Words[wY] += (Repeat - 1) * Block.Words[wIncY];
        for (const TStep &Step : Steps)
            if (!ApplyStep(Step, Hole))
                return;
    }
}

// A cycle that drills no hole is no cycle the programmer meant: the run
// stops at the block rather than go on as if the holes were there.
void TCycleExpand::RefuseRepeats(const TCNC_Groups &Block)
{
    ReportError(Block.LineNumber, "K" + FloatToStr(static_cast<double>(Block.Words[wK])),
                Mess().Translate("The repeat count K of a canned cycle must be 1 or more"));
}

bool TCycleExpand::Refuse(const TCNC_Groups &Block, const std::string &Detail,
                          const std::string &Message)
{
    ReportError(Block.LineNumber, Detail, Message);
    return true;
}

// A cycle block that would drill somewhere else than the program says is
// refused, naming the word: the run stops before any of its moves.
//  - the cycles drill along Z: in G18 or G19 the words mean other axes;
//  - under G41/G42 every hole would sit off its place by the cutter radius;
//  - the first hole of a cycle needs its depth Z and its R level;
//  - a peck cycle needs a peck depth Q above 0 (without one, no hole);
//  - shifting a boring bar off the wall needs the spindle stopped and
//    oriented first, or the edge is dragged across the bore.
bool TCycleExpand::RefusesBlock(const TCNC_Groups &Block, const std::vector<TStep> &Steps)
{
    const int Plane = Block.Groups[gPlane];
    if (Plane == 18 || Plane == 19)
        return Refuse(Block, "G" + IntToStr(Plane),
                      Mess().Translate("Canned cycles drill along Z: select the XY plane (G17) "
                                       "first"));
    const int Comp = Block.Groups[gCutterComp];
    if (Comp == 41 || Comp == 42)
        return Refuse(Block, "G" + IntToStr(Comp),
                      Mess().Translate("A canned cycle cannot run with cutter compensation on: "
                                       "cancel it (G40) first"));
    if (!Block.WordSet[wZ] && !FCycleHasZ)
        return Refuse(Block, "Z",
                      Mess().Translate("The first block of a canned cycle must give the hole "
                                       "depth Z"));
    if (!Block.WordSet[wR] && !FCycleHasR)
        return Refuse(Block, "R",
                      Mess().Translate("The first block of a canned cycle must give the R level"));
    bool Pecks = false, Oriented = false;
    for (const TStep &Step : Steps) {
        Pecks = Pecks || Step.Kind == TStepKind::PeckZ || Step.Kind == TStepKind::RapidPeckZ;
        const bool Shift =
            Step.Kind == TStepKind::OrientatePlus || Step.Kind == TStepKind::OrientateMinus;
        if (Shift && !Oriented)
            return Refuse(Block, "cycles.ini [" + IntToStr(Block.Groups[gCannedCycle]) + "]",
                          Mess().Translate("The boring bar is shifted while the spindle turns: "
                                           "SPINDLE ORIENT must come before SPINDLE ORIENTATE"));
        if (Step.Kind == TStepKind::SpindleOrient)
            Oriented = true;
        if (Step.Kind == TStepKind::SpindleCW || Step.Kind == TStepKind::SpindleCCW)
            Oriented = false;
    }
    const bool HasQ = Block.WordSet[wQ] || FCycleHasQ;
    const double Q = Block.WordSet[wQ] ? WordValue(Block, wQ) : FCycleQ;
    if (Pecks && (!HasQ || Q <= 0))
        return Refuse(Block, HasQ ? "Q" + FloatToStr(Q) : "Q",
                      Mess().Translate("A peck drilling cycle needs a peck depth Q above 0"));
    return false;
}

// The Q of the cycle is the one programmed since it began: the record
// carries the Q of an older cycle (a G83's peck depth) on, which is no
// shift for a boring bar.
void TCycleExpand::KeepCycleWords(const TCNC_Groups &Block)
{
    FCycleHasZ = FCycleHasZ || Block.WordSet[wZ];
    FCycleHasR = FCycleHasR || Block.WordSet[wR];
    FCycleHasQ = FCycleHasQ || Block.WordSet[wQ];
    if (Block.WordSet[wQ])
        FCycleQ = WordValue(Block, wQ);
}

// M03 and M04 of the blocks that pass, and of the cycles' own spindle steps,
// set the direction the spindle turns in; a stop or an orientation does not
// change the direction it is started in again.
void TCycleExpand::KeepSpindleDirection(const TCNC_Groups &Block)
{
    if (!Block.GroupSet[gMCode])
        return;
    const int MCode = Block.Groups[gMCode];
    if (MCode == 3 || MCode == 4)
        FSpindleMCode = MCode;
}

// The steps of the cycle's section in file order; unknown keys do nothing.
bool TCycleExpand::ReadSteps(const TCNC_Groups &Block, std::vector<TStep> &Steps)
{
    static const TStepWord Words[] = {
        {"RAPID XYZ", int(TStepKind::RapidXYZ)},
        {"RAPID R", int(TStepKind::RapidR)},
        {"CUT Z", int(TStepKind::CutZ)},
        {"CUT R", int(TStepKind::CutR)},
        {"RAPID PECK Z", int(TStepKind::RapidPeckZ)},
        {"PECK Z", int(TStepKind::PeckZ)},
        {"DWELL", int(TStepKind::Dwell)},
        {"SPINDLE CCW", int(TStepKind::SpindleCCW)},
        {"SPINDLE CW", int(TStepKind::SpindleCW)},
        {"SPINDLE RESTART", int(TStepKind::SpindleRestart)},
        {"SPINDLE ORIENTATE+", int(TStepKind::OrientatePlus)},
        {"SPINDLE ORIENTATE-", int(TStepKind::OrientateMinus)},
        {"SPINDLE ORIENT", int(TStepKind::SpindleOrient)},
        {"RAPID CENTRE", int(TStepKind::RapidCentre)},
    };
    const std::string FileName = CyclesFileName();
    if (!FileExists(FileName)) {
        ReportOnce(Block, "", FileName, Mess().MessageText(msgFileNotFound));
        return false;
    }
    const std::string Section = IntToStr(Block.Groups[gCannedCycle]);
    if (!FCycles || FCycles->FileName() != FileName)
        FCycles = std::make_unique<TIniFile>(FileName);
    const TIniFile &Ini = *FCycles;
    if (!Ini.SectionExists(Section)) {
        ReportOnce(Block, Section, "cycles.ini [" + Section + "]",
                   Mess().Translate("Canned cycle not defined"));
        return false;
    }
    for (const std::string &Line : Ini.ReadSectionValues(Section)) {
        const auto Equals = Line.find('=');
        const std::string Key = Trim(Line.substr(0, Equals));
        const std::string Value = Equals == std::string::npos ? "" : Line.substr(Equals + 1);
        for (const TStepWord &Word : Words)
            if (SameText(Key, Word.Word))
                Steps.push_back({TStepKind(Word.Kind), Value});
    }
    return true;
}

void TCycleExpand::ReportOnce(const TCNC_Groups &Block, const std::string &Key,
                              const std::string &Detail, const std::string &Message)
{
    if (!FReported.insert(Key).second)
        return;
    ReportError(Block.LineNumber, Detail, Message);
}

bool TCycleExpand::ApplyStep(const TStep &Step, const TCNC_Groups &Hole)
{
    switch (Step.Kind) {
    case TStepKind::RapidXYZ: return Approach(Hole);
    case TStepKind::RapidR: return Move(Hole, 0, FReturnLevel);
    case TStepKind::CutZ: return Move(Hole, 1, FHoleBottom);
    case TStepKind::CutR: return Move(Hole, 1, FReturnLevel);
    case TStepKind::RapidPeckZ:
    case TStepKind::PeckZ: return Pecks(Step, Hole);
    case TStepKind::Dwell: return Dwell(Hole, Step.Value);
    case TStepKind::SpindleCCW: return Spindle(Hole, 4);
    case TStepKind::SpindleCW: return Spindle(Hole, 3);
    case TStepKind::SpindleRestart: return Spindle(Hole, FSpindleMCode);
    case TStepKind::OrientatePlus: return MoveX(Hole, WordValue(Hole, wX) + FCycleQ);
    case TStepKind::OrientateMinus: return MoveX(Hole, WordValue(Hole, wX) - FCycleQ);
    case TStepKind::SpindleOrient: return Spindle(Hole, 19);
    case TStepKind::RapidCentre: return MoveXY(Hole, WordValue(Hole, wX), WordValue(Hole, wY));
    }
    return true;
}

// The way to a hole: up to the return level first when the tool stands
// below it, across to the hole's X, Y, then down to the R level, where the
// feed starts. Rapids never cross and descend at once (that cuts the corner
// through whatever stands between the tool and the hole), and a G98 hole is
// not fed all the way down from the initial level. A tool above the return
// level crosses at the height it stands at: the move leaves Z out, as a
// programmed X, Y move does (after a tool change the tool's tip is not where
// the last Z word put it).
bool TCycleExpand::Approach(const TCNC_Groups &Hole)
{
    FShifted = false;
    const bool Metric = IsMetricBlock(Hole);
    if (FTool.Z < FReturnLevel) {
        TCNC_Groups Rise = Hole;
        Rise.Groups[gMotion] = 0;
        Rise.Words[wX] = FTool.X;
        Rise.Words[wY] = FTool.Y;
        Rise.WordSet[wX] = Rise.WordSet[wY] = false;
        Rise.Words[wZ] = FReturnLevel;
        Rise.WordSet[wZ] = true;
        Rise.GeneratedText = FormatMoveText(0, Metric, NoValue, NoValue, FReturnLevel, NoValue);
        FTool.Z = FReturnLevel;
        if (!Emit(Rise))
            return false;
    }
    const bool Above = FTool.Z > FReturnLevel;
    TCNC_Groups Across = Hole;
    Across.Groups[gMotion] = 0;
    Across.Words[wZ] = FTool.Z;
    Across.WordSet[wX] = Across.WordSet[wY] = true;
    Across.WordSet[wZ] = !Above;
    Across.GeneratedText = FormatMoveText(0, Metric, WordValue(Hole, wX), WordValue(Hole, wY),
                                          Above ? NoValue : FTool.Z, NoValue);
    FTool.X = WordValue(Hole, wX);
    FTool.Y = WordValue(Hole, wY);
    if (!Emit(Across))
        return false;
    return FRLevel == FTool.Z || Move(Hole, 0, FRLevel);
}

// A rapid (0) or feed (1) move of the hole's block to a Z level.
bool TCycleExpand::Move(const TCNC_Groups &Hole, int Motion, double Z)
{
    TCNC_Groups Working = Hole;
    Working.Groups[gMotion] = Motion;
    KeepShift(Working);
    Working.Words[wZ] = Z;
    Working.WordSet[wZ] = true;
    Working.GeneratedText = FormatMoveText(Motion, IsMetricBlock(Hole), NoValue, NoValue, Z, NoValue);
    FTool = {WordValue(Working, wX), WordValue(Working, wY), Z};
    return Emit(Working);
}

// A boring bar shifted off the wall stays shifted until it is over the
// centre again at the return level: it leaves the bore straight up, and
// the spindle starts where it stands.
void TCycleExpand::KeepShift(TCNC_Groups &Working) const
{
    if (!FShifted)
        return;
    Working.Words[wX] = FTool.X;
    Working.Words[wY] = FTool.Y;
}

// Spindle orientation shift: a rapid in X at the Z the tool stands at.
bool TCycleExpand::MoveX(const TCNC_Groups &Hole, double X)
{
    FShifted = true;
    TCNC_Groups Working = Hole;
    Working.Groups[gMotion] = 0;
    Working.Words[wX] = X;
    Working.WordSet[wX] = true;
    Working.Words[wZ] = FTool.Z;
    FTool.X = X;
    Working.GeneratedText = FormatMoveText(0, IsMetricBlock(Hole), X, NoValue, NoValue, NoValue);
    return Emit(Working);
}

// Back over the hole's centre at the Z the tool stands at.
bool TCycleExpand::MoveXY(const TCNC_Groups &Hole, double X, double Y)
{
    TCNC_Groups Working = Hole;
    Working.Groups[gMotion] = 0;
    Working.Words[wX] = X;
    Working.Words[wY] = Y;
    Working.WordSet[wX] = Working.WordSet[wY] = true;
    Working.Words[wZ] = FTool.Z;
    FTool.X = X;
    FTool.Y = Y;
    FShifted = false;
    Working.GeneratedText = FormatMoveText(0, IsMetricBlock(Hole), X, Y, NoValue, NoValue);
    return Emit(Working);
}

// Spindle and dwell steps keep the block's motion and end point but stay at
// the Z the tool has reached: the cycle block's own Z (the programmed depth,
// or an increment in G91) would otherwise move the tool.
bool TCycleExpand::Spindle(const TCNC_Groups &Hole, int MCode)
{
    TCNC_Groups Working = Hole;
    Working.Words[wM] = MCode;
    Working.WordSet[wM] = true;
    Working.Groups[gMCode] = MCode;
    Working.GroupSet[gMCode] = true;
    KeepShift(Working);
    Working.Words[wZ] = FTool.Z;
    Working.GeneratedText = MCode == 4 ? "M04" : MCode == 19 ? "M19" : "M03";
    KeepSpindleDirection(Working);
    return Emit(Working);
}

bool TCycleExpand::Dwell(const TCNC_Groups &Hole, const std::string &Value)
{
    int Milliseconds = StrToIntDef(Trim(Value), 0);
    if (Milliseconds == 0)
        Milliseconds = Round(Hole.Words[wP]);
    TCNC_Groups Working = Hole;
    Working.Groups[gNonModal] = 4;
    Working.GroupSet[gNonModal] = true;
    Working.Words[wP] = Milliseconds;
    Working.WordSet[wP] = true;
    Working.Words[wZ] = FTool.Z;
    Working.GeneratedText = "G04 P" + IntToStr(Milliseconds);
    return Emit(Working);
}

// Peck depths count from the R level down in steps of Q, as a control
// counts them: each peck Q deeper than the last, never below the hole
// bottom, the last one ending at the bottom.
bool TCycleExpand::Pecks(const TStep &Step, const TCNC_Groups &Hole)
{
    const double Q = FCycleQ;
    const double Retract = RetractDistance(Step.Value);
    if (Step.Kind == TStepKind::RapidPeckZ)
        return RapidPecks(Hole, Q, Retract);
    return FullRetractPecks(Hole, Q, Retract);
}

namespace {

// Depth of peck Peck (1, 2, ...) below the R level, mm, or the hole bottom
// once a peck would reach it; a few micrometres short of the bottom count
// as the bottom (no peck of nothing).
double PeckDepth(double RLevel, double Q, int Peck, double Bottom)
{
    constexpr double Reached = 0.0005; // mm
    const double Depth = RLevel - Q * Peck;
    return Depth <= Bottom + Reached ? Bottom : Depth;
}

} // namespace

//   RAPID PECK Z: feed Q deeper, rapid back up by d (chips break), ...
bool TCycleExpand::RapidPecks(const TCNC_Groups &Hole, double Q, double Retract)
{
    for (int Peck = 1;; ++Peck) {
        const double Depth = PeckDepth(FRLevel, Q, Peck, FHoleBottom);
        if (Depth == FHoleBottom)
            return Move(Hole, 1, FHoleBottom);
        if (!Move(Hole, 1, Depth) || !Move(Hole, 0, Depth + Retract))
            return false;
    }
}

//   PECK Z: feed Q deeper, rapid out to the return level (chips clear),
//   rapid back down to d above the last depth before the next peck.
bool TCycleExpand::FullRetractPecks(const TCNC_Groups &Hole, double Q, double Retract)
{
    for (int Peck = 1;; ++Peck) {
        if (Peck >= 2 && !Move(Hole, 0, PeckDepth(FRLevel, Q, Peck - 1, FHoleBottom) + Retract))
            return false;
        const double Depth = PeckDepth(FRLevel, Q, Peck, FHoleBottom);
        if (!Move(Hole, 1, Depth))
            return false;
        if (Depth == FHoleBottom)
            return true;
        if (!Move(Hole, 0, FReturnLevel))
            return false;
    }
}

bool TCycleExpand::Emit(TCNC_Groups &Block)
{
    if (FOverflow)
        return false;
    if (static_cast<int>(FBuffer.size()) >= MaximumBlocks) {
        FOverflow = true;
        ReportError(Block.LineNumber, Mess().Translate("Cycle expansion exceeds limits"),
                    Mess().Translate("Check parameters and units are correct"));
        return false;
    }
    FBuffer.push_back(Block);
    return true;
}

} // namespace orv
