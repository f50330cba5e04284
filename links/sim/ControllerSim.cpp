/*
 * Simulates a motion controller on a pseudo-terminal so the PC side can be tested against it. The
 * loop in Run reads bytes from the master end. Byte splits them into command-line text or
 * EOT-started frames. Frame draws the faults for each frame into FCurrent and then hands it to
 * WriteFrame or ReadRequest, and those answer through SendAck, SendReply or Announce. Every
 * outgoing piece goes through Send, which uses up the output faults. Shared state (the comms
 * entries, the fault list, queued changes) is guarded by FLock. Motion is worked out from start
 * time and duration whenever a position is needed, not stepped.
 */
#include "links/sim/ControllerSim.h"

#include "links/LowLevel.h"
#include "links/sim/PtyMaster.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace orv {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Status bits OR'd into acknowledgement, NAK, status and announce bytes; for example an idle ACK
// is 0x80|0x02 = 0x82 and a moving NAK is 0x81|0x10 = 0x91.
constexpr uint8_t IdleBits = 0x02, MovingBits = 0x10, StoppedBit = 0x08;

// Splits on every comma and keeps empty fields: "1,5" gives ["1","5"], "a," gives ["a",""], and ""
// gives one empty field, never an empty vector.
std::vector<std::string> Split(const std::string &Text) {
    std::vector<std::string> out;
    std::string f;
    for (char c : Text) {
        if (c == ',') {
            out.push_back(f);
            f.clear();
        } else
            f += c;
    }
    out.push_back(f);
    return out;
}

// Text that does not parse reads as 0, so a bad field becomes a zero coordinate or index rather
// than an error.
double Number(const std::string &Text) {
    double v = 0;
    return TryStrToFloat(Text, v) ? v : 0;
}

// Bytes minus the first two equal digits from From on, one right after
// the other: their XOR is 0, so the check byte still fits. Unchanged when
// there are none.
std::string DropEqualPair(const std::string &Bytes, size_t From) {
    // Worked case: "12334" from 0 finds "33" at index 2 and returns "12" + "4" = "124"; only
    // digits count, so "aa" stays.
    for (size_t i = From; i + 1 < Bytes.size(); ++i)
        if (Bytes[i] == Bytes[i + 1] && Bytes[i] >= '0' && Bytes[i] <= '9')
            return Bytes.substr(0, i) + Bytes.substr(i + 2);
    return Bytes;
}

} // namespace

// The fixed seed makes the rate generator repeatable even before SetFaultRate. Entry 19 starts at
// 1, the guard-closed value that OpenGuard clears. Entries 31 and 32 are the version entries that
// LoadedVersions may overwrite.
TControllerSim::TControllerSim() : FRandom(1) {
    FComms[5] = FComms[6] = 100;
    FComms[19] = 1;
    FComms[31] = 5;
    FComms[32] = 4;
}

TControllerSim::~TControllerSim() {
    Stop();
}

// Taken under the lock because the loop thread walks and decrements FFaults in TakeFault.
void TControllerSim::AddFault(const TSimFault &Fault) {
    std::lock_guard lock(FLock);
    FFaults.push_back(Fault);
}

// The same Seed, Percent and Kinds give the same sequence of drawn faults, as long as the frames
// come in the same order.
void TControllerSim::SetFaultRate(unsigned Seed, int Percent, std::vector<TSimFault::TKind> Kinds) {
    std::lock_guard lock(FLock);
    FRandom.seed(Seed);
    FRatePercent = Percent;
    FRateKinds = std::move(Kinds);
}

// An index outside 0..99 reads as 0; SetCommsValue below ignores it the same way.
double TControllerSim::CommsValue(int Index) const {
    std::lock_guard lock(FLock);
    return Index >= 0 && Index < 100 ? FComms[Index] : 0;
}

void TControllerSim::SetCommsValue(int Index, double Value) {
    std::lock_guard lock(FLock);
    if (Index >= 0 && Index < 100)
        FComms[Index] = Value;
}

// Only queued here; Timers applies it on the loop thread, names the entry in entry 99 and
// announces it, so the output is never written from the caller's thread.
void TControllerSim::ChangeEntry(int Index, double Value) {
    std::lock_guard lock(FLock);
    FChanges.push_back({Index, Value});
}

// Checks, in order, bytes waiting in the pty (zero-timeout poll), bytes read but not yet answered
// (FReading), and a delayed send already due (FNextDue). Only then does it take the lock to see
// queued entry changes.
bool TControllerSim::Quiet() const {
    pollfd p{FMaster, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 || FReading || Now() >= FNextDue)
        return false;
    std::lock_guard lock(FLock);
    return FChanges.empty();
}

// Lowers FNextDue at once so Quiet sees the pending send before Timers next recomputes it.
void TControllerSim::Later(int64_t At, const std::string &Bytes, const std::string &Kind) {
    FLater.push_back({At, Bytes, Kind});
    if (At < FNextDue)
        FNextDue = At;
}

// ---------------------------------------------------------------- loop

// The PC side closes its port for a while during a program download; it
// has gone for good when its end stays closed for 3 s.
void TControllerSim::Run() {
    // Time the PC end was first seen closed in the current spell, or -1 while it is open.
    int64_t closedSince = -1;
    while (!FStop) {
        pollfd p{FMaster, POLLIN, 0};
        // The 1 ms timeout keeps Timers running about every millisecond even when no byte comes.
        int n = ::poll(&p, 1, 1);
        // A hang-up with data still pending is not treated as closed: the data is read first. Any
        // pass that is not a bare hang-up restarts the 3 s count.
        bool hangUp = n > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN);
        if (!hangUp)
            closedSince = -1;
        if (n > 0 && (p.revents & POLLIN)) {
            FReading = true;
            ReadInput();
            FReading = false;
        } else if (hangUp) {
            int64_t now = SteadyClockMs();
            if (closedSince < 0)
                closedSince = now;
            // FTalked keeps a port that was never opened from counting as a peer that has gone.
            if (FTalked && now - closedSince > 3000)
                FPeerGone = true;
            // Nobody holds the other end: wait without spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Timers();
    }
}

void TControllerSim::ReadInput() {
    uint8_t buffer[512];
    ssize_t n = ::read(FMaster, buffer, sizeof buffer);
    if (n <= 0)
        return;
    FTalked = true;
    // Each byte is charged 11 bit times; for example 512 bytes at 9600 baud sleeps
    // 512*11*1000000/9600 ≈ 586667 µs.
    if (PaceBaud > 0)
        std::this_thread::sleep_for(
            std::chrono::microseconds(int64_t(n) * 11 * 1000000 / PaceBaud));
    for (ssize_t i = 0; i < n; ++i)
        Byte(buffer[i]);
    FBytesIn += uint64_t(n); // counted once answered
}

void TControllerSim::Byte(uint8_t B) {
    // With no program running, bytes go to the command line unless an EOT starts a frame. Frame
    // then drops such a frame after logging it, since ProgramRunning is false.
    if (!ProgramRunning && FParse == psIdle && B != frames::EOT) {
        if (B == '\n') {
            CommandLine(FLine);
            FLine.clear();
        } else if (B >= 32 || B == frames::CtrlZ)
            FLine += char(B); // the terminal drops other control bytes
        return;
    }
    switch (FParse) {
    case psIdle:
        if (B == frames::EOT) {
            FFrame.assign(1, char(B));
            FParse = psFrame;
        }
        return;
    case psFrame:
        if (B == frames::EOT) { // a new frame starts: the old one is lost
            FFrame.assign(1, char(B));
            return;
        }
        FFrame += char(B);
        // A read frame ends at ENQ with no check byte; a write frame ends at ETX and takes exactly
        // one more byte, its check, in psCheck.
        if (B == frames::ENQ) {
            FParse = psIdle;
            Frame(FFrame, true);
        } else if (B == frames::ETX)
            FParse = psCheck;
        return;
    case psCheck:
        FFrame += char(B);
        FParse = psIdle;
        Frame(FFrame, false);
        return;
    }
}

// Returns the first fault of Kind that applies to this frame and uses it up. Found receives a copy
// made after the Count decrement.
bool TControllerSim::TakeFault(TSimFault::TKind Kind, const std::string &Printable,
                               TSimFault *Found) {
    std::lock_guard lock(FLock);
    for (TSimFault &f : FFaults) {
        // Skipped: other kinds, spent faults (Count 0), faults still waiting for their After
        // frame, and non-matching text. An empty Match is found in any text.
        if (f.Kind != Kind || f.Count == 0 || !f.After.empty() ||
            Printable.find(f.Match) == std::string::npos)
            continue;
        if (f.Skip > 0) {
            --f.Skip;
            continue;
        }
        // A negative Count is never decremented, so such a fault applies to every matching frame.
        if (f.Count > 0)
            --f.Count;
        if (Found)
            *Found = f;
        return true;
    }
    return false;
}

// Clears After once a frame containing it has been seen, which makes the fault eligible from then
// on.
void TControllerSim::ArmFaults(const std::string &Printable) {
    std::lock_guard lock(FLock);
    for (TSimFault &f : FFaults)
        if (!f.After.empty() && Printable.find(f.After) != std::string::npos)
            f.After.clear();
}

void TControllerSim::Frame(const std::string &Raw, bool Read) {
    ++FFramesReceived;
    std::string printable = frames::Printable(Raw);
    // Arms with the previous frame's text before FLastPrintable moves on. A fault whose After
    // matches frame N is therefore armed when frame N+1 arrives and can apply to N+1, not to N
    // itself.
    ArmFaults(FLastPrintable);
    FLastPrintable = printable;
    Record('<', Read ? "read" : "write", Raw);
    // Freeze is sticky: once FFrozen is set, every later frame is logged and counted but never
    // answered.
    if (FFrozen || TakeFault(TSimFault::Freeze, printable)) {
        FFrozen = true;
        return;
    }
    if (TSimFault held; TakeFault(TSimFault::HeldUp, printable, &held))
        std::this_thread::sleep_for(std::chrono::milliseconds(held.DelayMs));
    std::string frame = Raw;
    FCurrent.clear();
    // The held duplicate goes out with this frame's answer, in one burst.
    FPrefix.swap(FHeldAck);
    FHeldAck.clear();
    // At most one fault of each listed kind is drawn per frame; they stay in FCurrent for the
    // answer routines and Send to use up.
    for (TSimFault::TKind k :
         {TSimFault::DropByte, TSimFault::GarbleAnswer, TSimFault::DelayByte, TSimFault::NoAck,
          TSimFault::Nak, TSimFault::BadCheck, TSimFault::StatusBeforeCheck,
          TSimFault::LateDuplicateAck, TSimFault::LoseEnd, TSimFault::DropIn, TSimFault::XorDrop,
          TSimFault::ChangeWhileRead, TSimFault::StaleReply}) {
        TSimFault f;
        if (TakeFault(k, printable, &f))
            FCurrent.push_back(f);
    }
    {
        std::lock_guard lock(FLock);
        // Draws at most one extra random fault per frame. For example, Percent 10 applies when the
        // draw mod 100 is 0..9.
        if (FRatePercent > 0 && !FRateKinds.empty() && int(FRandom() % 100) < FRatePercent) {
            TSimFault f;
            f.Kind = FRateKinds[FRandom() % FRateKinds.size()];
            if (f.Kind == TSimFault::LateDuplicateAck)
                f.DelayMs = 5 + int(FRandom() % 146);
            FCurrent.push_back(f);
        }
    }
    auto has = [this](TSimFault::TKind K) {
        return std::any_of(FCurrent.begin(), FCurrent.end(),
                           [K](const TSimFault &F) { return F.Kind == K; });
    };
    bool garbled =
        !Read && (TakeFault(TSimFault::GarbleByte, printable) || has(TSimFault::GarbleByte));
    // A GarbleByte taken directly here is not in FCurrent, so it is added to the count separately;
    // one already drawn is counted once through FCurrent.size().
    FInjected += int(FCurrent.size()) + (garbled && !has(TSimFault::GarbleByte) ? 1 : 0);
    if (has(TSimFault::LoseEnd)) {
        Record('x', "lost", Raw); // its EOT or ETX never came: no frame to answer
        return;
    }
    // A garbled write frame fails its check; read frames are left whole.
    if (garbled)
        frame[1] = char(frame[1] ^ 0x01);
    // Starts at index 4 so the EOT, command letters and channel digit are never the pair removed.
    if (!Read && has(TSimFault::XorDrop))
        frame = DropEqualPair(frame, 4);
    // A read frame that lost its first letter asks for something unknown.
    if (Read && has(TSimFault::DropIn) && frame.size() > 2)
        frame.erase(1, 1);
    // A read frame has no check byte: a changed index digit asks for
    // another entry, and the controller answers it.
    bool garbledRead =
        Read && (TakeFault(TSimFault::GarbleRead, printable) || has(TSimFault::GarbleRead));
    // Flips the byte before ENQ, the payload's last character. For example an "MB" read of index
    // 18 becomes 19 (ASCII '8' ^ 1 = '9'), and that other entry is answered.
    if (garbledRead && frame.size() > 5) {
        frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 0x01);
        FInjected += has(TSimFault::GarbleRead) ? 0 : 1;
        Record('x', "garbled", frame);
    }
    if (!ProgramRunning)
        return; // the command line does not speak frames
    // Stopping at the current position with feed 0 leaves no motion. EStopped is set only after
    // StartMotion, so that call still uses the position just read.
    if (TakeFault(TSimFault::EStop, printable)) {
        double x, y, z;
        Position(x, y, z);
        StartMotion(x, y, z, 0);
        EStopped = true;
        Send(std::string(1, char(0xC0 | StatusBits())), "status");
    }
    // The release is announced as the press is: a status byte of its own.
    if (TakeFault(TSimFault::EStopRelease, printable)) {
        EStopped = false;
        Send(std::string(1, char(0xC0 | StatusBits())), "status");
    }
    // Too short to hold a command and channel digit, so it is refused.
    if (frame.size() < 4) {
        SendAck(true);
        return;
    }
    // "O" and "X" are one-letter commands; the rest take two letters. The channel digit follows
    // the command, and the payload starts after the digit.
    bool oneLetter = frame[1] == 'O' || frame[1] == 'X';
    size_t head = oneLetter ? 2 : 3;
    std::string command = frame.substr(1, head - 1);
    int channel = frame[head] - '0';
    if (Read) {
        if (has(TSimFault::NoAck))
            return; // a read not understood is not answered
        for (const TSimFault &f : FCurrent)
            if (f.Kind == TSimFault::Nak) {
                SendAck(true, f.NakValue);
                return;
            }
        // The length drops the trailing ENQ: the payload runs from after the channel digit to the
        // byte before ENQ.
        ReadRequest(command, channel, frame.substr(head + 1, frame.size() - head - 2));
        return;
    }
    // The check byte is compared with the check of everything before it, EOT included.
    std::string body = frame.substr(0, frame.size() - 1);
    if (frames::Check(body) != uint8_t(frame.back()) || has(TSimFault::DropIn)) {
        SendAck(true); // a byte lost on the way fails the check as well
        return;
    }
    // Drops ETX and the check byte. For example, EOT M B 0 1 , 5 ETX chk (9 bytes) gives substr(4,
    // 3) = "1,5".
    std::string payload = frame.substr(head + 1, frame.size() - head - 3);
    if (LengthByte && command != "CT" && command != "ST") {
        // The first payload byte must equal the remaining length plus 33: "1,5" needs 3 + 33 = 36
        // ('$') in front of it.
        if (payload.empty() || uint8_t(payload[0]) != payload.size() - 1 + 33) {
            SendAck(true);
            return;
        }
        payload.erase(0, 1);
    }
    // Of several Nak faults drawn, the last one's value is used.
    TSimFault nak;
    for (const TSimFault &f : FCurrent)
        if (f.Kind == TSimFault::Nak)
            nak = f;
    if (has(TSimFault::Nak)) {
        SendAck(true, nak.NakValue);
        return;
    }
    // A controller without a queue of moves refuses one while it moves.
    bool motion =
        command == "VA" || command == "MA" || command == "MR" || command == "CA" || command == "HM";
    // The refusal counts as injected only when the controller is moving and a RefuseMoving fault
    // is taken.
    if (motion && Moving() && TakeFault(TSimFault::RefuseMoving, printable)) {
        ++FInjected;
        SendAck(true);
        return;
    }
    // Every write taken is carried out, also one identical to the one
    // before: telling a resend from a second command is the PC's part. The
    // log shows it as taken (two equal bytes lost keep the check).
    Record('=', "done", frame);
    // The write is carried out before the acknowledgement goes out, so a NoAck frame still takes
    // effect.
    WriteFrame(command, channel, payload, frame);
    if (has(TSimFault::NoAck))
        return;
    SendAck(false);
}

// The controller's command line: ">" prompts each line, "ver" names the
// firmware, a "LOAD" line is echoed and the lines after it are taken
// without a prompt until a Ctrl-Z, "run" starts the program loaded.
void TControllerSim::CommandLine(const std::string &Line) {
    Record('<', "line", Line);
    // Returns before the line is looked at, so it is neither stored nor answered.
    if (TakeFault(TSimFault::NoPrompt, frames::Printable(Line)))
        return;
    if (TSimFault late; TakeFault(TSimFault::LatePrompt, frames::Printable(Line), &late)) {
        late.Kind = TSimFault::DelayByte; // the prompt is the answer's last byte
        FCurrent.push_back(late);
    }
    std::string text = Trim(Line);
    // A Ctrl-Z is looked for before FLoading, so the line holding it ends the load and is not
    // stored.
    if (Line.find(char(frames::CtrlZ)) != std::string::npos) {
        FLoading = false;
        Send("\r\n>", "line");
        return;
    }
    if (FLoading) {
        FProgram.push_back(text);
        return;
    }
    // The loaded lines are scanned for version entries before frames are taken, and then the
    // banner is sent.
    if (SameText(text, "RUN")) {
        LoadedVersions();
        ProgramRunning = true;
        Send(Banner + "\r\n", "line");
        return;
    }
    if (SameText(text, "ver")) {
        // A leading "vn" is dropped from VersionText; any other text is used whole.
        std::string version = VersionText.rfind("vn", 0) == 0 ? VersionText.substr(2) : VersionText;
        Send("MINT " + version + "\r\n>", "line");
        return;
    }
    // "LOAD" anywhere in the line, in any case, starts loading; the echo is upper case and has no
    // prompt.
    if (UpperCase(text).find("LOAD") != std::string::npos) {
        FLoading = true;
        Send(UpperCase(text) + "\r\n", "line");
        return;
    }
    // Lines typed outside a LOAD block are also kept as program lines, but empty ones are not.
    if (!text.empty())
        FProgram.push_back(text);
    Send("\r\n>", "line");
}

// "comms(31) = 4" in the program loaded: the version entries it sets.
void TControllerSim::LoadedVersions() {
    // For example, "comms(31) = 4" becomes "COMMS(31) = 4", the text after the first '=' trims to
    // "4", and entry 31 is set to 4. Only entries 31 and 32 are looked for.
    for (const std::string &line : FProgram) {
        std::string upper = UpperCase(line);
        for (int index : {31, 32}) {
            if (upper.find("COMMS(" + IntToStr(index) + ")") == std::string::npos)
                continue;
            size_t eq = upper.find('=');
            if (eq == std::string::npos)
                continue;
            SetCommsValue(index, Number(Trim(upper.substr(eq + 1))));
        }
    }
}

// ---------------------------------------------------------------- commands

void TControllerSim::WriteFrame(const std::string &Command, int Channel, const std::string &Payload,
                                const std::string &Raw) {
    // The position is taken once, before any change, and is the start point for the relative moves
    // and arcs below.
    std::vector<std::string> f = Split(Payload);
    double x, y, z;
    Position(x, y, z);
    // The guard opens before the write is handled, and it stays open until the next "ST".
    if (TakeFault(TSimFault::GuardBlip, frames::Printable(Raw))) {
        OpenGuard();
        FGuardCloseOnStop = true;
    }
    // "MB" stores field 1 in the entry named by field 0; an index outside 0..99 is ignored without
    // effect on the answer.
    if (Command == "MB" && f.size() == 2) {
        int index = int(Number(f[0]));
        double value = Number(f[1]);
        if (index < 0 || index > 99)
            return;
        {
            std::lock_guard lock(FLock);
            FComms[index] = value;
        }
        // A non-zero entry 1 starts a handshake: its value names the entry holding the command.
        // For example, 18 holding 8 gives "M8|", the text MCodeNeverDone faults match.
        if (index == 1 && value != 0) {
            // The M code (entry 18) or the tool (entry 7) the handshake names.
            int entry = int(value);
            std::string named = (entry == 7 ? "T" : "M") + IntToStr(int(CommsValue(entry))) + "|";
            TSimFault never;
            bool neverDone = (entry == 18 || entry == 7) &&
                             TakeFault(TSimFault::MCodeNeverDone, named, &never);
            // The command is left out of the queue when it never completes, so entry 1 never
            // returns to 0.
            if (!neverDone)
                FCommands.push_back({Now() + ClearDelayMs, entry});
        }
        if (TakeFault(TSimFault::GuardOpen, frames::Printable(Raw)))
            OpenGuard();
    } else if (Command == "M3" && Channel == 0) {
        // Program breaks to the command line; from the next byte on, Byte feeds lines instead of
        // frames.
        ProgramRunning = false; // the program breaks to the command line
    } else if (Command == "ST") {
        StartMotion(x, y, z, 0);
        // Closing the guard is announced like its opening: entry 19 back to 1 and entry 99 naming
        // it.
        if (FGuardCloseOnStop) {
            FGuardCloseOnStop = false;
            SetCommsValue(19, 1);
            SetCommsValue(99, 19);
            Announce();
        }
    } else if (Command == "HS" && !f.empty()) {
        // A home feed below 1 is raised to 1.
        FHomeFeed = std::max(1.0, Number(f[0]));
    } else if (Command == "HM" && Channel >= 0 && Channel <= 2) {
        double to[3] = {x, y, z};
        // Homing moves only the given axis to 0; the others keep their position.
        to[Channel] = 0;
        StartMotion(to[0], to[1], to[2], FHomeFeed);
    } else if ((Command == "MA" || Command == "VA") && Channel == 6 && f.size() == 3) {
        // Channel 6 moves all three axes together at the feed held in entry 3.
        StartMotion(Number(f[0]), Number(f[1]), Number(f[2]), CommsValue(3));
    } else if ((Command == "MA" || Command == "MR") && Channel >= 0 && Channel <= 2 && !f.empty()) {
        double to[3] = {x, y, z};
        to[Channel] = Command == "MA" ? Number(f[0]) : to[Channel] + Number(f[0]);
        StartMotion(to[0], to[1], to[2], CommsValue(3));
    } else if (Command == "CA" && Channel == 3 && f.size() == 3) {
        // Rotates the start point about the centre by the angle in degrees. For example, (100,0)
        // about (0,0) by 90 gives the end point (0,100) and r = 100.
        double cx = Number(f[0]), cy = Number(f[1]), a = Number(f[2]) * Pi / 180;
        double ex = cx + (x - cx) * std::cos(a) - (y - cy) * std::sin(a);
        double ey = cy + (x - cx) * std::sin(a) + (y - cy) * std::cos(a);
        double r = std::hypot(x - cx, y - cy);
        StartMotion(std::round(ex), std::round(ey), z, CommsValue(3));
        // The path is the arc, not the chord.
        FArc = !EStopped;
        // StartMotion has just cleared FArc; the arc data is set after it, so the chord set up
        // there is only the end point.
        FArcX = cx, FArcY = cy, FArcRadius = r;
        FArcFrom = std::atan2(y - cy, x - cx), FArcTurn = a;
        double length = r * std::fabs(a);
        double feed = std::max(1.0, CommsValue(3));
        // The duration is the arc length over the feed: 100 * π/2 ≈ 157.1 steps at feed 1000 gives
        // ≈ 157 ms with SpeedUp 1. This replaces the chord-based time.
        FMotionMs = length / feed * 1000 / SpeedUp;
    }
}

// The log names what was carried out: "M3" for entry 18 holding 3, "T2"
// for entry 7 holding 2, "entry 20" for another command entry.
void TControllerSim::CarryOut(int Entry) {
    // The entry is read when the command runs, not when it was queued, so a later change to the
    // entry is what gets logged.
    int value = int(CommsValue(Entry));
    std::string what = Entry == 18  ? "M" + IntToStr(value)
                       : Entry == 7 ? "T" + IntToStr(value)
                                    : "entry " + IntToStr(Entry);
    Record('=', "command", what);
}

// Entry 99 names entry 19 as the one changed. FGuardUnread then holds back queued commands in
// Timers until the PC reads entry 19.
void TControllerSim::OpenGuard() {
    SetCommsValue(19, 0);
    SetCommsValue(99, 19);
    FGuardUnread = true;
    Announce();
}

void TControllerSim::ReadRequest(const std::string &Command, int Channel,
                                 const std::string &Payload) {
    // A single time sample serves both the position and the idle flags, so they always agree.
    if (Command == "ZZ") {
        double x, y, z;
        int64_t now = Now();
        Position(x, y, z, now);
        bool idle = !Moving(now);
        std::string i = idle ? "1" : "0";
        // The idle flag is repeated in three fields, and the four input groups come from FInputs.
        std::string status = "zz" + IntToStr(std::llround(x)) + "," + IntToStr(std::llround(y)) +
                             "," + IntToStr(std::llround(z)) + "," + i + "," + i + "," + i +
                             ",0,0,0," + InputField(0) + ",0,0,0," + InputField(1) + "," +
                             InputField(2) + "," + InputField(3);
        TSimFault late;
        const bool rated = std::any_of(FCurrent.begin(), FCurrent.end(), [](const TSimFault &F) {
            return F.Kind == TSimFault::LateReply;
        });
        // A held rest list is sent only while moving. A LateReply drawn by rate is in FCurrent;
        // otherwise one is taken against the previous frame's text, and `late` keeps its default
        // DelayMs.
        if (!idle && !FRestReply.empty() &&
            (rated || TakeFault(TSimFault::LateReply, FLastPrintable, &late))) {
            FInjected += rated ? 0 : 1;
            // A reply held back on the line comes out once.
            Send(frames::Reply(FRestReply), "late");
            FRestReply.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(late.DelayMs, 1)));
        }
        // Only lists taken at rest are kept as the one a LateReply may replay.
        if (idle)
            FRestReply = status;
        SendReply(status);
    } else if (Command == "MB") {
        int32_t index = -1;
        // An index that does not parse or lies outside 0..99 is answered with an "er" reply, not a
        // NAK.
        if (!TryStrToInt(Payload, index) || index < 0 || index > 99) {
            SendReply("erbad index " + Payload);
            return;
        }
        if (index == 19)
            FGuardUnread = false;
        // The value is read before any ChangeWhileRead change, so the reply still carries the old
        // value while the announcement names the new one.
        const std::string value = FloatToStr(CommsValue(index));
        for (const TSimFault &f : FCurrent)
            if (f.Kind == TSimFault::ChangeWhileRead) {
                SetCommsValue(f.Entry, f.Value);
                SetCommsValue(99, f.Entry);
                Announce();
            }
        SendReply("mb" + value);
    } else if (Command == "VN") {
        SendReply(VersionText);
    } else {
        SendReply("erunknown " + Command);
    }
}

void TControllerSim::Timers() {
    std::vector<std::pair<int, double>> changes;
    {
        std::lock_guard lock(FLock);
        // Swapping under the lock empties the queue in one step; SetCommsValue takes the lock
        // itself, so the changes are applied after it is released.
        changes.swap(FChanges);
    }
    for (const auto &[index, value] : changes) {
        SetCommsValue(index, value);
        SetCommsValue(99, index);
        Announce();
    }
    int64_t now = Now();
    // At most one queued command completes per pass, in queue order, and none completes while the
    // guard's opening is unread.
    if (!FCommands.empty() && now >= FCommands.front().At && !FGuardUnread) {
        int entry = FCommands.front().Entry;
        FCommands.erase(FCommands.begin());
        CarryOut(entry);
        // Entry 1 returns to 0 only after the last queued command, and that change is announced.
        if (FCommands.empty()) {
            SetCommsValue(1, 0);
            SetCommsValue(99, 1);
            Announce();
        }
    }
    // i is advanced only when nothing was erased, because an erase shifts the next entry into slot
    // i.
    for (size_t i = 0; i < FLater.size();) {
        if (now >= FLater[i].At) {
            TLater l = FLater[i];
            FLater.erase(FLater.begin() + long(i));
            Send(l.Bytes, l.Kind);
        } else
            ++i;
    }
    // FNextDue becomes INT64_MAX when nothing is left pending.
    int64_t next = INT64_MAX;
    for (const TLater &l : FLater)
        next = std::min(next, l.At);
    FNextDue = next;
}

// ---------------------------------------------------------------- motion

void TControllerSim::StartMotion(double X, double Y, double Z, double Feed) {
    double x, y, z;
    Position(x, y, z);
    // Under an emergency stop the target is the current position, so there is nothing to move.
    if (EStopped)
        X = x, Y = y, Z = z; // an emergency stop holds the axes
    FAxis[0] = {x, X};
    FAxis[1] = {y, Y};
    FAxis[2] = {z, Z};
    FArc = false;
    FMotionStart = Now();
    // The axes move together; the duration comes from the longest axis. For example, (0,0,0) to
    // (300,400,0) at feed 1000 takes 400 ms.
    double d = std::max({std::fabs(X - x), std::fabs(Y - y), std::fabs(Z - z)});
    // A feed of 0 or less gives a zero duration, which Position treats as already at the target.
    FMotionMs = Feed > 0 ? d / Feed * 1000 / SpeedUp : 0;
}

void TControllerSim::Position(double &X, double &Y, double &Z, int64_t At) const {
    // t is the elapsed fraction, capped at 1; a zero duration gives t = 1 at once.
    double t = FMotionMs <= 0 ? 1 : std::min(1.0, double(At - FMotionStart) / FMotionMs);
    X = FAxis[0].From + (FAxis[0].To - FAxis[0].From) * t;
    Y = FAxis[1].From + (FAxis[1].To - FAxis[1].From) * t;
    Z = FAxis[2].From + (FAxis[2].To - FAxis[2].From) * t;
    // An arc overrides X and Y only while moving; at t = 1 the straight-line result is the rounded
    // end point.
    if (FArc && t < 1) {
        double angle = FArcFrom + FArcTurn * t;
        X = FArcX + FArcRadius * std::cos(angle);
        Y = FArcY + FArcRadius * std::sin(angle);
    }
}

std::string TControllerSim::InputField(int Group) const {
    // Group 0..3 picks one byte of the 32 input bits: the start value 5 reports "5" for group 0
    // and "0" for the others.
    return IntToStr((FInputs.load() >> (8 * Group)) & 0xFF);
}

bool TControllerSim::Moving(int64_t At) const {
    // A zero duration never counts as moving, even right after StartMotion.
    return FMotionMs > 0 && At - FMotionStart < FMotionMs;
}

uint8_t TControllerSim::StatusBits() const {
    return uint8_t((Moving() ? MovingBits : IdleBits) | (EStopped ? StoppedBit : 0));
}

// ---------------------------------------------------------------- output

void TControllerSim::SendAck(bool Nak, int NakValue) {
    // A NakValue above 0 is sent as it is; otherwise a NAK is 0x81 with the motion bits, for
    // example 0x83 idle.
    uint8_t b = !Nak           ? uint8_t(0x80 | StatusBits())
                : NakValue > 0 ? uint8_t(NakValue)
                               : uint8_t(0x81 | StatusBits());
    std::string bytes(1, char(b));
    for (const TSimFault &f : FCurrent) {
        // Only acknowledgements are duplicated. A negative delay holds the copy in FHeldAck, and
        // Frame moves it to FPrefix so it leads the next frame's answer; otherwise it is timed
        // with Later.
        if (f.Kind == TSimFault::LateDuplicateAck && !Nak) {
            if (f.DelayMs < 0)
                FHeldAck = bytes;
            else
                Later(Now() + f.DelayMs, bytes, "ack");
        }
    }
    Send(bytes, Nak ? "nak" : "ack");
}

void TControllerSim::SendReply(const std::string &Text) {
    bool xorDrop = std::any_of(FCurrent.begin(), FCurrent.end(),
                               [](const TSimFault &F) { return F.Kind == TSimFault::XorDrop; });
    // The check byte covers the text as sent: the pair is lost on the line.
    std::string reply = frames::Reply(Text);
    // The pair is dropped after framing, from index 3, so the check byte still matches the
    // shortened text.
    if (xorDrop)
        reply = DropEqualPair(reply, 3);
    for (const TSimFault &f : FCurrent) {
        // Flipping bit 0 of the last byte always breaks the check byte.
        if (f.Kind == TSimFault::BadCheck)
            reply.back() = char(reply.back() ^ 0x01);
        if (f.Kind == TSimFault::StatusBeforeCheck)
            reply.insert(reply.size() - 1, 1, char(0xC0 | StatusBits()));
        // The previous reply is framed again and sent ahead, in the same write as this one.
        if (f.Kind == TSimFault::StaleReply && !FLastReply.empty())
            reply = frames::Reply(FLastReply) + reply;
    }
    // Keeps the unfaulted text, so a later StaleReply repeats what was meant to be sent.
    FLastReply = Text;
    Send(reply, "reply");
}

void TControllerSim::Announce() {
    // 0xE0 marks an entry change to be read; the changed entry is named in entry 99.
    Send(std::string(1, char(0xE0 | StatusBits())), "status");
}

void TControllerSim::Send(const std::string &Bytes, const std::string &Kind) {
    std::string out = Bytes;
    // Each fault that applies is erased from FCurrent, so it damages only the first piece sent
    // after it was drawn; faults that do not fit stay for a later piece.
    for (auto it = FCurrent.begin(); it != FCurrent.end();) {
        bool used = true;
        if (it->Kind == TSimFault::DropByte && !out.empty())
            out.erase(out.size() / 2, 1);
        else if (it->Kind == TSimFault::GarbleAnswer && out.size() == 1 && (out[0] & 0x80))
            out[0] = char(out[0] ^ 0x40); // a status byte that no longer acknowledges
        else if (it->Kind == TSimFault::GarbleAnswer && !out.empty())
            out[out.size() / 2] = char(out[out.size() / 2] ^ 0x01);
        else if (it->Kind == TSimFault::DelayByte && out.size() > 1) {
            Later(Now() + it->DelayMs, out.substr(out.size() - 1), Kind);
            out.pop_back();
        } else
            used = false;
        it = used ? FCurrent.erase(it) : it + 1;
    }
    // Faults are used up before the Silent check, so a silent controller does not keep them for
    // later output.
    if (Silent)
        return;
    if (!FPrefix.empty())
        Record('>', "ack", FPrefix);
    Record('>', Kind, out);
    // The held prefix and this answer go out in one write, as one burst.
    out = FPrefix + out;
    FPrefix.clear();
    size_t done = 0;
    // Retries on EAGAIN or EINTR, waiting up to 1 ms for room. Any other error, or a stop, gives
    // up with part of the output unsent.
    while (done < out.size() && !FStop) {
        ssize_t n = ::write(FMaster, out.data() + done, out.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (errno != EAGAIN && errno != EINTR)
            break;
        else {
            pollfd p{FMaster, POLLOUT, 0};
            ::poll(&p, 1, 1);
        }
    }
    // Only the bytes actually written are counted and paced.
    FBytesOut += done;
    if (PaceBaud > 0)
        std::this_thread::sleep_for(
            std::chrono::microseconds(int64_t(done) * 11 * 1000000 / PaceBaud));
}

} // namespace orv
