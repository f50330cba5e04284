// The shell's small dialogs on their own: the billet dialog in inch, the
// machine warning's answers and the key setup dialog's key handling.
#include "shell/ui/Billet_size.h"
#include "shell/ui/Mach_Warn.h"
#include "shell/ui/key_setup.h"
#include "shell/ui/splash.h"

#include "components/gif/ui/GIFImage.h"
#include "engine/core/Mess.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/tests/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orv {
namespace {

// Each test gets its own temporary folder as the program's folder, so files the dialogs look for
// there, such as splash.gif, come only from what the test puts in Dir.
class ShellDialogs : public ::testing::Test {
protected:
    // Dir is built before this body runs, so its path is already valid here; the destructor clears
    // the override before Dir is destroyed.
    ShellDialogs() { SetProgramPathOverride(Dir.Path(), "Tarnwick"); }
    ~ShellDialogs() override { SetProgramPathOverride("", ""); }
    // Sends one key press with no modifiers straight to W and returns after it is handled; no
    // release event follows.
    void Press(QWidget *W, int Key) {
        QKeyEvent e(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
    TMess Mess;
    test::TTempDir Dir;
};

// Values are kept in mm and shown in inch: 100 mm / 25.4 gives 3.937007…, shown to four places as
// "3.9370".
TEST_F(ShellDialogs, BilletSizeInInch) {
    TB_Size dialog(nullptr, true);
    dialog.Values[0] = 100;
    dialog.FormShow();
    EXPECT_EQ(dialog.Edit(0)->text().toStdString(), "3.9370");
    dialog.Edit(0)->setText("4");
    // A comma counts as the decimal point here too: 3.5 in × 25.4 gives 88.9 mm, as checked below.
    dialog.Edit(1)->setText("3,5");
    dialog.Edit(2)->setText("1");
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.Values[0], 101.6);
    EXPECT_DOUBLE_EQ(dialog.Values[1], 88.9);
    EXPECT_DOUBLE_EQ(dialog.Values[2], 25.4);
}

// Typed with real keys into the X size and OK clicked: a comma is the
// decimal point; any other text is refused with a box naming the field and
// why, the dialog stays and no value is taken.
TEST_F(ShellDialogs, BilletSizeReadsACommaAndNamesWhatItRefuses) {
    // An empty Why marks a row the dialog accepts; Taken is checked only for those rows.
    const struct {
        const char *Name;
        int Field;
        const char *Typed;
        double Taken; // mm; 0: refused
        const char *Why;
    } rows[] = {
        {"comma", 0, "120,5", 120.5, ""},
        {"position with a comma", 3, "-7,25", -7.25, ""},
        {"two commas", 0, "120,5,1", 0, "X Size: \"120,5,1\" is not a number"},
        {"letters", 1, "8O", 0, "Y Size: \"8O\" is not a number"},
        {"empty", 4, "", 0, "Y Position: \"\" is not a number"},
        {"exponent", 2, "1e300", 0, "Z Size: \"1e300\" is not a number"},
        {"no size", 2, "0", 0, "Z Size: \"0\": a billet size must be above 0"},
    };
    // A fresh message log and dialog for each row, so the single box expected for a refused row
    // can only come from that row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TScriptedMessages messages;
        TMessageServiceScope scope(messages);
        TB_Size dialog(nullptr, false);
        dialog.show();
        QLineEdit *edit = dialog.Edit(row.Field);
        edit->setFocus();
        // Select-all, then Delete, empties the field so the typed text replaces its starting value
        // rather than adding to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, row.Typed);
        auto *ok = dialog.findChild<QPushButton *>("OK");
        ASSERT_NE(ok, nullptr);
        // A real mouse click on OK, so the check runs through the button's own click rather than a
        // direct OKClick call.
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        if (*row.Why == 0) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(dialog.Values[row.Field], row.Taken);
            EXPECT_TRUE(messages.Log().empty());
            continue;
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messages.Log().size(), 1u);
        EXPECT_EQ(messages.Log()[0].Text, row.Why);
        // The dialog's starting values when opened in mm; a refused entry must leave all five as
        // they were, not only the field that was typed into.
        const double before[5] = {100, 100, 20, 0, 0};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(dialog.Values[i], before[i]) << "value " << i << " taken";
    }
}

TEST_F(ShellDialogs, SplashShowsTheEnginesProgress) {
    TSplash_form splash;
    EXPECT_EQ(splash.VersionInfo->text(), "Orvellan");
    splash.ShowProgress("Creating the parser");
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.description->text(), "Creating the parser");
}

// The splash plays the program folder's milling animation, round and
// round, while it stands; without the file it shows its texts alone.
TEST_F(ShellDialogs, SplashPlaysItsAnimation) {
    TTestEventLoop loop;
    TEventLoopScope scope{loop};
    // Put into Dir, the overridden program folder, so the splash finds its animation there.
    std::filesystem::copy_file(std::string(ORV_DATA_DIR) + "/splash.gif", Dir.File("splash.gif"));
    TSplash_form splash;
    splash.ShowProgress("Creating the parser");
    TGIFImage *animation = splash.findChild<TGIFImage *>("Animation");
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isVisible());
    ASSERT_GT(animation->FrameCount(), 8);
    EXPECT_TRUE(animation->Animate());
    EXPECT_TRUE(QRect(QPoint(), splash.size()).contains(animation->geometry()));
    std::set<int> shown;
    // Four times the frame count of 50 ms turns; the set of frame indices seen must reach
    // FrameCount, so every frame has been shown at least once.
    for (int i = 0; i < 4 * animation->FrameCount(); ++i) {
        loop.Advance(50);
        shown.insert(animation->CurrentFrame());
    }
    EXPECT_EQ((int)shown.size(), animation->FrameCount()) << "every frame plays, and again";

    // With the file gone, a second splash must show its text with an empty animation.
    std::filesystem::remove(Dir.File("splash.gif"));
    TSplash_form plain;
    plain.ShowProgress("Creating the parser");
    EXPECT_TRUE(plain.Animation->Empty());
    EXPECT_EQ(plain.description->text(), "Creating the parser");
}

// Stop is refused even with the box ticked; a newly made warning starts unticked, and Run accepts
// it.
TEST_F(ShellDialogs, MachineWarningAnswers) {
    TMach_Warn stop;
    stop.ShowAGain->setChecked(true);
    stop.Button2->click();
    EXPECT_EQ(stop.result(), QDialog::Rejected);
    TMach_Warn run;
    run.Button1->click();
    EXPECT_EQ(run.result(), QDialog::Accepted);
    EXPECT_FALSE(run.ShowAGain->isChecked());
}

TEST_F(ShellDialogs, KeySetupStoresNamedKeysForTheChosenFunction) {
    const std::string ini = Dir.Write("Tarnwick.ini", "");
    TKey_def_form form(nullptr, ini);
    // A key typed before any function button is chosen must leave the table unchanged.
    Press(form.KeyEdit(0), Qt::Key_A);
    EXPECT_EQ(form.Table().Key(TJogKeyTable::XPlus), 0) << "no function chosen yet";
    form.FunctionButton(4)->click();
    EXPECT_FALSE(form.Hint()->isHidden());
    // Down is stored as 40 in the table, not as Qt's own key code; the hint hides once a key is
    // taken.
    Press(form.KeyEdit(3), Qt::Key_Down);
    EXPECT_EQ(form.Table().Key(TJogKeyTable::YMinus), 40);
    EXPECT_TRUE(form.Hint()->isHidden());
    EXPECT_FALSE(form.KeyEdit(3)->text().isEmpty());
    // A key the form cannot name is ignored, and the earlier key stays.
    Press(form.KeyEdit(3), Qt::Key_Launch0); // a key without a name
    EXPECT_EQ(form.Table().Key(TJogKeyTable::YMinus), 40);
    form.FunctionButton(7)->click();
    Press(form.KeyEdit(6), Qt::Key_Down);
    EXPECT_EQ(form.Table().Key(TJogKeyTable::FeedUp), 40) << "one key may serve two functions";
    // Nothing reaches the ini file until OK is pressed; after that, Y- reads back as 40.
    EXPECT_EQ(TIniFile(ini).ReadString("Jog Keys", "Y-", "<none>"), "<none>") << "saved by OK";
    form.findChild<QPushButton *>("OK")->click();
    EXPECT_EQ(TIniFile(ini).ReadInteger("Jog Keys", "Y-", 0), 40);
}

} // namespace
} // namespace orv
