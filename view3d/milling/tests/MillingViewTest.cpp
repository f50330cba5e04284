/*
 * Tests of TMillingView, the milling picture's model and view hooks. The cases check each setter
 * against the hook it fires and the model state the hook sees, the mapping of setup settings onto
 * the billet's path colours and shown kinds, and when a grid change resets the billet. They also
 * cover the status panel labels, a T3DOutput sink with no view, probe dragging over a cut surface,
 * and how typed datum text is read or refused.
 */
#include "view3d/milling/MillingView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// A window on the view: records which hook fires, with what the model
// holds at that moment.
struct TWatchingView : TMillingView {
    std::vector<std::string> Heard;
    // Each hook reads the model as it calls, so the recorded text shows that the model had already
    // changed when the hook fired.
    void UnitsChanged() override { Heard.push_back(Units() == Inch ? "units inch" : "units"); }
    void PathChanged() override { Heard.push_back("path " + std::to_string(Billet.Path().size())); }
    void SurfaceReset() override { Heard.push_back("reset " + std::to_string(Billet.BilletX())); }
    void RunFinished() override { Heard.push_back("finished"); }
    void PanelChanged(int Index) override
    {
        // The panel case prints label and width together, so "panel 2 Y: 33" means index 2 has the
        // label "Y:" and the new width 33.
        Heard.push_back("panel " + std::to_string(Index) + " " + PanelText(Index) + " " +
                        std::to_string(PanelWidth(Index)));
    }
};

// A case with an empty Heard list expects no hook at all: an out-of-range panel index, or a tool
// shape and program name, which have no hook.
TEST(MillingView, WindowHearsEachChangeOnceAfterTheModel)
{
    struct {
        const char *Name;
        std::function<void(TMillingView &)> Call;
        std::vector<std::string> Heard;
    } cases[] = {
        {"units", [](TMillingView &V) { V.SetUnits(Inch); }, {"units inch"}},
        {"billet", [](TMillingView &V) { V.SetBilletSize(40, 10, 5); }, {"reset 40.000000"}},
        {"straight", [](TMillingView &V) { V.AddStraightMove(2, 0, 0, 5, 1, 1, 5, 1); },
         {"path 1"}},
        {"arc: 16 chords", [](TMillingView &V) { V.AddArcMove(17, 10, 0, 5, 0, 0, 5, 10, 90, 1); },
         {"path 17"}},
        {"end of run", [](TMillingView &V) { V.FinishRun(); }, {"finished"}},
        {"panel text", [](TMillingView &V) { V.SetPanelText(3, "1.5"); }, {"panel 3 1.5 50"}},
        {"panel width", [](TMillingView &V) { V.SetPanelWidth(2, 33); }, {"panel 2 Y: 33"}},
        {"panel out of range", [](TMillingView &V) { V.SetPanelText(15, "x"); }, {}},
        {"tool and name", [](TMillingView &V) {
             V.SetToolShape(ToolShapeFlat);
             V.SetProgramName("A.FNC");
         }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh view for each case means Heard holds only the hooks fired by that case's call.
        TWatchingView view;
        // The arc case expects the path to grow to 17 entries, where one straight move adds one.
        c.Call(view);
        EXPECT_EQ(view.Heard, c.Heard);
    }
}

TEST(MillingView, SettingsGiveThePathColoursAndKinds)
{
    TMillingView view;
    TG3D_settings s;
    s.RapidColour = 1;
    s.LinearColour = 2;
    s.CircularColour = 3;
    s.ShowRapids = false;
    view.ApplySetup(s);
    // The array order is linear, circular, rapid: Linear=2, Circular=3, Rapid=1 give {2, 3, 1},
    // and ShowRapids=false turns off only the last flag.
    EXPECT_EQ(view.Billet.PathColours, (std::array<int32_t, 3>{2, 3, 1}));
    EXPECT_EQ(view.Billet.PathShown, (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(view.Billet.TurboCount, 9999);
}

TEST(MillingView, GridChangeOfMoreThanTheToleranceResetsTheBillet)
{
    struct {
        const char *Name;
        double BilletX, BilletY, NewGrid;
        bool Reset;
    } cases[] = {
        {"large billet, 0.6 to 0.7", 100, 50, 0.7, true},
        {"large billet, 0.6 to 0.65", 100, 50, 0.65, false},
        {"small billet (0.2), 0.6 to 0.7", 60, 30, 0.7, true},
        {"small billet (0.2), to 0.25", 60, 30, 0.25, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMillingView view;
        TG3D_settings s;
        view.ApplySetup(s);
        view.SetBilletSize(c.BilletX, c.BilletY, 10);
        view.Billet.ToolShape = ToolShapeFlat;
        // A flat tool cuts to Z -1 along Y 10 from X 10 to X 20, so the point (15, 10) lies inside
        // the cut.
        view.AddStraightMove(0, 10, 10, -1, 20, 10, -1, 1);
        ASSERT_LT(view.Billet.SurfaceAt(15, 10), 0);
        s.GridSize = c.NewGrid;
        view.OptionsAccepted(s);
        // A reset shows as the height at (15, 10) back at 0 and the path emptied. Going from 0.6
        // to 0.7 resets on both billets; 0.65 on the large billet and 0.25 on the small one do
        // not.
        EXPECT_EQ(view.Billet.SurfaceAt(15, 10) == 0, c.Reset);
        EXPECT_EQ(view.Billet.Path().empty(), c.Reset);
    }
}

TEST(MillingView, StatusBarLabelsAndWidths)
{
    TMillingView view;
    EXPECT_EQ(view.PanelText(0), "X :");
    EXPECT_EQ(view.PanelText(12), "T :");
    EXPECT_EQ(view.PanelWidth(0), 20);
    EXPECT_EQ(view.PanelWidth(1), 50);
}

TEST(MillingView, SinkWithoutAViewStillPacesTheRun)
{
    // A null view: the sink still calls OnNextNotify, once across this Execute and panel call, and
    // still tracks the last X it was given.
    T3DOutput sink(nullptr);
    int asked = 0;
    sink.OnNextNotify = [&](TObject *) { ++asked; };
    sink.Initialise();
    sink.SetBillet(0, 0, 10, 10, 10);
    TCNC_data d;
    d.Motion = 1;
    d.X = 5;
    sink.Execute(d);
    sink.SetStatusPanel(14, "text");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sink.LastX, 5);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(MillingView, ProbeRidesOnTheCutSurfaceAndStaysOnTheBillet)
{
    TMillingView view;
    view.SetBilletSize(100, 50, 10); // grid 0.6: a pixel is 0.3 mm
    view.Billet.ToolShape = ToolShapeFlat;
    // The cut runs at Z -2 along Y 3 from X 0 to X 40.
    view.AddStraightMove(0, 0, 3, -2, 40, 3, -2, 2);
    struct {
        const char *Name;
        int DX, DY;
        float X, Y, Z;
    } steps[] = {
        {"right 10, down 10: Y clamps at 0, beside the cut", -10, -10, 3, 0, 0},
        {"up 10", 0, 10, 3, 3, -2},
        {"up 20: out of the cut", 0, 20, 3, 9, 0},
        {"far left: clamped at 0", 1000, 0, 0, 9, 0},
        {"far right and up: the corner", -1000, 1000, 100, 50, 0},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Name);
        // Deltas are in pixels of 0.3 mm, and a negative DX moves right. -10, -10 gives X 3 and Y
        // -3, which clamps to 0. Then +10 up gives Y 3, inside the cut (Z -2), and +20 more gives
        // Y 9, outside it (Z 0).
        view.DragProbe(s.DX, s.DY);
        EXPECT_NEAR(view.ProbeX, s.X, 1e-4);
        EXPECT_NEAR(view.ProbeY, s.Y, 1e-4);
        EXPECT_FLOAT_EQ(view.ProbeZ, s.Z);
    }
    // The probe sits at the (100, 50) corner. X reads in mm with three places; after switching to
    // inches, Y reads 50 / 25.4 = 1.9685.
    EXPECT_EQ(view.MeasureText(0), "X: 100.000");
    view.SetUnits(Inch);
    EXPECT_EQ(view.MeasureText(1), "Y: 1.9685");
}

// A datum typed by the rule of every number field: a comma is the point;
// anything else leaves the datum where it stood and says why.
TEST(MillingView, DatumEditsReadInTheViewsUnitsOrAreRefusedNamingTheField)
{
    struct {
        const char *Name;
        TUnits Units;
        const char *Text;
        double Mm; // the datum after the typing (it starts at 7)
        const char *Why;
    } cases[] = {
        {"metric", Metric, "5", 5, ""},
        {"metric with a comma", Metric, "-1,5", -1.5, ""},
        {"blanks around it", Metric, " 2.25 ", 2.25, ""},
        {"inch", Inch, "1", 25.4, ""},
        {"letters", Metric, "abc", 7, "Datum Position X: \"abc\" is not a number"},
        {"two decimal marks", Metric, "1,2,5", 7, "Datum Position X: \"1,2,5\" is not a number"},
        {"a letter inside", Metric, "1x2", 7, "Datum Position X: \"1x2\" is not a number"},
        {"emptied", Metric, "", 7, "Datum Position X: \"\" is not a number"},
        {"huge", Metric, "1e300", 7, "Datum Position X: \"1e300\" is not a number"},
        {"beyond any travel", Metric, "123456", 7, "is out of range"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMillingView view;
        // Starting at 7 makes a refusal visible: a refused text leaves DatumX at 7.
        view.Billet.DatumX = 7;
        view.SetUnits(c.Units);
        std::string why;
        // SetDatumText should return true exactly when the case expects no reason. In inches, "1"
        // is stored as 25.4 mm.
        EXPECT_EQ(view.SetDatumText(0, c.Text, why), *c.Why == 0);
        EXPECT_DOUBLE_EQ(view.Billet.DatumX, c.Mm);
        // An empty Why is found at position 0 of any string, so accepted cases pass this check
        // whatever the reason text holds.
        EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
}

} // namespace
} // namespace orv
