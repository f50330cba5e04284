// The Qt side of the platform layer: file-dialog filters that ignore letter
// case, virtual-key codes to and from Qt keys, a window placed by its stored
// position, and the Escape key as the event loop counts it.
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/tests/TempDir.h"
#include "platform/ui/ColourDialog.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/QtPos_size.h"
#include "platform/ui/VirtualKeys.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(QtFilter, PatternsMatchEitherLetterCase) {
    EXPECT_EQ(
        QtFilterFromPipes("Fanuc Miller File (*.fnc)|*.FNC|All Files (*.*)|*.*").toStdString(),
        "Fanuc Miller File (*.fnc) (*.[fF][nN][cC]);;All Files (*.*) (*.*)");
    EXPECT_EQ(QtFilterFromPipes("Programs|*.fnc;*.XNC").toStdString(),
              "Programs (*.fnc *.XNC) (*.[fF][nN][cC] *.[xX][nN][cC])");
}

// The open dialog names each filter as the program wrote it, without the
// any-case list it matches with ("Mill Files (*.fnc)", not that followed by
// "(*.[fF][nN][cC])").
TEST(QtFilter, TheDialogShowsEachFilterByItsOwnName) {
    TQtMessageService service;
    TFileRequest request;
    request.Filter = "Mill Files (*.fnc)|*.fnc|Programs|*.fnc;*.XNC|All Files (*.*)|*.*";
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no file dialog";
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        ASSERT_TRUE(types);
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        dialog->reject();
    });
    EXPECT_FALSE(service.ChooseFile(request));
    EXPECT_EQ(shown.join(" | ").toStdString(),
              "Mill Files (*.fnc) | Programs (*.fnc *.XNC) | All Files (*.*)");
}

// Escape counts as held from its press to its release. A tap so short that
// the box it cancels with opens before its release reaches the program has
// that release dropped (the window it was pressed in is blocked): once the
// box is gone the key is not held, so the next send is not stopped.
TEST(QtEventLoop, EscapeIsHeldUntilItsReleaseOrABoxThatSwallowsIt) {
    TQtEventLoop loop;
    QWidget main;
    main.resize(300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QWindow *window = main.windowHandle();

    QTest::keyPress(window, Qt::Key_Escape);
    EXPECT_TRUE(loop.KeyDown(VK_ESCAPE)) << "held";
    QTest::keyRelease(window, Qt::Key_Escape);
    EXPECT_FALSE(loop.KeyDown(VK_ESCAPE)) << "released";

    QTest::keyPress(window, Qt::Key_Escape);
    QMessageBox box(QMessageBox::Information, "Rostrel", "Data transfer cancelled by user !",
                    QMessageBox::Ok, &main);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::processEvents();
    QTest::keyRelease(window, Qt::Key_Escape);
    box.close();
    QApplication::processEvents();
    EXPECT_FALSE(loop.KeyDown(VK_ESCAPE)) << "a tap whose release the box took";

    QTest::keyPress(window, Qt::Key_Escape);
    EXPECT_TRUE(loop.KeyDown(VK_ESCAPE)) << "the next press counts again";
    QTest::keyRelease(window, Qt::Key_Escape);
}

TEST(VirtualKeys, RoundTripAndKeypad) {
    const struct {
        int Qt;
        Qt::KeyboardModifiers Modifiers;
        uint16_t Vk;
    } rows[] = {{Qt::Key_A, Qt::NoModifier, 65},         {Qt::Key_5, Qt::NoModifier, 53},
                {Qt::Key_5, Qt::KeypadModifier, 101},    {Qt::Key_F5, Qt::NoModifier, 116},
                {Qt::Key_Left, Qt::NoModifier, 37},      {Qt::Key_Escape, Qt::NoModifier, 27},
                {Qt::Key_Plus, Qt::KeypadModifier, 107}, {Qt::Key_Launch0, Qt::NoModifier, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Vk);
        EXPECT_EQ(VirtualKeyOf(row.Qt, row.Modifiers), row.Vk);
        if (row.Vk == 0)
            continue;
        bool keypad = false;
        EXPECT_EQ(QtKeyOf(row.Vk, &keypad), row.Qt);
        EXPECT_EQ(keypad, row.Modifiers.testFlag(Qt::KeypadModifier));
    }
}

TEST(ColourDialog, CustomColoursComeFromAndGoBackToTheColFile) {
    test::TTempDir dir;
    // Colour values: blue in the high byte, red in the low one.
    dir.Write("Tarnwick.col", "ColorA=FF0000\r\nColorC=0080FF\r\n");
    QColorDialog::setCustomColor(1, QColor(1, 2, 3));
    LoadCustomColours(dir.File("Tarnwick.col"));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0, 0, 255));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(1, 2, 3)) << "no entry: the dialog's own";
    EXPECT_EQ(QColorDialog::customColor(2), QColor(255, 128, 0));
    QColorDialog::setCustomColor(3, QColor(16, 32, 48));
    SaveCustomColours(dir.File("Tarnwick.col"));
    const std::string saved = dir.Read("Tarnwick.col");
    EXPECT_NE(saved.find("ColorA=FF0000\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ColorB=030201\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("ColorD=302010\r\n"), std::string::npos) << saved;
    LoadCustomColours(dir.File("missing.col")); // ignored
    EXPECT_EQ(QColorDialog::customColor(3), QColor(16, 32, 48));
}

TEST(QtPosSize, PlacesTheWindowAndKeepsItsLastBounds) {
    test::TTempDir dir;
    SetProgramPathOverride(dir.Path(), "Tarnwick");
    dir.Write("Tarnwick.ini", "[Editor]\nTop=40\nLeft=50\nWidth=320\nHeight=210\n");
    {
        QWidget window;
        window.setObjectName("Editor");
        window.resize(100, 100);
        auto *keeper = new TQtPos_size(&window, "TEditor", TPosBorder::Sizeable);
        (void)keeper;
        EXPECT_EQ(window.geometry(), QRect(50, 40, 320, 210));
        window.setGeometry(60, 70, 330, 220);
    }
    TIniFile ini(dir.File("Tarnwick.ini"));
    EXPECT_EQ(ini.ReadInteger("Editor", "Left", 0), 60);
    EXPECT_EQ(ini.ReadInteger("Editor", "Height", 0), 220);
    SetProgramPathOverride("", "");
}

} // namespace
} // namespace orv
