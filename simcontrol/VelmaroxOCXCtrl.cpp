/*
 * Carries the control's dispatch interface. Invoke checks each call against the member table,
 * draws any kept frame unless the call is a move or a flag that leaves the frame valid, and routes
 * properties and methods to a CSimScene. Host moves are converted (z to the billet bottom, angles
 * to unit directions) and appended; depending on Mode they are then cut, and either drawn at once
 * or kept for the window's next frame. Mouse drags change rotation, tilt or light with quick draws
 * and end with a replay and a full render. FAlive tells callers that may pump messages whether the
 * control survived.
 */
#include "simcontrol/VelmaroxOCXCtrl.h"

#include "platform/CursorService.h"
#include "simcontrol/render/ObliqueRender.h"
#include "simcontrol/render/SavedImage.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr double DegreesToRadians = 0.017453292522222223;
constexpr double QuarterTurn = 1.570796;
// Red 235, green 255, blue 230, with red in the low byte as Red, Green and Blue below read it.
constexpr uint32_t DefaultRampColour = 235 | (255 << 8) | (230 << 16);

int Red(uint32_t C) { return C & 0xFF; }
int Green(uint32_t C) { return (C >> 8) & 0xFF; }
int Blue(uint32_t C) { return (C >> 16) & 0xFF; }

bool Finite(std::initializer_list<double> Values)
{
    for (double v : Values)
        if (!std::isfinite(v))
            return false;
    return true;
}

TDispMember Property(int32_t Id, const char *Name, TVarType Type)
{
    return {Id, Name, true, Type, {}};
}

// Method entries carry their parameter types and a result type that is empty by default; Property
// entries have no parameter list.
TDispMember Method(int32_t Id, const char *Name, std::vector<TVarType> Params,
                   TVarType Result = VT_EMPTY)
{
    return {Id, Name, false, Result, std::move(Params)};
}

// Tilt from a cursor row: 0 at the top row, 1 at the bottom one.
bool TiltFromRow(int Y, int Height, double &Tilt)
{
    // Returns false and leaves Tilt untouched for a height of one row or less; e.g. row 50 of 101
    // rows gives 0.5.
    if (Height <= 1)
        return false;
    Tilt = std::clamp(static_cast<double>(Y) / (Height - 1), 0.0, 1.0);
    return true;
}

} // namespace

const std::vector<TDispMember> &VelmaroxMembers()
{
    // Built once on first use and shared by every call.
    static const std::vector<TDispMember> members = {
        Property(dispMode, "Mode", VT_I2),
        Property(dispRapid, "Rapid", VT_BOOL),
        Property(dispTilt, "Tilt", VT_R8),
        Property(dispRotation, "Rotation", VT_R8),
        Property(dispBackgroundColour, "BackgroundColour", VT_I4),
        Property(dispBilletColour, "BilletColour", VT_I4),
        Property(dispSurfaceColour, "SurfaceColour", VT_I4),
        Method(dispSetBillet, "SetBillet", {VT_R4, VT_R4, VT_R4, VT_R4, VT_R4, VT_R4}),
        Method(dispLinear, "Linear", {VT_R4, VT_R4, VT_R4, VT_R4, VT_R4, VT_R4}),
        Method(dispArc, "Arc", {VT_R4, VT_R4, VT_R4, VT_R4, VT_R4, VT_R4, VT_BOOL}),
        Method(dispShowViewer, "ShowViewer", {VT_BOOL}),
        Method(dispSave, "Save", {VT_BSTR}, VT_BOOL),
        Method(dispTool, "Tool", {VT_I2, VT_R4, VT_BOOL, VT_I4}),
        Method(dispRedraw, "Redraw", {VT_I2}),
        Method(dispAboutBox, "AboutBox", {}),
    };
    return members;
}

CVelmaroxOCXCtrl::CVelmaroxOCXCtrl() : FBilletColour(DefaultRampColour) {}

CVelmaroxOCXCtrl::~CVelmaroxOCXCtrl() { *FAlive = false; }

// --- Dispatch -------------------------------------------------------------------

TComResult CVelmaroxOCXCtrl::Invoke(int32_t Id, TInvokeKind Kind,
                                    const std::vector<TVariant> &Args, TVariant *Result)
{
    std::vector<TVariant> a;
    // A non-S_OK result from CheckCall is returned before anything runs; after it, a holds the
    // arguments that the cases read.
    const TComResult check = CheckCall(VelmaroxMembers(), Id, Kind, Args, a);
    if (check != S_OK)
        return check;
    // Moves keep their draws for the frame; anything else sees them drawn.
    // With no window the flags that only the next moves take (the rapid
    // flag set before each move) leave them kept too: nobody looks.
    // A flag set to the value it has (the rapid flag a host sets before
    // every move) changes nothing: the kept draws stay kept for the frame.
    const bool moveFlag = Id == dispRapid || Id == dispMode;
    const bool unchanged = Kind == DISPATCH_PROPERTYPUT && moveFlag &&
                           (Id == dispRapid ? a[0].AsBool() == Rapid : a[0].AsI2() == Mode);
    // Example: a put of Rapid to a new value draws the kept frame when there is a window, but not
    // in an offscreen control with no window.
    if (Id != dispLinear && Id != dispArc && Id != dispTool && !(FOffscreen && moveFlag) &&
        !unchanged)
        DrawFrame();
    const bool get = Kind == DISPATCH_PROPERTYGET;
    TVariant out;
    switch (Id) {
    case dispMode:
        if (get)
            out = TVariant::I2(Mode);
        else
            SetMode(a[0].AsI2());
        break;
    case dispRapid:
        if (get)
            out = TVariant::Bool(Rapid);
        else {
            Rapid = a[0].AsBool();
            Modified();
        }
        break;
    case dispTilt:
        if (get)
            out = TVariant::R8(Tilt());
        else
            SetTilt(a[0].AsR8());
        break;
    case dispRotation:
        if (get)
            out = TVariant::R8(Rotation());
        else
            SetRotation(a[0].AsR8());
        break;
    case dispBackgroundColour:
        if (get)
            out = TVariant::I4(static_cast<int32_t>(BackgroundColour()));
        else
            SetBackgroundColour(static_cast<uint32_t>(a[0].AsI4()));
        break;
    case dispBilletColour:
        if (get)
            out = TVariant::I4(static_cast<int32_t>(BilletColour()));
        else
            SetBilletColour(static_cast<uint32_t>(a[0].AsI4()));
        break;
    case dispSurfaceColour:
        if (get)
            out = TVariant::I4(static_cast<int32_t>(SurfaceColour()));
        else
            SetSurfaceColour(static_cast<uint32_t>(a[0].AsI4()));
        break;
    case dispSetBillet:
        SetBillet(a[0].AsR4(), a[1].AsR4(), a[2].AsR4(), a[3].AsR4(), a[4].AsR4(), a[5].AsR4());
        break;
    case dispLinear:
        Linear(a[0].AsR4(), a[1].AsR4(), a[2].AsR4(), a[3].AsR4(), a[4].AsR4(), a[5].AsR4());
        break;
    case dispArc:
        Arc(a[0].AsR4(), a[1].AsR4(), a[2].AsR4(), a[3].AsR4(), a[4].AsR4(), a[5].AsR4(),
            a[6].AsBool());
        break;
    case dispShowViewer: ShowViewer(a[0].AsBool()); break;
    case dispSave: out = TVariant::Bool(Save(a[0].Text)); break;
    case dispTool:
        Tool(a[0].AsI2(), a[1].AsR4(), a[2].AsBool(), static_cast<uint32_t>(a[3].AsI4()));
        break;
    case dispRedraw: Redraw(a[0].AsI2()); break;
    case dispAboutBox:
        if (FWindow)
            FWindow->ShowAboutBox();
        break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    // Puts and methods without a result leave out empty.
    if (Result)
        *Result = out;
    return S_OK;
}

void CVelmaroxOCXCtrl::Modified()
{
    if (FWindow)
        FWindow->SetModified();
}

// --- Drawing ----------------------------------------------------------------------

void CVelmaroxOCXCtrl::OnDraw(int Width, int Height, bool Invalid)
{
    // DrawScene can pump messages during a replay; if the control is gone, the stored bounds are
    // not touched.
    const std::shared_ptr<bool> alive = FAlive;
    // Kept draws go into the image first, so the repaint is drawn over them in order.
    DrawFrame();
    if (Invalid)
        FScene.DrawScene(Width, Height);
    if (!*alive)
        return;
    FBoundsW = Width;
    FBoundsH = Height;
    FScene.SetClientSize(Width, Height);
}

bool CVelmaroxOCXCtrl::Redraw(int DrawMode)
{
    const std::shared_ptr<bool> alive = FAlive;
    DrawFrame();
    FScene.DrawFlags = DrawMode;
    if (FWindow)
        FWindow->RepaintNow();
    else if (FBoundsW > 0 && FBoundsH > 0)
        OnDraw(FBoundsW, FBoundsH);
    // False tells the caller that the control was destroyed during the draw and that it must
    // return at once.
    return *alive;
}

void CVelmaroxOCXCtrl::DrawOffscreen(int Width, int Height)
{
    // True only when there is no window; QueueFrame then keeps draws for the next read of the
    // picture.
    FOffscreen = !FWindow;
    OnDraw(Width, Height);
}

void CVelmaroxOCXCtrl::DrawFrame()
{
    if (FScene.FramePending())
        FScene.DrawQueuedFrame();
}

// Kept for the window's frame when it shows frames (or, with no window, for
// the next read of the picture) and the draw needs nothing done first (see
// CSimScene::QueueFrame).
bool CVelmaroxOCXCtrl::QueueFrame(int DrawMode, bool Quick)
{
    int width = FBoundsW, height = FBoundsH;
    // With a window, FrameSize gives the frame's size and returns false when the window shows no
    // frames; without a window, only an offscreen control keeps draws, at the last bounds.
    if (FWindow ? !FWindow->FrameSize(width, height) : !FOffscreen)
        return false;
    if (!FScene.QueueFrame(DrawMode, width, height, Quick))
        return false;
    // FrameChanged tells the window that a frame is pending.
    if (FWindow)
        FWindow->FrameChanged();
    return true;
}

// --- Properties -------------------------------------------------------------------

void CVelmaroxOCXCtrl::SetTilt(double Value)
{
    FScene.SetView(Value, FScene.Rotation());
    Modified();
}

void CVelmaroxOCXCtrl::SetRotation(double Value)
{
    FScene.SetView(FScene.Tilt(), Value);
    Modified();
}

uint32_t CVelmaroxOCXCtrl::BackgroundColour() const
{
    return FScene.Palette().Get(EntryBackground);
}

void CVelmaroxOCXCtrl::SetBackgroundColour(uint32_t Colour)
{
    // The colour is kept to its low 24 bits.
    FScene.SetPaletteEntry(EntryBackground, Colour & 0xFFFFFF);
    Modified();
}

void CVelmaroxOCXCtrl::SetBilletColour(uint32_t Colour)
{
    FBilletColour = Colour;
    // The billet colour is stored whole and also split into channels for the shade ramp.
    FScene.BuildShadeRamp(Red(Colour), Green(Colour), Blue(Colour));
    Modified();
}

uint32_t CVelmaroxOCXCtrl::SurfaceColour() const
{
    return FScene.Palette().Get(EntrySurface);
}

void CVelmaroxOCXCtrl::SetSurfaceColour(uint32_t Colour)
{
    FScene.SetPaletteEntry(EntrySurface, Colour & 0xFFFFFF);
    Modified();
}

// --- Methods ----------------------------------------------------------------------

void CVelmaroxOCXCtrl::SetBillet(float LowX, float LowY, float LowZ, float HighX, float HighY,
                                 float HighZ)
{
    FScene.SetBillet(LowX, LowY, LowZ, HighX, HighY, HighZ);
}

// Host z values have the billet top at 0; the model measures from its bottom.
void CVelmaroxOCXCtrl::Linear(float X1, float Y1, float Z1, float X2, float Y2, float Z2)
{
    if (!Finite({X1, Y1, Z1, X2, Y2, Z2}))
        return;
    const double h = FScene.BilletHeight();
    // Example: a billet from z -20 to 0 has height 20, so host z -5 becomes 15 above the bottom.
    FScene.AppendLine({X1, Y1, Z1 + h, X2, Y2, Z2 + h, Rapid});
    ModeStep();
}

void CVelmaroxOCXCtrl::Arc(float CX, float CY, float CZ, float Radius, float StartAngle,
                           float EndAngle, bool Clockwise)
{
    if (!Finite({CX, CY, CZ, Radius, StartAngle, EndAngle}))
        return;
    // Example: StartAngle 90 gives SX ≈ 0 and SY = 1; an EndAngle 360 above the start gives the
    // same direction, which ApplyMove cuts as a full circle.
    const double a0 = StartAngle * DegreesToRadians, a1 = EndAngle * DegreesToRadians;
    ArcMoveRecord r;
    r.CX = CX;
    r.CY = CY;
    r.CZ = CZ + FScene.BilletHeight();
    r.Radius = Radius;
    r.SX = std::cos(a0);
    r.SY = std::sin(a0);
    r.EX = std::cos(a1);
    r.EY = std::sin(a1);
    r.Clockwise = Clockwise;
    r.Rapid = Rapid;
    FScene.AppendArc(r);
    ModeStep();
}

void CVelmaroxOCXCtrl::Tool(int16_t Number, float Radius, bool Flat, uint32_t Colour)
{
    // Only the radius is checked; the number and the colour go in as given.
    if (!std::isfinite(Radius))
        return;
    FScene.AppendTool({Number, Radius, Flat, Colour});
    ModeStep();
}

// Mode 0 keeps the moves without cutting them: a switch to drawing in a
// run cuts those first, so the moves made meanwhile are not left uncut
// (cutting a move again changes nothing).
void CVelmaroxOCXCtrl::SetMode(int16_t NewMode)
{
    const bool kept = Mode == 0 && NewMode != 0;
    Mode = NewMode;
    Modified();
    // Mode already holds its new value when the replay runs.
    if (kept)
        FScene.ReplayMoves();
}

void CVelmaroxOCXCtrl::ModeStep()
{
    // Mode 1 cuts each move at once and draws a small marker, mode 2 cuts it and draws the whole
    // picture with the large marker, and any other mode only appends.
    if (Mode == 1) {
        FScene.ApplyLastMove();
        // Kept for the frame when possible; otherwise drawn now.
        if (!QueueFrame(dfSmallMarker, FScene.QuickDraw))
            Redraw(dfSmallMarker);
    }
    else if (Mode == 2) {
        FScene.ApplyLastMove();
        if (QueueFrame(dfClear | dfRender | dfLargeMarker, false))
            return;
        // With QuickDraw off, DrawScene does not fit and rebuild, which would drop the cuts; it is
        // turned back on only if the control survived.
        FScene.QuickDraw = false;
        if (Redraw(dfClear | dfRender | dfLargeMarker))
            FScene.QuickDraw = true;
    }
}

void CVelmaroxOCXCtrl::ShowViewer(bool Visible)
{
    // The viewer is made at the first repaint, so an earlier call has nothing to show.
    if (FScene.FirstDraw())
        return;
    FScene.ShowViewer(Visible);
}

bool CVelmaroxOCXCtrl::Save(const std::string &FileName)
{
    // Kept draws go into the image first, so the saved bitmap holds them.
    DrawFrame();
    return SaveBitmap(FileName, FScene.Image(), FScene.Palette());
}

// --- Mouse --------------------------------------------------------------------------

void CVelmaroxOCXCtrl::LeftButtonDown(int X, int Y, int Keys)
{
    void *handle = FWindow ? FWindow->Handle() : nullptr;
    // The cursor stays confined and captured until LeftButtonUp releases both.
    CursorService().Confine(handle);
    CursorService().Capture(handle);
    // On the first press both remembered points start at the press point.
    if (FFirstPress) {
        FViewX = FLightX = X;
        FViewY = FLightY = Y;
        FFirstPress = false;
    }
    // No modifier starts a view drag (1), Shift a tilt drag (3) and Control a light drag (2); both
    // keys together leave FDragMode as it was.
    const int mods = Keys & (mkShift | mkControl);
    if (mods == 0) {
        FDragMode = 1;
        // The cursor is moved back to where the last view drag ended, so the view does not jump on
        // the first move.
        CursorService().MoveTo(handle, FViewX, FViewY);
    }
    else if (mods == mkShift) {
        FDragMode = 3;
    }
    else if (mods == mkControl) {
        FDragMode = 2;
        CursorService().MoveTo(handle, FLightX, FLightY);
    }
}

void CVelmaroxOCXCtrl::MouseMove(int X, int Y, int Keys)
{
    // Ignored when Keys is 0 or when no drag is running.
    if (Keys == 0 || FDragMode == 0)
        return;
    DrawFrame();
    const int w = FBoundsW, h = FBoundsH;
    if (FDragMode == 1) {
        FViewX = X;
        FViewY = Y;
        double tilt = FScene.Tilt();
        // The current tilt is kept when the height is one row or less.
        TiltFromRow(Y, h, tilt);
        // Example: X at a quarter of the width gives minus half a quarter turn; a zero width keeps
        // the current rotation.
        const double rotation = w > 0 ? (2.0 * X - w) * QuarterTurn / w : FScene.Rotation();
        FScene.SetView(tilt, rotation);
        // A quick draw during the drag; false means the control is gone, so nothing more is
        // touched.
        if (!Redraw(dfClear | dfQuick))
            return;
    }
    else if (FDragMode == 2) {
        FLightX = X;
        FLightY = Y;
        if (w > 0 && h > 0) {
            // Maps the cursor to a unit light vector in the same way as the cube view's light
            // drag.
            const double g = std::clamp(2.0 * X / w - 1, -1.0, 1.0);
            const double d = std::clamp(static_cast<double>(Y) / h, 0.0, 1.0);
            const double lx = g * d, ly = -d * std::sqrt(1 - g * g);
            FScene.SetLight(lx, ly, std::sqrt(std::max(0.0, 1 - lx * lx - ly * ly)));
        }
        if (!Redraw(dfClear | dfQuick))
            return;
    }
    else if (FDragMode == 3) {
        double tilt;
        if (TiltFromRow(Y, h, tilt))
            SetTilt(tilt);
        // A tilt drag renders fully, but with QuickDraw off, so no fit or rebuild drops the cuts.
        FScene.QuickDraw = false;
        if (!Redraw(dfClear | dfRender))
            return;
        FScene.QuickDraw = true;
    }
    // The window is asked to drain pending mouse moves after each move that is handled.
    if (FWindow)
        FWindow->DrainMouseMoves();
}

void CVelmaroxOCXCtrl::LeftButtonUp(int X, int Y)
{
    CursorService().ReleaseCapture();
    CursorService().ReleaseConfine();
    const int mode = FDragMode;
    FDragMode = 0;
    if (mode == 1 || mode == 2) {
        // Rotation and light rebuild the model, so the moves are replayed onto the new billet
        // before the full render; a destroyed control stops after the replay.
        if (Redraw(dfReplay))
            Redraw(dfClear | dfRender);
    }
    else if (mode == 3) {
        // Tilt leaves the model as built, so no replay is needed.
        FScene.QuickDraw = false;
        if (Redraw(dfClear | dfRender))
            FScene.QuickDraw = true;
    }
}

void CVelmaroxOCXCtrl::RightButtonDown(int X, int Y)
{
    DrawFrame();
    Probe(FScene.Model(), FScene.Image(), X, Y);
    // The probe may change the model where no move says, so the next kept whole picture is drawn
    // in full.
    FScene.ModelChanged();
}

} // namespace orv
