// The NC editor on a 1 MB program (62,603 blocks, every token coloured):
// loading the text, colouring it, and the syntax check, each measured on
// its own; and loading and colouring a file of 200,000 blocks in the shown
// window, whose time grows at most in step with the 1 MB file's. Goal:
// load and colour the 200,000 blocks in 2 s on one core. "returned_ms" is
// the time until the load gives the window back with its first screen
// coloured (the rest of the text comes in between turns of the event
// loop); "coloured_ms" the time until the last line is in and coloured,
// the event loop turning meanwhile; "longest_turn_ms" the longest the window
// waited for a turn of the event loop meanwhile (input is served between
// turns); the benchmark's time adds the layout of every line, which the
// text control otherwise finishes between turns.

#include "components/richedit/RichEditW.h"
#include "engine/form/tests/FormTestSupport.h"
#include "platform/ui/QtEventLoop.h"
#include "shell/ui/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int MegabyteLines = 62603; // the blocks of 1 MB

std::string Program(int Lines = MegabyteLines)
{
    const char *blocks[] = {"G01 X12.5 Y-3 F300\n", "G02 X5 Y5 I2.5 J0\n",
                            "M03 S1200 T1 Z-2\n", "(ROUGHING [X\n"};
    std::string text;
    for (int n = 0; n < Lines; ++n)
        text += blocks[n % 4];
    return text;
}

// Every one of the twelve tokens away from its defaults.
void WriteFormat(const orv::test::TFormFolder &Folder)
{
    std::string format = "[EditForm]\n";
    for (char token : std::string(orv::EditorTokens))
        format += std::string("Token ") + token + " Colour=255\n";
    Folder.Write("format.ncf", format);
    Folder.Write("Tarnwick.ini", "[EditForm]\nFormatFile=" + Folder.File("format.ncf") + "\n");
}

struct TEditorBench {
    TEditorBench()
    {
        WriteFormat(Folder);
        Folder.Messages.Answer("No"); // keep colouring on for the large file
        Editor = std::make_unique<orv::TEditorForm>();
    }
    orv::test::TFormFolder Folder;
    // Slices timed on the real clock, as in the program.
    orv::TQtEventLoop Loop;
    orv::TEventLoopScope LoopScope{Loop};
    std::unique_ptr<orv::TEditorForm> Editor;
};

void BM_EditorLoad(benchmark::State &State)
{
    TEditorBench bench;
    const std::string text = Program();
    for (auto _ : State)
        bench.Editor->RichEdit()->SetText(text);
    State.counters["lines"] = bench.Editor->LineCount();
}

void BM_EditorColour(benchmark::State &State)
{
    TEditorBench bench;
    bench.Editor->RichEdit()->SetText(Program());
    for (auto _ : State)
        bench.Editor->ColourWholeText();
}

// The editor shown at 1024 x 768 with a file of Lines lines to open.
struct TShownEditorBench : TEditorBench {
    explicit TShownEditorBench(int Lines) : Path(Folder.Write("big.fnc", Program(Lines)))
    {
        Editor->resize(1024, 768);
        Editor->show();
        QApplication::processEvents();
    }
    // Opens the file, keeping its colouring; the clock starts.
    void Open(QElapsedTimer &Clock)
    {
        Folder.Messages.Answer("No");
        Clock.start();
        Editor->LoadFromFile(Path);
    }
    // Turns of the event loop until the text is in and coloured; the
    // longest turn (ms) so far.
    double Finish()
    {
        while (Editor->LoadPending()) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            LongestTurn = std::max(LongestTurn, (double)turn.elapsed());
        }
        return LongestTurn;
    }
    const std::string Path;
    double LongestTurn = 0;
};

void BM_EditorLoadAndColourFile(benchmark::State &State)
{
    TShownEditorBench bench((int)State.range(0));
    double returned = 0, coloured = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        bench.Open(clock);
        returned += (double)clock.elapsed();
        bench.Finish();
        coloured += (double)clock.elapsed();
        // What the window shows is laid out, the rest only when shown.
        bench.Editor->RichEdit()->document()->documentLayout()->documentSize();
    }
    State.counters["lines"] = bench.Editor->LineCount();
    State.counters["returned_ms"] = returned / (double)State.iterations();
    State.counters["coloured_ms"] = coloured / (double)State.iterations();
    State.counters["longest_turn_ms"] = bench.LongestTurn;
}

// A key typed just after the window is given back, while the rest of a
// long text still comes in: "key_ms" is how long the key took to go in,
// "still_coming" 1 when the rest was still to come after it (the key did
// not wait for it); then the rest comes in, "coloured_ms" after the load.
void BM_EditorKeyWhileLoading(benchmark::State &State)
{
    TShownEditorBench bench((int)State.range(0));
    double key = 0, coloured = 0, stillComing = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        bench.Open(clock);
        QApplication::processEvents();
        QElapsedTimer typing;
        typing.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "N");
        QApplication::sendEvent(bench.Editor->RichEdit(), &press);
        key = (double)typing.elapsed();
        stillComing = bench.Editor->RichEdit()->TextPending();
        bench.Finish();
        coloured = (double)clock.elapsed();
        bench.Editor->ForgetChanges();
    }
    State.counters["key_ms"] = key;
    State.counters["still_coming"] = stillComing;
    State.counters["coloured_ms"] = coloured;
    State.counters["longest_turn_ms"] = bench.LongestTurn;
}

void BM_EditorSyntaxCheck(benchmark::State &State)
{
    TEditorBench bench;
    bench.Editor->RichEdit()->SetText(Program());
    for (auto _ : State)
        bench.Editor->CheckSyntax();
}

BENCHMARK(BM_EditorLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorColour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorLoadAndColourFile)
    ->Arg(MegabyteLines)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// A million lines, once: how long the window is given back late, and the
// longest turn of the event loop while the rest is coloured.
BENCHMARK(BM_EditorLoadAndColourFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorKeyWhileLoading)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorSyntaxCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
