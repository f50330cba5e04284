#include "machine/Work_piece_offset.h"
#include "machine/tests/ToolingFixture.h"
#include "machine/ui/Work_piece_offsets_form2.h"
#include "machine/ui/offset_type_form.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

namespace orv {
namespace {

using test::TToolingFixture;

class WorkOffsetWindow : public TToolingFixture {
protected:
    WorkOffsetWindow()
    {
        InstallWorkOffsetWindow();
        Work.SetFilename(Dir.Write("Tarnwick.MOL", "[G54]\r\nX=100\r\nY=50\r\nZ=-20\r\n"
                                                   "[G55]\r\nX=200\r\n"));
        Work.SelectOffset("G55", false);
        Work.ShowWindow(true);
    }
    ~WorkOffsetWindow() override { TWork_piece_offset::WindowFactory = nullptr; }
    TWPiece_form &Window() { return *findForm(); }
    TWPiece_form *findForm() { return dynamic_cast<TWPiece_form *>(Work.Window()); }

    TWork_piece_offset Work;
};

TEST_F(WorkOffsetWindow, ShowsTheOffsetsAndTheCurrentOne)
{
    ASSERT_NE(findForm(), nullptr);
    QTreeWidgetItem *root = Window().TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Machine Offsets");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->child(1)->font(0).bold());
    EXPECT_FALSE(root->child(0)->font(0).bold());
    EXPECT_EQ(Window().CURRENT_OFFSET->text(), "G55");
    EXPECT_EQ(Window().Spin[0]->value(), 200);
    EXPECT_FALSE(Window().SetAxis[0]->isVisibleTo(&Window())); // no machine attached
    EXPECT_FALSE(Window().FindCentre->isEnabled());
}

TEST_F(WorkOffsetWindow, EditingASpinWritesAfterTheDelay)
{
    Window().Spin[1]->setValue(12.5);
    EXPECT_EQ(TIniFile(Work.Filename()).ReadString("G55", "Y", "?"), "?");
    Loop.Advance(10);
    EXPECT_EQ(TIniFile(Work.Filename()).ReadString("G55", "Y", "?"), "12.5");
    EXPECT_EQ(Work.MY(), 12.5);
}

// Typed into G55's boxes as the operator types, a comma is the decimal
// point: "70,5" is 70.5 mm in the file and in the offset in force, never
// 705.
TEST_F(WorkOffsetWindow, ATypedCommaIsTheDecimalPoint)
{
    const struct {
        const char *Name;
        int Axis;
        const char *Typed;
        const char *Stored;
        double Value;
    } rows[] = {
        {"X with a comma", 0, "70,5", "70.5", 70.5},
        {"Y with a comma", 1, "2,5", "2.5", 2.5},
        {"Z with a point", 2, "-41.25", "-41.25", -41.25},
    };
    Window().show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QDoubleSpinBox *spin = Window().Spin[row.Axis];
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, row.Typed);
        QTest::keyClick(spin, Qt::Key_Return);
        Loop.Advance(10);
        const char *keys[3] = {"X", "Y", "Z"};
        EXPECT_EQ(TIniFile(Work.Filename()).ReadString("G55", keys[row.Axis], "?"), row.Stored);
        EXPECT_EQ(spin->value(), row.Value);
    }
    EXPECT_EQ(Work.MX(), 70.5);
    EXPECT_EQ(Work.MY(), 2.5);
}

// Any other text typed into a box is refused when the edit ends, with a box
// naming the axis and why: "6,0,5" is neither 6.05 nor 6, and the offset
// file and the offset in force stay as they were.
TEST_F(WorkOffsetWindow, ATypedTextThatIsNoNumberIsRefusedNamingTheAxis)
{
    const struct {
        const char *Name;
        int Axis;
        const char *Typed;
        const char *Why;
    } rows[] = {
        {"two commas", 0, "6,0,5", "X: \"6,0,5\" is not a number"},
        {"two points", 1, "6.0.5", "Y: \"6.0.5\" is not a number"},
        {"letters", 2, "-4l,2", "Z: \"-4l,2\" is not a number"},
        {"empty", 0, "", "X: \"\" is not a number"},
        {"huge", 1, "99999999", "Y: \"99999999\" is out of range (-1000000 - 1000000)"},
    };
    Window().show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string before = Dir.Read("Tarnwick.MOL");
        const double value = Window().Spin[row.Axis]->value();
        Msgs.ClearLog();
        QDoubleSpinBox *spin = Window().Spin[row.Axis];
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, row.Typed);
        QTest::keyClick(spin, Qt::Key_Return);
        QCoreApplication::processEvents();
        Loop.Advance(10);
        EXPECT_EQ(Shown(), std::vector<std::string>{row.Why});
        EXPECT_EQ(spin->value(), value);
        EXPECT_EQ(Dir.Read("Tarnwick.MOL"), before);
    }
    EXPECT_EQ(Work.MX(), 200);
}

TEST_F(WorkOffsetWindow, PopupMenuFollowsTheSelection)
{
    QStringList captions;
    for (QAction *a : Window().BuildPopupMenu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Add Offset", "Delete Offset", "", "Copy Offset",
                                     "Paste Offset", "", "Make Current"}));
    Work.SelectNode("");
    EXPECT_EQ(Window().BuildPopupMenu()->actions().size(), 1);
}

// While a cycle runs or is paused nothing of the window can change the
// offsets: the tree, the boxes and the buttons that zero an axis at the
// machine's position are grey alike, where a zero button used to open its
// dialog and then do nothing.
TEST_F(WorkOffsetWindow, RunningOrPausedCycleDisablesEditing)
{
    Work.MachinePosition = [](TPoint3D &P) {
        P = {};
        return true;
    };
    Work.SelectOffset("G55", false);
    for (TCycleState state : {csRunning, csPaused}) {
        SCOPED_TRACE(int(state));
        Work.SetCycleState(state);
        EXPECT_FALSE(Window().TreeView1->isEnabled());
        EXPECT_FALSE(Window().Spin[0]->isEnabled());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_TRUE(Window().SetAxis[axis]->isVisibleTo(&Window()));
            EXPECT_FALSE(Window().SetAxis[axis]->isEnabled());
        }
        Work.SetCycleState(csStopped);
        EXPECT_TRUE(Window().Spin[0]->isEnabled());
        EXPECT_TRUE(Window().SetAxis[0]->isEnabled());
    }
}

// A run's G54 to G59 selects its offset while the window stands open: the
// window shows it, and nothing asks (the refusal of a held run is for the
// operator's own changes).
TEST_F(WorkOffsetWindow, ARunsOwnOffsetChoiceIsShownWithoutAsking)
{
    int asked = 0;
    Work.ChangeRefused = [&asked](const std::string &) {
        ++asked;
        return true;
    };
    Work.SetCycleState(csRunning);
    for (const auto &[code, name] : {std::pair{54, "G54"}, {55, "G55"}, {54, "G54"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Work.SelectByCode(code));
        EXPECT_EQ(Window().CURRENT_OFFSET->text().toStdString(), name);
        QTreeWidgetItem *selected = Window().TreeView1->currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text(0).toStdString(), name);
    }
    EXPECT_EQ(asked, 0);
    Work.SetCycleState(csStopped);
}

TEST_F(WorkOffsetWindow, SetOffsetDialogChoices)
{
    TOffset_type dialog(1, 5);
    EXPECT_EQ(dialog.Picture(), 1);
    EXPECT_TRUE(dialog.UseCutterRadius());
    EXPECT_FALSE(dialog.Edit1->isEnabled());
    dialog.any->setChecked(true);
    EXPECT_TRUE(dialog.Edit1->isEnabled());
    EXPECT_EQ(dialog.OtherValue(), "0");
    EXPECT_EQ(dialog.property("HelpContext").toInt(), 3100);
}

} // namespace
} // namespace orv
