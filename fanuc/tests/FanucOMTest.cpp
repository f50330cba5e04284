// The Fanuc 0M: the keypad decoder and key-in line, the station's
// differences from the 21, and its runs through ncrun.
#include "fanuc/FanucButtons.h"
#include "fanuc/FanucScript.h"
#include "fanuc/fanuc0m/FanucOMInput.h"
#include "fanuc/fanuc0m/FanucOMScreen.h"
#include "fanuc/tests/FanucTestFolder.h"
#include "machine/MachineCommands.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace orv::fanuc {
namespace {

namespace fs = std::filesystem;

// Fixture for the 0M keypad decoder on its own: a key-in line and a keypad, with an event loop
// scoped for the test.
class OMKeypad : public ::testing::Test {
protected:
    // Decodes Key against the current key-in and types the resulting character into it. The
    // decoder reports the typed '-' and '.' as codes 45 and 46, so those two are mapped by hand
    // rather than through VirtualKeyCharacter. Returns the raw code so tests can check what the
    // decoder chose.
    int Press(int Key, bool OffsetPage = false)
    {
        int code = Keypad.DecodeKey(Key, Line, OffsetPage);
        char c = code == 45 ? '-' : code == 46 ? '.' : VirtualKeyCharacter(code);
        // Codes of 13 and below, and codes with no character, leave the key-in as it is. The
        // number-entry result 0 of the offset-page test below is one such code.
        if (code > 13 && c)
            Line.SetANCaption(Line.ANCaption() + c);
        return code;
    }
    TTestEventLoop Loop;
    TEventLoopScope Scope{Loop};
    TEditLine Line;
    TFanucOMKeypad Keypad;
};

TEST_F(OMKeypad, LetterKeysCycleWhileTheKeyInHoldsOneCharacter)
{
    // Three presses of the same letter key give three different codes in turn. Each press replaces
    // the character rather than adding one, so the line ends holding only the last letter.
    EXPECT_EQ(Press(19), 67);
    EXPECT_EQ(Press(19), 65);
    EXPECT_EQ(Press(19), 66);
    EXPECT_EQ(Line.ANCaption(), "B");
    // EOB cycles ";", "/", "," while the key-in holds only a symbol.
    Line.SetANCaption("");
    // Clears the letter cycle so the EOB presses below start their own cycle from its first
    // symbol.
    Keypad.ResetCycle();
    // Four presses over a three-symbol cycle: the fourth wraps back to the first code.
    const std::array<int, 4> symbols{186, 191, 188, 186};
    for (int expected : symbols)
        EXPECT_EQ(Press(18), expected);
    // After an address, EOB gives "#".
    Line.SetANCaption("X");
    // Once the key-in holds an address, EOB no longer cycles symbols and yields a single different
    // code.
    EXPECT_EQ(Press(18), 222);
}

// Covers the same choice two ways: the on-screen key, then the PC keyboard through MapPCKey.
// Either way the address comes first, and the digit follows once an address is keyed in.
TEST_F(OMKeypad, DigitKeysGiveTheAddressFirstThenTheDigit)
{
    EXPECT_EQ(Press(1), 79); // O
    EXPECT_EQ(Press(1), 55); // 7
    EXPECT_EQ(Line.ANCaption(), "O7");
    Line.SetANCaption("");
    EXPECT_EQ(Keypad.MapPCKey('O', Line, false).Code, 79);
    Line.SetANCaption("O");
    EXPECT_EQ(Keypad.MapPCKey('7', Line, false).Code, 55);
    // Delete from the PC is the Delete key; "." and "-" are typed.
    const TPCKey del = Keypad.MapPCKey(46, Line, false);
    EXPECT_EQ(del.Code, 46);
    EXPECT_FALSE(del.Typed);
    EXPECT_EQ(Keypad.Keys[13].Kind, kkFunction);
    // The PC letter 'T' typed after an address gives the same code 46, but marked Typed, so the
    // caller inserts it as a character.
    const TPCKey point = Keypad.MapPCKey('T', Line, false); // after the address: key 17's "."
    EXPECT_EQ(point.Code, 46);
    EXPECT_TRUE(point.Typed);
}

TEST_F(OMKeypad, KeyInLineShowsAddressAndNumberAndTakesTwelveCharacters)
{
    // Key sequence 5, 10, 11, 17, 6: the first press gives the address and the rest give digits or
    // the point, as the decoder chooses from the line so far.
    for (int key : {5, 10, 11, 17, 6}) // X 1 2 . 5
        Press(key);
    EXPECT_EQ(Line.ANCaption(), "X12.5");
    // The caption is the label, the address, the number right-aligned in a fixed-width field and a
    // cursor mark. The key-in flashes while it holds text.
    EXPECT_EQ(Line.Caption(), "NUM.  X          12.5_");
    EXPECT_TRUE(Line.Flashing());
    // Eleven characters after the address fill the twelve-character limit.
    Line.SetANCaption("X12345678901");
    // SetANCaption refuses a text longer than twelve characters, so the line is left unchanged
    // rather than cut.
    Line.SetANCaption(Line.ANCaption() + "2"); // a 13th character
    EXPECT_EQ(Line.ANCaption(), "X12345678901");
    // DelChar(false) removes the last character, giving eleven characters.
    Line.DelChar(false);
    EXPECT_EQ(Line.ANCaption(), "X1234567890");
    Line.SetANCaption("");
    // With OffsetPage set, key 21 returns 0 and switches the line to number entry (NoChar).
    // Nothing is typed, and the caption becomes the empty number prompt.
    EXPECT_EQ(Press(21, true), 0); // key 21 on the OFFSET page: number entry
    EXPECT_TRUE(Line.NoChar);
    EXPECT_EQ(Line.Caption(), "NO.   ");
}

// Fixture with a real 0M station. Every operator command the station sends is logged with the loop
// time it went out, and the last stop request is logged the same way. The handlers are set before
// Initialise, so anything sent during set-up is logged too.
class OMStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        Station = std::make_unique<TFanucScreenOM>();
        Station->OnOpsCommand = [this](int Code) {
            Sent.push_back(Code);
            Times.push_back(Loop.NowMs());
        };
        Station->OnOpsCommandStop = [this] { StopAt = Loop.NowMs(); };
        Station->Initialise();
    }
    void TearDown() override { Station.reset(); }
    // Runs a key script with no wait callback, so the loop clock stays where it is and only the
    // test's Advance calls move it.
    void Keys(const std::string &Script)
    {
        std::string error;
        ASSERT_TRUE(RunKeyScript(*Station, Script, nullptr, error)) << error;
    }
    // Declared before Station, so the settings folder, loop and message scopes are destroyed after
    // it.
    test::TSettingsFolder Settings;
    const fs::path &Folder = Settings.Path;
    TTestEventLoop Loop;
    TEventLoopScope LoopScope{Loop};
    TScriptedMessages Messages;
    TMessageServiceScope MessageScope{Messages};
    std::unique_ptr<TFanucScreenOM> Station;
    std::vector<int> Sent;
    std::vector<int64_t> Times;
    // -1 means no stop request has been seen.
    int64_t StopAt = -1;
};

TEST_F(OMStation, FreshStation)
{
    EXPECT_EQ(Station->Text("StatDisp1"), "ZRN");
    EXPECT_EQ(Station->Text("OverrideLabel"), "OS050%");
    EXPECT_EQ(Station->Program.Words, (std::vector<std::string>{"O0000", ";", "%"}));
    EXPECT_EQ(Station->FunctionPage, fpPosition);
    // The station's button count matches the rows of FanucOMButtons checked below.
    EXPECT_EQ(Station->Buttons().size(), 46u);
    EXPECT_EQ(Station->ProgramPane.TextColor, 65280u);
    // A status item writes its own text into the status fields. Item 5 then shows that an item
    // clears fields 2 to 4 before writing.
    Station->ShowStatusItem(9);
    EXPECT_EQ(Station->Text("StatDisp3"), "MTN ");
    Station->ShowStatusItem(5);
    EXPECT_EQ(Station->Text("StatDisp3"), "") << "every item empties fields 2 to 4 first";
    EXPECT_EQ(Station->Text("StatDisp2"), "STRT");
    // Item 17 leaves field 1 empty.
    Station->ShowStatusItem(17);
    EXPECT_EQ(Station->Text("StatDisp1"), "");
}

// Spot-checks eight of the 46 rows of the 0M button table: captions, face, font colour and tag.
// Row 45 carries tag 999.
TEST(FanucOMButtons, Table)
{
    const auto &table = FanucOMButtons();
    ASSERT_EQ(table.size(), 46u);
    const struct {
        int Row;
        const char *Text1, *Text2;
        int Face;
        uint32_t Colour;
        int Tag;
    } rows[] = {{0, "AUTO", "", 0, 0, 3},      {13, "LOW", "X1", 0, 0, 34},
                {16, "+Z", "", 1, WhiteText, 6}, {18, "-4", "", 1, WhiteText, 46},
                {25, "+X", "", 1, WhiteText, 4}, {34, "+4", "", 1, WhiteText, 45},
                {37, "CYCLE", "START", 3, WhiteText, 21}, {45, "CLNT", "AUTO", 0, 0, 999}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row);
        EXPECT_EQ(table[r.Row].Text1, r.Text1);
        EXPECT_EQ(table[r.Row].Text2, r.Text2);
        EXPECT_EQ(table[r.Row].Face, r.Face);
        EXPECT_EQ(table[r.Row].FontColor, r.Colour);
        EXPECT_EQ(table[r.Row].Tag, r.Tag);
    }
}

// The stop request goes out at the press itself, time 1000. The home command (code 17) follows
// only after 300 ms: nothing at 299 ms, sent at 300 ms. The home LED for X is lit by then.
TEST_F(OMStation, HomeCommandGoesOut300MsAfterThePress)
{
    Station->DisplayedMode = 0;
    Loop.Advance(1000);
    Sent.clear();
    Keys("+X");
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(StopAt, 1000);
    Loop.Advance(299);
    EXPECT_TRUE(Sent.empty());
    Loop.Advance(1);
    EXPECT_EQ(Sent, std::vector<int>{17});
    EXPECT_TRUE(Station->Leds[FanucOMLeds.HomeX]);
}

// In help mode the character keys share one topic; function keys have their code's.
TEST_F(OMStation, HelpModeKeysOpenTheirTopics)
{
    Keys("HELP");
    EXPECT_EQ(Station->Text("TopLabel"), "HELP SYSTEM");
    const struct {
        int Key, Context;
    } cases[] = {{5, 2000}, {18, 2000}, {19, 2000}, {4, 146}, {9, 37}, {23, 33}, {0, 27}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        Station->KeypadMouseDown(c.Key);
        Station->KeypadMouseUp(c.Key);
        EXPECT_EQ(Station->LastHelpPopup.Context, c.Context);
        EXPECT_EQ(Station->LastHelpPopup.Index, c.Key);
        EXPECT_NE(Station->LastHelpPopup.HelpFile.find("FanucOM.hlp"), std::string::npos);
    }
    // Help mode swallows the keys: no command goes out and nothing is typed.
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(Station->KeyInText(), "");
    // Pressing HELP a second time leaves help mode and returns to the position page.
    Keys("HELP");
    EXPECT_EQ(Station->FunctionPage, fpPosition);
}

TEST_F(OMStation, XThenCancelZeroesTheRelativeX)
{
    // The machine stands at X 40, so the relative X readout starts non-zero.
    TMachineReadout report{};
    report.Machine = {40, 0, 0};
    Station->ShowPositions(report);
    Keys("POS");
    // On the POS page the X key selects axis 0 (X) and offers PRESET on the first soft key.
    Station->KeypadMouseDown(5); // "4, X"
    EXPECT_EQ(Station->SelectedAxis, 0);
    EXPECT_EQ(Station->Text("Softkey1"), "PRESET");
    // Cancel with X selected zeroes the relative X. The next readout shows 0.000 while the machine
    // position stays 40.
    Station->KeypadMouseDown(22); // Cancel
    Station->ShowPositions(report);
    EXPECT_EQ(Station->Text("XRObig"), "0.000");
}

TEST_F(OMStation, TypingANumberNeverEditsTheProgram)
{
    // In edit mode keyed-in text stays in the key-in line until INPUT. The program words are
    // unchanged after typing.
    Station->ShowMachineMode(modeEdit);
    Keys("PROG \"X12.5\"");
    EXPECT_EQ(Station->KeyInText(), "X12.5");
    EXPECT_EQ(Station->Program.Words, (std::vector<std::string>{"O0000", ";", "%"}));
    // The PC's own point and minus keys, virtual keys 190 and 189, also type into the key-in.
    Station->KeyDown(190, '.'); // the PC's point
    Station->KeyDown(189, '-');
    EXPECT_EQ(Station->KeyInText(), "X12.5.-");
    // Two CANs delete the '.' and '-' typed from the PC. INPUT then inserts X12.5 as a word ahead
    // of the end marker and marks the station modified.
    Keys("CAN CAN INPUT");
    EXPECT_EQ(Station->Program.Words, (std::vector<std::string>{"O0000", ";", "X12.5", "%"}));
    EXPECT_TRUE(Station->Modified);
    EXPECT_EQ(Station->Program.Lines.back(), "%"); // the 0M writes its end marker
}

TEST_F(OMStation, ProgramAndBlockNumbers)
{
    std::ofstream(Folder / "o1234.fnc", std::ios::binary) << "O1234\r\nN20 G00 X1.\r\nM30\r\n";
    // The file dialog that PROG SK3 opens is answered with this path.
    Messages.Answer((Folder / "o1234.fnc").string());
    Keys("PROG SK3");
    EXPECT_EQ(Station->Text("BigO"), "O1234");
    std::string line;
    Station->Input()->GetLine(0, line);
    EXPECT_EQ(line, "O1234");
    Station->Input()->GetLine(9, line);
    EXPECT_EQ(line, "");
    Station->ShowMachineMode(modeEdit);
    // Moving the cursor onto N20 G00 X1. in edit mode shows that block's sequence number as N0020.
    Station->ProgramPane.CursorDown();
    EXPECT_EQ(Station->Text("BigN"), "N0020");
}

// A program opened as the main window opens it (not through PROG SK3)
// shows its number at once; a row without a sequence number (the
// program's number, a cycle's step) leaves the last N shown; a new
// program starts again at N0000.
TEST_F(OMStation, TheHeaderShowsTheLoadedProgramAndItsLastBlockNumber)
{
    std::ofstream(Folder / "o1000.fnc", std::ios::binary)
        << "O1000\r\nN20 G00 X1.\r\nG01 X2.\r\nM30\r\n";
    std::string name = (Folder / "o1000.fnc").string();
    // Loads the file directly through the input, as the main window does, rather than through a
    // dialog.
    ASSERT_TRUE(Station->Input()->LoadFile(name));
    EXPECT_EQ(Station->Text("BigO"), "O1000");
    EXPECT_EQ(Station->Text("BigN"), "N0000");
    // The small header pairs the program number with the last sequence number: N0000 before any
    // block has been reached.
    EXPECT_EQ(Station->Text("SmallOffsetToolL"), "O1000 N0000");
    Station->ShowMachineMode(modeEdit);
    Station->ProgramPane.CursorDown();
    EXPECT_EQ(Station->Text("BigN"), "N0020");
    Station->ProgramPane.CursorDown();
    EXPECT_EQ(Station->Text("BigN"), "N0020") << "G01 X2. has no N of its own";
    EXPECT_EQ(Station->Text("SmallOffsetToolL"), "O1000 N0020");
    // NewFile resets both the program number and the sequence number.
    Station->Input()->NewFile();
    EXPECT_EQ(Station->Text("BigO"), "O0000");
    EXPECT_EQ(Station->Text("BigN"), "N0000");
}

// The program number is the O word a program starts with, after the "%"
// that opens a tape file and any blank lines, as a shop's files begin.
TEST_F(OMStation, TheHeaderShowsTheNumberOfAProgramThatStartsWithPercent)
{
    // Number is the expected program number. It is taken only from an O word on the first
    // non-blank line after the opening "%"; an O word further in is ignored and O0000 is shown.
    // Header shows N0000 when the first block is the O line, else that block's N.
    const struct {
        const char *Name;
        const char *Text;
        const char *Number;
        const char *Header; // the cursor on the first block: its N, if any
    } cases[] = {
        {"percent line first", "%\r\nO1000 (DEMO PLATE)\r\nN10 G21\r\nM30\r\n%\r\n", "O1000",
         "O1000 N0000"},
        {"blank lines before", "\r\n%\r\n\r\nO0042\r\nN10 G21\r\nM30\r\n", "O0042",
         "O0042 N0000"},
        {"no program number", "%\r\nN10 G21\r\nM30\r\n%\r\n", "O0000", "O0000 N0010"},
        {"number further in", "%\r\nN10 G21\r\nO2000\r\nM30\r\n", "O0000", "O0000 N0010"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // trunc so that each case replaces the previous case's file.
        std::ofstream(Folder / "head.fnc", std::ios::binary | std::ios::trunc) << c.Text;
        std::string name = (Folder / "head.fnc").string();
        ASSERT_TRUE(Station->Input()->LoadFile(name));
        EXPECT_EQ(Station->Text("BigO"), c.Number);
        EXPECT_EQ(Station->Text("SmallOffsetToolL"), c.Header);
        // Clears the modified mark before the next case loads a file over this one.
        Station->Modified = false;
    }
}

// While a program runs, the header follows the block the run highlights:
// its sequence number, kept over a block without one.
TEST_F(OMStation, TheHeaderFollowsTheBlockTheRunHighlights)
{
    std::ofstream(Folder / "run.fnc", std::ios::binary)
        << "%\r\nO1000 (DEMO)\r\nN10 G21\r\nN20 G00 X1.\r\nG01 X2.\r\nN30 M30\r\n%\r\n";
    std::string name = (Folder / "run.fnc").string();
    ASSERT_TRUE(Station->Input()->LoadFile(name));
    Station->ShowMachineMode(modeAuto);
    // Rewind starts reading from the top before the blocks are read in turn.
    Station->Input()->Rewind();
    const struct {
        const char *Block;
        const char *Header;
    } blocks[] = {{"N10 G21", "O1000 N0010"},
                  {"N20 G00 X1.", "O1000 N0020"},
                  {"G01 X2.", "O1000 N0020"},
                  {"N30 M30", "O1000 N0030"}};
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.Block);
        std::string line;
        int number = 0, level = 0, index = -1;
        // Reads blocks until one holds the wanted text, stopping after ten reads. index keeps the
        // position of the last block read, and level is filled by ReadLine.
        for (int guard = 0; guard < 10 && line.find(b.Block) == std::string::npos; ++guard)
            index = Station->Input()->ReadLine(line, number, level);
        ASSERT_NE(line.find(b.Block), std::string::npos) << line;
        // Highlighting the block as a run does is what updates the header. G01 X2. has no N, so
        // N0020 stays.
        Station->Input()->HiliteLine(index, level);
        EXPECT_EQ(Station->Text("SmallOffsetToolL"), b.Header);
    }
    Station->Modified = false;
}

TEST_F(OMStation, HidingTheRightPanelFloatsTheKnob)
{
    // Hiding the right panel narrows the station from 732 to 508 and shows the floating override
    // knob. The button then offers to show the panel again.
    Station->ToggleRightPanel();
    EXPECT_TRUE(Station->FloatKnobShown);
    EXPECT_EQ(Station->Width, 508);
    EXPECT_EQ(Station->Text("ShowHideBtn"), "Show Edit Panel");
    Station->ToggleRightPanel();
    EXPECT_FALSE(Station->FloatKnobShown);
    EXPECT_EQ(Station->Width, 732);
}

TEST_F(OMStation, CancelledSaveAsKeepsTheFileName)
{
    Station->FileName = (Folder / "kept.fnc").string();
    Station->Modified = true;
    // The save dialog returns an empty answer, which is taken as a cancel. The file name and the
    // modified mark both stay as they were.
    Messages.Answer("");
    Station->SaveProgramAs();
    EXPECT_EQ(Station->FileName, (Folder / "kept.fnc").string());
    EXPECT_TRUE(Station->Modified);
    Station->Modified = false;
}

// PC keys through ncrun's screen dump: "T" and "M" after an address type the
// "." and "-" of their keypad keys, Insert with nothing keyed in does
// nothing, and the program stays as it was.
TEST(OMNcrun, PCLettersAfterAnAddressTypeAndInsertActs)
{
    const struct {
        const char *Keys, *KeyIn;
    } cases[] = {{"EDIT PROG \"S1\" PC84", "EditLine=NUM.  S          1."},
                 {"EDIT PROG \"X1\" PC77", "EditLine=NUM.  X          1-"},
                 {"EDIT PROG PC45", "EditLine=ADRS. \n"}};
    // The dump file is named with the process id so that separate test processes do not share it.
    const fs::path screen = fs::temp_directory_path() / ("fanuc_pc_" + std::to_string(::getpid()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Keys);
        int status = 0;
        // Runs ncrun with the screen dump target, the station switch, and the key script quoted as
        // one argument.
        test::RunNcrun("--screen " + screen.string() + " --fanuc0m '" + c.Keys + "'", status);
        EXPECT_EQ(status, 0);
        std::ifstream in(screen);
        const std::string dump(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(dump.find(c.KeyIn), std::string::npos) << dump;
        // The program rows are unchanged: only the O0000 line and the end marker.
        EXPECT_NE(dump.find("ROW  [O0000] ; \nROW  % \n"), std::string::npos) << dump;
        fs::remove(screen);
    }
}

// ncrun's screen dump as each station shows it: the 0M's own soft keys,
// each station's HELP texts, the relative readout beside both offset pages,
// the keypad panel hidden (the 0M's knob floating) and shown again, and
// operator buttons whose LEDs the engine or the station lights (modes,
// single block, block skip, increments, buttons without a function).
TEST(FanucNcrun, ScreensAsEachStationShowsThem)
{
    // Each case gives texts the dump must contain (Shown) and texts it must not contain
    // (NotShown). Most Shown entries are whole "Name=value" lines ending in a newline, so a value
    // that merely begins the same way does not match.
    const struct {
        const char *Station, *Keys;
        std::vector<std::string> Shown, NotShown;
    } cases[] = {
        {"--fanuc0m", "OFFSET",
         {"TopLabel=OFFSET\n", "Softkey1=OFFSET\n", "SoftKey2=      \n", "SoftKey3=W.SHFT\n",
          "SoftKey5=      \n", "SmallReadout=\n", "USmall=0.000\n"},
         {"SETING", "(OPRT)"}},
        {"--fanuc0m", "OFFSET OFFSET", {"TopLabel=WORK SHIFT\n", "SmallReadout=\n"}, {}},
        {"--fanuc21", "OFFSET OFFSET",
         {"TopLabel=WORK SHIFT\n", "SoftKey2=W.SHFT\n", "SmallReadout=\n"}, {}},
        {"--fanuc0m", "PROG SK6", {"SoftKey3=SRH <-\n", "SoftKey4=SRH ->\n"}, {"SRH ?"}},
        {"--fanuc0m", "HELP",
         {"TopLabel=HELP SYSTEM\n", "HelpPanel=\n", "HelpText1=* HELP *\n",
          "HelpText3=Press HELP (OPR ALARM) key again to leave help mode\n",
          "HelpText4=You have pressed the 'Operators Alarm' button. This button would normally "
          "show the alarm number display, on this simulator it enables help mode.\n"},
         {"HelpText5", "Press HELP key"}},
        {"--fanuc21", "HELP",
         {"HelpPanel=\n", "HelpText2=In this mode - select an item you want\n",
          "HelpText5=Press HELP key again to leave help mode\n"},
         {"OPR ALARM"}},
        {"--fanuc21", "HIDE", {"OutputsPanel= [hidden]\n", "WIDTH=508\n"}, {"FloatKnob"}},
        {"--fanuc21", "HIDE HIDE", {"OutputsPanel=\n", "WIDTH=732\n"}, {}},
        {"--fanuc0m", "HIDE",
         {"OutputsPanel= [hidden]\n", "WIDTH=508\n", "ShowHideBtn=Show Edit Panel\n",
          "FloatKnob=Feed Override\n"},
         {}},
        {"--fanuc0m", "HIDE HIDE",
         {"OutputsPanel=\n", "WIDTH=732\n", "ShowHideBtn=Hide Edit Panel\n",
          "FloatKnob=Feed Override [hidden]\n"},
         {}},
        {"--fanuc21", "SINGL/BLOCK BLOCK/DELET MPG TEACH", {"LEDS= 3 6 8 10 11 13 16 36\n"}, {}},
        {"--fanuc0m", "SINGL/BLOCK BLOCK/DELET MPG TEACH", {"LEDS= 3 6 8 10 11 13 16 38\n"}, {}},
        {"--fanuc21", "INC/JOG HIGH", {"StatDisp1=JOG\n", "LEDS= 4 5 22 36\n"}, {}},
        {"--fanuc0m", "INC/JOG HIGH", {"StatDisp1=JOG\n", "LEDS= 4 5 23 38\n"}, {}},
        {"--fanuc0m", "MDI", {"StatDisp1=MDI\n", "LEDS= 2 13 16 38\n"}, {}},
    };
    const fs::path screen = fs::temp_directory_path() / ("fanuc_pages_" + std::to_string(::getpid()));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Station) + " " + c.Keys);
        int status = 0;
        // Each case is a fresh ncrun process, so every case starts from a new station.
        test::RunNcrun("--screen " + screen.string() + " " + c.Station + " '" + c.Keys + "'", status);
        EXPECT_EQ(status, 0);
        std::ifstream in(screen);
        const std::string dump(std::istreambuf_iterator<char>(in), {});
        for (const std::string &text : c.Shown)
            EXPECT_NE(dump.find(text), std::string::npos) << text << dump;
        for (const std::string &text : c.NotShown)
            EXPECT_EQ(dump.find(text), std::string::npos) << text << dump;
        // Removed after each case so the next case cannot read a stale dump.
        fs::remove(screen);
    }
}

// The panels of each page of both stations as ncrun's screen dump gives
// them: a page shows its own panels only, whichever position display (ALL
// with its four small sets, or the big readout) was shown before it.
TEST(FanucNcrun, EachPageShowsOnlyItsOwnPanels)
{
    // Only these panels are checked. A page's expected set lists which of them must be visible;
    // every other panel in this list must be absent.
    const char *const panels[] = {"BigReadout", "AllReadout", "SmallReadout",
                                  "MainDisplay", "HelpPanel", "ProgramCheck"};
    const struct {
        const char *Keys;
        std::set<std::string> Shown;
    } pages[] = {
        {"POS", {"BigReadout"}},
        {"POS POS", {"AllReadout"}},
        {"POS POS POS", {"BigReadout"}},
        {"POS OFFSET", {"MainDisplay", "SmallReadout"}},
        {"POS POS OFFSET", {"MainDisplay", "SmallReadout"}},
        {"POS POS OFFSET OFFSET", {"MainDisplay", "SmallReadout"}},
        {"OFFSET OFFSET", {"MainDisplay", "SmallReadout"}},
        {"POS POS HELP", {"HelpPanel"}},
        {"HELP", {"HelpPanel"}},
        {"OFFSET OFFSET HELP", {"HelpPanel"}},
        {"OFFSET OFFSET HELP HELP", {"MainDisplay", "SmallReadout"}},
        {"POS POS PROG", {}},
        {"PROG", {}},
        {"POS POS MDI PROG", {}},
        {"POS POS OFFSET POS", {"AllReadout"}},
    };
    const fs::path screen = fs::temp_directory_path() / ("fanuc_panels_" + std::to_string(::getpid()));
    // Every page sequence is run on both stations, and both must show the same panels.
    for (const char *station : {"--fanuc21", "--fanuc0m"})
        for (const auto &page : pages) {
            SCOPED_TRACE(std::string(station) + " " + page.Keys);
            int status = 0;
            test::RunNcrun("--screen " + screen.string() + " " + station + " '" + page.Keys + "'",
                           status);
            EXPECT_EQ(status, 0);
            std::ifstream in(screen);
            // A leading newline lets the first line of the dump match the "\n"+name pattern like
            // every other line.
            const std::string dump = "\n" + std::string(std::istreambuf_iterator<char>(in), {});
            std::set<std::string> shown;
            // A panel counts as shown when its line is "name=" or "name= [inverted]". A hidden
            // panel's line carries " [hidden]" and does not match.
            for (const char *panel : panels)
                if (dump.find("\n" + std::string(panel) + "=\n") != std::string::npos ||
                    dump.find("\n" + std::string(panel) + "= [inverted]\n") != std::string::npos)
                    shown.insert(panel);
            EXPECT_EQ(shown, page.Shown) << dump;
            fs::remove(screen);
        }
}

} // namespace
} // namespace orv::fanuc
