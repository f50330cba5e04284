// The engine form's tooling: the tool library, the tool changer (which owns
// the library) and the work offsets, their files from the [Tooling] settings
// and the changer's size and current tool from the machine data; the
// changer's and the offsets' notifications, which keep the converter's tool
// length and work offset (mm) in step with the tool in the spindle and the
// current machine offset.

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/form/FanucScreen.h"
#include "machine/BasicControlPanel.h"
#include "machine/BasicMachine.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "machine/Work_piece_offset.h"
#include "machine/convert.h"
#include "platform/NumberText.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

namespace orv {

namespace {

constexpr int MessageNoToolingFile = 20;
constexpr int MessageNoValidTool = 40;
constexpr int MessageEditToolingNow = 41;

std::unique_ptr<TTooling_Library> MakeToolLibrary(TComponent *Owner)
{
    auto library = std::make_unique<TTooling_Library>(Owner);
    library->SetCutterType(SlotMill);
    return library;
}

} // namespace

void TBaseForm::CreateTooling()
{
    FTooling = std::make_unique<TMachine_Tooling>(this);
    FTooling->ConfirmationToolChange = false;
    FTooling->WarnBeforeToolChange = false;
    FTooling->UseToolInUseFlag = false;
    FTooling->SetDirectionOfToolLayout(ClockWise);
    FTooling->SetUnits(Metric);
    FTooling->SetToolLibrary(MakeToolLibrary(this));
    FWorkOffsets = std::make_unique<TWork_piece_offset>(this);
    FWorkOffsets->SetGraphicStyle(Gs_2d);
    WireTooling();
}

void TBaseForm::WireTooling()
{
    FTooling->OnDataChanged = [this](TObject *Sender, int Position) {
        Machine_tooling1DataChanged(Sender, Position);
    };
    FTooling->ToolChangeRequiredNotify = [this](TObject *Sender, int Tool) {
        Machine_tooling1ToolChangeRequiredNotify(Sender, Tool);
    };
    FTooling->Tool_Z_offsetChanged = [this](TObject *Sender) {
        Machine_tooling1Tool_Z_offsetChanged(Sender);
    };
    FWorkOffsets->WorkDataChanged = [this](TObject *Sender, const std::string &OldName,
                                           const std::string &NewName) {
        Work_piece_offset1WorkDataChanged(Sender, OldName, NewName);
    };
    // The offsets' and the changer's windows may have stayed open from
    // before the Start: what the operator changes there while the run is
    // held would be taken by the blocks still to come, and not by those
    // read ahead. Such a change waits for a Rewind, as their buttons do.
    FWorkOffsets->ChangeRefused = [this](const std::string &Window) {
        return RefusedWhileHeld(Window);
    };
    FTooling->ChangeRefused = [this](const std::string &Window) {
        return RefusedWhileHeld(Window, true);
    };
}

// The library file defaults to the settings file's name with ".MTD"; a
// missing changer file is asked for (message 20) or noted in the settings.
void TBaseForm::LoadToolFiles(TDIniFile &Settings)
{
    TTooling_Library &library = *FTooling->ToolLibrary();
    std::string libraryFile = Settings.ReadString("Tooling", "Tool Library", "");
    library.SetDataFile(libraryFile);
    if (libraryFile.empty() || !FileExists(library.DataFile()))
        library.SetDataFile(ChangeFileExt(MainIniPath(), ".MTD"));
    FTooling->SetDataFile(Settings.ReadString("Tooling", "Tool File name", ""));
    if (!FileExists(FTooling->DataFile())) {
        int answer = ShowToolingMessage(NumberedText(MessageNoToolingFile), mtWarning, mbYesNo);
        if (answer == mrYes)
            FTooling->OpenToolingFile();
        else
            Settings.WriteString("Tooling", "Tool File Name", "Tooling File not Found (MTF)");
    }
    FTooling->UseToolInUseFlag = true;
    FWorkOffsets->Tooling = FTooling.get();
    const std::string machineOffset = Settings.ReadString("Default Settings", "Machine Offset", "");
    const std::string simulationOffset =
        Settings.ReadString("Default Settings", "Simulation Offset", "");
    FWorkOffsets->SetCurrentMOffset(machineOffset);
    // Both usually name the same section: one that does not read has been
    // reported with the machine's, and is not reported a second time.
    if (!SameText(simulationOffset, machineOffset) ||
        SameText(FWorkOffsets->CurrentMOffset(), machineOffset))
        FWorkOffsets->SetCurrentSOffset(simulationOffset);
    ResetWorkShift();
    FHost.SetStatusText(2, 1, FWorkOffsets->CurrentMOffset(), false);
}

// The changer's size from the machine data and the cutter compensation
// reads its diameter. At start-up the tool the spindle held at the end of
// the last session goes back into it (SpindleToolOnDisk); an empty spindle
// stays empty, and the first cut of a run asks for a tool. Applied again
// after the machine parameters were edited, the tool in the spindle stays:
// a change to it would give the converter another tool's length. Only a
// tool the changer no longer holds is changed, for the nearest one it does.
void TBaseForm::ApplyToolCount()
{
    const bool atStartUp = !FCreated;
    const int inSpindle = atStartUp ? SpindleToolOnDisk() : FTooling->CurrentTool();
    // Without machine data (no tool count) the changer keeps all its
    // positions rather than holding no tool at all.
    int count = FMachineData->ToolChange.MaximumNumber;
    if (count <= 0)
        count = TMachine_Tooling::MaxPositions;
    FTooling->SetToolCapacity(count);
    FTooling->SetMachineToolCount(count);
    FRun->Cutter->Tooling = FTooling.get();
    if (inSpindle == 0) {
        FTooling->EmptySpindle();
        return;
    }
    FTooling->SetCurrentTool(inSpindle);
    if (atStartUp)
        FTooling->RequestToolChange(inSpindle, true);
    else if (FTooling->CurrentTool() != inSpindle)
        FTooling->RequestToolChange(FTooling->CurrentTool(), true);
}

// The tool in the spindle has one place on disk: the changer file's
// "Global"/"Current Tool", written at every change; [Tooling] "Last Tool"
// of the settings only while there is no changer file. 0: empty.
int TBaseForm::SpindleToolOnDisk() const
{
    int tool = 0;
    if (FTooling->SpindleToolOfFile(tool))
        return tool;
    return TDIniFile(MainIniPath()).ReadInteger("tooling", "Last Tool", 1);
}

// At exit: the changer file while it exists (it holds the tool in the
// spindle; the settings keep no second copy that could say otherwise), else
// the tool in the settings.
void TBaseForm::SaveToolSettings(TDIniFile &Settings)
{
    if (!FTooling)
        return;
    if (FileExists(FTooling->DataFile())) {
        Settings.DeleteKey("Tooling", "Last Tool");
        Settings.WriteString("Tooling", "Tool File name", FTooling->DataFile());
        return;
    }
    Settings.WriteInteger("Tooling", "last tool", FTooling->CurrentTool());
}

// --- Notifications of the changer and the work offsets ---

bool TBaseForm::FanucScreenIsSource() const
{
    return FFanucScreen && FProgramRun->Source && FProgramRun->Source == FFanucScreen->Input();
}

// A tool change the machine did not make (the operator cancelled the manual
// change, the guard was open) is not committed: the changer would otherwise
// give the converter the length offset of a tool that is not in the spindle.
void TBaseForm::Machine_tooling1ToolChangeRequiredNotify(TObject *Sender, int Tool)
{
    if (FMachine) {
        FMachine->ToolChange(Tool);
        bool changed = FMachine && FMachine->GetCurrentTool() == Tool;
        if (!changed) {
            FTooling->CancelToolChange();
            return;
        }
    }
    if (Tool == 0)
        FTooling->EmptySpindle();
    else
        FTooling->CommitToolChange();
    FHost.SetModalLabel(25, "T" + IntToStr(Tool));
    FModalShownValid = false;
}

void TBaseForm::Machine_tooling1Tool_Z_offsetChanged(TObject *Sender)
{
    if (FConvertor)
        FConvertor->ToolLength = FTooling->CurrentLengthOffset;
    if (FPanel) {
        FPanel->SetLengthOffset(FTooling->CurrentTool(), FTooling->CurrentLengthOffset);
        FPanel->SetDiameterOffset(FTooling->CurrentTool(), FTooling->CurrentDiameter);
    }
    if (FMachine)
        FMachine->ForcePositionReport = true;
    // The Fanuc offset page shows the length offsets too.
    if (FanucScreenIsSource())
        FFanucScreen->RefreshOffsetPage();
}

void TBaseForm::Machine_tooling1DataChanged(TObject *Sender, int Position)
{
    Machine_tooling1Tool_Z_offsetChanged(Sender);
    if (!FMachine)
        return;
    FMachine->ToolDataChanged(Position);
    FMachine->ForcePositionReport = true;
    if (FanucScreenIsSource())
        FFanucScreen->RefreshOffsetPage();
}

void TBaseForm::Work_piece_offset1WorkDataChanged(TObject *Sender, const std::string &OldWorkName,
                                                  const std::string &NewWorkName)
{
    ResetWorkShift();
    SendBilletWhenChanged();
    if (FMachine)
        FMachine->ForcePositionReport = true;
    if (FanucScreenIsSource())
        FFanucScreen->RefreshWorkShiftPage();
    FHost.SetStatusText(2, 1, FWorkOffsets->CurrentMOffset(), false);
}

// A work offset selected by a run's block moves the frame, not the
// billet: it stands where it is on the table, and a billet sent again
// would erase every cut made so far. In a run only a billet that changed
// goes out again; between runs (the operator's offsets window) it is sent
// as always, so the 2D window's datum follows the offset.
void TBaseForm::SendBilletWhenChanged()
{
    if (BilletInForce() == FBillet && FRunState != csStopped)
        return;
    UpdateBillet();
}

// The shift the machine works with is the current machine offset's (mm)
// plus what G92 blocks of the run have set; nothing else may leave another
// shift in the converter.
void TBaseForm::ResetWorkShift()
{
    if (!FConvertor || !FWorkOffsets)
        return;
    FConvertor->OffsetX = FWorkOffsets->MX() + FRun->PositionShift[0];
    FConvertor->OffsetY = FWorkOffsets->MY() + FRun->PositionShift[1];
    FConvertor->OffsetZ = FWorkOffsets->MZ() + FRun->PositionShift[2];
    FConvertor->OffsetOrigin = {FWorkOffsets->MX(), FWorkOffsets->MY(), FWorkOffsets->MZ(),
                                FWorkOffsets->CurrentMOffset(), FWorkOffsets->Filename()};
    // The program position shown is seen from the new shift (a rewind drops
    // the G92 shift while the tool stands still).
    if (FMachine)
        FMachine->ForcePositionReport = true;
}

// G92: the tool stays where it is and the programmed values become its
// coordinates, so every later block (in any work offset, until a rewind)
// is shifted by where it stood less those values. The record carries where
// it stood in I, J, K.
void TBaseForm::SetPositionByCode(const TCNC_data &Data)
{
    if (Data.Motion != 92 || (Data.BlockDelete && FBlockSkip))
        return;
    const double stood[3] = {Data.I, Data.J, Data.K};
    const double named[3] = {Data.X, Data.Y, Data.Z};
    for (int axis = 0; axis < 3; ++axis)
        if (named[axis] != NoValue && stood[axis] != NoValue)
            FRun->PositionShift[axis] += stood[axis] - named[axis];
    ResetWorkShift();
    if (FMachine)
        FMachine->ForcePositionReport = true;
}

// Only the record that programs G54 to G59 selects; every later record
// still carries the code (it is modal) and must not select again. The
// offsets announce the selection through WorkDataChanged, which runs the
// change handler above. An offset whose values do not read is named by the
// offsets (file, section, key) and stops the run before the block moves:
// running on would cut at the previous offset's place. So does an offset
// the file does not hold (renamed, deleted).
void TBaseForm::SelectWorkOffsetByCode(const TCNC_data &Data)
{
    const bool programs = Data.Motion >= 54 && Data.Motion <= 59;
    const int code = programs ? Data.WorkOffset : FRun->RefusedWorkOffset;
    if (code == 0 || !FWorkOffsets)
        return;
    FRun->RefusedWorkOffset = 0;
    // The machine moves by the offset the code names, or not at all: never
    // by the one in force before, nor by an axis that did not read as 0.
    const bool forMachine = FMachineInRun && MachineInRunMode();
    if (const std::string problem = FWorkOffsets->CodeProblem(code, forMachine);
        !problem.empty()) {
        ShowToolingMessage(problem, mtError, mbOK);
    } else if (FWorkOffsets->SelectByCode(code) || !FWorkOffsets->HasOffsetForCode(code)) {
        return; // selected, or a simulation without an offsets file
    }
    FRun->RefusedWorkOffset = code;
    StopRunAtBlock(Data);
}

void TBaseForm::StopRunAtBlock(const TCNC_data &Data)
{
    CycleStop();
    if (FRun->Source && Data.LineNumber > 0)
        FRun->Source->FlashLine(Data.LineNumber - 1);
}

void TBaseForm::ForgetRefusedChanges()
{
    FRun->RefusedWorkOffset = 0;
}

void TBaseForm::OutputNeedsToolPage(TObject *Sender) { FHost.ShowMachineTooling(); }

void TBaseForm::ShowToolLibrary(bool Show)
{
    TTooling_Library *library = FTooling ? FTooling->ToolLibrary() : nullptr;
    if (!library)
        return;
    if (Show)
        library->ShowWindow();
    else
        library->CloseWindow();
}

void TBaseForm::ShowMachineTooling(bool Show)
{
    if (!FTooling)
        return;
    if (Show)
        FTooling->ShowDeck();
    else
        FTooling->CloseDeck();
}

// M06 with a T: every tool change of a run goes through the changer, whatever
// outputs are on, so the length offset the machine moves with and the
// diameter cutter compensation offsets by are the new tool's. A position
// without a tool is asked for first (messages 40 and 41): on Yes the run
// waits while the operator puts the tool in through "Machine Tooling"; on
// No, or when the wait ends without the tool, the block does not run. A tool
// whose library values do not read is not changed in: the run stops before
// the block moves, as at a machine error, naming the file, the tool and the
// key. Either way the next start asks for the change again.
// "M06 T0" puts the tool away: the machine changes to no tool, and the run
// goes on with an empty spindle (no length offset, no diameter).
// A skipped block-delete line changes nothing.
bool TBaseForm::ChangeToolForRun(const TCNC_data &Data)
{
    const bool skipped = Data.BlockDelete && FBlockSkip;
    if (Data.MCode != 6 || Data.Tool < 0 || skipped || !FTooling)
        return true;
    // A block search only reads the program up to its target: it changes
    // nothing, but the blocks after it are read for the tool it names.
    if (FHost.ButtonDown(TMainButton::BlockSearch)) {
        FollowSearchedTool(Data.Tool);
        return true;
    }
    if (FRunState == csStopped)
        return true;
    ForgetSearchedTool(); // the spindle gets the program's tool from here on
    if (Data.Tool == 0)
        return FTooling->CurrentTool() == 0 ||
               (FTooling->RequestToolChange(0, true) && FRunState != csStopped);
    if (ReportToolProblem(Data.Tool, Data.LineNumber))
        return false;
    if (Data.Tool == FTooling->CurrentTool())
        return true;
    if (!FTooling->HasTool(Data.Tool)) {
        const std::string text = Mess().MessageText(MessageNoValidTool) + IntToStr(Data.Tool) +
                                 "\n" + Mess().MessageText(MessageEditToolingNow);
        const TCycleState stateAtAsk = FRunState;
        if (MessageDlg("", text, mtInformation, mbYesNo) != mrYes) {
            // The operator reads why the run stopped where it stands.
            FHost.SetStatusText(2, 4,
                                Mess().Translate("Line #") + IntToStr(Data.LineNumber) +
                                    " : M06 T" + IntToStr(Data.Tool) + " : " +
                                    Mess().MessageText(MessageNoValidTool) + IntToStr(Data.Tool) +
                                    Mess().Translate("; the block is not run"),
                                true);
            return false;
        }
        OutputNeedsToolPage(this);
        if (!WaitForToolInChanger(Data.Tool, stateAtAsk))
            return false;
    }
    // The machine's prompt cancelled stops the run (a machine error).
    return FTooling->RequestToolChange(Data.Tool, true) && FRunState != csStopped;
}

bool TBaseForm::RefuseCutWithoutTool(const TCNC_data &Data)
{
    const bool cuts = Data.Motion >= 1 && Data.Motion <= 3;
    if (!cuts || !FTooling || FTooling->CurrentTool() != 0 || (Data.BlockDelete && FBlockSkip) ||
        FRunState == csStopped || Searching())
        return false;
    // The tool the spindle last held (put away by T0 M6), else the one the
    // block preselects, else the changer's first.
    int tool = FTooling->ToolPutAway();
    if (tool <= 0)
        tool = Data.Tool > 0 ? Data.Tool : 1;
    const std::string line = Data.LineNumber > 0 ? IntToStr(Data.LineNumber) : std::string("?");
    MachineError(this, Data.LineNumber, ToolChangeErrorCaption,
                 Mess().Translate("The spindle is empty; the tool to put in: ") + IntToStr(tool),
                 Mess().Translate("Line #") + line + ": G0" + IntToStr(Data.Motion) +
                     Mess().Translate(" would cut with no tool in the spindle.") + "\n" +
                     Mess().Translate("The run stopped before it moved; Start runs the line "
                                      "with the tool put in."));
    // Asked for as at start-up: the manual changer's box on the machine.
    FTooling->RequestToolChange(tool, true);
    return true;
}

bool TBaseForm::ReportToolProblem(int Tool, int Line)
{
    const std::string problem = FTooling ? FTooling->ToolProblem(Tool) : std::string();
    if (problem.empty())
        return false;
    // The reason in the message, the file and the keys in the details.
    const size_t split = problem.find('\n');
    MachineError(this, Line, ToolChangeErrorCaption, problem.substr(0, split),
                 split == std::string::npos ? "" : problem.substr(split + 1));
    return true;
}

bool TBaseForm::ReportSpindleToolProblem()
{
    const int tool = FTooling ? FTooling->CurrentTool() : 0;
    if (tool <= 0)
        return false;
    if (!FTooling->HasTool(tool)) {
        // A position whose "Tool Name" is gone would cut with no length offset.
        MachineError(this, 0, ToolChangeErrorCaption,
                     Mess().Translate("Tool ") + IntToStr(tool) +
                         Mess().Translate(" in the spindle is not in the tool file"),
                     FTooling->DataFile() + "\n[" + ToolSection(tool) + "] \"Tool Name\"" +
                         Mess().Translate(" is missing or empty"));
        return true;
    }
    return ReportToolProblem(tool, 0);
}

// Sleeps in the event loop until the position holds a tool; a stop or
// another change of the run state ends the wait. True when the tool is there.
bool TBaseForm::WaitForToolInChanger(int Tool, TCycleState StateAtAsk)
{
    FToolAwaited = true;
    while (!FTooling->HasTool(Tool)) {
        if (FRunState != StateAtAsk) {
            FToolAwaited = false;
            return false;
        }
        EventLoop().WaitForMessages();
    }
    FToolAwaited = false;
    return true;
}

// --- The "Work Piece Offsets" window ---

void TBaseForm::WorkPieceOffsetClick()
{
    if (FHost.ButtonDown(TMainButton::Offsets)) {
        AttachMachineToOffsets();
        FWorkOffsets->ShowWindow(true);
    } else {
        FWorkOffsets->CloseWindow();
    }
    FHost.SetStatusText(2, 1, FWorkOffsets->CurrentMOffset(), false);
}

// The offsets read the machine's position through the engine's converter
// (steps to mm, machine coordinates); without a machine they have none.
void TBaseForm::AttachMachineToOffsets()
{
    if (!FWorkOffsets)
        return;
    if (!FMachine) {
        FWorkOffsets->MachinePosition = nullptr;
        return;
    }
    FWorkOffsets->MachinePosition = [this](TPoint3D &Position) {
        if (!FMachine || !FConvertor)
            return false;
        TMachinePosition p;
        FMachine->GetPosition(p);
        FConvertor->FromMachine(p);
        Position = TPoint3D{p.X, p.Y, p.Z};
        return true;
    };
}

} // namespace orv
