/*
 * Drives a simulated machine through a TVRControl (a TVRWorld unless another is given), turning
 * engine calls into object/variable writes and actions on the control, then blocking until the
 * matching completion event arrives. The control's events come back through SCL, which sets one
 * done flag per device. Each blocking step clears its flag, starts the action and pumps the event
 * loop in Wait until the flag is set, Escape is pressed, Stop is called or time runs out.
 * Initialise must run first: it loads the world, reads its scale and axis signs, and replaces the
 * engine's step counts with the scale until the link is destroyed. Any failed wait sets FAborted,
 * which makes later device calls return at once until a new record, cycle start, home or jog
 * clears it.
 */
#include "links/VRLink.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "links/VRWorld.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/convert.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

// Optional and shared by all links; when set, each new link asks it for its view window.
std::function<std::unique_ptr<TVRView>(TVRLink &Link)> TVRLink::WindowFactory;

namespace {

// Caps the number of view hints read, whatever "numberofviews" says.
constexpr int MaxViews = 20;

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Nearest(double V) { return int(std::lround(V)); }

std::string Tr(const std::string &Text) { return Mess().Translate(Text); }

} // namespace

std::string VRWindowCaption(TVRControl &Control)
{
    char version[32];
    // Three decimals, so a version of 2.1 shows as "2.100".
    std::snprintf(version, sizeof version, "%.3f", Control.GetReal("vrparams", "versionno"));
    return Tr("Corvane Virtual Reality") + Tr(".  Ver: ") + version;
}

std::vector<std::string> VRViewHints(TVRControl &Control)
{
    std::vector<std::string> hints;
    // A count of zero or less gives no hints, because the loop below never runs.
    const int n = std::min(Control.GetInt("vrviews", "numberofviews"), MaxViews);
    for (int i = 1; i <= n; ++i)
        hints.push_back(Tr(Control.GetText("vrviews", "view" + std::to_string(i))));
    return hints;
}

TVRLink::TVRLink(TBaseForm *Owner, std::unique_ptr<TVRControl> Control)
    : TBasicMachine(Owner), FControl(Control ? std::move(Control) : std::make_unique<TVRWorld>())
{
    IsRealMachine = false;
    InitialTool = 1;
    // Routes every completion event of the control into the done flags; the destructor must unhook
    // it, because it captures this.
    FControl->OnSCL = [this](int Type, int Code) { SCL(Type, Code); };
    if (WindowFactory)
        FView = WindowFactory(*this);
}

TVRLink::~TVRLink()
{
    // The steps go back before the control is unhooked, so the engine's machine data holds the
    // file's values again once the link is gone.
    Destroying = true;
    RestoreSteps();
    FControl->OnSCL = nullptr;
    FView.reset();
}

// The engine's machine data: the link alone writes the world's scale into
// it, and puts the file's values back when it goes.
TRead_Machinedata_file *TVRLink::Data() const
{
    return const_cast<TRead_Machinedata_file *>(MachineData);
}

std::string TVRLink::WorldFile() const
{
    // A blank VirtualWorld entry falls back to "Router.xvr". A bare name such as "Mill.xvr" has no
    // '/' after normalising, so it is looked up in the program's folder; a name with a folder part
    // is kept as it is.
    std::string name = MachineData ? Trim(MachineData->InputDevices.VirtualWorld) : std::string();
    if (name.empty())
        name = "Router.xvr";
    if (NormalisePath(name).find('/') == std::string::npos)
        name = IncludeTrailingDelimiter(ExeFolder()) + name;
    return name;
}

void TVRLink::SaveSteps()
{
    // Only the first call saves. A second Initialise before a restore would otherwise save the
    // world scale as if it were the file's steps.
    if (FStepsSaved || !Data())
        return;
    const TFeedData &f = Data()->Feed;
    FSavedSteps[0] = f.StepsX;
    FSavedSteps[1] = f.StepsY;
    FSavedSteps[2] = f.StepsZ;
    FSavedSteps[3] = f.StepsF;
    FStepsSaved = true;
}

void TVRLink::RestoreSteps()
{
    // Does nothing unless a save is pending, and clears the mark so a later save works again.
    if (!FStepsSaved || !Data())
        return;
    TFeedData &f = Data()->Feed;
    f.StepsX = FSavedSteps[0];
    f.StepsY = FSavedSteps[1];
    f.StepsZ = FSavedSteps[2];
    f.StepsF = FSavedSteps[3];
    FStepsSaved = false;
}

double TVRLink::StepsOf(int Axis) const
{
    if (!MachineData)
        return 0;
    const TFeedData &f = MachineData->Feed;
    // Any axis other than 0 or 1 reads Z. After Initialise all of these hold the world scale.
    return Axis == 0 ? f.StepsX : Axis == 1 ? f.StepsY : f.StepsZ;
}

// --- Waits ---

TWaitResult TVRLink::Wait(const std::function<bool()> &Done, int TimeOutMs)
{
    // FStops is compared after each pump, so a Stop handled during the wait ends it. Done is
    // tested before the first pump, so a condition that is already true costs no wait. Escape is
    // tested before the second Done test, so it wins over an event handled in the same pump. A
    // TimeOutMs of zero or less never times out.
    const int stops = FStops;
    const int64_t end = EventLoop().NowMs() + TimeOutMs;
    for (;;) {
        if (Done())
            return TWaitResult::Done;
        EventLoop().WaitMessages(WaitPaceMs);
        if (EventLoop().KeyDown(VK_ESCAPE))
            return TWaitResult::Escaped;
        if (Done())
            return TWaitResult::Done;
        if (FStops != stops)
            return TWaitResult::Stopped;
        if (TimeOutMs > 0 && EventLoop().NowMs() >= end)
            return TWaitResult::TimedOut;
    }
}

bool TVRLink::WaitDevice(const std::function<bool()> &Done, const std::string &What)
{
    if (FAborted)
        return false;
    // A missing or non-positive M Code TimeOut falls back to 10 seconds.
    const int timeOut = MachineData ? MachineData->Communications.MCodeTimeOut : 10000;
    const TWaitResult result = Wait(Done, timeOut > 0 ? timeOut : 10000);
    if (result == TWaitResult::Done)
        return true;
    // Every outcome but Done aborts, so the rest of the sequence (for example an auto tool change
    // loop) stops.
    FAborted = true;
    if (result == TWaitResult::Stopped)
        return false; // the operator's stop: nothing to report
    const std::string details =
        result == TWaitResult::Escaped
            ? "User pressed escape"
            : Tr("No answer from the virtual world within ") + std::to_string(timeOut) +
                  Tr(" ms (M Code TimeOut)");
    MachineError(-1, "VR Machine Error", Tr("The virtual machine did not finish") + " " + What,
                 details);
    return false;
}

void TVRLink::SCL(int Type, int Code)
{
    // As raised by TVRWorld: an M code answers as type 2 with the M code as Code, a carousel turn
    // as 1/4, a tool setup as 1/5 and a finished move as 1/6. Codes 5 and 6 are matched whatever
    // the type.
    if ((Type == 1 && Code == 3) || Type == 2)
        MCodeDone = true;
    else if (Type == 1 && Code == 4)
        CarouselDone = true;
    else if (Code == 5)
        ToolSetupDone = true;
    else if (Code == 6)
        MoveDone = true;
}

// --- Start-up ---

bool TVRLink::Initialise()
{
    if (!MachineData)
        return false;
    const std::string world = WorldFile();
    FControl->SetWorldFile(world);
    if (FView)
        FView->Show();
    // Ends on either readiness or a load error. TVRWorld reports readiness only at its next timer
    // tick, so this wait must pump messages.
    const TWaitResult loaded = Wait(
        [this] {
            return FControl->ReadyState() == TVRControl::ReadyComplete ||
                   !FControl->LoadError().empty();
        },
        MachineData->Communications.MCodeTimeOut > 0 ? MachineData->Communications.MCodeTimeOut
                                                      : 10000);
    if (loaded != TWaitResult::Done || FControl->ReadyState() != TVRControl::ReadyComplete) {
        // A load error reported by the control is shown in preference to Escape or a timeout.
        const std::string why = !FControl->LoadError().empty() ? FControl->LoadError()
                                : loaded == TWaitResult::Escaped
                                    ? std::string("User pressed escape")
                                    : "The world was not ready within M Code TimeOut";
        MachineError(-1, "VR Machine Error", Tr("Unable to load the virtual world") + " " + world,
                     why);
        return false;
    }
    if (FView)
        FView->WorldLoaded();
    // The control hands single reals: six significant digits are the world's.
    Scale = std::stod(FloatToStr(FControl->GetReal("vrparams", "vrscale"), 6));
    // Any negative entry mirrors the axis; zero, positive or missing keeps it as it is.
    XSign = FControl->GetInt("vrparams", "xpositive") < 0 ? -1 : 1;
    YSign = FControl->GetInt("vrparams", "ypositive") < 0 ? -1 : 1;
    ZSign = FControl->GetInt("vrparams", "zpositive") < 0 ? -1 : 1;
    // Saved before being overwritten, so the destructor can put the file's steps back.
    SaveSteps();
    TFeedData &f = Data()->Feed;
    // With every step count equal to the scale, step coordinates are world units: a scale of 10
    // puts X 25 at 250.
    f.StepsX = f.StepsY = f.StepsZ = f.StepsF = Scale;
    // Position -1 sets up every carousel place and then turns the carousel to the current tool.
    ToolDataChanged(-1);
    return TBasicMachine::Initialise();
}

// --- Blocks ---

void TVRLink::ApplyBlockSpeed(const TMachineBlock &B)
{
    // Only M203 with an S word is handled, and only when the spindle has a positive maximum speed.
    if (B.M != 203 || !MachineData || MachineData->Spindle.MaximumSpeed <= 0 || B.S == NoSteps)
        return;
    // S is multiplied by its ratio to the maximum, rounded. Traced: S 30000 with maximum 24000
    // gives 1.25, so n is 1 and the speed is 30000; S 6000 gives 0.25, so n is 0 and the speed is
    // 0.
    const int n = Nearest(double(B.S) / MachineData->Spindle.MaximumSpeed);
    SetSpindleSpeed(B.S * n);
}

// The tool change runs the auto tool change itself, and the engine's
// changer may have asked for the change already: one change per M6.
void TVRLink::ApplyBlockTool(const TMachineBlock &B)
{
    if (B.M != 6 || B.T == NoSteps)
        return;
    // The change is skipped when the engine's changer has already fitted this tool.
    if (B.T != CurrentTool)
        ToolChange(B.T);
    if (Tooling && B.T == 0)
        Tooling->EmptySpindle(); // T0 puts the tool away
    else if (Tooling)
        Tooling->SetCurrentTool(B.T);
}

// A rapid or a reference return goes at "Maximum Rate Z"; the block's own
// feed is already in steps (world units) per second: each is sent as it is.
void TVRLink::ApplyBlockFeed(const TMachineBlock &B)
{
    if (B.BlockType == 0 || B.BlockType == 28) {
        // Converts per-minute to per-second world units: a MaximumRateZ of 3000 with StepsF 10
        // sends 500.
        if (MachineData)
            SendWorldFeed(Nearest(MachineData->Feed.MaximumRateZ * MachineData->Feed.StepsF / 60));
        return;
    }
    if (B.Feed != NoSteps)
        SendWorldFeed(B.Feed);
}

void TVRLink::SendWorldFeed(int Value)
{
    // The last value is cached, so an unchanged feed writes nothing; MoveTo still rewrites it
    // before each move.
    if (Value == FeedValue)
        return;
    FeedValue = Value;
    // In TVRWorld a feed written during a move re-times the rest of that move, and 0 holds it.
    FControl->SetReal("MillerData", "feed_rate", float(FeedValue));
}

void TVRLink::SendFeed(int Feed)
{
    // Without machine data the feed goes out unscaled.
    SendWorldFeed(MachineData ? Nearest(Feed * MachineData->Feed.StepsF / 60) : Feed);
}

void TVRLink::SetFeedrate(int Feed)
{
    TBasicMachine::SetFeedrate(Feed);
    // Sends Feedrate as the base class holds it after its own SetFeedrate, not the raw argument.
    SendFeed(Feedrate);
}

void TVRLink::SetSpindleSpeed(int Speed)
{
    TBasicMachine::SetSpindleSpeed(Speed);
    FControl->SetInt("Mcode", "Spindle", SpindleSpeed);
}

bool TVRLink::MoveTo(int32_t X, int32_t Y, int32_t Z)
{
    if (FAborted)
        return false;
    FControl->SetReal("MillerData", "feed_rate", float(FeedValue));
    // The axis signs are applied on the way out; GetPosition applies them again on the way back,
    // so engine coordinates stay unmirrored.
    FControl->SetReal("MillerData", "xaxis_go", float(X) * XSign);
    FControl->SetReal("MillerData", "yaxis_go", float(Y) * YSign);
    FControl->SetReal("MillerData", "zaxis_go", float(Z) * ZSign);
    // Cleared before the start, so a world that finishes at once is seen.
    MoveDone = false;
    FControl->Action("MillerData", 0);
    // A timeout of 0 waits without limit; only Done, Escape or Stop end the move.
    const TWaitResult result = Wait([this] { return MoveDone; }, 0);
    // Cleared after each move, so IsInPosition reports only a move finished since.
    FControl->SetFlag("MillerData", "There", false);
    if (result == TWaitResult::Done)
        return true;
    FAborted = true;
    if (result == TWaitResult::Escaped)
        FControl->Action("MillerData", 3);
    return false;
}

void TVRLink::LinearMove(int32_t X, int32_t Y, int32_t Z)
{
    // BlockDone only for a finished move, so an aborted move leaves its block open.
    if (MoveTo(X, Y, Z))
        BlockDone();
}

void TVRLink::RapidMove(int32_t X, int32_t Y, int32_t Z)
{
    if (MoveTo(X, Y, Z))
        BlockDone();
}

void TVRLink::MoveHome()
{
    if (!MachineData)
        return;
    TMachinePosition p;
    GetPosition(p);
    SetFeedrate(Nearest(MachineData->Home.Feed));
    // Home is given in machine units: Home.X 25 with 10 steps gives a target of 250.
    MoveTo(Nearest(MachineData->Home.X * StepsOf(0)), Nearest(MachineData->Home.Y * StepsOf(1)),
           Nearest(MachineData->Home.Z * StepsOf(2)));
}

// A G28's intermediate point (coordinates in steps) is a move at the home
// feed; its return leg (none) takes the axes the G28 named, all three for
// a G28 without axis words, to [Home]; the others stay where they stand.
void TVRLink::ReferenceMove(int32_t X, int32_t Y, int32_t Z)
{
    if (!MachineData)
        return;
    SetFeedrate(Nearest(MachineData->Home.Feed));
    // All three coordinates missing marks the return leg of a G28.
    const bool returnLeg = X == NoSteps && Y == NoSteps && Z == NoSteps;
    if (returnLeg) {
        const int axes = TakeReferenceAxes();
        TMachinePosition p;
        GetPosition(p);
        const double home[3] = {MachineData->Home.X, MachineData->Home.Y, MachineData->Home.Z};
        const double at[3] = {p.X, p.Y, p.Z};
        int32_t target[3];
        for (int a = 0; a < 3; ++a)
            target[a] = axes & (1 << a) ? Nearest(home[a] * StepsOf(a)) : Nearest(at[a]);
        X = target[0];
        Y = target[1];
        Z = target[2];
    }
    if (MoveTo(X, Y, Z))
        BlockDone();
}

void TVRLink::ToolChange(int Tool)
{
    TBasicMachine::ToolChange(Tool);
    // Homes the mill before the changer sequence runs.
    MoveHome();
    AutoToolChange(Tool);
}

void TVRLink::ExecuteMCode(int &MCode)
{
    TBasicMachine::ExecuteMCode(MCode);
    SendMCode(MCode);
}

void TVRLink::SendMCode(int MCode)
{
    // Codes outside 0 to 199 (such as 203 or 206) stay with the base class and reach no world.
    if (MCode < 0 || MCode >= 200 || FAborted)
        return;
    EventLoop().ProcessMessages();
    FControl->SetInt("Mcode", "Mcode", MCode);
    // Cleared after the code is written but before DoIt, which is the write that makes TVRWorld
    // schedule its answer.
    MCodeDone = false;
    FControl->SetFlag("Mcode", "DoIt", true);
    WaitDevice([this] { return MCodeDone; }, "M code M" + std::to_string(MCode));
}

// [Auto Tool Change] of the machine file, keys "1" to n in order: "M<n>"
// sends that M code, any other entry turns the carousel to the tool.
void TVRLink::AutoToolChange(int Tool)
{
    if (!MachineData)
        return;
    // The machine file is read afresh at each change.
    TIniFile file(MachineData->MachineFilePath());
    const size_t n = file.ReadSection("Auto Tool Change").size();
    SetFeedrate(MachineData->Feed.JogRapidFeed);
    // Keys are read as "1" to n, where n is the section's key count; an abort ends the sequence at
    // once.
    for (size_t key = 1; key <= n && !FAborted; ++key) {
        const std::string entry = Trim(file.ReadString("Auto Tool Change", std::to_string(key), ""));
        if (entry.empty())
            continue;
        if (entry[0] == 'M' || entry[0] == 'm') {
            int32_t code = 0;
            // An M entry whose rest is not a whole number is skipped.
            if (TryStrToInt(Trim(entry.substr(1)), code))
                ExecuteMCode(code);
            continue;
        }
        // The entry's text is not used here: every other entry turns the carousel to the requested
        // tool.
        TurnCarousel(Tool);
    }
}

// The shorter way round: steps forward (direction -1) up to half the
// places, else backward (direction 1). A changer of no places turns not.
void TVRLink::TurnCarousel(int Tool)
{
    if (!MachineData || FAborted)
        return;
    const int count = MachineData->ToolChange.MaximumNumber;
    if (count <= 0)
        return;
    const int current = FControl->GetInt("carousal", "current");
    // Taken twice modulo count, so the result is never negative. With 12 places, current 10 and
    // tool 3: (3+12-10)%12 gives 5 steps forward. With tool 9: 11 steps, more than 6, so the turn
    // is 1 step backward.
    int steps = ((Tool + count - current) % count + count) % count;
    if (steps == 0)
        return;
    int direction = -1;
    // Exactly half the places still goes forward.
    if (steps > count / 2) {
        direction = 1;
        steps = count - steps;
    }
    FControl->SetFlag("carousal", "BUSY", true);
    FControl->SetInt("carousal", "Tool Count", steps);
    FControl->SetInt("carousal", "Direction", direction);
    CarouselDone = false;
    // TVRWorld answers after steps times its "carousel step" time, then updates its "current"
    // place.
    FControl->Action("carousal", 1);
    WaitDevice([this] { return CarouselDone; }, "the carousel turn to tool " + std::to_string(Tool));
}

void TVRLink::SetUpTool(int Position, const TTool_data *Tool)
{
    if (FAborted)
        return;
    FControl->SetInt("caro", "tool", Position);
    ToolSetupDone = false;
    // A null tool or one with no positive diameter uses action 1 and sends no sizes; otherwise
    // sizes are scaled into world units and action 2 is used.
    if (Tool && Tool->Diameter > 0) {
        FControl->SetReal("caro", "Diameter", float(Tool->Diameter * Scale));
        FControl->SetReal("caro", "Length", float(Tool->Length * Scale));
        FControl->SetReal("caro", "Flute Length", float(Tool->FluteLength * Scale));
        FControl->Action("caro", 2);
    } else {
        FControl->Action("caro", 1);
    }
    WaitDevice([this] { return ToolSetupDone; }, "the set-up of tool " + std::to_string(Position));
}

void TVRLink::LoadSpindleTool(const TTool_data &Tool)
{
    // Cleared although nothing here waits for it; a tool of no diameter sends nothing.
    MCodeDone = false;
    if (Tool.Diameter <= 0)
        return;
    FControl->SetReal("ToolData", "Diameter", float(Tool.Diameter * Scale));
    FControl->SetReal("ToolData", "Length", float(Tool.Length * Scale));
    FControl->SetReal("ToolData", "Flute Length", float(Tool.FluteLength * Scale));
    FControl->Action("ToolData", 13);
}

void TVRLink::SetUpPosition(int Position)
{
    const int current = Tooling ? Tooling->CurrentTool() : CurrentTool;
    TTool_data data;
    const bool has = Tooling && Tooling->HasTool(Position);
    if (has)
        Tooling->GetToolData(Position, data);
    // A stocked place that is not the spindle tool's is set up with its tool's sizes.
    if (has && Position != current) {
        SetUpTool(Position, &data);
        return;
    }
    // Otherwise the place is set up without sizes. Only the spindle tool's own place then goes on
    // to load the tool's sizes and run M206.
    SetUpTool(Position, nullptr);
    if (Position != current)
        return;
    if (has)
        LoadSpindleTool(data);
    int spindle = 206;
    ExecuteMCode(spindle);
}

void TVRLink::ToolDataChanged(int Position)
{
    if (!MachineData || FAborted)
        return;
    // A single place: the spindle tool gets its sizes directly, and any other place is set up in
    // the carousel.
    if (Position >= 0) {
        TTool_data data;
        const bool has = Tooling && Tooling->HasTool(Position);
        if (has)
            Tooling->GetToolData(Position, data);
        const int current = Tooling ? Tooling->CurrentTool() : CurrentTool;
        if (has && Position == current)
            LoadSpindleTool(data);
        else
            SetUpTool(Position, has ? &data : nullptr);
        return;
    }
    // Places 1 to MaximumNumber in order, showing progress in the view; an abort stops the loop.
    for (int i = 1; i <= MachineData->ToolChange.MaximumNumber && !FAborted; ++i) {
        if (FView)
            FView->ToolSetup(Tr("Setting Up Tool ") + std::to_string(i));
        SetUpPosition(i);
    }
    if (FView)
        FView->ToolSetup("");
    // Brings the carousel back to the current tool after setting up every place.
    TurnCarousel(Tooling ? Tooling->CurrentTool() : CurrentTool);
}

// --- Positions, runs, jogs ---

bool TVRLink::IsInPosition() { return FControl->GetFlag("MillerData", "There"); }

void TVRLink::GetPosition(TMachinePosition &P)
{
    // The signs undo the mirroring of MoveTo. Values are world units, which equal steps after
    // Initialise.
    P.X = FControl->GetReal("MillerData", "xaxis_pos") * XSign;
    P.Y = FControl->GetReal("MillerData", "yaxis_pos") * YSign;
    P.Z = FControl->GetReal("MillerData", "zaxis_pos") * ZSign;
    P.Fourth = 0;
    P.LookAhead = false;
    P.Valid = true;
    P.Stopped = false;
    // Safe means only that the world has loaded.
    P.Safe = IsSafe();
}

void TVRLink::GetMachinePosition(TXYZ &P)
{
    TMachinePosition m;
    GetPosition(m);
    P = {Extended(m.X), Extended(m.Y), Extended(m.Z)};
}

// A "BILLET" record gives the billet's sizes; its place stays.
void TVRLink::ProcessCNCData(const TCNC_data &Data)
{
    // Each record clears an earlier abort.
    FAborted = false;
    // Motion -1 marks a billet record, whose X, Y and Z are sizes; its position stays as it is.
    if (Data.Motion == -1)
        SetBillet(NoValue, NoValue, Data.X, Data.Y, Data.Z);
    TBasicMachine::ProcessCNCData(Data);
}

void TVRLink::CycleStart()
{
    FAborted = false;
    TMachinePosition p;
    GetPosition(p);
    // Records where the mill really stands as the last position, so the first block starts from
    // there.
    if (Convertor) {
        Convertor->FromMachine(p);
        LastPosition = {Extended(p.X), Extended(p.Y), Extended(p.Z)};
    }
    BlockDone();
}

void TVRLink::Stop()
{
    // Halts the mill first; the count bump then ends any Wait in progress as Stopped.
    FControl->Action("MillerData", 3);
    TBasicMachine::Stop();
    ++FStops;
}

void TVRLink::HomeAxis(int Code)
{
    if (!MachineData)
        return;
    TMachinePosition p;
    GetPosition(p);
    int32_t x = Nearest(p.X), y = Nearest(p.Y), z = Nearest(p.Z);
    const THomeData &h = MachineData->Home;
    // Code 0 homes X, 1 homes Y, 2 homes Z and 3 homes X and Y. Any other code moves to the
    // current position, rounded.
    if (Code == 0 || Code == 3)
        x = Nearest(h.X * StepsOf(0));
    if (Code == 1 || Code == 3)
        y = Nearest(h.Y * StepsOf(1));
    if (Code == 2)
        z = Nearest(h.Z * StepsOf(2));
    // Cleared so homing works after an abort; no BlockDone follows.
    FAborted = false;
    MoveTo(x, y, z);
}

bool TVRLink::JogContinuous(int Axis, int Feed, bool Positive)
{
    if (!MachineData || Axis < 0 || Axis > 2)
        return false;
    TMachinePosition p;
    GetPosition(p);
    int32_t target[3] = {Nearest(p.X), Nearest(p.Y), Nearest(p.Z)};
    const TMachineCapability &c = MachineData->MachineCapability;
    const double plus[3] = {c.TravelXPlus, c.TravelYPlus, c.TravelZPlus};
    const double minus[3] = {c.TravelXMinus, c.TravelYMinus, c.TravelZMinus};
    // Goes to the travel limit in steps: TravelXPlus 500 with 10 steps targets 5000.
    target[Axis] = Nearest(StepsOf(Axis) * (Positive ? plus[Axis] : minus[Axis]));
    SetFeedrate(Feed);
    FAborted = false;
    MoveTo(target[0], target[1], target[2]);
    // Reports true once the move was asked for, even if it was escaped or stopped.
    return true;
}

void TVRLink::JogIncrement(int Axis, int Feed, double Distance)
{
    if (!MachineData || Axis < 0 || Axis > 2)
        return;
    TMachinePosition p;
    GetPosition(p);
    double target[3] = {p.X, p.Y, p.Z};
    target[Axis] += Distance * StepsOf(Axis);
    const TMachineCapability &c = MachineData->MachineCapability;
    const double plus[3] = {c.TravelXPlus, c.TravelYPlus, c.TravelZPlus};
    const double minus[3] = {c.TravelXMinus, c.TravelYMinus, c.TravelZMinus};
    for (int a = 0; a < 3; ++a) {
        // min and max allow the limits in either order. With limits 0 and 500 and 10 steps, 4990
        // plus 2 units (20 steps) clamps to 5000.
        const double low = std::min(minus[a], plus[a]) * StepsOf(a);
        const double high = std::max(minus[a], plus[a]) * StepsOf(a);
        target[a] = std::clamp(target[a], low, high);
    }
    SetFeedrate(Feed);
    FAborted = false;
    MoveTo(Nearest(target[0]), Nearest(target[1]), Nearest(target[2]));
}

void TVRLink::SetBillet(double XPos, double YPos, double XSize, double YSize, double ZSize)
{
    // NoValue keeps the last position; the sizes are always sent, and everything is scaled into
    // world units.
    if (XPos != NoValue)
        BilletX = XPos;
    if (YPos != NoValue)
        BilletY = YPos;
    FControl->SetReal("Billett", "X pos", float(BilletX * Scale));
    FControl->SetReal("Billett", "Y pos", float(BilletY * Scale));
    FControl->SetReal("Billett", "X size", float(XSize * Scale));
    FControl->SetReal("Billett", "Y size", float(YSize * Scale));
    FControl->SetReal("Billett", "Z size", float(ZSize * Scale));
    FControl->Action("Billett", 13);
}

bool TVRLink::IsSafe() { return FControl->ReadyState() == TVRControl::ReadyComplete; }

// Idle here means the same as safe: the world has loaded.
bool TVRLink::IsIdle() { return IsSafe(); }

void TVRLink::ShowVersion()
{
    int a = 0, b = 0, c = 0;
    // TVRWorld takes these from "a.b.c" in [control] version; missing parts read 0.
    FControl->Version(a, b, c);
    MessageDlg("", Tr("Corvane VR Control") + "\r" + Tr("3D Control Version ") +
                       std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c),
               mtInformation, mbOK);
}

} // namespace orv
