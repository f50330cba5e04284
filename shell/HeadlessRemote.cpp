/*
 * Opens programs, clicks buttons and records console input for a run with no window, working
 * through the headless host's engine form and its sources.
 */
#include "shell/HeadlessRemote.h"

#include "engine/chain/BasicInput.h"
#include "engine/form/HeadlessHost.h"
#include "engine/form/base.h"
#include "shell/EditorQuestions.h"

#include <filesystem>

namespace orv {

TBaseForm *THeadlessRemote::Engine() const { return FHost.EngineForm(); }

bool THeadlessRemote::OpenProgramFile(int Mode, std::string &FileName)
{
    TBaseForm *engine = Engine();
    if (!engine || engine->RunState() != csStopped)
        return false;
    if (!engine->Source())
        engine->SelectSource(skEditor);
    std::string name = FileName;
    if (Modified) {
        AskSaveAlterations(false); // Yes saves, No drops them: either way they go
        Modified = false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    // When the size cannot be read, no question is asked and Formatting stays as it was.
    if (!ec)
        Formatting = KeepFormattingFor((long long)size, Formatting);
    // Checked again because SelectSource may leave no source; a failed load leaves the program
    // file and Opened unchanged.
    if (!engine->Source() || !engine->Source()->LoadFile(name))
        return false;
    engine->SetProgramFile(name);
    engine->ProgramLoaded(name, true, 0);
    Opened.push_back(name);
    return true;
}

void THeadlessRemote::PressButton(TMainButton Which) { FHost.ClickButton(Which); }

void THeadlessRemote::PressControl(const std::string &Control, bool Press)
{
    Controls.push_back(Control + (Press ? " down" : " up"));
    TMainButton which;
    // Only a release of a mapped control clicks: "startbutton" up clicks Start, while unmapped
    // controls are only logged.
    if (!Press && MainButtonOfControl(Control, which))
        FHost.ClickButton(which);
}

void THeadlessRemote::SendKey(uint8_t Key, unsigned Shift)
{
    // Keys are only logged, in decimal: key 112 with Shift 4 gives "112+4".
    Keys.push_back(std::to_string(Key) + "+" + std::to_string(Shift));
}

} // namespace orv
