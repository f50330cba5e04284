#include "engine/view2d/Draw_2D.h"

#include "engine/view2d/DD_Draw_Form.h"
#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/Machine_Tooling.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/convert.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace orv {

namespace {

constexpr const char *WindowSection = "2D Window";
constexpr int MessageTool = 7;

// Motion and event codes of a move record this output acts on.
constexpr int MotionRapid = 0;
constexpr int MotionLinear = 1;
constexpr int MotionArcCW = 2;
constexpr int MotionArcCCW = 3;
constexpr int MotionDwell = 4;
constexpr int MotionHome = 28;
constexpr int EventEdgeMove = -6;
constexpr int EventToolDef = -3;
constexpr int EventBillet = -1;

// The scale that shows the whole area in the client: the picture is never
// wider or higher than the room it is fitted in.
double FitScaleFor(double ClientW, double ClientH, double AreaW, double AreaH)
{
    return std::min(ClientW / AreaW, ClientH / AreaH);
}

double Given(double Value, Extended Remembered)
{
    return Value == NoValue ? static_cast<double>(Remembered) : Value;
}

} // namespace

TDraw_2D::TDraw_2D() : FToolData(std::make_unique<TTool_data>()), FAlive(std::make_shared<bool>(true))
{
}

TDraw_2D::~TDraw_2D()
{
    *FAlive = false;
    if (!FWindow)
        return;
    const TWindowBounds B = FWindow->View()->Bounds();
    TIniFile Ini(SettingsFile());
    Ini.WriteInteger(WindowSection, "Top", B.Top);
    Ini.WriteInteger(WindowSection, "Left", B.Left);
    Ini.WriteInteger(WindowSection, "Width", B.Width);
    Ini.WriteInteger(WindowSection, "Height", B.Height);
}

std::string TDraw_2D::SettingsFile() const
{
    if (MachineData && !MachineData->MainSettingsFile.empty())
        return MachineData->MainSettingsFile;
    return MainIniPath();
}

bool TDraw_2D::Initialise()
{
    TBasicOutput::Initialise();
    if (MachineData) {
        const TMachineCapability &C = MachineData->MachineCapability;
        TravelWidth = std::fabs(C.TravelXPlus - C.TravelXMinus);
        TravelHeight = std::fabs(C.TravelYPlus - C.TravelYMinus);
    }
    if (!FWindow)
        CreateWindow();
    if (MachineData) {
        FWindow->TravelXMinus = MachineData->MachineCapability.TravelXMinus;
        FWindow->TravelYMinus = MachineData->MachineCapability.TravelYMinus;
    }
    RestoreWindowBounds();
    FWindow->Scale = 1;
    ToolDiameter = 4.0;
    FWindow->LoadGraphicsSettings(SettingsFile());
    ClearOnStart = true;
    return true;
}

void TDraw_2D::CreateWindow()
{
    FWindow = std::make_unique<TForm2D>(ViewFactory ? ViewFactory() : nullptr);
    FWindow->OnToggleOffsets = [this] { ToggleOffsets(); };
    FWindow->OnLanguageChanged = [this] {
        if (FToolShown)
            ShowToolPanel();
    };
    FWindow->OnEditSource = [this](int Line) {
        if (OnNeedEditor)
            OnNeedEditor(this, Line);
    };
    FWindow->View()->ShowDatumPanel(FWindow->UseOffsets);
}

void TDraw_2D::RestoreWindowBounds()
{
    const TWindowBounds Now = FWindow->View()->Bounds();
    const TIniFile Ini(SettingsFile());
    TWindowBounds B;
    B.Top = Ini.ReadInteger(WindowSection, "Top", Now.Top);
    B.Left = Ini.ReadInteger(WindowSection, "Left", Now.Left);
    B.Width = Ini.ReadInteger(WindowSection, "Width", Now.Width);
    B.Height = Ini.ReadInteger(WindowSection, "Height", Now.Height);
    FWindow->View()->SetBounds(B);
}

void TDraw_2D::SetUnits(TUnits NewUnits)
{
    TBasicOutput::SetUnits(NewUnits);
    if (FWindow)
        FWindow->SetUnits(NewUnits);
}

void TDraw_2D::SetCycleState(TCycleState State)
{
    TBasicOutput::SetCycleState(State);
    if (!FWindow)
        return;
    FWindow->PickingAllowed = State != csRunning;
    FWindow->DropHighlight();
}

void TDraw_2D::Start()
{
    EndRecordAtOnce(); // the start asks for the next record itself
    CurrentLine = 0;
    LastToolNumber = 0;
    Stopped = false;
    if (FWindow) {
        FWindow->SetCurrentFilename(FileName);
        if (ClearOnStart) {
            // The billet is laid out for the window as it is now: the
            // output may have been made before its window had its size.
            SetBillet(BilletXPos, BilletYPos, BilletXSize, BilletYSize, BilletZSize);
            FWindow->ClearElements();
            FWindow->Redraw();
            ClearOnStart = false;
            FWindow->SetRunning(true);
        }
    }
    TBasicOutput::Start();
}

void TDraw_2D::Stop()
{
    TBasicOutput::Stop();
    if (!FWindow)
        return;
    FWindow->StopAnimation();
    FWindow->SetRunning(false);
}

// The next run starts where the engine starts every run: X0 Y0, no Z yet.
void TDraw_2D::Rewind()
{
    EndRecordAtOnce();
    ClearOnStart = true;
    CurrentX = CurrentY = 0;
    CurrentZ = 1000;
    LastI = LastJ = LastK = 0;
    LastSweep = LastRadius = 0;
    TBasicOutput::Rewind();
}

// A new program has no run yet: nothing of the old run's path, position or
// depth stays on show.
void TDraw_2D::ProgramChanged()
{
    Rewind();
    if (!FWindow)
        return;
    FWindow->ClearElements();
    FWindow->Redraw();
    TForm2DView *View = FWindow->View();
    View->SetAxisReadout(0, Decimals, 0);
    View->SetAxisReadout(1, Decimals, 0);
    View->SetStatusText(2, AxisLabelText(2));
    FWindow->ShowZ(Decimals, 1000);
    ShowToolPanel();
}

void TDraw_2D::ShowLine(TObject *Sender, int CNCLine)
{
    if (FWindow)
        FWindow->HighlightLine(CNCLine);
}

// --- Records ------------------------------------------------------------------

void TDraw_2D::Execute(TCNC_data &Data)
{
    const std::shared_ptr<bool> Alive = FAlive;
    EndRecordAtOnce(); // a record before still being drawn ends first, in its order
    CurrentLine = Data.LineNumber;
    Plane = Data.Plane;
    const bool Skipped = Data.BlockDelete && BlockSkip;
    if (!Skipped) {
        ExecuteEvent(Data);
        if (!*Alive)
            return;
        const TRecordEnd End{Data.MCode, Data.Tool};
        if (Busy()) {
            FPendingEnd = End;
            return;
        }
        EndRecord(End);
        if (!*Alive)
            return;
    }
    FinishRecord(Data);
}

bool TDraw_2D::Busy() const
{
    return FPendingEnd.has_value() || (FWindow && FWindow->Animating());
}

void TDraw_2D::EndRecord(const TRecordEnd &End)
{
    if (FWindow && End.MCode == 3)
        FWindow->SpindleTurning = true;
    if (FWindow && End.MCode == 5)
        FWindow->SpindleTurning = false;
    if (End.MCode == 6 && End.Tool != LastToolNumber)
        ChangeTool(End.Tool);
}

// Called from the window's timer: the rest is posted, as all work a timer
// starts.
void TDraw_2D::CutterThrough()
{
    if (!FPendingEnd)
        return; // drawn at once, inside Execute
    std::weak_ptr<bool> Alive = FAlive;
    EventLoop().Post([this, Alive] {
        if (const auto Here = Alive.lock(); Here && *Here)
            EndPendingRecord(true);
    });
}

void TDraw_2D::EndRecordAtOnce()
{
    if (FWindow)
        FWindow->StopAnimation();
    EndPendingRecord(false);
}

void TDraw_2D::EndPendingRecord(bool AskNext)
{
    if (!FPendingEnd || (FWindow && FWindow->Animating()))
        return;
    const TRecordEnd End = *FPendingEnd;
    FPendingEnd.reset();
    const std::shared_ptr<bool> Alive = FAlive;
    EndRecord(End);
    if (*Alive && AskNext && !Stopped)
        NotifyNext();
}

void TDraw_2D::ExecuteEvent(TCNC_data &Data)
{
    TCNC_data Next;
    Next.Assign(Data);
    MoveOntoDatum(Next);
    switch (Data.Motion) {
    case MotionRapid: RapidMove(Next.X, Next.Y, Next.Z); break;
    case MotionLinear: LinearMove(Next.X, Next.Y, Next.Z); break;
    case MotionArcCW:
    case MotionArcCCW:
        ArcMove(Next.X, Next.Y, Next.Z, Next.I, Next.J, Next.K, Data.Sweep, Data.Radius);
        break;
    case MotionDwell: DwellWithCutter(Data.X); break;
    // G28 moves at rapid, through its intermediate point and home, as the
    // machine does.
    case MotionHome: RapidMove(Next.X, Next.Y, Next.Z); break;
    case EndOfProgramCode:
        if (FWindow)
            FWindow->AutoSavePicture();
        break;
    case EventEdgeMove: MoveBilletEdge(Data); break;
    case EventToolDef: LastToolNumber = 0; break;
    case EventBillet: SetBillet(BilletXPos, BilletYPos, Data.X, Data.Y, Data.Z); break;
    default: break;
    }
}

// Only the drawing of the billet moves with the edge: the stored billet
// stays, and the path drawn so far stays too (an edge move cuts nothing
// and erases nothing; the path lies in the program's frame either way).
void TDraw_2D::MoveBilletEdge(const TCNC_data &Data)
{
    const double X = BilletXPos, Y = BilletYPos;
    std::vector<TDD_Type> Path;
    if (FWindow)
        Path.assign(FWindow->Elements().begin(), FWindow->Elements().end());
    SetBillet(X + Given(Data.X, 0), Y + Given(Data.Y, 0), BilletXSize, BilletYSize,
              BilletZSize);
    BilletXPos = X;
    BilletYPos = Y;
    if (FWindow && !Path.empty())
        FWindow->SetElements(std::move(Path));
}

// A move lies on the billet where the machine cuts it: the frame changes
// since the billet was placed (work offset, G92) shift it. With X,Y offsets
// the billet's program zero is the window's datum on the table, and Z is
// measured from the work offset in force plus the tool's length, which
// already holds the frame's Z.
void TDraw_2D::MoveOntoDatum(TCNC_data &Data) const
{
    const bool Offsets = FWindow && FWindow->UseOffsets;
    const TMoveOnBillet M = MoveOnBillet(Data, FrameShift, ReferenceEnd);
    Data.X = M.X;
    Data.Y = M.Y;
    Data.I = M.I;
    Data.J = M.J;
    if (!Offsets) {
        Data.Z = M.Z;
        Data.K = M.K;
        return;
    }
    const double DX = static_cast<double>(FWindow->DatumX);
    const double DY = static_cast<double>(FWindow->DatumY);
    auto Shift = [](double &Value, double By) {
        if (Value != NoValue)
            Value += By;
    };
    Shift(Data.X, DX);
    Shift(Data.I, DX);
    Shift(Data.Y, DY);
    Shift(Data.J, DY);
    Shift(Data.Z, OffsetZ());
}

// Where the program's origin lies in the window's frame: the datum with
// X,Y offsets, else the origin itself.
double TDraw_2D::DatumShiftX() const
{
    return FWindow && FWindow->UseOffsets ? static_cast<double>(FWindow->DatumX) : 0;
}

double TDraw_2D::DatumShiftY() const
{
    return FWindow && FWindow->UseOffsets ? static_cast<double>(FWindow->DatumY) : 0;
}

double TDraw_2D::OffsetZ() const
{
    return Convertor ? Convertor->OffsetZ + Convertor->ToolLength : 0;
}

// The cutter turns where it stands for the dwell's time.
void TDraw_2D::DwellWithCutter(double Milliseconds)
{
    if (!FWindow || !FWindow->Settings().ShowCutter)
        return;
    DwellDone = false;
    FDwellTimer = std::make_unique<TTimer>();
    FDwellTimer->SetInterval(std::max(1, Round(Milliseconds)));
    FDwellTimer->OnTimer = [this] {
        FDwellTimer->SetEnabled(false);
        DwellDone = true;
    };
    FDwellTimer->SetEnabled(true);
    const TViewMapping Map = Mapping();
    const TPoint2D At{Map.ViewX(static_cast<double>(CurrentX)),
                      Map.ViewY(static_cast<double>(CurrentY))};
    FWindow->AnimateCutterUntil(
        At, ToolDiameter / 2, [this] { return DwellDone || Stopped; },
        [this] {
            FDwellTimer.reset();
            CutterThrough();
        });
}

void TDraw_2D::StandAt(double X, double Y, double Z, int Tool)
{
    TCNC_data Where;
    Where.X = X;
    Where.Y = Y;
    Where.Z = Z;
    const TFrameShift Shift = std::exchange(FrameShift, TFrameShift{});
    MoveOntoDatum(Where); // already on the billet: only the window's datum
    FrameShift = Shift;
    CurrentX = Given(Where.X, CurrentX);
    CurrentY = Given(Where.Y, CurrentY);
    CurrentZ = Given(Where.Z, CurrentZ);
    if (Tool > 0)
        ChangeTool(Tool);
}

// --- Tool change --------------------------------------------------------------

void TDraw_2D::ChangeTool(int Tool)
{
    LastToolNumber = Tool;
    if (!Tooling)
        return;
    if (Tool == 0) {
        // "M06 T0" put the tool away: no cutter to draw, nothing to ask for.
        ToolDiameter = 0;
        ShowToolPanel();
        return;
    }
    if (!Tooling->HasTool(Tool) && !OwnerChangesTools) {
        if (AskForMissingTool(Tool, "\n") && !WaitForTool(Tool))
            return;
    }
    if (Tooling->HasTool(Tool)) {
        // An owner that changes the tools (the engine, which also reads a
        // block search's tool changes without making them) is not asked.
        if (Tooling->CurrentTool() != Tool && !OwnerChangesTools)
            Tooling->RequestToolChange(Tool, false);
        Tooling->GetToolData(Tool, *FToolData);
        ToolDiameter = FToolData->Diameter;
        if (FWindow) {
            FWindow->ElementColour = FToolData->Colour;
            FWindow->SetZCutter(FToolData->Colour, FToolData->Diameter);
            FWindow->ShowZ(Decimals, 1000);
        }
    }
    ShowToolPanel();
}

// Sleeps in the event loop until the operator has put a tool at that
// position. A stop, a change of the run state or the release of this
// output (which frees it) ends the wait too; each comes with a message.
// False when the output is gone.
bool TDraw_2D::WaitForTool(int Tool)
{
    const std::shared_ptr<bool> Alive = FAlive;
    const TCycleState StateAtAsk = RunState;
    while (!Tooling->HasTool(Tool)) {
        EventLoop().WaitForMessages();
        if (!*Alive)
            return false;
        if (Stopped || RunState != StateAtAsk)
            return true;
    }
    return true;
}

void TDraw_2D::ShowToolPanel()
{
    if (!FWindow || !Tooling)
        return;
    FToolShown = true;
    FWindow->View()->SetStatusText(
        3, Mess().MessageText(MessageTool) + "= " + IntToStr(Tooling->CurrentTool()));
}

// --- Moves ----------------------------------------------------------------------

TViewMapping TDraw_2D::Mapping() const
{
    TViewMapping Map;
    if (!FWindow)
        return Map;
    Map.UseOffsets = FWindow->UseOffsets;
    Map.AreaHeight = FWindow->AreaHeight;
    if (MachineData) {
        Map.TravelXMinus = MachineData->MachineCapability.TravelXMinus;
        Map.TravelYPlus = MachineData->MachineCapability.TravelYPlus;
    }
    return Map;
}

void TDraw_2D::ShowPosition(double X, double Y, double Z)
{
    if (!FWindow)
        return;
    if (FWindow->UseOffsets) {
        X -= static_cast<double>(FWindow->DatumX);
        Y -= static_cast<double>(FWindow->DatumY);
        Z -= OffsetZ();
    }
    TForm2DView *View = FWindow->View();
    View->SetAxisReadout(0, Decimals, X);
    View->SetAxisReadout(1, Decimals, Y);
    if (Z != 1000)
        View->SetAxisReadout(2, Decimals, Z);
}

// The move's end in the status bar, its element in the window and, once
// it is drawn (the cutter through it), its Z on the gauge.
void TDraw_2D::DrawMove(const TMovePoint &To, const TDD_Type &Element)
{
    ShowPosition(To.X, To.Y, To.Z);
    const double Z = FWindow->UseOffsets ? To.Z - OffsetZ() : To.Z;
    FWindow->AddElement(Element, [this, Z] {
        FWindow->ShowZ(Decimals, Z);
        CutterThrough();
    });
}

void TDraw_2D::RapidMove(double X, double Y, double Z)
{
    AddStraight(ekRapid, X, Y, Z);
}

void TDraw_2D::LinearMove(double X, double Y, double Z)
{
    AddStraight(ekLinear, X, Y, Z);
}

void TDraw_2D::AddStraight(uint8_t Kind, double X, double Y, double Z)
{
    const TMovePoint To{Given(X, CurrentX), Given(Y, CurrentY), Given(Z, CurrentZ)};
    const TMovePoint From{static_cast<double>(CurrentX), static_cast<double>(CurrentY),
                          static_cast<double>(CurrentZ)};
    if (FWindow)
        DrawMove(To, MakeStraightElement(Kind, Mapping(), From, To, ToolDiameter / 2, CurrentLine,
                                         FWindow->ElementColour));
    CurrentX = To.X;
    CurrentY = To.Y;
    CurrentZ = To.Z;
}

void TDraw_2D::ArcMove(double X, double Y, double Z, double CentreX, double CentreY,
                       double CentreZ, Extended Sweep, Extended Radius)
{
    TArcMove Arc;
    Arc.End = {Given(X, CurrentX), Given(Y, CurrentY), Given(Z, CurrentZ)};
    Arc.Centre = {Given(CentreX, LastI), Given(CentreY, LastJ), Given(CentreZ, LastK)};
    Arc.Sweep = Given(static_cast<double>(Sweep), LastSweep);
    Arc.Radius = Given(static_cast<double>(Radius), LastRadius);
    Arc.Plane = Plane;
    const TMovePoint From{static_cast<double>(CurrentX), static_cast<double>(CurrentY),
                          static_cast<double>(CurrentZ)};
    if (FWindow)
        DrawMove(Arc.End, MakeArcElement(Mapping(), From, Arc, ToolDiameter / 2, CurrentLine,
                                         FWindow->ElementColour));
    CurrentX = Arc.End.X;
    CurrentY = Arc.End.Y;
    CurrentZ = Arc.End.Z;
    LastI = Arc.Centre.X;
    LastJ = Arc.Centre.Y;
    LastK = Arc.Centre.Z;
    LastSweep = Arc.Sweep;
    LastRadius = Arc.Radius;
}

// --- Billet -------------------------------------------------------------------

void TDraw_2D::SetBillet(double XPos, double YPos, double XSize, double YSize, double ZSize)
{
    TBasicOutput::SetBillet(XPos, YPos, XSize, YSize, ZSize);
    ClampToLimits(XSize, YSize, ZSize);
    if (!FWindow)
        return;
    TForm2D &W = *FWindow;
    TForm2DView &View = *W.View();
    W.ClearElements();
    const double ClientW = View.ScrollClientWidth();
    const double ClientH = View.ScrollClientHeight();
    double NewScale = 1;
    if (W.UseOffsets) {
        W.AreaWidth = Round(TravelWidth);
        W.AreaHeight = Round(TravelHeight);
        if (W.AreaWidth > 0 && W.AreaHeight > 0 && ClientW > 0 && ClientH > 0)
            NewScale = FitScaleFor(ClientW, ClientH, W.AreaWidth, W.AreaHeight);
        const int Left = Round(XPos), Bottom = Round(YPos);
        W.BilletRect = {Left, Bottom, Left + Round(XSize), Bottom + Round(YSize)};
        W.TravelXMinus = MachineData ? MachineData->MachineCapability.TravelXMinus : 0;
        W.TravelYMinus = MachineData ? MachineData->MachineCapability.TravelYMinus : 0;
        if (W.DatumNeverSet())
            W.SetDatumFromMachine(XPos + W.TravelXMinus, YPos + W.TravelYMinus);
        else if (!View.DatumLocked() && Convertor)
            W.SetDatumFromMachine(Convertor->OffsetX, Convertor->OffsetY);
    }
    else {
        W.AreaWidth = Round(XSize);
        W.AreaHeight = Round(YSize);
        const double SX = XSize == 0 ? 1000 : XSize;
        const double SY = YSize == 0 ? 1000 : YSize;
        if (ClientW > 0 && ClientH > 0)
            NewScale = FitScaleFor(ClientW, ClientH, SX, SY);
    }
    W.FitScale = NewScale;
    W.Scale = NewScale;
    W.Redraw();
    View.FitToPicture(W.UseOffsets);
    W.SetZBillet(W.Settings().MaterialColour, ZSize);
}

void TDraw_2D::ToggleOffsets()
{
    if (!FWindow)
        return;
    // The path drawn so far is kept: a program point lies in the view
    // with and without offsets by a shift of each axis.
    const TViewMapping Before = Mapping();
    const double BeforeX = Before.ViewX(DatumShiftX()), BeforeY = Before.ViewY(DatumShiftY());
    const TElementList &Drawn = FWindow->Elements();
    std::vector<TDD_Type> Path(Drawn.begin(), Drawn.end());
    FWindow->UseOffsets = !FWindow->UseOffsets;
    FWindow->ClearElements();
    // The panel first: the window is fitted around the picture and it.
    FWindow->View()->ShowDatumPanel(FWindow->UseOffsets);
    SetBillet(BilletXPos, BilletYPos, BilletXSize, BilletYSize, BilletZSize);
    const TViewMapping After = Mapping();
    const double DX = After.ViewX(DatumShiftX()) - BeforeX;
    const double DY = After.ViewY(DatumShiftY()) - BeforeY;
    for (TDD_Type &E : Path) {
        for (double *X : {&E.StartX, &E.EndX, &E.CentreX, &E.BoxLeft, &E.BoxRight})
            *X += DX;
        for (double *Y : {&E.StartY, &E.EndY, &E.CentreY, &E.BoxTop, &E.BoxBottom})
            *Y += DY;
    }
    if (!Path.empty())
        FWindow->SetElements(std::move(Path));
}

} // namespace orv
