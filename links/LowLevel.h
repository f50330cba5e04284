#pragma once
// The framed serial protocol of the Control Type 5 controller and its
// worker thread. The worker makes every driver call: it sends the request
// the user-interface thread posts (write, move or read frame), resends a
// frame not acknowledged within 1 s (at most 21 sends in all), polls the
// status list when idle, follows the comms entries the controller changes
// and posts the move notifications (WM_USER + n) to the engine form.
// Boxes and the error report reach the user-interface thread through the
// event loop.
//
// The status bytes that acknowledge carry no frame number, so an answer
// counts only for a frame it can belong to (TStaleAnswers): what waits
// before a frame goes out is taken first, and on a real line an answer
// sooner than the frame's bytes could have reached the controller belongs
// to an earlier frame. Such answers, and answers with no write open, are
// out of turn: they are noted (OnNote). Every NAK refuses: the frame goes
// again (after an emergency stop only a stop does), and an ACK before it
// has gone again is out of turn. A write whose answer may have been a
// duplicate of an earlier one (DuplicateWindowMs), or did not come, is
// checked before it counts or goes again (the resend rules): a stop or a
// move to where the axes stand does the same carried out twice and simply
// goes again; a move from rest to elsewhere is told by the status polls
// that follow; a comms write is read back; a write that cannot be checked
// goes out only once no duplicate can come. Every comms write is read back
// once acknowledged and goes again when the entry holds another value. A
// move is done only by a status taken after it was accepted, idle at its
// target. A read answered "er" is asked again. A write whose fate cannot
// be told, a move that ends elsewhere and axes that jump where no move
// went end the run with a message naming the frame (OnError): no write is
// carried out twice and none is lost while the run goes on.

#include "links/BasicController.h"
#include "links/LinkFrames.h"
#include "links/ResendRules.h"
#include "links/StaleAnswers.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {

class TCommPortDriver;
class TProgressView;

// Milliseconds on a monotonic clock; the resend deadlines read it.
using TLinkClock = std::function<int64_t()>;
int64_t SteadyClockMs();
// Microseconds on the same clock: when an answer came, against the time
// its frame's bytes take on the line.
int64_t LineClockMicros();

// Sets Driver's speed to Baud when it is one of the rates a link offers
// (1200 to 115200 baud); false, with the speed untouched, otherwise.
bool SetLinkBaud(TCommPortDriver &Driver, int Baud);

class TLowLevel : public TObject {
public:
    enum TRequestKind { rkNone = 0, rkWrite = 2, rkRead = 3, rkMove = 4 };

    TLowLevel();
    ~TLowLevel() override;

    // Opens the port (COM1 to COM6, the rates of the table, 1, 1.5 or 2
    // stop bits) and makes sure the controller program answers its version
    // query, downloading the program through its command line when it does
    // not. Message 49 or 50 and false for a port or rate it cannot use.
    bool Connect(const std::string &ProgramFile, bool UnderInspection);

    // Sends a read frame and waits for its own reply: the reply text,
    // letters included; no value when the frame was given up, the reply
    // was an error, Escape was held or the worker is not running.
    std::optional<std::string> Query(int Channel, const std::string &Command,
                                     const std::string &Payload);
    // Sends a write frame and waits for its acknowledgement: false when it
    // was given up after 21 sends (the error is reported) or the wait ended
    // without it.
    bool PostWrite(int Channel, const std::string &Payload, const std::string &Command);
    // As PostWrite for a frame that starts a motion (clears the idle latch).
    bool PostMove(int Channel, const std::string &Payload, const std::string &Command);
    // As PostWrite, also on a failed line (the stop).
    bool PostStop(int Channel, const std::string &Payload, const std::string &Command);
    // True once a frame was given up after its 21 sends: the line counts as
    // dead until the link connects again. Posts other than PostStop then
    // fail at once, the worker polls no more, and no further give-up is
    // reported (the first one was).
    bool LineFailed() const { return FLineFailed.load(); }
    void SetTurbo(bool On);
    // Ends the worker thread for good, even in the middle of an exchange
    // (nothing is resumed after it); a second call does nothing. The worker
    // calls the port seams that a derived worker overrides, so it must have
    // ended before any part of the object is destroyed: the owner calls
    // this before it destroys a worker, and the destructor of every class
    // that overrides a seam calls it first.
    void EndWorker();
    // Shows the report of the line's failure now, when it has not been
    // shown yet (a caller that fails before the event loop turns again:
    // the connection). User-interface thread.
    void DeliverReport();

    // Field N (from 0) of the last status list; empty when it has fewer.
    std::string StatusField(int N) const;
    // Integer form: 9999999 for a missing or non-numeric field.
    int32_t StatusInt(int N) const;
    // Byte form: 0 for a missing or non-numeric field.
    uint8_t StatusByte(int N) const;
    // Fields 0 to 2 (the X, Y and Z position, steps) in integer form, all
    // of one status list: read field by field, a list arriving in between
    // would mix two instants of a moving axis pair.
    void StatusAxes(int32_t &X, int32_t &Y, int32_t &Z) const;
    bool StatusFlag(int N) const { return StatusField(N) == "1"; }

    // The local comms copy (entries 1 to 99; others read 0 and are not kept).
    Extended Comms(int Index) const;
    void SetComms(int Index, Extended Value);
    bool IdleLatch() const;
    // A homing (or a stop) begins: the axes count as moving until two
    // status reads after it agree that they stand.
    void ClearIdleLatch();
    // Where the axes stand (steps) while the idle latch holds: the position
    // two status reads in a row agreed on. False while the axes move or the
    // reads have not agreed yet.
    bool RestAxes(int32_t &X, int32_t &Y, int32_t &Z) const;
    bool Stopped() const { return FStopped.load(); }
    // On (the connection is made and set up): once a status byte has
    // reported an emergency stop, a frame other than a stop, the clearing
    // of the command handshake that goes with it, or a read is not sent;
    // its post ends not done. Off while the connection's settings go out.
    void HoldInEmergencyStop(bool On) { FHoldInEStop = On; }
    int MotionState() const { return FMotionState.load(); }
    bool Ready() const;
    bool BackReady() const;
    void ClearBackReady();
    std::string VersionReply() const;
    bool Running() const { return FRunning.load(); }
    // A status byte announced a changed comms entry not yet read.
    bool ChangePending() const;
    // One idle turn of the worker: true when the status poll is due (after
    // PollingDelay turns, on the next one), counting IdleTurns.
    static bool StatusPollDue(int &IdleTurns, int PollingDelay);

    // Hands bytes received to the protocol as the driver's receive event
    // does (the worker polls the driver; tests feed bytes here). A frame the
    // bytes refuse goes again only in ChunkTaken, once the driver has
    // handed the whole chunk on: the receive event neither waits for the
    // line to settle nor reads the port under its own chunk.
    void ReceiveData(const uint8_t *Data, int Size);
    // After each poll of the driver: sends again a frame refused in what
    // it handed on. Worker thread.
    void ChunkTaken();
    // Bytes of the reply being collected (at most MaxReplyBytes).
    size_t PendingReplyBytes() const { return FReceiveBuffer.size(); }
    // The last frame sent and how often it has been resent.
    std::string LastFrame() const;
    int ResendCount() const;
    // Every frame sent, with the clock's time, while KeepSendLog is set.
    struct TSent {
        int64_t Time;
        std::string Frame;
    };
    std::vector<TSent> SendLog() const;
    bool KeepSendLog = false;
    // Sets up an outstanding request as the worker would before the bytes
    // of its answer arrive (tests of the receiver).
    void ExpectReply(TRequestKind Kind, const std::string &Command, const std::string &Frame);
    // 1 done or idle, 0 a write is unanswered, 2 a read is unanswered.
    int ReplyState() const;
    // The clock's time the worker last looked at (a test loop waits for it
    // before moving its clock on, so no time-out is skipped).
    int64_t ClockSeen() const { return FClockSeen.load(); }

    int Port = 1;
    int Baud = 9600;
    int StopBits = 1;
    bool Handshake = false;
    std::atomic<int> PollingDelay{70};
    TNotifyWindow NotifyWindow;
    TControllerErrorEvent OnError;
    TLinkClock Clock = SteadyClockMs;
    // Milliseconds of Clock within which a controller may send an
    // acknowledgement again: an ACK this soon after an earlier one may be
    // that one's duplicate.
    int DuplicateWindowMs = 200;
    // Microseconds, for the timing of answers on the line.
    TLinkClock LineClockUs = LineClockMicros;
    // Notes for the debug view (answers out of turn, writes checked and sent
    // again), on the user-interface thread.
    std::function<void(const std::string &Note)> OnNote;
    bool ChecksumBeep = false;
    // The settings file of the port map; empty: the main settings file.
    std::string SettingsFile;
    // The loader's progress window; none: no window.
    std::function<std::unique_ptr<TProgressView>()> ProgressFactory;
    TCommPortDriver &Driver() { return *FDriver; }

protected:
    // The port seams a worker over another driver replaces. OpenPort
    // configures and opens (message 49 or 50 and false for a port or rate
    // it cannot use); SendBytes writes a frame (Resend: LastFrame again);
    // PollPort reads what waits, waiting at most WaitMs for it; EndTurn
    // ends an idle or busy turn of the loop.
    virtual bool OpenPort();
    virtual void ClosePort();
    virtual bool PortOpen() const;
    virtual void SendBytes(const std::string &Bytes, bool Resend);
    virtual void PollPort(int WaitMs);
    virtual void EndTurn();
    // A real line, whose bytes take their time at the set rate.
    virtual bool TimedLine() const;
    // The write frame of Command (a worker of a newer chip adds a length).
    virtual std::string BuildWriteFrame(const std::string &Command, int Channel,
                                        const std::string &Payload) const;
    // Loads the controller program when the version query went unanswered.
    virtual bool Download(const std::string &ProgramFile);
    void Suspend();
    void Resume();
    // Sleeps up to Ms; a posted request ends it early.
    void SleepTurn(int Ms);
    int WakeHandle() const { return FWake[0]; }

private:
    struct TRequest {
        TRequestKind Kind = rkNone;
        int Channel = 6;
        std::string Command, Payload;
        uint64_t Seq = 0;
        bool NoResend = false;     // the version query: one send, 1 s
        bool EvenIfFailed = false; // the stop of a failed line
        bool Check = false;        // a read that checks a write: one wait
        int ReadBacks = 0;         // a comms write sent again after its read-back
    };
    // The end of the last motion frame accepted (Set), awaited by the
    // status polls.
    struct TArrival {
        bool Set = false;
        std::string Frame, Command;
        TMoveEnd End;
    };
    // A write as sent, with what is needed to check it on the controller.
    struct TWrite {
        TRequest Request;
        std::string Frame;
        TAxesSeen Before;      // the last status before it went out
        int Announcements = 0; // changed-entry announcements before it
        bool Checked = false;  // found carried out on the controller
        bool Blind = false;    // sent again without knowing what the first did
        TWriteSent Sent() const {
            return {Request.Command, Request.Channel, Request.Payload, Before};
        }
    };
    using TVerdict = TWriteVerdict;
    // What an open write frame needs again after a read that checked it.
    struct TOpen {
        TRequestKind Kind;
        std::string Command, Frame;
        int Resends;
    };
    struct TExchangeResult {
        bool Done = false; // acknowledged, or a read answered
        std::optional<std::string> Reply;
    };

    bool ConfigureDriver();
    bool VersionQuery();
    std::optional<std::string> Post(TRequest Request, bool &Done);
    bool WaitPumping(const std::function<bool()> &Done);
    void StartWorker();

    // Worker side.
    void Execute();
    TExchangeResult Exchange(const TRequest &Request);
    TExchangeResult Transfer(const TRequest &Request);
    // An open write without its answer: checked, then done or sent again.
    void CheckOpenWrite(TWrite &W, bool Doubted, bool &CheckOnTimeout, int64_t Now);
    // The last write, made doubtful by an answer out of turn: checked and
    // sent again when the controller did not carry it out.
    void RepairDoubtedWrite();
    // A frame that may go out after an emergency stop: a stop, the clearing
    // of the command handshake, a read.
    static bool StopOrRead(const TRequest &Request);
    // The request is not sent: an emergency stop holds it.
    bool HeldByEStop(const TRequest &Request);
    bool HoldsInEmergencyStop(const TRequest &Request) const;
    // A comms write acknowledged: read back, sent again when it differs.
    TExchangeResult ReadBack(const TWrite &W, TExchangeResult Result);
    // An "er" reply to the open read: true when it is asked again.
    bool AskAgain(const std::string &Error);
    // Waits, taking what comes, until no duplicate of an earlier ACK can
    // come: before a write that cannot be checked.
    void SettleDuplicates();
    // The write is carried out: a motion frame's end is expected.
    void Accepted(const TWrite &W);
    // A status list asked for after the last motion frame was accepted.
    void FreshStatus(const std::string &Body);
    bool ConfirmMove(const TAxesSeen &Now);
    void ConfirmBeforeWrite(const TRequest &Request);
    // Ends the run: the line counts as failed and OnError names the frame.
    void FailRun(const std::string &Frame, const std::string &Command, const std::string &Why);
    // Why: for a verdict that ends the run, what was found.
    // Acknowledged: by the write's own answer (a comms write read back).
    TVerdict Verify(const TWrite &W, std::string &Why, bool Acknowledged = false);
    // Why: for NotDone, what the entry holds.
    TVerdict VerifyComms(const TWrite &W, std::string &Why, bool Acknowledged);
    TVerdict VerifyMotion(const TWrite &W, std::string &Why);
    std::optional<std::string> CheckRead(const std::string &Command, const std::string &Payload);
    // Entry Index read by CheckRead; false when it went unanswered.
    bool ReadEntry(int Index, double &Value);
    // Value, read from entry Index, read again until two reads in a row
    // agree (Value: the last); false when they never do or one goes unanswered.
    bool ConfirmEntry(int Index, double &Value);
    void Unanswered();
    TAxesSeen StatusAxes() const;
    void LatchIdle(const TAxesSeen &At);
    // The fresh idle status A agrees with the one read before it (the same
    // place, no move or latch clear between): the axes stand.
    bool SecondIdleRead(const TAxesSeen &A);
    TOpen SaveOpen() const;
    void RestoreOpen(const TOpen &Open);
    int LineRate() const;
    void Answer(uint8_t B, bool Nak);
    void OutOfTurn(uint8_t B, bool Nak, const std::string &Why);
    void Note(const std::string &Text);
    void IdleWork(int &IdleTurns);
    void Notifications(bool &Reported);
    void SendFrame(const std::string &Frame, bool Again = false);
    // Now: the clock's time that found the frame unanswered.
    void Resend(int64_t Now);
    void GiveUp();
    void PollDriver(int WaitMs);
    void ApplyStatus(uint8_t B);
    void KeepVersionBytes(const uint8_t *Data, int Size);
    // Stale: another reply came right behind it; it answers no read.
    void CheckByte(uint8_t B, bool Stale);
    void HandleReply(const std::string &Text);
    void HandleComms(const std::string &Text);
    // The local copy of entry Index takes Value (entry 19: ready and back ready).
    void TakeComms(int Index, double Value);
    // Entry Index read by R until the reading is the copy's or two reads
    // agree (Value, Result); false when they never do or a read goes
    // unanswered: the copy keeps what it had.
    bool ReadAgreed(const TRequest &R, int Index, double &Value, TExchangeResult &Result);
    bool ReadChanged(int Index, double &Value);
    // A request posted by a caller: Exchange, a comms read through ReadAgreed.
    TExchangeResult Serve(const TRequest &R);
    void Notify(int Message);
    void PostToUser(std::function<void()> Message);
    // The line's failure report: shown once, by the event loop or by
    // DeliverReport, whichever comes first.
    void Report(std::function<void()> Show);

    std::unique_ptr<TCommPortDriver> FDriver;
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FLineFailed{false};
    std::atomic<bool> FHoldInEStop{false};
    // The connection is made: idle turns poll the status.
    std::atomic<bool> FPollIdle{false};
    bool FSuspendRequested = false; // L
    bool FParked = true;            // L
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);

    mutable std::shared_mutex FLock;
    std::condition_variable_any FChanged;
    // Request slot and results (L).
    std::optional<TRequest> FPending;
    uint64_t FNextSeq = 0, FDoneSeq = 0;
    TExchangeResult FDone;
    // Exchange state (L).
    int FReplyState = 1;
    TRequestKind FOutstandingKind = rkNone;
    std::string FOutstandingCommand;
    bool FAnswered = false;
    std::optional<std::string> FAnswer;
    bool FGivenUp = false;
    bool FNoResend = false;
    bool FIdleLatch = false, FStatusChanged = false, FChangePending = false;
    TAxesSeen FLatchedAt; // L: where the status reads that set the latch agreed
    bool FReady = true, FWentNotReady = false, FBackReady = false;
    bool FTurbo = false;
    std::string FStatusList, FVersionReply;
    std::function<void()> FReport; // L: the failure report not yet shown
    std::string FVersionBytes; // L: what came for the version query
    bool FVersionDamaged = false;
    Extended FComms[100] = {};
    std::string FLastFrame, FLastCommand;
    int FResendCount = 0;
    int64_t FDeadline = 0;
    std::vector<TSent> FSendLog;
    // A NAK that came while a frame was going out byte by byte, or a
    // refusal found while the receiver takes a chunk: the frame goes again
    // once it is out, or once the chunk is taken (worker only).
    bool FSending = false, FReceiving = false, FResendWanted = false;
    bool FWriteDoubt = false; // L: an ACK that may be a duplicate
    // Which frame an answer can belong to (worker only).
    TStaleAnswers FAnswers;
    // A motion frame is out and not yet accepted; the outstanding status
    // read was asked for after the last one was accepted; the status list
    // kept is such a read's (L).
    bool FMotionOpen = false, FStatusCounts = false, FStatusFresh = false;
    // Worker only: the end of the last motion frame accepted, the idle
    // position the axes were last found at, and how many fresh status lists
    // in a row disagreed with them.
    TArrival FArrival;
    TAxesSeen FRest;
    int FDisagreements = 0;
    // Worker only: a fresh status that found the axes idle, waiting for the
    // next read to agree, and the latch clears counted when it was taken.
    TAxesSeen FIdleSeen;
    int FIdleSeenClears = 0;
    std::atomic<int> FLatchClears{0};
    std::atomic<int> FAnnouncements{0};
    // The write open, the last write closed, and one an answer out of turn
    // made doubtful (worker only).
    std::optional<TWrite> FOpenWrite, FLastClosed, FDoubted;
    // A move acknowledged maybe by a duplicate, until a status tells
    // (worker only).
    std::optional<TWrite> FUnconfirmed;
    bool FVerifying = false;
    // Receiver state (worker only).
    std::string FReceiveBuffer;
    bool FAwaitCheck = false;
    bool FDropping = false; // an overlong reply: bytes wait for the next STX
    int FLastIndex = 0;
    // ReadAgreed: replies for entry FHoldIndex wait in FHeldValue (worker only).
    int FHoldIndex = 0;
    double FHeldValue = 0;
    bool FHeldSet = false;
    int FErrorReplies = 0; // "er" replies to the open read
    std::atomic<bool> FStopped{false};
    std::atomic<int> FMotionState{0};
    std::atomic<int64_t> FClockSeen{0};
    int FWake[2] = {-1, -1}; // a posted request wakes the worker's wait on the port
    void Wake();
};

} // namespace orv
