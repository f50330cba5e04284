/*
 * Wraps the message-driven serial driver behind the transfer port interface. Open maps the line
 * settings onto the driver, SendString writes with the port's time-out and maps the driver's send
 * end to a status, and Read hands on received bytes in order. The driver's callbacks append bytes
 * to FPending and record a failure in FFailure. Read drains FPending before it reports that
 * failure, and Close clears both.
 */
#include "transfer/TransferPort.h"

#include "transfer/TransferLink.h"

#include <algorithm>
#include <cstring>

namespace orv {

TMsgDrvTransferPort::TMsgDrvTransferPort() {
    FDriver.SetInBufSize(unsigned(TTransferLink::InBufSize));
    FDriver.OnReceiveData = [this](TObject *, const uint8_t *Data, unsigned Size) {
        FPending.insert(FPending.end(), Data, Data + Size);
    };
    FDriver.OnPortError = [this](TObject *, const std::string &Reason) { FFailure = Reason; };
}

bool TMsgDrvTransferPort::Open(const std::string &Device, const TSerialSettings &Line,
                               std::string &Error) {
    Close();
    FDriver.SetPortName(Device);
    FDriver.SetBaudRateValue(unsigned(Line.Baud));
    // Data bits are clamped to 5..8 and offset so 5 maps to the enum's first value; for example, 7
    // gives 2.
    FDriver.SetDataBits(TComPortDataBits(std::clamp(Line.DataBits, 5, 8) - 5));
    static const char parities[] = "NOEMS";
    // The parity character's position in the table is the enum value. A zero character is treated
    // as the table's first, and a character not found falls back to index 0.
    const char *p = std::strchr(parities, Line.Parity ? Line.Parity : 'N');
    FDriver.SetParity(TComPortParity(p ? p - parities : 0));
    FDriver.SetStopBits(Line.StopBits == 2 ? sb2BITS : sb1BITS);
    FDriver.SetHwFlow(Line.RtsCts ? hfRTSCTS : hfNONERTSON);
    FDriver.SetSwFlow(Line.XonXoff ? sfXONXOFF : sfNONE);
    if (FDriver.Connect())
        return true;
    Error = FDriver.LastError;
    return false;
}

void TMsgDrvTransferPort::Close() {
    FDriver.Disconnect();
    FPending.clear();
    FFailure.clear();
}

TSendOutcome TMsgDrvTransferPort::SendString(const std::string &Text) {
    TSendOutcome out;
    if (!FDriver.Connected()) {
        out.Status = TSendStatus::Closed;
        return out;
    }
    // The hook is put on the driver only for this send and removed after it.
    FDriver.OnWaitForRoom = OnWaitForRoom;
    out.Written = int(FDriver.SendData(reinterpret_cast<const uint8_t *>(Text.data()),
                                       unsigned(Text.size()), unsigned(OutputTimeoutMs)));
    FDriver.OnWaitForRoom = nullptr;
    if (FDriver.LastSendEnd == sdStalled) {
        out.Status = TSendStatus::Stalled;
    } else if (FDriver.LastSendEnd == sdStopped) {
        out.Status = TSendStatus::Stopped;
    } else if (FDriver.LastSendEnd == sdFailed) {
        out.Status = TSendStatus::Lost;
        out.Reason = FDriver.LastSendError;
    }
    return out;
}

int TMsgDrvTransferPort::Read(uint8_t *Buffer, int Size, std::string &Reason) {
    if (!FDriver.Connected())
        return 0;
    // The driver is polled only when nothing read and no failure are waiting, so earlier bytes go
    // out before new ones are fetched.
    if (FPending.empty() && FFailure.empty())
        FDriver.Poll();
    // What came before a failure is handed on first.
    if (FPending.empty()) {
        if (FFailure.empty())
            return 0;
        Reason = FFailure;
        return -1;
    }
    int n = std::min(Size, int(FPending.size()));
    std::copy_n(FPending.begin(), n, Buffer);
    FPending.erase(FPending.begin(), FPending.begin() + n);
    return n;
}

} // namespace orv
