#include "links/LowLevel.h"

#include "engine/core/Mess.h"
#include "engine/core/NetUtil.h"
#include "links/ComDrv32.h"
#include "links/CommsReadBack.h"
#include "links/LineTiming.h"
#include "links/ReplyLimit.h"
#include "links/ResendRules.h"
#include "links/StdMint.h"
#include "links/WorkerPark.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr int MaxSends = 21;
constexpr int VersionAttempts = 3;
constexpr int CheckAttempts = 3;
// A read answered "er" is asked this often in all before the error counts.
constexpr int ReadAttempts = 3;
// A comms write read back with another value goes this often in all.
constexpr int ReadBackAttempts = 3;
constexpr int VersionWaitMs = 1000;
constexpr int NotifyMoveDone = WM_USER_MESSAGE + 1;
constexpr int NotifyNotReady = WM_USER_MESSAGE + 2;
constexpr int NotifyUnderWay = WM_USER_MESSAGE;

bool IsStatusByte(uint8_t B) {
    return (B & 0x80) != 0;
}
// 0x80 to 0xBF acknowledge the last write frame by bit 0; 0xC0 and up
// carry flags only.
bool IsAcknowledgement(uint8_t B) {
    return (B & 0xC0) == 0x80;
}

std::vector<std::string> SplitFields(const std::string &Text) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : Text) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

void Beep() {
    std::fputc('\a', stderr);
}

// Of the replies that came together in Data, where the last one starts (its
// STX; -1: none starts there). AwaitCheck: the byte that comes first is the
// check byte of a reply begun earlier, as the receiver stands.
int LastReplyStart(const uint8_t *Data, int Size, bool AwaitCheck) {
    int last = -1;
    for (int i = 0; i < Size; ++i) {
        uint8_t b = Data[i];
        if (IsStatusByte(b))
            continue;
        if (AwaitCheck)
            AwaitCheck = false;
        else if (b == frames::STX)
            last = i;
        else if (b == frames::ETX)
            AwaitCheck = true;
    }
    return last;
}

std::string ByteText(uint8_t B) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", B);
    return hex;
}

} // namespace

bool SetLinkBaud(TCommPortDriver &Driver, int Baud) {
    static const struct {
        int Baud;
        TComPortBaudRate Rate;
    } rates[] = {{1200, br1200},   {2400, br2400},   {4800, br4800},
                 {9600, br9600},   {14400, br14400}, {19200, br19200},
                 {38400, br38400}, {56000, br56000}, {115200, br115200}};
    for (const auto &r : rates)
        if (r.Baud == Baud) {
            Driver.SetComPortSpeed(r.Rate);
            return true;
        }
    return false;
}

int64_t SteadyClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t LineClockMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- life

TLowLevel::TLowLevel() : FDriver(std::make_unique<TCommPortDriver>()) {
    if (TLineClockSource source = LineClockSource().load())
        Clock = source;
    FComms[comms::ReadySafe] = 1;
    if (::pipe2(FWake, O_NONBLOCK | O_CLOEXEC) != 0)
        FWake[0] = FWake[1] = -1;
}

void TLowLevel::Wake() {
    if (FWake[1] >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(FWake[1], &b, 1);
    }
}

TLowLevel::~TLowLevel() {
    EndWorker();
    FAlive.reset();
    FDriver->Disconnect();
    // A derived worker's port is closed by its own destructor.
    for (int fd : FWake)
        if (fd >= 0)
            ::close(fd);
}

// Ends the worker for good, even in the middle of an exchange: a frame
// waiting for its answer is not waited for (suspending would wait for the
// turn to end, which a silent controller puts off until the give-up).
void TLowLevel::EndWorker() {
    {
        std::unique_lock lock(FLock);
        FTerminated = true;
    }
    FChanged.notify_all();
    Wake();
    if (FThread.joinable())
        FThread.join();
}

void TLowLevel::StartWorker() {
    if (!FThread.joinable()) {
        {
            std::unique_lock lock(FLock);
            FSuspendRequested = false;
        }
        FThread = std::thread([this] { Execute(); });
        FRunning = true;
        return;
    }
    Resume();
}

// Parks the worker between two turns; it makes no driver call until resumed.
void TLowLevel::Suspend() {
    if (!FThread.joinable())
        return;
    std::unique_lock lock(FLock);
    FSuspendRequested = true;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return FParked || FTerminated.load(); });
    FRunning = false;
}

void TLowLevel::Resume() {
    std::unique_lock lock(FLock);
    FSuspendRequested = false;
    FRunning = true;
    FChanged.notify_all();
}

// ---------------------------------------------------------------- connect

bool TLowLevel::ConfigureDriver() {
    TCommPortDriver &d = *FDriver;
    d.SettingsFile = SettingsFile;
    if (Port < 1 || Port > 6) {
        Mess().ShowMessageByIndex(49, mtError, mbOK);
        return false;
    }
    d.SetComPort(TComPortNumber(Port - 1));
    d.SetComPortHwHandshaking(Handshake ? hhRTSCTS : hhNONE);
    if (!SetLinkBaud(d, Baud)) {
        Mess().ShowMessageByIndex(50, mtError, mbOK);
        return false;
    }
    d.SetComPortStopBits(StopBits == 1                    ? sb1BITS
                         : StopBits == 0 || StopBits == 3 ? sb1HALFBITS
                                                          : sb2BITS);
    d.SetComPortInBufSize(2048);
    d.SetComPortOutBufSize(2048);
    d.SetComPortPollingDelay(0);
    d.OnReceiveData = [this](TObject *, const uint8_t *Data, int Size) { ReceiveData(Data, Size); };
    return true;
}

bool TLowLevel::Connect(const std::string &ProgramFile, bool UnderInspection) {
    std::string main = SettingsFile.empty() ? NetUtil().MainIniFileName() : SettingsFile;
    ChecksumBeep =
        SameText(TIniFile(main).ReadString("Default Settings", "ChecksumBeep", "False"), "TRUE");
    // Until this connection is made the worker carries only the version
    // query: a status poll of its own would go to a controller whose
    // program may not answer, and would hold up the suspension that
    // loading the program begins with until the poll was given up.
    FPollIdle = false;
    Suspend();
    if (!OpenPort())
        return false;
    SetTurbo(true);
    if (UnderInspection) {
        SendBytes(BuildWriteFrame("M3", 1, "0"), true);
        EventLoop().ProcessMessages();
        SendBytes(std::string(1, char(frames::ENQ)), true);
    }
    FVersionDamaged = false;
    FArrival = TArrival{};
    FRest = TAxesSeen{};
    FIdleSeen = TAxesSeen{};
    FDisagreements = 0;
    FUnconfirmed.reset();
    bool ok = VersionQuery();
    if (!ok && !FVersionDamaged) {
        ok = Download(ProgramFile);
        if (!ok)
            MessageDlg("",
                       Mess().Translate("The controller did not answer the version read (") +
                           IntToStr(VersionAttempts) +
                           Mess().Translate(" times), and its program could not be loaded; the "
                                            "connection failed."),
                       mtError, mbOK);
    }
    if (ok) {
        FPollIdle = true;
        StartWorker();
    }
    SetTurbo(false);
    return ok;
}

// One version frame, not resent, 1 s for its reply. A read changes nothing
// on the controller, so one that goes unanswered (its request may have lost
// a byte) or comes damaged (a wrong check byte, bytes lost or changed) is
// asked for again, three times in all. Three without a reply: a beep and
// false (the caller loads the program); three damaged replies fail the
// connection with a message saying what came instead.
bool TLowLevel::VersionQuery() {
    StartWorker();
    std::string came;
    for (int attempt = 0; attempt < VersionAttempts; ++attempt) {
        TRequest r;
        r.Kind = rkRead;
        r.Command = "VN";
        r.Channel = 6;
        r.NoResend = true;
        {
            std::unique_lock lock(FLock);
            FVersionBytes.clear();
        }
        bool done = false;
        std::optional<std::string> reply = Post(r, done);
        if (reply && reply->rfind("vn", 0) == 0)
            return true;
        std::shared_lock lock(FLock);
        if (!FVersionBytes.empty())
            came = FVersionBytes;
    }
    if (came.empty()) {
        Beep();
        return false;
    }
    FVersionDamaged = true;
    MessageDlg("",
               Mess().Translate("The controller's version reply came damaged ") +
                   IntToStr(VersionAttempts) + Mess().Translate(" times (the last: ") +
                   frames::Printable(came) + Mess().Translate("); the connection failed."),
               mtError, mbOK);
    return false;
}

bool TLowLevel::OpenPort() {
    return ConfigureDriver() && FDriver->Connect();
}

void TLowLevel::ClosePort() {
    FDriver->Disconnect();
}

bool TLowLevel::PortOpen() const {
    return FDriver->Connected();
}

void TLowLevel::SendBytes(const std::string &Bytes, bool) {
    FDriver->SendString(Bytes);
}

void TLowLevel::PollPort(int WaitMs) {
    FDriver->WaitForData(WaitMs, FWake[0]);
    FDriver->Poll();
}

void TLowLevel::EndTurn() {
    PollDriver(1);
}

bool TLowLevel::TimedLine() const {
    return FDriver->TimedLine();
}

// The line's rate when its bytes take their time; 0 when they pass at once.
int TLowLevel::LineRate() const {
    return TimedLine() || PacedPseudoTerminal().load() ? Baud : 0;
}

std::string TLowLevel::BuildWriteFrame(const std::string &Command, int Channel,
                                       const std::string &Payload) const {
    return frames::WriteFrame(Command, Channel, Payload);
}

void TLowLevel::SleepTurn(int Ms) {
    pollfd p{FWake[0], POLLIN, 0};
    if (FWake[0] < 0 || ::poll(&p, 1, Ms) <= 0)
        return;
    char drain[64];
    while (::read(FWake[0], drain, sizeof drain) > 0) {
    }
}

bool TLowLevel::Download(const std::string &ProgramFile) {
    Suspend();
    FDriver->Disconnect();
    bool ok;
    {
        TStdMint loader;
        loader.SettingsFile = SettingsFile;
        loader.ProgressFactory = ProgressFactory;
        ok = loader.Download(Port, ProgramFile);
    }
    if (!FDriver->Connect())
        return false;
    EventLoop().ProcessMessages();
    return ok;
}

// ---------------------------------------------------------------- requests

// The worker's notification ends the wait at once; the message queue is
// served between the waits on it.
bool TLowLevel::WaitPumping(const std::function<bool()> &Done) {
    for (;;) {
        {
            std::shared_lock lock(FLock);
            if (Done())
                return true;
            if (FTerminated || !FRunning || EventLoop().KeyDown(VK_ESCAPE))
                return false;
            FChanged.wait_for(lock, std::chrono::milliseconds(1));
            if (Done())
                return true;
        }
        EventLoop().ProcessMessages();
    }
}

// One request at a time: the slot is taken when the worker has picked up
// the previous one, and the caller waits for this request's own result.
std::optional<std::string> TLowLevel::Post(TRequest Request, bool &Done) {
    Done = false;
    if (FLineFailed && !Request.EvenIfFailed)
        return std::nullopt;
    if (!WaitPumping([this] { return !FPending.has_value(); }))
        return std::nullopt;
    uint64_t seq;
    {
        std::unique_lock lock(FLock);
        seq = Request.Seq = ++FNextSeq;
        FPending = std::move(Request);
    }
    FChanged.notify_all();
    Wake();
    if (!WaitPumping([this, seq] { return FDoneSeq >= seq; }))
        return std::nullopt;
    std::shared_lock lock(FLock);
    Done = FDone.Done;
    return FDone.Reply;
}

std::optional<std::string> TLowLevel::Query(int Channel, const std::string &Command,
                                            const std::string &Payload) {
    TRequest r;
    r.Kind = rkRead;
    r.Channel = Channel;
    r.Command = Command;
    r.Payload = Payload;
    bool done;
    return Post(r, done);
}

bool TLowLevel::PostWrite(int Channel, const std::string &Payload, const std::string &Command) {
    TRequest r;
    r.Kind = rkWrite;
    r.Channel = Channel;
    r.Command = Command;
    r.Payload = Payload;
    bool done;
    Post(r, done);
    return done;
}

bool TLowLevel::PostStop(int Channel, const std::string &Payload, const std::string &Command) {
    TRequest r;
    r.Kind = rkWrite;
    r.Channel = Channel;
    r.Command = Command;
    r.Payload = Payload;
    r.EvenIfFailed = true;
    bool done;
    Post(r, done);
    return done;
}

bool TLowLevel::PostMove(int Channel, const std::string &Payload, const std::string &Command) {
    TRequest r;
    r.Kind = rkMove;
    r.Channel = Channel;
    r.Command = Command;
    r.Payload = Payload;
    bool done;
    Post(r, done);
    return done;
}

void TLowLevel::SetTurbo(bool On) {
    std::unique_lock lock(FLock);
    FTurbo = On;
}

// ---------------------------------------------------------------- readers

std::string TLowLevel::StatusField(int N) const {
    std::shared_lock lock(FLock);
    std::vector<std::string> fields = SplitFields(FStatusList);
    if (N < 0 || N >= int(fields.size()) || FStatusList.empty())
        return {};
    return fields[size_t(N)];
}

int32_t TLowLevel::StatusInt(int N) const {
    int32_t v;
    return TryStrToInt(StatusField(N), v) ? v : 9999999;
}

void TLowLevel::StatusAxes(int32_t &X, int32_t &Y, int32_t &Z) const {
    std::vector<std::string> fields;
    {
        std::shared_lock lock(FLock);
        fields = SplitFields(FStatusList);
    }
    int32_t *axes[] = {&X, &Y, &Z};
    for (size_t i = 0; i < 3; ++i)
        if (i >= fields.size() || !TryStrToInt(fields[i], *axes[i]))
            *axes[i] = 9999999;
}

uint8_t TLowLevel::StatusByte(int N) const {
    int32_t v;
    return TryStrToInt(StatusField(N), v) ? uint8_t(v) : 0;
}

Extended TLowLevel::Comms(int Index) const {
    if (!comms::InTable(Index))
        return 0;
    std::shared_lock lock(FLock);
    return FComms[Index];
}

void TLowLevel::SetComms(int Index, Extended Value) {
    if (!comms::InTable(Index))
        return;
    std::unique_lock lock(FLock);
    FComms[Index] = Value;
}

bool TLowLevel::ChangePending() const {
    std::shared_lock lock(FLock);
    return FChangePending;
}

bool TLowLevel::IdleLatch() const {
    std::shared_lock lock(FLock);
    return FIdleLatch;
}

void TLowLevel::ClearIdleLatch() {
    std::unique_lock lock(FLock);
    FIdleLatch = false;
    ++FLatchClears;
}

bool TLowLevel::RestAxes(int32_t &X, int32_t &Y, int32_t &Z) const {
    std::shared_lock lock(FLock);
    if (!FIdleLatch || !FLatchedAt.Valid)
        return false;
    X = FLatchedAt.At[0];
    Y = FLatchedAt.At[1];
    Z = FLatchedAt.At[2];
    return true;
}

bool TLowLevel::Ready() const {
    std::shared_lock lock(FLock);
    return FReady;
}

bool TLowLevel::BackReady() const {
    std::shared_lock lock(FLock);
    return FBackReady;
}

void TLowLevel::ClearBackReady() {
    std::unique_lock lock(FLock);
    FBackReady = false;
}

std::string TLowLevel::VersionReply() const {
    std::shared_lock lock(FLock);
    return FVersionReply;
}

std::string TLowLevel::LastFrame() const {
    std::shared_lock lock(FLock);
    return FLastFrame;
}

int TLowLevel::ResendCount() const {
    std::shared_lock lock(FLock);
    return FResendCount;
}

std::vector<TLowLevel::TSent> TLowLevel::SendLog() const {
    std::shared_lock lock(FLock);
    return FSendLog;
}

int TLowLevel::ReplyState() const {
    std::shared_lock lock(FLock);
    return FReplyState;
}

void TLowLevel::ExpectReply(TRequestKind Kind, const std::string &Command,
                            const std::string &Frame) {
    std::unique_lock lock(FLock);
    FOutstandingKind = Kind;
    FOutstandingCommand = Command;
    FReplyState = Kind == rkRead ? 2 : 0;
    FAnswered = false;
    FAnswer.reset();
    FGivenUp = false;
    FLastFrame = Frame;
    FLastCommand = Command;
    FResendCount = 0;
    if (Kind == rkRead && Command == "MB")
        TryStrToInt(Frame.substr(4, Frame.size() - 5), FLastIndex);
}

// ---------------------------------------------------------------- worker

void TLowLevel::Execute() {
    int idleTurns = 0;
    bool reported = false;
    while (!FTerminated) {
        FClockSeen = Clock();
        std::optional<TRequest> request;
        {
            std::unique_lock lock(FLock);
            if (ParkWhileSuspended(lock, FChanged, FSuspendRequested, FParked, FTerminated))
                continue;
            FParked = false;
            request = FPending;
        }
        if (request) {
            // A request that waited while the line failed does not go out
            // on the dead line: it ends not done, as one posted after.
            TExchangeResult result;
            if (!FLineFailed || request->EvenIfFailed)
                result = Serve(*request);
            {
                std::unique_lock lock(FLock);
                FPending.reset();
                FDone = result;
                FDoneSeq = request->Seq;
            }
            FChanged.notify_all();
            if (request->Kind == rkMove)
                reported = false;
            idleTurns = 0;
        } else {
            IdleWork(idleTurns);
        }
        Notifications(reported);
        EndTurn();
    }
    std::unique_lock lock(FLock);
    FParked = true;
    FChanged.notify_all();
}

// A caller's read of a comms entry is taken as the copy takes it (ReadAgreed).
TLowLevel::TExchangeResult TLowLevel::Serve(const TRequest &R) {
    int32_t index = 0;
    if (R.Kind != rkRead || R.Command != "MB" || !TryStrToInt(R.Payload, index) ||
        !comms::InTable(index))
        return Exchange(R);
    double value = 0;
    TExchangeResult result;
    ReadAgreed(R, index, value, result);
    return result;
}

// Status poll after PollingDelay idle turns; a comms entry the controller
// announced as changed is read through entry 99.
bool TLowLevel::StatusPollDue(int &IdleTurns, int Delay) {
    if (++IdleTurns <= Delay)
        return false;
    IdleTurns = 0;
    return true;
}

void TLowLevel::IdleWork(int &IdleTurns) {
    if (FLineFailed || !FPollIdle)
        return;           // a dead line, or one not yet connected, is not polled
    RepairDoubtedWrite(); // a refusal that came after the write was closed
    // The read that must agree with an idle one goes at once: a move's
    // end waits for it.
    if (FIdleSeen.Valid && !IdleLatch())
        IdleTurns = std::max(IdleTurns, PollingDelay.load());
    if (StatusPollDue(IdleTurns, PollingDelay))
        Exchange({rkRead, 6, "ZZ", "", 0, false});
    // The announcement is taken before the reads: one that comes while
    // they are under way (the controller changed another entry, or the
    // same one again) is served at the next idle turn, not lost.
    bool pending;
    {
        std::unique_lock lock(FLock);
        pending = FChangePending;
        FChangePending = false;
    }
    if (!pending)
        return;
    // Readings that never agree leave the announcement for the next turn.
    double last = 0;
    int changed = 0;
    bool read = ReadChanged(comms::LastChanged, last);
    if (read)
        changed = Trunc(last, 0);
    // An index outside the table is the controller's mistake: not read.
    if (read && comms::InTable(changed) && changed != comms::LastChanged)
        read = ReadChanged(changed, last);
    if (read)
        return;
    std::unique_lock lock(FLock);
    FChangePending = true;
}

// A read frame has no check byte: one changed on the way asks for another
// entry, and the answer names none. A reading other than the copy holds is
// read again, and the copy takes it once two reads in a row agree: another
// entry's 0 taken for the guard (entry 19) would stop the next tool change
// with "Close the Guard !", one taken for entry 99 would lose the change,
// and one taken for the command handshake would end a command's wait.
// A change announced while the first read was under way explains another
// answer to the next read: the first is taken, and the new change is read
// at the next idle turn (a guard open for a moment still drops the feed).
// Result: the exchange whose reply was taken; false when none was (the
// copy keeps what it had).
bool TLowLevel::ReadAgreed(const TRequest &R, int Index, double &Value, TExchangeResult &Result) {
    bool have = false;
    FHoldIndex = Index;
    for (int read = 0; read <= ReadAttempts && !FTerminated; ++read) {
        const int announced = FAnnouncements.load();
        FHeldSet = false;
        Result = Exchange(R);
        if (!FHeldSet)
            break;
        const bool agreed = have ? FHeldValue == Value : FHeldValue == Comms(Index);
        const bool changedMeanwhile = !have && FAnnouncements.load() != announced;
        Value = FHeldValue;
        have = true;
        if (agreed || changedMeanwhile) {
            FHoldIndex = 0;
            TakeComms(Index, Value);
            return true;
        }
    }
    FHoldIndex = 0;
    Result = {};
    return false;
}

bool TLowLevel::ReadChanged(int Index, double &Value) {
    TExchangeResult result;
    return ReadAgreed({rkRead, 6, "MB", IntToStr(Index), 0, false}, Index, Value, result);
}

void TLowLevel::Notifications(bool &Reported) {
    bool changed, ready, turbo;
    {
        std::unique_lock lock(FLock);
        changed = FStatusChanged;
        FStatusChanged = false;
        ready = FReady;
        turbo = FTurbo;
    }
    if (changed) {
        if (!Stopped() && ready) {
            Reported = true;
            Notify(NotifyMoveDone);
        } else if (!ready) {
            Notify(NotifyNotReady);
        }
    }
    if (MotionState() != 0 && turbo && !Stopped() && !Reported && ready) {
        Reported = true;
        Notify(NotifyUnderWay);
    }
}

void TLowLevel::Notify(int Message) {
    if (NotifyWindow)
        NotifyWindow(Message);
}

void TLowLevel::PostToUser(std::function<void()> Message) {
    std::weak_ptr<int> alive = FAlive;
    EventLoop().Post([alive, Message = std::move(Message)] {
        if (alive.lock())
            Message();
    });
}

// Answers already waiting belong to earlier frames: they are taken before
// the frame goes out, and a write they made doubtful is checked first.
TLowLevel::TExchangeResult TLowLevel::Exchange(const TRequest &R) {
    PollDriver(0);
    RepairDoubtedWrite();
    ConfirmBeforeWrite(R);
    if (FLineFailed && !R.EvenIfFailed)
        return {};
    TExchangeResult result = Transfer(R);
    bool counts;
    {
        std::shared_lock lock(FLock);
        counts = FStatusCounts;
    }
    if (R.Kind == rkRead && R.Command == "ZZ" && counts && result.Reply && !FLineFailed)
        FreshStatus(result.Reply->substr(2));
    // A stale ACK may have closed the write in place of its refusal, which
    // came with it: the write is checked before it is reported, not only
    // when a next frame goes out (there may be none: the last write of a
    // run would be lost).
    PollDriver(0);
    RepairDoubtedWrite();
    return result;
}

// Sends the request's frame and polls the driver until it is acknowledged
// (a write), answered by its own reply (a read) or given up. A write whose
// answer does not come in time, or comes as a doubtful NAK, is checked on
// the controller before it goes again.
TLowLevel::TExchangeResult TLowLevel::Transfer(const TRequest &R) {
    if (HeldByEStop(R))
        return {};
    bool read = R.Kind == rkRead;
    std::string frame = read ? frames::ReadFrame(R.Command, R.Channel, R.Payload)
                             : BuildWriteFrame(R.Command, R.Channel, R.Payload);
    std::optional<TWrite> write;
    if (!read) {
        if (!resend::Checkable(R.Command, R.Payload) && R.Command != "ST")
            SettleDuplicates();
        TAxesSeen before = StatusAxes();
        // A move is checked against a status taken at rest before it: one
        // is asked for when the last was not.
        if (resend::IsMotion(R.Command) && !before.AtRest()) {
            Transfer({rkRead, 6, "ZZ", "", 0, false});
            before = StatusAxes();
        }
        write = TWrite{R, frame, before, FAnnouncements.load()};
    }
    bool motion = !read && resend::IsMotion(R.Command);
    {
        std::unique_lock lock(FLock);
        if (R.Kind == rkMove || motion)
            FIdleLatch = false;
        if (motion) {
            FMotionOpen = true;
            FStatusFresh = false;
        }
        if (read)
            FStatusCounts = R.Command == "ZZ" && !FMotionOpen;
        FOutstandingKind = R.Kind;
        FOutstandingCommand = R.Command;
        FReplyState = read ? 2 : 0;
        FAnswered = false;
        FAnswer.reset();
        FGivenUp = false;
        FNoResend = R.NoResend;
        FWriteDoubt = false;
        FLastFrame = frame;
        FLastCommand = R.Command;
        FResendCount = 0;
    }
    FErrorReplies = 0;
    FResendWanted = false; // a refusal of an earlier frame
    if (read && R.Command == "MB") {
        int32_t index = 0;
        FLastIndex = TryStrToInt(R.Payload, index) ? index : 0;
    }
    bool checkOnTimeout = true;
    if (write)
        FOpenWrite = write;
    SendFrame(frame);
    for (;;) {
        {
            std::shared_lock lock(FLock);
            if (FReplyState == 1 || FTerminated)
                break;
        }
        PollDriver(1);
        int64_t deadline;
        bool doubted;
        {
            std::unique_lock lock(FLock);
            // An answer that came in this poll counts, however late the
            // worker looked: a stalled worker finds the answer and the
            // deadline passed together, and checking or sending again
            // then would forget the answer (a write carried out twice).
            if (FReplyState == 1)
                continue;
            deadline = FDeadline;
            doubted = FWriteDoubt;
            FWriteDoubt = false;
        }
        int64_t now = Clock();
        FClockSeen = now;
        if (write && (doubted || now >= deadline))
            CheckOpenWrite(*write, doubted, checkOnTimeout, now);
        else if (now >= deadline && R.Check)
            Unanswered();
        else if (now >= deadline)
            Resend(now);
    }
    TExchangeResult result;
    {
        std::unique_lock lock(FLock);
        result.Done = !FGivenUp && (!read || FAnswered);
        result.Reply = read && FAnswered ? FAnswer : std::nullopt;
        FOutstandingKind = rkNone;
        if (motion)
            FMotionOpen = false;
    }
    if (!write)
        return result;
    // Closed by its acknowledgement or its check; given up: nothing later
    // can make it doubtful.
    FOpenWrite.reset();
    if (!result.Done) {
        FLastClosed.reset();
        return result;
    }
    if (write->Blind) {
        // Acknowledged after it went again with the first send's fate
        // unknown: it may have been carried out twice.
        FLastClosed.reset();
        FailRun(frame, R.Command,
                "sent again while its first sending could not be checked; it may have been "
                "carried out twice");
        result.Done = false;
        return result;
    }
    Accepted(*write);
    if (R.Command == "MB" && !write->Checked)
        return ReadBack(*write, result);
    return result;
}

// Two equal bytes lost on the way keep a frame's XOR: the controller takes
// a comms write with another value than the one sent ("MB615,100" for
// "MB615,10000"). Every comms write is read back once acknowledged; one
// that reads back otherwise goes again, three times in all, and the run
// stops naming it when it still differs or the read goes unanswered.
TLowLevel::TExchangeResult TLowLevel::ReadBack(const TWrite &W, TExchangeResult Result) {
    std::string why;
    TVerdict verdict = Verify(W, why, true);
    if (verdict == TVerdict::Done)
        return Result;
    if (verdict == TVerdict::NotDone && W.Request.ReadBacks + 1 < ReadBackAttempts) {
        Note(frames::Printable(W.Frame) + " acknowledged, but " + why + ": sent again");
        TRequest again = W.Request;
        ++again.ReadBacks;
        return Transfer(again);
    }
    FailRun(W.Frame, W.Request.Command,
            verdict == TVerdict::NotDone
                ? "acknowledged " + IntToStr(ReadBackAttempts) + " times, but " + why
                : "acknowledged, but the read of the entry that checks it went unanswered");
    Result.Done = false;
    return Result;
}

// Asking first costs a read; sending again a write the controller carried
// out would carry it out twice (a move made twice, a command run twice).
// A check that gets no answer (a dead line) is not asked again on later
// time-outs, so a dead line is given up in its usual time.
void TLowLevel::CheckOpenWrite(TWrite &W, bool Doubted, bool &CheckOnTimeout, int64_t Now) {
    auto close = [this, &W] {
        W.Checked = true;
        FLastClosed = W;
        std::unique_lock lock(FLock);
        FReplyState = 1;
    };
    if (resend::SameEffectTwice(W.Sent())) {
        // Carried out twice it does no more than once: an answer that may
        // be a duplicate closes it, a lost one sends it again.
        if (Doubted)
            close();
        else
            Resend(Now);
        return;
    }
    if (Doubted && resend::StatusWillTell(W.Sent())) {
        // The status polls that follow show whether it was carried out
        // (moving, or idle at its end) or not (idle where it stood): no
        // read of its own.
        Note(frames::Printable(W.Frame) + " acknowledged, maybe by a duplicate: the next status "
                                          "tells whether it was carried out");
        close();
        FUnconfirmed = W;
        return;
    }
    if (!Doubted && !CheckOnTimeout) {
        W.Blind = true;
        Resend(Now);
        return;
    }
    TOpen open = SaveOpen();
    std::string why;
    TVerdict verdict = Verify(W, why);
    RestoreOpen(open);
    CheckOnTimeout = verdict != TVerdict::Unknown;
    switch (verdict) {
    case TVerdict::Done:
        Note(frames::Printable(W.Frame) + " carried out: found on the controller");
        close();
        return;
    case TVerdict::NotDone:
        Note(frames::Printable(W.Frame) + " not carried out: sent again");
        Resend(Clock());
        return;
    case TVerdict::Unknown:
        // The check went unanswered: the line may be dead. The frame goes
        // again (and is given up in its usual time if nothing answers).
        W.Blind = true;
        Resend(Clock());
        return;
    default:
        FailRun(W.Frame, W.Request.Command, why);
        return;
    }
}

void TLowLevel::RepairDoubtedWrite() {
    if (!FDoubted)
        return;
    TWrite w = *FDoubted;
    FDoubted.reset();
    if (FLineFailed)
        return;
    // A NAK made it doubtful: it may have been refused. It is checked on
    // the controller and goes again only when it was not carried out.
    std::string why;
    TVerdict verdict = Verify(w, why);
    if (verdict == TVerdict::Done) {
        if (FLastClosed && FLastClosed->Frame == w.Frame)
            FLastClosed->Checked = true;
        return;
    }
    if (verdict != TVerdict::NotDone) {
        FailRun(w.Frame, w.Request.Command,
                verdict == TVerdict::Unknown
                    ? "a refusal came after it was acknowledged, and the check went unanswered"
                    : why);
        return;
    }
    Note(frames::Printable(w.Frame) + " refused: sent again");
    Transfer(w.Request);
}

bool TLowLevel::StopOrRead(const TRequest &R) {
    return R.Kind == rkRead || R.Command == "ST" ||
           (R.Command == "MB" && R.Payload == frames::CommsWritePayload(comms::Handshake, 0));
}

// The e-stop is taken from the last status byte, not from a poll: a frame
// posted before the e-stop was reported (the handshake of an M code whose
// own frame the e-stop answered) is held as well.
bool TLowLevel::HoldsInEmergencyStop(const TRequest &R) const {
    return FHoldInEStop && Stopped() && !StopOrRead(R);
}

bool TLowLevel::HeldByEStop(const TRequest &R) {
    if (!HoldsInEmergencyStop(R))
        return false;
    Note(frames::Printable(BuildWriteFrame(R.Command, R.Channel, R.Payload)) +
         " not sent: emergency stop");
    return true;
}

// A duplicate comes within DuplicateWindowMs of the ACK it repeats; what
// comes meanwhile, with no frame open, is out of turn.
void TLowLevel::SettleDuplicates() {
    for (int64_t now = Clock(); now < FAnswers.Settled(DuplicateWindowMs) && !FTerminated;
         now = Clock()) {
        FClockSeen = now;
        PollDriver(1);
    }
}

TLowLevel::TOpen TLowLevel::SaveOpen() const {
    std::shared_lock lock(FLock);
    return {FOutstandingKind, FLastCommand, FLastFrame, FResendCount};
}

// The write is open again, but nothing answers it until it goes again.
void TLowLevel::RestoreOpen(const TOpen &Open) {
    std::unique_lock lock(FLock);
    FOutstandingKind = Open.Kind;
    FOutstandingCommand = FLastCommand = Open.Command;
    FLastFrame = Open.Frame;
    FResendCount = Open.Resends;
    FReplyState = 0;
    FAnswered = false;
    FAnswer.reset();
    FGivenUp = false;
    FNoResend = false;
    FWriteDoubt = false;
    FAnswers.Close();
}

// ---------------------------------------------------------------- checks

TLowLevel::TVerdict TLowLevel::Verify(const TWrite &W, std::string &Why, bool Acknowledged) {
    struct TFlag {
        bool &F;
        explicit TFlag(bool &Flag) : F(Flag) { F = true; }
        ~TFlag() { F = false; }
    } verifying(FVerifying);
    const std::string &c = W.Request.Command;
    if (resend::GoesNowhere(W.Sent()))
        return TVerdict::Done; // the axes stand at its end either way
    if (c == "MB")
        return VerifyComms(W, Why, Acknowledged);
    if (resend::IsMotion(c))
        return VerifyMotion(W, Why);
    // A setting, a mode, an output: nothing on the controller shows it.
    Why = "its own answer did not come (or may have been a duplicate of an earlier one), and "
          "the controller cannot be asked whether it was carried out";
    return TVerdict::Untold;
}

// The entry read back holds the value written. The command handshake
// (entry 1) may already be back at 0, the controller's sign that the
// command completed: after the write's own acknowledgement that is its
// effect; after a doubtful one the controller announced a changed entry
// since the write went out, and entry 99 names entry 1.
TLowLevel::TVerdict TLowLevel::VerifyComms(const TWrite &W, std::string &Why, bool Acknowledged) {
    int index = 0;
    double value = 0, now = 0;
    if (!readback::ParseCommsWrite(W.Request.Payload, index, value))
        return TVerdict::Unknown;
    if (!ReadEntry(index, now))
        return TVerdict::Unknown;
    readback::TReadBack found = readback::Compare(index, value, now);
    if (found != readback::TReadBack::Holds && !ConfirmEntry(index, now))
        return TVerdict::Unknown;
    found = readback::Compare(index, value, now);
    if (found == readback::TReadBack::Holds)
        return TVerdict::Done;
    Why = "the entry reads back as " + FloatToStr(now);
    if (found == readback::TReadBack::Differs)
        return TVerdict::NotDone;
    if (Acknowledged)
        return TVerdict::Done;
    if (FAnnouncements.load() == W.Announcements)
        return TVerdict::NotDone;
    double last = 0;
    if (!ReadEntry(comms::LastChanged, last) ||
        (last != comms::Handshake && !ConfirmEntry(comms::LastChanged, last)))
        return TVerdict::Unknown;
    return last == comms::Handshake ? TVerdict::Done : TVerdict::NotDone;
}

bool TLowLevel::ReadEntry(int Index, double &Value) {
    std::optional<std::string> reply = CheckRead("MB", IntToStr(Index));
    return reply && TryStrToFloat(reply->substr(2), Value);
}

// A read frame has no check byte: one changed on the way asks for another
// entry, and its answer names no entry. A reading that would send a write
// again (the command carried out twice) is read again, and counts only when
// two reads in a row agree.
bool TLowLevel::ConfirmEntry(int Index, double &Value) {
    for (int attempt = 0; attempt < CheckAttempts && !FTerminated; ++attempt) {
        double again = 0;
        if (!ReadEntry(Index, again))
            return false;
        if (again == Value)
            return true;
        Value = again;
    }
    return false;
}

// From rest (a status taken after the last move was accepted, idle), a
// move carried out has the axes moving or at its end; idle where they
// stood, it was not carried out. A move that ends where it began (a full
// circle, a homing already home) cannot be told apart that way.
TLowLevel::TVerdict TLowLevel::VerifyMotion(const TWrite &W, std::string &Why) {
    if (!W.Before.AtRest()) {
        Why = "its own answer did not come (or may have been a duplicate of an earlier one), "
              "and no status taken at rest before it shows where the axes stood";
        return TVerdict::Untold;
    }
    std::optional<std::string> reply = CheckRead("ZZ", "");
    if (!reply)
        return TVerdict::Unknown;
    TAxesSeen now = resend::ParseAxes(reply->substr(2));
    if (!now.Valid)
        return TVerdict::Unknown;
    return resend::MotionVerdict(W.Sent(), now, Why);
}

// The write is carried out: a motion frame's end is awaited by the status
// polls; a stop ends every move where the axes come to rest.
void TLowLevel::Accepted(const TWrite &W) {
    const std::string &c = W.Request.Command;
    if (c == "ST") {
        FArrival = TArrival{};
        FRest.Valid = false;
        FIdleSeen = TAxesSeen{};
        FDisagreements = 0;
        return;
    }
    if (!resend::IsMotion(c))
        return;
    FIdleSeen = TAxesSeen{};
    FArrival = TArrival{true, W.Frame, c, {}};
    resend::MoveEnd(W.Sent(), FArrival.End);
    FDisagreements = 0;
}

// A move is done when a status asked for after it was accepted shows the
// axes idle at its end; at rest they stay where they were found. A status
// list that disagrees is read again at the next polls (a damaged list
// passes once); three in a row end the run. An emergency stop holds the
// axes wherever they are.
void TLowLevel::FreshStatus(const std::string &Body) {
    TAxesSeen a = resend::ParseAxes(Body);
    if (!a.Valid)
        return;
    a.Fresh = true;
    if (FUnconfirmed && !ConfirmMove(a))
        return;
    if (!a.Idle) {
        FIdleSeen = TAxesSeen{};
        return;
    }
    std::string why;
    if (Stopped()) {
        FArrival = TArrival{};
    } else if (FArrival.Set && FArrival.End.Known &&
               !resend::Near(a.At, FArrival.End.At, FArrival.End.Tolerance)) {
        why = "the axes stopped at " + resend::StepsText(a.At) + ", not at its end (" +
              resend::StepsText(FArrival.End.At) + ")";
    } else if (!FArrival.Set && FRest.Valid && !std::equal(a.At, a.At + 3, FRest.At)) {
        why = "the status list puts the axes at " + resend::StepsText(a.At) +
              " where no move went: they stood at " + resend::StepsText(FRest.At);
    }
    if (!why.empty()) {
        FIdleSeen = TAxesSeen{};
        if (++FDisagreements >= 3)
            FailRun(FArrival.Set ? FArrival.Frame : frames::ReadFrame("ZZ", 6, ""),
                    FArrival.Set ? FArrival.Command : std::string("ZZ"), why);
        return;
    }
    if (!SecondIdleRead(a))
        return;
    FDisagreements = 0;
    FArrival = TArrival{};
    FRest = a;
    LatchIdle(a);
}

// A status list carries no frame number: a reply held back on the line
// answers a later read with where the axes stood before a move or a homing
// began. One list that shows them idle ends no wait; the next read (asked
// at once) must find them idle at the same place, with no motion frame
// and no clear of the latch (a homing's start) in between.
bool TLowLevel::SecondIdleRead(const TAxesSeen &A) {
    const int clears = FLatchClears.load();
    const bool agreed = FIdleSeen.Valid && FIdleSeenClears == clears &&
                        std::equal(A.At, A.At + 3, FIdleSeen.At);
    FIdleSeen = A;
    FIdleSeenClears = clears;
    return agreed;
}

// The status after a move acknowledged maybe by a duplicate: from rest,
// the axes moving or idle at its end show it carried out; idle where they
// stood, it was not, and it goes again. False when the status is not the
// move's end (it went again).
bool TLowLevel::ConfirmMove(const TAxesSeen &Now) {
    TWrite w = std::move(*FUnconfirmed);
    FUnconfirmed.reset();
    if (!Now.Idle || !std::equal(Now.At, Now.At + 3, w.Before.At))
        return true; // carried out; an end elsewhere is the arrival's to judge
    FArrival = TArrival{};
    Note(frames::Printable(w.Frame) + " not carried out: the axes stand where they stood; sent "
                                      "again");
    Transfer(w.Request);
    return false;
}

// Before a write, a move acknowledged maybe by a duplicate is found out by
// a status read (in a run the status poll has found it out already).
void TLowLevel::ConfirmBeforeWrite(const TRequest &R) {
    if (!FUnconfirmed || R.Kind == rkRead || FLineFailed)
        return;
    std::optional<std::string> reply = CheckRead("ZZ", "");
    if (reply) {
        FreshStatus(reply->substr(2));
        return;
    }
    TWrite w = std::move(*FUnconfirmed);
    FUnconfirmed.reset();
    FailRun(w.Frame, w.Request.Command,
            "its answer may have been a duplicate of an earlier one, and the status that would "
            "show it carried out went unanswered");
}

void TLowLevel::LatchIdle(const TAxesSeen &At) {
    std::unique_lock lock(FLock);
    FLatchedAt = At;
    if (!FIdleLatch)
        FStatusChanged = FIdleLatch = true;
}

// The run cannot go on without losing or doubling a write: the line counts
// as failed (only a stop goes out) and the report names the frame, once.
void TLowLevel::FailRun(const std::string &Frame, const std::string &Command,
                        const std::string &Why) {
    {
        std::unique_lock lock(FLock);
        FGivenUp = true;
        FReplyState = 1;
    }
    FChanged.notify_all();
    if (FLineFailed.exchange(true))
        return;
    std::string details = frames::Printable(Frame) + "(" + Command + "): " + Why;
    Note(details);
    TControllerErrorEvent onError = OnError;
    Report([this, details, onError] {
        if (onError)
            onError(this, -1, "ERROR", "LowLevel Link Fault", details);
        else
            MessageDlg("", Mess().Translate("Machine link fault - ") + details, mtError, mbOK);
    });
}

void TLowLevel::Report(std::function<void()> Show) {
    {
        std::unique_lock lock(FLock);
        FReport = std::move(Show);
    }
    PostToUser([this] { DeliverReport(); });
}

void TLowLevel::DeliverReport() {
    std::function<void()> show;
    {
        std::unique_lock lock(FLock);
        show.swap(FReport);
    }
    if (show)
        show();
}

// A check read that goes unanswered in time says nothing (the line may
// be dead); one refused or damaged is asked again, as any read.
void TLowLevel::Unanswered() {
    std::unique_lock lock(FLock);
    FGivenUp = true;
    FReplyState = 1;
}

std::optional<std::string> TLowLevel::CheckRead(const std::string &Command,
                                                const std::string &Payload) {
    TRequest r;
    r.Kind = rkRead;
    r.Channel = 6;
    r.Command = Command;
    r.Payload = Payload;
    r.Check = true;
    // A read changes nothing: one whose request or reply was lost on the
    // way is asked again before the check counts as unanswered.
    for (int attempt = 0; attempt < CheckAttempts && !FTerminated; ++attempt) {
        TExchangeResult result = Transfer(r);
        if (result.Done && result.Reply && result.Reply->size() >= 2)
            return result.Reply;
    }
    return std::nullopt;
}

TAxesSeen TLowLevel::StatusAxes() const {
    std::shared_lock lock(FLock);
    if (FStatusList.empty())
        return {};
    TAxesSeen a = resend::ParseAxes(FStatusList);
    a.Fresh = FStatusFresh;
    return a;
}

void TLowLevel::Note(const std::string &Text) {
    if (!OnNote)
        return;
    auto onNote = OnNote;
    PostToUser([onNote, Text] { onNote(Text); });
}

// A frame's own answer comes after its last byte has reached the
// controller (on a real line: its bytes' time after it went out).
void TLowLevel::SendFrame(const std::string &Frame, bool Again) {
    int64_t now = Clock();
    int64_t startUs = LineClockUs();
    {
        std::unique_lock lock(FLock);
        // The version query waits its 1 s even when frames go again sooner.
        int wait = LineResendMs().load();
        FDeadline = now + (FNoResend ? std::max(wait, VersionWaitMs) : wait);
        if (KeepSendLog)
            FSendLog.push_back({now, Frame});
    }
    FAnswers.FrameSent(startUs, Frame.size(), LineRate());
    if (!PortOpen())
        return;
    FSending = true;
    SendBytes(Frame, Again);
    FSending = false;
    if (FResendWanted) {
        FResendWanted = false;
        Resend(Clock());
    }
}

void TLowLevel::PollDriver(int WaitMs) {
    if (PortOpen())
        PollPort(WaitMs);
    ChunkTaken();
}

void TLowLevel::ChunkTaken() {
    if (!FResendWanted || FSending || FReceiving)
        return;
    FResendWanted = false;
    Resend(Clock());
}

// The frame goes again after a short pause, up to 21 sends in all; the
// version query is never resent.
void TLowLevel::Resend(int64_t Now) {
    if (FSending || FReceiving) {
        FResendWanted = true;
        return;
    }
    std::string frame;
    {
        std::unique_lock lock(FLock);
        if (FReplyState == 1)
            return;
        if (FOpenWrite && HoldsInEmergencyStop(FOpenWrite->Request)) {
            // Only a stop goes out after an emergency stop, also in place of
            // a write sent before it and refused or unanswered.
            FGivenUp = true;
            FReplyState = 1;
            lock.unlock();
            Note(frames::Printable(FOpenWrite->Frame) + " not sent again: emergency stop");
            return;
        }
        if (FNoResend) {
            FGivenUp = true;
            FReplyState = 1;
            return;
        }
        ++FResendCount;
        if (FResendCount >= MaxSends) {
            lock.unlock();
            GiveUp();
            return;
        }
        frame = FLastFrame;
    }
    // The line settles for 10 ms before the frame goes again; a write that
    // cannot be checked waits until no duplicate of an ACK can come.
    if (PortOpen()) {
        int64_t until = Now + 10;
        const TRequest *open = FOpenWrite ? &FOpenWrite->Request : nullptr;
        if (open && !resend::Checkable(open->Command, open->Payload) && open->Command != "ST")
            until = std::max(until, FAnswers.Settled(DuplicateWindowMs));
        for (int64_t now = Clock(); now < until && !FTerminated; now = Clock()) {
            FClockSeen = now;
            PollDriver(1);
        }
    }
    {
        // Answered while the line settled: it does not go again.
        std::shared_lock lock(FLock);
        if (FReplyState == 1)
            return;
    }
    SendFrame(frame, true);
}

void TLowLevel::GiveUp() {
    std::string frame, command;
    {
        std::unique_lock lock(FLock);
        FGivenUp = true;
        FReplyState = 1;
        frame = frames::Printable(FLastFrame);
        command = FLastCommand;
    }
    FChanged.notify_all();
    // The line is dead: said once, in one box (the machine error when the
    // link listens, else the worker's own).
    if (FLineFailed.exchange(true))
        return;
    std::string sent = frame + "(" + command + ")";
    std::string details = "Major problem sending" + sent;
    TControllerErrorEvent onError = OnError;
    // Translated where it is shown, in the user-interface thread.
    Report([this, sent, details, onError] {
        const std::string box = Mess().Translate("Major Timeout Problem sending - ") + sent;
        if (onError)
            onError(this, -1, "ERROR", "LowLevel Timed Out", details);
        else
            MessageDlg("", box, mtError, mbOK);
    });
}

// ---------------------------------------------------------------- receiver

// Every byte with bit 7 set is a status byte, never reply text: bits 3, 1,
// 2, 4 give the stop flag and the motion state; 0x80 to 0xBF acknowledge
// the last write frame by bit 0; 0xC0 and up announce a changed comms entry
// by bit 5. Other bytes build replies: STX text ETX check.
void TLowLevel::ReceiveData(const uint8_t *Data, int Size) {
    struct TReceiving {
        bool &Flag;
        explicit TReceiving(bool &F) : Flag(F) { Flag = true; }
        ~TReceiving() { Flag = false; }
    } receiving(FReceiving);
    KeepVersionBytes(Data, Size);
    // The controller answers a frame once: of answers that came together,
    // all but the last are stale (a duplicate held back on the line). So
    // are replies: a reply carries no frame number, and one held back (the
    // late reply of a read sent again) would answer the next read with
    // another entry's value.
    int lastAnswer = TStaleAnswers::LastAnswer(Data, Size);
    int lastReply = LastReplyStart(Data, Size, FAwaitCheck);
    for (int i = 0; i < Size; ++i) {
        uint8_t b = Data[i];
        if (IsStatusByte(b)) {
            ApplyStatus(b);
            if (!IsAcknowledgement(b)) {
                if (b & 0x20) {
                    ++FAnnouncements;
                    std::unique_lock lock(FLock);
                    FChangePending = true;
                }
                continue;
            }
            if (i < lastAnswer && (b & 1) == 0) {
                OutOfTurn(b, false, "followed at once by another answer");
                continue;
            }
            Answer(b, (b & 1) != 0);
            continue;
        }
        if (FAwaitCheck) {
            FAwaitCheck = false;
            CheckByte(b, i < lastReply);
            continue;
        }
        switch (b) {
        case frames::STX:
            FReceiveBuffer.clear();
            FDropping = false;
            break;
        case frames::ETX:
            FAwaitCheck = !FDropping;
            break;
        case frames::ACK:
            Answer(b, false);
            break;
        case frames::NAK:
            Answer(b, true);
            break;
        default:
            if (FDropping)
                break;
            FReceiveBuffer += char(b);
            if (FReceiveBuffer.size() > MaxReplyBytes) {
                // Not a reply: dropped up to the next STX.
                FReceiveBuffer.clear();
                FDropping = true;
            }
            break;
        }
    }
    FChanged.notify_all();
}

// What answers the version query, kept for the message when it is damaged.
void TLowLevel::KeepVersionBytes(const uint8_t *Data, int Size) {
    std::unique_lock lock(FLock);
    if (!FNoResend || FReplyState == 1)
        return;
    for (int i = 0; i < Size && FVersionBytes.size() < 80; ++i)
        FVersionBytes += char(Data[i]);
}

void TLowLevel::ApplyStatus(uint8_t B) {
    FStopped = (B & 0x08) != 0;
    if (B & 0x02)
        FMotionState = 0;
    else if (B & 0x10)
        FMotionState = 1;
    else if ((B & 0x16) == 0x04)
        FMotionState = 2;
}

// An answer ends the open write only when it can be its own (the rules of
// TStaleAnswers). Every NAK, whatever motion bits it carries, refuses: the
// write goes again. An ACK that may be the duplicate of an earlier one
// leaves the write in doubt: it is checked before it counts.
void TLowLevel::Answer(uint8_t B, bool Nak) {
    int state;
    {
        std::shared_lock lock(FLock);
        state = FReplyState;
    }
    switch (FAnswers.Judge(Nak, state, Clock(), LineClockUs(), DuplicateWindowMs)) {
    case TStaleAnswers::NoFrameOpen:
        OutOfTurn(B, Nak, "with no frame open");
        return;
    case TStaleAnswers::TooSoon:
        OutOfTurn(B, Nak, "before the frame could have reached the controller");
        return;
    case TStaleAnswers::DuringRead:
        // A refused read goes again: a read changes nothing. An ACK
        // belongs to an earlier write.
        if (Nak)
            Resend(Clock());
        else
            Note("ACK " + ByteText(B) + " out of turn, during a read");
        return;
    case TStaleAnswers::Refusal: {
        {
            std::unique_lock lock(FLock);
            FWriteDoubt = false;
        }
        Resend(Clock());
        return;
    }
    case TStaleAnswers::MayBeDuplicate: {
        Note("ACK " + ByteText(B) + " may be a duplicate: the write is checked");
        std::unique_lock lock(FLock);
        FWriteDoubt = true;
        return;
    }
    case TStaleAnswers::Own:
        break;
    }
    FLastClosed = FOpenWrite;
    std::unique_lock lock(FLock);
    FReplyState = 1;
}

// A late duplicate answer belongs to an earlier frame. A NAK out of turn
// may be the refusal of the last write, whose place a stale ACK took: that
// write is checked before the next frame goes out.
void TLowLevel::OutOfTurn(uint8_t B, bool Nak, const std::string &Why) {
    Note(std::string(Nak ? "NAK " : "ACK ") + ByteText(B) + " out of turn, " + Why);
    if (!Nak || FVerifying || !FLastClosed || FLastClosed->Checked)
        return;
    FDoubted = FLastClosed;
    FLastClosed.reset();
}

void TLowLevel::CheckByte(uint8_t B, bool Stale) {
    std::string text = FReceiveBuffer;
    FReceiveBuffer.clear();
    if (Stale) {
        Note("reply " + frames::Printable(text) + " out of turn, followed at once by another");
        return;
    }
    if (frames::Check(text + char(frames::ETX)) == B) {
        HandleReply(text);
        return;
    }
    if (ChecksumBeep)
        Beep();
    bool reading;
    {
        std::shared_lock lock(FLock);
        reading = FReplyState == 2;
    }
    if (reading)
        Resend(Clock());
}

void TLowLevel::HandleReply(const std::string &Text) {
    std::string letters = Text.substr(0, 2);
    std::string body = Text.size() > 2 ? Text.substr(2) : std::string();
    if (letters == "zz") {
        // A status list that comes with no status read waiting for it is
        // the late reply of an earlier read: where the axes stood then,
        // not where they stand. The idle latch follows only a status asked
        // for after the last motion frame was accepted (FreshStatus): a
        // status from before shows the axes idle where the move has not
        // yet started.
        std::unique_lock lock(FLock);
        if (FReplyState != 2 || FOutstandingCommand != "ZZ") {
            lock.unlock();
            Note("reply " + Text + " out of turn, with no status read waiting");
            return;
        }
        FStatusList = body;
        FStatusFresh = FStatusCounts;
    } else if (letters == "mb") {
        // An entry's value that comes with no read of an entry waiting for
        // it is the late reply of an earlier one: it names no entry.
        bool awaited;
        {
            std::shared_lock lock(FLock);
            awaited = FReplyState == 2 && FOutstandingCommand == "MB";
        }
        if (!awaited) {
            Note("reply " + Text + " out of turn, with no read of an entry waiting");
            return;
        }
        HandleComms(body);
    } else if (letters == "er") {
        if (AskAgain(Text))
            return;
        PostToUser([Text] { MessageDlg("", Text, mtError, mbOK); });
    } else if (letters == "vn") {
        std::unique_lock lock(FLock);
        FVersionReply = Text;
    }
    // The outstanding read ends with its own reply; an error reply ends it
    // without a value.
    std::unique_lock lock(FLock);
    if (FReplyState != 2)
        return;
    if (letters == LowerCase(FOutstandingCommand)) {
        FAnswered = true;
        FAnswer = Text;
        FReplyState = 1;
    } else if (letters == "er") {
        FReplyState = 1;
    }
}

// A read changes nothing on the controller: one answered "er" (its frame
// may have lost a byte on the way) is asked again, ReadAttempts times in
// all, before the error is shown. False: the error stands.
bool TLowLevel::AskAgain(const std::string &Error) {
    {
        std::shared_lock lock(FLock);
        if (FReplyState != 2)
            return false;
    }
    if (++FErrorReplies >= ReadAttempts)
        return false;
    Note(Error + " to " + frames::Printable(LastFrame()) + ": asked again");
    Resend(Clock());
    return true;
}

void TLowLevel::HandleComms(const std::string &Body) {
    double value;
    if (!TryStrToFloat(Body, value) || !comms::InTable(FLastIndex))
        return;
    if (FLastIndex == FHoldIndex) {
        FHeldValue = value;
        FHeldSet = true;
        return;
    }
    TakeComms(FLastIndex, value);
}

void TLowLevel::TakeComms(int Index, double Value) {
    std::unique_lock lock(FLock);
    FComms[Index] = Value;
    if (Index != comms::ReadySafe)
        return;
    FReady = Value == 1;
    if (!FReady && !FWentNotReady) {
        FWentNotReady = true;
        FBackReady = false;
    } else if (FWentNotReady && FReady && !FBackReady) {
        FWentNotReady = false;
        FBackReady = true;
    }
}

} // namespace orv
