// The everyday windows as the operator uses them: the wizard's fields typed
// into, programs opened and saved, the cycle time through runs, outputs
// released in a paused run. Real input only; what the user sees and keeps.
#include "shell/tests/user/TarnwickUser.h"

#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCtls.h"
#include "platform/IniFile.h"
#include "shell/ui/RealEdit.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace orv::test {
namespace {

// Where line Line (from 0) of the editor's text is drawn, at its end.
QPoint LineEndSpot(TEditorForm &Editor, int Line)
{
    QTextCursor cursor(Editor.RichEdit()->document()->findBlockByNumber(Line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    return Editor.RichEdit()->cursorRect(cursor).center();
}

class EverydayUse : public TarnwickUser {
protected:
    TEditorForm *Editor() const { return MainEditor(*this); }
    // Field's text selected from its start to its end by keys, as a user does.
    void SelectAllByKeys(QWidget *Field)
    {
        Click(Field);
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
    }
    void OpenProgram(const std::string &Name)
    {
        FileAnswers = {Name};
        ChooseMenu({"File", "Open..."});
    }
    std::string CycleTime() const { return Form().StatusPanelText(1, 3); }
    int WindowsTitled(const QString &Title) const
    {
        int count = 0;
        for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
            count += sub->isVisible() && TitleReadsAs(sub->widget()->windowTitle(), Title);
        return count;
    }
    // In a run of the demo paused a moment in, Button (an output's) is
    // clicked Clicks times; after each click the visible windows titled
    // Title are counted. Then runs in the pause after the clicks; the run is
    // stopped after it.
    std::vector<int> ClickInAPause(const QString &Button, const QString &Title, int Clicks,
                                   const std::function<void()> &Then = {})
    {
        std::vector<int> counts;
        At(1500, [&] { ClickToolbarButton("pauseButton"); });
        At(2000, [&] {
            for (int i = 0; i < Clicks; ++i) {
                ClickToolbarButton(Button);
                Serve(100);
                counts.push_back(WindowsTitled(Title));
            }
            if (Then)
                Then();
            ClickToolbarButton("stopbutton");
        });
        ClickToolbarButton("startbutton");
        return counts;
    }
};

// --- Block wizard ---------------------------------------------------------------

// Spot Boring inserted before N50: a sign typed in front, a field emptied
// with Backspace and typed anew, one selected and typed over. Each field
// shows what was typed, and the block written holds those values; a field
// left as a lone "-" is refused at OK with the reason, and the dialog stays.
TEST_F(EverydayUse, TheWizardWritesTheValuesTypedIntoItsFields)
{
    Start();
    TEditorForm *editor = Editor();
    ASSERT_NE(editor, nullptr);
    QWidget *text = editor->RichEdit()->viewport();
    ASSERT_EQ(editor->LineText(8), "N50 G01 X70 Y20 F300");
    Click(text, LineEndSpot(*editor, 8));

    std::map<std::string, std::string> shown;
    std::string refusal;
    bool stayed = false;
    WhenModal([&](QWidget &Wizard) {
        auto field = [&](const char *Name) { return Wizard.findChild<TRealEdit *>(Name); };
        for (const char *name : {"EditX", "EditZ", "EditR", "EditF"})
            ASSERT_NE(field(name), nullptr) << name << " is not on the page";
        SelectAllByKeys(field("EditZ"));
        Type("-");
        shown["Z after the sign"] = field("EditZ")->text().toStdString();
        Type("5");
        shown["Z"] = field("EditZ")->text().toStdString();

        Click(field("EditX"));
        Key(Qt::Key_End);
        for (int i = field("EditX")->text().size(); i > 0; --i)
            Key(Qt::Key_Backspace);
        shown["X emptied"] = field("EditX")->text().toStdString();
        Type("10");
        shown["X"] = field("EditX")->text().toStdString();

        SelectAllByKeys(field("EditR"));
        Type("3");
        shown["R"] = field("EditR")->text().toStdString();

        // OK with F half typed: refused, the dialog stays, F takes the focus.
        SelectAllByKeys(field("EditF"));
        Type("-");
        WhenModal([&](QWidget &Box) {
            if (auto *label = Box.findChild<QLabel *>("qt_msgbox_label"))
                refusal = label->text().toStdString();
            Answer(Box, "OK");
        });
        ClickButton(Wizard, "OK");
        stayed = Wizard.isVisible();
        SelectAllByKeys(field("EditF"));
        Type("80");
        ClickButton(Wizard, "OK");
    });
    RightClick(text, LineEndSpot(*editor, 8));
    PickFromPopup(OpenPopup(), {"Wizards", "Drilling Canned Cycles", "Spot Boring"});
    ASSERT_TRUE(WaitFor([&] { return !shown.empty(); })) << "the wizard did not open";
    EXPECT_EQ(shown["Z after the sign"], "-");
    EXPECT_EQ(shown["Z"], "-5");
    EXPECT_EQ(shown["X emptied"], "");
    EXPECT_EQ(shown["X"], "10");
    EXPECT_EQ(shown["R"], "3");
    EXPECT_EQ(refusal, "Feed: \"-\" is not a number");
    EXPECT_TRUE(stayed) << "OK took a field that is no number";
    EXPECT_EQ(editor->LineText(8), "N45 G98 G81 X10 Z-5 R3 F80");
    EXPECT_EQ(editor->LineText(9), "N50 G01 X70 Y20 F300");
    WhenModal([this](QWidget &Box) { Answer(Box, "No"); }); // "Save alterations?" at the end
}

// --- Files ------------------------------------------------------------------------

// A program saved again keeps the line ends it had, CR LF or LF, with the
// edited line among them; a file that is no program text is refused with
// the reason, and the program shown stays and is not saved over it.
TEST_F(EverydayUse, SavedProgramsKeepTheirLineEndsAndABinaryFileIsRefused)
{
    Start();
    struct {
        const char *Name;
        std::string Break;
    } files[] = {{"crlf", "\r\n"}, {"lf", "\n"}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const std::string b = f.Break;
        const std::string name = Dir.File(std::string("jobs/") + f.Name + ".fnc");
        WriteBytes(name, "%" + b + "O3000" + b + "N10 G21 G90" + b + "N20 G00 X5" + b + "M30" + b +
                             "%" + b);
        OpenProgram(name);
        TEditorForm *editor = Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->LineText(3), "N20 G00 X5");
        Click(editor->RichEdit()->viewport(), LineEndSpot(*editor, 3));
        Type(" Y7");
        ChooseMenu({"File", "Save"});
        EXPECT_EQ(FileBytes(name), "%" + b + "O3000" + b + "N10 G21 G90" + b + "N20 G00 X5 Y7" + b +
                                       "M30" + b + "%" + b);
    }

    // A copy of a program (the system's own) with bytes no NC text holds.
    const std::string binary = Dir.File("jobs/x.fnc");
    std::string bytes = "\x7f" "ELF\x02\x01\x01";
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    bytes += "\r\rN10\r";
    WriteBytes(binary, bytes);
    std::string message;
    WhenModal([&](QWidget &Box) {
        if (auto *label = Box.findChild<QLabel *>("qt_msgbox_label"))
            message = label->text().toStdString();
        Answer(Box, "OK");
    });
    OpenProgram(binary);
    EXPECT_EQ(message, "\"" + binary + "\" is not opened: it is no program text: 28 of its bytes "
                       "are control characters.");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->LineText(3), "N20 G00 X5 Y7") << "the program shown stays";
    ChooseMenu({"File", "Save"});
    EXPECT_EQ(FileBytes(binary), bytes);
}

// --- Editor format -----------------------------------------------------------------

// How the character at Column of line Line is shown: colour and style.
std::pair<uint32_t, int> ShownFormat(TEditorForm &Editor, int Line, int Column)
{
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    Editor.RichEdit()->CharFormatAt(Editor.RichEdit()->LineStart(Line) + Column, colour, back,
                                    style);
    return {colour, style};
}

// A program opened after a line was typed shows its untouched words ("%",
// the N numbers, R words) as a first opening shows them, not in the format
// of the last word typed.
TEST_F(EverydayUse, AProgramOpenedAfterTypingShowsInTheDefaultFormat)
{
    Start();
    TEditorForm *editor = Editor();
    ASSERT_NE(editor, nullptr);
    const std::string demo = editor->FileName();
    const struct {
        const char *Word;
        int Line, Column;
    } words[] = {{"%", 0, 0}, {"N10", 2, 1}, {"R2", 15, 26}, {"N160", 19, 2}};
    std::map<std::string, std::pair<uint32_t, int>> first;
    for (const auto &w : words)
        first[w.Word] = ShownFormat(*editor, w.Line, w.Column);
    Click(editor->RichEdit()->viewport(), LineEndSpot(*editor, 8));
    Type(" X5 Z-1");
    WhenModal([this](QWidget &Box) { Answer(Box, "No"); }); // "Save alterations?"
    OpenProgram(demo);
    ASSERT_EQ(editor->LineText(8), "N50 G01 X70 Y20 F300");
    for (const auto &w : words) {
        SCOPED_TRACE(w.Word);
        EXPECT_EQ(ShownFormat(*editor, w.Line, w.Column), first[w.Word]);
    }
}

// --- Cycle time -------------------------------------------------------------------

// A program opened after a stop counts from its own start, not from the
// stopped run's; Rewind shows 00:00:00.
TEST_F(EverydayUse, TheCycleTimeCountsEachProgramFromItsOwnStart)
{
    TIniFile(Dir.File("Tarnwick.ini")).WriteBool("graphics", "show cutter", true);
    const std::string second = Dir.File("jobs/second.fnc");
    WriteBytes(second, "%\nO4000\nN10 G21 G90\nN20 G01 X80 Y0 F100\nN30 M30\n%\n");
    Start();
    ClickToolbarButton("2D Simulation");
    At(2100, [&] { ClickToolbarButton("stopbutton"); });
    ClickToolbarButton("startbutton");
    EXPECT_EQ(CycleTime(), " Cycle time 00:00:02");
    Serve(90000); // the operator looks for the next program

    OpenProgram(second);
    EXPECT_EQ(CycleTime(), " Cycle time 00:00:00");
    std::string aMomentIn;
    At(1100, [&] {
        aMomentIn = CycleTime();
        ClickToolbarButton("stopbutton");
    });
    ClickToolbarButton("startbutton");
    EXPECT_EQ(aMomentIn, " Cycle time 00:00:01");

    ClickToolbarButton("rewindbutton");
    EXPECT_EQ(CycleTime(), " Cycle time 00:00:00");
}

// --- Outputs ------------------------------------------------------------------------

// An output released while the run is paused takes its window with it:
// pressed again it opens one window, not a second; with no output left a
// Start asks which to use.
TEST_F(EverydayUse, AnOutputReleasedInAPausedRunTakesItsWindow)
{
    TIniFile(Dir.File("Tarnwick.ini")).WriteBool("graphics", "show cutter", true);
    Start();
    ClickToolbarButton("2D Simulation");
    bool asked = false;
    const std::vector<int> windows = ClickInAPause("2D Simulation", "2D Simulation", 3, [&] {
        WhenModal([&](QWidget &Choice) {
            asked = TitleReadsAs(Choice.windowTitle(), "Please Choose!");
            Answer(Choice, "Cancel");
        });
        ClickToolbarButton("startbutton");
        ForgetModalHandlers();
    });
    // Released, pressed again, released.
    EXPECT_EQ(windows, (std::vector<int>{0, 1, 0})) << "the window stayed after its output went";
    EXPECT_TRUE(asked) << "Start with no output asked nothing";
}

// Block Search pressed and released twice in a run paused while the 2D view
// draws: its "NC Program Restart" window comes and goes with it, never two.
TEST_F(EverydayUse, BlockSearchReleasedInAPausedRunTakesItsWindow)
{
    TIniFile(Dir.File("Tarnwick.ini")).WriteBool("graphics", "show cutter", true);
    Start();
    ShowAllToolbarButtons();
    ClickToolbarButton("2D Simulation");
    const std::vector<int> windows = ClickInAPause("Block Search", "NC Program Restart", 4);
    EXPECT_EQ(windows, (std::vector<int>{1, 0, 1, 0})) << "the window stayed after its output went";
}

// --- Start-up ------------------------------------------------------------------------

// The run buttons a user finds, Start, Pause, Stop and Rewind in turn.
std::string RunButtonsLit(const TarnwickUser &User)
{
    std::string lit;
    for (const char *name : {"startbutton", "pauseButton", "stopbutton", "rewindbutton"})
        lit += User.ToolbarButton(name)->isEnabled() ? '1' : '0';
    return lit;
}

// Started with a folder where the program goes: no program is loaded and
// the user is told so; as at any start, nothing runs to pause and nothing
// has run to rewind, so Pause and Rewind are dark.
TEST_F(EverydayUse, StartedWithAFolderNoProgramIsLoaded)
{
    std::filesystem::create_directories(Dir.File("folder"));
    struct {
        const char *Name;
        std::vector<std::string> Args;
        std::string FilePanel;
        std::string Says; // empty: nothing is said
    } rows[] = {
        {"no program", {}, "", ""},
        {"a folder", {Dir.File("folder")}, "", "File not found.\n" + Dir.File("folder")},
        {"a program", {"programs/demo.fnc"}, Dir.File("programs/demo.fnc"), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QStringList said;
        WhenModal([&](QWidget &Box) {
            if (auto *box = qobject_cast<QMessageBox *>(&Box))
                said << box->text();
            Answer(Box, "OK");
        });
        Start(row.Args);
        ForgetModalHandlers();
        EXPECT_EQ(said.join(" / ").toStdString(), row.Says);
        EXPECT_EQ(Form().StatusPanelText(2, 3), row.FilePanel);
        EXPECT_EQ(RunButtonsLit(*this), "1010") << "Start, Pause, Stop, Rewind";
        EndProgram();
    }
}

// --- Arranging windows -------------------------------------------------------------

// Windows > Tile and Cascade with the everyday windows open, in a small main
// window: the main window keeps its size and every window stays inside it.
TEST_F(EverydayUse, TileAndCascadeKeepTheMainWindowAndEveryWindowInside)
{
    for (QSize size : {QSize(800, 600), QSize(1024, 768)}) {
        for (const char *arrange : {"Tile", "Cascade"}) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                         ", " + arrange);
            Start({"programs/demo.fnc"}, size);
            for (const char *button : {"2D Simulation", "3D Simulation", "Offsets", "Tooling"})
                ClickToolbarButton(button);
            const QSize before = Form().frameGeometry().size();
            ChooseMenu({"Windows", arrange});
            Serve(100);
            EXPECT_EQ(Form().frameGeometry().size(), before);
            const QRect area = Form().MdiArea()->rect();
            int shown = 0;
            for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList()) {
                if (!sub->isVisible())
                    continue;
                ++shown;
                EXPECT_TRUE(area.contains(sub->geometry()))
                    << sub->windowTitle().toStdString() << " at " << sub->x() << ", " << sub->y()
                    << ", " << sub->width() << " x " << sub->height() << " in " << area.width()
                    << " x " << area.height();
            }
            EXPECT_GE(shown, 5) << ShownWindows();
            EndProgram();
        }
    }
}

// --- Tool windows -------------------------------------------------------------------

// "Capture As Bitmap" opens over the middle of its 3D view, not at the
// screen's corner over the main window's menus.
TEST_F(EverydayUse, TheCaptureWindowOpensOverItsView)
{
    if (!OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    const auto &all = UserWindows();
    const auto capture = std::find_if(all.begin(), all.end(), [](const TUserWindow &W) {
        return W.Name == "OpenGL Capture As Bitmap";
    });
    ASSERT_NE(capture, all.end());
    Start();
    bool visited = false;
    capture->Visit(*this, [&](QWidget &Shown) {
        visited = true;
        QWidget *view = WindowTitled("Milling 3D Simulation");
        ASSERT_NE(view, nullptr);
        const QRect viewRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        const QPoint offCentre = Shown.frameGeometry().center() - viewRect.center();
        EXPECT_LE(std::abs(offCentre.x()), viewRect.width() / 4) << "x " << offCentre.x();
        EXPECT_LE(std::abs(offCentre.y()), viewRect.height() / 4) << "y " << offCentre.y();
    });
    EXPECT_TRUE(visited);
}

} // namespace
} // namespace orv::test
