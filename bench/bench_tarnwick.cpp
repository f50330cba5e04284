// Tarnwick's real main window on generated programs, against ncrun on the
// same program in the same run: File > Open (the editor loads and colours
// it), an output pressed, Start, the run's end. Prints one line per case
// with Tarnwick's time, ncrun's time and their ratio; how long the program
// took to be in and coloured; with --escape, how long Escape takes to stop
// the run ("escape ms") and until the window answers again after it
// ("ready ms": the first turn of its event loop after the stop); and the
// machine's load (one-minute average) when the case ended, since a loaded
// machine stretches every figure. Every case also reports the longest the
// window waited for a turn of its event loop during the run ("longest ms":
// input waits that long at most), the frames the OpenGL view drew during
// the run and their rate, and the process's peak resident memory so far
// ("peak MB"; run one case per process to read it for that case).
//
//   bench_tarnwick [--lines N] [--shape raster|arcs|spiral|all]
//                  [--output 2d|compiled|post|sim|gl|none] [--escape]
//                  [--settle SECONDS] [--early] [--view WxH] [--paths]
//                  [--orbit N] [--no-ncrun] [--turns MS]
//
// --view WxH sizes the OpenGL view to W x H pixels before the run (its
// window and the main window grown to hold it). --paths shows the tool
// path in the OpenGL view ("Paths" down) before the run. --orbit N, after
// the run, shows the tool path and turns the camera N steps, each step a
// drag of the mouse that waits for its frame: "orbit fps" is their rate.
// --no-ncrun leaves ncrun's run out (its columns read 0). --turns MS lists
// on standard error each turn of the run longer than MS, with when it ended
// (also on the clock of perf record -k CLOCK_MONOTONIC, to find what held
// it) and the blocks handed out by then.
//
// --early presses Start at once after File > Open, while the text still
// comes in: "answer ms" is how long the window then waits for its next
// turn of the event loop (a timer due at once fires that late).
//
// Offscreen by default; the OpenGL view needs a display (run it under
// scripts/with-xvfb.sh with QT_QPA_PLATFORM=xcb). Goals: 2D within 10 times
// ncrun --2d-list, compiled and post within 5 times --xnc / --gnc, the
// simulation control within 3 times --sim, OpenGL within 5 times --3d, a
// 200,000-line program loaded and coloured in 2 s, Escape served in 100 ms.

#include "bench/BenchPrograms.h"
#include "bench/TarnwickBench.h"
#include "engine/form/base.h"
#include "platform/EventLoop.h"
#include "platform/Paths.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/QtMessageService.h"
#include "shell/ui/TarnwickApp.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"
#include "components/toolbar/ui/TbCtls.h"
#include "view3d/milling/ui/GLWorld3D.h"
#include "view3d/scene/qt/GLWorldViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using orv::TMainButton;
using orv::bench::Click;
using orv::bench::MenuItem;
using orv::bench::OutputButton;
using orv::bench::PressOutput;
using orv::bench::TBenchMessages;

struct TOptions {
    long Lines = 20000;
    std::vector<orv::bench::TBenchShape> Shapes = {orv::bench::TBenchShape::Raster,
                                                  orv::bench::TBenchShape::Arcs,
                                                  orv::bench::TBenchShape::Spiral};
    std::string Output = "2d";
    bool Escape = false;
    // Seconds the event loop runs between the load and Start, so the
    // editor's background work (its layout of the text) is over before the
    // run: the run's own cost, apart from the load's.
    double Settle = 0;
    bool Early = false;
    QSize View; // the OpenGL view's size; empty: as the window opens
    bool Paths = false;
    int Orbit = 0;
    bool Ncrun = true; // ncrun timed on the same program
    double TurnsOverMs = 0; // turns longer than this are listed
};

// The clock perf record -k CLOCK_MONOTONIC stamps its samples with.
double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double Seconds(const QElapsedTimer &T) { return T.nsecsElapsed() / 1e9; }

// The machine's one-minute load average; -1 when it cannot be read.
double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return in ? load : -1;
}

double TimeCommand(const std::string &Command)
{
    QElapsedTimer t;
    t.start();
    int rc = std::system((Command + " >/dev/null 2>&1").c_str());
    if (rc != 0)
        std::fprintf(stderr, "  [ncrun] exit %d: %s\n", rc, Command.c_str());
    return Seconds(t);
}

// ncrun's option for the same output, writing into Folder.
std::string NcrunOutput(const std::string &Output, const std::string &Folder)
{
    if (Output == "2d")
        return "--2d-list " + Folder + "/list.txt";
    if (Output == "compiled")
        return "--xnc " + Folder + "/n.xnc";
    if (Output == "post")
        return "--gnc " + Folder + "/n.gnc";
    if (Output == "sim")
        return "--sim " + Folder + "/n.sim";
    if (Output == "gl")
        return "--3d " + Folder + "/n.bmp";
    return "";
}

bool WaitUntil(const std::function<bool()> &Done, double MaxSeconds)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (Seconds(t) > MaxSeconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct TCaseResult {
    double Shown = 0, Open = 0, Run = 0, Ncrun = 0, EscapeMs = -1, ReadyMs = -1, AnswerMs = -1,
           Load = -1, LongestMs = 0, PeakMb = 0, OrbitFps = -1;
    long Blocks = 0; // records handed to the outputs
    long Frames = -1; // frames the OpenGL view drew during the run
};

double PeakMegabytes()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss / 1024.0; // kB on Linux
}

orv::TGLWorldViewer *GLViewer(orv::TMainForm &Form)
{
    return Form.findChild<orv::TGLWorldViewer *>();
}

// The OpenGL view made Size: its window (the MDI frame) and, when that
// does not fit, the main window grow by what the view lacks.
void SizeGLView(orv::TMainForm &Form, const QSize &Size)
{
    orv::TGLWorldViewer *viewer = GLViewer(Form);
    if (!viewer || Size.isEmpty())
        return;
    QWidget *frame = viewer->window();
    for (QWidget *w = viewer; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w))
            frame = w;
    for (int i = 0; i < 4 && viewer->size() != Size; ++i) {
        const QSize lack = Size - viewer->size();
        frame->resize(frame->size() + lack);
        if (auto *area = Form.findChild<QMdiArea *>()) {
            const QSize over = frame->size() - area->viewport()->size();
            if (over.width() > 0 || over.height() > 0)
                Form.resize(Form.size() + over.expandedTo(QSize(0, 0)));
            frame->move(0, 0);
        }
        QCoreApplication::processEvents();
    }
    if (viewer->size() != Size)
        std::fprintf(stderr, "  [bench] the OpenGL view is %dx%d, not %dx%d\n", viewer->width(),
                     viewer->height(), Size.width(), Size.height());
}

// The tool path shown ("Paths" down, by a click on the button).
void ShowGLPaths(orv::TMainForm &Form)
{
    auto *window = Form.findChild<orv::TGLWorld3D *>();
    if (window && !window->PathsButt->Down())
        Click(window->PathsButt);
    QCoreApplication::processEvents();
}

// Steps turns of the camera by a drag with the left button, each waiting
// for the frame it asks for; the frames per second.
double OrbitFps(orv::TMainForm &Form, int Steps)
{
    auto *window = Form.findChild<orv::TGLWorld3D *>();
    orv::TGLWorldViewer *viewer = GLViewer(Form);
    if (!window || !viewer || Steps <= 0)
        return -1;
    ShowGLPaths(Form);
    const int x = viewer->width() / 2, y = viewer->height() / 2;
    window->Window3DMouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= Steps; ++i) {
        const int frames = viewer->FramesDrawn();
        window->Window3DMouseMove(Qt::LeftButton, Qt::NoModifier, x + 3 * i, y);
        while (viewer->FramesDrawn() == frames)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    const double fps = Steps / Seconds(t);
    window->Window3DMouseUp();
    QCoreApplication::processEvents();
    return fps;
}

TCaseResult RunCase(orv::TMainForm &Form, TBenchMessages &Messages, const TOptions &Options,
                    const std::string &Program, const std::string &Folder)
{
    TCaseResult result;
    Messages.Program = Program;
    QElapsedTimer t;
    t.start();
    MenuItem(Form.menuBar(), "File", "Open...")->trigger();
    result.Shown = Seconds(t);
    // The rest of the text comes in and is coloured between turns of the
    // event loop: opened when the editor's background work is over (or,
    // with Start pressed early, not waited for).
    const QList<orv::TEditorForm *> editors = Form.findChildren<orv::TEditorForm *>();
    auto loading = [&editors] {
        for (orv::TEditorForm *e : editors)
            if (e->LoadPending())
                return true;
        return false;
    };
    if (!Options.Early) {
        WaitUntil([&] { return !loading(); }, 3600);
        result.Open = Seconds(t);
    }
    if (Options.Output == "none") {
        result.Load = LoadAverage();
        return result;
    }
    // A program loaded and a run ended take the Compiled button up (the
    // compiled file is the program's own), and the outputs are off until a
    // program is there: the output goes down for each case.
    if (!Form.ButtonDown(OutputButton(Options.Output)))
        PressOutput(Form, Options.Output);
    if (Options.Output == "gl") {
        SizeGLView(Form, Options.View);
        if (Options.Paths)
            ShowGLPaths(Form);
    }
    orv::TGLWorldViewer *viewer = Options.Output == "gl" ? GLViewer(Form) : nullptr;

    orv::TBaseForm *engine = Form.Engine();
    engine->OnHandOut = [&result](const orv::TCNC_data &) { ++result.Blocks; };
    bool ended = false;
    auto previous = engine->OnProgramEnded;
    engine->OnProgramEnded = [&, previous](orv::TObject *Sender) {
        ended = true;
        if (previous)
            previous(Sender);
    };
    // Escape one second into the run: measured from the moment it was due.
    QElapsedTimer run;
    qint64 escapeDue = -1, escapeServed = -1, readyAt = -1;
    QTimer escape;
    // The window answers again after the stop: a timer due at once fires at
    // the first turn of the event loop after it (a frame the view draws
    // meanwhile, moves it still works through, delay it).
    QTimer ready;
    ready.setSingleShot(true);
    QObject::connect(&ready, &QTimer::timeout, [&] { readyAt = run.nsecsElapsed(); });
    if (Options.Escape) {
        escape.setSingleShot(true);
        escape.setTimerType(Qt::PreciseTimer); // never before it is due
        QObject::connect(&escape, &QTimer::timeout, [&] {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &Form, Qt::Key_Escape);
        });
    }
    auto stateWatch = engine->OnCycleStateChanged;
    engine->OnCycleStateChanged = [&, stateWatch](orv::TObject *Sender) {
        // A run that ended before the Escape was due was not stopped by it.
        if (escapeDue >= 0 && escapeServed < 0 && engine->RunState() == orv::csStopped &&
            run.nsecsElapsed() >= escapeDue) {
            escapeServed = run.nsecsElapsed();
            ready.start(0);
        }
        if (stateWatch)
            stateWatch(Sender);
    };
    if (Options.Settle > 0)
        WaitUntil([] { return false; }, Options.Settle);
    run.start();
    if (Options.Escape) {
        escape.start(1000);
        escapeDue = 1000LL * 1000 * 1000;
    }
    // A timer due at once fires at the window's next turn of the event loop.
    QElapsedTimer answer;
    QTimer turn;
    turn.setSingleShot(true);
    QObject::connect(&turn, &QTimer::timeout,
                     [&] { result.AnswerMs = answer.nsecsElapsed() / 1e6; });
    answer.start();
    turn.start(0);
    // A timer due at every turn of the event loop: the longest time between
    // two of its calls is the longest the window kept input waiting.
    QElapsedTimer sinceTurn;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double gapMs = sinceTurn.nsecsElapsed() / 1e6;
        result.LongestMs = std::max(result.LongestMs, gapMs);
        if (Options.TurnsOverMs > 0 && gapMs > Options.TurnsOverMs)
            std::fprintf(stderr, "  turn %.0f ms ending %.3f s into the run (clock %.3f s), "
                                 "%ld blocks\n",
                         gapMs, Seconds(run), MonotonicSeconds(), result.Blocks);
        sinceTurn.start();
    });
    const int framesBefore = viewer ? viewer->FramesDrawn() : 0;
    sinceTurn.start();
    turns.start(0);
    Click(Form.Button(TMainButton::Start));
    WaitUntil([&] { return ended || (Options.Escape && escapeServed >= 0); }, 3600);
    result.Run = Seconds(run);
    turns.stop();
    if (viewer)
        result.Frames = viewer->FramesDrawn() - framesBefore;
    if (Options.Early) {
        WaitUntil([&] { return !loading(); }, 3600);
        result.Open = Seconds(t);
    }
    if (escapeServed >= 0) {
        WaitUntil([&] { return readyAt >= 0; }, 60);
        result.EscapeMs = (escapeServed - escapeDue) / 1e6;
        if (readyAt >= 0)
            result.ReadyMs = (readyAt - escapeDue) / 1e6;
    }
    engine->OnProgramEnded = previous;
    engine->OnHandOut = nullptr;
    engine->OnCycleStateChanged = stateWatch;
    if (Options.Escape)
        Click(Form.Button(TMainButton::Rewind));
    QCoreApplication::processEvents();
    if (Options.Output == "gl" && Options.Orbit > 0)
        result.OrbitFps = OrbitFps(Form, Options.Orbit);
    result.PeakMb = PeakMegabytes();

    if (Options.Ncrun)
        result.Ncrun = TimeCommand(std::string(ORV_NCRUN) + " --settings " + Folder + " " +
                                   NcrunOutput(Options.Output, Folder) + " " + Program);
    result.Load = LoadAverage();
    return result;
}

TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--lines")
            o.Lines = std::atol(next().c_str());
        else if (arg == "--output")
            o.Output = next();
        else if (arg == "--settle")
            o.Settle = std::atof(next().c_str());
        else if (arg == "--escape")
            o.Escape = true;
        else if (arg == "--early")
            o.Early = true;
        else if (arg == "--turns")
            o.TurnsOverMs = std::atof(next().c_str());
        else if (arg == "--no-ncrun")
            o.Ncrun = false;
        else if (arg == "--paths")
            o.Paths = true;
        else if (arg == "--orbit")
            o.Orbit = std::atoi(next().c_str());
        else if (arg == "--view") {
            const std::string v = next();
            int w = 0, h = 0;
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) == 2)
                o.View = QSize(w, h);
        }
        else if (arg == "--shape") {
            std::string s = next();
            o.Shapes.clear();
            if (s == "raster" || s == "all")
                o.Shapes.push_back(orv::bench::TBenchShape::Raster);
            if (s == "arcs" || s == "all")
                o.Shapes.push_back(orv::bench::TBenchShape::Arcs);
            if (s == "spiral" || s == "all")
                o.Shapes.push_back(orv::bench::TBenchShape::Spiral);
        }
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const TOptions options = ParseOptions(argc, argv);

    const fs::path folder = orv::bench::MakeBenchFolder("bench_tarnwick", ORV_DATA_DIR);
#ifdef ORV_VELMAROX
    // The simulation control as Tarnwick finds it installed: its plug-in in
    // the program folder, registered in a class registry of the bench's own.
    fs::copy_file(ORV_VELMAROX, folder / "Velmarox.OCX", fs::copy_options::overwrite_existing);
    ::setenv("ORV_CLASS_REGISTRY", (folder / "classes.reg").c_str(), 1);
#endif

    orv::TQtEventLoop loop;
    orv::SetEventLoop(&loop);
    TBenchMessages messages;
    orv::bench::InstallBenchMessages(messages, folder.string());

    auto tarnwick = std::make_unique<orv::TTarnwickApp>(std::vector<std::string>{});
    tarnwick->MainForm().resize(1280, 1000);
    tarnwick->Show();
    if (!QTest::qWaitForWindowExposed(&tarnwick->MainForm())) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }

    std::printf("%-7s %8s %-9s %8s %10s %8s %9s %9s %7s %9s %8s %9s %10s %7s %6s %9s %8s "
                "%6s\n",
                "shape", "lines", "output", "shown s", "coloured s", "blocks", "run s", "ncrun s",
                "ratio", "escape ms", "ready ms", "answer ms", "longest ms", "frames", "fps",
                "orbit fps", "peak MB", "load");
    for (orv::bench::TBenchShape shape : options.Shapes) {
        const std::string program =
            (folder / (std::string(orv::bench::ShapeName(shape)) + ".fnc")).string();
        orv::bench::WriteBenchProgramFile(program, shape, options.Lines, 51);
        TCaseResult r = RunCase(tarnwick->MainForm(), messages, options, program, folder.string());
        // "-": no Escape asked for, or the run was over before it was due.
        char escape[32] = "-", ready[32] = "-", answer[32] = "-", frames[32] = "-", fps[32] = "-",
             orbit[32] = "-";
        if (r.EscapeMs >= 0)
            std::snprintf(escape, sizeof escape, "%.1f", r.EscapeMs);
        if (r.ReadyMs >= 0)
            std::snprintf(ready, sizeof ready, "%.1f", r.ReadyMs);
        if (r.AnswerMs >= 0)
            std::snprintf(answer, sizeof answer, "%.1f", r.AnswerMs);
        if (r.Frames >= 0) {
            std::snprintf(frames, sizeof frames, "%ld", r.Frames);
            std::snprintf(fps, sizeof fps, "%.1f", r.Run > 0 ? r.Frames / r.Run : 0.0);
        }
        if (r.OrbitFps >= 0)
            std::snprintf(orbit, sizeof orbit, "%.1f", r.OrbitFps);
        std::printf("%-7s %8ld %-9s %8.3f %10.3f %8ld %9.3f %9.3f %7.1f %9s %8s %9s %10.1f %7s "
                    "%6s %9s %8.1f %6.1f\n",
                    orv::bench::ShapeName(shape), options.Lines, options.Output.c_str(), r.Shown,
                    r.Open, r.Blocks, r.Run, r.Ncrun, r.Ncrun > 0 ? r.Run / r.Ncrun : 0.0,
                    escape, ready, answer, r.LongestMs, frames, fps, orbit, r.PeakMb, r.Load);
        std::fflush(stdout);
    }
    tarnwick.reset();
    orv::SetMessageService(nullptr);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}
