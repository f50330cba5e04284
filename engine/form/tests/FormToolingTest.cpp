// The engine form's tooling: a G41 contour through ncrun with the settings'
// tool files, an M06 tool change reaching the 2D output with the tool's
// diameter and the converter with its length offset, a missing tool put in
// through the machine-tooling window, a rewound incremental program with
// arcs that runs the same twice, and the work offsets that G54 to G59
// blocks select.

#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/Draw_2D.h"
#include "engine/view2d/ElementList.h"
#include "engine/view2d/View2dGeometry.h"
#include "platform/NumberText.h"
#include "engine/form/tests/FormDraw2DHost.h"
#include "engine/form/tests/FormEngine.h"
#include "engine/form/tests/NcrunProcess.h"
#include "engine/view2d/tests/View2dFixture.h"
#include "machine/BasicMachine.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/SettingsPassword.h"
#include "machine/Tooling_lib.h"
#include "machine/Work_piece_offset.h"
#include "machine/convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

using test::ReadFile;

const std::string Fixtures = std::string(ORV_SOURCE_DIR) + "/engine/form/tests/data/";

TEST(FormToolingNcrun, G41ContourRunsWithTheCurrentToolsDiameter)
{
    test::TTempDir Temp;
    std::string settings = test::CopyFixtureSettings(Temp, Fixtures);
    test::TNcrunResult r =
        test::RunNcrun(Temp, "--settings '" + settings + "' contour_g41.fnc", Fixtures);
    ASSERT_NE(r.Status, -1) << "ncrun exits";
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, ReadFile(Fixtures + "contour_g41.records"));
}

// An engine whose folder holds the tool files before the form is made, with
// a real 2D output (drawing into a recording view) in slot 0.
class FormTooling : public ::testing::Test {
protected:
    using THost = test::TDraw2DHost;
    FormTooling()
    {
        test::WriteToolFiles(Folder);
        Engine = std::make_unique<TBaseForm>(Host);
        Host.SetEngine(Engine.get());
        Engine->FormCreate();
        Engine->OnHandOut = [this](const TCNC_data &Data) {
            Lines.push_back(RecordLine(Data));
        };
    }
    ~FormTooling() override { Engine.reset(); }
    void Load(const std::string &Name, const std::string &Text)
    {
        ASSERT_TRUE(test::LoadProgram(*Engine, Folder.Write(Name, Text)));
    }
    test::TFormFolder Folder;
    THost Host;
    std::unique_ptr<TBaseForm> Engine;
    std::vector<std::string> Lines;
};

TEST_F(FormTooling, ToolFilesLoadWithoutAskingAndToolOneIsInTheSpindle)
{
    ASSERT_NE(Engine->Tooling(), nullptr);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 1);
    EXPECT_DOUBLE_EQ(Engine->Tooling()->CurrentDiameter, 10.0);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 25.5) << "tool 1's length offset";
    EXPECT_EQ(Host.ModalLabel(25), "T1");
    EXPECT_TRUE(Folder.Messages.Log().empty());
}

TEST_F(FormTooling, UnitsReachTheChangerTheLibraryAndTheOffsets)
{
    Engine->SetUnits(true);
    EXPECT_EQ(Engine->Tooling()->Units(), Inch);
    EXPECT_EQ(Engine->Tooling()->ToolLibrary()->Units, Inch);
    EXPECT_EQ(Engine->WorkOffsets()->Units(), Inch);
    Engine->SetUnits(false);
    EXPECT_EQ(Engine->Tooling()->Units(), Metric);
    EXPECT_EQ(Engine->WorkOffsets()->Units(), Metric);
}

// "Edit Tooling Now": the output asks for the machine-tooling window and
// waits; the operator puts the ball nose at position 3 there, and the run
// goes on with it.
TEST_F(FormTooling, MissingToolIsPutInThroughTheMachineToolingWindow)
{
    Load("missing.fnc", "G21 G90 G17\nG00 X0 Y0 Z5\nT3 M06\nG01 X10 F100\nM30\n");
    Host.ClickButton(TMainButton::Output2D);
    Folder.Messages.Answer("Yes");
    Folder.Loop.Hook = [this] {
        if (Host.MachineToolingShown == 1 && !Engine->Tooling()->HasTool(3))
            TDIniFile(Folder.File("Tools.MTF")).WriteString("Tool3", "Tool Name", "Ball Nose 4");
    };
    Host.ClickButton(TMainButton::Start);
    Folder.Loop.Hook = nullptr;
    ASSERT_FALSE(Folder.Messages.Log().empty());
    EXPECT_EQ(Folder.Messages.Log()[0].Text, "Failed to Find a valid Tool-3\nEdit Tooling Now");
    EXPECT_EQ(Host.MachineToolingShown, 1);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 3);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 40.75);
    EXPECT_EQ(Engine->RunState(), csStopped);
    EXPECT_FALSE(Lines.empty());
}

// The 2D window pressed in a pause of a run (the first time, or again once
// its release was freed) joins the run: its path goes on from where the
// tool stands, in the colour and diameter of the tool in the spindle, not
// as a band from X0 Y0 in black with no tool.
TEST_F(FormTooling, TwoDWindowPressedInAPauseDrawsOnFromTheTool)
{
    Load("pause.fnc", "G21 G90 G17\nT2 M06\nG00 X30 Y20 Z5\nG01 Z-1 F100\nG01 X50\n"
                      "G01 Y40\nM30\n");
    Host.Set3DChoice(Choice3DSimulationControl, true);
    Host.ClickButton(TMainButton::Output3D);
    Host.ClickButton(TMainButton::SingleBlock);
    int handed = 0;
    bool pressed = false;
    Engine->OnHandOut = [&](const TCNC_data &Data) { handed = Data.LineNumber; };
    Folder.Loop.Hook = [&] {
        if (Engine->RunState() != csPaused)
            return;
        if (!pressed && handed == 4) {
            pressed = true;
            Host.ClickButton(TMainButton::Output2D);
        }
        Engine->CycleStart();
    };
    Host.ClickButton(TMainButton::Start);
    Folder.Loop.Hook = nullptr;
    ASSERT_TRUE(pressed);
    auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
    ASSERT_NE(draw, nullptr);
    TTool_data tool;
    Engine->Tooling()->GetToolData(2, tool);
    const std::vector<TDD_Type> drawn(draw->Window()->Elements().begin(),
                                      draw->Window()->Elements().end());
    ASSERT_EQ(drawn.size(), 2u) << "G01 X50 and G01 Y40";
    EXPECT_EQ(drawn[0].LineNumber, 5);
    EXPECT_NEAR(std::min(drawn[0].StartX, drawn[0].EndX), 30, 1e-6) << "from where it stood";
    EXPECT_NEAR(std::max(drawn[0].StartX, drawn[0].EndX), 50, 1e-6);
    EXPECT_NEAR(drawn[0].StartY, drawn[0].EndY, 1e-6);
    EXPECT_NEAR(drawn[0].StartZ, -1, 1e-6);
    for (const TDD_Type &e : drawn) {
        EXPECT_EQ(e.Colour, tool.Colour);
        EXPECT_DOUBLE_EQ(e.CutterRadius, tool.Diameter / 2);
    }
}

TEST_F(FormTooling, ToolChangeReachesTheOutputWithThatToolsDiameter)
{
    Load("change.fnc", "G21 G90 G17\nG00 X0 Y0 Z5\nT2 M06\nG01 X10 F100\nM30\n");
    Host.ClickButton(TMainButton::Output2D);
    auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Tooling, Engine->Tooling());
    Host.ClickButton(TMainButton::Start);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 2);
    EXPECT_DOUBLE_EQ(Engine->Tooling()->CurrentDiameter, 6.0);
    EXPECT_DOUBLE_EQ(draw->ToolDiameter, 6.0);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 31.25) << "tool 2's length offset";
    // At exit the settings keep the changer file, and the changer file the
    // tool in the spindle: the settings hold no second copy of it.
    Engine->FormDestroy();
    TDIniFile settings(MainIniPath());
    EXPECT_FALSE(settings.ValueExists("Tooling", "Last Tool"));
    EXPECT_EQ(settings.ReadString("Tooling", "Tool File Name", ""), Folder.File("Tools.MTF"));
    EXPECT_EQ(TDIniFile(Folder.File("Tools.MTF")).ReadInteger("Global", "Current Tool", 0), 2);
}

// "Setup Machine Parameters" applied again: the tool in the spindle (and
// its length offset) stays, whatever tool the last session ended with.
TEST_F(FormTooling, ApplyingTheMachineDataKeepsTheToolInTheSpindle)
{
    Load("change.fnc", "G21 G90 G17\nG00 X0 Y0 Z5\nT2 M06\nG01 X10 F100\nM30\n");
    Host.ClickButton(TMainButton::Output2D);
    Host.ClickButton(TMainButton::Start);
    ASSERT_EQ(Engine->Tooling()->CurrentTool(), 2);
    int editorShown = 0;
    SetPasswordDialog([](int) { return 1; });
    const auto editor = TRead_Machinedata_file::EditorWindow;
    TRead_Machinedata_file::EditorWindow = [&editorShown](TRead_Machinedata_file &, bool) {
        ++editorShown;
    };
    Engine->SetupClick();
    TRead_Machinedata_file::EditorWindow = editor;
    SetPasswordDialog(nullptr);
    EXPECT_EQ(editorShown, 1);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 2);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 31.25) << "tool 2's length offset";
    EXPECT_EQ(Host.ModalLabel(25), "T2");
}

TEST_F(FormTooling, RewoundIncrementalArcsRunTheSameTwice)
{
    Load("incremental_arcs.fnc", ReadFile(Fixtures + "incremental_arcs.fnc"));
    Host.ClickButton(TMainButton::Output2D);
    Host.ClickButton(TMainButton::Start);
    std::vector<std::string> first = Lines;
    ASSERT_GT(first.size(), 5u);
    Lines.clear();
    Engine->CycleRewind();
    Host.ClickButton(TMainButton::Start);
    EXPECT_EQ(Lines, first);
}

// A run stopped at X20 Y20, then a program beginning with an arc: the
// engine computes the arc from X0 Y0, where every run starts, and the 2D
// output draws it from there too, after a new program was opened as after
// a rewind of the same one.
TEST_F(FormTooling, TheDrawingStartsWhereTheEngineStarts)
{
    const char *stopsAtN40 = "N10 G21 G90 G00 X0 Y0\nN20 G01 X10 F100\nN40 G01 X20 Y20\n"
                             "N50 G01 X30\nM30\n";
    const char *arcFirst = "G02 X20 Y0 R10\nM30\n";
    for (bool newProgram : {true, false}) {
        SCOPED_TRACE(newProgram ? "new program opened" : "rewound");
        Load("first.fnc", newProgram ? stopsAtN40 : arcFirst);
        Host.ClickButton(TMainButton::Output2D);
        Engine->OnHandOut = [this](const TCNC_data &Data) {
            if (Data.LineNumber == 3)
                Engine->CycleStop(); // Escape at N40
        };
        Host.ClickButton(TMainButton::Start);
        if (newProgram)
            Load("arc.fnc", arcFirst);
        else
            Engine->CycleRewind();
        Engine->OnHandOut = nullptr;
        Host.ClickButton(TMainButton::Start);
        auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
        ASSERT_NE(draw, nullptr);
        const TElementList &elements = draw->Window()->Elements();
        ASSERT_FALSE(elements.empty());
        const TDD_Type arc = elements.front();
        EXPECT_EQ(arc.Kind, 2);
        EXPECT_NEAR(std::min(arc.StartX, arc.EndX), 0, 1e-6) << "from X0";
        EXPECT_NEAR(std::max(arc.StartX, arc.EndX), 20, 1e-6) << "to X20";
        EXPECT_NEAR(arc.StartY, arc.EndY, 1e-6) << "both ends at Y0";
        Host.ClickButton(TMainButton::Output2D);
    }
}

// The standard panel's tool change on the simulated machine with a manual
// changer: the operator's Cancel keeps tool 1 and its length offset in use
// (the machine still holds it); OK puts tool 2 in.
TEST_F(FormTooling, CancelledManualToolChangeKeepsTheToolInTheSpindle)
{
    Engine->MakeSimulatedMachine(); // asks for tool 1: the default answer OK
    ASSERT_EQ(Engine->Machine()->GetCurrentTool(), 1);
    Folder.Messages.Answer("Cancel");
    Engine->Tooling()->RequestToolChange(2, true);
    EXPECT_EQ(Engine->Machine()->GetCurrentTool(), 1);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 1);
    EXPECT_EQ(Engine->Tooling()->PendingTool(), 0);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 25.5);
    EXPECT_EQ(Host.ModalLabel(25), "T1");

    Folder.Messages.Answer("OK");
    Engine->Tooling()->RequestToolChange(2, true);
    EXPECT_EQ(Engine->Machine()->GetCurrentTool(), 2);
    EXPECT_EQ(Engine->Tooling()->CurrentTool(), 2);
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 31.25);
    EXPECT_EQ(Host.ModalLabel(25), "T2");
}

// A program puts the tool away at its end (T0 M6); the next one, run in
// the same session, has no tool change. Its first cut would be made with
// the spindle empty, 25.5 mm lower than its author meant: the run stops at
// that line before the cut reaches the 2D output, names tool 1 (the one
// put away) and asks for it; with it in, Start runs the cut with tool 1.
TEST_F(FormTooling, ACutWithTheSpindleEmptyStopsBeforeItAndAsksForTheTool)
{
    Load("away.fnc", "G21 G90 G17\nT1 M06\nG00 X0 Y0 Z5\nG01 Z-1 F100\nG00 Z15\nT0 M06\nM30\n");
    Host.ClickButton(TMainButton::Output2D);
    Host.ClickButton(TMainButton::Start);
    ASSERT_EQ(Engine->Tooling()->CurrentTool(), 0) << "the first program put the tool away";
    auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
    ASSERT_NE(draw, nullptr);

    Load("next.fnc", "G21 G90 G17\nG00 X10 Y10 Z5\nG01 Z-1 F100\nG01 X40\nM30\n");
    Folder.Messages.ClearLog();
    Lines.clear();
    Host.ClickButton(TMainButton::Start);
    EXPECT_EQ(Engine->RunState(), csStopped);
    std::string said;
    for (const TRecordedMessage &m : Folder.Messages.Log())
        said += m.Caption + ": " + m.Text + "\n";
    EXPECT_NE(said.find("The spindle is empty; the tool to put in: 1"), std::string::npos) << said;
    EXPECT_NE(said.find("Line #3: G01 would cut with no tool in the spindle."), std::string::npos)
        << said;
    for (const std::string &line : Lines)
        EXPECT_NE(line.rfind("3 ", 0), 0u) << "the cut reached the outputs: " << line;
    for (const TDD_Type &e : draw->Window()->Elements())
        EXPECT_NE(e.LineNumber, 3) << "the cut was drawn";
    ASSERT_EQ(Engine->Tooling()->CurrentTool(), 1) << "asked for as at start-up";
    EXPECT_DOUBLE_EQ(Engine->Convertor()->ToolLength, 25.5);

    Host.ClickButton(TMainButton::Start);
    EXPECT_EQ(Engine->RunState(), csStopped);
    const TElementList &elements = draw->Window()->Elements();
    const auto cut = std::find_if(elements.begin(), elements.end(),
                                  [](const TDD_Type &e) { return e.LineNumber == 3; });
    ASSERT_NE(cut, elements.end()) << "the cut ran with the tool put in";
    EXPECT_DOUBLE_EQ((*cut).CutterRadius, 5.0) << "tool 1, 10 mm across";
}

// The changer file is where the tool in the spindle is kept: an empty
// spindle stays empty at the next start-up (no tool is asked for), and an
// older settings file's "Last Tool", which says otherwise, is not read and
// is gone at exit, so the two files never disagree.
TEST(FormToolingStartUp, TheChangerFileAloneSaysWhichToolIsInTheSpindle)
{
    const struct {
        const char *Name;
        const char *InFile;
        int Spindle;
    } rows[] = {{"empty", "0", 0}, {"tool 2", "2", 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        test::TFormFolder folder;
        test::WriteToolFiles(folder);
        TIniFile(folder.File("Tools.MTF")).WriteString("Global", "Current Tool", row.InFile);
        TIniFile(MainIniPath()).WriteInteger("Tooling", "Last Tool", 1);
        test::TDraw2DHost host;
        {
            TBaseForm engine(host);
            host.SetEngine(&engine);
            engine.FormCreate();
            EXPECT_EQ(engine.Tooling()->CurrentTool(), row.Spindle);
            for (const TRecordedMessage &m : folder.Messages.Log())
                EXPECT_EQ(m.Text.find("Change the tool"), std::string::npos) << m.Text;
            engine.FormDestroy();
        }
        EXPECT_FALSE(TIniFile(MainIniPath()).ValueExists("Tooling", "Last Tool"));
        EXPECT_EQ(TIniFile(folder.File("Tools.MTF")).ReadInteger("Global", "Current Tool", -1),
                  row.Spindle);
    }
}

// A work offset file beside the settings: [G54], [g55] written in lower
// case, and no [G56]. Every selection the offsets announce is recorded
// (and still reaches the engine's handler).
class FormWorkOffsets : public FormTooling {
protected:
    FormWorkOffsets()
    {
        Folder.Write("Tarnwick.MOL", "[G54]\nX=150\nY=100\nZ=-80\nType=Machine\n"
                                     "[g55]\nX=60\nY=40\nZ=-85.5\nType=Machine\n");
        TWork_piece_offset &offsets = *Engine->WorkOffsets();
        auto engineHandler = offsets.WorkDataChanged;
        offsets.WorkDataChanged = [this, engineHandler](TObject *Sender, const std::string &Old,
                                                        const std::string &New) {
            Selected.push_back(New);
            engineHandler(Sender, Old, New);
        };
    }
    void Run(const std::string &Program)
    {
        Load("offsets.fnc", Program);
        if (!Engine->Output(slot2D))
            Host.ClickButton(TMainButton::Output2D);
        Host.ClickButton(TMainButton::Start);
    }
    std::vector<double> Shift() const
    {
        const TConvert &c = *Engine->Convertor();
        return {c.OffsetX, c.OffsetY, c.OffsetZ};
    }
    std::vector<std::string> Selected;
};

TEST_F(FormWorkOffsets, ProgramsSelectTheirOffsetInAnyLetterCase)
{
    struct TCase {
        const char *Name;
        const char *Program;
        std::vector<std::string> Selected;
        std::vector<double> Shift;
    };
    const TCase cases[] = {
        {"lower-case g54 through the parser", "g21 g90\ng54 g00 x10 y10\nm30\n", {"G54"},
         {150, 100, -80}},
        {"G55 finds the section written g55", "G21 G90\nG55\nG00 X10\nM30\n", {"g55"},
         {60, 40, -85.5}},
        {"G56 without a section keeps G54", "G21 G90\nG54\nG01 X5 F100\nG56\nM30\n", {"G54"},
         {150, 100, -80}},
        {"G54 then G55 in one program", "G21 G90\nG54 G00 X1\nG55 G00 X2\nM30\n",
         {"G54", "g55"}, {60, 40, -85.5}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Selected.clear();
        Run(c.Program);
        EXPECT_EQ(Engine->RunState(), csStopped);
        EXPECT_EQ(Selected, c.Selected);
        EXPECT_EQ(Shift(), c.Shift);
        EXPECT_EQ(Host.StatusText(2, 1), c.Selected.back());
        EXPECT_EQ(Engine->WorkOffsets()->CurrentMOffset(), c.Selected.back());
    }
}

// WorkOffset is modal: every record after the G55 block carries 55, and
// only the record that programs it may select.
TEST_F(FormWorkOffsets, PlainMovesAfterG55DoNotSelectAgain)
{
    Run("G21 G90\nG55\nG00 X10 Y10\nG01 X20 F100\nG01 Y20\nM30\n");
    EXPECT_EQ(Selected, std::vector<std::string>{"g55"});
    EXPECT_EQ(Shift(), (std::vector<double>{60, 40, -85.5}));
}

TEST_F(FormWorkOffsets, OnlyMotionFiftyFourToFiftyNineSelects)
{
    struct TCase {
        const char *Name;
        int Motion;
        int WorkOffset;
        std::vector<std::string> Selected;
    };
    const TCase cases[] = {
        {"G53 selects nothing", 53, 53, {}},
        {"G60 selects nothing", 60, 60, {}},
        {"a move carrying the modal 55", 1, 55, {}},
        {"an M code record carrying 55", NoMoveCode, 55, {}},
        {"G54", 54, 54, {"G54"}},
        {"G55", 55, 55, {"g55"}},
        {"G59 without a section", 59, 59, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Selected.clear();
        TCNC_data record;
        record.Motion = c.Motion;
        record.WorkOffset = c.WorkOffset;
        Engine->ShowBlockEvents(record);
        EXPECT_EQ(Selected, c.Selected);
    }
}

// A program that retracts before it selects G54, and cuts a second part at
// G55, run twice: the second run starts at G55, where the first one left
// the offsets. The billet lies where the program first cuts, at the G54 it
// selects, in both runs: the same part is drawn twice, not one moved by the
// offsets' difference. (The retract itself is as high as the offset in
// force made it: the plunges start from there.)
TEST_F(FormWorkOffsets, ARewoundProgramDrawsTheSamePartAgain)
{
    const std::string program = "G21 G90 G17\nG00 Z15\nG54 G00 X10 Y10\nG01 Z-2 F100\n"
                                "G01 X40\nG00 Z15\nG55 G00 X10 Y10\nG01 Z-2\nG01 X40\n"
                                "G00 Z15\nM30\n";
    auto cuts = [this] {
        std::vector<std::string> ends;
        auto *draw = dynamic_cast<TDraw_2D *>(Engine->Output(slot2D));
        for (const TDD_Type &e : draw->Window()->Elements())
            if (e.Kind != ekRapid)
                ends.push_back("line " + std::to_string(e.LineNumber) + " to " +
                               FormatFixed(e.EndX, 3) + ", " + FormatFixed(e.EndY, 3) + ", " +
                               FormatFixed(e.EndZ, 3));
        return ends;
    };
    Run(program);
    const std::vector<std::string> first = cuts();
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(Engine->WorkOffsets()->CurrentMOffset(), "g55");
    Host.ClickButton(TMainButton::Start);
    EXPECT_EQ(cuts(), first);
    EXPECT_EQ(Selected, (std::vector<std::string>{"G54", "g55", "G54", "g55"}));
}

// A G56 the file does not hold stops the run; starting again stops again,
// and no block after it runs at G54's place.
TEST_F(FormWorkOffsets, StartsAfterAMissingOffsetDoNotMoveAtThePreviousOne)
{
    Run("G21 G90\nG54 G00 X0 Y0\nG56\nG00 X10 Y10\nM30\n");
    for (int start = 0; start < 3; ++start)
        Host.ClickButton(TMainButton::Start);
    for (const std::string &line : Lines)
        EXPECT_NE(line.rfind("4 ", 0), 0u) << "line 4 handed out: " << line;
}

// The Offsets button opens the window with the machine attached (its
// position in mm through the engine's converter) and closes it again; a
// machine that goes away is detached.
TEST_F(FormWorkOffsets, OffsetsButtonAttachesTheMachine)
{
    Engine->MakeSimulatedMachine();
    TWork_piece_offset &offsets = *Engine->WorkOffsets();
    Host.ClickButton(TMainButton::Offsets);
    EXPECT_TRUE(offsets.WindowOpen());
    ASSERT_TRUE(offsets.HasMachine());
    TPoint3D at{1, 2, 3};
    EXPECT_TRUE(offsets.MachinePosition(at));
    EXPECT_DOUBLE_EQ(at.X, 0);
    EXPECT_DOUBLE_EQ(at.Z, 0);
    Host.ClickButton(TMainButton::Offsets);
    EXPECT_FALSE(offsets.WindowOpen());
    Engine->FreeMachine();
    EXPECT_FALSE(offsets.HasMachine());
}

} // namespace
} // namespace orv
