/*
 * A control panel presenter that keeps everything the panel shows in one view state, FShown, and
 * leaves drawing to a separate view. The engine-side setters hand their value to the base panel,
 * rebuild the texts that depend on it and end in Changed, which refreshes the form and fires
 * OnViewChanged. Operator actions (pages, sliders, keys, menus, buttons) change the shown state at
 * once but only ask the engine through the Request calls; the page itself follows when the engine
 * reports the new mode. The jog feed slider maps to a feed along an exponential curve. An MDI
 * input exists only in MDI mode and is registered with MDISourceIP for as long as it lives.
 */
#include "machine/ControlPanelStd.h"

#include "engine/chain/MDIInput.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "machine/JogKeyTable.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orv {

namespace {

// Euler's number, the base of the jog feed curve below.
constexpr double E = 2.718281828459045;
constexpr int StepCount = 7;
// The seven jog increments by slider position, in mm for metric and in inches for inch; the text
// tables must stay index for index with these.
constexpr double MetricSteps[StepCount] = {0.01, 0.05, 0.1, 0.5, 1, 5, 10};
constexpr double InchSteps[StepCount] = {0.001, 0.005, 0.01, 0.05, 0.1, 0.25, 0.5};
constexpr const char *MetricStepTexts[StepCount] = {"0.01", "0.05", "0.1", "0.5", "1", "5", "10"};
constexpr const char *InchStepTexts[StepCount] = {"0.001", "0.005", "0.01", "0.05",
                                                  "0.1",   "0.25",  "0.5"};
// The override bar limits, the same ranges the machine holds its feed (0..150) and speed (50..120)
// overrides to.
constexpr int FeedBarMax = 150;
constexpr int SpindleBarMin = 50;
constexpr int SpindleBarMax = 120;
constexpr int OverrideKeyStep = 5;
// How long the first status line stays up in SetEstop and SetSafe before the other state's line
// replaces it.
constexpr int StatusSettleMs = 200;
// Largest raw TColor difference at which a picked colour counts as too close to the other readout
// colour.
constexpr int BackgroundNear = 6;
constexpr int DigitsNear = 10;
// Colours hold red in the low byte and blue in the high byte, so 255 is red and 0xFF0000 blue.
constexpr TColor Red = 255, Green = 0x8000, Blue = 0xFF0000, Black = 0;

// Jog keys in the order they are tested, with the jog button each sends.
constexpr std::pair<int, uint8_t> JogKeyButtons[] = {
    {TJogKeyTable::XPlus, 0}, {TJogKeyTable::XMinus, 1}, {TJogKeyTable::YPlus, 2},
    {TJogKeyTable::YMinus, 3}, {TJogKeyTable::ZMinus, 5}, {TJogKeyTable::ZPlus, 4}};

// Out-of-range slider or ini positions pick the nearest end step instead of reading past the
// tables.
int ClampStep(int Position) { return std::clamp(Position, 0, StepCount - 1); }

std::string Translate(const std::string &Text) { return Mess().Translate(Text); }

// The homing rule: X, Y and Z homed one by one, a home-all, or an XY homing plus Z.
bool Homed(bool X, bool Y, bool Z, bool XY, bool All) { return (X && Y && Z) || All || (XY && Z); }

} // namespace

// Field order of TModePage, as used in SetMachineMode: page, then the M code, tool change, turbo,
// Z offsets and coolant buttons. Modes with no page return false and leave the shown page alone.
bool ModePage(TMachineMode Mode, TModePage &Page)
{
    switch (Mode) {
    case modeHome: Page = {pgHome, true, false, false, false, false}; return true;
    case modeJog:
    case modeIncJog: Page = {pgJog, true, true, false, true, true}; return true;
    case modeAuto: Page = {pgAuto, false, false, true, false, true}; return true;
    case modeMDI: Page = {pgMDI, true, true, false, true, true}; return true;
    default: return false;
    }
}

// feed = max * (e^(p/max) - 1) / (e - 1), so slider 0..max gives feed 0..max with fine steps at
// low feeds. With max 3000 and position 1500: (1.6487 - 1) * 3000 / 1.7183 = 1133.
int JogFeedFromPosition(int Position, int JogRapidFeed)
{
    if (JogRapidFeed <= 0)
        return 0;
    double max = JogRapidFeed;
    return Round((std::exp(Position / max) - 1) * max / (E - 1));
}

// The inverse of JogFeedFromPosition: position = max * ln((e - 1) * feed / max + 1); feed 1133 at
// max 3000 gives ln(1.649) * 3000 = 1500. A negative feed that would leave nothing to take the log
// of yields 0.
int JogPositionFromFeed(int Feed, int JogRapidFeed)
{
    if (JogRapidFeed <= 0)
        return 0;
    double max = JogRapidFeed;
    double inner = (E - 1) * Feed / max + 1;
    if (inner <= 0)
        return 0;
    return Round(std::log(inner) * max);
}

// Inch steps are returned in mm: inch position 4 is 0.1 * 25.4 = 2.54 mm.
double JogStepMm(int Position, TUnits Units)
{
    int p = ClampStep(Position);
    return Units == Inch ? InchSteps[p] * 25.4 : MetricSteps[p];
}

std::string JogStepText(int Position, TUnits Units)
{
    int p = ClampStep(Position);
    return Units == Inch ? InchStepTexts[p] : MetricStepTexts[p];
}

// Inverts all 24 colour bits, sets the middle byte full, then multiplies by 16 (a four-bit shift)
// and keeps 24 bits. White 0xFFFFFF gives 0x00FF00, then 0x0FF000.
TColor ContrastColour(TColor Colour)
{
    uint32_t c = (~uint32_t(Colour) & 0xFFFFFFu) | 0x00FF00u;
    return TColor((c * 16u) & 0xFFFFFFu);
}

// The code goes to the machine as typed: a letter or a fraction is refused
// by the operator's number rule, never dropped so that "1x2" would send M12.
// The code's own letter may lead ("M8").
int ManualMCode(const std::string &Text)
{
    std::string typed = Trim(Text);
    if (!typed.empty() && (typed[0] == 'M' || typed[0] == 'm'))
        typed.erase(0, 1);
    // A refused entry shows its reason and returns -1, which MCodeChosen drops; "M8" and "8" both
    // give 8.
    long double code = -1;
    std::string why;
    const TNumberField field{"Enter an M code", true, 0, std::numeric_limits<int32_t>::max()};
    if (!ReadTypedNumber(field, typed, code, why)) {
        ShowMessage(why);
        return -1;
    }
    return int(code);
}

// Index 1 is Not Ready, 2 Ready and 3 Emergency Stop; any other value shows Unknown. Only the
// e-stop line sets a third colour.
TStatusLine StatusLine(int Index)
{
    switch (Index) {
    case 1: return {" " + Translate("Machine Status: Not Ready"), Red, -1};
    case 2: return {" " + Translate("Machine Status: Ready"), Green, -1};
    case 3: return {" " + Translate("Machine Status: Emergency Stop Pressed"), Black, Red};
    default: return {" " + Translate("Machine Status: Unknown"), Blue, -1};
    }
}

namespace {

TStatusLine InitialisingLine()
{
    return {" " + Translate("Initialising . . ."), Black, -1};
}

// Indexed by TCycleState; every use first checks that the state lies within csStopped..csRewind.
const char *const CycleTexts[] = {"Stop", "Pause", "Run", "Rewind"};

} // namespace

TControlPanelStd::TControlPanelStd(TComponent *Owner) : TBasicControlPanel(Owner)
{
    // The initialising line stays until ShowStatus first sets a status index.
    FShown.Status = InitialisingLine();
    FShown.CycleText = Translate(CycleTexts[csStopped]);
}

void TControlPanelStd::LanguageChanged()
{
    // A negative FStatusIndex means no status has been shown yet, so the initialising line is
    // translated again.
    FShown.Status = FStatusIndex < 0 ? InitialisingLine() : StatusLine(FStatusIndex);
    const TCycleState state = CycleState();
    if (state >= csStopped && state <= csRewind)
        FShown.CycleText = Translate(CycleTexts[state]);
    Changed();
}

TControlPanelStd::~TControlPanelStd()
{
    // The MDI input is unregistered and MDIInput cleared before it is freed, so nothing keeps
    // pointing at it; the form goes last.
    if (FMDI) {
        TBasicInput *input = FMDI.get();
        if (MDISourceIP)
            MDISourceIP(this, input, false);
        MDIInput = nullptr;
        FMDI.reset(); // its memo sits in the window: gone first
    }
    FForm.reset();
}

void TControlPanelStd::SetForm(std::unique_ptr<TControlPanelStdView> Form)
{
    FForm = std::move(Form);
    Changed();
}

// Every change to the shown state ends here so the form and any listener redraw.
void TControlPanelStd::Changed()
{
    if (FForm)
        FForm->Refresh();
    if (OnViewChanged)
        OnViewChanged();
}

// Without machine data this is 0, and both jog feed mappings then return 0.
int TControlPanelStd::JogRapidFeed() const { return MachData ? MachData->Feed.JogRapidFeed : 0; }

std::string TControlPanelStd::UnitsText(double Mm) const
{
    return FloatToUnitsText(Units() == Inch, Mm);
}

// --- Initialisation ---

void TControlPanelStd::Initialise()
{
    TBasicControlPanel::Initialise();
    TIniFile ini(SettingsFile.empty() ? MainIniPath() : SettingsFile);
    FShown.JogFeedMax = JogRapidFeed();
    // "last feed" is stored as a slider position and turned into a feed for the text.
    int lastFeed = ini.ReadInteger(FormName, "last feed", 100);
    FShown.JogText = IntToStr(JogFeedFromPosition(lastFeed, JogRapidFeed()));
    FShown.JogStepPosition = ClampStep(ini.ReadInteger(FormName, "last jog", 4));
    FShown.ToolChangeAllowed =
        UpperCase(ini.ReadString("Default Settings", "ToolChangeButton", "False")) == "TRUE";
    // The defaults give a white readout panel (16777215 is 0xFFFFFF) with black digits.
    FShown.ReadOutPanelColor = ini.ReadInteger("ControlPanel", "ReadOutPanelColor", 16777215);
    FShown.ReadOutAxesColor = ini.ReadInteger("ControlPanel", "ReadOutAxesColor", 0);
    FShown.McodeButton = true;
    FShown.SpeedMin = MachData ? MachData->Spindle.MinimumSpeed : 0;
    FShown.SpeedMax = MachData ? MachData->Spindle.MaximumSpeed : 0;
    FShown.SpeedPosition = FShown.SpeedMin;
    // The Jog page shows the spindle speed the panel starts with until the
    // machine reports its own.
    FShown.SpeedText = IntToStr(Speedrate());
    FShown.ProgramDisplay = !FShown.ProgramDisplay;
    FShown.MCodeItems.clear();
    // Each enabled, named M code becomes a menu item whose number is the name after its first
    // letter ("M8" gives 8; a name that does not parse gives 0).
    if (MachData)
        for (const TMCodeData &m : MachData->MCodes)
            if (m.Enabled && !m.Name.empty())
                FShown.MCodeItems.emplace_back(m.Name + " - " + m.Description,
                                               StrToIntDef(m.Name.substr(1), 0));
    RefreshOverrides();
    FShown.JogFeedPosition = JogPositionFromFeed(JogFeed, JogRapidFeed());
    // Asks the engine for its current state and position so the panel fills in without waiting for
    // a change.
    RequestStateRefresh(this);
    RequestPositionRefresh(this);
    RefreshOffsetText();
    Changed();
}

// --- State from the engine ---

void TControlPanelStd::SetMachineMode(TMachineMode Mode)
{
    TBasicControlPanel::SetMachineMode(Mode);
    TModePage page;
    if (ModePage(Mode, page)) {
        FShown.Page = page.Page;
        FShown.McodeButton = page.Mcode;
        // The tool change button needs both the mode's permission and the ToolChangeButton setting
        // read in Initialise.
        FShown.ToolChangeButton = page.ToolChange && FShown.ToolChangeAllowed;
        FShown.TurboButton = page.Turbo;
        FShown.ZOffsetsButton = page.ZOffsets;
        FShown.CoolantButton = page.Coolant;
        if (page.Page == pgJog) {
            FShown.JogPanelGreen = true;
            ShowJogDisplay(Mode == modeIncJog);
        }
    }
    // The MDI input is made on entering MDI mode and dropped on leaving it; CloseMDI needs an
    // existing FMDI, hence the check.
    if (Mode == modeMDI)
        OpenMDI();
    else if (FMDI)
        CloseMDI();
    Changed();
}

// Incremental shows the step text and sets JogIncrement in mm; continuous shows the feed of the
// current slider position.
void TControlPanelStd::ShowJogDisplay(bool Incremental)
{
    FShown.Incremental = Incremental;
    if (Incremental) {
        FShown.JogText = JogStepText(FShown.JogStepPosition, Units());
        JogIncrement = JogStepMm(FShown.JogStepPosition, Units());
    } else {
        FShown.JogText = IntToStr(JogFeedFromPosition(FShown.JogFeedPosition, JogRapidFeed()));
    }
}

void TControlPanelStd::ShowPosition(TMachineReadout &Readout)
{
    // The machine triple fills the machine texts and the work triple the program texts.
    const TXYZ *triples[2] = {&Readout.Machine, &Readout.Work};
    std::array<std::string, 3> *shown[2] = {&FShown.Machine, &FShown.Program};
    for (int t = 0; t < 2; ++t) {
        (*shown[t])[0] = UnitsText((double)triples[t]->X);
        (*shown[t])[1] = UnitsText((double)triples[t]->Y);
        (*shown[t])[2] = UnitsText((double)triples[t]->Z);
    }
    Changed();
}

void TControlPanelStd::SetHasHomed(int Code)
{
    TBasicControlPanel::SetHasHomed(Code);
    // Re-enables the home buttons that HomeClick disabled. The tabs appear once the homing rule
    // holds and are not hidden here.
    FShown.HomeButtonsEnabled = true;
    auto green = [this](int Axis) { FShown.Lamps[Axis] = LampGreen; };
    switch (Code) {
    case HomeX: green(0); break;
    case HomeY: green(1); break;
    case HomeZ: green(2); break;
    case HomeXY: green(0), green(1); break;
    case HomeAll: green(0), green(1), green(2); break;
    default: break;
    }
    if (Homed(HomedX, HomedY, HomedZ, HomedXY, AllHomed))
        FShown.TabsVisible = true;
    Changed();
}

void TControlPanelStd::ClearHomed()
{
    TBasicControlPanel::ClearHomed();
    FShown.HomeButtonsEnabled = true;
    // All lamps go red; the tabs stay as they were.
    FShown.Lamps = {LampRed, LampRed, LampRed};
    Changed();
}

void TControlPanelStd::RefreshOverrides()
{
    FShown.FeedOverrideText = IntToStr(FShown.FeedBarPosition) + "%";
    FShown.SpindleOverrideText = IntToStr(FShown.SpindleBarPosition) + "%";
    // The feed override text turns red at 0%.
    FShown.FeedOverrideColour = FShown.FeedBarPosition == 0 ? Red : OverrideTextColour;
    FShown.StatusPanels[3] = "F:" + IntToStr(FShown.FeedBarPosition) + "% " + "S:" +
                             IntToStr(FShown.SpindleBarPosition) + "%";
}

void TControlPanelStd::SetFeedOverride(int Value)
{
    TBasicControlPanel::SetFeedOverride(Value);
    FShown.FeedBarPosition = Value;
    RefreshOverrides();
    Changed();
}

void TControlPanelStd::SetSpeedOverride(int Value)
{
    TBasicControlPanel::SetSpeedOverride(Value);
    FShown.SpindleBarPosition = Value;
    RefreshOverrides();
    Changed();
}

void TControlPanelStd::RefreshFeedPanel()
{
    FShown.StatusPanels[0] = "F:" + UnitsText(Feedrate()) + " " + FFeedUnitText;
}

void TControlPanelStd::SetFeedrate(int Value)
{
    TBasicControlPanel::SetFeedrate(Value);
    RefreshFeedPanel();
    // In continuous jog the feed slider follows the reported feed, mapped back to a position.
    if (MachineMode() == modeJog) {
        FShown.JogFeedPosition = JogPositionFromFeed(Value, JogRapidFeed());
        FShown.JogText = IntToStr(Value);
    }
    Changed();
}

void TControlPanelStd::SetSpeedrate(int Value)
{
    TBasicControlPanel::SetSpeedrate(Value);
    FShown.SpeedText = IntToStr(Value);
    FShown.StatusPanels[1] = "S:" + IntToStr(Value) + " RPM";
    FShown.SpeedPosition = Value;
    Changed();
}

void TControlPanelStd::SetToolNumber(int Value)
{
    TBasicControlPanel::SetToolNumber(Value);
    FShown.StatusPanels[2] = "T " + IntToStr(Value);
    Changed();
}

void TControlPanelStd::SetUnits(TUnits Units)
{
    TBasicControlPanel::SetUnits(Units);
    FFeedUnitText = Units == Inch ? "inch/min" : "mm/min";
    // The same step position means a different distance in the new units (position 4: 1 mm metric,
    // 2.54 mm inch), so in incremental mode the new increment is sent again.
    if (MachineMode() == modeJog) {
        ShowJogDisplay(false);
    } else if (MachineMode() == modeIncJog) {
        ShowJogDisplay(true);
        RequestJogIncrement();
    }
    RefreshFeedPanel();
    RefreshOffsetText();
    Changed();
}

void TControlPanelStd::ToggleCoordinates()
{
    FShown.ProgramDisplay = !FShown.ProgramDisplay;
    Changed();
}

void TControlPanelStd::SetCycleState(TCycleState State)
{
    TBasicControlPanel::SetCycleState(State);
    if (State >= csStopped && State <= csRewind)
        FShown.CycleText = Translate(CycleTexts[State]);
    // Pages are locked while running; PageChosen refuses a page change in that state as well.
    FShown.PagesLocked = State == csRunning;
    Changed();
}

void TControlPanelStd::ToggleTurbo()
{
    TBasicControlPanel::ToggleTurbo();
    FShown.TurboDown = Turbo;
    RequestTurbo(Turbo);
    Changed();
}

void TControlPanelStd::ShowStatus(int Index)
{
    FStatusIndex = Index;
    FShown.Status = StatusLine(Index);
    Changed();
}

void TControlPanelStd::SetEstop(bool Value)
{
    TBasicControlPanel::SetEstop(Value);
    // The changed state's line shows first; when the guard is not safe, the Not Ready line
    // replaces it after StatusSettleMs.
    ShowStatus(Value ? 3 : 2);
    if (Safe())
        return;
    DelayMs(StatusSettleMs);
    ShowStatus(1);
}

void TControlPanelStd::SetSafe(bool Value)
{
    TBasicControlPanel::SetSafe(Value);
    // As in SetEstop, but an active e-stop puts its line back after StatusSettleMs.
    ShowStatus(Value ? 2 : 1);
    if (!Estop())
        return;
    DelayMs(StatusSettleMs);
    ShowStatus(3);
}

void TControlPanelStd::SetMachineIsReal(bool Value)
{
    TBasicControlPanel::SetMachineIsReal(Value);
    bool feedPot = MachData && MachData->MachineCapability.FeedPot;
    bool speedPot = MachData && MachData->MachineCapability.SpeedPot;
    // On a real machine whose data names a feed or speed pot, that bar is disabled; OverrideKey
    // ignores keys for it the same way.
    FShown.FeedBarEnabled = !(Value && feedPot);
    FShown.SpindleBarEnabled = !(Value && speedPot);
    Changed();
}

void TControlPanelStd::RefreshOffsetText()
{
    FShown.OffsetText = "H" + IntToStr(LengthOffsetH) + ": " + UnitsText(LengthOffsetValue) +
                        "  D" + IntToStr(DiameterOffsetD) + ": " + UnitsText(DiameterOffsetValue);
}

void TControlPanelStd::SetLengthOffset(int H, double Value)
{
    TBasicControlPanel::SetLengthOffset(H, Value);
    RefreshOffsetText();
    Changed();
}

void TControlPanelStd::SetDiameterOffset(int D, double Value)
{
    TBasicControlPanel::SetDiameterOffset(D, Value);
    RefreshOffsetText();
    Changed();
}

// --- Operator actions ---

void TControlPanelStd::PageChosen(int Page)
{
    // The tabs show the machine's mode: a refused or pending choice puts
    // the page back until the machine reports its new mode.
    if (CycleState() != csRunning && Page >= pgHome && Page <= pgMDI) {
        // The page number indexes this table, so pages run home, jog, auto, MDI from 0.
        static const TMachineMode modes[] = {modeHome, modeJog, modeAuto, modeMDI};
        TMachineMode mode = modes[Page];
        // The jog page reopens in incremental mode when that is what the jog display shows.
        if (Page == pgJog && FShown.Incremental)
            mode = modeIncJog;
        // Only a request: the shown page changes when SetMachineMode comes back.
        RequestMachineMode(mode);
    }
    Changed();
}

void TControlPanelStd::JogButtonClick()
{
    // Switches between continuous and incremental jog and asks for the matching mode.
    bool incremental = !FShown.Incremental;
    ShowJogDisplay(incremental);
    RequestMachineMode(incremental ? modeIncJog : modeJog);
    Changed();
}

void TControlPanelStd::JogFeedMoved(int Position)
{
    FShown.JogFeedPosition = Position;
    int feed = JogFeedFromPosition(Position, JogRapidFeed());
    FShown.JogText = IntToStr(feed);
    // Sends the feed, not the slider position.
    RequestValue(rqJogFeed, feed);
    Changed();
}

void TControlPanelStd::SpeedBarMoved(int Position)
{
    FShown.SpeedPosition = Position;
    FShown.SpeedText = IntToStr(Position);
    RequestValue(rqSpindleSpeed, Position);
    Changed();
}

void TControlPanelStd::JogStepMoved(int Position)
{
    FShown.JogStepPosition = ClampStep(Position);
    FShown.JogText = JogStepText(Position, Units());
    JogIncrement = JogStepMm(Position, Units());
    RequestJogIncrement();
    Changed();
}

void TControlPanelStd::FeedBarMoved(int Position)
{
    // Clamped before it is shown and sent, so a key step past an end stops there: 150 + 5 stays
    // 150.
    FShown.FeedBarPosition = std::clamp(Position, 0, FeedBarMax);
    RefreshOverrides();
    RequestValue(rqFeedOverride, FShown.FeedBarPosition);
    Changed();
}

void TControlPanelStd::SpindleBarMoved(int Position)
{
    FShown.SpindleBarPosition = std::clamp(Position, SpindleBarMin, SpindleBarMax);
    RefreshOverrides();
    RequestValue(rqSpeedOverride, FShown.SpindleBarPosition);
    Changed();
}

void TControlPanelStd::HomeClick(int Code)
{
    // The home buttons stay disabled until SetHasHomed or ClearHomed enables them again.
    FShown.HomeButtonsEnabled = false;
    Changed();
    RequestHome(Code);
}

void TControlPanelStd::MCodeChosen(int Code)
{
    // Negative codes, such as ManualMCode's refusal, are dropped.
    if (Code >= 0)
        RequestMCode(this, Code);
}

void TControlPanelStd::CoolantClick()
{
    FShown.Coolant = !FShown.Coolant;
    Changed();
    // M8 turns coolant on and M9 off, following the shown toggle.
    RequestMCode(this, FShown.Coolant ? 8 : 9);
}

void TControlPanelStd::SpeedButtonClick() { RequestMCode(this, 5); }

void TControlPanelStd::TurboReleased(int X, int Y)
{
    // A release counts only inside the button's 72 by 50 area.
    if (X < 0 || X > 71 || Y < 0 || Y > 49)
        return;
    FShown.TurboDown = !FShown.TurboDown;
    Changed();
    RequestTurbo(FShown.TurboDown);
}

std::vector<std::pair<std::string, int>> TControlPanelStd::ToolMenuItems() const
{
    std::vector<std::pair<std::string, int>> items;
    if (!MachineTooling)
        return items;
    bool inch = Units() == Inch;
    for (int p = 1; p <= MachineTooling->MachineToolCount(); ++p) {
        TTool_data data;
        MachineTooling->GetToolData(p, data);
        if (data.Diameter <= 0)
            continue;
        std::string caption = "T " + IntToStr(p) + " : " + FloatToUnitsText(inch, data.Diameter) +
                              (inch ? "\" " : "mm ") + data.TypeName;
        // The current tool's number is negated so the view can mark it: tool 3 current gives -3.
        // Tools with no positive diameter are left out.
        items.emplace_back(caption, p == MachineTooling->CurrentTool() ? -p : p);
    }
    return items;
}

void TControlPanelStd::ToolChosen(int Position)
{
    if (!MachineTooling)
        return;
    std::string text = Translate("Are you sure you want to change to Tool: ") + IntToStr(Position) +
                       " ?";
    if (MessageDlg("", text, mtConfirmation, mbYesNo) == mrYes)
        MachineTooling->RequestToolChange(Position, true);
}

void TControlPanelStd::ColourPicked(bool Background, TColor Colour, bool Ok)
{
    TIniFile ini(SettingsFile.empty() ? MainIniPath() : SettingsFile);
    // The background setting is always written, even on Cancel; the digit colour is written only
    // on OK. Colours within BackgroundNear or DigitsNear of the other colour are replaced by their
    // contrast colour.
    if (Background) {
        if (Ok) {
            bool near = std::abs(Colour - FShown.ReadOutAxesColor) <= BackgroundNear;
            FShown.ReadOutPanelColor = near ? ContrastColour(Colour) : Colour;
        }
        ini.WriteInteger("ControlPanel", "ReadOutPanelColor", FShown.ReadOutPanelColor);
    } else if (Ok) {
        bool near = std::abs(Colour - FShown.ReadOutPanelColor) <= DigitsNear;
        FShown.ReadOutAxesColor = near ? ContrastColour(Colour) : Colour;
        ini.WriteInteger("ControlPanel", "ReadOutAxesColor", FShown.ReadOutAxesColor);
    }
    Changed();
}

void TControlPanelStd::JogTrapFocused()
{
    FShown.JogPanelGreen = true;
    Changed();
}

// --- Jog keys ---

bool TControlPanelStd::OverrideKey(int Key)
{
    if (!JogKeys || Key == 0)
        return false;
    // A key owned by a pot is still consumed, so it never reaches the jog keys.
    bool feedOwned = MachineIsReal() && MachData && MachData->MachineCapability.FeedPot;
    bool speedOwned = MachineIsReal() && MachData && MachData->MachineCapability.SpeedPot;
    if (Key == JogKeys->Key(TJogKeyTable::FeedUp) || Key == JogKeys->Key(TJogKeyTable::FeedDown)) {
        int step = Key == JogKeys->Key(TJogKeyTable::FeedUp) ? OverrideKeyStep : -OverrideKeyStep;
        if (!feedOwned)
            FeedBarMoved(FShown.FeedBarPosition + step);
        return true;
    }
    if (Key == JogKeys->Key(TJogKeyTable::SpeedUp) || Key == JogKeys->Key(TJogKeyTable::SpeedDown)) {
        int step = Key == JogKeys->Key(TJogKeyTable::SpeedUp) ? OverrideKeyStep : -OverrideKeyStep;
        if (!speedOwned)
            SpindleBarMoved(FShown.SpindleBarPosition + step);
        return true;
    }
    return false;
}

bool TControlPanelStd::KeyDown(int Key, bool JogTrapHasFocus)
{
    if (OverrideKey(Key))
        return true;
    // Escape stops any jog whether or not the jog trap has focus.
    if (Key == VK_ESCAPE) {
        RequestJog(JogButtonStop);
        return true;
    }
    if (!JogTrapHasFocus || !JogKeys || Key == 0)
        return false;
    for (auto [function, button] : JogKeyButtons) {
        if (Key != JogKeys->Key(function))
            continue;
        // While RequestJog runs, KeyUp only records the release; the stop goes out after
        // RequestJog returns, so it never overtakes the jog it ends.
        if (FHandlingKey || FHeldKey == Key)
            return true; // a held key does not repeat while its jog runs
        FHandlingKey = true;
        FKeyReleased = false;
        FHeldKey = Key;
        RequestJog(button);
        FHandlingKey = false;
        if (FKeyReleased)
            StopHandling();
        return true;
    }
    return false;
}

void TControlPanelStd::KeyUp(int Key)
{
    // Any key up clears the held key, so the next press of a jog key starts a jog again.
    FHeldKey = 0;
    if (FHandlingKey) {
        FKeyReleased = true;
        return;
    }
    StopHandling();
}

// An incremental jog runs to its end; homing has no jog to stop.
void TControlPanelStd::StopHandling()
{
    if (MachineMode() == modeIncJog || MachineMode() == modeHome)
        return;
    RequestJog(JogButtonStop);
}

void TControlPanelStd::FocusLost()
{
    // Losing focus stops a continuous jog, since its key's release may then go elsewhere.
    FHeldKey = 0;
    FShown.JogPanelGreen = false;
    Changed();
    StopHandling();
}

// --- MDI ---

void TControlPanelStd::OpenMDI()
{
    // At most one MDI input exists; the memo is drawn 8 smaller than the given area in each
    // direction.
    if (FMDI)
        return;
    FMDI = std::make_unique<TMDIInput>(this);
    MDIInput = FMDI.get();
    if (MemoFactory)
        FMDI->SetView(MemoFactory());
    FMDI->OnChange = [this](TObject *, const std::string &Text) {
        FShown.MDIMessage = Text;
        Changed();
    };
    // The menus get the M code items and the lines MDILines kept from the last MDI session.
    FMDI->SetupMenus(FShown.MCodeItems, MDILines);
    FMDI->ShowMemo(MDILeft, MDITop, MDIWidth - 8, MDIHeight - 8);
    TBasicInput *input = FMDI.get();
    if (MDISourceIP)
        MDISourceIP(this, input, true);
}

void TControlPanelStd::CloseMDI()
{
    FShown.MDIMessage.clear();
    // The lines are kept in MDILines so the next OpenMDI offers them again; it is unregistered
    // before it is freed.
    FMDI->SaveLines(MDILines);
    TBasicInput *input = FMDI.get();
    if (MDISourceIP)
        MDISourceIP(this, input, false);
    MDIInput = nullptr;
    FMDI.reset();
}

} // namespace orv
