/*
 * Drives a Trio controller over a text line protocol, with a worker thread and the user-interface
 * thread sharing state under FLock. The user-interface thread puts one command or move in the
 * pending slot through SendWithWait or SendMove, pumping messages while it waits. Execute writes
 * that line with a CR and waits for the '>' prompt, writing the line again after each resend
 * deadline until MaxResends. When no line is pending, it polls a table of values whose entries 3
 * to 5 decide idle. A move whose prompt came is reported done through NotifyWindow once fresh
 * table values show idle. Errors reach the user through PostToUser.
 */
#include "links/LowLevelTRIO.h"

#include "engine/core/Mess.h"
#include "links/ComDrv32.h"
#include "links/LineTiming.h"
#include "links/LowLevel.h"
#include "links/ReplyLimit.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace orv {

namespace {

// The status read written on idle turns; Interpret parses its answer into FTable.
const char *const TablePoll = "TABLEVALUES(0,20,0)";

// An entry counts as busy when it rounds to 1, so 0.6 and 1.4 are both busy.
bool Busy(double Entry) {
    return std::lround(Entry) == 1;
}

} // namespace

// FResendMs is read once here. The table starts as NoValue so nothing reads as known before the
// first poll.
TLowLevelTRIO::TLowLevelTRIO()
    : FDriver(std::make_unique<TCommPortDriver>()), Clock(SteadyClockMs),
      FResendMs(LineResendMs().load()) {
    for (double &v : FTable)
        v = NoValue;
}

// The worker is joined before the driver disconnects, because the worker polls the driver.
// Resetting FAlive makes messages still queued through PostToUser do nothing.
TLowLevelTRIO::~TLowLevelTRIO() {
    FTerminated = true;
    if (FThread.joinable())
        FThread.join();
    FAlive.reset();
    FDriver->Disconnect();
}

// CommandLine("MOVE", "10,20", 2) gives "MOVE(10,20) AXIS(2)". With NoAxis it gives "MOVE(10,20)".
// With an empty payload it gives the bare command, and the axis is dropped.
std::string TLowLevelTRIO::CommandLine(const std::string &Command, const std::string &Payload,
                                       int Axis) {
    if (Payload.empty())
        return Command;
    std::string line = Command + "(" + Payload + ")";
    if (Axis != NoAxis)
        line += " AXIS(" + IntToStr(Axis) + ")";
    return line;
}

// With Threshold 3, successive calls give Turns 1, 2, 3, 0, 1, so every fourth call returns true.
// A threshold below 1 acts as 1, which gives a poll every second call.
bool TLowLevelTRIO::TablePollDue(int &Turns, int Threshold) {
    if (++Turns > std::max(Threshold, 1))
        Turns = 0;
    return Turns == 1;
}

// ---------------------------------------------------------------- open

bool TLowLevelTRIO::OpenLink() {
    TCommPortDriver &d = *FDriver;
    d.SettingsFile = SettingsFile;
    if (Port < 1 || Port > 6) {
        Mess().ShowMessageByIndex(49, mtError, mbOK);
        return false;
    }
    // The driver numbers ports from zero, so COM1 is 0.
    d.SetComPort(TComPortNumber(Port - 1));
    static const struct {
        int Baud;
        TComPortBaudRate Rate;
    } rates[] = {{1200, br1200},   {2400, br2400},   {4800, br4800},   {9600, br9600},
                 {14400, br14400}, {19200, br19200}, {38400, br38400}, {56000, br56000}};
    // Only the listed rates are accepted; any other value shows message 50 and the port is not
    // opened.
    bool known = false;
    for (const auto &r : rates)
        if (r.Baud == Baud) {
            d.SetComPortSpeed(r.Rate);
            known = true;
        }
    if (!known) {
        Mess().ShowMessageByIndex(50, mtError, mbOK);
        return false;
    }
    d.SetComPortDataBits(db7BITS);
    d.SetComPortParity(ptEVEN);
    d.SetComPortStopBits(sb2BITS);
    d.SetComPortInBufSize(2048);
    d.SetComPortOutBufSize(2048);
    d.SetComPortPollingDelay(0);
    d.OnReceiveData = [this](TObject *, const uint8_t *Data, int Size) { ReceiveData(Data, Size); };
    {
        // Before the first write, no line counts as awaiting its prompt.
        std::unique_lock lock(FLock);
        FPromptSeen = true;
    }
    // Opening again while the worker runs starts no second thread and does not reconnect; it only
    // reports the connection.
    if (FThread.joinable())
        return d.Connected();
    if (!d.Connect())
        return false;
    {
        std::unique_lock lock(FLock);
        // FLinkState 1 is the state the hand-over waits for; Execute sets 0 while a line is in
        // flight.
        FLinkState = 1;
    }
    FRunning = true;
    FThread = std::thread([this] { Execute(); });
    return true;
}

// ---------------------------------------------------------------- hand-over

bool TLowLevelTRIO::WaitPumping(const std::function<bool()> &Done) {
    // Each turn tests Done under the shared lock, and then pumps user messages so posted errors
    // and notifications run. It gives false only once the worker no longer runs.
    for (;;) {
        {
            std::shared_lock lock(FLock);
            if (Done())
                return true;
        }
        if (!FRunning)
            return false;
        EventLoop().ProcessMessages();
        std::this_thread::yield();
    }
}

// A command given up by Resend also empties the slot and sets state 1, so true does not prove the
// prompt came.
bool TLowLevelTRIO::SendWithWait(const std::string &Command, const std::string &Payload, int Axis) {
    if (!WaitPumping([this] { return FPendingKind == pkNone; }))
        return false;
    {
        std::unique_lock lock(FLock);
        FPendingKind = pkCommand;
        FPendingCommand = Command;
        FPendingPayload = Payload;
        FPendingAxis = Axis;
    }
    return WaitPumping([this] { return FLinkState == 1 && FPendingKind == pkNone; });
}

// This does not wait for the slot to empty; the move's completion comes later as the done
// notification.
bool TLowLevelTRIO::SendMove(const std::string &Command, const std::string &Payload, int Axis) {
    if (!WaitPumping([this] { return FPendingKind == pkNone; }))
        return false;
    {
        std::unique_lock lock(FLock);
        FPendingKind = pkMove;
        FPendingCommand = Command;
        FPendingPayload = Payload;
        FPendingAxis = Axis;
        FIdle = false; // a table answer from before the move says nothing of it
    }
    return WaitPumping([this] { return FLinkState == 1; });
}

double TLowLevelTRIO::Table(int Index) const {
    std::shared_lock lock(FLock);
    // An index outside 0 to 15 gives NoValue.
    return Index >= 0 && Index < 16 ? FTable[Index] : NoValue;
}

bool TLowLevelTRIO::Idle() const {
    std::shared_lock lock(FLock);
    return FIdle;
}

void TLowLevelTRIO::ClearIdle() {
    std::unique_lock lock(FLock);
    FIdle = false;
}

int TLowLevelTRIO::ResendCount() const {
    std::shared_lock lock(FLock);
    return FResendCount;
}

// ---------------------------------------------------------------- worker

void TLowLevelTRIO::Execute() {
    int turns = 0;
    // Set to false after a move is written, so that move gets at most one turbo or done message.
    bool turboNotified = true;
    while (!FTerminated) {
        FClockSeen = Clock();
        TPendingKind kind;
        std::string line;
        {
            std::unique_lock lock(FLock);
            kind = FPendingKind;
            if (kind != pkNone) {
                // FInFlight tells Resend that a giving-up concerns this command rather than a
                // table poll.
                FLinkState = 0;
                FInFlight = true;
                line = CommandLine(FPendingCommand, FPendingPayload, FPendingAxis);
                if (kind == pkMove)
                    FIdle = false;
            }
        }
        if (kind != pkNone) {
            WriteLine(line);
            AwaitPrompt();
            {
                std::unique_lock lock(FLock);
                if (kind == pkMove && FInFlight)
                    FMoveOutstanding = true; // its prompt came: it runs
                // The slot is emptied only after the prompt or a give-up, so the next hand-over
                // cannot overwrite a line still being sent.
                FPendingKind = pkNone;
                FInFlight = false;
            }
            if (kind == pkMove)
                turboNotified = false;
            // With turns at 0, the next idle turn makes TablePollDue true, so a table poll follows
            // every command.
            turns = 0;
        } else {
            int before = turns;
            if (TablePollDue(turns, PollThreshold)) {
                WriteLine(TablePoll);
                AwaitPrompt();
            }
            // State 2 marks the turn on which the poll cycle wrapped; the end of the loop sets it
            // back to 1.
            if (turns == 0 && before != 0) {
                std::unique_lock lock(FLock);
                FLinkState = 2;
            }
        }
        bool done = false;
        {
            std::unique_lock lock(FLock);
            if (FNewValues) {
                FNewValues = false;
                // Only values parsed since the last check count. FIdle is set true only by
                // Interpret, and only when no move waits in the slot.
                done = FMoveOutstanding && FIdle;
                if (done)
                    FMoveOutstanding = false;
            }
        }
        if (done) {
            // The done message also sets turboNotified, so no turbo message follows it.
            Notify(WM_USER_MESSAGE + 1);
            turboNotified = true;
        }
        // The turbo message goes on the move's own turn, right after its prompt, unless the done
        // message already went.
        if (kind == pkMove && FTurbo && !turboNotified) {
            Notify(WM_USER_MESSAGE);
            turboNotified = true;
        }
        PollDriver();
        std::unique_lock lock(FLock);
        FLinkState = 1;
    }
}

void TLowLevelTRIO::WriteLine(const std::string &Line) {
    {
        std::unique_lock lock(FLock);
        // The prompt flag and deadline are reset before the bytes go, so a prompt that arrives at
        // once is not wiped out afterwards.
        FPromptSeen = false;
        FLastLine = Line;
        FResendCount = 0;
        FDeadline = Clock() + FResendMs;
    }
    FDriver->SendString(Line + "\r");
}

// Polls until the prompt; the resend deadline is the worker's own.
void TLowLevelTRIO::AwaitPrompt() {
    // Each pass waits at most about 1 ms in PollDriver. Passing the deadline calls Resend, which
    // sets a new deadline or marks the prompt seen.
    for (;;) {
        int64_t deadline;
        {
            std::shared_lock lock(FLock);
            if (FPromptSeen || FTerminated)
                return;
            deadline = FDeadline;
        }
        PollDriver();
        int64_t now = Clock();
        FClockSeen = now;
        if (now >= deadline)
            Resend(now);
    }
}

void TLowLevelTRIO::Resend(int64_t Now) {
    std::string line, command;
    {
        std::unique_lock lock(FLock);
        if (FPromptSeen)
            return;
        // With FResendMs 1000, the next deadline is 1010 ms on, which covers the 10 ms settle
        // below. FLost, cleared only when a '>' arrives, stops further resends.
        if (++FResendCount <= MaxResends && !FLost) {
            FDeadline = Now + 10 + FResendMs;
            line = FLastLine;
        } else {
            // Given up: the waiting caller and the worker go on. A table
            // poll given up leaves the command waiting for its turn.
            line = FLastLine;
            // Only a command in flight is dropped from the slot; a table poll leaves the pending
            // command in place.
            if (FInFlight) {
                command = FPendingCommand;
                FPendingKind = pkNone;
                FInFlight = false;
                FLinkState = 1;
            }
            // Marking the prompt seen lets AwaitPrompt return and the worker go on.
            FPromptSeen = true;
            // Only the first give-up since the controller was last heard is reported.
            bool reported = FLost;
            FLost = true;
            lock.unlock();
            if (reported)
                return;
            // OnError is copied here so the posted call uses the handler set at this moment.
            TControllerErrorEvent onError = OnError;
            PostToUser([this, line, command, onError] {
                const std::string text =
                    Mess().Translate("Major Timeout Problem sending - ") + line + "(" + command + ")";
                if (onError)
                    onError(this, -1, "ERROR", text, "The Trio controller gave no prompt");
                else
                    MessageDlg("", text, mtError, mbOK);
            });
            return;
        }
    }
    // The line settles for 10 ms before it goes again.
    for (int64_t now = Clock(); now < Now + 10 && !FTerminated; now = Clock()) {
        FClockSeen = now;
        PollDriver();
    }
    {
        // The prompt came while the line settled: the line does not go again.
        std::shared_lock lock(FLock);
        if (FPromptSeen)
            return;
    }
    FDriver->SendString(line + "\r");
}

void TLowLevelTRIO::PollDriver() {
    if (!FDriver->Connected()) {
        // Without a connection the worker sleeps 1 ms so its loops do not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    FDriver->WaitForData(1);
    FDriver->Poll();
}

// ---------------------------------------------------------------- receiver

void TLowLevelTRIO::ReceiveData(const uint8_t *Data, int Size) {
    for (int i = 0; i < Size; ++i) {
        char c = char(Data[i]);
        // The '>' prompt ends an answer. CR and LF are dropped, so the echo and the output arrive
        // as one string.
        if (c == '>') {
            {
                std::unique_lock lock(FLock);
                FPromptSeen = true;
                FLost = false;
            }
            // FOverlong records that the buffer was cut since the last prompt; if it was, the
            // answer is trimmed to follow the last echo of FLastLine.
            FOverlong |= KeepReplyTail(FBuffer);
            std::string answer;
            answer.swap(FBuffer);
            if (FOverlong) {
                // After noise the answer starts at the echo of its line.
                std::shared_lock lock(FLock);
                answer = AfterLastEcho(answer, FLastLine);
            }
            FOverlong = false;
            Interpret(answer);
        } else if (c != '\r' && c != '\n') {
            FBuffer += c;
        }
    }
    // The limit is checked again after each chunk, so an answer spread over several calls is kept
    // short too.
    FOverlong |= KeepReplyTail(FBuffer);
}

// The answer is the echoed line followed by the controller's output.
void TLowLevelTRIO::Interpret(const std::string &Answer) {
    std::string upper = UpperCase(Answer);
    if (upper.find("TABLEVALUES") != std::string::npos) {
        // The values follow the first ')', the end of the echoed poll. "TABLEVALUES(0,20,0)0,1"
        // leaves "0,1".
        size_t close = Answer.find(')');
        std::string rest = close == std::string::npos ? "" : Answer.substr(close + 1);
        std::vector<std::string> fields;
        std::string f;
        for (char c : rest) {
            if (c == ',') {
                fields.push_back(f);
                f.clear();
            } else
                f += c;
        }
        fields.push_back(f);
        std::unique_lock lock(FLock);
        // Fields beyond 16 are ignored, and missing fields stay NoValue.
        for (int i = 0; i < 16; ++i) {
            double v = NoValue;
            // A field that is not a number counts as not reported.
            if (i < int(fields.size()) && !TryStrToFloat(Trim(fields[size_t(i)]), v))
                v = NoValue;
            FTable[i] = v;
        }
        FNewValues = true;
        // Entries 3, 4 and 5 must all be not busy, and no move may wait in the slot, which matches
        // SendMove clearing FIdle.
        if (!Busy(FTable[3]) && !Busy(FTable[4]) && !Busy(FTable[5]) && FPendingKind != pkMove)
            FIdle = true;
        return;
    }
    std::string last;
    {
        std::shared_lock lock(FLock);
        last = FLastLine;
    }
    // The echo is removed only when the answer starts with the last line written. An answer or
    // output starting with "er" is shown as an error in the user-interface thread.
    std::string output = Answer.rfind(last, 0) == 0 ? Answer.substr(last.size()) : Answer;
    if (Answer.rfind("er", 0) == 0 || output.rfind("er", 0) == 0)
        PostToUser([output] { MessageDlg("", output, mtError, mbOK); });
}

void TLowLevelTRIO::Notify(int Message) {
    // This runs in the worker thread, which is where Execute calls it.
    if (NotifyWindow)
        NotifyWindow(Message);
}

void TLowLevelTRIO::PostToUser(std::function<void()> Message) {
    // Only a weak reference is captured, so once the destructor resets FAlive, a queued message is
    // skipped.
    std::weak_ptr<int> alive = FAlive;
    EventLoop().Post([alive, Message = std::move(Message)] {
        if (alive.lock())
            Message();
    });
}

} // namespace orv
