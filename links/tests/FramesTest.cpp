// The framed protocol byte by byte: frames the PC sends, and the receiver
// fed the controller's bytes directly (no port, no worker thread); the
// resend rules, the read-back and the stale-answer rules on their own.

#include "links/CommsReadBack.h"
#include "links/Controller.h"
#include "links/LineTiming.h"
#include "links/LowLevel.h"
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

std::string Bytes(std::initializer_list<int> Values) {
    std::string s;
    for (int v : Values)
        s += char(v);
    return s;
}

TEST(FramesTest, WriteAndReadFrames) {
    struct TCase {
        const char *Name;
        std::string Frame, Expected;
    } cases[] = {
        {"comms 7 := 3", frames::WriteFrame("MB", 6, frames::CommsWritePayload(7, 3)),
         Bytes({0x04, 0x4D, 0x42, 0x36, 0x30, 0x37, 0x2C, 0x33, 0x03, 0x26})},
        {"handshake 7", frames::WriteFrame("MB", 6, "01," + frames::CommsIndexText(7)),
         Bytes({0x04, 'M', 'B', '6', '0', '1', ',', '0', '7', 0x03,
                0x04 ^ 'M' ^ 'B' ^ '6' ^ '0' ^ '1' ^ ',' ^ '0' ^ '7' ^ 0x03})},
        {"mode frame", frames::WriteFrame("M3", 1, "0"),
         Bytes({0x04, 'M', '3', '1', '0', 0x03, 'x'})},
        {"start frame", frames::WriteFrame("M3", 1, "2"),
         Bytes({0x04, 'M', '3', '1', '2', 0x03, 'z'})},
        {"one-letter output", frames::WriteFrame("O", 0, "31"),
         Bytes({0x04, 'O', '0', '3', '1', 0x03, 0x04 ^ 'O' ^ '0' ^ '3' ^ '1' ^ 0x03})},
        {"status poll", frames::ReadFrame("ZZ", 6, ""), Bytes({0x04, 'Z', 'Z', '6', 0x05})},
        {"comms read", frames::ReadFrame("MB", 6, "99"),
         Bytes({0x04, 'M', 'B', '6', '9', '9', 0x05})},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(frames::Printable(c.Frame), frames::Printable(c.Expected));
    }
}

TEST(FramesTest, PayloadTexts) {
    EXPECT_EQ(frames::CommsWritePayload(5, 100), "05,100");
    EXPECT_EQ(frames::CommsWritePayload(18, 3), "18,3");
    EXPECT_EQ(frames::CommsWritePayload(3, 2.5), "03,2.5");
    EXPECT_EQ(frames::CommsWritePayload(15, 0.1), "15,0.1");
    EXPECT_EQ(ArcAngleText(-90), "-90.0");
    EXPECT_EQ(ArcAngleText(-360), "-360.0");
    EXPECT_EQ(ArcAngleText(45.04), "45.0");
    EXPECT_EQ(frames::Reply("mb3"), Bytes({0x02, 'm', 'b', '3', 0x03, 'm' ^ 'b' ^ '3' ^ 0x03}));
}

// With PollingDelay 70 the status poll goes after every 71st idle turn.
TEST(FramesTest, StatusPollEveryDelayPlusOneTurns) {
    int turns = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i <= 70; ++i)
            EXPECT_FALSE(TLowLevel::StatusPollDue(turns, 70)) << "turn " << i;
        EXPECT_TRUE(TLowLevel::StatusPollDue(turns, 70));
    }
}

class ReceiverTest : public ::testing::Test {
protected:
    ReceiverTest() {
        Worker.KeepSendLog = true;
        Worker.Clock = [] { return int64_t(0); };
    }
    // One chunk as the driver hands it on, and the end of its poll.
    void Feed(const std::string &Bytes) {
        Worker.ReceiveData(reinterpret_cast<const uint8_t *>(Bytes.data()), int(Bytes.size()));
        Worker.ChunkTaken();
    }
    // A write frame the controller has yet to acknowledge.
    void AwaitWrite() {
        Worker.ExpectReply(TLowLevel::rkWrite, "MB", frames::WriteFrame("MB", 6, "07,3"));
    }
    void AwaitRead(const std::string &Command, const std::string &Payload) {
        Worker.ExpectReply(TLowLevel::rkRead, Command, frames::ReadFrame(Command, 6, Payload));
    }

    TTestEventLoop Loop;
    TEventLoopScope Scope{Loop};
    TLowLevel Worker;
};

// Every byte from 0x80 to 0xBF acknowledges by bit 0; bit 3 stops; 0xC0 and
// up only carry flags, bit 5 announcing a changed entry. Every NAK, with
// whatever motion bits (0x83 idle, 0x91 moving), sends the frame again at
// once: a refusal never counts as carried out.
TEST_F(ReceiverTest, StatusBytes) {
    struct TCase {
        int Byte;
        bool Acknowledged;
        bool Resent;
        bool Stopped;
        bool ChangeAnnounced;
        int Motion;
    } cases[] = {
        {0x80, true, false, false, false, 2 /* unchanged */},
        {0x81, false, true, false, false, 2},
        {0x83, false, true, false, false, 0},
        {0x91, false, true, false, false, 1},
        {0x88, true, false, true, false, 2},
        {0x90, true, false, false, false, 1},
        {0x82, true, false, false, false, 0},
        {0x84, true, false, false, false, 2},
        {0xA0, true, false, false, false, 2},
        {0xBF, false, true, true, false, 0},
        {0xE0, false, false, false, true, 2},
        {0xC0, false, false, false, false, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Byte);
        TLowLevel w;
        w.KeepSendLog = true;
        w.Clock = [] { return int64_t(0); };
        w.DuplicateWindowMs = 0; // the byte before is not taken for one to duplicate
        w.ReceiveData(reinterpret_cast<const uint8_t *>("\x84"), 1); // motion state 2
        w.ExpectReply(TLowLevel::rkWrite, "MB", frames::WriteFrame("MB", 6, "07,3"));
        uint8_t b = uint8_t(c.Byte);
        w.ReceiveData(&b, 1);
        w.ChunkTaken(); // the driver's poll ends
        EXPECT_EQ(w.ReplyState() == 1, c.Acknowledged);
        EXPECT_EQ(w.ResendCount(), c.Resent ? 1 : 0);
        EXPECT_EQ(w.SendLog().size(), c.Resent ? 1u : 0u);
        EXPECT_EQ(w.Stopped(), c.Stopped);
        EXPECT_EQ(w.ChangePending(), c.ChangeAnnounced);
        EXPECT_EQ(w.MotionState(), c.Motion);
    }
}

// On a line whose bytes take their time, an acknowledgement that comes
// sooner than the frame's bytes could have reached the controller belongs
// to an earlier frame: it is noted for the debug view and the frame stays
// open until its own answer. On a line that passes bytes at once (a plain
// pseudo-terminal) the same answer acknowledges.
TEST_F(ReceiverTest, AnAcknowledgementSoonerThanItsFrameCouldArriveIsStale) {
    struct TPacedLine {
        explicit TPacedLine(bool Paced) { PacedPseudoTerminal() = Paced; }
        ~TPacedLine() { PacedPseudoTerminal() = false; }
    };
    for (bool paced : {true, false}) {
        SCOPED_TRACE(paced ? "paced line" : "bytes at once");
        TPacedLine line(paced);
        TLowLevel w;
        w.Clock = [] { return int64_t(0); };
        w.DuplicateWindowMs = 0; // only the line's time is looked at here
        w.Baud = 19200;          // a byte takes about 0.5 ms, the frame over 5 ms
        int64_t us = 1000000;
        w.LineClockUs = [&us] { return us; };
        std::vector<std::string> notes;
        w.OnNote = [&notes](const std::string &Note) { notes.push_back(Note); };
        w.ExpectReply(TLowLevel::rkWrite, "MB", frames::WriteFrame("MB", 6, "07,3"));
        const uint8_t nak = 0x81, ack = 0x80;
        w.ReceiveData(&nak, 1); // refused: the frame goes again once the chunk is taken
        w.ChunkTaken();
        ASSERT_EQ(w.ResendCount(), 1);
        us += 1000;
        w.ReceiveData(&ack, 1);
        Loop.ProcessMessages();
        if (paced) {
            EXPECT_NE(w.ReplyState(), 1);
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_NE(
                notes[0].find("out of turn, before the frame could have reached the controller"),
                std::string::npos)
                << notes[0];
            us += 10000;
            w.ReceiveData(&ack, 1);
        }
        EXPECT_EQ(w.ReplyState(), 1);
        EXPECT_EQ(w.ResendCount(), 1);
        Loop.ProcessMessages();
        EXPECT_EQ(notes.size(), paced ? 1u : 0u);
    }
}

TEST_F(ReceiverTest, StatusBytesNeverEnterReplyText) {
    AwaitRead("MB", "5");
    std::string reply = frames::Reply("mb100");
    reply.insert(3, 1, char(0xA0)); // inside the text
    Feed(reply);
    EXPECT_EQ(Worker.ReplyState(), 1);
    EXPECT_EQ(double(Worker.Comms(5)), 100.0);
    EXPECT_EQ(Worker.ResendCount(), 0);
}

TEST_F(ReceiverTest, StatusByteBeforeTheCheckByteIsAStatusByte) {
    AwaitRead("MB", "6");
    std::string reply = frames::Reply("mb87");
    reply.insert(reply.size() - 1, 1, char(0xE8));
    Feed(reply);
    EXPECT_EQ(Worker.ReplyState(), 1);
    EXPECT_EQ(double(Worker.Comms(6)), 87.0);
    EXPECT_TRUE(Worker.Stopped());
    EXPECT_TRUE(Worker.ChangePending());
    EXPECT_EQ(Worker.ResendCount(), 0);
}

TEST_F(ReceiverTest, BadCheckByteResendsTheRead) {
    AwaitRead("MB", "5");
    std::string reply = frames::Reply("mb100");
    reply.back() = char(reply.back() ^ 0x10);
    Feed(reply);
    EXPECT_EQ(Worker.ReplyState(), 2);
    EXPECT_EQ(Worker.ResendCount(), 1);
    ASSERT_EQ(Worker.SendLog().size(), 1u);
    EXPECT_EQ(Worker.SendLog()[0].Frame, frames::ReadFrame("MB", 6, "5"));
    EXPECT_EQ(double(Worker.Comms(5)), 0.0);
}

// A read ends with its own reply only: an acknowledgement or a reply of
// another kind leaves it waiting.
TEST_F(ReceiverTest, ReadEndsOnlyWithItsOwnReply) {
    AwaitRead("MB", "1");
    Feed("\x80");
    Feed(frames::Reply("zz1,2,3,1,1,1"));
    EXPECT_EQ(Worker.ReplyState(), 2);
    Feed(frames::Reply("mb0"));
    EXPECT_EQ(Worker.ReplyState(), 1);
    EXPECT_EQ(double(Worker.Comms(1)), 0.0);
}

TEST_F(ReceiverTest, StatusListAndIdleLatch) {
    AwaitRead("ZZ", "");
    Feed(frames::Reply("zz10,20,30"));
    EXPECT_EQ(Worker.ReplyState(), 1);
    EXPECT_FALSE(Worker.IdleLatch());
    EXPECT_EQ(Worker.StatusInt(1), 20);
    EXPECT_EQ(Worker.StatusInt(5), 9999999);
    AwaitRead("ZZ", "");
    Feed(frames::Reply("zz10,20,30,1,1,0"));
    EXPECT_FALSE(Worker.IdleLatch());
    AwaitRead("ZZ", "");
    Feed(frames::Reply("zz10,20,30,1,1,1,0,0,0,5,0,0,0,x,3,4"));
    // The latch follows only a status the worker asked for itself after the
    // last move was accepted (the controller's tests show it).
    EXPECT_FALSE(Worker.IdleLatch());
    EXPECT_EQ(Worker.StatusByte(9), 5);
    EXPECT_EQ(Worker.StatusByte(13), 0); // not a number
    EXPECT_EQ(Worker.StatusField(16), "");
}

// Entries outside 1..99 are not the table's: a reply for them is dropped.
TEST_F(ReceiverTest, CommsIndexesOutsideTheTableAreIgnored) {
    for (const char *index : {"0", "120", "255"}) {
        SCOPED_TRACE(index);
        AwaitRead("MB", index);
        Feed(frames::Reply("mb42"));
        EXPECT_EQ(Worker.ReplyState(), 1);
    }
    for (int i = 1; i <= 99; ++i)
        EXPECT_NE(double(Worker.Comms(i)), 42.0) << i;
    EXPECT_EQ(double(Worker.Comms(120)), 0.0);
}

TEST_F(ReceiverTest, ReadyFallsAndComesBack) {
    EXPECT_TRUE(Worker.Ready());
    AwaitRead("MB", "19");
    Feed(frames::Reply("mb0"));
    EXPECT_FALSE(Worker.Ready());
    EXPECT_FALSE(Worker.BackReady());
    AwaitRead("MB", "19");
    Feed(frames::Reply("mb1"));
    EXPECT_TRUE(Worker.Ready());
    EXPECT_TRUE(Worker.BackReady());
}

TEST_F(ReceiverTest, NothingOutstandingNothingResent) {
    Feed("\x81");
    Feed(frames::Reply("mb1").substr(0, 5) + "\x7f");
    EXPECT_TRUE(Worker.SendLog().empty());
}

// The 21st time-out or NAK gives the frame up: no further send.
TEST_F(ReceiverTest, TwentyOneSendsAtMost) {
    AwaitWrite();
    for (int i = 0; i < 25; ++i)
        Feed("\x81");
    EXPECT_EQ(Worker.SendLog().size(), 20u); // 20 resends after the first send
    EXPECT_EQ(Worker.ReplyState(), 1);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TAxesSeen Rest(int32_t X, int32_t Y, int32_t Z) {
    TAxesSeen a;
    a.Valid = a.Fresh = a.Idle = true;
    a.At[0] = X, a.At[1] = Y, a.At[2] = Z;
    return a;
}

// Which writes do the same carried out twice, and which a status after
// them can tell: from rest at 100,200,300.
TEST(ResendRulesTest, WhatAWriteDoesTwiceAndWhatAStatusTells) {
    struct TCase {
        const char *Name, *Command;
        int Channel;
        const char *Payload;
        bool SameTwice, StatusTells;
    } cases[] = {
        {"stop", "ST", 6, "", true, false},
        {"rapid to where the axes stand", "MA", 6, "100,200,300", true, false},
        {"feed move to where the axes stand", "VA", 6, "100,200,300", true, false},
        {"relative move of no length", "MR", 2, "0", true, false},
        {"axis to where it stands", "MA", 1, "200", true, false},
        {"feed move one step away", "VA", 6, "101,200,300", false, true},
        {"relative move", "MR", 0, "5", false, true},
        {"quarter arc", "CA", 3, "100,100,90.0", false, true},
        {"full circle: ends where it began", "CA", 3, "100,100,-360.0", false, false},
        {"homing", "HM", 2, "0", false, false},
        {"comms write", "MB", 6, "03,100", false, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWriteSent w{c.Command, c.Channel, c.Payload, Rest(100, 200, 300)};
        EXPECT_EQ(resend::SameEffectTwice(w), c.SameTwice);
        EXPECT_EQ(resend::StatusWillTell(w), c.StatusTells);
        // Without a status at rest before it, nothing is told.
        w.Before.Fresh = false;
        EXPECT_EQ(resend::SameEffectTwice(w), std::string(c.Command) == "ST");
        EXPECT_FALSE(resend::StatusWillTell(w));
    }
}

// The status after a move from rest at 0,0,0 to 1000,0,0.
TEST(ResendRulesTest, TheVerdictOfAStatusAfterAMove) {
    struct TCase {
        const char *Name;
        int32_t X;
        bool Idle;
        TWriteVerdict Verdict;
    } cases[] = {
        {"moving", 400, false, TWriteVerdict::Done},
        {"idle at its end", 1000, true, TWriteVerdict::Done},
        {"idle where it stood", 0, true, TWriteVerdict::NotDone},
        {"idle elsewhere", 400, true, TWriteVerdict::Elsewhere},
    };
    TWriteSent move{"VA", 6, "1000,0,0", Rest(0, 0, 0)};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAxesSeen now = Rest(c.X, 0, 0);
        now.Idle = c.Idle;
        std::string why;
        EXPECT_EQ(resend::MotionVerdict(move, now, why), c.Verdict);
    }
    // A full circle idle where it began: carried out or not, no status tells.
    TWriteSent circle{"CA", 3, "500,0,-360.0", Rest(0, 0, 0)};
    std::string why;
    EXPECT_EQ(resend::MotionVerdict(circle, Rest(0, 0, 0), why), TWriteVerdict::Untold);
    EXPECT_NE(why.find("cannot be told"), std::string::npos) << why;
}

TEST(CommsReadBackTest, TheEntryReadBack) {
    struct TCase {
        const char *Name, *Payload;
        double Read;
        readback::TReadBack Found;
    } cases[] = {
        {"holds it", "15,10000", 10000, readback::TReadBack::Holds},
        {"a fraction", "05,2.5", 2.5, readback::TReadBack::Holds},
        {"two equal bytes lost", "15,10000", 100, readback::TReadBack::Differs},
        {"handshake still set", "01,18", 18, readback::TReadBack::Holds},
        {"handshake cleared by the command", "01,18", 0, readback::TReadBack::HandshakeCleared},
        {"another entry back at 0", "18,3", 0, readback::TReadBack::Differs},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int index = 0;
        double value = 0;
        ASSERT_TRUE(readback::ParseCommsWrite(c.Payload, index, value));
        EXPECT_EQ(readback::Compare(index, value, c.Read), c.Found);
    }
    int index;
    double value;
    for (const char *bad : {"15", "15,x", "100,1", "15,1,2"})
        EXPECT_FALSE(readback::ParseCommsWrite(bad, index, value)) << bad;
}

// Which frame an answer can belong to: a write open since 0 ms whose 10
// bytes take 5.2 ms at 19200 baud.
TEST(StaleAnswersTest, WhatAnAnswerIs) {
    struct TCase {
        const char *Name;
        bool Nak;
        int ReplyState;
        int64_t Ms, Us;
        TStaleAnswers::TKind Kind;
    } cases[] = {
        {"the write's own ACK", false, 0, 1000, 6000, TStaleAnswers::Own},
        {"a NAK refuses", true, 0, 1000, 6000, TStaleAnswers::Refusal},
        {"no frame open", false, 1, 1000, 6000, TStaleAnswers::NoFrameOpen},
        {"sooner than the frame's bytes", false, 0, 1000, 5000, TStaleAnswers::TooSoon},
        {"during a read", false, 2, 1000, 6000, TStaleAnswers::DuringRead},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TStaleAnswers answers;
        answers.FrameSent(0, 10, 19200);
        EXPECT_EQ(answers.Judge(c.Nak, c.ReplyState, c.Ms, c.Us, 200), c.Kind);
    }
    // An ACK within 200 ms of the last may be that one's duplicate; at
    // 200 ms it may not.
    TStaleAnswers answers;
    answers.FrameSent(0, 10, 0);
    EXPECT_EQ(answers.Judge(false, 0, 1000, 0, 200), TStaleAnswers::Own);
    answers.FrameSent(0, 10, 0);
    EXPECT_EQ(answers.Judge(false, 0, 1199, 0, 200), TStaleAnswers::MayBeDuplicate);
    EXPECT_EQ(answers.Judge(false, 0, 1210, 0, 200), TStaleAnswers::TooSoon); // closed
    answers.FrameSent(0, 10, 0);
    EXPECT_EQ(answers.Judge(false, 0, 1410, 0, 200), TStaleAnswers::Own);
    EXPECT_EQ(answers.Settled(200), 1610);
    const uint8_t burst[] = {0x82, 'x', 0x83, 0xE2};
    EXPECT_EQ(TStaleAnswers::LastAnswer(burst, 4), 2);
}

} // namespace
} // namespace orv
