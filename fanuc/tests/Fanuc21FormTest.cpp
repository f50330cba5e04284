// The Fanuc 21 window offscreen: it shows the station's texts, its keypad,
// buttons and knob work the station, and it stays 630 px high.
#include "fanuc/fanuc0m/FanucOMScreen.h"
#include "fanuc/fanuc21/Fanuc21Screen.h"
#include "fanuc/tests/FanucTestFolder.h"
#include "fanuc/ui/Fanuc21Form.h"
#include "fanuc/ui/FanucLedButton.h"
#include "machine/MachineCommands.h"
#include "components/gif/ui/GIFImage.h"
#include "components/toolbar/ui/TbCtls.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orv::fanuc {
namespace {

namespace fs = std::filesystem;

// The fixture builds a fresh Fanuc 21 station, collects every panel command it sends through
// OnOpsCommand into Sent, and builds the TFanuc21Form window on that station. Each test then
// drives the window with synthetic Qt mouse and key events and reads back the station's model, the
// painted texts and the widget geometry. The settings folder, test event loop and scripted message
// service are members, so they exist before SetUp builds the station and are torn down after it.
// Several tests also build the 0M station and its window to check both.
class Fanuc21Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        Station = std::make_unique<TFanucScreen>();
        // Set before Initialise, so any command the station sends from then on lands in Sent.
        Station->OnOpsCommand = [this](int Code) { Sent.push_back(Code); };
        Station->Initialise();
        // Built after Initialise, so the window starts from the initialised station's texts.
        Form = std::make_unique<TFanuc21Form>(*Station);
    }
    void TearDown() override
    {
        // The form was built on *Station, so it goes first.
        Form.reset();
        Station.reset();
    }
    void Click(QWidget *W)
    {
        // Five pixels inside the widget's corner lands on any control wider and taller than that;
        // the global position is passed as well for controls that place things in screen pixels.
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, W->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W, &press);
        // A release carries no buttons still held, so its buttons state is NoButton while the
        // button that changed is LeftButton.
        QMouseEvent release(QEvent::MouseButtonRelease, at, W->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &release);
    }
    // The key goes to the form itself, which passes it on to the station; Text is the character
    // the keyboard layout would give.
    void Key(int QtKey, const char *Text)
    {
        QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
        QApplication::sendEvent(Form.get(), &press);
    }
    // A throwaway settings folder holding the main settings file and the knob picture the window
    // loads.
    test::TSettingsFolder Settings{"Tarnwick.ini", "FanucKnob.gif"};
    TTestEventLoop Loop;
    TEventLoopScope LoopScope{Loop};
    TScriptedMessages Messages;
    // Each scope installs its service for the lifetime of the fixture, so dialogs and timers never
    // reach a real loop or user.
    TMessageServiceScope MessageScope{Messages};
    std::unique_ptr<TFanucScreen> Station;
    std::unique_ptr<TFanuc21Form> Form;
    std::vector<int> Sent;
};

TEST_F(Fanuc21Form, ShapeAndFreshTexts)
{
    // The window's height and width are fixed; with the keypad panel showing it is 732 px wide.
    EXPECT_EQ(Form->height(), 630);
    EXPECT_EQ(Form->width(), 732);
    EXPECT_TRUE(Form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Form->KeypadKeys().size(), 44u);
    EXPECT_EQ(Form->OperatorButtons().size(), 44u);
    EXPECT_EQ(Form->SoftKeyButtons().size(), 7u);
    // "EDIT" is the status the station's constructor sets.
    EXPECT_EQ(Station->Text("StatDisp1"), "EDIT");
}

TEST_F(Fanuc21Form, CrtPaintsTheStationsTexts)
{
    Station->ShowMachineMode(modeEdit);
    const QImage crt = Form->Display()->grab().toImage();
    // A point of the CRT background, expected in this exact colour.
    EXPECT_EQ(QColor(crt.pixel(495, 200)), QColor(0xE1, 0xE1, 0xE1));
    // The cursor word "O0000" of the program pane is inverted: black behind it.
    EXPECT_EQ(QColor(crt.pixel(86 + 2 + 4, 30 + 2 + 8)), QColor(Qt::black));
}

TEST_F(Fanuc21Form, KeypadButtonsAndKeysReachTheStation)
{
    Click(Form->KeypadKeys()[25]); // PROG
    EXPECT_EQ(Station->Text("TopLabel"), "PROGRAM");
    Click(Form->KeypadKeys()[2]); // G
    Key(Qt::Key_0, "0");
    Key(Qt::Key_Period, "."); // types ".", never deletes
    EXPECT_EQ(Station->KeyInText(), "G0.");
    Click(Form->OperatorButtons()[35]); // CYCLE START
    // CYCLE START sends panel command 21.
    EXPECT_EQ(Sent.back(), 21);
    Click(Form->OperatorButtons()[6]); // MPG keeps its LED
    // The MPG button's LED stays on after the click is released.
    EXPECT_TRUE(static_cast<TLedButton *>(Form->OperatorButtons()[6])->LedOn());
}

// What the CRT paints, read back: the fresh station, POS, PRESET, the
// emergency stop and HELP worked through the window.
TEST_F(Fanuc21Form, CrtShowsWhatTheKeysDo)
{
    // A fresh station opens on the POSITION page with the absolute display and zero readouts.
    EXPECT_EQ(Form->ShownText("TopLabel"), "ACTUAL POSITION (ABSOLUTE)");
    EXPECT_EQ(Form->ShownText("StatDisp1"), "EDIT");
    EXPECT_EQ(Form->ShownText("XRObig"), "0.000");
    EXPECT_EQ(Form->ShownText("OverrideLabel"), "OS50%");
    Click(Form->KeypadKeys()[25]); // PROG
    EXPECT_EQ(Form->ShownText("Row0"), "O0000 %");
    // Leaving POSITION hides the big readouts, so their shown text is empty.
    EXPECT_EQ(Form->ShownText("XRObig"), "") << "the readouts are hidden on the PROGRAM page";
    // Coming back to POSITION shows the absolute display; each further POS press steps absolute,
    // relative, all, absolute, so the loop's presses read relative, all, absolute, relative.
    Click(Form->KeypadKeys()[24]); // POS
    for (const char *title : {"ACTUAL POSITION (RELATIVE)", "ACTUAL POSITION (ALL)",
                              "ACTUAL POSITION (ABSOLUTE)", "ACTUAL POSITION (RELATIVE)"}) {
        Click(Form->KeypadKeys()[24]);
        EXPECT_EQ(Form->ShownText("TopLabel"), title);
    }
    TMachineReadout report{};
    report.Machine = {40, 0, 0};
    // With the relative origin at zero, a machine X of 40 mm reads 40.000 on the relative display.
    Station->ShowPositions(report);
    EXPECT_EQ(Form->ShownText("XRObig"), "40.000");
    Click(Form->KeypadKeys()[27]); // SHIFT
    Click(Form->KeypadKeys()[6]);  // U selects X
    // Backspace clears whatever the key-in line holds before the value is typed.
    Key(Qt::Key_Backspace, "");
    Key(Qt::Key_1, "1");
    Key(Qt::Key_2, "2");
    Key(Qt::Key_Period, ".");
    Key(Qt::Key_5, "5");
    // The key-in line shows a ">" prompt and a "_" cursor around the typed "12.5".
    EXPECT_EQ(Form->ShownText("EditLine"), ">12.5_");
    EXPECT_EQ(Form->ShownText("Softkey1"), "PRESET");
    // The button under the first label, PRESET, sets X's relative reading to the key-in value.
    Click(Form->SoftKeyButtons()[1]);
    Station->ShowPositions(report);
    // The same report of 40 mm now reads 12.500: the preset moved the relative origin, not the
    // machine.
    EXPECT_EQ(Form->ShownText("XRObig"), "12.500");
    Click(Form->Estop());
    Click(Form->Estop());
    // Sent holds only these three codes, so POS, SHIFT, typing and PRESET sent no panel command in
    // this test.
    EXPECT_EQ(Sent, (std::vector<int>{22, 28, 32}));
    EXPECT_EQ(Form->ShownText("StatDisp3"), "-RES");
    EXPECT_EQ(Form->ShownText("StatDisp4"), "ET-");
    Click(Form->KeypadKeys()[42]); // HELP
    EXPECT_EQ(Form->ShownText("TopLabel"), "HELP SYSTEM");
}

// The emergency stop shows whether it is pressed: down with its pushed-in
// picture until the next click lets it out.
TEST_F(Fanuc21Form, TheEmergencyStopShowsWhetherItIsPressed)
{
    TToolbarButton *estop = Form->Estop();
    // The released picture is kept to prove the second click restores it exactly.
    const QImage released = estop->grab().toImage();
    EXPECT_FALSE(estop->Down());
    Click(estop);
    EXPECT_FALSE(Station->EstopReleased);
    EXPECT_TRUE(estop->Down());
    const QImage pressed = estop->grab().toImage();
    EXPECT_NE(pressed, released) << "the pressed button looks pressed";
    Click(estop);
    EXPECT_TRUE(Station->EstopReleased);
    EXPECT_FALSE(estop->Down());
    EXPECT_EQ(estop->grab().toImage(), released);
}

// Every keypad face and operator-button text is read whole: each word of
// a key within its 32 px, each line of a button within its face.
TEST_F(Fanuc21Form, KeypadAndButtonTextsAreReadWhole)
{
    // The 0M station and window are built locally so both stations go through the same checks.
    TFanucScreenOM zeroM;
    zeroM.Initialise();
    TFanuc21Form zeroMForm(zeroM);
    // The 0M's long key names ("Diagnose, Parameters") carry the control's
    // short legends ("DGNOS PARAM"), one word to a line, every line inside.
    for (TFanuc21Form *form : {Form.get(), &zeroMForm}) {
        for (TToolbarButton *key : form->KeypadKeys()) {
            const QStringList words = key->Caption().split(' ');
            for (const QString &word : words)
                EXPECT_LE(QFontMetrics(key->font()).horizontalAdvance(word), key->width() - 2)
                    << word.toStdString() << " is cut";
            // Only the 0M's captions put one word on each line, so only they must fit line by line
            // within the key's height.
            if (form == &zeroMForm)
                EXPECT_LE(QFontMetrics(key->font()).lineSpacing() * words.size(), key->height() - 2)
                    << key->Caption().toStdString() << " runs out of its key";
        }
        for (TLedButton *button : form->OperatorButtons())
            for (const QString &line : {button->Text1, button->Text2})
                EXPECT_LE(QFontMetrics(button->TextFont()).horizontalAdvance(line),
                          button->width() - 3)
                    << line.toStdString() << " is cut";
    }
}

// The LED never covers a letter: on both stations, each button drawn with
// its texts and without them differs nowhere on the LED and the pixel
// around it (a line there hid the first letter of "SINGL", "CYCLE" ...).
TEST_F(Fanuc21Form, TheLedLeavesEveryButtonTextWhole)
{
    TFanucScreenOM zeroM;
    zeroM.Initialise();
    TFanuc21Form zeroMForm(zeroM);
    for (TFanuc21Form *form : {Form.get(), &zeroMForm}) {
        SCOPED_TRACE(form == &zeroMForm ? "0M" : "21");
        // Setting ORV_SCREENSHOT saves each window's picture under that path with a "-0m.png" or
        // "-21.png" suffix.
        if (const char *shot = std::getenv("ORV_SCREENSHOT"))
            form->grab().save(QString(shot) + (form == &zeroMForm ? "-0m.png" : "-21.png"));
        for (TLedButton *button : form->OperatorButtons()) {
            // Buttons without a first text line have nothing to cover.
            if (button->Text1.isEmpty())
                continue;
            const std::string name = (button->Text1 + " " + button->Text2).toStdString();
            const QImage with = button->grab().toImage();
            const QString text1 = button->Text1, text2 = button->Text2;
            // The texts are cleared for a second picture and then restored, leaving the button as
            // it was.
            button->Text1.clear();
            button->Text2.clear();
            const QImage without = button->grab().toImage();
            button->Text1 = text1;
            button->Text2 = text2;
            // The LED rectangle grown by one pixel on every side, so a stroke touching the LED
            // also counts.
            const QRect led = button->LedRect().adjusted(-1, -1, 1, 1);
            int covered = 0;
            for (int y = led.top(); y <= led.bottom(); ++y)
                for (int x = led.left(); x <= led.right(); ++x)
                    covered += with.pixel(x, y) != without.pixel(x, y);
            EXPECT_EQ(covered, 0) << name << " runs under the LED";
            int drawn = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    drawn += with.pixel(x, y) != without.pixel(x, y);
            // More than ten changed pixels shows the text is really painted, so a zero covered
            // count is not vacuous.
            EXPECT_GT(drawn, 10) << name << " is drawn";
        }
    }
}

// In help mode a popup stands at the top-left corner of the control asked about.
TEST_F(Fanuc21Form, HelpPopupsStandAtTheirControlsCorner)
{
    // Moving the window makes screen corners differ from window-local ones, so the popup position
    // is really tested.
    Form->move(40, 30);
    Click(Form->KeypadKeys()[42]); // HELP
    // Without help mode the clicks below would send panel commands instead of opening popups.
    ASSERT_EQ(Station->FunctionPage, fpHelp);
    const struct {
        const char *Name;
        QWidget *Control;
        int Context;
    } cases[] = {{"PROG", Form->KeypadKeys()[25], 25},
                 {"CYCLE START", Form->OperatorButtons()[35], 521},
                 {"soft key 3", Form->SoftKeyButtons()[2], 1000},
                 {"emergency stop", Form->Estop(), 1001}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Click(c.Control);
        const QPoint corner = c.Control->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(Station->LastHelpPopup.Context, c.Context);
        EXPECT_EQ(Station->LastHelpPopup.X, corner.x());
        EXPECT_EQ(Station->LastHelpPopup.Y, corner.y());
    }
    // In help mode no click sends a command, the emergency stop included.
    EXPECT_TRUE(Sent.empty());
}

TEST_F(Fanuc21Form, KnobShowsTheStationsFrame)
{
    // Thirty steps go past the knob's range, which stops at frame 21 at the top and frame 1 at the
    // bottom.
    for (int i = 0; i < 30; ++i)
        Station->KnobStep(true);
    auto *knob = static_cast<TGIFImage *>(Form->Knob());
    EXPECT_EQ(knob->FrameCount(), 21);
    EXPECT_EQ(knob->CurrentFrame(), 21);
    for (int i = 0; i < 30; ++i)
        Station->KnobStep(false);
    EXPECT_EQ(knob->CurrentFrame(), 1);
}

TEST_F(Fanuc21Form, HidingTheRightPanelNarrowsTheWindow)
{
    Station->ToggleRightPanel();
    EXPECT_EQ(Form->width(), 508);
    Station->ToggleRightPanel();
    EXPECT_EQ(Form->width(), 732);
}

TEST_F(Fanuc21Form, TheZeroMWindowHasItsKeypadAndFloatsItsKnob)
{
    // Only the fixture's window is dropped; its station stays until TearDown.
    Form.reset();
    auto station = std::make_unique<TFanucScreenOM>();
    station->Initialise();
    TFanuc21Form form(*station);
    EXPECT_EQ(form.windowTitle().toStdString(), "Fanuc OM");
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    ASSERT_EQ(form.KeypadKeys().size(), 33u);
    EXPECT_EQ(form.KeypadKeys()[5]->toolTip().toStdString(), "4, X");
    EXPECT_EQ(form.OperatorButtons().size(), 46u);
    Click(form.KeypadKeys()[25]); // Program
    Click(form.KeypadKeys()[5]);  // X
    Click(form.KeypadKeys()[10]); // 1
    EXPECT_EQ(station->KeyInText(), "X1");
    // On the 0M, hiding the keypad panel moves the knob into its own "Feed Override" window, and
    // showing the panel again removes that window.
    station->ToggleRightPanel();
    ASSERT_NE(form.FloatKnob(), nullptr);
    EXPECT_EQ(form.FloatKnob()->windowTitle().toStdString(), "Feed Override");
    EXPECT_EQ(form.Knob()->parentWidget(), form.FloatKnob());
    station->ToggleRightPanel();
    EXPECT_EQ(form.FloatKnob(), nullptr);
    form.close();
}

TEST_F(Fanuc21Form, TheZeroMCrtShowsItsNumbersAndStatus)
{
    Form.reset();
    TFanucScreenOM station;
    station.Initialise();
    TFanuc21Form form(station);
    EXPECT_EQ(form.ShownText("StatDisp1"), "ZRN");
    EXPECT_EQ(form.ShownText("OverrideLabel"), "OS050%");
    const fs::path file = Settings.Path / "o1234.fnc";
    // A program file with CRLF line ends; the scripted answer below is the file name the open
    // dialog returns.
    std::ofstream(file, std::ios::binary) << "O1234\r\nN20 G00 X1.\r\nM30\r\n";
    Messages.Answer(file.string());
    station.ShowMachineMode(modeEdit);
    Click(form.KeypadKeys()[25]); // Program
    Click(form.SoftKeyButtons()[2]); // O SRH opens
    // After the search the small readout gives the program number and the block number, N0000
    // before any block is reached.
    EXPECT_EQ(form.ShownText("SmallOffsetToolL").toStdString(), "O1234 N0000");
    Click(form.KeypadKeys()[14]); // cursor down: on the 0M a word right, to ";"
    Click(form.KeypadKeys()[14]); // into the block N20
    EXPECT_EQ(form.ShownText("SmallOffsetToolL").toStdString(), "O1234 N0020");
    EXPECT_EQ(form.ShownText("Row1").toStdString(), "N20 G00 X1. ;");
}

TEST_F(Fanuc21Form, TheFactoryMakesBothStationsWithTheirWindows)
{
    const struct {
        int Kind;
        const char *Title;
    } cases[] = {{4, "Fanuc 21i MA"}, {9, "Fanuc OM"}, {3, nullptr}};
    for (const auto &c : cases) {
        QWidget *adopted = nullptr;
        // The callback receives the window the factory makes for the station.
        auto station = CreateFanucStation(c.Kind, [&](QWidget *W) { adopted = W; });
        EXPECT_EQ(station == nullptr, c.Title == nullptr);
        if (!c.Title)
            continue;
        ASSERT_NE(adopted, nullptr);
        EXPECT_EQ(adopted->windowTitle().toStdString(), c.Title);
        // Clearing Modified keeps the station's destructor from asking for a file name with the
        // save dialog.
        static_cast<TFanucScreen *>(station.get())->Modified = false;
    }
}

} // namespace
} // namespace orv::fanuc
