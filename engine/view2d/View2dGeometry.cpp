/*
 * Turns tool moves into elements of the 2D view (view millimetres, Y down), picks each element's
 * colour, and draws elements on a canvas with up to three styles (outline, solid, centre).
 * MakeStraightElement and MakeArcElement build the elements. DrawElements and DrawElementsIn pass
 * them through DrawEach, which rebuilds the styles only when the colour changes, and then through
 * DrawWithStyles. DrawElementsIn also passes over stretches and elements whose reach misses the
 * part being drawn. With overwriting pens, an element that a later one draws again is left out.
 * The rest serves the view around the drawing: picking an element by click, zoom and scroll steps,
 * the Z gauge, the cutter's path and symbol, a text line per element, and the picture file's name.
 */
#include "engine/view2d/View2dGeometry.h"

#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

constexpr double Pi = 3.14159265358979323846;

bool IsXYArc(const TDD_Type &E) { return E.Kind == ekArc || E.Kind == ekChordArc; }
bool IsStraight(const TDD_Type &E) { return E.Kind == ekRapid || E.Kind == ekLinear; }
// Z 0 and up counts as above the material, so a move lying at exactly Z 0 takes the colour of a
// move that does not cut.
bool AboveMaterial(double Z) { return Z >= 0; }
bool BothAboveMaterial(const TDD_Type &E) { return AboveMaterial(E.StartZ) && AboveMaterial(E.EndZ); }

inline TPixelRect PixelBox(double Left, double Top, double Right, double Bottom, double Scale)
{
    return {ToPixel(Left, Scale), ToPixel(Top, Scale), ToPixel(Right, Scale),
            ToPixel(Bottom, Scale)};
}

// The circle's square in millimetres before scaling: X 10, Y 5, Radius 2 gives 8, 3, 12, 7.
inline TPixelRect CircleBox(double X, double Y, double Radius, double Scale)
{
    return PixelBox(X - Radius, Y - Radius, X + Radius, Y + Radius, Scale);
}

inline TPixel FirstPixel(const TDD_Type &E, double Scale) { return ToPixel(E.StartX, E.StartY, Scale); }
inline TPixel SecondPixel(const TDD_Type &E, double Scale) { return ToPixel(E.EndX, E.EndY, Scale); }

inline void StraightLine(TCanvas2D &Canvas, TPixel From, TPixel To)
{
    // Also skips a short move whose two ends fall on the same pixel.
    if (From == To)
        return; // nothing to draw for a vertical move
    Canvas.Line(From, To);
}

// Normalize2D taken inline (the same operations, so the same bits): a
// redraw takes it for every straight move.
inline void Normalize(TPoint2D &P)
{
    const double Len = std::sqrt(P.X * P.X + P.Y * P.Y);
    // A zero or non-finite length leaves P at (0, 0), so OutlineStraight then puts both side lines
    // on the centre path instead of dividing by zero.
    if (!(Len > 0 && std::isfinite(Len))) {
        P = {};
        return;
    }
    P.X /= Len;
    P.Y /= Len;
}

// The two lines at +- the cutter radius beside a straight move.
void OutlineStraight(TCanvas2D &Canvas, const TDD_Type &E, double Scale)
{
    TPoint2D Dir{E.EndX - E.StartX, E.EndY - E.StartY};
    Normalize(Dir);
    // The direction turned a quarter turn and scaled to the cutter radius: Dir (1, 0) with radius
    // 2 gives (0, 2), so the lines run at Y + 2 and Y - 2.
    const double Nx = -Dir.Y * E.CutterRadius;
    const double Ny = Dir.X * E.CutterRadius;
    for (int Side : {1, -1}) {
        StraightLine(Canvas, ToPixel(E.StartX + Side * Nx, E.StartY + Side * Ny, Scale),
                     ToPixel(E.EndX + Side * Nx, E.EndY + Side * Ny, Scale));
    }
}

// The arcs at R + and R - the cutter radius about the element's centre.
void OutlineArc(TCanvas2D &Canvas, const TDD_Type &E, double Scale)
{
    const TPixel From = FirstPixel(E, Scale);
    const TPixel To = SecondPixel(E, Scale);
    // Both arcs take the element's own end pixels as From and To. Only their boxes differ.
    for (double R : {E.Radius + E.CutterRadius, E.Radius - E.CutterRadius}) {
        // The inner arc vanishes when the cutter radius is at least the arc's radius: radius 3
        // with cutter 5 gives -2, which is skipped.
        if (R > 0)
            Canvas.Arc(CircleBox(E.CentreX, E.CentreY, R, Scale), From, To);
    }
}

void CutterCircles(TCanvas2D &Canvas, const TDD_Type &E, TColor Colour, double Scale)
{
    // A 1-pixel Copy pen and a clear brush, whatever the style's pen. After DrawOutline this pen
    // is the one left on the canvas.
    Canvas.SetPen(Colour, 1, TPenStyle::Solid, TPenMode::Copy);
    Canvas.SetBrush(clNone, TBrushStyle::Clear);
    Canvas.Ellipse(CircleBox(E.StartX, E.StartY, E.CutterRadius, Scale));
    Canvas.Ellipse(CircleBox(E.EndX, E.EndY, E.CutterRadius, Scale));
}

// The element's own path: its arc for kind 2, else the straight line
// between its points (chords for the other arc kinds).
void CentrePath(TCanvas2D &Canvas, const TDD_Type &E, double Scale)
{
    // Only ekArc has a box to draw through. ekChordArc and both plane kinds take the chord below.
    if (E.Kind == ekArc) {
        Canvas.Arc(PixelBox(E.BoxLeft, E.BoxTop, E.BoxRight, E.BoxBottom, Scale),
                   FirstPixel(E, Scale), SecondPixel(E, Scale));
        return;
    }
    StraightLine(Canvas, FirstPixel(E, Scale), SecondPixel(E, Scale));
}

// Anticlockwise on the screen (Y down) by Angle radians from the direction Start.
TPoint2D OnCircle(double Cx, double Cy, double R, double Angle)
{
    // Y is subtracted because the screen's Y runs down: an angle of pi/2 gives (Cx, Cy - R),
    // straight above the centre.
    return {Cx + R * std::cos(Angle), Cy - R * std::sin(Angle)};
}

// The inverse of OnCircle: a point straight above the centre gives pi/2.
double ScreenAngle(double Cx, double Cy, double X, double Y) { return std::atan2(Cy - Y, X - Cx); }

std::vector<TPoint2D> StraightPath(double X1, double Y1, double X2, double Y2, double Step)
{
    std::vector<TPoint2D> Path;
    const double Length = Distance2D(X1, Y1, X2, Y2);
    if (Length <= 0 || Step <= 0)
        return Path;
    // The points lie each Step along the line, start and end left out: Length 10 with Step 3 gives
    // points at 3, 6 and 9, while Length 9 gives only 3 and 6.
    for (double Covered = 0; Length - Step > Covered;) {
        Covered += Step;
        const double T = Covered / Length;
        Path.push_back({X1 + (X2 - X1) * T, Y1 + (Y2 - Y1) * T});
    }
    return Path;
}

std::vector<TPoint2D> ArcPath(const TDD_Type &E, double Step)
{
    std::vector<TPoint2D> Path;
    // Sweep is in degrees and each point turns 5 * Step degrees. Sweep 90 with Step 3 gives 15
    // degrees and Count 6 - 1 = 5 points, at 15 to 75 degrees, with both ends left out. A small
    // sweep makes Count zero or less, and then there are no points.
    const double AngleStep = 5 * Step;
    const int Count = Round(std::fabs(E.Sweep) / AngleStep) - 1;
    // CutterStart is where the tool began, so a negative sweep turns clockwise from there, the way
    // the tool moved.
    const TPoint2D Start = CutterStart(E);
    const double A0 = ScreenAngle(E.CentreX, E.CentreY, Start.X, Start.Y);
    const double Turn = (E.Sweep >= 0 ? 1 : -1) * AngleStep * Pi / 180;
    for (int I = 1; I <= Count; ++I)
        Path.push_back(OnCircle(E.CentreX, E.CentreY, E.Radius, A0 + I * Turn));
    return Path;
}

// The style's pen in the element's colour, for its lines and arcs (which
// take no brush: each ellipse is drawn after a brush of its own);
// clNone (and nothing set) when the element is not shown.
inline TColor SetLinePen(TCanvas2D &Canvas, const TDD_Type &E, const TDrawStyle &Style,
                         const TGraphicSettings &Settings)
{
    const TColor Colour = ElementColour(E, Style, Settings);
    if (Colour == clNone)
        return clNone;
    Canvas.SetPen(Colour, Style.PenWidth, Style.PenStyle, Style.PenMode);
    return Colour;
}

void DrawWithStyles(TCanvas2D &Canvas, const TDD_Type &E, const TDrawStyles &Styles,
                    const TGraphicSettings &Settings, double Scale)
{
    if (Settings.UseOutline)
        DrawOutline(Canvas, E, Styles[dsOutline], Settings, Scale);
    // Styles are drawn in this order, so the centre path lies over the solid band and the solid
    // band lies over the outline.
    if (Settings.UseSolid)
        DrawSolid(Canvas, E, Styles[dsSolid], Settings, Scale);
    if (Settings.UseCentre)
        DrawCentre(Canvas, E, Styles[dsCentre], Settings, Scale);
}

} // namespace

double TViewMapping::ViewX(double X) const
{
    // With offsets, the negative travel limit becomes 0: TravelXMinus -100 maps X -100 to 0.
    return UseOffsets ? X + std::fabs(TravelXMinus) : X;
}

double TViewMapping::ViewY(double Y) const
{
    // Mirrors Y so that it runs down: with TravelYPlus 50, Y 50 maps to 0 and Y 0 maps to 50.
    return UseOffsets ? std::fabs(TravelYPlus) - Y : AreaHeight - Y;
}

TDD_Type MakeStraightElement(uint8_t Kind, const TViewMapping &Map, const TMovePoint &From,
                             const TMovePoint &To, double CutterRadius, int Line, TColor Colour)
{
    // The box, centre, sweep and radius of a straight element stay zero.
    return TDD_Type(Kind, Map.ViewX(From.X), Map.ViewY(From.Y), From.Z, Map.ViewX(To.X),
                    Map.ViewY(To.Y), To.Z, 0, 0, 0, 0, 0, 0, 0, CutterRadius, 0, Line, Colour);
}

TDD_Type MakeArcElement(const TViewMapping &Map, const TMovePoint &From, const TArcMove &Arc,
                        double CutterRadius, int Line, TColor Colour)
{
    // Sweeps smaller than ChordArcLimit take the chord kinds, which CentrePath draws as a straight
    // line. Planes 18 and 19 take the plane kinds.
    const bool Small = std::fabs(Arc.Sweep) < ChordArcLimit;
    const bool XYPlane = Arc.Plane != 18 && Arc.Plane != 19;
    const uint8_t Kind = XYPlane ? (Small ? ekChordArc : ekArc) : (Small ? ekPlaneChord : ekPlaneArc);
    // ViewY mirrors Y, which turns every sweep the other way.
    const double Sweep = -Arc.Sweep;

    double Cx = Map.ViewX(Arc.Centre.X);
    double Cy = Map.ViewY(Arc.Centre.Y);
    if (!XYPlane) {
        Cy = Map.ViewY(Arc.Centre.Z);
        if (Arc.Plane == 19)
            Cx = Map.UseOffsets ? Arc.Centre.Y + std::fabs(Map.TravelXMinus) : Arc.Centre.Z;
    }
    // The first point is where the arc starts when it runs anticlockwise.
    const TMovePoint &First = Sweep > 0 ? From : Arc.End;
    const TMovePoint &Second = Sweep > 0 ? Arc.End : From;
    // A negative R only chose the longer arc: the circle's radius is its size.
    const double R = std::fabs(Arc.Radius);
    return TDD_Type(Kind, Map.ViewX(First.X), Map.ViewY(First.Y), Arc.End.Z,
                    Map.ViewX(Second.X), Map.ViewY(Second.Y), From.Z, Cx + R, Cy - R, Cx - R,
                    Cy + R, Cx, Cy, Sweep, CutterRadius, R, Line, Colour);
}

TColor ElementColour(const TDD_Type &E, const TDrawStyle &Style, const TGraphicSettings &Settings)
{
    switch (E.Kind) {
    case ekRapid: return Settings.ShowRapids ? Style.RapidColour : clNone;
    case ekLinear:
        if (!Settings.ShowLinears)
            return clNone;
        // A linear move from Z 2 down to Z -1 has one end in the material, so it takes
        // LinearColour. XY arcs below are judged by their end Z alone, and plane arcs share the
        // linear colour.
        return BothAboveMaterial(E) ? Style.NotCutColour : Style.LinearColour;
    case ekArc:
    case ekChordArc:
        if (!Settings.ShowArcs)
            return clNone;
        return AboveMaterial(E.EndZ) ? Style.NotCutColour : Style.CircularColour;
    case ekPlaneArc:
    case ekPlaneChord:
        if (!Settings.ShowArcs)
            return clNone;
        return BothAboveMaterial(E) ? Style.NotCutColour : Style.LinearColour;
    // Kinds other than the six above are hidden.
    default: return clNone;
    }
}

void DrawOutline(TCanvas2D &Canvas, const TDD_Type &E, const TDrawStyle &Style,
                 const TGraphicSettings &Settings, double Scale)
{
    const TColor Colour = SetLinePen(Canvas, E, Style, Settings);
    if (Colour == clNone)
        return;
    // Plane arcs get no outline, only the circles at their ends.
    if (IsStraight(E))
        OutlineStraight(Canvas, E, Scale);
    else if (IsXYArc(E))
        OutlineArc(Canvas, E, Scale);
    CutterCircles(Canvas, E, Colour, Scale);
}

void DrawCentre(TCanvas2D &Canvas, const TDD_Type &E, const TDrawStyle &Style,
                const TGraphicSettings &Settings, double Scale)
{
    if (SetLinePen(Canvas, E, Style, Settings) != clNone)
        CentrePath(Canvas, E, Scale);
}

void DrawSolid(TCanvas2D &Canvas, const TDD_Type &E, const TDrawStyle &Style,
               const TGraphicSettings &Settings, double Scale)
{
    const TColor Colour = ElementColour(E, Style, Settings);
    if (Colour == clNone)
        return;
    // The pen is the cutter's diameter in pixels, at least 1, so a zero radius still draws a line.
    // The filled circles after it round off both ends.
    const int Width = std::max(1, ToPixel(E.CutterRadius * 2, Scale));
    Canvas.SetPen(Colour, Width, TPenStyle::Solid, Style.PenMode);
    Canvas.SetBrush(clNone, TBrushStyle::Clear);
    CentrePath(Canvas, E, Scale);
    Canvas.SetPen(Colour, 1, TPenStyle::Solid, Style.PenMode);
    Canvas.SetBrush(Colour, TBrushStyle::Solid);
    Canvas.Ellipse(CircleBox(E.StartX, E.StartY, E.CutterRadius, Scale));
    Canvas.Ellipse(CircleBox(E.EndX, E.EndY, E.CutterRadius, Scale));
}

void DrawElement(TCanvas2D &Canvas, const TDD_Type &E, const TGraphicSettings &Settings,
                 double Scale)
{
    DrawWithStyles(Canvas, E, BuildDrawStyles(Settings, E.Colour), Settings, Scale);
}

// Draws the elements Each visits, the styles built once for each run of
// elements of one colour.
template <class TEach>
void DrawEach(TCanvas2D &Canvas, TColor FirstColour, const TEach &Each,
              const TGraphicSettings &Settings, double Scale)
{
    // Seeding with the first element's colour spares a rebuild on it. Colours A, A, B, A build
    // styles three times: at the start, at B and at the last A.
    TColor StyleColour = FirstColour;
    TDrawStyles Styles = BuildDrawStyles(Settings, StyleColour);
    Each([&](const TDD_Type &E) {
        if (E.Colour != StyleColour) {
            StyleColour = E.Colour;
            Styles = BuildDrawStyles(Settings, StyleColour);
        }
        DrawWithStyles(Canvas, E, Styles, Settings, Scale);
    });
}

void DrawElements(TCanvas2D &Canvas, const std::vector<TDD_Type> &Elements,
                  const TGraphicSettings &Settings, double Scale)
{
    // An empty list visits nothing, so clBlack only seeds styles that are never used.
    const TColor First = Elements.empty() ? clBlack : Elements.front().Colour;
    DrawEach(
        Canvas, First,
        [&](const auto &Visit) {
            for (const TDD_Type &E : Elements)
                Visit(E);
        },
        Settings, Scale);
}

namespace {

// Every style an element is drawn with puts its own colour on its pixels:
// an element drawn again later leaves them as if drawn once.
bool StylesOverwrite(const TGraphicSettings &Settings)
{
    // All three styles are checked, including those that Settings turns off.
    const TDrawStyles Styles = BuildDrawStyles(Settings, clBlack);
    for (int Index : {dsOutline, dsSolid, dsCentre})
        if (Styles[Index].PenMode != TPenMode::Copy)
            return false;
    return true;
}

// Visit for the elements that change the picture of the whole list: with
// overwriting pens, those no later element draws again.
template <class F>
void ForEachSeen(const TElementList &Elements, const TGraphicSettings &Settings, F &&Visit)
{
    if (StylesOverwrite(Settings))
        Elements.ForEachLastDrawing(Visit);
    else
        Elements.ForEach(Visit);
}

} // namespace

void DrawElements(TCanvas2D &Canvas, const TElementList &Elements,
                  const TGraphicSettings &Settings, double Scale)
{
    const TColor First = Elements.empty() ? clBlack : Elements.front().Colour;
    DrawEach(
        Canvas, First, [&](const auto &Visit) { ForEachSeen(Elements, Settings, Visit); },
        Settings, Scale);
}

void DrawElementsIn(TCanvas2D &Canvas, const TElementList &Elements,
                    const TGraphicSettings &Settings, double Scale, const TPixelRect &Part)
{
    const TColor First = Elements.empty() ? clBlack : Elements.front().Colour;
    // A stretch of the list whose reach misses the part is passed over
    // whole (the reach of a stretch holds each element's: with a positive
    // scale it touches the part when any of them does).
    const bool ByStretch = Scale > 0 && std::isfinite(Scale);
    auto StretchWanted = [&](const TMmBox &Reach) {
        return !ByStretch || ReachMayTouch(Reach, Part, Scale);
    };
    DrawEach(
        Canvas, First,
        [&](const auto &Visit) {
            // Leaving out an element drawn again later is right here too: the later element has
            // the same shape, and so the same reach, so its stretch is wanted whenever the earlier
            // element is.
            Elements.ForEachInStretches(StretchWanted, StylesOverwrite(Settings),
                                        [&](const TDD_Type &E) {
                                            if (MayTouch(E, Part, Scale))
                                                Visit(E);
                                        });
        },
        Settings, Scale);
}

TMmBox ElementReach(const TDD_Type &E)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const bool Straight = IsStraight(E);
    const double Values[] = {E.StartX,  E.StartY,  E.EndX,    E.EndY,      E.CutterRadius,
                             E.CentreX, E.CentreY, E.Radius,  E.BoxLeft,   E.BoxRight,
                             E.BoxTop,  E.BoxBottom};
    // A straight element is checked only in its first five values (start and end X and Y, and
    // cutter radius), since its centre, radius and box are not used.
    for (size_t I = 0; I < (Straight ? 5 : std::size(Values)); ++I)
        if (!std::isfinite(Values[I]))
            return {-Inf, -Inf, Inf, Inf}; // where it lands is the pixels' business
    // Worked through for a straight move from (0, 0) to (10, 5) with cutter radius 1: the box is
    // -1, -1, 11, 6.
    const double Reach = std::fabs(E.CutterRadius);
    double Left = std::min(E.StartX, E.EndX), Right = std::max(E.StartX, E.EndX);
    double Top = std::min(E.StartY, E.EndY), Bottom = std::max(E.StartY, E.EndY);
    if (!Straight) {
        // Arcs about their centre, and whatever box the element carries.
        const double R = std::fabs(E.Radius);
        // Both sides of the box go into the min and the max, so a box stored with Left above Right
        // still widens the reach.
        Left = std::min({Left, E.CentreX - R, E.BoxLeft, E.BoxRight});
        Right = std::max({Right, E.CentreX + R, E.BoxLeft, E.BoxRight});
        Top = std::min({Top, E.CentreY - R, E.BoxTop, E.BoxBottom});
        Bottom = std::max({Bottom, E.CentreY + R, E.BoxTop, E.BoxBottom});
    }
    return {Left - Reach, Top - Reach, Right + Reach, Bottom + Reach};
}

bool ReachMayTouch(const TMmBox &Reach, const TPixelRect &Part, double Scale)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    // Only the box that ElementReach gives for non-finite values starts at minus infinity.
    if (Reach.Left == -Inf)
        return true; // an element that cannot be placed
    // Pens, caps and the rounding of circle boxes reach a few pixels past
    // the shapes' millimetres.
    constexpr double SlackPixels = 4;
    // The part is half-open, touched at its Left and Top and not at its Right and Bottom. With
    // Reach.Right 9 and Scale 2, 18 + 4 = 22 reaches a part whose Left is 20.
    return Reach.Right * Scale + SlackPixels >= Part.Left &&
           Reach.Left * Scale - SlackPixels < Part.Right &&
           Reach.Bottom * Scale + SlackPixels >= Part.Top &&
           Reach.Top * Scale - SlackPixels < Part.Bottom;
}

bool MayTouch(const TDD_Type &E, const TPixelRect &Part, double Scale)
{
    return ReachMayTouch(ElementReach(E), Part, Scale);
}

TPoint2D PickPoint(const TDD_Type &E)
{
    // For an ekArc with a negative sweep, MakeArcElement stored the move's start as End, so the
    // pick point is where the tool began.
    if (E.Kind == ekArc && E.Sweep < 0)
        return {E.EndX, E.EndY};
    return {E.StartX, E.StartY};
}

// The last element Each visits whose pick point lies within reach.
template <class TEach> int PickEach(const TEach &Each, TPixel Click, double Scale)
{
    if (Scale <= 0)
        return -1;
    // The click is taken to whole millimetres: a click at X 203 with Scale 10 compares at 20.
    const double X = Round(Click.X / Scale);
    const double Y = Round(Click.Y / Scale);
    const double Reach = PickDistancePixels / Scale;
    int Hit = -1;
    int Index = 0;
    Each([&](const TDD_Type &E) {
        const TPoint2D P = PickPoint(E);
        // Later matches replace earlier ones, so among elements that lie over each other the last
        // one is picked. Index counts every visited element, so it is the element's place in the
        // list.
        if (std::fabs(P.X - X) <= Reach && std::fabs(P.Y - Y) <= Reach)
            Hit = Index;
        ++Index;
    });
    return Hit;
}

int PickElement(const std::vector<TDD_Type> &Elements, TPixel Click, double Scale)
{
    return PickEach(
        [&](const auto &Visit) {
            for (const TDD_Type &E : Elements)
                Visit(E);
        },
        Click, Scale);
}

int PickElement(const TElementList &Elements, TPixel Click, double Scale)
{
    return PickEach([&](const auto &Visit) { Elements.ForEach(Visit); }, Click, Scale);
}

double ZoomInScale(double Scale, double FitScale)
{
    // Each call multiplies the scale by ZoomFactor until the scale reaches ZoomInLimit times the
    // fit scale. From there on the scale is returned unchanged.
    return Scale < ZoomInLimit * FitScale ? Scale * ZoomFactor : Scale;
}

double ZoomOutScale(double Scale, double FitScale)
{
    // Steps out only while above the fit scale, so one step can end just below it.
    return Scale > FitScale ? Scale / ZoomFactor : Scale;
}

int AnchoredScrollPosition(int Range, int WindowSize, double Anchor)
{
    // Anchor is the fraction of the scrollable range: Range 1000, WindowSize 200 and Anchor 0.5
    // give 400. A window wider than the range gives 0.
    return std::max(0, Round(static_cast<long double>(Range - WindowSize) * Anchor));
}

void TZGauge::SetBillet(TColor Colour, double NewZSize)
{
    MaterialColour = Colour;
    // A zero size becomes 1, so ZScale never divides by zero. With HalfHeight 100 and size 50,
    // ZScale is 2 pixels per millimetre.
    ZSize = NewZSize == 0 ? 1 : NewZSize;
    ZScale = HalfHeight() / ZSize;
}

void TZGauge::SetCutter(TColor Colour, double Diameter, bool Thin)
{
    BarColour = Colour;
    // Uses ZScale, so SetBillet must come first. A thin cutter is a tenth of the gauge's width,
    // and the bar is at least 2 pixels wide.
    BarWidth = Thin ? Width / 10 : Round(Diameter * ZScale);
    BarWidth = std::max(BarWidth, 2);
}

TPixelRect TZGauge::Bar() const
{
    // The bar hangs from the top down to Z: Z 0 ends at the material's top half line, and with
    // HalfHeight 100 and ZScale 2, Z 10 ends at 80. A bar that would end at or above the top gives
    // an empty rectangle.
    const int Bottom = HalfHeight() - Round(Z * ZScale, -1000000);
    if (Bottom <= 0)
        return {};
    const int Left = (Width - BarWidth) / 2;
    return {Left, 0, Left + BarWidth, Bottom};
}

void TZGauge::Paint(TCanvas2D &Canvas) const
{
    const int Half = HalfHeight();
    Canvas.FillRect({0, 0, Width, Half}, clBtnFace);
    // The upper half is the space over the material. The material fills the rest down to a
    // 10-pixel strip at the bottom, which turns red when ThroughBillet holds. The bar is painted
    // last, over all of these.
    Canvas.FillRect({0, Half, Width, Height - 10}, MaterialColour);
    Canvas.FillRect({0, Height - 10, Width, Height}, ThroughBillet() ? clRed : clBtnFace);
    const TPixelRect B = Bar();
    if (B.Bottom > B.Top)
        Canvas.FillRect(B, BarColour);
}

TPoint2D CutterStart(const TDD_Type &E)
{
    // The same swap as PickPoint, here for both XY arc kinds.
    if (IsXYArc(E) && E.Sweep < 0)
        return {E.EndX, E.EndY};
    return {E.StartX, E.StartY};
}

std::vector<TPoint2D> CutterPath(const TDD_Type &E, double Step)
{
    if (IsXYArc(E))
        return Step > 0 ? ArcPath(E, Step) : std::vector<TPoint2D>{};
    return StraightPath(E.StartX, E.StartY, E.EndX, E.EndY, Step);
}

void DrawCutterSymbol(TCanvas2D &Canvas, TPixel At, double CutterRadius, double Scale,
                      int Orientation, TColor MaterialColour)
{
    const int R = ToPixel(CutterRadius, Scale);
    const int H = R / 2;
    const int A = At.X;
    const int B = At.Y;
    Canvas.SetPen(MaterialColour, std::max(1, Round(CutterRadius / 6)), TPenStyle::Solid,
                  TPenMode::NotXor);
    Canvas.SetBrush(clWhite, TBrushStyle::Solid);
    Canvas.Ellipse({A - R, B - R, A + R, B + R});
    // Orientation 1 puts two half-height arcs along the horizontal diameter. Any other value puts
    // them along the vertical one.
    if (Orientation == 1) {
        Canvas.Arc({A - R, B - H, A, B + H}, {A - R, B}, {A, B});
        Canvas.Arc({A, B - H, A + R, B + H}, {A, B}, {A + R, B});
        return;
    }
    Canvas.Arc({A - H, B - R, A + H, B}, {A, B - R}, {A, B});
    Canvas.Arc({A - H, B, A + H, B + R}, {A, B + R}, {A, B});
}

std::string DrawingListLine(const TDD_Type &E)
{
    // The line lists these in the order given, with the box as Right, Top, Left, Bottom. Kind,
    // line number and colour come first, and each real has 4 decimals.
    const double Reals[] = {E.StartX,  E.StartY,  E.StartZ,  E.EndX,    E.EndY,
                            E.EndZ,    E.BoxRight, E.BoxTop, E.BoxLeft, E.BoxBottom,
                            E.CentreX, E.CentreY, E.Sweep,   E.CutterRadius, E.Radius};
    std::string Line = IntToStr(E.Kind) + " " + IntToStr(E.LineNumber) + " " + IntToStr(E.Colour);
    for (double Value : Reals)
        Line += " " + FormatFixed(Value, 4);
    return Line;
}

std::string PictureNameFor(const std::string &SourceFile)
{
    // An empty name stays empty instead of becoming a bare extension.
    if (SourceFile.empty())
        return {};
    return ChangeFileExt(SourceFile, ".bm2");
}

} // namespace orv
