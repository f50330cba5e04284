/*
 * The milling view without a window: moves, billet size and run end go to the TMillingBillet model
 * first, then to the protected hooks a window overrides, so each hook sees the model already
 * updated. It also holds the fifteen status-bar panels, the Measure probe and the datum edits,
 * turning the view's units into millimetres and back. OnChanged fires when the billet reports a
 * surface change, and after setup or billet-size changes. WriteHeightMap dumps the model's grid as
 * text.
 */
#include "view3d/milling/MillingView.h"

#include "engine/core/DUtils.h"
#include "engine/core/TypedNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string_view>

namespace orv {

// Labels go on the even panels 0, 2, ... 12 at width 20; the odd value panels keep the default
// width of 50 until text and widths are set.
TMillingView::TMillingView()
{
    static const char *const labels[7] = {"X :", "Y:", "Z :", "F :", "M :", "S :", "T :"};
    for (int k = 0; k < 7; ++k) {
        FPanels[2 * k].Text = labels[k];
        FPanels[2 * k].Width = 20;
    }
    // OnChanged is read at each call, so a window may set it after construction.
    Billet.OnSurfaceChanged = [this] {
        if (OnChanged)
            OnChanged();
    };
}

void TMillingView::AddStraightMove(uint8_t Kind, double X1, double Y1, double Z1, double X2,
                                   double Y2, double Z2, double ToolRadius)
{
    Billet.AddStraightMove(Kind, X1, Y1, Z1, X2, Y2, Z2, ToolRadius);
    PathChanged();
}

void TMillingView::AddArcMove(int Plane, double X1, double Y1, double Z1, double CentreX,
                              double CentreY, double CentreZ, double Radius, double Sweep,
                              double ToolRadius)
{
    Billet.AddArcMove(Plane, X1, Y1, Z1, CentreX, CentreY, CentreZ, Radius, Sweep, ToolRadius);
    PathChanged();
}

void TMillingView::SetBilletSize(double X, double Y, double Z)
{
    Billet.SetBilletSize(X, Y, Z);
    if (OnChanged)
        OnChanged();
    // The model's new grid and empty path are in place before OnChanged and the reset hook run.
    SurfaceReset();
}

void TMillingView::FinishRun()
{
    Billet.FinishRun();
    RunFinished();
}

void TMillingView::SetUnits(TUnits Units)
{
    FUnits = Units;
    UnitsChanged();
}

void TMillingView::SetPanelText(int Index, const std::string &Text)
{
    // Indexes outside 0..14 are dropped silently rather than thrown, unlike PanelText and
    // PanelWidth, which use at().
    if (Index < 0 || Index >= static_cast<int>(FPanels.size()))
        return;
    FPanels[Index].Text = Text;
    PanelChanged(Index);
}

void TMillingView::SetPanelWidth(int Index, int Width)
{
    if (Index < 0 || Index >= static_cast<int>(FPanels.size()))
        return;
    FPanels[Index].Width = Width;
    PanelChanged(Index);
}

int TMillingView::PanelTextWidth(const std::string &Text) const
{
    // For example "12.500" (6 characters) gives 48 pixels, and SetStatusPanel then sets the panel
    // width to 60.
    return 8 * static_cast<int>(Text.size());
}

void TMillingView::ApplySetup(const TG3D_settings &Settings)
{
    Billet.PathColours = {Settings.LinearColour, Settings.CircularColour, Settings.RapidColour};
    Billet.PathShown = {Settings.ShowLinears, Settings.ShowArcs, Settings.ShowRapids};
    Billet.GridSizeSetting = Settings.GridSize;
    Billet.UseOffsets = Settings.UseOffsets;
    Billet.TurboCount = 9999;
    ShowCutter = Settings.ShowCutter;
    if (OnChanged)
        OnChanged();
}

void TMillingView::OptionsAccepted(const TG3D_settings &Settings)
{
    const double previous = Billet.GridStep();
    ApplySetup(Settings);
    // The comparison is with the step actually in use, which can differ from the last setting once
    // clamped or coarsened; step 0.2 and a new setting of 0.3 differ by 0.1 and reset.
    if (std::fabs(Settings.GridSize - previous) > 0.09)
        Billet.ResetHeightMap(0);
}

void TMillingView::DragProbe(int DX, int DY)
{
    const double step = Billet.GridStep();
    // With a 0.2 mm step, DX = -10 moves the probe 1 mm along +X and DY = 10 moves it 1 mm along
    // +Y, then the result is held to the billet.
    ProbeX = std::clamp(static_cast<float>(ProbeX - DX * step / 2), 0.0f, Billet.BilletX());
    ProbeY = std::clamp(static_cast<float>(ProbeY + DY * step / 2), 0.0f, Billet.BilletY());
    Billet.HeightAt(ProbeZ, ProbeX, ProbeY);
}

std::string TMillingView::MeasureText(int Axis) const
{
    static const char *const names[3] = {"X: ", "Y: ", "Z: "};
    const float value[3] = {ProbeX, ProbeY, ProbeZ};
    // Axis must be 0, 1 or 2; it indexes the arrays unchecked.
    return names[Axis] + FloatToUnitsText(FUnits == Inch, value[Axis]);
}

bool TMillingView::SetDatumText(int Axis, const std::string &Text, std::string &Why)
{
    static const char *const captions[3] = {"Datum Position X", "Datum Position Y",
                                            "Datum Position Z"};
    // A datum farther than any machine's travel is a slip of the keys.
    const TNumberField field{captions[Axis], false, -99999, 99999};
    double value = 0;
    if (!ReadTypedNumber(field, Text, value, Why))
        return false;
    double *datum[3] = {&Billet.DatumX, &Billet.DatumY, &Billet.DatumZ};
    *datum[Axis] = UnitsToMM(FUnits == Inch ? 1 : 0, value);
    return true;
}

std::string TMillingView::DatumText(int Axis) const
{
    const double datum[3] = {Billet.DatumX, Billet.DatumY, Billet.DatumZ};
    return FloatToUnitsText(FUnits == Inch, datum[Axis]);
}

void WriteHeightMap(std::ostream &Out, const TMillingBillet &Billet)
{
    char buf[32];
    // The first line reads, for example, "120 80 0.5000".
    std::snprintf(buf, sizeof buf, "%.4f", Billet.GridStep());
    Out << Billet.NX() << ' ' << Billet.NY() << ' ' << buf << '\n';
    // Rows are the outer loop, so each output line holds one Y row with X increasing.
    for (int j = 0; j < Billet.NY(); ++j) {
        for (int i = 0; i < Billet.NX(); ++i) {
            std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(Billet.Cell(i, j)));
            // A depth that rounds away is written as the untouched top.
            const char *text = std::string_view(buf) == "-0.0000" ? buf + 1 : buf;
            Out << (i ? " " : "") << text;
        }
        Out << '\n';
    }
}

} // namespace orv
