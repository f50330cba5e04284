// The "Machine Properties Editor" and the password dialog, offscreen: the
// tree's pictures, rows by key kind, read-only mode, the port swap written
// only when an edit is finished, the machine menu, and the password
// answers and changes.

#include "machine/MachineList.h"
#include "machine/SettingsPassword.h"
#include "machine/ui/NewPass.h"
#include "machine/ui/property_editor.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/tests/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Each test runs on a fresh copy of the data folder in a temporary directory, so what one test
// writes to BENCHMILL.ini never reaches another; message boxes go to a scripted service whose log
// the tests read and whose answers they set.
class MachineEditorWindow : public ::testing::Test {
protected:
    MachineEditorWindow()
    {
        fs::copy(ORV_DATA_DIR, Dir.Path(), fs::copy_options::recursive);
        Machine = Dir.File("machines/BENCHMILL.ini");
        TIniFile ini(Machine);
        // The m50 section gets one key of each row kind: "true" for a check box, a value with a
        // comma that gets no row, and a number shown in an edit box.
        ini.WriteString("m50", "enabled", "true");
        ini.WriteString("m50", "Description", "1,2");
        ini.WriteString("m50", "Timeout", "1.5");
    }
    void Open(bool ReadOnly)
    {
        // The editor is built on the copied Tarnwick.ini, so every write it makes lands in the
        // temporary directory.
        Editor = std::make_unique<TVis_form>(Dir.File("Tarnwick.ini"));
        // Read-only mode is set before show(), so the first screen already has its controls
        // disabled.
        Editor->SetReadOnly(ReadOnly);
        Editor->show();
    }
    QTreeWidgetItem *Section(const std::string &Name)
    {
        // Returns the named child of the BENCHMILL node, or null, which is why the tests assert on
        // it before use.
        return Editor->ChildNode(Editor->MachineNode("BENCHMILL"), Name);
    }
    int VisibleRow(const QString &Key)
    {
        // Labels, Edits and Checks are parallel arrays of RowCount slots, so the index found here
        // also selects the matching edit or check box; slots that are not visible are skipped.
        for (int i = 0; i < TVis_form::RowCount; ++i)
            if (Editor->Labels[i]->isVisibleTo(Editor.get()) && Editor->Labels[i]->text() == Key)
                return i;
        return -1;
    }
    void Type(QLineEdit *Edit, const QString &Text)
    {
        Edit->setFocus();
        // Selecting everything first makes the first key replace the old text, so typing "2" over
        // "12" leaves "2". With empty Text no key is sent and the selection stays, so the caller
        // must erase it.
        Edit->selectAll();
        for (QChar c : Text) {
            // Only key presses are sent and no Return, so the edit is never finished here and
            // nothing should be written yet.
            QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(Edit, &press);
        }
    }
    void Enter(QLineEdit *Edit)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(Edit, &press);
    }
    // A new TIniFile is read on each call, so the result is what is on disk, not what the editor
    // shows; a missing key gives "".
    std::string Port(const char *Section) { return TIniFile(Machine).ReadString(Section, "Com Port", ""); }

    // Members are destroyed in reverse order: the editor goes first, then the message scope, then
    // the scripted messages it refers to, and the temporary directory last.
    test::TTempDir Dir;
    TScriptedMessages Messages;
    TMessageServiceScope Scope{Messages};
    std::string Machine;
    std::unique_ptr<TVis_form> Editor;
};

TEST_F(MachineEditorWindow, PicturesAndRowsFollowTheValues)
{
    Open(false);
    ASSERT_NE(Editor->MachineNode("BENCHMILL"), nullptr);
    EXPECT_EQ(Editor->MachineNode("BENCHMILL")->data(0, TVis_form::PictureRole).toInt(),
              picActiveMachine);
    QTreeWidgetItem *m50 = Section("m50");
    ASSERT_NE(m50, nullptr);
    EXPECT_EQ(m50->data(0, TVis_form::PictureRole).toInt(), picMCodeEnabled);
    Editor->ShowNode(m50);
    EXPECT_EQ(Editor->Title->text(), "m50");
    // The m50 value "1,2" set in the fixture is the one with a comma.
    EXPECT_EQ(VisibleRow("Description"), -1) << "a value with a comma gets no row";
    int timeout = VisibleRow("Timeout");
    ASSERT_GE(timeout, 0);
    EXPECT_TRUE(Editor->Edits[timeout]->isVisibleTo(Editor.get()));
    int enabled = VisibleRow("enabled");
    ASSERT_GE(enabled, 0);
    EXPECT_TRUE(Editor->Checks[enabled]->isVisibleTo(Editor.get()));
    EXPECT_TRUE(Editor->Checks[enabled]->isChecked());
    Editor->Checks[enabled]->click();
    // A click is written at once, with no Return needed, and the file holds "FALSE" in capitals.
    EXPECT_EQ(TIniFile(Machine).ReadString("m50", "enabled", ""), "FALSE");
}

// A comma typed in a number is its decimal point: "400,5" steps per mm is
// written 400.5, never 4005. A text the machine file's reader would refuse
// (a fraction in a whole number, two commas, letters, an emptied speed, a
// count past any integer) is not written: the row shows the file's value
// again and a box names the key and why. Text keys stand as typed.
TEST_F(MachineEditorWindow, TypedValuesAreWrittenAsMeantOrRefusedNamingTheKey)
{
    const struct {
        const char *Name;
        const char *Section;
        const char *Key;
        const char *Typed;
        const char *Written; // nullptr: refused
        const char *Why;
    } cases[] = {
        {"steps per mm", "Feed", "Steps per mill X", "400,5", "400.5", ""},
        {"negative rate", "Feed", "Maximum Rate Z", "-1,25", "-1.25", ""},
        {"point typed", "Feed", "Maximum Rate X", "1800.5", "1800.5", ""},
        {"whole time-out", "m50", "Timeout", "2500", "2500", ""},
        {"text key", "Post Process", "File Extension", "NC1", "NC1", ""},
        {"fourth axis steps emptied", "Feed", "Steps per mill IV", "", "", ""},
        {"comma in a time-out", "m50", "Timeout", "2,5", nullptr,
         "Timeout: \"2,5\" is not a whole number"},
        {"fraction in a speed", "Spindle", "Minimum Speed", "300.5", nullptr,
         "Minimum Speed: \"300.5\" is not a whole number"},
        {"speed emptied", "Spindle", "Maximum Speed", "", nullptr,
         "Maximum Speed: \"\" is not a number"},
        {"two commas", "Feed", "Maximum Rate Y", "1,2,3", nullptr,
         "Maximum Rate Y: \"1,2,3\" is not a number"},
        {"letters", "Feed", "Steps per mill Z", "4OO", nullptr,
         "Steps per mill Z: \"4OO\" is not a number"},
        {"huge count", "Feed", "Jog Rapid Feed", "99999999999", nullptr,
         "Jog Rapid Feed: \"99999999999\" is out of range (-2147483648 - 2147483647)"},
    };
    Open(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing the log means each case sees only its own message box.
        Messages.ClearLog();
        // The whole file text is kept so a refused value can be checked to leave the file byte for
        // byte unchanged.
        const std::string before = Dir.Read("machines/BENCHMILL.ini");
        // A refused row must show this on-disk value again.
        const std::string shown = TIniFile(Machine).ReadString(c.Section, c.Key, "");
        Editor->ShowNode(Section(c.Section));
        const int row = VisibleRow(c.Key);
        ASSERT_GE(row, 0);
        Type(Editor->Edits[row], c.Typed);
        if (!*c.Typed) {
            // For the emptied cases Type sent nothing, so Delete clears the text that selectAll
            // left selected.
            QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(Editor->Edits[row], &erase);
        }
        Enter(Editor->Edits[row]);
        // Lets queued handling of the finished edit run before the file and row are checked.
        QCoreApplication::processEvents();
        if (c.Written) {
            // front() is only evaluated when the expectation fails, that is, when the log is not
            // empty.
            EXPECT_TRUE(Messages.Log().empty()) << Messages.Log().front().Text;
            // The default "?" tells a missing key apart from one written empty, as in the fourth
            // axis steps case.
            EXPECT_EQ(TIniFile(Machine).ReadString(c.Section, c.Key, "?"), c.Written);
            EXPECT_EQ(Editor->Edits[row]->text().toStdString(), c.Written);
            continue;
        }
        ASSERT_EQ(Messages.Log().size(), 1u);
        EXPECT_EQ(Messages.Log()[0].Text, c.Why);
        EXPECT_EQ(Dir.Read("machines/BENCHMILL.ini"), before);
        EXPECT_EQ(Editor->Edits[row]->text().toStdString(), shown);
    }
}

TEST_F(MachineEditorWindow, ReadOnlyShowsValuesButNothingReacts)
{
    Open(true);
    Editor->ShowNode(Section("Communications"));
    int port = VisibleRow("Com Port");
    ASSERT_GE(port, 0);
    EXPECT_EQ(Editor->Edits[port]->text(), "1");
    EXPECT_FALSE(Editor->Edits[port]->isEnabled());
    EXPECT_FALSE(Editor->NewPass->isEnabled());
    // Separators are skipped because only the real actions have to be disabled.
    QMenu *menu = Editor->MachineMenu(Editor->MachineNode("BENCHMILL"));
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(MachineEditorWindow, ThePortIsWrittenWhenTheEditIsFinishedAndSwapped)
{
    Open(false);
    Editor->ShowNode(Section("Communications"));
    int port = VisibleRow("Com Port");
    ASSERT_GE(port, 0);
    Type(Editor->Edits[port], "12");
    EXPECT_EQ(Port("Communications"), "1") << "nothing is written while typing";
    // Before the edit is finished, Communications holds 1 and Input/Output Devices holds 2.
    EXPECT_EQ(Port("Input/Output Devices"), "2");
    Type(Editor->Edits[port], "2");
    Enter(Editor->Edits[port]);
    // Return finishes the edit: Communications takes 2, and the other section takes the old port 1
    // so the two never share a port.
    EXPECT_EQ(Port("Communications"), "2");
    EXPECT_EQ(Port("Input/Output Devices"), "1") << "the console takes the link's old port";
}

TEST_F(MachineEditorWindow, DeleteIsOfferedOnlyForMachinesThatAreNotActive)
{
    Open(false);
    QMenu *menu = Editor->MachineMenu(Editor->MachineNode("BENCHMILL"));
    // BENCHMILL is the active machine, so it cannot be deleted, though it can be copied.
    EXPECT_FALSE(Editor->DeleteItem->isEnabled());
    EXPECT_TRUE(Editor->CopyItem->isEnabled());
    EXPECT_EQ(menu, Editor->PopupMenu1);
    // The copy is made through TMachineList, not the editor, so BuildTree must reread the settings
    // before MILL2 has a node.
    TMachineList(Dir.File("Tarnwick.ini")).Copy("BENCHMILL", "MILL2");
    Editor->BuildTree();
    ASSERT_NE(Editor->MachineNode("MILL2"), nullptr);
    // MachineMenu sets the enabled state of the items for the node it is given, so it has to be
    // called again for MILL2.
    Editor->MachineMenu(Editor->MachineNode("MILL2"));
    EXPECT_TRUE(Editor->DeleteItem->isEnabled());
    // The scripted "Yes" answers the confirmation box raised by the delete.
    Messages.Answer("Yes");
    Editor->DeleteItem->trigger();
    EXPECT_EQ(Editor->MachineNode("MILL2"), nullptr);
    EXPECT_FALSE(fs::exists(Dir.File("machines/MILL2.ini")));
}

TEST_F(MachineEditorWindow, PasswordDialogAnswersAndChanges)
{
    const std::string settings = Dir.File("Tarnwick.ini");
    struct TCase {
        const char *Name;
        const char *Typed;
        int Answer;
    };
    for (const TCase &c : {TCase{"the default password", "orvellan", 1},
                           TCase{"another one", "lathe", 7}}) {
        SCOPED_TRACE(c.Name);
        TNewPassword dialog(nullptr, settings);
        // Prepare(0) asks for the current password only; the tests take OkClick's return as the
        // answer: 1 for the default, 7 for another one.
        dialog.Prepare(0);
        EXPECT_EQ(dialog.windowTitle(), "Password");
        EXPECT_FALSE(dialog.OKButton->isEnabled());
        dialog.OldPassword->setText(c.Typed);
        EXPECT_TRUE(dialog.OKButton->isEnabled());
        EXPECT_EQ(dialog.OkClick(), c.Answer);
    }
    {
        TNewPassword dialog(nullptr, settings);
        dialog.Prepare(0);
        dialog.show();
        dialog.CancelButton->click();
        // Cancel closes the dialog with result 2, a third answer apart from 1 and 7.
        EXPECT_EQ(dialog.result(), 2);
    }
    TNewPassword change(nullptr, settings);
    // Prepare(1) is the change mode, where OK needs the old, new and confirm fields all filled.
    change.Prepare(1);
    change.OldPassword->setText("orvellan");
    change.NewPassEdit->setText("spindle");
    EXPECT_FALSE(change.OKButton->isEnabled()) << "all three fields are needed";
    // A confirmation that differs from the new password is refused before the old one is checked.
    change.ConfirmPassword->setText("spindel");
    change.OkClick();
    ASSERT_FALSE(Messages.Log().empty());
    EXPECT_EQ(Messages.Log().back().Text, "Confirm password incorrect");
    change.OldPassword->setText("wrong");
    change.ConfirmPassword->setText("spindle");
    // With the confirmation matching, a wrong old password gives its own message.
    change.OkClick();
    EXPECT_EQ(Messages.Log().back().Text, "Old password incorrect");
    change.OldPassword->setText("orvellan");
    Messages.ClearLog();
    change.OkClick();
    EXPECT_TRUE(Messages.Log().empty());
    // After the change, PasswordAnswer reads the same settings file: the new password now answers
    // 1 and the old default answers 7.
    EXPECT_EQ(PasswordAnswer(true, "spindle", settings), 1);
    EXPECT_EQ(PasswordAnswer(true, "orvellan", settings), 7);
}

} // namespace
} // namespace orv
