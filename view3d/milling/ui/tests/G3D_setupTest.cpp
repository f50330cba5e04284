// The "3D Simulation Setup" dialog offscreen: controls from "3DGraphics",
// the material pictures and their fallback, the plastics, and Cancel
// putting the controls back.
#include "view3d/milling/ui/G3D_setup.h"

#include "view3d/milling/tests/G3DDefaults.h"

#include "components/rspin/ui/RSpin.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/tests/ProgramFolder.h"
#include "platform/tests/TempDir.h"
#include "platform/ui/ColourDialog.h"
#include "platform/ui/ModalRunner.h"
#include "view3d/scene/GLTexture.h"
#include "view3d/scene/JPEGImage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace orv {
namespace {

namespace fs = std::filesystem;

// The folder of test pictures, fixed when the tests are built.
const std::string cData = ORV_DATA_DIR;

// The dialog's colour requests answer with the next colour given; the
// custom colours, kept beside the program, go to a folder of their own.
struct TColourScript {
    std::vector<uint32_t> Colours;
    test::TTempDir Folder;
    // Folder is declared before Beside, so it exists when Beside takes its path and is removed
    // only after Beside is gone.
    test::TProgramFolder Beside{Folder.Path()};
    TColourScript()
    {
        SetColourDialog([this](QWidget *, uint32_t &Colour) {
            // An empty queue answers as a dialog closed without a choice; the check that the rapid
            // colour stays unchanged relies on this.
            if (Colours.empty())
                return false;
            Colour = Colours.front();
            Colours.erase(Colours.begin());
            return true;
        });
    }
    // The hook captures this, so it is taken away before the script is destroyed.
    ~TColourScript() { SetColourDialog(nullptr); }
};

// Runs the dialog's modal loop as Script, then presses the named button.
void RunAndPress(const std::function<void(TG3D_setup &)> &Script, const char *Button)
{
    // Script and Button are captured by value because the hook runs later, inside Execute, after
    // RunAndPress has returned.
    SetModalScript([Script, Button](QDialog &D) {
        auto &setup = static_cast<TG3D_setup &>(D);
        Script(setup);
        setup.findChild<QPushButton *>(Button)->click();
        // The pressed button has set the dialog's result, which Execute then returns.
        return D.result();
    });
}

TEST(G3D_setup, FileWithoutTheSectionFillsTheControlsWithTheDefaults)
{
    const test::TFileWithoutSection file;
    TG3D_setup setup;
    // A file with no "3DGraphics" section: every control must show its default and nothing is
    // marked for saving.
    setup.LoadSettings(file.Ini);
    const int32_t colours[4] = {setup.rapid_C->Colour(), setup.Linear_C->Colour(),
                                setup.Circular_C->Colour(), setup.Background_c->Colour()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[i], test::cDefaultColours[i]) << "colour " << i;
    EXPECT_TRUE(setup.rapids->isChecked() && setup.linears->isChecked() &&
                setup.arcs->isChecked() && setup.show_cutter->isChecked());
    EXPECT_DOUBLE_EQ(static_cast<double>(setup.GridSize->Value()), 0.6);
    EXPECT_EQ(setup.MatSelect->checkedId(), miWood);
    EXPECT_FALSE(setup.MattCheck->isChecked() || setup.ShinyCheck->isChecked());
    // Pictures are looked for in the settings file's own folder.
    EXPECT_EQ(setup.Settings().TextureFolder, file.Dir.Path());
    EXPECT_FALSE(setup.Dirty());
}

TEST(G3D_setup, MaterialPictureOrTheDefaultWhenMissing)
{
    struct {
        const char *Name;
        bool CopyWood;
        bool Loaded;
    } cases[] = {{"Wood.jpg beside the settings", true, true},
                 {"no Wood.jpg", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir;
        if (c.CopyWood)
            fs::copy_file(cData + "/Wood.jpg", dir.File("Wood.jpg"));
        TG3D_setup setup;
        setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
        EXPECT_EQ(setup.Loaded(), c.Loaded);
        const QImage expected = c.CopyWood
                                    ? PictureImage(LoadPictureFile(cData + "/Wood.jpg"))
                                    : PictureImage(DefaultTexturePicture());
        EXPECT_EQ(setup.TexturePicture(), expected);
        TGLPersistentImage *image = setup.PreviewMaterial().Texture().PersistentImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PictureImage(image->Picture()), expected);
        // The texture stays enabled even when it shows the default picture.
        EXPECT_FALSE(setup.PreviewMaterial().Texture().Disabled());
    }
}

TEST(G3D_setup, BrokenPictureGivesTheDefault)
{
    test::TTempDir dir;
    dir.Write("Metal.jpg", "not a picture at all");
    TG3D_setup setup;
    setup.LoadSettings(dir.Write("Tarnwick.ini", "[3DGraphics]\r\nMaterial Type=1\r\n"));
    // A file that cannot be read as a picture counts as not loaded and gives way to the default
    // picture.
    EXPECT_FALSE(setup.Loaded());
    EXPECT_EQ(setup.TexturePicture(), PictureImage(DefaultTexturePicture()));
}

TEST(G3D_setup, PlasticsSwitchTheTextureAndTheSurfaceColourMode)
{
    struct {
        int Item;
        bool Textured;
        bool TextureDisabled;
        TVector4f Specular;
    } cases[] = {{miPlasticGloss, false, true, {1, 1, 1, 1}},
                 {miPlasticMatt, true, true, {0, 0, 0, 1}},
                 {miMetal, true, false, {0, 0, 0, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        test::TTempDir dir;
        TG3D_setup setup;
        setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
        // Clicking through the button group runs the handler as the operator's click would.
        setup.MatSelect->button(c.Item)->click();
        EXPECT_EQ(setup.Settings().MaterialType, c.Item);
        EXPECT_EQ(setup.Textured(), c.Textured);
        TGLMaterial &m = setup.PreviewMaterial();
        EXPECT_EQ(m.Texture().Disabled(), c.TextureDisabled);
        const TVector4f s = m.FrontProperties().Specular().Color();
        EXPECT_FLOAT_EQ(s.X, c.Specular.X);
        EXPECT_FLOAT_EQ(s.W, c.Specular.W);
    }
}

TEST(G3D_setup, ColourShapeTakesTheChosenColourAndTheMaterialFollows)
{
    test::TTempDir dir;
    TColourScript colours;
    colours.Colours = {0x00112233};
    TG3D_setup setup;
    setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
    // The handler takes the shape it serves, so one handler serves every colour shape.
    setup.rapid_CMouseDown(setup.Mat_C);
    EXPECT_EQ(setup.Mat_C->Colour(), 0x00112233);
    EXPECT_EQ(setup.MaterialColour(), 0x00112233);
    const TVector4f d = setup.PreviewMaterial().FrontProperties().Diffuse().Color();
    // The colour's lowest byte lands in the diffuse's first component and its third byte in the
    // third.
    EXPECT_NEAR(d.X, 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(d.Z, 0x11 / 255.0, 1e-6);
    // A dialog closed without a choice changes nothing.
    setup.rapid_CMouseDown(setup.rapid_C);
    // The queue is empty now, so the rapid colour keeps the value loaded from the empty file.
    EXPECT_EQ(setup.rapid_C->Colour(), 255);
}

TEST(G3D_setup, CancelRestoresTheControlsAndLeavesDirtyAlone)
{
    test::TTempDir dir;
    TColourScript colours;
    TG3D_setup setup;
    setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
    // Four edits, a colour, a check box, the grid size and the material, that Cancel must all
    // undo.
    auto edit = [&](TG3D_setup &S) {
        colours.Colours = {0x00010203};
        S.rapid_CMouseDown(S.rapid_C);
        S.rapids->setChecked(false);
        S.GridSize->SetValue(1.5);
        S.MatSelect->button(miPlasticGloss)->click();
    };

    RunAndPress(edit, "BitBtn2");
    // Execute gives false when the dialog is cancelled.
    EXPECT_FALSE(setup.Execute());
    EXPECT_EQ(setup.rapid_C->Colour(), 255);
    EXPECT_TRUE(setup.rapids->isChecked());
    EXPECT_DOUBLE_EQ(static_cast<double>(setup.GridSize->Value()), 0.6);
    EXPECT_EQ(setup.MatSelect->checkedId(), miWood);
    // The settings themselves are restored, not only the controls.
    EXPECT_EQ(setup.Settings().RapidColour, 255);
    // Back on wood, the material is textured again.
    EXPECT_TRUE(setup.Textured());
    EXPECT_FALSE(setup.Dirty());

    // OK keeps the edit and marks it for saving; a later Cancel keeps both.
    RunAndPress([](TG3D_setup &S) { S.GridSize->SetValue(1.2); }, "OKBtn");
    EXPECT_TRUE(setup.Execute());
    EXPECT_TRUE(setup.Dirty());
    RunAndPress(edit, "BitBtn2");
    EXPECT_FALSE(setup.Execute());
    // OK's edit is not yet saved, so Dirty stays; Cancel goes back only to what the dialog held
    // when Execute began, which is the 1.2 kept by OK.
    EXPECT_TRUE(setup.Dirty());
    EXPECT_DOUBLE_EQ(setup.Settings().GridSize, 1.2);
    EXPECT_DOUBLE_EQ(static_cast<double>(setup.GridSize->Value()), 1.2);
    // Without the script, later dialogs would run it again.
    SetModalScript(nullptr);

    // Saving clears Dirty, and a new dialog loading the same file reads the saved 1.2.
    setup.SaveSettings();
    EXPECT_FALSE(setup.Dirty());
    TG3D_setup again;
    again.LoadSettings(dir.File("Tarnwick.ini"));
    EXPECT_DOUBLE_EQ(static_cast<double>(again.GridSize->Value()), 1.2);
}

TEST(G3D_setup, SettingsThatCannotBeSavedTellTheOperator)
{
    test::TTempDir dir;
    TScriptedMessages messages;
    TMessageServiceScope scope(messages);
    TG3D_setup setup;
    // The folder does not exist, so the save must fail; SetUseOffsets gives the save something to
    // write.
    setup.LoadSettings(dir.Path() + "missing/folder/Tarnwick.ini");
    setup.SetUseOffsets(true);
    setup.SaveSettings();
    ASSERT_EQ(messages.Log().size(), 1u);
    EXPECT_NE(messages.Log()[0].Text.find("Cannot write settings file"), std::string::npos);
    // One box tells the operator, and Dirty stays so the change is not lost.
    EXPECT_TRUE(setup.Dirty());
}

TEST(G3D_setup, CustomPictureFromThePictureDialog)
{
    test::TTempDir dir;
    fs::copy_file(cData + "/Marble.jpg", dir.File("mine.jpg"));
    TScriptedMessages messages;
    TMessageServiceScope scope(messages);
    TG3D_setup setup;
    setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
    // Answer queues the file dialog's reply; a file that does not exist leaves the material as it
    // was.
    messages.Answer(dir.File("gone.jpg")); // a file that is not there: nothing changes
    setup.MatImageMouseDown();
    EXPECT_EQ(setup.Settings().MaterialType, miWood);
    messages.Answer(dir.File("mine.jpg"));
    setup.MatImageMouseDown();
    // A readable picture selects the image material and checks its button.
    EXPECT_EQ(setup.Settings().MaterialType, miImage);
    EXPECT_EQ(setup.MatSelect->checkedId(), miImage);
    EXPECT_EQ(setup.Settings().CustomTexture, dir.File("mine.jpg"));
    EXPECT_TRUE(setup.Loaded());
    EXPECT_EQ(setup.TexturePicture(), PictureImage(LoadPictureFile(dir.File("mine.jpg"))));
}

TEST(G3D_setup, ShinyAndMattExcludeEachOtherAndShinySetsTheBilletMaterial)
{
    test::TTempDir dir;
    TG3D_setup setup;
    setup.LoadSettings(dir.Write("Tarnwick.ini", "[3DGraphics]\r\nbillet material=7\r\n"));
    // Shiny puts 24 in the billet material and keeps the loaded 7 to restore later.
    setup.ShinyCheck->click();
    EXPECT_EQ(setup.Settings().BilletMaterial, 24);
    EXPECT_EQ(setup.Settings().SavedBilletMaterial, 7);
    // Matt and Shiny exclude each other, so checking Matt unchecks Shiny.
    setup.MattCheck->click();
    EXPECT_FALSE(setup.ShinyCheck->isChecked());
    setup.NotUsePlastic->setChecked(false);
    // Unchecked first so the click checks it and its handler runs: both finishes are cleared and
    // the saved billet material comes back.
    setup.NotUsePlastic->click();
    EXPECT_FALSE(setup.MattCheck->isChecked());
    EXPECT_EQ(setup.Settings().BilletMaterial, 7);
}

// A key pressed and released on Widget, with its text.
void PressKey(QWidget *Widget, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
{
    // Both press and release are sent, synchronously, so the field sees a whole keystroke.
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(Widget, &release);
}

// The number fields typed with real keys and OK clicked: a comma is the
// decimal point; anything else is refused with one box naming the field,
// the dialog stays, and the settings keep their value (nothing marked for
// saving).
TEST(G3D_setup, TypedNumbersAreReadAsMeantOrRefusedNamingTheField)
{
    test::TTempDir dir;
    TScriptedMessages messages;
    TMessageServiceScope scope(messages);
    const struct {
        const char *Name;
        const char *Field;
        const char *Typed;
        double Value;        // read as meant
        const char *Refusal; // else the box's text
    } rows[] = {
        {"grid: a comma is the point", "GridSize", "0,5", 0.5, nullptr},
        {"grid: a point", "GridSize", "1.5", 1.5, nullptr},
        {"grid: two commas", "GridSize", "0,5,1", 0,
         "3D Grid Size (mm): \"0,5,1\" is not a number"},
        {"grid: a letter", "GridSize", "1x5", 0, "3D Grid Size (mm): \"1x5\" is not a number"},
        {"grid: empty", "GridSize", "", 0, "3D Grid Size (mm): \"\" is not a number"},
        {"grid: out of range", "GridSize", "5", 0,
         "3D Grid Size (mm): \"5\" is out of range (0.1 - 3)"},
        {"grid: huge", "GridSize", "1e300", 0, "3D Grid Size (mm): \"1e300\" is not a number"},
        {"history: a fraction", "MoveHistory", "2,5", 0,
         "Path History: \"2,5\" is not a whole number"},
        {"history: the largest", "MoveHistory", "50000", 50000, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        messages.ClearLog();
        TG3D_setup setup;
        setup.LoadSettings(dir.Write("Tarnwick.ini", ""));
        // A copy taken before typing, to prove a refused OK changed nothing.
        const TG3D_settings opened = setup.Settings();
        RunAndPress(
            [&row](TG3D_setup &S) {
                auto *field = S.findChild<TRSpinEdit *>(row.Field);
                field->setFocus();
                // Ctrl+A selects the field's text and Backspace clears it, so the typed text
                // replaces the old value.
                PressKey(field, Qt::Key_A, Qt::ControlModifier, "");
                PressKey(field, Qt::Key_Backspace, Qt::NoModifier, "");
                for (QChar c : QString(row.Typed))
                    PressKey(field, 0, Qt::NoModifier, c);
            },
            "OKBtn");
        // A refused OK leaves the dialog open, so the result the script returns is not an
        // acceptance and Execute gives false.
        const bool taken = setup.Execute();
        SetModalScript(nullptr);
        const double read = std::string(row.Field) == "GridSize" ? setup.Settings().GridSize
                                                                 : setup.Settings().MoveHistory;
        if (!row.Refusal) {
            EXPECT_TRUE(taken);
            EXPECT_TRUE(messages.Log().empty()) << messages.Log().front().Text;
            EXPECT_DOUBLE_EQ(read, row.Value);
            continue;
        }
        EXPECT_FALSE(taken) << "OK took a number the operator did not type";
        ASSERT_EQ(messages.Log().size(), 1u);
        EXPECT_EQ(messages.Log()[0].Text, row.Refusal);
        // Both fields are checked, so a refusal of one must leave the other as opened too.
        EXPECT_DOUBLE_EQ(setup.Settings().GridSize, opened.GridSize);
        EXPECT_DOUBLE_EQ(setup.Settings().MoveHistory, opened.MoveHistory);
        EXPECT_FALSE(setup.Dirty());
    }
}

} // namespace
} // namespace orv
