#pragma once
// The engine form TBaseForm: owns the parser, the processing stages, the
// shared block and move records, one program source, six output slots, and
// runs the pull loop that moves one record at a time from the source through
// the chain to every active output. It has no window: what it needs of the
// main window goes through TEngineHost.

#include "engine/form/CompiledRecord.h"
#include "engine/chain/EngineHost.h"
#include "engine/chain/FrameShift.h"
#include "engine/form/FanucScreen.h"
#include "engine/form/ProgramRun.h"
#include "engine/form/SpindleState.h"
#include "engine/core/CNCLineParser.h"
#include "engine/core/data_types.h"
#include "platform/FrameGate.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class TEngineHost;
class TBasicInput;
class TEditorInput;
class TBasicOutput;
class TCompilerOutput;
class TCNC_to_Generic;
class TBlockSearchOutput;
class TSplashView;
class TDIniFile;
class CNCLineParser;
class TMacroVars;
class TCNC_ABS;
class TCNC_Metric;
class TCalc_CNC;
class TOptimise;
class TCircularExpand;
class TCutter_comp;
class TCycleExpand;
class TBase_cnc;
class TMachine_Tooling;
class TTooling_Library;
class TWork_piece_offset;
class TRead_Machinedata_file;
class TConvert;
class TBasicMachine;
class TBasicControlPanel;
struct TChangeData;
struct TMachineReadout;

// Source kinds.
enum : uint8_t {
    skNone = 0,
    skFile = 1,
    skEditor = 2,
    skCompiled = 3,
    skFanuc21 = 4,
    skMDI = 8,
    skFanuc0M = 9,
};

// Raised for a state the engine cannot go on from
// ("NextNotify Input Type not supported").
class EBaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBaseForm : public TComponent {
public:
    static constexpr int SubIdentityCapacity = orv::SubIdentityCapacity;
    // Sub-programs nested deeper than this stop the run: no real program
    // comes near it, and a sub-program calling itself would otherwise
    // nest until the files run out.
    static constexpr int MaxSubprogramNesting = 64;

    explicit TBaseForm(TEngineHost &Host);
    ~TBaseForm() override;
    TBaseForm(const TBaseForm &) = delete;
    TBaseForm &operator=(const TBaseForm &) = delete;

    // --- Construction and wiring ---
    // Creates and wires every owned object and reads the main settings file.
    void FormCreate();
    // Writes the settings back and frees everything (also run by the destructor).
    void FormDestroy();

    // Makes the source of a kind (1 file, 2 editor, 3 compiled, 4 Fanuc 21,
    // 9 Fanuc 0M; any other kind leaves no source).
    void SelectSource(uint8_t Kind);
    // Output switches, one per slot: On creates and wires the output, off
    // frees it.
    void Set2DOutput(bool On);
    void Set3DSimOutput(bool On);
    void SetCompiledOutput(bool On);
    void SetPostOutput(bool On);
    void SetOpenGLOutput(bool On);
    void SetBlockSearchOutput(bool On);
    // Units of the program display and every output: true inch, false metric.
    void SetUnits(bool Inch);
    // Gives every output the billet in force: the main window's default, in
    // the sizes a program's BILLET set since the last rewind (mm).
    void UpdateBillet();
    // A BILLET record handed out: its sizes stay in force through later
    // changes of the work offset, until a rewind.
    void NoteProgramBillet(const TCNC_data &Data);
    // A BILLET record without all three sizes above 0 stops the run at its
    // line (true), naming the size.
    bool RefuseProgramBillet(const TCNC_data &Data);
    void ForgetProgramBillet() { FRun->ProgramBillet.reset(); }

    // --- Run control ---
    void CycleStart();
    void CyclePause(); // toggles between paused and running
    void CycleStop();
    void CycleRewind();
    void SetCycleState(TCycleState State);
    void StopAll();
    // A paused run held as a Stop holds it (its move interrupted, its feed
    // given back).
    void HoldAsAStop();
    void SetSingleStep(bool On);
    void SetBlockSkip(bool On);
    // A consumer (an output, or the machine in automatic or MDI mode) is
    // ready for the next move.
    void NextNotify(TObject *Sender);
    // The main window reports a loaded program.
    void ProgramLoaded(const std::string &FileName, bool IsMainProgram, int Level);
    void CompiledProgramLoaded(const std::string &FileName);
    // File > New: the source's program emptied; while stopped, the run
    // state goes and the outputs forget the old program's run.
    void NewFile();
    void EditorChanged();

    // Pipeline handlers: each stage's request for its next block.
    void Calc_CNCNextNotify(TObject *Sender);
    void Cutter_compNextCompNotify(TObject *Sender, TCNC_Groups &Data);
    void CycleExpandNextCycleNotify(TObject *Sender, TCNC_Groups &Data);
    void CircularExpandNextCycleNotify(TObject *Sender, TCNC_Groups &Data);
    void OptimiseNextNotify(TObject *Sender, TCNC_Groups &Data);
    void CNC_ABSNextNotify(TObject *Sender);
    void KeepReferencePoint();
    double ReadToolLength();
    void FollowToolChange(const TCNC_Groups &Block);
    // Stage failures: "Line #" + line + " : " + detail + " : " + message in
    // status bar 2 panel 4, stop, flash the line.
    void FM_ParserErrorEvent(TObject *Sender, int Error_pos, const std::string &error_string,
                             const std::string &error_message);
    void Calc_CNCErrorEvent(TObject *Sender, int Error_pos, const std::string &error_string,
                            const std::string &error_message);

    void ShowModalData(const TCNC_Groups &Groups);
    // Writes what a run has left for the screen (the running line, the
    // modal labels) at once, with the last block's values.
    void ShowRunDisplay() { FRunDisplay.ShowNow(); }
    void ResetModalGroups();
    void ShowBlockEvents(TCNC_data &Data);
    // True when the run may start: an output is chosen or the machine runs
    // (a real machine only after its warning is accepted).
    bool CheckOutputs();
    void ShowPausedText(bool Paused);

    // Block search: the source's line selection sets the target line; the
    // output reports the target reached.
    void BlockSearchLineSelected(TObject *Sender, int SelectedLine);
    void BlockSearchReached(TObject *Sender);
    // The block search is on: the run reads the program up to its target
    // without moving the machine.
    bool Searching() const;
    // A block search reached its target and the machine has not yet
    // restarted there (the next Start in automatic mode does).
    bool RestartPending() const { return FRun->Restart.Armed; }
    // A machine exists and is in automatic or MDI mode.
    bool MachineInRunMode() const;

    // --- Machine and control panel (base_machine.cpp) ---
    TBasicMachine *Machine() const { return FMachine.get(); }
    TBasicControlPanel *Panel() const { return FPanel; }
    // Puts a machine into the machine slot (freeing the one there), wires
    // it and initialises it; false when it did not initialise (a link that
    // could not connect stays in the slot, not connected).
    // IsVRLink: the machine is the VR link of the "VR Machine" button.
    bool InsertMachine(std::unique_ptr<TBasicMachine> Machine, bool IsVRLink = false);
    bool MachineIsVRLink() const { return FMachine && FMachineIsVR; }
    // The host's machine for its "Machine" button (the real-machine link)
    // into the machine slot, where it stays through changes of source; false
    // when the host has none or it did not connect.
    bool MakeMachineLink();
    void FreeMachine();
    // The simulated machine, only when the slot is empty.
    void MakeSimulatedMachine();
    bool HasSimulatedMachine() const;
    // The host's standard control panel becomes the panel.
    void MakeStandardPanel();
    // Frees the standard control panel (and its window); no panel after it
    // unless another one is in use.
    void FreeStandardPanel();
    // The panel's requests to the machine; ignored without a machine.
    void MachineRequest(TObject *Sender, TChangeData &Data);
    // The machine's (and the engine's) events to the panel and the buttons.
    void PanelRequest(TObject *Sender, TChangeData &Data);
    void ShowPosition(TObject *Sender, TMachineReadout &Position);
    void TurboChanged(TObject *Sender, bool On);
    // Stops the run and shows the "Machine Error" dialog; Line counts from 1.
    void MachineError(TObject *Sender, int Line, const std::string &Caption,
                      const std::string &Msg, const std::string &Details);
    // The machine joins the run and asks for its first record.
    void MachineClick();
    // Panel command codes of the Fanuc screens and the hidden buttons.
    void PanelCommand(int Code);
    // The panel's MDI source: Show true makes it the source (kind 8) and
    // keeps the one it replaces; Show false gives that one back.
    void MDISourceChanged(TObject *Sender, TBasicInput *&MDIInput, bool Show);
    void StopJog();
    void EngineKeyDown(int Key);
    // Set&up > "Jog Keys": the key setup dialog.
    void JogKeySetup() { FHost.ShowJogKeySetup(); }
    TJogKeyTable *JogKeys() const { return FJogKeys; }
    // Jog increment of the panel commands, mm.
    long double JogIncrement() const { return FJogIncrement; }
    // Messages of the controller threads (WM_USER to WM_USER + 3): post
    // from any thread; handled in the user-interface thread.
    static constexpr int WM_USER = 0x0400;
    void PostControllerMessage(int Message);
    void ControllerMessage(int Message);

    // --- State ---
    TCycleState RunState() const { return FRunState; }
    // A program's run is under way and has not reached its end: running,
    // paused (a pause, between single blocks), stopped in the program, or
    // kept aside while the MDI or Jog page is used. A Rewind or another
    // program ends it.
    bool RunHeld() const;
    // A change to what the run reads (a program, offsets, units, tools,
    // the billet, machine parameters, macro variables) asked for while the
    // run is held: refused with a warning box that names Command and says
    // why (Rewind first), and true. False, with nothing shown, otherwise.
    // A run waiting for a tool in the changer lets the Machine Tooling put
    // it in (ToolingChange).
    bool RefusedWhileHeld(const std::string &Command, bool ToolingChange = false);
    TBasicInput *Source() const { return FRun->Source; }
    uint8_t SourceKind() const { return FRun->SourceKind; }
    TBasicOutput *Output(int Slot) const;
    TCNC_Groups &Groups() { return FRun->Groups; }
    TCNC_data &Data() { return FRun->Data; }
    bool Inch() const { return FInch; }
    int Decimals() const { return FDecimals; }
    bool SingleStep() const { return FSingleStep; }
    bool BlockSkip() const { return FBlockSkip; }
    int CurrentLine() const { return FRun->CurrentLine; }
    const std::string &ProgramFile() const { return FProgramFile; }
    void SetProgramFile(const std::string &FileName) { FProgramFile = FileName; }
    const std::vector<TSubProgram> &SubPrograms() const { return FRun->SubPrograms; }
    int SubIdentityCount() const { return FRun->SubIdentityCount; }
    const TSubIdentity &SubIdentity(int Index) const { return FRun->SubIdentities.at(Index); }
    bool ResetOnRewind() const { return FResetOnRewind; }
    TEngineHost &Host() const { return FHost; }
    CNCLineParser *Parser() const { return FParser.get(); }
    TRead_Machinedata_file *MachineData() const { return FMachineData.get(); }
    TMachine_Tooling *Tooling() const { return FTooling.get(); }
    TWork_piece_offset *WorkOffsets() const { return FWorkOffsets.get(); }
    TConvert *Convertor() const { return FConvertor.get(); }
    TMacroVars *MacroVars() const { return FMacroVars.get(); }

    // The main window's settings button: the password check, then the
    // "Machine Properties Editor" (read-only after a wrong password), then
    // the machine data read and applied again. Any other answer shows
    // "Password Incorrect !" / "You may not change any parameters".
    void SetupClick();
    // 1 without asking while the machine is "Under Inspection"; else the
    // password dialog's answer (1 right, 7 wrong, 2 cancelled).
    int CheckSettingsPassword();

    // --- Tooling and work offsets (base_tooling.cpp) ---
    // The changer asks for a tool change: the machine changes the tool, the
    // changer commits it, the modal-data label shows the tool.
    void Machine_tooling1ToolChangeRequiredNotify(TObject *Sender, int Tool);
    // The tool at a changer position changed (-1: every position).
    void Machine_tooling1DataChanged(TObject *Sender, int Position);
    // The current tool's length offset or diameter may have changed: the
    // converter, the panel's H and D and the machine's readout follow.
    void Machine_tooling1Tool_Z_offsetChanged(TObject *Sender);
    // The current machine offset changed (also after a G54 to G59 block):
    // the converter takes MX, MY, MZ, the billet goes out again, status bar
    // 2 panel 1 shows the offset's name.
    void Work_piece_offset1WorkDataChanged(TObject *Sender, const std::string &OldWorkName,
                                           const std::string &NewWorkName);
    // An output needs a tool that the changer does not hold: the main
    // window shows the machine-tooling window (its Tooling button goes down).
    void OutputNeedsToolPage(TObject *Sender);
    // The main window's Tool Library button: shows (down) or closes the
    // "Tooling Library" window.
    void ShowToolLibrary(bool Show);
    // The main window's Tooling button: shows (Show) or closes the "Machine
    // Tooling" window of the changer.
    void ShowMachineTooling(bool Show);
    // The tool of an M06 block into the spindle before the block is handed
    // out; false when it is not there (refused, cancelled, not put in): the
    // block must not run with the tool before.
    bool ChangeToolForRun(const TCNC_data &Data);
    // A feed move (G01, G02, G03) with no tool in the spindle (a program
    // before it put the tool away with T0 M6): the run stops at its block
    // before it moves, as at a machine error naming the tool to put in, and
    // the tool is asked for as at start-up; true. The next Start runs the
    // block with the tool then in the spindle.
    bool RefuseCutWithoutTool(const TCNC_data &Data);
    bool WaitForToolInChanger(int Tool, TCycleState StateAtAsk);
    // A tool whose library values do not read (a missing, misspelt or
    // unreadable length offset or diameter): the machine error naming the
    // library file, the tool and the key, and true. Line counts from 1 (0:
    // no line).
    bool ReportToolProblem(int Tool, int Line);
    // The same for the tool in the spindle as a run starts, and for a
    // spindle tool the tool file does not hold.
    bool ReportSpindleToolProblem();
    // The run stops at Data's block as at a machine error: nothing of the
    // block reaches the outputs or the machine, and its line flashes.
    void StopRunAtBlock(const TCNC_data &Data);
    // A rewind or a new program: a refused tool change or work offset is
    // no longer waiting for the next start.
    void ForgetRefusedChanges();
    // The main window's Offsets button: down opens the "Work Piece Offsets"
    // window with the machine attached, up closes it.
    void WorkPieceOffsetClick();

    // --- DDE status (the shell's DDE server binds OnDDESend) ---
    // The DDE command state: State 0 busy, 1 idle, 2 not connected, 3 error.
    Tdevice_type DDEDevice;
    // A status text for the DDE clients.
    std::function<void(const std::string &Text)> OnDDESend;
    // "BUSY " when DDE input is on and the state is not busy (run commands).
    void DDEBusy();
    // "IDLE " + command + argument when DDE input is on and not idle.
    void DDEIdle();

    // Show generated blocks in the source's expanded-code strip.
    bool ShowExpanded = false;

    // Events to the main window.
    std::function<void(TObject *Sender)> OnProgramEnded;
    std::function<void(TObject *Sender)> OnInputStateChanged;
    std::function<void(TObject *Sender)> OnCycleStateChanged;
    // A record is about to be handed to the outputs (before the first one
    // sees it); for traces and the headless driver.
    std::function<void(const TCNC_data &Data)> OnHandOut;

private:
    // The source's next line (ReadLine's result); Error says why it failed.
    int ReadSourceLine(std::string &Line, int &LineNumber, int &Level, std::string &Error);
    // Brackets a call into the machine that may serve messages.
    class TMachineCall {
    public:
        explicit TMachineCall(TBaseForm &Form) : FForm(Form) { ++FForm.FMachineCalls; }
        ~TMachineCall() { FForm.LeaveMachineCall(); }
        TMachineCall(const TMachineCall &) = delete;
        TMachineCall &operator=(const TMachineCall &) = delete;

    private:
        TBaseForm &FForm;
    };
    void LeaveMachineCall();

    // Consumers that take part in the rendezvous, by kind.
    enum TConsumer : int {
        cnMachineLink,
        cnSimulation,
        cn2D,
        cnPost,
        cnCompiled,
        cnVR,
        cnOpenGL,
        cnBlockSearch,
        ConsumerCount
    };

    // The units every part is told.
    TUnits Units() const { return FInch ? TUnits::Inch : TUnits::Metric; }

    bool ConfirmRealMachineRun();

    // Construction helpers.
    void Splash(const std::string &Text);
    void CreateStages();
    void CreateChain(TProgramRun &Run);
    void CreateExpansions(TProgramRun &Run);
    void RenewExpansions(TProgramRun &Run);
    void LoadMachineData();
    void ApplyMachineData();
    void CreateTooling();
    void LoadToolFiles(TDIniFile &Settings);
    void ApplyToolCount();
    void SaveToolSettings(TDIniFile &Settings);
    int SpindleToolOnDisk() const;
    void WireTooling();
    void ResetWorkShift();
    void ForgetPositionShift();
    // The chain's blocks read ahead of the run are dropped: the next start
    // reads from where the source stands.
    void ForgetReadAhead();
    // The run's position, modal state, sub-program calls and read-ahead are
    // forgotten, as at a rewind.
    void ForgetRunState();
    // The run stops; the source and the outputs are rewound.
    void StopAndRewindReading();
    // The MDI blocks ended: the memo is read again, the control's state stays.
    void EndMDIPass();
    bool EndOfTypedBlocksOnly() const;
    // MDI mode: the program's run is set aside whole and the blocks typed
    // run in a run of their own, made fresh, reading Source; leaving MDI
    // mode takes the program's run back whole (base_mdi.cpp).
    void BeginMDIVisit(TBasicInput *Source, uint8_t Kind);
    void EndMDIVisit();
    // The program's run ends with its program (another one opened, a new
    // one): set aside, it starts as at a rewind when it is taken back.
    void ProgramRunEnds();
    // A run reading Source: its stages made, wired to the engine form's
    // handlers and set up with the machine data.
    std::unique_ptr<TProgramRun> MakeRun(TBasicInput *Source, uint8_t Kind);
    // The machine data's limits, the look-ahead, the tooling, block skip
    // and turbo into a run's stages.
    void SetUpRun(TProgramRun &Run);
    // An emergency stop or a homing: a program stopped in its run cannot go
    // on from where it was (its blocks assume a tool that is no longer there).
    void NeedProgramRestart();
    // Where the tool stands when something other than the program is about
    // to move it (the MDI page, a jog), kept once per stop.
    void NoteWhereTheProgramStopped();
    // True (after telling the operator) when a Start in automatic must not
    // go on with the stopped program.
    bool RefuseProgramStart();
    // True (after telling the operator) when a paused run (a pause, between
    // single blocks) must not go on: its program was changed where the run
    // has read it.
    bool RefuseResume();
    // True (after telling the operator) when the program in the editor is
    // empty: a Start would end at once as if the program had run.
    bool RefuseEmptyProgram();
    bool ProgramChangedWhereRead() const;
    void TellProgramEdited();
    bool ToolLeftTheProgram() const;
    // The source reads blocks the operator typed (the panel's MDI page, a
    // Fanuc screen's MDI memory), not the program.
    bool MDIBlocksAreSource() const;
    // The machine's mode changed: a run held or set aside, or taken back.
    void FollowMachineMode(TMachineMode Mode);
    // A rewind, a new program: nothing of a stopped run holds a Start back.
    void ForgetProgramStop();
    // The program's end, billet, sub-program calls and read-ahead are forgotten.
    void ForgetPassState();
    // Blocks run in MDI mode, and a program's pass from its first block
    // (PassBegins), start from where the tool stands in the program's
    // frame, with the G92 shift as it stands; a run with blocks read ahead
    // or a move to finish goes on from those instead.
    void StandWhereTheToolIs(bool PassBegins);
    // Where the tool stands in the program's frame (mm: work offset, G92
    // shift and tool length taken off): the position a homed machine in the
    // slot reports; nothing without one (the pictures alone start at the
    // program's zero, so a preview repeats after a rewind).
    std::optional<TToolEnd> WhereTheToolStands();
    void AttachMachineToOffsets();
    void SelectWorkOffsetByCode(const TCNC_data &Data);
    void SetPositionByCode(const TCNC_data &Data);
    TFrameShift MachineShift() const;
    TFrameShift FrameShiftOnBillet(const TCNC_data &Data);
    bool CutsTheBillet(const TCNC_data &Data, const TFrameShift &Shift) const;
    void PlaceBillet(const TFrameShift &Frame);
    TReferenceEnd ReferenceEndOf(const TCNC_data &Data);
    void FrameHeldMove();
    void SendBilletWhenChanged();
    bool FanucScreenIsSource() const;
    void ReadSettings(TDIniFile &Settings);
    void WireSink(int Slot);
    void StartSourceAtCaret(TBasicInput *Source);
    void WireHiliteTo2D(TBasicInput *Source);
    void SwitchOutput(int Slot, bool On, std::unique_ptr<TBasicOutput> (TBaseForm::*Make)());
    std::unique_ptr<TBasicOutput> MakeCompiledOutput();
    std::unique_ptr<TBasicOutput> MakePostOutput();
    std::unique_ptr<TBasicOutput> MakeBlockSearchOutput();
    std::unique_ptr<TBasicOutput> Make2DOutput();
    std::unique_ptr<TBasicOutput> MakeSimOutput();
    std::unique_ptr<TBasicOutput> MakeOpenGLOutput();
    void ReleaseOutput(int Slot);
    void OutputGone();
    void ReleaseThroughHost(int Slot);
    void OutputSaveCancelled(int Slot);
    void OutputFileError(const std::string &Text);
    void BuryOutput(std::unique_ptr<TBasicOutput> Output);
    void FreeBuriedOutputs();
    bool TakeBackReleased(int Slot);
    void JoinRun(int Slot);
    void CreateSource(uint8_t Kind);
    void WireSource(TProgramRun &Run);

    // Pull loop.
    int ConsumerOf(TObject *Sender) const;
    bool ConsumerExpected(int Consumer) const;
    using TConsumerSet = std::array<bool, ConsumerCount>;
    bool RendezvousComplete(const TConsumerSet &Expected) const;
    bool HasConsumer(const TConsumerSet &Expected) const;
    void ClearWaiting();
    void WireEditorInput(TEditorInput &Editor);
    void PullLoop();
    void PostContinuation();
    void DriveRun();
    // An output still works on the record it was given in its own time.
    bool OutputBusy() const;
    void HandOut();
    bool TakeHeldMove();
    bool RestartOnMachine();
    void PlanRestartApproach();
    void AddRestartMove(int Motion, const double To[3]);
    void HandRestartMove();
    void FollowSearchedTool(int Tool);
    void ForgetSearchedTool();
    double SearchedToolLength() const;
    void FrameSearchedMove();
    bool HeldOwedToAnyone() const;
    // The spindle and coolant a restart or resume gives back (base_resume.cpp).
    void FollowProgramSpindle();
    TSpindleState ProgramSpindleAtNextBlock() const;
    bool GiveProgramSpindle();
    bool HoldChangedSpindle() const;
    void HandStateRecords(std::vector<TCNC_data> Records);
    bool RefuseStartBelowTop();
    void MarkWaitingNotOwed();
    void HandToMachine(bool IsEnd);
    bool TakeNextMove();
    bool TakeCompiledMove();
    void ReplayArcShape();
    bool CompiledArcsTold();
    void RefuseReplayedArc(int32_t Motion, const double Start[3], const double End[3],
                           const double Centre[3], int Record);
    void ResumeRun();
    void HandToOutputs(bool IsEnd);
    void AfterHandOut(int EndMark);
    void CloseCompiledOutput();
    void StartOutputs();
    void StandOutput(int Slot, int Tool);
    bool WritesFiles() const;

    // A run feeds the screen once per frame: a block's running line and
    // modal labels wait for the frame, which shows the last block's.
    void QueueRunLine(int Position, int Level);
    void QueueModalData(const TCNC_Groups &Groups);
    void ShowQueuedRunState();
    void ShowModalGroups(const int32_t *Groups);
    void ForgetProgramEnd();

    // Block reading and sub-programs.
    bool EndsProgram(const TCNC_Groups &Groups) const;
    void RunParsedBlock(bool EndsLevel);
    void SplitLineByMCodes(bool EndsLevel);
    bool StopsAfterItsMove(const TCNC_Groups &Block) const;
    void RunLineStep();
    void MakeMCodeBlock(int MCode);
    bool JumpInProgram();
    void CallSubprogram();
    std::string ResolveSubprogramFile(TSubProgram &Entry);
    std::string RunCountFault() const;
    bool GoToBlock(int Level, int32_t Block);
    void ReturnFromSubprogram(bool LevelEnded);
    void RegisterSubprogram(const std::string &Text);
    void SubprogramMessage(const std::string &Text);

    // Screen saver, saved once when a run leaves the stopped state.
    void SaveScreenSaver();
    void RestoreScreenSaver();
    void ShowTransform();

    // Machine and panel helpers (base_machine.cpp).
    void WireMachine();
    void TakeOverPanel(TBasicControlPanel *Panel);
    void OtherMachineRequest(TChangeData &Data);
    void ShowEventOnPanel(TBasicControlPanel &P, TChangeData &Data);
    void ShowToolInUse(TBasicControlPanel &P, int Tool);
    void SendPanelEvent(uint8_t Kind, int32_t IntValue, bool Flag);
    void ButtonsByMode(TMachineMode Mode);
    bool RunCommand(int Code);
    bool ModeCommand(int Code);
    bool MachineCommand(int Code);
    void Request(uint8_t Kind, int32_t IntValue, long double Value = 0);
    void RequestMode(TMachineMode Mode);
    void JogCommand(int Axis, bool Positive);
    void FeedOverrideCommand(int Step);
    void SpeedOverrideCommand(int Step);
    void ManualMCodeCommand();

    TEngineHost &FHost;
    bool FCreated = false;
    bool FDestroyed = false;
    std::unique_ptr<TSplashView> FSplash;

    std::unique_ptr<TMacroVars> FMacroVars;
    std::unique_ptr<CNCLineParser> FParser;
    std::unique_ptr<TCNC_Metric> FMetric;
    std::unique_ptr<TRead_Machinedata_file> FMachineData;
    std::unique_ptr<TConvert> FConvertor;
    // The changer owns the tool library; the work offsets read the changer.
    std::unique_ptr<TMachine_Tooling> FTooling;
    std::unique_ptr<TWork_piece_offset> FWorkOffsets;

    // The program's run, the MDI blocks' run while MDI mode is visited, and
    // the one of the two in use: every stage handler and the pull loop work
    // on FRun.
    std::unique_ptr<TProgramRun> FProgramRun = std::make_unique<TProgramRun>();
    std::unique_ptr<TProgramRun> FMDIRun;
    TProgramRun *FRun = FProgramRun.get();
    // Stages a run gave up while a pull may still be inside them; freed
    // when the next pull begins.
    std::vector<std::unique_ptr<TBase_cnc>> FRetiredStages;
    std::string FSourceLine; // the source line being parsed
    TCNC_Groups FEmptyBlock; // calculated when the compensation hands on none
    // Group values (1 to 25) the modal labels show, so that only changed
    // labels are written; not valid after another writer or while hidden.
    int32_t FModalShown[26] = {};
    bool FModalShownValid = false;
    // The run's screen state waiting for its frame (see QueueRunLine).
    TFrameGate FRunDisplay;
    bool FLinePending = false;
    int FPendingPosition = 0;
    int FPendingLevel = 0;
    bool FModalPending = false;
    int32_t FPendingGroups[26] = {};
    // Where the billet stands on the table: the shift the machine worked
    // with (work offset and G92, mm) at the program's first feed, or at the
    // work offset it selects before that (placed); each offset the program
    // selects before its first cut (a feed that touches the billet) places
    // it again (cut). Until then the run's first move holds the frame
    // (framed). The outputs draw each move shifted by the frame changes
    // since then, as the machine cuts it; a rewind places the billet again.
    bool FBilletFramed = false;
    bool FBilletPlaced = false;
    bool FBilletCut = false;
    TFrameShift FBilletFrame;
    // The axes the G28 handed out last names (bits 1 X, 2 Y, 4 Z): its
    // return leg takes them to the reference point.
    int FReferenceAxes = 0;
    // Where the moves handed out so far left the tool on the billet (mm;
    // NoValue: no move has named the axis yet).
    double FToolOnBillet[3] = {NoValue, NoValue, NoValue};
    bool FCompiledArcsTold = false; // every arc of the loaded compiled file has its plane

    std::unique_ptr<TBasicInput> FOwnedSource;
    std::unique_ptr<TFanucScreen> FFanucScreen;
    std::array<std::unique_ptr<TBasicOutput>, SlotCount> FOutputs;
    std::vector<std::unique_ptr<TBasicOutput>> FBuried;
    // The output last released from each slot, while it lies in FBuried.
    std::array<TBasicOutput *, SlotCount> FReleased{};
    bool FBuryPosted = false;

    bool FInch = false;
    int FDecimals = 3;
    TBilletBox FBillet;
    TBilletBox BilletInForce() const;

    TCycleState FRunState = csStopped;
    std::array<bool, ConsumerCount> FWaiting{};
    bool FPulling = false;
    bool FCallPending = false;
    // The run goes on by a message to the event loop after each slice of
    // blocks, which any loop that turns carries on (a modal window's too);
    // the call that started the stretch serves the loop while one waits.
    bool FContinuePosted = false;
    bool FDriving = false;
    // Moves wait for the run to be resumed (a pause came before them).
    bool FResumePending = false;
    // What the machine was last given (by the program, the MDI blocks or
    // the operator's M codes).
    TSpindleState FMachineSpindle;
    // The run waits for the operator to put a tool into the changer.
    bool FToolAwaited = false;
    bool FEstopShown = false; // "Emergency stop" stands in the status bar
    bool FSingleStep = false;
    bool FBlockSkip = false;
    bool FResetOnRewind = true;
    std::string FProgramFile;
    bool FPausedShown = false;
    std::string FSavedDecimalSeparator;
    bool FScreenSaverSaved = false;
    bool FSavedScreenSaver = true;
    int FLookAhead = 30;
    bool FTurbo = false; // the machine runs in turbo mode (contour feeds limited)

    std::unique_ptr<TBasicMachine> FMachine;
    bool FMachineInRun = false; // the machine joined the current run
    bool FMachineIsVR = false;  // the machine is the VR link
    // The machine came from the host's machine button (MakeMachineLink): a
    // change of source keeps it, even when it is a simulated machine.
    bool FOperatorMachine = false;
    // Calls into the machine that may serve messages (homing waits, a block
    // in progress). A machine freed meanwhile is parked here and destroyed
    // when the outermost call has returned, never under its own feet.
    int FMachineCalls = 0;
    std::vector<std::unique_ptr<TBasicMachine>> FRetiredMachines;
    TBasicControlPanel *FPanel = nullptr;
    TJogKeyTable *FJogKeys = nullptr; // owned by the host's key setup dialog
    std::unique_ptr<TBasicControlPanel> FStandardPanel;
    std::unique_ptr<TChangeData> FRequestBuffer;
    std::unique_ptr<TChangeData> FEventBuffer;
    long double FJogIncrement = 0.001;
    double FSavedFeed = 0;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

} // namespace orv
