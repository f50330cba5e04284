// Rostrel's frame, offscreen: the settings file, File New, the exclusive
// option boxes, the editor windows' load, save and line hand-out, the About
// box, and sending, receiving and the robot query over a pseudo-terminal
// listed as the second of two ports.

#include "platform/tests/EncodedText.h"
#include "components/lcd/ui/LCD_Lab.h"
#include "components/richedit/RichEditStrings.h"
#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbTlwn.h"
#include "platform/CursorService.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/tests/FileSizeLimit.h"
#include "platform/ui/MdiHost.h"
#include "transfer/tests/PtyFarSide.h"
#include "transfer/ui/About.h"
#include "transfer/ui/InputWin.h"
#include "transfer/ui/Main.h"
#include "transfer/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace orv {
namespace {

using test::Utf16File;

using namespace std::string_literals;

class RostrelFormTest : public ::testing::Test {
protected:
    RostrelFormTest() {
        Loop.StepMs = 0;
        FOldDir = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(Dir.Path()));
    }
    ~RostrelFormTest() override {
        Form.reset();
        QDir::setCurrent(FOldDir);
    }
    // [Serial Ports] COM1 (no device) and COM3 (the pty), then the frame.
    void Start(const std::string &Extra = "") {
        Dir.Write("Rostrel.ini", "[Serial Ports]\nCOM1=" + Dir.File("none") +
                                     "\nCOM3=" + Far.Slave + "\n" + Extra);
        Form = std::make_unique<TMainForm>(Dir.Path());
    }
    template <class T> T *Child(const char *Name) { return Form->findChild<T *>(Name); }
    void Tick(const char *Name) { Child<QCheckBox>(Name)->click(); }
    std::string Label(const char *Name) { return Child<QLabel>(Name)->text().toStdString(); }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const auto &m : Messages.Log())
            t.push_back(m.Text);
        return t;
    }
    // The frame as its user meets it: shown, every posted layout served.
    void ShowFrame() {
        Form->show();
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A left click at the middle of W as drawn: the press and release go to
    // whatever widget of the frame is on top there.
    void ClickAt(QWidget *W) {
        const QPoint inFrame = W->mapTo(Form.get(), W->rect().center());
        QWidget *hit = Form->childAt(inFrame);
        ASSERT_EQ(hit, W) << W->objectName().toStdString() << " is covered at its middle";
        const QPoint p = W->rect().center();
        const QPoint global = W->mapToGlobal(p);
        QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(W, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &release);
    }
    // A mouse event of Button (left) at Local in W, the pointer at Global.
    static void SendMouse(QWidget *W, QEvent::Type Type, QPoint Local, QPoint Global) {
        const Qt::MouseButtons held =
            Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(Type, Local, Global, button, held, Qt::NoModifier);
        QApplication::sendEvent(W, &event);
    }
    // The toolbar and each of its buttons show inside the frame, above the
    // status panel and clear of it.
    void ExpectToolbarShown(const std::string &When) {
        SCOPED_TRACE(When);
        auto *bar = Child<QWidget>("Rostrel");
        auto *panel = Child<QWidget>("StatusPanel");
        ASSERT_TRUE(bar && panel);
        const QRect frame = Form->rect();
        const QRect barRect(bar->mapTo(Form.get(), QPoint(0, 0)), bar->size());
        const QRect panelRect(panel->mapTo(Form.get(), QPoint(0, 0)), panel->size());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_GT(bar->height(), 0);
        EXPECT_TRUE(frame.contains(barRect)) << "toolbar outside the frame";
        EXPECT_TRUE(frame.contains(panelRect)) << "panel outside the frame";
        EXPECT_FALSE(barRect.intersects(panelRect)) << "toolbar over the status panel";
        EXPECT_LE(barRect.bottom(), panelRect.top()) << "the panel lies below the toolbar";
        for (const char *name : {"ConfigureButt", "ReceiveButt", "SendButt", "StopButt", "SendOne"}) {
            auto *b = Child<QWidget>(name);
            ASSERT_TRUE(b) << name;
            const QRect r(b->mapTo(Form.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(b->isVisible()) << name;
            EXPECT_TRUE(barRect.contains(r)) << name << " outside its toolbar";
            EXPECT_FALSE(r.intersects(panelRect)) << name << " over the status panel";
            EXPECT_EQ(Form->childAt(r.center()), b) << name << " covered";
        }
    }
    // Chooses Item of the menu-bar menu Menu, as a click on it does.
    void ChooseMenu(const char *Menu, const char *Item) {
        for (QAction *m : Form->menuBar()->actions())
            if (m->text() == Menu && m->menu())
                for (QAction *a : m->menu()->actions())
                    if (a->text() == Item) {
                        ASSERT_TRUE(a->isEnabled()) << Item;
                        a->trigger();
                        return;
                    }
        FAIL() << Menu << " > " << Item << " is not there";
    }
    // Sends the active editor; the first Count bytes the far side reads
    // (fewer when the wire goes quiet for 2 s).
    std::string SendAndRead(size_t Count) {
        Form->SendButtClick("SendButt");
        std::string wire;
        while (wire.size() < Count) {
            const std::string piece = Far.ReadSome(2000, 256);
            if (piece.empty())
                break;
            wire += piece;
        }
        return wire;
    }
    void Poll(std::function<bool()> Until) {
        ASSERT_TRUE(test::WaitUntil(Until, [&] { Form->PollingTimerTimer(); }));
    }

    TTestEventLoop Loop;
    TEventLoopScope Scope{Loop};
    TScriptedMessages Messages;
    TMessageServiceScope MessagesScope{Messages};
    test::TTempDir Dir;
    test::TPtyFarSide Far;
    std::unique_ptr<TMainForm> Form;
    QString FOldDir;
};

TEST_F(RostrelFormTest, SettingsDefaultsAndRoundTrip) {
    Form = std::make_unique<TMainForm>(Dir.Path());
    EXPECT_EQ(Form->IniFile(), Dir.File("Rostrel.ini"));
    EXPECT_EQ(Form->FontSize(), 8);
    EXPECT_EQ(Child<TRadioGroup>("DataBits")->ItemIndex(), 3);
    EXPECT_EQ(Child<TRadioGroup>("hwflow")->ItemIndex(), 0);
    Form.reset();

    Start("[COMSETTINGS]\nPORT=5\nBAUDRATE=12\n[DEFAULT]\nFONT SIZE=14\nHISTORY SIZE=3\n"
          "[OPTIONS]\nCOMMENT 1=REM\nUPPERCASE OUTPUT=1\n");
    EXPECT_EQ(Child<TRadioGroup>("ComPorts")->Item(1), "COM3");
    EXPECT_EQ(Child<TRadioGroup>("ComPorts")->ItemIndex(), 0); // PORT 5 of two ports
    EXPECT_EQ(Form->FontSize(), 14);
    Form->FileNew();
    EXPECT_EQ(Form->Editors()[0]->Editor()->DefAttributes().Size(), 14);
    for (QAction *a : Form->menuBar()->findChildren<QAction *>())
        if (a->isCheckable())
            EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    EXPECT_EQ(Form->History().Size(), 3);
    EXPECT_TRUE(Child<QCheckBox>("UpperOnly")->isChecked());
    Form->close();
    TIniFile ini(Dir.File("Rostrel.ini"));
    EXPECT_EQ(ini.ReadInteger("COMSETTINGS", "PORT", -1), 0);
    EXPECT_EQ(ini.ReadInteger("COMSETTINGS", "BAUDRATE", -1), 12);
    EXPECT_EQ(ini.ReadInteger("DEFAULT", "FONT SIZE", -1), 14);
    EXPECT_EQ(ini.ReadInteger("DEFAULT", "HISTORY SIZE", -1), 3); // left as the user wrote it
    EXPECT_EQ(ini.ReadString("OPTIONS", "COMMENT 1", ""), "REM");
    EXPECT_EQ(ini.ReadString("OPTIONS", "APPEND LF AFTER", ""), "0");
}

TEST_F(RostrelFormTest, FileNewLoadsAnExistingUnknownFileAndTheBoxesAreExclusive) {
    Dir.Write("UNKNOWN1", "N1 G0\r\nN2 M30\r\n");
    Start();
    Form->FileNew();
    ASSERT_EQ(Form->Editors().size(), 1u);
    TInputWin *e = Form->Editors()[0];
    EXPECT_EQ(e->WinId, 1);
    EXPECT_EQ(e->Editor()->Lines().GetCount(), 2);
    EXPECT_FALSE(e->Editor()->ShowSelectionBar());
    EXPECT_EQ(e->Editor()->LangOptions(), TLangOptions(loAutoFont));
    EXPECT_TRUE(e->Editor()->WordFormatting);
    EXPECT_EQ(e->NumberOfChars(), 11);
    Form->FileNew();
    EXPECT_EQ(Form->Editors()[1]->windowTitle(), "UNKNOWN2");
    EXPECT_EQ(Form->Editors()[1]->NumberOfChars(), 0);

    Tick("UpperOnly");
    Tick("LowerOnly");
    EXPECT_FALSE(Child<QCheckBox>("UpperOnly")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("LowerOnly")->isChecked());
    Tick("AppendCR");
    Tick("AppendLF");
    EXPECT_TRUE(Child<QCheckBox>("AppendLF")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("AppendCR")->isChecked());
}

TEST_F(RostrelFormTest, EditorWindowLinesLoadAndSave) {
    TInputWin w;
    w.Editor()->SetText("N1\nN2");
    std::string line;
    w.ResetSendPosition();
    EXPECT_TRUE(w.GetNextLine(line));
    EXPECT_EQ(line, "N1");
    EXPECT_FALSE(w.GetNextLine(line));
    EXPECT_EQ(line, "N2");

    w.LoadFile(Dir.Path()); // a folder cannot be read as a program
    w.SaveFile(Dir.File("no/such/folder/x.fnc"));
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"File open error !",
                                        "Cannot save file: " + Dir.File("no/such/folder/x.fnc")}));
    EXPECT_EQ(w.Editor()->Line(0), "N1"); // the text it had stays

    // A name holding UNKNOWN, also in a folder, asks for a name.
    Messages.Answer(Dir.File("saved.fnc"));
    w.SaveFile(Dir.File("UNKNOWN/x.fnc"));
    EXPECT_EQ(Messages.Log().back().Kind, "file");
    EXPECT_EQ(w.windowTitle().toStdString(), Dir.File("saved.fnc"));
    TInputWin back;
    back.LoadFile(Dir.File("saved.fnc"));
    EXPECT_EQ(back.Editor()->Text(), "N1\nN2\n"); // the file's closing break
}

// A save the disk refuses part way (here the file-size limit lets the text in
// but not its closing CR LF) leaves the old program byte for byte, says so
// and keeps the edit unsaved.
TEST_F(RostrelFormTest, EditorWindowFailedSaveKeepsTheOldFile) {
    const std::string old = "N10 G0 X0\r\nN20 M30\r\n";
    Dir.Write("p.fnc", old);
    TInputWin w;
    w.LoadFile(Dir.File("p.fnc"));
    w.Editor()->SetText("N1\nN2");
    w.Editor()->SetModified(true);
    {
        test::TFileSizeLimit limit(6);
        w.SaveFile(Dir.File("p.fnc"));
    }
    EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot save file: " + Dir.File("p.fnc")});
    EXPECT_EQ(Dir.Read("p.fnc"), old);
    EXPECT_TRUE(w.Editor()->Modified());
    w.SaveFile(Dir.File("p.fnc"));
    EXPECT_EQ(Dir.Read("p.fnc"), "N1\r\nN2\r\n");
    EXPECT_FALSE(w.Editor()->Modified());
}

// The window reads and writes through its control's lines: plain text in
// code page 1252 (language 2057), the file's bytes kept on a round trip,
// the hourglass while reading.
TEST_F(RostrelFormTest, EditorWindowFilesGoThroughTheControlsLines) {
    TRecordingCursor cursor;
    SetCursorService(&cursor);
    const std::string program = "N1 G0 X1 (\x80 \xD8)\r\nN2 M30\r\n";
    Dir.Write("p.fnc", program);
    TInputWin w;
    w.LoadFile(Dir.File("p.fnc"));
    SetCursorService(nullptr);
    EXPECT_EQ(cursor.Calls, (std::vector<std::string>{"shape -11", "shape 0"}));
    EXPECT_EQ(w.Editor()->GetWideText(), u"N1 G0 X1 (\u20AC \u00D8)\nN2 M30\n");
    EXPECT_EQ(w.Editor()->Lines().GetCount(), 2);
    EXPECT_FALSE(w.Editor()->CanUndo());
    w.SaveFile(Dir.File("q.fnc"));
    EXPECT_EQ(Dir.Read("q.fnc"), program);

    // A file's line ends and the lack of a closing break are its own; an
    // empty editor saves an empty file.
    Dir.Write("open.fnc", "N1\rN2");
    w.LoadFile(Dir.File("open.fnc"));
    w.SaveFile(Dir.File("open2.fnc"));
    EXPECT_EQ(Dir.Read("open2.fnc"), "N1\rN2");
    w.Editor()->clear();
    w.SaveFile(Dir.File("empty.fnc"));
    EXPECT_EQ(Dir.Read("empty.fnc"), "");
    EXPECT_TRUE(Texts().empty());
}

// Every byte but the line breaks comes back as it was read: the editor is
// no place to lose a program's odd characters (control codes, the five
// bytes code page 1252 leaves unassigned, NUL, the no-break space) or its
// empty lines.
TEST_F(RostrelFormTest, EditorWindowKeepsEveryByteOnARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    // The control characters among them are a slip in a program of this
    // length; in a short file they would be no program text.
    std::string body;
    for (int i = 2; i < 100; ++i)
        body += "N" + std::to_string(i) + " G01 X1 Y2 Z3 F100\r\n";
    const struct {
        const char *Name;
        std::string Program;
    } cases[] = {
        {"every byte", "N1 " + all + "\r\n" + body + "M30\r\n"},
        {"empty lines inside and at the end", "N1\r\n\r\nN2\r\n\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("in.fnc", c.Program);
        TInputWin w;
        w.LoadFile(Dir.File("in.fnc"));
        w.SaveFile(Dir.File("out.fnc"));
        const std::string back = Dir.Read("out.fnc");
        EXPECT_EQ(back.size(), c.Program.size());
        EXPECT_TRUE(back == c.Program);
        for (size_t i = 0; i < std::min(back.size(), c.Program.size()); ++i)
            if (back[i] != c.Program[i])
                ADD_FAILURE() << "byte " << i << ": " << int(uint8_t(c.Program[i])) << " came back as "
                              << int(uint8_t(back[i]));
    }
    EXPECT_TRUE(Texts().empty());
}

// A loaded program keeps its closing line break: the send ends with a lone
// CR for it, a save writes it once (and none for a file that had none, in
// the file's own line ends), and the status line counts the lines of the
// file just loaded.
TEST_F(RostrelFormTest, LoadedFileKeepsItsClosingLineBreak) {
    std::string big;
    for (int i = 1; i <= 406; ++i)
        big += "N" + std::to_string(i) + "\r\n";
    const struct {
        const char *Name;
        std::string File;
        std::string Wire;
        std::string Saved;
        std::string Status;
    } cases[] = {
        {"closing CR LF", "N1 G0\r\nM30\r\n", "N1 G0\rM30\r\r", "N1 G0\r\nM30\r\n",
         "Line: 1 / 2, Column: 1"},
        {"no closing break", "N1 G0\r\nM30", "N1 G0\rM30\r", "N1 G0\r\nM30",
         "Line: 1 / 2, Column: 1"},
        {"closing LF", "N1\nN2\n", "N1\rN2\r\r", "N1\nN2\n", "Line: 1 / 2, Column: 1"},
        {"406 lines", big, "", big, "Line: 1 / 406, Column: 1"},
    };
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Dir.Write("p.fnc", c.File);
        TInputWin *e = Form->CreateMDIChild(Dir.File("p.fnc"));
        EXPECT_EQ(e->Status().toStdString(), c.Status);
        // A second load into the same window: the status is that of the new text.
        e->Editor()->SetText("A\nB\nC\nD\nE\nF\nG\nH\nI\nJ");
        e->LoadFile(Dir.File("p.fnc"));
        EXPECT_EQ(e->Status().toStdString(), c.Status);
        e->SaveFile(Dir.File("back.fnc"));
        EXPECT_EQ(Dir.Read("back.fnc"), c.Saved);
        if (!c.Wire.empty()) {
            // A few bytes: the pty holds them until they are read here.
            EXPECT_EQ(SendAndRead(c.Wire.size()), c.Wire);
            EXPECT_EQ(Far.ReadSome(100, 64), "") << "nothing after the closing CR";
        }
        e->parentWidget()->close();
    }
    EXPECT_TRUE(Texts().empty());
}

// Program files as shops save them, opened from File > Open... and sent:
// the wire carries each line of the program's 8-bit text and a CR, never a
// byte-order mark nor a NUL; a file with a character that has no 8-bit
// form opens as it is, and its send is refused with the line that holds it.
TEST_F(RostrelFormTest, ProgramFilesGoOutAsTheirEightBitText) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    const std::string wire = "%\rN1 G0 X1\r(\xC4NDERN)\rM30\r%\r";
    const std::u16string wide = u"%\r\nN1 G0 X1\r\n(\u00C4NDERN)\r\nM30\r\n%";
    struct Case {
        const char *Name;
        std::string Bytes;
        std::string Wire;
    };
    const Case cases[] = {
        {"8-bit, CR LF", "%\r\nN1 G0 X1\r\n(\xC4NDERN)\r\nM30\r\n%", wire},
        {"8-bit, LF", "%\nN1 G0 X1\n(\xC4NDERN)\nM30\n%", wire},
        {"8-bit, CR", "%\rN1 G0 X1\r(\xC4NDERN)\rM30\r%", wire},
        {"UTF-8 without a mark, byte for byte", "%\r\n(\xC3\x84NDERN)\r\n%",
         "%\r(\xC3\x84NDERN)\r%\r"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF%\r\nN1 G0 X1\r\n(\xC3\x84NDERN)\r\nM30\r\n%", wire},
        {"UTF-16 little-endian", Utf16File(wide), wire},
        {"UTF-16 big-endian", Utf16File(wide, false), wire},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.ClearLog();
        Dir.Write("program.fnc", c.Bytes);
        Messages.Answer(Dir.File("program.fnc"));
        ChooseMenu("&File", "&Open...");
        ASSERT_EQ(Form->Editors().size(), 1u);
        TInputWin *e = Form->Editors()[0];
        EXPECT_EQ(e->Editor()->Line(0), "%") << "no mark in the text";
        EXPECT_EQ(SendAndRead(c.Wire.size()), c.Wire);
        for (const auto &m : Messages.Log())
            EXPECT_NE(m.Kind, "message") << m.Text;
        e->parentWidget()->close();
        Settle();
        ASSERT_TRUE(Form->Editors().empty());
    }

    // A character with no 8-bit form opens as it is, and the send refuses
    // it naming its line: never another character on the wire.
    for (bool little : {true, false}) {
        Messages.ClearLog();
        Dir.Write("chinese.fnc", Utf16File(u"%\r\n(\u4E2D)\r\nM30", little));
        Messages.Answer(Dir.File("chinese.fnc"));
        ChooseMenu("&File", "&Open...");
        ASSERT_EQ(Form->Editors().size(), 1u);
        TInputWin *e = Form->Editors()[0];
        EXPECT_TRUE(e->Editor()->GetWideText() == u"%\n(\u4E2D)\nM30");
        Form->SendButtClick("SendButt");
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back().substr(Texts().back().find("\" is not sent: ")),
                  "\" is not sent: its line 2 holds the character U+4E2D, which 8-bit program "
                  "text cannot hold !");
        EXPECT_EQ(Far.ReadSome(200, 64), "") << "nothing on the wire";
        e->parentWidget()->close();
        Settle();
        ASSERT_TRUE(Form->Editors().empty());
    }
}

// Files as other editors and tools write them, opened from File > Open...
// with the check Tarnwick makes: what is no program text is refused naming
// the file and the reason (no window, nothing on the wire); a program is
// saved back unchanged byte for byte; a NUL line is named before the send,
// and Cancel there sends nothing.
TEST_F(RostrelFormTest, OnlyProgramTextIsOpenedSavedAsItWasAndSent) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    std::string random;
    for (int i = 0; i < 3000; ++i)
        random += char((i * 7919 + 13) % 256);
    std::string executable;
    {
        std::ifstream self("/proc/self/exe", std::ios::binary);
        executable.resize(6000);
        self.read(executable.data(), 6000);
        executable.resize(size_t(self.gcount()));
    }
    const std::string wideNoMark = "%\0\r\0\n\0G\0" "1\0 \0X\0" "1\0\r\0\n\0"s;
    struct Case {
        const char *Name;
        std::string Bytes;
        std::string Refusal;    // the start of the reason; "" when opened
        std::u16string Shown = {}; // the characters shown, when no 8-bit text holds them
    };
    // A marked file with CJK and a euro sign in a comment: opened as it is,
    // saved again byte for byte, and never sent with another character.
    const std::u16string noted = u"%\r\nN1 G0 X1 (\u4E2D\u6587 \u20AC)\r\nM30\r\n%";
    const Case cases[] = {
        {"3,000 random bytes", random, "it is no program text: "},
        {"the first 6,000 bytes of an executable", executable, "it is no program text: "},
        {"UTF-16 without a mark", wideNoMark, "it is no program text: "},
        {"CR only", "%\rN1 G0 X1\rM30\r%", ""},
        {"mixed ends, no final break", "%\r\nN1 G0 X1\nN2 G1 X2\rM30\n%", ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF%\r\n(Pr\xC3\xBC" "fung)\r\nM30\r\n", ""},
        {"UTF-8 with its mark, CJK and a euro sign in a comment",
         "\xEF\xBB\xBF%\r\nN1 G0 X1 (\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC)\r\nM30\r\n%", "",
         noted},
        {"UTF-16 little-endian, CJK and a euro sign in a comment", Utf16File(noted), "", noted},
        {"UTF-16 big-endian, CJK and a euro sign in a comment", Utf16File(noted, false), "",
         noted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.ClearLog();
        const std::string path = Dir.Write("program.fnc", c.Bytes);
        Messages.Answer(path);
        ChooseMenu("&File", "&Open...");
        if (!c.Refusal.empty()) {
            ASSERT_FALSE(Texts().empty());
            const std::string start = "\"" + path + "\" is not opened: " + c.Refusal;
            EXPECT_EQ(Texts().back().substr(0, start.size()), start);
            EXPECT_TRUE(Form->Editors().empty()) << "no window that could send or save it";
            continue;
        }
        ASSERT_EQ(Form->Editors().size(), 1u);
        TInputWin *e = Form->Editors()[0];
        if (!c.Shown.empty()) {
            std::u16string shown = c.Shown;
            std::erase(shown, u'\r');
            EXPECT_TRUE(e->Editor()->GetWideText() == shown);
            e->Editor()->SetModified(true); // written anew from the characters shown
        }
        e->PopUp()->findChild<QAction *>("SaveFile1")->trigger();
        EXPECT_TRUE(Dir.Read("program.fnc") == c.Bytes) << "saved unchanged, written anew";
        for (const auto &m : Messages.Log())
            EXPECT_NE(m.Kind, "message") << m.Text;
        if (!c.Shown.empty()) {
            Form->SendButtClick("SendButt");
            ASSERT_FALSE(Texts().empty());
            const std::string refusal = "\" is not sent: its line 2 holds the character U+4E2D, "
                                        "which 8-bit program text cannot hold !";
            EXPECT_EQ(Texts().back().substr(Texts().back().find("\" is not sent: ")), refusal);
            EXPECT_EQ(Far.ReadSome(200, 64), "") << "nothing on the wire";
            e->Editor()->SetModified(false);
        }
        e->parentWidget()->close();
        Settle();
    }

    const std::string nul = "%\rN1 G0 X1\rN2 G\0" "1 X2\rM30\r%"s;
    const std::string path = Dir.Write("nul.fnc", nul);
    Messages.ClearLog();
    Messages.Answer(path);
    ChooseMenu("&File", "&Open...");
    ASSERT_EQ(Form->Editors().size(), 1u);
    Messages.Answer("Cancel");
    Form->SendButtClick("SendButt");
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "\"" + path + "\" holds a NUL byte in line 3, which the machine "
                              "refuses: N2 G<NUL>1 X2\n\nSend it all the same?");
    EXPECT_EQ(Far.ReadSome(200, 64), "") << "Cancel sends nothing";
}

// A program file edited in Rostrel is saved as it was stored: a marked
// file keeps its encoding and mark (the shop's UTF-8 editor still reads its
// umlauts), and every file its line ends and its closing break or the lack
// of one; the edited line takes the end of the line it replaces.
TEST_F(RostrelFormTest, AnEditedFileIsSavedInItsOwnEncodingAndLineEnds) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    // The program with its second line's word X (the edit appends a 5), in
    // 8-bit text with CR LF, and as UTF-16 (Latin-1 is the first 256 units).
    const auto crlf = [](const std::string &X) {
        return "%\r\nN1 G0 " + X + "\r\n(Pr\xFC" "fung)\r\nM30\r\n%\r\n";
    };
    const auto utf16 = [&](const std::string &X, bool Little) {
        std::u16string wide;
        for (char c : crlf(X))
            wide += char16_t(uint8_t(c));
        return Utf16File(wide, Little);
    };
    struct Case {
        const char *Name;
        std::function<std::string(const std::string &X)> File;
    };
    const Case cases[] = {
        {"8-bit, CR LF", crlf},
        {"8-bit, LF", [](const std::string &X) {
             return "%\nN1 G0 " + X + "\n(Pr\xFC" "fung)\nM30\n%\n";
         }},
        {"8-bit, CR, no closing break", [](const std::string &X) {
             return "%\rN1 G0 " + X + "\r(Pr\xFC" "fung)\rM30\r%";
         }},
        {"mixed ends", [](const std::string &X) {
             return "%\r\nN1 G0 " + X + "\n(Pr\xFC" "fung)\rM30\r\n%\n";
         }},
        {"UTF-8 with its mark", [](const std::string &X) {
             return "\xEF\xBB\xBF%\r\nN1 G0 " + X + "\r\n(Pr\xC3\xBC" "fung)\r\nM30\r\n%\r\n";
         }},
        {"UTF-8 with its mark, LF", [](const std::string &X) {
             return "\xEF\xBB\xBF%\nN1 G0 " + X + "\n(Pr\xC3\xBC" "fung)\nM30\n%\n";
         }},
        {"UTF-16 little-endian", [&](const std::string &X) { return utf16(X, true); }},
        {"UTF-16 big-endian", [&](const std::string &X) { return utf16(X, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.ClearLog();
        const std::string path = Dir.Write("program.fnc", c.File("X1"));
        Messages.Answer(path);
        ChooseMenu("&File", "&Open...");
        ASSERT_EQ(Form->Editors().size(), 1u);
        TInputWin *e = Form->Editors()[0];
        // The operator types a 5 at the end of "N1 G0 X1".
        e->Editor()->SetCaretPos(1, 8);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(e->Editor(), &press);
        ASSERT_EQ(e->Editor()->Line(1), "N1 G0 X15");
        e->PopUp()->findChild<QAction *>("SaveFile1")->trigger();
        const std::string want = c.File("X15");
        const std::string saved = Dir.Read("program.fnc");
        EXPECT_TRUE(saved == want) << "saved " << saved.size() << " bytes, the file's own form has "
                                   << want.size();
        for (size_t i = 0; i < std::min(saved.size(), want.size()); ++i)
            if (saved[i] != want[i]) {
                ADD_FAILURE() << "byte " << i << ": " << int(uint8_t(saved[i])) << " for "
                              << int(uint8_t(want[i]));
                break;
            }
        for (const auto &m : Messages.Log())
            EXPECT_NE(m.Kind, "message") << m.Text;
        e->parentWidget()->close();
        Settle();
    }

    // A character that an 8-bit file cannot hold, pasted into a comment,
    // is refused naming its line: the file stays as it was and the edit
    // unsaved.
    const std::string original = "%\r\nN1 G0 X1\r\n(Pr\xFC" "fung)\r\nM30\r\n";
    const std::string path = Dir.Write("program.fnc", original);
    Messages.ClearLog();
    Messages.Answer(path);
    ChooseMenu("&File", "&Open...");
    ASSERT_EQ(Form->Editors().size(), 1u);
    TInputWin *e = Form->Editors()[0];
    e->Editor()->SetCaretPos(2, 3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x4E2D)));
    QApplication::sendEvent(e->Editor(), &press);
    e->PopUp()->findChild<QAction *>("SaveFile1")->trigger();
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), "\"" + path + "\" is not saved: its line 3 holds the character "
                              "U+4E2D, which 8-bit program text cannot hold !");
    EXPECT_TRUE(Dir.Read("program.fnc") == original);
    EXPECT_TRUE(e->Editor()->Modified());
}

// A character typed into a comment, by the file's encoding: a UTF-8 or
// UTF-16 file keeps every character typed; an 8-bit file (and a UTF-8 one
// without a mark, which is 8-bit text byte for byte) holds what the code
// page has and refuses the save of any other, naming the line and the
// character. The wire carries 8-bit text: a character it cannot carry is
// refused naming the line and the character, and nothing is sent.
TEST_F(RostrelFormTest, ATypedCharacterIsSavedAndSentAsTypedOrRefused) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    const test::TEncodedChar typed[] = {
        {"ASCII", u'A', "A", "A"},
        {"Latin-1", u'\u00E9', "\xC3\xA9", "\xE9"},
        {"euro", u'\u20AC', "\xE2\x82\xAC", "\x80"},
        {"en dash", u'\u2013', "\xE2\x80\x93", "\x96"},
        {"CJK", u'\u4E2D', "\xE4\xB8\xAD", nullptr},
    };
    const auto file = [](test::TProgramEncoding Kind, const test::TEncodedChar *C) {
        return test::CommentedProgram(Kind, C, false);
    };
    // The texts of the message boxes shown (not the file requests).
    const auto boxes = [this] {
        std::vector<std::string> texts;
        for (const auto &m : Messages.Log())
            if (m.Kind == "message")
                texts.push_back(m.Text);
        return texts;
    };
    for (const auto &enc : test::ProgramEncodings) {
        for (const test::TEncodedChar &c : typed) {
            SCOPED_TRACE(std::string(enc.Name) + ", " + c.Name);
            const bool marked = test::HasMark(enc.Kind);
            const bool fits = c.EightBit != nullptr;
            Messages.ClearLog();
            const std::string before = file(enc.Kind, nullptr);
            const std::string path = Dir.Write("program.fnc", before);
            Messages.Answer(path);
            ChooseMenu("&File", "&Open...");
            ASSERT_EQ(Form->Editors().size(), 1u);
            TInputWin *e = Form->Editors()[0];
            e->Editor()->SetCaretPos(1, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c.Wide)));
            QApplication::sendEvent(e->Editor(), &press);
            e->PopUp()->findChild<QAction *>("SaveFile1")->trigger();
            const std::string refusal = "its line 2 holds the character U+4E2D, which 8-bit "
                                        "program text cannot hold !";
            if (marked || fits) {
                EXPECT_TRUE(Dir.Read("program.fnc") ==
                            file(enc.Kind == test::Utf8NoMark ? test::EightBit : enc.Kind, &c))
                    << "saved: " << Dir.Read("program.fnc");
                EXPECT_TRUE(boxes().empty()) << boxes().front();
            } else {
                EXPECT_EQ(boxes(), std::vector<std::string>{"\"" + path + "\" is not saved: " +
                                                            refusal});
                EXPECT_TRUE(Dir.Read("program.fnc") == before);
            }
            Messages.ClearLog();
            if (fits) {
                const std::string wire = "%\r(" + std::string(c.EightBit) + "Z)\rM30\r";
                EXPECT_EQ(SendAndRead(wire.size()), wire);
            } else {
                Form->SendButtClick("SendButt");
                ASSERT_FALSE(boxes().empty());
                EXPECT_EQ(boxes().back().substr(boxes().back().find("\" is not sent: ")),
                          "\" is not sent: " + refusal);
                EXPECT_EQ(Far.ReadSome(200, 64), "") << "nothing on the wire";
            }
            e->Editor()->SetModified(false);
            e->parentWidget()->close();
            Settle();
            ASSERT_TRUE(Form->Editors().empty());
        }
    }
}

// The Help menu opens the help page beside the program (the program's name
// with ".htm") at its start, its index and its page on using help; without
// the page the user is told which file is missing, and without a viewer
// that none opened it.
TEST_F(RostrelFormTest, HelpMenuOpensThePagesOrSaysWhichFileIsMissing) {
    SetProgramPathOverride(Dir.Path(), "Rostrel");
    std::vector<std::string> opened;
    bool viewer = true;
    SetDocumentOpener([&](const std::string &Path) {
        opened.push_back(Path);
        return viewer;
    });
    Start();
    std::vector<std::string> items;
    for (QAction *m : Form->menuBar()->actions())
        if (m->text() == "&Help")
            for (QAction *a : m->menu()->actions())
                items.push_back(a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Contents", "&Search for Help On...",
                                               "&How to Use Help", "", "&About..."}));

    ChooseMenu("&Help", "&Contents");
    EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot open help file: " +
                                                Dir.File("Rostrel.hlp")});
    EXPECT_TRUE(opened.empty());

    Messages.ClearLog();
    std::ifstream shipped(std::string(ORV_DATA_DIR) + "/Rostrel.htm", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(shipped)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(page.find("id=\"index\""), std::string::npos);
    EXPECT_NE(page.find("id=\"helponhelp\""), std::string::npos);
    Dir.Write("Rostrel.htm", page);
    ChooseMenu("&Help", "&Contents");
    ChooseMenu("&Help", "&Search for Help On...");
    ChooseMenu("&Help", "&How to Use Help");
    EXPECT_EQ(opened, (std::vector<std::string>{Dir.File("Rostrel.htm"),
                                                Dir.File("Rostrel.htm") + "#index",
                                                Dir.File("Rostrel.htm") + "#helponhelp"}));
    EXPECT_TRUE(Texts().empty());

    // The page is there but no viewer opens it: the user is told that.
    viewer = false;
    ChooseMenu("&Help", "&Contents");
    EXPECT_EQ(Texts(), std::vector<std::string>{"No viewer opened the help file: " +
                                                Dir.File("Rostrel.htm")});
    Form.reset();
    SetDocumentOpener(nullptr);
    SetProgramPathOverride("", "");
}

// Arrange All lines up the minimised editors' icons along the bottom of the
// area, left to right; the open editor stays where it is.
TEST_F(RostrelFormTest, ArrangeAllLinesUpTheMinimisedIcons) {
    Start();
    Form->resize(640, 480);
    ShowFrame();
    for (int i = 0; i < 3; ++i)
        Form->FileNew();
    const QList<QMdiSubWindow *> subs = Form->MdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 3);
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    Settle();
    subs[0]->move(200, 40); // dragged away from where the area put it
    subs[2]->move(90, 10);
    const QRect open = subs[1]->geometry();
    ChooseMenu("&Window", "&Arrange All");
    Settle();
    const QRect area = Form->MdiArea()->viewport()->rect();
    const QRect first = subs[0]->geometry(), second = subs[2]->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, area.bottom() + 1 - first.height()));
    EXPECT_EQ(second.topLeft(), QPoint(first.width(), area.bottom() + 1 - second.height()));
    EXPECT_TRUE(subs[0]->isMinimized());
    EXPECT_TRUE(subs[2]->isMinimized());
    EXPECT_EQ(subs[1]->geometry(), open);
    EXPECT_FALSE(subs[1]->isMinimized());
}

// The hot key of a caption ("&Stop Bits": s), or 0 for none ("&&" is an
// ampersand).
QChar HotKeyOf(const QString &Caption) {
    for (int i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] != '&')
            return Caption[i + 1].toLower();
        ++i;
    }
    return QChar();
}

// The captions of Items that share a hot key, each as "key: first / second".
std::vector<std::string> SharedHotKeys(const std::vector<QString> &Items) {
    std::map<QChar, QString> first;
    std::vector<std::string> shared;
    for (const QString &item : Items) {
        const QChar key = HotKeyOf(item);
        if (key.isNull())
            continue;
        if (auto [at, added] = first.emplace(key, item); !added)
            shared.push_back(QString(key).toStdString() + ": " + at->second.toStdString() + " / " +
                             item.toStdString());
    }
    return shared;
}

// No two captions of a tool window (its group titles, buttons and boxes)
// nor two items of a menu share a hot key.
TEST_F(RostrelFormTest, NoTwoCaptionsOfAWindowOrAMenuShareAHotKey) {
    Start();
    std::vector<std::string> clashes;
    const auto note = [&](const std::string &Where, const std::vector<QString> &Items) {
        for (const std::string &clash : SharedHotKeys(Items))
            clashes.push_back(Where + " " + clash);
    };
    for (TCustomToolWindow *window : Form->findChildren<TCustomToolWindow *>()) {
        std::vector<QString> captions;
        for (QGroupBox *g : window->findChildren<QGroupBox *>())
            captions.push_back(g->title());
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (!qobject_cast<QRadioButton *>(b)) // a group's entries take its key
                captions.push_back(b->text());
        note(window->objectName().toStdString(), captions);
    }
    const QList<QMenu *> menus = Form->findChildren<QMenu *>();
    std::vector<QString> bar;
    for (QAction *a : Form->menuBar()->actions())
        bar.push_back(a->text());
    note("the menu bar", bar);
    for (QMenu *menu : menus) {
        std::vector<QString> items;
        for (QAction *a : menu->actions())
            items.push_back(a->text());
        note("menu " + menu->title().toStdString(), items);
    }
    std::string list;
    for (const std::string &clash : clashes)
        list += "\n  " + clash;
    EXPECT_TRUE(clashes.empty()) << "captions that share a hot key:" << list;
}

TEST_F(RostrelFormTest, VersionText) {
    EXPECT_EQ(VersionText(2, 3, 0, 7, false, false), "Ver: 2.3.0.7");
    EXPECT_EQ(VersionText(2, 3, 0, 7, false, true), "Ver: 2.3.0.7 *BETA*");
    EXPECT_EQ(VersionText(1, 0, 0, 1, true, false), "Ver: 1.0.0.1a ");
    TAboutBox box;
    EXPECT_EQ(box.Version(), "Ver: 2.3.0.7");
    EXPECT_EQ(box.windowTitle(), "About Rostrel");
}

// Comms Setup, Options and Robot Comms open over the frame's editor area,
// below its menu bar and toolbar, wholly on the screen, and stay floating
// when their caption is clicked there.
TEST_F(RostrelFormTest, ToolWindowsOpenOverTheEditorArea) {
    Start();
    Form->move(60, 40);
    ShowFrame();
    auto *area = Form->findChild<QMdiArea *>();
    ASSERT_NE(area, nullptr);
    const QRect areaOnScreen(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *Menu, *Item, *Window;
    } cases[] = {{"&Setup", "&RS232 port", "CommsSetup"},
                 {"&Setup", "&Options", "OptionWin"},
                 {"&Window", "Robot Comms", "RobotWin"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Window);
        ChooseMenu(c.Menu, c.Item);
        Settle();
        auto *window = Child<QWidget>(c.Window);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
        EXPECT_TRUE(areaOnScreen.contains(topLeft))
            << topLeft.x() << "," << topLeft.y() << " outside the editor area";
        EXPECT_TRUE(screen.contains(QRect(topLeft, window->size())));
        // A click on its caption where it opened leaves it floating.
        auto *tool = qobject_cast<TCustomToolWindow *>(window);
        ASSERT_NE(tool, nullptr);
        const QPoint caption(window->width() / 2, 6);
        ASSERT_EQ(window->childAt(caption), nullptr) << "not the caption";
        SendMouse(window, QEvent::MouseButtonPress, caption, window->mapToGlobal(caption));
        SendMouse(window, QEvent::MouseButtonRelease, caption, window->mapToGlobal(caption));
        Settle();
        EXPECT_TRUE(tool->Floating()) << "a click on its caption docked it";
        EXPECT_TRUE(window->isVisible());
    }
}

// Comms Setup dragged by its caption onto the frame's lower dock docks there;
// hidden again by its Ok button, it leaves the frame at the size it had.
TEST_F(RostrelFormTest, HidingADockedCommsSetupKeepsTheFrameSize) {
    Start();
    Form->resize(699, 480);
    ShowFrame();
    const QSize before = Form->size();
    ChooseMenu("&Setup", "&RS232 port");
    Settle();
    TToolWindow *setup = Form->CommsSetup();
    auto *dock = Child<TDock>("Dock1");
    ASSERT_TRUE(setup && dock);
    ASSERT_TRUE(setup->Floating());
    // The caption, as drawn above the content.
    const QPoint grab(setup->width() / 2, 6);
    ASSERT_EQ(setup->childAt(grab), nullptr) << "not the caption";
    const QPoint to = dock->mapToGlobal(QPoint(40, dock->height() / 2));
    SendMouse(setup, QEvent::MouseButtonPress, grab, setup->mapToGlobal(grab));
    SendMouse(setup, QEvent::MouseMove, grab, to);
    SendMouse(setup, QEvent::MouseButtonRelease, grab, to);
    Settle();
    ASSERT_EQ(setup->DockedTo(), dock) << "the drop did not dock it";
    ClickAt(Child<QWidget>("Button1"));
    Settle();
    EXPECT_FALSE(setup->isVisible());
    EXPECT_EQ(Form->size(), before);
    ExpectToolbarShown("after the hide");
}

// At 640 pixels wide, the narrowest the frame is meant for, every caption
// and count of the status panel reads whole inside the frame, also while
// the panel shows a line longer than the frame is wide; the frame keeps
// its width.
TEST_F(RostrelFormTest, TheStatusPanelReadsWholeAt640Pixels) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    Form->resize(640, 480);
    ShowFrame();
    const auto expectWhole = [this](const std::string &When) {
        SCOPED_TRACE(When);
        EXPECT_EQ(Form->width(), 640);
        const QRect frame = Form->rect();
        for (const char *name : {"SendingLabel", "Sent", "OfLabel", "SentOf", "ReceivingLabel",
                                 "Received", "DroppedLabel", "Dropped"}) {
            SCOPED_TRACE(name);
            auto *label = Child<QLabel>(name);
            ASSERT_NE(label, nullptr);
            const QRect shown(label->mapTo(Form.get(), QPoint(0, 0)), label->size());
            EXPECT_TRUE(label->isVisible());
            EXPECT_TRUE(frame.contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << " x "
                << shown.height() << " outside the frame";
            EXPECT_GE(label->contentsRect().width(),
                      label->fontMetrics().horizontalAdvance(label->text()))
                << "\"" << label->text().toStdString() << "\" is cut";
        }
    };
    expectWhole("at the start");
    const std::string line = "G0 X1 (" + std::string(120, 'A') + ")";
    Form->FileNew();
    Form->Editors()[0]->Editor()->SetText(line);
    Far.StartReading(115200, static_cast<int>(line.size()) + 1);
    ClickAt(Child<QWidget>("SendButt"));
    Far.Join();
    Settle();
    EXPECT_EQ(Label("Sending"), line);
    expectWhole("showing a long line");
}

// The frame carries the program's icon, and Help > About... shows it.
TEST_F(RostrelFormTest, TheFrameAndTheAboutBoxShowTheProgramIcon) {
    Start();
    ShowFrame();
    EXPECT_FALSE(Form->windowIcon().isNull());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = true;
        auto *icon = box->findChild<QLabel *>("ProgramIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_GE(icon->pixmap().width(), 32);
        box->accept();
    });
    ChooseMenu("&Help", "&About...");
    EXPECT_TRUE(shown);
}

TEST_F(RostrelFormTest, SendGoesToTheSecondListedPortAndBlocksOtherCommands) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n[OPTIONS]\nCOMMENT 1=rem\nSTRIP BLANK=1\n");
    Form->FileNew();
    TInputWin *e = Form->Editors()[0];
    e->Editor()->SetText("G0 X1\nREM tool change\n\nM30");
    Far.StartReading(115200, 6);
    bool busy = false;
    Loop.Post([&] {
        busy = Form->Sending() && !Child<QWidget>("SendButt")->isEnabled() &&
               !Child<QWidget>("ReceiveButt")->isEnabled();
        Form->SendButtClick("SendButt"); // ignored while sending
        Form->ReceiveButtClick();
        e->parentWidget()->close(); // stops the send, then closes
    });
    Form->SendButtClick("SendButt");
    Far.Join();
    EXPECT_TRUE(busy);
    EXPECT_EQ(Far.Received(), "G0 X1\r");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Data transfer cancelled by user !"}));
    EXPECT_TRUE(Form->Editors().empty() || Form->Editors()[0] != e);
    EXPECT_TRUE(Child<QWidget>("SendButt")->isEnabled());

    Messages.ClearLog();
    Form->SendButtClick("SendButt");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Please open a file to send !"}));
}

// The "Rostrel RS232 functions" toolbar is there from the start, above the
// status panel and clear of it, at every size, and stays after a send
// started from its own button.
TEST_F(RostrelFormTest, ToolbarShowsAboveTheStatusPanelAtEverySizeAndAfterASend) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    Form->resize(640, 480);
    ShowFrame();
    ExpectToolbarShown("at start");
    // The narrowest asks for less room than the toolbar needs: the frame
    // keeps it.
    for (QSize size : {QSize(900, 700), QSize(420, 300), QSize(200, 150), QSize(640, 480)}) {
        Form->resize(size);
        Settle();
        ExpectToolbarShown("at " + std::to_string(size.width()) + " x " +
                           std::to_string(size.height()));
    }
    Form->FileNew();
    Form->Editors()[0]->Editor()->SetText("G0 X1\nM30");
    Far.StartReading(115200, 10);
    ClickAt(Child<QWidget>("SendButt"));
    Far.Join();
    EXPECT_EQ(Far.Received(), "G0 X1\rM30\r");
    EXPECT_TRUE(Texts().empty());
    Settle();
    ExpectToolbarShown("after a send");
}

TEST_F(RostrelFormTest, ReceiveIntoEditorsAndTheRobotReply) {
    Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
    // No editor: a new "RS232 Receive" window without asking.
    Form->ReceiveButtClick();
    ASSERT_EQ(Form->Editors().size(), 1u);
    TInputWin *rx = Form->Editors()[0];
    EXPECT_EQ(rx->windowTitle(), "RS232 Receive");
    EXPECT_TRUE(Messages.Log().empty());
    Far.WriteAll(std::string("N10 G0\r\nN20\0 G1\r\x01N30", 20));
    Poll([&] { return rx->Editor()->LineCount() == 2 && !rx->Editor()->Line(1).empty(); });
    EXPECT_EQ(rx->Editor()->Line(0), "N10 G0");
    EXPECT_EQ(rx->Editor()->Line(1), "N20 G1");
    EXPECT_EQ(Label("Received"), "12");
    Loop.Advance(3000);
    EXPECT_EQ(rx->Editor()->Line(2), "N30");
    EXPECT_EQ(rx->Status(), "Line 3 received without CR");
    EXPECT_EQ(Label("Dropped"), "2");

    // Cancel keeps the receive window; No makes a new one; Yes takes the active.
    Messages.Answer("Cancel");
    Form->ReceiveButtClick();
    EXPECT_EQ(Form->Editors().size(), 1u);
    Messages.Answer("No");
    Form->ReceiveButtClick();
    EXPECT_EQ(Form->Editors().size(), 2u);
    Form->FileNew();
    TInputWin *active = Form->Editors().back();
    Messages.Answer("Yes");
    Form->ReceiveButtClick();
    EXPECT_EQ(Messages.Log().back().Text, "Receive data into active editor ?");
    EXPECT_EQ(Form->Editors().size(), 3u);

    // "Where ?" sends WH CR LF; the reply shows on WhereLabel.
    Form->RobotWin()->SetVisible(true);
    Form->WhereButtonClick();
    std::string got;
    ASSERT_TRUE(test::WaitUntil([&] { return (got += Far.ReadSome(10, 64)).size() >= 4; }, [] {}));
    EXPECT_EQ(got, "WH\r\n");
    Far.WriteAll("X 1.0 Y 2.0\r\n");
    Poll([&] { return Child<TLCDLabel>("WhereLabel")->Caption() == "X 1.0 Y 2.0\r\n"; });
    EXPECT_EQ(active->Editor()->Line(0), "X 1.0 Y 2.0");

    // A hang-up ends the receive with the reason; every line stays.
    Messages.ClearLog();
    Far.CloseMaster();
    Poll([&] { return !Messages.Log().empty(); });
    EXPECT_EQ(Texts()[0].rfind("COM port lost: ", 0), 0u);
    EXPECT_FALSE(Form->PortOpen());
    EXPECT_EQ(rx->Editor()->LineCount(), 3);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Whatever a sender ends its lines with (LF alone as Unix tools and many
// controls write, CR LF, CR alone, a mix, a CR LF split between two writes),
// each line arrives as a line of its own, whole; saved, the received program
// has the CR LF line ends of every file Rostrel writes.
TEST_F(RostrelFormTest, ReceivedLinesEndAtLfCrLfOrCrAndAreSavedWithCrLf) {
    const struct {
        const char *Name;
        std::vector<std::string> Writes;
    } senders[] = {
        {"LF alone", {"%\nO0010 (LF)\nG90 G00 X1 Y2\nG01 Z-1 F100\nM30\n"}},
        {"CR LF", {"%\r\nO0010 (LF)\r\nG90 G00 X1 Y2\r\nG01 Z-1 F100\r\nM30\r\n"}},
        {"CR alone", {"%\rO0010 (LF)\rG90 G00 X1 Y2\rG01 Z-1 F100\rM30\r"}},
        {"mixed", {"%\nO0010 (LF)\r\nG90 G00 X1 Y2\rG01 Z-1 F100\nM30\r\n"}},
        {"CR LF split between writes", {"%\r\nO0010 (LF)\r", "\nG90 G00 X1 Y2\r\nG01 Z-1 F100\r",
                                        "\nM30\r\n"}},
    };
    const std::vector<std::string> lines = {"%", "O0010 (LF)", "G90 G00 X1 Y2", "G01 Z-1 F100",
                                            "M30"};
    for (const auto &sender : senders) {
        SCOPED_TRACE(sender.Name);
        Form.reset();
        Start("[COMSETTINGS]\nPORT=1\nBAUDRATE=12\n");
        ShowFrame();
        ClickAt(Child<QWidget>("ReceiveButt"));
        ASSERT_EQ(Form->Editors().size(), 1u);
        TInputWin *rx = Form->Editors()[0];
        // Each write ends with a break: its characters are in the editor
        // before the next write comes.
        int shown = 0;
        for (const std::string &write : sender.Writes) {
            Far.WriteAll(write);
            shown += (int)std::count_if(write.begin(), write.end(),
                                        [](char c) { return (unsigned char)c > 13; });
            Poll([&] { return Label("Received") == std::to_string(shown); });
        }
        Loop.Advance(TReceiveAssembly::FlushMs); // nothing is left waiting for its end
        std::vector<std::string> got;
        for (int i = 0; i < rx->Editor()->LineCount(); ++i)
            got.push_back(rx->Editor()->Line(i));
        EXPECT_EQ(got, lines);
        EXPECT_EQ(rx->Status().toStdString().find("received without CR"), std::string::npos);
        EXPECT_EQ(Label("Dropped"), "0");
        const std::string saved = Dir.File("received.fnc");
        Messages.Answer(saved);
        ChooseMenu("&File", "Save &As...");
        EXPECT_EQ(Dir.Read("received.fnc"),
                  "%\r\nO0010 (LF)\r\nG90 G00 X1 Y2\r\nG01 Z-1 F100\r\nM30\r\n");
        ClickAt(Child<QWidget>("StopButt"));
    }
}

} // namespace
} // namespace orv
