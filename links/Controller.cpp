/*
 * Turns each controller operation into framed commands for the owned TLowLevel worker. Write and
 * Move post one frame and record in FLastOk whether it was taken, and operations with several
 * frames stop at the first failure. Values and status come back from the worker's caches (Comms,
 * StatusAxes, IdleLatch). Once the worker reports that its line failed, Connected is false and
 * every Write or Move returns false without posting. Stop may then still send one last stop.
 */
#include "links/Controller.h"

#include "links/LinkViews.h"
#include "links/LowLevel.h"
#include "platform/EventLoop.h"
#include "platform/NumberText.h"

namespace orv {

namespace {

// Sentinel for a missing feed and for an unknown axis position.
constexpr int MissingFeed = 9999999;
constexpr int ChannelGeneral = 6;
constexpr int ChannelArc = 3;

// Writes to these entries are followed by the "01,<index>" handshake frame in WriteComms.
bool IsCommandEntry(int Index) {
    return Index == 7 || Index == 17 || Index == 18 || Index == 20;
}

std::string Xyz(int32_t X, int32_t Y, int32_t Z) {
    // Joins integers with commas; e.g. (100, -5, 0) gives "100,-5,0".
    return IntToStr(X) + "," + IntToStr(Y) + "," + IntToStr(Z);
}

} // namespace

std::string ArcAngleText(double Degrees) {
    return FormatFixed(Degrees, 1);
}

TController::TController() : TController(std::make_unique<TLowLevel>()) {}

TController::TController(std::unique_ptr<TLowLevel> Worker) : FWorker(std::move(Worker)) {
    EarlyDone = false;
}

// The worker ends while all of it still stands: it runs the seams of
// its most-derived class until it has been joined.
TController::~TController() {
    FWorker->EndWorker();
}

// A failed line takes no frame: the caller's step ends at once.
bool TController::Write(int Channel, const std::string &Payload, const std::string &Command) {
    if (!Connected())
        return FLastOk = false;
    // Pending events are served before the frame is posted.
    EventLoop().ProcessMessages();
    FLastOk = FWorker->PostWrite(Channel, Payload, Command);
    return FLastOk;
}

bool TController::Move(int Channel, const std::string &Payload, const std::string &Command) {
    if (!Connected())
        return FLastOk = false;
    EventLoop().ProcessMessages();
    FLastOk = FWorker->PostMove(Channel, Payload, Command);
    return FLastOk;
}

void TController::SetErrorHandler(TControllerErrorEvent Handler) {
    OnError = Handler;
    FWorker->OnError = Handler;
}

void TController::SetDebug(bool On) {
    Debug = On;
    // The trace window is created once, on the first enable, and then kept. The note hook checks
    // Debug at each note, so turning Debug off silences notes without removing the hook.
    if (On && !FTrace && LinkViews().Trace)
        FTrace = LinkViews().Trace();
    if (!FTrace)
        return;
    FWorker->OnNote = [this](const std::string &Note) {
        if (Debug && FTrace)
            FTrace->Trace(Note);
    };
}

void TController::SetPollingDelay(int Turns) {
    FWorker->PollingDelay = Turns;
}

void TController::SetFeedRate(int F) {
    // An unchanged feed, or the missing-feed sentinel, writes nothing here.
    if (F != FeedRate && F != MissingFeed) {
        FeedRate = F;
        WriteComms(comms::Feed, F);
    }
    if (!FWorker->BackReady())
        return;
    // The controller lost its feed while not ready: the last real one goes.
    if (F != MissingFeed)
        FeedRate = F;
    // E.g. with FeedRate 500, a call with 9999999 after the controller came back ready writes 500
    // again and clears the flag.
    WriteComms(comms::Feed, FeedRate);
    FWorker->ClearBackReady();
}

void TController::SetSpindleSpeed(int S) {
    if (S == SpindleSpeed)
        return;
    SpindleSpeed = S;
    WriteComms(comms::Speed, S);
}

int TController::GetFeedOverride() {
    return Trunc(FWorker->Comms(comms::FeedOverride), 0);
}

void TController::SetFeedOverride(int P) {
    if (P == FeedOverride)
        return;
    FeedOverride = P;
    WriteComms(comms::FeedOverride, P);
}

int TController::GetSpindleOverride() {
    return Trunc(FWorker->Comms(comms::SpeedOverride), 0);
}

void TController::SetSpindleOverride(int P) {
    if (P == SpindleOverride)
        return;
    SpindleOverride = P;
    WriteComms(comms::SpeedOverride, P);
}

bool TController::Open(int Port, int Baud, int StopBits, bool HardwareHandshaking) {
    TLowLevel &w = *FWorker;
    // The worker receives all link settings before Connect uses them.
    w.NotifyWindow = NotifyWindow;
    w.Port = Port;
    w.Baud = Baud;
    w.StopBits = StopBits;
    w.Handshake = HardwareHandshaking;
    w.SettingsFile = SettingsFile;
    // The connection's settings go out also to a controller in emergency
    // stop; after them only a stop does.
    w.HoldInEmergencyStop(false);
    if (!w.Connect(ProgramFile, UnderInspection))
        return false;
    if (!SetUpConnection()) {
        // The link is freed when its connection fails: the report naming
        // the frame is shown before that, not left to the event loop.
        w.DeliverReport();
        return false;
    }
    w.HoldInEmergencyStop(true);
    return true;
}

bool TController::SetUpConnection() {
    ReadComms(comms::ReadySafe);
    Extended feed = ReadComms(comms::FeedOverride);
    Extended speed = ReadComms(comms::SpeedOverride);
    FeedOverride = HasCommsValue(feed) ? Round(feed, 100) : 100;
    SpindleOverride = HasCommsValue(speed) ? Round(speed, 100) : 100;
    // Start is the first write whose failure ends the setup. The override reads before it fall
    // back to 100 when no value came back.
    WriteComms(comms::Start, 60);
    if (!FLastOk)
        return false;
    // The spindle maximum follows after a 200 ms pause, and the "CT" frame is sent only if that
    // write was taken.
    DelayMs(200);
    WriteComms(comms::SpindleMaximum, SpindleMaximum);
    return FLastOk && Write(ChannelGeneral, "", "CT");
}

void TController::WriteComms(int Index, Extended Value) {
    // Indexes outside 0 to 99 are not sent at all.
    if (Index < 0 || Index > 99)
        return;
    if (!Write(ChannelGeneral, frames::CommsWritePayload(Index, Value), "MB"))
        return;
    if (!IsCommandEntry(Index))
        return;
    if (!Write(ChannelGeneral, "01," + frames::CommsIndexText(Index), "MB"))
        return;
    // Only command entries are stored in the worker's cache here, and only after both frames were
    // taken.
    FWorker->SetComms(Index, Value);
}

Extended TController::ReadComms(int Index) {
    if (Index < 0 || Index > 99)
        return NoCommsValue;
    std::optional<std::string> reply = FWorker->Query(ChannelGeneral, "MB", IntToStr(Index));
    double value;
    // The value is read from the reply's third character onward. A missing reply, a reply shorter
    // than three characters, or text that is not a number gives NoCommsValue.
    if (!reply || reply->size() < 3 || !TryStrToFloat(reply->substr(2), value))
        return NoCommsValue;
    return value;
}

void TController::GetVersion(std::string &Text) {
    Text = FWorker->VersionReply();
}

bool TController::IsStopped() {
    return FWorker->Stopped();
}

bool TController::IsSafe() {
    // While a tool change is flagged, the machine counts as safe without looking at the cached
    // ReadySafe entry.
    return ToolChanging || FWorker->Comms(comms::ReadySafe) != 0;
}

void TController::Home(int Axis, int Direction) {
    // The rounded home feed is sent for all three axes in one "HS" frame, and each frame is
    // followed by a 100 ms pause. The idle latch is cleared last, so an idle seen before homing is
    // not taken as homing's end.
    int h = Round(HomeFeed, 0);
    if (!Write(ChannelGeneral, Xyz(h, h, h), "HS"))
        return;
    DelayMs(100);
    if (!Write(Axis, IntToStr(Direction), "HM"))
        return;
    DelayMs(100);
    FWorker->ClearIdleLatch();
}

bool TController::GetPosition(int32_t &X, int32_t &Y, int32_t &Z) {
    FWorker->StatusAxes(X, Y, Z);
    // An axis still at the 9999999 sentinel means no position is known.
    return X != MissingFeed && Y != MissingFeed && Z != MissingFeed;
}

bool TController::GetRestPosition(int32_t &X, int32_t &Y, int32_t &Z) {
    return FWorker->RestAxes(X, Y, Z);
}

void TController::MoveLinear(int32_t X, int32_t Y, int32_t Z, bool LookAhead) {
    Move(ChannelGeneral, Xyz(X, Y, Z), "VA");
}

void TController::SetTurboMode(bool On) {
    FWorker->SetTurbo(On);
}

void TController::MoveAxisAbsolute(int Axis, int32_t Position) {
    Write(Axis, IntToStr(Position), "MA");
}

void TController::MoveAxisRelative(int Axis, int32_t Distance) {
    Move(Axis, IntToStr(Distance), "MR");
}

// Once the line has failed the stop is tried once more (with its resends),
// however often the run's error handling asks for it.
void TController::Stop() {
    if (Connected()) {
        // While the line holds, each call sends a stop. If that send took the line down, the one
        // later stop counts as already used.
        if (!Write(ChannelGeneral, "", "ST"))
            FStopTried = !Connected();
        return;
    }
    if (FStopTried)
        return;
    // E.g. if the line failed while idle, the first Stop posts one stop through PostStop and every
    // later call returns at once.
    FStopTried = true;
    FLastOk = FWorker->PostStop(ChannelGeneral, "", "ST");
}

bool TController::Connected() {
    return !FWorker->LineFailed();
}

void TController::MoveRapid(int32_t X, int32_t Y, int32_t Z) {
    Move(ChannelGeneral, Xyz(X, Y, Z), "MA");
}

void TController::MoveArc(int32_t X, int32_t Y, int32_t Z, int32_t CentreX, int32_t CentreY,
                          int32_t CentreZ, int32_t Radius, double Sweep, bool LookAhead,
                          int Plane) {
    // Only the XY centre and the negated sweep are sent; e.g. Sweep 90 goes out as -90.0.
    Move(ChannelArc, IntToStr(CentreX) + "," + IntToStr(CentreY) + "," + ArcAngleText(-Sweep),
         "CA");
}

void TController::NotifyDone(TObject *Sender, bool InPosition) {
    if (OnDone)
        OnDone(this, InPosition);
}

bool TController::IsIdle() {
    return FWorker->IdleLatch();
}

bool TController::ReadInput(int Index) {
    static const int fields[] = {9, 13, 14, 15};
    if (Index < 0 || Index > 31)
        return false;
    // Four status bytes hold 32 inputs, eight each; e.g. Index 10 reads bit 2 of status byte 13.
    return (FWorker->StatusByte(fields[Index / 8]) >> (Index % 8)) & 1;
}

void TController::SetOutput(int Index, const std::string &Value) {
    // Indexes above 7 use the "X" command, renumbered from 0. E.g. index 9 with Value "1" sends
    // "11" by "X", while index 3 sends "31" by "O".
    if (Index > 7)
        Write(0, IntToStr(Index - 8) + Value, "X");
    else
        Write(0, IntToStr(Index) + Value, "O");
}

} // namespace orv
