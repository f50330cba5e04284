/*
 * Finds and prepares a motion controller on a serial port. TGetMintVer opens the port and sends a
 * frame or line. Wait then polls the driver and the event loop until the installed receive handler
 * sets FFound or the controller clock passes the deadline. The handler in force (VersionBytes,
 * ReadComms' collector, or ReplyBytes with FTerminator and FTerminatorChar) decides what ends each
 * wait. ProbeMintController runs the order: locate the controller, load its program when needed,
 * compare program versions, send the start frame and read the current tool. Without a view, every
 * display call does nothing.
 */
#include "links/GetMintVersion.h"

#include "engine/core/Mess.h"
#include "links/LineTiming.h"
#include "links/LowLevel.h"
#include "links/MachLink.h"
#include "links/MsgDrv.h"
#include "links/ReplyLimit.h"
#include "links/StdMint.h"
#include "machine/Read_Machinedata_file.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <vector>

namespace orv {

namespace {
std::string Tr(const std::string &Text) { return Mess().Translate(Text); }
} // namespace

namespace {

// The factory lives in a function-local static, so SetMintInfoViewFactory affects only TGetMintVer
// objects made after it is called.
TMintInfoViewFactory &ViewFactory() {
    static TMintInfoViewFactory factory;
    return factory;
}

// Control bytes below 14 are never stored as text: STX, ETX, LF and CR are left out, though the
// handlers still test for them.
bool IsTextByte(uint8_t B) {
    return B >= 14 && B <= 132;
}

// Only these three spellings match; "lOAD" would not.
bool IsLoadLine(const std::string &Line) {
    return Line.find("LOAD") != std::string::npos || Line.find("load") != std::string::npos ||
           Line.find("Load") != std::string::npos;
}

const std::string CtrlZ(1, char(frames::CtrlZ));

} // namespace

void SetMintInfoViewFactory(TMintInfoViewFactory Factory) {
    ViewFactory() = std::move(Factory);
}

// A view passed in wins; otherwise the factory makes one when it is set, else FView stays null.
TGetMintVer::TGetMintVer(std::unique_ptr<TMintInfoView> View)
    : FDriver(std::make_unique<TMsgCommPortDriver>()), FView(std::move(View)) {
    if (!FView && ViewFactory())
        FView = ViewFactory()();
}

TGetMintVer::~TGetMintVer() {
    FDriver->Disconnect();
}

void TGetMintVer::Show(bool Visible) {
    if (FView)
        FView->SetVisible(Visible);
}
void TGetMintVer::Display(const std::string &Text) {
    if (FView)
        FView->SetText(Text);
}
void TGetMintVer::Gauge(int Percent) {
    // Percentages are held to 0..100, so DownloadProgram's byte count over 65 never shows above
    // 100.
    if (FView)
        FView->SetGauge(std::clamp(Percent, 0, 100));
}

// ---------------------------------------------------------------- port

bool TGetMintVer::OpenPort(int Port) {
    TMsgCommPortDriver &d = *FDriver;
    // Opening always drops an earlier connection first, so each QueryVersion inside
    // FindMachinePort starts on a fresh port.
    d.Disconnect();
    FPort = Port;
    d.SettingsFile = SettingsFile;
    // Ports 1 to 16 go by number; any other number goes by name, e.g. 20 opens "COM20".
    if (Port >= 1 && Port <= 16)
        d.SetPort(msgdrv::TPortNumber(Port));
    else
        d.SetPortName("COM" + IntToStr(Port));
    d.SetHwFlow(hfNONE);
    d.SetDataBits(db8BITS);
    d.SetParity(ptNONE);
    d.SetBaudRate(msgdrv::br19200);
    d.SetStopBits(sb2BITS);
    d.SetInBufSize(128);
    d.SetOutBufSize(128);
    d.SetPollingDelay(0);
    // Every open installs the version collector; callers that need ReplyBytes or the comms
    // collector install theirs after this call.
    d.OnReceiveData = [this](TObject *, const uint8_t *Data, unsigned Size) {
        VersionBytes(Data, Size);
    };
    if (!d.Connect())
        return false;
    d.FlushBuffers(true, true);
    return true;
}

// ---------------------------------------------------------------- waits

void TGetMintVer::StartTimer(int IntervalMs) {
    // FInterval keeps the length so SendAndWait can start the timer again with the same interval.
    FInterval = IntervalMs;
    FTimedOut = false;
    FTimerOn = true;
    FDeadline = ControllerClockMs() + IntervalMs;
}

// Reads the driver and serves the queue until the answer or the timer.
void TGetMintVer::Wait() {
    // With no StartTimer before it, FTimerOn is false and only an answer ends the loop. Both flags
    // are cleared on exit, so the outcome is read from FFound.
    while (!FTimedOut && !FFound) {
        FDriver->Poll();
        if (FFound)
            break;
        EventLoop().WaitMessages(1);
        if (FTimerOn && ControllerClockMs() >= FDeadline)
            FTimedOut = true;
    }
    FTimerOn = false;
    FTimedOut = false;
}

bool TGetMintVer::SendAndWait(const std::string &Text) {
    // The timer restarts with the last FInterval set, e.g. 12000 ms for the run command in
    // DownloadProgram.
    StartTimer(FInterval);
    FFound = false;
    // FReply is cleared so ReplyBytes looks for the terminator only in this send's answer.
    FReply.clear();
    FDriver->SendString(Text);
    Wait();
    return FFound;
}

// A framed answer ends at its ETX: the check byte after it is no text,
// even a printable one ("vn2.0" and the check "." would read as 2.0.).
void TGetMintVer::VersionBytes(const uint8_t *Data, unsigned Size) {
    // FEtxSeen stays set across calls until QueryVersion clears it, so bytes after the first ETX
    // of an answer are ignored.
    for (unsigned i = 0; i < Size && !FEtxSeen; ++i) {
        uint8_t b = Data[i];
        if (IsTextByte(b))
            FReceived += char(b);
        if (b == frames::ETX)
            FFound = FEtxSeen = true;
        // An unframed "ver" answer has no ETX: a line feed after text that holds MINT, in any
        // case, ends the wait.
        if (b == '\n' && UpperCase(FReceived).find("MINT") != std::string::npos)
            FFound = true;
    }
    KeepReplyTail(FReceived);
    Display(FReceived);
}

void TGetMintVer::ReplyBytes(const uint8_t *Data, unsigned Size) {
    for (unsigned i = 0; i < Size && !FFound; ++i) {
        uint8_t b = Data[i];
        if (IsTextByte(b))
            FReply += char(b);
        // With FTerminator empty and FTerminatorChar 0 no rule applies and only the timer ends the
        // wait. With FTerminator set, that text in the kept tail ends it. With a nonzero
        // FTerminatorChar, a line feed, a byte of 128 or more, or that char ends it.
        if ((b == '\n' && FTerminator.empty() && FTerminatorChar != 0) ||
            (!FTerminator.empty() && FReply.find(FTerminator) != std::string::npos) ||
            (b >= 128 && FTerminatorChar != 0) || (FTerminatorChar != 0 && b == FTerminatorChar))
            FFound = true;
        // The terminator is looked for in the newest bytes only.
        TrimReplyTail(FReply);
    }
    KeepReplyTail(FReply);
}

// ---------------------------------------------------------------- version

void TGetMintVer::QueryVersion(int Port, bool Framed, bool ShowIt, std::string &Reply) {
    if (ShowIt)
        Show(true);
    Display(Tr("Locating Mint On COM:") + IntToStr(Port) + " . . .");
    DelayMs(100);
    Reply.clear();
    FReceived.clear();
    // The flags are cleared before the port opens so an earlier query's answer cannot end this
    // wait.
    FTimedOut = FFound = FEtxSeen = false;
    Gauge(0);
    if (OpenPort(Port)) {
        // No answer within 1000 ms on the controller clock, or a port that fails to open, gives
        // NotConnected.
        StartTimer(1000);
        if (Framed) {
            Gauge(33);
            // With channel 6 the framed query is EOT "VN6" ENQ.
            FDriver->SendString(frames::ReadFrame("VN", 6, ""));
        } else {
            Gauge(66);
            FDriver->SendString("ver\r\n");
        }
        Wait();
    }
    if (!FFound) {
        Reply = NotConnected;
        return;
    }
    Gauge(100);
    // The version text is capped at 255 characters.
    Reply = FReceived.substr(0, 255);
    Display(Tr("Found Mint On COM:") + IntToStr(Port));
    if (ShowIt)
        DelayMs(800);
}

int TGetMintVer::FindMachinePort(std::string &Reply) {
    Show(true);
    // Each port is tried framed first and then as plain "ver". The first port that answers is
    // returned with its version in Reply; -1 when none of 1 to 8 does.
    for (int n = 1; n <= 8; ++n) {
        Display(Tr("Trying M/C on Comm:") + IntToStr(n));
        QueryVersion(n, true, false, Reply);
        if (Reply == NotConnected)
            QueryVersion(n, false, false, Reply);
        if (Reply != NotConnected)
            return n;
    }
    return -1;
}

int TGetMintVer::ControlTypeOf(const std::string &Version) {
    std::string v = UpperCase(Version);
    // "Mint v2.0.5" upper-cased holds "2.0." and gives 0; "MINT 2.1" gives 6, as does any text
    // without "2.0/" or "2.0.".
    return v.find("2.0/") != std::string::npos || v.find("2.0.") != std::string::npos ? 0 : 6;
}

// ---------------------------------------------------------------- comms

// The reply is STX text ETX and its check byte (status bytes, bit 7 set,
// may come between them and are no part of it). A reply whose check byte
// does not match its text, or whose text is no number, gives -1: a byte
// changed on the line would otherwise read as another version.
long double TGetMintVer::ReadComms(int Index) {
    std::string raw;
    // Bytes with bit 7 set are dropped. Collection stops once one byte follows the first ETX, so
    // the check byte is the last byte of raw.
    FDriver->OnReceiveData = [this, &raw](TObject *, const uint8_t *Data, unsigned Size) {
        for (unsigned i = 0; i < Size && !FFound; ++i) {
            if (Data[i] & 0x80)
                continue;
            raw += char(Data[i]);
            size_t etx = raw.find(char(frames::ETX));
            FFound = etx != std::string::npos && raw.size() > etx + 1;
        }
        KeepReplyTail(raw);
    };
    FTerminator.clear();
    // FTerminatorChar stays ETX after this read and shapes later ReplyBytes waits.
    FTerminatorChar = frames::ETX;
    FDriver->FlushBuffers(true, false);
    // For entry 31 the frame is EOT "MB631" ENQ.
    bool found = SendAndWait(frames::ReadFrame("MB", 6, IntToStr(Index)));
    // Later waits (the start frame's) keep the reply collector, as before.
    FDriver->OnReceiveData = [this](TObject *, const uint8_t *Data, unsigned Size) {
        ReplyBytes(Data, Size);
    };
    size_t stx = raw.find(char(frames::STX));
    // Without an STX the whole of raw is kept in FReply, for ReadCommsChecked's message.
    FReply = stx == std::string::npos ? raw : raw.substr(stx + 1);
    if (!found || stx == std::string::npos)
        return -1;
    std::string text = FReply.substr(0, FReply.find(char(frames::ETX)));
    char check = FReply.back();
    double value = 0;
    // Text "mb12.5" with a matching check byte gives 12.5; a bad check byte or text not starting
    // "mb" gives -1.
    if (frames::Check(text + char(frames::ETX)) != uint8_t(check) || text.rfind("mb", 0) != 0 ||
        !TryStrToFloat(text.substr(2), value))
        return -1;
    return value;
}

long double TGetMintVer::ReadCommsChecked(int Index) {
    // Up to three reads are made, with the message queue served between them. The first value
    // other than -1 is returned; otherwise the error box is shown and -1 returned.
    for (int attempt = 0; attempt < 3; ++attempt) {
        long double value = ReadComms(Index);
        if (value != -1)
            return value;
        EventLoop().ProcessMessages();
    }
    MessageDlg("",
               Tr("The controller gave no good answer to the read of comms ") + IntToStr(Index) +
                   Tr(" in 3 reads (") +
                   (FReply.empty() ? Tr("nothing came")
                                   : Tr("the last: ") + frames::Printable(FReply)) +
                   Tr("); the connection failed."),
               mtError, mbOK);
    return -1;
}

int TGetMintVer::ReadCurrentTool() {
    // The first read's value is dropped. The second, rounded to the nearest integer, is the tool;
    // a failed read gives -1.
    ReadComms(7);
    return int(std::lround(double(ReadComms(7))));
}

void TGetMintVer::SendStartFrame() {
    // FTerminator is cleared, so the wait ends by ReplyBytes' rules with the FTerminatorChar left
    // by earlier steps, e.g. ETX after ReadComms.
    FFound = false;
    StartTimer(1000);
    FTerminator.clear();
    FDriver->SendString(frames::WriteFrame("M3", 1, "2"));
    Wait();
}

// ---------------------------------------------------------------- download

// Both kinds of chip take one of the two forms of the mode frame.
void TGetMintVer::SendModeFrames() {
    // With FTerminator empty and FTerminatorChar 0 nothing but the timer ends these waits, so each
    // of the four sends lasts a full FInterval.
    FTerminator.clear();
    FTerminatorChar = 0;
    const std::string enq(1, char(frames::ENQ));
    std::string lengthForm;
    lengthForm += char(frames::EOT);
    lengthForm += "M31";
    lengthForm += char(34);
    lengthForm += "0";
    lengthForm += char(frames::ETX);
    lengthForm += char(frames::Check(lengthForm));
    // The order is the write frame M3, channel 1, payload "0", then an ENQ, the length form and an
    // ENQ; no reply is examined.
    for (const std::string &text : {frames::WriteFrame("M3", 1, "0"), enq, lengthForm, enq})
        SendAndWait(text);
}

bool TGetMintVer::DownloadProgram(int Port, const std::string &FileName, bool) {
    Show(true);
    long long sent = 0;
    Gauge(0);
    Display(Tr("Download To COM:") + IntToStr(Port) + " . . .");
    DelayMs(100);
    std::vector<std::string> lines;
    // A missing or unreadable file, or a port that fails to open, returns false before anything is
    // sent.
    if (!FileExists(FileName) || !ReadProgramLines(FileName, lines))
        return false;
    if (!OpenPort(Port))
        return false;
    // This is installed after OpenPort, which set the version collector.
    FDriver->OnReceiveData = [this](TObject *, const uint8_t *Data, unsigned Size) {
        ReplyBytes(Data, Size);
    };
    SendModeFrames();
    DelayMs(50);
    FTerminatorChar = 0;
    FTerminator = ">";
    Display(Tr("Downloading . . ."));
    for (const std::string &line : lines) {
        // The gauge counts 65 bytes a percent, so 3250 bytes sent shows 50. Empty lines are
        // skipped and not counted.
        Gauge(int(sent / 65));
        if (line.empty())
            continue;
        // A line starting with "|" is not sent. It closes the block with Ctrl-Z and a line feed,
        // then waits for ">" again.
        if (line[0] == '|') {
            FTerminator = ">";
            SendAndWait(CtrlZ + "\n");
            continue;
        }
        // After a load line FTerminator is empty, so the following lines go without any wait until
        // a "|" line.
        if (!IsLoadLine(line)) {
            if (!FTerminator.empty())
                SendAndWait(line + "\n");
            else
                FDriver->SendString(line + "\n");
        } else {
            FTerminator = "LOAD";
            SendAndWait(line + "\n");
            FTerminator.clear();
        }
        sent += (long long)line.size();
    }
    // A block still open after the last line (a load line with no "|" after it) is closed the same
    // way, with CR LF.
    if (FTerminator != ">") {
        FTerminator = ">";
        SendAndWait(CtrlZ + "\r\n");
    }
    Display(Tr("Starting . . ."));
    // The run command waits up to 12 s for "Corvane". The result is whether it came, and the
    // interval goes back to 1000 ms.
    FTerminator = "Corvane";
    FInterval = 12000;
    Gauge(100);
    bool started = SendAndWait("run\r\n");
    FInterval = 1000;
    Gauge(0);
    Display(Tr("Running . . ."));
    DelayMs(500);
    return started;
}

int TGetMintVer::FileVersion(const std::string &FileName, int N) {
    std::vector<std::string> lines;
    if (!FileExists(FileName) || !ReadProgramLines(FileName, lines))
        return 0;
    // Lines are sorted, so the first matching line in sort order is used, not the first in the
    // file.
    std::sort(lines.begin(), lines.end());
    std::string key = "COMMS(" + IntToStr(N) + ")";
    for (const std::string &line : lines) {
        // The key is matched on the upper-cased line: "comms(31) = 4" matches "COMMS(31)".
        if (UpperCase(line).find(key) == std::string::npos)
            continue;
        // A line that assigns nothing gives no version.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return 0;
        // The first run of digits after "=" is the version: "COMMS(31)=v12a" gives 12,
        // "COMMS(32)=4.5" gives 4, and no digits gives 0.
        size_t at = eq + 1;
        while (at < line.size() && !std::isdigit(uint8_t(line[at])))
            ++at;
        size_t end = at;
        while (end < line.size() && std::isdigit(uint8_t(line[end])))
            ++end;
        return end > at ? StrToIntDef(line.substr(at, end - at), 0) : 0;
    }
    return 0;
}

bool TGetMintVer::CheckProgramVersion(int Port, const std::string &FileName, bool OldFirmware) {
    Display(Tr("Comparing Mint File Versions . . ."));
    DelayMs(200);
    if (!OpenPort(Port))
        return false;
    FDriver->FlushBuffers(true, false);
    // The first read of each entry is not used; the checked read that follows gives the version.
    ReadComms(31);
    EventLoop().ProcessMessages();
    long double major = ReadCommsChecked(31);
    if (major == -1)
        return false;
    FDriver->FlushBuffers(true, false);
    DelayMs(50);
    ReadComms(32);
    long double minor = ReadCommsChecked(32);
    if (minor == -1)
        return false;
    // Versions are rounded, so 2.6 reads as 3.
    int runMajor = int(std::lround(double(major))), runMinor = int(std::lround(double(minor)));
    // "NONE" names no file: the machine keeps its program and nothing is said.
    if (SameText(ExtractFileName(FileName), "NONE"))
        return true;
    if (!FileExists(FileName)) {
        MessageDlg("",
                   Tr("The Mint program file ") + FileName +
                       Tr(" is missing: the program running on the machine is kept."),
                   mtWarning, mbOK);
        return true;
    }
    int fileMajor = FileVersion(FileName, 31), fileMinor = FileVersion(FileName, 32);
    if (runMajor == fileMajor && runMinor == fileMinor)
        return true;
    std::string text =
        Tr("PC Mint Version (on hard disk) = ") + IntToStr(fileMajor) + "." + IntToStr(fileMinor) +
        "\n\r" + Tr("Mint Card Version (on machine) = ") + IntToStr(runMajor) + "." +
        IntToStr(runMinor) + "\n\r\n\r" +
        Mess().Translate(
            "Mint program on machine is different - download the new one from the PC ?");
    // Declining keeps the machine's program and still returns true. Only a port failure, a failed
    // read or a failed download returns false.
    if (MessageDlg("", text, mtConfirmation, mbYesNo) != mrYes)
        return true;
    if (DownloadProgram(Port, FileName, OldFirmware))
        return true;
    MessageDlg("", Tr("Download of Mint file ") + FileName + Tr(" to COM") + IntToStr(Port) + Tr(" failed"),
               mtError, mbOK);
    return false;
}

// ---------------------------------------------------------------- link

bool ProbeMintController(TRead_Machinedata_file &MachineData, const std::string &SettingsFile,
                         int &ControlType, std::string &VersionText, int &InitialTool) {
    TGetMintVer probe;
    probe.SettingsFile = SettingsFile;
    int port = MachineData.Communications.ComPort;
    const std::string &file = MachineData.Communications.MintFile;
    // The first try is a framed query with no view shown.
    probe.QueryVersion(port, true, false, VersionText);
    // A damaged answer (its end lost) is asked for again, three times in all.
    for (int again = 0; again < 2 && VersionText == NotConnected && probe.VersionTextCame(); ++again)
        probe.QueryVersion(port, true, false, VersionText);
    // If still unanswered, a plain "ver" query runs with the view shown, then a scan of ports 1 to
    // 8. A port found by the scan is saved to the machine data.
    if (VersionText.find(NotConnected) != std::string::npos) {
        probe.QueryVersion(port, false, true, VersionText);
        if (VersionText.find(NotConnected) != std::string::npos) {
            port = probe.FindMachinePort(VersionText);
            if (port < 1) {
                MessageDlg("", Tr("Machine not found !"), mtError, mbOK);
                return false;
            }
            SaveComPort(MachineData, port);
        } else if (!probe.DownloadProgram(port, file,
                                          TGetMintVer::ControlTypeOf(VersionText) == 0)) {
            MessageDlg("", Tr("Download of Mint file ") + file + Tr(" to COM") + IntToStr(port) + Tr(" failed"),
                       mtError, mbOK);
            return false;
        }
    }
    ControlType = TGetMintVer::ControlTypeOf(VersionText);
    if (!probe.CheckProgramVersion(port, file, ControlType == 0))
        return false;
    probe.SendStartFrame();
    // The tool is read after the start frame has gone; a failed read gives -1.
    InitialTool = probe.ReadCurrentTool();
    return true;
}

} // namespace orv
