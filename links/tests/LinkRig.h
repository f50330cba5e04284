#pragma once
// A controller simulator on a pseudo-terminal for the tests: a settings
// file whose [Serial Ports] maps COM1 to its device, one clock for the
// event loop, the protocol worker and the simulator, and an event loop
// that lets the simulator catch up before each turn, so the test clock
// alone decides when time-outs fall.

#include "links/ComDrv32.h"
#include "links/LowLevel.h"
#include "links/MsgDrv.h"
#include "links/sim/ControllerSim.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace orv::test {

class TSimRig {
public:
    explicit TSimRig(bool ProgramRunning = true) {
        Sim.Clock = [this] { return Now.load(); };
        Sim.ProgramRunning = ProgramRunning;
        std::string error;
        Opened = Sim.Open(Slave, error);
        EXPECT_TRUE(Opened) << error;
        // Held before the PC side opens (which then locks the device): it
        // only looks at how many bytes wait on the PC side.
        Probe = ::open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        Settings = Temp.Write("Tarnwick.ini", "[Serial Ports]\nCOM1=" + Slave + "\n");
        SentBase = TotalSent();
        ReceivedBase = TotalReceived();
    }
    ~TSimRig() {
        Sim.Stop();
        if (Probe >= 0)
            ::close(Probe);
    }
    void Start() { Sim.Start(); }

    // Waits until the simulator has answered everything sent and its
    // answers wait on the PC side or were read. The real-time cap only ends
    // a hang (the test clock would then outrun the line): it is reported,
    // once, and later steps no longer wait, so the test ends soon.
    void Sync() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(SettleCapS);
        while (!Stalled && std::chrono::steady_clock::now() < end) {
            if (Settled())
                return; // once is enough: a count follows the read it counts
            std::this_thread::yield();
        }
        if (Stalled)
            return;
        Stalled = true;
        ADD_FAILURE() << "the simulator did not settle in " << SettleCapS << " s: "
                      << Sim.BytesIn() << " of " << TotalSent() - SentBase << " bytes taken, "
                      << Sim.BytesOut() << " sent, " << TotalReceived() - ReceivedBase
                      << " read, " << Waiting()
                      << " waiting" << (Sim.Quiet() ? "" : ", an answer due");
    }
    bool Settled() const {
        uint64_t sent = TotalSent() - SentBase;
        uint64_t received = TotalReceived() - ReceivedBase;
        return Sim.BytesIn() == sent && received + Waiting() >= Sim.BytesOut() && Sim.Quiet();
    }
    // Bytes on their way to the PC side, not yet read.
    uint64_t Waiting() const {
        int waiting = 0;
        ::ioctl(Probe, FIONREAD, &waiting);
        return uint64_t(waiting);
    }
    // Far beyond what a loaded machine takes to pass a frame on.
    static constexpr int SettleCapS = 60;
    // A wait reached its cap: the test has failed, later steps go on at once.
    bool Stalled = false;

    // Frames the PC wrote, in order (printable), of one kind.
    std::vector<std::string> Frames(const std::string &Kind = "write") const {
        std::vector<std::string> out;
        for (const TSimLogEntry &e : Sim.Log())
            if (e.Direction == '<' && e.Kind == Kind)
                out.push_back(e.Bytes);
        return out;
    }
    // Frames the PC wrote from the From-th on.
    std::vector<std::string> FramesSince(size_t From, const std::string &Kind = "write") const {
        std::vector<std::string> all = Frames(Kind);
        return {all.begin() + long(std::min(From, all.size())), all.end()};
    }
    int Count(const std::string &Frame) const {
        int n = 0;
        for (const TSimLogEntry &e : Sim.Log())
            if (e.Direction == '<' && e.Bytes == Frame)
                ++n;
        return n;
    }

    TTempDir Temp;
    TControllerSim Sim;
    std::string Slave, Settings;
    std::atomic<int64_t> Now{0};
    bool Opened = false;

private:
    // Bytes through both kinds of driver.
    static uint64_t TotalSent() {
        return TCommPortDriver::TotalBytesSent() + TMsgCommPortDriver::TotalBytesSent();
    }
    static uint64_t TotalReceived() {
        return TCommPortDriver::TotalBytesReceived() + TMsgCommPortDriver::TotalBytesReceived();
    }
    int Probe = -1;
    uint64_t SentBase = 0, ReceivedBase = 0;
};

// The test loop, with the simulator and the worker on its clock.
// With a worker, each step waits until the worker has seen the time.
class TSimLoop : public TTestEventLoop {
public:
    explicit TSimLoop(TSimRig &Rig) : FRig(Rig) {}
    void ProcessMessages() override {
        // A turn served from inside a timer's handler (a machine's poll
        // that writes to the controller) runs at the time that timer fell.
        FRig.Now = NowMs();
        FRig.Sync();
        WaitForWorker();
        TTestEventLoop::ProcessMessages();
        FRig.Now = NowMs();
    }
    const TLowLevel *Worker = nullptr;

private:
    void WaitForWorker() {
        if (!Worker)
            return;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(TSimRig::SettleCapS);
        auto behind = [this] { return Worker->Running() && Worker->ClockSeen() < NowMs(); };
        while (!FRig.Stalled && std::chrono::steady_clock::now() < end) {
            if (!behind())
                return;
            std::this_thread::yield();
        }
        if (FRig.Stalled)
            return;
        FRig.Stalled = true;
        ADD_FAILURE() << "the worker did not see the time " << NowMs() << " in "
                      << TSimRig::SettleCapS << " s";
    }
    TSimRig &FRig;
};

// The rig with its test loop and scripted message boxes, in force while
// it lives.
struct TSimSession {
    explicit TSimSession(bool ProgramRunning = true) : Rig(ProgramRunning) {}
    TSimRig Rig;
    TSimLoop Loop{Rig};
    TEventLoopScope LoopScope{Loop};
    TScriptedMessages Messages;
    TMessageServiceScope MessagesScope{Messages};
};

} // namespace orv::test
