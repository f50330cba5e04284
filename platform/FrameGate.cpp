#include "platform/FrameGate.h"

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

} // namespace

bool SliceDue()
{
    TEventLoop &loop = EventLoop();
    TSlices &s = Slices();
    const bool testClock = dynamic_cast<TTestEventLoop *>(&loop) != nullptr;
    const bool due = testClock ? ++s.Steps % s.StepsPerSlice == 0
                               : !s.Served || loop.NowMs() - s.ServedAt >= SliceMs;
    if (!due)
        return false;
    s.Served = true;
    s.ServedAt = loop.NowMs();
    return true;
}

bool ServeSlice()
{
    if (!SliceDue())
        return false;
    EventLoop().ProcessMessages();
    Slices().ServedAt = EventLoop().NowMs();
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
    const int64_t left = FShown ? FShownAt + FrameMs - EventLoop().NowMs() : 0;
    if (left <= 0) {
        ShowNow();
        return;
    }
    if (!FTimer.Enabled()) {
        FTimer.SetInterval(int(left));
        FTimer.SetEnabled(true);
    }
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
