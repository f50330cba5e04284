/*
 * Runs an NC program from a stack of editor windows, one per sub-program level, with window 0
 * holding the main program. ReadLine moves each window's RunCharPos and RunLine forward line by
 * line. NoteRead folds every line passed into a hash in the window's ReadText, so that
 * ChangedWhereRead can tell whether a held run's text was edited at or before where it read.
 * SetCycleState locks the windows while running and drops the per-run caches kept by RunTextLength
 * and ReadLine. PushLevel and PopLevel grow and shrink the window vector. A closed window whose
 * CheckSaveChanges(false) returns false moves to FUnsaved and is asked again at the next Rewind or
 * PopLevel.
 */
#include "engine/form/EditorInput.h"

#include "platform/NumberText.h"
#include "platform/Paths.h"

namespace orv {

namespace {
constexpr int FlashPhaseMs = 250;
// Phase 0 is set by FlashLine and each timer tick adds one: odd phases deselect and even ones
// select. The tick that reaches 5 stops the timer, so the line ends selected after four ticks,
// about one second.
constexpr int FlashPhases = 5; // selected, off, on, off, on
} // namespace

TEditorInput::TEditorInput(TComponent *Owner, TWindowFactory Factory)
    : TBasicInput(Owner), FFactory(std::move(Factory))
{
    OpenDialog.Filter = "Fanuc Miller File (*.fnc)|*.FNC|All Files (*.*)|*.*";
    OpenDialog.DefaultExt = "FNC";
    OpenDialog.Title = "Open CNC File";
    // Window 0 is made before Expanded, because Expanded is created from it.
    FEditors.push_back(MakeEditor());
    Expanded = FEditors[0]->CreateExpandedView();
    FFlashTimer.SetInterval(FlashPhaseMs);
    FFlashTimer.OnTimer = [this] { FlashStep(); };
}

// The timer stops first so no FlashStep reaches windows being destroyed. Expanded is released
// before window 0, which made it. The results of CheckSaveChanges are not used here.
TEditorInput::~TEditorInput()
{
    FFlashTimer.SetEnabled(false);
    Expanded.reset();
    for (auto &editor : FEditors)
        editor->CheckSaveChanges(false);
    FEditors.clear();
    for (auto &editor : FUnsaved)
        editor->CheckSaveChanges(false);
    FUnsaved.clear();
}

void TEditorInput::CloseWindow(std::unique_ptr<TEditorWindow> Window)
{
    // Unless CheckSaveChanges(false) returns false, the window is destroyed when Window goes out
    // of scope; otherwise FUnsaved takes ownership.
    if (!Window->CheckSaveChanges(false))
        FUnsaved.push_back(std::move(Window));
}

void TEditorInput::AskUnsavedAgain()
{
    // The list is moved out first because CloseWindow pushes windows back into FUnsaved; clear()
    // leaves the moved-from vector surely empty.
    std::vector<std::unique_ptr<TEditorWindow>> asked = std::move(FUnsaved);
    FUnsaved.clear();
    for (auto &editor : asked)
        CloseWindow(std::move(editor));
}

std::unique_ptr<TEditorWindow> TEditorInput::MakeEditor()
{
    std::unique_ptr<TEditorWindow> editor = FFactory();
    editor->SetOnHiliteOutput(FHilite);
    // An edit made while not running marks the held run for ChangedWhereRead.
    editor->SetOnEditorChange([this](TObject *Sender) {
        if (CycleState() != csRunning)
            FEditedWhileHeld = true;
        if (OnChange)
            OnChange(Sender);
    });
    // The current size is the new window's level, because every caller appends it to FEditors
    // next. For example, the constructor gives level 0, and PushLevel(0) with one window gives
    // level 1.
    editor->SetLineSelectChanged(LineSelectOf((int)FEditors.size()));
    editor->SetUnits(FUnits);
    editor->SetBillet(FBillet);
    editor->SetMachineName(FMachineName);
    editor->SetToolCount(FToolCount);
    editor->SetToolingFile(FToolingFile);
    editor->ShowWindow();
    return editor;
}

void TEditorInput::SetOnHiliteOutput(THiliteEvent Event)
{
    FHilite = Event;
    CurrentEditor().SetOnHiliteOutput(std::move(Event));
}

void TEditorInput::SetCycleState(TCycleState State)
{
    // The run is held: what it reads next is kept as the window shows it now.
    if (State != csRunning && CycleState() == csRunning && FReadStarted)
        for (auto &editor : FEditors)
            NoteNextLine(*editor);
    if (State == csRunning)
        FEditedWhileHeld = false;
    TBasicInput::SetCycleState(State);
    // A paused or stopped run leaves the text to the operator.
    ForgetRunText();
    for (auto &editor : FEditors) {
        editor->SetMenuEnabled(State != csRunning);
        editor->SetReadOnly(State == csRunning);
    }
}

namespace {

// FNV-1a over the line's bytes and its break.
uint64_t HashLine(uint64_t Hash, const std::string &Line)
{
    constexpr uint64_t Prime = 1099511628211u;
    for (unsigned char c : Line)
        Hash = (Hash ^ c) * Prime;
    return (Hash ^ uint64_t('\n')) * Prime;
}

bool HasLineAt(const TEditorWindow &Window, int Position)
{
    // Position equal to TextLength still counts as a line: the empty line after a final break.
    return Position >= 0 && Position <= Window.TextLength();
}

} // namespace

// Read on line by line, or jumped forward (the caret's line, a GOTO): the
// lines passed over count as read, for where the run's lines stand depends
// on them. A line before the end of what was read (a loop that goes round
// again) adds nothing.
void TEditorInput::NoteRead(TEditorWindow &Window, int Start, const std::string &Text, int Length,
                            bool Whole)
{
    // Once Known is false it stays false until ReadText is reset by NewFile, LoadFile or Rewind.
    TEditorWindow::TReadText &read = Window.ReadText;
    if (!read.Known || Start < read.End)
        return;
    if (!Whole) {
        read.Known = false;
        return;
    }
    // Example: with End at 0 and lines "G0" and "X1", Start 6 hashes "G0" (End 3), then "X1" (End
    // 6), and then the line read. A Start inside a line overshoots and makes the record unknown.
    if (Start > read.End) {
        const int lines = Window.LineCount();
        for (int line = Window.LineOfChar(read.End); read.End < Start && line < lines; ++line) {
            const std::string passed = Window.LineText(line);
            read.Hash = HashLine(read.Hash, passed);
            read.End += Window.LineLength(line) + 1;
        }
        if (read.End != Start) {
            read.Known = false;
            return;
        }
    }
    read.Hash = HashLine(read.Hash, Text);
    read.End += Length + 1;
}

void TEditorInput::NoteNextLine(TEditorWindow &Window)
{
    // Whether a line exists at End, and its text, so that an edit of the line to be read next is
    // also caught.
    TEditorWindow::TReadText &read = Window.ReadText;
    read.NextShown = HasLineAt(Window, read.End);
    read.Next = read.NextShown ? Window.LineText(Window.LineOfChar(read.End)) : std::string();
}

bool TEditorInput::ReadTextDiffers(const TEditorWindow &Window)
{
    const TEditorWindow::TReadText &read = Window.ReadText;
    if (!read.Known)
        return true;
    // The whole prefix up to End is rehashed from the default seed. A line above that grew by one
    // character makes position pass End, which counts as a difference.
    uint64_t hash = TEditorWindow::TReadText().Hash;
    int position = 0;
    const int lines = Window.LineCount();
    for (int line = 0; position < read.End; ++line) {
        if (line >= lines)
            return true;
        hash = HashLine(hash, Window.LineText(line));
        position += Window.LineLength(line) + 1;
    }
    if (position != read.End || hash != read.Hash)
        return true;
    const bool shown = HasLineAt(Window, read.End);
    if (shown != read.NextShown)
        return true;
    return shown && Window.LineText(Window.LineOfChar(read.End)) != read.Next;
}

bool TEditorInput::ChangedWhereRead() const
{
    // This is false until the run has read a line and the text changed while it was held.
    if (!FEditedWhileHeld || !FReadStarted)
        return false;
    for (const auto &editor : FEditors)
        if (ReadTextDiffers(*editor))
            return true;
    return false;
}

void TEditorInput::SetLineSelectChanged(TLineChangeNotifyEvent Event)
{
    TBasicInput::SetLineSelectChanged(std::move(Event));
    CurrentEditor().SetLineSelectChanged(LineSelectOf(FCurrent));
}

TLineChangeNotifyEvent TEditorInput::LineSelectOf(int Level)
{
    // Level is captured by value, so each window reports its own level whatever FCurrent is later.
    return [this, Level](TObject *Sender, int Line) {
        FSelectedLevel = Level;
        if (OnLineSelectChanged)
            OnLineSelectChanged(Sender, Line);
    };
}

void TEditorInput::NewFile()
{
    ForgetRunText();
    TEditorWindow &editor = CurrentEditor();
    editor.NewFile();
    editor.RunCharPos = 0;
    editor.RunLine = 0;
    editor.ReadText = TEditorWindow::TReadText();
}

bool TEditorInput::LoadFile(std::string &FileName)
{
    ForgetRunText(); // a sub-program loads while the run goes on
    TEditorWindow &editor = CurrentEditor();
    bool loaded = false;
    if (!ExtractFileName(NormalisePath(FileName)).empty()) {
        // An ".XNC" name returns false before the run positions are reset. In every other case the
        // run positions are reset even when loading fails.
        if (UpperCase(ExtractFileExt(FileName)) == ".XNC")
            return false;
        loaded = editor.LoadFromFile(FileName);
    } else {
        OpenDialog.InitialDir = ExtractFilePath(NormalisePath(FileName));
        if (ExecuteOpenDialog(FileName))
            loaded = editor.LoadFromFile(FileName);
    }
    editor.RunCharPos = 0;
    editor.RunLine = 0;
    editor.ReadText = TEditorWindow::TReadText();
    return loaded;
}

void TEditorInput::SaveFile() { CurrentEditor().SaveFile(); }

void TEditorInput::SaveFileAs(std::string &FileName) { CurrentEditor().SaveFileAs(FileName); }

void TEditorInput::Rewind()
{
    // The unsaved windows are asked first, so a window closed below is asked only once. Window 0
    // is always kept.
    AskUnsavedAgain();
    while (FEditors.size() > 1) {
        std::unique_ptr<TEditorWindow> window = std::move(FEditors.back());
        FEditors.pop_back();
        CloseWindow(std::move(window));
    }
    FCurrent = 0;
    FLevelIndex = 0;
    FSelectedLevel = 0;
    TEditorWindow &editor = *FEditors[0];
    editor.RunCharPos = 0;
    editor.RunLine = 0;
    // Putting the caret at the start makes CaretStartLine return 0, so the next run reads from the
    // top.
    editor.Select(0, 0);
    editor.ReadText = TEditorWindow::TReadText();
    FReadStarted = false;
    FEditedWhileHeld = false;
}

int TEditorInput::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    // When the level has no window of its own, the last window is used.
    FCurrent = std::min(FLevelIndex, (int)FEditors.size() - 1);
    TEditorWindow &editor = CurrentEditor();
    const bool nested = FLevelIndex > 0;
    Level = FLevelIndex;
    const int textLength = RunTextLength(editor);
    // An empty main program has no line at all, so its first read ends it.
    if (editor.RunCharPos < 0 || editor.RunCharPos > textLength || (!nested && textLength == 0)) {
        // A RunCharPos of -1 marks the level as read out, so every later read ends again until a
        // rewind.
        editor.RunCharPos = -1;
        LineNumber = editor.RunLine;
        Line.clear();
        return nested ? EndOfLevel : EndOfMainProgram;
    }
    editor.RunLine += 1;
    // The operator starts the program from the line the caret is on.
    if (const int caretLine = CaretStartLine(); caretLine > 0) {
        editor.RunLine = caretLine;
        editor.RunCharPos = editor.LineStart(caretLine - 1);
    }
    FReadStarted = true;
    LineNumber = editor.RunLine;
    const int start = editor.RunCharPos;
    // Line after line while running: the line that follows the one read is
    // known without a search of the text.
    const bool known = editor.RunLineAt == start && editor.RunLineIndex >= 0;
    const int line = known ? editor.RunLineIndex : editor.LineOfChar(start);
    const bool lineStart = known || editor.LineStart(line) == start;
    Line = lineStart ? editor.LineText(line) : std::string();
    // A line that holds only a NUL character is treated as not whole, and so is a start inside a
    // line. Both reach NoteRead with whole false.
    const bool whole = lineStart && !(Line.size() == 1 && Line[0] == '\0');
    if (!whole)
        Line.clear();
    // Positions count the window's characters, whatever bytes the line's
    // text takes (a CJK comment of a marked file is UTF-8): the next line
    // starts after this one's characters and its break.
    const int length = lineStart ? editor.LineLength(line) : 0;
    NoteRead(editor, start, Line, length, whole);
    // Example: start 10 with a line of 5 characters puts the next read at 16. A nested level ends
    // at once past the text, while the main program ends on the following read.
    editor.RunCharPos = start + length + 1;
    if (nested && editor.RunCharPos > textLength)
        editor.RunCharPos = -1;
    const bool remember = whole && CycleState() == csRunning;
    editor.RunLineAt = remember ? editor.RunCharPos : -1;
    editor.RunLineIndex = remember ? line + 1 : -1;
    return start;
}

int TEditorInput::CaretStartLine() const
{
    // This applies only before the first read of the main level.
    if (FLevelIndex > 0 || FReadStarted || !StartAtCaret || FEditors.empty())
        return 0;
    const TEditorWindow &editor = *FEditors[0];
    if (editor.SelStart() == 0 || editor.SelLength() != 0)
        return 0;
    const int line = editor.LineOfChar(editor.SelStart());
    // Example: a caret in line index 4 returns 5, and ReadLine reads from LineStart(4). It returns
    // 0 when the run already stands at that line's start.
    return editor.LineStart(line) != editor.RunCharPos ? line + 1 : 0;
}

int TEditorInput::RunTextLength(TEditorWindow &Window) const
{
    // The text is read-only while running, so its length is asked once. A value of -1 (set by
    // ForgetRunText) means it has not been asked yet.
    if (CycleState() != csRunning)
        return Window.TextLength();
    if (Window.RunTextLength < 0)
        Window.RunTextLength = Window.TextLength();
    return Window.RunTextLength;
}

void TEditorInput::ForgetRunText()
{
    for (auto &editor : FEditors) {
        editor->RunLineAt = -1;
        editor->RunLineIndex = -1;
        editor->RunTextLength = -1;
    }
}

// In the window of the current level: after a return the caller's, not the
// window the last line was read from.
void TEditorInput::GotoLine(int &Line)
{
    // Line is an index from 0, as FindLabel returns it. The next ReadLine reads that index and
    // numbers it Line + 1. Indexes past the end take the last line.
    if (Line <= 0)
        return;
    TEditorWindow &editor = *FEditors[std::min(FLevelIndex, (int)FEditors.size() - 1)];
    editor.SetCaretLine(Line);
    editor.RunLine = Line;
    editor.RunCharPos = editor.LineStart(std::min(Line, editor.LineCount() - 1));
}

int TEditorInput::FindLabel(const std::string &Text)
{
    // The program of the current level: a GOTO in a sub-program jumps
    // within it.
    const TEditorWindow &editor = *FEditors[std::min(FLevelIndex, (int)FEditors.size() - 1)];
    for (int i = 0; i < editor.LineCount(); ++i)
        if (LineCarriesLabel(editor.LineText(i), Text))
            return i;
    return -1;
}

uint8_t TEditorInput::GetState()
{
    if (FEditors.empty())
        return 0;
    const TEditorWindow &editor = CurrentEditor();
    const int caretLine = editor.LineOfChar(editor.SelStart());
    // The first line before the run has read it is the start, also when it
    // is the program's only line (else a one-line program could never
    // start again after its rewind).
    if (caretLine == 0 && editor.RunCharPos == 0)
        return 0;
    if (caretLine >= editor.LineCount() - 1)
        return 2;
    return caretLine >= 1 ? 1 : 0;
}

void TEditorInput::SelectLine(TEditorWindow &Window, int Line)
{
    // At least one character is selected, so an empty line still shows.
    Window.Select(Window.LineStart(Line), std::max(1, Window.LineLength(Line)));
}

void TEditorInput::HiliteLine(int Position, int Level)
{
    if (Level < 0 || Level >= (int)FEditors.size())
        return;
    TEditorWindow &editor = *FEditors[Level];
    if (Position > editor.TextLength())
        return; // a line of a sub-program that has gone meanwhile
    if (editor.TextHasFocus())
        editor.ReleaseTextFocus();
    const int line = editor.LineOfChar(Position);
    const int start = editor.LineStart(line);
    editor.ShowRunLine(start, std::max(1, editor.LineLength(line)));
    // FCurrent returns to the window of the level being run, whichever window was marked.
    FCurrent = std::min(FLevelIndex, (int)FEditors.size() - 1);
}

void TEditorInput::FlashLine(int Line)
{
    TEditorWindow &editor = CurrentEditor();
    if (Line < 0 || Line >= editor.LineCount())
        return;
    FFlashLine = Line;
    FFlashPhase = 0;
    // The line is deselected first, so the selection visibly restarts when the same line flashes
    // again.
    editor.Select(editor.LineStart(Line), 0);
    SelectLine(editor, Line);
    FFlashTimer.SetEnabled(true);
}

void TEditorInput::FlashStep()
{
    TEditorWindow &editor = CurrentEditor();
    ++FFlashPhase;
    // The flash also stops when the line no longer exists after an edit.
    if (FFlashPhase >= FlashPhases || FFlashLine >= editor.LineCount()) {
        FFlashTimer.SetEnabled(false);
        return;
    }
    if (FFlashPhase % 2 == 1)
        editor.Select(editor.LineStart(FFlashLine), 0);
    else
        SelectLine(editor, FFlashLine);
}

bool TEditorInput::PushLevel(int Level)
{
    bool made = false;
    // A window is made only when the vector ends at Level. Otherwise the existing window at Level
    // + 1 is reused, for example after DecLevel. The new window is placed at the current window's
    // right edge, with its size.
    if ((int)FEditors.size() == Level + 1) {
        const TEditorWindow::TBounds current = CurrentEditor().Bounds();
        std::unique_ptr<TEditorWindow> editor = MakeEditor();
        editor->SetBounds({current.Left + current.Width, current.Top, current.Width, current.Height});
        FEditors.push_back(std::move(editor));
        made = true;
    }
    FLevelIndex = Level + 1;
    FCurrent = std::min(FLevelIndex, (int)FEditors.size() - 1);
    return made;
}

void TEditorInput::PopLevel()
{
    if (FEditors.size() > 1) {
        AskUnsavedAgain();
        // This removes the window at FCurrent, not the one at FLevelIndex. Window 0 is never
        // removed.
        std::unique_ptr<TEditorWindow> window = std::move(FEditors[FCurrent]);
        FEditors.erase(FEditors.begin() + FCurrent);
        FCurrent = std::max(0, FCurrent - 1);
        CloseWindow(std::move(window));
    }
    FLevelIndex = std::max(0, FLevelIndex - 1);
}

// The level drops but the window stays. Example: with two windows, DecLevel then PushLevel(0)
// makes no new window and runs window 1 again.
void TEditorInput::DecLevel() { FLevelIndex = std::max(0, FLevelIndex - 1); }

void TEditorInput::RewindLevel(int Level)
{
    if (Level < 0 || Level >= (int)FEditors.size())
        return;
    FEditors[Level]->RunCharPos = 0;
    FEditors[Level]->RunLine = 0;
}

void TEditorInput::SetUnits(TUnits Units)
{
    FUnits = Units;
    for (auto &editor : FEditors)
        editor->SetUnits(Units);
}

void TEditorInput::SetBillet(const TBilletSize &Billet)
{
    FBillet = Billet;
    for (auto &editor : FEditors)
        editor->SetBillet(Billet);
}

void TEditorInput::SetMachineName(const std::string &Name)
{
    FMachineName = Name;
    for (auto &editor : FEditors)
        editor->SetMachineName(Name);
}

void TEditorInput::SetToolCount(int Count)
{
    FToolCount = Count;
    for (auto &editor : FEditors)
        editor->SetToolCount(Count);
}

void TEditorInput::SetToolingFile(const std::string &FileName)
{
    FToolingFile = FileName;
    for (auto &editor : FEditors)
        editor->SetToolingFile(FileName);
}

void TEditorInput::UpdateEditor()
{
    // The stored units, machine name and billet are passed again to every window before the wizard
    // updates. The tool count and the tooling file are not passed again.
    for (auto &editor : FEditors) {
        editor->SetUnits(FUnits);
        editor->SetMachineName(FMachineName);
        editor->SetBillet(FBillet);
        editor->UpdateWizard();
    }
}

} // namespace orv
