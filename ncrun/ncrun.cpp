// ncrun: runs one NC program through the engine form with no window.
// Standard output: every record that reaches the outputs, one line each.
// Standard error: errors as the status bar shows them and every dialog.
// Exit status: 0 the run reached the end of the program (or the block
// search target), 1 it stopped on an error or showed an error message, 2
// bad arguments (an answers file that is no file, an answer no button of
// its message takes).
// --file-input: PROGRAM runs from the file source (read from disk line by
// line, as the main window's File Input runs it) instead of the editor's.
// --machine: the run goes to the simulated machine on a test clock; every
// block the machine gets is printed ("M ...", steps) and the final position
// at the end ("POS ...", steps then mm). With --search LINE the search
// reads up to LINE without moving the machine, then the run stops, block
// search goes up and Start restarts the program at LINE on the machine
// ("SEARCHED <line>" printed between the two).
// --mdi FILE (with --machine): homes, asks for MDI mode, types FILE's lines
// into the standard panel's MDI page and starts the cycle; the blocks print
// as for a program.
// --machine --link: the run goes to the machine link (the machine file's
// "Control Type", its "Com Port" mapped by [Serial Ports] of the settings)
// on the real clock, printing the same lines (with --mdi, the MDI page's
// run); a link that cannot connect ends the run with status 1.
// --fanuc21 KEYS (--fanuc0m KEYS): the Fanuc 21 (0M) station is the source (PROGRAM, when named,
// is loaded into its memory); after homing, the key script is worked on its
// keypad, soft keys and buttons, and the run it starts goes to its end;
// --screen FILE writes the station's screen model there at the end.
// A run the script started that stops on its own before the end of its
// program (a box refused a block, an error) ends ncrun with status 1; a
// key of the script (RESET, a mode key) may stop it.
// There is no machine-tooling window: an answer that asks for it (a missing
// tool, "Edit Tooling Now") stops the run.

#include "components/widestrings/ProgramTextFile.h"
#include "engine/chain/BasicInput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/FanucScreen.h"
#include "engine/form/CNC_to_Generic.h"
#include "engine/form/HeadlessHost.h"
#include "engine/form/HeadlessPanel.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/NetUtil.h"
#include "engine/form/base.h"
#include "ncrun/NcRunOptions.h"
#include "ncrun/PanelScript.h"
#include "engine/core/RecordLine.h"
#include "machine/ControlPanelStd.h"
#include "machine/DummyLinkMill.h"
#include "machine/JogKeyTable.h"
#ifdef ORV_NCRUN_LINK
#include "links/MachLink.h"
#include "links/VRLink.h"
#include "links/VRWorld.h"
#include "machine/Read_Machinedata_file.h"
#endif
#include "machine/convert.h"
#include "platform/NumberText.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/WriteOverlay.h"

#ifdef ORV_NCRUN_FANUC
#include "fanuc/FanucScript.h"
#include "fanuc/fanuc0m/FanucOMScreen.h"
#include "fanuc/fanuc21/Fanuc21Screen.h"
#endif

#ifdef ORV_NCRUN_SIM
#include "engine/simlink/SimLink.h"
#include "simcontrol/VelmaroxOCXCtrl.h"
#endif

#ifdef ORV_NCRUN_3D
#include "engine/core/DUtils.h"
#include "view3d/milling/MillingView.h"
#include <dlfcn.h>
#include <fstream>
#endif

#ifdef ORV_NCRUN_2D
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "engine/view2d/View2dGeometry.h"
#include <dlfcn.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

#ifndef ORV_DATA_DIR
#define ORV_DATA_DIR "data"
#endif

namespace orv {
namespace {

namespace fs = std::filesystem;

// Machine time a run on the simulated machine may take.
constexpr int MachineTimeLimitMs = 60 * 60 * 1000;

const char *Usage =
    "usage: ncrun [--settings DIR] [--compiled | --file-input] [--xnc FILE] [--gnc FILE]\n"
    "             [--search LINE] [--answers FILE] [--single-step] [--block-skip] [--2d]\n"
    "             [--bm2 FILE] [--2d-list FILE] [--sim FILE | --3d-grid FILE] [--3d FILE.bmp]\n"
    "             [--machine [--link] | --vr]\n"
    "             PROGRAM\n"
    "       ncrun [--settings DIR] --machine --mdi FILE\n"
    "       ncrun [--settings DIR] [--machine] --fanuc21|--fanuc0m KEYS [--screen FILE] [PROGRAM]\n"
    "       ncrun [--settings DIR] --machine --panel KEYS PROGRAM\n";

// The event loop of the run: serves what is posted and due without waiting
// for input (there is none), and starts a paused run (single block) again
// at once, as an operator pressing cycle start after each block.
// While a key script works the run, the script is the operator: a run it
// paused or single-stepped stays paused until it starts it again.
bool ScriptHoldsTheRun = false;

void RestartPausedRun(TBaseForm *Engine)
{
    if (Engine && !ScriptHoldsTheRun && Engine->RunState() == csPaused)
        Engine->CycleStart();
}

// The machine's clock moved on by Ms while the run goes: a run paused
// meanwhile (single block) is started again as the loop's own turns do.
void AdvanceRun(TTestEventLoop &Loop, TBaseForm *Engine, int Ms)
{
    Loop.Advance(Ms);
    RestartPausedRun(Engine);
}

class TNcRunLoop : public TPlainEventLoop {
public:
    TBaseForm *Engine = nullptr;
    void ProcessMessages() override
    {
        // A run asks at every record: the clock is read at every 32nd ask
        // (a few microseconds apart), or when a message came.
        const bool served = ServePosted() > 0;
        if (served || ++FAsks % 32 == 0)
            FireDueTimers(NowMs());
        RestartPausedRun(Engine);
    }
    // A paused run waits for the operator: he starts it again at once.
    void WaitForMessages() override
    {
        if (Engine && Engine->RunState() == csPaused)
            RestartPausedRun(Engine);
        else
            TPlainEventLoop::WaitForMessages();
    }
    // A wait of the machine link sleeps until a message, a timer or its
    // deadline: the run's only core is not spun while the machine moves.
    void WaitMessages(int MaxMs) override
    {
        TPlainEventLoop::WaitMessages(MaxMs);
        RestartPausedRun(Engine);
    }

private:
    unsigned FAsks = 0;
};

// The same on the machine's test clock: each wait moves the clock on a
// step, so the machine runs while the engine waits.
class TNcRunMachineLoop : public TTestEventLoop {
public:
    TBaseForm *Engine = nullptr;
    void ProcessMessages() override
    {
        TTestEventLoop::ProcessMessages();
        RestartPausedRun(Engine);
    }
    // As above: a paused run is started again at once, before the test
    // clock would jump on to the machine's next timer.
    void WaitForMessages() override
    {
        if (Engine && !ScriptHoldsTheRun && Engine->RunState() == csPaused)
            RestartPausedRun(Engine);
        else
            TTestEventLoop::WaitForMessages();
    }
};

// Dialogs: printed to standard error and answered from the answers file;
// the save dialogs of the compiled and post outputs get their files.
// The result of a button the message has, named ("OK", "cancel") or by
// number ("6"); mrNone when the answer names none of them.
int AnswerResult(const std::string &Answer, unsigned Buttons)
{
    static const struct {
        const char *Name;
        unsigned Button;
        int Result;
    } buttons[] = {{"OK", mbOK, mrOk},          {"Cancel", mbCancel, mrCancel},
                   {"Abort", mbAbort, mrAbort}, {"Retry", mbRetry, mrRetry},
                   {"Ignore", mbIgnore, mrIgnore}, {"Yes", mbYes, mrYes},
                   {"No", mbNo, mrNo},          {"All", mbAll, mrAll},
                   {"NoToAll", mbNoToAll, mrNoToAll}, {"YesToAll", mbYesToAll, mrYesToAll}};
    std::string text = Trim(Answer);
    for (const auto &b : buttons)
        if ((Buttons & b.Button) && (SameText(text, b.Name) || text == std::to_string(b.Result)))
            return b.Result;
    return mrNone;
}

// A message whose text begins with its caption ("Machine Error: ...").
bool TextSaysCaption(const TMessageRequest &Request)
{
    return Request.Text.compare(0, Request.Caption.size() + 1, Request.Caption + ":") == 0;
}

// An error message (a file that could not be written, a machine error, a
// settings file that could not be saved) means the run failed, whatever
// happened after it.
class TNcRunMessages : public TMessageService {
public:
    std::deque<std::string> Answers;
    std::string XncFile;
    std::string GncFile;
    int ErrorsShown = 0;
    int Shown = 0;         // every message shown, errors or not
    // The answer a key script gave for the first message of its next key
    // that offers that button (before those of the answers file); dropped
    // after that key.
    std::string ScriptAnswer;
    bool ScriptAnswered = false; // a message took the key script's answer
    std::string BadAnswer; // an answer no button of its message takes

    int Show(const TMessageRequest &Request) override
    {
        // A machine error's text begins with its box's caption already
        // ("Machine Error: ..."): the caption is said once.
        if (Request.Caption.empty() || TextSaysCaption(Request))
            std::fprintf(stderr, "%s\n", Request.Text.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", Request.Caption.c_str(), Request.Text.c_str());
        ++Shown;
        if (Request.Type == mtError)
            ++ErrorsShown;
        if (!ScriptAnswer.empty()) {
            const int scripted = AnswerResult(ScriptAnswer, Request.Buttons);
            if (scripted != mrNone) {
                ScriptAnswer.clear();
                ScriptAnswered = true;
                return scripted;
            }
        }
        if (Answers.empty())
            return DefaultAnswer(Request);
        std::string answer = Next();
        int result = AnswerResult(answer, Request.Buttons);
        if (result != mrNone)
            return result;
        std::fprintf(stderr, "ncrun: the answer \"%s\" is no button of this message\n",
                     answer.c_str());
        if (BadAnswer.empty())
            BadAnswer = answer;
        return Request.Buttons & mbCancel ? (int)mrCancel : DefaultAnswer(Request);
    }
    bool InputQuery(const std::string &Caption, const std::string &Prompt,
                    std::string &Value) override
    {
        std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Prompt.c_str());
        if (Answers.empty())
            return false;
        Value = Next();
        return true;
    }
    std::optional<std::string> ChooseFile(const TFileRequest &Request) override
    {
        bool save = Request.Kind == TFileDialogKind::Save;
        if (save && SameText(Request.DefaultExt, "XNC") && !XncFile.empty())
            return XncFile;
        if (save && SameText(Request.DefaultExt, "GNC") && !GncFile.empty())
            return GncFile;
        std::fprintf(stderr, "%s: %s\n", Request.Title.c_str(), Request.Filter.c_str());
        if (Answers.empty())
            return std::nullopt;
        return Next();
    }

private:
    std::string Next()
    {
        std::string a = Answers.front();
        Answers.pop_front();
        return a;
    }
};

// A folder of memory (the user's runtime folder, else /dev/shm) when
// there is one to write in, else the system's temporary folder. The run's
// settings are saved there a few times and thrown away at its end: on a
// disk each save that replaces one before it starts a write-out, which
// made a short run wait several times its own processor time on a busy
// machine.
fs::path MemoryFolder()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char *candidate : {runtime, "/dev/shm"}) {
        std::error_code ec;
        if (candidate && *candidate && fs::is_directory(candidate, ec) &&
            ::access(candidate, W_OK | X_OK) == 0)
            return candidate;
    }
    return fs::temp_directory_path();
}

std::string MakeTempFolder(const fs::path &Parent)
{
    std::string pattern = (Parent / "ncrunXXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// Ctrl-C, a time limit (SIGTERM) and a closed terminal (SIGHUP) end a run
// as its own end does: what it leaves behind (its temporary folder, which
// may hold the whole compiled file) goes with it. A thread of its own takes
// these signals, blocked in every other thread from the start, so it may
// remove files; the process then ends by the signal that came. A signal the
// caller ignores stays ignored.
std::mutex LeftBehindLock;
std::vector<std::string> LeftBehind;

void RemoveLeftBehind()
{
    std::lock_guard<std::mutex> lock(LeftBehindLock);
    for (const std::string &path : LeftBehind) {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    LeftBehind.clear();
}

void RemoveOnSignal(const std::string &Path)
{
    std::lock_guard<std::mutex> lock(LeftBehindLock);
    LeftBehind.push_back(Path);
}

void StartSignalCleanup()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&set, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0)
            return;
        RemoveLeftBehind();
        ::signal(sig, SIG_DFL);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(sig);
        ::_exit(128 + sig);
    }).detach();
}

// The run's own temporary folder (empty: none), gone with what was saved
// into it when the run ends.
struct TRunFolder {
    std::string Path;
    TRunFolder() = default;
    TRunFolder(const TRunFolder &) = delete;
    TRunFolder &operator=(const TRunFolder &) = delete;
    ~TRunFolder()
    {
        if (Path.empty())
            return;
        SetWriteOverlay({}, {});
        RemoveLeftBehind();
    }
};

// A run that names no output writes a compiled file of its own, so the
// records still pass through an output.
bool NamesAnOutput(const TNcRunOptions &Options)
{
    return !Options.XncFile.empty() || !Options.GncFile.empty() || Options.Search;
}

bool ReadAnswers(const std::string &FileName, std::deque<std::string> &Answers)
{
    std::ifstream in(FileName);
    if (!in || !fs::is_regular_file(FileName))
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Answers.push_back(line);
    }
    return true;
}

// The record lines of the run. Every other line for standard output is
// written after FlushRecords, so that all come out in the order they were made.
TRecordStream *RecordsOut = nullptr;

void FlushRecords()
{
    if (RecordsOut)
        RecordsOut->Flush();
}

// Blocks the machine has been given so far (a key script's AT waits for them).
int BlocksGiven = 0;

// One block the machine is given (steps; fields the block leaves unset are
// left out).
void PrintMachineBlock(const TMachineBlock &Block)
{
    ++BlocksGiven;
    FlushRecords();
    std::string line = "M";
    auto add = [&line](const char *Name, int32_t Value) {
        if (Value != NoSteps)
            line += std::string(" ") + Name + std::to_string(Value);
    };
    add("B", Block.BlockType);
    add("X", Block.X);
    add("Y", Block.Y);
    add("Z", Block.Z);
    add("I", Block.I);
    add("J", Block.J);
    add("K", Block.K);
    add("F", Block.Feed);
    add("S", Block.S);
    add("M", Block.M);
    add("T", Block.T);
    std::fputs((line + "\n").c_str(), stdout);
}

// The simulated mill, printing every block it is given.
class TNcRunMill : public TDummyLinkMill {
public:
    using TDummyLinkMill::TDummyLinkMill;
    bool ProcessBlock(const TMachineBlock &Block) override
    {
        PrintMachineBlock(Block);
        FInBlock = true;
        const bool done = TDummyLinkMill::ProcessBlock(Block);
        FInBlock = false;
        return done;
    }
    // An M code from a panel's button or menu ("MCODE 5"): the simulated
    // machine carries it out at once, with no block.
    void ExecuteMCode(int &MCode) override
    {
        if (!FInBlock) {
            FlushRecords();
            std::printf("MCODE %d\n", MCode);
        }
        TDummyLinkMill::ExecuteMCode(MCode);
    }

private:
    bool FInBlock = false;
};

#ifdef ORV_NCRUN_LINK
// The machine link, printing every block it is given.
class TNcRunLink : public TMachLink {
public:
    using TMachLink::TMachLink;
    bool ProcessBlock(const TMachineBlock &Block) override
    {
        PrintMachineBlock(Block);
        std::fflush(stdout);
        return TMachLink::ProcessBlock(Block);
    }
};
#endif

#if defined(ORV_NCRUN_2D) || defined(ORV_NCRUN_3D)
// A module of ncrun: the one beside ncrun, else the one where the build put it.
void *OpenModule(const char *BuildPath)
{
    std::error_code ec;
    fs::path beside =
        fs::read_symlink("/proc/self/exe", ec).parent_path() / fs::path(BuildPath).filename();
    void *module = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_GLOBAL);
    return module ? module : ::dlopen(BuildPath, RTLD_NOW | RTLD_GLOBAL);
}
#endif

#ifdef ORV_NCRUN_2D
// The pictures of the 2D output, from the module beside ncrun (or where the
// build put it); without it the 2D output draws into no picture.
std::unique_ptr<TForm2DView> LoadImageView(int ClientWidth, int ClientHeight)
{
    using TMake = TForm2DView *(*)(int, int);
    void *module = OpenModule(ORV_NCRUN_VIEW2D);
    auto make = module ? reinterpret_cast<TMake>(::dlsym(module, "OrvNcrunImageView")) : nullptr;
    if (!make) {
        const char *why = ::dlerror();
        std::fprintf(stderr, "ncrun: cannot load the 2D pictures: %s\n", why ? why : ORV_NCRUN_VIEW2D);
        return nullptr;
    }
    return std::unique_ptr<TForm2DView>(make(ClientWidth, ClientHeight));
}
#endif

#ifdef ORV_NCRUN_3D
// The milling window of --3d, from the module beside ncrun (or where the
// build put it): drawn offscreen, 640 x 480, under the run's X server.
struct TMillingWindowModule {
    T3DView *(*Make)(int Width, int Height) = nullptr;
    TMillingView *(*Model)(T3DView *View) = nullptr;
    bool (*Capture)(T3DView *View, const char *FileName) = nullptr;
};

const TMillingWindowModule &MillingWindowModule()
{
    static TMillingWindowModule m = [] {
        TMillingWindowModule found;
        if (void *module = OpenModule(ORV_NCRUN_VIEW3D)) {
            found.Make = reinterpret_cast<decltype(found.Make)>(::dlsym(module, "OrvNcrunMillingWindow"));
            found.Model = reinterpret_cast<decltype(found.Model)>(::dlsym(module, "OrvNcrunMillingModel"));
            found.Capture = reinterpret_cast<decltype(found.Capture)>(::dlsym(module, "OrvNcrunCapture3D"));
        }
        if (!found.Make || !found.Model || !found.Capture) {
            const char *why = ::dlerror();
            std::fprintf(stderr, "ncrun: cannot load the 3D window: %s\n", why ? why : ORV_NCRUN_VIEW3D);
            found = {};
        }
        return found;
    }();
    return m;
}

// The milling view of the OpenGL output: the window's for --3d, else a
// view without a window.
TMillingView *MillingModel(T3DView *View)
{
    if (auto *plain = dynamic_cast<TMillingView *>(View))
        return plain;
    return View && MillingWindowModule().Model ? MillingWindowModule().Model(View) : nullptr;
}
#endif

#ifdef ORV_NCRUN_SIM
// The simulation control with no window: the control itself, made here.
// The plug-in that Tarnwick creates from the class registry holds the same
// control and its window; loading it brings the window toolkit, which took
// about half of a short run's processor time and more of its wall time.
class TNcRunSimControl : public TComObject, public TOleControl {
public:
    TComResult Invoke(int32_t Id, TInvokeKind Kind, const std::vector<TVariant> &Args,
                      TVariant *Result) override
    {
        return FCtrl.Invoke(Id, Kind, Args, Result);
    }
    void Release() override { delete this; }
    TOleControl *Control() override { return this; }
    void *CreateControlWindow(void *) override { return nullptr; }
    void DrawOffscreen(int Width, int Height) override { FCtrl.DrawOffscreen(Width, Height); }

private:
    CVelmaroxOCXCtrl FCtrl;
};
#endif

// The main window of the run: the 2D output, when asked for, draws into
// pictures without a screen.
class TNcRunHost : public THeadlessHost {
public:
    std::unique_ptr<TBasicOutput> CreateOutput(int Slot) override
    {
#ifdef ORV_NCRUN_2D
        if (Slot == slot2D) {
            auto Output = std::make_unique<TDraw_2D>();
            Output->ViewFactory = [] { return LoadImageView(1024, 768); };
            return Output;
        }
#endif
#ifdef ORV_NCRUN_SIM
        if (Slot == slotSimulation)
            return MakeSimulation();
#endif
#ifdef ORV_NCRUN_3D
        if (Slot == slotOpenGL) {
            // --3d: the milling window, drawn offscreen.
            if (Window3D) {
                const TMillingWindowModule &module = MillingWindowModule();
                T3DView *window = module.Make ? module.Make(640, 480) : nullptr;
                return std::make_unique<T3DOutput>(std::unique_ptr<T3DView>(window));
            }
            // The milling view without its window, with the "3DGraphics"
            // settings of the run's settings folder.
            auto view = std::make_unique<TMillingView>();
            TG3D_settings settings;
            settings.LoadSettings(MainIniPath());
            view->ApplySetup(settings);
            return std::make_unique<T3DOutput>(std::move(view));
        }
#endif
        return THeadlessHost::CreateOutput(Slot);
    }
#ifdef ORV_NCRUN_LINK
    std::unique_ptr<TBasicMachine> CreateMachineLink(TBaseForm &Engine) override
    {
        auto link = std::make_unique<TNcRunLink>(&Engine);
        link->NotifyWindow = [&Engine](int Message) { Engine.PostControllerMessage(Message); };
        return link;
    }
#endif
    std::unique_ptr<TBasicControlPanel> CreateStandardPanel(TBaseForm &) override
    {
        if (!StandardPanel)
            return std::make_unique<THeadlessPanel>();
        auto panel = std::make_unique<TControlPanelStd>();
        panel->MemoFactory = [] { return std::make_unique<THeadlessMemo>(); };
        return panel;
    }
    // The jog keys of the key setup, from the run's settings.
    TJogKeyTable *CreateJogKeyForm() override
    {
        JogKeys.Load(MainIniPath());
        return &JogKeys;
    }
    TJogKeyTable JogKeys;
#ifdef ORV_NCRUN_SIM
    // The simulation control drawn offscreen at 640 x 480.
    static std::unique_ptr<TBasicOutput> MakeSimulation()
    {
        auto Output = std::make_unique<TSimLink>();
        Output->ControlFactory = [] {
            TComPtr Control(new TNcRunSimControl);
            Control->Control()->DrawOffscreen(640, 480);
            return Control;
        };
        return Output;
    }
#endif
#ifdef ORV_NCRUN_FANUC
    std::unique_ptr<TFanucScreen> CreateFanucScreen(TBaseForm &, int Kind) override
    {
        std::unique_ptr<fanuc::TFanucScreen> station;
        if (Kind == skFanuc21)
            station = std::make_unique<fanuc::TFanucScreen>();
        else if (Kind == skFanuc0M)
            station = std::make_unique<fanuc::TFanucScreenOM>();
        else
            return nullptr;
        Station = station.get();
        return station;
    }
    fanuc::TFanucScreen *Station = nullptr;
#endif
    bool StandardPanel = false; // the standard panel (with its MDI page), no window
    bool Window3D = false;      // the OpenGL output gets the milling window (--3d)
    // There is no "Machine Tooling" window to put the missing tool into the
    // changer, so nothing could end the output's wait for it: the run stops.
    void ShowMachineTooling() override
    {
        THeadlessHost::ShowMachineTooling();
        std::fprintf(stderr, "ncrun: no Machine Tooling window here; the run stops\n");
        if (EngineForm())
            EngineForm()->CycleStop();
    }
};


// Runs the program; the exit status.
class TNcRun {
public:
    TNcRun(const TNcRunOptions &Options, TNcRunMessages &Messages)
        : FOptions(Options), FMessages(Messages)
    {
    }
    int Run();

private:
    bool LoadProgram();
    bool LoadMDILines();
    void SwitchOutputs();
    void FinishSearch();
    int ExitStatus() const;
    void RunOnMachine(TTestEventLoop &Loop);
    void SelectRunMode();
    bool RunMachineUntilStopped(TTestEventLoop &Loop);
    void RestartAfterSearch(TTestEventLoop &Loop);
    bool SearchReached() const;
    bool StartFromSearch(TEventLoop &Loop);
    void ServeLinkUntilStopped(TEventLoop &Loop, int64_t End);
    void RunOnVR(TTestEventLoop &Loop);
    void PrintSteps(const char *When);
    bool RunFanucStation(TTestEventLoop &Loop);
    // The tokens every key script takes (WAIT ms, AT n, MARK text, ESCAPE);
    // false when Token is none of them. Next is the token after it, Used
    // set when it was taken too.
    bool ScriptToken(const std::function<void(int Ms)> &Wait, const std::string &Token,
                     const std::string &Next, bool &Used, std::string &Error);
    void RunPanel(TTestEventLoop &Loop);
    bool RunPanelKeys(TTestEventLoop &Loop, TPanelScript &Script, std::string &Error);
    int WordsSaid() const { return FMessages.Shown + FStatusTexts; }
#ifdef ORV_NCRUN_FANUC
    // What a CYCLE START press of the key script found before it.
    struct TStartLook {
        TCycleState State = csStopped;
        int Starts = 0;
        bool EStop = false, Homed = false, MachineRuns = false, MDI = false, Empty = false;
        TMachineMode Mode = modeHome;
    };
    bool RunKeys(fanuc::TFanucScreen &Station, const std::function<void(int Ms)> &Wait,
                 std::string &Error);
    TStartLook LookBeforeStart(const fanuc::TFanucScreen &Station) const;
    std::string RefusedStart(const TStartLook &Before) const;
    void FollowStationRun();
    void JudgeStationStop();
#endif
    bool RunOnLink(TEventLoop &Loop);
    void PrintPosition();

    const TNcRunOptions &FOptions;
    TNcRunMessages &FMessages;
    void Finish2D();
    void FinishSimulation();
    void Finish3DGrid();
    void Finish3DCapture();

    TNcRunHost FHost;
    std::unique_ptr<TBaseForm> FEngine;
    bool FEnded = false;
    bool FFailed = false;
    bool FEStopReported = false; // the status line has said "Emergency stop"
    int FStarts = 0;             // the run went to running (a start or a resume)
    int FStatusTexts = 0;        // texts the status bar's message panel showed
    // A station's run that stopped, and whether a key of the script stopped
    // it (RESET, a mode key): judged once its end of program had its say.
    bool FStopToJudge = false;
    bool FStoppedByKey = false;
    bool FKeyMayStop = false; // a key that is neither CYCLE START nor WAIT is being pressed
    bool FMDIRunGoes = false;  // the run under way runs MDI blocks
    TCycleState FLastState = csStopped;
    std::string FProgram;
    std::vector<std::string> FMDILines;
};

bool TNcRun::LoadProgram()
{
    FProgram = FOptions.Program; // made absolute before the run left its folder
    // A folder is no program: with no one to choose a file in it, no open
    // dialog is asked for.
    std::error_code ec;
    if (fs::is_directory(FProgram, ec)) {
        std::fprintf(stderr, "%s: %s\n", Mess().MessageText(37).c_str(), FProgram.c_str());
        return false;
    }
    FEngine->SetProgramFile(FProgram);
    FEngine->SelectSource(FOptions.Compiled    ? skCompiled
                          : FOptions.FileInput ? skFile
                                               : skEditor);
    std::string name = FProgram;
    if (!FEngine->Source() || !FEngine->Source()->LoadFile(name)) {
        std::fprintf(stderr, "%s: %s\n", Mess().MessageText(37).c_str(), FProgram.c_str());
        return false;
    }
    if (FOptions.Compiled)
        FEngine->CompiledProgramLoaded(FProgram);
    else
        FEngine->ProgramLoaded(FProgram, true, 0);
    return true;
}

// The MDI page takes the file's lines when it opens.
bool TNcRun::LoadMDILines()
{
    TTextRefusal refused;
    if (ReadProgramLines(FOptions.MdiFile, FMDILines, refused))
        return true;
    std::fprintf(stderr, "%s: %s: %s\n", Mess().MessageText(37).c_str(),
                 FOptions.MdiFile.c_str(), refused.Text(refused.Pattern).c_str());
    return false;
}

// --panel: whether the key script presses the main window's output button
// Key (2D or 3D) itself; that output then begins where the script presses it.
bool ScriptPresses(const TNcRunOptions &Options, const char *Key)
{
    std::vector<std::string> tokens;
    std::string error;
#ifdef ORV_NCRUN_FANUC
    if (Options.Panel && !fanuc::ScriptTokens(Options.PanelKeys, tokens, error))
        tokens.clear();
#endif
    return Options.Panel && std::any_of(tokens.begin(), tokens.end(), [Key](const std::string &T) {
               return SameText(T, Key);
           });
}

void TNcRun::SwitchOutputs()
{
    if (!FOptions.XncFile.empty())
        FHost.ClickButton(TMainButton::Compiled);
    if (!FOptions.GncFile.empty()) {
        FHost.ClickButton(TMainButton::PostOutput);
        auto *post = dynamic_cast<TCNC_to_Generic *>(FEngine->Output(slotPost));
        const char *epoch = std::getenv("SOURCE_DATE_EPOCH");
        if (post && epoch) {
            std::time_t fixed = (std::time_t)std::atoll(epoch);
            post->Clock = [fixed] { return fixed; };
        }
    }
    if (FOptions.Search) {
        FHost.ClickButton(TMainButton::BlockSearch);
        FEngine->BlockSearchLineSelected(nullptr, FOptions.SearchLine);
    }
    if (!NamesAnOutput(FOptions))
        FHost.ClickButton(TMainButton::Compiled);
    if (FOptions.Draw2D && !ScriptPresses(FOptions, "2D"))
        FHost.ClickButton(TMainButton::Output2D);
    const bool press3D = !ScriptPresses(FOptions, "3D");
    if (!FOptions.SimFile.empty()) {
        FHost.Set3DChoice(Choice3DSimulationControl, true);
        FHost.Set3DChoice(Choice3DOpenGL, false);
        if (press3D)
            FHost.ClickButton(TMainButton::Output3D);
    }
    if (!FOptions.Grid3DFile.empty() || !FOptions.Capture3DFile.empty()) {
        FHost.Window3D = !FOptions.Capture3DFile.empty();
        FHost.Set3DChoice(Choice3DSimulationControl, false);
        FHost.Set3DChoice(Choice3DOpenGL, true);
        if (press3D)
            FHost.ClickButton(TMainButton::Output3D);
    }
    if (FOptions.SingleStep)
        FHost.ClickButton(TMainButton::SingleBlock);
    if (FOptions.BlockSkip)
        FHost.ClickButton(TMainButton::BlockSkip);
}

// The search stops at its target: the operator then switches block search
// off and the run goes on with the other outputs.
void TNcRun::FinishSearch()
{
    auto *search = dynamic_cast<TBlockSearchOutput *>(FEngine->Output(slotBlockSearch));
    if (!search || !search->Reached())
        return;
    FEnded = true;
    FHost.ClickButton(TMainButton::BlockSearch);
}

int TNcRun::Run()
{
    TNcRunLoop loop;
    TNcRunMachineLoop testLoop;
    bool testClock = FOptions.Machine && !FOptions.Link;
    TEventLoop &used = testClock ? static_cast<TEventLoop &>(testLoop) : loop;
    TEventLoopScope loopScope(used);
    FHost.OnStatusText = [this](int Bar, int Panel, const std::string &Text) {
        if (Bar != 2 || Panel != 4 || Trim(Text).empty())
            return;
        ++FStatusTexts;
        std::fprintf(stderr, "%s\n", Text.c_str());
        if (Text.rfind("Line #", 0) == 0)
            FFailed = true;
        if (Text == Mess().Translate("Emergency stop"))
            FEStopReported = true;
    };
    FEngine = std::make_unique<TBaseForm>(FHost);
    FHost.SetEngine(FEngine.get());
    loop.Engine = FEngine.get();
    testLoop.Engine = FEngine.get();
    FEngine->FormCreate();
    FEngine->OnProgramEnded = [this](TObject *) { FEnded = true; };
    FEngine->OnHandOut = [](const TCNC_data &Data) { RecordsOut->Add(Data); };
    FHost.StandardPanel = !FOptions.MdiFile.empty() || FOptions.Panel;
    if (FOptions.Fanuc21) {
        FHost.ClickButton(TMainButton::Compiled);
        FProgram = FOptions.Program;
        if (!RunFanucStation(testLoop))
            FFailed = true;
        if (FEngine->RunState() != csStopped)
            FEngine->CycleStop();
        testLoop.ProcessMessages();
        if (FOptions.Machine)
            PrintPosition();
        FEngine.reset();
        if (!FMessages.BadAnswer.empty())
            return 2;
        return FFailed || FMessages.ErrorsShown > 0 ? 1 : 0;
    }
    if (FOptions.MdiFile.empty() ? !LoadProgram() : !LoadMDILines())
        return 1;
    SwitchOutputs();
    if (FOptions.Link) {
        if (!RunOnLink(loop))
            return 1;
    } else if (FOptions.VR)
        RunOnVR(testLoop);
    else if (FOptions.Panel)
        RunPanel(testLoop);
    else if (FOptions.Machine)
        RunOnMachine(testLoop);
    else
        FHost.ClickButton(TMainButton::Start);
    if (FEngine->RunState() != csStopped)
        FinishSearch();
    if (FEngine->RunState() != csStopped)
        FEngine->CycleStop();
    used.ProcessMessages();
    if (FOptions.Machine)
        PrintPosition();
    Finish2D();
    FinishSimulation();
    Finish3DGrid();
    Finish3DCapture();
    // The engine saves its settings as it goes: a refused save is an error
    // of the run too.
    FEngine.reset();
    return ExitStatus();
}

#ifdef ORV_NCRUN_FANUC
namespace {

bool IsCycleStartKey(const std::string &Token)
{
    return SameText(Token, "CYCLE/START");
}

// Blank lines and "%" only: the memory holds no block to run.
bool HoldsNoBlock(const fanuc::TFanucMemory &Memory)
{
    for (const std::string &line : Memory.Lines)
        if (line.find_first_not_of(" \t%") != std::string::npos)
            return false;
    return true;
}

const char *ModeName(TMachineMode Mode)
{
    switch (Mode) {
    case modeHome: return "HOME";
    case modeJog: return "JOG";
    case modeAuto: return "AUTO";
    case modeMDI: return "MDI";
    case modeEdit: return "EDIT";
    case modeIncJog: return "INC JOG";
    default: return "another";
    }
}

} // namespace

// The key script token by token ("WAIT ms" together): a CYCLE START that
// runs nothing, where the operator pressed it to run the program, fails
// the run with its reason, as a control's alarm would stop the operator.
bool TNcRun::RunKeys(fanuc::TFanucScreen &Station, const std::function<void(int Ms)> &Wait,
                     std::string &Error)
{
    std::vector<std::string> tokens;
    if (!fanuc::ScriptTokens(FOptions.FanucKeys, tokens, Error))
        return false;
    for (size_t t = 0; t < tokens.size(); ++t) {
        std::string keys = tokens[t];
        bool used = false;
        const std::string next = t + 1 < tokens.size() ? tokens[t + 1] : std::string();
        if (ScriptToken(Wait, keys, next, used, Error)) {
            t += used ? 1 : 0;
            continue;
        }
        if (!Error.empty())
            return false;
        // The main window takes Escape first while a run goes: it stops it.
        if (SameText(keys, "ESCAPE")) {
            JudgeStationStop();
            if (FEngine->RunState() == csRunning) {
                FKeyMayStop = true;
                FHost.ClickButton(TMainButton::Stop);
                FKeyMayStop = false;
            } else {
                keys = "PC27";
            }
        }
        if (SameText(keys, "ESCAPE")) {
            Wait(0);
            continue;
        }
        if (SameText(keys, "WAIT") && t + 1 < tokens.size())
            keys += " " + tokens[++t];
        JudgeStationStop();
        const TStartLook before = LookBeforeStart(Station);
        FKeyMayStop = !IsCycleStartKey(keys) && !SameText(tokens[t], "WAIT");
        FMessages.ScriptAnswered = false;
        const bool worked = fanuc::RunKeyScript(Station, keys, Wait, Error);
        FKeyMayStop = false;
        FMessages.ScriptAnswer.clear();
        if (!worked)
            return false;
        if (!IsCycleStartKey(keys))
            continue;
        const std::string why = RefusedStart(before);
        if (why.empty())
            continue;
        std::fprintf(stderr, "ncrun: CYCLE START was refused: %s\n", why.c_str());
        FFailed = true;
    }
    return true;
}

TNcRun::TStartLook TNcRun::LookBeforeStart(const fanuc::TFanucScreen &Station) const
{
    TStartLook look;
    look.State = FEngine->RunState();
    look.Starts = FStarts;
    look.EStop = FEngine->Panel() && FEngine->Panel()->Estop();
    if (const TBasicMachine *machine = FEngine->Machine()) {
        look.Homed = machine->IsHomed();
        look.Mode = machine->Mode;
        look.MachineRuns = FEngine->MachineInRunMode();
    }
    look.MDI = Station.DisplayedMode == 3;
    look.Empty = HoldsNoBlock(look.MDI ? Station.MDI : Station.Program);
    return look;
}

// Why a CYCLE START pressed with the run stopped or paused ran nothing on
// the station's machine (--machine) or ran no program; empty when it did.
// A press during a run has nothing to start.
std::string TNcRun::RefusedStart(const TStartLook &Before) const
{
    if (Before.State == csRunning)
        return "";
    if (FStarts == Before.Starts)
        return Before.EStop ? "the emergency stop is held" : "the control did not start the cycle";
    if (FOptions.Machine && !Before.Homed)
        return "the machine is not homed";
    if (FOptions.Machine && !Before.MachineRuns)
        return std::string("the machine is in ") + ModeName(Before.Mode) +
               " mode; it runs a program in AUTO or MDI mode only";
    if (Before.State == csStopped && Before.Empty)
        return Before.MDI ? "there is no MDI block to run" : "there is no program in memory";
    return "";
}

// Each change of the station's run state: a start from the stopped state
// begins a run that must reach the end of its program; a stop is judged
// once the end of the program, when there is one, has been told.
void TNcRun::FollowStationRun()
{
    const TCycleState state = FEngine->RunState();
    if (state == csRunning) {
        ++FStarts;
        if (FLastState == csStopped) {
            FEnded = false;
            const TBasicMachine *machine = FEngine->Machine();
            FMDIRunGoes = machine && machine->Mode == modeMDI;
        }
    }
    // MDI blocks typed while a program is held end with no end of a
    // program: their run stops where they end.
    if (state == csStopped && FLastState != csStopped) {
        FStopToJudge = !FMDIRunGoes;
        // A box the script answered (the spindle box's Cancel) stops it as
        // a key does.
        FStoppedByKey = FKeyMayStop || FMessages.ScriptAnswered;
    }
    FLastState = state;
}

// A run the station started that stopped on its own before the end of its
// program (a box that refused a block, an error) fails the script: only a
// key of the script (RESET, a mode key) may stop a run short of its end.
void TNcRun::JudgeStationStop()
{
    if (!std::exchange(FStopToJudge, false) || FEnded || FStoppedByKey)
        return;
    std::fprintf(stderr, "ncrun: the run stopped before the end of its program\n");
    FFailed = true;
}
#endif

// ANSWER button: the first message the next key brings up that offers the
// button is answered with it.
// AT n lets the clock run until the machine has been given n blocks (or
// the run stopped, or an hour of machine time went by); MARK text prints
// "MARK text" among the blocks, with the simulated machine's position
// (steps), so that what came before and after a key can be told apart.
bool TNcRun::ScriptToken(const std::function<void(int Ms)> &Wait, const std::string &Token,
                         const std::string &Next, bool &Used, std::string &Error)
{
    Used = false;
    if (SameText(Token, "ANSWER")) {
        Used = true;
        FMessages.ScriptAnswer = Next;
        return true;
    }
    if (SameText(Token, "MARK")) {
        Used = true;
        std::string at;
        if (auto *mill = dynamic_cast<TDummyLinkMill *>(FEngine->Machine()))
            at = " X" + FormatFixed(mill->Current.X, 0) + " Y" + FormatFixed(mill->Current.Y, 0) +
                 " Z" + FormatFixed(mill->Current.Z, 0);
        FlushRecords();
        std::printf("MARK %s%s\n", Next.c_str(), at.c_str());
        return true;
    }
    if (!SameText(Token, "AT"))
        return false;
    int32_t blocks = 0;
    if (!TryStrToInt(Next, blocks) || blocks < 0) {
        Error = "AT needs a number of machine blocks after it, not \"" + Next + "\"";
        return false;
    }
    Used = true;
    for (int ms = 0; BlocksGiven < blocks && ms < MachineTimeLimitMs; ms += 10) {
        if (FEngine->RunState() == csStopped && ms > 0)
            break;
        Wait(10);
    }
    return true;
}

// --panel: the program in the editor, the simulated machine and the
// standard Control Panel; the operator homes all axes, then works the key
// script on the panel and the main window's run buttons. The run the
// script leaves going goes on to its end. A Start that runs nothing and
// says nothing (no message, no status text) fails the run, as does typing
// that the MDI memo took without a word.
void TNcRun::RunPanel(TTestEventLoop &Loop)
{
    FEngine->InsertMachine(std::make_unique<TNcRunMill>(FEngine.get()));
    FEngine->MakeStandardPanel();
    Loop.Advance(400); // the first poll reports the e-stop state
    auto *panel = dynamic_cast<TControlPanelStd *>(FEngine->Panel());
    if (FMessages.ErrorsShown > 0 || !panel)
        return;
    panel->HomeClick(6);
    Loop.Advance(100);
    FEngine->OnCycleStateChanged = [this](TObject *) {
        if (FEngine->RunState() == csRunning)
            ++FStarts;
    };
    TPanelScript script(*FEngine, FHost, *panel);
    std::string error;
    ScriptHoldsTheRun = true;
    const bool worked = RunPanelKeys(Loop, script, error);
    ScriptHoldsTheRun = false;
    if (!worked) {
        std::fprintf(stderr, "ncrun: %s\n", error.c_str());
        FFailed = true;
    }
    RunMachineUntilStopped(Loop);
}

bool TNcRun::RunPanelKeys(TTestEventLoop &Loop, TPanelScript &Script, std::string &Error)
{
    std::vector<std::string> tokens;
#ifdef ORV_NCRUN_FANUC
    if (!fanuc::ScriptTokens(FOptions.PanelKeys, tokens, Error))
        return false;
#endif
    auto wait = [&Loop](int Ms) { Loop.Advance(Ms > 0 ? Ms : 20); };
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string &token = tokens[t];
        const std::string next = t + 1 < tokens.size() ? tokens[t + 1] : std::string();
        bool used = false;
        int32_t ms = 0;
        if (SameText(token, "WAIT")) {
            if (!TryStrToInt(next, ms) || ms < 0) {
                Error = "WAIT needs milliseconds after it, not \"" + next + "\"";
                return false;
            }
            wait(ms);
            ++t;
            continue;
        }
        Script.Release();
        if (ScriptToken(wait, token, next, used, Error)) {
            t += used ? 1 : 0;
            continue;
        }
        if (!Error.empty())
            return false;
        const TCycleState state = FEngine->RunState();
        const int starts = FStarts, words = WordsSaid();
        const bool worked = Script.Key(token, next, used, Error);
        if (worked)
            wait(0);
        FMessages.ScriptAnswer.clear();
        if (!worked)
            return false;
        t += used ? 1 : 0;
        if (!Script.SilentlyRefused.empty()) {
            std::fprintf(stderr, "ncrun: the MDI memo took no typing and said nothing: \"%s\"\n",
                         Script.SilentlyRefused.c_str());
            Script.SilentlyRefused.clear();
            FFailed = true;
        }
        if (SameText(token, "START") && state != csRunning && FStarts == starts &&
            WordsSaid() == words) {
            std::fprintf(stderr, "ncrun: Start ran nothing and nothing said why\n");
            FFailed = true;
        }
    }
    Script.Release();
    return true;
}

// Homes all axes, switches to automatic and starts the cycle from the panel,
// as the operator would; then lets the clock run until the run stops (at
// most an hour of machine time: the simulated mill moves at the programmed feed).
void TNcRun::RunOnMachine(TTestEventLoop &Loop)
{
    FEngine->InsertMachine(std::make_unique<TNcRunMill>(FEngine.get()));
    FEngine->MakeStandardPanel();
    Loop.Advance(400); // the first poll reports the e-stop state
    // A machine error before the start (the operator cancelled the change
    // to the tool in the spindle) aborts the program: it is not started.
    if (FMessages.ErrorsShown > 0)
        return;
    FEngine->PanelCommand(19);
    SelectRunMode();
    FEngine->PanelCommand(21);
    if (!RunMachineUntilStopped(Loop))
        return;
    RestartAfterSearch(Loop);
}

// --mdi: the MDI page takes the file's lines; else automatic mode.
void TNcRun::SelectRunMode()
{
    if (auto *panel = dynamic_cast<TControlPanelStd *>(FEngine->Panel())) {
        panel->MDILines = FMDILines;
        FEngine->PanelCommand(0);
    } else {
        FEngine->PanelCommand(3);
    }
}

// The machine's clock runs until the run stops (or a block search reaches
// its target); false after an hour of machine time.
bool TNcRun::RunMachineUntilStopped(TTestEventLoop &Loop)
{
    for (int i = 0; i < MachineTimeLimitMs / 100; ++i) {
        if (FEngine->RunState() == csStopped || SearchReached())
            return true;
        AdvanceRun(Loop, FEngine.get(), 100);
    }
    if (FEngine->RunState() == csStopped)
        return true;
    std::fprintf(stderr, "ncrun: the run had not ended after %d minutes of machine time; stopped\n",
                 MachineTimeLimitMs / 60000);
    FFailed = true;
    return false;
}

// --search on the machine: the search reads up to its target without
// moving the machine; then, as the operator does, Stop, Block Search up
// and Start in automatic mode restart the program there on the machine
// ("SEARCHED" between the blocks of the search and those of the restart).
void TNcRun::RestartAfterSearch(TTestEventLoop &Loop)
{
    if (StartFromSearch(Loop))
        RunMachineUntilStopped(Loop);
}

bool TNcRun::SearchReached() const
{
    auto *search = dynamic_cast<TBlockSearchOutput *>(FEngine->Output(slotBlockSearch));
    return search && search->Reached();
}

// The operator's steps once the search stands at its target: Stop, Block
// Search up, Start in automatic mode. False when no search reached one.
bool TNcRun::StartFromSearch(TEventLoop &Loop)
{
    auto *search = dynamic_cast<TBlockSearchOutput *>(FEngine->Output(slotBlockSearch));
    if (!search || !search->Reached())
        return false;
    FlushRecords();
    std::printf("SEARCHED %d\n", search->Line());
    FEngine->PanelCommand(22);
    Loop.ProcessMessages();
    FHost.ClickButton(TMainButton::BlockSearch);
    FEngine->PanelCommand(21);
    return true;
}

// The link's run on the real clock until it stops, a block search reaches
// its target or the time End (ms of the loop's clock) has come.
void TNcRun::ServeLinkUntilStopped(TEventLoop &Loop, int64_t End)
{
    while (FEngine->RunState() != csStopped && !SearchReached() && Loop.NowMs() < End) {
        Loop.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The VR link over the simulated world in the machine slot, as the "VR
// Machine" button puts it there: every world call and event is printed
// ("VR ..."), then the run goes as on the simulated machine. At the end the
// link leaves the slot and the machine data's steps per mm are printed.
void TNcRun::RunOnVR(TTestEventLoop &Loop)
{
#ifdef ORV_NCRUN_LINK
    PrintSteps("file");
    auto world = std::make_unique<TVRWorld>();
    world->OnTrace = [](const std::string &Line) {
        FlushRecords();
        std::printf("VR %s\n", Line.c_str());
    };
    auto link = std::make_unique<TVRLink>(FEngine.get(), std::move(world));
    TVRLink *vr = link.get();
    FHost.SetButtonDown(TMainButton::VROutput, true);
    if (!FEngine->InsertMachine(std::move(link), true)) {
        std::fprintf(stderr, "ncrun: the VR machine did not start\n");
        FFailed = true;
        FEngine->FreeMachine();
        PrintSteps("after");
        return;
    }
    FlushRecords();
    std::printf("VR scale %s signs %d %d %d\n", FloatToStr(vr->Scale, 6).c_str(), vr->XSign,
                vr->YSign, vr->ZSign);
    PrintSteps("world");
    FEngine->MakeStandardPanel();
    Loop.Advance(400); // the first poll reports the machine's state
    if (FMessages.ErrorsShown == 0) {
        FEngine->PanelCommand(19);
        FEngine->PanelCommand(3);
        FEngine->PanelCommand(21);
        for (int i = 0; i < MachineTimeLimitMs / 100 && FEngine->RunState() != csStopped; ++i)
            AdvanceRun(Loop, FEngine.get(), 100);
    }
    if (FEngine->RunState() != csStopped)
        FEngine->CycleStop();
    FEngine->FreeMachine();
    Loop.ProcessMessages();
    PrintSteps("after");
#else
    std::fprintf(stderr, "ncrun: built without the machine links\n");
    FFailed = true;
#endif
}

void TNcRun::PrintSteps(const char *When)
{
#ifdef ORV_NCRUN_LINK
    const TFeedData &f = FEngine->MachineData()->Feed;
    FlushRecords();
    std::printf("STEPS %s X%s Y%s Z%s F%s\n", When, FloatToStr(f.StepsX, 6).c_str(),
                FloatToStr(f.StepsY, 6).c_str(), FloatToStr(f.StepsZ, 6).c_str(),
                FloatToStr(f.StepsF, 6).c_str());
#endif
}

// The station is the source; the operator homes, then works the key script.
bool TNcRun::RunFanucStation(TTestEventLoop &Loop)
{
#ifdef ORV_NCRUN_FANUC
    TEventLoopScope scope(Loop);
    FEngine->SelectSource(FOptions.Fanuc0M ? skFanuc0M : skFanuc21);
    fanuc::TFanucScreen *station = FHost.Station;
    if (!station) {
        std::fprintf(stderr, "ncrun: the Fanuc station cannot be made\n");
        return false;
    }
    station->Clock = [] { return std::string("00:00:00"); };
    std::string name = FProgram;
    if (!name.empty() && !station->Input()->LoadFile(name))
        return false;
    if (FOptions.Machine)
        FEngine->InsertMachine(std::make_unique<TNcRunMill>(FEngine.get()));
    Loop.Advance(400); // the first poll reports the e-stop state
    FEngine->PanelCommand(19);
    Loop.Advance(100);
    FEnded = false;
    FEngine->OnProgramEnded = [this](TObject *) { FEnded = true; };
    std::string error;
    auto wait = [&Loop](int Ms) { Loop.Advance(Ms > 0 ? Ms : 20); };
    FEngine->OnCycleStateChanged = [this](TObject *) { FollowStationRun(); };
    ScriptHoldsTheRun = true;
    bool worked = RunKeys(*station, wait, error);
    ScriptHoldsTheRun = false;
    if (!worked)
        std::fprintf(stderr, "ncrun: %s\n", error.c_str());
    for (int i = 0; i < MachineTimeLimitMs / 100 && FEngine->RunState() != csStopped; ++i)
        AdvanceRun(Loop, FEngine.get(), 100);
    Loop.Advance(1000);
    JudgeStationStop();
    if (!FOptions.ScreenFile.empty()) {
        std::ofstream screen(FOptions.ScreenFile, std::ios::binary);
        screen << station->Dump();
        screen.close();
        if (screen.fail()) {
            std::fprintf(stderr, "ncrun: cannot write the screen %s\n", FOptions.ScreenFile.c_str());
            return false;
        }
    }
    return worked;
#else
    std::fprintf(stderr, "ncrun: this build has no Fanuc stations\n");
    return false;
#endif
}

// The same on the machine link, on the real clock: the link connects when
// the "Machine" button goes down; homing waits for the controller.
bool TNcRun::RunOnLink(TEventLoop &Loop)
{
    const int errorsBefore = FMessages.ErrorsShown;
    FHost.SetButtonDown(TMainButton::MachineOutput, true);
    if (!FEngine->MakeMachineLink()) {
        std::fprintf(stderr, "ncrun: the machine link did not connect\n");
        return false;
    }
    FEngine->MakeStandardPanel();
    auto serveFor = [&Loop](int Ms) {
        int64_t end = Loop.NowMs() + Ms;
        while (Loop.NowMs() < end) {
            Loop.ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    TBasicMachine *machine = FEngine->Machine();
    // The framed link's controller (Control Types 0, 5 and 6) leaves an
    // emergency stop only by the operator's hand: the run ends as soon as
    // the stop is reported. The router box and the motion cards come back
    // by the link's own reset and drive switching: their release is waited
    // for (at most 30 s).
    auto *link = dynamic_cast<TMachLink *>(machine);
    const bool waitsForRelease = link && link->ControlType != 0 && link->ControlType != 5 &&
                                 link->ControlType != 6;
    auto stopReported = [this, waitsForRelease] { return FEStopReported && !waitsForRelease; };
    // The first poll reports the e-stop state.
    for (int64_t polled = Loop.NowMs() + 400; Loop.NowMs() < polled && !stopReported();)
        serveFor(10);
    // A machine that polls seldom ("ScreenUpdate") is asked once now, as
    // its first poll would: the run does not wait a long interval for it.
    if (machine && !machine->FirstPollDone && !stopReported())
        machine->PollMachine();
    // The operator homes once that report is in (a loaded machine polls
    // late) and the e-stop of a box that recovers by itself is released.
    int64_t reported = Loop.NowMs() + 30000;
    while (machine && (!machine->FirstPollDone || (waitsForRelease && machine->LastEStop)) &&
           !stopReported() && Loop.NowMs() < reported)
        serveFor(10);
    // Nothing but a stop goes to a machine in emergency stop: the run is
    // not started.
    if (stopReported() || (machine && machine->LastEStop)) {
        std::fprintf(stderr, "ncrun: the machine is in emergency stop: the program is not run\n");
        FFailed = true;
        return true;
    }
    // A machine error before the start (the tool change at the connection
    // timed out or was refused) aborts the program: it is not started.
    if (FMessages.ErrorsShown != errorsBefore) {
        std::fprintf(stderr,
                     "ncrun: a machine error came before the start: the program is not run\n");
        FFailed = true;
        return true;
    }
    FEngine->PanelCommand(19);
    // Nor is it run on a machine whose homing failed.
    if (FMessages.ErrorsShown != errorsBefore || !machine || !machine->Connected()) {
        std::fprintf(stderr, "ncrun: the machine was not homed: the program is not run\n");
        FFailed = true;
        return true;
    }
    SelectRunMode();
    FEngine->PanelCommand(21);
    const int64_t end = Loop.NowMs() + 600000;
    ServeLinkUntilStopped(Loop, end);
    // --search: the restart at the target, as on the simulated machine.
    if (StartFromSearch(Loop))
        ServeLinkUntilStopped(Loop, end);
    // What the controller still holds (the stop at the program's end) goes
    // out before ncrun closes the link, as it would with the program open.
    link = dynamic_cast<TMachLink *>(FEngine->Machine());
    int64_t flushed = Loop.NowMs() + 60000;
    while (link && link->Controller && link->Controller->Pending() && Loop.NowMs() < flushed)
        serveFor(10);
    return true;
}

void TNcRun::PrintPosition()
{
    TBasicMachine *machine = FEngine->Machine();
    auto *mill = dynamic_cast<TDummyLinkMill *>(machine);
    if (!mill && !(machine && machine->IsRealMachine))
        return;
    TXYZ steps;
    if (mill)
        steps = mill->Current;
    else
        machine->GetMachinePosition(steps);
    TXYZ mm = steps;
    if (machine->Convertor)
        machine->Convertor->PositionFromSteps(mm);
    FlushRecords();
    std::printf("POS X%s Y%s Z%s X%s Y%s Z%s\n", FormatFixed(steps.X, 0).c_str(),
                FormatFixed(steps.Y, 0).c_str(), FormatFixed(steps.Z, 0).c_str(),
                FormatFixed(mm.X, 3).c_str(), FormatFixed(mm.Y, 3).c_str(),
                FormatFixed(mm.Z, 3).c_str());
}

// The 2D output's picture and drawing list, as asked for.
void TNcRun::Finish2D()
{
#ifdef ORV_NCRUN_2D
    auto *draw = dynamic_cast<TDraw_2D *>(FEngine->Output(slot2D));
    if (!draw || !draw->Window())
        return;
    if (!FOptions.Bm2File.empty() && !draw->Window()->SavePicture(FOptions.Bm2File)) {
        std::fprintf(stderr, "ncrun: cannot save the 2D picture %s\n", FOptions.Bm2File.c_str());
        FFailed = true;
    }
    if (FOptions.Draw2DList.empty())
        return;
    std::ofstream list(FOptions.Draw2DList, std::ios::binary);
    for (const TDD_Type &element : draw->Window()->Elements())
        list << DrawingListLine(element) << "\n";
    list.close(); // what the disk refuses shows when the buffer is written
    if (list.fail()) {
        std::fprintf(stderr, "ncrun: cannot write the 2D list %s\n", FOptions.Draw2DList.c_str());
        FFailed = true;
    }
#endif
}

int TNcRun::ExitStatus() const
{
    if (!FMessages.BadAnswer.empty())
        return 2;
    return FEnded && !FFailed && FMessages.ErrorsShown == 0 ? 0 : 1;
}

// The simulation's picture, saved by the control itself.
void TNcRun::FinishSimulation()
{
    if (FOptions.SimFile.empty())
        return;
#ifdef ORV_NCRUN_SIM
    auto *sim = dynamic_cast<TSimLink *>(FEngine->Output(slotSimulation));
    TVariant saved;
    if (sim && sim->Window() &&
        sim->Window()->Call(12, {TVariant::Str(FOptions.SimFile)}, &saved) == S_OK && saved.AsBool())
        return;
#endif
    std::fprintf(stderr, "ncrun: cannot save the simulation picture %s\n", FOptions.SimFile.c_str());
    FFailed = true;
}

// The milling view's height map, written at the end of the run.
void TNcRun::Finish3DGrid()
{
    if (FOptions.Grid3DFile.empty())
        return;
#ifdef ORV_NCRUN_3D
    auto *sink = dynamic_cast<T3DOutput *>(FEngine->Output(slotOpenGL));
    TMillingView *view = sink ? MillingModel(sink->View()) : nullptr;
    if (view) {
        std::ofstream out(FOptions.Grid3DFile, std::ios::binary);
        WriteHeightMap(out, view->Billet);
        out.close();
        if (out)
            return;
    }
#endif
    std::fprintf(stderr, "ncrun: cannot write the 3D height map %s\n", FOptions.Grid3DFile.c_str());
    FFailed = true;
}

// --3d: the window's picture as "&Capture as bitmap" saves it.
void TNcRun::Finish3DCapture()
{
    if (FOptions.Capture3DFile.empty())
        return;
#ifdef ORV_NCRUN_3D
    auto *sink = dynamic_cast<T3DOutput *>(FEngine->Output(slotOpenGL));
    if (sink && sink->View() && MillingWindowModule().Capture &&
        MillingWindowModule().Capture(sink->View(), FOptions.Capture3DFile.c_str()))
        return;
#endif
    std::fprintf(stderr, "ncrun: cannot write the 3D picture %s\n", FOptions.Capture3DFile.c_str());
    FFailed = true;
}

int Main(int Argc, char **Argv)
{
    StartSignalCleanup();
    // Records go out in large writes unless someone watches them come.
    static char recordBuffer[1 << 16];
    const bool watched = ::isatty(STDOUT_FILENO);
    if (!watched)
        std::setvbuf(stdout, recordBuffer, _IOFBF, sizeof recordBuffer);
    TRecordStream records(stdout, watched);
    RecordsOut = &records;
    TNcRunOptions options;
    std::string error;
    if (!ParseNcRunOptions(Argc, Argv, options, error)) {
        std::fprintf(stderr, "ncrun: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    TNcRunMessages messages;
    if (!options.AnswersFile.empty() && !ReadAnswers(options.AnswersFile, messages.Answers)) {
        std::fprintf(stderr, "ncrun: cannot read the answers file %s\n", options.AnswersFile.c_str());
        return 2;
    }
    if (!options.Bm2File.empty())
        options.Bm2File = fs::absolute(options.Bm2File).string();
    if (!options.Draw2DList.empty())
        options.Draw2DList = fs::absolute(options.Draw2DList).string();
    if (!options.SimFile.empty())
        options.SimFile = fs::absolute(options.SimFile).string();
    if (!options.Grid3DFile.empty())
        options.Grid3DFile = fs::absolute(options.Grid3DFile).string();
    if (!options.Capture3DFile.empty())
        options.Capture3DFile = fs::absolute(options.Capture3DFile).string();
    if (!options.Program.empty())
        options.Program = fs::absolute(options.Program).string();
    if (!options.MdiFile.empty())
        options.MdiFile = fs::absolute(options.MdiFile).string();
    if (!options.ScreenFile.empty())
        options.ScreenFile = fs::absolute(options.ScreenFile).string();
    std::string xncTemp;
    messages.XncFile = options.XncFile.empty() ? std::string() : fs::absolute(options.XncFile).string();
    messages.GncFile = options.GncFile.empty() ? std::string() : fs::absolute(options.GncFile).string();

    // Without a settings folder of its own the run reads the installed
    // settings where they are; what it saves (the settings it keeps as it
    // goes, its own compiled output) goes to a temporary folder of its own.
    std::string settings = options.SettingsDir.empty() ? ORV_DATA_DIR : options.SettingsDir;
    if (!DirectoryExists(settings)) {
        std::fprintf(stderr, "ncrun: no settings folder %s\n", settings.c_str());
        return 2;
    }
    settings = fs::absolute(settings).string();
    TRunFolder ownFolder;
    if (options.SettingsDir.empty()) {
        // A run that names no output writes its compiled file there too:
        // that may be as large as the program's moves, so it stays on the disk.
        if (NamesAnOutput(options))
            ownFolder.Path = MakeTempFolder(MemoryFolder());
        if (ownFolder.Path.empty())
            ownFolder.Path = MakeTempFolder(fs::temp_directory_path());
        if (ownFolder.Path.empty()) {
            std::fprintf(stderr, "ncrun: cannot make a temporary folder\n");
            return 2;
        }
        RemoveOnSignal(ownFolder.Path);
        SetWriteOverlay(settings, ownFolder.Path);
    }
    if (!NamesAnOutput(options)) {
        xncTemp = IncludeTrailingDelimiter(ownFolder.Path.empty() ? settings : ownFolder.Path) +
                  "ncrun-output.xnc";
        messages.XncFile = xncTemp;
        RemoveOnSignal(xncTemp);
    }
    if (::chdir(settings.c_str()) != 0) {
        std::fprintf(stderr, "ncrun: cannot use the settings folder %s\n", settings.c_str());
        return 2;
    }
    SetProgramPathOverride(settings, "Tarnwick");
    TMessageServiceScope messageScope(messages);
    TMess mess;
    TNetUtil netUtil;
    int status = TNcRun(options, messages).Run();
    // The records are an output too: a refused write fails the run.
    records.Flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || records.WriteFailed()) {
        std::fprintf(stderr, "ncrun: cannot write the records to standard output\n");
        status = status == 2 ? 2 : 1;
    }
    if (!xncTemp.empty())
        DeleteFile(xncTemp);
    return status;
}

} // namespace
} // namespace orv

int main(int Argc, char **Argv) { return orv::Main(Argc, Argv); }
