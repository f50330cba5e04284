/*
 * Drives a serial port by polling. Connect turns the port name into a device through the settings
 * file, opens it and applies the line settings, and closes it again if they are refused; only then
 * does the timer start. Each timer tick runs Poll, which reads what is waiting into FBuffer and
 * hands it to OnReceiveData. SendData writes in pieces no larger than the free output space. The
 * line setters apply their value at once while the port is open, unless they are called between
 * BeginUpdate and EndUpdate.
 */
#include "links/ComDrv32.h"

#include "engine/core/Mess.h"
#include "engine/core/NetUtil.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace orv {

namespace {
std::string Tr(const std::string &Text) { return Mess().Translate(Text); }
} // namespace

namespace {

// Indexed by TComPortBaudRate, so the order must match the enum's: br9600 is index 6 and gives
// 9600.
const int RateValues[] = {110,   300,   600,   1200,  2400,  4800,  9600,
                          14400, 19200, 38400, 56000, 57600, 115200};

char ParityLetter(TComPortParity P) {
    static const char letters[] = {'N', 'O', 'E', 'M', 'S'};
    // Indexed by TComPortParity in enum order: ptEVEN (2) gives 'E'.
    return letters[P];
}

// What the operator is told of a line the device would not take: the
// setting it refused, the rate when it cannot be told.
std::string RefusalText(TLineSetting Refused) {
    switch (Refused) {
    case TLineSetting::Parity: return Tr("Parity unsupported");
    case TLineSetting::DataBits: return Tr("Data Bits unsupported");
    case TLineSetting::StopBits: return Tr("Stop Bits unsupported");
    case TLineSetting::Handshake: return Tr("Handshaking unsupported");
    default: return Tr("Baud Rate Number unsupported");
    }
}

// A stalled line is a matter of real time, whatever clock the program runs on.
int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Shared by every driver of the process; being atomic, additions made at the same time are not
// lost.
std::atomic<uint64_t> gTotalSent{0}, gTotalReceived{0};

} // namespace

uint64_t TCommPortDriver::TotalBytesSent() {
    return gTotalSent.load();
}
uint64_t TCommPortDriver::TotalBytesReceived() {
    return gTotalReceived.load();
}

int BaudRateValue(TComPortBaudRate Rate) {
    return RateValues[Rate];
}

TCommPortDriver::TCommPortDriver()
    : FBuffer(size_t(FInBufSize)), FTimer(std::make_unique<TTimer>()) {
    FTimer->OnTimer = [this] { Poll(); };
}

TCommPortDriver::~TCommPortDriver() {
    Disconnect();
}

std::string TCommPortDriver::PortName() const {
    // pnCOM1 is 0, so the name counts from 1: pnCOM3 gives "COM3".
    return "COM" + IntToStr(int(FComPort) + 1);
}

bool TCommPortDriver::Connect() {
    if (Connected())
        return true;
    std::string settings = SettingsFile.empty() ? NetUtil().MainIniFileName() : SettingsFile;
    std::string device = SerialDevicePath(PortName(), settings);
    std::string error;
    if (!FPort.Open(device, error)) {
        MessageDlg("", Tr("Error Locating ") + PortName() + "\n" + error, mtError, mbOK);
        return false;
    }
    // A port whose settings are refused is closed again, so Connected is false after a false
    // return.
    if (!ApplySettings()) {
        FPort.Close();
        return false;
    }
    // The timer starts only once the settings hold.
    RestartTimer();
    return true;
}

void TCommPortDriver::Disconnect() {
    if (!Connected())
        return;
    // The timer stops first; a later Connect starts it again through RestartTimer.
    FTimer->SetEnabled(false);
    FPort.Close();
}

// A pseudo-terminal has no modem lines: DTR is tried and a refusal ignored.
bool TCommPortDriver::ApplySettings() {
    TSerialSettings s;
    s.Baud = BaudRateValue(FSpeed);
    // db5BITS is 0, so db8BITS (3) gives 8.
    s.DataBits = 5 + int(FDataBits);
    s.Parity = ParityLetter(FParity);
    s.StopBits = FStopBits == sb1BITS ? 1 : 2; // 1.5 stop bits run as 2
    s.RtsCts = FHw == hhRTSCTS;
    s.XonXoff = FSw == shXONXOFF;
    // A quarter of the input buffer: 512 with the default 2048.
    s.XonLimit = FInBufSize / 4;
    s.XoffLimit = 1;
    std::string error;
    if (!FPort.Apply(s, error)) {
        MessageDlg("", RefusalText(FPort.Refused()) + "\n" + PortName() + " " + error, mtError,
                   mbOK);
        return false;
    }
    if (EnableDTROnOpen)
        FPort.SetDTR(true);
    return true;
}

void TCommPortDriver::RestartTimer() {
    FTimer->SetEnabled(false);
    // A delay of 0 or less leaves the timer off, for an owner that calls Poll itself; a closed
    // port leaves it off as well.
    if (FPollingDelay <= 0 || !Connected())
        return;
    FTimer->SetInterval(FPollingDelay);
    FTimer->SetEnabled(true);
}

void TCommPortDriver::FlushBuffers(bool Input, bool Output) {
    FPort.Flush(Input, Output);
}

int TCommPortDriver::OutFreeSpace() const {
    if (!Connected())
        return -1;
    // Clamped at 0 when more than FOutBufSize is queued, so SendData waits instead of writing.
    return std::max(0, FOutBufSize - FPort.OutQueued());
}

int TCommPortDriver::SendData(const uint8_t *Buffer, int Count) {
    if (!Connected())
        return 0;
    int written = 0;
    // start is reset after every write, so OutputTimeout measures time without progress: a long
    // send that keeps moving never times out.
    int64_t start = SteadyNowMs();
    while (Count > 0) {
        int free = OutFreeSpace();
        if (free > 0) {
            int n = FPort.Write(Buffer + written, std::min(free, Count));
            if (n < 0)
                return written > 0 ? -written : -1;
            if (n > 0) {
                written += n;
                Count -= n;
                FBytesSent += uint64_t(n);
                gTotalSent += uint64_t(n);
                start = SteadyNowMs();
                continue;
            }
        }
        if (SteadyNowMs() - start > OutputTimeout)
            return written > 0 ? -written : -1;
        // While the queue is full the loop spins, giving up the CPU between checks.
        std::this_thread::yield();
    }
    return written;
}

bool TCommPortDriver::SendString(const std::string &S) {
    if (S.empty())
        return true;
    // True only when every byte went out; an error or time-out returns a negative count, which
    // never equals the size.
    return SendData(reinterpret_cast<const uint8_t *>(S.data()), int(S.size())) == int(S.size());
}

void TCommPortDriver::SetDTR(bool On) {
    FPort.SetDTR(On);
}
void TCommPortDriver::SetRTS(bool On) {
    FPort.SetRTS(On);
}

void TCommPortDriver::Poll() {
    if (!Connected())
        return;
    int n = FPort.Read(FBuffer.data(), int(FBuffer.size()));
    // A read of nothing, or an error, ends the poll without calling the receiver.
    if (n <= 0)
        return;
    // Counted once handed on: a count that has grown means the receiver
    // has the bytes.
    if (OnReceiveData) {
        try {
            OnReceiveData(nullptr, FBuffer.data(), n);
        } catch (...) {
            // A fault in the receiver costs this chunk only.
        }
    }
    // Counted after the receiver returns, even when it threw.
    FBytesReceived += uint64_t(n);
    gTotalReceived += uint64_t(n);
}

bool TCommPortDriver::WaitForData(int Ms, int WakeHandle) {
    return FPort.WaitReadable(Ms, WakeHandle);
}

void TCommPortDriver::SetComPort(TComPortNumber Port) {
    // Ignored while open, since the open device belongs to the old name.
    if (!Connected())
        FComPort = Port;
}

// Each setter keeps its value and, while open and not updating, reapplies every setting; a refusal
// is reported but the value stays.
#define ORV_LINE_SETTER(Name, Type, Field)                                                         \
    void TCommPortDriver::Name(Type Value) {                                                       \
        Field = Value;                                                                             \
        if (Connected() && !FUpdating)                                                             \
            ApplySettings();                                                                       \
    }
ORV_LINE_SETTER(SetComPortSpeed, TComPortBaudRate, FSpeed)
ORV_LINE_SETTER(SetComPortDataBits, TComPortDataBits, FDataBits)
ORV_LINE_SETTER(SetComPortStopBits, TComPortStopBits, FStopBits)
ORV_LINE_SETTER(SetComPortParity, TComPortParity, FParity)
ORV_LINE_SETTER(SetComPortHwHandshaking, TComPortHwHandshaking, FHw)
ORV_LINE_SETTER(SetComPortSwHandshaking, TComPortSwHandshaking, FSw)
#undef ORV_LINE_SETTER

bool TCommPortDriver::EndUpdate() {
    FUpdating = false;
    // A closed port returns true, and the settings are applied at the next Connect.
    return !Connected() || ApplySettings();
}

void TCommPortDriver::SetComPortInBufSize(int Size) {
    // Poll reads into FBuffer, so its size is fixed while open; a size of 0 or less is ignored.
    if (Connected() || Size <= 0)
        return;
    FInBufSize = Size;
    FBuffer.assign(size_t(Size), 0);
}

void TCommPortDriver::SetComPortOutBufSize(int Size) {
    if (!Connected() && Size > 0)
        FOutBufSize = Size;
}

void TCommPortDriver::SetComPortPollingDelay(int Ms) {
    // An unchanged delay returns early and leaves the timer running as it was.
    if (Ms == FPollingDelay)
        return;
    FPollingDelay = Ms;
    RestartTimer();
}

} // namespace orv
