// What the operator set up is what the machine uses: a tool library entry
// or a work offset that does not read stops the run before the machine
// moves; the billet a program sets stays through its work offset; the
// shipped demo changes tools clear of the plate; the tool in the spindle
// stays in the library. Tarnwick driven through real input on a copy of
// data/ whose files each case breaks the way an operator does.
#include "shell/tests/user/TarnwickUser.h"

#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCtls.h"
#include "engine/chain/BasicOutput.h"
#include "engine/form/base.h"
#include "engine/form/ui/EngineWindows.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "fanuc/ui/Fanuc21Form.h"
#include "fanuc/ui/FanucLedButton.h"
#include "machine/BasicMachine.h"
#include "machine/ControlPanelStd.h"
#include "machine/Machine_Tooling.h"
#include "machine/Work_piece_offset.h"
#include "machine/convert.h"
#include "machine/ui/ControlPanelStdForm.h"
#include "machine/ui/MachProbDialog.h"
#include "machine/ui/tooling_form.h"
#include "platform/IniFile.h"
#include "platform/ui/MdiHost.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace orv::test {
namespace {

std::string FileText(const std::string &Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string &Name, const std::string &Text)
{
    std::ofstream(Name, std::ios::binary) << Text;
}

// Text with the first From replaced by To; the test fails when From is not there.
std::string Replaced(std::string Text, const std::string &From, const std::string &To)
{
    const size_t at = Text.find(From);
    EXPECT_NE(at, std::string::npos) << From;
    if (at != std::string::npos)
        Text.replace(at, From.size(), To);
    return Text;
}

class OperatorData : public TarnwickUser {
protected:
    // The file of the copied data folder with From replaced by To.
    void Break(const std::string &File, const std::string &From, const std::string &To)
    {
        WriteText(Dir.File(File), Replaced(FileText(Dir.File(File)), From, To));
    }
    TBaseForm &Engine() const { return *Form().Engine(); }
    TForm2D *Drawing() const
    {
        auto *draw = dynamic_cast<TDraw_2D *>(Engine().Output(slot2D));
        return draw ? draw->Window() : nullptr;
    }
    // Lines (from 1) of the program the 2D view has drawn something of.
    std::vector<int> DrawnLines() const
    {
        std::vector<int> lines;
        if (TForm2D *drawing = Drawing())
            for (const auto &element : drawing->Elements())
                lines.push_back(element.LineNumber);
        return lines;
    }
    // The next modal window's texts: a message box's text, or the machine
    // error dialog's message and details; answered with OK.
    void KeepNextBox(std::vector<std::string> &Texts)
    {
        WhenModal([this, &Texts](QWidget &Window) {
            if (auto *box = qobject_cast<QMessageBox *>(&Window)) {
                Texts.push_back(box->text().toStdString());
                Answer(Window, "OK");
            } else if (auto *problem = qobject_cast<TMachProbDlg *>(&Window)) {
                ExpectWindowFits(problem);
                Texts.push_back(problem->windowTitle().toStdString() + " | " +
                                problem->Panel1->text().toStdString() + " | " +
                                problem->DetailsLabel->text().toStdString());
                Click(problem->OKBtn);
            } else {
                Texts.push_back("unexpected: " + Window.windowTitle().toStdString());
                CloseByFrame(&Window);
            }
        });
    }
    // Start clicked; the run goes until it ends or stops.
    void Run()
    {
        bool ran = false;
        const auto toForm = Engine().OnCycleStateChanged;
        Engine().OnCycleStateChanged = [&](TObject *Sender) {
            ran = ran || Engine().RunState() == csRunning;
            toForm(Sender);
        };
        ClickToolbarButton("startbutton");
        WaitFor([&] { return ran && Engine().RunState() == csStopped; }, 60000);
        Engine().OnCycleStateChanged = toForm;
        ForgetModalHandlers();
    }
};

bool Contains(const std::string &Text, const std::string &Part)
{
    return Text.find(Part) != std::string::npos;
}

// "Tool Length offset=63,8" for the demo's drill in position 4: at N110
// the run stops before the drill goes in, with the machine error naming
// the file, the tool and the key; tool 1 and its offset stay in the
// spindle and nothing after N110 is drawn. Start again stops again at the
// change (the block that asked for it is not forgotten); once the file is
// mended, Start changes the drill in and the demo runs to its end.
TEST_F(OperatorData, AToolWhoseLibraryValuesDoNotReadIsNotChangedIn)
{
    Break("Tarnwick.MTD", "Tool Length offset=63.8", "Tool Length offset=63,8");
    Start();
    ClickToolbarButton("2D Simulation");
    TMachine_Tooling &tooling = *Engine().Tooling();
    ASSERT_EQ(tooling.CurrentTool(), 1);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        std::vector<std::string> boxes;
        KeepNextBox(boxes);
        Run();
        ASSERT_EQ(boxes.size(), 1u) << "no box at the change";
        const std::string &box = boxes[0];
        EXPECT_TRUE(Contains(box, "Toolchange Error")) << box;
        EXPECT_TRUE(Contains(box, "Tool 4 is not changed in")) << box;
        EXPECT_TRUE(Contains(box, Dir.File("Tarnwick.MTD"))) << box;
        EXPECT_TRUE(Contains(box, "Tool \"Drill 5\", \"Tool Length offset\" = \"63,8\" is not a number"))
            << box;
        EXPECT_EQ(tooling.CurrentTool(), 1);
        EXPECT_DOUBLE_EQ(tooling.CurrentLengthOffset, 41.2) << "tool 1's H stays";
        EXPECT_DOUBLE_EQ(Engine().Convertor()->ToolLength, 41.2);
        EXPECT_EQ(Form().ModalLabel(25)->text().toStdString(), "T1") << "the tool in the spindle";
        const std::vector<int> drawn = DrawnLines();
        ASSERT_FALSE(drawn.empty());
        EXPECT_LT(*std::max_element(drawn.begin(), drawn.end()), 15) << "nothing after N110 ran";
        EXPECT_TRUE(ToolbarButton("startbutton")->isEnabled());
    }

    Break("Tarnwick.MTD", "Tool Length offset=63,8", "Tool Length offset=63.8");
    std::vector<std::string> boxes;
    KeepNextBox(boxes);
    Run();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(tooling.CurrentTool(), 4);
    EXPECT_DOUBLE_EQ(tooling.CurrentLengthOffset, 63.8);
    const std::vector<int> drawn = DrawnLines();
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), 17) != drawn.end()) << "the second hole";
    EXPECT_TRUE(Unexpected.empty());
}

// A work offset that does not read or is not in the file, selected by the
// program: the offsets name it, and the run stops there before any move, in
// the offset that was current; Start again stops again.
struct TBrokenOffset {
    const char *Name;
    const char *From, *To;    // in Tarnwick.MOL
    const char *Program;      // written as programs/case.fnc; null: the demo
    const char *Message;      // a line of the box
    int Line;                 // the program line (from 1) that selects it
};

const TBrokenOffset BrokenOffsets[] = {
    {"G55 with a comma", "Z=-85.5", "Z=1,5",
     "%\nO2000\nN10 G21 G17 G90\nN20 G55\nN30 G00 X10 Y10 Z5\nN40 G01 Z-1 F100\nN50 M30\n%\n",
     "[G55] \"Z\" = \"1,5\" is not a number; this offset is not used", 4},
    {"G54 with letters", "X=150", "X=abc", nullptr,
     "[G54] \"X\" = \"abc\" is not a number; this offset is not used", 5},
    {"G55 renamed", "[G55]", "[G5 5]",
     "%\nO2000\nN10 G21 G17 G90\nN20 G55\nN30 G00 X10 Y10 Z5\nN40 G01 Z-1 F100\nN50 M30\n%\n",
     "[G55] is not in the file; this offset is not used", 4},
};

class BrokenOffset : public OperatorData,
                     public ::testing::WithParamInterface<TBrokenOffset> {};

TEST_P(BrokenOffset, AWorkOffsetThatDoesNotReadStopsTheRunBeforeItMoves)
{
    const TBrokenOffset &row = GetParam();
    Break("Tarnwick.MOL", row.From, row.To);
    std::string program = "programs/demo.fnc";
    if (row.Program) {
        program = "programs/case.fnc";
        WriteText(Dir.File(program), row.Program);
    }
    TIniFile settings(Dir.File("Tarnwick.ini"));
    settings.WriteString("Default Settings", "Machine Offset", "G59");
    settings.WriteString("Default Settings", "Simulation Offset", "G59");
    Start({program});
    ClickToolbarButton("2D Simulation");
    ASSERT_EQ(Engine().WorkOffsets()->CurrentMOffset(), "G59");

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        std::vector<std::string> boxes;
        KeepNextBox(boxes);
        Run();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(Contains(boxes[0], Dir.File("Tarnwick.MOL"))) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], row.Message)) << boxes[0];
        EXPECT_TRUE(DrawnLines().empty()) << "no move ran";
        EXPECT_EQ(Engine().WorkOffsets()->CurrentMOffset(), "G59");
        EXPECT_EQ(Engine().Convertor()->OffsetX, 0) << "G59's place";
        if (start == 1)
            EXPECT_EQ(Engine().CurrentLine(), row.Line) << "stopped where it selects";
    }
    EXPECT_TRUE(Unexpected.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenOffset, ::testing::ValuesIn(BrokenOffsets),
                         [](const auto &Info) {
                             std::string name = Info.param.Name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A [G54] that does not read at start-up, named by the settings for the
// machine, the simulation or both: one box says so, naming the file and
// the value; the program comes up without that offset and with the other
// one the settings name.
TEST_F(OperatorData, AWorkOffsetThatDoesNotReadAtStartUpIsReportedOnce)
{
    Break("Tarnwick.MOL", "X=150", "X=abc");
    const struct {
        const char *Name, *Machine, *Simulation;
        const char *MachineShown, *SimulationShown; // the offsets selected then
    } rows[] = {
        {"both", "G54", "G54", "", ""},
        {"the machine's", "G54", "G55", "", "G55"},
        {"the simulation's", "G55", "G54", "G55", "G55"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TIniFile settings(Dir.File("Tarnwick.ini"));
        settings.WriteString("Default Settings", "Machine Offset", row.Machine);
        settings.WriteString("Default Settings", "Simulation Offset", row.Simulation);
        std::vector<std::string> boxes;
        KeepNextBox(boxes);
        KeepNextBox(boxes);
        Start();
        Serve(500);
        ForgetModalHandlers();
        ASSERT_EQ(boxes.size(), 1u) << boxes.back();
        EXPECT_TRUE(Contains(boxes[0], Dir.File("Tarnwick.MOL"))) << boxes[0];
        EXPECT_TRUE(Contains(boxes[0], "[G54] \"X\" = \"abc\" is not a number; this offset is not used"))
            << boxes[0];
        EXPECT_EQ(Engine().WorkOffsets()->CurrentMOffset(), row.MachineShown);
        EXPECT_EQ(Engine().WorkOffsets()->CurrentSOffset(), row.SimulationShown);
        EndProgram();
    }
    EXPECT_TRUE(Unexpected.empty());
}

// A program's BILLET before its G54, as the header wizard writes it: the
// 2D view keeps the program's 100 x 80 through the work-offset change,
// at the offset's place; a rewind and a program without BILLET give the
// main window's default billet again.
TEST_F(OperatorData, AWorkOffsetChangeKeepsTheBilletTheProgramSet)
{
    WriteText(Dir.File("programs/billet.fnc"),
              "%\nO3000\n[BILLET X100 Y80 Z15]\nN10 G21 G17 G90\nN20 G54\n"
              "N30 G00 X10 Y10 Z5\nN40 G01 Z-1 F100\nN50 M30\n%\n");
    Start({"programs/billet.fnc"});
    ClickToolbarButton("2D Simulation");
    auto *draw = dynamic_cast<TDraw_2D *>(Engine().Output(slot2D));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->BilletYSize, 100) << "the default billet before the run";
    Run();
    EXPECT_EQ(draw->BilletXSize, 100);
    EXPECT_EQ(draw->BilletYSize, 80);
    EXPECT_EQ(draw->BilletZSize, 15);
    EXPECT_EQ(Engine().WorkOffsets()->CurrentMOffset(), "G54");
    EXPECT_TRUE(Unexpected.empty());
}

// --- Block search ----------------------------------------------------------------

class BlockSearch : public OperatorData {
protected:
    TEditorForm *Editor() const { return Form().findChild<TEditorForm *>(); }
    // Line Line (from 0) of the editor clicked a few characters in.
    void ClickLine(int Line)
    {
        TEditorForm *editor = Editor();
        ASSERT_NE(editor, nullptr);
        QTextCursor cursor(editor->RichEdit()->document()->findBlockByNumber(Line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        Click(editor->RichEdit()->viewport(), editor->RichEdit()->cursorRect(cursor).center());
    }
};

// The demo searched to line 12 (N80 G01 X20 Y60) with the 2D view on,
// after the moves to Z-1, the feed F300 and the change to T1 (M06): the
// window shows that modal state and the 2D view has drawn the path up to
// the target. Stopped there and started again without Block Search, the run
// goes on from the target with that state to the program's end.
TEST_F(BlockSearch, TheRestartWindowShowsTheModalStateAtTheTarget)
{
    Start();
    ShowAllToolbarButtons();
    ClickToolbarButton("2D Simulation");
    ClickToolbarButton("Block Search");
    auto *restart = dynamic_cast<TBlockSearchForm *>(WindowTitled("NC Program Restart"));
    ASSERT_NE(restart, nullptr) << ShownWindows();
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->LineText(11), "N80 G01 X20 Y60");
    ClickLine(11);
    EXPECT_EQ(restart->TargetBlock->text().toStdString(), "12");
    ClickToolbarButton("startbutton");
    WaitFor([this] {
        auto *search = dynamic_cast<TBlockSearchForm *>(WindowTitled("NC Program Restart"));
        return search && search->BlockNo->text() == "12";
    });
    restart = dynamic_cast<TBlockSearchForm *>(WindowTitled("NC Program Restart"));
    ASSERT_NE(restart, nullptr) << ShownWindows();
    EXPECT_EQ(restart->BlockNo->text().toStdString(), "12");
    EXPECT_EQ(restart->TargetBlock->text().toStdString(), "12");
    EXPECT_EQ(restart->Gval->text().toStdString(), "1");
    EXPECT_EQ(restart->XVal->text().toStdString(), "20.000");
    EXPECT_EQ(restart->YVal->text().toStdString(), "60.000");
    EXPECT_EQ(restart->ZVal->text().toStdString(), "-1.000");
    EXPECT_EQ(restart->FVal->text().toStdString(), "300.000");
    EXPECT_EQ(restart->TVal->text().toStdString(), "1");
    EXPECT_EQ(restart->MVal->text().toStdString(), "6");
    std::vector<int> drawn = DrawnLines();
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), 9) != drawn.end())
        << "the 2D view drew N50 before the target";

    // The restart: Stop, Block Search released, Start goes on from the target.
    ClickToolbarButton("stopbutton");
    ClickToolbarButton("Block Search");
    Run();
    drawn = DrawnLines();
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), 13) != drawn.end()) << "N90 after the target";
    EXPECT_TRUE(std::find(drawn.begin(), drawn.end(), 17) != drawn.end()) << "the second hole";
    EXPECT_EQ(Engine().Tooling()->CurrentTool(), 4) << "the restarted run changed to the drill";
    EXPECT_TRUE(Unexpected.empty());
}

// --- The machine ---------------------------------------------------------------

class OnTheMachine : public OperatorData {
protected:
    // The Control Panel from the Machine button, tool 1 put in, the
    // machine marked homed and its Auto page chosen by its tab.
    TControlPanelStdForm *OpenInAuto()
    {
        WhenModal([this](QWidget &Box) { Answer(Box, "OK"); });
        ClickToolbarButton("Machine");
        WaitFor([this] { return WindowTitled("Control Panel") != nullptr; }, 1000);
        auto *panel = dynamic_cast<TControlPanelStdForm *>(WindowTitled("Control Panel"));
        if (!panel || !WaitFor([&] { return panel->BothHome->isEnabled(); }, 2000))
            return nullptr;
        DoubleClick(panel->SecretHome);
        Serve(100);
        QTabBar *tabs = panel->PageControl->tabBar();
        Click(tabs, tabs->tabRect(pgAuto).center());
        return WaitFor([this] { return Engine().Machine()->Mode == modeAuto; }, 1000) ? panel
                                                                                       : nullptr;
    }
    // Where the tool's tip stands in the program's coordinates (mm): the
    // machine's position less the work offset and the tool's length.
    double TipZ() const
    {
        TMachinePosition p;
        Engine().Machine()->GetPosition(p);
        Engine().Convertor()->FromMachine(p);
        Extended x = p.X, y = p.Y, z = p.Z;
        Engine().Convertor()->RemoveOffsets(x, y, z);
        return double(z);
    }
};

// The shipped demo on the simulated machine: at each manual tool change
// the machine stands still while the tool changes, so the tip of the new
// tool (22.6 mm longer for the drill) stands where the Z before the change
// and the new length put it. Every change leaves it above the plate's top.
TEST_F(OnTheMachine, TheDemoChangesEachToolClearOfThePlate)
{
    Start();
    TControlPanelStdForm *panel = OpenInAuto();
    ASSERT_NE(panel, nullptr) << ShownWindows();
    TMachine_Tooling &tooling = *Engine().Tooling();
    std::vector<std::pair<int, double>> tips; // tool, tip Z just after its change
    int lastTool = tooling.CurrentTool();
    Loop.BeforeTurn = [&] {
        if (tooling.CurrentTool() != lastTool) {
            lastTool = tooling.CurrentTool();
            tips.emplace_back(lastTool, TipZ());
        }
    };
    WhenModal([this](QWidget &Box) { Answer(Box, "OK"); }); // the drill put in
    ClickToolbarButton("startbutton");
    EXPECT_TRUE(WaitFor([&] { return ToolbarButton("rewindbutton")->isEnabled(); }, 600000));
    Loop.BeforeTurn = nullptr;
    ASSERT_FALSE(tips.empty()) << "no tool change";
    EXPECT_EQ(tips.back().first, 4);
    for (const auto &[tool, z] : tips)
        EXPECT_GT(z, 0) << "the tip of tool " << tool << " after its change";
    EXPECT_EQ(panel->ProgValues[2]->text().toStdString(), "5.000") << "the demo ends at Z5";
    EXPECT_TRUE(Unexpected.empty());
}

// An operator file's value of the right form that puts the demo's first
// move outside the bench mill's travel (Z -130..0, X 0..310): the run on
// the machine stops with "Move Exceeds Limits", its message naming the
// axis, the machine file's limit and the file and key whose value put the
// move there, in the language the program runs in; the machine never moved.
TEST_F(OnTheMachine, AValueThatPutsAMoveOutsideTheTravelIsNamedInTheLimitStop)
{
    const struct {
        const char *Name;
        const char *File, *From, *To;
        int Language;
        std::vector<std::string> Told; // in the message, in this order
        int Axis;                      // the axis the stopped move would take out: 0 X, 2 Z
    } rows[] = {
        {"the slot drill's length", "Tarnwick.MTD", "Tool Length offset=41.2",
         "Tool Length offset=200", 0,
         {"Machine Error: Move Exceeds Limits: Z135.000 is above \"Travel Z+\" = 0.000 in ",
          "BENCHMILL.ini", " (tool 1 \"Slot Drill 3\": \"Tool Length offset\" = 200.000 in ",
          "Tarnwick.MTD)"},
         2},
        {"G54's X, in German", "Tarnwick.MOL", "X=150", "X=500", 1,
         {"X520.000 liegt \xC3\xBC" "ber \"Travel X+\" = 310.000 in ", "BENCHMILL.ini",
          " (Nullpunkt [G54] \"X\" = 500.000 in ", "Tarnwick.MOL)"},
         0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EndProgram();
        Break(row.File, row.From, row.To);
        TIniFile(Dir.File("Tarnwick.ini"))
            .WriteInteger("Default Settings", "PrimaryLanguage", row.Language);
        Start();
        ASSERT_NE(OpenInAuto(), nullptr) << ShownWindows();
        TMachinePosition before;
        Engine().Machine()->GetPosition(before);
        std::vector<std::string> boxes;
        KeepNextBox(boxes);
        Run();
        ASSERT_EQ(boxes.size(), 1u) << "no stop at the move";
        size_t at = 0;
        for (const std::string &part : row.Told) {
            const size_t found = boxes[0].find(part, at);
            EXPECT_NE(found, std::string::npos) << "\"" << part << "\" not in: " << boxes[0];
            at = found == std::string::npos ? at : found + part.size();
        }
        TMachinePosition after;
        Engine().Machine()->GetPosition(after);
        EXPECT_EQ(row.Axis == 0 ? after.X : after.Z, row.Axis == 0 ? before.X : before.Z)
            << "the machine went out along the axis";
        Break(row.File, row.To, row.From);
    }
    EXPECT_TRUE(Unexpected.empty());
}

// --- The tool library ------------------------------------------------------------

// The tool in the spindle with its in-use flag cleared ("Clear Tool in Use
// Flag") is still not deleted: "Delete Tool" gives message 15 and the
// library keeps it; a tool not in the spindle is deleted as before.
TEST_F(OperatorData, TheToolInTheSpindleCannotBeDeleted)
{
    Start();
    ASSERT_EQ(Engine().Tooling()->CurrentTool(), 1);
    ClickToolbarButton("Tool Library");
    auto *library = dynamic_cast<TTooling_setup_form *>(WindowTitled("Tooling Library"));
    ASSERT_NE(library, nullptr) << ShownWindows();
    QTreeWidget *tree = library->Tree();
    const auto menuOn = [&](const QString &Tool, const QStringList &Item) {
        const QList<QTreeWidgetItem *> found = tree->findItems(Tool, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << Tool.toStdString();
        tree->scrollToItem(found.first());
        RightClick(tree->viewport(), tree->visualItemRect(found.first()).center());
        ASSERT_NE(OpenPopup(), nullptr);
        PickFromPopup(OpenPopup(), Item);
    };
    const auto inLibrary = [this](const char *Tool) {
        return TIniFile(Dir.File("Tarnwick.MTD")).SectionExists(Tool);
    };
    struct {
        const char *Tool;
        bool Kept;
    } rows[] = {{"Slot Drill 3", true}, {"End Mill 6", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Tool);
        menuOn(row.Tool, {"Clear Tool in Use Flag"});
        std::vector<std::string> boxes;
        KeepNextBox(boxes);
        menuOn(row.Tool, {"Delete Tool"});
        Serve();
        ForgetModalHandlers();
        EXPECT_EQ(inLibrary(row.Tool), row.Kept);
        EXPECT_EQ(boxes, row.Kept ? std::vector<std::string>{"This tool can not be delete as it in use by the machine"}
                                  : std::vector<std::string>{});
    }
    EXPECT_TRUE(Unexpected.empty());
}

// --- The stations' help -----------------------------------------------------------

// Help mode on both stations: every key of the keypad and every operator
// button clicked opens a topic of the station's own help page, beside its
// help file, at an anchor the page has; no "help file was not found".
TEST_F(OperatorData, EveryKeyAndButtonOfTheStationsHasItsHelpTopic)
{
    std::vector<std::string> opened;
    SetDocumentOpener([&](const std::string &Path) {
        opened.push_back(Path);
        return true;
    });
    Start();
    const struct {
        const char *Item, *Title, *Page;
        int Help;
    } stations[] = {{"Fanuc 21i", "Fanuc 21i MA", "FanucHelp.htm", 42},
                    {"Fanuc 0M", "Fanuc OM", "FanucOM.htm", 30}};
    for (const auto &s : stations) {
        SCOPED_TRACE(s.Item);
        WhenModal([this](QWidget &Box) { Answer(Box, "OK"); }); // the first tool put in
        ChooseMenu({"File", "Source", s.Item});
        Serve();
        ForgetModalHandlers();
        auto *station = dynamic_cast<fanuc::TFanuc21Form *>(WindowTitled(s.Title));
        ASSERT_NE(station, nullptr) << ShownWindows();
        const std::string page = FileText(Dir.File(s.Page));
        ASSERT_FALSE(page.empty()) << s.Page << " is shipped";
        std::vector<QWidget *> controls;
        for (size_t k = 0; k < station->KeypadKeys().size(); ++k)
            if (int(k) != s.Help)
                controls.push_back(station->KeypadKeys()[k]);
        for (fanuc::TLedButton *button : station->OperatorButtons())
            controls.push_back(button);
        Click(station->KeypadKeys()[s.Help]); // help mode on
        for (QWidget *control : controls) {
            opened.clear();
            Unexpected.clear();
            Click(control);
            Serve();
            const std::string name = control->toolTip().toStdString() +
                                     (dynamic_cast<fanuc::TLedButton *>(control)
                                          ? static_cast<fanuc::TLedButton *>(control)->Text1.toStdString()
                                          : std::string());
            EXPECT_TRUE(Unexpected.empty()) << name << ": " << Unexpected.front();
            if (opened.empty()) // a key without a function of its own asks nothing
                continue;
            const std::string &path = opened.back();
            const size_t hash = path.find('#');
            ASSERT_NE(hash, std::string::npos) << name << ": " << path;
            EXPECT_EQ(path.substr(0, hash), Dir.File(s.Page)) << name;
            EXPECT_TRUE(Contains(page, "id=\"" + path.substr(hash + 1) + "\""))
                << name << " has no topic " << path.substr(hash + 1);
        }
        Click(station->KeypadKeys()[s.Help]); // help mode off
    }
    SetDocumentOpener(nullptr);
}

} // namespace
} // namespace orv::test
