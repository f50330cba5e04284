// Saved pictures of the control, byte for byte against the files in
// tests/data (ORV_UPDATE_PICTURES=1 writes them anew): the first paint,
// the draw flags the host uses, each kind of cut, markers and the probe.
// Every file is also read back by our own reader to check its layout.

#include "simcontrol/VelmaroxOCXCtrl.h"

#include "platform/tests/TempDir.h"
#include "simcontrol/CubeView.h"
#include "simcontrol/SimScene.h"
#include "simcontrol/render/ObliqueRender.h"
#include "simcontrol/render/PaletteTable.h"
#include "simcontrol/render/SavedImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace orv {
namespace {

std::string ReadFile(const std::string &Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A control drawn offscreen at W x H with the billet (0,0,-20)-(100,80,0)
// seen square on (rotation 0), a 6 mm flat-bottomed tool 1.
void Square(CVelmaroxOCXCtrl &C, int W = 160, int H = 128)
{
    C.OnDraw(W, H);
    C.SetBillet(0, 0, -20, 100, 80, 0);
    C.SetRotation(0);
    C.Redraw(dfClear | dfRender);
    C.Tool(1, 3, false, 0x00FF00);
}

void Cut(CVelmaroxOCXCtrl &C)
{
    C.Redraw(dfReplay);
    C.Redraw(dfClear | dfRender);
}

struct CPictureCase {
    const char *Name;
    std::function<void(CVelmaroxOCXCtrl &)> Draw;
};

const CPictureCase PictureCases[] = {
    {"first_paint", [](CVelmaroxOCXCtrl &c) { c.OnDraw(320, 240); }},
    {"scale_2",
     [](CVelmaroxOCXCtrl &c) {
         c.SetBillet(0, 0, -40, 100, 75, 0);
         c.OnDraw(232, 186);
         c.SetRotation(0);
         c.Redraw(dfClear | dfRender);
     }},
    {"redraw_1",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Redraw(dfClear);
     }},
    {"redraw_65",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Redraw(dfClear | dfQuick);
     }},
    {"mode_0_replayed",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Linear(10, 40, -4, 90, 40, -4);
         Cut(c);
     }},
    {"level_slot_far_wall",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Linear(10, 30, -6, 90, 30, -6);
         Cut(c);
     }},
    {"ball_slot",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Tool(2, 4, true, 0xFF00FF);
         c.Linear(10, 40, -5, 90, 40, -5);
         Cut(c);
     }},
    {"ramp",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Linear(10, 40, 0, 90, 40, -10);
         Cut(c);
     }},
    {"plunge",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Linear(50, 40, 5, 50, 40, -12);
         Cut(c);
     }},
    {"arcs_both_ways",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Arc(35, 40, -5, 15, 0, 180, false);
         c.Arc(75, 40, -5, 15, 0, 180, true);
         Cut(c);
     }},
    {"full_circle",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Arc(50, 40, -5, 20, 90, 90, false);
         Cut(c);
     }},
    {"rapid",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Rapid = true;
         c.Linear(10, 40, -3, 90, 40, -3);
         Cut(c);
     }},
    {"markers_mode_1_and_2",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.Mode = 1;
         c.Linear(10, 20, -2, 40, 20, -2);
         c.Mode = 2;
         c.Linear(40, 20, -2, 40, 60, -2);
     }},
    {"probe_hole",
     [](CVelmaroxOCXCtrl &c) {
         Square(c);
         c.RightButtonDown(80, 60);
         c.Redraw(dfClear | dfRender);
     }},
    {"width_101",
     [](CVelmaroxOCXCtrl &c) {
         Square(c, 101, 80);
         c.Linear(10, 40, -4, 90, 40, -4);
         Cut(c);
     }},
};

// Rows (from the top) of the first and the last pixel in column X that
// is not Background.
std::pair<int, int> PaintedRows(const CDibSurface &Image, int X, uint8_t Background)
{
    int first = -1, last = -1;
    for (int y = 0; y < Image.Height(); ++y)
        if (Image.PixelTop(X, y) != Background) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// The block of the drag preview seen square on, W x H pixels at Tilt:
// down its middle the top face (its depth 30e x tilt) and then the front
// face (its height 10e x cos tilt) show; the back face, turned away, is
// hidden behind them. e is Scale times the smaller of (H - 4) / sqrt(1000)
// and (W - 4) / 42.43.
void ExpectTopAndFrontFace(const CDibSurface &Image, uint8_t Background, double Scale, double Tilt)
{
    const int W = Image.RequestedWidth(), H = Image.Height();
    const double e = Scale * std::min((H - 4) / std::sqrt(1000.0), (W - 4) / 42.426406871);
    const double top = 30 * e * Tilt, front = 10 * e * std::sqrt(1 - Tilt * Tilt);
    const auto [first, last] = PaintedRows(Image, W / 2, Background);
    ASSERT_GE(first, 0) << "nothing drawn";
    EXPECT_NEAR(last - first, top + front, 2.5);
}

TEST(DragPreview, ShowsTheTopAndTheFaceTowardsTheViewer)
{
    for (double tilt : {0.3, 0.45, 0.7}) {
        SCOPED_TRACE("tilt " + std::to_string(tilt));
        {
            SCOPED_TRACE("the control's quick render");
            CVelmaroxOCXCtrl ctrl;
            Square(ctrl);
            ctrl.SetTilt(tilt);
            ctrl.Redraw(dfClear | dfQuick);
            ExpectTopAndFrontFace(ctrl.Scene().Image(), 204, 0.5, tilt);
        }
        {
            SCOPED_TRACE("the viewer's cube");
            CViewerValues values;
            values.Rotation = 0;
            CCubeView cube(values);
            cube.DrawTilt = tilt;
            cube.DrawCos = std::sqrt(1 - tilt * tilt);
            cube.DrawBlock(160, 128);
            ExpectTopAndFrontFace(cube.Image(), 0, 1, tilt);
        }
    }
}

// The picture a painter gives who paints every node of the model: rows
// back to front, each cell's nodes from the lowest up, a later pixel over
// an earlier one; the background elsewhere. No origin cross.
CDibSurface PaintersPicture(const CDexelModel &Model, const CDibSurface &Like)
{
    CDibSurface out;
    out.Create(Like.RequestedWidth(), Like.Height());
    out.Clear(ImageBackground);
    const double t = Model.Tilt(), c = Model.CosTilt();
    const int x0 = ImageX0(Model, out);
    for (int col = 0; col < Model.Columns(); ++col)
        for (int j = Model.LastRow(col); j >= Model.FirstRow(col); --j) {
            std::vector<int> nodes;
            for (int n = Model.HeadIndex(col, j); n >= 0; n = Model.Node(n).next)
                nodes.push_back(n);
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
                const DexelNode &node = Model.Node(*it);
                const int rise = static_cast<int>(node.z * c);
                out.SetPixel(x0 + col, static_cast<int>(rise + j * t), node.colour);
            }
        }
    return out;
}

struct CViewCase {
    const char *Name;
    double Tilt, Rotation;
};

const CViewCase ViewCases[] = {
    {"flat_on", 0.0, 0.0},         {"low", 0.2, 0.0},      {"default", 0.5, 0.5},
    {"steep_turned", 0.9, -0.7},   {"near_top", 0.99, 0.3}, {"from_above", 1.0, 1.2},
};

// Walls, floors, a ball slot, arcs and a rapid: cells holding many nodes
// that land on one pixel, at every tilt.
void CutEveryKind(CVelmaroxOCXCtrl &C)
{
    C.Linear(10, 20, -8, 90, 20, -8);
    C.Linear(90, 20, -8, 90, 60, -14);
    C.Tool(2, 4, true, 0xFF00FF);
    C.Linear(20, 50, -5, 80, 70, -5);
    C.Arc(50, 40, -10, 15, 0, 270, false);
    C.Rapid = true;
    C.Linear(30, 10, -2, 30, 75, -2);
    C.Rapid = false;
    C.Linear(60, 40, 5, 60, 40, -18);
}

class SimViewTest : public ::testing::TestWithParam<CViewCase> {};

// Each pixel of a cut billet, whole or column by column (as a frame draws
// the columns the cuts changed), is the one the painter's order gives.
TEST_P(SimViewTest, EveryPixelIsThePaintersOrder)
{
    const CViewCase &v = GetParam();
    CVelmaroxOCXCtrl ctrl;
    Square(ctrl, 300, 260);
    ctrl.SetRotation(v.Rotation);
    ctrl.SetTilt(v.Tilt);
    ctrl.Redraw(dfClear | dfRender);
    CutEveryKind(ctrl);
    Cut(ctrl);
    CSimScene &scene = ctrl.Scene();
    const CDibSurface expected = PaintersPicture(scene.Model(), scene.Image());
    CDibSurface columns = scene.Image();
    const int middle = scene.Model().Columns() / 2;
    RenderColumns(scene.Model(), columns, 0, middle);
    RenderColumns(scene.Model(), columns, middle + 1, scene.Model().Columns() - 1);
    const uint8_t cross = EntryCross + 10;
    int differ = 0;
    for (const CDibSurface *picture : {&scene.Image(), &columns})
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x) {
                const uint8_t got = picture->Pixel(x, y);
                if (got != cross && got != expected.Pixel(x, y) && ++differ <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << " from the bottom): " << int(got)
                                  << ", the painter's order gives " << int(expected.Pixel(x, y));
            }
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, SimViewTest, ::testing::ValuesIn(ViewCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

class SimPictureTest : public ::testing::TestWithParam<CPictureCase> {};

TEST_P(SimPictureTest, EqualsTheExpectedFile)
{
    const CPictureCase &c = GetParam();
    test::TTempDir dir;
    CVelmaroxOCXCtrl ctrl;
    c.Draw(ctrl);
    const std::string saved = dir.File("picture.bmp");
    ASSERT_TRUE(ctrl.Save(saved));
    const std::string expected =
        std::string(ORV_SOURCE_DIR) + "/simcontrol/tests/data/" + c.Name + ".bmp";
    if (std::getenv("ORV_UPDATE_PICTURES"))
        std::filesystem::copy_file(saved, expected,
                                   std::filesystem::copy_options::overwrite_existing);
    CSavedBitmap bmp;
    std::string error;
    ASSERT_TRUE(ReadSavedBitmap(expected, bmp, error)) << error;
    EXPECT_EQ(bmp.Colours.size(), 226u);
    EXPECT_EQ(ReadFile(saved), ReadFile(expected));
}

INSTANTIATE_TEST_SUITE_P(Pictures, SimPictureTest, ::testing::ValuesIn(PictureCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace orv
