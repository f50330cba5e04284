#include "machine/BasicMachine.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/Machine_Tooling.h"
#include "machine/MoveValidator.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/StopWatch.h"
#include "machine/TravelLimitReason.h"
#include "machine/convert.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orv {

namespace {
std::string Tr(const std::string &Text) { return Mess().Translate(Text); }
} // namespace

namespace {

constexpr int DefaultPollMs = 300;
constexpr int FallbackHomingMs = 60000;

bool IsEventRecord(int Motion) {
    return Motion >= -999 && Motion <= -1;
}
bool IsLineOrRapid(int Motion) {
    return Motion == 0 || Motion == 1;
}
bool IsArc(int Motion) {
    return Motion == 2 || Motion == 3;
}
bool MovesTheAxes(int Motion) {
    return IsLineOrRapid(Motion) || IsArc(Motion) || Motion == 28;
}

constexpr double DegreesPerRadian = 180 / 3.14159265358979323846;

// A G28 reaches the machine as two records of motion 28: a rapid to the
// intermediate point (the axes the block names) and the return leg itself,
// which carries no coordinates.
bool IsReturnLeg(const TCNC_data &Data) {
    return Data.Motion == 28 && Data.X == NoValue && Data.Y == NoValue && Data.Z == NoValue;
}

int NamedAxes(const TCNC_data &Data) {
    return (Data.X != NoValue ? 1 : 0) | (Data.Y != NoValue ? 2 : 0) | (Data.Z != NoValue ? 4 : 0);
}

// The two coordinates of a point in an arc's plane (17 XY, 18 XZ, 19 YZ).
void PlaneAxes(int Plane, double X, double Y, double Z, double &U, double &V) {
    U = Plane == 19 ? Y : X;
    V = Plane == 17 ? Y : Z;
}

} // namespace

TBasicMachine::TBasicMachine(TBaseForm *Owner)
    : CurrentBlock(std::make_unique<TCNC_data>()), Owner(Owner),
      FPollTimer(std::make_unique<TTimer>()) {
    FPollTimer->OnTimer = [this] { PollMachine(); };
}

TBasicMachine::~TBasicMachine() {
    Destroying = true;
    FreeDwellCounter();
    FPollTimer->SetEnabled(false);
}

void TBasicMachine::SetUnits(TUnits NewUnits) {
    Units = NewUnits;
    Decimals = NewUnits == Inch ? 4 : 3;
}

// ---------------------------------------------------------------- events

void TBasicMachine::RaiseEvent(uint8_t Kind) {
    Event.Kind = Kind;
    if (OnMachineEvent)
        OnMachineEvent(this, Event);
}

void TBasicMachine::RaiseEvent(uint8_t Kind, int IntValue) {
    Event.IntValue = IntValue;
    RaiseEvent(Kind);
}

void TBasicMachine::RaiseFlagEvent(uint8_t Kind, bool Flag) {
    Event.Flag = Flag;
    RaiseEvent(Kind);
}

void TBasicMachine::MachineError(int Line, const std::string &Caption, const std::string &Message,
                                 const std::string &Details) {
    if (OnMachineError)
        OnMachineError(this, Line, Caption, Message, Details);
}

void TBasicMachine::BlockDone() {
    FBlockOpen = false;
    if (OnBlockDone)
        OnBlockDone(this);
}

// ---------------------------------------------------------------- start-up

bool TBasicMachine::Initialise() {
    if (MachineData) {
        const TFeedData &f = MachineData->Feed;
        MaxFeed = Round(std::max({f.MaximumRateX, f.MaximumRateY, f.MaximumRateZ}), 0);
        Validator = std::make_unique<TMoveValidator>(*MachineData);
    }
    SetSpeedOverride(100);
    SetFeedOverride(100);
    if (InitialTool > 0)
        SelectTool(InitialTool);
    SetMachineMode(modeHome);
    ResetHomedFlags();
    FPollTimer->SetInterval(PollIntervalMs());
    FPollTimer->SetEnabled(true);
    return true;
}

int TBasicMachine::PollIntervalMs() const {
    if (!MachineData || MachineData->MainSettingsFile.empty())
        return DefaultPollMs;
    TIniFile main(FindFileNoCase(MachineData->MainSettingsFile));
    int ms = main.ReadInteger("Default Settings", "ScreenUpdate", DefaultPollMs);
    return ms > 0 ? ms : DefaultPollMs;
}

// A simulated machine with no parameter file at all runs on the defaults
// (nothing to convert with, and nothing was named); one whose file names a
// value that cannot drive an axis is refused as a real one is.
bool TBasicMachine::RefuseIncompleteMachineData() {
    if (!MachineData || MachineData->MotionDataComplete())
        return false;
    if (!IsRealMachine && !MachineData->MachineFileFound())
        return false;
    std::string keys;
    for (const std::string &k : MachineData->MissingMotionData())
        keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
    MachineError(-1, "Machine Error", Mess().Translate("Machine data incomplete"),
                 Mess().Translate("Missing, zero or out of range in ") +
                     MachineData->MachineFile + ": " + keys);
    return true;
}

// ---------------------------------------------------------------- operator state

bool TBasicMachine::IsHomed() const {
    return (HomedX && HomedY && HomedZ) || AllHomed || (HomedXY && HomedZ);
}

void TBasicMachine::SetMachineMode(TMachineMode NewMode) {
    Mode = NewMode == modeHome || IsHomed() ? NewMode : modeHome;
    RaiseEvent(evMachineMode, Mode);
}

void TBasicMachine::SetCycleState(TCycleState State) {
    CycleState = State;
    static const uint8_t kinds[] = {evStopped, evPaused, evRunning, evRewind};
    RaiseEvent(kinds[State]);
}

void TBasicMachine::SetFeedrate(int Feed) {
    Feedrate = std::min(Feed, MaxFeed);
    if (Feedrate == LastFeedSent)
        return;
    LastFeedSent = Feedrate;
    RaiseEvent(evFeedrate, Feedrate);
}

void TBasicMachine::SetSpindleSpeed(int Speed) {
    if (MachineData) {
        Speed = std::min(Speed, MachineData->Spindle.MaximumSpeed);
        Speed = std::max(Speed, MachineData->Spindle.MinimumSpeed);
    }
    SpindleSpeed = Speed;
    RaiseEvent(evSpindleSpeed, SpindleSpeed);
}

void TBasicMachine::SetFeedOverride(int Percent) {
    FeedOverride = std::clamp(Percent, 0, 150);
    if (IsRealMachine && MachineData && MachineData->MachineCapability.FeedPot)
        RaiseEvent(evFeedOverride, FeedOverride);
}

void TBasicMachine::SetSpeedOverride(int Percent) {
    SpeedOverride = std::clamp(Percent, 50, 120);
    if (IsRealMachine && MachineData && MachineData->MachineCapability.SpeedPot)
        RaiseEvent(evSpeedOverride, SpeedOverride);
}

void TBasicMachine::SetTurboMode(bool On) {
    TurboMode = On;
    if (OnTurboChanged)
        OnTurboChanged(this, On);
}

void TBasicMachine::SetJogFeed(int Feed) {
    JogFeed = Feed;
    if (IsJogMode(Mode))
        SetFeedrate(Feed);
}

void TBasicMachine::SetJogSpeed(int Speed) {
    JogSpeed = Speed;
    if (IsJogMode(Mode))
        SetSpindleSpeed(Speed);
}

// ---------------------------------------------------------------- tools

void TBasicMachine::SelectTool(int Tool) {
    CurrentTool = Tool;
    if (Tooling) {
        // Tool 0 is no tool: the spindle is empty, not at the first position.
        if (Tool == 0)
            Tooling->EmptySpindle();
        else
            Tooling->SetCurrentTool(Tool);
        double length = Tooling->ToolLengthOffset(Tool);
        if (Convertor)
            Convertor->ToolLength = length;
    }
    RaiseEvent(evToolNumber, Tool);
}

void TBasicMachine::ToolChange(int Tool) {
    if (MachineData && MachineData->ToolChange.AutoChanger) {
        SelectTool(Tool);
        return;
    }
    ToolChangeActive = true;
    int answer = MessageDlg("", Mess().MessageText(19) + IntToStr(Tool), mtInformation, mbOKCancel);
    ToolChangeActive = false;
    if (answer == mrOk) {
        SelectTool(Tool);
        return;
    }
    MachineError(-1, ToolChangeErrorCaption, "Program Aborted",
                 Tr("Tool Change cancelled by user"));
}

void TBasicMachine::ToolDataChanged(int Tool) {
    if (Tool != CurrentTool || !Tooling || !Convertor)
        return;
    Convertor->ToolLength = Tooling->ToolLengthOffset(CurrentTool);
}

void TBasicMachine::SetToolZOffset() {
    if (!Tooling || !Convertor)
        return;
    TMachinePosition p;
    GetPosition(p);
    Convertor->FromMachine(p);
    Tooling->EditZOffset(Tooling->CurrentTool(), p.Z - Convertor->OffsetZ);
}

void TBasicMachine::ShowVersion() {
    MessageDlg("", Tr("No Version Information Available"), mtInformation, mbOK);
}

// ---------------------------------------------------------------- positions

void TBasicMachine::GetPosition(TMachinePosition &P) {
    P.X = P.Y = P.Z = P.Fourth = P.Feed = 0;
    P.LookAhead = false;
}

void TBasicMachine::GetMachinePosition(TXYZ &P) {
    P.X = P.Y = P.Z = 8888.888L;
}

void TBasicMachine::ReadPosition(TMachinePosition &Steps, TMachinePosition &UnitsPos) {
    GetPosition(Steps);
    UnitsPos = Steps;
    if (Convertor)
        Convertor->FromMachine(UnitsPos);
    Steps.Safe = UnitsPos.Safe = IsSafe();
}

// ---------------------------------------------------------------- dwell

void TBasicMachine::Dwell() {
    FreeDwellCounter();
    DwellCounter = std::make_unique<TDownCounter>();
    DwellCounter->SetDuration(DwellTime);
    DwellCounter->OnDone = [this](TDownCounter &) { DwellDone(); };
    DwellCounter->SetEnabled(true);
}

void TBasicMachine::DwellDone() {
    FreeDwellCounter();
    BlockDone();
}

// The counter may be inside its own tick (its OnDone led here), so it is
// closed now and freed once the message loop has left it.
void TBasicMachine::FreeDwellCounter() {
    if (!DwellCounter)
        return;
    DwellCounter->Close();
    std::shared_ptr<TDownCounter> retired(DwellCounter.release());
    EventLoop().Post([retired] {});
}

void TBasicMachine::Stop() {
    ++FStopCount;
    if (FBlockOpen)
        FInterrupted = true;
    FBlockOpen = false;
    FreeDwellCounter();
}

// ---------------------------------------------------------------- blocks

bool TBasicMachine::ExecuteMove(const TMachineBlock &B) {
    FMoveStarted = FMoveStarted || FBlockOpen;
    if (B.BlockType != 4)
        Target = {Extended(B.X), Extended(B.Y), Extended(B.Z)};
    switch (B.BlockType) {
    case 0:
        RapidMove(B.X, B.Y, B.Z);
        return false;
    case 1:
        LinearMove(B.X, B.Y, B.Z);
        return false;
    case 2:
    case 3:
        // Only a real controller cuts arcs; elsewhere the arc goes straight
        // to its end point.
        if (IsRealMachine)
            ArcMove(B.X, B.Y, B.Z, B.I, B.J, B.K, B.Radius, B.Sweep, Plane);
        else
            LinearMove(B.X, B.Y, B.Z);
        return false;
    case 4:
        Dwell();
        return false;
    case 28:
        ReferenceMove(B.X, B.Y, B.Z);
        return false;
    default:
        return true;
    }
}

bool TBasicMachine::ProcessBlock(const TMachineBlock &Source) {
    TMachineBlock b = Source;
    ApplyBlockTool(b);
    ApplyBlockSpeed(b);
    int m = b.M;
    ExecuteMCode(m);
    b.M = m;
    ApplyBlockFeed(b);
    return ExecuteMove(b);
}

// One move record, machine in modeAuto or modeMDI:
//  1. event records and skipped block-delete lines are done at once;
//  2. offsets are added (not to a reference return) and coordinates the
//     block does not program are taken from the last position;
//  3. lines, rapids and arcs are checked against the travel;
//  4. spindle clamp, last position, feed, conversion to steps, motion.
void TBasicMachine::ProcessCNCData(const TCNC_data &Data) {
    if (CycleState == csStopped)
        return;
    Plane = Data.Plane;
    if (IsEventRecord(Data.Motion) || (Data.BlockDelete && BlockSkip)) {
        BlockDone();
        return;
    }
    if (Data.Motion == 4)
        DwellTime = Round(Data.X, 0);
    const bool returnLeg = IsReturnLeg(Data);
    // The return leg follows its intermediate point at once; any other
    // move between (a G28 whose return leg never came) ends the record.
    if (Data.Motion == 28 && !returnLeg)
        ReferenceAxes = NamedAxes(Data);
    else if (Data.Motion >= 0 && Data.Motion != 28)
        ReferenceAxes = 0;
    // The intermediate point of a G28 is a rapid in program coordinates like
    // any other; only the return leg goes to the machine's own reference.
    if (returnLeg || !Convertor)
        *CurrentBlock = Data;
    else
        Convertor->AddOffsets(Data, *CurrentBlock);
    if (!returnLeg)
        FillMissingCoordinates();
    if (!CheckTravel(Data))
        return;
    TCNC_data &c = *CurrentBlock;
    // An unset spindle (no S word) keeps the speed the spindle has.
    if (Validator && c.Spindle >= 0 && c.Spindle != NoSteps)
        c.Spindle = Validator->ClampSpindle(c.Spindle);
    if (returnLeg) {
        // Where the reference point is, only the machine knows: the next
        // block starts from the position it reports.
        LastPosition = {NoSteps, NoSteps, NoSteps};
    } else if (c.Motion >= 0 && c.Motion != 4) {
        // A dwell stands still: its X is its time, and axis words on its
        // line (refused by the chain, but an older compiled file may hold
        // them) are no position.
        LastPosition.X = c.X;
        LastPosition.Y = c.Y;
        LastPosition.Z = c.Z;
        Readout.Programmed = LastPosition;
    }
    SetBlockFeed(c);
    if (Convertor)
        Convertor->ToMachine(c, Block);
    LookAhead = c.LookAhead;
    EventLoop().ProcessMessages();
    OpenBlock();
    if (CycleState == csStopped) {
        // Stopped while messages were served: nothing of the block has
        // run, and the next start runs all of it.
        FBlockOpen = false;
        FInterrupted = true;
        return;
    }
    if (ProcessBlock(Block))
        BlockDone();
}

void TBasicMachine::OpenBlock() {
    FBlockOpen = MovesTheAxes(Block.BlockType);
    FMoveStarted = false;
    FInterrupted = false;
    FOpenBlock = Block;
    FOpenEnd = LastPosition;
    FOpenFeed = Feedrate;
    FOpenPlane = Plane;
    FOpenReferenceAxes = ReferenceAxes;
}

// The interrupted block goes on: all of it when the stop came before its
// move started (during its M code or tool change), else the rest of the
// move. Its BlockDone asks for the next block, which starts from its end.
void TBasicMachine::ResumeInterruptedMove() {
    FInterrupted = false;
    FBlockOpen = true;
    LastPosition = FOpenEnd;
    Plane = FOpenPlane;
    // A return leg stopped on its way home goes on to the same axes' home.
    ReferenceAxes = FOpenReferenceAxes;
    Block = FOpenBlock;
    bool doneNow = FMoveStarted ? ResumeMove(FOpenBlock, FOpenFeed) : ProcessBlock(FOpenBlock);
    if (doneNow)
        BlockDone();
}

TBasicMachine::TParkedMove TBasicMachine::ParkInterruptedMove() {
    TParkedMove parked;
    parked.Interrupted = FInterrupted;
    parked.MoveStarted = FMoveStarted;
    parked.Block = FOpenBlock;
    parked.End = FOpenEnd;
    parked.Feed = FOpenFeed;
    parked.Plane = FOpenPlane;
    parked.ReferenceAxes = FOpenReferenceAxes;
    FInterrupted = false;
    return parked;
}

void TBasicMachine::RestoreInterruptedMove(const TParkedMove &Move) {
    FInterrupted = Move.Interrupted;
    FMoveStarted = Move.MoveStarted;
    FOpenBlock = Move.Block;
    FOpenEnd = Move.End;
    FOpenFeed = Move.Feed;
    FOpenPlane = Move.Plane;
    FOpenReferenceAxes = Move.ReferenceAxes;
    FBlockOpen = false;
}

bool TBasicMachine::ResumeMove(const TMachineBlock &Source, int Feed) {
    TMachineBlock b = Source;
    SetFeedrate(Feed);
    if (IsRealMachine && IsArc(b.BlockType) && !RemainingArc(b))
        return FBlockOpen; // finished, or not resumable (the error stops the run)
    ApplyBlockFeed(b);
    return ExecuteMove(b);
}

// The controller turns the axes by -Sweep degrees (counter-clockwise
// positive, in steps) about the centre; a sweep of 0 is a full circle,
// sent as 360. From the axes' position the arc keeps its centre, end and
// direction and gets the sweep still to go. False when it is finished (less
// than a step to go) or the position is unknown (a machine error).
bool TBasicMachine::RemainingArc(TMachineBlock &Arc) {
    TXYZ at;
    GetMachinePosition(at);
    if (at.X == NoSteps) {
        FBlockOpen = false;
        FInterrupted = true;
        MachineError(-1, "Machine Error", Mess().Translate("No position from the controller"),
                     Tr("The interrupted arc cannot be finished without the axes' position"));
        return false;
    }
    const double whole = std::fabs(Arc.Sweep) < 0.0001 ? 360 : std::fabs(Arc.Sweep);
    const double turn = std::fabs(Arc.Sweep) >= 0.0001 && Arc.Sweep < 0 ? 1 : -1;
    double cu, cv, eu, ev, au, av;
    PlaneAxes(Plane, Arc.I, Arc.J, Arc.K, cu, cv);
    PlaneAxes(Plane, Arc.X, Arc.Y, Arc.Z, eu, ev);
    PlaneAxes(Plane, double(at.X), double(at.Y), double(at.Z), au, av);
    double toEnd = std::atan2(ev - cv, eu - cu) - std::atan2(av - cv, au - cu);
    double left = std::fmod(turn * toEnd * DegreesPerRadian + 720, 360);
    // A step short of the start, or past the end, by rounding.
    if (left > whole)
        left = left - whole < (360 - whole) / 2 ? whole : 0;
    if (whole == 360 && left < 1e-9)
        left = 360; // a full circle not begun
    if (std::hypot(au - cu, av - cv) * left / DegreesPerRadian <= 1) {
        FBlockOpen = true; // done at once: the axes are at its end
        return false;
    }
    Arc.Sweep = turn < 0 ? left : -left;
    return true;
}

int TBasicMachine::TakeReferenceAxes() {
    const int axes = std::exchange(ReferenceAxes, 0);
    return axes != 0 ? axes : 1 | 2 | 4;
}

void TBasicMachine::FillMissingCoordinates() {
    GetPosition(StepsPosition);
    UnitsPosition = StepsPosition;
    if (Convertor)
        Convertor->FromMachine(UnitsPosition);
    TCNC_data &c = *CurrentBlock;
    bool known = PositionKnown();
    if (c.X == NoValue)
        c.X = double(known ? LastPosition.X : UnitsPosition.X);
    if (c.Y == NoValue)
        c.Y = double(known ? LastPosition.Y : UnitsPosition.Y);
    if (c.Z == NoValue)
        c.Z = double(known ? LastPosition.Z : UnitsPosition.Z);
}

// False after a line or rapid outside the travel: the block ends without
// BlockDone and the engine stops the run. An arc outside the travel is
// neutralised (-1000) and still reported done; the last position stays.
bool TBasicMachine::CheckTravel(const TCNC_data &Data) {
    TCNC_data &c = *CurrentBlock;
    const bool intermediate = c.Motion == 28 && !IsReturnLeg(c);
    if (!Validator || !(IsLineOrRapid(c.Motion) || intermediate || IsArc(c.Motion)))
        return true;
    if (!PositionKnown())
        LastPosition = {UnitsPosition.X, UnitsPosition.Y, UnitsPosition.Z};
    double lx = double(LastPosition.X), ly = double(LastPosition.Y), lz = double(LastPosition.Z);
    if (IsLineOrRapid(c.Motion) || intermediate) {
        if (Validator->CheckLine(lx, ly, lz, c.X, c.Y, c.Z))
            return true;
        std::string text = LinePositionText(Data);
        c.Motion = NoMoveCode;
        MachineError(Data.LineNumber, "M/C Limit Error",
                     LimitMessage("Move Exceeds Limits", lx, ly, lz), text);
        return false;
    }
    double su, sv, eu, ev, cu, cv;
    PlaneAxes(Plane, lx, ly, lz, su, sv);
    PlaneAxes(Plane, c.X, c.Y, c.Z, eu, ev);
    PlaneAxes(Plane, c.I, c.J, c.K, cu, cv);
    if (Validator->CheckArc(c.Motion, Plane, su, sv, eu, ev, cu, cv))
        return true;
    c.Motion = NoMoveCode;
    MachineError(Data.LineNumber, "M/C Limit Error",
                 LimitMessage("Arc Move Exceeds Limits", lx, ly, lz), ArcPositionText());
    return true;
}

// Message ("Move Exceeds Limits") and, after it, the axis past the travel
// with the machine file's limit and the operator file values that put it
// there: at the end of the move, or its start when the tool already stands
// outside (a longer tool changed in). An arc that only bulges out of the
// travel keeps the message alone.
std::string TBasicMachine::LimitMessage(const std::string &Message, double StartX, double StartY,
                                        double StartZ) const {
    const TCNC_data &c = *CurrentBlock;
    const TTravelSources sources{Validator.get(), MachineData, Convertor, Tooling};
    std::string why = TravelLimitReason(sources, c.X, c.Y, c.Z);
    if (why.empty())
        why = TravelLimitReason(sources, StartX, StartY, StartZ);
    return why.empty() ? Message : Tr(Message) + ": " + why;
}

std::string TBasicMachine::Num(double Value) const {
    return FloatToUnitsText(Units == Inch, Value);
}

std::string TBasicMachine::LinePositionText(const TCNC_data &Data) const {
    const TCNC_data &c = *CurrentBlock;
    TXYZ from = LastPosition;
    if (Convertor)
        Convertor->RemoveOffsets(from);
    auto xyz = [this](const char *Label, double X, double Y, double Z) {
        return std::string(Label) + "X" + Num(X) + ", Y" + Num(Y) + ", Z" + Num(Z) + "\n";
    };
    return "(Machine Units)\n" +
           xyz("From  ", double(LastPosition.X), double(LastPosition.Y), double(LastPosition.Z)) +
           xyz("To    ", c.X, c.Y, c.Z) + "\n(Program Units)\n" +
           xyz("From  ", double(from.X), double(from.Y), double(from.Z)) + "To    X" + Num(Data.X) +
           ", Y" + Num(Data.Y) + ", Z" + Num(Data.Z);
}

std::string TBasicMachine::ArcPositionText() const {
    const TCNC_data &c = *CurrentBlock;
    return "Last X = " + Num(double(LastPosition.X)) + "\nLast Y = " + Num(double(LastPosition.Y)) +
           "\nLast Z = " + Num(double(LastPosition.Z)) + "\nCurrent X = " + Num(c.X) +
           "\nCurrent Y = " + Num(c.Y) + "\nCurrent Z = " + Num(c.Z);
}

// Rapids and reference returns run at the Z axis's rate; other blocks at
// their programmed F. A block without F (9e9) keeps the current feed.
void TBasicMachine::SetBlockFeed(const TCNC_data &C) {
    if (C.Motion == 0 || C.Motion == 28) {
        if (MachineData)
            SetFeedrate(Round(MachineData->Feed.MaximumRateZ, Feedrate));
        return;
    }
    if (C.Feed != NoValue)
        SetFeedrate(Round(C.Feed, Feedrate));
}

void TBasicMachine::CycleStart() {
    if (RefuseIncompleteMachineData())
        return;
    if (IsSafe()) {
        if (FInterrupted) {
            ResumeInterruptedMove();
            return;
        }
        BlockDone();
        return;
    }
    UnsafeError("Machine Error", "Machine not safe", "Cannot Run Machine");
}

void TBasicMachine::UnsafeError(const std::string &Caption, const std::string &Message,
                                const std::string &Action) {
    // Each line of the details translated on its own: the dictionary holds
    // lines, not the pair.
    const std::string first = Action.empty() ? std::string() : Mess().Translate(Action) + "\n";
    if (GuardUnread())
        MachineError(-1, Caption, Mess().Translate("The guard could not be read"),
                     first + Mess().Translate("The controller gave no reading of the guard"));
    else
        MachineError(-1, Caption, Mess().Translate(Message),
                     first + Mess().Translate("Close the Guard !"));
}

// ---------------------------------------------------------------- jog and home

void TBasicMachine::Jog(int Axis, bool Positive, Extended Increment) {
    if (Axis < 0 || Axis > 2 || !IsJogMode(Mode) || RefuseIncompleteMachineData())
        return;
    if (Mode == modeJog)
        JogContinuous(Axis, JogFeed, Positive);
    else
        JogIncrement(Axis, JogFeed, double(Positive ? Increment : -Increment));
}

void TBasicMachine::Home(int Code) {
    if (RefuseIncompleteMachineData() || !Connected())
        return;
    FInterrupted = false;
    // A machine in emergency stop does not move: nothing is sent.
    if (IsEStopped()) {
        ResetHomedFlags();
        MachineError(-1, "Homing Error", Mess().Translate("Emergency stop"),
                     "The machine reports an emergency stop: homing aborted");
        return;
    }
    if (IsSafe() && Mode == modeHome) {
        if (MachineData)
            SetFeedrate(Round(MachineData->Home.Feed, Feedrate));
        HomeAxis(Code);
        if (!WaitForHoming())
            return;
        SetHomedMark(Code);
        RaiseEvent(evAxisHomed, Code);
        return;
    }
    Stop();
    ResetHomedFlags();
    if (IsSafe())
        MachineError(-1, "Homing Error", Mess().Translate("Must be in Home mode"),
                     "Select Home mode on machine !");
    else
        UnsafeError("Homing Error", "Machine not safe - Homing aborted", "");
}

void TBasicMachine::SetHomedMark(int Code)
{
    MarkHomed(Code, HomedX, HomedY, HomedZ, HomedXY, AllHomed);
}

int TBasicMachine::HomingTimeOutMs(const TRead_Machinedata_file *Data) {
    if (!Data || Data->Home.Feed <= 0)
        return FallbackHomingMs;
    const TMachineCapability &c = Data->MachineCapability;
    double travel = std::max({std::fabs(c.TravelXPlus - c.TravelXMinus),
                              std::fabs(c.TravelYPlus - c.TravelYMinus),
                              std::fabs(c.TravelZPlus - c.TravelZMinus)});
    double ms = 2 * travel / Data->Home.Feed * 60000 + 10000;
    return ms < 1e9 ? int(ms) : FallbackHomingMs;
}

TWaitResult TBasicMachine::WaitFor(const std::function<bool()> &Done, int TimeOutMs) {
    int stops = FStopCount;
    int64_t end = EventLoop().NowMs() + TimeOutMs;
    for (;;) {
        EventLoop().WaitMessages(WaitPaceMs);
        if (EventLoop().KeyDown(VK_ESCAPE))
            return TWaitResult::Escaped;
        if (Done())
            return TWaitResult::Done;
        if (!Connected())
            return TWaitResult::Lost;
        if (IsEStopped())
            return TWaitResult::EStopped;
        if (!IsSafe())
            return TWaitResult::Unsafe;
        if (FStopCount != stops)
            return TWaitResult::Stopped;
        if (EventLoop().NowMs() >= end)
            return TWaitResult::TimedOut;
    }
}

bool TBasicMachine::WaitForHoming() {
    DelayMs(100);
    int timeOut = HomingTimeOutMs();
    TWaitResult result = WaitFor([this] { return IsIdle(); }, timeOut);
    // Axes that came to rest with the guard open (a short homing can end
    // before the wait first looks) did not home safely.
    if (result == TWaitResult::Done && !IsSafe())
        result = TWaitResult::Unsafe;
    if (result == TWaitResult::Done)
        return true;
    if (result != TWaitResult::Stopped && result != TWaitResult::Lost)
        Stop();
    switch (result) {
    case TWaitResult::Escaped:
        MachineError(-1, "Homing Error", Mess().Translate("Homing aborted"),
                     "User pressed escape during the homing sequence");
        break;
    case TWaitResult::Unsafe:
        UnsafeError("Homing Error", "Machine not safe - Homing aborted", "");
        break;
    case TWaitResult::Stopped:
        MachineError(-1, "Homing Error", Mess().Translate("Homing aborted"),
                     "The machine was stopped during the homing sequence");
        break;
    case TWaitResult::EStopped:
        MachineError(-1, "Homing Error", Mess().Translate("Emergency stop"),
                     "The machine reports an emergency stop: homing aborted");
        break;
    case TWaitResult::Lost:
        break; // the machine has said why
    default:
        MachineError(-1, "Homing Error", Mess().Translate("Homing timed out"),
                     "The axes did not reach home within " + IntToStr(timeOut / 1000) + " s");
        break;
    }
    ResetHomedFlags();
    return false;
}

void TBasicMachine::MarkAllHomed() {
    AllHomed = true;
    RaiseEvent(evAxisHomed, HomeAll);
}

void TBasicMachine::ResetHomedFlags() {
    HomedX = HomedY = HomedZ = HomedXY = AllHomed = false;
    RaiseEvent(evHomingReset);
}

// ---------------------------------------------------------------- poll

void TBasicMachine::PollMachine() {
    if (Destroying)
        return;
    FPollTimer->SetEnabled(false);
    struct TRestart {
        TBasicMachine &M;
        ~TRestart() {
            if (!M.Destroying)
                M.FPollTimer->SetEnabled(true);
        }
    } restart{*this};
    PollStates();
    PollPosition();
    // A machine with override knobs reports them through the getters.
    if (GetFeedOverride() != FeedOverride)
        SetFeedOverride(GetFeedOverride());
    if (GetSpeedOverride() != SpeedOverride)
        SetSpeedOverride(GetSpeedOverride());
}

// Every e-stop change, and the first poll, drops the machine to modeHome
// with nothing homed.
void TBasicMachine::PollStates() {
    bool inPosition = IsInPosition();
    if (inPosition != LastInPosition) {
        LastInPosition = inPosition;
        RaiseFlagEvent(evInPosition, inPosition);
    }
    bool eStop = IsEStopped();
    if (eStop != LastEStop || !FirstPollDone) {
        LastEStop = eStop;
        RaiseFlagEvent(evEstop, eStop);
        FirstPollDone = true;
        SetMachineMode(modeHome);
        ResetHomedFlags();
    }
    bool safe = IsSafe();
    if (safe != LastSafe) {
        LastSafe = safe;
        if (safe) {
            LastFeedSent = -1; // the feed is sent again
            SetFeedrate(Feedrate);
        }
        RaiseFlagEvent(evSafe, safe);
    }
}

TXYZ TBasicMachine::UnitsOf(TXYZ Steps) const {
    TXYZ m = Steps.X != NoSteps ? Steps : Target;
    if (Convertor)
        Convertor->PositionFromSteps(m);
    return m;
}

TXYZ TBasicMachine::MachineUnitsPosition() {
    TXYZ p;
    GetMachinePosition(p);
    return UnitsOf(p);
}

TXYZ TBasicMachine::WorkPosition() {
    TXYZ p;
    GetStandingPosition(p);
    TXYZ work = UnitsOf(p);
    if (Convertor)
        Convertor->RemoveOffsets(work);
    return work;
}

void TBasicMachine::PollPosition() {
    TXYZ &m = Readout.Machine;
    m = MachineUnitsPosition();
    const TXYZ &r = Readout.Reported;
    bool moved = m.X != r.X || m.Y != r.Y || m.Z != r.Z;
    if (!moved && !ForcePositionReport)
        return;
    ForcePositionReport = false;
    Readout.Reported = m;
    Readout.ToGo = {Readout.Programmed.X - m.X, Readout.Programmed.Y - m.Y,
                    Readout.Programmed.Z - m.Z};
    Readout.Work = m;
    if (Convertor)
        Convertor->RemoveOffsets(Readout.Work);
    if (OnPositionChanged)
        OnPositionChanged(this, Readout);
}

} // namespace orv
