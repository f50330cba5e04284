#pragma once
// Whether a modal window of the operator stands: a box, question or file
// choice of the message service, a dialog inside a TModalWindowScope, or
// one the window system reports (SetModalWindowProbe). Requests from
// outside that open or start a program are refused while one does: what
// the operator decides there is what runs.

#include <functional>

namespace orv {

bool ModalWindowOpen();
// The window system's own answer (a modal dialog however it was shown).
void SetModalWindowProbe(std::function<bool()> Probe);

// Marks a modal window standing for its lifetime.
class TModalWindowScope {
public:
    TModalWindowScope();
    ~TModalWindowScope();
    TModalWindowScope(const TModalWindowScope &) = delete;
    TModalWindowScope &operator=(const TModalWindowScope &) = delete;
};

// A box that only reports (a remote channel's refusal, shown to nobody in
// particular) holds no decision of the operator: inside this scope the
// windows it stands for do not count. One the operator opens from it does.
class TReportBoxScope {
public:
    TReportBoxScope();
    ~TReportBoxScope();
    TReportBoxScope(const TReportBoxScope &) = delete;
    TReportBoxScope &operator=(const TReportBoxScope &) = delete;
};

} // namespace orv
