/*
 * Routes waits, message posting, timers and key checks through one event loop that callers can
 * swap. By default the loop is a plain loop on the steady clock: posted messages queue under a
 * mutex and run outside it, and timers fire in due order after each serve. The test loop keeps its
 * own millisecond counter and moves it forward step by step, firing timers at each millisecond it
 * passes. TTimer and TEventLoopScope depend on the loop they started with still being the current
 * one when they stop or restore it.
 */
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace orv {

namespace {

TPlainEventLoop gPlain;
TEventLoop *gLoop = &gPlain;

} // namespace

TEventLoop &EventLoop() { return *gLoop; }

// Passing null puts back the plain loop, so the current loop is never null.
void SetEventLoop(TEventLoop *Loop) { gLoop = Loop ? Loop : &gPlain; }

void DelayMs(int Ms)
{
    // The wait is re-entered with whatever time is left, because each WaitMessages call can return
    // early once a message has been served.
    int64_t end = EventLoop().NowMs() + Ms;
    for (int64_t now = EventLoop().NowMs(); now < end; now = EventLoop().NowMs())
        EventLoop().WaitMessages(int(end - now));
}

void WaitMessages(int MaxMs) { EventLoop().WaitMessages(MaxMs); }

bool EscapePressed()
{
    // Messages are served first, so the key state that is read has had a chance to update.
    EventLoop().ProcessMessages();
    return EventLoop().KeyDown(VK_ESCAPE);
}

// The timer's handler captures this, so the timer must be stopped before the object goes away.
TTimer::~TTimer()
{
    if (FId)
        EventLoop().StopTimer(FId);
}

void TTimer::SetInterval(int Ms)
{
    if (Ms == FInterval)
        return;
    FInterval = Ms;
    Restart();
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Restart();
}

// Any restart, even one with an unchanged interval, measures the next firing from now. An interval
// of 0 or less leaves the timer stopped.
void TTimer::Restart()
{
    if (FId) {
        EventLoop().StopTimer(FId);
        FId = 0;
    }
    if (FEnabled && FInterval > 0)
        FId = EventLoop().StartTimer(FInterval, [this] {
            if (OnTimer)
                OnTimer();
        });
}

int64_t CoarseClockMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // For example, 3 s and 250000000 ns gives 3250.
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t TPlainEventLoop::NowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A caller that serves in a loop while it waits is held to one idle serve
// per millisecond; a single serve between other work returns at once.
void TPlainEventLoop::ProcessMessages()
{
    using namespace std::chrono;
    size_t served = ServePosted();
    FireDueTimers(NowMs());
    // Only an idle serve sleeps; for example, an idle serve 0.3 ms after the last one sleeps for
    // the remaining 0.7 ms.
    if (served == 0 && steady_clock::now() - FLastIdleServe < milliseconds(1))
        std::this_thread::sleep_until(FLastIdleServe + milliseconds(1));
    FLastIdleServe = steady_clock::now();
}

// Sleeps on the posted-message signal, at most until the next timer is due.
void TPlainEventLoop::WaitForMessages()
{
    {
        std::unique_lock<std::mutex> lock(FMutex);
        const auto posted = [this] { return FAnyPosted.load(std::memory_order_relaxed); };
        int64_t due = 0;
        // With no timer that can fire, the loop sleeps until a message is posted. With a timer
        // already overdue, it does not sleep at all.
        if (!NextDueLocked(due))
            FWake.wait(lock, posted);
        else if (const int64_t wait = due - NowMs(); wait > 0)
            FWake.wait_for(lock, std::chrono::milliseconds(wait), posted);
    }
    ServePosted();
    FireDueTimers(NowMs());
    FLastIdleServe = std::chrono::steady_clock::now();
}

bool TPlainEventLoop::NextDue(int64_t &Due)
{
    std::lock_guard<std::mutex> lock(FMutex);
    return NextDueLocked(Due);
}

// A timer whose handler runs (and does not re-enter) fires only after it
// returns: a wait inside that handler must not wait for it.
bool TPlainEventLoop::NextDueLocked(int64_t &Due) const
{
    bool any = false;
    for (const auto &[id, t] : FTimers)
        if ((TimersReenter || !t.Running) && (!any || t.Due < Due)) {
            Due = t.Due;
            any = true;
        }
    return any;
}

size_t TPlainEventLoop::ServePosted()
{
    // A message posted after this look is served at the next call, as one
    // posted just after the swap below would be.
    if (!FAnyPosted.load(std::memory_order_acquire))
        return 0;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // The queue is swapped out and run outside the lock, so a handler can call Post without
        // deadlocking.
        posted.swap(FPosted);
        FAnyPosted.store(false, std::memory_order_relaxed);
    }
    for (auto &m : posted)
        m();
    return posted.size();
}

void TPlainEventLoop::Post(std::function<void()> Message)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FPosted.push_back(std::move(Message));
    FAnyPosted.store(true, std::memory_order_release);
    FWake.notify_all();
}

void TPlainEventLoop::WaitMessages(int MaxMs)
{
    BlockForMessage(MaxMs);
    ServePosted();
    FireDueTimers(NowMs());
    FLastIdleServe = std::chrono::steady_clock::now();
}

void TPlainEventLoop::BlockForMessage(int MaxMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    // A negative MaxMs counts as 0, and an earlier timer shortens the wait. For example, with
    // MaxMs 50 and a timer due in 20, the wait is 20.
    int64_t until = NowMs() + std::max(0, MaxMs);
    int64_t due = 0;
    if (NextDueLocked(due))
        until = std::min(until, due);
    int64_t wait = until - NowMs();
    const auto posted = [this] { return FAnyPosted.load(std::memory_order_acquire); };
    if (wait > 0 && !posted())
        FWake.wait_for(lock, std::chrono::milliseconds(wait), posted);
}

int TPlainEventLoop::StartTimer(int IntervalMs, std::function<void()> OnTimer)
{
    std::lock_guard<std::mutex> lock(FMutex);
    int id = FNextId++;
    // The interval is clamped to at least 1 ms. The handler is shared so that a StopTimer call
    // during its run does not destroy it mid-call.
    FTimers[id] = {std::max(1, IntervalMs), NowMs() + std::max(1, IntervalMs),
                   std::make_shared<std::function<void()>>(std::move(OnTimer))};
    return id;
}

void TPlainEventLoop::StopTimer(int Id)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FTimers.erase(Id);
}

int TPlainEventLoop::NextDueTimer(int64_t Now, std::shared_ptr<std::function<void()>> &Handler)
{
    std::lock_guard<std::mutex> lock(FMutex);
    int id = 0;
    // Starting at Now+1 means only timers due by Now can be chosen.
    int64_t best = Now + 1;
    for (auto &[tid, t] : FTimers)
        if ((TimersReenter || !t.Running) && t.Due <= Now && t.Due < best) {
            best = t.Due;
            id = tid;
        }
    if (!id)
        return 0;
    auto &t = FTimers[id];
    t.Due += t.IntervalMs;
    // For example, with interval 10, due 100 and Now 135, 110 is still behind, so the next firing
    // becomes 145. Due always ends up past Now, so one call fires each timer at most once.
    if (t.Due <= Now)
        t.Due = Now + t.IntervalMs; // never fire a backlog in a burst
    t.Running = true;
    Handler = t.Handler;
    return id;
}

void TPlainEventLoop::SetTimerRunning(int Id, bool Running)
{
    std::lock_guard<std::mutex> lock(FMutex);
    auto it = FTimers.find(Id);
    if (it != FTimers.end())
        it->second.Running = Running;
}

void TPlainEventLoop::FireDueTimers(int64_t Now)
{
    // Fire in order of due time; a handler may start or stop timers. A timer
    // whose handler is running (and serving messages) is skipped unless
    // timers re-enter.
    for (;;) {
        std::shared_ptr<std::function<void()>> handler;
        const int id = NextDueTimer(Now, handler);
        if (!id)
            return;
        // The destructor clears Running even when the handler throws.
        struct TRunning {
            TPlainEventLoop &Loop;
            int Id;
            ~TRunning() { Loop.SetTimerRunning(Id, false); }
        } running{*this, id};
        (*handler)();
    }
}

void TTestEventLoop::ProcessMessages()
{
    Advance(StepMs);
}

void TTestEventLoop::WaitForMessages()
{
    if (ServePosted() > 0)
        return;
    int64_t due = 0;
    if (!NextDue(due)) {
        Advance(StepMs);
        return;
    }
    // The counter jumps straight to the next due time, or by 0 when that time is already past,
    // which still fires the timers due now.
    Advance(std::max<int64_t>(due - FNow, 0));
}

void TTestEventLoop::Advance(int64_t Ms)
{
    ServePosted();
    int64_t target = FNow + Ms;
    // Timers due at the current millisecond fire before the first step. For example, FNow 100 and
    // Ms 3 fire at 100, 101, 102 and 103.
    FireDueTimers(FNow);
    while (FNow < target) {
        ++FNow;
        FireDueTimers(FNow);
    }
}

bool TTestEventLoop::KeyDown(int VirtualKey) const
{
    return std::find(FKeys.begin(), FKeys.end(), VirtualKey) != FKeys.end();
}

void TTestEventLoop::SetKeyDown(int VirtualKey, bool Down)
{
    // Removing the key first stops it from being listed twice.
    FKeys.erase(std::remove(FKeys.begin(), FKeys.end(), VirtualKey), FKeys.end());
    if (Down)
        FKeys.push_back(VirtualKey);
}

// The loop that was current is saved and put back on destruction, so nested scopes unwind in
// reverse order.
TEventLoopScope::TEventLoopScope(TEventLoop &Loop) : FPrevious(&EventLoop()) { SetEventLoop(&Loop); }

TEventLoopScope::~TEventLoopScope() { SetEventLoop(FPrevious); }

} // namespace orv
