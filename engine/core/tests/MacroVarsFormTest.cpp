#include "engine/core/ui/MacroVarsForm.h"

#include "components/rspin/ui/RSpin.h"
#include "engine/core/DIniFile.h"
#include "engine/core/MacroVars.h"
#include "platform/MessageService.h"
#include "platform/tests/TempDir.h"

#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace orv {
namespace {

class MacroVarsFormTest : public ::testing::Test {
protected:
    test::TTempDir FDir;
    TMacroVars FVars{FDir.Write("Tarnwick.ini", "[Macro Variables]\n500=12.5\n")};
};

TEST_F(MacroVarsFormTest, PagesAndFieldsShowTheStore)
{
    TMacroVarsForm form(FVars);
    EXPECT_EQ(form.windowTitle(), "Macro Variables #");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_EQ(form.Pages()->count(), 3);
    EXPECT_EQ(form.Pages()->tabText(0), "Variables #1 to #33");
    EXPECT_EQ(form.Pages()->tabText(2), "Variables #500 to #531");
    EXPECT_EQ(form.Pages()->currentIndex(), 2);
    for (int n : {0, 33, 100, 149, 500, 531})
        EXPECT_NE(form.Field(n), nullptr) << n;
    for (int n : {34, 99, 150, 499, 532})
        EXPECT_EQ(form.Field(n), nullptr) << n;
    EXPECT_FALSE(form.Field(0)->isEnabled());
    EXPECT_EQ(form.Field(500)->text(), "12.5");
    // Rows of four 80 x 23 fields 29 pixels apart, the columns evenly
    // spaced, each field right of a label as wide as "#531: " needs.
    const int left = form.Field(0)->x(), pitch = form.Field(1)->x() - left;
    EXPECT_GT(left, form.fontMetrics().horizontalAdvance("#531: "));
    EXPECT_GT(pitch, 80 + form.fontMetrics().horizontalAdvance("#531: "));
    EXPECT_EQ(form.Field(0)->geometry(), QRect(left, 20, 80, 23));
    EXPECT_EQ(form.Field(1)->geometry(), QRect(left + pitch, 20, 80, 23));
    EXPECT_EQ(form.Field(504)->geometry(), QRect(left, 49, 80, 23));
    EXPECT_EQ(form.Field(7)->geometry(), QRect(left + 3 * pitch, 49, 80, 23));
}

TEST_F(MacroVarsFormTest, ProgramChangesShowAndTypedTextsReachTheStore)
{
    TMacroVarsForm form(FVars);
    FVars.SetVar(101, 1.0L / 3.0L);
    EXPECT_EQ(form.Field(101)->text(), "0.333333333333333");
    form.Field(3)->setText("2.75");
    emit form.Field(3)->textEdited("2.75");
    EXPECT_EQ(FVars.GetVarValue(3), 2.75L);
    emit form.Field(3)->textEdited("-");
    EXPECT_EQ(FVars.GetVarValue(3), 2.75L); // a half-typed text keeps the last number
    // The spin button steps the value into the store.
    auto *spin = static_cast<TRSpinEdit *>(form.Field(4));
    spin->UpButton()->click();
    spin->UpButton()->click();
    EXPECT_EQ(FVars.GetVarValue(4), 2);
}

TEST_F(MacroVarsFormTest, OKSavesTheKeptVariablesAndHides)
{
    TMacroVarsForm form(FVars);
    form.show();
    FVars.SetVar(531, 4);
    form.OKButton()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(TDIniFile(FDir.File("Tarnwick.ini")).ReadString("Macro Variables", "531", ""), "4");
}

// The operator types into #500 with real keys and clicks OK: a comma is the
// decimal point ("2,5" never 25, which a program's #1=0-#500 / G01 Z#1
// would feed to Z-25); any other text that is no number is refused with a
// box naming the field and why, the window stays, and the settings file is
// as it was.
TEST_F(MacroVarsFormTest, TypedNumbersAreReadAsMeantOrRefusedNamingTheField)
{
    const struct {
        const char *Name;
        const char *Typed;
        const char *Saved; // nullptr: refused
        const char *Why;
    } rows[] = {
        {"comma", "2,5", "2.5", ""},
        {"point", "2.5", "2.5", ""},
        {"negative with a comma", "-0,75", "-0.75", ""},
        {"huge", "123456789012", "123456789012", ""},
        {"two commas", "2,,5", nullptr, "#500: \"2,,5\" is not a number"},
        {"comma and point", "1,000.5", nullptr, "#500: \"1,000.5\" is not a number"},
        {"letters", "2x5", nullptr, "#500: \"2x5\" is not a number"},
        {"empty", "", nullptr, "#500: \"\" is not a number"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string ini =
            FDir.Write("Run.ini", "[Macro Variables]\n500=12.5\n[Other]\nKeep=1\n");
        TMacroVars vars(ini);
        TScriptedMessages messages;
        TMessageServiceScope scope(messages);
        TMacroVarsForm form(vars);
        form.show();
        QLineEdit *field = form.Field(500);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, row.Typed);
        QTest::mouseClick(form.OKButton(), Qt::LeftButton, {},
                          form.OKButton()->rect().center());
        if (row.Saved) {
            EXPECT_TRUE(messages.Log().empty()) << messages.Log().front().Text;
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(TDIniFile(ini).ReadString("Macro Variables", "500", ""), row.Saved);
            EXPECT_EQ(vars.VarText(500), row.Saved);
            continue;
        }
        ASSERT_EQ(messages.Log().size(), 1u);
        EXPECT_EQ(messages.Log()[0].Text, row.Why);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(field->text().toStdString(), row.Typed) << "the typed text stays to be mended";
        EXPECT_EQ(FDir.Read("Run.ini"), "[Macro Variables]\n500=12.5\n[Other]\nKeep=1\n");
    }
}

} // namespace
} // namespace orv
