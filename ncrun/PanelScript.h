#pragma once
// Key scripts for the standard "Control Panel" and the main window's run
// buttons, as an operator works them (ncrun --panel):
//   HOME JOG AUTO MDI       the mode pages (refused by the panel while the cycle runs)
//   HOMEALL HOMEX HOMEY HOMEZ  the Home page's buttons
//   START PAUSE STOP REWIND SINGLE  the main window's Start, Pause, Stop,
//                           Rewind and Single Step buttons
//   2D 3D                   the main window's 2D and 3D output buttons (the
//                           outputs --2d-list, --sim or --3d-grid name then
//                           begin where the script presses them)
//   ESCAPE                  the Escape key: Stop while a run goes, else the
//                           panel's jog stop
//   +X -X +Y -Y +Z -Z       a jog key pressed; it is let go before the next
//                           key (a WAIT between holds it down)
//   INC  JOGSTEP n  JOGFEED f  the Jog page's incremental button, step slider
//                           (0 to 6) and feed (mm/min)
//   SPEED rpm  SPINDLESTOP  COOLANT  MCODE n  the spindle slider, the M5
//                           button, the coolant button, an M code of the menu
//   "text"                  typed into the MDI memo as one line
//   CLEAR                   the MDI memo's "Clear all MDI"
// The requests go out through the panel model, as the window's controls
// send them.

#include "engine/chain/MDIInput.h"

#include <memory>
#include <string>

namespace orv {

class TBaseForm;
class TControlPanelStd;
class TEngineHost;

// The MDI memo with no window: its text and whether it takes keys.
class THeadlessMemo : public TMDIMemoView {
public:
    void SetText(const std::string &Text) override { ShownText = Text; }
    void SetSelection(int, int) override {}
    void ClearSelection() override {}
    void SetFocus() override {}
    void Place(int, int, int, int) override {}
    void Show() override {}
    void SetReadOnly(bool Value) override { ReadOnly = Value; }
    void SetMCodeItems(const std::vector<std::pair<std::string, int>> &) override {}

    std::string ShownText;
    bool ReadOnly = false;
};

class TPanelScript {
public:
    TPanelScript(TBaseForm &Engine, TEngineHost &Host, TControlPanelStd &Panel)
        : FEngine(Engine), FHost(Host), FPanel(Panel)
    {
    }

    // Works one key, button or typed "text" (Next: the token after it, for
    // the keys that take a number; Used is set when it took it). False with
    // Error when the token is none of them or cannot be worked.
    bool Key(const std::string &Token, const std::string &Next, bool &Used, std::string &Error);
    // Lets go of a jog key still held.
    void Release();

    // Typing the memo refused without a word (it took no keys and the
    // panel showed no message): the text that was lost.
    std::string SilentlyRefused;

private:
    bool Type(const std::string &Text, std::string &Error);
    bool Jog(int Button);

    TBaseForm &FEngine;
    TEngineHost &FHost;
    TControlPanelStd &FPanel;
    int FHeldKey = 0;      // the jog key held down (0: a request with no key)
    bool FHolding = false; // a jog key is held down
};

} // namespace orv
