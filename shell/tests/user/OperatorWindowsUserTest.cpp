// The operator's windows of the machine as their user meets them in
// Tarnwick on the demo with the default data (the bench mill, driven as the
// simulated machine): the "Control Panel" from the Machine button through
// homing to a run of the demo on the machine, its MDI page, its menus,
// dialogs and displays; and the main window's settings that name things
// in the settings files (machine copies, utility titles, projects).
#include "shell/tests/user/TarnwickUser.h"

#include "components/toolbar/ui/TbCtls.h"
#include "components/trkbar/ui/TrkBar.h"
#include "engine/chain/ui/MDIMemo.h"
#include "engine/form/base.h"
#include "localise/ui/LxLanguageDialog.h"
#include "machine/BasicControlPanel.h"
#include "machine/BasicMachine.h"
#include "machine/Machine_Tooling.h"
#include "machine/Work_piece_offset.h"
#include "machine/ui/ControlPanelStdForm.h"
#include "machine/ui/McodeEntry.h"
#include "machine/ui/data_entty_form.h"
#include "machine/ui/property_editor.h"
#include "platform/IniFile.h"
#include "shell/ui/Config_Menu_Tools.h"
#include "shell/ui/MenuToolProp.h"
#include "shell/ui/TarnwickApp.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orv::test {
namespace {

class OperatorWindows : public TarnwickUser {
protected:
    // The Control Panel as the Machine button opens it: the machine asks
    // for the first tool, the operator puts it in (the machine's timers go
    // on meanwhile, as they do under a modal box) and says OK.
    TControlPanelStdForm *OpenControlPanel()
    {
        WhenModal([this](QWidget &Box) {
            ToolChangeAsked.push_back(Text(Box));
            Serve(2000);
            Answer(Box, "OK");
        });
        ClickToolbarButton("Machine");
        WaitFor([this] { return WindowTitled("Control Panel") != nullptr; }, 1000);
        return dynamic_cast<TControlPanelStdForm *>(WindowTitled("Control Panel"));
    }
    static std::string Text(QWidget &Box)
    {
        auto *box = qobject_cast<QMessageBox *>(&Box);
        return box ? box->text().toStdString() : Box.windowTitle().toStdString();
    }
    TBasicMachine *Machine() const { return Form().Engine() ? Form().Engine()->Machine() : nullptr; }
    bool Homed(TControlPanelStdForm &Panel) const
    {
        for (QLabel *lamp : Panel.Shapes)
            if (!lamp->styleSheet().contains("#008000"))
                return false;
        return true;
    }
    // The panel's frame is fixed: whatever its page shows is read whole,
    // the buttons over the readout and the panels of its status bar, side
    // by side.
    void ExpectReadWhole(TControlPanelStdForm &Panel)
    {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // as drawn next
        for (QToolButton *b : {Panel.Mcode_but, Panel.View_CoOrds, Panel.ZToolOffsets, Panel.Coolant,
                               Panel.Turbo, Panel.TChangeButt})
            if (b->isVisible())
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
        int right = 0;
        for (QLabel *p : Panel.StatusPanels) {
            if (!p->isVisible() || p->text().isEmpty())
                continue;
            const std::string text = p->text().toStdString();
            EXPECT_GE(p->width(), p->sizeHint().width()) << text << " is cut";
            EXPECT_GE(p->x(), right) << text << " lies over the panel before it";
            EXPECT_LE(p->geometry().right(), Panel.StatusBar->width()) << text << " runs out of the bar";
            right = p->geometry().right();
        }
    }
    // A page of the panel chosen by a click on its tab.
    void ChoosePage(TControlPanelStdForm &Panel, int Page)
    {
        Serve(); // the tab bar lays out the tabs that came
        QTabBar *tabs = Panel.PageControl->tabBar();
        ASSERT_TRUE(Panel.PageControl->isTabVisible(Page)) << "tab " << Page << " is hidden";
        ASSERT_TRUE(tabs->rect().contains(tabs->tabRect(Page)))
            << "tab " << Page << " lies outside its bar, " << tabs->width() << " wide";
        Click(tabs, tabs->tabRect(Page).center());
    }

    // The panel opened and the machine homed by Home All.
    TControlPanelStdForm *OpenAndHome()
    {
        TControlPanelStdForm *panel = OpenControlPanel();
        if (!panel || !WaitFor([&] { return panel->BothHome->isEnabled(); }, 2000))
            return nullptr;
        Click(panel->BothHome);
        return WaitFor([&] { return Homed(*panel); }, 60000) ? panel : nullptr;
    }
    // The panel opened, the machine marked homed by a double click on the
    // SecretHome, and the page of Mode chosen by its tab.
    TControlPanelStdForm *OpenMarkedHomedOn(int Page, TMachineMode Mode)
    {
        TControlPanelStdForm *panel = OpenControlPanel();
        if (!panel || !WaitFor([&] { return panel->BothHome->isEnabled(); }, 2000))
            return nullptr;
        DoubleClick(panel->SecretHome);
        Serve(100);
        ChoosePage(*panel, Page);
        return WaitFor([&] { return Machine()->Mode == Mode; }, 1000) ? panel : nullptr;
    }
    // Lines typed into the MDI page's memo, one after the other.
    TMDIMemo *TypeMDI(TControlPanelStdForm &Panel, const QStringList &Lines)
    {
        auto *memo = Panel.OverRidePanel->findChild<TMDIMemo *>();
        if (!memo)
            return nullptr;
        Click(memo->viewport());
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                Key(Qt::Key_Return);
            Type(Lines[i]);
        }
        return memo;
    }
    // The memo emptied (Ctrl+A, Delete) and Block typed in its place.
    TMDIMemo *ReplaceMDI(TControlPanelStdForm &Panel, const QString &Block)
    {
        if (!TypeMDI(Panel, {}))
            return nullptr;
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Delete);
        return TypeMDI(Panel, {Block});
    }
    // The run has stopped with the program position's X showing X.
    bool StoppedAtX(TControlPanelStdForm &Panel, const QString &X)
    {
        return WaitFor(
            [&] { return Panel.ProgValues[0]->text() == X && Form().Engine()->RunState() == csStopped; },
            60000);
    }
    // Every request the panel sends on its way to the machine.
    void RecordRequests()
    {
        TBasicControlPanel *p = Form().Engine()->Panel();
        auto toEngine = p->OnMachineRequest;
        p->OnMachineRequest = [this, toEngine](TObject *Sender, TRequestData &R) {
            Requests.push_back(R);
            toEngine(Sender, R);
        };
    }
    std::vector<int> MCodesSent() const
    {
        std::vector<int> codes;
        for (const TRequestData &r : Requests)
            if (r.Kind == rqMCode)
                codes.push_back(r.IntValue);
        return codes;
    }
    // The message box that comes next: its text kept, answered with Button.
    void ExpectBox(std::vector<std::string> &Texts, const QString &Button)
    {
        WhenModal([this, &Texts, Button](QWidget &Box) {
            Texts.push_back(Text(Box));
            Answer(Box, Button);
        });
    }
    // "Select Language" from the Setup menu, the language of that number
    // picked in its tree and confirmed.
    void SelectLanguage(int Language)
    {
        ASSERT_TRUE(SelectLanguageFrom(Language, {"Setup", "Select Language"}, true));
    }
    std::string Setting(const char *Section, const char *Key) const
    {
        return TIniFile(Dir.File("Tarnwick.ini")).ReadString(Section, Key, "(none)");
    }

    std::vector<std::string> ToolChangeAsked;
    std::vector<TRequestData> Requests;
};

// The Machine button opens the Control Panel; once the simulated machine
// is up, the panel leaves "Initialising", the home buttons can be pressed,
// Home All homes the machine and shows the Jog, Auto and MDI pages, and
// Start on the Auto page runs the demo on the machine to its end.
TEST_F(OperatorWindows, TheMachineButtonHomesAndRunsTheDemoOnTheMachine)
{
    Start();
    TControlPanelStdForm *panel = OpenControlPanel();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    EXPECT_EQ(ToolChangeAsked, std::vector<std::string>{"Change the tool in the machine to Tool Number 1"});
    ExpectWindowFits(panel);

    // The machine reports its state: ready, nothing homed, homing open.
    EXPECT_TRUE(WaitFor([&] { return panel->BothHome->isEnabled(); }, 2000))
        << "status: " << panel->MachStatusBar->text().toStdString();
    EXPECT_EQ(panel->MachStatusBar->text().toStdString(), " Machine Status: Ready");
    for (QPushButton *b : {panel->XHome, panel->YHome, panel->ZHome, panel->BothHome})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(Homed(*panel));
    EXPECT_FALSE(panel->PageControl->isTabVisible(pgAuto));

    Click(panel->BothHome);
    ASSERT_TRUE(WaitFor([&] { return Homed(*panel); }, 60000)) << "the machine did not home";
    ASSERT_NE(Machine(), nullptr);
    EXPECT_TRUE(Machine()->HomedZ && Machine()->HomedXY) << "Z first, then X and Y together";
    for (int page : {pgJog, pgAuto, pgMDI})
        EXPECT_TRUE(panel->PageControl->isTabVisible(page)) << page;
    // The feed in the status bar is read whole.
    QLabel *feed = panel->StatusPanels[0];
    EXPECT_TRUE(feed->text().startsWith("F:")) << feed->text().toStdString();
    EXPECT_GE(feed->width(), feed->sizeHint().width()) << feed->text().toStdString() << " is cut";

    ChoosePage(*panel, pgAuto);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeAuto; }, 1000));
    EXPECT_EQ(panel->PageControl->currentIndex(), pgAuto);

    // The demo changes to tool 4 half way: the operator puts it in. The
    // spindle turns by then: its speed shows in the status bar too.
    WhenModal([this, panel](QWidget &Box) {
        ToolChangeAsked.push_back(Text(Box));
        EXPECT_TRUE(panel->StatusPanels[1]->text().startsWith("S:"))
            << panel->StatusPanels[1]->text().toStdString();
        ExpectReadWhole(*panel);
        Answer(Box, "OK");
    });
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return ToolbarButton("rewindbutton")->isEnabled(); }, 600000))
        << "the run did not end; cycle: " << panel->CycleState1->text().toStdString();
    EXPECT_EQ(ToolChangeAsked.back(), "Change the tool in the machine to Tool Number 4");
    EXPECT_FALSE(ToolbarButton("startbutton")->isEnabled()) << "Rewind comes before a new Start";
    // The machine stands where the demo ends: over the second hole, Z up
    // (shown once its next position report has come).
    WaitFor([&] { return panel->ProgValues[2]->text() == "5.000"; }, 1000);
    EXPECT_EQ(panel->ProgValues[0]->text().toStdString(), "55.000");
    EXPECT_EQ(panel->ProgValues[1]->text().toStdString(), "40.000");
    EXPECT_EQ(panel->ProgValues[2]->text().toStdString(), "5.000");
    EXPECT_TRUE(Unexpected.empty());
}

// The Control Panel comes once the operator has put the machine's first
// tool in: it shows that tool and the length and diameter offsets it
// brings, as a panel that was there at the change would.
TEST_F(OperatorWindows, APanelOpenedAfterTheToolChangeShowsTheToolAndItsOffsets)
{
    Start();
    TControlPanelStdForm *panel = OpenControlPanel();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    ASSERT_EQ(ToolChangeAsked, std::vector<std::string>{"Change the tool in the machine to Tool Number 1"});
    TMachine_Tooling *tooling = Form().Engine()->Tooling();
    ASSERT_EQ(tooling->CurrentTool(), 1);
    ASSERT_GT(tooling->CurrentLengthOffset, 0);
    Serve(500);
    EXPECT_EQ(panel->StatusPanels[2]->text().toStdString(), "T 1");
    const QString offsets = QString("H1: %1  D1: %2")
                                .arg(tooling->CurrentLengthOffset, 0, 'f', 3)
                                .arg(tooling->CurrentDiameter, 0, 'f', 3);
    EXPECT_EQ(panel->OffsetDataPanel->text().toStdString(), offsets.toStdString());
    EXPECT_TRUE(Unexpected.empty());
}

// The MDI page: blocks typed into the memo run on the machine with Start;
// while they run the memo takes no keys (a line typed then would have made
// the blocks already run run again), and afterwards it is open again.
TEST_F(OperatorWindows, WhileTheMDIBlocksRunTheMemoTakesNoKeysAndEachBlockRunsOnce)
{
    Start();
    TControlPanelStdForm *panel = OpenAndHome();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    ChoosePage(*panel, pgMDI);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeMDI; }, 1000))
        << "mode " << int(Machine()->Mode) << ", page " << panel->PageControl->currentIndex()
        << " rect " << panel->PageControl->tabBar()->tabRect(pgMDI).x() << ","
        << panel->PageControl->tabBar()->tabRect(pgMDI).width() << " bar "
        << panel->PageControl->tabBar()->width() << " cycle " << panel->CycleState1->text().toStdString()
        << " status " << panel->MachStatusBar->text().toStdString();
    auto *memo = panel->OverRidePanel->findChild<TMDIMemo *>();
    ASSERT_NE(memo, nullptr);
    ExpectWindowFits(panel);
    ExpectReadWhole(*panel);
    Click(memo->viewport());
    Type("G21 G90 G01 F600");
    for (int x = 1; x <= 60; ++x) {
        Key(Qt::Key_Return);
        Type("X" + QString::number(x));
    }
    const QString typed = memo->toPlainText();
    ASSERT_EQ(typed.count('\n'), 60) << typed.left(80).toStdString();

    // Past X3 the readout's X only goes up: no block runs twice.
    double lastX = -1e9;
    bool wentBack = false;
    auto sample = [&] {
        const double x = panel->ProgValues[0]->text().toDouble();
        wentBack = wentBack || (lastX >= 3 && x < lastX);
        lastX = x;
    };
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return sample(), lastX >= 3; }, 60000))
        << "the blocks did not start: X " << lastX << ", cycle "
        << panel->CycleState1->text().toStdString() << ", unexpected "
        << (Unexpected.empty() ? "" : Unexpected.front()) << ", message "
        << panel->MessageLabel->text().toStdString();
    EXPECT_TRUE(memo->isReadOnly());
    Click(memo->viewport());
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type("M05");
    EXPECT_EQ(memo->toPlainText(), typed) << "the running memo took the keys";
    // Its popup offers nothing that would change the text.
    bool offered = false;
    WhenModal([&](QWidget &Menu) {
        offered = true;
        for (QAction *a : Menu.actions())
            if (!a->isSeparator())
                EXPECT_FALSE(a->isEnabled() && a->text().remove('&') != "Edit")
                    << a->text().toStdString();
        Key(Qt::Key_Escape);
    });
    RightClick(memo->viewport(), QPoint(20, 10));
    EXPECT_TRUE(WaitFor([&] { return offered; }, 500)) << "no popup";

    ASSERT_TRUE(WaitFor([&] { return sample(), !memo->isReadOnly(); }, 60000))
        << "the blocks did not end";
    EXPECT_TRUE(WaitFor([&] { return sample(), panel->ProgValues[0]->text() == "60.000"; }, 2000))
        << "the last block did not run: X " << lastX;
    EXPECT_FALSE(wentBack) << "the machine went back: blocks ran twice";
    Click(memo->viewport());
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type("M05");
    EXPECT_TRUE(memo->toPlainText().endsWith("X60\nM05"));
    EXPECT_TRUE(Unexpected.empty());
}

// An IF and GOTO loop typed into the MDI page runs until its test fails,
// and the block a GOTO jumps over does not run: the last block moves to X30
// (the loop's third pass), never to X90.
TEST_F(OperatorWindows, AnMDILoopRunsUntilItsTestFails)
{
    Start();
    TControlPanelStdForm *panel = OpenAndHome();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    ChoosePage(*panel, pgMDI);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeMDI; }, 1000));
    auto *memo = panel->OverRidePanel->findChild<TMDIMemo *>();
    ASSERT_NE(memo, nullptr);
    Click(memo->viewport());
    const char *lines[] = {"G21 G90",     "#1=0",     "(LOOP N10 REPEATS)",
                           "N10 #1=#1+1", "#2=#1*10", "G00 X#2",
                           "IF [#1 LT 3] THEN GOTO 10", "GOTO 30", "G00 X90",
                           "N30 G00 X#2"};
    for (const char *line : lines) {
        if (line != lines[0])
            Key(Qt::Key_Return);
        Type(line);
    }
    double highest = -1e9;
    auto sample = [&] { highest = std::max(highest, panel->ProgValues[0]->text().toDouble()); };
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return sample(), memo->isReadOnly(); }, 5000)) << "no run";
    ASSERT_TRUE(WaitFor([&] { return sample(), !memo->isReadOnly(); }, 60000))
        << "the blocks did not end";
    EXPECT_TRUE(WaitFor([&] { return sample(), panel->ProgValues[0]->text() == "30.000"; }, 5000))
        << "the loop ran three times and its last pass set #2: X "
        << panel->ProgValues[0]->text().toStdString();
    EXPECT_LE(highest, 30) << "the block after GOTO 30 ran";
    EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
}

// A block of the MDI page the parser refuses ends the run as a Stop does:
// the error names the line, and Start and Rewind can be clicked at once
// (they waited for a Stop before); the blocks mended run again to their end.
TEST_F(OperatorWindows, AfterAnMDIBlockWithAnErrorStartAndRewindAreOpenAgain)
{
    Start();
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgMDI, modeMDI);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    TMDIMemo *memo = TypeMDI(*panel, {"G21 G90 G00 X1", "G00 Q", "G00 X4"});
    ASSERT_NE(memo, nullptr);
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csStopped && !memo->isReadOnly(); },
                        10000))
        << "the run did not end at the error";
    Serve(100);
    EXPECT_EQ(Form().StatusPanelText(2, 4).rfind("Line #2 : ", 0), 0u)
        << Form().StatusPanelText(2, 4);
    for (const char *button : {"startbutton", "rewindbutton", "stopbutton"})
        EXPECT_TRUE(ToolbarButton(button)->isEnabled()) << button << " after the error";
    EXPECT_FALSE(ToolbarButton("pauseButton")->isEnabled());

    // The bad block taken out, Start runs the blocks to their end.
    Click(memo->viewport());
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    TypeMDI(*panel, {"G21 G90 G00 X1", "G00 X4"});
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return panel->ProgValues[0]->text() == "4.000"; }, 60000))
        << "X " << panel->ProgValues[0]->text().toStdString();
    EXPECT_TRUE(Unexpected.empty());
}

// Blocks of the MDI page that ran to their end leave Start lit, as a
// control in MDI mode does: each Start runs the blocks the memo holds then,
// without a Rewind between.
TEST_F(OperatorWindows, AfterTheMDIBlocksRanStartRunsTheNextOnes)
{
    Start();
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgMDI, modeMDI);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    const struct {
        const char *Block;
        const char *X;
    } passes[] = {{"G21 G90 G00 X1", "1.000"}, {"G00 X4", "4.000"}, {"G01 X2 F600", "2.000"}};
    for (const auto &pass : passes) {
        SCOPED_TRACE(pass.Block);
        ASSERT_NE(ReplaceMDI(*panel, pass.Block), nullptr);
        ClickToolbarButton("startbutton");
        ASSERT_TRUE(StoppedAtX(*panel, pass.X))
            << "X " << panel->ProgValues[0]->text().toStdString() << ", cycle "
            << panel->CycleState1->text().toStdString();
        Serve(100);
        EXPECT_TRUE(ToolbarButton("startbutton")->isEnabled()) << "Start after the blocks ran";
        EXPECT_FALSE(ToolbarButton("pauseButton")->isEnabled());
    }
    EXPECT_TRUE(Unexpected.empty());
}

// An MDI block starts where the tool stands, as on a control: an
// incremental X5 goes 5 mm on from the last block's end (it went to X5 of
// the program's zero before), after a program ran on the Auto page, after
// a G92 (kept from one Start to the next while the page is up; a program
// run from the Auto page starts without it, as it always has), and a G91
// the blocks before left stays in force. The panel shows the program
// position.
TEST_F(OperatorWindows, EachMDIBlockStartsWhereTheToolStands)
{
    WriteBytes(Dir.File("programs/to100.fnc"), "%\nO4001\nN10 G21 G90 G00 X-100\nN20 M30\n%\n");
    Start({"programs/to100.fnc"});
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgMDI, modeMDI);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    const struct {
        const char *Block; // "PROGRAM": Start on the Auto page
        const char *X;
    } passes[] = {
        {"G90 G01 X-150 F600", "-150.000"}, {"G91 G01 X5 F300", "-145.000"},
        {"G91 G01 X5 F300", "-140.000"},    {"G90 G01 X-130", "-130.000"},
        {"PROGRAM", "-100.000"},            {"G91 G01 X5 F300", "-95.000"},
        {"G92 X0", "0.000"},                {"X5", "5.000"},
        {"G90 G01 X20", "20.000"},          {"PROGRAM", "-100.000"},
        {"G91 G01 X5", "-95.000"},
    };
    for (const auto &pass : passes) {
        SCOPED_TRACE(pass.Block);
        const QString block = pass.Block;
        const bool program = block == "PROGRAM";
        ChoosePage(*panel, program ? pgAuto : pgMDI);
        ASSERT_TRUE(
            WaitFor([&] { return Machine()->Mode == (program ? modeAuto : modeMDI); }, 1000));
        if (!program)
            ASSERT_NE(ReplaceMDI(*panel, block), nullptr);
        ClickToolbarButton("startbutton");
        ASSERT_TRUE(StoppedAtX(*panel, pass.X)) << "X " << panel->ProgValues[0]->text().toStdString();
        Serve(300);
        EXPECT_EQ(panel->ProgValues[0]->text().toStdString(), pass.X) << "the tool went on";
    }
    EXPECT_TRUE(Unexpected.empty());
}

// A run of the Auto page paused: the machine holds at its lowest feed, and
// the panel's status bar goes on showing the feed the program runs at, as
// it does while running; Start goes on at that feed to the end.
TEST_F(OperatorWindows, APausedRunShowsTheProgramsFeed)
{
    WriteBytes(Dir.File("programs/slow.fnc"), "%\nO4000\nN10 G21 G90 G01 X-110 F120\nN20 M30\n%\n");
    Start({"programs/slow.fnc"});
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgAuto, modeAuto);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    const QString programFeed = "F:120.000 mm/min";
    QLabel *feed = panel->StatusPanels[0];
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return feed->text() == programFeed; }, 5000)) << feed->text().toStdString();
    Serve(2000);
    ClickToolbarButton("pauseButton");
    ASSERT_TRUE(WaitFor([&] { return panel->CycleState1->text() == "Pause"; }, 1000));
    Serve(1000);
    EXPECT_EQ(feed->text().toStdString(), programFeed.toStdString()) << "while paused";
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return panel->CycleState1->text() == "Run"; }, 1000));
    EXPECT_EQ(feed->text().toStdString(), programFeed.toStdString()) << "running again";
    EXPECT_TRUE(WaitFor([&] { return panel->ProgValues[0]->text() == "-110.000"; }, 60000))
        << "X " << panel->ProgValues[0]->text().toStdString();
    EXPECT_TRUE(Unexpected.empty());
}

// A program stopped in its run, the spindle stopped by an MDI block on the
// MDI page, back on the Auto page: Start goes on or a box says what it
// does, never grey without a word. An edit far below what the run has read
// leaves Start lit; the spindle box answered Cancel leaves Start lit
// (nothing moved; the next Start asks again), and after the run goes on, a
// Pause, a Stop and the program's own M00 each leave Start lit to go on
// again.
TEST_F(OperatorWindows, AfterAnMDIVisitStartGoesOnOrSaysWhy)
{
    std::string program = "%\nO4000\nN10 G21 G90 S3000 M03\nN20 G01 X-110 F120\n"
                          "N30 G01 X-100\nN40 M00\nN50 G01 X-90\n";
    for (int n = 60; n < 1060; n += 10)
        program += "N" + std::to_string(n) + (n % 20 ? " G00 X-95\n" : " G00 X-90\n");
    program += "N1060 M30\n%\n";
    WriteBytes(Dir.File("programs/slow.fnc"), program);
    Start({"programs/slow.fnc"});
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgAuto, modeAuto);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    TToolbarButton *start = ToolbarButton("startbutton");
    auto stopped = [this] { return Form().Engine()->RunState() == csStopped; };
    ClickToolbarButton("startbutton");
    Serve(3000);
    ClickToolbarButton("stopbutton");
    ASSERT_TRUE(WaitFor(stopped, 1000));

    ChoosePage(*panel, pgMDI);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeMDI; }, 1000));
    ASSERT_NE(TypeMDI(*panel, {"M05"}), nullptr);
    ClickToolbarButton("startbutton");
    Serve(500);
    ASSERT_TRUE(WaitFor(stopped, 5000)) << "the MDI block ran";
    ChoosePage(*panel, pgAuto);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeAuto; }, 1000));
    EXPECT_TRUE(start->isEnabled()) << "back on the Auto page";
    // A line far below what the run has read: N1050 made N1055.
    TEditorForm *editor = MainEditor(*this);
    ASSERT_NE(editor, nullptr);
    const int last = editor->RichEdit()->document()->blockCount() - 1;
    int farBelow = last;
    while (farBelow > 0 && editor->LineText(farBelow) != "N1050 G00 X-95")
        --farBelow;
    ASSERT_GT(farBelow, 100);
    Click(editor->RichEdit()->viewport());
    Key(Qt::Key_End, Qt::ControlModifier);
    for (int up = farBelow; up < last; ++up)
        Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    for (int right = 0; right < 5; ++right)
        Key(Qt::Key_Right);
    Key(Qt::Key_Backspace);
    Type("5");
    ASSERT_EQ(editor->LineText(farBelow), "N1055 G00 X-95");
    EXPECT_TRUE(start->isEnabled()) << "after an edit far below";

    std::vector<std::string> boxes;
    ExpectBox(boxes, "Cancel");
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }, 2000)) << "the spindle box";
    EXPECT_NE(boxes[0].find("S3000 M03"), std::string::npos) << boxes[0];
    Serve(500);
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(start->isEnabled()) << "after the box's Cancel";

    ExpectBox(boxes, "OK");
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return boxes.size() == 2; }, 2000)) << "asked again";
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csRunning; }, 2000));
    Serve(1000);
    ClickToolbarButton("pauseButton");
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csPaused; }, 1000));
    EXPECT_TRUE(start->isEnabled()) << "in the pause";
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csRunning; }, 1000));
    Serve(1000);
    ClickToolbarButton("stopbutton");
    ASSERT_TRUE(WaitFor(stopped, 1000));
    EXPECT_TRUE(start->isEnabled()) << "after the Stop";
    ClickToolbarButton("startbutton");
    // N40 M00: the program stops itself, paused.
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csPaused; }, 60000));
    EXPECT_TRUE(start->isEnabled()) << "at the program's M00";
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return ToolbarButton("rewindbutton")->isEnabled() && stopped(); },
                        60000))
        << "the run did not end";
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Unexpected.empty());
    WhenModal([this](QWidget &Box) { Answer(Box, "No"); }); // the edit is not saved at the end
}

// A run of the Auto page stopped: the File menu waits while the Auto page
// stands; once the operator has left it for the Jog page, File > New, Open
// and ReOpen can be chosen, and another program opens.
TEST_F(OperatorWindows, AfterAStopOnTheAutoPageTheJogPageLetsAnotherProgramBeOpened)
{
    WriteBytes(Dir.File("programs/slow.fnc"), "%\nO4000\nN10 G21 G90 G01 X-110 F120\nN20 M30\n%\n");
    WriteBytes(Dir.File("programs/next.fnc"), "%\nO4001\nN10 G21 G90 G00 X-120\nN20 M30\n%\n");
    Start({"programs/slow.fnc"});
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgAuto, modeAuto);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    ClickToolbarButton("startbutton");
    Serve(2000);
    ClickToolbarButton("stopbutton");
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->RunState() == csStopped; }, 1000));
    ChoosePage(*panel, pgJog);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeJog; }, 1000));

    ChooseMenu({"File"});
    QMenu *file = OpenPopup();
    ASSERT_NE(file, nullptr) << "the File menu opened";
    for (QAction *item : file->actions()) {
        const QString caption = PlainCaption(item->text());
        if (caption == "New..." || caption == "Open..." || caption == "ReOpen")
            EXPECT_TRUE(item->isEnabled()) << caption.toStdString() << " is grey";
    }
    Key(Qt::Key_Escape);
    FileAnswers = {Dir.File("programs/next.fnc")};
    ChooseMenu({"File", "Open..."});
    EXPECT_TRUE(FileAnswers.empty()) << "File > Open showed no dialog";
    EXPECT_EQ(Form().Engine()->ProgramFile(), Dir.File("programs/next.fnc"));
    EXPECT_TRUE(Unexpected.empty());
}

// The Control Panel, an MDI child with a system menu, carries the
// program's icon in its title bar, as the main window does; never the
// toolkit's own.
TEST_F(OperatorWindows, TheControlPanelCarriesTheProgramsIcon)
{
    Start();
    TControlPanelStdForm *panel = OpenControlPanel();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    auto *frame = qobject_cast<QMdiSubWindow *>(Frame(panel));
    ASSERT_NE(frame, nullptr) << "an MDI child";
    // Where the title bar draws the icon: a frame of no hints of its own has
    // the usual ones, its system menu among them.
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.titleBarFlags = frame->windowFlags();
    if (!(option.titleBarFlags & Qt::CustomizeWindowHint))
        option.titleBarFlags |= Qt::WindowSystemMenuHint | Qt::WindowTitleHint;
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, frame->width(),
                        frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame));
    const QRect iconRect =
        frame->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, frame);
    ASSERT_FALSE(iconRect.isEmpty()) << "no icon drawn";
    auto image = [](const QIcon &Icon) { return Icon.pixmap(16, 16).toImage(); };
    const QImage program = image(TarnwickIcon());
    EXPECT_TRUE(image(Form().windowIcon()) == program) << "the main window";
    EXPECT_TRUE(image(frame->windowIcon()) == program) << "the Control Panel";
    EXPECT_FALSE(image(frame->style()->standardIcon(QStyle::SP_TitleBarMenuButton, nullptr, frame)) ==
                 program);
    // As drawn on the title bar: the cutter's orange is there.
    const QImage drawn =
        frame->grab(iconRect).toImage();
    bool cutter = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            cutter = cutter || (c.red() > 180 && std::abs(c.green() - 150) < 40 && c.blue() < 80);
        }
    EXPECT_TRUE(cutter) << "the title bar shows another icon";
    EXPECT_TRUE(Unexpected.empty());
}

// The "Modal Data" strip beside the Options bar shows every modal code
// whole inside the main window: at the start and after the demo ran in 2D,
// on the seat's screen and in a main window on a 1024 x 768 screen.
class ModalStrip : public OperatorWindows, public ::testing::WithParamInterface<QSize> {};

TEST_P(ModalStrip, ShowsEveryCodeWholeInsideTheMainWindow)
{
    Start({"programs/demo.fnc"}, GetParam());
    auto expectWhole = [this](const char *When) {
        SCOPED_TRACE(When);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect window = Form().rect();
        for (int i = 1; i <= 25; ++i) {
            QLabel *label = Form().ModalLabel(i);
            ASSERT_NE(label, nullptr) << i;
            const std::string text = label->text().toStdString();
            EXPECT_TRUE(label->isVisible()) << "label " << i << " " << text;
            const QRect drawn(label->mapTo(&Form(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(window.contains(drawn))
                << "label " << i << " " << text << " at " << drawn.x() << ", " << drawn.y()
                << " outside the " << window.width() << " px window";
            EXPECT_GE(label->width(), label->sizeHint().width()) << text << " is cut";
        }
    };
    expectWhole("at the start");
    ClickToolbarButton("2D Simulation");
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return ToolbarButton("rewindbutton")->isEnabled(); }, 600000));
    EXPECT_EQ(Form().ModalLabel(25)->text().toStdString(), "T4");
    expectWhole("after the demo");
    EXPECT_TRUE(Unexpected.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, ModalStrip, ::testing::Values(QSize(1280, 1000), QSize(1000, 700)),
                         [](const ::testing::TestParamInfo<QSize> &Info) {
                             return "Width" + std::to_string(Info.param.width());
                         });

// Tool 4 in the spindle and the changer cut to two tools in "Setup Machine
// Parameters": applied, the machine asks for the nearest tool it holds. The
// box is the main window's, in front with the focus, and takes only keys
// pressed in it: the repeats and the release of a key held down in another
// window as it came answer nothing; Return typed in it says OK.
TEST_F(OperatorWindows, TheBoxOfTheAppliedMachineDataTakesOnlyKeysTypedInIt)
{
    Start();
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgMDI, modeMDI);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    ASSERT_NE(TypeMDI(*panel, {"T4 M06"}), nullptr);
    ExpectBox(ToolChangeAsked, "OK");
    ClickToolbarButton("startbutton");
    ASSERT_TRUE(WaitFor([&] { return Form().Engine()->Tooling()->CurrentTool() == 4; }, 10000));
    ChoosePage(*panel, pgJog);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeJog; }, 1000));

    WhenModal([this](QWidget &Password) {
        Type("orvellan");
        Answer(Password, "OK");
    });
    WhenModal([this](QWidget &Dialog) {
        auto &editor = dynamic_cast<TVis_form &>(Dialog);
        QTreeWidgetItem *changer = editor.ChildNode(editor.MachineNode("BENCHMILL"), "Tool Change");
        ASSERT_NE(changer, nullptr);
        editor.TV->scrollToItem(changer);
        Click(editor.TV->viewport(), editor.TV->visualItemRect(changer).center());
        QLineEdit *count = nullptr;
        for (size_t i = 0; i < editor.Labels.size(); ++i)
            if (editor.Labels[i]->isVisible() && editor.Labels[i]->text() == "Maximum number")
                count = editor.Edits[i];
        ASSERT_NE(count, nullptr) << "no Maximum number";
        DoubleClick(count);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type("2");
        Answer(Dialog, "OK");
    });
    bool held = false, answered = false;
    WhenModal([&](QWidget &Box) {
        ToolChangeAsked.push_back(Text(Box));
        EXPECT_EQ(Box.parentWidget(), &Form()) << "the box is no window's";
        Serve(50);
        EXPECT_EQ(QGuiApplication::focusWindow(), Box.windowHandle()) << "the box has no focus";
        // Return held down elsewhere: its repeats and its release reach the box.
        for (int repeat = 0; repeat < 3; ++repeat)
            QTest::simulateEvent(Box.windowHandle(), true, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QTest::simulateEvent(Box.windowHandle(), false, Qt::Key_Return, Qt::NoModifier, "\r", false);
        Serve(50);
        held = Box.isVisible();
        Key(Qt::Key_Return);
        answered = !Box.isVisible();
    });
    ChooseMenu({"Setup", "Setup Machine Parameters..."});
    ASSERT_TRUE(WaitFor([&] { return answered || !Unexpected.empty(); }, 5000)) << ShownWindows();
    EXPECT_TRUE(held) << "the held key answered the box";
    EXPECT_TRUE(answered) << "Return typed in the box did not answer it";
    EXPECT_EQ(ToolChangeAsked.back(), "Change the tool in the machine to Tool Number 2");
    EXPECT_EQ(Form().Engine()->Tooling()->CurrentTool(), 2);
    EXPECT_TRUE(Unexpected.empty()) << Unexpected.front();
}

// The displays and dialogs of the panel: "Co Ordinates" swaps the machine
// and program readouts; "M Codes" lists the manual entry and the enabled M
// codes, and "Enter an M code" sends a number and refuses anything else;
// the "Control" menu's "Machine Information" asks the machine.
TEST_F(OperatorWindows, ThePanelsCoordinatesMCodesAndMachineInformation)
{
    Start();
    TControlPanelStdForm *panel = OpenAndHome();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    RecordRequests();

    // The machine's information from the window's "Control" menu (a right
    // click on the window): asked of the machine, which as the simulated
    // machine has none to show.
    bool picked = false;
    WhenModal([this, &picked](QWidget &Menu) {
        PickFromPopup(qobject_cast<QMenu *>(&Menu), {"Control", "Machine Information"});
        picked = true;
    });
    RightClick(panel->MachStatusBar);
    EXPECT_TRUE(WaitFor([&] { return picked; }, 1000)) << "no menu";
    ASSERT_FALSE(Requests.empty());
    EXPECT_EQ(Requests.back().Kind, rqShowVersion);
    Serve(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_TRUE(panel->ProgDisp->isVisible());
    EXPECT_FALSE(panel->MachDisp->isVisible());
    Click(panel->View_CoOrds);
    EXPECT_TRUE(panel->MachDisp->isVisible());
    EXPECT_FALSE(panel->ProgDisp->isVisible());
    ExpectWindowFits(panel);
    Click(panel->View_CoOrds);
    EXPECT_TRUE(panel->ProgDisp->isVisible());

    // "Enter an M code": "x5.5" and "1x2" are no whole numbers (the error
    // naming the field, nothing sent, no M12), then " 8" goes out as M8.
    const struct {
        const char *Typed;
        std::vector<int> Sent;
        std::vector<std::string> Errors;
    } entries[] = {{"x5.5", {}, {"Enter an M code: \"x5.5\" is not a number"}},
                   {"1x2", {}, {"Enter an M code: \"1x2\" is not a number"}},
                   {" 8", {8}, {}}};
    for (const auto &e : entries) {
        SCOPED_TRACE(e.Typed);
        Requests.clear();
        std::vector<std::string> errors;
        bool shown = false;
        WhenModal([&](QWidget &Dialog) {
            shown = true;
            EXPECT_EQ(Dialog.windowTitle().toStdString(), "Enter an M code");
            ExpectWindowFits(&Dialog);
            if (!e.Errors.empty())
                ExpectBox(errors, "OK");
            Type(e.Typed);
            Answer(Dialog, "Do It");
        });
        Click(panel->Mcode_but);
        QMenu *codes = OpenPopup();
        ASSERT_NE(codes, nullptr) << "the M code menu did not open";
        QStringList items;
        for (QAction *a : codes->actions())
            items << a->text().remove('&');
        EXPECT_EQ(items.first(), "Manual M code entry");
        EXPECT_GT(items.size(), 1) << "the machine's enabled M codes follow";
        PickFromPopup(codes, {"Manual M code entry"});
        WaitFor([&] { return shown && errors.size() == e.Errors.size(); }, 1000);
        EXPECT_TRUE(shown);
        EXPECT_EQ(errors, e.Errors);
        EXPECT_EQ(MCodesSent(), e.Sent);
    }

    EXPECT_TRUE(Unexpected.empty());
}

// The small panel beside the home buttons: a double click marks the
// machine homed without moving it, and the mode pages show.
TEST_F(OperatorWindows, ADoubleClickOnTheSecretHomeMarksTheMachineHomed)
{
    Start();
    TControlPanelStdForm *panel = OpenControlPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->BothHome->isEnabled(); }, 2000));
    EXPECT_FALSE(Homed(*panel));
    DoubleClick(panel->SecretHome);
    Serve(100);
    EXPECT_TRUE(Homed(*panel));
    EXPECT_TRUE(Machine()->AllHomed);
    for (int page : {pgJog, pgAuto, pgMDI})
        EXPECT_TRUE(panel->PageControl->isTabVisible(page)) << page;
}

// The Jog page shows the spindle's speed as soon as it shows: before the
// machine has reported one, the machine's minimum speed its bar stands at.
TEST_F(OperatorWindows, TheJogPageShowsTheSpindleSpeedAtOnce)
{
    Start();
    TControlPanelStdForm *panel = OpenMarkedHomedOn(pgJog, modeJog);
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    Serve(100);
    const int speed = Machine()->SpindleSpeed > 0 ? Machine()->SpindleSpeed : 300;
    EXPECT_TRUE(panel->SpeedDisplayNew->isVisible());
    EXPECT_EQ(panel->SpeedDisplayNew->text().toStdString(), std::to_string(speed));
    EXPECT_EQ(panel->SpeedBar->Position(), speed);
    ExpectReadWhole(*panel);
    EXPECT_TRUE(Unexpected.empty());
}

// With [Default Settings] "ToolChangeButton" the Jog page offers "Tool
// Change": its menu lists the changer's tools (the one in the spindle
// disabled); one chosen and confirmed goes into the machine.
TEST_F(OperatorWindows, TheToolChangeMenuPutsTheChosenToolIntoTheMachine)
{
    TIniFile(Dir.File("Tarnwick.ini")).WriteString("Default Settings", "ToolChangeButton", "True");
    Start();
    TControlPanelStdForm *panel = OpenAndHome();
    ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
    EXPECT_FALSE(panel->TChangeButt->isVisible()) << "not on the Home page";
    ChoosePage(*panel, pgJog);
    ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeJog; }, 1000));
    ASSERT_TRUE(panel->TChangeButt->isVisible());
    ExpectWindowFits(panel);
    ExpectReadWhole(*panel);

    std::vector<std::string> asked;
    Click(panel->TChangeButt);
    QMenu *tools = OpenPopup();
    ASSERT_NE(tools, nullptr) << "the tool menu did not open";
    ASSERT_GE(tools->actions().size(), 2);
    const QAction *inSpindle = tools->actions().first();
    EXPECT_TRUE(inSpindle->text().startsWith("T 1 : ")) << inSpindle->text().toStdString();
    EXPECT_FALSE(inSpindle->isEnabled()) << "tool 1 is in the spindle";
    QAction *second = tools->actions().at(1);
    const QString caption = second->text();
    EXPECT_TRUE(caption.contains("mm ")) << caption.toStdString();
    const int position = caption.section(' ', 1, 1).toInt();
    ExpectBox(asked, "Yes");
    ExpectBox(asked, "OK");
    PickFromPopup(tools, {caption});
    ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }, 2000)) << "asked: " << asked.size();
    EXPECT_EQ(asked[0], "Are you sure you want to change to Tool: " + std::to_string(position) + " ?");
    EXPECT_EQ(asked[1], "Change the tool in the machine to Tool Number " + std::to_string(position));
    EXPECT_EQ(Form().Engine()->Tooling()->CurrentTool(), position);
    EXPECT_EQ(panel->StatusPanels[2]->text().toStdString(), "T " + std::to_string(position));
    EXPECT_FALSE(panel->TChangeButt->isChecked());
    EXPECT_TRUE(Unexpected.empty());
}

// In German the captions are longer: the Jog page's buttons, with "Tool
// Change", and all four tabs are still read whole, whether the program
// started in German or the operator chose German with the panel open.
class GermanPanel : public OperatorWindows {
protected:
    void ExpectJogPageReadWhole(bool StartInGerman)
    {
        TIniFile ini(Dir.File("Tarnwick.ini"));
        ini.WriteString("Default Settings", "ToolChangeButton", "True");
        if (StartInGerman)
            ini.WriteInteger("Default Settings", "PrimaryLanguage", 1);
        Start();
        TControlPanelStdForm *panel = OpenAndHome();
        ASSERT_NE(panel, nullptr) << "shown: " << ShownWindows();
        ChoosePage(*panel, pgJog);
        ASSERT_TRUE(WaitFor([&] { return Machine()->Mode == modeJog; }, 1000));
        if (!StartInGerman)
            SelectLanguage(1);
        EXPECT_EQ(panel->PageControl->tabText(pgJog).toStdString(), "Tippen");
        EXPECT_EQ(panel->TChangeButt->text().toStdString(), "Werkzeugwechsel");
        ExpectWindowFits(panel);
        ExpectReadWhole(*panel);
        QTabBar *tabs = panel->PageControl->tabBar();
        EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "the tabs are cut";
        EXPECT_TRUE(Unexpected.empty());
    }
};

TEST_F(GermanPanel, StartedInGermanTheJogPagesButtonsAreReadWhole)
{
    ExpectJogPageReadWhole(true);
}

TEST_F(GermanPanel, GermanChosenWithThePanelOpenWidensIt)
{
    ExpectJogPageReadWhole(false);
}

// A mouse button on the readout picks its colours through the program's
// colour dialog, which shows the custom colours every colour dialog of the
// program keeps beside it and keeps the ones added there: the right button
// the background, the left the digits; both kept in the settings.
TEST_F(OperatorWindows, TheReadoutColoursComeFromTheProgramsColourDialog)
{
    std::ofstream(Dir.File("Tarnwick.col"), std::ios::binary) << "ColorA=0000FF\r\n";
    Start();
    TControlPanelStdForm *panel = OpenControlPanel();
    ASSERT_NE(panel, nullptr);
    // The background first, its colour added to the custom colours (in the
    // first place); then the digits, with that custom colour kept.
    const struct {
        Qt::MouseButton Button;
        const char *Chosen, *Key;
        int Value;
        QColor Kept;
        bool Add;
    } picks[] = {{Qt::RightButton, "#00ff00", "ReadOutPanelColor", 0x00FF00, QColor(255, 0, 0), true},
                 {Qt::LeftButton, "#0000ff", "ReadOutAxesColor", 0xFF0000, QColor(0, 255, 0), false}};
    for (const auto &p : picks) {
        SCOPED_TRACE(p.Key);
        bool shown = false;
        WhenModal([&](QWidget &Dialog) {
            shown = true;
            EXPECT_NE(qobject_cast<QColorDialog *>(&Dialog), nullptr) << "another dialog";
            EXPECT_EQ(QColorDialog::customColor(0), p.Kept) << "the kept colour";
            QLineEdit *html = nullptr;
            for (QLineEdit *e : Dialog.findChildren<QLineEdit *>())
                if (e->isVisible() && e->text().startsWith('#'))
                    html = e;
            ASSERT_NE(html, nullptr);
            DoubleClick(html);
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(p.Chosen);
            if (p.Add)
                Answer(Dialog, "Add to Custom Colors");
            Answer(Dialog, "OK");
        });
        Click(panel->ProgDisp, QPoint(5, 5), p.Button);
        WaitFor([&] { return shown; }, 1000);
        EXPECT_TRUE(shown) << "no colour dialog";
        Serve();
        EXPECT_EQ(Setting("ControlPanel", p.Key), std::to_string(p.Value));
        EXPECT_TRUE(panel->ProgDisp->styleSheet().contains(p.Chosen))
            << panel->ProgDisp->styleSheet().toStdString();
    }
    std::stringstream kept;
    kept << std::ifstream(Dir.File("Tarnwick.col"), std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str().substr(0, 15), "ColorA=00FF00\r\n") << kept.str();
    EXPECT_TRUE(Unexpected.empty());
}

// --- Names the settings files hold --------------------------------------------

class SettingsNames : public OperatorWindows {
protected:
    std::string Read(const std::string &File) const
    {
        std::stringstream text;
        text << std::ifstream(Dir.File(File), std::ios::binary).rdbuf();
        return text.str();
    }
};

// "Copy..." in the machine editor: a name that the machine list cannot
// hold as a key, or that would put the copy outside the machines folder, is
// refused with the editor's error and changes nothing; a plain one copies.
TEST_F(SettingsNames, TheMachineEditorCopiesOnlyUnderAUsableName)
{
    Start();
    const std::string listBefore = Read("Machines.ini");
    std::vector<std::string> errors;
    bool edited = false;
    WhenModal([this](QWidget &Dialog) {
        Type("orvellan");
        Answer(Dialog, "OK");
    });
    WhenModal([&](QWidget &Dialog) {
        auto &editor = dynamic_cast<TVis_form &>(Dialog);
        ExpectWindowFits(&editor);
        // One copy; a failed check ends it, never the editor (left open,
        // it would hold the test).
        auto copyAs = [&](const char *name) {
            SCOPED_TRACE(name);
            QList<QTreeWidgetItem *> found =
                editor.TV->findItems("BENCHMILL", Qt::MatchFixedString | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty());
            editor.TV->scrollToItem(found.first());
            const size_t before = errors.size();
            WhenModal([&, name](QWidget &Entry) {
                auto &entry = dynamic_cast<TData_entry &>(Entry);
                DoubleClick(entry.FileName);
                Key(Qt::Key_A, Qt::ControlModifier);
                Type(name);
                Answer(Entry, "OK");
            });
            if (std::string(name) != "MILL2")
                ExpectBox(errors, "OK");
            const QRect item = editor.TV->visualItemRect(found.first());
            EXPECT_TRUE(editor.TV->viewport()->rect().contains(item)) << "the machine's name is cut";
            RightClick(editor.TV->viewport(), item.center());
            QMenu *menu = OpenPopup();
            ASSERT_NE(menu, nullptr) << "no machine menu";
            PickFromPopup(menu, {"Copy..."});
            if (std::string(name) != "MILL2") {
                WaitFor([&] { return errors.size() > before; }, 1000);
                ForgetModalHandlers(); // the error's, when it never came
                ASSERT_EQ(errors.size(), before + 1);
                EXPECT_EQ(errors.back(), "Sorry Error in creating that name");
                EXPECT_EQ(Read("Machines.ini"), listBefore);
            }
        };
        // "../outside" aims at the folder above machines/: the test's own.
        for (const char *name : {"A=B", "[X]", "../outside", "MILL2"})
            copyAs(name);
        edited = true;
        CloseByFrame(&Dialog);
    });
    ChooseMenu({"Setup", "Setup Machine Parameters..."});
    ASSERT_TRUE(WaitFor([&] { return edited; }, 2000));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("outside.ini")));
    EXPECT_FALSE(std::filesystem::exists(Dir.File("machines/[X].ini")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("machines/MILL2.ini")));
    EXPECT_NE(Read("Machines.ini").find("MILL2="), std::string::npos);
    EXPECT_TRUE(Unexpected.empty());
}

// "Setup Machine Parameters..." with the main window on a 1024 x 768
// screen: the editor opens over the main window's middle, inside the
// screen with OK and "Change Password" in sight; its tree shows a picture
// on every node and the Feed section's keys are read whole.
TEST_F(SettingsNames, TheMachineEditorFitsA1024By768ScreenOverTheMainWindow)
{
    Start({"programs/demo.fnc"}, QSize(1000, 700));
    Form().move(0, 0);
    Serve();
    const QRect screen(0, 0, 1024, 768);
    ASSERT_TRUE(screen.contains(Form().frameGeometry())) << "the main window on the small screen";
    bool seen = false;
    WhenModal([this](QWidget &Dialog) {
        Type("orvellan");
        Answer(Dialog, "OK");
    });
    WhenModal([&](QWidget &Dialog) {
        auto &editor = dynamic_cast<TVis_form &>(Dialog);
        seen = true;
        ExpectWindowFits(&editor);
        EXPECT_TRUE(screen.contains(editor.frameGeometry()))
            << editor.frameGeometry().width() << " x " << editor.frameGeometry().height() << " at "
            << editor.frameGeometry().x() << ", " << editor.frameGeometry().y();
        for (QWidget *button : {static_cast<QWidget *>(editor.OKButton), static_cast<QWidget *>(editor.NewPass)}) {
            EXPECT_TRUE(button->isVisible());
            const QRect drawn(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(drawn)) << button->objectName().toStdString();
        }
        const QPoint middle = Form().frameGeometry().center() - editor.frameGeometry().center();
        EXPECT_LE(middle.manhattanLength(), 2) << "centred on the main window";
        QTreeWidgetItem *machine = editor.MachineNode("BENCHMILL");
        ASSERT_NE(machine, nullptr);
        QTreeWidgetItem *feed = editor.ChildNode(machine, "Feed");
        ASSERT_NE(feed, nullptr);
        for (QTreeWidgetItem *node : {editor.TV->topLevelItem(0)->child(0), machine, feed})
            EXPECT_FALSE(node->icon(0).isNull()) << node->text(0).toStdString() << " has no picture";
        editor.TV->scrollToItem(feed);
        Click(editor.TV->viewport(), editor.TV->visualItemRect(feed).center());
        int shown = 0;
        for (QLabel *label : editor.Labels) {
            if (!label->isVisible())
                continue;
            ++shown;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut";
        }
        EXPECT_GT(shown, 5);
        Answer(Dialog, "OK");
    });
    ChooseMenu({"Setup", "Setup Machine Parameters..."});
    ASSERT_TRUE(WaitFor([&] { return seen; }, 2000)) << ShownWindows();
    EXPECT_TRUE(Unexpected.empty());
}

// "Utility Properties": a title the [Menu Tools] keys cannot hold keeps
// "OK" disabled as a title already taken does; a plain one enables it.
TEST_F(SettingsNames, AUtilityTitleTheMenuKeysCannotHoldKeepsOKDisabled)
{
    Start();
    const std::string program = Dir.File("Tarnwick.ini"); // a file that exists
    bool closed = false;
    WhenModal([&](QWidget &Dialog) {
        auto &config = dynamic_cast<TMenuConfigTools &>(Dialog);
        WhenModal([&](QWidget &Properties) {
            auto &form = dynamic_cast<TToolPropForm &>(Properties);
            ExpectWindowFits(&form);
            Click(form.ProgramEdit);
            Type(QString::fromStdString(program));
            const struct {
                const char *Title;
                bool Ok;
            } titles[] = {{"Calc=2", false}, {"[Calc]", false}, {"My_Title tool", false},
                          {"Calc 2", true}};
            for (const auto &t : titles) {
                SCOPED_TRACE(t.Title);
                DoubleClick(form.TitleEdit);
                Key(Qt::Key_A, Qt::ControlModifier);
                Type(t.Title);
                EXPECT_EQ(form.OKBtn->isEnabled(), t.Ok);
            }
            Answer(Properties, "Cancel");
        });
        Click(config.AddBtn);
        Answer(Dialog, "Close");
        closed = true;
    });
    ChooseMenu({"Utilities", "Configure Utilities..."});
    EXPECT_TRUE(WaitFor([&] { return closed; }, 2000));
    EXPECT_EQ(Read("Tarnwick.ini").find("Calc"), std::string::npos);
    EXPECT_TRUE(Unexpected.empty());
}

// Save Project with no program loaded keeps the folder the file dialogs
// start in (an empty one would send them to the current directory).
TEST_F(SettingsNames, SaveProjectWithoutAProgramKeepsTheProgramFolder)
{
    const std::string folder = Dir.File("programs/");
    TIniFile(Dir.File("Tarnwick.ini")).WriteString("directories", "FNC Folder", folder);
    Start({});
    ASSERT_TRUE(Form().Engine()->ProgramFile().empty());
    FileAnswers = {Dir.File("job.prj")};
    ChooseMenu({"File", "Save Project..."});
    ASSERT_EQ(FileRequests.size(), 1u);
    EXPECT_EQ(FileRequests[0].InitialDir, folder);
    EXPECT_TRUE(std::filesystem::exists(Dir.File("job.prj")));
    EXPECT_EQ(Setting("directories", "FNC Folder"), folder);
    FileAnswers = {""};
    ChooseMenu({"File", "Open Project..."});
    ASSERT_EQ(FileRequests.size(), 2u);
    EXPECT_EQ(FileRequests[1].InitialDir, folder);
}

// A project opened while a program runs (paused) is refused with a box that
// says why: none of its keys comes under the held run.
TEST_F(SettingsNames, AProjectOpenedDuringARunIsRefusedWithItsReason)
{
    const std::string other = Dir.File("programs/other.fnc");
    std::ofstream(other, std::ios::binary) << "G00 X1\nM30\n";
    std::ofstream(Dir.File("job.prj"), std::ios::binary)
        << "[Data]\r\nFilename=" << other
        << "\r\nMachine Work Piece=G55\r\nSimulation Work Piece=G56\r\nMetric=0\r\n";
    Start();
    const std::string program = Form().Engine()->ProgramFile();
    const std::string machineBefore = Form().Engine()->WorkOffsets()->CurrentMOffset();
    const std::string simulationBefore = Form().Engine()->WorkOffsets()->CurrentSOffset();
    ClickToolbarButton("2D Simulation");
    // The run goes on inside the Start click, serving the operator's input
    // between its blocks: the operator pauses it, opens the project and
    // stops the run.
    TCycleState during = csStopped;
    std::string programThen;
    bool inch = true;
    std::string machineOffset, simulationOffset, box;
    QTimer::singleShot(0, [&] {
        ClickToolbarButton("pauseButton");
        during = Form().Engine()->RunState();
        FileAnswers = {Dir.File("job.prj")};
        WhenModal([&](QWidget &Window) {
            if (auto *message = qobject_cast<QMessageBox *>(&Window))
                box = message->text().toStdString();
            Answer(Window, "OK");
        });
        ChooseMenu({"File", "Open Project..."});
        Serve(100);
        programThen = Form().Engine()->ProgramFile();
        inch = Form().Engine()->Inch();
        machineOffset = Form().Engine()->WorkOffsets()->CurrentMOffset();
        simulationOffset = Form().Engine()->WorkOffsets()->CurrentSOffset();
        ClickToolbarButton("stopbutton");
    });
    ClickToolbarButton("startbutton");
    Serve(100);
    EXPECT_NE(during, csStopped) << "the run was not under way";
    EXPECT_EQ(programThen, program) << "the running program stays";
    EXPECT_FALSE(inch);
    EXPECT_EQ(machineOffset, machineBefore);
    EXPECT_EQ(simulationOffset, simulationBefore);
    EXPECT_TRUE(FileRequests.empty()) << "no project was asked for";
    EXPECT_NE(box.find("Rewind first"), std::string::npos) << box;
}

} // namespace
} // namespace orv::test
