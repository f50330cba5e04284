#pragma once
// Loops that feed the screen (a run, a file being coloured) on the
// user-interface thread: they do many steps per turn of the event loop, a
// turn at the end of each slice of about SliceMs, and write what the screen
// shows at most once per frame, always ending with the last step's state.

#include "platform/EventLoop.h"

#include <cstdint>
#include <functional>

namespace orv {

// Length of one slice of steps between two turns of the event loop, ms.
constexpr int SliceMs = 12;
// Shortest time between two pictures of the same state, ms: one frame of a
// 60 Hz screen.
constexpr int FrameMs = 16;

// Called after each step of such a loop: serves the pending messages
// (input, timers, posted requests) once a slice has passed on the loop's
// clock since this last served them. On a test clock, which moves only
// when messages are served, every SliceSteps-th step ends a slice instead.
// True when it served.
bool ServeSlice();
// The same count without serving: true when a slice has passed since it
// last said so. A loop that hands the event loop a message to go on with
// (so that any loop turning, a modal window's own among them, carries it
// on) asks this after each step and stops there when it is true.
bool SliceDue();
// Steps per slice on a test clock (1, the default: every step).
void SetSliceSteps(int Steps);

// Writes a state to the screen at most once per frame of the loop's clock:
// Changed shows it at once when a frame has passed since it was last shown,
// else a timer shows it when the frame is over. OnShow writes the state.
class TFrameGate {
public:
    TFrameGate();
    // The state changed.
    void Changed();
    // Shows a changed state now (a pause, a stop, a reader that asks).
    void ShowNow();
    bool Pending() const { return FPending; }

    std::function<void()> OnShow;

private:
    TTimer FTimer;
    bool FPending = false;
    bool FShown = false;
    int64_t FShownAt = 0;
};

} // namespace orv
