// The operator's work kept through the everyday windows: edits that could
// not be saved, a run paused while its outputs are switched, the wizard's
// ranges, the 3D choice, the end of a run, the billet and the jog keys.
// Real input only, in main windows of 1024 x 768 and larger.
#include "shell/tests/user/TarnwickUser.h"

#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCtls.h"
#include "engine/chain/FileInput.h"
#include "engine/form/base.h"
#include "engine/form/tests/FilesReadAlone.h"
#include "engine/form/ui/EngineWindows.h"
#include "engine/simlink/ui/ThreeDWindow.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "engine/view2d/ui/Form2DWindow.h"
#include "machine/Machine_Tooling.h"
#include "platform/IniFile.h"
#include "shell/ui/RealEdit.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"
#include "view3d/milling/ui/GLWorld3D.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace orv::test {
namespace {

std::string BoxText(QWidget &Box)
{
    auto *box = qobject_cast<QMessageBox *>(&Box);
    return box ? box->text().toStdString() : "(not a message box: " + Box.windowTitle().toStdString() + ")";
}

const QSize Sizes[] = {QSize(1024, 768), QSize(1280, 1000)};

std::string SizeName(QSize Size)
{
    return std::to_string(Size.width()) + " x " + std::to_string(Size.height());
}

class EverydayWork : public TarnwickUser {
protected:
    TEditorForm *Editor() const { return MainEditor(*this); }
    void OpenProgram(const std::string &Name)
    {
        FileAnswers = {Name};
        ChooseMenu({"File", "Open..."});
    }
    // Tarnwick started, Listed and then Program opened (ReOpen lists both),
    // and " Y7" typed at the end of Program's third line.
    void StartEditing(const std::string &Listed, const std::string &Program)
    {
        Start({"programs/demo.fnc"}, QSize(1024, 768));
        OpenProgram(Listed);
        OpenProgram(Program);
        ClickLineEnd(2);
        Type(" Y7");
    }
    // The caret put at the end of Line (from 0) by a click there.
    void ClickLineEnd(int Line)
    {
        TEditorForm &editor = *Editor();
        QTextCursor cursor(editor.RichEdit()->document()->findBlockByNumber(Line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        Click(editor.RichEdit()->viewport(), editor.RichEdit()->cursorRect(cursor).center());
    }
    // Field's whole text typed over, as a user does: selected by keys.
    void TypeInto(QWidget *Field, const QString &Text)
    {
        Click(Field);
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
        Type(Text);
    }
    bool Enabled(const char *Button) const { return ToolbarButton(Button)->isEnabled(); }
    // Item of the 3D Simulation button's choice, picked from the popup its
    // right-click opens (the choice presses the button).
    void Choose3D(const char *Item)
    {
        RightClick(ToolbarButton("3D Simulation"));
        ASSERT_NE(OpenPopup(), nullptr) << "the 3D button's choice did not open";
        PickFromPopup(OpenPopup(), {Item});
        Serve(100);
    }
    void ShowCutter() { TIniFile(Dir.File("Tarnwick.ini")).WriteBool("graphics", "show cutter", true); }
    TDraw_2D *Output2D() const { return dynamic_cast<TDraw_2D *>(Form().Engine()->Output(slot2D)); }
    // The MDI children titled Title, shown or hidden: the Windows menu lists
    // them all.
    int ChildrenTitled(const QString &Title) const
    {
        int count = 0;
        for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
            count += TitleReadsAs(sub->windowTitle(), Title);
        return count;
    }
};

// --- Unsaved edits ------------------------------------------------------------------

// A program that cannot be written (marked read-only), edited, and another
// program asked for in every way an operator does: "Save alterations?" Yes
// fails, the message names the file and the reason, and nothing is opened
// over the edits: the program stays open, edited and unsaved, in its
// source. With the mark lifted, Yes saves and the other program opens.
TEST_F(EverydayWork, AFailedSaveKeepsTheEditsAndNothingIsOpenedOverThem)
{
    namespace fs = std::filesystem;
    const std::string other = Dir.File("jobs/other.fnc");
    const std::string lockedBytes = "%\nO5001 (LOCKED)\nN10 G00 X1\nM30\n%\n";
    WriteBytes(other, "%\nO5000 (OTHER)\nN10 G00 X5\nM30\n%\n");
    WriteBytes(Dir.File("jobs/other.prj"), "[Data]\nFilename=" + other + "\n");
    const struct {
        const char *Name, *Folder, *Reason;
        std::function<void(const std::string &File)> Spoil;
    } causes[] = {
        {"marked read-only", "jobs", "the file is marked read-only",
         [](const std::string &File) {
             fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"its stick pulled out", "stick", "No such file or directory",
         [](const std::string &File) { fs::remove_all(fs::path(File).parent_path()); }},
    };
    for (const auto &cause : causes) {
        SCOPED_TRACE(cause.Name);
        const std::string locked = Dir.File(cause.Folder + std::string("/locked.fnc"));
        WriteBytes(locked, lockedBytes);
        StartEditing(other, locked);
        TEditorForm *editor = Editor();
        ASSERT_NE(editor, nullptr);
        const std::string edited = "N10 G00 X1 Y7";
        ASSERT_EQ(editor->LineText(2), edited);
        cause.Spoil(locked);

        const struct {
            const char *Name;
            std::function<void()> AskForOther;
        } ways[] = {
            {"File > Open", [&] { OpenProgram(other); }},
            {"File > ReOpen",
             [&] { ChooseMenu({"File", "ReOpen", QString("2 ") + QString::fromStdString(other)}); }},
            {"File > Open Project", [&] {
                 FileAnswers = {Dir.File("jobs/other.prj")};
                 ChooseMenu({"File", "Open Project..."});
             }},
            {"a file dropped on the text", [&] {
                 DropFiles({QString::fromStdString(other)}, editor->RichEdit()->viewport());
             }},
            {"File > Source > File", [&] { ChooseMenu({"File", "Source", "File"}); }},
        };
        for (const auto &way : ways) {
            SCOPED_TRACE(way.Name);
            std::string question, problem;
            WhenModal([&](QWidget &Box) {
                question = BoxText(Box);
                WhenModal([&](QWidget &Error) {
                    problem = BoxText(Error);
                    ExpectWindowFits(&Error);
                    Answer(Error, "OK");
                });
                Answer(Box, "Yes");
            });
            way.AskForOther();
            WaitFor([&] { return !problem.empty(); }, 2000);
            ForgetModalHandlers();
            EXPECT_EQ(question, "Save alterations?");
            EXPECT_EQ(problem, "There is a problem saving the file \"" + locked + "\": " + cause.Reason)
                << "the file and the reason are named";
            ASSERT_EQ(Editor(), editor) << "the same editor window";
            EXPECT_EQ(editor->LineText(2), edited) << "the edits stay";
            EXPECT_TRUE(editor->RichEdit()->document()->isModified()) << "and are still to be saved";
            EXPECT_TRUE(editor->windowTitle().endsWith(QString::fromStdString(locked)))
                << editor->windowTitle().toStdString();
            EXPECT_EQ(Form().Engine()->ProgramFile(), locked);
            EXPECT_EQ(Form().Engine()->SourceKind(), skEditor);
            EXPECT_EQ(WindowTitled("File Input"), nullptr) << ShownWindows();
            EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
            Unexpected.clear();
        }
        if (fs::exists(locked)) {
            EXPECT_EQ(FileBytes(locked), lockedBytes);
            // The mark lifted, Yes saves and the other program opens.
            fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
            WhenModal([&](QWidget &Box) { Answer(Box, "Yes"); });
            OpenProgram(other);
            EXPECT_EQ(FileBytes(locked), "%\nO5001 (LOCKED)\n" + edited + "\nM30\n%\n");
            EXPECT_EQ(editor->LineText(1), "O5000 (OTHER)");
            EXPECT_EQ(Form().Engine()->ProgramFile(), other);
        } else {
            WhenModal([&](QWidget &Box) { Answer(Box, "No"); }); // "Save alterations?" at the end
        }
        EXPECT_TRUE(Unexpected.empty());
        EndProgram();
    }
}

// --- Outputs in a paused run --------------------------------------------------------

// 2D down, Start, Pause, 2D up, 2D down, Start: the run goes on to its end
// in the one 2D window, which draws on from where the tool is: each move
// starts where the one before it ended. Switched while the paused move is
// still drawn, and once it is drawn.
TEST_F(EverydayWork, AnOutputPressedAgainInAPauseGoesOnWithTheRun)
{
    for (QSize size : Sizes) {
        for (int64_t switchAt : {2000, 4500}) {
            SCOPED_TRACE(SizeName(size) + ", switched at " + std::to_string(switchAt) + " ms");
            ShowCutter();
            Start({"programs/demo.fnc"}, size);
            ClickToolbarButton("2D Simulation");
            int during = -1;
            At(1500, [&] { ClickToolbarButton("pauseButton"); });
            At(switchAt, [&] {
                ClickToolbarButton("2D Simulation");
                Serve(100);
                ClickToolbarButton("2D Simulation");
                Serve(100);
                during = ChildrenTitled("2D Simulation");
                ClickToolbarButton("startbutton");
            });
            ClickToolbarButton("startbutton");
            EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
                << "the run went on to its end";
            EXPECT_EQ(during, 1) << "one 2D window, not a hidden one beside it";
            EXPECT_EQ(ChildrenTitled("2D Simulation"), 1);
            ASSERT_NE(Output2D(), nullptr);
            auto *view = dynamic_cast<TForm2DWindow *>(WindowTitled("2D Simulation"));
            ASSERT_NE(view, nullptr) << ShownWindows();
            EXPECT_EQ(view->StatusText(0).toStdString(), "X= 55.000") << "the demo ends at X55 Y40";
            EXPECT_EQ(view->StatusText(1).toStdString(), "Y= 40.000");
            const auto &elements = Output2D()->Window()->Elements();
            ASSERT_GT(elements.size(), 10u);
            EXPECT_GE(elements.back().LineNumber, 17) << "the second hole was drawn";
            // An arc is kept from either end; the path goes on from the one
            // where the tool is.
            double x = elements[0].EndX, y = elements[0].EndY;
            const auto at = [&](double X, double Y) {
                return std::fabs(X - x) < 1e-6 && std::fabs(Y - y) < 1e-6;
            };
            for (size_t i = 1; i < elements.size(); ++i) {
                const TDD_Type &e = elements[i];
                if (at(e.StartX, e.StartY) || !at(e.EndX, e.EndY))
                    EXPECT_TRUE(at(e.StartX, e.StartY)) << "element " << i << " of line " << e.LineNumber
                                                        << " starts at " << e.StartX << ", " << e.StartY
                                                        << ", the tool is at " << x << ", " << y;
                const bool backwards = !at(e.StartX, e.StartY);
                x = backwards ? e.StartX : e.EndX;
                y = backwards ? e.StartY : e.EndY;
            }
            EndProgram();
        }
    }
}


// Post Output pressed in a pause of a run drawn in the 2D window, by a
// click on its toolbar button, then Start: the .GNC file begun there, read
// alone as its readers read it, holds the run's cuts from there on, each
// from where it starts, with the tool it is cut with: those of the same
// program's file written from the first Start, from the cut where the
// pause came (the pocket's side, with the slot drill changed in).
TEST_F(EverydayWork, PostOutputPressedInAPauseWritesAFileThatReadsAlone)
{
    ShowCutter(); // the 2D window draws the cutter, at the speed a user sees
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    FileAnswers = {Dir.File("whole.gnc")};
    ClickToolbarButton("Post_output");
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000));
    ClickToolbarButton("rewindbutton");
    ClickToolbarButton("Post_output"); // released
    ClickToolbarButton("2D Simulation");
    // Paused once the window has drawn the pocket's first sides, looked
    // at as the run goes (the run's waits serve the test's timers).
    bool pressed = false;
    std::function<void()> watch = [&] {
        if (!Output2D() || Output2D()->Window()->Elements().size() < 6)
            return At(100, watch);
        ClickToolbarButton("pauseButton");
        At(1000, [&] {
            pressed = Form().Engine()->RunState() == csPaused;
            FileAnswers = {Dir.File("paused.gnc")};
            ClickToolbarButton("Post_output");
            ClickToolbarButton("startbutton");
        });
    };
    At(100, watch);
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
        << "the run went on to its end";
    EXPECT_TRUE(pressed) << "the run was paused when Post Output was pressed";
    const std::vector<std::string> whole = GncCuts(Dir.Read("whole.gnc"));
    const std::vector<std::string> paused = GncCuts(Dir.Read("paused.gnc"));
    ASSERT_FALSE(paused.empty());
    ASSERT_LT(paused.size(), whole.size()) << "the file began in the middle of the run";
    EXPECT_EQ(paused, std::vector<std::string>(whole.end() - paused.size(), whole.end()));
    EndProgram();
}

// 2D down, Start, Pause, 2D up (the run stops: no output is left), 2D down
// again, Start: the first move the new window draws starts where the tool
// stood when the old window let go, not at X0 Y0, and its readout names
// the tool in the spindle.
TEST_F(EverydayWork, TheTwoDWindowPressedAgainInAPauseStartsWhereTheToolIs)
{
    ShowCutter();
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    ClickToolbarButton("2D Simulation");
    std::string readout, spindle;
    std::vector<TDD_Type> before;
    At(1500, [&] { ClickToolbarButton("pauseButton"); });
    At(3000, [&] {
        if (Output2D())
            before.assign(Output2D()->Window()->Elements().begin(),
                          Output2D()->Window()->Elements().end());
        ClickToolbarButton("2D Simulation");
        Serve(300);
        ClickToolbarButton("2D Simulation");
        Serve(300);
        spindle = "Tool= " + std::to_string(Form().Engine()->Tooling()->CurrentTool());
        ClickToolbarButton("startbutton");
        Serve(300);
        // The window the operator sees: the shown one.
        for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList()) {
            auto *view = dynamic_cast<TForm2DWindow *>(sub->widget());
            if (view && sub->isVisible())
                readout += view->StatusText(3).toStdString();
        }
    });
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
        << "the run went on to its end";
    EXPECT_EQ(readout, spindle) << "the readout of the window pressed again, once started";
    ASSERT_FALSE(before.empty()) << "nothing was drawn before the pause";
    ASSERT_NE(Output2D(), nullptr);
    const auto &after = Output2D()->Window()->Elements();
    ASSERT_FALSE(after.empty());
    // An arc is kept from either end: the tool stands at one of the last
    // element's ends, and the next move starts there.
    const TDD_Type &last = before.back();
    const TDD_Type &first = *after.begin();
    const auto same = [](double X1, double Y1, double X2, double Y2) {
        return std::fabs(X1 - X2) < 1e-6 && std::fabs(Y1 - Y2) < 1e-6;
    };
    const bool fromTheTool = same(first.StartX, first.StartY, last.EndX, last.EndY) ||
                             same(first.StartX, first.StartY, last.StartX, last.StartY) ||
                             same(first.EndX, first.EndY, last.EndX, last.EndY);
    EXPECT_TRUE(fromTheTool) << "the first move after the press runs from " << first.StartX << ", "
                             << first.StartY << " (line " << first.LineNumber
                             << "); the tool stood at " << last.EndX << ", " << last.EndY;
    EndProgram();
}

// A drawing window opened as the operator meets it names the tool in the
// spindle in its readout as soon as it opens, as its readout does during a
// run: at rest, after a stop, in a pause of a run drawn by another window,
// and pressed again after its release stopped a paused run. The run of the
// other states draws into the 2D window, or into the Standard 3D when the
// 2D is the one opened; it is paused or stopped at its first turn.
struct TOpenedWindow {
    const char *Name;
    const char *Title;
    const char *Choice; // the 3D button's choice; null: the 2D button
    bool NeedsOpenGL;
    // The tool readout as the window shows it for tool Tool.
    std::function<std::string(int Tool)> Expected;
    std::function<std::string(QWidget &Window)> Readout;
};

enum TWindowState { AtRest, AfterAStop, InAPause, ReleasedInAPause };

struct TOpenedCase {
    const TOpenedWindow *Window;
    TWindowState State;
};

const TOpenedWindow OpenedWindows[] = {
    {"TwoD", "2D Simulation", nullptr, false,
     [](int Tool) { return "Tool= " + std::to_string(Tool); },
     [](QWidget &W) {
         auto *view = dynamic_cast<TForm2DWindow *>(&W);
         return view ? view->StatusText(3).toStdString() : std::string("(not the 2D window)");
     }},
    {"Standard3D", "3D Simulation", "Standard 3D", false,
     [](int Tool) { return "Tool =" + std::to_string(Tool); },
     [](QWidget &W) {
         auto *view = dynamic_cast<TThreeDWindow *>(&W);
         return view ? view->StatusText(3).toStdString() : std::string("(not the 3D window)");
     }},
    {"OpenGL", "Milling 3D Simulation", "OpenGL enhanced 3D", true,
     [](int Tool) { return "T " + std::to_string(Tool); },
     [](QWidget &W) {
         auto *view = dynamic_cast<TGLWorld3D *>(&W);
         return view ? "T " + view->PanelCaption(13).toStdString()
                     : std::string("(not the OpenGL window)");
     }},
};

class WindowOpened : public EverydayWork, public ::testing::WithParamInterface<TOpenedCase> {
protected:
    // The window's button pressed (the 3D button through its choice) or,
    // Down false, released.
    void Press(const TOpenedWindow &W, bool Down = true)
    {
        if (W.Choice && Down && !ToolbarButton("3D Simulation")->Down())
            Choose3D(W.Choice);
        else
            ClickToolbarButton(W.Choice ? "3D Simulation" : "2D Simulation");
        Serve(100);
    }
    // The output that draws the run while the window under test is up.
    void PressOther(const TOpenedWindow &W)
    {
        if (W.Choice)
            ClickToolbarButton("2D Simulation");
        else
            Choose3D("Standard 3D");
        Serve(100);
    }
};

TEST_P(WindowOpened, NamesTheToolInTheSpindleAtOnce)
{
    const TOpenedWindow &window = *GetParam().Window;
    const TWindowState state = GetParam().State;
    if (window.NeedsOpenGL && !OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    ShowCutter();
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    std::string readout = "(never opened)", expected;
    bool stoodAsAsked = false;
    // The window opened now, its readout read before anything else happens.
    const auto open = [&](TCycleState Expected) {
        stoodAsAsked = Form().Engine()->RunState() == Expected;
        Press(window);
        QWidget *shown = WindowTitled(window.Title);
        expected = window.Expected(Form().Engine()->Tooling()->CurrentTool());
        readout = shown ? window.Readout(*shown) : "(not shown: " + ShownWindows() + ")";
    };
    switch (state) {
    case AtRest: open(csStopped); break;
    case AfterAStop:
        PressOther(window);
        At(1, [&] { ClickToolbarButton("stopbutton"); });
        ClickToolbarButton("startbutton");
        WaitFor([&] { return Enabled("startbutton"); }, 60000);
        open(csStopped);
        break;
    case InAPause:
    case ReleasedInAPause:
        if (state == InAPause)
            PressOther(window);
        else
            Press(window);
        At(1, [&] { ClickToolbarButton("pauseButton"); });
        At(1000, [&] {
            if (state == ReleasedInAPause) {
                Press(window, false); // the only output: the run stops
                open(csStopped);
            } else {
                open(csPaused);
            }
            ClickToolbarButton("stopbutton");
        });
        ClickToolbarButton("startbutton");
        WaitFor([&] { return Enabled("startbutton") && !Enabled("pauseButton"); }, 60000);
        break;
    }
    EXPECT_TRUE(stoodAsAsked) << "the run was not in the state asked for when the window opened";
    EXPECT_NE(expected, window.Expected(0)) << "no tool in the spindle to name";
    EXPECT_EQ(readout, expected) << "the readout of the window as it opened";
    EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
    EndProgram();
}

std::string OpenedCaseName(const ::testing::TestParamInfo<TOpenedCase> &Info)
{
    static const char *states[] = {"AtRest", "AfterAStop", "InAPause", "ReleasedInAPause"};
    return std::string(Info.param.Window->Name) + "_" + states[Info.param.State];
}

std::vector<TOpenedCase> OpenedCases()
{
    std::vector<TOpenedCase> cases;
    for (const TOpenedWindow &w : OpenedWindows)
        for (TWindowState s : {AtRest, AfterAStop, InAPause, ReleasedInAPause})
            cases.push_back({&w, s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverydayWork, WindowOpened, ::testing::ValuesIn(OpenedCases()),
                         OpenedCaseName);

// --- The block wizard ---------------------------------------------------------------

// The wizard takes only what a word allows: a canned cycle's repeats K 1
// to 9999, a sub-program call's repeats 1 to 999 and its id 1 to 9999
// (written as P = repeats x 10000 + id). A value past either end is
// refused at OK with a message naming the field, the value and the range;
// the dialog stays with that field to put right, and the block written
// holds the value finally typed.
TEST_F(EverydayWork, TheWizardRefusesValuesOutsideTheirWordsRange)
{
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    TEditorForm *editor = Editor();
    ASSERT_NE(editor, nullptr);
    bool done = false;
    const auto inWizard = [&](std::function<void(QWidget &Wizard)> Steps) {
        done = false;
        WhenModal([&, Steps](QWidget &Wizard) {
            ExpectWindowFits(&Wizard);
            Steps(Wizard);
            done = true;
        });
    };
    const auto wizardDone = [&] { return done; };
    // Typed into Name, OK clicked: the message it brings, "" for none.
    const auto refusalOf = [&](QWidget &Wizard, const char *Name, const QString &Typed) {
        auto *field = Wizard.findChild<TRealEdit *>(Name);
        if (!field)
            return std::string("no field ") + Name;
        TypeInto(field, Typed);
        std::string said;
        WhenModal([&](QWidget &Box) {
            said = BoxText(Box);
            Answer(Box, "OK");
        });
        ClickButton(Wizard, "OK");
        if (said.empty())
            ForgetModalHandlers();
        else if (!Wizard.isVisible())
            said += " (and the wizard closed)";
        return said;
    };

    // N120's canned cycle given a K, then altered in the wizard.
    ClickLineEnd(15);
    Type(" K3");
    ASSERT_EQ(editor->LineText(15), "N120 G99 G81 X35 Y40 Z-5 R2 F80 K3");
    std::vector<std::string> refusals;
    inWizard([&](QWidget &Wizard) {
        for (const char *typed : {"-3", "0", "10000", "2.5"})
            refusals.push_back(refusalOf(Wizard, "EditK", typed));
        refusals.push_back(refusalOf(Wizard, "EditK", "9999"));
    });
    Key(Qt::Key_Home, Qt::ShiftModifier);
    RightClick(editor->RichEdit()->viewport(), editor->RichEdit()->cursorRect().center());
    ASSERT_NE(OpenPopup(), nullptr);
    PickFromPopup(OpenPopup(), {"Wizard..."});
    ASSERT_TRUE(WaitFor(wizardDone, 2000)) << ShownWindows();
    const std::string kRange = "Number of repeat patterns - K: \"%\" is out of range (1 - 9999)";
    const auto range = [](std::string Text, const std::string &Typed) {
        return Text.replace(Text.find('%'), 1, Typed);
    };
    const std::string kFraction = "Number of repeat patterns - K: \"2.5\" is not a whole number";
    EXPECT_EQ(refusals, (std::vector<std::string>{range(kRange, "-3"), range(kRange, "0"),
                                                  range(kRange, "10000"), kFraction, ""}));
    EXPECT_NE(editor->LineText(15).find("K9999"), std::string::npos) << editor->LineText(15);

    // A sub-program call inserted after N140.
    refusals.clear();
    inWizard([&](QWidget &Wizard) {
        refusals.push_back(refusalOf(Wizard, "EditP2SP", "12345"));
        refusals.push_back(refusalOf(Wizard, "EditP2SP", "0"));
        TypeInto(Wizard.findChild<TRealEdit *>("EditP2SP"), "123");
        refusals.push_back(refusalOf(Wizard, "EditP1SP", "0"));
        refusals.push_back(refusalOf(Wizard, "EditP1SP", "1000"));
        refusals.push_back(refusalOf(Wizard, "EditP1SP", "999"));
    });
    ClickLineEnd(17);
    RightClick(editor->RichEdit()->viewport(), editor->RichEdit()->cursorRect().center());
    ASSERT_NE(OpenPopup(), nullptr);
    PickFromPopup(OpenPopup(), {"Wizards", "Sub Program Operations"});
    ASSERT_TRUE(WaitFor(wizardDone, 2000)) << ShownWindows();
    EXPECT_EQ(refusals,
              (std::vector<std::string>{"Sub program id: \"12345\" is out of range (1 - 9999)",
                                        "Sub program id: \"0\" is out of range (1 - 9999)",
                                        "Sub program repeats: \"0\" is out of range (1 - 999)",
                                        "Sub program repeats: \"1000\" is out of range (1 - 999)",
                                        ""}));
    const QString text = editor->RichEdit()->toPlainText();
    EXPECT_TRUE(text.contains("M98 P9990123")) << text.toStdString();
    EXPECT_FALSE(text.contains("P22345")) << text.toStdString();
    EXPECT_EQ(editor->StatusText().substr(0, 6), "Line: ") << "no \"Press ESC\" left standing";
    WhenModal([this](QWidget &Box) { Answer(Box, "No"); }); // "Save alterations?" at the end
}


// --- The end of a run ---------------------------------------------------------------

// A run of the file source that goes to its end shows the run's own time
// and the File Input window's last state ("Done" at its M30), a minute
// later too; the next Start counts and reads afresh, and Rewind shows
// 00:00:00 and an empty window.
TEST_F(EverydayWork, TheEndOfARunShowsItsTimeAndTheFileInputsLastState)
{
    ShowCutter();
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    ChooseMenu({"File", "Source", "File"});
    auto *progress = dynamic_cast<TProgressWindow *>(WindowTitled("File Input"));
    ASSERT_NE(progress, nullptr) << ShownWindows();
    ClickToolbarButton("2D Simulation");
    const auto ran = [&] {
        const int64_t started = Loop.NowMs();
        ClickToolbarButton("startbutton");
        EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000));
        return (Loop.NowMs() - started) / 1000;
    };
    const int64_t seconds = ran();
    ASSERT_GT(seconds, 3) << "the cutter drawn along each move takes time";
    const std::string time = Form().StatusPanelText(1, 3);
    const auto shown = [](const std::string &Time) {
        const int h = std::stoi(Time.substr(12, 2)), m = std::stoi(Time.substr(15, 2)),
                  s = std::stoi(Time.substr(18, 2));
        return h * 3600 + m * 60 + s;
    };
    ASSERT_EQ(time.substr(0, 12), " Cycle time ") << time;
    EXPECT_NEAR(shown(time), seconds, 1) << time;
    // The demo ends at its M30, on line 20: the window says so.
    EXPECT_EQ(progress->Panel(0).toStdString(), "Done");
    EXPECT_EQ(progress->Panel(1).toStdString(), "Total Lines = 20");
    Serve(60000);
    EXPECT_EQ(Form().StatusPanelText(1, 3), time) << "kept until the next Start";
    EXPECT_EQ(progress->Panel(0).toStdString(), "Done");

    std::string aMomentIn, lineAMomentIn;
    At(1100, [&] {
        aMomentIn = Form().StatusPanelText(1, 3);
        lineAMomentIn = progress->Panel(0).toStdString();
        ClickToolbarButton("stopbutton");
    });
    if (Enabled("startbutton"))
        ClickToolbarButton("startbutton");
    else {
        ClickToolbarButton("rewindbutton");
        ClickToolbarButton("startbutton");
    }
    EXPECT_EQ(aMomentIn, " Cycle time 00:00:01") << "the next run counts from its own start";
    // The demo's 20 lines are read ahead within the first second: the new
    // run's reader has reached its M30 again.
    EXPECT_EQ(lineAMomentIn, "Done");
    ClickToolbarButton("rewindbutton");
    EXPECT_EQ(Form().StatusPanelText(1, 3), " Cycle time 00:00:00");
    EXPECT_EQ(progress->Panel(0).toStdString(), "");
    EXPECT_EQ(progress->Panel(1).toStdString(), "");
}

// --- Billet and jog keys ------------------------------------------------------------

// Set&up > Default Billet Size refuses a size of 0 or below with a message
// naming the size, and stays open; a size above 0 is taken and drawn.
TEST_F(EverydayWork, ABilletSizeOfZeroOrBelowIsRefused)
{
    for (QSize size : Sizes) {
        SCOPED_TRACE(SizeName(size));
        Start({"programs/demo.fnc"}, size);
        const struct {
            const char *Field, *Typed, *Right;
        } refused[] = {{"X", "0", "80"}, {"Y", "-10", "80"}, {"Z", "0", "25"}};
        std::vector<std::string> said;
        bool closed = false;
        WhenModal([&](QWidget &Dialog) {
            ExpectWindowFits(&Dialog);
            for (const auto &row : refused) {
                auto *edit = Dialog.findChild<QLineEdit *>(row.Field);
                ASSERT_NE(edit, nullptr) << row.Field;
                TypeInto(edit, row.Typed);
                WhenModal([&](QWidget &Box) {
                    said.push_back(BoxText(Box));
                    Answer(Box, "OK");
                });
                Answer(Dialog, "OK");
                if (!Dialog.isVisible())
                    return ForgetModalHandlers();
                TypeInto(edit, row.Right);
            }
            Answer(Dialog, "OK");
            closed = !Dialog.isVisible();
        });
        ChooseMenu({"Setup", "Default Billet Size..."});
        EXPECT_EQ(said, (std::vector<std::string>{"X Size: \"0\": a billet size must be above 0",
                                                  "Y Size: \"-10\": a billet size must be above 0",
                                                  "Z Size: \"0\": a billet size must be above 0"}));
        EXPECT_TRUE(closed) << "the sizes above 0 were taken";
        const TBilletBox billet = Form().DefaultBillet();
        EXPECT_EQ(billet.XSize, 80);
        EXPECT_EQ(billet.YSize, 80);
        EXPECT_EQ(billet.ZSize, 25);
        EndProgram();
    }
}

// Jog Keys never shown in a run writes no position; a first opening after
// it comes up over the middle of the main window, clear of its menus.
TEST_F(EverydayWork, JogKeysNeverShownOpensOverTheMainWindowNext)
{
    for (QSize size : Sizes) {
        SCOPED_TRACE(SizeName(size));
        TIniFile(Dir.File("Tarnwick.ini")).EraseSection("Key_def_form"); // as at a first start
        Start({"programs/demo.fnc"}, size);
        ChooseMenu({"File", "Exit"});
        EndProgram();
        EXPECT_FALSE(TIniFile(Dir.File("Tarnwick.ini")).ValueExists("Key_def_form", "Top"))
            << "a window never shown keeps no place";

        Start({"programs/demo.fnc"}, size);
        QRect shown;
        WhenModal([&](QWidget &Keys) {
            ExpectWindowFits(&Keys);
            shown = Keys.frameGeometry();
            Answer(Keys, "OK");
        });
        ChooseMenu({"Setup", "Jog Keys"});
        ASSERT_TRUE(shown.isValid()) << "Jog Keys did not open";
        const QPoint offCentre = shown.center() - Form().frameGeometry().center();
        EXPECT_LE(std::abs(offCentre.x()), 2) << shown.x() << ", " << shown.y();
        EXPECT_LE(std::abs(offCentre.y()), 2) << shown.x() << ", " << shown.y();
        EXPECT_FALSE(shown.intersects(QRect(Form().menuBar()->mapToGlobal(QPoint(0, 0)), Form().menuBar()->size())))
            << "over the main window's menus";
        ChooseMenu({"File", "Exit"});
        EndProgram();
    }
}


// --- The 3D choice ------------------------------------------------------------------

// "OpenGL enhanced 3D" chosen after the Standard 3D window was open opens
// the milling window with the button, as "Standard 3D" opens its own; a
// Start then runs into it without asking for an output.
TEST_F(EverydayWork, OpenGLChosenAfterTheStandard3DOpensItsWindow)
{
    if (!OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    for (QSize size : Sizes) {
        SCOPED_TRACE(SizeName(size));
        TIniFile(Dir.File("Tarnwick.ini")).WriteBool("3DGraphics", "Use OpenGl", false);
        Start({"programs/demo.fnc"}, size);
        Choose3D("OpenGL enhanced 3D");
        ASSERT_NE(WindowTitled("Milling 3D Simulation"), nullptr) << ShownWindows();
        CloseByFrame(WindowTitled("Milling 3D Simulation"));
        Serve(100);
        Choose3D("Standard 3D");
        QWidget *standard = WindowTitled("3D Simulation");
        ASSERT_NE(standard, nullptr) << ShownWindows();
        CloseByFrame(standard);
        Serve(100);
        ASSERT_FALSE(ToolbarButton("3D Simulation")->Down());
        RightClick(ToolbarButton("3D Simulation"));
        ASSERT_NE(OpenPopup(), nullptr) << "the 3D button's choice did not open";
        PickFromPopup(OpenPopup(), {"OpenGL enhanced 3D"});
        EXPECT_TRUE(ToolbarButton("3D Simulation")->Down());
        QWidget *milling = WindowTitled("Milling 3D Simulation");
        ASSERT_NE(milling, nullptr) << ShownWindows();
        ExpectWindowFits(milling);
        ClickToolbarButton("startbutton");
        EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
            << "the run went on to its end";
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        EndProgram();
    }
}


// After the Standard 3D window was open, "OpenGL enhanced 3D" is the view
// the 3D button opens, however the Standard one went (its frame's close, its
// button) and however OpenGL was chosen (while the button was up or down):
// each press that leaves the button down shows the milling window, each that
// lets it up hides it, and a Start runs into it without asking for an output.
TEST_F(EverydayWork, TheChosen3DViewOpensWheneverTheButtonIsPressed)
{
    if (!OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    const struct {
        const char *Name;
        bool CloseByItsFrame; // else the 3D button lets it go
        bool StandardChosen; // the Standard one opened by its choice, else by the button
        QSize Size;
        bool RunFirst; // the program run to its end in the Standard one
    } routes[] = {
        {"pressed, frame closed", true, false, QSize(1024, 768), false},
        {"pressed, button let up", false, false, QSize(1024, 768), false},
        {"chosen, frame closed", true, true, QSize(1024, 768), false},
        {"chosen, button let up", false, true, QSize(1280, 1000), false},
        {"pressed, frame closed, large", true, false, QSize(1280, 1000), false},
        {"run in it, frame closed", true, false, QSize(1024, 768), true},
        {"run in it, button let up", false, true, QSize(1024, 768), true},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.Name);
        TIniFile(Dir.File("Tarnwick.ini")).WriteBool("3DGraphics", "Use OpenGl", false);
        Start({"programs/demo.fnc"}, route.Size);
        if (route.StandardChosen)
            Choose3D("Standard 3D");
        else
            ClickToolbarButton("3D Simulation");
        Serve(100);
        QWidget *standard = WindowTitled("3D Simulation");
        ASSERT_NE(standard, nullptr) << ShownWindows();
        if (route.RunFirst) {
            ClickToolbarButton("startbutton");
            ASSERT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000));
        }
        if (route.CloseByItsFrame)
            CloseByFrame(standard);
        else
            ClickToolbarButton("3D Simulation");
        Serve(100);
        ASSERT_FALSE(ToolbarButton("3D Simulation")->Down());
        Choose3D("OpenGL enhanced 3D");
        const auto expectMilling = [&](const char *Step) {
            SCOPED_TRACE(Step);
            EXPECT_TRUE(ToolbarButton("3D Simulation")->Down());
            QWidget *milling = WindowTitled("Milling 3D Simulation");
            ASSERT_NE(milling, nullptr) << ShownWindows();
            ExpectWindowFits(milling);
            EXPECT_EQ(WindowTitled("3D Simulation"), nullptr) << "the Standard one stays shown";
        };
        expectMilling("chosen");
        ClickToolbarButton("3D Simulation");
        Serve(100);
        EXPECT_FALSE(ToolbarButton("3D Simulation")->Down());
        EXPECT_EQ(WindowTitled("Milling 3D Simulation"), nullptr) << "shown with its button up";
        ClickToolbarButton("3D Simulation");
        Serve(100);
        expectMilling("pressed again");
        if (route.RunFirst)
            ClickToolbarButton("rewindbutton");
        ClickToolbarButton("startbutton");
        EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
            << "the run went on to its end";
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        EndProgram();
    }
}

// The milling window minimised (or maximised) when its button was let up
// opens whole again at the next press, at the size it had: the place kept
// for it is its own, not the strip of a minimised window (a pressed button
// with no window to see, its close a Start that asks for an output), also
// after the Standard 3D was chosen in between and after a restart.
TEST_F(EverydayWork, OpenGLWindowLeftMinimisedOpensWholeAgain)
{
    if (!OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    const auto expectWhole = [&](QSize Size) {
        EXPECT_TRUE(ToolbarButton("3D Simulation")->Down());
        QWidget *milling = WindowTitled("Milling 3D Simulation");
        ASSERT_NE(milling, nullptr) << ShownWindows();
        ExpectWindowFits(milling);
        EXPECT_FALSE(Frame(milling)->isMinimized());
        EXPECT_EQ(Frame(milling)->size(), Size) << "the size it had before";
    };
    const struct {
        const char *Name;
        QStyle::SubControl Button;
    } states[] = {{"minimised", QStyle::SC_TitleBarMinButton},
                  {"maximised", QStyle::SC_TitleBarMaxButton}};
    for (const auto &state : states) {
        SCOPED_TRACE(state.Name);
        TIniFile ini(Dir.File("Tarnwick.ini"));
        ini.EraseSection("Milling 3D Simulation"); // as at a first start
        ini.WriteBool("3DGraphics", "Use OpenGl", false);
        Start({"programs/demo.fnc"}, QSize(1024, 768));
        Choose3D("OpenGL enhanced 3D");
        QWidget *milling = WindowTitled("Milling 3D Simulation");
        ASSERT_NE(milling, nullptr) << ShownWindows();
        const QSize whole = Frame(milling)->size();
        ClickTitleBarButton(milling, state.Button);
        Serve(100);
        ClickToolbarButton("3D Simulation");
        Serve(100);
        ASSERT_FALSE(ToolbarButton("3D Simulation")->Down());
        Choose3D("Standard 3D");
        ASSERT_NE(WindowTitled("3D Simulation"), nullptr) << ShownWindows();
        ClickToolbarButton("3D Simulation");
        Serve(100);
        Choose3D("OpenGL enhanced 3D");
        expectWhole(whole);
        ClickToolbarButton("startbutton");
        EXPECT_TRUE(WaitFor([&] { return Enabled("rewindbutton") && !Enabled("pauseButton"); }, 600000))
            << "the run went on to its end";
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        ChooseMenu({"File", "Exit"});
        EndProgram();
        // Tarnwick started again: the 3D button opens the same whole window;
        // also where an earlier version kept the minimised strip's place.
        for (bool strip : {false, true}) {
            SCOPED_TRACE(strip ? "the strip's place kept" : "restarted");
            if (strip) {
                TIniFile ini(Dir.File("Tarnwick.ini"));
                ini.WriteInteger("Milling 3D Simulation", "Top", 577);
                ini.WriteInteger("Milling 3D Simulation", "Left", 0);
                ini.WriteInteger("Milling 3D Simulation", "Width", 196);
                ini.WriteInteger("Milling 3D Simulation", "Height", 24);
            }
            Start({"programs/demo.fnc"}, QSize(1024, 768));
            ClickToolbarButton("3D Simulation");
            Serve(100);
            expectWhole(whole);
            EndProgram();
        }
    }
}

// --- Go to line ---------------------------------------------------------------------

// Editor > Search > Goto Line Number... takes the number as typed: one past
// the program's end is refused with a message naming the range, the dialog
// stays, and a line within it is gone to.
TEST_F(EverydayWork, GotoLineTakesTheNumberAsTyped)
{
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    const std::string last = std::to_string(Editor()->RichEdit()->LineCount() + 1);
    std::string said;
    bool stayed = false;
    WhenModal([&](QWidget &Request) {
        ExpectWindowFits(&Request);
        auto *field = Request.findChild<QLineEdit *>("number");
        ASSERT_NE(field, nullptr);
        TypeInto(field, "250");
        WhenModal([&](QWidget &Box) {
            said = BoxText(Box);
            Answer(Box, "OK");
        });
        ClickButton(Request, "OK");
        stayed = Request.isVisible();
        TypeInto(field, "15");
        ClickButton(Request, "OK");
    });
    ChooseMenu({"Editor", "Search", "Goto Line Number..."});
    EXPECT_EQ(said, "Enter Line number: \"250\" is out of range (1 - " + last + ")");
    EXPECT_TRUE(stayed) << "the dialog stays to put the number right";
    EXPECT_EQ(Editor()->RichEdit()->textCursor().blockNumber(), 14) << "line 15 is gone to";
    EXPECT_TRUE(Unexpected.empty());
}


// --- Change Password ----------------------------------------------------------------

// "Change Password" (from the machine editor, behind the settings password)
// shows its labels without their "&": each marks the hot key that takes
// the user to its field.
TEST_F(EverydayWork, ChangePasswordLabelsLeadToTheirFields)
{
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    std::vector<std::string> reached;
    bool changed = false;
    WhenModal([&](QWidget &Password) {
        Type("orvellan");
        Answer(Password, "OK");
    });
    WhenModal([&](QWidget &Editor) {
        WhenModal([&](QWidget &Change) {
            ExpectWindowFits(&Change);
            for (int key : {Qt::Key_N, Qt::Key_F, Qt::Key_O}) {
                Key(key, Qt::AltModifier);
                QWidget *focus = QApplication::focusWidget();
                reached.push_back(focus ? focus->objectName().toStdString() : "");
            }
            changed = true;
            Answer(Change, "Cancel");
        });
        ClickButton(Editor, "Change Password");
        Answer(Editor, "OK");
    });
    ChooseMenu({"Setup", "Setup Machine Parameters..."});
    ASSERT_TRUE(WaitFor([&] { return changed; }, 2000)) << ShownWindows();
    EXPECT_EQ(reached, (std::vector<std::string>{"NewPassEdit", "ConfirmPassword", "OldPassword"}));
}


// --- A new program ------------------------------------------------------------------

// File > New leaves no old path in the "File:" panel: the new program has
// no file until Save As names it.
TEST_F(EverydayWork, ANewProgramShowsNoOldPath)
{
    Start({"programs/demo.fnc"}, QSize(1024, 768));
    ASSERT_EQ(Form().StatusPanelText(2, 3), Dir.File("programs/demo.fnc"));
    ChooseMenu({"File", "New..."});
    EXPECT_EQ(Editor()->windowTitle().toStdString(), "Editor - New File");
    EXPECT_EQ(Form().StatusPanelText(2, 3), "");
    EXPECT_EQ(Form().Engine()->ProgramFile(), "");
    ClickLineEnd(0);
    Type("G00 X5");
    FileAnswers = {Dir.File("new.fnc")};
    ChooseMenu({"File", "Save As..."});
    EXPECT_EQ(FileBytes(Dir.File("new.fnc")).substr(0, 6), "G00 X5");
    EXPECT_EQ(Form().Engine()->ProgramFile(), Dir.File("new.fnc"));
    EXPECT_TRUE(Unexpected.empty());
}

// An edited program and a new one asked for, by File > New or by File >
// ReOpen of a program that is gone: "Save alterations?" with Yes, No and
// Cancel. Cancel keeps the edits; a Yes whose save does not happen (the
// file marked read-only, the Save As of an unnamed program cancelled)
// keeps them too and nothing is emptied; a Yes that saves, or No, lets the
// new program come.
TEST_F(EverydayWork, ANewProgramAsksBeforeUnsavedEditsGo)
{
    namespace fs = std::filesystem;
    const std::string kept = Dir.File("jobs/kept.fnc"), gone = Dir.File("jobs/gone.fnc");
    const std::string keptBytes = "%\nO5002 (KEPT)\nN10 G00 X1\nM30\n%\n";
    const struct {
        const char *Name;
        bool NamesTheGoneFile; // a box names the file first
        std::function<void()> AskForNew;
    } ways[] = {
        {"File > ReOpen of a program gone", true, [&] {
             // Its item as the list shows it now, numbered by its place.
             QString item;
             for (QAction *action : Form().findChild<QMenu *>("ReOpen")->actions())
                 if (PlainCaption(action->text()).endsWith(QString::fromStdString(gone)))
                     item = PlainCaption(action->text());
             ChooseMenu({"File", "ReOpen", item});
         }},
        {"File > New", false, [&] { ChooseMenu({"File", "New..."}); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.Name);
        WriteBytes(kept, keptBytes);
        WriteBytes(gone, "%\nO5003 (GONE)\nM30\n%\n");
        StartEditing(gone, kept);
        fs::remove(gone);
        TEditorForm *editor = Editor();
        ASSERT_NE(editor, nullptr);
        const std::string edited = "N10 G00 X1 Y7";
        ASSERT_EQ(editor->LineText(2), edited);

        std::string question, problem, notFound;
        QStringList buttons;
        // The new program asked for (a gone file named first and closed),
        // the question answered with Reply, and a message that follows it
        // read and closed.
        const auto askAnswering = [&](const QString &Reply) {
            question.clear();
            problem.clear();
            notFound.clear();
            buttons.clear();
            const std::function<void(QWidget &)> onQuestion = [&, Reply](QWidget &Box) {
                question = BoxText(Box);
                QList<QAbstractButton *> shown = Box.findChildren<QAbstractButton *>();
                std::sort(shown.begin(), shown.end(),
                          [](QAbstractButton *A, QAbstractButton *B) { return A->x() < B->x(); });
                for (QAbstractButton *b : shown)
                    if (b->isVisible())
                        buttons << PlainCaption(b->text());
                WhenModal([&](QWidget &Error) {
                    problem = BoxText(Error);
                    ExpectWindowFits(&Error);
                    Answer(Error, "OK");
                });
                Answer(Box, Reply);
            };
            if (way.NamesTheGoneFile) {
                WhenModal([&](QWidget &Box) {
                    notFound = BoxText(Box);
                    ExpectWindowFits(&Box);
                    WhenModal(onQuestion);
                    Answer(Box, "OK");
                });
            } else {
                WhenModal(onQuestion);
            }
            way.AskForNew();
            Serve(100);
            ForgetModalHandlers();
            if (way.NamesTheGoneFile)
                EXPECT_NE(notFound.find(gone), std::string::npos) << notFound;
            EXPECT_EQ(question, "Save alterations?");
            EXPECT_EQ(buttons.join(",").toStdString(), "Yes,No,Cancel");
        };
        const auto expectKept = [&](const std::string &Line, const std::string &File) {
            ASSERT_EQ(Editor(), editor) << "the same editor window";
            EXPECT_EQ(editor->LineText(File.empty() ? 0 : 2), Line) << "the edits stay";
            EXPECT_TRUE(editor->RichEdit()->document()->isModified())
                << "and are still to be saved";
            EXPECT_EQ(editor->windowTitle().toStdString(),
                      File.empty() ? "Editor - New File" : "Editor - " + File);
            EXPECT_EQ(Form().Engine()->ProgramFile(), File);
        };
        const auto expectEmptied = [&] {
            EXPECT_TRUE(editor->RichEdit()->toPlainText().isEmpty());
            EXPECT_FALSE(editor->RichEdit()->document()->isModified());
            EXPECT_EQ(editor->windowTitle().toStdString(), "Editor - New File");
            EXPECT_EQ(Form().Engine()->ProgramFile(), "") << "no old path behind";
        };

        askAnswering("Cancel");
        EXPECT_EQ(problem, "");
        expectKept(edited, kept);
        EXPECT_EQ(FileBytes(kept), keptBytes);

        fs::permissions(kept,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        askAnswering("Yes");
        EXPECT_EQ(problem, "There is a problem saving the file \"" + kept +
                               "\": the file is marked read-only");
        expectKept(edited, kept);
        EXPECT_EQ(FileBytes(kept), keptBytes);

        fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
        askAnswering("Yes");
        EXPECT_EQ(problem, "");
        EXPECT_EQ(FileBytes(kept), "%\nO5002 (KEPT)\n" + edited + "\nM30\n%\n");
        expectEmptied();

        ClickLineEnd(0);
        Type("G01 X5");
        FileAnswers = {""}; // the Save As cancelled
        FileRequests.clear();
        askAnswering("Yes");
        EXPECT_EQ(FileRequests.size(), 1u) << "Yes on an unnamed program asks for its name";
        expectKept("G01 X5", "");

        askAnswering("No");
        EXPECT_EQ(FileRequests.size(), 1u) << "No saves nothing";
        expectEmptied();
        EXPECT_EQ(FileBytes(kept), "%\nO5002 (KEPT)\n" + edited + "\nM30\n%\n");
        EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
        EndProgram();
        Unexpected.clear();
    }
}

} // namespace
} // namespace orv::test
