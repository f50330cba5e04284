#include "machine/Machine_Tooling.h"
#include "machine/Tooling_lib.h"
#include "machine/tests/ToolingFixture.h"
#include "machine/ui/ToolEdit.h"
#include "machine/ui/Tool_offsets_form.h"
#include "machine/ui/tooling_form.h"
#include "machine/ui/zoffset_.h"
#include "engine/core/DUtils.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace orv {
namespace {

using test::TToolingFixture;

const char *const Library = "[End 6]\r\nDiameter=6\r\nlength=50\r\nTool Length offset=42.5\r\n"
                            "[Drill 3]\r\nDiameter=3\r\nType=4\r\n"
                            "[Zero]\r\nDiameter=0\r\n";

class ToolWindows : public TToolingFixture {
protected:
    ToolWindows()
    {
        InstallToolingLibraryWindow();
        Lib.SetDataFile(Dir.Write("lib.MTD", Library));
    }
    ~ToolWindows() override { TTooling_Library::WindowFactory = nullptr; }
    TTooling_setup_form &Window() { return *dynamic_cast<TTooling_setup_form *>(Lib.Window()); }

    TTooling_Library Lib;
};

TEST_F(ToolWindows, LibraryTreeListsToolsWithDetailRows)
{
    Lib.ShowWindow();
    QTreeWidget *tree = Window().Tree();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "TOOLS");
    ASSERT_EQ(root->childCount(), 3); // "Zero" too, marked: it has no diameter
    EXPECT_TRUE(root->child(0)->toolTip(0).isEmpty());
    EXPECT_TRUE(root->child(2)->toolTip(0).startsWith("Not readable"));
    root->child(0)->setExpanded(true);
    ASSERT_EQ(root->child(0)->childCount(), 7);
    EXPECT_EQ(root->child(0)->child(2)->text(0), "Tool Length offset = 42.500");
    Lib.ReadTool("Drill 3", true);
    EXPECT_EQ(Window().findChildren<QLabel *>()[1]->text(), "Drill");
}

TEST_F(ToolWindows, RenamingANodeRenamesTheTool)
{
    Lib.ShowWindow();
    QTreeWidgetItem *node = Window().Tree()->topLevelItem(0)->child(1);
    node->setText(0, "Drill 3.3");
    EXPECT_TRUE(Lib.ToolExists("Drill 3.3"));
    EXPECT_FALSE(Lib.ToolExists("Drill 3"));
    node->setText(0, "End 6"); // a name that exists: refused, the node keeps its name
    EXPECT_EQ(node->text(0), "Drill 3.3");
    EXPECT_EQ(Shown().back(), "The name \"End 6\" already exists");
}

TEST_F(ToolWindows, ContextMenuOfAToolAndOfTheRoot)
{
    Lib.ShowWindow();
    QTreeWidgetItem *root = Window().Tree()->topLevelItem(0);
    QStringList captions;
    for (QAction *a : Window().BuildContextMenu(root->child(0))->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Add Tool", "Delete Tool", "", "Set Tool Colour",
                                     "Set Tool Type", "Clear Tool in Use Flag"}));
    EXPECT_EQ(Window().BuildContextMenu(root)->actions().size(), 1);
}

// What the operator types stays as typed (a key dropped would make another
// number of it); OK names a text that is no value and writes nothing, and
// writes once it is put right.
TEST_F(ToolWindows, ToolDataDialogKeepsWhatIsTypedAndWritesOnOk)
{
    TToolEditForm dialog(nullptr, Metric, 3, "End 6", Lib.DataFile());
    EXPECT_EQ(dialog.Edit(3)->text(), "42.500");
    const std::string before = Dir.Read("lib.MTD");
    dialog.Edit(5)->setText("4");
    emit dialog.Edit(5)->textEdited("4");
    dialog.Edit(5)->setText("4x");
    emit dialog.Edit(5)->textEdited("4x");
    EXPECT_EQ(dialog.Edit(5)->text(), "4x");
    dialog.Edit(1)->setText("6.5");
    dialog.findChild<QPushButton *>()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Flute Count: \"4x\" is not a number");
    EXPECT_EQ(Dir.Read("lib.MTD"), before);
    dialog.Edit(5)->setText("4");
    dialog.findChild<QPushButton *>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TIniFile ini(Lib.DataFile());
    EXPECT_EQ(ini.ReadString("End 6", "Diameter", ""), "6.5");
    EXPECT_EQ(ini.ReadString("End 6", "Flute Count", ""), "4");
}

// OK with a value no tool can have: the message names it, the dialog stays
// open on that edit and the file keeps the tool's values.
TEST_F(ToolWindows, ToolDataDialogRefusesAValueNoToolCanHave)
{
    TToolEditForm dialog(nullptr, Metric, 1, "End 6", Lib.DataFile());
    const std::string before = Dir.Read("lib.MTD");
    dialog.Edit(1)->setText("-5");
    emit dialog.Edit(1)->textEdited("-5");
    dialog.findChild<QPushButton *>()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Tool Diameter: \"-5\": a tool cannot have a value below 0");
    EXPECT_EQ(Dir.Read("lib.MTD"), before);
    dialog.Edit(1)->setText("8");
    dialog.findChild<QPushButton *>()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TIniFile(Lib.DataFile()).ReadString("End 6", "Diameter", ""), "8");
}

// Typed as the operator types, a value reads by the number rule every
// window keeps: a comma in a length is its decimal point, never dropped
// ("63,8" as 638 mm would feed 574 mm too deep); a count has no fraction;
// an exponent is no length ("1e300" once stood as 1300 mm); a diameter of 0
// is no tool. OK names what it refuses and the file keeps the tool.
TEST_F(ToolWindows, ToolDataDialogReadsWhatIsTypedByTheNumberRule)
{
    const struct {
        const char *Name;
        int Edit;
        const char *Typed;
        const char *Key;
        const char *Stored;  // nullptr: refused
        const char *Message; // the refusal
    } rows[] = {
        {"length offset", 3, "63,8", "Tool Length offset", "63.8", nullptr},
        {"diameter", 1, "6,0", "Diameter", "6", nullptr},
        {"length with a point", 2, "86.5", "length", "86.5", nullptr},
        {"flute count", 5, "2,5", "Flute Count", nullptr,
         "Flute Count: \"2,5\" is not a whole number"},
        {"diameter with an exponent", 1, "1e300", "Diameter", nullptr,
         "Tool Diameter: \"1e300\" is not a number"},
        {"length with an exponent", 2, "5E1", "length", nullptr,
         "Tool Length: \"5E1\" is not a number"},
        {"diameter 0", 1, "0", "Diameter", nullptr,
         "Tool Diameter: \"0\": a tool's diameter must be above 0"},
        {"diameter 0.000", 1, "0.000", "Diameter", nullptr,
         "Tool Diameter: \"0.000\": a tool's diameter must be above 0"},
        {"smallest diameter", 1, "0.001", "Diameter", "0.001", nullptr},
        {"count with a letter", 5, "4x", "Flute Count", nullptr,
         "Flute Count: \"4x\" is not a number"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        Lib.SetDataFile(Dir.Write("lib.MTD", Library));
        const std::string before = Dir.Read("lib.MTD");
        TToolEditForm dialog(nullptr, Metric, row.Edit, "End 6", Lib.DataFile());
        dialog.show();
        QLineEdit *edit = dialog.Edit(row.Edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, row.Typed);
        QPushButton *ok = dialog.findChild<QPushButton *>();
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        if (row.Stored) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(TIniFile(Lib.DataFile()).ReadString("End 6", row.Key, ""), row.Stored);
            continue;
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().back(), row.Message);
        EXPECT_EQ(Dir.Read("lib.MTD"), before);
    }
}

// A tool the changer refuses (its length offset key misspelt) is listed,
// red, saying why; the operator clicks its length offset row, types the
// value, OK: the tool reads and looks as any other.
TEST_F(ToolWindows, AToolThatDoesNotReadIsListedMarkedAndMendedInItsRows)
{
    Lib.SetDataFile(Dir.Write("lib.MTD", "[End 6]\r\nDiameter=6\r\nTool Length offset=42.5\r\n"
                                         "[Drill 5]\r\nDiameter=5\r\nlength=80\r\n"
                                         "Tool Lenght offset=63.8\r\ncolour=255\r\n"));
    ASSERT_FALSE(Lib.ToolProblems("Drill 5").empty());
    Lib.ShowWindow();
    QTreeWidget *tree = Window().Tree();
    QTreeWidgetItem *root = tree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem *drill = root->child(1);
    EXPECT_EQ(drill->text(0), "Drill 5");
    EXPECT_EQ(drill->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(drill->toolTip(0).toStdString(),
              "Not readable: the tool is not changed in\n"
              "Tool \"Drill 5\", \"Tool Length offset\" is missing");
    drill->setExpanded(true);
    ASSERT_EQ(drill->childCount(), 7);
    QTreeWidgetItem *offsetRow = drill->child(2);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *edit = dynamic_cast<TToolEditForm *>(dialog)->Edit(3);
        edit->selectAll();
        QTest::keyClicks(edit, "63,8");
        QPushButton *ok = dialog->findChild<QPushButton *>();
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    tree->scrollToItem(offsetRow);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(offsetRow).center());
    EXPECT_EQ(TIniFile(Lib.DataFile()).ReadString("Drill 5", "Tool Length offset", ""), "63.8");
    EXPECT_TRUE(Lib.ToolProblems("Drill 5").empty());
    EXPECT_EQ(offsetRow->text(0), "Tool Length offset = 63.800");
    EXPECT_TRUE(drill->toolTip(0).isEmpty());
    EXPECT_NE(drill->foreground(0).color(), QColor(Qt::red));
}

// A tool with no length offset in its section: its row and the Tool Data
// dialog show the value missing, not the read default 1 that would drill
// 62.8 mm too deep for a 63.8 mm offset. OK without a typed offset is
// refused naming the value, and the file and the red mark stay; once the
// operator types it, OK writes it and the tool reads.
TEST_F(ToolWindows, AMissingLengthOffsetIsShownMissingAndNotWrittenUntilTyped)
{
    Lib.SetDataFile(Dir.Write("lib.MTD", "[Drill 5]\r\nDiameter=5\r\nlength=80\r\n"));
    const std::string before = Dir.Read("lib.MTD");
    Lib.ShowWindow();
    QTreeWidget *tree = Window().Tree();
    QTreeWidgetItem *drill = tree->topLevelItem(0)->child(0);
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->foreground(0).color(), QColor(Qt::red));
    drill->setExpanded(true);
    ASSERT_EQ(drill->childCount(), 7);
    EXPECT_EQ(drill->child(0)->text(0), "Diameter = 5.000");
    EXPECT_EQ(drill->child(2)->text(0), "Tool Length offset = ");
    std::string offsetShown = "(no dialog)", refusal;
    const auto clickOk = [](QDialog *Dialog) {
        QPushButton *ok = Dialog->findChild<QPushButton *>();
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    };
    QTimer::singleShot(0, [&] {
        auto *dialog = dynamic_cast<TToolEditForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offsetShown = dialog->Edit(3)->text().toStdString();
        clickOk(dialog);
        refusal = Shown().empty() ? "" : Shown().back();
        EXPECT_TRUE(dialog->isVisible()) << "OK wrote a length offset nobody typed";
        EXPECT_EQ(Dir.Read("lib.MTD"), before);
        QTest::keyClicks(dialog->Edit(3), "63,8");
        clickOk(dialog);
    });
    QTreeWidgetItem *diameterRow = drill->child(0);
    tree->scrollToItem(diameterRow);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(diameterRow).center());
    EXPECT_EQ(offsetShown, "");
    EXPECT_EQ(refusal, "Tool Length Offset: \"\" is not a number");
    EXPECT_EQ(TIniFile(Lib.DataFile()).ReadString("Drill 5", "Tool Length offset", ""), "63.8");
    EXPECT_EQ(drill->child(2)->text(0), "Tool Length offset = 63.800");
    EXPECT_TRUE(drill->toolTip(0).isEmpty());
}

// A tool added in the tree shows its expand arrow and its seven rows at
// once, and is listed again when the window opens anew, until edited.
TEST_F(ToolWindows, AnAddedToolShowsItsRowsAndStaysListed)
{
    Lib.ShowWindow();
    QTreeWidget *tree = Window().Tree();
    Window().BuildContextMenu(tree->topLevelItem(0))->actions().first()->trigger(); // "Add Tool"
    QTreeWidgetItem *added = tree->currentItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(0), "New Tool");
    EXPECT_EQ(added->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    added->setExpanded(true);
    ASSERT_EQ(added->childCount(), 7);
    EXPECT_EQ(added->child(0)->text(0), "Diameter = -1.000");
    Lib.CloseWindow();
    Lib.ShowWindow();
    QTreeWidgetItem *root = Window().Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 4);
    EXPECT_EQ(root->child(3)->text(0), "New Tool");
    EXPECT_TRUE(root->child(3)->toolTip(0).isEmpty()) << "an added tool is no fault";
}

TEST_F(ToolWindows, OffsetTableDialogLaysOutFourTabs)
{
    TIniFile(MainIniPath()).WriteString("Tool Offset Table", "17", "12.5");
    TTOffsets dialog;
    dialog.FillOffsetTable();
    EXPECT_EQ(dialog.Edit(17)->text(), "12.5");
    EXPECT_EQ(dialog.Edit(17)->parentWidget(), dialog.Panel(1));
    EXPECT_EQ(dialog.Edit(25)->x(), 150);
    EXPECT_EQ(dialog.Panel(1)->height(), 180);
    dialog.Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.Panel(1)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.Panel(0)->isVisibleTo(&dialog));

    dialog.NewClick();
    EXPECT_EQ(dialog.Edit(17)->text(), "");
    dialog.Edit(64)->setText("abc");
    dialog.OkClick();
    TIniFile ini(MainIniPath());
    EXPECT_EQ(ini.ReadString("Tool Offset Table", "17", "?"), "");
    EXPECT_EQ(ini.ReadString("Tool Offset Table", "64", "?"), "abc");
}

// An offset typed with a comma keeps its decimal point when OK writes the
// table; a text that is no number is kept as typed, as before.
TEST_F(ToolWindows, OffsetTableReadsATypedCommaAsTheDecimalPoint)
{
    const struct {
        const char *Name;
        int Entry;
        const char *Typed;
        const char *Written;
    } rows[] = {
        {"offset", 3, "12,5", "12.5"},
        {"negative offset", 20, "-0,75", "-0.75"},
        {"with a point", 33, "41.2", "41.2"},
        {"no number", 64, "a,b", "a,b"},
    };
    TTOffsets dialog;
    dialog.FillOffsetTable();
    dialog.show();
    for (const auto &row : rows) {
        dialog.Tabs()->setCurrentIndex((row.Entry - 1) / 16); // 16 entries a tab
        QLineEdit *edit = dialog.Edit(row.Entry);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, row.Typed);
    }
    QPushButton *ok = nullptr;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TIniFile ini(MainIniPath());
    for (const auto &row : rows)
        EXPECT_EQ(ini.ReadString("Tool Offset Table", IntToStr(row.Entry), "?"), row.Written)
            << row.Name;
}

// Tool Data and Set Offset open again where the operator last left them,
// each from a section of its own in the settings file beside the program.
TEST_F(ToolWindows, ToolDataAndSetOffsetOpenWhereTheyWereLeft)
{
    const struct {
        const char *Name;
        std::function<std::unique_ptr<QDialog>()> Make;
        QPoint LeftAt;
    } dialogs[] = {
        {"Tool Data",
         [this] {
             return std::make_unique<TToolEditForm>(nullptr, Metric, 3, "End 6", Lib.DataFile());
         },
         QPoint(123, 77)},
        {"Set Offset", [] { return std::make_unique<TZoffset_form>(); }, QPoint(301, 45)},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.Name);
        std::unique_ptr<QDialog> dialog = d.Make();
        dialog->show();
        dialog->move(d.LeftAt);
        ASSERT_EQ(dialog->pos(), d.LeftAt);
    }
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.Name);
        std::unique_ptr<QDialog> dialog = d.Make();
        dialog->show();
        EXPECT_EQ(dialog->pos(), d.LeftAt);
    }
}

// The Z Offset box as the control panel's button opens it, typed with real
// keys: a comma is the decimal point; any other text is refused with a box
// naming the field and why, and the library file is as it was.
TEST_F(ToolWindows, ZOffsetBoxReadsACommaAndNamesWhatItRefuses)
{
    const char *const library = "[Drill 3]\r\nDiameter=3\r\nTool Length offset=30\r\n";
    const struct {
        const char *Name;
        const char *Typed;
        const char *Written; // nullptr: refused
        const char *Why;
    } rows[] = {
        {"comma", "41,2", "41.2", ""},
        {"point", "41.2", "41.2", ""},
        {"negative with a comma", "-0,5", "-0.5", ""},
        {"two commas", "6,0,5", nullptr, "Z Offset: \"6,0,5\" is not a number"},
        {"letters", "4l,2", nullptr, "Z Offset: \"4l,2\" is not a number"},
        {"empty", "", nullptr, "Z Offset: \"\" is not a number"},
        {"exponent", "1e300", nullptr, "Z Offset: \"1e300\" is not a number"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TMachine_Tooling tooling;
        LoadTooling(tooling, library, "[Tool2]\r\nTool Name=Drill 3\r\n");
        tooling.ZOffsetPrompt = ZOffsetPrompt; // the box Tarnwick shows
        const std::string before = Dir.Read("lib.MTD");
        Msgs.ClearLog();
        QTimer::singleShot(0, [&] {
            auto *form = dynamic_cast<TZoffset_form *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->ZOffSet->setFocus();
            form->ZOffSet->selectAll();
            QTest::keyClick(form->ZOffSet, Qt::Key_Delete);
            QTest::keyClicks(form->ZOffSet, row.Typed);
            QPushButton *ok = nullptr;
            for (QPushButton *b : form->findChildren<QPushButton *>())
                if (b->text() == "OK" || b->text() == "&OK")
                    ok = b;
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        tooling.EditZOffset(2, 0);
        const std::string offset =
            TIniFile(Dir.File("lib.MTD")).ReadString("Drill 3", "Tool Length offset", "");
        if (row.Written) {
            EXPECT_TRUE(Shown().empty()) << Shown().front();
            EXPECT_EQ(offset, row.Written);
            continue;
        }
        EXPECT_EQ(Shown(), std::vector<std::string>{row.Why});
        EXPECT_EQ(Dir.Read("lib.MTD"), before);
    }
}

TEST_F(ToolWindows, ZOffsetDialogStartsAtZero)
{
    TZoffset_form form;
    EXPECT_EQ(form.ZOffSet->text(), "0");
}

} // namespace
} // namespace orv
