/*
 * Sends lines one at a time. Run puts a wait hook on the port, and SendLines pulls lines through
 * GetNextLine and hands each to SendLine, which cases and filters it, writes it and maps the
 * port's outcome to an end state. FEnd, FLine and FReason record how and where the run ended, and
 * EndMessage turns them into text.
 */
#include "transfer/LineSender.h"

#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "transfer/TransferPort.h"

namespace orv {

bool TLineSender::SendLine(const std::string &Line) {
    std::string cased = CasedLine(Line, FOptions);
    if (OnSending)
        OnSending(cased);
    auto wire = WireText(cased, FOptions);
    // A line the filter gives no wire text for is not sent, and FEnd is left as it was.
    if (!wire)
        return false;
    TSendOutcome out = FPort.SendString(*wire);
    if (out.Status == TSendStatus::Stopped)
        return false; // Stop or Escape while the port had no room
    if (out.Status == TSendStatus::Stalled) {
        FEnd = TSendEnd::Stalled;
    } else if (out.Status == TSendStatus::Lost || out.Status == TSendStatus::Closed) {
        // A port closed under the send (Stop) is a cancel, not a loss.
        if (out.Status == TSendStatus::Closed && Cancelled())
            return false;
        FEnd = TSendEnd::Lost;
        // A closed port reports no system reason, so a fixed one is given.
        FReason = out.Status == TSendStatus::Closed ? "the port is closed" : out.Reason;
    }
    return FEnd == TSendEnd::Completed;
}

void TLineSender::ServeInput() {
    EventLoop().ProcessMessages();
    if (EventLoop().KeyDown(VK_ESCAPE) && Cancel)
        *Cancel = true;
}

TSendEnd TLineSender::Run() {
    // A line may wait long for write room on a slow or held line: Stop and
    // Escape are served while it waits, not only between lines.
    FPort.OnWaitForRoom = [this] {
        ServeInput();
        return !Cancelled();
    };
    TSendEnd end = SendLines();
    FPort.OnWaitForRoom = nullptr;
    return end;
}

TSendEnd TLineSender::SendLines() {
    FEnd = TSendEnd::Completed;
    FLine = 0;
    int sent = 0;
    std::string line;
    bool last = false;
    while (!Cancelled()) {
        line.clear();
        // The last line is still filled in. It is sent after the loop, so it gets no OnSent count
        // and no confirmation.
        last = !GetNextLine(line);
        ++FLine;
        if (last)
            break;
        // The count grows before the send, so OnSent includes a line even if sending it then
        // fails.
        sent += int(line.size());
        if (OnSent)
            OnSent(sent);
        bool went = SendLine(line);
        if (FEnd != TSendEnd::Completed)
            return FEnd;
        ServeInput();
        // The confirmation follows only a line that went out. Declining it sets the cancel flag
        // when one is given.
        if (LineByLine && went && !Cancelled() &&
            MessageDlg("Confirm", "Press OK to send next line", mtConfirmation, mbOKCancel) !=
                mrOk &&
            Cancel)
            *Cancel = true;
    }
    if (Cancelled())
        return FEnd = TSendEnd::Cancelled;
    // A stall or loss on the final line sets FEnd, which is returned below.
    SendLine(line);
    // A Stopped final line (cancelled while waiting for room) leaves FEnd at Completed, so it is
    // reported here as Cancelled.
    if (FEnd == TSendEnd::Completed && Cancelled())
        return FEnd = TSendEnd::Cancelled;
    if (FEnd == TSendEnd::Completed)
        EventLoop().ProcessMessages();
    return FEnd;
}

std::string TLineSender::EndMessage() const {
    switch (FEnd) {
    case TSendEnd::Completed:
        return "";
    case TSendEnd::Cancelled:
        return "Data transfer cancelled by user !";
    case TSendEnd::Stalled:
        return "Data transfer stopped at line " + std::to_string(FLine) +
               ": the COM port takes no data !";
    case TSendEnd::Lost:
        return "COM port lost: " + FReason + " !";
    }
    return "";
}

} // namespace orv
