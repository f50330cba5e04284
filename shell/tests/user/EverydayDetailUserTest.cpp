// The details of the everyday windows the operator meets between runs: a
// new program's 2D window, a 2D window restored after a tiled session, the
// caret after a syntax check, the tooling window opened from the toolbar.
// Real input only, in main windows of 800 x 600 and larger.
#include "shell/tests/user/TarnwickUser.h"

#include "components/richedit/RichEditW.h"
#include "components/scpanel/ui/ScPanel.h"
#include "components/toolbar/ui/TbCtls.h"
#include "engine/form/base.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "engine/view2d/ui/Form2DWindow.h"
#include "machine/Machine_Tooling.h"
#include "platform/IniFile.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {
namespace {

class EverydayDetail : public TarnwickUser {
protected:
    TEditorForm *Editor() const { return MainEditor(*this); }
    void OpenProgram(const std::string &Name) {
        FileAnswers = {Name};
        ChooseMenu({"File", "Open..."});
    }
    bool Enabled(const char *Button) const { return ToolbarButton(Button)->isEnabled(); }
    TDraw_2D *Output2D() const { return dynamic_cast<TDraw_2D *>(Form().Engine()->Output(slot2D)); }
    TForm2DWindow *View2D() const {
        return dynamic_cast<TForm2DWindow *>(WindowTitled("2D Simulation"));
    }
    // The readouts of the 2D window as the user reads them.
    std::vector<std::string> Readouts() const {
        std::vector<std::string> shown;
        for (int panel = 0; panel < 4; ++panel)
            shown.push_back(View2D()->StatusText(panel).trimmed().toStdString());
        return shown;
    }
    // The caret put at the end of Line (from 0) by a click there.
    void ClickLineEnd(int Line) {
        TEditorForm &editor = *Editor();
        QTextCursor cursor(editor.RichEdit()->document()->findBlockByNumber(Line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        Click(editor.RichEdit()->viewport(), editor.RichEdit()->cursorRect(cursor).center());
    }
};

// --- A new program and the 2D window ------------------------------------------------

// The demo run to its end in the 2D window, then a new program asked for in
// each way an operator does: the old run's path goes from the picture at
// once, and the readouts show where the next run starts (X0 Y0, no depth
// yet) with the tool the spindle holds, not where the old run ended.
TEST_F(EverydayDetail, ANewProgramEmptiesThe2DPictureAndItsReadouts) {
    const std::string other = Dir.File("jobs/other.fnc");
    WriteBytes(other, "%\nO5000 (OTHER)\nN10 G00 X5 Y5\nM30\n%\n");
    const struct {
        const char *Name;
        QSize Size;
        std::function<void()> AskForNew;
    } ways[] = {
        {"File > New", QSize(1024, 768),
         [this] {
             ChooseMenu({"File", "New..."});
         }},
        {"File > Open", QSize(1024, 768), [&] { OpenProgram(other); }},
        {"File > Open at 1280 x 1000", QSize(1280, 1000), [&] { OpenProgram(other); }},
        {"a file dropped on the text", QSize(1024, 768),
         [&] { DropFiles({QString::fromStdString(other)}, Editor()->RichEdit()->viewport()); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Name);
        Start({"programs/demo.fnc"}, way.Size);
        ClickToolbarButton("2D Simulation");
        ClickToolbarButton("startbutton");
        ASSERT_TRUE(
            WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
            << "the demo ran to its end";
        ASSERT_NE(View2D(), nullptr) << ShownWindows();
        ASSERT_FALSE(Output2D()->Window()->Elements().empty());
        ASSERT_EQ(Readouts(),
                  (std::vector<std::string>{"X= 55.000", "Y= 40.000", "Z= 5.000", "Tool= 4"}));

        way.AskForNew();
        Serve(100);
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        ASSERT_NE(View2D(), nullptr) << ShownWindows();
        EXPECT_TRUE(Output2D()->Window()->Elements().empty()) << "the old run's path stays drawn";
        const std::string tool =
            "Tool= " + std::to_string(Form().Engine()->Tooling()->CurrentTool());
        EXPECT_EQ(Readouts(), (std::vector<std::string>{"X= 0.000", "Y= 0.000", "Z=", tool}));

        // The next run draws the new program from its start.
        if (Editor()->RichEdit()->toPlainText().isEmpty()) {
            EndProgram();
            continue;
        }
        ClickToolbarButton("startbutton");
        ASSERT_TRUE(
            WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000));
        ASSERT_FALSE(Output2D()->Window()->Elements().empty());
        const TDD_Type &first = Output2D()->Window()->Elements().front();
        EXPECT_EQ(first.LineNumber, 3) << "the other program's first move";
        EXPECT_EQ(Readouts()[0], "X= 5.000");
        EndProgram();
    }
}

// --- The 2D window restored ---------------------------------------------------------

// Windows > Tile in a main window of 800 x 600 gives the 2D window a small
// tile; the place it keeps for the next start is that tile. Started again,
// the 2D window comes back as large as a first opening makes it in that
// room, inside the MDI area, the whole picture shown in its drawing area.
// A size kept from a larger screen comes back inside the area too.
TEST_F(EverydayDetail, A2DWindowKeptFromASmallTileComesBackUsable) {
    const auto opened = [&](QSize Size) {
        Start({"programs/demo.fnc"}, Size);
        ClickToolbarButton("2D Simulation");
        Serve(200);
        return View2D();
    };
    // The window as a first opening makes it, for comparison.
    TForm2DWindow *first = opened(QSize(800, 600));
    ASSERT_NE(first, nullptr) << ShownWindows();
    const QSize firstPicture(first->PictureWidth(), first->PictureHeight());
    ASSERT_GT(firstPicture.height(), 200);
    EndProgram();

    const struct {
        const char *Name;
        std::function<void()> Before;
    } cases[] = {
        {"tiled among five windows",
         [&] {
             Start({"programs/demo.fnc"}, QSize(800, 600));
             for (const char *button : {"2D Simulation", "3D Simulation", "Offsets", "Tooling"})
                 ClickToolbarButton(button);
             ChooseMenu({"Windows", "Tile"});
             Serve(100);
             ChooseMenu({"File", "Exit"});
             EndProgram();
             TIniFile ini(Dir.File("Tarnwick.ini"));
             EXPECT_LT(ini.ReadInteger("2D Window", "Height", 0), 250) << "the tile was kept";
         }},
        {"kept from a larger screen",
         [&] {
             TIniFile ini(Dir.File("Tarnwick.ini"));
             ini.WriteInteger("2D Window", "Top", 300);
             ini.WriteInteger("2D Window", "Left", 900);
             ini.WriteInteger("2D Window", "Width", 1200);
             ini.WriteInteger("2D Window", "Height", 900);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Before();
        TForm2DWindow *view = opened(QSize(800, 600));
        ASSERT_NE(view, nullptr) << ShownWindows();
        ExpectWindowFits(view);
        EXPECT_EQ(view->PictureWidth(), firstPicture.width())
            << "the picture is drawn as large as at a first opening";
        EXPECT_EQ(view->PictureHeight(), firstPicture.height());
        EXPECT_FALSE(view->DrawingArea()->verticalScrollBar()->isVisible()) << "the picture is cut";
        EXPECT_FALSE(view->DrawingArea()->horizontalScrollBar()->isVisible())
            << "the picture is cut";
        ChooseMenu({"File", "Exit"});
        EndProgram();
    }
}

// --- Syntax check -------------------------------------------------------------------

// A syntax check leaves nothing selected: after a fault, answered with OK
// (the check goes on to the end) or Cancel (it stops there), the caret
// stands at the start of the faulty line; after a clean check at the start
// of the program. The key typed next goes in there and replaces nothing.
TEST_F(EverydayDetail, ASyntaxCheckLeavesNothingSelected) {
    const struct {
        const char *Name;
        const char *Fault; // typed at the end of line 7 (N40), or none
        const char *Answer;
        int CaretLine;
    } cases[] = {
        {"a fault, OK", " G999", "OK", 7},
        {"a fault, Cancel", " G999", "Cancel", 7},
        {"no fault", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Start({"programs/demo.fnc"}, QSize(1024, 768));
        TEditorForm *editor = Editor();
        ASSERT_NE(editor, nullptr);
        ClickLineEnd(7);
        Type(c.Fault);
        const QString before = editor->RichEdit()->toPlainText();
        std::string said;
        if (*c.Answer)
            WhenModal([&](QWidget &Box) {
                auto *box = qobject_cast<QMessageBox *>(&Box);
                said =
                    box ? box->text().toStdString() : "(" + Box.windowTitle().toStdString() + ")";
                Answer(Box, c.Answer);
            });
        ChooseMenu({"Editor", "Search", "Check Syntax"});
        Serve(100);
        EXPECT_EQ(said.empty(), !*c.Answer) << said;
        const QTextCursor caret = editor->RichEdit()->textCursor();
        EXPECT_FALSE(caret.hasSelection()) << caret.selectedText().toStdString();
        EXPECT_EQ(caret.blockNumber(), c.CaretLine);
        Type("q");
        QStringList lines = before.split('\n');
        lines[c.CaretLine].prepend('q');
        EXPECT_EQ(editor->RichEdit()->toPlainText().toStdString(), lines.join('\n').toStdString())
            << "the key went in at the caret, replacing nothing";
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        WhenModal([this](QWidget &Box) { Answer(Box, "No"); }); // "Save alterations?" at the end
        EndProgram();
        ForgetModalHandlers();
    }
}

// --- Machine Tooling from the toolbar -----------------------------------------------

// The Tooling button opens "Machine Tooling" in front of the other windows
// and active, whichever window was active before: the program's editor or
// the Tooling Library. Also when the click is the first one into Tarnwick
// after another program's window: the window system activates Tarnwick's
// main window after the click, and the window holding the focus comes to
// the front then. Up and down again, it comes to the front again.
TEST_F(EverydayDetail, MachineToolingOpensInFrontAndActive) {
    const struct {
        const char *Name;
        QSize Size;
        const char *OpenedBefore; // a toolbar button, or none
        bool FromAnotherProgram;
    } cases[] = {
        {"over the editor", QSize(1024, 768), nullptr, false},
        {"over the editor at 800 x 600", QSize(800, 600), nullptr, false},
        {"over the editor, first click from another program", QSize(1024, 768), nullptr, true},
        {"over the editor, first click from another program, 1280 x 1000", QSize(1280, 1000),
         nullptr, true},
        {"over the Tooling Library", QSize(1024, 768), "Tool Library", false},
        {"over the Tooling Library, first click from another program", QSize(1024, 768),
         "Tool Library", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Start({"programs/demo.fnc"}, c.Size);
        if (c.OpenedBefore)
            ClickToolbarButton(c.OpenedBefore);
        QWidget other;
        other.setWindowTitle("Another program");
        other.setGeometry(100, 100, 300, 200);
        const auto clickTooling = [&] {
            if (c.FromAnotherProgram) {
                other.show();
                other.windowHandle()->requestActivate();
                ASSERT_TRUE(WaitFor(
                    [&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
            }
            ClickToolbarButton("Tooling");
            if (c.FromAnotherProgram) {
                other.hide();
                Form().windowHandle()->requestActivate();
                ASSERT_TRUE(WaitFor(
                    [&] { return QGuiApplication::focusWindow() == Form().windowHandle(); }));
            }
            Serve(100);
        };
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE("opening " + std::to_string(opening));
            clickTooling();
            QWidget *tooling = WindowTitled("Machine Tooling");
            ASSERT_NE(tooling, nullptr) << ShownWindows();
            ExpectWindowFits(tooling);
            QMdiSubWindow *active = Form().MdiArea()->activeSubWindow();
            EXPECT_EQ(active, Frame(tooling))
                << "active: " << (active ? active->windowTitle().toStdString() : "none");
            const QList<QMdiSubWindow *> stack =
                Form().MdiArea()->subWindowList(QMdiArea::StackingOrder);
            ASSERT_FALSE(stack.isEmpty());
            EXPECT_EQ(stack.back(), Frame(tooling))
                << "in front: " << stack.back()->windowTitle().toStdString();
            if (opening == 1) {
                ClickToolbarButton("Tooling");
                Serve(100);
            }
        }
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        EndProgram();
    }
}

} // namespace
} // namespace orv::test
