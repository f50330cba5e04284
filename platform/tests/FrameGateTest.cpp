// The run's slices: however quick the steps before, a step that is slow
// turns the event loop at the end of its slice (Escape and the window are
// served), never dozens of slow steps later.

#include "platform/FrameGate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

// A loop on a clock the test moves by hand; not a test clock, so the gate
// takes the path of the real one.
class TManualClockLoop : public TEventLoop {
public:
    int64_t Now = 0;
    int64_t NowMs() const override { return Now; }
    void ProcessMessages() override {}
    void Post(std::function<void()>) override {}
    int StartTimer(int, std::function<void()>) override { return 1; }
    void StopTimer(int) override {}
};

TEST(FrameGate, SlowStepsAfterQuickOnesStillTurnTheLoopEachSlice)
{
    TManualClockLoop loop;
    TEventLoopScope scope(loop);
    // 200 ms of steps of a microsecond each.
    for (int64_t us = 1; us <= 200000; ++us) {
        loop.Now = us / 1000;
        ServeSlice();
    }
    // Then steps of 20 ms: each one is longer than a slice.
    int64_t lastTurn = loop.Now, longest = 0;
    for (int i = 0; i < 100; ++i) {
        loop.Now += 20;
        if (ServeSlice()) {
            longest = std::max(longest, loop.Now - lastTurn);
            lastTurn = loop.Now;
        }
    }
    EXPECT_LE(longest, SliceMs + 20) << "ms without a turn of the event loop";
}

// A run goes on under another loop (a window's after a headless one, each
// on its own clock): a clock that reads behind the last turn must not hold
// the next turn back until it catches up.
TEST(FrameGate, ALoopWhoseClockReadsBehindTheLastTurnStillTurnsEachSlice)
{
    TManualClockLoop first;
    {
        TEventLoopScope scope(first);
        first.Now = 1000000;
        ServeSlice();
    }
    TManualClockLoop second;
    TEventLoopScope scope(second);
    int64_t lastTurn = 0, longest = 0;
    int turns = 0;
    for (second.Now = 1; second.Now <= 200; ++second.Now) {
        if (ServeSlice()) {
            longest = std::max(longest, second.Now - lastTurn);
            lastTurn = second.Now;
            ++turns;
        }
    }
    EXPECT_GE(turns, 200 / SliceMs);
    EXPECT_LE(longest, SliceMs) << "ms without a turn of the event loop";
}

} // namespace
} // namespace orv
