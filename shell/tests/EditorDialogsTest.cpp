// The editor's small dialogs: "Line Numbering", "Request", "Change ",
// "Colour Preferences" and the header wizard.

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/tests/EditorTestSupport.h"
#include "shell/ui/CNC_Editor_pref_form.h"
#include "shell/ui/HeaderUnit.h"
#include "shell/ui/Line_numbering_form.h"
#include "shell/ui/MillWizUnit.h"
#include "shell/ui/RealEdit.h"
#include "shell/ui/ask_for_token_form.h"
#include "shell/ui/global_change.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(EditorDialogs, LineNumberingSizeFollowsTheStartAndOkNeedsANumberString)
{
    TLine_numbering form;
    form.Load({"N", 0, 1, 0, false});
    // Setting the start to 1000 should make the size field show 4, the digit count of that start.
    form.startN->setText("1000");
    EXPECT_EQ(form.SizeN->text().toStdString(), "4");
    // With an empty number string OK is disabled, and typing any string enables it again.
    form.TokenN->clear();
    EXPECT_FALSE(form.OK->isEnabled());
    form.TokenN->setText("O");
    EXPECT_TRUE(form.OK->isEnabled());
    form.removeN->setChecked(true);
    // Values() reads the fields as they are after these edits, not the numbering passed to Load.
    const TNumbering values = form.Values();
    EXPECT_EQ(values.NumberString, "O");
    EXPECT_EQ(values.Start, 1000);
    EXPECT_TRUE(values.Remove);
}

TEST(EditorDialogs, RequestShowsTextOrNumber)
{
    test::TFormFolder folder; // the dialog's position is kept beside the program
    TGet_token_form form;
    TRequestValues values;
    values.Description = "Enter Line number";
    // Showing a number hides the Token field, which the next check confirms.
    values.NumberShown = true;
    values.Minimum = 1;
    values.Maximum = 6;
    // The number is above Maximum, so Load is expected to show it clamped to 6.
    values.Number = 9;
    form.Load(values);
    EXPECT_TRUE(form.Token->isHidden());
    EXPECT_EQ(form.number->text().toStdString(), "6") << "kept within the largest line";
    values.NumberShown = false;
    // The same form is loaded again in token mode. A byte past 127 has to come back from Store
    // unchanged.
    values.Token = "\xD8";
    form.Load(values);
    TRequestValues back;
    form.Store(back);
    EXPECT_EQ(back.Token, "\xD8") << "8-bit tokens keep their byte";
}

TEST(EditorDialogs, ChangeDialogModes)
{
    // Built with 3, the percentage group's title names X values. Percentage mode is the starting
    // mode: Upper is enabled and Lower is not.
    TGlobal_changer form(3);
    EXPECT_EQ(form.Upper->title().toStdString(), "Alter all X values by %");
    EXPECT_TRUE(form.Upper->isEnabled());
    EXPECT_FALSE(form.Lower->isEnabled());
    // Checking ShiftMode swaps which group takes input.
    form.ShiftMode->setChecked(true);
    EXPECT_FALSE(form.Upper->isEnabled());
    EXPECT_TRUE(form.Lower->isEnabled());
    form.Shift->setText("1");
    form.Beta->setText("5");
    form.At->setChecked(true);
    TAlterValues values;
    form.Store(values);
    // In shift mode, Store gives the percentage as 100 and takes the shift, Beta and At from the
    // lower group.
    EXPECT_EQ(values.Percentage, 100);
    EXPECT_EQ(values.Shift, 1);
    EXPECT_EQ(values.Beta, 5);
    EXPECT_TRUE(values.At);
}

// Only the mode chosen acts: a percentage typed before the shift was
// chosen, or a shift typed before the percentage was, alters nothing.
TEST(EditorDialogs, ChangeDialogStoresOnlyTheChosenMode)
{
    TGlobal_changer form(3);
    form.Percentage->setText("150");
    form.ShiftMode->setChecked(true);
    form.Shift->setText("2");
    TAlterValues values;
    form.Store(values);
    EXPECT_EQ(values.Percentage, 100);
    EXPECT_EQ(values.Shift, 2);
    // The same form is stored again after switching back. Store reads the mode checked at that
    // moment, so the shift given out falls to 0.
    form.PercentMode->setChecked(true);
    form.Store(values);
    EXPECT_EQ(values.Percentage, 150);
    EXPECT_EQ(values.Shift, 0);
}

TEST(EditorDialogs, ColourPreferencesChangeACopy)
{
    test::TFormFolder folder;
    TTokenColours colours;
    TCol_pref form(colours);
    // isVisibleTo checks that the Cols widget would show with the form, without the form being
    // shown.
    EXPECT_TRUE(form.Cols->isVisibleTo(&form));
    form.SelectToken(5); // X
    // SetStyle acts on the token picked by SelectToken, so the two calls must come in this order.
    form.SetStyle(3);
    EXPECT_EQ(form.Colours().Tokens[5].Style, 3);
    EXPECT_EQ(colours.Tokens[5].Style, 0) << "the editor's block changes only on OK";
}

TEST(EditorDialogs, RequestAndColourPreferencesOpenWhereTheyWereLeft)
{
    test::TFormFolder folder;
    const TTokenColours colours;
    // Each row pairs an ini section with a factory, so both dialogs go through the same
    // save-and-restore check.
    const struct {
        const char *Section;
        std::function<std::unique_ptr<QDialog>()> Make;
    } rows[] = {
        {"Get_token_form", [] { return std::make_unique<TGet_token_form>(); }},
        {"Col_pref", [&colours] { return std::make_unique<TCol_pref>(colours); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Section);
        QSize size;
        {
            // The dialog is destroyed at the end of this block. The ini lines below expect Left
            // and Top to be written by then.
            auto dialog = row.Make();
            size = dialog->size();
            dialog->move(123, 87);
        }
        TIniFile ini(ProgramSettingsFile());
        // The default of -1 makes a missing key fail the check instead of passing by accident.
        EXPECT_EQ(ini.ReadInteger(row.Section, "Left", -1), 123);
        EXPECT_EQ(ini.ReadInteger(row.Section, "Top", -1), 87);
        // A fresh dialog from the same factory must open at the stored position.
        auto again = row.Make();
        EXPECT_EQ(again->pos(), QPoint(123, 87));
        // Only the position is restored. The size is compared with what a newly built dialog had
        // before it was moved.
        EXPECT_EQ(again->size(), size) << "a fixed dialog keeps its own size";
    }
}

TEST(EditorDialogs, HeaderBilletFollowsTheUnits)
{
    test::TEditorFixture fixture;
    THeaderValues values;
    values.BilletX = 25.4;
    values.BilletY = 50.8;
    values.BilletZ = 12.7;
    // The billet values given here are millimetres. The X field shows 25.4 with three decimals.
    THeaderForm form(values);
    EXPECT_EQ(form.XBillet->text().toStdString(), "25.400");
    // Switching to inches converts the shown value: 25.4 / 25.4 = 1, shown with four decimals.
    form.InchUnits->setChecked(true);
    EXPECT_EQ(form.XBillet->text().toStdString(), "1.0000");
    const THeaderValues back = form.Values();
    EXPECT_EQ(back.Units, Inch);
    // Values() still gives the billet in millimetres after the switch, with no rounding beyond
    // 1e-9.
    EXPECT_NEAR(back.BilletY, 50.8, 1e-9);
    // An author that was never set comes back as "Unknown".
    EXPECT_EQ(back.Author, "Unknown");
}

// The number fields of the editor's dialogs as the operator meets them:
// the field cleared and typed with real keys, OK clicked. A text is read as
// meant (a comma is the decimal point) or refused with one box naming the
// field and why; a refused dialog stays open and gives out nothing, so the
// program is not altered by a number the operator did not type.
class TypedDialogNumbers : public ::testing::Test, public test::TEditorFixture {
protected:
    struct TOutcome {
        bool Accepted = false;
        // Taken from the form or model after the dialog, whether or not OK was accepted.
        double Value = 0; // the value the dialog gives out
    };

    static void TypeAndOK(QDialog &Dialog, QWidget &Field, const char *Typed)
    {
        // The dialog is shown so that the focused field receives the key events that follow.
        Dialog.show();
        Field.setFocus();
        // Ctrl+A followed by Backspace clears whatever text the field held, so only Typed is left.
        QTest::keyClick(&Field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&Field, Qt::Key_Backspace);
        QTest::keyClicks(&Field, Typed);
        QPushButton *ok = nullptr;
        // OK is found by its caption with the accelerator '&' removed, so no object name is
        // needed.
        for (QPushButton *button : Dialog.findChildren<QPushButton *>())
            if (button->text().remove('&') == "OK")
                ok = button;
        // An ASSERT in a void helper returns only from this helper on failure; the click is then
        // skipped.
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    }

    // The wizard inserting a drilling cycle (G81): its Z field.
    static TOutcome Wizard(const char *Typed)
    {
        TWizardModel model;
        model.StartInsert({"G00 X0 Y0 Z5", ""}, 1, 7);
        TMillWizForm form(model, {});
        // The Z field is found by its object name among the wizard's children.
        auto *field = form.findChild<TRealEdit *>("EditZ");
        TypeAndOK(form, *field, Typed);
        // The Z word is read from the model's block. A refused dialog must leave it as it was
        // before.
        return {form.result() == QDialog::Accepted, double(model.Block.Words[wZ])};
    }
    // The wizard's repeats K: a whole number of 1 to 9999.
    static TOutcome WizardRepeats(const char *Typed)
    {
        TWizardModel model;
        model.StartInsert({"G00 X0 Y0 Z5", ""}, 1, 7);
        TMillWizForm form(model, {});
        TypeAndOK(form, *form.findChild<TRealEdit *>("EditK"), Typed);
        return {form.result() == QDialog::Accepted, double(model.Block.Words[wK])};
    }
    // The header wizard's billet X, in millimetres.
    static TOutcome Header(const char *Typed)
    {
        // A default header, so the billet X starts from THeaderValues' own values.
        THeaderForm form(THeaderValues{});
        TypeAndOK(form, *form.XBillet, Typed);
        return {form.result() == QDialog::Accepted, form.Values().BilletX};
    }
    // "Change " X values, shifted.
    static TOutcome ChangeShift(const char *Typed)
    {
        TGlobal_changer form(3);
        // Shift mode is checked before typing, since Store gives out only the chosen mode's value.
        form.ShiftMode->setChecked(true);
        TypeAndOK(form, *form.Shift, Typed);
        TAlterValues values;
        form.Store(values);
        return {form.result() == QDialog::Accepted, values.Shift};
    }
    // "Change " X values by a whole percentage of 1 to 1000.
    static TOutcome ChangePercentage(const char *Typed)
    {
        // No mode is set here: percentage mode is the form's starting mode.
        TGlobal_changer form(3);
        TypeAndOK(form, *form.Percentage, Typed);
        TAlterValues values;
        form.Store(values);
        return {form.result() == QDialog::Accepted, double(values.Percentage)};
    }
    // "Line Numbering": the increment, a whole number of 1 to 10000.
    static TOutcome NumberingIncrement(const char *Typed)
    {
        TLine_numbering form;
        form.Load({"N", 10, 10, 2, false});
        TypeAndOK(form, *form.incN, Typed);
        return {form.result() == QDialog::Accepted, double(form.Values().Increment)};
    }
    // "Goto Line Number...": a whole line number of 1 to 6.
    static TOutcome GotoLine(const char *Typed)
    {
        TRequestValues values;
        values.Description = "Enter Line number";
        values.NumberShown = true;
        values.Minimum = 1;
        values.Maximum = 6;
        // The starting number is 3, so a refused row expects 3 to be given out unchanged.
        values.Number = 3;
        TGet_token_form form;
        form.Load(values);
        TypeAndOK(form, *form.number, Typed);
        // Store copies the dialog's number back, whether or not OK was accepted.
        form.Store(values);
        return {form.result() == QDialog::Accepted, double(values.Number)};
    }
};

TEST_F(TypedDialogNumbers, AreReadAsMeantOrRefusedNamingTheField)
{
    using TWindow = TOutcome (*)(const char *);
    // For an accepted row, Value is the reading expected, e.g. "-2,5" gives -2.5. For a refused
    // row only the box text is compared and Value goes unchecked. The rows check three kinds of
    // refusal: a form that is not a number, a fraction where a whole number is needed, and a value
    // outside a range (such as "10000" past 1 to 9999 for K, or "-5" below the billet's
    // open-topped "0 - ").
    const struct {
        const char *Name;
        TWindow Window;
        const char *Typed;
        double Value;       // read as meant
        const char *Refusal; // else the box's text
    } rows[] = {
        {"wizard Z: a comma is the point", Wizard, "-2,5", -2.5, nullptr},
        {"wizard Z: a point", Wizard, "-2.5", -2.5, nullptr},
        {"wizard Z: two commas", Wizard, "2,0,5", 0, "Z: \"2,0,5\" is not a number"},
        {"wizard Z: a letter is no dropped key", Wizard, "2x5", 0, "Z: \"2x5\" is not a number"},
        {"wizard Z: empty", Wizard, "", 0, "Z: \"\" is not a number"},
        {"wizard Z: huge", Wizard, "1e300", 0, "Z: \"1e300\" is not a number"},
        {"wizard K: a fraction", WizardRepeats, "2,5", 0,
         "Number of repeat patterns - K: \"2,5\" is not a whole number"},
        {"wizard K: out of range", WizardRepeats, "10000", 0,
         "Number of repeat patterns - K: \"10000\" is out of range (1 - 9999)"},
        {"wizard K: the largest", WizardRepeats, "9999", 9999, nullptr},
        {"header billet: a comma is the point", Header, "120,5", 120.5, nullptr},
        {"header billet: letters", Header, "12O", 0, "X: \"12O\" is not a number"},
        {"header billet: two commas", Header, "1,2,5", 0, "X: \"1,2,5\" is not a number"},
        {"header billet: below 0", Header, "-5", 0, "X: \"-5\" is out of range (0 - )"},
        {"change shift: a comma is the point", ChangeShift, "0,5", 0.5, nullptr},
        {"change shift: a letter", ChangeShift, "2x5", 0, "Shift (+/-): \"2x5\" is not a number"},
        {"change shift: huge", ChangeShift, "1e300", 0,
         "Shift (+/-): \"1e300\" is not a number"},
        {"change shift: empty", ChangeShift, "", 0, "Shift (+/-): \"\" is not a number"},
        {"change %: a comma is no whole number", ChangePercentage, "2,5", 100,
         "Alter all X values by %: \"2,5\" is not a whole number"},
        {"change %: out of range", ChangePercentage, "1001", 100,
         "Alter all X values by %: \"1001\" is out of range (1 - 1000)"},
        {"change %: a letter", ChangePercentage, "5O", 100,
         "Alter all X values by %: \"5O\" is not a number"},
        {"change %: read", ChangePercentage, " 50 ", 50, nullptr},
        {"goto line: a comma is no whole number", GotoLine, "1,2", 3,
         "Enter Line number: \"1,2\" is not a whole number"},
        {"goto line: a letter is no dropped key", GotoLine, "1x2", 3,
         "Enter Line number: \"1x2\" is not a number"},
        {"goto line: past the last line", GotoLine, "7", 3,
         "Enter Line number: \"7\" is out of range (1 - 6)"},
        {"goto line: the last line", GotoLine, "6", 6, nullptr},
        {"numbering: a comma is no whole number", NumberingIncrement, "1,0", 0,
         "Increment: \"1,0\" is not a whole number"},
        {"numbering: a letter is no dropped key", NumberingIncrement, "1x0", 0,
         "Increment: \"1x0\" is not a number"},
        {"numbering: zero", NumberingIncrement, "0", 0,
         "Increment: \"0\" is out of range (1 - 10000)"},
        {"numbering: empty", NumberingIncrement, "", 0, "Increment: \"\" is not a number"},
        {"numbering: read", NumberingIncrement, "5", 5, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The message log is cleared first, so each row sees only the boxes its own dialog raised.
        Folder.Messages.ClearLog();
        const TOutcome outcome = row.Window(row.Typed);
        const std::vector<std::string> boxes = MessageTexts();
        if (!row.Refusal) {
            EXPECT_TRUE(outcome.Accepted);
            // The streamed front() is evaluated only when the check fails, that is, when boxes is
            // not empty.
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_DOUBLE_EQ(outcome.Value, row.Value);
            continue;
        }
        EXPECT_FALSE(outcome.Accepted) << "OK took a number the operator did not type";
        // Exactly one box is expected, with exactly the row's text: no second warning and no
        // missing one.
        EXPECT_EQ(boxes, std::vector<std::string>{row.Refusal});
    }
}

} // namespace
} // namespace orv
