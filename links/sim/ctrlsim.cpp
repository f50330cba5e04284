// ctrlsim: the controller simulator as a program, for ncrun runs and the
// bench. It opens a pseudo-terminal pair, writes the device path the PC
// side opens to --port-file (or standard output), and answers until the PC
// side has talked and closed its end, or SIGTERM. The frame log goes to
// --log at the end.
//   ctrlsim [--port-file FILE] [--log FILE] [--speed N] [--clear-delay MS]
//           [--pace BAUD] [--no-program] [--version TEXT] [--length-check]
//           [--fault KIND:MATCH[:COUNT[:AFTER[:SKIP]]]]...
//           [--fault-rate PERCENT --seed N [--rate-kinds KIND,KIND...]]
// KIND: drop, garble, garble-answer, delay, no-ack, nak, bad-check,
// status-before-check, late-ack, stale-ack (the duplicate comes just before
// the next frame's answer), never-done (MATCH "M8|" or "T1|"), guard-open,
// guard-blip, estop, estop-release, freeze (nothing is carried out or
// answered from that frame on), lose-end (the frame's EOT or ETX is lost),
// drop-in (a byte of the PC's frame is lost), xor-drop (two equal bytes are
// lost, which keeps the XOR), refuse-moving (a motion frame that comes while
// the axes move is refused), held-up (the simulator is held up 1.5 s as
// the frame arrives, as by a loaded machine, then answers as usual),
// garble-read (the last payload character of a read frame arrives changed:
// the controller answers another entry), stale-reply (the reply before comes
// again just ahead of the read's own, in one burst), late-reply (a status
// read that finds the axes moving is answered first, on its own, by the
// last status list sent with them at rest, held back on the line; the
// read's own reply follows 5 ms later). AFTER: the fault waits
// for a frame holding that text and applies from the next frame on; SKIP:
// that many frames it matches pass unchanged first. The log names each
// command the handshake carried out ("= command M3").
// --estop: the emergency stop is pressed from the start.
// --clock-file FILE: the simulator keeps the line's clock (ms, 8 bytes) in
// FILE for the PC side (ncrun's ORV_LINE_CLOCK_FILE). It moves on with the
// real clock, at most 5 ms a turn, only while everything the PC side sent
// has been answered: a simulator held up by a loaded machine costs the PC
// side no time-out, while one that stays silent (a frozen controller) lets
// its deadlines fall at their real pace.

#include "links/sim/ControllerSim.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

int64_t RealMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The line's clock shared with the PC side through a mapped file.
class TSharedClock {
public:
    // False when the file cannot be made.
    bool Create(const std::string &Path) {
        int fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        void *at = MAP_FAILED;
        if (::ftruncate(fd, sizeof(int64_t)) == 0)
            at = ::mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED)
            return false;
        FTime = static_cast<int64_t *>(at);
        FLastReal = RealMs();
        __atomic_store_n(FTime, FLastReal, __ATOMIC_RELEASE);
        return true;
    }
    // One turn of the simulator's loop: Quiet, all it was sent is answered.
    void Turn(bool Quiet) {
        if (!FTime)
            return;
        int64_t real = RealMs();
        int64_t step = std::min<int64_t>(real - FLastReal, MaxStepMs);
        FLastReal = real;
        if (Quiet && step > 0)
            __atomic_store_n(FTime, *FTime + step, __ATOMIC_RELEASE);
    }

private:
    static constexpr int64_t MaxStepMs = 5;
    int64_t *FTime = nullptr;
    int64_t FLastReal = 0;
};

std::atomic<bool> gStop{false};
void OnSignal(int) {
    gStop = true;
}

bool FaultKind(const std::string &Name, orv::TSimFault::TKind &Kind) {
    using K = orv::TSimFault;
    static const std::map<std::string, K::TKind> kinds = {
        {"drop", K::DropByte},
        {"garble", K::GarbleByte},
        {"garble-answer", K::GarbleAnswer},
        {"delay", K::DelayByte},
        {"no-ack", K::NoAck},
        {"nak", K::Nak},
        {"bad-check", K::BadCheck},
        {"status-before-check", K::StatusBeforeCheck},
        {"late-ack", K::LateDuplicateAck},
        {"never-done", K::MCodeNeverDone},
        {"guard-open", K::GuardOpen},
        {"estop", K::EStop},
        {"estop-release", K::EStopRelease},
        {"guard-blip", K::GuardBlip},
        {"stale-ack", K::LateDuplicateAck},
        {"freeze", K::Freeze},
        {"lose-end", K::LoseEnd},
        {"drop-in", K::DropIn},
        {"xor-drop", K::XorDrop},
        {"refuse-moving", K::RefuseMoving},
        {"held-up", K::HeldUp},
        {"garble-read", K::GarbleRead},
        {"stale-reply", K::StaleReply},
        {"late-reply", K::LateReply}};
    auto it = kinds.find(Name);
    if (it == kinds.end())
        return false;
    Kind = it->second;
    return true;
}

// KIND:MATCH[:COUNT[:AFTER[:SKIP]]]
bool ParseFault(const std::string &Text, orv::TSimFault &Fault) {
    size_t a = Text.find(':');
    std::string kind = Text.substr(0, a);
    if (!FaultKind(kind, Fault.Kind))
        return false;
    if (kind == "stale-ack")
        Fault.DelayMs = -1; // the duplicate comes just before the next answer
    if (kind == "held-up")
        Fault.DelayMs = 1500;
    if (a == std::string::npos)
        return true;
    size_t b = Text.find(':', a + 1);
    Fault.Match = Text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b == std::string::npos)
        return true;
    size_t c = Text.find(':', b + 1);
    Fault.Count = orv::StrToIntDef(Text.substr(b + 1, c == std::string::npos ? c : c - b - 1), 1);
    if (c == std::string::npos)
        return true;
    size_t d = Text.find(':', c + 1);
    Fault.After = Text.substr(c + 1, d == std::string::npos ? d : d - c - 1);
    if (d != std::string::npos)
        Fault.Skip = orv::StrToIntDef(Text.substr(d + 1), 0);
    return true;
}

} // namespace

int main(int Argc, char **Argv) {
    orv::TControllerSim sim;
    std::string portFile, logFile, clockFile;
    int ratePercent = 0;
    unsigned seed = 1;
    std::vector<orv::TSimFault::TKind> rateKinds = {
        orv::TSimFault::GarbleByte, orv::TSimFault::GarbleAnswer, orv::TSimFault::BadCheck,
        orv::TSimFault::DropByte};
    for (int i = 1; i < Argc; ++i) {
        std::string a = Argv[i];
        auto value = [&]() -> std::string { return i + 1 < Argc ? Argv[++i] : ""; };
        if (a == "--port-file")
            portFile = value();
        else if (a == "--log")
            logFile = value();
        else if (a == "--speed")
            sim.SpeedUp = orv::StrToIntDef(value(), 1);
        else if (a == "--clear-delay")
            sim.ClearDelayMs = orv::StrToIntDef(value(), 20);
        else if (a == "--pace")
            sim.PaceBaud = orv::StrToIntDef(value(), 19200);
        else if (a == "--no-program")
            sim.ProgramRunning = false;
        else if (a == "--version")
            sim.VersionText = value();
        else if (a == "--length-check")
            sim.LengthByte = true;
        else if (a == "--estop")
            sim.EStopped = true;
        else if (a == "--clock-file")
            clockFile = value();
        else if (a == "--fault-rate")
            ratePercent = orv::StrToIntDef(value(), 0);
        else if (a == "--rate-kinds") {
            rateKinds.clear();
            std::istringstream names(value());
            for (std::string name; std::getline(names, name, ',');) {
                orv::TSimFault::TKind k;
                if (!FaultKind(name, k)) {
                    std::fprintf(stderr, "ctrlsim: unknown fault %s\n", name.c_str());
                    return 2;
                }
                rateKinds.push_back(k);
            }
        } else if (a == "--seed")
            seed = unsigned(orv::StrToIntDef(value(), 1));
        else if (a == "--fault") {
            orv::TSimFault f;
            if (!ParseFault(value(), f)) {
                std::fprintf(stderr, "ctrlsim: unknown fault %s\n", Argv[i]);
                return 2;
            }
            sim.AddFault(f);
        } else {
            std::fprintf(stderr, "ctrlsim: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (ratePercent > 0)
        sim.SetFaultRate(seed, ratePercent, rateKinds);
    std::string slave, error;
    if (!sim.Open(slave, error)) {
        std::fprintf(stderr, "ctrlsim: %s\n", error.c_str());
        return 1;
    }
    TSharedClock clock;
    if (!clockFile.empty() && !clock.Create(clockFile)) {
        std::fprintf(stderr, "ctrlsim: cannot make the clock file %s\n", clockFile.c_str());
        return 1;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    sim.Start();
    if (portFile.empty()) {
        std::printf("%s\n", slave.c_str());
        std::fflush(stdout);
    } else {
        std::string temp = portFile + ".tmp";
        std::ofstream(temp) << slave << "\n";
        std::rename(temp.c_str(), portFile.c_str());
    }
    while (!gStop && !sim.PeerGone()) {
        clock.Turn(sim.Quiet());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sim.Stop();
    if (!logFile.empty())
        std::ofstream(logFile, std::ios::binary) << sim.LogText();
    return 0;
}
