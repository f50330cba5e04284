/*
 * Contract calls become text lines in FQueue, and a 30 ms timer starts the front line whenever
 * none is in flight. SendChar sends that line one character at a time, each waiting for its echo,
 * then LineWritten sets the answer deadline. ReceiveData collects bytes up to DC1 and hands them
 * to Answer, which finishes the line; for a status request it also updates position, rest
 * readings, guard, emergency stop and move completion. A deadline that runs out goes to Fail, and
 * GetPosition is the poll that keeps status requests and resets queued.
 */
#include "links/ControllerQuorel.h"

#include "links/LinkViews.h"
#include "links/LowLevelNew.h"
#include "links/ReplyLimit.h"
#include "links/ThreadComm32.h"
#include "machine/BasicMachine.h"
#include "machine/Read_Machinedata_file.h"
#include "platform/EventLoop.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orv {

namespace quorel {

std::string ArcLine(int32_t X, int32_t Y, int32_t CentreX, int32_t CentreY, int32_t Radius,
                    double Sweep, int Feed) {
    return queued::ArcText(X, Y, CentreX, CentreY, Radius, Sweep, Feed);
}

// C >= 1 replaces the spindle code, so M=3, C=4, S=1000 gives "M04 S1000", and C=0 keeps "M03
// S1000". M30 always gives "M05". Other codes use C alone: 8 gives "M08", 12 gives "M12", and 0
// gives "", which sends nothing.
std::string MCodeLine(int M, int C, int S) {
    std::string s = IntToStr(S);
    if (M == 3)
        return C < 1 ? "M03 S" + s : "M0" + IntToStr(C) + " S" + s;
    if (M == 4)
        return C < 1 ? "M04 S" + s : "M0" + IntToStr(C) + " S" + s;
    if (M == 30)
        return "M05";
    if (C <= 0)
        return "";
    return C < 10 ? "M0" + IntToStr(C) : "M" + IntToStr(C);
}

namespace {

// A sign or digit, then digits; false when no digit came.
bool ReadNumber(const std::string &Text, size_t &At, int32_t &Value) {
    size_t from = At;
    if (At < Text.size() && (Text[At] == '-' || Text[At] == '+'))
        ++At;
    while (At < Text.size() && std::isdigit(uint8_t(Text[At])))
        ++At;
    // An empty or sign-only run fails here, so a status like "x-y5z1" is rejected.
    return TryStrToInt(Text.substr(from, At - from), Value);
}

} // namespace

bool ParseStatus(const std::string &Answer, TStatus &Status) {
    if (Answer.find('x') == std::string::npos || Answer.find('y') == std::string::npos ||
        Answer.find('z') == std::string::npos)
        return false;
    // Presence is checked anywhere, but parsing assumes "x" at 0 and the letters in order.
    // "x120y-40z15 G" gives X 120, Y -40, Z 15 and Tail " G".
    size_t at = 1; // the "x"
    TStatus s;
    if (!ReadNumber(Answer, at, s.X))
        return false;
    // Skips whatever character ended the number, taken to be the next axis letter.
    ++at; // "y"
    if (!ReadNumber(Answer, at, s.Y))
        return false;
    ++at; // "z"
    if (!ReadNumber(Answer, at, s.Z))
        return false;
    s.Tail = Answer.substr(std::min(at, Answer.size()));
    Status = s;
    return true;
}

} // namespace quorel

// The timer drives Tick, port bytes go to ReceiveData, and a port hangup is treated like a timeout
// through Fail.
TControllerQuorel::TControllerQuorel()
    : FTimer(std::make_unique<TTimer>()) {
    FTimer->SetInterval(30);
    FTimer->OnTimer = [this] { Tick(); };
    FTimer->SetEnabled(true);
    FPort->OnReceiveData = [this](const uint8_t *Data, uint16_t Size) { ReceiveData(Data, Size); };
    FPort->OnRequestHangup = [this](TObject *) { Fail("the serial port failed"); };
}

TControllerQuorel::~TControllerQuorel() {
    // Set first, so Tick, ReceiveData and QueueLine ignore any callback that still arrives during
    // teardown.
    FClosing = true;
    FPolling = false;
    FTimer->SetEnabled(false);
    FPort->ClosePort();
}

void TControllerQuorel::SetDebug(bool On) {
    Debug = On;
    if (!On) {
        FDebug.reset();
        return;
    }
    if (FDebug || !LinkViews().LineDebug)
        return;
    // Text typed in the debug view is queued like any other line and waits its turn.
    FDebug = LinkViews().LineDebug("QuorelDebugForm");
    if (FDebug)
        FDebug->OnCommand = [this](const std::string &Text) { QueueLine(Text); };
}

bool TControllerQuorel::Open(int Port, int Baud, int StopBits, bool HardwareHandshaking) {
    FX = 50000;
    FY = 50000;
    FZ = 15000;
    // Jogs are refused until the first status answer, even though the fields hold default
    // coordinates.
    FPositionKnown = false;
    FRestReads = 0;
    FPolling = FGuardOpen = FEStop = false;
    FIdle = true;
    FBuffer.clear();
    FOverlong = false;
    if (MachineData) {
        AnswerTimeOutMs = MachineData->Communications.MCodeTimeOut;
        ParkTimeOutMs = TBasicMachine::HomingTimeOutMs(MachineData);
    }
    // Baud and StopBits are not used; the line is always 9600 baud, 7 data bits, even parity.
    if (!OpenLine(Port, TBaudRate::___9600, TParity::Even, TDataBits::_7, HardwareHandshaking,
                  "Control Type 2"))
        return false;
    // Mode 2 matches neither SetMode value, so the first SetMode always sends "man" or "auto".
    FMode = 2;
    for (const char *line : {quorel::StatusLine, "mode0", "lathe", "o", "S200"})
        QueueLine(line);
    // Polling starts only after the opening lines, so the poll cannot queue status requests ahead
    // of them.
    FPolling = true;
    return true;
}

void TControllerQuorel::SetMode(int Mode) {
    // 0 sends "man" and any other value sends "auto", only on a change.
    if (Mode != FMode)
        QueueLine(Mode == 0 ? "man" : "auto");
    FMode = Mode;
}

void TControllerQuorel::WriteComms(int Index, Extended Value) {
    if (Index < 0 || Index >= 100)
        return;
    TLineController::WriteComms(Index, Value);
    if (Index == comms::Mode)
        SetMode(Value == 2 ? 1 : 0);
    if (Index != comms::MCode)
        return;
    // The value is rounded, so 3.0 indexes entry 3; with code 0 and speed 1000 that gives "M03
    // S1000".
    int m = int(std::lround(double(Value)));
    if (m < 0 || m >= TRead_Machinedata_file::MCodeCount)
        return;
    SetMode(1);
    int c = MachineData ? MachineData->MCodes[m].Code : 0;
    std::string line = quorel::MCodeLine(m, c, SpindleSpeed);
    if (!line.empty()) {
        QueueLine(line);
        // The code is carried out once the box has answered its line: an M05
        // at the end of the program must not wait in the queue as the link
        // closes. A line that fails empties the queue.
        while (!FClosing && !EventLoop().KeyDown(VK_ESCAPE) &&
               std::find(FQueue.begin(), FQueue.end(), line) != FQueue.end())
            EventLoop().ProcessMessages();
    }
    DelayMs(50);
}

// ---------------------------------------------------------------- lines

// The line going out is the queue's first until it is answered.
bool TControllerQuorel::Pending() const {
    return std::any_of(FQueue.begin(), FQueue.end(),
                       [](const std::string &Line) { return Line != quorel::StatusLine; });
}

// A move waiting behind other lines already makes the box busy: a wait
// for idle must not end before the move has even been sent.
void TControllerQuorel::QueueLine(const std::string &Line) {
    if (FClosing)
        return;
    FQueue.push_back(Line);
    // "G0" matches G00 to G03, so a move marks the box busy from the moment it is queued.
    if (Line.rfind("G0", 0) == 0)
        FIdle = false;
}

void TControllerQuorel::Tick() {
    if (FClosing)
        return;
    bool escape = EventLoop().KeyDown(VK_ESCAPE);
    // Escape drops only the line in flight, and the next one starts in this same tick.
    if (FStage != stIdle && escape) {
        FinishLine(); // abandoned: the next line follows
    } else if (FStage != stIdle && EventLoop().NowMs() >= FDeadline) {
        Fail(FStage == stEcho ? "no echo" : "no answer");
    }
    if (FStage == stIdle && !FQueue.empty())
        StartLine();
}

void TControllerQuorel::StartLine() {
    FLine = FQueue.front();
    // Any line that can act on the box restarts the rest count, so GetRestPosition needs two fresh
    // readings taken after it.
    if (FLine != quorel::StatusLine)
        FRestReads = 0;
    if (FDebug)
        FDebug->AddSent(FLine);
    FLastLine = FLine;
    FBuffer.clear();
    FOverlong = false;
    FChar = 0;
    SendChar();
}

// One character; CR and above wait for their echo.
void TControllerQuorel::SendChar() {
    std::string text = FLine + "\r";
    while (FChar < text.size()) {
        uint8_t c = uint8_t(text[FChar++]);
        FPort->SendData(&c, 1);
        FExpected = char(c);
        // For "xz?", x is sent and its echo awaited, then z, ?, and CR; CR's echo calls SendChar
        // again with nothing left, which reaches LineWritten.
        if (c >= 13) {
            FStage = stEcho;
            FDeadline = EventLoop().NowMs() + EchoTimeOutMs;
            return;
        }
    }
    LineWritten();
}

void TControllerQuorel::LineWritten() {
    bool arc = FLine.find("G02") != std::string::npos || FLine.find("G03") != std::string::npos;
    if (FLine.find("G01") != std::string::npos || arc) {
        // Each G01 to G03 line takes the oldest mark, in queue order; "Y" lets Status report the
        // move done without waiting for the box to go idle. G00 lines have no mark and take none.
        EarlyDone = !FLookAhead.empty() && FLookAhead.front() == "Y";
        if (!FLookAhead.empty())
            FLookAhead.pop_front();
    }
    if (FLine.find('G') != std::string::npos) {
        FIdle = false;
        FMoving = true;
    }
    FStage = stAnswer;
    bool park = FLine.find("park") != std::string::npos;
    // Park lines get the homing time-out because a park can run far longer than an ordinary
    // answer.
    FDeadline = EventLoop().NowMs() + (park ? ParkTimeOutMs : AnswerTimeOutMs);
}

void TControllerQuorel::FinishLine() {
    FStage = stIdle;
    if (!FQueue.empty())
        FQueue.pop_front();
}

// One report per silence: the queue is dropped and the run stops; until
// the box is heard again a later line fails quietly.
void TControllerQuorel::Fail(const std::string &What) {
    std::string line = FLine;
    FStage = stIdle;
    // Clearing the queue also ends the queue waits in WriteComms and Home; the marks go with the
    // moves they belonged to.
    FQueue.clear();
    FLookAhead.clear();
    // FLost is cleared by any received byte, so a box that is heard again can be reported again
    // later.
    if (FLost)
        return;
    FLost = true;
    ReportError("Machine Error", "Router box: " + What + " for \"" + line + "\"",
                What == "no echo" ? "No echo within " + IntToStr(EchoTimeOutMs / 1000) + " s"
                                  : "No answer in time");
}

void TControllerQuorel::ReceiveData(const uint8_t *Data, int Size) {
    if (FClosing)
        return;
    for (int i = 0; i < Size && !FClosing; ++i) {
        char b = char(Data[i]);
        FLost = false;
        // The echo releases the next character, and is also kept in the buffer, which is why
        // Answer strips the line from the front.
        if (FStage == stEcho && b == FExpected) {
            SendChar();
        }
        // Control bytes such as CR and DC1 are never stored in the answer.
        if (uint8_t(b) > 19)
            FBuffer += b;
        if (b == quorel::DC1) {
            // The flag says whether the buffer had to be cut; a cut answer is re-anchored at its
            // last echo below.
            NoteOverlong(KeepReplyTail(FBuffer));
            std::string answer;
            answer.swap(FBuffer);
            // After noise the answer starts at the echo of its line.
            if (FOverlong)
                answer = AfterLastEcho(answer, FLastLine);
            FOverlong = false;
            Answer(answer);
        }
    }
    NoteOverlong(KeepReplyTail(FBuffer));
}

// Noise longer than a reply is shown once until the next answer ends.
void TControllerQuorel::NoteOverlong(bool Cut) {
    if (!Cut || FOverlong)
        return;
    FOverlong = true;
    if (FDebug)
        FDebug->AddReceived("[OVERLONG]");
}

void TControllerQuorel::Answer(const std::string &Text) {
    FLastAnswer = Text;
    if (FDebug)
        FDebug->AddReceived(Text);
    // The box echoes the line first; the answer proper follows it.
    std::string answer = Text.rfind(FLastLine, 0) == 0 ? Text.substr(FLastLine.size()) : Text;
    // An answer that arrives while characters are still echoing does not finish the line.
    if (FStage == stAnswer)
        FinishLine();
    if (FLastLine == quorel::StatusLine)
        Status(answer);
    else if (FLastLine.find("park") != std::string::npos)
        FParkDone = true;
}

void TControllerQuorel::Status(const std::string &Answer) {
    quorel::TStatus s;
    if (!quorel::ParseStatus(Answer, s))
        return; // not a status answer: nothing changes
    FX = s.X;
    FY = s.Y;
    FZ = s.Z;
    FPositionKnown = true;
    const int32_t at[3] = {s.X, s.Y, s.Z};
    // A "G" in the tail is taken to mean the box is still busy. Two readings at the same place
    // give 1 and then 2, and only 2 counts as rest.
    if (FMoving || s.Tail.find('G') != std::string::npos) {
        FRestReads = 0;
    } else if (FRestReads > 0 && std::equal(at, at + 3, FRestAt)) {
        FRestReads = 2;
    } else {
        FRestReads = 1;
        std::copy(at, at + 3, FRestAt);
    }
    FGuardOpen = s.Tail.find("go") != std::string::npos;
    if (FGuardOpen)
        FMode = 0; // the box went to manual itself
    bool stopped = s.Tail.find("es") != std::string::npos;
    // Only the change into a stop counts, so a stop that persists fires OnStopped once.
    bool newStop = stopped && !FEStop;
    FEStop = stopped;
    if (newStop) {
        // The move did not end where it was sent: no done, the link stops.
        FMoving = false;
        EarlyDone = false;
        if (OnStopped)
            OnStopped(this);
        return;
    }
    if (!FIdle && FMoving && s.Tail.find('G') == std::string::npos)
        FIdle = true;
    if ((FIdle || EarlyDone) && FMoving) {
        EarlyDone = false;
        FMoving = false;
        NotifyDone(this, true);
    }
}

// ---------------------------------------------------------------- slots

void TControllerQuorel::Home(int Axis, int Direction) {
    // Polling is paused and given time to drain, so status requests do not sit between the park
    // lines.
    FPolling = false;
    DelayMs(300);
    SetMode(0);
    if (FClosing || Axis < 0 || Axis > 2) {
        FPolling = true;
        return;
    }
    FParkDone = false;
    static const char *names = "xyz";
    std::string axis(1, names[Axis]);
    int offsets[] = {HomeOffsetX, HomeOffsetY, HomeOffsetZ};
    QueueLine(std::string("park") + (Direction == 2 ? "-" : "+") + axis);
    // Axis 1, Direction 2 and HomeOffsetY 500 give "park-y" followed by "ydY500".
    QueueLine(axis + "d" + char(std::toupper(names[Axis])) + IntToStr(offsets[Axis]));
    // This wait also ends once the queue is empty and idle, for example after Fail cleared it.
    while (!FParkDone && !FClosing && !EventLoop().KeyDown(VK_ESCAPE) &&
           (FStage != stIdle || !FQueue.empty()))
        EventLoop().ProcessMessages();
    FPolling = true;
}

bool TControllerQuorel::GetPosition(int32_t &X, int32_t &Y, int32_t &Z) {
    // Outputs are always written, holding defaults while the position is still unknown.
    X = FX;
    Y = FY;
    Z = FZ;
    if (FClosing)
        return FPositionKnown;
    // Capping the queue keeps repeated polls during a stop from piling up reset lines.
    if (FEStop && FQueue.size() < 3) {
        QueueLine("reset");
        QueueLine(quorel::StatusLine);
        FResetPending = true;
    }
    // Once the stop has cleared, the opening mode lines are sent again and the box is taken as
    // manual.
    if (!FEStop && FResetPending) {
        FResetPending = false;
        QueueLine("mode0");
        QueueLine("lathe");
        FMode = 0;
    }
    // At most one status request is added per poll, and only while fewer than two lines wait.
    if (FPolling && FQueue.size() < 2)
        QueueLine(quorel::StatusLine);
    return FPositionKnown;
}

bool TControllerQuorel::GetRestPosition(int32_t &X, int32_t &Y, int32_t &Z) {
    int32_t x, y, z;
    GetPosition(x, y, z); // asks for a status as the poll does
    const bool waiting = std::any_of(FQueue.begin(), FQueue.end(), [](const std::string &L) {
        return L != quorel::StatusLine;
    });
    // On false, X, Y and Z are left untouched.
    if (FMoving || waiting || FRestReads < 2)
        return false;
    X = FRestAt[0];
    Y = FRestAt[1];
    Z = FRestAt[2];
    return true;
}

void TControllerQuorel::MoveTo(int32_t X, int32_t Y, int32_t Z, bool LookAhead) {
    SetMode(1);
    // MoveTo(100, 200, -50) with FeedRate 600 queues "G01X100Y200Z-50F600".
    QueueLine("G01X" + IntToStr(X) + "Y" + IntToStr(Y) + "Z" + IntToStr(Z) + "F" +
              IntToStr(FeedRate));
    // One mark per G01, pushed in the same order as the lines, and taken by LineWritten.
    FLookAhead.push_back(LookAhead ? "Y" : "N");
}

void TControllerQuorel::MoveLinear(int32_t X, int32_t Y, int32_t Z, bool LookAhead) {
    MoveTo(X, Y, Z, LookAhead);
}

void TControllerQuorel::MoveAxisAbsolute(int Axis, int32_t Position) {
    if (!FPositionKnown || Axis < 0 || Axis > 2)
        return;
    // The axes not moved keep the last reported position.
    int32_t p[3] = {FX, FY, FZ};
    p[Axis] = Position;
    MoveTo(p[0], p[1], p[2], false);
}

void TControllerQuorel::MoveAxisRelative(int Axis, int32_t Distance) {
    if (!FPositionKnown || Axis < 0 || Axis > 2)
        return;
    int32_t p[3] = {FX, FY, FZ};
    p[Axis] += Distance;
    MoveTo(p[0], p[1], p[2], false);
}

// The moves still waiting in the queue do not go after a stop (the line
// being sent finishes); with none on its way the box counts as idle.
void TControllerQuorel::Stop() {
    auto first = FQueue.begin();
    // The line being sent stays at the front and is skipped.
    if (FStage != stIdle && first != FQueue.end())
        ++first;
    size_t contours = 0;
    auto move = [&contours](const std::string &Line) {
        if (Line.rfind("G0", 0) != 0)
            return false;
        if (Line.rfind("G00", 0) != 0)
            ++contours; // G01, G02, G03 carry a look-ahead mark each
        return true;
    };
    FQueue.erase(std::remove_if(first, FQueue.end(), move), FQueue.end());
    // Later moves' marks sit at the back. For a queue of G01 (sending), xz?, G01, G02, G00, three
    // lines go and two marks are popped, which keeps the sending G01's mark.
    for (; contours > 0 && !FLookAhead.empty(); --contours)
        FLookAhead.pop_back();
    if (!FMoving && std::none_of(FQueue.begin(), FQueue.end(), [](const std::string &Line) {
            return Line.rfind("G0", 0) == 0;
        }))
        FIdle = true;
    QueueLine("q");
}

void TControllerQuorel::MoveRapid(int32_t X, int32_t Y, int32_t Z) {
    SetMode(1);
    // Rapids use the Z maximum rate rounded, or 0 without machine data, and push no mark.
    int rate = MachineData ? int(std::lround(MachineData->Feed.MaximumRateZ)) : 0;
    QueueLine("G00X" + IntToStr(X) + "Y" + IntToStr(Y) + "Z" + IntToStr(Z) + "F" + IntToStr(rate));
}

void TControllerQuorel::MoveArc(int32_t X, int32_t Y, int32_t Z, int32_t CentreX, int32_t CentreY,
                                int32_t CentreZ, int32_t Radius, double Sweep, bool LookAhead,
                                int Plane) {
    SetMode(1);
    QueueLine(quorel::ArcLine(X, Y, CentreX, CentreY, Radius, Sweep, FeedRate));
    // Z, CentreZ, Plane and LookAhead are not used; the "N" mark means an arc never ends early.
    FLookAhead.push_back("N");
}

} // namespace orv
