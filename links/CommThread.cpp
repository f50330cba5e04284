/*
 * Runs one worker thread that sends requests on a polled serial driver and collects the answer
 * bytes. The user-interface thread posts requests and waits for them by pumping its event loop.
 * Both sides share the request fields, reply buffer, error code and link state under FLock, and
 * they signal each other through FChanged. OpenLink, ChangePort and CloseLink suspend the worker
 * around every change to the driver. RecordError, fed by a NAK or by the 5000 ms answer timer,
 * sets codes that index ErrorTexts.
 */
#include "links/CommThread.h"

#include "links/ComDrv32.h"
#include "links/LowLevel.h"
#include "links/ReplyLimit.h"
#include "links/WorkerPark.h"
#include "platform/EventLoop.h"

#include <mutex>

namespace orv {

namespace {

// Request kinds held in FPendingKind; pkNone means no request is waiting for the worker.
enum { pkNone = 0, pkCommandAck = 2, pkRead = 3, pkCommand = 4, pkRaw = 5 };
constexpr int AnswerMs = 5000;

// Indexed by the error code. RecordError is called here with 1 (timeout or NAK), 2 (port), 3
// (rate) and 4 (open).
const char *ErrorTexts[] = {"No error", "Timed out waiting for reply", "Com port number is invalid",
                            "Baud rate is invalid", "Could not open com port"};

} // namespace

std::string TCommThread::CommandFrame(int Channel, const std::string &Command,
                                      const std::string &Payload) {
    return frames::WriteFrame(Command, Channel, Payload);
}

std::string TCommThread::ReadFrame(int Channel, const std::string &Command,
                                   const std::string &Payload) {
    return frames::ReadFrame(Command, Channel, Payload);
}

TCommThread::TCommThread() : FAnswerTimer(std::make_unique<TTimer>()) {
    FAnswerTimer->SetInterval(AnswerMs);
    // Fires only when a request stays unanswered for AnswerMs; it stops itself and records code 1.
    FAnswerTimer->OnTimer = [this] {
        FAnswerTimer->SetEnabled(false);
        RecordError(1);
    };
    // The worker starts after the timer exists, because its receive path posts calls that use the
    // timer.
    FThread = std::thread([this] { Execute(); });
}

TCommThread::~TCommThread() {
    {
        std::unique_lock lock(FLock);
        // The flag is set under the lock so a worker waiting on FChanged sees it when woken; join
        // then waits until Execute has left its loop.
        FTerminated = true;
    }
    FChanged.notify_all();
    FThread.join();
    // Resetting FAlive before anything else is torn down turns every message still queued by
    // PostToUser into a no-op.
    FAlive.reset();
    FAnswerTimer->SetEnabled(false);
    if (FDriver)
        FDriver->Disconnect();
}

void TCommThread::PostToUser(std::function<void()> Message) {
    // The posted message holds only a weak reference to FAlive, so it runs only while this object
    // is alive.
    std::weak_ptr<int> alive = FAlive;
    EventLoop().Post([alive, Message = std::move(Message)] {
        if (alive.lock())
            Message();
    });
}

// ---------------------------------------------------------------- state

std::string TCommThread::Reply() const {
    std::shared_lock lock(FLock);
    return FReplyBuffer;
}
void TCommThread::ClearReply() {
    std::unique_lock lock(FLock);
    FReplyBuffer.clear();
    FInFrame = FDropping = false;
}
int TCommThread::ErrorCode() const {
    std::shared_lock lock(FLock);
    return FErrorCode;
}
std::string TCommThread::ErrorText() const {
    return ErrorTexts[ErrorCode()];
}
void TCommThread::ClearError() {
    std::unique_lock lock(FLock);
    FErrorCode = 0;
}
int TCommThread::FailedPort() const {
    std::shared_lock lock(FLock);
    return FFailedPort;
}
void TCommThread::SetFailedPort(int Port) {
    std::unique_lock lock(FLock);
    FFailedPort = Port;
}
int TCommThread::LinkState() const {
    std::shared_lock lock(FLock);
    return FLinkState;
}

int TCommThread::OpenPort() const {
    // Gives 0 when there is no driver or the port is closed; otherwise it gives the 1-based number
    // last stored by OpenLink or ChangePort.
    if (!FDriver || !FDriver->Connected())
        return 0;
    std::shared_lock lock(FLock);
    return FPort;
}

bool TCommThread::Busy() const {
    std::shared_lock lock(FLock);
    // Link state 0 means a command turn is running. A read in progress (state 5) does not count as
    // busy.
    return FPendingKind != pkNone || FLinkState == 0;
}

// Any thread: the code under the lock; the notify event in the
// user-interface thread.
void TCommThread::RecordError(int Code) {
    {
        std::unique_lock lock(FLock);
        FErrorCode = Code;
        // Only a timeout or a NAK (code 1) remembers which port failed.
        if (Code == 1)
            FFailedPort = FPort;
        // Putting the link back to 1 lets a waiting Request leave its loop once the worker has
        // taken the request.
        FLinkState = 1;
    }
    FChanged.notify_all();
    // RecordError may run on the worker, so the notify is posted to run on the user-interface
    // thread.
    PostToUser([this] {
        if (OnNotify)
            OnNotify(this);
    });
}

// ---------------------------------------------------------------- links

void TCommThread::Suspend() {
    std::unique_lock lock(FLock);
    FSuspended = true;
    // Blocks until the worker marks itself parked, so the caller can then use the driver without a
    // worker turn running.
    FChanged.wait(lock, [this] { return FParked; });
}

void TCommThread::Resume() {
    std::unique_lock lock(FLock);
    FSuspended = false;
    FChanged.notify_all();
}

void TCommThread::OpenLink(int Port, int Baud) {
    if (!FDriver)
        FDriver = std::make_unique<TCommPortDriver>();
    Suspend();
    TCommPortDriver &d = *FDriver;
    d.Disconnect();
    d.SettingsFile = SettingsFile;
    // This path accepts ports 1 to 6. A bad port or rate records its error, the remaining setup
    // still runs, and no connect is tried.
    bool portOk = Port >= 1 && Port <= 6;
    if (portOk)
        d.SetComPort(TComPortNumber(Port - 1));
    else
        RecordError(2);
    bool rateOk = SetLinkBaud(d, Baud);
    if (!rateOk)
        RecordError(3);
    // The link's line settings are fixed: no hardware handshaking, two stop bits, 2048-byte
    // buffers and no polling delay.
    d.SetComPortHwHandshaking(hhNONE);
    d.SetComPortStopBits(sb2BITS);
    d.SetComPortInBufSize(2048);
    d.SetComPortOutBufSize(2048);
    d.SetComPortPollingDelay(0);
    // Received bytes go to ReceiveBytes on whichever thread polls the driver; here that is the
    // worker in Execute.
    d.OnReceiveData = [this](TObject *, const uint8_t *Data, int Size) {
        ReceiveBytes(Data, Size);
    };
    if (portOk && rateOk && !d.Connect())
        RecordError(4);
    {
        std::unique_lock lock(FLock);
        // FPort is stored even when the port failed, so a later timeout records the requested
        // number as the failed port.
        FPort = Port;
    }
    Resume();
    std::unique_lock lock(FLock);
    // This lock is held to the end of the function; the link starts idle, in state 1.
    FLinkState = 1;
}

// The polled driver names COM1 to COM8; another number is no port of its.
void TCommThread::ChangePort(int Port) {
    if (!FDriver)
        FDriver = std::make_unique<TCommPortDriver>();
    Suspend();
    FDriver->Disconnect();
    {
        std::unique_lock lock(FLock);
        FPort = Port;
    }
    // The port is stored before the range check, so an out-of-range number still becomes FPort.
    if (Port < 1 || Port > 8)
        RecordError(2);
    else {
        FDriver->SetComPort(TComPortNumber(Port - 1));
        if (!FDriver->Connect())
            RecordError(4);
    }
    // Pumping the event loop on both sides of the resumption lets posted notifies, such as those
    // from RecordError, run at once.
    EventLoop().ProcessMessages();
    Resume();
    EventLoop().ProcessMessages();
}

void TCommThread::CloseLink() {
    if (!FDriver)
        return;
    Suspend();
    FDriver->Disconnect();
    Resume();
}

// ---------------------------------------------------------------- requests

void TCommThread::Request(int Kind, int Channel, const std::string &Command,
                          const std::string &Payload, bool WaitReady) {
    {
        // A new request replaces any request the worker has not yet taken.
        std::unique_lock lock(FLock);
        FPendingKind = Kind;
        FChannel = Channel;
        FCommand = Command;
        FPayload = Payload;
    }
    FChanged.notify_all();
    // The answer timer runs only for the length of this wait.
    FAnswerTimer->SetEnabled(true);
    for (;;) {
        {
            std::shared_lock lock(FLock);
            // A command (WaitReady) waits for state 1, the end of the worker's turn; a read or raw
            // request may also leave at state 5. Suspension or termination ends the wait at once.
            bool out =
                FPendingKind == pkNone && (FLinkState == 1 || (!WaitReady && FLinkState == 5));
            if (out || FSuspended || FTerminated)
                break;
        }
        // The caller's thread keeps serving its events while it waits, including the answer timer.
        EventLoop().ProcessMessages();
    }
    FAnswerTimer->SetEnabled(false);
}

void TCommThread::ReadRequest(int Channel, const std::string &Command, const std::string &Payload) {
    Request(pkRead, Channel, Command, Payload, false);
}

void TCommThread::CommandRequest(int Channel, const std::string &Command,
                                 const std::string &Payload) {
    Request(pkCommand, Channel, Command, Payload, true);
}

void TCommThread::RawRequest(const std::string &Text) {
    Request(pkRaw, 0, "", Text, false);
}

// ---------------------------------------------------------------- worker

void TCommThread::Execute() {
    while (!FTerminated) {
        int kind, channel;
        std::string command, payload;
        {
            std::unique_lock lock(FLock);
            if (ParkWhileSuspended(lock, FChanged, FSuspended, FParked, FTerminated))
                continue;
            // A turn runs: a suspension waits for its end. (The worker starts
            // parked, and a resumption that comes before its first turn leaves
            // that mark standing, so a suspension would not wait for the turn
            // and take the driver from under it.)
            FParked = false;
            kind = FPendingKind;
            channel = FChannel;
            command = FCommand;
            payload = FPayload;
            // A read sets state 5, which lasts beyond the turn; any other request sets 0 until the
            // turn ends.
            if (kind != pkNone)
                FLinkState = kind == pkRead ? 5 : 0;
            // Reply states: 2 means a read awaiting its frame, 1 a raw request and 0 anything
            // else. ReceiveBytes moves the state to 1 on ACK and to 3 on a completed frame.
            FReplyState = kind == pkRead ? 2 : kind == pkRaw ? 1 : 0;
        }
        // Sending happens outside the lock. On a closed port the request is still taken, but
        // nothing is sent.
        bool open = FDriver && FDriver->Connected();
        if (kind == pkRead && open)
            FDriver->SendString(ReadFrame(channel, command, payload));
        else if (kind == pkCommand && open)
            FDriver->SendString(CommandFrame(channel, command, payload));
        else if (kind == pkRaw && open)
            FDriver->SendString(payload);
        if (kind != pkNone) {
            std::unique_lock lock(FLock);
            FPendingKind = pkNone;
        }
        if (open) {
            // Waits up to 1 ms for input, then polls; polling delivers any bytes through the
            // driver's receive hook.
            FDriver->WaitForData(1);
            FDriver->Poll();
        } else {
            // With no open port, this sleep keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        {
            std::unique_lock lock(FLock);
            // State 5 from a read stays set until RecordError, OpenLink or a later non-read turn
            // replaces it.
            if (FLinkState != 5)
                FLinkState = 1;
        }
        FChanged.notify_all();
    }
    std::unique_lock lock(FLock);
    // Marking the worker parked on exit keeps a later Suspend from waiting forever.
    FParked = true;
    FChanged.notify_all();
}

void TCommThread::ReceiveBytes(const uint8_t *Data, int Size) {
    for (int i = 0; i < Size; ++i) {
        uint8_t b = Data[i];
        // A NAK counts as a timeout (code 1). It is handled before the lock is taken because
        // RecordError locks FLock itself.
        if (b == frames::NAK) {
            PostToUser([this] { FAnswerTimer->SetEnabled(false); });
            RecordError(1);
            continue;
        }
        std::unique_lock lock(FLock);
        // STX starts a new frame: earlier text is discarded and any dropping ends.
        if (b == frames::STX) {
            FReplyBuffer.clear();
            FInFrame = true;
            FDropping = false;
        } else if (b == frames::ETX) {
            // ETX closes the frame; an over-long frame that is being dropped does not count as a
            // reply.
            if (!FDropping)
                FReplyState = 3;
            FInFrame = false;
        } else if (b == frames::ACK) {
            FReplyState = 1;
            // The lock is released first, so FLock is not held while posting the timer stop.
            lock.unlock();
            PostToUser([this] { FAnswerTimer->SetEnabled(false); });
        } else if (!FDropping) {
            FReplyBuffer += char(b);
            // Overflow drops a frame only inside a frame. Once the buffer exceeds MaxReplyBytes it
            // is emptied, and later bytes are ignored until the next STX.
            if (FInFrame && FReplyBuffer.size() > MaxReplyBytes) {
                // Not a reply: the frame goes and the next STX starts again.
                FReplyBuffer.clear();
                FInFrame = false;
                FDropping = true;
            } else {
                TrimReplyTail(FReplyBuffer); // raw text: the newest bytes stay
            }
        }
    }
    std::unique_lock lock(FLock);
    KeepReplyTail(FReplyBuffer);
}

} // namespace orv
