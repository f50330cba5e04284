// The Fanuc 21 station without a window: pages, status line, key-in line,
// keypad routing, PRESET, knob, emergency stop, operator buttons, the
// program memory and its source, and the runs that ncrun drives.
#include "fanuc/FanucButtons.h"
#include "fanuc/FanucOffsets.h"
#include "fanuc/FanucScript.h"
#include "fanuc/fanuc21/Fanuc21Input.h"
#include "fanuc/fanuc21/Fanuc21Screen.h"
#include "fanuc/fanuc21/FanucControlPanel.h"
#include "fanuc/tests/FanucTestFolder.h"
#include "machine/MachineCommands.h"
#include "platform/EventLoop.h"
#include "platform/HelpService.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace orv::fanuc {
namespace {

namespace fs = std::filesystem;

// A settings folder of its own (the default data copied), scripted dialogs
// and a test clock.
class StationTest : public ::testing::Test {
protected:
    // Dropping the station here, while the scripted message service and the event loop are still
    // installed, lets any question its closing asks be answered by the script. The cancelled
    // save-as test relies on this.
    void TearDown() override { Station.reset(); }
    // Each call builds a fresh station and replaces any earlier one. The ops hook is set before
    // Initialise, so codes sent while initialising are also recorded in Sent. The preset test
    // calls this once per case so that no earlier preset carries over.
    TFanucScreen &Make()
    {
        Station = std::make_unique<TFanucScreen>();
        Station->OnOpsCommand = [this](int Code) { Sent.push_back(Code); };
        Station->Initialise();
        return *Station;
    }
    // Writes Text byte for byte into the settings folder and returns the full path. Binary mode
    // keeps CR LF pairs as written. The temporary stream closes at the end of its statement, so
    // the file is complete before the path is returned.
    std::string Write(const std::string &Name, const std::string &Text)
    {
        std::ofstream(Folder / Name, std::ios::binary) << Text;
        return (Folder / Name).string();
    }
    // Runs a key script against the current station, so Make must come first. A failed script
    // stops only this helper, with the script's error text. The calling test goes on with its next
    // line.
    void Keys(const std::string &Script)
    {
        std::string error;
        ASSERT_TRUE(RunKeyScript(*Station, Script, nullptr, error)) << error;
    }
    // A settings folder of the test's own. Folder refers to its path and is declared after it, so
    // it binds to an initialised member.
    test::TSettingsFolder Settings;
    const fs::path &Folder = Settings.Path;
    // Each scope installs the object declared just before it for the fixture's lifetime. The order
    // of declaration is what makes that object exist first.
    TTestEventLoop Loop;
    TEventLoopScope LoopScope{Loop};
    TScriptedMessages Messages;
    TMessageServiceScope MessageScope{Messages};
    THelpService HelpService;
    std::unique_ptr<TFanucScreen> Station;
    // Every ops code the station sends, in the order sent.
    std::vector<int> Sent;
};

TEST_F(StationTest, FreshStationShowsPositionEditAndAnEmptyProgram)
{
    TFanucScreen &s = Make();
    EXPECT_EQ(s.FunctionPage, fpPosition);
    EXPECT_EQ(s.Text("TopLabel"), "ACTUAL POSITION (ABSOLUTE)");
    EXPECT_EQ(s.Text("StatDisp1"), "EDIT");
    EXPECT_EQ(s.Program.Words, (std::vector<std::string>{"O0000", "%"}));
    EXPECT_EQ(s.Text("EditLine"), ">_");
    EXPECT_EQ(s.Text("OverrideLabel"), "OS50%");
    // Knob frames run from 1 at 0% to 21 at 200%, 10% a frame. So the starting frame 6 reads 50%.
    EXPECT_EQ(s.KnobFrame, 6);
    EXPECT_TRUE(s.Leds[Fanuc21Leds.Increments[0]]);
    // Before the machine's first position report the readouts show the start position.
    for (const char *readout : {"XRObig", "YROBig", "ZRObig", "RelX", "AbsY", "ActZ", "ToGoX",
                                "USmall", "WCheck", "ZTogoCheck"}) {
        SCOPED_TRACE(readout);
        EXPECT_EQ(s.Text(readout), "0.000");
    }
    // Switching to inches redraws the readouts with four decimals instead of three.
    s.SetUnits(Inch);
    EXPECT_EQ(s.Text("XRObig"), "0.0000");
    EXPECT_EQ(s.Text("ToGoZ"), "0.0000");
}

TEST_F(StationTest, StatusLineTable)
{
    TFanucScreen &s = Make();
    // All cases run in order on one station, so each row is the status left by every code before
    // it. HOLD set by 7 stays until 18 clears it. BAT set by 15 stays through 18 and goes at 21.
    // Code 99 leaves the fields as 21 left them.
    const struct {
        int Code;
        const char *Fields[5];
    } cases[] = {
        {16, {"****", "****", "*** ", "***", ""}}, {3, {"JOG", "****", "*** ", "***", ""}},
        {4, {"REF", "****", "*** ", "***", ""}},   {7, {"REF", "HOLD", "*** ", "***", ""}},
        {9, {"REF", "HOLD", "MTN ", "***", ""}},   {11, {"REF", "HOLD", "--EM", "G--", ""}},
        {13, {"REF", "HOLD", "*** ", "FIN", ""}},  {15, {"REF", "HOLD", "*** ", "***", "BAT"}},
        {18, {"REF", "****", "*** ", "***", "BAT"}}, {21, {"REF", "****", "*** ", "***", ""}},
        {99, {"REF", "****", "*** ", "***", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        s.ShowStatusItem(c.Code);
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(s.Text("StatDisp" + std::to_string(f + 1)), c.Fields[f]);
    }
}

TEST_F(StationTest, PosCyclesAbsoluteRelativeAll)
{
    // A fresh station starts on the absolute page, so three POS presses step relative, all, then
    // back to absolute.
    TFanucScreen &s = Make();
    const char *titles[] = {"ACTUAL POSITION (RELATIVE)", "ACTUAL POSITION (ALL)",
                            "ACTUAL POSITION (ABSOLUTE)"};
    for (const char *title : titles) {
        Keys("POS");
        EXPECT_EQ(s.Text("TopLabel"), title);
    }
}

// The key-in is read as every typed number is: a comma is the point; a
// key-in that is no number is a format error and the reading stays.
TEST_F(StationTest, PresetReadsTheKeyInInTheStationsUnitsOrIsAFormatError)
{
    // The machine stands at X40 mm in every case. A refused key-in leaves 40.000 shown, and in
    // inches that reading would be 40 / 25.4 = 1.5748.
    const struct {
        TUnits Units;
        const char *Typed;
        const char *Shown;
        const char *Error;
    } cases[] = {
        {Metric, "12.5", "12.500", ""},
        {Inch, "0.5", "0.5000", ""},
        {Metric, "12,5", "12.500", ""},
        {Metric, "-3", "-3.000", ""},
        {Metric, "1Y2", "40.000", "FORMAT ERROR"},
        {Metric, "1.2.5", "40.000", "FORMAT ERROR"},
        {Metric, "", "40.000", "FORMAT ERROR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        TFanucScreen &s = Make();
        s.SetUnits(c.Units);
        // The report is value-initialised, so every field but the machine position is zero.
        TMachineReadout report{};
        report.Machine = {40, 0, 0};
        // The readout is shown once before the preset so there is a reading to replace. It is
        // shown again after the preset to redraw it.
        s.ShowPositions(report);
        // CAN then clears the typed U, so only the number reaches PRESET.
        Keys("POS \"U\" CAN"); // U on the relative page selects X
        EXPECT_EQ(s.SelectedAxis, 0);
        // SK2 is PRESET here. It takes the key-in typed just before it.
        Keys(std::string("\"") + c.Typed + "\" SK2");
        s.ShowPositions(report);
        EXPECT_EQ(s.Text("XRObig"), c.Units == Inch && *c.Error ? "1.5748" : c.Shown);
        EXPECT_EQ(s.ErrorText, c.Error);
        // After a good preset the key-in line is emptied. After an error the line is not checked.
        if (*c.Error == 0)
            EXPECT_EQ(s.Text("EditLine"), ">_");
    }
}

TEST_F(StationTest, PresetWithoutAnAxisIsAFormatError)
{
    TFanucScreen &s = Make();
    // No axis letter is typed before the number, so PRESET has no axis to set.
    Keys("POS SK6 \"1\" SK2");
    EXPECT_EQ(s.ErrorText, "FORMAT ERROR");
}

// Pressed, the emergency stop stops the run (the Stop command) and the
// status shows the emergency state; let out, it resets the control.
TEST_F(StationTest, EstopStopsAndItsReleaseRewindsAndUpdatesTheBillet)
{
    TFanucScreen &s = Make();
    Keys("ESTOP");
    // Pressing the stop sends code 22 alone and shows the emergency fields in status fields 3 and
    // 4.
    EXPECT_EQ(Sent, std::vector<int>{22});
    EXPECT_EQ(s.Text("StatDisp3"), "--EM");
    EXPECT_EQ(s.Text("StatDisp4"), "G--");
    Keys("ESTOP");
    // Letting it out adds 28 and then 32, in that order, after the 22. The status shows the reset
    // text.
    EXPECT_EQ(Sent, (std::vector<int>{22, 28, 32}));
    EXPECT_EQ(s.Text("StatDisp3"), "-RES");
    EXPECT_EQ(s.Text("StatDisp4"), "ET-");
}

TEST_F(StationTest, KnobStopsAtFrames1And21)
{
    TFanucScreen &s = Make();
    // Thirty steps is more than the twenty frames between the ends. The knob must hold at 21
    // (200%) going up and at 1 (0%) going down.
    for (int i = 0; i < 30; ++i)
        s.KnobStep(true);
    EXPECT_EQ(s.KnobFrame, 21);
    EXPECT_EQ(s.Text("OverrideLabel"), "OS200%");
    for (int i = 0; i < 30; ++i)
        s.KnobStep(false);
    EXPECT_EQ(s.KnobFrame, 1);
    EXPECT_EQ(s.Text("OverrideLabel"), "OS0%");
}

TEST_F(StationTest, HelpModeSendsNothing)
{
    TFanucScreen &s = Make();
    // The window places each popup at its control's corner; here a corner per control.
    s.ControlOrigin = [](THelpControl Control, int Index) {
        return std::pair<int, int>(100 * Control + Index, 7);
    };
    Keys("HELP");
    EXPECT_EQ(s.Text("TopLabel"), "HELP SYSTEM");
    // The service is installed only after HELP is pressed, so exactly the five key presses below
    // make requests. That is the count checked after the loop.
    SetHelpService(&HelpService);
    const struct {
        const char *Key;
        int Context;
        THelpControl Control;
        int Index;
    } cases[] = {
        {"CYCLE/START", 521, hcOperatorButton, 35}, {"AUTO", 503, hcOperatorButton, 0},
        {"ESTOP", 1001, hcEstop, 0},                {"SK2", 1000, hcSoftKey, 2},
        {"POS", 24, hcKeypadKey, 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        Keys(c.Key);
        // Each press in help mode opens the popup for that control's context and also sends a
        // request for the same help file and context.
        const THelpPopup &popup = s.LastHelpPopup;
        EXPECT_EQ(popup.HelpFile, s.HelpFile);
        EXPECT_EQ(popup.Context, c.Context);
        EXPECT_EQ(popup.Control, c.Control);
        EXPECT_EQ(popup.Index, c.Index);
        EXPECT_EQ(popup.X, 100 * c.Control + c.Index);
        EXPECT_EQ(popup.Y, 7);
        ASSERT_FALSE(HelpService.Requests().empty());
        EXPECT_EQ(HelpService.Requests().back().HelpFile, s.HelpFile);
        EXPECT_EQ(HelpService.Requests().back().Context, c.Context);
    }
    // Uninstalled before the fixture's service is destroyed, so nothing refers to it afterwards.
    SetHelpService(nullptr);
    // CYCLE/START and ESTOP were pressed in help mode, yet no ops code was sent.
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(HelpService.Requests().size(), std::size(cases));
    EXPECT_NE(s.HelpFile.find("FanucHelp.hlp"), std::string::npos);
}

TEST_F(StationTest, OperatorButtons)
{
    TFanucScreen &s = Make();
    const auto &table = Fanuc21Buttons();
    ASSERT_EQ(table.size(), 44u);
    // DisplayedMode is set directly, without a mode key. With 0, +X sends 17 and lights the home
    // LED for X. With 1 the same key sends 4 and that LED goes out.
    s.DisplayedMode = 0; // home
    Keys("+X");
    EXPECT_EQ(Sent.back(), 17);
    EXPECT_TRUE(s.Leds[Fanuc21Leds.HomeX]);
    s.DisplayedMode = 1; // jog
    Keys("+X");
    EXPECT_EQ(Sent.back(), 4);
    EXPECT_FALSE(s.Leds[Fanuc21Leds.HomeX]);
    Keys("MPG");
    EXPECT_TRUE(s.Leds[FindButton(table, "MPG")]);
    // The increment LEDs are exclusive: MEDH/X1K lights the fourth, index 3, and turns off the
    // other four, including the first that a fresh station lights.
    Keys("MEDH/X1K");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.Leds[Fanuc21Leds.Increments[i]], i == 3);
    // Buttons are found by their one or two caption lines. An empty second line matches a one-line
    // caption.
    const struct { const char *Text1, *Text2; int Tag; } rows[] = {
        {"AUTO", "", 3}, {"EDIT", "", 39}, {"CYCLE", "START", 21}, {"CYCLE", "STOP", 22},
        {"SPDL", "CW", 24}, {"CLNT", "OFF", 16}, {"SINGL", "BLOCK", 26}, {"-Y", "", 41}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Text1);
        EXPECT_EQ(table[FindButton(table, r.Text1, r.Text2)].Tag, r.Tag);
    }
    EXPECT_EQ(table[FindButton(table, "CYCLE", "STOP")].FontColor, WhiteText);
}

// The engine's machine state through the panel: homed LEDs, tool numbers,
// the in-position status.
TEST_F(StationTest, PanelShowsTheMachineState)
{
    TFanucScreen &s = Make();
    TFanucControlPanel &panel = s.Panel();
    const struct {
        int Code;
        bool X, Y, Z;
    } homed[] = {{3, false, false, false}, {0, true, false, false}, {1, false, true, false},
                 {2, false, false, true}, {6, true, true, true}};
    for (const auto &h : homed) {
        SCOPED_TRACE(h.Code);
        // The home LEDs are cleared before each code, so each row shows only what that code
        // lights. Code 3 lights none, 0 to 2 light X, Y or Z alone, and 6 lights all three.
        for (int row : {Fanuc21Leds.HomeX, Fanuc21Leds.HomeY, Fanuc21Leds.HomeZ})
            s.SetLed(row, false);
        panel.SetHasHomed(h.Code);
        EXPECT_EQ(s.Leds[Fanuc21Leds.HomeX], h.X);
        EXPECT_EQ(s.Leds[Fanuc21Leds.HomeY], h.Y);
        EXPECT_EQ(s.Leds[Fanuc21Leds.HomeZ], h.Z);
    }
    EXPECT_EQ(Fanuc21Leds.HomeX, 26);
    const struct {
        int Number;
        const char *Shown;
    } tools[] = {{7, "07"}, {123, "123"}, {0, "00"}};
    // Tool and offset numbers are padded to two digits, 7 to 07 and 0 to 00. Three digits, such as
    // 123, show in full.
    for (const auto &t : tools) {
        SCOPED_TRACE(t.Number);
        panel.SetToolNumber(t.Number);
        panel.SetToolOffsetNumber(t.Number);
        EXPECT_EQ(s.Text("ToolLabel"), t.Shown);
        EXPECT_EQ(s.Text("OffsetLabel"), t.Shown);
    }
    // Not in position shows MTN in field 3. In position restores the stars.
    panel.SetInPosition(false);
    EXPECT_EQ(s.Text("StatDisp3"), "MTN ");
    panel.SetInPosition(true);
    EXPECT_EQ(s.Text("StatDisp3"), "*** ");
}

TEST_F(StationTest, EditingOnTheProgramPage)
{
    TFanucScreen &s = Make();
    s.ShowMachineMode(modeEdit);
    // INSERT puts the key-in after the cursor's word O0000, ahead of the end mark, and marks the
    // program modified.
    Keys("\"G01\" INSERT");
    EXPECT_EQ(s.Program.Words, (std::vector<std::string>{"O0000", "G01", "%"}));
    EXPECT_TRUE(s.Modified);
    s.Modified = false;
    // INSERT with an empty key-in changes nothing and leaves the modified flag clear.
    Keys("INSERT");
    EXPECT_FALSE(s.Modified);
    // CAN takes off one character: G0 becomes G.
    Keys("\"G0\" CAN");
    EXPECT_EQ(s.Text("EditLine"), ">G_");
    // Three CANs against one character left: the extra presses on an empty key-in leave it empty.
    Keys("CAN CAN CAN");
    EXPECT_EQ(s.Text("EditLine"), ">_");
    // Minus and point type characters; they never delete or insert.
    Keys("\"X-12.5\"");
    EXPECT_EQ(s.KeyInText(), "X-12.5");
    EXPECT_EQ(s.Program.Words.size(), 3u);
}

TEST_F(StationTest, ButtonMapElementsThatAreNoIntegerReadAsMinusOne)
{
    {
        // The inner block closes the file before Make, so Initialise reads the finished map. Entry
        // 0 has a first element that is no integer. Entry 1 has no second element. Each element
        // that cannot be read becomes -1.
        std::ofstream ini(Folder / "Tarnwick.ini", std::ios::trunc);
        ini << "[Button Map]\n0=abc,80\n1=78\n";
    }
    TFanucScreen &s = Make();
    EXPECT_EQ(s.KeyCodes[0], (std::pair<int, int>{-1, 80}));
    EXPECT_EQ(s.KeyCodes[1], (std::pair<int, int>{78, -1}));
}

TEST_F(StationTest, LongAlterWordPagesSavesAndReloads)
{
    TFanucScreen &s = Make();
    s.ShowMachineMode(modeEdit);
    // An X followed by 44 ones makes a 45-character word.
    const std::string word = "X" + std::string(44, '1');
    // EditKey with code 233 and this word replaces the first word, as the assertion shows. It also
    // checks that every row of the pane still gets labels.
    s.EditKey(233, word);
    ASSERT_EQ(s.Program.Words[0], word);
    for (const auto &row : s.ProgramPane.Rows)
        EXPECT_FALSE(row.Labels.empty());
    // One step down from the long word reaches the end mark.
    s.ProgramPane.CursorDown();
    EXPECT_EQ(s.Program.Words[s.ProgramPane.CursorWord], "%");
    const std::string file = (Folder / "long.fnc").string();
    // The program saves and loads back; the reloaded memory holds three words.
    ASSERT_TRUE(s.SaveProgram(file));
    ASSERT_TRUE(s.LoadProgram(file));
    EXPECT_EQ(s.Program.Words.size(), 3u);
}

TEST_F(StationTest, LoadFailuresKeepTheMemory)
{
    TFanucScreen &s = Make();
    std::string good = Write("good.fnc", "O0001\r\nG00 X1.\r\n");
    std::string name = good;
    // LoadFile is given a variable, not good itself, so good keeps the path for the later
    // comparison.
    ASSERT_TRUE(s.Input()->LoadFile(name));
    const auto words = s.Program.Words;
    std::string missing = (Folder / "missing.fnc").string();
    // A missing file is refused with a message naming it. Both the memory and the file name stay
    // as they were.
    EXPECT_FALSE(s.Input()->LoadFile(missing));
    EXPECT_EQ(Messages.Log().back().Text, "Error trying to open file " + missing);
    EXPECT_EQ(s.Program.Words, words);
    EXPECT_EQ(s.FileName, good);
    std::string xnc = (Folder / "prog.Xnc").string();
    // A file ending in .Xnc is refused too. The memory stays, but the file name is cleared.
    EXPECT_FALSE(s.Input()->LoadFile(xnc));
    EXPECT_EQ(s.Program.Words, words);
    EXPECT_TRUE(s.FileName.empty());
    // A file holding only the end mark and a file with no bytes both load as a program of the
    // single word ";". CursorRight on that one word stays at word 0.
    for (const char *text : {"%\r\n", ""}) { // only the end marker; no byte at all
        SCOPED_TRACE(text);
        std::string empty = Write("empty.fnc", text);
        ASSERT_TRUE(s.Input()->LoadFile(empty));
        EXPECT_EQ(s.Program.Words, std::vector<std::string>{";"});
        s.ShowFunctionPage(fpProgram);
        s.ProgramPane.CursorRight();
        EXPECT_EQ(s.ProgramPane.CursorWord, 0);
        s.FileName.clear();
    }
}

TEST_F(StationTest, LoadingWritesTheOldFileOnlyWhenEdited)
{
    TFanucScreen &s = Make();
    // The text has a leading %, an empty line and CR LF ends. It must come back byte for byte, so
    // any rewrite would show.
    const std::string text = "%\r\nO0001\r\n\r\nG00 X1.\r\n%\r\n";
    std::string first = Write("first.fnc", text);
    std::string second = Write("second.fnc", "O0002\r\n");
    std::string name = first;
    // Loading another program after an unedited one does not write the first file back. Starting a
    // new program, below, does not either.
    ASSERT_TRUE(s.Input()->LoadFile(name));
    name = second;
    ASSERT_TRUE(s.Input()->LoadFile(name));
    std::ifstream in(first, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    in.close();
    // A new program leaves the unedited file as it was too.
    name = first;
    ASSERT_TRUE(s.Input()->LoadFile(name));
    s.NewProgram();
    std::ifstream again(first, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), text);
}

TEST_F(StationTest, CancelledSaveAsKeepsTheEditAndCloseAsksAgain)
{
    TFanucScreen &s = Make();
    s.ShowMachineMode(modeEdit);
    Keys("\"G01\" INSERT");
    // An empty answer is the cancel. The edit stays modified and no file name is set.
    Messages.Answer(""); // Cancel
    s.SaveProgramAs();
    EXPECT_TRUE(s.Modified);
    EXPECT_TRUE(s.FileName.empty());
    const std::string file = (Folder / "kept.fnc").string();
    // The next answer is queued for the question that closing the modified station asks. Resetting
    // the station then writes the program, with its G01, to that file.
    Messages.Answer(file);
    Station.reset(); // closing asks
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("G01"), std::string::npos);
}

TEST_F(StationTest, FindLabelMatchesLetterAndNumber)
{
    TFanucScreen &s = Make();
    std::string name = Write("labels.fnc", "N10 G00\r\nN1 M99\r\n");
    ASSERT_TRUE(s.Input()->LoadFile(name));
    EXPECT_EQ(s.Input()->FindLabel("N1"), 1);
    EXPECT_EQ(s.Input()->FindLabel("N10"), 0);
    EXPECT_EQ(s.Input()->FindLabel("N2"), -1);
}

TEST_F(StationTest, ReadLineGivesTheLinesThenTheEnd)
{
    TFanucScreen &s = Make();
    std::string name = Write("read.fnc", "G00 X1.\r\nM30\r\n");
    ASSERT_TRUE(s.Input()->LoadFile(name));
    std::string line;
    int number = 0, level = 0;
    // ReadLine returns the index of the line it gives, starting at 0.
    EXPECT_EQ(s.Input()->ReadLine(line, number, level), 0);
    EXPECT_EQ(line, "G00 X1.");
    int five = 1;
    s.Input()->GotoLine(five);
    EXPECT_EQ(s.Input()->ReadLine(line, number, level), 1);
    EXPECT_EQ(line, "M30");
    EXPECT_EQ(s.Input()->ReadLine(line, number, level), EndOfMainProgram);
}

TEST_F(StationTest, HighlightFollowsLinesPastPercentAndBlankLines)
{
    TFanucScreen &s = Make();
    std::string name = Write("pct.fnc", "%\r\n\r\nO0002\r\nG00 X1.\r\nG00 Y2.\r\nM30\r\n%\r\n");
    ASSERT_TRUE(s.Input()->LoadFile(name));
    s.ShowMachineMode(modeAuto);
    const struct { int Line; const char *First; } steps[] = {
        {2, "O0002"}, {3, "G00"}, {4, "G00"}, {5, "M30"}};
    for (const auto &step : steps) {
        // Highlighting a line sets the block line to that same number, counting the % and empty
        // line. It puts the cursor on that line's first word.
        s.Input()->HiliteLine(step.Line, 0);
        EXPECT_EQ(s.ProgramPane.GetBlockLine(), step.Line);
        EXPECT_EQ(s.Program.Words[s.ProgramPane.CursorWord], step.First);
    }
}

TEST_F(StationTest, ProgramSoftKeysOpenSaveAndStartPrograms)
{
    TFanucScreen &s = Make();
    s.ShowMachineMode(modeEdit);
    // Here each key pressed is one above its label's number. The label SoftKey2 reads DIR and SK3
    // opens; SoftKey3 reads PUNCH and SK4 saves.
    EXPECT_EQ(s.Text("SoftKey2"), " DIR  ");
    const std::string file = Write("open.fnc", "O0007\r\nG00 X1.\r\n");
    // The queued answer is the file name that the open dialog gets.
    Messages.Answer(file);
    Keys("SK3"); // DIR opens
    EXPECT_EQ(s.FileName, file);
    EXPECT_EQ(s.Program.Words.front(), "O0007");
    Keys("SK6 SK7"); // (OPRT), continue
    EXPECT_EQ(s.Text("SoftKey3"), "PUNCH ");
    Keys("\"G01\" INSERT");
    const std::string saved = (Folder / "saved.fnc").string();
    Messages.Answer(saved);
    Keys("SK4"); // PUNCH saves as
    EXPECT_EQ(s.FileName, saved);
    EXPECT_FALSE(s.Modified);
    // The new program is O0000 followed by ";", not the O0000 and % of a fresh station. The file
    // name is cleared.
    Keys("SK5"); // DELETE starts a new program
    EXPECT_EQ(s.Program.Words, (std::vector<std::string>{"O0000", ";"}));
    EXPECT_TRUE(s.FileName.empty());
}

TEST_F(StationTest, OffsetPagesWithoutToolingShowTheMessage)
{
    TFanucScreen &s = Make();
    Keys("OFFSET");
    EXPECT_EQ(Messages.Log().back().Text, "Fanuc Offsets not available yet. Please use normal offsets");
}

TEST(FanucOffs, PageKeysWrapAndInputAnswersWithTheMessage)
{
    TScriptedMessages messages;
    TMessageServiceScope scope(messages);
    TFanucOffs offs;
    // Set up with no tooling, the offset cells show -1.000.
    offs.Setup(nullptr, Metric);
    EXPECT_EQ(offs.Cells[0], "-1.000");
    offs.Cursor = 12;
    // Page key 34 moves the cursor from 12 to 3. Page key 29 only answers with the reference-only
    // message.
    offs.PageKey(34, "");
    EXPECT_EQ(offs.Cursor, 3);
    offs.PageKey(29, "");
    EXPECT_EQ(messages.Log().back().Text,
              "To alter tool offsets use normal TOOLING button\rThis page is shown for reference only");
    TFanucWShiftForm shift;
    shift.Setup(nullptr, Metric);
    // On the work shift form, page key 38 moves the cursor to 2. Page key 151 answers with the
    // work offsets message.
    shift.PageKey(38, "");
    EXPECT_EQ(shift.Cursor, 2);
    shift.PageKey(151, "");
    EXPECT_EQ(messages.Log().back().Text,
              "To alter work offsets use normal OFFSETS button\rThis page is shown for reference only");
}

// --- Runs through ncrun ---

using test::RunNcrun;

// Paths of the test programs in the source tree's fanuc/tests/data folder.
std::string Data(const char *Name) { return std::string(ORV_SOURCE_DIR) + "/fanuc/tests/data/" + Name; }

// The program typed in EDIT and run in AUTO, or typed and run in MDI, gives
// the records and machine blocks of the same text run from a file; the
// screen shows the mode and the end point in the absolute readout.
TEST(FanucNcrun, ProgramTypedOnTheKeypadRunsAsTheFile)
{
    // The 21 types a whole block, then EOB and INSERT.
    const std::string typed21 = "\"O0001\" EOB INSERT \"G00 X10. Y5.\" EOB INSERT \"G01 Z-1. F100\" "
                                "EOB INSERT \"M30\" EOB INSERT ";
    // The 0M types one word at a time; its INSERT takes the key-in.
    const std::string typed0M = "\"O0001\" INSERT EOB INSERT \"G00\" INSERT \"X10.\" INSERT \"Y5.\" INSERT "
                                "EOB INSERT \"G01\" INSERT \"Z-1.\" INSERT \"F100\" INSERT EOB INSERT "
                                "\"M30\" INSERT EOB INSERT ";
    const struct {
        const char *Name, *Station, *Golden;
        std::string Keys;
        const char *Mode;
    } cases[] = {
        {"21 EDIT then AUTO", "--fanuc21", "golden.fnc", "EDIT PROG DELETE " + typed21 + "AUTO CYCLE/START", "MEM"},
        {"21 MDI", "--fanuc21", "golden.fnc", "MDI " + typed21 + "CYCLE/START", "MDI"},
        {"0M EDIT then AUTO", "--fanuc0m", "golden_om.fnc",
         "EDIT PROG DELETE DELETE " + typed0M + "AUTO CYCLE/START", "MEM"},
        {"0M MDI", "--fanuc0m", "golden_om.fnc", "MDI PROG " + typed0M + "CYCLE/START", "MDI"},
    };
    // The process id in the name keeps concurrent test runs from sharing one dump file.
    const fs::path screen = fs::temp_directory_path() / ("fanuc_screen_" + std::to_string(::getpid()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        int status = 0;
        // The golden run must succeed and contain machine POS lines, so the comparison below has
        // something to compare.
        const std::string golden = RunNcrun("--machine " + Data(c.Golden), status);
        ASSERT_EQ(status, 0);
        ASSERT_NE(golden.find("POS "), std::string::npos);
        const std::string run = RunNcrun("--machine --screen " + screen.string() + " " + c.Station +
                                             " '" + c.Keys + "'",
                                         status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(run, golden);
        std::ifstream in(screen);
        std::string dump(std::istreambuf_iterator<char>(in), {});
        // The dump is name=value lines. The readouts must show the program's end point X10, Y5,
        // Z-1.
        EXPECT_NE(dump.find(std::string("StatDisp1=") + c.Mode + "\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("XRObig=10.000\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("YROBig=5.000\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("ZRObig=-1.000\n"), std::string::npos) << dump;
        // Removed after each case so the next case cannot read a stale dump.
        fs::remove(screen);
    }
}

// A G91 block typed and run in MDI goes 5 mm on from where the homed
// machine stands (machine X0, 400 steps per mm), never to X5 of the
// program's zero (G54's X150 away, 62000 steps).
TEST(FanucNcrun, AnIncrementalMDIBlockStartsWhereTheToolStands)
{
    const struct {
        const char *Station;
        const char *Keys;
    } cases[] = {
        {"--fanuc21", "MDI \"G91 G00 X5.\" EOB INSERT CYCLE/START"},
        {"--fanuc0m", "MDI PROG \"G91\" INSERT \"G00\" INSERT \"X5.\" INSERT EOB INSERT CYCLE/START"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Station);
        int status = 0;
        const std::string out =
            RunNcrun(std::string("--machine ") + c.Station + " '" + c.Keys + "'", status);
        EXPECT_EQ(status, 0);
        // 5 mm at 400 steps per mm is X2000. Taken from G54's X150 instead, it would be (150 + 5)
        // * 400 = 62000.
        EXPECT_NE(out.find("POS X2000 Y0 Z0 "), std::string::npos) << out;
    }
}

TEST(FanucNcrun, AutoStartsAtTheHighlightedBlockPastPercentAndBlankLines)
{
    int status = 0;
    const std::string out =
        RunNcrun("--machine --fanuc21 'EDIT PROG DOWN DOWN AUTO CYCLE/START' " + Data("percent.fnc"), status);
    EXPECT_EQ(status, 0);
    // The third block (G00 Y2.) is the first run: no X move before it.
    EXPECT_EQ(out.find(" 0 1.0000 "), std::string::npos) << out;
    EXPECT_NE(out.find("2.0000"), std::string::npos) << out;
}

// A program as other editors and tools write it, opened and run by each
// station: every line ends at LF, CR or CR LF (a lone CR never glues two
// blocks: the arc's corner, the second hole, the approach from Z5), a mark
// is taken off, and what is no program text is refused naming the file.
TEST(FanucNcrun, ProgramFilesRunAsTheirLinesWhateverEndsThem)
{
    const std::string lines[] = {"%",
                                 "G21 G17 G90",
                                 "G00 X50 Y50 Z20",
                                 "G43 H01 Z5",
                                 "G01 Z-2 F200",
                                 "G03 X40 Y60 I-10 J0",
                                 "G01 X0",
                                 "G00 Z5",
                                 "G81 X10 Y10 Z-5 R2 F100",
                                 "X20",
                                 "G80",
                                 "G00 Z20",
                                 "M30",
                                 "%"};
    // Line i ends with Ends[i % size], so a list of five ends repeats over the fourteen lines.
    // With CR first, the two lines "%" and "G21 G17 G90" share only a lone CR.
    auto joined = [&](const std::vector<std::string> &Ends) {
        std::string text;
        for (size_t i = 0; i < std::size(lines); ++i)
            text += lines[i] + Ends[i % Ends.size()];
        return text;
    };
    // FF FE is the UTF-16 little-endian mark. Each ASCII byte followed by a zero byte gives the
    // same text in UTF-16LE.
    std::string utf16 = "\xFF\xFE";
    for (char c : joined({"\r\n"}))
        utf16 += std::string(1, c) + '\0';
    const struct {
        const char *Name;
        std::string Bytes;
        const char *Refusal; // nullptr when the file runs
    } files[] = {
        {"CR only", joined({"\r"}), nullptr},
        {"CR, LF and CR LF mixed", joined({"\r", "\n", "\r\n", "\r", "\r"}), nullptr},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + joined({"\r\n"}), nullptr},
        {"UTF-16 with its mark, CR LF", utf16, nullptr},
        {"UTF-16 without a mark", utf16.substr(2), "it is no program text"},
        {"binary", std::string(200, '\x01') + joined({"\n"}), "it is no program text"},
    };
    const orv::test::TTempDir folder;
    for (const char *station : {"--fanuc21", "--fanuc0m"}) {
        SCOPED_TRACE(station);
        const std::string run = std::string("--machine ") + station + " 'AUTO CYCLE/START' ";
        int status = 0;
        // The LF-only file is the reference, with stderr merged into the output. Every accepted
        // form must give this exact output.
        const std::string expected =
            RunNcrun(run + folder.Write("lf.fnc", joined({"\n"})), status, "2>&1");
        ASSERT_EQ(status, 0);
        // The arc ends at Y60, so 60.0000 in the output shows the arc block ran.
        ASSERT_NE(expected.find("60.0000"), std::string::npos) << "the arc's end ran: " << expected;
        for (const auto &f : files) {
            SCOPED_TRACE(f.Name);
            const std::string file = folder.Write("shape.fnc", f.Bytes);
            const std::string out = RunNcrun(run + file, status, "2>&1");
            if (!f.Refusal) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(out, expected);
                continue;
            }
            EXPECT_NE(status, 0);
            // A refusal must fail the run and name the file in quotes, followed by its reason.
            EXPECT_NE(out.find("\"" + file + "\" is not opened: " + f.Refusal), std::string::npos)
                << out;
        }
    }
}

// A CYCLE START that runs nothing (the emergency stop held, no program in
// memory, a mode in which the machine runs no program, MDI with no block)
// fails the run with its reason; the same presses with the stop let out,
// the program in memory and the machine in AUTO run to the end, and a
// press that resumes a paused run is no refusal.
TEST(FanucNcrun, ARefusedCycleStartFailsTheRunWithItsReason)
{
    const struct {
        const char *Name, *Station, *Keys, *Program, *Reason; // Reason nullptr: it runs
    } rows[] = {
        {"emergency stop held", "--fanuc21", "ESTOP AUTO CYCLE/START", "golden.fnc",
         "the emergency stop is held"},
        {"emergency stop let out", "--fanuc21", "ESTOP ESTOP AUTO CYCLE/START", "golden.fnc",
         nullptr},
        {"no program in memory", "--fanuc21", "AUTO CYCLE/START", nullptr,
         "there is no program in memory"},
        {"EDIT mode", "--fanuc21", "EDIT CYCLE/START", "golden.fnc", "the machine is in EDIT mode"},
        {"JOG mode", "--fanuc21", "JOG CYCLE/START", "golden.fnc", "the machine is in JOG mode"},
        {"MDI with no block", "--fanuc21", "MDI CYCLE/START", "golden.fnc",
         "there is no MDI block to run"},
        {"a pause resumed", "--fanuc21", "AUTO CYCLE/START CYCLE/PAUSE CYCLE/START", "golden.fnc",
         nullptr},
        {"0M, emergency stop held", "--fanuc0m", "ESTOP AUTO CYCLE/START", "golden_om.fnc",
         "the emergency stop is held"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        int status = 0;
        const std::string out =
            RunNcrun(std::string("--machine ") + row.Station + " '" + row.Keys + "' " +
                         (row.Program ? Data(row.Program) : std::string()),
                     status, "2>&1");
        // A run that goes ahead must exit 0, reach M30 and print no refusal. A refused one must
        // exit 1 with the refusal line.
        if (!row.Reason) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_NE(out.find("M30"), std::string::npos) << out;
            EXPECT_EQ(out.find("refused"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find(std::string("ncrun: CYCLE START was refused: ") + row.Reason),
                  std::string::npos)
            << out;
    }
}

// A run that a CYCLE START began and that stopped on its own before the
// end of its program (a box refused its M98: nothing ran) fails the run,
// with and without the machine; the same program without the call runs to
// its end, and a run the script itself stops (CYCLE STOP) is no failure.
TEST(FanucNcrun, ARunStoppedByABoxBeforeItsEndFailsTheScript)
{
    const orv::test::TTempDir folder;
    // Two programs alike but for their fourth line: M98 P1234 in one, G01 Z-1. F100 in the other.
    const std::string call = folder.Write("call.fnc", "O0001\nG21 G90\nG00 X10. Y5.\nM98 P1234\n"
                                                      "G00 X20.\nM30\n");
    const std::string plain =
        folder.Write("plain.fnc", "O0001\nG21 G90\nG00 X10. Y5.\nG01 Z-1. F100\nG00 X20.\nM30\n");
    // This line must appear exactly when the run fails, whether or not the machine is attached.
    const std::string stopped = "ncrun: the run stopped before the end of its program";
    const struct {
        const char *Name, *Options, *Keys;
        std::string Program;
        int Status;
        const char *Says;
    } rows[] = {
        {"21, M98 refused", "--fanuc21", "AUTO CYCLE/START", call, 1,
         "Sub-programming is not supported with the Fanuc 21i Editor"},
        {"21 on the machine, M98 refused", "--machine --fanuc21", "AUTO CYCLE/START", call, 1,
         "Sub-programming is not supported with the Fanuc 21i Editor"},
        {"0M, M98 refused", "--fanuc0m", "AUTO CYCLE/START", call, 1,
         "Sub-programming is not supported with the Fanuc 0M Editor"},
        {"0M on the machine, M98 refused", "--machine --fanuc0m", "AUTO CYCLE/START", call, 1,
         "Sub-programming is not supported with the Fanuc 0M Editor"},
        {"21 without the call", "--machine --fanuc21", "AUTO CYCLE/START", plain, 0, ""},
        {"0M without the call", "--machine --fanuc0m", "AUTO CYCLE/START", plain, 0, ""},
        {"21 stopped by the script", "--machine --fanuc21", "AUTO CYCLE/START WAIT 200 CYCLE/STOP",
         plain, 0, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        int status = 0;
        const std::string out = RunNcrun(std::string(row.Options) + " '" + row.Keys + "' '" +
                                             row.Program + "'",
                                         status, "2>&1");
        EXPECT_EQ(status, row.Status) << out;
        // Rows that exit 0 say "", which find always matches at 0, so only the failing rows check
        // their message.
        EXPECT_NE(out.find(row.Says), std::string::npos) << out;
        EXPECT_EQ(out.find(stopped) != std::string::npos, row.Status != 0) << out;
    }
}

TEST(FanucNcrun, UnknownKeyIsAClearError)
{
    int status = 0;
    // The output is not checked; only the exit status of 1 is.
    RunNcrun("--fanuc21 'PROG NOSUCHKEY'", status);
    EXPECT_EQ(status, 1);
}

} // namespace
} // namespace orv::fanuc
