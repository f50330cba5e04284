/*
 * Keeps one machining scene. The billet bounds, view and light feed a dexel model that is built
 * lazily, the moves are cut into it one at a time or replayed whole, and each repaint runs the
 * steps DrawFlags selects into FImage. QueueFrame keeps a draw for later, and DrawQueuedFrame then
 * redraws only the columns MarkCut recorded when the image still holds a whole picture. A change
 * of bounds, rotation or light only marks the model stale; Built rebuilds it at its next use and
 * drops earlier cuts, so a replay must follow. FAlive lets code that pumps messages detect that
 * the scene is gone.
 */
#include "simcontrol/SimScene.h"

#include "simcontrol/render/ObliqueRender.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orv {

namespace {

constexpr int SurfaceEntry = EntrySurface;
constexpr int ProgressThreshold = 26;
// Grid columns beyond the tool's reach that a cut may still change (the
// truncation of its edges, the walls it completes).
constexpr double CutMargin = 3;
// The flags of a whole picture; this is the only draw besides the small marker that QueueFrame
// keeps, and the only one that can leave FFrameBase set.
constexpr int WholePicture = dfClear | dfRender | dfLargeMarker;

bool Finite(std::initializer_list<double> Values)
{
    for (double v : Values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

CSimScene::CSimScene(CSceneWindows *Windows)
    : FWindows(Windows), FAlive(std::make_shared<bool>(true))
{
    // FLight differs from the viewer's default light, so the first SetBilletBounds passes
    // SetLight's equality test and applies the viewer's light.
    FModel.SetLight(FLight[0], FLight[1], FLight[2]);
}

CSimScene::~CSimScene()
{
    *FAlive = false;
    FAbortReplay = true;
    FMoves.Clear();
}

void CSimScene::SetClientSize(int Width, int Height)
{
    FClientW = std::max(Width, 0);
    FClientH = std::max(Height, 0);
}

// --- Repaint ------------------------------------------------------------------

void CSimScene::DrawScene(int Width, int Height)
{
    SetClientSize(Width, Height);
    // The first repaint makes the image and the viewer, falls back to a 100 x 100 x 20 billet when
    // the host set none, and sets tilt 0.5 and rotation 0.5 radians.
    if (FFirstDraw) {
        FImage.Create(Width, Height);
        FImageW = Width;
        FImageH = Height;
        if (FWindows)
            FWindows->CreateViewer();
        if (!FBilletSet)
            SetBilletBounds(0, 0, -20, 100, 100, 0);
        SetView(0.5, 0.5);
        FFirstDraw = false;
        FFitStale = true;
    }
    if (FImageW != Width || FImageH != Height) {
        FImage.Create(Width, Height);
        FImageW = Width;
        FImageH = Height;
        FFitStale = true;
    }
    // The fit, and the rebuild it forces, runs only in a full-quality draw; a quick drag draw, or
    // a run with QuickDraw off, keeps the model and its cuts as they are.
    if (QuickDraw && !(DrawFlags & dfQuick) && FFitStale && FClientW > 0 && FClientH > 0) {
        FitView(FClientW, FClientH);
        RebuildModel();
        FFitStale = false;
    }
    const int flags = DrawFlags;
    if (flags & dfClear)
        FImage.Clear(ImageBackground);
    if (flags & dfSetBillet)
        SetBilletBounds(FLowX, FLowY, FLowZ, FHighX, FHighY, FHighZ);
    if (flags & dfReplay) {
        // ReplayMoves may pump messages that destroy the scene; the local copy keeps the flag
        // readable so the draw can stop without touching members.
        const std::shared_ptr<bool> alive = FAlive;
        ReplayMoves();
        if (!*alive)
            return;
    }
    if (flags & dfRender)
        Render(Built(), FImage);
    if (flags & dfSmallMarker)
        DrawToolMarker(Built(), FImage, 1);
    if (flags & dfLargeMarker)
        DrawToolMarker(Built(), FImage, 25);
    if (flags & dfQuick)
        RenderQuick(Built(), FImage);
    // Example: dfClear | dfRender | dfLargeMarker sets it; adding dfSmallMarker or dfQuick, or
    // leaving out any one of the three, clears it.
    FFrameBase = (flags & WholePicture) == WholePicture && !(flags & (dfSmallMarker | dfQuick));
    if (FFrameBase) {
        ClearDirty();
        // The column of the large marker just drawn, which DrawQueuedFrame repaints in order to
        // erase that marker.
        FMarkerColumn = Built().ToolColumn;
    }
}

// --- Frames -------------------------------------------------------------------

bool CSimScene::QueueFrame(int Flags, int Width, int Height, bool Quick)
{
    // Only a small-marker draw or a whole picture can be kept; any other flags must be drawn at
    // once.
    if (Flags != dfSmallMarker && Flags != WholePicture)
        return false;
    const bool fitDue = Quick && FFitStale && Width > 0 && Height > 0;
    if (FFirstDraw || Width != FImageW || Height != FImageH || fitDue)
        return false;
    // A frame holds one kind of draw, so a draw of the other kind is refused while one is kept;
    // DrawFlags is set as well.
    if (FQueuedFlags != 0 && FQueuedFlags != Flags)
        return false;
    DrawFlags = Flags;
    FQueuedFlags = Flags;
    if (Flags == dfSmallMarker) {
        const CDexelModel &model = Built();
        // Each kept marker stores the tool position at queue time, so the later frame draws every
        // position in order even after the tool has moved on.
        FQueuedMarkers.push_back({model.ToolColumn, model.ToolRow, model.ToolZ, model.ToolNumber});
    }
    return true;
}

void CSimScene::DrawQueuedFrame()
{
    CDexelModel &model = Built();
    const int flags = FQueuedFlags;
    // Cleared before the draw, so FramePending is already false while it runs.
    FQueuedFlags = 0;
    if (flags == dfSmallMarker) {
        for (const CToolMarker &marker : FQueuedMarkers)
            DrawToolMarkerAt(model, FImage, 1, marker);
        FQueuedMarkers.clear();
        // Small markers are drawn over the picture, so the image no longer counts as the whole
        // picture.
        FFrameBase = false;
        return;
    }
    if (flags != WholePicture)
        return;
    if (!FFrameBase) {
        FImage.Clear(ImageBackground);
        Render(model, FImage);
    } else {
        // FDirtyFrom above FDirtyTo is the empty range, as ClearDirty leaves it.
        if (FDirtyFrom <= FDirtyTo)
            RenderColumns(model, FImage, FDirtyFrom, FDirtyTo);
        // The old large marker's column is repainted to erase the marker, unless the dirty range
        // already covers it.
        if (FMarkerColumn < FDirtyFrom || FMarkerColumn > FDirtyTo)
            RenderColumns(model, FImage, FMarkerColumn, FMarkerColumn);
    }
    DrawToolMarker(model, FImage, 25);
    FFrameBase = true;
    ClearDirty();
    FMarkerColumn = model.ToolColumn;
}

void CSimScene::MarkCut(double X1, double Y1, double X2, double Y2, double Reach)
{
    const CDexelModel &model = Built();
    // Only the grid x of each end counts, because the dirty range is a span of grid columns.
    const double a = model.ToGrid(X1, Y1, 0).x, b = model.ToGrid(X2, Y2, 0).x;
    const double reach = std::fabs(Reach) * model.Scale() + model.ToolRadius() + CutMargin;
    // One extra column is added on each side of the truncated reach; e.g. if TruncGrid gives 5 and
    // 25, the range is 4 to 26.
    const int from = TruncGrid(std::min(a, b) - reach) - 1;
    const int to = TruncGrid(std::max(a, b) + reach) + 1;
    // With no range yet the new one is taken as it is; otherwise the two ranges are joined.
    if (FDirtyFrom > FDirtyTo) {
        FDirtyFrom = from;
        FDirtyTo = to;
        return;
    }
    FDirtyFrom = std::min(FDirtyFrom, from);
    FDirtyTo = std::max(FDirtyTo, to);
}

void CSimScene::ClearDirty()
{
    // From 1 to 0 is an empty range, which the next MarkCut replaces.
    FDirtyFrom = 1;
    FDirtyTo = 0;
}

// --- Billet and view ------------------------------------------------------------

void CSimScene::SetBillet(double LowX, double LowY, double LowZ, double HighX, double HighY,
                          double HighZ)
{
    // ReplayMoves sees this flag after the next message it serves and stops.
    if (FReplaying)
        FAbortReplay = true;
    FBilletSet = true;
    SetBilletBounds(LowX, LowY, LowZ, HighX, HighY, HighZ);
    // The cuts go with the old billet; the tool in the spindle stays, so a
    // replay cuts the new billet's moves with it.
    std::optional<MoveRecord> tool;
    // Scans from the end for the latest tool record; with an empty list the loop never runs.
    for (size_t i = FMoves.Size(); i-- > 0 && !tool;)
        if (std::holds_alternative<ToolMoveRecord>(FMoves[i]))
            tool = FMoves[i];
    FMoves.Clear();
    if (tool)
        FMoves.Append(*tool);
}

void CSimScene::SetBilletBounds(double LowX, double LowY, double LowZ, double HighX, double HighY,
                                double HighZ)
{
    FLowX = LowX;
    FLowY = LowY;
    FLowZ = LowZ;
    FHighX = HighX;
    FHighY = HighY;
    FHighZ = HighZ;
    // Each billet takes the viewer's light and view, so the viewer's values replace whatever was
    // set before.
    SetLight(FViewer.Light[0], FViewer.Light[1], FViewer.Light[2]);
    SetView(FViewer.Tilt, FViewer.Rotation);
    // Without a known client size there is nothing to fit to, so the fit waits for DrawScene.
    if (FClientW > 0 && FClientH > 0) {
        FitView(FClientW, FClientH);
        RebuildModel();
    }
    // Left stale even after a fit, so the next full-quality DrawScene fits again for its own
    // client size.
    FFitStale = true;
}

void CSimScene::SetLight(double X, double Y, double Z)
{
    // A non-finite light is ignored, and an unchanged one skips the rebuild.
    if (!Finite({X, Y, Z}))
        return;
    if (X == FLight[0] && Y == FLight[1] && Z == FLight[2])
        return;
    FViewer.Light[0] = FLight[0] = X;
    FViewer.Light[1] = FLight[1] = Y;
    FViewer.Light[2] = FLight[2] = Z;
    FModel.SetLight(X, Y, Z);
    if (FWindows)
        FWindows->ViewerChanged();
    // The light is part of the build, so the model and its cuts are rebuilt.
    RebuildModel();
}

void CSimScene::SetView(double Tilt, double Rotation)
{
    if (std::isfinite(Tilt)) {
        Tilt = std::clamp(Tilt, 0.0, 1.0);
        if (Tilt != FTilt) {
            FViewer.Tilt = FTilt = Tilt;
            // The tilt is no part of the build, so only the image stops counting as a whole
            // picture.
            FModel.SetTilt(Tilt);
            FFrameBase = false;
        }
    }
    if (std::isfinite(Rotation) && Rotation != FRotation) {
        FViewer.Rotation = FRotation = Rotation;
        FModel.SetRotation(Rotation);
        // Rotation changes both the build and the fit, so both are redone.
        RebuildModel();
        FFitStale = true;
    }
    if (FWindows)
        FWindows->ViewerChanged();
}

// Pixels per host unit so that the rotated billet, with its height seen
// at the steepest tilt, fits in at most 884 x 752 pixels of the client.
void CSimScene::FitView(int Width, int Height)
{
    if (Width <= 0 || Height <= 0)
        return;
    const double xe = FHighX - FLowX, ye = FHighY - FLowY, ze = FHighZ - FLowZ;
    // An empty, inverted or non-finite billet keeps the current scale.
    if (!Finite({xe, ye, ze}) || xe <= 0 || ye <= 0 || ze <= 0)
        return;
    const double c = std::cos(FModel.Rotation()), s = std::sin(FModel.Rotation());
    const double px[4] = {0, xe, xe, 0}, py[4] = {0, 0, ye, ye};
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int k = 0; k < 4; ++k) {
        const double x = px[k] * c - py[k] * s, y = px[k] * s + py[k] * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // wr and dr are the width and depth of the rotated plan rectangle; e.g. a 100 x 100 billet at
    // rotation 0 gives 100 and 100.
    const double wr = maxX - minX, dr = maxY - minY;
    const double usableW = std::min(Width, 900) - 16;
    const double usableH = std::min(Height, 768) - 16;
    if (usableW <= 0 || usableH <= 0)
        return;
    const double sx = usableW / wr;
    // Example: a 100 x 100 x 20 billet at rotation 0 in a 1000 x 1000 client gives sx = 884 / 100
    // = 8.84 and sy = 752 / sqrt(400 + 10000) ≈ 7.37, so the scale is about 7.37.
    const double sy = usableH / std::sqrt(ze * ze + dr * dr);
    double scale = std::min(sx, sy);
    const double cells = scale * scale * xe * ye;
    // When the grid would hold more than 249900 cells, the scale is multiplied by 249900 / cells.
    if (cells > 249900)
        scale = scale * 249900 / cells;
    FModel.SetScale(scale);
    FFrameBase = false;
}

// The billet is built from the bounds, scale, rotation and light it has
// when the model is next used: a change of view or billet usually brings
// several rebuilds in a row (light, rotation, fit), of which only the last
// one's model is ever seen. The tilt is no part of the build.
void CSimScene::RebuildModel()
{
    FFrameBase = false;
    FModelStale = true;
}

CDexelModel &CSimScene::Built()
{
    if (FModelStale) {
        // Cleared before the build, so each stale run costs only one build.
        FModelStale = false;
        // The model's height is the billet's, measured with its bottom at 0.
        FModel.BuildBillet(FLowX, FLowY, FHighX, FHighY, FHighZ - FLowZ, SurfaceEntry);
    }
    return FModel;
}

// --- Moves ------------------------------------------------------------------------

void CSimScene::AppendTool(const ToolMoveRecord &Record) { FMoves.Append(Record); }
void CSimScene::AppendLine(const LineMoveRecord &Record) { FMoves.Append(Record); }
void CSimScene::AppendArc(const ArcMoveRecord &Record) { FMoves.Append(Record); }

void CSimScene::ApplyLastMove()
{
    if (!FMoves.Empty())
        ApplyMove(FMoves.Last());
}

void CSimScene::ApplyMove(const MoveRecord &Record)
{
    CDexelModel &model = Built();
    if (const auto *tool = std::get_if<ToolMoveRecord>(&Record)) {
        model.SetToolSize(tool->Radius);
        model.SetBallNosed(tool->Flat);
        SetPaletteEntry(CPaletteTable::ToolEntry(tool->Number), tool->Colour);
        // ToolNumber is held to 0..15, while the palette entry above takes the number unclamped.
        model.ToolNumber = std::clamp<int>(tool->Number, 0, 15);
        return;
    }
    if (const auto *line = std::get_if<LineMoveRecord>(&Record)) {
        // A line marks the columns of both ends plus the tool's reach; an arc marks the columns
        // around its centre, with its radius as the reach.
        MarkCut(line->X1, line->Y1, line->X2, line->Y2, 0);
        model.Rapid = line->Rapid;
        // Both ends are cut as points as well as the segment between them.
        model.CutPoint(line->X1, line->Y1, line->Z1);
        model.CutLine(line->X1, line->Y1, line->Z1, line->X2, line->Y2, line->Z2);
        model.CutPoint(line->X2, line->Y2, line->Z2);
        return;
    }
    const auto &arc = std::get<ArcMoveRecord>(Record);
    MarkCut(arc.CX, arc.CY, arc.CX, arc.CY, arc.Radius);
    model.Rapid = arc.Rapid;
    // Start and end directions within 0.00001 of each other are cut as a full circle, e.g. 0 and
    // 360 degrees.
    if (std::hypot(arc.EX - arc.SX, arc.EY - arc.SY) < 0.00001) {
        model.CutFullCircle(arc.CX, arc.CY, arc.CZ, arc.Radius);
        return;
    }
    // A partial arc is cut as its start point, the arc, then its end point.
    model.CutPoint(arc.CX + arc.Radius * arc.SX, arc.CY + arc.Radius * arc.SY, arc.CZ);
    model.CutArc(arc.CX, arc.CY, arc.CZ, arc.Radius, arc.SX, arc.SY, arc.EX, arc.EY,
                 arc.Clockwise);
    model.CutPoint(arc.CX + arc.Radius * arc.EX, arc.CY + arc.Radius * arc.EY, arc.CZ);
}

// Never re-entered: a repaint served while the progress window pumps
// finds the replay running and leaves it alone; a new billet or the
// control's release ends it after the record in hand.
void CSimScene::ReplayMoves()
{
    if (FReplaying)
        return;
    // A list that holds only tool records has nothing to cut.
    const long long counted = FMoves.LineCount() + FMoves.ArcCount();
    if (counted == 0)
        return;
    const std::shared_ptr<bool> alive = FAlive;
    FReplaying = true;
    FAbortReplay = false;
    std::unique_ptr<CReplayProgress> progress;
    // Only a replay of 26 or more counted moves, with windows present, gets a progress window; a
    // shorter one pumps no messages, so nothing stops it midway.
    if (counted >= ProgressThreshold && FWindows)
        progress = FWindows->CreateProgress(counted);
    for (size_t i = 0; i < FMoves.Size(); ++i) {
        if (progress) {
            if (progress->Cancelled())
                break;
            // Serving a message can destroy the scene (seen through alive) or set FAbortReplay
            // through SetBillet, so both are checked before the next record.
            FWindows->ServeProgressMessage();
            if (!*alive)
                return;
            if (FAbortReplay || progress->Cancelled())
                break;
            progress->Step();
        }
        ApplyMove(FMoves[i]);
    }
    // The progress window is closed before the replay flags are cleared.
    progress.reset();
    FReplaying = false;
    FAbortReplay = false;
}

// --- Colours ---------------------------------------------------------------------

void CSimScene::BuildShadeRamp(int R, int G, int B)
{
    FPalette.BuildShadeRamp(R, G, B);
}

void CSimScene::SetPaletteEntry(int Entry, uint32_t Colour)
{
    FPalette.Set(Entry, Colour);
    // The window side is told after every palette change.
    if (FWindows)
        FWindows->PaletteChanged();
}

} // namespace orv
