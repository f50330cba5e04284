// The engine form: construction, settings, sources and output slots. The
// run control and the pull loop are in base_run.cpp.

#include "engine/form/base.h"

#include "engine/chain/BasicInput.h"
#include "engine/chain/BasicOutput.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/core/CNCLineParser.h"
#include "engine/chain/CNC_ABS.h"
#include "engine/chain/CNC_Metric.h"
#include "engine/form/CNC_to_Generic.h"
#include "engine/chain/Calc_CNC.h"
#include "engine/expand/CircularExpand.h"
#include "engine/expand/Cutter_comp.h"
#include "engine/expand/CycleExpand.h"
#include "engine/expand/Optimise.h"
#include "engine/form/CompiledInput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/CompilerOutput.h"
#include "engine/core/DIniFile.h"
#include "engine/core/DUtils.h"
#include "engine/form/FanucScreen.h"
#include "engine/chain/FileInput.h"
#include "engine/core/MacroVars.h"
#include "engine/core/Mess.h"
#include "platform/NumberText.h"
#include "platform/EventLoop.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "machine/BasicControlPanel.h"
#include "machine/BasicMachine.h"
#include "machine/MachineCommands.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/Machine_Tooling.h"
#include "machine/Tooling_lib.h"
#include "machine/Work_piece_offset.h"
#include "machine/convert.h"

#include <algorithm>
#include <utility>

namespace orv {

namespace {

std::string Translate(const std::string &Text) { return Mess().Translate(Text); }

// The output button that stands for a slot.
TMainButton ButtonOfSlot(int Slot)
{
    static const TMainButton buttons[SlotCount] = {
        TMainButton::Output2D,   TMainButton::Output3D, TMainButton::Compiled,
        TMainButton::PostOutput, TMainButton::Output3D, TMainButton::BlockSearch};
    return buttons[Slot];
}

bool TextIsTrue(const std::string &Text) { return SameText(Trim(Text), "TRUE"); }

// A stage's or source's error goes to the engine form's parser error event.
EErrorNotify ToParserErrorEvent(TBaseForm &Form)
{
    return [&Form](TObject *Sender, int Pos, const std::string &Detail,
                   const std::string &Message) {
        Form.FM_ParserErrorEvent(Sender, Pos, Detail, Message);
    };
}

} // namespace

TBaseForm::TBaseForm(TEngineHost &Host) : FHost(Host)
{
    FRunDisplay.OnShow = [this] { ShowQueuedRunState(); };
}

TBaseForm::~TBaseForm() { FormDestroy(); }

TBasicOutput *TBaseForm::Output(int Slot) const
{
    return Slot >= 0 && Slot < SlotCount ? FOutputs[Slot].get() : nullptr;
}

void TBaseForm::Splash(const std::string &Text)
{
    if (!FSplash)
        return;
    FSplash->ShowProgress(Translate(Text));
    DelayMs(10);
}

void TBaseForm::FormCreate()
{
    FSplash = FHost.CreateSplash();
    if (FSplash) {
        FSplash->ShowProgress(Translate("Just Started"));
        DelayMs(200);
    }
    TDIniFile settings(MainIniPath());
    Splash("Initialising Components");
    CreateStages();
    Splash("Initialising Data");
    FDecimals = 4;
    Splash("Creating Ops");
    FRun->Groups = TCNC_Groups();
    Splash("Initialising Ops");
    FLookAhead = settings.ReadInteger("Default Settings", "Look Ahead", 30);
    FRun->Cutter->SetLookAhead(FLookAhead);
    Splash("Reseting Ops");
    ResetModalGroups();
    Splash("Initialising Modal Data");
    ShowModalData(FRun->Groups);
    Splash("Reading User Level");
    Splash("Reading Units");
    ReadSettings(settings);
    Splash("Loading Machine Data");
    LoadMachineData();
    FConvertor = std::make_unique<TConvert>(this, FMachineData.get());
    Splash("Initialize main screen");
    Splash("Keplin Initialising");
    Splash("Tool library Initialising");
    LoadToolFiles(settings);
    Splash("Keplin Data Setup");
    ApplyMachineData();
    Splash("Continuing to setup please wait...");
    FSplash.reset();
    FCreated = true;
}

// Stage errors go to FM_ParserErrorEvent; each stage asks for its next
// block through the engine form, never through another stage.
void TBaseForm::CreateStages()
{
    FJogKeys = FHost.CreateJogKeyForm();
    FMacroVars = std::make_unique<TMacroVars>(MainIniPath());
    EErrorNotify onError = ToParserErrorEvent(*this);
    FParser = std::make_unique<CNCLineParser>(this);
    FParser->ShowErrorDialogueBox = false;
    FParser->OnErrorEvent = onError;
    FParser->SetMacrovars(FMacroVars.get());
    FMetric = std::make_unique<TCNC_Metric>(this);
    FMetric->MetricUnits = false;
    FMetric->ShowErrorDialogueBox = false;
    CreateChain(*FProgramRun);
    CreateTooling();
}

// The chain of one run: move calculator <- cutter compensation <- canned-
// cycle expansion <- arc expansion <- optimiser <- engine form <- absolute
// stage. Every run's stages call the same handlers, which work on the run
// in use.
void TBaseForm::CreateChain(TProgramRun &Run)
{
    EErrorNotify onError = ToParserErrorEvent(*this);
    Run.ABS = std::make_unique<TCNC_ABS>(this);
    Run.ABS->ShowErrorDialogueBox = false;
    Run.ABS->OnErrorEvent = onError;
    Run.ABS->OnNextNotify = [this](TObject *Sender) { CNC_ABSNextNotify(Sender); };
    Run.ABS->WorkOffsetOf = [this](int Code, TAxisPosition &Offset) {
        TPoint3D values;
        if (!FWorkOffsets || !FWorkOffsets->MachineOffsetOfCode(Code, values))
            return false;
        Offset = TAxisPosition{values.X, values.Y, values.Z};
        return true;
    };
    Run.Calc = std::make_unique<TCalc_CNC>(this);
    Run.Calc->MaximumListSize = 10;
    Run.Calc->ShowErrorDialogueBox = true;
    Run.Calc->OnErrorEvent = [this](TObject *Sender, int Pos, const std::string &Detail,
                                    const std::string &Message) {
        Calc_CNCErrorEvent(Sender, Pos, Detail, Message);
    };
    Run.Calc->OnNextNotify = [this](TObject *Sender) { Calc_CNCNextNotify(Sender); };
    CreateExpansions(Run);
}

void TBaseForm::CreateExpansions(TProgramRun &Run)
{
    EErrorNotify onError = ToParserErrorEvent(*this);
    Run.Cutter = std::make_unique<TCutter_comp>(this);
    Run.Cutter->CompensationAmount = 0;
    Run.Cutter->ContourAngle = 0;
    Run.Cutter->ContourFeed = 0;
    Run.Cutter->CurrentComp = compOff;
    Run.Cutter->LookAheadOn = false;
    Run.Cutter->OnErrorEvent = onError;
    Run.Cutter->OnNextCompNotify = [this](TObject *Sender, TCNC_Groups &Data) {
        Cutter_compNextCompNotify(Sender, Data);
    };
    Run.Cycle = std::make_unique<TCycleExpand>(this);
    Run.Cycle->ShowErrorDialogueBox = false;
    Run.Cycle->OnErrorEvent = onError;
    Run.Cycle->OnNextCycleNotify = [this](TObject *Sender, TCNC_Groups &Data) {
        CycleExpandNextCycleNotify(Sender, Data);
    };
    Run.Circular = std::make_unique<TCircularExpand>(this);
    Run.Circular->ShowErrorDialogueBox = false;
    Run.Circular->OnErrorEvent = onError;
    Run.Circular->OnNextCycleNotify = [this](TObject *Sender, TCNC_Groups &Data) {
        CircularExpandNextCycleNotify(Sender, Data);
    };
    Run.Optimise = std::make_unique<TOptimise>(this);
    Run.Optimise->OnNextOptimiseNotify = [this](TObject *Sender, TCNC_Groups &Data) {
        OptimiseNextNotify(Sender, Data);
    };
}

std::unique_ptr<TProgramRun> TBaseForm::MakeRun(TBasicInput *Source, uint8_t Kind)
{
    auto run = std::make_unique<TProgramRun>();
    run->Source = Source;
    run->SourceKind = Kind;
    CreateChain(*run);
    SetUpRun(*run);
    return run;
}

// The expansions hold what they have read ahead and made of it (the
// compensation's window, its output and its state, a cycle's holes and
// levels, an arc's chords, the optimiser's window): made afresh, they hold
// nothing of it. The old ones may still be on the stack of a pull that
// serves messages (a line flashed after an error): they go once no pull is.
void TBaseForm::RenewExpansions(TProgramRun &Run)
{
    std::unique_ptr<TBase_cnc> old[] = {std::move(Run.Cutter), std::move(Run.Cycle),
                                        std::move(Run.Circular), std::move(Run.Optimise)};
    for (auto &stage : old)
        if (stage)
            FRetiredStages.push_back(std::move(stage));
    CreateExpansions(Run);
    SetUpRun(Run);
}

// What every run's stages take from the engine's settings and the machine
// data; the program's run gets it at start and after the machine
// properties were edited, a run made later as it is made.
void TBaseForm::SetUpRun(TProgramRun &Run)
{
    Run.Cutter->SetLookAhead(FLookAhead);
    Run.Cutter->SetTurboMode(FTurbo);
    Run.Cutter->Tooling = FTooling.get();
    Run.ABS->BlockSkip = FBlockSkip;
    if (!FMachineData)
        return;
    const TRead_Machinedata_file &m = *FMachineData;
    Run.Optimise->SetLimits(m.Feed.MinimumRate, m.Feed.MaximumRateZ, m.Feed.MaximumRateY,
                            m.Feed.MaximumRateX, m.Feed.MaxContourAngle, m.Feed.ShortestContour);
    Run.Cutter->ContourFeed = m.Feed.MaxContourFeed;
    Run.Cutter->ContourAngle = m.Feed.MaxContourAngle;
    Run.Cutter->ShortestContour = m.Feed.ShortestContour;
    Run.Cutter->ShortestTime = m.Feed.ShortestTime;
    Run.Cutter->ControlType = m.Communications.ControlType;
    Run.Cycle->TravelX = m.MachineCapability.TravelXMinus;
    Run.Cycle->TravelY = m.MachineCapability.TravelYMinus;
    Run.Cycle->TravelZ = m.MachineCapability.TravelZMinus;
    if (m.MachineCapability.MinChordLength > 0) {
        Run.Circular->MinimumChordLength = m.MachineCapability.MinChordLength;
        Run.Circular->ExpandArcs = m.MachineCapability.ExpandArcs;
    } else {
        Run.Circular->ExpandArcs = false;
    }
    Run.Calc->FourthAxis = m.MachineCapability.FourthAxisLetter;
}

void TBaseForm::LoadMachineData()
{
    FMachineData = std::make_unique<TRead_Machinedata_file>(this);
    // Settings that name a machine get its data's problems (a missing file,
    // steps per mm that are zero or no number) shown as it is loaded, before
    // a move is converted with them; settings without a machine run with
    // no machine limits and nothing to say.
    const std::string machine =
        TDIniFile(MainIniPath()).ReadString("Default Settings", "Active Machine", "");
    FMachineData->ShowErrorDialogueBox = !Trim(machine).empty();
    FMachineData->Tag = 0;
    FMachineData->MainSettingsFile = MainIniPath();
    FMachineData->Load();
}

// The machine data's limits go into the chain (at start and after the
// machine properties were edited).
void TBaseForm::ApplyMachineData()
{
    const TRead_Machinedata_file &m = *FMachineData;
    FHost.SetMenuItemVisible(TMainMenuItem::CimSettings, m.InputDevices.CIMRS232Input);
    FHost.SetMenuItemVisible(TMainMenuItem::DdeConnection, m.InputDevices.CIMDDEInput);
    ApplyToolCount();
    SetUpRun(*FProgramRun);
    if (FMDIRun)
        SetUpRun(*FMDIRun);
    ResetModalGroups();
    ShowModalData(FRun->Groups);
    // The Keplin console, the CIM port and the DDE server belong to the
    // main window's remote inputs.
    FHost.MachineDataApplied();
}

void TBaseForm::ReadSettings(TDIniFile &Settings)
{
    FInch = Settings.ReadInteger("Default Settings", "Metric", 1) == 0;
    FResetOnRewind = TextIsTrue(Settings.ReadString("Default Settings", "Reset On Rewind", "TRUE"));
    SetUnits(FInch);
    FRun->CurrentLine = -1;
    FSavedDecimalSeparator = GetUserDecimalSeparator();
    if (FSavedDecimalSeparator != ".")
        SetUserDecimalSeparator(".");
}

void TBaseForm::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (FCreated) {
        TDIniFile settings(MainIniPath());
        settings.WriteInteger("Default Settings", "Metric", FInch ? 0 : 1);
        SaveToolSettings(settings);
    }
    for (auto &output : FOutputs)
        output.reset();
    FBuried.clear();
    FreeMachine();
    FPanel = nullptr;
    FFanucScreen.reset();
    FStandardPanel.reset();
    FMDIRun.reset();
    FProgramRun = std::make_unique<TProgramRun>(); // no stages, no source
    FRun = FProgramRun.get();
    FOwnedSource.reset();
    FConvertor.reset();
    FMachineData.reset();
    FMetric.reset();
    FParser.reset();
    FMacroVars.reset();
    if (FCreated && FSavedDecimalSeparator != ".")
        SetUserDecimalSeparator(FSavedDecimalSeparator);
}

// --- Sources ---

void TBaseForm::SelectSource(uint8_t Kind)
{
    if (!FOperatorMachine && HasSimulatedMachine())
        FreeMachine();
    // The panel's MDI page stays up with its own run; a Fanuc screen's MDI
    // goes with the screen.
    const bool panelMDI = FMDIRun && FMDIRun->SourceKind == skMDI;
    if (FMDIRun && !panelMDI) {
        FMDIRun.reset();
        FRun = FProgramRun.get();
    }
    if (FFanucScreen) {
        if (FPanel == FFanucScreen->ControlPanel())
            FPanel = nullptr;
        FFanucScreen.reset();
        FProgramRun->Source = nullptr;
        if (FMachine)
            MakeStandardPanel();
    }
    FProgramRun->Source = nullptr;
    FOwnedSource.reset();
    CreateSource(Kind);
    FProgramRun->SourceKind = Kind;
    WireSource(*FProgramRun);
    // The run of a source that is gone: taken back when the page is left,
    // it starts as at a rewind.
    if (panelMDI)
        FProgramRun->RewindOnReturn = true;
}

void TBaseForm::CreateSource(uint8_t Kind)
{
    switch (Kind) {
    case skFile:
        FOwnedSource =
            std::make_unique<TFileInput>(this, [this] { return FHost.CreateProgressView(); });
        if (UpperCase(ExtractFileExt(FProgramFile)) != ".FNC")
            FHost.OpenCommand();
        break;
    case skEditor:
        FOwnedSource = FHost.CreateEditorInput(*this);
        if (auto *editor = dynamic_cast<TEditorInput *>(FOwnedSource.get()))
            WireEditorInput(*editor);
        break;
    case skCompiled: {
        auto compiled = std::make_unique<TCompiledInput>(FHost.CreateProgressView());
        compiled->OnErrorEvent = ToParserErrorEvent(*this);
        FOwnedSource = std::move(compiled);
        if (UpperCase(ExtractFileExt(FProgramFile)) != ".XNC")
            FHost.OpenCommand();
        break;
    }
    case skFanuc21:
    case skFanuc0M:
        MakeSimulatedMachine();
        FFanucScreen = FHost.CreateFanucScreen(*this, Kind);
        if (FFanucScreen) {
            TakeOverPanel(FFanucScreen->ControlPanel());
            FFanucScreen->OnOpsCommand = [this](int Code) { PanelCommand(Code); };
            FFanucScreen->OnOpsCommandStop = [this] { StopJog(); };
            FFanucScreen->OnChange = [this] { EditorChanged(); };
            FFanucScreen->SetConvertor(FConvertor.get());
            FFanucScreen->Initialise();
            FFanucScreen->SetUnits(Units());
            FFanucScreen->SetMachineTooling(FTooling.get());
            FFanucScreen->SetWorkOffset(FWorkOffsets.get());
            FProgramRun->Source = FFanucScreen->Input();
        }
        break;
    default:
        break;
    }
    if (FOwnedSource)
        FProgramRun->Source = FOwnedSource.get();
}

void TBaseForm::WireSource(TProgramRun &Run)
{
    TBasicInput *source = Run.Source;
    if (!source)
        return;
    if (Run.SourceKind == skEditor) {
        source->SetLineSelectChanged(
            [this](TObject *Sender, int Line) { BlockSearchLineSelected(Sender, Line); });
        source->ShowExpanded(false);
        UpdateBillet();
    }
    WireHiliteTo2D(source);
    StartSourceAtCaret(source);
    source->SetCycleState(FRunState);
}

// The source shows the line it runs in the 2D output too, when there is one.
void TBaseForm::WireHiliteTo2D(TBasicInput *Source)
{
    TBasicOutput *view2D = FOutputs[slot2D].get();
    if (!Source || !view2D)
        return;
    Source->SetOnHiliteOutput(
        [view2D](TObject *Sender, int Line) { view2D->ShowLine(Sender, Line); });
}

// --- Output slots ---

void TBaseForm::Set2DOutput(bool On) { SwitchOutput(slot2D, On, &TBaseForm::Make2DOutput); }

void TBaseForm::Set3DSimOutput(bool On)
{
    SwitchOutput(slotSimulation, On, &TBaseForm::MakeSimOutput);
}

void TBaseForm::SetCompiledOutput(bool On)
{
    SwitchOutput(slotCompiled, On, &TBaseForm::MakeCompiledOutput);
}

void TBaseForm::SetPostOutput(bool On) { SwitchOutput(slotPost, On, &TBaseForm::MakePostOutput); }

void TBaseForm::SetOpenGLOutput(bool On)
{
    if (On && FOutputs[slotOpenGL])
        return; // the OpenGL switch keeps an existing view
    SwitchOutput(slotOpenGL, On, &TBaseForm::MakeOpenGLOutput);
}

void TBaseForm::SetBlockSearchOutput(bool On)
{
    SwitchOutput(slotBlockSearch, On, &TBaseForm::MakeBlockSearchOutput);
    StartSourceAtCaret(FRun->Source);
}

// The caret picks a block search's target, not where the search starts.
void TBaseForm::StartSourceAtCaret(TBasicInput *Source)
{
    if (auto *editor = dynamic_cast<TEditorInput *>(Source))
        editor->StartAtCaret = !FOutputs[slotBlockSearch];
}

std::unique_ptr<TBasicOutput> TBaseForm::Make2DOutput() { return FHost.CreateOutput(slot2D); }

std::unique_ptr<TBasicOutput> TBaseForm::MakeSimOutput()
{
    return FHost.CreateOutput(slotSimulation);
}

std::unique_ptr<TBasicOutput> TBaseForm::MakeOpenGLOutput()
{
    return FHost.CreateOutput(slotOpenGL);
}

std::unique_ptr<TBasicOutput> TBaseForm::MakeCompiledOutput()
{
    auto output = std::make_unique<TCompilerOutput>();
    output->OnSaveCancelled = [this](TObject *) { OutputSaveCancelled(slotCompiled); };
    output->OnFileError = [this](TObject *, const std::string &Text) { OutputFileError(Text); };
    return output;
}

std::unique_ptr<TBasicOutput> TBaseForm::MakePostOutput()
{
    auto output = std::make_unique<TCNC_to_Generic>();
    output->OnSaveCancelled = [this](TObject *) { OutputSaveCancelled(slotPost); };
    output->OnFileError = [this](TObject *, const std::string &Text) { OutputFileError(Text); };
    return output;
}

std::unique_ptr<TBasicOutput> TBaseForm::MakeBlockSearchOutput()
{
    auto output = std::make_unique<TBlockSearchOutput>(FHost.CreateBlockSearchView());
    output->OnReached = [this](TObject *Sender) { BlockSearchReached(Sender); };
    return output;
}

void TBaseForm::SwitchOutput(int Slot, bool On, std::unique_ptr<TBasicOutput> (TBaseForm::*Make)())
{
    const bool pressed = !FOutputs[Slot];
    ReleaseOutput(Slot);
    if (!On) {
        OutputGone();
        return;
    }
    if (pressed && TakeBackReleased(Slot))
        return;
    FOutputs[Slot] = (this->*Make)();
    if (!FOutputs[Slot])
        return;
    WireSink(Slot);
    if (Slot == slot2D)
        WireHiliteTo2D(FRun->Source);
    JoinRun(Slot);
}

// An output pressed again in the pause that released it comes back as it
// was, with its window, its picture and the tool where it left it: one
// window, not a second one that knows nothing of the run.
bool TBaseForm::TakeBackReleased(int Slot)
{
    TBasicOutput *released = std::exchange(FReleased[Slot], nullptr);
    if (FRunState == csStopped)
        return false;
    const auto buried = std::find_if(FBuried.begin(), FBuried.end(),
                                     [released](const auto &O) { return O.get() == released; });
    if (!released || buried == FBuried.end())
        return false;
    FOutputs[Slot] = std::move(*buried);
    FBuried.erase(buried);
    FOutputs[Slot]->OnNextNotify = [this](TObject *Sender) { NextNotify(Sender); };
    if (Slot == slot2D)
        WireHiliteTo2D(FRun->Source);
    // It had asked for the record the run holds, or asks when the one it
    // is drawing is done: the run waits for it as before.
    if (const int consumer = ConsumerOf(FOutputs[Slot].get()); consumer >= 0)
        FWaiting[consumer] = true;
    return true;
}

// An output made while a run is paused takes part from the next record on:
// started as at a Start, its first request counts for the record the run
// holds (it never waits inside this call: the pause is served elsewhere).
void TBaseForm::JoinRun(int Slot)
{
    TBasicOutput &output = *FOutputs[Slot];
    // In a pause a move the run holds that no one has had yet (single
    // block) is its first.
    if (FRunState != csStopped && FRun->Held.Held && !FRun->Held.Announced)
        FRun->Held.Outputs[Slot] = true;
    // It stands where the tool is, with the tool in the spindle, from the
    // moment it opens: at rest, after a stop (the next Start goes on from
    // there) and in a pause.
    StandOutput(Slot, FTooling ? FTooling->CurrentTool() : 0);
    if (FRunState == csStopped)
        return;
    output.FileName = FProgramFile;
    output.SetCycleState(FRunState);
    const bool pulling = std::exchange(FPulling, true);
    output.Start();
    FPulling = pulling;
}

void TBaseForm::WireSink(int Slot)
{
    TBasicOutput &sink = *FOutputs[Slot];
    sink.Tooling = FTooling.get();
    sink.OwnerChangesTools = true;
    sink.MachineData = FMachineData.get();
    const TMaterialData &material = FMachineData->Material;
    if (material.MaximumX > 0 && material.MaximumY > 0 && material.MaximumZ > 0)
        sink.MaterialMaximum = {material.MaximumX, material.MaximumY, material.MaximumZ};
    sink.BlockSkip = FBlockSkip;
    sink.OnNeedEditor = [this](TObject *, int Line) {
        if (FRun->Source)
            FRun->Source->FlashLine(Line);
    };
    sink.OnNeedsToolPage = [this](TObject *Sender) { OutputNeedsToolPage(Sender); };
    sink.OnNextNotify = [this](TObject *Sender) { NextNotify(Sender); };
    sink.Initialise();
    sink.SetUnits(Units());
    TBilletBox b = BilletInForce();
    sink.SetBillet(b.XPos, b.YPos, b.XSize, b.YSize, b.ZSize);
}

// Takes an output out of its slot. Its files are closed at once; the object
// itself is freed later, because the release can come from inside one of
// its own calls (a cancelled save dialog in its Start).
void TBaseForm::ReleaseOutput(int Slot)
{
    std::unique_ptr<TBasicOutput> output = std::move(FOutputs[Slot]);
    if (!output)
        return;
    if (Slot == slot2D && FRun->Source)
        FRun->Source->SetOnHiliteOutput(nullptr);
    if (auto *compiled = dynamic_cast<TCompilerOutput *>(output.get()))
        compiled->CloseFile();
    if (auto *post = dynamic_cast<TCNC_to_Generic *>(output.get()))
        post->CloseFile();
    output->OnNextNotify = nullptr;
    FReleased[Slot] = output.get();
    BuryOutput(std::move(output));
}

// The released output may have been the one the run waited for.
void TBaseForm::OutputGone()
{
    if (FRunState != csStopped)
        PullLoop();
}

// Output null: only posts the free of those buried before, when there are.
void TBaseForm::BuryOutput(std::unique_ptr<TBasicOutput> Output)
{
    if (Output)
        FBuried.push_back(std::move(Output));
    if (FBuryPosted || FBuried.empty())
        return;
    FBuryPosted = true;
    EventLoop().Post([this] { FreeBuriedOutputs(); });
}

// An output's own call may be on the stack of a pull (a paused run waits
// inside one): the pull posts the free again when it ends.
void TBaseForm::FreeBuriedOutputs()
{
    FBuryPosted = false;
    if (FPulling)
        return;
    FBuried.clear();
    FReleased.fill(nullptr);
}

// Raises the output's button as the operator would; the main window's
// button handler then switches the output off.
void TBaseForm::ReleaseThroughHost(int Slot)
{
    TMainButton button = ButtonOfSlot(Slot);
    if (FHost.ButtonDown(button))
        FHost.ClickButton(button);
    if (!FOutputs[Slot])
        return;
    ReleaseOutput(Slot);
    OutputGone();
}

void TBaseForm::OutputSaveCancelled(int Slot)
{
    std::string name = Slot == slotCompiled ? "Compiled Output" : "Post Output";
    MessageDlg(Translate(name),
               Translate("No file was chosen, so this output has been switched off."),
               mtInformation, mbOK);
    ReleaseThroughHost(Slot);
}

void TBaseForm::OutputFileError(const std::string &Text)
{
    FHost.SetStatusText(2, 4, Text, true);
    MessageDlg(Translate("File Error"), Text, mtError, mbOK);
    CycleStop();
}

// --- Units and billet ---

void TBaseForm::SetUnits(bool Inch)
{
    FInch = Inch;
    const TUnits units = Units();
    FDecimals = Inch ? 4 : 3;
    FRun->Groups.Groups[gUnits] = Inch ? 20 : 21;
    ShowModalData(FRun->Groups);
    for (auto &output : FOutputs)
        if (output)
            output->SetUnits(units);
    if (FMachine) {
        FMachine->SetUnits(units);
        FMachine->ForcePositionReport = true;
    }
    if (FPanel)
        FPanel->SetUnits(units);
    if (FTooling) {
        FTooling->SetUnits(units);
        if (FTooling->ToolLibrary())
            FTooling->ToolLibrary()->SetUnits(units);
    }
    if (FWorkOffsets)
        FWorkOffsets->SetUnits(units);
    if (auto *editor = dynamic_cast<TEditorInput *>(FRun->Source))
        editor->SetUnits(units);
}

TBilletBox TBaseForm::BilletInForce() const
{
    TBilletBox b = FHost.DefaultBillet();
    if (FRun->ProgramBillet) {
        b.XSize = FRun->ProgramBillet->XSize;
        b.YSize = FRun->ProgramBillet->YSize;
        b.ZSize = FRun->ProgramBillet->ZSize;
    }
    return b;
}

// A size the BILLET line leaves out keeps the one in force.
// A billet of no size draws nothing and cuts nothing, as the billet dialog
// says: a program's BILLET needs all three sizes, each above 0, or the run
// stops at its line.
bool TBaseForm::RefuseProgramBillet(const TCNC_data &Data)
{
    if (Data.Motion != -1)
        return false;
    const double sizes[3] = {Data.X, Data.Y, Data.Z};
    const char *const axes[3] = {"X", "Y", "Z"};
    std::string words = "BILLET";
    int bad = -1;
    for (int a = 0; a < 3; ++a) {
        const bool given = sizes[a] != NoValue;
        words += std::string(" ") + axes[a] + (given ? FloatToUnitsText(FInch, sizes[a]) : "?");
        if (bad < 0 && !(given && sizes[a] > 0))
            bad = a;
    }
    if (bad < 0)
        return false;
    const std::string what = sizes[bad] == NoValue ? Translate(" size is missing")
                                                   : Translate(" size: a billet size must be above 0");
    FM_ParserErrorEvent(this, Data.LineNumber, words, Translate("Billet ") + axes[bad] + what);
    return true;
}

void TBaseForm::NoteProgramBillet(const TCNC_data &Data)
{
    if (Data.Motion != -1)
        return;
    TBilletBox b = BilletInForce();
    if (Data.X != NoValue)
        b.XSize = Data.X;
    if (Data.Y != NoValue)
        b.YSize = Data.Y;
    if (Data.Z != NoValue)
        b.ZSize = Data.Z;
    FRun->ProgramBillet = b;
    FBillet = BilletInForce();
}

void TBaseForm::UpdateBillet()
{
    TBilletBox b = BilletInForce();
    FBillet = b;
    for (auto &output : FOutputs)
        if (output)
            output->SetBillet(b.XPos, b.YPos, b.XSize, b.YSize, b.ZSize);
    if (FMachine)
        FMachine->SetBillet(b.XPos, b.YPos, b.XSize, b.YSize, b.ZSize);
    if (auto *editor = dynamic_cast<TEditorInput *>(FRun->Source))
        editor->SetBillet({b.XSize, b.YSize, b.ZSize, 0});
}

// The editor window and its wizard learn the units, the machine, the
// billet and the tooling; its changes reach the main window.
void TBaseForm::WireEditorInput(TEditorInput &Editor)
{
    Editor.SetUnits(Units());
    Editor.SetMachineName(FMachineData ? FMachineData->ActiveMachine : std::string());
    Editor.SetBillet({FBillet.XSize, FBillet.YSize, FBillet.ZSize, 0});
    Editor.OnChange = [this](TObject *) { EditorChanged(); };
    Editor.SetToolCount(FMachineData ? FMachineData->ToolChange.MaximumNumber : 0);
    Editor.SetToolingFile(FTooling ? FTooling->DataFile() : std::string());
    Editor.UpdateEditor();
}

} // namespace orv
