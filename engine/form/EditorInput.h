#pragma once
// The editor source (kind 2): runs the program open in an NC editor window,
// reading its text line by line from the caret's line on, marking the line
// that runs, flashing a line after an error and locking the text while a
// run is active. Each sub-program level runs in an editor window of its
// own, placed right of the one before. The windows come from a factory the
// main window gives (TEditorWindow).

#include "engine/chain/BasicInput.h"
#include "engine/form/EditorWindow.h"

#include "platform/EventLoop.h"

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TEditorInput : public TBasicInput {
public:
    using TWindowFactory = std::function<std::unique_ptr<TEditorWindow>()>;
    // Makes editor window 0 at once, with its expanded-code strip.
    TEditorInput(TComponent *Owner, TWindowFactory Factory);
    ~TEditorInput() override;

    void SetOnHiliteOutput(THiliteEvent Event) override;
    // Locks the text and the Editor menu while State is csRunning.
    void SetCycleState(TCycleState State) override;
    void SetLineSelectChanged(TLineChangeNotifyEvent Event) override;
    void NewFile() override;
    // A name with a file part is loaded into the current window (not an
    // ".XNC" file); without one the open dialog asks.
    bool LoadFile(std::string &FileName) override;
    void SaveFile() override;
    void SaveFileAs(std::string &FileName) override;
    void Rewind() override;
    // The next line of the current level. The first read of a run in the
    // main level starts at the caret's line when StartAtCaret is set, the
    // caret is not at the very start and nothing is selected. Result: the
    // line's first character position, or -1 one read after the last line
    // of the main program.
    int ReadLine(std::string &Line, int &LineNumber, int &Level) override;
    // Off while a block search runs: the caret marks its target line, and
    // the search reads the program from where the run stands (its start
    // after a rewind) to collect the modal state on the way.
    bool StartAtCaret = true;
    // The main program's line (from 1) at which the next read starts
    // because of the caret (the rule above); 0 when it starts where the run
    // stands.
    int CaretStartLine() const;
    void GotoLine(int &Line) override;
    // Index (from 0) of the first line of the current level's program (the
    // main program at level 0) that carries the label (letter, then a number
    // equal to the label's); -1 when none.
    int FindLabel(const std::string &Text) override;
    uint8_t GetState() override;
    void HiliteLine(int Position, int Level) override;
    // Selects the line (index from 0) for 250 ms, twice deselected and
    // selected again, on the platform clock.
    void FlashLine(int Line) override;
    bool PushLevel(int Level) override;
    void PopLevel() override;
    void DecLevel() override;
    void RewindLevel(int Level) override;

    // Values the engine form passes on to the window and its wizard.
    void SetUnits(TUnits Units);
    void SetBillet(const TBilletSize &Billet);
    void SetMachineName(const std::string &Name);
    void SetToolCount(int Count);
    void SetToolingFile(const std::string &FileName);
    void UpdateEditor();
    // The engine form's EditorChanged; every window fires it on a change.
    std::function<void(TObject *Sender)> OnChange;

    int LevelIndex() const { return FLevelIndex; }
    // The level of the window in which the operator last picked a line
    // (0 the main program's): a block search aims at that program's line.
    int SelectedLevel() const { return FSelectedLevel; }
    int EditorCount() const { return (int)FEditors.size(); }
    TEditorWindow &Editor(int Level) const { return *FEditors.at(Level); }
    TEditorWindow &CurrentEditor() const { return *FEditors.at(FCurrent); }
    bool Flashing() const { return FFlashTimer.Enabled(); }
    // The text of a window the held run (paused, between single blocks,
    // stopped) reads from has been changed since it was held where the run
    // has read it or at the line it reads next: what the run holds read
    // ahead is no longer what the window shows, and its read position may
    // fall inside another line. An edit only below that goes on with the
    // changed lines. A rewind or another program forgets the run's reads.
    bool ChangedWhereRead() const;
    // The main program's window holds no character: nothing to run.
    bool ProgramEmpty() const { return FEditors.at(0)->TextLength() == 0; }
    // Sub-program windows closed by the run (its end, a rewind) whose
    // changes the operator wanted saved but that could not be: they stay
    // open with their text, outside the run, and are asked again at the next
    // rewind or end of a level until saved or given up (No).
    int UnsavedWindowCount() const { return (int)FUnsaved.size(); }

private:
    std::unique_ptr<TEditorWindow> MakeEditor();
    // The window of Level hands the operator's line on with its level.
    TLineChangeNotifyEvent LineSelectOf(int Level);
    void SelectLine(TEditorWindow &Window, int Line);
    // The text's length; asked of the window once a run while it runs.
    int RunTextLength(TEditorWindow &Window) const;
    void ForgetRunText();
    void FlashStep();
    void CloseWindow(std::unique_ptr<TEditorWindow> Window);
    void AskUnsavedAgain();

    TWindowFactory FFactory;
    std::vector<std::unique_ptr<TEditorWindow>> FEditors;
    std::vector<std::unique_ptr<TEditorWindow>> FUnsaved;
    int FCurrent = 0;
    int FLevelIndex = 0;
    int FSelectedLevel = 0;
    bool FReadStarted = false;
    // The windows' texts changed while the run was held (set by their change
    // events, cleared as the run goes on).
    bool FEditedWhileHeld = false;
    // A line read at Start (its text Text, Length characters; whole: it
    // started a line) added to what the window's run has read.
    static void NoteRead(TEditorWindow &Window, int Start, const std::string &Text, int Length,
                         bool Whole);
    static void NoteNextLine(TEditorWindow &Window);
    static bool ReadTextDiffers(const TEditorWindow &Window);
    TUnits FUnits = Metric;
    TBilletSize FBillet;
    std::string FMachineName;
    int FToolCount = 0;
    std::string FToolingFile;
    THiliteEvent FHilite;
    TTimer FFlashTimer;
    int FFlashLine = 0;
    int FFlashPhase = 0;
};

} // namespace orv
