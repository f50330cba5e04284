#pragma once
// The NC editor window: the operator writes, opens, saves, searches and
// prints NC programs here, with the address words coloured, the Modify and
// Preferences commands, the syntax check, the code help and the block
// wizard. It is the window behind the editor source (TEditorWindow): the
// source reads the lines, marks the running line and locks the text during
// a run. The Editor menu sits in the window's own menu bar until a main
// window takes it over (EditorMenu, menu groups 2, 5 and 10).

#include "engine/form/EditorWindow.h"
#include "shell/ColourFormat.h"
#include "components/widestrings/ProgramFileText.h"
#include "shell/WizardText.h"

#include <map>

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>

class QMenu;
class QAction;
class QLabel;
class QPrinter;

namespace orv {

class TRichEditW;
class TTimer;

// Property of the menu actions that names their merge group.
constexpr const char *MenuGroupProperty = "MenuGroup";

class TEditorForm : public QMainWindow, public TEditorWindow {
    Q_OBJECT
public:
    explicit TEditorForm(QWidget *Parent = nullptr);
    ~TEditorForm() override;

    // --- What the editor source uses ---
    int TextLength() const override;
    int LineCount() const override;
    int LineStart(int Line) const override;
    int LineOfChar(int Position) const override;
    std::string LineText(int Line) const override;
    int LineLength(int Line) const override;
    int SelStart() const override;
    int SelLength() const override;
    void Select(int Start, int Length) override;
    // The view moves by a page, the line near its top, only when the line
    // leaves it (with the few lines after it that show what comes next).
    void ShowRunLine(int Start, int Length) override;
    void SetCaretLine(int Line) override;
    bool TextHasFocus() const override;
    void ReleaseTextFocus() override;

    // Clears text and name.
    void NewFile() override;
    // Reads the file first; a failure (message 37) keeps the text, the name
    // and the modified flag. False for a missing file (no message).
    bool LoadFromFile(const std::string &FileName) override;
    // Writes the text to the current name; a failure shows message 6 and
    // keeps the modified flag.
    void SaveFile() override;
    // Asks for a name; Cancel changes nothing (FileName comes back empty).
    void SaveFileAs(std::string &FileName) override;
    // "Save alterations?" (message 39) when the text is modified.
    bool CheckSaveChanges(bool AllowCancel) override;

    void SetMenuEnabled(bool Enabled) override;
    void SetReadOnly(bool ReadOnly) override;
    void SetUnits(TUnits Units) override;
    void SetBillet(const TBilletSize &Billet) override;
    void SetMachineName(const std::string &Name) override;
    void SetToolCount(int Count) override { FToolCount = Count; }
    void SetToolingFile(const std::string &FileName) override { FToolingFile = FileName; }
    void UpdateWizard() override;
    void SetOnHiliteOutput(THiliteEvent Event) override { OnHiliteOutput = std::move(Event); }
    void SetOnEditorChange(std::function<void(TObject *)> Event) override
    {
        OnEditorChange = std::move(Event);
    }
    void SetLineSelectChanged(TLineChangeNotifyEvent Event) override
    {
        LineSelectChanged = std::move(Event);
    }
    TBounds Bounds() const override;
    void SetBounds(const TBounds &Bounds) override;
    void ShowWindow() override;
    std::unique_ptr<TExpandedView> CreateExpandedView() override;

    // --- The window ---
    TRichEditW *RichEdit() const { return FRichEdit; }
    // The Editor menu, for a main window that merges it into its own bar.
    QMenu *EditorMenu() const { return FEditorMenu; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    const std::string &FileName() const { return FFileName; }
    std::string StatusText() const;
    const TEditorFormat &Format() const { return FFormat; }
    TEditorFormat &Format() { return FFormat; }
    TTokenColours &Colours() { return FColours; }
    const std::string &CurrentPadding() const { return FCurrentPadding; }
    bool Formatting() const { return FFormat.Formatting; }
    TUnits Units() const { return FUnits; }
    const std::string &MachineName() const { return FMachineName; }
    const TBilletSize &Billet() const { return FBillet; }
    int ToolCount() const { return FToolCount; }
    const std::string &ToolingFile() const { return FToolingFile; }
    // The action of a menu item by its name ("Searchfor1", "CheckSyntax1").
    QAction *MenuAction(const std::string &Name) const;

    // Commands (menu items and keys).
    void Find();
    void FindNext();
    void GotoLineNumber();
    void Print();
    void PrinterSetup();
    QPrinter &Printer();
    void CheckSyntax();
    // F1 in the text; Ctrl held asks for the code under the caret.
    void CodeHelp(bool Ctrl);
    // Help on a code (the wizard's "Help" and F1).
    void HelpOnCode(const std::string &Letter, const std::string &Code);
    void AlterValues(int Tag);
    void ChangeCase(bool Upper);
    // FromMenu asks for the padding; otherwise the current padding is added.
    void AddPadding(bool FromMenu, bool Remove);
    void AppendLineEndToken();
    void RemoveLineEndToken();
    void LineNumbering();
    void ChooseFont();
    void LoadFormat();
    void SaveFormat();
    void ToggleColourFormat();
    void BackgroundColour();
    void DisplayOptions();
    void HiLight(char Letter);
    void ShowNormal();
    void UpdateFormat();
    // The close query when the program ends: "Save alterations?" with Yes,
    // No and Cancel for a modified text (Yes on an unnamed one asks for its
    // name). True when the window may go; Cancel, or a cancelled Save As,
    // keeps it.
    bool CloseQuery();
    // The text goes without another question (its close query said so).
    void ForgetChanges();
    // Files dropped on the window.
    void FilesDropped(const QStringList &Files);
    // Opens the block wizard for a menu tag (0: alter the caret's block).
    void WizardMenuClick(int Tag);
    void InsertHeaderFooter(bool Footer);

    // Colouring (also used by the commands).
    void ResetFormatting();
    void ColourWholeText();
    // True while a loaded text is still being coloured between turns of
    // the event loop; LoadPending while it still comes in or is coloured.
    bool ColouringPending() const { return FColourNext >= 0; }
    bool LoadPending() const { return FBackground; }

    // Events.
    THiliteEvent OnHiliteOutput;
    std::function<void(TObject *Sender)> OnEditorChange;
    TLineChangeNotifyEvent LineSelectChanged;

protected:
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormCreate();
    void FormDestroy();
    QWidget *Frame() const;
    void BuildMenus();
    void BuildPopup();
    void BuildWizardMenu();
    void UpdatePopup();
    void UpdateEditMenu();
    void UpdateCaption();
    void UpdateStatus();
    void ShowCaretPlace();
    void SetStatus(const std::string &Text);
    void TextChanged();
    bool KeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    // The popup at a point of the screen, its items enabled as they apply.
    void ShowPopup(const QPoint &Global);
    void ShowingHighlight(bool Shown);
    void LoadFormatSettings();
    void SaveFormatSettings();
    void SetupHelp();
    std::string ChooseFormatFile(bool Save) const;
    bool WriteFile(const std::string &FileName);
    // The file's bytes of the text shown; false (the refusal shown) when an
    // 8-bit file cannot hold a character of it.
    bool FileBytes(const std::string &FileName, std::string &Bytes) const;

    // The text of a running program changes by no command, as it takes no
    // typing: true (the box shown, naming what waits) while a run locks it.
    bool RefusedWhileRunning();
    bool TextLocked() const;

    // Line range and taken lines of the rewriting commands.
    struct TRange {
        int First = 0;
        int Last = 0;
    };
    TRange CommandRange() const;
    TLines TakeLines();
    void PutLines(const TLines &Lines);
    void WriteBlockEdit(const TWizardEdit &Edit);
    TLines AllLines() const;
    void InsertLinesAtCaret(const TLines &Lines);
    int FTakeFirst = 0;
    int FTakeLast = -1;

    TRichEditW *FRichEdit = nullptr;
    QLabel *FStatus = nullptr;
    QMenu *FEditorMenu = nullptr;
    QMenu *FHiLightMenu = nullptr;
    QMenu *FPopupMenu = nullptr;
    QMenu *FWizardMenu = nullptr;
    QAction *FWizardAlter = nullptr;
    std::map<std::string, QAction *> FActions;

    std::string FFileName;
    TProgramLayout FLayout; // the line breaks of the file, written back on save
    // How the file is stored (a mark and its encoding), written back on save
    // so that the shop's other editors read it as before.
    TProgramEncoding FEncoding = TProgramEncoding::EightBit;
    std::string FSaveFolder;
    std::unique_ptr<QPrinter> FPrinter;
    std::string FFormatFile;
    std::string FHelpFile;
    std::string FHelpReference;
    std::string FRememberedHelpFile;
    int FHelpContext = 3010;
    int FLineCount = 0;
    bool FBulkUpdate = false;
    bool FHighlightShown = false; // "Hi Light" coloured letters now
    bool FMenuUnlocked = true;    // a run locks the Editor menu
    bool FBusy = false;
    int FFindStart = 0;
    std::string FFindText;
    TEditorFormat FFormat;
    TTokenColours FColours;
    std::string FCurrentPadding;
    int FFontStyle = 0;

    TUnits FUnits = Metric;
    TBilletSize FBillet;
    std::string FMachineName;
    int FToolCount = 0;
    std::string FToolingFile;
    TWizardModel FWizard;

    // The colours are the text control's colour layer: a line is marked
    // coloured (by the token table and padding of the last pass) and with
    // the letters highlighted in it, and shown in the colours its text has.
    // A loaded text longer than a window goes in between turns of the
    // event loop, undo off meanwhile: the first lines at once, coloured as
    // the whole-text pass colours them, the rest in slices of about
    // SliceMs, each line coloured as it goes in. A reader that needs the
    // whole text puts the rest in plain; those lines are coloured in
    // slices where they stand. What the user types meanwhile goes in at
    // once, and is one step undo takes back once the text is in.
    void ColourLoadedText();
    void ColourSlice();
    // Count more lines coloured or put in.
    void ColourLines(int Count);
    // Count more lines put in, coloured while the colouring goes on.
    void TakeInLines(int Count);
    // Escape: the lines not yet coloured stay plain (the text still comes).
    void StopColouring();
    void StopColouringHere();
    // Before what needs the whole text and undo (undo, redo, the commands):
    // the text comes in and is coloured first.
    void FinishBackgroundColouring();
    // The whole text in, the lines not yet coloured left plain.
    void EndBackgroundColouring();
    // A new text: the lines still to come are forgotten.
    void DropBackgroundWork();
    void EndBackgroundWork();
    bool FBackground = false; // lines still to come or to colour; undo off
    int FColourNext = -1; // the next line to colour in the background
    int FColourSliceLines = 0;
    std::vector<std::pair<char, TTokenFormat>> FActiveTokens;
    std::string FLayerPadding; // the padding of the last colouring pass
    std::unique_ptr<TTimer> FColourTimer;
};

} // namespace orv
