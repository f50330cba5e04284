#include "platform/FrameGate.h"

#include <typeinfo>

namespace orv {

namespace {

struct TSlices {
    bool Served = false;
    int64_t ServedAt = 0;
    long Steps = 0;
    int StepsPerSlice = 1;
};

TSlices &Slices()
{
    static TSlices Instance;
    return Instance;
}

// Whether Loop is a test clock. Asked after every step of a run, so the
// answer is kept for the loop's type: the type test itself took a few per
// cent of a headless run.
bool IsTestClock(const TEventLoop &Loop)
{
    static const std::type_info *known = nullptr;
    static bool test = false;
    const std::type_info &type = typeid(Loop);
    if (&type != known) {
        test = dynamic_cast<const TTestEventLoop *>(&Loop) != nullptr;
        known = &type;
    }
    return test;
}

} // namespace

bool SliceDue()
{
    TEventLoop &loop = EventLoop();
    TSlices &s = Slices();
    if (IsTestClock(loop)) {
        if (++s.Steps % s.StepsPerSlice != 0)
            return false;
    } else {
        // A clock behind the last serve is another loop's: a slice is due.
        const int64_t now = loop.SliceClockMs();
        if (s.Served && now >= s.ServedAt && now - s.ServedAt < SliceMs)
            return false;
        s.ServedAt = now;
    }
    s.Served = true;
    return true;
}

bool ServeSlice()
{
    if (!SliceDue())
        return false;
    EventLoop().ProcessMessages();
    Slices().ServedAt = EventLoop().SliceClockMs();
    return true;
}

void SetSliceSteps(int Steps)
{
    Slices().StepsPerSlice = Steps > 0 ? Steps : 1;
    Slices().Steps = 0;
}

TFrameGate::TFrameGate()
{
    FTimer.OnTimer = [this] { ShowNow(); };
}

void TFrameGate::Changed()
{
    FPending = true;
    // A show is already due at the end of the frame: it writes the state
    // as it is then (a run changes its state at every move, so the clock is
    // not read again for each of them).
    if (FTimer.Enabled())
        return;
    const int64_t left = FShown ? FShownAt + FrameMs - EventLoop().NowMs() : 0;
    if (left <= 0) {
        ShowNow();
        return;
    }
    FTimer.SetInterval(int(left));
    FTimer.SetEnabled(true);
}

void TFrameGate::ShowNow()
{
    FTimer.SetEnabled(false);
    if (!FPending)
        return;
    FPending = false;
    FShown = true;
    FShownAt = EventLoop().NowMs();
    if (OnShow)
        OnShow();
}

} // namespace orv
