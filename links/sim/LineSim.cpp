/*
 * Serves the master end of a pseudo-terminal on the simulator's own thread. Run polls it about
 * every millisecond and hands each arriving byte to the subclass's Byte unless silenced. It counts
 * the PC side's closed sessions and calls Timers every turn, while Send writes whole replies and
 * waits when the line is full. The axes follow a straight line from FFrom to FTo over FMs ms from
 * FStart. StartMotion and StopMotion re-base that line at the current position under FLock, and
 * Axes reads it at one instant.
 */
#include "links/sim/LineSim.h"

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
#include <unistd.h>

namespace orv {

TLineSim::TLineSim() = default;

TLineSim::~TLineSim() {
    Stop();
}

std::vector<std::string> TLineSim::Received(const std::string &Kind) const {
    std::vector<std::string> out;
    for (const TSimLogEntry &e : Log())
        if (e.Direction == '<' && e.Kind == Kind)
            out.push_back(e.Bytes);
    return out;
}

void TLineSim::Run() {
    int64_t closedSince = -1;
    uint8_t buffer[512];
    while (!FStop) {
        int64_t turn = Now();
        pollfd p{FMaster, POLLIN, 0};
        int n = ::poll(&p, 1, 1);
        // A hang-up counts only when no data is pending, so bytes still queued behind a closed
        // slave are read first.
        bool hangUp = n > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN);
        if (!hangUp)
            closedSince = -1;
        if (n > 0 && (p.revents & POLLIN)) {
            ssize_t got = ::read(FMaster, buffer, sizeof buffer);
            if (got > 0)
                FTalked = true;
            for (ssize_t i = 0; i < got; ++i)
                if (!FSilent)
                    Byte(buffer[i]);
            if (got > 0)
                FBytesIn += uint64_t(got);
        } else if (hangUp) {
            int64_t now = SteadyClockMs();
            // Only the first turn of a hang-up counts, and a session only if the PC side sent
            // bytes since the last one, so repeated hang-up turns add nothing.
            if (closedSince < 0) {
                closedSince = now;
                if (FTalked) {
                    ++FClosed;
                    ResetLine();
                }
                FTalked = false;
            }
            // PeerGone needs Sessions closes and the slave closed for over 3000 ms; a turn without
            // hang-up resets closedSince.
            if (FClosed >= Sessions && now - closedSince > 3000)
                FPeerGone = true;
            // Poll returns at once on a hang-up, so this sleep keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Timers();
        // Set only after Timers ran, so anything due by turn has been sent.
        FClockSeen = turn;
    }
}

void TLineSim::Send(const std::string &Bytes, const std::string &Kind) {
    if (FSilent)
        return;
    if (!Kind.empty())
        Record('>', Kind, Bytes);
    size_t done = 0;
    while (done < Bytes.size() && !FStop) {
        ssize_t n = ::write(FMaster, Bytes.data() + done, Bytes.size() - done);
        // Partial writes continue from done. EAGAIN or EINTR waits up to 1 ms for room, other
        // errors give up, and FBytesOut counts only what was written.
        if (n > 0)
            done += size_t(n);
        else if (errno != EAGAIN && errno != EINTR)
            break;
        else {
            pollfd p{FMaster, POLLOUT, 0};
            ::poll(&p, 1, 1);
        }
    }
    FBytesOut += done;
}

// Terminal settings made through the master apply to the slave, the PC
// side's end; with IXON there the XOFF stops its output.
void TLineSim::HoldPeerOutput() {
    termios t{};
    if (::tcgetattr(FMaster, &t) == 0) {
        t.c_iflag |= IXON;
        ::tcsetattr(FMaster, TCSANOW, &t);
    }
    const char xoff = 0x13;
    if (::write(FMaster, &xoff, 1) == 1)
        Record('>', "xoff", std::string(1, xoff));
}

TLineSim::TAxesState TLineSim::AxesAt(int64_t At) const {
    TAxesState s;
    bool running = FMs > 0 && At - FStart < FMs;
    // Example: FMs 400 ms, 100 ms elapsed, so t is 0.25, and an axis going from 0 to 200 is at 50.
    // FMs 0 gives t 1, the target.
    double t = FMs <= 0 ? 1 : std::clamp(double(At - FStart) / FMs, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        s.At[i] = std::round(FFrom[i] + (FTo[i] - FFrom[i]) * t);
        s.Moving[i] = running && FFrom[i] != FTo[i];
    }
    return s;
}

TLineSim::TAxesState TLineSim::Axes() const {
    std::lock_guard lock(FLock);
    return AxesAt(Now());
}

void TLineSim::Position(double &X, double &Y, double &Z) const {
    TAxesState s = Axes();
    X = s.At[0];
    Y = s.At[1];
    Z = s.At[2];
}

bool TLineSim::Moving() const {
    std::lock_guard lock(FLock);
    return FMs > 0 && Now() - FStart < FMs;
}

void TLineSim::StartMotion(double X, double Y, double Z, double Feed) {
    double x, y, z;
    // Read before locking, since Axes takes FLock itself.
    Position(x, y, z);
    std::lock_guard lock(FLock);
    double from[3] = {x, y, z}, to[3] = {X, Y, Z};
    double d = 0;
    for (int i = 0; i < 3; ++i) {
        FFrom[i] = from[i];
        FTo[i] = to[i];
        d = std::max(d, std::fabs(to[i] - from[i]));
    }
    FStart = Now();
    // Example: the longest axis moves 200 steps at Feed 1000, giving 200 ms, or 100 ms with
    // SpeedUp 2. A Feed of 0 or less arrives at once.
    FMs = Feed > 0 ? d / Feed * 1000 / SpeedUp : 0;
}

void TLineSim::StopMotion() {
    double x, y, z;
    Position(x, y, z);
    std::lock_guard lock(FLock);
    double at[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        FFrom[i] = FTo[i] = at[i];
    // FMs 0 makes AxesAt report this point with no axis moving.
    FMs = 0;
}

} // namespace orv
