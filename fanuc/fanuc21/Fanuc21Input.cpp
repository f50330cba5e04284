/*
 * Reads the station's program memory, or its MDI memory in MDI mode, line by line for the engine,
 * and moves the station's block highlight to the line reported running. Memory, Index and Pane
 * pick the MDI or the program set by MDIFlag, so every read, search and highlight works on the
 * memory the mode selects. ReadLine advances the chosen index and, in program mode, marks the
 * program as read. Rewind, ResetSource and RestartSource clear indexes and that mark. Loading and
 * saving go through the station's LoadProgram and SaveProgram, with the file dialogs standing in
 * for an empty name.
 */
#include "fanuc/fanuc21/Fanuc21Input.h"

#include "engine/core/Mess.h"
#include "fanuc/fanuc21/Fanuc21Screen.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

namespace orv::fanuc {

TFanuc21Input::TFanuc21Input(TFanucScreen &Station) : FStation(Station) {}

// Each of these three accessors switches on MDIFlag, so a change of mode changes which memory,
// index and pane the methods below use.
TFanucMemory &TFanuc21Input::Memory() { return MDIFlag ? FStation.MDI : FStation.Program; }
int &TFanuc21Input::Index() { return MDIFlag ? FStation.MDIIndex : FStation.ProgramIndex; }
TFScreen &TFanuc21Input::Pane() { return MDIFlag ? FStation.MDIPane : FStation.ProgramPane; }

void TFanuc21Input::NewStationProgram() { FStation.NewProgram(); }

void TFanuc21Input::NewFile() { NewStationProgram(); }

bool TFanuc21Input::LoadFile(std::string &FileName)
{
    // The previous file is saved only if it still exists and was edited; its folder becomes the
    // open dialog's start folder.
    if (!FStation.FileName.empty() && FileExists(FStation.FileName)) {
        if (FStation.Modified)
            FStation.SaveProgram(FStation.FileName);
        OpenDialog.InitialDir = ExtractFilePath(FStation.FileName);
    }
    bool loaded = false;
    if (!ExtractFileName(FileName).empty()) {
        // An ".XNC" name is cleared rather than loaded, so the station's file name becomes empty
        // and the result is false.
        if (UpperCase(ExtractFileExt(FileName)) == ".XNC")
            FileName.clear();
        else if (!(loaded = FStation.LoadProgram(FileName)))
            return false; // the memory and its file name stay
    } else {
        std::string chosen;
        // A cancelled dialog leaves FileName as passed and the result false, but the station still
        // takes that name and the source restarts.
        if (ExecuteOpenDialog(chosen)) {
            // A failed load returns before the station's file name changes.
            if (!(loaded = FStation.LoadProgram(chosen)))
                return false;
            FileName = chosen;
        }
    }
    FStation.FileName = FileName;
    RestartSource();
    return loaded;
}

void TFanuc21Input::SaveFileAs(std::string &FileName)
{
    TFileRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Title = Mess().Translate("Save Fanuc File");
    request.Filter = Mess().Translate(OpenDialog.Filter);
    request.DefaultExt = "FNC";
    request.FileName = FStation.FileName;
    request.InitialDir = ExtractFilePath(FStation.FileName);
    std::optional<std::string> chosen = Messages().ChooseFile(request);
    // The name is taken only when the save succeeds; FileName reports the station's name either
    // way.
    if (chosen && !chosen->empty() && FStation.SaveProgram(*chosen))
        FStation.FileName = *chosen;
    FileName = FStation.FileName;
}

// The memory being read: the MDI blocks' end (or a Reset in MDI mode)
// leaves the program's place for the return to Auto.
void TFanuc21Input::Rewind()
{
    // Only the current memory's index goes to 0; in MDI mode FProgramRead is kept, so a held
    // program run survives the MDI blocks.
    Index() = 0;
    if (!MDIFlag)
        FProgramRead = false;
}

int TFanuc21Input::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    Level = 0;
    const auto &lines = Memory().Lines;
    const int n = int(lines.size());
    int &index = Index();
    // A negative index reads as 0. Example: 3 lines, index 3: Line is empty, LineNumber 4, the
    // index becomes 4 and EndOfMainProgram is returned.
    const int i = index < 0 ? 0 : index;
    Line = i < n ? lines[i] : std::string();
    LineNumber = i + 1;
    index = i + 1;
    if (!MDIFlag)
        FProgramRead = true;
    return i >= n ? EndOfMainProgram : i;
}

void TFanuc21Input::GotoLine(int &Line)
{
    Rewind();
    // The index is set after Rewind, so in program mode FProgramRead stays false until the next
    // ReadLine.
    Index() = Line;
}

int TFanuc21Input::FindLabel(const std::string &Label)
{
    const auto &lines = Memory().Lines;
    for (int i = 0; i < int(lines.size()); ++i)
        if (LineCarriesLabel(lines[i], Label))
            return i;
    return -1;
}

// Lines map to blocks through the memory's table, so "%" and blank lines
// never move the highlight ahead of the run.
void TFanuc21Input::HiliteLine(int Position, int Level)
{
    TFScreen &pane = Pane();
    const TFanucMemory &memory = Memory();
    // A position behind the last highlight sends the current pane back to its start before the
    // jump.
    if (Position < HighlightIndex) {
        HighlightIndex = 0;
        FStation.CurrentPane->GotoStart();
    }
    // Positions past the end clamp to the last line; an empty memory gives -1 and nothing moves.
    if (Position >= int(memory.Lines.size()))
        Position = int(memory.Lines.size()) - 1;
    if (Position < 0)
        return;
    pane.GotoBlock(memory.BlockOfLine(Position));
    HighlightIndex = Position;
}

void TFanuc21Input::ResetSource()
{
    Rewind();
    HighlightIndex = 0;
    // Both indexes are cleared here, not only the current one as Rewind does.
    FStation.ProgramIndex = 0;
    FStation.MDIIndex = 0;
    FProgramRead = false;
}

void TFanuc21Input::RestartSource()
{
    FStation.CurrentPane->GotoStart();
    HighlightIndex = 0;
    Rewind();
    FProgramRead = false;
}

void TFanuc21Input::OpenFile()
{
    std::string name;
    LoadFile(name);
}

void TFanuc21Input::SaveAsFile()
{
    std::string name;
    SaveFileAs(name);
}

} // namespace orv::fanuc
