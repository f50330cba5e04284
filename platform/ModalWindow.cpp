#include "platform/ModalWindow.h"

namespace orv {

namespace {

int gModalDepth = 0;
int gReportDepth = 0;
std::function<bool()> gProbe;

} // namespace

// A report box counts once in each depth; a window opened inside it counts
// in the first only. The window system's answer cannot tell them apart, so
// it is asked only when no report box stands.
bool ModalWindowOpen()
{
    if (gModalDepth > gReportDepth)
        return true;
    return gReportDepth == 0 && gProbe && gProbe();
}

void SetModalWindowProbe(std::function<bool()> Probe) { gProbe = std::move(Probe); }

TModalWindowScope::TModalWindowScope() { ++gModalDepth; }

TModalWindowScope::~TModalWindowScope() { --gModalDepth; }

TReportBoxScope::TReportBoxScope() { ++gReportDepth; }

TReportBoxScope::~TReportBoxScope() { --gReportDepth; }

} // namespace orv
