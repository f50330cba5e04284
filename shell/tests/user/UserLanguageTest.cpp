// Tarnwick in German: the main window and every window it opens, each
// opened the way its user opens it, show no English text that has no
// German row (only texts that read the same in both languages, and the
// user's own names of machines, tools and files, stay as they are).
#include "shell/tests/user/TarnwickUser.h"
#include "shell/tests/user/UserTexts.h"

#include "components/richedit/RichEditW.h"
#include "components/toolbar/ui/TbCore.h"
#include "components/toolbar/ui/TbCtls.h"
#include "components/toolbar/ui/TbTlbr.h"
#include "components/widestrings/Langs.h"
#include "engine/core/Mess.h"
#include "engine/simlink/ui/ThreeDWindow.h"
#include "engine/view2d/ui/DOpenPicDlg.h"
#include "engine/view2d/ui/Form2DWindow.h"
#include "localise/LxTextDictionary.h"
#include "localise/ui/LxLanguageDialog.h"
#include "localise/ui/LxQtTranslator.h"
#include "machine/ui/ControlPanelStdForm.h"
#include "platform/IniFile.h"
#include "shell/ui/MillWizUnit.h"
#include "shell/ui/ShellStatusBar.h"
#include "shell/ui/TranslatedText.h"
#include "shell/ui/editor.h"
#include "shell/ui/main_form3_2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QGroupBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QLabel>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeWidget>
#include <QTabWidget>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <map>

namespace orv::test {
namespace {

// Texts that read the same in German.
std::set<QString> SameInGerman()
{
    return {"OK", "mm", "G54", "Info", "Start", "Name", "Status", "Position", "Radius"};
}

constexpr int German = 1;

class UserLanguage : public TarnwickUser {
public:
    // "Select Language" from the Setup menu (its captions in the language
    // in use), the language of that number picked in its tree and confirmed.
    void SelectLanguage(int Language)
    {
        // By the mouse: a window of its own (the DDE server) may have the keys.
        ASSERT_TRUE(SelectLanguageFrom(Language, {"Setup", "Select Language"}, true));
        ASSERT_EQ(Mess().Dictionary().Language(), Language);
    }
    // The program starts in the language its settings hold.
    void StartInGerman(QSize Size = {1280, 1000}) { StartIn(German, Size); }
    // Starts in German; true when a box came up at the start, Told its
    // texts (the box answered OK).
    bool StartInGermanWarned(QString &Told)
    {
        bool warned = false;
        WhenModal([&](QWidget &Box) {
            warned = true;
            for (const QLabel *label : Box.findChildren<QLabel *>())
                Told += label->text() + "\n";
            Answer(Box, "OK");
        });
        StartWithLanguage(German, {1280, 1000});
        if (!WaitForModal(warned, 2000))
            ForgetModalHandlers();
        return warned;
    }
    void StartIn(int Language, QSize Size)
    {
        StartWithLanguage(Language, Size);
        ASSERT_EQ(Mess().Dictionary().Language(), Language);
    }
    // The program started with Language in its settings, whether or not the
    // dictionary can give it.
    void StartWithLanguage(int Language, QSize Size)
    {
        TIniFile(Dir.File("Tarnwick.ini"))
            .WriteInteger("Default Settings", "PrimaryLanguage", Language);
        Start({"programs/demo.fnc"}, Size);
    }
    // Each text of Texts that reads English, once, with where it was seen.
    void ExpectGerman(const std::string &Window, const std::vector<TShownText> &Texts)
    {
        const TLanguageCheck check(Mess().Dictionary(), SameInGerman(), Dir.Path());
        std::map<std::string, std::string> english;
        for (const TShownText &text : Texts)
            if (std::string reason = check.EnglishIn(text.Text); !reason.empty())
                english.emplace(reason, text.Where);
        std::string list;
        for (const auto &[reason, where] : english)
            list += "\n  " + reason + "  [" + where + "]";
        EXPECT_TRUE(english.empty()) << Window << " shows " << english.size()
                                     << " English texts in German:" << list;
    }
    // No two items of a menu, and no two captions of the window's
    // controls, share a hot key.
    void ExpectHotKeysApart(const std::string &Window, QWidget *Shown)
    {
        std::string list;
        for (const std::string &clash : HotKeyClashes(Shown))
            list += "\n  " + clash;
        EXPECT_TRUE(list.empty()) << Window << " has captions that share a hot key:" << list;
    }
    // Every caption of the window shows whole in its widget.
    void ExpectCaptionsWhole(const std::string &Window, QWidget *Shown)
    {
        std::string list;
        for (const std::string &cut : CutCaptions(Shown))
            list += "\n  " + cut;
        EXPECT_TRUE(list.empty()) << Window << " cuts captions:" << list;
    }
    void ExpectKeysApartAndCaptionsWhole(const std::string &Window, QWidget *Shown)
    {
        ExpectHotKeysApart(Window, Shown);
        ExpectCaptionsWhole(Window, Shown);
    }

    // A dialog, a popup menu or a part of a window that the user brings up
    // inside a window.
    struct TAsked {
        std::string Name;
        std::function<void(UserLanguage &)> Open; // the window it is asked from
        std::function<void(UserLanguage &)> Ask;
        bool Menu = false;         // a popup menu, not a modal window
        const char *Shown = nullptr; // a part of this window shown, not a modal window
    };
    // Each of Asked brought up in turn (the windows opened on the way stay):
    // it reads German and its hot keys stay apart.
    void ExpectAskedGerman(const std::vector<TAsked> &Asked)
    {
        ExpectAsked(Asked, [this](const std::string &Name, QWidget &Shown) {
            ExpectGerman(Name, ShownTexts(&Shown));
            ExpectHotKeysApart(Name, &Shown);
        });
    }
    // Each of Asked brought up in turn, Check run on it while it shows.
    void ExpectAsked(const std::vector<TAsked> &Asked,
                     const std::function<void(const std::string &, QWidget &)> &Check)
    {
        for (const TAsked &c : Asked) {
            SCOPED_TRACE(c.Name);
            if (c.Open)
                c.Open(*this);
            if (c.Menu) {
                c.Ask(*this);
                QMenu *menu = OpenPopup();
                ASSERT_NE(menu, nullptr) << c.Name << " did not open";
                Check(c.Name, *menu);
                Key(Qt::Key_Escape);
                continue;
            }
            if (c.Shown) {
                c.Ask(*this);
                QWidget *window = WindowTitled(c.Shown);
                ASSERT_NE(window, nullptr) << "shown: " << ShownWindows();
                Check(c.Name, *window);
                continue;
            }
            bool shown = false;
            WhenModal([&](QWidget &Dialog) {
                shown = true;
                Check(c.Name, Dialog);
                // The panel's menu runs in a loop of its own, like a dialog.
                if (auto *menu = qobject_cast<QMenu *>(&Dialog)) {
                    menu->close();
                    return;
                }
                ExpectWindowFits(&Dialog);
                CloseByFrame(&Dialog);
            });
            c.Ask(*this);
            EXPECT_TRUE(WaitForModal(shown, 1000)) << c.Name << " did not open";
        }
    }
    // The next modal window that shows (a dialog on the way to another) is
    // answered with its button Button; that button's dialog comes next.
    void ThroughDialog(const QString &Button)
    {
        WhenModal([this, Button](QWidget &Dialog) {
            Answer(Dialog, Button);
            Serve(10);
            if (Dialog.isVisible())
                CloseByFrame(&Dialog);
        });
    }
};

// Machine on line as a user starts it: the toolbar's Machine button, the
// first tool's box answered when it comes.
void StartTheMachine(UserLanguage &U)
{
    bool asked = false;
    U.WhenModal([&](QWidget &Box) {
        asked = true;
        U.Answer(Box, "OK");
    });
    U.ClickToolbarButton("Machine");
    U.WaitFor([&] { return asked && U.WindowTitled("Control Panel"); }, 2000);
    if (!asked)
        U.ForgetModalHandlers();
}

TEST_F(UserLanguage, TheMainWindowReadsGerman)
{
    StartInGerman();
    std::vector<TShownText> texts = ShownTexts(&Form());
    for (TCustomToolWindow *window : TCustomToolWindow::ToolWindowsOf(&Form()))
        for (TShownText &text : ShownTexts(window))
            texts.push_back(std::move(text));
    ExpectGerman("The main window", texts);
    ExpectHotKeysApart("The main window", &Form());
}

// A translation file spoilt by hand (its first row with 10,000 extra
// columns, a NUL byte in a text) or cut off in its last row: the program
// starts in German with the rows that read, and says which rows it left out.
TEST_F(UserLanguage, ABadTranslationFileIsNamedAndTheProgramStartsInGerman)
{
    const std::string file = Dir.File("translat.txt");
    const std::string table = Dir.Read("translat.txt");
    const size_t second = table.find("\r\n") + 2;
    const size_t third = table.find("\r\n", second) + 2;
    std::string bad = table.substr(0, second - 2) + std::string(10000, '\t') + "\r\n" +
                      table.substr(second, third - second) + std::string("N\0UL\tN\0UL\r\n", 11) +
                      table.substr(third) + "Cut off befo";
    std::ofstream(file, std::ios::binary) << bad;
    bool warned = false;
    WhenModal([&](QWidget &Box) {
        warned = true;
        QString text;
        for (const QLabel *label : Box.findChildren<QLabel *>())
            text += label->text() + "\n";
        for (const std::string row : {"row 1: 10002 fields", "row 3: the text holds a NUL",
                                      "the file ends inside the row"})
            EXPECT_TRUE(text.contains(QString::fromStdString(row)))
                << row << " not in: " << text.toStdString();
        EXPECT_EQ(text.count(QString::fromStdString("\"" + file + "\", row ")), 3)
            << text.toStdString();
        Answer(Box, "OK");
    });
    StartInGerman();
    ASSERT_TRUE(WaitForModal(warned, 2000)) << "no word about the file";
    EXPECT_EQ(Mess().Dictionary().RowFaults().size(), 3u);
    EXPECT_EQ(Mess().Translate("File not found."), "Datei nicht gefunden.");
    std::vector<TShownText> texts = ShownTexts(&Form());
    ExpectGerman("The main window", texts);
}

// A translation file that would leave every text in English is named with
// what is wrong with it, once, in German as far as the file still gives it;
// one saved as UTF-16 is read as what it is, and the program starts German.
TEST_F(UserLanguage, ATranslationFileThatLeavesEverythingInEnglishIsNamed)
{
    const std::string file = Dir.File("translat.txt");
    const std::string table = Dir.Read("translat.txt");
    const std::u16string wide = TextToWide(table, 1252);
    const std::string utf8 = QString::fromStdU16String(wide).toStdString();
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : wide) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    const size_t firstEnd = table.find("\r\n");
    struct Case {
        const char *Name;
        std::string Table;
        std::vector<std::string> Told; // parts of the warning; none: no warning
        std::string FileNotFound;      // "File not found." as the program shows it
    };
    const Case cases[] = {
        {"a TAB too many in the first row",
         table.substr(0, firstEnd) + "\t" + table.substr(firstEnd),
         {"\"" + file + "\" holds no German text in any row: its first row has 2 TAB characters"},
         "File not found."},
        {"empty", "", {"\"" + file + "\" holds no rows: the texts stay in English"}, "File not found."},
        {"re-saved as UTF-8", utf8,
         {"\"" + file + "\" ist 8-Bit-Text", "UTF-8-Folgen (Zeile "},
         "Datei nicht gefunden."},
        {"saved as UTF-16", utf16, {}, "Datei nicht gefunden."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EndProgram();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Table;
        QString told;
        EXPECT_EQ(StartInGermanWarned(told), !c.Told.empty()) << told.toStdString();
        for (const std::string &part : c.Told)
            EXPECT_TRUE(told.contains(QString::fromStdString(part)))
                << part << " not in: " << told.toStdString();
        EXPECT_FALSE(told.contains("holds a NUL")) << told.toStdString();
        EXPECT_EQ(Mess().Translate("File not found."), c.FileNotFound);
    }
}

// A language file that does not read (a German row's id typed "x", the
// file empty, only the English row, saved as UTF-16) is named in the same
// warning box as a broken translation table, not only on the error output,
// with what is wrong in it.
TEST_F(UserLanguage, ALanguageFileThatDoesNotReadIsNamedInAWarningBox)
{
    const std::string file = Dir.File("language.txt");
    const std::string languages = Dir.Read("language.txt");
    const size_t secondRow = languages.find("\r\n") + 2;
    std::string idX = languages;
    const size_t id = idX.find("\t7\t", secondRow);
    ASSERT_NE(id, std::string::npos);
    idX.replace(id, 3, "\tx\t");
    std::string utf16 = "\xFF\xFE";
    for (char c : languages)
        utf16 += std::string(1, c) + '\0';
    const std::string quoted = "\"" + file + "\"";
    const struct {
        const char *Name;
        std::string Bytes;
        std::string Why; // the true reason, in the box
    } cases[] = {
        {"a German row's id typed x", idX,
         quoted + ", row 2: the language id \"x\" is no number; the texts stay in English"},
        {"empty", "", quoted + " holds no language: the texts stay in English"},
        {"only the English row", languages.substr(0, secondRow),
         "\"PrimaryLanguage\" = 1 names no language of " + quoted + " (0 to 0)"},
        {"saved as UTF-16", utf16,
         quoted + " is saved as UTF-16, but \"" + Dir.File("translat.txt") +
             "\" is 8-bit text: save the language file as 8-bit text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EndProgram();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        QString told;
        EXPECT_TRUE(StartInGermanWarned(told)) << "nothing on screen";
        EXPECT_TRUE(told.contains(QString::fromStdString(c.Why))) << told.toStdString();
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << languages;
}

// The language setting broken as an operator breaks it: the program starts
// in the language of the system (English here) with a warning box that
// names the settings file, the key and what is wrong with its value. A
// setting that names a language starts in it without a word.
TEST_F(UserLanguage, ABrokenLanguageSettingIsNamedInAWarningBox)
{
    const std::string ini = Dir.File("Tarnwick.ini");
    const std::string key = "\"" + ini + "\" [Default Settings] \"PrimaryLanguage\" ";
    const std::string used = ": the language of the system is used";
    const struct {
        const char *Name;
        std::string Value; // the line's value; "-": no line at all
        std::string Told;  // the warning; empty: none
        int Language;      // the dictionary's language then (-1: the system's)
    } rows[] = {
        {"a language past the file's", "5",
         key + "= 5 names no language of \"" + Dir.File("language.txt") + "\" (0 to 1)" + used, -1},
        {"below every language", "-3",
         key + "= -3 names no language of \"" + Dir.File("language.txt") + "\" (0 to 1)" + used, -1},
        {"misspelt", "1O", key + "= \"1O\" is no language number" + used, -1},
        {"a name, not a number", "German", key + "= \"German\" is no language number" + used, -1},
        {"empty", "", key + "is empty" + used, -1},
        {"left out", "-", "", -1},
        {"German", "1", "", German},
        {"German with blanks", " 1 ", "", German},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EndProgram();
        TIniFile settings(ini);
        settings.DeleteKey("Default Settings", "PrimaryLanguage");
        if (row.Value != "-")
            settings.WriteString("Default Settings", "PrimaryLanguage", row.Value);
        QString told;
        bool warned = false;
        WhenModal([&](QWidget &Box) {
            warned = true;
            for (const QLabel *label : Box.findChildren<QLabel *>())
                told += label->text() + "\n";
            Answer(Box, "OK");
        });
        Start({"programs/demo.fnc"}, {1280, 1000});
        if (!WaitForModal(warned, 2000))
            ForgetModalHandlers();
        EXPECT_EQ(warned, !row.Told.empty()) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromStdString(row.Told))) << told.toStdString();
        EXPECT_FALSE(told.contains("could not be read")) << told.toStdString();
        EXPECT_EQ(Mess().Dictionary().Language(), row.Language);
    }
}

// The reasons a run stops for in the status bar, in German at 1024 x 768:
// each reads German and shows whole in the bar's message panel, which
// wraps a reason longer than its room.
TEST_F(UserLanguage, TheReasonARunStoppedReadsGermanAndWholeInTheStatusBarAt1024)
{
    const std::string top = "%\nG21 G17 G90 G40\nG00 X10 Y10 Z5\n";
    const struct {
        const char *Name;
        std::string Program;
        const char *German; // in the status bar
    } rows[] = {
        {"a cycle under cutter compensation", top + "G42 D1 G01 X20 Y20 F300\nG81 X30 Y30 Z-3 R2\n",
         "Ein Bohrzyklus kann nicht mit Radiuskorrektur laufen: zuerst abw\xC3\xA4hlen (G40)"},
        {"a cycle in the XZ plane", top + "G18\nG81 X30 Y30 Z-3 R2 F100\n",
         "Bohrzyklen bohren entlang Z: zuerst die XY-Ebene (G17) w\xC3\xA4hlen"},
        {"a peck cycle without its depth Q", top + "G83 X30 Y30 Z-3 R2 F100\n",
         "Ein Tieflochbohrzyklus braucht eine Zustelltiefe Q \xC3\xBC" "ber 0"},
        {"a cycle without its R level", top + "G81 X30 Y30 Z-3 F100\n",
         "Der erste Satz eines Bohrzyklus muss die R-Ebene angeben"},
    };
    std::filesystem::create_directories(Dir.File("a folder of the shop's jobs for the mill"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        EndProgram();
        // A program where a shop keeps it: its path takes room in the bar.
        const std::string program = Dir.File("a folder of the shop's jobs for the mill/job.fnc");
        std::ofstream(program, std::ios::binary) << row.Program + "G80\nM30\n%\n";
        TIniFile(Dir.File("Tarnwick.ini"))
            .WriteInteger("Default Settings", "PrimaryLanguage", German);
        Start({program}, {1024, 768});
        ClickToolbarButton("sim2d_output");
        ClickToolbarButton("startbutton");
        TShellStatusBar *bar = Form().StatusBar(2);
        WaitFor([&] { return !bar->Text(4).trimmed().isEmpty(); }, 5000);
        Serve(100);
        const QString text = bar->Text(4);
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.German))) << text.toStdString();
        // Whole: the panel's text, wrapped in the room the other panels
        // leave, fits the bar, which lies inside the window.
        int left = 0;
        for (int i = 0; i + 1 < TShellStatusBar::PanelCount; ++i)
            left += bar->Panel(i).Width + 2;
        const int room = bar->width() - left - 7;
        ASSERT_GT(room, 100) << "the message panel has no room";
        const int wrapped = Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere;
        const QRect needed =
            bar->fontMetrics().boundingRect(QRect(0, 0, room, 10000), wrapped, text);
        EXPECT_LE(needed.height(), bar->height() - 3)
            << "\"" << text.toStdString() << "\" needs " << needed.height() << " px in "
            << bar->height();
        EXPECT_GT(bar->fontMetrics().horizontalAdvance(text), room) << "the reason fits one line";
        EXPECT_TRUE(bar->isVisible());
        EXPECT_LE(bar->mapTo(&Form(), QPoint(0, bar->height())).y(), Form().height());
        ForgetModalHandlers();
    }
}

// Each toolbar caption and status panel of the main window whose text its
// button or panel cuts: the text and the room it has.
std::vector<std::string> CutCaptionsAndPanels(TMainForm &Form)
{
    std::vector<std::string> cut;
    for (TToolbar *toolbar : Form.Toolbars())
    for (TToolbarButton *b : toolbar->findChildren<TToolbarButton *>()) {
        if (!b->isVisible() || b->Caption().isEmpty())
            continue;
        const int needed = QFontMetrics(b->font()).horizontalAdvance(PlainCaption(b->Caption()));
        if (needed > b->width() - 4)
            cut.push_back("button \"" + b->Caption().toStdString() + "\": " +
                          std::to_string(needed) + " px on " + std::to_string(b->width()));
    }
    for (int bar : {1, 2}) {
        TShellStatusBar *status = Form.StatusBar(bar);
        for (int i = 0; i + 1 < TShellStatusBar::PanelCount; ++i) {
            const TShellStatusBar::TPanel &panel = status->Panel(i);
            const int needed = status->fontMetrics().horizontalAdvance(panel.Text) + 8;
            if (!panel.Text.isEmpty() && needed > panel.Width)
                cut.push_back("status bar " + std::to_string(bar) + " panel " + std::to_string(i) +
                              " \"" + panel.Text.toStdString() + "\": " + std::to_string(needed) +
                              " px in " + std::to_string(panel.Width));
        }
    }
    return cut;
}

// Started in German at the size of a first start, and as the user turns
// the units, block skip and single step on and off: every toolbar caption
// and status panel shows its German text whole.
TEST_F(UserLanguage, GermanCaptionsAndPanelsShowWhole)
{
    StartInGerman(QSize());
    const auto expectWhole = [this](const std::string &When) {
        std::string list;
        for (const std::string &text : CutCaptionsAndPanels(Form()))
            list += "\n  " + text;
        EXPECT_TRUE(list.empty()) << When << ", cut:" << list;
    };
    expectWhole("at the start");
    // The run buttons, without captions, keep their size.
    for (const char *run : {"startbutton", "pauseButton", "stopbutton", "rewindbutton"}) {
        ASSERT_NE(ToolbarButton(run), nullptr) << run;
        EXPECT_EQ(ToolbarButton(run)->size(), QSize(30, 30)) << run;
    }
    for (const char *button : {"level2mm", "skipBlock", "progCont"}) {
        for (int turn = 0; turn < 2; ++turn) {
            ClickToolbarButton(button);
            Serve(10);
            expectWhole(std::string("after ") + button + (turn ? " twice" : " once"));
        }
    }
}

// English, German, English again: the status panels are exactly as wide as
// at the English start, not as wide as the German words needed.
TEST_F(UserLanguage, BackToEnglishGivesTheEnglishPanelWidths)
{
    Start();
    const auto widths = [this] {
        std::vector<int> all;
        for (int bar : {1, 2})
            for (int i = 0; i + 1 < TShellStatusBar::PanelCount; ++i)
                all.push_back(Form().StatusBar(bar)->Panel(i).Width);
        return all;
    };
    const std::vector<int> english = widths();
    SelectLanguage(German);
    EXPECT_NE(widths(), english) << "German words need other widths";
    SelectLanguage(0);
    EXPECT_EQ(widths(), english);
}

// English, German, English again: the bars of each row stand where they stood
// at the English start, the modal strip right after the options it follows,
// not where the wider German captions had pushed them.
TEST_F(UserLanguage, BackToEnglishPutsTheBarsBackInTheirPlaces)
{
    Start();
    const auto places = [this] {
        std::vector<QRect> all;
        for (const char *bar : {"Toolbar_output", "Toolbar_machine", "toolbar_modal", "dataInfo"})
            if (auto *w = Form().findChild<QWidget *>(bar))
                all.push_back(w->geometry());
        return all;
    };
    const std::vector<QRect> english = places();
    ASSERT_FALSE(english.empty());
    SelectLanguage(German);
    SelectLanguage(0);
    EXPECT_EQ(places(), english);
}

// In German the project file dialogs ask with a German title and filter.
TEST_F(UserLanguage, TheProjectFileDialogsReadGerman)
{
    StartInGerman();
    for (const char *item : {"Save Project...", "Open Project..."}) {
        SCOPED_TRACE(item);
        FileAnswers.push_back(""); // cancelled
        const size_t asked = FileRequests.size();
        ChooseMenu({"File", item});
        Serve();
        ASSERT_EQ(FileRequests.size(), asked + 1);
        const TFileRequest &request = FileRequests.back();
        EXPECT_EQ(request.Filter, Mess().Translate("Corvane CNC Project File (*.prj)|*.PRJ"));
        EXPECT_EQ(request.Filter.find("Project File"), std::string::npos) << request.Filter;
        EXPECT_EQ(request.Title.find("Project"), std::string::npos) << request.Title;
    }
}

// File > Open in German: the open dialog with the picture pane, every text of
// it German (its labels, buttons, tips, the pane's "Picture:", the empty
// box's "(None)"), the pane beside the file list, the whole dialog on the
// screen; the picture beside a program shows once the user picks it.
TEST_F(UserLanguage, TheProgramOpenDialogReadsGerman)
{
    StartInGerman();
    UseTheProgramsFileDialogs();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(Dir.File("programs/demo.bmp")), "BMP"));
    bool shown = false;
    WhenModal([&](QWidget &Dialog) {
        shown = true;
        auto *open = qobject_cast<TDOpenPictureDialog *>(&Dialog);
        ASSERT_NE(open, nullptr) << "a plain file dialog: "
                                 << Dialog.metaObject()->className();
        Serve(50);
        // Its texts but the user's home folder among the places beside the
        // files (a name) and the files' dates (written as the desktop writes
        // dates).
        const auto texts = [&Dialog] {
            static const QRegularExpression date("^\\d{1,2} \\S+ \\d{4} \\d\\d:\\d\\d");
            std::vector<TShownText> own;
            for (TShownText &text : ShownTexts(&Dialog))
                if (text.Text != QDir::home().dirName() && !text.Text.contains(date))
                    own.push_back(std::move(text));
            return own;
        };
        ExpectGerman("File > Open", texts());
        ExpectHotKeysApart("File > Open", &Dialog);
        ExpectWindowFits(&Dialog);
        EXPECT_EQ(open->PaintBoxText().toStdString(), "(Keines)");
        auto *label = Dialog.findChild<QLabel *>("PictureLabel");
        auto *list = Dialog.findChild<QWidget *>("listView");
        ASSERT_TRUE(label && list);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text().toStdString(), "Bild:");
        EXPECT_GT(label->mapTo(&Dialog, QPoint(0, 0)).x(), list->mapTo(&Dialog, QPoint(0, 0)).x())
            << "the picture pane is not beside the files";
        // The programs' folder opened with a double click in the file list,
        // the program clicked there: its picture shows.
        auto *files = Dialog.findChild<QListView *>("listView");
        ASSERT_TRUE(files && files->isVisible());
        // The file list fills from a thread of its own, on the real clock:
        // the wait lasts on both clocks. Now and then, on a loaded machine,
        // the list of the folder comes back empty and stays so until the
        // folder changes; a file written there and taken away again has it
        // listed anew. A name that never comes closes the dialog, so that
        // the failure does not leave it waiting.
        const auto listed = [&](const QString &Name) {
            QModelIndex at;
            const auto find = [&] {
                const QModelIndexList found =
                    files->model()->match(files->model()->index(0, 0, files->rootIndex()),
                                          Qt::DisplayRole, Name, 1, Qt::MatchFixedString);
                at = found.isEmpty() ? QModelIndex() : found.front();
                return at.isValid();
            };
            const auto waitReal = [&](int64_t Ms) {
                QElapsedTimer real;
                real.start();
                while (!WaitFor(find, 20) && real.elapsed() < Ms)
                    QThread::msleep(5);
                return at.isValid();
            };
            if (!waitReal(3000)) {
                const std::string touch = open->directory().filePath("listed.tmp").toStdString();
                std::ofstream(touch) << "\n";
                waitReal(500);
                std::filesystem::remove(touch);
                waitReal(10000);
            }
            if (at.isValid()) {
                files->scrollTo(at);
                return at;
            }
            QStringList names;
            const QModelIndex root = files->rootIndex();
            for (int row = 0; row < files->model()->rowCount(root); ++row)
                names << files->model()->index(row, 0, root).data().toString();
            ADD_FAILURE() << Name.toStdString() << " is not listed in "
                          << open->directory().path().toStdString() << ": "
                          << names.join(", ").toStdString();
            CloseByFrame(&Dialog);
            return at;
        };
        const QModelIndex folder = listed("programs");
        if (!folder.isValid())
            return;
        Click(files->viewport(), files->visualRect(folder).center());
        Serve(50);
        ExpectGerman("File > Open with a folder chosen", texts());
        Answer(Dialog, QString::fromStdString(Mess().Translate("&Open")).remove('&'));
        const QModelIndex demo = listed("demo.fnc");
        if (!demo.isValid())
            return;
        Click(files->viewport(), files->visualRect(demo).center());
        Serve(50);
        EXPECT_EQ(label->text().toStdString(), " (40x20)");
        EXPECT_TRUE(open->PaintBoxText().isEmpty());
        CloseByFrame(&Dialog);
    });
    ChooseMenu({"File", "Open..."});
    EXPECT_TRUE(WaitForModal(shown, 1000)) << "File > Open showed no dialog";
}

// The simulation control's property page and About box, from the verb menu
// of a right-click on the control in the 3D window, read German.
TEST_F(UserLanguage, TheSimulationControlsPagesReadGerman)
{
    const auto verb = [](const char *Item) {
        return [=](UserLanguage &U) {
            auto *window = dynamic_cast<TThreeDWindow *>(U.WindowTitled("3D Simulation"));
            ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
            QWidget *control = window->ControlWindow();
            ASSERT_NE(control, nullptr) << "the control did not come";
            if (!control->isVisible())
                U.Click(window->Picture());
            ASSERT_TRUE(control->isVisible());
            U.RightClick(control);
            U.PickFromPopup(U.OpenPopup(), {Item});
        };
    };
    // Each from a 3D window of its own.
    const auto open = [](UserLanguage &U) {
        if (QWidget *window = U.WindowTitled("3D Simulation"))
            U.CloseByFrame(window);
        U.Serve(50);
        U.ClickToolbarButton("3D Simulation");
    };
    const std::vector<TAsked> asked = {
        {"the simulation control's property page", open, verb("Properties")},
        {"the simulation control's About box", open, verb("About...")},
    };
    StartInGerman();
    ExpectAskedGerman(asked);
}

// The OpenGL window's options in German: a click on the material picture
// asks for the custom texture with a German title and filter.
TEST_F(UserLanguage, TheTextureIsAskedForInGerman)
{
    if (!OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    StartInGerman();
    RightClick(ToolbarButton("3D Simulation"));
    PickFromPopup(OpenPopup(), {"OpenGL enhanced 3D"});
    ASSERT_TRUE(WaitFor([this] { return WindowTitled("Milling 3D Simulation") != nullptr; }, 2000))
        << "shown: " << ShownWindows();
    bool shown = false;
    FileAnswers.push_back(""); // cancelled
    const size_t asked = FileRequests.size();
    WhenModal([&](QWidget &Setup) {
        shown = true;
        auto *picture = Setup.findChild<QLabel *>("MatImage");
        ASSERT_NE(picture, nullptr);
        Click(picture);
        Serve(10);
        CloseByFrame(&Setup);
    });
    ChooseMenu({"3D Setup", "Options"});
    ASSERT_TRUE(WaitForModal(shown, 1000)) << "the options did not open";
    ASSERT_EQ(FileRequests.size(), asked + 1) << "the picture asked for no file";
    const TFileRequest &request = FileRequests.back();
    EXPECT_EQ(request.Title, "Eigenes Texturbild w\xC3\xA4hlen");
    EXPECT_EQ(request.Filter,
              "JPEG-Bilddatei (*.jpg)|*.jpg;*.jpeg|Alle Dateien (*.*)|*.*");
}

// The 2D window's tool panel, a translated word and the tool of the run, is
// made again in each language the user switches to; back in English the
// panels are as wide as before.
TEST_F(UserLanguage, The2DWindowsToolPanelFollowsTheLanguage)
{
    Start();
    ClickToolbarButton("2D Simulation");
    auto *window = dynamic_cast<TForm2DWindow *>(WindowTitled("2D Simulation"));
    ASSERT_NE(window, nullptr) << "shown: " << ShownWindows();
    ClickToolbarButton("startbutton");
    WaitFor([&] { return window->StatusText(3) == "Tool= 4"; }, 20000);
    ASSERT_EQ(window->StatusText(3).toStdString(), "Tool= 4") << "the demo ends with tool 4";
    const std::vector<std::string> widths = StatusPanelWidthsOf(window);
    SelectLanguage(German);
    EXPECT_EQ(window->StatusText(3).toStdString(), "Werkzeug= 4");
    // Whole also in the narrowest window.
    const QSize size = window->size();
    window->resize(window->minimumWidth(), window->height());
    Serve();
    for (QLabel *label : window->statusBar()->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString() << " is cut";
    window->resize(size);
    Serve();
    SelectLanguage(0);
    EXPECT_EQ(window->StatusText(3).toStdString(), "Tool= 4");
    EXPECT_EQ(StatusPanelWidthsOf(window), widths);
}

// After a run the 3D window's menu offers the picture by its file name:
// that item reads the language in use, at the start and after each switch.
TEST_F(UserLanguage, The3DWindowsSaveAsBitmapItemReadsTheLanguage)
{
    StartInGerman();
    ClickToolbarButton("3D Simulation");
    ASSERT_NE(WindowTitled("3D Simulation"), nullptr) << "shown: " << ShownWindows();
    ClickToolbarButton("startbutton");
    const QString picture = QString::fromStdString(Dir.File("programs/demo.BM3"));
    const auto saveItem = [this] {
        ChooseMenu({"3D Viewer"});
        QString caption;
        if (QMenu *menu = OpenPopup()) {
            for (QAction *a : menu->actions())
                if (a->text().endsWith(".BM3"))
                    caption = a->text();
            menu->hide();
        }
        return caption.toStdString();
    };
    EXPECT_EQ(saveItem(), ("Als Bitmap speichern: " + picture).toStdString());
    SelectLanguage(0);
    EXPECT_EQ(saveItem(), ("Save as Bitmap: " + picture).toStdString());
    SelectLanguage(German);
    EXPECT_EQ(saveItem(), ("Als Bitmap speichern: " + picture).toStdString());
}

// The dialogs the editor and the carousel open for a font and for a
// number are the program's localised ones: in German their caption, labels
// and buttons read German, and they sit over the window that asked.
TEST_F(UserLanguage, FontAndOffsetDialogsSpeakTheLanguage)
{
    struct Case {
        const char *Name;
        std::function<void(UserLanguage &)> Open;
        QString Title;
        QStringList Texts;
    };
    const Case cases[] = {
        {"the editor's font",
         [](UserLanguage &U) { U.ChooseMenu({"Editor", "Preferences", "Font..."}); },
         "Schriftart",
         {"&Schriftart:", "Schrifts&til:", "Effekte", "&Unterstrichen", "OK", "Abbrechen"}},
        {"the carousel's Z offset",
         [](UserLanguage &U) {
             U.ClickToolbarButton("Tooling");
             QWidget *deck = U.WindowTitled("Machine Tooling");
             ASSERT_NE(deck, nullptr);
             auto *position = deck->findChild<QWidget *>("Position1");
             ASSERT_NE(position, nullptr);
             U.RightClick(position);
             U.PickFromPopup(U.OpenPopup(), {"Set Z offset for this Tool"});
         },
         "Versatz setzen",
         {"OK", "Abbrechen"}},
    };
    StartInGerman();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        bool shown = false;
        WhenModal([&](QWidget &Dialog) {
            shown = true;
            EXPECT_EQ(Dialog.windowTitle(), c.Title);
            QStringList texts;
            for (QWidget *w : Dialog.findChildren<QWidget *>()) {
                if (auto *l = qobject_cast<QLabel *>(w))
                    texts << l->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(w))
                    texts << b->text();
                else if (auto *g = qobject_cast<QGroupBox *>(w))
                    texts << g->title();
            }
            for (const QString &text : c.Texts)
                EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in "
                                                  << texts.join("|").toStdString();
            // Over the window that asked; over the main window when none did.
            const QWidget *over = Dialog.parentWidget();
            const QPoint overCentre = !over ? Form().frameGeometry().center()
                                      : over->isWindow()
                                          ? over->frameGeometry().center()
                                          : over->mapToGlobal(over->rect().center());
            EXPECT_LE((Dialog.frameGeometry().center() - overCentre).manhattanLength(), 10)
                << "it is not centred";
            ExpectWindowFits(&Dialog);
            Answer(Dialog, "Abbrechen");
        });
        c.Open(*this);
        EXPECT_TRUE(WaitForModal(shown, 1000)) << c.Name << " did not open";
    }
}

// The colour dialogs of the 2D window's graphics setup and of the Control
// Panel's readout are the program's localised one: in German, over the
// window that asked.
TEST_F(UserLanguage, ColourDialogsSpeakTheLanguage)
{
    struct Case {
        const char *Name;
        // The windows on the way, and the handlers of the dialogs before
        // the colour dialog; then what the user does to ask for a colour.
        std::function<void(UserLanguage &)> Before, Ask;
    };
    const Case cases[] = {
        {"the 2D window's graphics setup",
         [](UserLanguage &U) {
             U.ClickToolbarButton("2D Simulation");
             U.WhenModal([&U](QWidget &Setup) {
                 QAbstractButton *swatch = nullptr;
                 for (QAbstractButton *b : Setup.findChildren<QAbstractButton *>())
                     if (ReadsAs(b->text(), "Rapid Movement Colour"))
                         swatch = b;
                 ASSERT_NE(swatch, nullptr) << "no swatch";
                 U.Click(swatch);
                 U.Answer(Setup, "Cancel");
             });
         },
         [](UserLanguage &U) {
             QWidget *window = U.WindowTitled("2D Simulation");
             ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
             QWidget *picture = window->findChild<QWidget *>("PaintBox");
             ASSERT_NE(picture, nullptr);
             U.RightClick(picture, QPoint(20, 20));
             U.PickFromPopup(U.OpenPopup(), {"Setup Graphics..."});
         }},
        {"the Control Panel's readout",
         [](UserLanguage &U) {
             StartTheMachine(U);
         },
         [](UserLanguage &U) {
             auto *panel = dynamic_cast<TControlPanelStdForm *>(U.WindowTitled("Control Panel"));
             ASSERT_NE(panel, nullptr) << "shown: " << U.ShownWindows();
             U.Click(panel->ProgDisp, QPoint(5, 5), Qt::RightButton);
         }},
    };
    StartInGerman();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Before(*this);
        bool shown = false;
        WhenModal([&](QWidget &Dialog) {
            shown = true;
            EXPECT_NE(qobject_cast<QColorDialog *>(&Dialog), nullptr) << "another dialog";
            EXPECT_EQ(Dialog.windowTitle().toStdString(), "Farbe");
            QStringList texts;
            for (QWidget *w : Dialog.findChildren<QWidget *>()) {
                if (auto *l = qobject_cast<QLabel *>(w))
                    texts << l->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(w))
                    texts << b->text();
            }
            for (const char *text : {"Grund&farben:", "Benutzer&definierte Farben:", "OK",
                                     "Abbrechen"})
                EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
                    << text << " not in " << texts.join("|").toStdString();
            const QWidget *over = Dialog.parentWidget();
            ASSERT_NE(over, nullptr) << "asked by no window";
            // Centred over it, moved no further than keeps it whole on
            // the screen (the panel sits low).
            QRect expected = Dialog.frameGeometry();
            expected.moveCenter(over->isWindow() ? over->frameGeometry().center()
                                                 : over->mapToGlobal(over->rect().center()));
            const QRect room = Dialog.screen()->availableGeometry();
            expected.moveTop(std::min(expected.top(), room.bottom() - expected.height() + 1));
            expected.moveLeft(std::min(expected.left(), room.right() - expected.width() + 1));
            expected.moveTopLeft(
                {std::max(expected.left(), room.left()), std::max(expected.top(), room.top())});
            EXPECT_LE((Dialog.frameGeometry().center() - expected.center()).manhattanLength(), 10)
                << "it is not centred";
            ExpectWindowFits(&Dialog);
            Answer(Dialog, "Abbrechen");
        });
        c.Ask(*this);
        EXPECT_TRUE(WaitForModal(shown, 1000)) << c.Name << ": no colour dialog";
    }
}

// The dialogs and menus an operator meets inside the windows (a window's
// setup, a tool's data, an M code typed in, the panel's menu) read German.
TEST_F(UserLanguage, DialogsInsideTheWindowsReadGerman)
{
    using Case = TAsked;
    const auto rightClickOn = [](const char *Window, const char *Child) {
        return [=](UserLanguage &U) {
            QWidget *window = U.WindowTitled(Window);
            ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
            QWidget *target = window->findChild<QWidget *>(Child);
            ASSERT_NE(target, nullptr) << Child;
            U.RightClick(target, QPoint(10, 10));
        };
    };
    const auto panel = [](UserLanguage &U) {
        return dynamic_cast<TControlPanelStdForm *>(U.WindowTitled("Control Panel"));
    };
    const Case cases[] = {
        {"the 2D window's graphics setup",
         [](UserLanguage &U) { U.ClickToolbarButton("2D Simulation"); },
         [=](UserLanguage &U) {
             rightClickOn("2D Simulation", "PaintBox")(U);
             U.PickFromPopup(U.OpenPopup(), {"Setup Graphics..."});
         }},
        {"the 2D window's menu", nullptr, rightClickOn("2D Simulation", "PaintBox"), true},
        {"a tool's data",
         [](UserLanguage &U) { U.ClickToolbarButton("Tooling"); },
         [=](UserLanguage &U) {
             rightClickOn("Machine Tooling", "Position1")(U);
             U.PickFromPopup(U.OpenPopup(), {"Edit Tool Data"});
         }},
        {"a position of the carousel's menu", nullptr, rightClickOn("Machine Tooling", "Position1"), true},
        {"an M code typed in",
         [](UserLanguage &U) {
             StartTheMachine(U);
         },
         [=](UserLanguage &U) {
             ASSERT_NE(panel(U), nullptr);
             U.Click(panel(U)->Mcode_but);
             U.PickFromPopup(U.OpenPopup(), {"Manual M code entry"});
         }},
        {"the Control Panel's menu", nullptr,
         [=](UserLanguage &U) {
             ASSERT_NE(panel(U), nullptr);
             U.RightClick(panel(U)->MachStatusBar);
         }},
    };
    // The editor's dialogs first, from its menu (in the menu bar while the
    // editor is the active window).
    std::vector<Case> all;
    for (QStringList item : {QStringList{"Preferences", "Display Options..."},
                             QStringList{"Preferences", "Background Colour..."},
                             QStringList{"Modify", "Line Numbering..."},
                             QStringList{"Modify", "Remove Line End Token..."}}) {
        item.prepend("Editor");
        all.push_back({"the editor's " + item.join(" > ").toStdString(), nullptr,
                       [item](UserLanguage &U) { U.ChooseMenu(item); }});
    }
    // The 3D window's, from its menu while it is the active window.
    for (const char *item : {"Rapid Move Threshold...", "Surface Colour..."})
        all.push_back({std::string("the 3D window's ") + item,
                       [](UserLanguage &U) {
                           if (!U.WindowTitled("3D Simulation"))
                               U.ClickToolbarButton("3D Simulation");
                       },
                       [item](UserLanguage &U) { U.ChooseMenu({"3D Viewer", "Setup", item}); }});
    all.insert(all.end(), std::begin(cases), std::end(cases));
    StartInGerman();
    ExpectAskedGerman(all);
}

// The editor's further dialogs, from its menu and from the wizards of its
// popup, read German.
TEST_F(UserLanguage, EditorDialogsAndWizardsReadGerman)
{
    std::vector<TAsked> asked;
    for (QStringList item :
         {QStringList{"Search", "Find..."}, QStringList{"Search", "Goto Line Number..."},
          QStringList{"Modify", "Alter Feed Rates.."}, QStringList{"Modify", "Alter X Values..."},
          QStringList{"Modify", "Add Padding Token..."},
          QStringList{"Modify", "Append Line End Token..."}, QStringList{"Printer Setup..."},
          QStringList{"Print..."}}) {
        item.prepend("Editor");
        asked.push_back({"the editor's " + item.join(" > ").toStdString(), nullptr,
                         [item](UserLanguage &U) { U.ChooseMenu(item); }});
    }
    const auto popup = [](QStringList Path) {
        return [Path](UserLanguage &U) {
            TEditorForm *editor = nullptr;
            for (QMdiSubWindow *sub : U.Form().MdiArea()->subWindowList())
                if (auto *form = qobject_cast<TEditorForm *>(sub->widget()))
                    editor = form;
            ASSERT_NE(editor, nullptr);
            U.RightClick(editor->RichEdit()->viewport(), QPoint(40, 20));
            U.PickFromPopup(U.OpenPopup(), Path);
        };
    };
    for (QStringList path :
         {QStringList{"Header"}, QStringList{"Traverse", "Fast Traverse"},
          QStringList{"Interpolation", "Clockwise Arc"},
          QStringList{"Drilling Canned Cycles", "Deep Hole Peck Drilling"},
          QStringList{"Boring Canned Cycles", "Boring - Dwell"},
          QStringList{"Tapping Canned Cycles", "Tapping - Right Hand"},
          QStringList{"Cutter Compensation"}, QStringList{"Scaling Operations"},
          QStringList{"Rotation Operations"}, QStringList{"Mirror Operations", "Mirror in X"},
          QStringList{"Spindle Operations"}, QStringList{"Program Operations"},
          QStringList{"Sub Program Operations"}, QStringList{"Tool Change"}}) {
        path.prepend("Wizards");
        asked.push_back({"the editor's wizard " + path.join(" > ").toStdString(), nullptr,
                         popup(path)});
    }
    StartInGerman();
    ExpectAskedGerman(asked);
}

// The editor's Print and Printer Setup, from its menu in German: the
// program's own dialogs, read German, sit over the editor and fit; OK
// writes what the user chose to the editor's printer (the set-up's paper
// and orientation, the print's copies, collation and file, printed to),
// Cancel leaves the printer as it was.
TEST_F(UserLanguage, EditorPrintDialogsReadGermanAndSetThePrinter)
{
    StartInGerman();
    TEditorForm *editor = nullptr;
    for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TEditorForm *>(sub->widget()))
            editor = form;
    ASSERT_NE(editor, nullptr) << "shown: " << ShownWindows();
    QPrinter &printer = editor->Printer();
    // An item of a combo box picked as its user picks it: the box clicked
    // open, the arrow keys down (or up) to it, Return.
    const auto pick = [this](QComboBox *Box, const QString &Text) {
        ASSERT_NE(Box, nullptr);
        const int to = Box->findText(Text);
        ASSERT_GE(to, 0) << Text.toStdString() << " not offered";
        Click(Box);
        for (int at = Box->currentIndex(); at != to; at += to > at ? 1 : -1)
            Key(to > at ? Qt::Key_Down : Qt::Key_Up);
        Key(Qt::Key_Return);
        ASSERT_EQ(Box->currentText(), Text);
    };
    const auto expectShownOverEditor = [this, editor](QWidget &Dialog, const QString &Title) {
        EXPECT_EQ(Dialog.windowTitle(), Title);
        EXPECT_EQ(Dialog.parentWidget(), editor);
        ExpectGerman(Title.toStdString(), ShownTexts(&Dialog));
        ExpectWindowFits(&Dialog);
        const QPoint over = editor->mapToGlobal(editor->rect().center());
        EXPECT_LE((Dialog.frameGeometry().center() - over).manhattanLength(), 10)
            << "it is not centred over the editor";
    };
    struct Step {
        const char *Name;
        QStringList Menu;
        std::function<void(QWidget &)> Do; // what the user does in the dialog
    };
    const Step steps[] = {
        {"set-up confirmed", {"Editor", "Printer Setup..."},
         [&](QWidget &D) {
             expectShownOverEditor(D, "Druckereinrichtung");
             Click(D.findChild<QRadioButton *>("landscape"));
             pick(D.findChild<QComboBox *>("paperSize"), "A5");
             Answer(D, "OK");
         }},
        {"set-up cancelled", {"Editor", "Printer Setup..."},
         [&](QWidget &D) {
             Click(D.findChild<QRadioButton *>("portrait"));
             pick(D.findChild<QComboBox *>("paperSize"), "Letter");
             Answer(D, "Cancel");
         }},
        {"print confirmed", {"Editor", "Print..."},
         [&](QWidget &D) {
             expectShownOverEditor(D, "Drucken");
             auto *copies = D.findChild<QSpinBox *>("copies");
             ASSERT_NE(copies, nullptr);
             Click(copies);
             Key(Qt::Key_A, Qt::ControlModifier);
             Type("2");
             Click(D.findChild<QCheckBox *>("collate"));
             // Without a printer of the system's the file is the only choice.
             auto *toFile = D.findChild<QCheckBox *>("printToFile");
             ASSERT_NE(toFile, nullptr);
             if (!toFile->isChecked())
                 Click(toFile);
             Answer(D, "OK");
         }},
        {"print cancelled", {"Editor", "Print..."},
         [&](QWidget &D) {
             auto *copies = D.findChild<QSpinBox *>("copies");
             ASSERT_NE(copies, nullptr);
             EXPECT_EQ(copies->value(), 2) << "the copies of the last print";
             Click(copies);
             Key(Qt::Key_A, Qt::ControlModifier);
             Type("5");
             Click(D.findChild<QCheckBox *>("collate"));
             Answer(D, "Cancel");
         }},
    };
    const std::string file = Dir.File("listing.pdf");
    FileAnswers.push_back(file);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        bool shown = false;
        WhenModal([&](QWidget &Dialog) {
            shown = true;
            step.Do(Dialog);
            if (Dialog.isVisible())
                CloseByFrame(&Dialog);
        });
        ChooseMenu(step.Menu);
        ASSERT_TRUE(WaitForModal(shown, 1000)) << step.Name << " did not open";
        Serve(10);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    }
    ASSERT_EQ(FileRequests.size(), 1u) << "the file to print to is asked for once";
    EXPECT_EQ(FileRequests[0].Title, "Ausgabe in Datei");
    EXPECT_EQ(printer.outputFileName().toStdString(), file);
    EXPECT_GT(std::filesystem::file_size(file), 0u) << "nothing printed";
    EXPECT_EQ(printer.copyCount(), 2);
    EXPECT_TRUE(printer.collateCopies());
    EXPECT_TRUE(Unexpected.empty()) << Unexpected.size() << " windows nobody expected";
}

// The menus and dialogs of the tooling, offset and settings windows, and
// the Help menu's box, read German.
TEST_F(UserLanguage, ToolingOffsetSettingsAndHelpDialogsReadGerman)
{
    // A node of the tree of the window titled Window: the first of the
    // second level (a tool of the library, an offset).
    const auto node = [](UserLanguage &U, const char *Window) -> std::pair<QTreeWidget *, QRect> {
        QWidget *window = U.WindowTitled(Window);
        if (!window)
            return {nullptr, {}};
        for (QTreeWidget *tree : window->findChildren<QTreeWidget *>())
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->parent() && !(*it)->parent()->parent()) {
                    tree->scrollToItem(*it);
                    return {tree, tree->visualItemRect(*it)};
                }
        return {nullptr, {}};
    };
    const auto rightClickNode = [node](const char *Window) {
        return [=](UserLanguage &U) {
            auto [tree, at] = node(U, Window);
            ASSERT_NE(tree, nullptr) << "no node in " << Window << "; shown: " << U.ShownWindows();
            U.RightClick(tree->viewport(), at.center());
        };
    };
    const auto open = [](const char *Window, const char *Button) {
        return [=](UserLanguage &U) {
            if (!U.WindowTitled(Window))
                U.ClickToolbarButton(Button);
        };
    };
    const auto click = [](const char *Window, std::function<bool(QAbstractButton *)> Which) {
        return [=](UserLanguage &U) {
            QWidget *window = U.WindowTitled(Window);
            ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (b->isVisible() && Which(b)) {
                    U.Click(b);
                    return;
                }
            FAIL() << "no such button in " << Window;
        };
    };
    const std::vector<TAsked> asked = {
        {"the tool library's menu", open("Tooling Library", "Tool Library"),
         rightClickNode("Tooling Library"), true},
        {"the work offsets' menu", open("Work Piece Offsets", "Offsets"),
         rightClickNode("Work Piece Offsets"), true},
        {"the work offsets' circle centre", nullptr,
         click("Work Piece Offsets",
               [](QAbstractButton *B) { return ReadsAs(B->text(), "Circle Centre ?"); }),
         false, "Work Piece Offsets"},
        {"the carousel's tool offsets", open("Machine Tooling", "Tooling"),
         [](UserLanguage &U) {
             U.ChooseWindowMenu("Machine Tooling", {"Tool Offsets", "Edit ToolOffsets..."});
         }},
        {"the machine editor's new password",
         [](UserLanguage &U) {
             U.WhenModal([&U](QWidget &Dialog) {
                 U.Type("orvellan");
                 U.Answer(Dialog, "OK");
             });
             U.ThroughDialog("Change Password");
         },
         [](UserLanguage &U) { U.ChooseMenu({"Setup", "Setup Machine Parameters..."}); }},
        {"a utility's properties", [](UserLanguage &U) { U.ThroughDialog("Add..."); },
         [](UserLanguage &U) { U.ChooseMenu({"Utilities", "Configure Utilities..."}); }},
        {"the About box", nullptr, [](UserLanguage &U) { U.ChooseMenu({"Help", "About..."}); }},
        // The zero buttons show while a machine is attached and an offset
        // is chosen: the machine started, an offset clicked.
        {"a work offset's zero of X",
         [node](UserLanguage &U) {
             if (!U.WindowTitled("Control Panel")) {
                 StartTheMachine(U);
             }
             // The panel comes up over the offsets: their window to the
             // front by its title bar, as a user brings it.
             U.Serve(500);
             QWidget *offsets = U.WindowTitled("Work Piece Offsets");
             ASSERT_NE(offsets, nullptr) << "shown: " << U.ShownWindows();
             const QRect title = U.TitleBarButton(offsets, QStyle::SC_TitleBarLabel);
             ASSERT_FALSE(title.isEmpty()) << "no title bar";
             U.Click(U.Frame(offsets), title.center());
             auto [tree, at] = node(U, "Work Piece Offsets");
             ASSERT_NE(tree, nullptr) << "shown: " << U.ShownWindows();
             U.Click(tree->viewport(), at.center());
         },
         click("Work Piece Offsets", [](QAbstractButton *B) { return B->text() == "0X"; })},
    };
    StartInGerman();
    ExpectAskedGerman(asked);
}

class KeysAndCaptionsIn : public UserLanguage, public ::testing::WithParamInterface<int> {};

// The window titled Window's child Name clicked at its centre.
void ClickChild(UserLanguage &U, const char *Window, const char *Name)
{
    QWidget *window = U.WindowTitled(Window);
    ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
    QWidget *child = window->findChild<QWidget *>(Name);
    ASSERT_NE(child, nullptr) << Name << " not in " << Window;
    U.Click(child);
}

// At 1024 x 768, in English and in German: the colour dialogs, the
// utilities and a utility's properties, the carousel's details and the
// OpenGL window, each reached as its user reaches it, give no two captions
// one hot key and show every caption whole.
TEST_P(KeysAndCaptionsIn, DialogsAndWindows)
{
    const std::vector<TAsked> asked = {
        {"the 2D window's colour",
         [](UserLanguage &U) {
             U.ClickToolbarButton("2D Simulation");
             U.WhenModal([&U](QWidget &Setup) {
                 for (QAbstractButton *b : Setup.findChildren<QAbstractButton *>())
                     if (ReadsAs(b->text(), "Rapid Movement Colour")) {
                         U.Click(b);
                         break;
                     }
                 U.Answer(Setup, "Cancel");
             });
         },
         [](UserLanguage &U) {
             QWidget *window = U.WindowTitled("2D Simulation");
             ASSERT_NE(window, nullptr) << "shown: " << U.ShownWindows();
             U.RightClick(window->findChild<QWidget *>("PaintBox"), QPoint(20, 20));
             U.PickFromPopup(U.OpenPopup(), {"Setup Graphics..."});
         }},
        {"the readout's colour", [](UserLanguage &U) { StartTheMachine(U); },
         [](UserLanguage &U) {
             auto *panel = dynamic_cast<TControlPanelStdForm *>(U.WindowTitled("Control Panel"));
             ASSERT_NE(panel, nullptr) << "shown: " << U.ShownWindows();
             U.Click(panel->ProgDisp, QPoint(5, 5), Qt::RightButton);
         }},
        {"the utilities", nullptr,
         [](UserLanguage &U) { U.ChooseMenu({"Utilities", "Configure Utilities..."}); }},
        {"a utility's properties", [](UserLanguage &U) { U.ThroughDialog("Add..."); },
         [](UserLanguage &U) { U.ChooseMenu({"Utilities", "Configure Utilities..."}); }},
        {"the carousel's details", [](UserLanguage &U) { U.ClickToolbarButton("Tooling"); },
         [](UserLanguage &U) {
             ClickChild(U, "Machine Tooling", "Position1");
             ClickChild(U, "Machine Tooling", "Details");
         },
         false, "Machine Tooling"},
        {"the OpenGL window", nullptr,
         [](UserLanguage &U) {
             U.RightClick(U.ToolbarButton("3D Simulation"));
             U.PickFromPopup(U.OpenPopup(), {"OpenGL enhanced 3D"});
             U.Serve(100);
         },
         false, "Milling 3D Simulation"},
    };
    StartIn(GetParam(), {1024, 768});
    ExpectAsked(asked, [this](const std::string &Name, QWidget &Shown) {
        ExpectKeysApartAndCaptionsWhole(Name, &Shown);
    });
}

// The main window at 1024 x 768 after a run of the demo (the 2D window
// that showed it closed again): the modal values it shows, its buttons
// and panels are whole, their hot keys apart.
TEST_P(KeysAndCaptionsIn, TheMainWindowAfterARun)
{
    StartIn(GetParam(), {1024, 768});
    ClickToolbarButton("2D Simulation");
    auto *window = dynamic_cast<TForm2DWindow *>(WindowTitled("2D Simulation"));
    ASSERT_NE(window, nullptr) << "shown: " << ShownWindows();
    ClickToolbarButton("startbutton");
    WaitFor([&] { return window->StatusText(3).endsWith("= 4"); }, 20000);
    ASSERT_TRUE(window->StatusText(3).endsWith("= 4")) << "the demo ends with tool 4";
    CloseByFrame(window);
    Serve(100);
    ExpectKeysApartAndCaptionsWhole("the main window", &Form());
}

// The drilling wizard's sketch: the level's name and the words' letters
// each in a room of its own, whole inside the picture.
TEST_P(KeysAndCaptionsIn, TheDrillingWizardsSketchKeepsItsTextsApart)
{
    StartIn(GetParam(), {1024, 768});
    TEditorForm *editor = nullptr;
    for (QMdiSubWindow *sub : Form().MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TEditorForm *>(sub->widget()))
            editor = form;
    ASSERT_NE(editor, nullptr);
    bool shown = false;
    WhenModal([&](QWidget &Dialog) {
        shown = true;
        auto *wizard = qobject_cast<TMillWizForm *>(&Dialog);
        ASSERT_NE(wizard, nullptr) << "another dialog";
        ExpectKeysApartAndCaptionsWhole("the drilling wizard", wizard);
        const std::vector<TMillWizForm::TSketchText> &texts = wizard->SketchTexts();
        const QRect picture = wizard->Image->rect();
        QStringList shownTexts;
        for (size_t i = 0; i < texts.size(); ++i) {
            shownTexts << texts[i].Text;
            EXPECT_TRUE(picture.contains(texts[i].Box))
                << texts[i].Text.toStdString() << " leaves the picture";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(texts[i].Box.intersects(texts[j].Box))
                    << texts[i].Text.toStdString() << " overlaps " << texts[j].Text.toStdString();
        }
        for (const QString &text : {QString("Z"), QString("R"), QTr("Intial Level")})
            EXPECT_TRUE(shownTexts.contains(text))
                << text.toStdString() << " not in " << shownTexts.join("|").toStdString();
        CloseByFrame(&Dialog);
    });
    RightClick(editor->RichEdit()->viewport(), QPoint(40, 20));
    PickFromPopup(OpenPopup(), {"Wizards", "Drilling Canned Cycles", "Deep Hole Peck Drilling"});
    EXPECT_TRUE(WaitForModal(shown, 1000)) << "the wizard did not open";
}

INSTANTIATE_TEST_SUITE_P(Tarnwick, KeysAndCaptionsIn, ::testing::Values(0, German),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             return std::string(Info.param == German ? "German" : "English");
                         });

// Whether a window's captions are checked whole. One waits for a layout
// from its texts: the Fanuc 0M keypad's faces (the key names of the
// machine's table) need more than its 32 px keys hold even at 5 pt, in
// English as in German.
bool CaptionsChecked(const TUserWindow &Window)
{
    return Window.Name != "Fanuc OM";
}

class EveryWindowInGerman : public UserLanguage,
                            public ::testing::WithParamInterface<TUserWindow> {};

TEST_P(EveryWindowInGerman, ReadsGerman)
{
    const TUserWindow &window = GetParam();
    if (window.NeedsOpenGL && !OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    if (window.Prepare)
        window.Prepare(*this);
    StartInGerman({1024, 768});
    bool visited = false;
    window.Visit(*this, [&](QWidget &Shown) {
        visited = true;
        ExpectGerman(window.Name, ShownTexts(&Shown));
        ExpectHotKeysApart(window.Name, &Shown);
        if (CaptionsChecked(window))
            ExpectCaptionsWhole(window.Name, &Shown);
    });
    EXPECT_TRUE(visited) << window.Name << " was not reached in German";
}

// The texts of a window that hold a word, as "where: text", sorted, for
// comparing (numbers a window shows may change meanwhile).
std::vector<std::string> TextsOf(QWidget *Window)
{
    static const QRegularExpression word("[A-Za-z]{2}");
    std::vector<std::string> texts;
    for (const TShownText &text : ShownTexts(Window))
        if (text.Text.contains(word))
            texts.push_back(text.Where + ": " + text.Text.toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// What Now holds that Before did not, and the other way round.
std::string Differences(const std::vector<std::string> &Before, const std::vector<std::string> &Now)
{
    std::vector<std::string> gone, come;
    std::set_difference(Before.begin(), Before.end(), Now.begin(), Now.end(),
                        std::back_inserter(gone));
    std::set_difference(Now.begin(), Now.end(), Before.begin(), Before.end(),
                        std::back_inserter(come));
    std::string text;
    for (const std::string &t : gone)
        text += "\n  was: " + t;
    for (const std::string &t : come)
        text += "\n  now: " + t;
    return text;
}

// A window open while the user switches to German and back: it reads
// German, then exactly its English texts again (texts the window makes from
// a translated part and a value are made again in the new language), its
// status panels as wide as before. A
// modal window keeps the main window's menu out of reach: it is opened
// again after each switch instead.
class EveryWindowSwitched : public UserLanguage,
                            public ::testing::WithParamInterface<TUserWindow> {};

TEST_P(EveryWindowSwitched, ReadsGermanAndBackEnglish)
{
    const TUserWindow &window = GetParam();
    if (window.NeedsOpenGL && !OpenGLAvailable())
        GTEST_SKIP() << "needs OpenGL: run under scripts/with-xvfb.sh";
    if (window.Prepare)
        window.Prepare(*this);
    Start();
    bool modal = false;
    std::vector<std::string> english, englishWidths;
    window.Visit(*this, [&](QWidget &Shown) {
        english = TextsOf(&Shown);
        ExpectHotKeysApart(window.Name + " in English", &Shown);
        if (CaptionsChecked(window))
            ExpectCaptionsWhole(window.Name + " in English", &Shown);
        englishWidths = StatusPanelWidthsOf(&Shown);
        if ((modal = QApplication::activeModalWidget() || QApplication::activePopupWidget()))
            return;
        SelectLanguage(German);
        ExpectGerman(window.Name + " switched", ShownTexts(&Shown));
        SelectLanguage(0);
        const std::vector<std::string> back = TextsOf(&Shown);
        EXPECT_EQ(back, english) << window.Name << " after the switch back:"
                                 << Differences(english, back);
        EXPECT_EQ(StatusPanelWidthsOf(&Shown), englishWidths) << window.Name << "'s status bar";
    });
    if (!modal)
        return;
    SelectLanguage(German);
    window.Visit(*this, [&](QWidget &Shown) {
        ExpectGerman(window.Name + " after the switch", ShownTexts(&Shown));
    });
    SelectLanguage(0);
    window.Visit(*this, [&](QWidget &Shown) {
        const std::vector<std::string> back = TextsOf(&Shown);
        EXPECT_EQ(back, english) << window.Name << " after the switch back:"
                                 << Differences(english, back);
        EXPECT_EQ(StatusPanelWidthsOf(&Shown), englishWidths) << window.Name << "'s status bar";
    });
}

TEST_F(UserLanguage, TheMainWindowSwitchesToGermanAndBack)
{
    Start();
    const std::vector<std::string> english = TextsOf(&Form());
    SelectLanguage(German);
    ExpectGerman("The main window switched", ShownTexts(&Form()));
    SelectLanguage(0);
    const std::vector<std::string> back = TextsOf(&Form());
    EXPECT_EQ(back, english) << "after the switch back:" << Differences(english, back);
}

std::string TestName(const ::testing::TestParamInfo<TUserWindow> &Info)
{
    std::string name;
    for (char c : Info.param.Name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tarnwick, EveryWindowInGerman, ::testing::ValuesIn(UserWindows()),
                         TestName);
INSTANTIATE_TEST_SUITE_P(Tarnwick, EveryWindowSwitched, ::testing::ValuesIn(UserWindows()),
                         TestName);

} // namespace
} // namespace orv::test
