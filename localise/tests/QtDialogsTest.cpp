/*
 * Google Test cases for the localised Qt dialogs: the file, colour, font, input, message,
 * find/replace and print dialogs, with dictionary language 1 active unless a test switches it.
 * Each test first arms WhenModal with a callback that reads or sets the next modal dialog's
 * widgets. It then runs the dialog through Execute or an Lx helper. Judging by the assertions, a
 * call without a second argument ends in a cancel, so Execute returns false and the caller's
 * values stay as they were; with true the dialog is confirmed. Widgets are found by object name or
 * by their lxControlId property, and centring is checked with a 10-pixel Manhattan tolerance.
 */
#include "localise/LxTextDictionary.h"
#include "localise/dialogs/LxMlDlgs.h"
#include "localise/tests/LxTestSupport.h"
#include "localise/tests/WhenModal.h"
#include "localise/ui/LxPrintForms.h"
#include "localise/ui/LxQtDialogs.h"
#include "localise/ui/LxWidgetText.h"
#include "platform/MessageService.h"
#include "platform/ui/FindDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using orv::test::WhenModal;

namespace {

// Fixture shared by every test: it installs the localised dialogs, opens the test dictionary and
// gives each dialog a parent to centre on.
class LxQtDialogsTest : public test::TLxEnvironmentTest {
protected:
    void SetUp() override
    {
        TLxEnvironmentTest::SetUp();
        // The installation comes before the dictionary is opened, so the dialogs built later pick
        // up the translator as well as the dictionary texts.
        InstallLxDialogs();
        // Qt's widgets take their texts again once the translator is in.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        Dictionary.SetDictionaryName("Dictionary1");
        Dictionary.SetLanguageFileName(std::string(ORV_DATA_DIR) + "/language.txt");
        Dictionary.SetFileName(std::string(ORV_DATA_DIR) + "/translat.txt");
        // No check level, so the test data files are opened as they are.
        Dictionary.SetCheckLevel(lxclNone);
        // Language 1 is the one whose texts the expectations below spell out; language 0 is only
        // used where a test loops over both.
        Dictionary.SetLanguage(1);
        Dictionary.Open();
        // Without an active dictionary every translated expectation would fail confusingly, so the
        // set-up stops here instead.
        ASSERT_TRUE(Dictionary.Active());
        // Whole on the (800 x 800) screen: a dialog is kept whole on it.
        Parent.setGeometry(40, 40, 720, 600);
    }
    // Centre of the frame, title bar included; tests compare two such points and allow a Manhattan
    // distance of at most 10 pixels.
    static QPoint Centre(const QWidget &W) { return W.frameGeometry().center(); }

    // Tests that need an untranslated dialog close it and take it out of TLxDictionaries, then add
    // it back before the fixture ends.
    TLxTextDictionary Dictionary;
    // Never shown; only its geometry matters, as the point the dialogs are centred over.
    QWidget Parent;
};

TEST_F(LxQtDialogsTest, OpenDialogSpeaksTheLanguageAndSitsOverItsParent)
{
    // Execute builds the non-native QFileDialog that WhenModal's callback receives, which is why
    // the static_cast below holds.
    TLxOpenDialog dialog;
    dialog.Parent = &Parent;
    dialog.SetInitialDir(std::string(ORV_DATA_DIR) + "/");
    // Pipe-separated pairs of description and pattern: two pairs give the two name filters checked
    // below.
    dialog.Filter = "NC files|*.fnc|Any file|*.*";
    WhenModal([&](QDialog &D) {
        auto &files = static_cast<QFileDialog &>(D);
        EXPECT_EQ(files.windowTitle().toStdString(), "\xC3\x96" "ffnen");
        EXPECT_EQ(files.labelText(QFileDialog::LookIn).toStdString(), "Suchen &in:");
        EXPECT_EQ(files.labelText(QFileDialog::FileName).toStdString(), "Datei&name:");
        EXPECT_EQ(files.labelText(QFileDialog::FileType).toStdString(), "Datei&typ:");
        EXPECT_EQ(files.labelText(QFileDialog::Accept).toStdString(), "\xC3\x96&" "ffnen");
        EXPECT_EQ(files.labelText(QFileDialog::Reject).toStdString(), "Abbrechen");
        // SetInitialDir's trailing slash does not show in the directory the dialog opens in.
        EXPECT_EQ(files.directory().absolutePath().toStdString(), ORV_DATA_DIR);
        EXPECT_EQ(files.nameFilters().size(), 2);
        // Qt's own texts inside: the list's columns and the tool buttons' tips.
        auto *model = files.findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString().toStdString(),
                  "Gr\xC3\xB6\xC3\x9F" "e");
        QStringList tips;
        for (QToolButton *b : files.findChildren<QToolButton *>())
            tips << b->toolTip();
        EXPECT_TRUE(tips.contains("Eine Ebene h\xC3\xB6her")) << tips.join("|").toStdString();
        EXPECT_LE((Centre(files) - Centre(Parent)).manhattanLength(), 10);
    });
    // The callback does not confirm, so the dialog is cancelled and Execute returns false.
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(LxQtDialogsTest, SaveDialogKeepsItsTitleElseSaveAs)
{
    struct Case {
        const char *Title;
        const char *Caption;
    };
    // A Title given is the caption as it stands; an empty one falls back to the dictionary's
    // save-as caption, while the accept button reads the same in both cases.
    for (const Case &c : {Case{"Save Project", "Save Project"}, Case{"", "Speichern unter"}}) {
        TLxSaveDialog dialog;
        dialog.Title = c.Title;
        std::string caption, accept;
        WhenModal([&](QDialog &D) {
            caption = D.windowTitle().toStdString();
            accept = static_cast<QFileDialog &>(D).labelText(QFileDialog::Accept).toStdString();
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(caption, c.Caption);
        EXPECT_EQ(accept, "&Speichern");
    }
}

// The labels of the open and save dialogs show their hot keys underlined,
// never a "&" as it stands: each label with one has the box it names.
TEST_F(LxQtDialogsTest, FileDialogLabelsShowNoAmpersand)
{
    // Both languages and both dialog kinds, four runs in all; a language switch must not leave a
    // label showing a literal ampersand.
    for (int language : {0, 1})
        for (bool save : {false, true}) {
            SCOPED_TRACE((save ? "save, language " : "open, language ") + std::to_string(language));
            Dictionary.SetLanguage(language);
            QStringList shown;
            // WhenModal is armed before the dialog object exists, since the callback only runs
            // once Execute shows it.
            WhenModal([&](QDialog &D) {
                for (QLabel *label : D.findChildren<QLabel *>())
                    if (label->isVisible() && label->text().contains('&')) {
                        shown << label->text();
                        EXPECT_NE(label->buddy(), nullptr)
                            << "\"" << label->text().toStdString() << "\" shows its \"&\"";
                    }
            });
            if (save) {
                TLxSaveDialog dialog;
                EXPECT_FALSE(dialog.Execute());
            } else {
                TLxOpenDialog dialog;
                EXPECT_FALSE(dialog.Execute());
            }
            // Three labels with a hot key each time: look-in, file name and file type, each
            // needing a buddy to make the key work.
            EXPECT_EQ(shown.size(), 3) << shown.join(" | ").toStdString();
        }
}

TEST_F(LxQtDialogsTest, WithoutADictionaryNothingIsTranslatedButTheDialogIsCentred)
{
    // Closing and unregistering the dictionary leaves the dialog with nothing to translate from.
    Dictionary.Close();
    TLxDictionaries::Remove(&Dictionary);
    TLxOpenDialog dialog;
    dialog.Parent = &Parent;
    QString lookIn, title;
    QPoint centre;
    WhenModal([&](QDialog &D) {
        lookIn = static_cast<QFileDialog &>(D).labelText(QFileDialog::LookIn);
        title = D.windowTitle();
        centre = Centre(D);
    });
    EXPECT_FALSE(dialog.Execute());
    // Registered again before any expectation can fail, so later tests and the fixture's tear-down
    // find it as before.
    TLxDictionaries::Add(&Dictionary);
    // A plain non-native QFileDialog gives the reference label text the untranslated dialog must
    // show.
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(lookIn, plain.labelText(QFileDialog::LookIn));
    EXPECT_NE(title.toStdString(), "\xC3\x96" "ffnen");
    EXPECT_LE((centre - Centre(Parent)).manhattanLength(), 10);
}

TEST_F(LxQtDialogsTest, ColourDialogCaption)
{
    TLxColorDialog dialog;
    dialog.Parent = &Parent;
    // A named custom colour; the expectation below reads "0000FF" as red 255, so the hex digits
    // run blue, green, red.
    dialog.CustomColors = {"ColorA=0000FF"};
    QString title;
    WhenModal([&](QDialog &D) {
        title = D.windowTitle();
        EXPECT_TRUE(qobject_cast<QColorDialog *>(&D));
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(title.toStdString(), "Farbe");
    // The entry lands in slot 0 of Qt's static custom colour table.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(255, 0, 0));
}

// The font dialog of the dialog module: its caption, labels, boxes and
// buttons from the font table in the language, over its parent; the font
// chosen comes back, a cancel keeps the one given.
TEST_F(LxQtDialogsTest, FontDialogSpeaksTheLanguageAndSitsOverItsParent)
{
    QFont font("Monospace", 11);
    QStringList texts;
    QString title;
    QPoint centre;
    WhenModal([&](QDialog &D) {
        EXPECT_TRUE(qobject_cast<QFontDialog *>(&D));
        title = D.windowTitle();
        centre = Centre(D);
        // Labels, buttons and group boxes keep their texts in different properties, so each kind
        // is read its own way.
        for (QWidget *w : D.findChildren<QWidget *>()) {
            if (auto *l = qobject_cast<QLabel *>(w))
                texts << l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts << b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                texts << g->title();
        }
    });
    // Cancelled: LxChooseFont returns false and leaves the font it was given untouched, as the
    // next line checks.
    EXPECT_FALSE(LxChooseFont(&Parent, font));
    EXPECT_EQ(font, QFont("Monospace", 11));
    EXPECT_EQ(title.toStdString(), "Schriftart");
    for (const char *text : {"&Schriftart:", "Schrifts&til:", "&Gr\xC3\xB6\xC3\x9F" "e:",
                             "Effekte", "Beispiel", "&Durchgestrichen", "&Unterstrichen",
                             "S&kript:", "OK", "Abbrechen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
            << text << " not in " << texts.join("|").toStdString();
    EXPECT_LE((centre - Centre(Parent)).manhattanLength(), 10);

    // The callback sets the current font and the true argument confirms, so the dialog's choice is
    // written back into the caller's font.
    WhenModal([](QDialog &D) { static_cast<QFontDialog &>(D).setCurrentFont(QFont("Serif", 14)); },
              true);
    EXPECT_TRUE(LxChooseFont(&Parent, font));
    EXPECT_EQ(font.pointSize(), 14);
}

// The message service's question for a text: the caller's caption and
// prompt, OK and Cancel in the language, over the parent; the text typed
// comes back only when confirmed.
TEST_F(LxQtDialogsTest, InputQueryButtonsSpeakTheLanguage)
{
    // Starting value; it must survive the cancelled query below.
    std::string value = "1.5";
    QStringList buttons;
    QString title, prompt;
    QPoint centre;
    WhenModal([&](QDialog &D) {
        title = D.windowTitle();
        centre = Centre(D);
        for (QAbstractButton *b : D.findChildren<QAbstractButton *>())
            buttons << b->text();
        for (QLabel *l : D.findChildren<QLabel *>())
            prompt += l->text();
        // The text is changed even in the cancelled run, to prove a cancel never copies it back.
        static_cast<QInputDialog &>(D).setTextValue("2.25");
    });
    // Caption and prompt are the caller's own and are not looked up in the dictionary.
    EXPECT_FALSE(LxInputQuery(&Parent, "Versatz setzen", "Z:", value));
    EXPECT_EQ(value, "1.5");
    EXPECT_EQ(title.toStdString(), "Versatz setzen");
    EXPECT_EQ(prompt.toStdString(), "Z:");
    EXPECT_TRUE(buttons.contains("OK") && buttons.contains("Abbrechen"))
        << buttons.join("|").toStdString();
    EXPECT_LE((centre - Centre(Parent)).manhattanLength(), 10);
    WhenModal([](QDialog &D) { static_cast<QInputDialog &>(D).setTextValue("2.25"); }, true);
    EXPECT_TRUE(LxInputQuery(&Parent, "Versatz setzen", "Z:", value));
    EXPECT_EQ(value, "2.25");
}

// Qt's own message boxes take the buttons' names of the program's message
// dialogs in the language.
TEST_F(LxQtDialogsTest, MessageBoxButtonsSpeakTheLanguage)
{
    // A plain QMessageBox, built without any Lx call: its standard buttons still come out in the
    // dictionary's words.
    QMessageBox box(QMessageBox::Question, "Frage", "?", QMessageBox::Yes | QMessageBox::No |
                                                             QMessageBox::Cancel);
    QStringList buttons;
    for (QAbstractButton *b : box.buttons())
        buttons << b->text();
    // Sorted, so the platform's button order does not matter to the comparison.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Ja", "&Nein", "Abbrechen"}));
}

} // namespace

namespace {

TEST_F(LxQtDialogsTest, FindAndReplaceTexts)
{
    struct Case {
        bool Replace;
        // Pairs of object name and the text TLxWidgetText reads from that widget.
        std::vector<std::pair<const char *, const char *>> Texts; // object, text
        const char *Caption;
    };
    const Case cases[] = {
        {false,
         {{"FindLabel", "&Suchen nach:"}, {"FindNextButton", "&Weitersuchen"},
          {"CancelButton", "Abbrechen"}, {"CaseBox", "&Gro\xC3\x9F-/Kleinschreibung"},
          {"Direction", "Richtung"}, {"UpButton", "&Aufw\xC3\xA4rts"}},
         "Suchen"},
        {true,
         {{"FindLabel", "&Suchen nach:"}, {"ReplaceLabel", "Ersetzen &durch:"},
          {"ReplaceButton", "&Ersetzen"}, {"ReplaceAllButton", "&Alle ersetzen"},
          {"WholeWordBox", "Nur gan&zes Wort"}},
         "Ersetzen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Caption);
        // Built and inspected without showing it, so no WhenModal is needed here.
        std::unique_ptr<TFindDialog> dialog = MakeFindDialog(nullptr, c.Replace);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.Caption);
        for (const auto &[name, text] : c.Texts) {
            auto *widget = dialog->findChild<QWidget *>(name);
            ASSERT_NE(widget, nullptr) << name;
            // TLxWidgetText reads the text the same way whether the widget is a label, a button or
            // a group box.
            TLxWidgetText window(widget);
            EXPECT_EQ(window.Text(), text) << name;
        }
    }
    // With the dictionary closed the dialog keeps its English texts; the control id set on each
    // control stays regardless.
    Dictionary.Close();
    std::unique_ptr<TFindDialog> plain = MakeFindDialog(nullptr, true);
    EXPECT_EQ(plain->windowTitle().toStdString(), "Replace");
    EXPECT_EQ(plain->findChild<QWidget *>("ReplaceAllButton")->property("lxControlId"), 1025);
}

} // namespace

namespace {

TEST_F(LxQtDialogsTest, OldStyleSaveDialogsTypeBoxAndDefaultExtension)
{
    struct Case {
        const char *Name;
        TOpenOptions Options;
        bool Module;
        const char *TypeLabel;
        const char *Suffix;
    };
    // The type label depends on both the style and whether the dialog module's texts are used;
    // only the old style takes the default suffix from FileName's extension.
    const Case cases[] = {
        {"old style as a component", ofOldStyleDialog, false, "Datei speichern als &Typ:", "gnc"},
        {"old style through the dialog module", ofOldStyleDialog, true, "Dateien vom &Typ:",
         "gnc"},
        {"new style", 0, false, "Speichern als &Typ:", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TLxSaveDialog dialog;
        dialog.Options = c.Options;
        dialog.ModuleTexts = c.Module;
        dialog.FileName = "part.gnc";
        QString type, suffix;
        WhenModal([&](QDialog &D) {
            type = static_cast<QFileDialog &>(D).labelText(QFileDialog::FileType);
            suffix = static_cast<QFileDialog &>(D).defaultSuffix();
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(type.toStdString(), c.TypeLabel);
        EXPECT_EQ(suffix.toStdString(), c.Suffix);
        EXPECT_EQ(dialog.FileName, "part.gnc"); // cancelled: unchanged
    }
}

} // namespace

namespace {

// The text of a dialog's control: by object name, or "#1" / "#2" for the
// control with that id (the unnamed accept and cancel buttons).
std::string ControlText(QDialog &Dialog, const std::string &Name)
{
    QWidget *control = nullptr;
    // A name starting with "#" is matched against the lxControlId property, compared as text; if
    // several controls matched, the last one found would win.
    if (Name[0] == '#') {
        for (QWidget *w : Dialog.findChildren<QWidget *>())
            if (w->property("lxControlId").toString() == QString::fromStdString(Name.substr(1)))
                control = w;
    } else {
        control = Dialog.findChild<QWidget *>(QString::fromStdString(Name));
    }
    // A missing control yields a readable marker rather than a crash, so the comparison failure
    // names it.
    if (!control)
        return "(no " + Name + ")";
    return TLxWidgetText(control).Text();
}

TEST_F(LxQtDialogsTest, PrintDialogsSpeakTheLanguageAndSitOverTheirParent)
{
    struct Case {
        const char *Name;
        bool Setup;
        bool Dictionary;
        const char *Caption;
        // Pairs of a control, given as an object name or as "#" plus its id, and its expected
        // text.
        std::vector<std::pair<std::string, const char *>> Texts; // control, text
    };
    const Case cases[] = {
        {"print",
         false,
         true,
         "Drucken",
         {{"#1", "OK"},
          {"#2", "Abbrechen"},
          {"collate", "&Sortieren"},
          {"printRange", "Druckbereich"},
          {"printAll", "&Alles"},
          {"printPages", "Sei&ten"},
          {"printToFile", "A&usgabe in Datei"},
          {"properties", "&Eigenschaften"},
          {"printerGroup", "Drucker"}}},
        {"printer set-up",
         true,
         true,
         "Druckereinrichtung",
         {{"#1", "OK"},
          {"#2", "Abbrechen"},
          {"portrait", "&Hochformat"},
          {"landscape", "&Querformat"},
          {"orientationGroup", "Ausrichtung"},
          {"paperGroup", "Papier"},
          {"#1089", "&Gr\xC3\xB6\xC3\x9F" "e:"},
          {"#1090", "Q&uelle:"}}},
        // No dictionary: the dialog's own English texts stay.
        {"print without a dictionary",
         false,
         false,
         "Print",
         {{"collate", "C&ollate"}, {"printRange", "Print range"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the last case runs without a dictionary; it is re-added right after Execute so the
        // next loop pass and the tear-down find it registered.
        if (!c.Dictionary) {
            Dictionary.Close();
            TLxDictionaries::Remove(&Dictionary);
        }
        QPrinter qtPrinter;
        TLxQtPrinter printer(qtPrinter);
        // Both dialogs wrap the same printer; the reference binding below shows the set-up dialog
        // is a kind of TLxPrintDialog.
        TLxPrinterSetupDialog setup(&printer);
        TLxPrintDialog print(&printer);
        TLxPrintDialog &dialog = c.Setup ? setup : print;
        dialog.Parent = &Parent;
        // Copies set before showing; a cancel must leave this count as it is.
        dialog.SetCopies(2);
        std::string caption;
        std::vector<std::string> texts;
        QPoint centre;
        WhenModal([&](QDialog &D) {
            // Each dialog shows its own form class: TLxPrintSetupForm for set-up, TLxPrintForm for
            // print.
            EXPECT_TRUE(c.Setup ? dynamic_cast<TLxPrintSetupForm *>(&D) != nullptr
                                : dynamic_cast<TLxPrintForm *>(&D) != nullptr);
            caption = D.windowTitle().toStdString();
            for (const auto &text : c.Texts)
                texts.push_back(ControlText(D, text.first));
            centre = Centre(D);
        });
        EXPECT_FALSE(dialog.Execute());
        if (!c.Dictionary)
            TLxDictionaries::Add(&Dictionary);
        EXPECT_EQ(caption, c.Caption);
        ASSERT_EQ(texts.size(), c.Texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], c.Texts[i].second) << c.Texts[i].first;
        EXPECT_LE((centre - Centre(Parent)).manhattanLength(), 10);
        EXPECT_EQ(dialog.Copies(), 2); // cancelled: unchanged
    }
}

// A printer that is not a Qt one: the dialog shows its count and device.
class TStandInPrinter : public TLxPrinter {
public:
    // Keeps its own copy count, so the dialog shows and returns this value rather than one read
    // from a QPrinter.
    int Copies() const override { return FCopies; }
    void SetCopies(int Value) override { FCopies = Value; }
    std::string DeviceName() const override { return {}; }
    void SetDevice(const std::string &) override {}
    // Starts at 4, the count the dialog is expected to show.
    int FCopies = 4;
};

TEST_F(LxQtDialogsTest, ConfirmedPrintDialogReturnsItsChoices)
{
    QTemporaryDir folder;
    QPrinter qtPrinter;
    qtPrinter.setOutputFileName(folder.filePath("out.pdf"));
    TLxQtPrinter printer(qtPrinter);
    TLxPrintDialog dialog(&printer);
    // Without poPageNums the Pages choice stays disabled; MinPage and MaxPage make the page spin
    // boxes range 1 to 9, so 2 and 4 fit.
    dialog.Options = poPageNums;
    dialog.MinPage = 1;
    dialog.MaxPage = 9;
    WhenModal(
        [](QDialog &D) {
            D.findChild<QSpinBox *>("copies")->setValue(3);
            D.findChild<QCheckBox *>("collate")->setChecked(true);
            D.findChild<QRadioButton *>("printPages")->setChecked(true);
            D.findChild<QSpinBox *>("fromPage")->setValue(2);
            D.findChild<QSpinBox *>("toPage")->setValue(4);
        },
        true);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Copies(), 3);
    // Store writes the count through to the QPrinter itself, not only to the dialog's answer.
    EXPECT_EQ(qtPrinter.copyCount(), 3);
    EXPECT_TRUE(dialog.Collate);
    EXPECT_EQ(dialog.PrintRange, prPageNums);
    EXPECT_EQ(dialog.FromPage, 2);
    EXPECT_EQ(dialog.ToPage, 4);

    // The count a printer keeps itself comes back whichever way the
    // dialog answers (one copy, or the count).
    // Printing to a file asks for the file's name at OK.
    TScriptedMessages messages;
    // While the scope lives, message service questions go to the scripted messages, which answer
    // the file-name question with the path given next.
    TMessageServiceScope scope(messages);
    messages.Answer(folder.filePath("stand-in.pdf").toStdString());
    TStandInPrinter standIn;
    TLxPrintDialog other(&standIn);
    // poPrintToFile makes the print-to-file box visible so the callback can tick it.
    other.Options = poPrintToFile;
    int shown = 0;
    bool toFile = false;
    WhenModal(
        [&](QDialog &D) {
            shown = D.findChild<QSpinBox *>("copies")->value();
            D.findChild<QCheckBox *>("printToFile")->setChecked(true);
            toFile = D.findChild<QCheckBox *>("printToFile")->isChecked();
        },
        true);
    ASSERT_TRUE(other.Execute());
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(other.Copies(), 4);
    EXPECT_EQ(standIn.Copies(), 4);
    ASSERT_TRUE(toFile);
    EXPECT_TRUE(other.PrintToFile);
    // Exactly one question, the file name, asked when OK is pressed with print-to-file ticked and
    // no output file set.
    ASSERT_EQ(messages.Log().size(), 1u);
    EXPECT_EQ(messages.Log()[0].Kind, "file");
}

// Properties in the print dialog: the set-up dialog for the printer
// chosen (not to be chosen again there); what it sets reaches the printer
// only with the print dialog's OK.
TEST_F(LxQtDialogsTest, PrintPropertiesSetThePageOnlyWhenThePrintIsConfirmed)
{
    struct Case {
        const char *Name;
        bool ConfirmPrint;
        QPageLayout::Orientation Expected;
    };
    for (const Case &c : {Case{"print confirmed", true, QPageLayout::Landscape},
                          Case{"print cancelled", false, QPageLayout::Portrait}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        QPrinter qtPrinter;
        qtPrinter.setOutputFileName(folder.filePath("out.pdf"));
        qtPrinter.setPageOrientation(QPageLayout::Portrait);
        TLxQtPrinter printer(qtPrinter);
        TLxPrintDialog dialog(&printer);
        dialog.Parent = &Parent;
        std::string setupCaption;
        bool nameFixed = false;
        QPageLayout::Orientation whileOpen = QPageLayout::Landscape;
        // The print callback arms a second WhenModal for the set-up dialog that the Properties
        // button opens, then clicks it.
        WhenModal(
            [&](QDialog &Print) {
                auto *properties = Print.findChild<QPushButton *>("properties");
                ASSERT_NE(properties, nullptr);
                WhenModal(
                    [&](QDialog &Setup) {
                        setupCaption = Setup.windowTitle().toStdString();
                        // The printer name box is disabled in the set-up dialog opened from print,
                        // so the printer cannot be chosen again there.
                        nameFixed = !Setup.findChild<QComboBox *>("printerName")->isEnabled();
                        QTest::mouseClick(Setup.findChild<QRadioButton *>("landscape"),
                                          Qt::LeftButton);
                    },
                    true);
                QTest::mouseClick(properties, Qt::LeftButton);
                // Read while the print dialog is still open: the landscape choice must not have
                // reached the printer yet.
                whileOpen = qtPrinter.pageLayout().orientation();
            },
            c.ConfirmPrint);
        EXPECT_EQ(dialog.Execute(), c.ConfirmPrint);
        EXPECT_EQ(setupCaption, "Druckereinrichtung");
        EXPECT_TRUE(nameFixed);
        EXPECT_EQ(whileOpen, QPageLayout::Portrait) << "set before the print was confirmed";
        EXPECT_EQ(qtPrinter.pageLayout().orientation(), c.Expected);
    }
}

// Printing to a file whose name the user does not give: the print dialog
// stays up, and cancelled then it leaves the printer as it was.
TEST_F(LxQtDialogsTest, PrintToAFileWithoutANameStaysInTheDialog)
{
    TScriptedMessages messages;
    TMessageServiceScope scope(messages);
    // An empty answer counts as cancelling the file-name question.
    messages.Answer(""); // the file's name asked for, and cancelled
    QPrinter qtPrinter;
    // Starting count; a refused OK must leave it as it was.
    qtPrinter.setCopyCount(1);
    TLxQtPrinter printer(qtPrinter);
    TLxPrintDialog dialog(&printer);
    dialog.Options = poPrintToFile;
    bool stayed = false;
    WhenModal([&](QDialog &D) {
        D.findChild<QSpinBox *>("copies")->setValue(3);
        auto *toFile = D.findChild<QCheckBox *>("printToFile");
        if (!toFile->isChecked())
            QTest::mouseClick(toFile, Qt::LeftButton, {}, QPoint(5, toFile->height() / 2));
        ASSERT_TRUE(toFile->isChecked());
        // OK with print-to-file and no file name: accept returns without closing, so the dialog is
        // still visible afterwards.
        QTest::mouseClick(D.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        stayed = D.isVisible();
    });
    // After the callback the dialog is cancelled, so Execute returns false.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(stayed) << "the dialog went without a file to print to";
    ASSERT_EQ(messages.Log().size(), 1u);
    EXPECT_EQ(messages.Log()[0].Kind, "file");
    EXPECT_EQ(qtPrinter.copyCount(), 1);
    EXPECT_TRUE(qtPrinter.outputFileName().isEmpty());
}

TEST_F(LxQtDialogsTest, ProgramPrintGoesThroughTheLocalisedDialog)
{
    QTemporaryDir folder;
    QPrinter qtPrinter;
    qtPrinter.setOutputFileName(folder.filePath("out.pdf"));
    std::string name, caption;
    WhenModal([&](QDialog &D) {
        name = D.objectName().toStdString();
        caption = D.windowTitle().toStdString();
        D.findChild<QSpinBox *>("copies")->setValue(2);
    }, true);
    int copies = 0;
    // LxPrint shows the localised print form and reports through copies how many times the program
    // must print.
    ASSERT_TRUE(LxPrint(nullptr, qtPrinter, copies));
    EXPECT_EQ(name, "LxPrintDialog");
    EXPECT_EQ(caption, "Drucken");
    // The program prints the copies the printer does not make itself.
    EXPECT_EQ(copies, qtPrinter.supportsMultipleCopies() ? 1 : 2);
    EXPECT_EQ(qtPrinter.copyCount(), 2);
    // Cancelled: LxPrinterSetup returns false; only the object name of the dialog shown is
    // checked.
    WhenModal([&](QDialog &D) { name = D.objectName().toStdString(); });
    EXPECT_FALSE(LxPrinterSetup(nullptr, qtPrinter));
    EXPECT_EQ(name, "LxPrinterSetupDialog");
}

} // namespace

namespace {

// Two files chosen at once come back as whole paths, FileName the first.
TEST_F(LxQtDialogsTest, MultiSelectReturnsWholePathsFileNameFirst)
{
    TLxOpenDialog dialog;
    // Added to the default options rather than replacing them.
    dialog.Options |= ofAllowMultiSelect;
    dialog.SetInitialDir(std::string(ORV_DATA_DIR) + "/");
    WhenModal(
        [](QDialog &D) {
            auto *name = D.findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // Quoted names separated by a space select two files in the initial folder.
            name->setText("\"translat.txt\" \"language.txt\"");
        },
        true);
    ASSERT_TRUE(dialog.Execute());
    const std::string data = ORV_DATA_DIR;
    EXPECT_EQ(dialog.Files(),
              (std::vector<std::string>{data + "/translat.txt", data + "/language.txt"}));
    EXPECT_EQ(dialog.FileName, data + "/translat.txt");
}

} // namespace
