#pragma once
// The stale-acknowledgement rules of the framed link. The status bytes that
// acknowledge carry no frame number, so an answer counts only for a frame
// it can belong to: on a real line an answer sooner than the open frame's
// bytes could have reached the controller belongs to an earlier frame, and
// an ACK that comes while a duplicate of an earlier one may still be on
// its way leaves the write in doubt. Receives each ACK or NAK with the
// state of the exchange and the time it came; hands on what it is.

#include <cstddef>
#include <cstdint>

namespace orv {

class TStaleAnswers {
public:
    enum TKind {
        NoFrameOpen,    // out of turn: no frame waits for an answer
        TooSoon,        // out of turn: before the frame could reach the controller
        DuringRead,     // a read waits for its reply (a NAK refuses it)
        Refusal,        // a NAK of the open write
        MayBeDuplicate, // an ACK within the duplicate window of the last one
        Own             // the open write's own ACK
    };

    // A frame of Bytes bytes went out at StartUs (microseconds of the line
    // clock) on a line of Rate baud; 0: its bytes pass at once.
    void FrameSent(int64_t StartUs, size_t Bytes, int Rate);
    // The open frame takes no more answers (a check on the controller
    // decides it): later ones are out of turn.
    void Close();
    // What an ACK (Nak false) or NAK that came at NowMs (milliseconds of
    // the link's clock) and LineUs is, with a write open (ReplyState 0), a
    // read (2) or nothing (1). A controller may send an ACK again within
    // WindowMs.
    TKind Judge(bool Nak, int ReplyState, int64_t NowMs, int64_t LineUs, int WindowMs);
    // The link clock's time from which no duplicate of the last ACK can come.
    int64_t Settled(int WindowMs) const { return FLastAckAt + WindowMs; }
    // Of the answers that came together in Data, the index of the last (-1:
    // none): the controller answers a frame once, so the others are stale.
    static int LastAnswer(const uint8_t *Data, int Size);

private:
    int64_t FEarliestUs = 0;
    int64_t FLastAckAt = INT64_MIN / 2;
};

} // namespace orv
