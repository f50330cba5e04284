// A run started while a long program still comes into the editor, against
// the same run started once the text is in: Tarnwick's real main window,
// File > Open of a generated raster program (written into the bench's own
// folder), one output pressed, Start, the run's end. Each way runs in a
// process of its own (the bench starts itself again), so its peak memory is
// its own. Per way: the run's wall and processor time (Start to the run's
// end), the same from File > Open to the moment the run is over and the
// text is in, and the process's peak resident memory.
//
//   bench_load_run [--lines N] [--output compiled|post|2d] [--way during|after]
//
// Without --way both ways run, one after the other, and their ratios are
// printed. Offscreen by default. The machine's load stretches wall times:
// the processor times are the figures to compare.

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

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using orv::TMainButton;
using orv::bench::Click;
using orv::bench::MenuItem;
using orv::bench::OutputButton;
using orv::bench::PressOutput;
using orv::bench::TBenchMessages;

struct TOptions {
    long Lines = 1000000;
    std::string Output = "compiled";
    std::string Way; // "during", "after"; empty: both, each in a process
};

// Processor seconds of this process so far, every thread's.
double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto s = [](const timeval &T) { return T.tv_sec + T.tv_usec / 1e6; };
    return s(use.ru_utime) + s(use.ru_stime);
}

double PeakMegabytes()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss / 1024.0; // kB on Linux
}

void WaitUntil(const std::function<bool()> &Done)
{
    while (!Done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TWayResult {
    double RunWall = 0, RunCpu = 0, AllWall = 0, AllCpu = 0, PeakMb = 0;
    long Blocks = 0;
};

TWayResult RunWay(orv::TMainForm &Form, TBenchMessages &Messages, const TOptions &Options)
{
    TWayResult result;
    PressOutput(Form, Options.Output);
    const QList<orv::TEditorForm *> editors = Form.findChildren<orv::TEditorForm *>();
    auto loading = [&editors] {
        for (orv::TEditorForm *e : editors)
            if (e->LoadPending())
                return true;
        return false;
    };
    orv::TBaseForm *engine = Form.Engine();
    engine->OnHandOut = [&result](const orv::TCNC_data &) { ++result.Blocks; };
    bool ended = false;
    auto previous = engine->OnProgramEnded;
    engine->OnProgramEnded = [&, previous](orv::TObject *Sender) {
        ended = true;
        if (previous)
            previous(Sender);
    };

    QElapsedTimer all;
    all.start();
    const double allCpu = CpuSeconds();
    MenuItem(Form.menuBar(), "File", "Open...")->trigger();
    if (Options.Way == "after")
        WaitUntil([&] { return !loading(); });
    // Opening a program may take the output up: down again before Start.
    if (!Form.ButtonDown(OutputButton(Options.Output)))
        PressOutput(Form, Options.Output);
    if (Options.Way == "during" && !loading())
        std::fprintf(stderr, "  [bench] the text was in before Start\n");

    QElapsedTimer run;
    run.start();
    const double runCpu = CpuSeconds();
    Click(Form.Button(TMainButton::Start));
    WaitUntil([&] { return ended; });
    result.RunWall = run.nsecsElapsed() / 1e9;
    result.RunCpu = CpuSeconds() - runCpu;
    WaitUntil([&] { return !loading(); });
    result.AllWall = all.nsecsElapsed() / 1e9;
    result.AllCpu = CpuSeconds() - allCpu;
    result.PeakMb = PeakMegabytes();
    engine->OnProgramEnded = previous;
    engine->OnHandOut = nullptr;
    (void)Messages;
    return result;
}

TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "--lines")
            o.Lines = std::atol(next().c_str());
        else if (arg == "--output")
            o.Output = next();
        else if (arg == "--way")
            o.Way = next();
    }
    return o;
}

// One way in this process: Tarnwick on a copy of data/ of its own.
int MeasureWay(int argc, char **argv, const TOptions &Options)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const fs::path folder = orv::bench::MakeBenchFolder("bench_load_run", ORV_DATA_DIR);

    orv::TQtEventLoop loop;
    orv::SetEventLoop(&loop);
    TBenchMessages messages;
    orv::bench::InstallBenchMessages(messages, folder.string());
    messages.Program = (folder / "raster.fnc").string();
    orv::bench::WriteBenchProgramFile(messages.Program, orv::bench::TBenchShape::Raster,
                                      Options.Lines, 51);

    int rc = 1;
    {
        auto tarnwick = std::make_unique<orv::TTarnwickApp>(std::vector<std::string>{});
        tarnwick->MainForm().resize(1280, 1000);
        tarnwick->Show();
        if (QTest::qWaitForWindowExposed(&tarnwick->MainForm())) {
            const TWayResult r = RunWay(tarnwick->MainForm(), messages, Options);
            std::printf("%s %.3f %.3f %.3f %.3f %.1f %ld\n", Options.Way.c_str(), r.RunWall,
                        r.RunCpu, r.AllWall, r.AllCpu, r.PeakMb, r.Blocks);
            rc = 0;
        } else {
            std::fprintf(stderr, "the main window was not shown\n");
        }
    }
    orv::SetMessageService(nullptr);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return rc;
}

// Both ways, each in a process of its own; their lines and the ratios.
int CompareWays(const char *Self, const TOptions &Options)
{
    std::printf("%-7s %8s %-9s %9s %9s %9s %9s %8s %8s\n", "way", "lines", "output", "run s",
                "run cpu", "all s", "all cpu", "peak MB", "blocks");
    TWayResult results[2];
    const char *ways[2] = {"after", "during"};
    for (int w = 0; w < 2; ++w) {
        const std::string command = std::string(Self) + " --lines " + std::to_string(Options.Lines) +
                                    " --output " + Options.Output + " --way " + ways[w];
        FILE *child = ::popen(command.c_str(), "r");
        char way[16] = "";
        TWayResult &r = results[w];
        if (!child || std::fscanf(child, "%15s %lf %lf %lf %lf %lf %ld", way, &r.RunWall,
                                  &r.RunCpu, &r.AllWall, &r.AllCpu, &r.PeakMb, &r.Blocks) != 7) {
            std::fprintf(stderr, "the %s way gave no result\n", ways[w]);
            return 1;
        }
        ::pclose(child);
        std::printf("%-7s %8ld %-9s %9.3f %9.3f %9.3f %9.3f %8.1f %8ld\n", ways[w], Options.Lines,
                    Options.Output.c_str(), r.RunWall, r.RunCpu, r.AllWall, r.AllCpu, r.PeakMb,
                    r.Blocks);
        std::fflush(stdout);
    }
    const TWayResult &a = results[0], &d = results[1];
    std::printf("during/after: run %.2f (cpu %.2f), open to end %.2f (cpu %.2f), peak %.2f\n",
                d.RunWall / a.RunWall, d.RunCpu / a.RunCpu, d.AllWall / a.AllWall,
                d.AllCpu / a.AllCpu, d.PeakMb / a.PeakMb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const TOptions options = ParseOptions(argc, argv);
    if (options.Way.empty())
        return CompareWays(argv[0], options);
    return MeasureWay(argc, argv, options);
}
