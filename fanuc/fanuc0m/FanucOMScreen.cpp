/*
 * Drives the 0M control's screen on top of the shared Fanuc screen. It sets up the program and MDI
 * panes, the labels, the edit line and a home-key timer, then overrides the base handlers where
 * the 0M differs. Keypad clicks come in through KeypadMouseDown and PC keys through KeyDown. Both
 * end in TypeCode (appending to the key-in), KeyCode or EditKey, and on the program page EditKey
 * edits CurrentPane and writes the program back. DisplayedMode, set by ShowMachineMode, picks the
 * pane the program page shows, and the O and N labels follow the loaded program and the pane's row
 * changes.
 */
#include "fanuc/fanuc0m/FanucOMScreen.h"

#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "fanuc/FanucButtons.h"
#include "fanuc/fanuc0m/FanucOMInput.h"
#include "fanuc/fanuc21/Fanuc21Input.h"
#include "platform/EventLoop.h"
#include "platform/NumberText.h"

#include <cstdio>

namespace orv::fanuc {

namespace {

constexpr uint32_t Green = 65280;

// snprintf cuts off any output longer than 31 characters. With "%.3d", 95 gives "095"; with
// "O%.4d", 12 gives "O0012".
std::string Formatted(const char *Format, int Value)
{
    char text[32];
    std::snprintf(text, sizeof text, Format, Value);
    return text;
}

// Help contexts of the keypad's codes: the character keys share one topic.
int HelpContext(int Code)
{
    // Codes 33/34 and 37..40 share the context of their first code. The listed character codes all
    // map to 2000, and any other code is its own context.
    if (Code == 33 || Code == 34)
        return 33;
    if (Code >= 37 && Code <= 40)
        return 37;
    const bool character = (Code >= 48 && Code <= 57) || (Code >= 65 && Code <= 68) ||
                           (Code >= 70 && Code <= 73) || (Code >= 75 && Code <= 90) ||
                           Code == 109 || Code == 110 || Code == 186 || Code == 188 ||
                           Code == 191 || Code == 222;
    return character ? 2000 : Code;
}

// The character a keypad code types: 45 and 46 are the keypad's "-" and "."
// (as keys of the PC keyboard they are Insert and Delete, which act).
char CodeCharacter(int Code)
{
    if (Code == 45)
        return '-';
    if (Code == 46)
        return '.';
    return VirtualKeyCharacter(Code);
}

} // namespace

TFanucScreenOM::TFanucScreenOM() : HomeKeyDelay(std::make_unique<TTimer>())
{
    // FSection must be set before the settings are read, since both reads use it as the section
    // name.
    FSection = "FanucScreenOM";
    for (const char *&idle : StatusIdle)
        idle = "";
    StatusHomeText = "ZRN";
    TDIniFile settings(MainIniPath());
    ShowButtons = settings.ReadBool(FSection, "Show Buttons", true);
    LeftSide = settings.ReadBool(FSection, "Left Side", false);
    LedRows = &FanucOMLeds;
    Leds.assign(FanucOMButtons().size(), false);
    FPanel = std::make_unique<TFanucOMControlPanel>(*this);
    FInput = std::make_unique<TFanucOMInput>(*this);
    KeyCodes.clear();
    KnobStepPixels = 1;
    WriteEndMarker = true;
    HelpFile = ExeFolder() + "FanucOM.hlp";
    // A new program holds O0000, a block end and the end marker, while MDI starts with the end
    // marker alone.
    Program.Words = {"O0000", ";", "%"};
    MDI.Words = {"%"};
    // Moving the row in either pane updates the N label through ShowBlockNumber.
    for (TFScreen *pane : {&ProgramPane, &MDIPane}) {
        pane->SetBackColor(0);
        pane->SetTextColor(Green);
        pane->OnRowChange = [this](const std::string &Text) { ShowBlockNumber(Text); };
    }
    // The panes keep pointers to the word vectors of Program and MDI, so those vectors must stay
    // in place for as long as the panes use them.
    ProgramPane.SetWords(&Program.Words);
    MDIPane.SetWords(&MDI.Words);
    SetRelativeLetters("X", "Y", "Z");
    Label("BigO").Text = "O0000";
    Label("BigN").Text = "N0000";
    Label("SmallOffsetToolL") = {"O0000 N0000", false, false};
    Label("ShowHideBtn").Text = "Hide Edit Panel";
    SetHelpTexts({"* HELP *",
                  "In this mode - select an item you want to know more about by clicking it "
                  "with the ? mouse pointer.",
                  "Press HELP (OPR ALARM) key again to leave help mode",
                  "You have pressed the 'Operators Alarm' button. This button would normally "
                  "show the alarm number display, on this simulator it enables help mode."});
    EditLine.OnChange = [this] { ShowEditLine(); };
    EditLine.OnDelChar = [this] {
        if (!EditLine.HasAdrs())
            Keypad.ResetCycle();
    };
    EditLine.Visible = false;
    // Brings the EditLine label in step with the edit line, which has just been hidden.
    ShowEditLine();
    HomeKeyDelay->SetInterval(300);
    // The handler disables the timer before sending HomeKeyTag, so each start of the timer sends
    // at most one command.
    HomeKeyDelay->OnTimer = [this] {
        HomeKeyDelay->SetEnabled(false);
        SendCommand(HomeKeyTag);
    };
    ShowStatusItem(16);
    ShowStatusItem(4);
}

TFanucScreenOM::~TFanucScreenOM()
{
    // The timer handler and OnChange capture this. Stopping the one and dropping the other keeps
    // them from running on a screen that is being destroyed.
    HomeKeyDelay->SetEnabled(false);
    EditLine.OnChange = nullptr;
}

const std::vector<TButtType> &TFanucScreenOM::Buttons() const { return FanucOMButtons(); }

void TFanucScreenOM::Initialise()
{
    TFanucScreen::Initialise();
    ShowFunctionPage(fpPosition);
}

void TFanucScreenOM::ShowEditLine()
{
    Label("EditLine").Text = EditLine.Caption();
    Label("EditLine").Visible = EditLine.Visible;
    if (OnScreenChange)
        OnScreenChange();
}

void TFanucScreenOM::ClearKeyIn()
{
    EditLine.SetANCaption("");
}

// --- Status line, override ---

// As the 21's, on an emptied line; EDIT and MDI clear the key-in.
void TFanucScreenOM::ShowStatusItem(int Code)
{
    TFanucScreen::ShowStatusItem(Code);
    if (Code == 0 || Code == 2)
        ClearKeyIn();
}

void TFanucScreenOM::ResetStatusLine()
{
    for (const char *name : {"StatDisp2", "StatDisp3", "StatDisp4"})
        Label(name).Text.clear();
}

// The argument is ignored and the label shows KnobPercent padded to three digits: 100 gives
// "OS100%" and 5 gives "OS005%".
void TFanucScreenOM::ShowOverride(int)
{
    Label("OverrideLabel").Text = "OS" + Formatted("%.3d", KnobPercent) + "%";
    FPanel->PushOverride(1);
    FPanel->PushOverride(3);
    if (OnScreenChange)
        OnScreenChange();
}

void TFanucScreenOM::ShowKnob(int Percent)
{
    TFanucScreen::ShowKnob(Percent);
    Label("OverrideLabel").Text = "OS" + Formatted("%.3d", KnobPercent) + "%";
}

// --- Mode and pages ---

// The 0M's own soft keys on the program search and the offset pages.
const TSoftKeyLabels *TFanucScreenOM::SoftKeyPageLabels(int Page) const
{
    // These are static, so the returned pointers stay valid after the call.
    static const TSoftKeyLabels search = {"      ", "O SRH ", "SRH <-", "SRH ->", "REWIND"};
    static const TSoftKeyLabels offsets = {"OFFSET", "      ", "W.SHFT", "      ", "      "};
    if (Page == 1)
        return &search;
    if (Page == 8 || Page == 10)
        return &offsets;
    return TFanucScreen::SoftKeyPageLabels(Page);
}

void TFanucScreenOM::ShowMachineMode(TMachineMode Mode)
{
    EditLine.Visible = false;
    // Only MDI and edit are handled here. DisplayedMode becomes 3 for MDI or 4 for edit, and
    // ShowFunctionPage later reads it to choose the pane.
    if (Mode == modeMDI || Mode == modeEdit) {
        Source().MDIFlag = Mode == modeMDI;
        const bool mdi = Mode == modeMDI;
        // Edit mode always targets the program pane, while MDI moves to the MDI pane only when the
        // program page is showing.
        if (!mdi)
            CurrentPane = &ProgramPane;
        ShowStatusItem(mdi ? 2 : 0);
        DisplayedMode = mdi ? 3 : 4;
        EditLine.Visible = true;
        if (FunctionPage == fpProgram) {
            CurrentPane = mdi ? &MDIPane : &ProgramPane;
            ShowPanes();
            ShowSoftKeyPage(0);
            ShowProgramCheck(false);
            SetTitle(mdi ? "MDI" : "PROGRAM");
            if (mdi)
                Label("BigReadout").Visible = false;
        }
        ShowModeLeds(Mode);
    } else {
        TFanucScreen::ShowMachineMode(Mode);
        // In auto mode on the program page, the edit line stays hidden even after the base call.
        if (Mode == modeAuto && FunctionPage == fpProgram)
            EditLine.Visible = false;
    }
    ShowEditLine();
}

void TFanucScreenOM::ShowFunctionPage(int Page)
{
    Label("SmallOffsetToolL").Visible = false;
    EditLine.Offset = false;
    if (Page == fpProgram) {
        // DisplayedMode 3 selects the MDI pane; any other value selects the program pane.
        CurrentPane = DisplayedMode == 3 ? &MDIPane : &ProgramPane;
        Label("SmallOffsetToolL").Visible = true;
        EditLine.Visible = true;
        Label("HideToGo").Visible = true;
        ShowStatusItem(DisplayedMode == 3 ? 2 : 0);
        TFanucScreen::ShowFunctionPage(Page);
        // The label is shown again after the base call, so it stays up whatever that call set.
        Label("SmallOffsetToolL").Visible = true;
    } else {
        TFanucScreen::ShowFunctionPage(Page);
    }
    if (Page == fpPosition)
        EditLine.Visible = false;
    // On the offset page, the small readout appears only when MachineTooling is set.
    if (Page == fpOffset)
        ShowSmallReadout(MachineTooling != nullptr);
    if (Page == fpHelp) {
        Label("SmallOffsetToolL").Visible = true;
        Label("BigReadout").Visible = false;
        EditLine.Visible = false;
    }
    ShowEditLine();
}

void TFanucScreenOM::SetPositionDisplay(int Kind)
{
    Label("SmallOffsetToolL").Visible = false;
    TFanucScreen::SetPositionDisplay(Kind);
    Label("BigXorU").Text = "X";
    Label("BigYorV").Text = "Y";
    Label("BigZorW").Text = "Z";
    // Kinds 1 and 2 show the edit line; other kinds leave it as it was.
    if (Kind == 1 || Kind == 2)
        EditLine.Visible = true;
    if (Kind == 2)
        Label("SmallOffsetToolL").Visible = true;
    ShowEditLine();
}

void TFanucScreenOM::SoftKey(int Tag)
{
    if (FunctionPage == fpHelp)
        return TFanucScreen::SoftKey(Tag);
    switch (SoftKeyPage) {
    case 1:
        // Tags 4 and 5 copy the key-in into the pane's SearchText and move the cursor up (4) or
        // down (5). Page 1's other tags fall through to the base handling of pages 0 and 2.
        if (Tag == 4 || Tag == 5) {
            CurrentPane->SearchText = EditLine.ANCaption();
            Tag == 4 ? CurrentPane->CursorUp() : CurrentPane->CursorDown();
            return ClearKeyIn();
        }
        [[fallthrough]];
    case 0:
    case 2:
        TFanucScreen::SoftKey(Tag);
        // Tag 3 can change the program shown, so the O label is refreshed.
        if (Tag == 3)
            ShowProgramNumber();
        return;
    case 8:
    case 10:
        // Each tag switches page only when the screen is not already on that page.
        if (Tag == 2 && FunctionPage != fpOffset)
            ShowFunctionPage(fpOffset);
        else if (Tag == 4 && FunctionPage != fpWorkShift)
            ShowFunctionPage(fpWorkShift);
        return;
    case 11:
        if (Tag == 1)
            ShowSoftKeyPage(8);
        else if (Tag == 5 || Tag == 6)
            EditKey(Tag == 5 ? 146 : 151, EditLine.ANCaption());
        return;
    default: return TFanucScreen::SoftKey(Tag);
    }
}

// --- Keys ---

void TFanucScreenOM::KeypadMouseDown(int Key)
{
    // Keys outside the 0M keypad are ignored.
    if (Key < 0 || Key >= FanucOMKeyCount)
        return;
    const int code = Keypad.DecodeKey(Key, EditLine, FunctionPage == fpOffset);
    ShowError("");
    // In help mode, any decoded key except 0 and 235 shows its help topic instead of acting. 235
    // still reaches HelpKey, which is how help mode is left.
    if (FunctionPage == fpHelp && code != 0 && code != 235)
        return ShowHelpPopup(hcKeypadKey, Key, HelpContext(code));
    if (code != 0) {
        switch (code) {
        case 27: ResetControl(); break;
        case 33: case 34: case 37: case 38: case 39: case 40: EditKey(code, ""); break;
        case 146: case 147: case 151: EditKey(code, EditLine.ANCaption()); break;
        case 148: PositionKey(); break;
        case 149: ShowFunctionPage(fpProgram); break;
        case 150: ShowFunctionPage(FunctionPage == fpOffset ? fpWorkShift : fpOffset); break;
        case 154: SendCommand(31); break;
        case 235: HelpKey(); break;
        default:
            // A character key types its character; a function key acts.
            if (Keypad.Keys[Key].Kind == kkFunction)
                KeyCode(code);
            else
                TypeCode(code);
            break;
        }
    }
    // Runs after every press that is not shown as help, code 0 included, and passes only the
    // code's low byte.
    SelectAxisByLetter(code & 0xFF, 'X');
}

// The PC key decoded as the keypad key that carries it: a character is
// typed by the address and number rules, a key that acts acts. A character
// without a key code of its own (Key 0) is typed as it is.
void TFanucScreenOM::KeyDown(int Key, char Character)
{
    ShowError("");
    // Only characters above the space are appended, upper-cased; the space and control characters
    // are dropped.
    if (Key == 0) {
        if (static_cast<unsigned char>(Character) > 32)
            EditLine.SetANCaption(EditLine.ANCaption() +
                                  char(std::toupper(static_cast<unsigned char>(Character))));
        return;
    }
    // The PC key is decoded with the same edit-line and offset-page context as a keypad click.
    const TPCKey key = Keypad.MapPCKey(Key, EditLine, FunctionPage == fpOffset);
    if (key.Typed)
        TypeCode(key.Code);
    else
        KeyCode(key.Code);
}

void TFanucScreenOM::TypeCode(int Code)
{
    const char c = CodeCharacter(Code);
    // Codes 13 and below type nothing, and neither do codes that have no character.
    if (Code > 13 && c)
        EditLine.SetANCaption(EditLine.ANCaption() + c);
}

void TFanucScreenOM::KeyCode(int Code)
{
    switch (Code) {
    case 8:
        // Cancel removes one character; on the POSITION page it also zeroes
        // the selected relative axis.
        EditLine.DelChar(true);
        if (FunctionPage == fpPosition)
            PresetRelative(false);
        return;
    case 13:
        // On the program page, this key inserts the key-in. On other pages it selects axis 4,
        // passes the key-in to the base editing and then clears it.
        if (FunctionPage == fpProgram)
            return EditKey(147, EditLine.ANCaption());
        SelectedAxis = 4;
        EditKey(13, EditLine.ANCaption());
        return ClearKeyIn();
    case 27:
        ShowStatusItem(12);
        return ClearKeyIn();
    case 33: case 34: case 37: case 38: case 39: case 40: case 46: return EditKey(Code, "");
    case 45: return EditKey(147, EditLine.ANCaption());
    case 108: return TypeCode(188);
    case 112: return KeypadMouseDown(30);
    // These PC keys are forwarded as keypad presses, so decoding and help mode apply to them.
    // Codes 125..127 press keypad keys 24..26; for example, 126 presses 25.
    case 125: case 126: case 127: return KeypadMouseDown(Code - 101);
    // Codes 128..134 become soft keys 1..7.
    case 128: case 129: case 130: case 131: case 132: case 133: case 134: return SoftKey(Code - 127);
    case 146: return KeypadMouseDown(4);
    case 147: return KeypadMouseDown(8);
    case 148: return KeypadMouseDown(24);
    case 149: return KeypadMouseDown(25);
    case 150: return KeypadMouseDown(26);
    case 154: return KeypadMouseDown(31);
    case 151:
        SelectedAxis = 4;
        return EditKey(151, EditLine.ANCaption());
    default: return; // a key without an action here (SYSTEM, OUTPUT, Shift ...)
    }
}

void TFanucScreenOM::EditKey(int Code, const std::string &Text)
{
    // Off the program page, editing is handled by the base class.
    if (FunctionPage != fpProgram)
        return TFanucScreen::EditKey(Code, Text);
    TFScreen &pane = *CurrentPane;
    switch (Code) {
    // Cursor and page moves return at once and never reach WriteBack.
    case 33: return pane.PageUp();
    case 34: return pane.PageDown();
    case 37: case 38: return pane.CursorLeft();
    case 39: case 40: return pane.CursorRight();
    case 46: pane.DeleteWord(); break;
    case 146:
        // An empty key-in alters nothing but is still cleared.
        if (!Text.empty())
            pane.AlterWord(Text);
        ClearKeyIn();
        break;
    case 147:
    case 151:
        // With nothing typed there is no insert, and the key-in is left as it is.
        if (Text.empty())
            return;
        // The key-in is split like program text, so "X10Y5" inserts X10 and then Y5. 147 uses
        // InsertWord and 151 uses InsertBeforeEnd.
        for (const std::string &word : SplitToWords(Text))
            Code == 147 ? pane.InsertWord(word) : pane.InsertBeforeEnd(word);
        ClearKeyIn();
        break;
    default: return;
    }
    // Each change reaches the program through WriteBack at once, unless the pane is in BlockMode.
    if (!pane.BlockMode)
        WriteBack();
}

// --- Buttons, knob window, numbers ---

// In home mode the home command goes out 300 ms after the press, so the
// button's release comes first.
void TFanucScreenOM::SendHomeCommand(int Code)
{
    // Disabling first drops any pending send, so only the latest press's code goes out, 300 ms
    // after that press.
    HomeKeyTag = Code;
    HomeKeyDelay->SetEnabled(false);
    HomeKeyDelay->SetEnabled(true);
}

void TFanucScreenOM::ToggleRightPanel()
{
    TFanucScreen::ToggleRightPanel();
    // The floating feed-override knob is shown exactly while the right panel is hidden.
    FloatKnobShown = RightPanelHidden;
    Label("FloatKnob") = {"Feed Override", FloatKnobShown, false};
    Label("ShowHideBtn").Text = RightPanelHidden ? "Show Edit Panel" : "Hide Edit Panel";
    if (OnScreenChange)
        OnScreenChange();
}

void TFanucScreenOM::ShowProgramNumber()
{
    // A tape file opens with "%" (and often a blank line): the program's
    // number is the O word of the first line after them.
    const auto &lines = Program.Lines;
    std::vector<std::string> words;
    for (const std::string &line : lines) {
        words = SplitToWords(line);
        // Words that are only "%" are dropped, and the first line that still has words decides.
        std::erase(words, "%");
        if (!words.empty())
            break;
    }
    int number = 0;
    // Only the first O is removed before parsing, so "O12" gives 12 and the label "O0012". A first
    // word without O, a failed parse or no words at all give O0000.
    if (!words.empty() && words[0].find('O') != std::string::npos) {
        std::string digits = words[0];
        digits.erase(digits.find('O'), 1);
        int32_t value = 0;
        number = TryStrToInt(digits, value) ? value : 0;
    }
    Label("BigO").Text = Formatted("O%.4d", number);
    // The combined label is rebuilt from both big labels, so BigN must already be current.
    Label("SmallOffsetToolL").Text = Label("BigO").Text + " " + Label("BigN").Text;
}

void TFanucScreenOM::ProgramLoaded()
{
    // N is reset first, so the combined label built in ShowProgramNumber shows N0000.
    Label("BigN").Text = "N0000";
    ShowProgramNumber();
}

void TFanucScreenOM::ShowBlockNumber(const std::string &Text)
{
    std::string digits = Text;
    const size_t n = digits.find('N');
    // Text without an N leaves both labels unchanged.
    if (n == std::string::npos)
        return;
    // Only the first N is removed, so "N120" gives "N0120". Text that then fails to parse shows
    // N0000.
    digits.erase(n, 1);
    int32_t value = 0;
    Label("BigN").Text = Formatted("N%.4d", TryStrToInt(digits, value) ? value : 0);
    Label("SmallOffsetToolL").Text = Label("BigO").Text + " " + Label("BigN").Text;
}

} // namespace orv::fanuc
