/*
 * Holds the operator station's state: labels kept by name, LEDs, the program and MDI memories with
 * their panes, readouts, knob and soft-key pages. Keypad keys, PC keys, soft keys, operator
 * buttons and the knob drag come in through their handlers; typed text builds the key-in line, and
 * EditKey hands edit codes to the offset page, the work shift page or ProgramEditKey according to
 * FunctionPage. Commands to the machine leave through SendCommand, and override and refresh
 * requests go to the control panel. Visible changes end in Changed, and a 500 ms timer updates the
 * clock and the blinking parts.
 */
#include "fanuc/fanuc21/Fanuc21Screen.h"

#include "components/widestrings/ProgramTextFile.h"
#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "fanuc/FanucButtons.h"
#include "fanuc/FanucOffsets.h"
#include "fanuc/fanuc21/Fanuc21Input.h"
#include "fanuc/fanuc21/FanucControlPanel.h"
#include "machine/MachineCommands.h"
#include "platform/EventLoop.h"
#include "platform/HelpService.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <tuple>

namespace orv::fanuc {

namespace {

// MaxKnobFrame is reached at 200 %, since ShowKnob takes frame = percent / 10 + 1.
constexpr int KeypadKeys = 44;
constexpr int MaxKnobFrame = 21;

// Label i shows text i of the current soft-key page.
const char *const SoftKeyLabels[] = {"Softkey1", "SoftKey2", "SoftKey3", "SoftKey4", "SoftKey5"};

// Labels 1 to 5 of the soft-key pages; pages without labels are empty.
const TSoftKeyLabels *Fanuc21SoftKeyLabels(int Page)
{
    // Pages 3 and 4 have no entry here, so SoftKeyPageLabels returns null for them.
    static const std::map<int, TSoftKeyLabels> pages = {
        {0, {" PRGM ", " DIR  ", "      ", "      ", "(OPRT)"}},
        {1, {"      ", "O SRH ", "SRH \xBF ", "SRH ? ", "REWIND"}},
        {2, {"F SRH ", " READ ", "PUNCH ", "DELETE", "      "}},
        {5, {" ABS  ", " REL  ", " ALL  ", "      ", "(OPRT)"}},
        {6, {" ABS  ", " REL  ", " ALL  ", "      ", "      "}},
        {7, {"PRESET", "OFFSET", "      ", "      ", "      "}},
        {8, {"OFFSET", "SETING", "      ", "      ", "(OPRT)"}},
        {9, {"      ", "      ", "ALLEXE", "      ", " EXEC "}},
        {10, {"      ", "W.SHFT", "      ", "      ", "(OPRT)"}},
        {11, {"NO.SRH", "MEASUR", "INP.C.", "+INPUT", "INPUT "}},
        {12, {"PRGRM ", "CHECK ", "CURRNT", " NEXT ", "(OPRT)"}},
        {13, {" ABS  ", " REL  ", "      ", "      ", "(OPRT)"}},
    };
    auto it = pages.find(Page);
    return it == pages.end() ? nullptr : &it->second;
}

// "Button Map" elements that are no integer read as -1 (a key nothing uses).
int ButtonMapCode(const std::string &Text)
{
    int32_t value = -1;
    // Example: " 42 " trims to 42; an empty or non-numeric element gives -1.
    return TryStrToInt(Trim(Text), value) ? value : -1;
}

// Letters is indexed by display kind: row 0 for absolute and row 1 for relative.
const char *const BigValues[3] = {"XRObig", "YROBig", "ZRObig"};
const char *const Letters[3][3] = {{"X", "Y", "Z"}, {"U", "V", "W"}, {"X", "Y", "Z"}};

} // namespace

// --- Creation and show ---

TFanucScreen::TFanucScreen()
    : FPanel(std::make_unique<TFanucControlPanel>(*this)),
      FInput(std::make_unique<TFanuc21Input>(*this)), FTimer(std::make_unique<TTimer>())
{
    // There is one LED per button row, so SetLed's Row indexes the button table and the LED rows
    // alike.
    LedRows = &Fanuc21Leds;
    Leds.assign(Fanuc21Buttons().size(), false);
    Program.Words = {"O0000", "%"};
    MDI.Words = {"%"};
    ProgramPane.SetRowsMode(2);
    MDIPane.SetRowsMode(2);
    ProgramPane.SetWords(&Program.Words);
    MDIPane.SetWords(&MDI.Words);
    ProgramPane.SetBlockLines(&Program.BlockLines);
    MDIPane.SetBlockLines(&MDI.BlockLines);
    ProgramPane.OnRepaint = MDIPane.OnRepaint = [this] { Changed(); };
    // Each name gets an entry here, so later lookups find these labels even before anything writes
    // them.
    for (const char *name : {"TopLabel", "OverrideLabel", "ToolLabel", "OffsetLabel", "EditLine",
                             "StatDisp1", "StatDisp2", "StatDisp3", "StatDisp4", "StatDisp5",
                             "TimeLabel", "Panel2", "OutputsPanel"})
        Labels[name];
    Label("OverrideLabel").Text = "OS100%";
    SetRelativeLetters("U", "V", "W");
    Label("ToolLabel").Text = "00";
    Label("OffsetLabel").Text = "00";
    Label("ErrorLabel").Visible = false;
    Label("HelpPanel").Visible = false;
    Label("MainDisplay").Visible = false;
    Label("ProgramCheck").Visible = false;
    Label("SmallReadout").Visible = false;
    SetHelpTexts({"* HELP *", "In this mode - select an item you want",
                  "to know more about by clicking it", "with the ? mouse pointer.",
                  "Press HELP key again to leave help mode"});
    ShowStartReadouts();
    ClearKeyIn();
    // Code 16 writes every idle field, then 0 puts "EDIT" into the first.
    ShowStatusItem(16);
    ShowStatusItem(0);
    HelpFile = ExeFolder() + "FanucHelp.hlp";
    // Each tick flips BlinkPhase, so blinking parts change every 500 ms.
    FTimer->SetInterval(500);
    FTimer->OnTimer = [this] { TimerTick(); };
    // Show.
    TDIniFile settings(MainIniPath());
    ShowButtons = settings.ReadBool(FSection, "Show Buttons", true);
    LeftSide = settings.ReadBool(FSection, "Left Side", false);
    Width = 732;
    // KeyCodes must be filled before any keypad key is decoded.
    ReadButtonMap();
    EstopPicture = 1;
    KnobFrame = 1;
    KnobPercent = 0;
    ShowFunctionPage(fpPosition);
}

TFanucScreen::~TFanucScreen()
{
    FTimer->SetEnabled(false);
    // An edited program goes to the save dialog before the settings are written back.
    if (Modified)
        FInput->SaveAsFile();
    TDIniFile settings(MainIniPath());
    settings.WriteBool(FSection, "Show Buttons", ShowButtons);
    settings.WriteBool(FSection, "Left Side", LeftSide);
    // The repaint callbacks capture this, so they are cleared before the station goes away.
    ProgramPane.OnRepaint = MDIPane.OnRepaint = nullptr;
}

void TFanucScreen::ReadButtonMap()
{
    TDIniFile settings(MainIniPath());
    // Each key holds a pair (plain, shifted); a missing list element reads as "-1" and so as -1.
    KeyCodes.assign(KeypadKeys, {-1, -1});
    for (int k = 0; k < KeypadKeys; ++k) {
        std::string code, shifted;
        settings.ReadListItem("Button Map", IntToStr(k), 0, code, "-1");
        settings.ReadListItem("Button Map", IntToStr(k), 1, shifted, "-1");
        KeyCodes[k] = {ButtonMapCode(code), ButtonMapCode(shifted)};
    }
}

TBasicInput *TFanucScreen::Input() { return FInput.get(); }
TBasicControlPanel *TFanucScreen::ControlPanel() { return FPanel.get(); }
const std::vector<TButtType> &TFanucScreen::Buttons() const { return Fanuc21Buttons(); }

// The knob starts at 50 %: the label and what is pushed to the machine agree.
void TFanucScreen::Initialise()
{
    LayOut();
    FInput->ResetSource();
    std::fill(Leds.begin(), Leds.end(), false);
    SetLed(LedRows->Increments[0], true);
    // Label and frame are set from the same 50, so the knob picture and the pushed override agree.
    ShowKnob(50);
    ShowOverride(50);
    FPanel->RequestStateRefresh(nullptr);
    FPanel->RequestPositionRefresh(nullptr);
    FTimer->SetEnabled(true);
}

void TFanucScreen::LayOut() { Changed(); }

void TFanucScreen::SetUnits(TUnits Value)
{
    Units = Value;
    // Before the first position report the zero readouts are rewritten in the new units; after it,
    // the refresh request brings fresh values.
    if (!FPositionReported)
        ShowStartReadouts();
    if (OffsetPage)
        OffsetPage->SetUnits(Value);
    if (WorkShiftPage)
        WorkShiftPage->SetUnits(Value);
    FPanel->RequestPositionRefresh(nullptr);
}

void TFanucScreen::RefreshOffsetPage()
{
    if (OffsetPage)
        OffsetPage->RefreshPage();
}

void TFanucScreen::RefreshWorkShiftPage()
{
    if (WorkShiftPage)
        WorkShiftPage->RefreshPage();
}

void TFanucScreen::Changed()
{
    if (OnScreenChange)
        OnScreenChange();
}

void TFanucScreen::SetLed(int Row, bool On)
{
    // Out-of-range rows are ignored, and Changed fires only when the LED really flips.
    if (Row >= 0 && Row < int(Leds.size()) && Leds[Row] != On) {
        Leds[Row] = On;
        Changed();
    }
}

void TFanucScreen::SendCommand(int Code)
{
    if (OnOpsCommand)
        OnOpsCommand(Code);
}

void TFanucScreen::ShowError(const std::string &Text)
{
    ErrorText = Text;
    Label("ErrorLabel").Text = Text;
    // An empty text hides the error label.
    Label("ErrorLabel").Visible = !Text.empty();
    Changed();
}

void TFanucScreen::ShowHelpPopup(THelpControl Control, int Index, int Context)
{
    LastHelpPopup = {HelpFile, Context, Control, Index, 0, 0};
    // Without ControlOrigin the popup's X and Y stay 0.
    if (ControlOrigin)
        std::tie(LastHelpPopup.X, LastHelpPopup.Y) = ControlOrigin(Control, Index);
    Help().ShowContext(HelpFile, Context);
}

std::string TFanucScreen::Text(const std::string &Name) const
{
    auto it = Labels.find(Name);
    return it == Labels.end() ? std::string() : it->second.Text;
}

bool TFanucScreen::Visible(const std::string &Name) const
{
    auto it = Labels.find(Name);
    // A name with no label counts as visible.
    return it == Labels.end() || it->second.Visible;
}

// --- Status line, override, knob ---

// Each status code writes one field (or two); codes 16 to 21 put fields
// back to their idle text (StatusIdle: "****" etc. on the 21, empty on the 0M).
void TFanucScreen::ShowStatusItem(int Code)
{
    static const char *const fields[5] = {"StatDisp1", "StatDisp2", "StatDisp3", "StatDisp4",
                                          "StatDisp5"};
    // Fields 3 and 4 go back to their base text before every code, so a code that writes neither
    // leaves them reset.
    ResetStatusLine();
    auto set = [this](int Field, const char *Text) { Label(fields[Field - 1]).Text = Text; };
    switch (Code) {
    case 0: set(1, "EDIT"); break;
    case 1:
        set(1, "MEM");
        ProgramPane.SetBlockMode(true);
        // A run held in the program (a stop, a pause, then another mode)
        // goes on from its own place: the blocks it has read ahead are not
        // read again. Otherwise the run starts at the cursor's block.
        if (FInput->ProgramHeld())
            break;
        // The end marker holds no block of the program: the run starts at the top.
        if (ProgramPane.CursorWord >= int(Program.Words.size()) - 1 ||
            ProgramPane.GetBlockLine() >= int(Program.Lines.size()))
            ProgramPane.GotoStart();
        ProgramIndex = FInput->HighlightIndex = std::max(ProgramPane.GetBlockLine(), 0);
        break;
    // An MDI run starts at the MDI pane's cursor block.
    case 2: set(1, "MDI"); MDIIndex = std::max(MDIPane.GetBlockLine(), 0); break;
    case 3: set(1, "JOG"); break;
    case 4: set(1, StatusHomeText); break;
    case 5: set(2, "STRT"); break;
    case 6: set(2, "STOP"); break;
    case 7: set(2, "HOLD"); break;
    case 8: set(2, "INC"); break;
    case 9: set(3, "MTN "); break;
    case 10: set(3, "DWL "); break;
    case 11: set(3, "--EM"); set(4, "G--"); break;
    case 12: set(3, "-RES"); set(4, "ET-"); break;
    case 13: set(4, "FIN"); break;
    case 14: set(5, "ALM"); break;
    case 15: set(5, "BAT"); break;
    case 16:
        for (int field = 1; field <= 5; ++field)
            set(field, StatusIdle[field - 1]);
        break;
    // Codes 17 to 21 restore one field each: 17 field 1 up to 21 field 5.
    case 17: case 18: case 19: case 20: case 21: set(Code - 16, StatusIdle[Code - 17]); break;
    default: break;
    }
    Changed();
}

void TFanucScreen::ResetStatusLine()
{
    Label("StatDisp3").Text = "*** ";
    Label("StatDisp4").Text = "***";
}

void TFanucScreen::ShowOverride(int Percent)
{
    Label("OverrideLabel").Text = "OS" + IntToStr(Percent) + "%";
    FPanel->PushOverride(1);
    FPanel->PushOverride(3);
    Changed();
}

void TFanucScreen::ShowKnob(int Percent)
{
    KnobPercent = Percent;
    // Example: 50 % gives frame 6, 0 % frame 1, and any value above 200 % stays at frame 21.
    KnobFrame = std::clamp(KnobPercent / 10 + 1, 1, MaxKnobFrame);
    Changed();
}

void TFanucScreen::KnobStep(bool Up)
{
    // A step moves the frame by one and the percent by 10 together, only within frames 1 to 21,
    // and sends the new override.
    if (Up && KnobFrame <= MaxKnobFrame - 1) {
        ++KnobFrame;
        KnobPercent += 10;
        ShowOverride(KnobPercent);
    } else if (!Up && KnobFrame >= 2) {
        --KnobFrame;
        KnobPercent -= 10;
        ShowOverride(KnobPercent);
    }
}

void TFanucScreen::KnobMouseDown(int X, int Y)
{
    FDragX = X;
    FDragY = Y;
    FDragging = true;
}

void TFanucScreen::KnobMouseMove(int X, int Y)
{
    if (!FDragging)
        return;
    // Any horizontal movement only records X and skips the step, so the knob turns on vertical
    // drags alone: down lowers it, up raises it, each time more than KnobStepPixels is passed.
    if (X != FDragX) {
        FDragX = X;
        return;
    }
    if (Y > FDragY + KnobStepPixels) {
        FDragY = Y;
        KnobStep(false);
    } else if (Y < FDragY - KnobStepPixels) {
        FDragY = Y;
        KnobStep(true);
    }
}

void TFanucScreen::KnobMouseUp() { FDragging = false; }

// --- Machine mode, readouts, run state ---

void TFanucScreen::ShowMachineMode(TMachineMode Mode)
{
    // MDIFlag is cleared for every mode and set again only for MDI, so the input reads the program
    // memory otherwise.
    FInput->MDIFlag = false;
    switch (Mode) {
    case modeHome:
        Label("HideToGo").Visible = true;
        // DisplayedMode codes: 0 home, 1 jog, 2 auto, 3 MDI, 4 edit, 7 incremental jog; the status
        // line is written only when the mode changes.
        if (DisplayedMode != 0)
            ShowStatusItem(4);
        DisplayedMode = 0;
        break;
    case modeJog:
        Label("HideToGo").Visible = true;
        if (DisplayedMode != 1) {
            ShowOverride(KnobPercent);
            ShowStatusItem(3);
        }
        DisplayedMode = 1;
        break;
    case modeAuto:
        // Auto always makes the program pane current, whatever page is shown.
        CurrentPane = &ProgramPane;
        if (FunctionPage == fpProgram) {
            ShowSoftKeyPage(12);
            Label("HideToGo").Visible = false;
        }
        if (DisplayedMode != 2)
            ShowStatusItem(1);
        DisplayedMode = 2;
        break;
    case modeMDI:
        FInput->MDIFlag = true;
        if (DisplayedMode != 3) {
            ShowStatusItem(2);
            // The MDI pane is shown only after CurrentPane changes, since ShowFunctionPage picks
            // the pane by CurrentPane.
            ShowFunctionPage(fpProgram);
            DisplayedMode = 3;
            Label("HideToGo").Visible = true;
            CurrentPane = &MDIPane;
            Label("SmallReadout").Visible = false;
            ShowSoftKeyPage(0);
            ShowProgramCheck(false);
            SetTitle("MDI");
            Label("BigReadout").Visible = false;
        }
        break;
    case modeEdit:
        CurrentPane = &ProgramPane;
        if (DisplayedMode != 4) {
            ShowStatusItem(0);
            DisplayedMode = 4;
            ProgramPane.SetBlockMode(false);
            ShowFunctionPage(fpProgram);
        }
        break;
    case modeIncJog:
        if (DisplayedMode != 7) {
            ShowOverride(KnobPercent);
            ShowStatusItem(3);
            DisplayedMode = 7;
        }
        break;
    default:
        break;
    }
    ShowModeLeds(Mode);
}

// The mode LEDs; the program pane runs in block mode in every mode but edit.
void TFanucScreen::ShowModeLeds(TMachineMode Mode)
{
    SetLed(LedRows->Auto, Mode == modeAuto);
    SetLed(LedRows->Edit, Mode == modeEdit);
    SetLed(LedRows->MDI, Mode == modeMDI);
    SetLed(LedRows->Home, Mode == modeHome);
    SetLed(LedRows->Jog, Mode == modeJog || Mode == modeIncJog);
    SetLed(LedRows->IncJog, Mode == modeIncJog);
    ProgramPane.SetBlockMode(Mode != modeEdit);
    if (FunctionPage == fpProgram)
        ShowPanes();
    Changed();
}

void TFanucScreen::SetRelativeLetters(const char *X, const char *Y, const char *Z)
{
    Label("UCaption").Text = X;
    Label("VCaption").Text = Y;
    Label("WCaption").Text = Z;
}

void TFanucScreen::WriteReadout(const char *Name, double Value)
{
    // Values are written as inch text when Units is Inch, otherwise as millimetre text.
    Label(Name).Text = FloatToUnitsText(Units == Inch, Value);
}

// Until the machine's first position report every readout shows the
// station's start position: machine and relative origins at 0.
void TFanucScreen::ShowStartReadouts()
{
    static const char *const names[] = {
        "XRObig", "YROBig", "ZRObig", "RelX", "RelY", "RelZ", "AbsX", "AbsY", "AbsZ",
        "ActX", "ActY", "ActZ", "ToGoX", "ToGoY", "ToGoZ", "USmall", "VSmall", "WSmall",
        "UCheck", "VCheck", "WCheck", "XTogoCheck", "YTogoCheck", "ZTogoCheck"};
    for (const char *name : names)
        WriteReadout(name, 0.0);
}

void TFanucScreen::ShowPositions(const TMachineReadout &Report)
{
    const double machine[3] = {double(Report.Machine.X), double(Report.Machine.Y),
                               double(Report.Machine.Z)};
    const double work[3] = {double(Report.Work.X), double(Report.Work.Y), double(Report.Work.Z)};
    const double togo[3] = {double(Report.ToGo.X), double(Report.ToGo.Y), double(Report.ToGo.Z)};
    double relative[3];
    static const char *const axes = "XYZ";
    FPositionReported = true;
    for (int a = 0; a < 3; ++a) {
        Machine[a] = machine[a];
        // Example: machine X 120 and origin X 20 give relative X 100.
        relative[a] = machine[a] - Origin[a];
    }
    for (int a = 0; a < 3; ++a) {
        const std::string axis(1, axes[a]);
        // Display 0 writes work values to the big readout, 1 relative values, 2 all four small
        // sets.
        if (PositionDisplay == 0)
            WriteReadout(BigValues[a], work[a]);
        else if (PositionDisplay == 1)
            WriteReadout(BigValues[a], relative[a]);
        else if (PositionDisplay == 2) {
            WriteReadout(("Act" + axis).c_str(), machine[a]);
            WriteReadout(("Rel" + axis).c_str(), relative[a]);
            WriteReadout(("Abs" + axis).c_str(), work[a]);
            WriteReadout(("ToGo" + axis).c_str(), togo[a]);
        }
        static const char *const small[3] = {"USmall", "VSmall", "WSmall"};
        static const char *const check[3] = {"UCheck", "VCheck", "WCheck"};
        static const char *const checkToGo[3] = {"XTogoCheck", "YTogoCheck", "ZTogoCheck"};
        // The small and check readouts are written only while shown; the check readout uses
        // relative or work values by CheckRelative.
        if (Visible("SmallReadout"))
            WriteReadout(small[a], relative[a]);
        if (Label("ProgramCheck").Visible) {
            WriteReadout(check[a], CheckRelative ? relative[a] : work[a]);
            WriteReadout(checkToGo[a], togo[a]);
        }
    }
    Changed();
}

void TFanucScreen::ShowCycleState(TCycleState State)
{
    // The history is read before it shifts: FBeforePrevious and FPreviousCycleState are the states
    // three and two reports back. Example: Running, Stopped, Paused, then Rewind sends command 28
    // and sends the pane to its start.
    if (FBeforePrevious == csRunning && FPreviousCycleState == csStopped && State == csRewind) {
        // 4 is past the axes 0 to 2 and the all-axes value 3, so no axis letter blinks.
        SelectedAxis = 4;
        SendCommand(28);
        CurrentPane->GotoStart();
    }
    FBeforePrevious = FPreviousCycleState;
    FPreviousCycleState = FCycleState;
    FCycleState = State;
    if (State == csRunning) {
        ShowStatusItem(5);
        // The MDI pane is in block mode only while a cycle runs.
        MDIPane.SetBlockMode(true);
    } else if (State == csStopped) {
        ShowStatusItem(6);
        MDIPane.SetBlockMode(false);
    } else if (State == csPaused) {
        ShowStatusItem(7);
    }
}

void TFanucScreen::TimerTick()
{
    // The timer is off while the tick runs and on again at its end.
    FTimer->SetEnabled(false);
    BlinkPhase = !BlinkPhase;
    if (Clock) {
        Label("TimeLabel").Text = Clock();
    } else {
        char text[16];
        std::time_t now = std::time(nullptr);
        std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
        Label("TimeLabel").Text = text;
    }
    // The cycle start LED is steady while running and blinks while paused.
    SetLed(LedRows->CycleStart, FCycleState == csRunning || (FCycleState == csPaused && BlinkPhase));
    SetLed(LedRows->CycleStop, FCycleState == csStopped || FCycleState == csRewind);
    if (FPanel->Estop())
        ShowStatusItem(11);
    if (!ErrorText.empty()) {
        Label("ErrorLabel").Visible = true;
        // While an error is pending its label blinks: empty in one phase, the text in the other.
        Label("ErrorLabel").Text = BlinkPhase ? std::string() : ErrorText;
    }
    const char *const letters[3][2] = {{"UCaption", "BigXorU"}, {"VCaption", "BigYorV"}, {"WCaption", "BigZorW"}};
    for (int a = 0; a < 3; ++a) {
        // Only the selected axis letter blinks; SelectedAxis 3 or 4 matches no axis, so every
        // letter stays visible.
        bool shown = SelectedAxis != a || BlinkPhase;
        Label(letters[a][0]).Visible = Label(letters[a][1]).Visible = shown;
    }
    Changed();
    FTimer->SetEnabled(true);
}

// --- Pages ---

void TFanucScreen::SetTitle(const std::string &Text) { Label("TopLabel").Text = Text; }

// The program pane or the MDI pane, whichever is current, with its panel.
void TFanucScreen::ShowPanes()
{
    const bool mdi = CurrentPane == &MDIPane;
    Label("FanucEditorPanel").Visible = !mdi;
    Label("FanucMDIPanel").Visible = mdi;
    ProgramPane.SetShown(!mdi);
    MDIPane.SetShown(mdi);
}

void TFanucScreen::ShowMainDisplay(int Page)
{
    const bool offsets = Page == fpOffset;
    // The offset page needs MachineTooling and the work shift page WorkOffset; without it a
    // message shows and nothing of the page is built.
    if (offsets ? !MachineTooling : !WorkOffset) {
        MessageDlg("", Mess().Translate("Fanuc Offsets not available yet. Please use normal offsets"),
                   mtInformation, mbOK);
        return;
    }
    Label("MainDisplay").Visible = true;
    Label("FanucEditorPanel").Visible = Label("FanucMDIPanel").Visible = false;
    ProgramPane.SetShown(false);
    MDIPane.SetShown(false);
    if (offsets) {
        if (WorkShiftPage)
            Label("WorkShiftPage").Visible = false;
        SetTitle("OFFSET");
        // Each page is built on its first visit and kept; later visits only refresh it.
        if (!OffsetPage) {
            OffsetPage = std::make_unique<TFanucOffs>();
            OffsetPage->OnError = [this](const std::string &Text) { ShowError(Text); };
            OffsetPage->OnChange = [this] { Changed(); };
            OffsetPage->Setup(MachineTooling, Units);
        }
        Label("OffsetPage").Visible = true;
        OffsetPage->RefreshPage();
        ShowSoftKeyPage(8);
    } else {
        if (OffsetPage)
            Label("OffsetPage").Visible = false;
        SetTitle("WORK SHIFT");
        if (!WorkShiftPage) {
            WorkShiftPage = std::make_unique<TFanucWShiftForm>();
            WorkShiftPage->OnError = [this](const std::string &Text) { ShowError(Text); };
            WorkShiftPage->OnChange = [this] { Changed(); };
            WorkShiftPage->Setup(WorkOffset, Units);
        }
        Label("WorkShiftPage").Visible = true;
        WorkShiftPage->RefreshPage();
        ShowSoftKeyPage(10);
    }
}

void TFanucScreen::ShowFunctionPage(int Page)
{
    Label("MainDisplay").Visible = false;
    Label("HelpPanel").Visible = false;
    Label("ProgramCheck").Visible = false;
    // The position readouts belong to the POSITION page alone: left on, they
    // would be drawn over the offset tables, the help texts and the program.
    Label("BigReadout").Visible = Label("AllReadout").Visible = false;
    switch (Page) {
    case fpOffset:
    case fpWorkShift:
        ShowSmallReadout(true);
        ShowMainDisplay(Page);
        break;
    case fpPosition:
        Label("FanucEditorPanel").Visible = Label("FanucMDIPanel").Visible = false;
        ProgramPane.SetShown(false);
        MDIPane.SetShown(false);
        Label("SmallReadout").Visible = false;
        FunctionPage = Page;
        SetPositionDisplay(PositionDisplay);
        break;
    case fpProgram: {
        // A second program key in Auto toggles the program check display; from another page it
        // keeps its last state.
        const bool wasProgram = FunctionPage == fpProgram;
        Label("SmallReadout").Visible = false;
        FunctionPage = Page;
        ShowPanes();
        if (DisplayedMode == 2) {
            ShowSoftKeyPage(12);
            if (wasProgram)
                ProgramCheckOn = !ProgramCheckOn;
            ShowProgramCheck(ProgramCheckOn);
        } else {
            ShowSoftKeyPage(0);
            ShowProgramCheck(false);
        }
        SetTitle(CurrentPane == &MDIPane ? "MDI" : "PROGRAM");
        Label("BigReadout").Visible = false;
        break;
    }
    case fpHelp:
        SetTitle("HELP SYSTEM");
        Label("SmallReadout").Visible = false;
        Label("HelpPanel").Visible = true;
        break;
    default:
        break;
    }
    // FunctionPage takes the new page in every case, also when the offset page could not be built.
    FunctionPage = Page;
    Changed();
}

// The HELP page's lines ("HelpText1" ...), each on a line of its own; a
// long one wraps.
void TFanucScreen::SetHelpTexts(const std::vector<std::string> &Texts)
{
    for (size_t i = 0; i < Texts.size(); ++i)
        Label("HelpText" + IntToStr(int(i) + 1)).Text = Texts[i];
    // Labels after the given texts are erased in order until one is missing. Example: 5 texts
    // after 7 earlier ones erase HelpText6 and HelpText7 and stop at HelpText8.
    for (size_t i = Texts.size() + 1; Labels.erase("HelpText" + IntToStr(int(i))); ++i)
        ;
}

// "ACTUAL POSITION (RELATIVE)" beside the OFFSET and WORK SHIFT pages: shown
// with the relative reading of the last position report, not a stale one.
void TFanucScreen::ShowSmallReadout(bool On)
{
    Label("SmallReadout").Visible = On;
    if (!On)
        return;
    static const char *const small[3] = {"USmall", "VSmall", "WSmall"};
    for (int a = 0; a < 3; ++a)
        WriteReadout(small[a], Machine[a] - Origin[a]);
}

void TFanucScreen::ShowProgramCheck(bool On)
{
    Label("ProgramCheck").Visible = On;
    if (On)
        ShowSoftKeyPage(13);
    ProgramPane.SetRowsMode(On ? 0 : 2);
    Changed();
}

void TFanucScreen::SetPositionDisplay(int Kind)
{
    // Display 0 uses soft-key page 6, the others page 5, which adds the operation key.
    PositionDisplay = uint8_t(Kind);
    auto letters = [this](int Set) {
        Label("BigXorU").Text = Letters[Set][0];
        Label("BigYorV").Text = Letters[Set][1];
        Label("BigZorW").Text = Letters[Set][2];
    };
    switch (Kind) {
    case 0:
        ShowSoftKeyPage(6);
        Label(SoftKeyLabels[0]).Inverted = true;
        letters(0);
        SetTitle("ACTUAL POSITION (ABSOLUTE)");
        Label("BigReadout").Visible = true;
        Label("AllReadout").Visible = false;
        break;
    case 1:
        ShowSoftKeyPage(5);
        Label(SoftKeyLabels[1]).Inverted = true;
        letters(1);
        SetTitle("ACTUAL POSITION (RELATIVE)");
        Label("BigReadout").Visible = true;
        Label("AllReadout").Visible = false;
        break;
    case 2:
        // The four small sets take the place of the big one.
        ShowSoftKeyPage(5);
        Label(SoftKeyLabels[2]).Inverted = true;
        SetTitle("ACTUAL POSITION (ALL)");
        Label("BigReadout").Visible = false;
        Label("AllReadout").Visible = true;
        break;
    default:
        Label("BigReadout").Visible = Label("AllReadout").Visible = false;
        break;
    }
    FPanel->RequestPositionRefresh(nullptr);
    Changed();
}

// PRESET (WithValue): the selected axis's relative reading becomes the
// keyed-in length, read in the station's units. ORIGIN: the reading becomes 0.
void TFanucScreen::PresetRelative(bool WithValue)
{
    if (WithValue) {
        // The key-in read as every typed number is ("12,5" is 12.5); one
        // that is no number, or none at all, is a format error and the
        // reading stays as it was.
        static const TNumberField length{"PRESET", false, -99999, 99999};
        double typed = 0;
        std::string why;
        // A selected axis past Z (3 or 4) is also a format error.
        if (SelectedAxis > 2 || !ReadTypedNumber(length, KeyInText(), typed, why))
            return ShowError("FORMAT ERROR");
        // Example: machine X 100 mm and 25 typed in millimetres give origin 75, so the relative
        // reading shows 25.
        Origin[SelectedAxis] = Machine[SelectedAxis] - UnitsToMM(Units, typed);
        SelectedAxis = 4;
    } else if (SelectedAxis <= 2) {
        Origin[SelectedAxis] = Machine[SelectedAxis];
    } else if (SelectedAxis == 3) {
        for (int a = 0; a < 3; ++a)
            Origin[a] = Machine[a];
    } else {
        ShowSoftKeyPage(9);
    }
    // The key-in is cleared only when SelectedAxis is 4 here: after a PRESET, or when no axis was
    // selected.
    if (SelectedAxis == 4)
        ClearKeyIn();
    FPanel->RequestPositionRefresh(nullptr);
}

// --- Soft keys ---

const TSoftKeyLabels *TFanucScreen::SoftKeyPageLabels(int Page) const
{
    return Fanuc21SoftKeyLabels(Page);
}

void TFanucScreen::ShowSoftKeyPage(int Page)
{
    for (const char *name : SoftKeyLabels)
        Label(name).Inverted = false;
    const TSoftKeyLabels *texts = SoftKeyPageLabels(Page);
    // For a page without labels only the inversions are cleared; the texts and SoftKeyPage stay as
    // they were.
    if (!texts)
        return Changed();
    for (int i = 0; i < 5; ++i)
        Label(SoftKeyLabels[i]).Text = (*texts)[i];
    SoftKeyPage = Page;
    // Page 13 starts with its second key inverted, matching the check display's first state.
    if (Page == 13)
        Label(SoftKeyLabels[1]).Inverted = true;
    Changed();
}

void TFanucScreen::SoftKey(int Tag)
{
    if (FunctionPage == fpHelp)
        return ShowHelpPopup(hcSoftKey, Tag, 1000);
    // Pages 0 to 2 are the program operations, 5, 6, 7 and 9 the position ones, the rest offsets
    // and program check.
    switch (SoftKeyPage) {
    case 0: case 1: case 2: SoftKeyPage0to2(Tag); break;
    case 5: case 6: case 7: case 9: SoftKeyPosition(Tag); break;
    default: SoftKeyOther(Tag); break;
    }
}

void TFanucScreen::SoftKeyPage0to2(int Tag)
{
    const int page = SoftKeyPage;
    // Tag 3 opens a program file on any of pages 0 to 2.
    if (Tag == 3)
        return OpenProgram();
    if (page == 0 && Tag == 6)
        return ShowSoftKeyPage(1);
    if (page == 1) {
        switch (Tag) {
        case 1: return ShowSoftKeyPage(DisplayedMode == 2 ? 12 : 0);
        case 4: case 5:
            // The key-in becomes the pane's search text; tag 4 searches upward, tag 5 downward.
            CurrentPane->SearchText = KeyInText();
            Tag == 4 ? CurrentPane->CursorUp() : CurrentPane->CursorDown();
            return ClearKeyIn();
        // REWIND puts both the pane and the input back to the start.
        case 6: CurrentPane->GotoStart(); FInput->Rewind(); return Changed();
        case 7: return ShowSoftKeyPage(2);
        default: return;
        }
    }
    if (page == 2) {
        switch (Tag) {
        case 1: return ShowSoftKeyPage(1);
        case 4: return SaveProgramAs();
        case 5: return NewProgram();
        case 7: return ShowSoftKeyPage(3);
        default: return;
        }
    }
}

void TFanucScreen::SoftKeyPosition(int Tag)
{
    const int page = SoftKeyPage;
    // Tags 2 to 4 pick display 0 to 2: absolute, relative, all.
    if ((page == 5 || page == 6) && Tag >= 2 && Tag <= 4)
        return SetPositionDisplay(Tag - 2);
    if (page == 5 && Tag == 6)
        return ShowSoftKeyPage(7);
    if ((page == 7 || page == 9) && Tag == 1)
        return ShowSoftKeyPage(5);
    if (page == 7 && (Tag == 2 || Tag == 3))
        return PresetRelative(Tag == 2);
    // On page 9, tag 4 sets the origin of all axes, tag 6 of the selected one.
    if (page == 9 && Tag == 4) {
        SelectedAxis = 3;
        return PresetRelative(false);
    }
    if (page == 9 && Tag == 6)
        return PresetRelative(false);
}

void TFanucScreen::SoftKeyOther(int Tag)
{
    switch (SoftKeyPage) {
    case 8:
        if (Tag == 2 && FunctionPage != fpOffset)
            ShowFunctionPage(fpOffset);
        else if (Tag == 6)
            ShowSoftKeyPage(11);
        else if (Tag == 7)
            ShowSoftKeyPage(10);
        break;
    case 10:
        if (Tag == 3)
            ShowFunctionPage(fpWorkShift);
        else if (Tag == 7)
            ShowSoftKeyPage(8);
        break;
    case 11:
        if (Tag == 1)
            ShowSoftKeyPage(8);
        else if (Tag == 3 || Tag == 5 || Tag == 6)
            EditKey(Tag == 3 ? 235 : Tag == 5 ? 233 : 29, KeyInText());
        break;
    case 12:
        if (Tag == 2 || Tag == 3) {
            ProgramCheckOn = Tag == 3;
            ShowProgramCheck(ProgramCheckOn);
        } else if (Tag == 6) {
            ShowSoftKeyPage(1);
        }
        break;
    case 13:
        if (Tag == 1) {
            ShowSoftKeyPage(12);
        } else if (Tag == 2 || Tag == 3) {
            CheckRelative = Tag == 3;
            Label("CheckType").Text = CheckRelative ? "(RELATIVE)" : "(ABSOLUTE)";
            const char *const *set = Letters[CheckRelative ? 1 : 0];
            Label("CheckX").Text = set[0];
            Label("CheckY").Text = set[1];
            Label("CheckZ").Text = set[2];
            Label(SoftKeyLabels[0]).Inverted = !CheckRelative;
            Label(SoftKeyLabels[1]).Inverted = CheckRelative;
            FPanel->RequestPositionRefresh(nullptr);
        } else if (Tag == 6) {
            ShowSoftKeyPage(1);
        }
        break;
    default:
        break;
    }
    Changed();
}

// --- Keypad and keys ---

void TFanucScreen::ClearKeyIn()
{
    FKeyIn.clear();
    // The cursor shows the shift state: "^" shifted, "_" plain.
    FCursorChar = Shift ? '^' : '_';
    Label("EditLine").Text = ">" + FKeyIn + FCursorChar;
    Changed();
}

void TFanucScreen::TypeCharacter(char C)
{
    // Typed characters are stored upper-case, and one character ends the shift.
    FKeyIn += char(std::toupper(static_cast<unsigned char>(C)));
    Shift = false;
    FCursorChar = '_';
    Label("EditLine").Text = ">" + FKeyIn + FCursorChar;
    Changed();
}

void TFanucScreen::KeypadMouseDown(int Key)
{
    if (Key < 0 || Key >= KeypadKeys)
        return;
    // The plain or shifted code, masked to 16 bits; its low byte also serves as an axis letter
    // below.
    const int c = (Shift ? KeyCodes[Key].second : KeyCodes[Key].first) & 0xFFFF;
    ShowError("");
    // In help mode every key with a code, except HELP (42), shows its help instead of acting.
    if (FunctionPage == fpHelp && c != 0 && c != 42)
        return ShowHelpPopup(hcKeypadKey, Key, c);
    if (c != 0) {
        switch (c) {
        case 24: PositionKey(); break;
        case 25: ShowFunctionPage(fpProgram); break;
        case 26: ShowFunctionPage(FunctionPage == fpOffset ? fpWorkShift : fpOffset); break;
        case 33: case 34: case 37: case 38: case 39: case 40: EditKey(c, ""); break;
        case 42: HelpKey(); break;
        case 43: ResetControl(); break;
        case 232: SendCommand(31); break;
        case 233: case 234: EditKey(c, KeyInText()); break;
        default: KeyDown(c); break; // typed as a key of the keyboard
        }
    }
    // This runs for every key, also for code 0 and keys already handled above.
    SelectAxisByLetter(c & 0xFF, 'U');
}

// POS: on the POSITION page the next display (absolute, relative, all).
void TFanucScreen::PositionKey()
{
    if (FunctionPage == fpPosition)
        SetPositionDisplay((PositionDisplay + 1) % 3);
    else
        ShowFunctionPage(fpPosition);
}

void TFanucScreen::HelpKey()
{
    if (FunctionPage == fpHelp) {
        ShowFunctionPage(FSavedPage);
    } else {
        FSavedPage = FunctionPage;
        ShowFunctionPage(fpHelp);
    }
}

// The axis letter of a key on the relative or all display selects the axis
// for PRESET and ORIGIN (First: the letter of X).
void TFanucScreen::SelectAxisByLetter(int Letter, char First)
{
    // U, V and W select axes 0, 1 and 2, only on the POSITION page with the relative or all
    // display.
    if (Letter < First || Letter > First + 2 || FunctionPage != fpPosition || PositionDisplay == 0)
        return;
    SelectedAxis = uint8_t(Letter - First);
    ShowSoftKeyPage(7);
}

void TFanucScreen::KeypadMouseUp(int Key)
{
    // Fields 3 and 4 go back to their idle text when the key is let go.
    ShowStatusItem(19);
    ShowStatusItem(20);
}

void TFanucScreen::KeyDown(int Key, char Character)
{
    ShowError("");
    switch (Key) {
    case 8:
        if (!FKeyIn.empty())
            FKeyIn.pop_back();
        Shift = false;
        FCursorChar = '_';
        Label("EditLine").Text = ">" + FKeyIn + FCursorChar;
        return Changed();
    case 13:
        // On the program page Enter inserts the key-in; elsewhere the axis selection is cleared,
        // code 13 goes to the page and the key-in is cleared.
        if (FunctionPage == fpProgram)
            return EditKey(234, KeyInText());
        SelectedAxis = 4;
        EditKey(13, KeyInText());
        return ClearKeyIn();
    case 16:
        Shift = !Shift;
        FCursorChar = Shift ? '^' : '_';
        Label("EditLine").Text = ">" + FKeyIn + FCursorChar;
        return Changed();
    case 27:
        ShowStatusItem(12);
        return ClearKeyIn();
    case 29:
        SelectedAxis = 4;
        return EditKey(29, KeyInText());
    case 33: case 34: case 37: case 38: case 39: case 40: return EditKey(Key, "");
    case 45: return EditKey(234, KeyInText());
    case 46: return EditKey(46, "");
    case 108: return TypeCharacter(',');
    default: break;
    }
    // The character comes from the call, else from the virtual key; codes 13 and below are never
    // typed.
    const char c = Character ? Character : VirtualKeyCharacter(Key);
    if (static_cast<unsigned char>(c) > 13)
        TypeCharacter(c);
}

void TFanucScreen::EditKey(int Code, const std::string &Text)
{
    switch (FunctionPage) {
    case fpOffset:
        if (OffsetPage)
            OffsetPage->PageKey(Code, Text);
        return ClearKeyIn();
    case fpWorkShift:
        if (WorkShiftPage)
            WorkShiftPage->PageKey(Code, Text);
        return ClearKeyIn();
    case fpProgram: return ProgramEditKey(Code, Text);
    default: return;
    }
}

void TFanucScreen::ProgramEditKey(int Code, const std::string &Text)
{
    TFScreen &pane = *CurrentPane;
    switch (Code) {
    case 33: pane.PageUp(); return;
    case 34: pane.PageDown(); return;
    case 37: pane.CursorLeft(); return;
    case 38: pane.CursorUp(); return;
    case 39: pane.CursorRight(); return;
    case 40: pane.CursorDown(); return;
    case 46: pane.DeleteWord(); break;
    case 233:
        if (!Text.empty())
            pane.AlterWord(Text);
        ClearKeyIn();
        break;
    case 234:
        if (Text.empty())
            return;
        for (const std::string &word : SplitToWords(Text))
            pane.InsertWord(word);
        ClearKeyIn();
        break;
    default: return;
    }
    // In block mode the edit stays in the pane's words; only in edit mode does it go back into the
    // lines.
    if (pane.BlockMode)
        return;
    WriteBack();
}

// The word list edited goes back into its lines; the program memory is then
// modified and the engine told.
void TFanucScreen::WriteBack()
{
    if (CurrentPane == &ProgramPane) {
        Program.WordsToLines(WriteEndMarker);
        Modified = true;
    } else {
        MDI.WordsToLines(WriteEndMarker);
    }
    if (OnChange)
        OnChange();
    Changed();
}

// --- Operator buttons, emergency stop ---

void TFanucScreen::OpButtMouseDown(int Row)
{
    const auto &table = Buttons();
    if (Row < 0 || Row >= int(table.size()))
        return;
    const int tag = table[Row].Tag;
    if (FunctionPage == fpHelp)
        return ShowHelpPopup(hcOperatorButton, Row, tag + 500);
    // A button without a function keeps its LED lit once pressed.
    SetLed(Row, tag == NoFunction);
    int command = NoFunction;
    const TLedRows &rows = *LedRows;
    // In home mode buttons 4, 6 and 40 light their home LED and send a home command; in any other
    // mode the home LEDs go off.
    if (DisplayedMode == 0) {
        if (tag == 4)
            SetLed(rows.HomeX, true), command = 17;
        else if (tag == 6)
            SetLed(rows.HomeZ, true), command = 18;
        else if (tag == 40)
            SetLed(rows.HomeY, true), command = 42;
    } else {
        SetLed(rows.HomeX, false);
        SetLed(rows.HomeY, false);
        SetLed(rows.HomeZ, false);
    }
    if (command != NoFunction)
        SendHomeCommand(command);
    else
        SendCommand(tag);
    // Tags 34 to 38 choose increment 0 to 4 and light only that increment's LED.
    if (tag >= 34 && tag <= 38) {
        IncrementIndex = uint8_t(tag - 34);
        for (int i = 0; i < 5; ++i)
            SetLed(rows.Increments[i], i == IncrementIndex);
    }
}

void TFanucScreen::OpButtMouseUp(int Row)
{
    if (OnOpsCommandStop)
        OnOpsCommandStop();
}

void TFanucScreen::EstopClick()
{
    if (FunctionPage == fpHelp)
        return ShowHelpPopup(hcEstop, 0, 1001);
    // Picture and state flip together: picture 0 released, 1 pressed.
    EstopPicture = EstopReleased ? 0 : 1;
    EstopReleased = !EstopReleased;
    // The panel holds the emergency state: the status line shows it and no
    // cycle starts until the button is let out, which resets the control.
    FPanel->SetEstop(!EstopReleased);
    if (EstopReleased) {
        ResetControl();
    } else {
        SendCommand(22); // the run and the machine stop at once, as Stop does
        ShowStatusItem(11);
    }
    Changed();
}

void TFanucScreen::ResetControl()
{
    SelectedAxis = 4;
    ShowStatusItem(12);
    SendCommand(28);
    SendCommand(32);
    FInput->RestartSource();
}

void TFanucScreen::KeyUp()
{
    ShowStatusItem(19);
    ShowStatusItem(20);
}

void TFanucScreen::HideButtons()
{
    if (RightPanelHidden)
        ToggleRightPanel();
    Width = 732;
    Changed();
}

void TFanucScreen::ToggleRightPanel()
{
    RightPanelHidden = !RightPanelHidden;
    Label("OutputsPanel").Visible = !RightPanelHidden;
    // Without the right panel the station is 508 wide instead of 732.
    Width = RightPanelHidden ? 508 : 732;
    Changed();
}

// --- Program memory ---

bool TFanucScreen::LoadProgram(const std::string &Name)
{
    if (!FileExists(Name)) {
        MessageDlg("", Mess().Translate("Error trying to open file") + " " + Name, mtError, mbOK);
        return false;
    }
    std::vector<std::string> lines;
    TTextRefusal refused;
    // The memory is replaced only after the whole file was read.
    if (!ReadProgramLines(Name, lines, refused)) {
        // The program in memory stays: nothing is run from a file read wrong.
        MessageDlg("",
                   FillIn(Mess().Translate("\"%s\" is not opened: %s."),
                          {Name, refused.Text(Mess().Translate(refused.Pattern))}),
                   mtError, mbOK);
        return false;
    }
    Program.Lines = std::move(lines);
    Program.LinesToWords();
    ProgramPane.SetWords(&Program.Words);
    Modified = false;
    ProgramLoaded();
    if (OnChange)
        OnChange();
    Changed();
    return true;
}

bool TFanucScreen::SaveProgram(const std::string &Name)
{
    Program.WordsToLines(WriteEndMarker);
    if (!WriteLines(Name, Program.Lines)) {
        MessageDlg("", Mess().Translate("Error trying to save file") + " " + Name, mtError, mbOK);
        return false;
    }
    Modified = false;
    return true;
}

void TFanucScreen::NewProgram()
{
    // The old program is saved first only when it has a file and was edited.
    if (!FileName.empty() && Modified)
        SaveProgram(FileName);
    ProgramIndex = MDIIndex = 0;
    // A new program is the single line "O0000%", with no file name.
    Program.Lines = {"O0000%"};
    Program.LinesToWords();
    ProgramPane.SetWords(&Program.Words);
    FileName.clear();
    Label("Panel2").Text.clear();
    Modified = false;
    ProgramLoaded();
    if (OnChange)
        OnChange();
    Changed();
}

void TFanucScreen::OpenProgram()
{
    FInput->OpenFile();
    Label("Panel2").Text = FileName;
}

void TFanucScreen::SaveProgramAs()
{
    FInput->SaveAsFile();
    Label("Panel2").Text = FileName;
}

// --- Screen dump ---

std::string TFanucScreen::Dump() const
{
    std::string out;
    for (const auto &[name, label] : Labels) {
        out += name + "=" + label.Text;
        if (!label.Visible)
            out += " [hidden]";
        if (label.Inverted)
            out += " [inverted]";
        out += "\n";
    }
    out += "LEDS=";
    for (int i = 0; i < int(Leds.size()); ++i)
        if (Leds[i])
            out += " " + IntToStr(i);
    out += "\nKNOB=" + IntToStr(KnobFrame) + "\nWIDTH=" + IntToStr(Width) + "\n";
    // Each pane row is listed with "*" when filled and inverted words in brackets.
    for (const TLabelList &row : CurrentPane->Rows) {
        out += row.Filled ? "ROW* " : "ROW  ";
        for (const TScreenWord &word : row.Labels)
            out += (word.Inverted ? "[" + word.Text + "]" : word.Text) + " ";
        out += "\n";
    }
    if (FunctionPage == fpOffset && OffsetPage)
        for (int t = 0; t < TFanucOffs::ToolCount; ++t)
            out += "OFFSET " + OffsetPage->Numbers[t] + " " + OffsetPage->Cells[t] + " " +
                   OffsetPage->Cells[t + TFanucOffs::ToolCount] + "\n";
    if (FunctionPage == fpWorkShift && WorkShiftPage)
        out += "SHIFT " + WorkShiftPage->Cells[0] + " " + WorkShiftPage->Cells[1] + " " +
               WorkShiftPage->Cells[2] + "\n";
    return out;
}

} // namespace orv::fanuc
