// The wizard's dialog and its numeric edit: the keys a field takes, and
// the arc page's centre and radius conversion.

#include "shell/tests/EditorTestSupport.h"
#include "shell/ui/MillWizUnit.h"
#include "shell/ui/RealEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Each character goes as a press and a release with key code 0 and the character as text, so the
// edit judges the typed text, not a key code.
void Type(QWidget *Widget, const QString &Text)
{
    for (QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(Widget, &release);
    }
}

// Every key typed gets in: a key dropped would make another number of the
// text ("2x5" standing as 25, "-7" as 7); the number rule reads what stands.
TEST(RealEdit, KeysByType)
{
    // Holds and InLimits are checked separately, so a text can read as a number yet lie out of
    // range, as "-7" does in a positive-only field.
    struct {
        const char *Name;
        TEditType Type;
        bool PosOnly;
        const char *Typed;
        bool Holds;    // reads as a number of the field's type
        bool InLimits; // and lies within its limits
    } cases[] = {
        {"two separators are no number", etReal, false, "-1.5.2", false, false},
        {"a letter is kept, to be refused", etReal, false, "2x5", false, false},
        {"a comma is the decimal point", etReal, false, "-2,5", true, true},
        {"a whole number keeps a typed separator, to be refused", etInt, false, "12.5", false,
         false},
        {"positive only keeps a minus, out of range", etReal, true, "-7", true, false},
        {"a minus behind the digits is no number", etReal, false, "5-", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRealEdit edit;
        edit.SetEditType(c.Type);
        edit.SetPosOnly(c.PosOnly);
        // A new edit shows "0", so without clearing, the typed text would join that digit.
        edit.clear();
        Type(&edit, c.Typed);
        // Every key is kept verbatim, including letters and separators that make the text no
        // number.
        EXPECT_EQ(edit.text().toStdString(), c.Typed);
        EXPECT_EQ(edit.HoldsNumber(), c.Holds);
        EXPECT_EQ(edit.InLimits(), c.InLimits);
    }
    TRealEdit edit;
    edit.clear();
    Type(&edit, "-2,5");
    // The comma stands as decimal point: "-2,5" reads -2.5.
    EXPECT_EQ(edit.ValueR(), -2.5L);
}

TEST(RealEdit, ValuesAndLimits)
{
    // Unreadable text reads as 0 and the field falls back to "0". SetValueR above Max clamps to
    // 10. Switching "3.7" to etInt drops the separator and gives 37, not a rounded 4.
    TRealEdit edit;
    EXPECT_EQ(edit.text().toStdString(), "0");
    edit.setText("abc");
    EXPECT_EQ(edit.ValueR(), 0);
    EXPECT_EQ(edit.text().toStdString(), "0");
    edit.Max = 10;
    edit.SetValueR(12.5);
    EXPECT_EQ(edit.text().toStdString(), "10");
    edit.setText("3.7");
    edit.SetEditType(etInt);
    EXPECT_EQ(edit.text().toStdString(), "37");
    EXPECT_EQ(edit.ValueI(), 37);
}

// The editor fixture supplies MessageTexts, which holds the messages shown during the test.
class WizardFormTest : public ::testing::Test, public test::TEditorFixture {};

TEST_F(WizardFormTest, ArcPagesConvertCentreAndRadius)
{
    // Kind 4 opens the G02 page, and the arc runs from X0 Y0 to X10 Y0, a chord of 10. Radius 5
    // turns into centre I5 J0, the chord's midpoint. Centre I3 J4 turns back into radius 5, since
    // 3² + 4² = 25.
    TWizardModel model;
    model.StartInsert({"G00 X0 Y0 Z0", ""}, 1, 4);
    model.Enter(wX, 10);
    model.Enter(wY, 0);
    TMillWizForm form(model, {});
    EXPECT_EQ(form.windowTitle().toStdString(),
              "Milling Wizard - Clockwise Arc Interpolation (G02)");
    ASSERT_NE(form.PCCenterRadius, nullptr);
    model.Enter(wR, 5);
    form.ShowCentrePage(true);
    EXPECT_EQ(model.Block.Words[wI], 5);
    EXPECT_EQ(model.Block.Words[wJ], 0);
    model.Enter(wI, 3);
    model.Enter(wJ, 4);
    form.ShowCentrePage(false);
    EXPECT_EQ(model.Block.Words[wR], 5);
    model.Enter(wR, 2); // shorter than half the chord
    form.ShowCentrePage(true);
    EXPECT_EQ(model.Block.Words[wI], 3);
    EXPECT_EQ(model.Block.Words[wJ], 4);
    // Asserting non-empty first keeps back() from running on an empty list.
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_NE(MessageTexts().back().find("radius 2"), std::string::npos);
}

TEST_F(WizardFormTest, CannedCyclePageShowsItsFields)
{
    TWizardModel model;
    // Kind 7 gives the G81 page, with fields X, Y, Z, R, K and F and no Q.
    model.StartInsert({"G00 X0 Y0 Z5", ""}, 1, 7);
    TMillWizForm form(model, {});
    for (int word : {wX, wY, wZ, wR, wK, wF})
        EXPECT_NE(form.Field(word), nullptr) << CNCLetters[word];
    EXPECT_EQ(form.Field(wQ), nullptr);
    EXPECT_EQ(form.HelpCode(), (std::pair<std::string, std::string>{"G", "81"}));
    std::string asked;
    form.OnHelp = [&asked](const std::string &Letter, const std::string &Code) {
        asked = Letter + Code;
    };
    // F1 pressed on the form calls OnHelp with the letter and code that HelpCode returns.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form, &f1);
    EXPECT_EQ(asked, "G81") << "F1 asks for the code's help";
    // Restarting the insert with kind 15 and calling SetupPage rebuilds the page for G80, which
    // has no fields.
    model.StartInsert({"G00 X0 Y0 Z5", ""}, 1, 15);
    form.SetupPage();
    EXPECT_EQ(form.Field(wX), nullptr) << "G80 shows no fields";
}

TEST_F(WizardFormTest, SpindleChoicesSwitchTheMCode)
{
    TWizardModel model;
    // Kind 5 under WizardMKind is a spindle M code. Checking coolant moves it to sub-kind 8 (M13),
    // and with S900 entered, Build writes "M13 S900".
    model.StartInsert({"G00 X0", ""}, 1, WizardMKind, 5);
    TMillWizForm form(model, {});
    auto *coolant = form.findChild<QCheckBox *>("CheckC");
    ASSERT_NE(coolant, nullptr);
    coolant->setChecked(true);
    EXPECT_EQ(model.SubKind, 8);
    EXPECT_EQ(form.windowTitle().toStdString(), "Milling Wizard - Spindle Forward Coolant On (M13)");
    model.Enter(wS, 900);
    auto edit = model.Build();
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->Text, "M13 S900");
}

} // namespace
} // namespace orv
