/*
 * Wraps a polled serial driver so that its line settings are kept as radio-group indexes in
 * section [RS232] of ini_name. LoadSettings reads the six indexes, and ApplyDialogSettings turns
 * them into driver properties. Connect does both before it opens the port, so every connect takes
 * the file's current values. ShowSettingsDialog refreshes the groups from the driver, lets Dialog
 * edit a copy and, only on mrOk, applies the copy and writes it back. Sending, flushing and the
 * open state pass straight to the driver.
 */
#include "links/ComDrv32_Visual.h"

#include "platform/IniFile.h"
#include "platform/MessageService.h"

#include <algorithm>

namespace orv {

namespace {

const char *const Section = "RS232";

// The nine rates of the dialog are the first nine of the driver's table.
constexpr int RateCount = 9;

// Bounds Value to [Low, High]; e.g. Clamp(12, 0, 8) gives 8 and Clamp(-1, 0, 3) gives 0.
int Clamp(int Value, int Low, int High) { return std::min(std::max(Value, Low), High); }

} // namespace

TCommPortDriverVisual::TCommPortDriverVisual()
{
    // Design-time values; every connect replaces them from [RS232].
    FDriver.SetComPort(pnCOM2);
    FDriver.SetComPortSpeed(br19200);
    FDriver.SetComPortHwHandshaking(hhRTSCTS);
    // Forwards each received block to the public OnReceiveData, which is read at call time, so it
    // may be set after construction. The lambda captures this, so the object must not be copied.
    FDriver.OnReceiveData = [this](TObject *Sender, const uint8_t *Data, int Size) {
        if (OnReceiveData)
            OnReceiveData(Sender, Data, Size);
    };
}

TCommPortDriverVisual::~TCommPortDriverVisual() { Disconnect(); }

void TCommPortDriverVisual::LoadSettings()
{
    TIniFile ini(ini_name);
    // The defaults for missing keys match the initial values of TRs232Groups.
    FGroups.ComPortRG = ini.ReadInteger(Section, "com port", 1);
    FGroups.BaudRateRG = ini.ReadInteger(Section, "Baud Rate", 6);
    FGroups.DataBitsRG = ini.ReadInteger(Section, "Data Bits", 3);
    FGroups.ParityRG = ini.ReadInteger(Section, "Parity", 2);
    FGroups.HandshakingRG = ini.ReadInteger(Section, "Hand Shaking", 0);
    FGroups.stop_bits = ini.ReadInteger(Section, "Stop Bits", 2);
    ApplyDialogSettings();
}

// An index outside a group (a hand-edited file) is taken as the group's
// nearest item, as a radio group shows no item past its last. An open port
// takes the six settings in one apply: one refusal, one message.
void TCommPortDriverVisual::ApplyDialogSettings()
{
    FDriver.BeginUpdate();
    // An open port keeps its number; only the line settings below change while it is open.
    if (!FDriver.Connected())
        FDriver.SetComPort(TComPortNumber(Clamp(FGroups.ComPortRG, 0, 3)));
    // Rate indexes past the dialog's nine are clamped: a stored 12 becomes 8, the last rate.
    FDriver.SetComPortSpeed(TComPortBaudRate(Clamp(FGroups.BaudRateRG, 0, RateCount - 1)));
    FDriver.SetComPortDataBits(TComPortDataBits(Clamp(FGroups.DataBitsRG, 0, 3)));
    FDriver.SetComPortParity(TComPortParity(Clamp(FGroups.ParityRG, 0, 4)));
    const int hand = Clamp(FGroups.HandshakingRG, 0, 3);
    // One handshaking group drives two driver settings: 1 gives RTS/CTS only, 2 XON/XOFF only, 3
    // both and 0 neither.
    FDriver.SetComPortHwHandshaking(hand == 1 || hand == 3 ? hhRTSCTS : hhNONE);
    FDriver.SetComPortSwHandshaking(hand == 2 || hand == 3 ? shXONXOFF : shNONE);
    FDriver.SetComPortStopBits(TComPortStopBits(Clamp(FGroups.stop_bits, 0, 2)));
    FDriver.EndUpdate();
}

bool TCommPortDriverVisual::Connect()
{
    // The port map file is SettingsFile, or ini_name when SettingsFile is empty. It is set before
    // the load so the driver has it when Connect opens the port.
    FDriver.SettingsFile = MapFile();
    LoadSettings();
    return FDriver.Connect();
}

void TCommPortDriverVisual::Disconnect() { FDriver.Disconnect(); }

bool TCommPortDriverVisual::Connected() const { return FDriver.Connected(); }

void TCommPortDriverVisual::FlushBuffers(bool Input, bool Output)
{
    FDriver.FlushBuffers(Input, Output);
}

int TCommPortDriverVisual::OutFreeSpace() const { return FDriver.OutFreeSpace(); }

int TCommPortDriverVisual::SendData(const uint8_t *Buffer, int Count)
{
    return FDriver.SendData(Buffer, Count);
}

bool TCommPortDriverVisual::SendString(const std::string &S) { return FDriver.SendString(S); }

void TCommPortDriverVisual::GroupsFromProperties()
{
    FGroups.ComPortRG = int(FDriver.ComPort());
    FGroups.BaudRateRG = int(FDriver.ComPortSpeed());
    FGroups.DataBitsRG = int(FDriver.ComPortDataBits());
    FGroups.ParityRG = int(FDriver.ComPortParity());
    const bool hw = FDriver.ComPortHwHandshaking() == hhRTSCTS;
    const bool sw = FDriver.ComPortSwHandshaking() == shXONXOFF;
    // Reverses the handshaking split in ApplyDialogSettings: both on gives 3, software only 2,
    // hardware only 1 and neither 0.
    FGroups.HandshakingRG = hw && sw ? 3 : sw ? 2 : hw ? 1 : 0;
    FGroups.stop_bits = int(FDriver.ComPortStopBits());
}

int TCommPortDriverVisual::ShowSettingsDialog()
{
    // LoadSettings applies the file first. GroupsFromProperties then reads back what the driver
    // holds, so clamped indexes show as their clamped items.
    LoadSettings();
    GroupsFromProperties();
    TRs232Groups shown = FGroups;
    // With no Dialog set, the result is mrCancel and nothing changes.
    const int result = Dialog ? Dialog(shown) : int(mrCancel);
    if (result != mrOk)
        return result;
    // Only OK copies the edited groups back; on any other result FGroups keeps its values from
    // before the dialog.
    FGroups = shown;
    ApplyDialogSettings();
    TIniFile ini(ini_name);
    // The values written are the dialog's unclamped indexes, not the clamped values the driver
    // received.
    ini.WriteInteger(Section, "com port", FGroups.ComPortRG);
    ini.WriteInteger(Section, "Baud Rate", FGroups.BaudRateRG);
    ini.WriteInteger(Section, "Data Bits", FGroups.DataBitsRG);
    ini.WriteInteger(Section, "Parity", FGroups.ParityRG);
    ini.WriteInteger(Section, "Hand Shaking", FGroups.HandshakingRG);
    ini.WriteInteger(Section, "Stop Bits", FGroups.stop_bits);
    return result;
}

} // namespace orv
