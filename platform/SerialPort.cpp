/*
 * Drives a POSIX serial device through one file descriptor, FHandle. Open takes the device
 * non-blocking and exclusive. Apply turns TSerialSettings into termios flags through LineFlags and
 * a rate code from FixedRates, and the read, write, wait and modem-line methods all work on that
 * descriptor. Each method checks FHandle first, so a call on a closed port returns a failure value
 * instead of touching a descriptor. When the device refuses a whole set of settings,
 * RefusedSetting tries one setting at a time and Apply records the one it blames in FRefused.
 */
#include "platform/SerialPort.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace orv {

namespace {

struct TRate {
    int Baud;
    speed_t Code;
};

// Rates that have a standard termios speed code; any other rate, such as 250000, finds no entry
// here and is left to SetCustomBaud.
const TRate FixedRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// Linear search of FixedRates; on a miss Code is left unwritten, so callers read it only after a
// true return.
bool FixedRate(int Baud, speed_t &Code) {
    for (const TRate &r : FixedRates)
        if (r.Baud == Baud) {
            Code = r.Code;
            return true;
        }
    return false;
}

std::string SystemText(int Code) {
    return std::strerror(Code);
}

// Any count other than 5, 6 or 7 falls to 8 data bits, so 9 would give CS8; Apply has already
// refused counts outside 5..8.
tcflag_t DataSize(int Bits) {
    switch (Bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

void SetParity(termios &T, char Parity) {
    // All parity bits and input parity checking are cleared first, so 'N' or an unknown letter
    // leaves parity off through the early return.
    T.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    T.c_iflag &= ~(INPCK);
    switch (Parity) {
    case 'O':
        T.c_cflag |= PARENB | PARODD;
        break;
    case 'E':
        T.c_cflag |= PARENB;
        break;
    case 'M':
        // CMSPAR fixes the parity bit: with PARODD it is always 1 (mark), without it always 0
        // (space).
        T.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 'S':
        T.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        return;
    }
    // Input parity checking is turned on only for the four parity letters; the default case
    // returns before this line.
    T.c_iflag |= INPCK;
}

} // namespace

// cfmakeraw strips echo, line editing and signal characters; each option after it is both set and
// cleared explicitly, so nothing in a termios read back from the device carries an earlier setting
// through.
void LineFlags(const TSerialSettings &S, termios &T) {
    ::cfmakeraw(&T);
    // CLOCAL ignores the carrier line so the port works with no modem attached; without CREAD
    // nothing is received.
    T.c_cflag |= CREAD | CLOCAL;
    T.c_cflag &= ~CSIZE;
    T.c_cflag |= DataSize(S.DataBits);
    SetParity(T, S.Parity);
    // A StopBits of 2 or more gives two stop bits; 0 or 1 gives one.
    if (S.StopBits >= 2)
        T.c_cflag |= CSTOPB;
    else
        T.c_cflag &= ~CSTOPB;
    if (S.RtsCts)
        T.c_cflag |= CRTSCTS;
    else
        T.c_cflag &= ~CRTSCTS;
    if (S.XonXoff)
        T.c_iflag |= IXON | IXOFF;
    else
        T.c_iflag &= ~(IXON | IXOFF | IXANY);
    T.c_cc[VSTART] = 17;
    T.c_cc[VSTOP] = 19;
    // VMIN 0 and VTIME 0 make read return at once with whatever is queued, which lets Read treat 0
    // as nothing waiting.
    T.c_cc[VMIN] = 0;
    T.c_cc[VTIME] = 0;
}

// Closing here ties the descriptor to the object's lifetime; copying is deleted, so two objects
// never close one descriptor.
TSerialPort::~TSerialPort() {
    Close();
}

bool TSerialPort::Open(const std::string &Device, std::string &Error) {
    // A port already open is closed first, so reopening does not leak the earlier descriptor or
    // its exclusive hold.
    Close();
    // O_NONBLOCK keeps open from waiting on the carrier line and makes later reads and writes
    // return at once; O_NOCTTY stops the device from becoming the process's controlling terminal.
    int fd = ::open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Error = Device + ": " + SystemText(errno);
        return false;
    }
    // A device that is not a terminal answers ENOTTY; that case is let through so tcgetattr below
    // can give the clearer error.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        Error = Device + ": " + SystemText(errno);
        ::close(fd);
        return false;
    }
    termios t{};
    // tcgetattr succeeds only on a terminal, so a plain file or other device is refused here and
    // its descriptor closed.
    if (::tcgetattr(fd, &t) != 0) {
        Error = Device + ": not a serial device (" + SystemText(errno) + ")";
        ::close(fd);
        return false;
    }
    FHandle = fd;
    FDevice = Device;
    return true;
}

// The exclusive hold is released before closing; FHandle -1 is what every other method reads as
// closed.
void TSerialPort::Close() {
    if (FHandle < 0)
        return;
    ::ioctl(FHandle, TIOCNXCL);
    ::close(FHandle);
    FHandle = -1;
}

// The device refused the settings as a whole: each line setting in turn is
// put back to the plainest one (no parity, 8 data bits, 1 stop bit, no
// handshaking); the one whose change the device then takes is the one it
// refused. The line is left as it was before.
TLineSetting TSerialPort::RefusedSetting(const TSerialSettings &S, const termios &Before) {
    struct TPlain {
        TLineSetting Setting;
        void (*Make)(TSerialSettings &);
    } const plain[] = {
        {TLineSetting::Parity, [](TSerialSettings &P) { P.Parity = 'N'; }},
        {TLineSetting::DataBits, [](TSerialSettings &P) { P.DataBits = 8; }},
        {TLineSetting::StopBits, [](TSerialSettings &P) { P.StopBits = 1; }},
        {TLineSetting::Handshake, [](TSerialSettings &P) { P.RtsCts = P.XonXoff = false; }},
    };
    TLineSetting refused = TLineSetting::None;
    for (const TPlain &p : plain) {
        // Each trial starts from the full settings and makes just one of them plain. Example:
        // parity 'M' on a device without mark parity fails as a whole; the first trial, with
        // parity 'N', succeeds, and Parity is returned.
        TSerialSettings tried = S;
        p.Make(tried);
        termios t = Before;
        LineFlags(tried, t);
        speed_t code;
        // The fixed rate is set as Apply sets it; a custom rate is not part of these trials.
        if (FixedRate(S.Baud, code)) {
            ::cfsetispeed(&t, code);
            ::cfsetospeed(&t, code);
        }
        // The first trial the device takes ends the search, so the order of plain decides which
        // setting is blamed when more than one trial would succeed.
        if (::tcsetattr(FHandle, TCSANOW, &t) == 0) {
            refused = p.Setting;
            break;
        }
    }
    ::tcsetattr(FHandle, TCSANOW, &Before);
    return refused;
}

bool TSerialPort::Apply(const TSerialSettings &S, std::string &Error) {
    // Reset on every call, so Refused() describes only the latest Apply.
    FRefused = TLineSetting::None;
    if (FHandle < 0) {
        Error = "the port is not open";
        return false;
    }
    if (S.DataBits < 5 || S.DataBits > 8) {
        Error = "unsupported data size " + IntToStr(S.DataBits);
        return false;
    }
    termios t{};
    if (::tcgetattr(FHandle, &t) != 0) {
        Error = FDevice + ": " + SystemText(errno);
        return false;
    }
    // The settings as read are kept so RefusedSetting can put the line back after its trials.
    const termios t0 = t;
    LineFlags(S, t);
    speed_t code;
    bool fixed = FixedRate(S.Baud, code);
    if (fixed) {
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
    }
    if (::tcsetattr(FHandle, TCSANOW, &t) != 0) {
        Error = FDevice + ": " + SystemText(errno);
        FRefused = RefusedSetting(S, t0);
        // Only a parity refusal gets its own wording; other refusals keep the system's error text.
        if (FRefused == TLineSetting::Parity)
            Error = FDevice + ": the parity " + std::string(1, S.Parity) + " is not supported";
        return false;
    }
    // A rate outside the table goes through the custom-rate call only after the other flags were
    // accepted.
    if (!fixed && !SetCustomBaud(FHandle, S.Baud)) {
        Error = FDevice + ": the rate " + IntToStr(S.Baud) + " is not supported";
        FRefused = TLineSetting::Rate;
        return false;
    }
    ::tcflush(FHandle, TCIOFLUSH);
    return true;
}

int TSerialPort::Read(uint8_t *Buffer, int Size) {
    if (FHandle < 0)
        return -1;
    ssize_t n = ::read(FHandle, Buffer, size_t(Size));
    if (n >= 0)
        return int(n);
    // EAGAIN means nothing is queued on the non-blocking descriptor, and EINTR means a call cut
    // short by a signal; both count as 0 bytes so callers just try again, and any other error
    // gives -1.
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

int TSerialPort::Write(const uint8_t *Buffer, int Count) {
    if (FHandle < 0)
        return -EBADF;
    ssize_t n = ::write(FHandle, Buffer, size_t(Count));
    if (n >= 0)
        return int(n);
    // The negated errno lets a caller tell errors apart (EIO comes back as -EIO), while 0 means
    // the device took nothing now.
    return errno == EAGAIN || errno == EINTR ? 0 : -errno;
}

bool TSerialPort::WaitReadable(int TimeoutMs, int WakeHandle) {
    if (FHandle < 0)
        return false;
    pollfd p[2] = {{FHandle, POLLIN, 0}, {WakeHandle, POLLIN, 0}};
    // With no WakeHandle only the first entry is passed, so poll never sees the -1 descriptor.
    int count = WakeHandle >= 0 ? 2 : 1;
    // A timeout, a poll error and an interrupted wait all read as no input.
    if (::poll(p, nfds_t(count), TimeoutMs) <= 0)
        return false;
    if (count == 2 && (p[1].revents & POLLIN)) {
        char drain[64];
        // The wake pipe is read until empty so a single wake does not make later waits return at
        // once; the loop stops only when read returns 0 or fails, so the pipe has to be
        // non-blocking.
        while (::read(WakeHandle, drain, sizeof drain) > 0) {
        }
    }
    // True only when the device itself has input; a wake alone returns false.
    return (p[0].revents & POLLIN) != 0;
}

int TSerialPort::OutQueued() const {
    int queued = 0;
    // A closed port and a failed query both read as 0 queued bytes.
    if (FHandle < 0 || ::ioctl(FHandle, TIOCOUTQ, &queued) != 0)
        return 0;
    return queued;
}

int TSerialPort::InQueued() const {
    int waiting = 0;
    if (FHandle < 0 || ::ioctl(FHandle, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

// Slaves of the pseudo-terminal multiplexer have majors 136 to 143; the
// old BSD slaves (ttyp0 ...) major 3.
bool TSerialPort::IsPseudoTerminal() const {
    struct stat s;
    if (FHandle < 0 || ::fstat(FHandle, &s) != 0 || !S_ISCHR(s.st_mode))
        return false;
    unsigned m = major(s.st_rdev);
    return (m >= 136 && m <= 143) || m == 3;
}

bool TSerialPort::ModemStatus(int &Bits) const {
    // Bits is cleared first, so a false return leaves 0 and never stale lines.
    Bits = 0;
    return FHandle >= 0 && ::ioctl(FHandle, TIOCMGET, &Bits) == 0;
}

void TSerialPort::Flush(bool Input, bool Output) {
    if (FHandle < 0)
        return;
    if (Input && Output)
        ::tcflush(FHandle, TCIOFLUSH);
    else if (Input)
        ::tcflush(FHandle, TCIFLUSH);
    else if (Output)
        ::tcflush(FHandle, TCOFLUSH);
}

bool TSerialPort::SetDTR(bool On) {
    int bit = TIOCM_DTR;
    // TIOCMBIS sets and TIOCMBIC clears only the bits given, leaving the other modem lines as they
    // are.
    return FHandle >= 0 && ::ioctl(FHandle, On ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

bool TSerialPort::SetRTS(bool On) {
    int bit = TIOCM_RTS;
    return FHandle >= 0 && ::ioctl(FHandle, On ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

std::string SerialDevicePath(const std::string &PortName, const std::string &SettingsFile) {
    if (!SettingsFile.empty()) {
        // A mapping in the settings file wins over the COMn rule and can name any port, not only
        // COMn ones.
        std::string mapped = TIniFile(SettingsFile).ReadString("Serial Ports", PortName, "");
        if (!mapped.empty())
            return mapped;
    }
    int32_t n = 0;
    // COM is matched without regard to case and the number must be at least 1: COM3 becomes
    // /dev/ttyS2, while COM0 and COMx are returned as given.
    if (PortName.size() > 3 && SameText(PortName.substr(0, 3), "COM") &&
        TryStrToInt(PortName.substr(3), n) && n >= 1)
        return "/dev/ttyS" + IntToStr(n - 1);
    return PortName;
}

std::vector<std::string> SerialDevices() {
    namespace fs = std::filesystem;
    std::vector<std::string> result;
    std::error_code ec;
    // With ec given, a missing /sys/class/tty yields no entries instead of throwing.
    for (const fs::directory_entry &e : fs::directory_iterator("/sys/class/tty", ec)) {
        // An error inside exists also reads as false, so an entry that cannot be checked is
        // skipped.
        if (!fs::exists(e.path() / "device", ec))
            continue;
        result.push_back("/dev/" + e.path().filename().string());
    }
    // The order is by string, so /dev/ttyS10 comes before /dev/ttyS2.
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace orv
