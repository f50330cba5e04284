/*
 * Works one token of a panel key script at a time on the standard Control Panel and the main
 * window's run buttons, as an operator would. Key dispatches by name through the tables below, and
 * only the number-taking keys consume the following token. A jog stays held after Key returns,
 * until Release lets it go, so the caller releases before each next key. Quoted text goes through
 * Type, which feeds the MDI memo key by key.
 */
#include "ncrun/PanelScript.h"

#include "engine/chain/EngineHost.h"
#include "engine/form/base.h"
#include "machine/ControlPanelStd.h"
#include "machine/JogKeyTable.h"
#include "machine/Read_Machinedata_file.h"
#include "platform/EventLoop.h"
#include "platform/NumberText.h"

#include <cctype>

namespace orv {

namespace {

constexpr int VK_RETURN_KEY = 13;

// Jog keys as the buttons of the panel's jog requests, with the key-setup
// function that carries each.
const struct {
    // Button is the jog request index that RequestJog takes when the key setup assigns no key;
    // Function looks up the assigned key.
    const char *Name;
    int Button;
    int Function;
} JogKeys[] = {{"+X", 0, TJogKeyTable::XPlus}, {"-X", 1, TJogKeyTable::XMinus},
               {"+Y", 2, TJogKeyTable::YPlus}, {"-Y", 3, TJogKeyTable::YMinus},
               {"+Z", 4, TJogKeyTable::ZPlus}, {"-Z", 5, TJogKeyTable::ZMinus}};

const struct {
    const char *Name;
    TMainButton Button;
} RunButtons[] = {{"START", TMainButton::Start},   {"PAUSE", TMainButton::Pause},
                  {"STOP", TMainButton::Stop},     {"REWIND", TMainButton::Rewind},
                  {"SINGLE", TMainButton::SingleBlock}, {"2D", TMainButton::Output2D},
                  {"3D", TMainButton::Output3D}};

const struct {
    const char *Name;
    int Code;
} HomeButtons[] = {{"HOMEALL", 6}, {"HOMEX", 0}, {"HOMEY", 1}, {"HOMEZ", 2}};

const struct {
    const char *Name;
    int Page;
} Pages[] = {{"HOME", pgHome}, {"JOG", pgJog}, {"AUTO", pgAuto}, {"MDI", pgMDI}};

} // namespace

// The quoted-text check comes first, so "\"START\"" is typed into the memo rather than pressed.
// Names are matched in upper case, so "start" presses Start too.
bool TPanelScript::Key(const std::string &Token, const std::string &Next, bool &Used,
                       std::string &Error)
{
    Used = false;
    // A lone quote character (size 1) falls through to the unknown-token error, while "" types an
    // empty line.
    if (Token.size() >= 2 && Token.front() == '"' && Token.back() == '"')
        return Type(Token.substr(1, Token.size() - 2), Error);
    const std::string upper = UpperCase(Token);
    for (const auto &b : RunButtons)
        if (upper == b.Name) {
            FHost.ClickButton(b.Button);
            return true;
        }
    // The main window takes Escape first: it stops a run; otherwise the
    // panel's key preview stops a jog.
    if (upper == "ESCAPE") {
        if (FEngine.RunState() == csRunning)
            FHost.ClickButton(TMainButton::Stop);
        else
            FPanel.KeyDown(VK_ESCAPE, true);
        return true;
    }
    for (const auto &p : Pages)
        if (upper == p.Name) {
            FPanel.PageChosen(p.Page);
            // The jog trap takes focus so that later jog keys reach the panel's key handling.
            if (p.Page == pgJog)
                FPanel.JogTrapFocused();
            return true;
        }
    for (const auto &h : HomeButtons)
        if (upper == h.Name) {
            FPanel.HomeClick(h.Code);
            return true;
        }
    for (const auto &j : JogKeys)
        if (upper == j.Name)
            return Jog(j.Button);
    if (upper == "INC") {
        FPanel.JogButtonClick();
        return true;
    }
    if (upper == "SPINDLESTOP") {
        FPanel.SpeedButtonClick();
        return true;
    }
    if (upper == "COOLANT") {
        FPanel.CoolantClick();
        return true;
    }
    if (upper == "CLEAR") {
        // MDI() is null while the MDI page is not chosen.
        if (!FPanel.MDI()) {
            Error = "CLEAR: the MDI memo is on the MDI page, which is not shown";
            return false;
        }
        FPanel.MDI()->TextChanged("");
        return true;
    }
    int32_t number = 0;
    const bool takesNumber = upper == "JOGSTEP" || upper == "JOGFEED" || upper == "SPEED" ||
                             upper == "MCODE";
    // Example: "JOGSTEP 3" sets the slider to 3 and sets Used, so the caller skips "3". "JOGSTEP
    // -1" or "JOGSTEP x" fails with Used still false.
    if (takesNumber) {
        if (!TryStrToInt(Next, number) || number < 0) {
            Error = upper + " needs a number of 0 or more after it, not \"" + Next + "\"";
            return false;
        }
        Used = true;
        if (upper == "JOGSTEP")
            FPanel.JogStepMoved(number);
        else if (upper == "JOGFEED")
            FPanel.JogFeedMoved(JogPositionFromFeed(
                number, FPanel.MachData ? FPanel.MachData->Feed.JogRapidFeed : 0));
        else if (upper == "SPEED")
            FPanel.SpeedBarMoved(number);
        else
            FPanel.MCodeChosen(number);
        return true;
    }
    Error = "no key, button or command \"" + Token + "\" in the panel script";
    return false;
}

// The key assigned to the jog in the key setup is pressed in the jog
// trap; with none assigned, the jog request it makes goes out as such.
bool TPanelScript::Jog(int Button)
{
    // Focusing first keeps the KeyDown below in the jog trap. Key stays 0 when the panel has no
    // key table or no key is assigned.
    FPanel.JogTrapFocused();
    int key = 0;
    for (const auto &j : JogKeys)
        if (j.Button == Button && FPanel.JogKeys)
            key = FPanel.JogKeys->Key(j.Function);
    if (key != 0)
        FPanel.KeyDown(key, true);
    else
        FPanel.RequestJog(uint8_t(Button));
    // With a bare request held, Release later sends KeyUp(0).
    FHeldKey = key != 0 ? key : 0;
    FHolding = true;
    return true;
}

void TPanelScript::Release()
{
    // A second Release, or one without a held jog, does nothing.
    if (!FHolding)
        return;
    FHolding = false;
    FPanel.KeyUp(FHeldKey);
}

// One line typed at the end of the memo, key by key, as the window's memo
// takes it: a key the MDI source refuses (its line limit) stops the typing.
bool TPanelScript::Type(const std::string &Text, std::string &Error)
{
    TMDIInput *mdi = FPanel.MDI();
    if (!mdi) {
        Error = "\"" + Text + "\" is typed into the MDI memo, on the MDI page, which is not shown";
        return false;
    }
    auto *memo = dynamic_cast<THeadlessMemo *>(mdi->View());
    // Text sent to a read-only memo is dropped. It is recorded as silently refused only when the
    // panel shows no MDI message.
    if (memo && memo->ReadOnly) {
        if (FPanel.Shown().MDIMessage.empty())
            SilentlyRefused = Text;
        return true;
    }
    std::string text = mdi->Text();
    // The typed line always starts on a new line of the memo.
    if (!text.empty() && text.back() != '\n')
        text += "\n";
    // The trailing "\r" becomes the Return key. Example: "g1" sends the keys G, 1 and Return,
    // appends "g1\n", and reports the text after each character.
    for (char c : Text + "\r") {
        const int key = c == '\r' ? VK_RETURN_KEY : std::toupper(static_cast<unsigned char>(c));
        // Characters accepted before a refusal stay in the memo.
        if (mdi->RefuseKey(key))
            break;
        text += c == '\r' ? '\n' : c;
        mdi->TextChanged(text);
    }
    return true;
}

} // namespace orv
