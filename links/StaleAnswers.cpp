#include "links/StaleAnswers.h"

#include "links/LinkFrames.h"

namespace orv {

namespace {

// The fewest bits a byte takes on the line (start, 8 data, 1 stop).
constexpr int64_t BitsPerByte = 10;
constexpr int64_t Never = INT64_MAX;

// 0x80 to 0xBF acknowledge the last write frame by bit 0.
bool IsAcknowledgement(uint8_t B) {
    return (B & 0xC0) == 0x80;
}

} // namespace

void TStaleAnswers::FrameSent(int64_t StartUs, size_t Bytes, int Rate) {
    FEarliestUs = StartUs + (Rate > 0 ? int64_t(Bytes) * BitsPerByte * 1000000 / Rate : 0);
}

void TStaleAnswers::Close() {
    FEarliestUs = Never;
}

// Every NAK refuses; an ACK counts for the open write unless it may be the
// duplicate of the last one.
TStaleAnswers::TKind TStaleAnswers::Judge(bool Nak, int ReplyState, int64_t NowMs, int64_t LineUs,
                                          int WindowMs) {
    bool mayBeDuplicate = false;
    if (!Nak) {
        mayBeDuplicate = NowMs - FLastAckAt < WindowMs;
        FLastAckAt = NowMs;
    }
    if (ReplyState == 1)
        return NoFrameOpen;
    if (LineUs < FEarliestUs)
        return TooSoon;
    if (ReplyState == 2)
        return DuringRead;
    if (Nak) {
        Close();
        return Refusal;
    }
    if (mayBeDuplicate) {
        Close();
        return MayBeDuplicate;
    }
    return Own;
}

int TStaleAnswers::LastAnswer(const uint8_t *Data, int Size) {
    int last = -1;
    for (int i = 0; i < Size; ++i)
        if (IsAcknowledgement(Data[i]) || Data[i] == frames::ACK || Data[i] == frames::NAK)
            last = i;
    return last;
}

} // namespace orv
