// The 2D window's pictures: known programs drawn through the 2D output are
// compared pixel for pixel with reviewed pictures in tests/data/view2d
// (a missing one is written there for review and the test fails); the
// cutter symbol leaves no trace; saved pictures are bitmaps.

#include "engine/view2d/Draw_2D.h"

#include "engine/view2d/DD_Draw_Form.h"
#include "engine/view2d/tests/View2dFixture.h"
#include "components/scpanel/ui/ScPanel.h"
#include "engine/view2d/View2dGeometry.h"
#include "engine/view2d/ui/Form2DWindow.h"
#include "engine/view2d/ui/View2dImageView.h"
#include "engine/view2d/ui/View2dQtCanvas.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

using test::MoveRecord;

const std::string ExpectedFolder = std::string(ORV_SOURCE_DIR) + "/engine/view2d/tests/data/";

TCNC_data ArcTo(double X, double Y, double I, double J, double Sweep, double R, int Line)
{
    TCNC_data Data = MoveRecord(Sweep > 0 ? 2 : 3, X, Y, NoValue, Line);
    Data.I = I;
    Data.J = J;
    Data.Sweep = Sweep;
    Data.Radius = R;
    return Data;
}

// The demo pocket: rapid over, plunge, three sides, a G02 corner, back home.
std::vector<TCNC_data> DemoPocket()
{
    return {MoveRecord(0, 0, 0, 5, 5),         MoveRecord(1, NoValue, NoValue, -1, 6),
            MoveRecord(1, 40, 0, NoValue, 7),  MoveRecord(1, 40, 30, NoValue, 8),
            ArcTo(30, 40, 40, 40, 90, 10, 9), MoveRecord(1, 0, 40, NoValue, 10),
            MoveRecord(1, 0, 0, NoValue, 11),  MoveRecord(0, NoValue, NoValue, 5, 12),
            MoveRecord(0, 60, 10, 5, 13),      ArcTo(70, 20, 60, 20, -90, 10, 14),
            MoveRecord(1, 80, 45, -2, 15)};
}

class View2dWindow : public test::TView2dFixture {
protected:
    void Draw(const std::vector<TCNC_data> &Records, double XSize = 100, double YSize = 50)
    {
        Sink.ViewFactory = [] { return std::make_unique<TForm2DWindow>(); };
        Sink.Initialise();
        Sink.SetBillet(0, 0, XSize, YSize, 20);
        Sink.Start();
        for (TCNC_data Data : Records)
            Sink.Execute(Data);
    }
    TForm2DWindow &Window() { return *static_cast<TForm2DWindow *>(Sink.Window()->View()); }

    // The composite against the reviewed picture Name.png.
    void ExpectPicture(const std::string &Name)
    {
        const QImage Actual = Window().Composite().convertToFormat(QImage::Format_RGB32);
        const QString Path = QString::fromStdString(ExpectedFolder + Name + ".png");
        QImage Expected;
        if (!Expected.load(Path)) {
            Actual.save(Path, "PNG");
            FAIL() << "no reviewed picture: written " << Path.toStdString() << " for review";
        }
        Expected = Expected.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(Actual.size(), Expected.size());
        int Different = 0;
        for (int Y = 0; Y < Actual.height(); ++Y) {
            for (int X = 0; X < Actual.width(); ++X)
                Different += Actual.pixel(X, Y) != Expected.pixel(X, Y) ? 1 : 0;
        }
        if (Different > 0)
            Actual.save(QString::fromStdString(Dir.File(Name + ".actual.png")), "PNG");
        EXPECT_EQ(Different, 0) << "pixels differ; the picture drawn is in " << Dir.Path();
    }

    void WriteSettings(const std::string &Lines)
    {
        Dir.Write("Tarnwick.ini", "[Graphics]\n" + Lines);
    }

    TDraw_2D Sink;
};

TEST_F(View2dWindow, DemoPocketOutlineAndCentreLines)
{
    Draw(DemoPocket());
    EXPECT_EQ(Window().PictureWidth(), 600);
    EXPECT_EQ(Window().PictureHeight(), 300);
    ExpectPicture("demo_outline");
}

TEST_F(View2dWindow, DemoPocketSolid)
{
    WriteSettings("use outline=0\nuse solid=1\nuse centre=0\n");
    Draw(DemoPocket());
    ExpectPicture("demo_solid");
}

TEST_F(View2dWindow, RedrawAfterZoomGivesTheLiveDrawing)
{
    Draw(DemoPocket());
    const QImage Live = Window().Composite().copy();
    Sink.Window()->ZoomIn();
    Sink.Window()->ShowAll();
    EXPECT_TRUE(Window().Composite() == Live);
}

TEST_F(View2dWindow, PictureHeldElsewhereKeepsItsPixels)
{
    Draw(DemoPocket());
    const QImage Held = Window().Composite(); // shares the pixels until either changes
    const QImage Before = Held.copy();
    TCNC_data Line = MoveRecord(1, 90, 10, -1, 20);
    Sink.Execute(Line);
    EXPECT_FALSE(Window().Composite() == Before) << "the new element is shown";
    EXPECT_TRUE(Held == Before);
}

// Zooming in keeps the point pressed where it was in the drawing area: the
// area's range is the picture, its position the anchored one, and the paint
// box sits at minus the position.
TEST_F(View2dWindow, ZoomScrollsTheDrawingAreaToThePress)
{
    Draw(DemoPocket());
    Window().show();
    TScrollPanel &Area = *Window().DrawingArea();
    TPanelScrollBar &H = Area.HorzScrollBar();
    TPanelScrollBar &V = Area.VertScrollBar();
    EXPECT_EQ(H.Range(), 600);
    EXPECT_EQ(V.Range(), 300);
    auto Settle = [&] {
        for (int I = 0; I < 100 && !(Area.horizontalScrollBar()->isVisible() &&
                                     Area.verticalScrollBar()->isVisible());
             ++I)
            QApplication::processEvents();
    };
    Sink.Window()->ZoomIn();
    Settle();
    ASSERT_TRUE(Area.horizontalScrollBar()->isVisible()) << "the picture outgrew the area";

    const int PressX = H.Position() + Area.ClientWidth() * 3 / 4;
    const int PressY = V.Position() + Area.ClientHeight() / 4;
    Sink.Window()->LeftPress({PressX, PressY});
    const double AnchorX = double(PressX) / Window().PictureWidth();
    const double AnchorY = double(PressY) / Window().PictureHeight();
    Sink.Window()->ZoomIn();
    Settle();
    EXPECT_EQ(H.Range(), Window().PictureWidth());
    EXPECT_EQ(V.Range(), Window().PictureHeight());
    EXPECT_GT(H.Range(), 1200);
    EXPECT_EQ(H.Position(), AnchoredScrollPosition(H.Range(), Area.ClientWidth(), AnchorX));
    EXPECT_EQ(V.Position(), AnchoredScrollPosition(V.Range(), Area.ClientHeight(), AnchorY));
    EXPECT_EQ(Area.horizontalScrollBar()->value(), H.Position());
    auto *Box = Window().findChild<QWidget *>("PaintBox");
    ASSERT_TRUE(Box);
    EXPECT_EQ(Box->pos(), QPoint(-H.Position(), -V.Position()));

    Sink.Window()->ShowAll();
    EXPECT_EQ(H.Range(), 600);
    EXPECT_LE(H.Position(), std::max(0, 600 - Area.ClientWidth())) << "within the smaller picture";
    EXPECT_EQ(Box->pos(), QPoint(-H.Position(), -V.Position()));
}

// A view that has its pictures painted whole at each layout, as every
// picture was before the parts were painted as they are shown.
// The drawing styles a case of a picture table names.
template <class TCase> TGraphicSettings StyleOf(const TCase &Case)
{
    TGraphicSettings Settings;
    Settings.UseOutline = Case.Outline;
    Settings.UseSolid = Case.Solid;
    Settings.UseCentre = Case.Centre;
    Settings.UseToolColour = Case.ToolColours;
    return Settings;
}

class TWholeImageView : public TImageView2D {
public:
    using TImageView2D::TImageView2D;
    bool PaintsOnDemand() const override { return false; }
};

// A path over a 100 x 50 area that crosses itself: straight moves at
// several depths, arcs of each kind (a first one of each size drawn before
// the arc cache knows it), a full circle, a second tool.
std::vector<TDD_Type> CrossingPath()
{
    const TViewMapping Map = test::Billet(50);
    std::vector<TDD_Type> Path;
    TMovePoint At{0, 0, 5};
    auto Line = [&](uint8_t Kind, TMovePoint To, double R, TColor Colour) {
        Path.push_back(MakeStraightElement(Kind, Map, At, To, R, int(Path.size()) + 1, Colour));
        At = To;
    };
    auto Arc = [&](TArcMove Move, double R, TColor Colour) {
        Path.push_back(MakeArcElement(Map, At, Move, R, int(Path.size()) + 1, Colour));
        At = Move.End;
    };
    Line(ekRapid, {12, 8, 5}, 3, 255);
    Line(ekLinear, {12, 8, -1}, 3, 255);
    for (int I = 0; I < 12; ++I)
        Line(ekLinear, {12 + 6.3 * I, I % 2 ? 40.0 : 9.0, -1}, 3, 255);
    Arc(test::XYArc({91.3, 25, -1}, {81.3, 25, -1}, 180, 10), 3, 255);
    Arc(test::XYArc({60, 25, -2}, {75.65, 25, -2}, -360, 15.65), 3, 255);
    Arc(test::XYArc({59.9, 25.9, -2}, {50, 25, -2}, 5, 9.94), 3, 255);
    Arc(TArcMove{{40, 25, -6}, {50, 0, -4}, 90, 5, 18}, 3, 255);
    Arc(TArcMove{{39.5, 25, -6.2}, {40, 0, -5}, 4, 1, 19}, 3, 255);
    Line(ekRapid, {40, 25, 5}, 3, 255);
    for (int I = 0; I < 20; ++I) {
        Line(ekLinear, {5 + 4.5 * I, 45 - 2 * I, I % 3 ? -0.5 : 0.5}, 1.2, 65280);
        Arc(test::XYArc({7 + 4.5 * I, 43 - 2 * I, -0.5}, {6 + 4.5 * I, 44 - 2 * I, -0.5},
                        I % 2 ? 90 : -270, 1.414),
            1.2, 65280);
    }
    return Path;
}

// Parts painted as they are shown, in any order, give the pixels the whole
// painting gives: after zooming in, for each style, with and without the
// machine table, with an element highlighted.
TEST_F(View2dWindow, PartsPaintedAsShownMatchTheWholePicture)
{
    struct TCase {
        const char *Name;
        bool Outline, Solid, Centre, ToolColours, Offsets;
    } Cases[] = {
        {"outline and centre", true, false, true, true, false},
        {"solid", false, true, false, true, false},
        {"every style, one colour", true, true, true, false, false},
        {"outline and centre on the table", true, false, true, true, true},
    };
    const std::vector<TDD_Type> Path = CrossingPath();
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TGraphicSettings Settings = StyleOf(Case);
        auto Prepare = [&](TForm2D &Form) {
            Form.SetSettings(Settings);
            Form.AreaWidth = 110;
            Form.AreaHeight = 60;
            Form.BilletRect = {5, 5, 95, 45};
            Form.UseOffsets = Case.Offsets;
            Form.Scale = 9.7;
            Form.SetElements(Path);
            Form.HighlightLine(13); // the first arc
            ASSERT_GE(Form.Selected(), 0);
        };
        TForm2D Whole(std::make_unique<TWholeImageView>(300, 200));
        TForm2D OnDemand(std::make_unique<TImageView2D>(300, 200));
        Prepare(Whole);
        Prepare(OnDemand);
        auto &WholeView = static_cast<TImageView2D &>(*Whole.View());
        auto &PartView = static_cast<TImageView2D &>(*OnDemand.View());
        const QImage Expected = WholeView.Composite().copy();
        ASSERT_EQ(Expected.size(), QSize(1067, 582));
        // Parts whose edges cut through elements, arcs and cutter circles.
        const QRect Parts[] = {{400, 150, 300, 200}, {650, 100, 120, 333}, {0, 0, 97, 61},
                               {333, 444, 555, 111}, {1000, 500, 200, 200}};
        for (const QRect &Part : Parts) {
            const QImage &Shown = PartView.Composite(Part);
            const QRect Inside = Part & Expected.rect();
            EXPECT_TRUE(Shown.copy(Inside) == Expected.copy(Inside))
                << "part at " << Part.x() << "," << Part.y();
        }
        EXPECT_TRUE(PartView.Composite() == Expected) << "the whole picture";
    }
}

// A pocket contour cut again and again one step deeper, as a roughing
// program does: straight moves, XY arcs both ways (a full circle and one
// drawn as its chord among them), an arc in the XZ plane; between the
// passes another tool's move across them, a pass above the material top
// (drawn in the not-cut colour), a pass in another tool's colour and a
// last pass cut short with a thinner cutter.
std::vector<TDD_Type> RepeatedPasses()
{
    const TViewMapping Map = test::Billet(60);
    std::vector<TDD_Type> Path;
    TMovePoint At{0, 0, 5};
    int LineNumber = 0;
    auto Line = [&](uint8_t Kind, TMovePoint To, double R, TColor Colour) {
        Path.push_back(MakeStraightElement(Kind, Map, At, To, R, ++LineNumber, Colour));
        At = To;
    };
    auto Arc = [&](TArcMove Move, double R, TColor Colour) {
        Path.push_back(MakeArcElement(Map, At, Move, R, ++LineNumber, Colour));
        At = Move.End;
    };
    auto Pass = [&](double Z, TColor Colour, double R, int Moves) {
        const std::vector<std::function<void()>> Contour = {
            [&] { Line(ekRapid, {20, 10, 5}, R, Colour); },
            [&] { Line(ekLinear, {20, 10, Z}, R, Colour); },
            [&] { Line(ekLinear, {80, 10, Z}, R, Colour); },
            [&] { Arc(test::XYArc({90, 20, Z}, {80, 20, Z}, -90, 10), R, Colour); },
            [&] { Line(ekLinear, {90, 40, Z}, R, Colour); },
            [&] { Arc(test::XYArc({80, 50, Z}, {80, 40, Z}, -90, 10), R, Colour); },
            [&] { Line(ekLinear, {30, 50, Z}, R, Colour); },
            [&] { Arc(test::XYArc({30, 50, Z}, {30, 40, Z}, 360, 10), R, Colour); },
            [&] { Arc(test::XYArc({29.5, 49.99, Z}, {30, 40, Z}, 3, 10), R, Colour); },
            [&] { Arc(TArcMove{{20, 30, Z}, {25, 0, Z + 2}, 90, 7, 18}, R, Colour); },
            [&] { Line(ekLinear, {20, 10, Z}, R, Colour); },
            [&] { Line(ekLinear, {35.3, 25.7, Z}, R, Colour); },
        };
        for (int Index = 0; Index < Moves && Index < int(Contour.size()); ++Index)
            Contour[Index]();
    };
    Pass(-1, 255, 3, 99);
    Line(ekLinear, {5, 5, -0.5}, 1.2, 65280);
    Line(ekLinear, {100, 55, -0.5}, 1.2, 65280);
    Pass(-2, 255, 3, 99);
    Pass(1, 255, 3, 99);
    Pass(-3, 255, 3, 99);
    Pass(-3, 65280, 3, 99);
    Pass(-4, 65280, 2, 9);
    return Path;
}

// Rows of moves shorter than a pixel, zig-zagging as a finishing raster
// does, with a quarter arc about a point a fraction of a pixel away every
// tenth move (so short that its centre line leaves no pixel): one patch
// across the area's right and top edges, one across its left and bottom
// edges, so that cutter circles and lines lie on, across and off the
// picture's edges; and a patch of moves as long as a small cutter's
// radius, whose centre lines reach into the cutter circles.
std::vector<TDD_Type> SubPixelRaster()
{
    const TViewMapping Map = test::Billet(60);
    std::vector<TDD_Type> Path;
    TMovePoint At{100, 52, 5};
    int LineNumber = 0;
    auto Patch = [&](double Left, double Bottom, double Step, double R, TColor Colour) {
        Path.push_back(MakeStraightElement(ekRapid, Map, At, {Left, Bottom, 5}, R, ++LineNumber,
                                           Colour));
        At = {Left, Bottom, -1};
        for (int Move = 0; Move < 1500; ++Move) {
            const double X = Left + (Move % 50) * Step;
            const double Y = Bottom + (Move / 50) * 0.75 * Step + (Move % 2) * 1.7 * Step;
            const TMovePoint To{X, Y, -1};
            if (Move % 10 == 9) {
                const TArcMove Arc = test::XYArc(To, {X - Step / 2, Y, -1}, -90, Step / 2);
                Path.push_back(MakeArcElement(Map, At, Arc, R, ++LineNumber, Colour));
            }
            else {
                Path.push_back(
                    MakeStraightElement(ekLinear, Map, At, To, R, ++LineNumber, Colour));
            }
            At = To;
        }
    };
    Patch(101, 53, 0.3, 2, 255);
    Patch(-3, -4, 0.3, 2, 65280);
    Patch(40, 20, 0.6, 0.5, 255);
    return Path;
}

// A redraw leaves out what it need not draw (an element drawn again
// later) and puts down pixels its own way (kept circles and arcs, lines
// walked on the image); the picture must be the one each element drawn in
// turn gives, at the fit scale and zoomed in, in each style (thin and
// thick pens), painted whole and in parts.
TEST_F(View2dWindow, ARedrawGivesThePictureOfEachElementDrawnInTurn)
{
    const std::vector<TDD_Type> Passes = RepeatedPasses();
    const std::vector<TDD_Type> Raster = SubPixelRaster();
    struct TCase {
        const char *Name;
        double Scale;
        bool Outline, Solid, Centre, ToolColours;
        const std::vector<TDD_Type> &Path;
    } Cases[] = {
        {"outline and centre, small", 2.3, true, false, true, true, Passes},
        {"outline and centre, zoomed", 6.1, true, false, true, true, Passes},
        {"outline and centre, zoomed far", 17, true, false, true, true, Passes},
        {"solid, small", 2.3, false, true, false, true, Passes},
        {"solid, zoomed", 6.1, false, true, false, true, Passes},
        {"every style, one colour", 3.7, true, true, true, false, Passes},
        {"sub-pixel moves, outline and centre", 3.4, true, false, true, true, Raster},
        {"sub-pixel moves, outline alone", 2.3, true, false, false, true, Raster},
        {"sub-pixel moves, solid", 3.4, false, true, false, true, Raster},
        {"sub-pixel moves, every style, zoomed", 6.1, true, true, true, false, Raster},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<TDD_Type> &Path = Case.Path;
        const TGraphicSettings Settings = StyleOf(Case);
        auto Prepare = [&](TForm2D &Form) {
            Form.SetSettings(Settings);
            Form.AreaWidth = 110;
            Form.AreaHeight = 60;
            Form.BilletRect = {5, 5, 105, 55};
            Form.Scale = Case.Scale;
        };
        TForm2D InTurn(std::make_unique<TWholeImageView>(300, 200));
        Prepare(InTurn);
        InTurn.Redraw();
        // Each element on its own: the canvas remembers nothing of what it
        // put down for the one before.
        auto &Canvas = dynamic_cast<TQtCanvas2D &>(InTurn.View()->Drawing());
        for (const TDD_Type &E : Path) {
            InTurn.AddElement(E);
            Canvas.Flush();
        }
        const QImage Expected =
            static_cast<TImageView2D &>(*InTurn.View()).Composite().copy();

        TForm2D Whole(std::make_unique<TWholeImageView>(300, 200));
        Prepare(Whole);
        Whole.SetElements(Path);
        EXPECT_TRUE(static_cast<TImageView2D &>(*Whole.View()).Composite() == Expected)
            << "painted whole";

        TForm2D InParts(std::make_unique<TImageView2D>(300, 200));
        Prepare(InParts);
        InParts.SetElements(Path);
        auto &PartView = static_cast<TImageView2D &>(*InParts.View());
        const QRect Part(Expected.width() / 3, Expected.height() / 4, Expected.width() / 2,
                         Expected.height() / 3);
        EXPECT_TRUE(PartView.Composite(Part).copy(Part) == Expected.copy(Part)) << "a part";
        EXPECT_TRUE(PartView.Composite() == Expected) << "the rest painted around the part";
    }
}

// A zoomed picture is painted as the drawing area shows it: what the area
// shows at its scroll position is that part of the whole picture.
TEST_F(View2dWindow, TheDrawingAreaShowsThePartItIsScrolledTo)
{
    Draw(DemoPocket());
    Window().show();
    TScrollPanel &Area = *Window().DrawingArea();
    Sink.Window()->LeftPress({420, 90}); // near the arc: the zoom keeps it in view
    Sink.Window()->ZoomIn();
    Sink.Window()->ZoomIn();
    for (int I = 0; I < 100 && !Area.horizontalScrollBar()->isVisible(); ++I)
        QApplication::processEvents();
    ASSERT_GT(Window().PictureWidth(), Area.ClientWidth());
    const QPoint At(Area.HorzScrollBar().Position(), Area.VertScrollBar().Position());
    const QImage Shown = Area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect Part = QRect(At, Shown.size()) & QRect(QPoint(0, 0), Window().Composite().size());
    ASSERT_FALSE(Part.isEmpty());
    const QImage Whole = Window().Composite().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Shown.copy(QRect(QPoint(0, 0), Part.size())) == Whole.copy(Part))
        << "shown from " << At.x() << "," << At.y();
}

TEST_F(View2dWindow, HighlightedElement)
{
    Draw(DemoPocket());
    Sink.Window()->LeftPress({40 * 6 + 3, 50 * 6 - 2});
    ASSERT_EQ(Sink.Window()->Selected(), 3) << "the side from (40, 0) up";
    ExpectPicture("demo_highlight");
}

TEST_F(View2dWindow, CutterSymbolLeavesNoTrace)
{
    WriteSettings("show cutter=1\ncutter speed=8\n");
    Draw({});
    const QImage Billet = Window().Composite().copy();
    TCNC_data Line = MoveRecord(1, 30, 20, -1, 2);
    Sink.Execute(Line);
    // The cutter moves on the window's timer; the element is drawn at its end.
    for (int Turn = 0; Turn < 100000 && Sink.Busy(); ++Turn)
        Loop.WaitForMessages();
    EXPECT_FALSE(Sink.Busy());
    EXPECT_FALSE(Window().Composite() == Billet) << "the element is drawn";
    // The cutter went over the background with NotXor: without the drawing
    // the background is the billet again.
    Window().ClearDrawing();
    Window().Present(false, {});
    EXPECT_TRUE(Window().Composite() == Billet);
}

TEST_F(View2dWindow, SavedPictureIsABitmap)
{
    Draw(DemoPocket());
    const std::string File = Dir.File("demo.bm2");
    ASSERT_TRUE(Sink.Window()->SavePicture(File));
    QImage Saved;
    ASSERT_TRUE(Saved.load(QString::fromStdString(File), "BMP"));
    EXPECT_TRUE(Saved.convertToFormat(QImage::Format_RGB32) ==
                Window().Composite().convertToFormat(QImage::Format_RGB32));
}

// The readouts change with every move: each label shows the last move's
// value once the frame is over, and whichever of a readout and a text came
// last is what the panel shows.
TEST_F(View2dWindow, ReadoutsShowTheLastMoveAfterTheFrame)
{
    std::vector<TCNC_data> Moves;
    for (int I = 1; I <= 60; ++I)
        Moves.push_back(MoveRecord(1, I, I % 7, 1.0 - I % 3, I));
    Draw(Moves);
    Loop.Advance(100);
    EXPECT_EQ(Window().StatusText(0).toStdString(), "X= 60.000");
    EXPECT_EQ(Window().StatusText(1).toStdString(), "Y= 4.000");
    EXPECT_EQ(Window().StatusText(2).toStdString(), "Z= 1.000");
    Window().SetAxisReadout(0, 4, 25.4);
    EXPECT_EQ(Window().StatusText(0).toStdString(), "X= 1.0000") << "read before the frame";
    Window().SetStatusText(0, "X= ?");
    Window().SetAxisReadout(1, 3, 7);
    Loop.Advance(100);
    EXPECT_EQ(Window().StatusText(0).toStdString(), "X= ?");
    EXPECT_EQ(Window().StatusText(1).toStdString(), "Y= 7.000");
}

TEST_F(View2dWindow, StatusBarAndPopup)
{
    Draw(DemoPocket());
    EXPECT_EQ(Window().StatusText(0).toStdString(), "X= 80.000");
    EXPECT_EQ(Window().StatusText(2).toStdString(), "Z= -2.000");
    Window().UpdatePopup();
    const QList<QAction *> Items = Window().PopupMenu()->actions();
    ASSERT_GE(Items.size(), 5);
    EXPECT_EQ(Items[0]->text().toStdString(), "Zoom In");
    EXPECT_TRUE(Items[0]->isEnabled());
    EXPECT_FALSE(Items[1]->isEnabled()) << "Zoom Out at the fit scale";
    EXPECT_FALSE(Items[4]->isEnabled()) << "Object Data... with nothing highlighted";
}

// The window hands the paint box's mouse and the datum edits' typing to
// the form: grab the datum symbol, drag it, drop it; type a datum.
TEST_F(View2dWindow, DatumFollowsTheMouseAndTheEdits)
{
    TForm2D Form(std::make_unique<TForm2DWindow>());
    auto &W = *static_cast<TForm2DWindow *>(Form.View());
    test::UseDatumTable(Form); // datum at pixel (40, 80)
    auto *Box = W.findChild<QWidget *>("PaintBox");
    auto *EditX = W.findChild<QDoubleSpinBox *>("DatumX");
    auto *EditY = W.findChild<QDoubleSpinBox *>("DatumY");
    ASSERT_TRUE(Box && EditX && EditY);
    EXPECT_DOUBLE_EQ(EditX->value(), -80);
    EXPECT_FALSE(Form.DatumEditPending()) << "values the program puts in are no typing";

    auto Mouse = [&](QEvent::Type Type, QPoint At) {
        const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent Event(Type, QPointF(At), QPointF(Box->mapToGlobal(At)), Button, Button,
                          Qt::NoModifier);
        QApplication::sendEvent(Box, &Event);
    };
    Mouse(QEvent::MouseButtonPress, {42, 78});
    ASSERT_TRUE(Form.DraggingDatum());
    EXPECT_EQ(Box->cursor().shape(), Qt::BitmapCursor) << "the datum rides on the pointer";
    Mouse(QEvent::MouseMove, {70, 30});
    EXPECT_DOUBLE_EQ(EditX->value(), -65);
    EXPECT_DOUBLE_EQ(EditY->value(), -15);
    Mouse(QEvent::MouseButtonPress, {70, 30});
    EXPECT_FALSE(Form.DraggingDatum());
    EXPECT_NE(Box->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Form.DatumPixel(), (TPixel{70, 30}));

    EditX->setValue(-60);
    EditY->setValue(-20);
    EXPECT_TRUE(Form.DatumEditPending());
    Loop.Advance(300);
    EXPECT_EQ(Form.DatumPixel(), (TPixel{80, 40}));
}

// A datum typed with real keys is read as every number field reads one: a
// comma is the point; a key that would make it no number is not taken.
TEST_F(View2dWindow, ATypedDatumIsReadWithACommaAsThePoint)
{
    const struct {
        const char *Keys;
        double Value;
        const char *Shown;
    } cases[] = {
        {"2,5", 2.5, "2.5000"},
        {"-1,25", -1.25, "-1.2500"},
        {"2.5", 2.5, "2.5000"},
        {"2,0,5", 2.05, "2.0500"}, // the second mark is not taken
        {"2x5", 25, "25.0000"},    // nor a letter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Keys);
        TForm2D Form(std::make_unique<TForm2DWindow>());
        auto &W = *static_cast<TForm2DWindow *>(Form.View());
        auto *EditX = W.findChild<QDoubleSpinBox *>("DatumX");
        ASSERT_TRUE(EditX);
        EditX->setFocus();
        EditX->selectAll();
        QTest::keyClick(EditX, Qt::Key_Delete);
        QTest::keyClicks(EditX, c.Keys);
        QTest::keyClick(EditX, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(EditX->value(), c.Value);
        EXPECT_EQ(EditX->text().toStdString(), c.Shown);
    }
}

} // namespace
} // namespace orv
