// A long program through the 2D view as the operator runs it: the screen
// follows the run once per frame and ends on the last block; Escape stops
// it between two slices of blocks and Start goes on; single block still
// holds after every block; a run started while the program is coloured
// goes at once.
#include "shell/tests/user/TarnwickUser.h"

#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCtls.h"
#include "engine/form/base.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "engine/view2d/ui/Form2DWindow.h"
#include "platform/FrameGate.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTextCursor>

#include <filesystem>
#include <fstream>

namespace orv::test {
namespace {

// A zigzag of Moves feed moves (Moves even: it ends at X0 Y0), then an
// incremental arc to X-2 Y0 as the last block; no M30, so nothing rewinds.
std::string ZigzagProgram(int Moves)
{
    std::string text = "G21 G17 G90 G94\nG01 X0 Y0 Z0 F300\n";
    for (int i = 1; i <= Moves; ++i)
        text += "X" + std::to_string(i % 100 / 2) + "." + (i % 2 ? "5" : "0") + " Y" +
                std::to_string(i % 2 * 5) + "\n";
    return text + "G91 G03 X-2 Y0 R1\n";
}

// Counts the paint events of a widget.
class TPaintCount : public QObject {
public:
    explicit TPaintCount(QWidget *Watched) { Watched->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

class UserLongRun : public TarnwickUser {
protected:
    static constexpr int Moves = 2000;
    // Lines before the first zigzag move.
    static constexpr int FirstMoveLine = 2;

    ~UserLongRun() override { SetSliceSteps(1); }

    void OpenLongProgram()
    {
        const std::string file = Dir.File("long.fnc");
        std::ofstream(file) << ZigzagProgram(Moves);
        Start({file});
        ClickToolbarButton("2D Simulation");
    }
    TEditorForm *Editor() const
    {
        for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
            if (auto *editor = qobject_cast<TEditorForm *>(sub->widget()))
                return editor;
        return nullptr;
    }
    int CaretLine() const { return Editor()->RichEdit()->textCursor().blockNumber(); }
    TDraw_2D *Output2D() const { return dynamic_cast<TDraw_2D *>(Form().Engine()->Output(slot2D)); }
    size_t Drawn() const { return Output2D()->Window()->Elements().size(); }
    int LastDrawnLine() const { return Output2D()->Window()->Elements().back().LineNumber; }
    // The program's last line, the arc (lines count from 1).
    static constexpr int ArcLine = FirstMoveLine + Moves + 1;
    // The 2D window's readout of Axis (0 X, 1 Y) as it stands on the screen.
    QLabel *Readout(int Axis) const
    {
        auto *window = dynamic_cast<TForm2DWindow *>(Output2D()->Window()->View());
        return window ? window->statusBar()->findChildren<QLabel *>().value(Axis) : nullptr;
    }
};

// The run goes to the end of the program; the modal labels and the
// readouts show the last block, and neither they nor the editor's running
// line were painted more often than once per frame of the screen.
TEST_F(UserLongRun, ALongProgramRunsToItsEndShowingItsLastBlockOncePerFrame)
{
    OpenLongProgram();
    ASSERT_NE(Editor(), nullptr);
    ASSERT_NE(Readout(0), nullptr);
    TPaintCount editorPaints(Editor()->RichEdit()->viewport());
    TPaintCount readoutPaints(Readout(0));
    const int64_t from = Loop.NowMs();
    ClickToolbarButton("startbutton");
    Serve();
    const int64_t frames = (Loop.NowMs() - from) / FrameMs;

    EXPECT_EQ(Form().Engine()->RunState(), csStopped);
    EXPECT_EQ(Drawn(), size_t(Moves + 2)) << "every move and the arc were drawn";
    EXPECT_EQ(LastDrawnLine(), ArcLine);
    EXPECT_EQ(Form().ModalLabel(1)->text().toStdString(), " G03");
    EXPECT_EQ(Form().ModalLabel(3)->text().toStdString(), " G91");
    EXPECT_TRUE(Readout(0)->text().contains("-2.000")) << Readout(0)->text().toStdString();
    EXPECT_TRUE(Readout(1)->text().contains("0.000")) << Readout(1)->text().toStdString();
    // A few more for the cursor's blinking and the window's own changes.
    EXPECT_LE(editorPaints.Paints, frames + 20) << "of " << Moves << " blocks";
    EXPECT_LE(readoutPaints.Paints, frames + 20) << "of " << Moves << " blocks";
}

// Escape in the middle of a run served many blocks to a slice stops it at
// once; the editor's running line shows the last block handed out; Start
// goes on from there to the end, and no move is left out.
TEST_F(UserLongRun, EscapeBetweenSlicesStopsTheRunAndStartGoesOn)
{
    SetSliceSteps(25);
    OpenLongProgram();
    const int escape = Loop.StartTimer(200, [this] { Key(Qt::Key_Escape); });
    ClickToolbarButton("startbutton");
    Loop.StopTimer(escape);
    EXPECT_EQ(Form().Engine()->RunState(), csStopped);
    const size_t stoppedAt = Drawn();
    EXPECT_GT(stoppedAt, 0u);
    EXPECT_LT(stoppedAt, size_t(Moves / 2)) << "stopped within a slice of the Escape";
    EXPECT_EQ(CaretLine() + 1, LastDrawnLine()) << "the line of the last block drawn";

    ClickToolbarButton("startbutton");
    Serve();
    EXPECT_EQ(LastDrawnLine(), ArcLine) << "the run went on to the end";
    EXPECT_EQ(Drawn(), size_t(Moves + 2)) << "every move drawn once across the stop";
}

// Help > About chosen during the run: while the box stands (its loop
// turning), the run goes on and the 2D view draws; once it is answered the
// run goes to its end. The run does not wait for the loop it started in.
TEST_F(UserLongRun, AWindowOpenedDuringTheRunDoesNotHoldIt)
{
    SetSliceSteps(5);
    OpenLongProgram();
    size_t atOpen = 0, atClose = 0;
    TCycleState stateAtClose = csStopped;
    bool shown = false;
    WhenModal([&](QWidget &Box) {
        shown = true;
        atOpen = Drawn();
        for (int turn = 0; turn < 100; ++turn)
            Loop.ProcessMessages(); // the operator reads the box
        atClose = Drawn();
        stateAtClose = Form().Engine()->RunState();
        Answer(Box, "OK");
    });
    At(100, [this] { ChooseMenu({"Help", "About..."}); });
    ClickToolbarButton("startbutton");
    WaitFor([this] { return Form().Engine()->RunState() == csStopped; }, 60000);
    ASSERT_TRUE(shown) << "the About box came during the run";
    EXPECT_GT(atOpen, 0u);
    EXPECT_LT(atOpen, size_t(Moves));
    EXPECT_GE(atClose, atOpen + 100) << "moves drawn while the box stood";
    EXPECT_EQ(stateAtClose, csRunning);
    EXPECT_EQ(LastDrawnLine(), ArcLine) << "the run went on to its end";
    EXPECT_TRUE(Unexpected.empty());
}

// Single block with slices of many blocks: every Start hands out one block,
// which is drawn and shown as the running line while the run waits.
TEST_F(UserLongRun, SingleBlockStillHoldsAfterEveryBlock)
{
    SetSliceSteps(25);
    OpenLongProgram();
    ClickToolbarButton("progCont");
    struct TStep {
        size_t Drawn;
        int Line;
    };
    std::vector<TStep> steps;
    int starts = 0;
    const int watch = Loop.StartTimer(50, [&] {
        if (Form().Engine()->RunState() != csPaused)
            return;
        steps.push_back({Drawn(), CaretLine()});
        // Start again three times, then Stop (Escape serves a running run).
        Click(ToolbarButton(++starts < 4 ? "startbutton" : "stopbutton"));
    });
    ClickToolbarButton("startbutton");
    Loop.StopTimer(watch);
    ASSERT_EQ(steps.size(), 4u);
    // Each block waits before the outputs get it, its line shown: line 0
    // sets modes, line 1 (G01 X0 Y0 Z0) is the first move; each Start hands
    // the held block out and holds the next one.
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].Line, int(k));
        EXPECT_EQ(steps[k].Drawn, k == 0 ? 0 : k - 1);
    }
}

// Compiled pressed, then a program opened: the button goes up and the
// compiled output with it, so a run through the 2D view neither asks for a
// compiled file nor waits for the requests of an output that is off.
TEST_F(UserLongRun, AProgramOpenedAfterCompiledWasPressedRunsWithoutIt)
{
    OpenLongProgram();
    ClickToolbarButton("Comp_output");
    ASSERT_TRUE(Form().ButtonDown(TMainButton::Compiled));
    // The open dialog takes the program; a save dialog would take the other.
    FileAnswers = {Dir.File("long.fnc"), Dir.File("long.xnc")};
    ChooseMenu({"File", "Open..."});
    ASSERT_EQ(FileAnswers.size(), 1u) << "the open dialog was answered";
    EXPECT_FALSE(Form().ButtonDown(TMainButton::Compiled));
    EXPECT_EQ(Form().Engine()->Output(slotCompiled), nullptr);

    ClickToolbarButton("startbutton");
    Serve();
    EXPECT_EQ(FileAnswers.size(), 1u) << "no compiled file was asked for";
    EXPECT_FALSE(std::filesystem::exists(Dir.File("long.xnc")));
    ASSERT_EQ(Drawn(), size_t(Moves + 2)) << "the run went to its end";
    EXPECT_EQ(LastDrawnLine(), ArcLine);
}

// Start pressed while the editor is still colouring the program: the run
// goes at once, on the text as it was opened, the colouring held while it
// runs; the colouring ends once the run is over.
TEST_F(UserLongRun, ARunStartedWhileTheProgramIsColouredGoesAtOnceAndTheColouringAfter)
{
    OpenLongProgram();
    FileAnswers = {Dir.File("long.fnc")};
    ChooseMenu({"File", "Open..."});
    ASSERT_TRUE(FileAnswers.empty()) << "the open dialog was answered";
    ASSERT_TRUE(Editor()->ColouringPending());
    QTextDocument *opened = Editor()->RichEdit()->document();
    int blocks = 0, heldBlocks = 0;
    Form().Engine()->OnHandOut = [&](const TCNC_data &) {
        if (Form().Engine()->RunState() != csRunning)
            return; // the end record, handed out once the run has stopped
        ++blocks;
        heldBlocks += Editor()->ColouringPending() && Editor()->RichEdit()->document() == opened;
    };
    ClickToolbarButton("startbutton");
    Serve();
    Form().Engine()->OnHandOut = nullptr;
    EXPECT_EQ(LastDrawnLine(), ArcLine) << "the run went to its end";
    EXPECT_GT(blocks, Moves);
    EXPECT_EQ(heldBlocks, blocks) << "blocks handed out while the colouring was held";
    for (int turn = 0; turn < 200 && Editor()->ColouringPending(); ++turn)
        Loop.WaitForMessages();
    EXPECT_FALSE(Editor()->ColouringPending());
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    Editor()->RichEdit()->CharFormatAt(Editor()->RichEdit()->LineStart(ArcLine - 1) + 5, colour,
                                       back, style);
    EXPECT_NE(colour, 0u) << "the last line coloured";
    EXPECT_EQ(Editor()->RichEdit()->Line(ArcLine - 1), "G91 G03 X-2 Y0 R1");
}

} // namespace
} // namespace orv::test
