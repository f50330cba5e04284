#pragma once
// How long the frame, queued and Trio protocols wait for an answer before
// they write a frame or a line again, and how long the router box may take
// to echo a character: 1 s each on the machine. Only a test harness changes
// them (ncrun's hooks, from the environment), before any controller is
// made; the controllers read them once, when they are made.

#include "platform/EventLoop.h"

#include <atomic>
#include <cstdint>

namespace orv {

inline std::atomic<int> &LineResendMs() {
    static std::atomic<int> ms{1000};
    return ms;
}

// The framed protocol takes an answer that comes sooner than its frame's
// bytes could have reached the controller for a stale one, on real lines
// only: a pseudo-terminal passes bytes at once. A simulator that paces its
// pseudo-terminal at the line's rate makes it a line (ncrun's hooks set
// this for such runs).
inline std::atomic<bool> &PacedPseudoTerminal() {
    static std::atomic<bool> paced{false};
    return paced;
}

// The clock (ms) of the framed protocol's answer deadlines and duplicate
// windows, and of the controller probe's answer timer; none: the steady
// clock (the probe: the event loop's). A harness whose simulator runs in a
// process of its own sets one the simulator drives (ncrun's hooks): its
// time passes only while the simulator has answered all it was sent, so a
// simulator held up by a loaded machine is not a silent controller.
using TLineClockSource = int64_t (*)();
inline std::atomic<TLineClockSource> &LineClockSource() {
    static std::atomic<TLineClockSource> source{nullptr};
    return source;
}

// The clock (ms) of a wait for the controller: the line's when a harness set
// one, else the event loop's.
inline int64_t ControllerClockMs() {
    if (TLineClockSource source = LineClockSource().load())
        return source();
    return EventLoop().NowMs();
}

inline std::atomic<int> &RouterEchoMs() {
    static std::atomic<int> ms{1000};
    return ms;
}

} // namespace orv
