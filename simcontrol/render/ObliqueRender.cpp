#include "simcontrol/render/ObliqueRender.h"

#include "simcontrol/model/DexelModel.h"
#include "simcontrol/render/DibSurface.h"
#include "simcontrol/render/PaletteTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace orv {

namespace {

constexpr int HeightTable = 500;

int Trunc(double V) { return TruncGrid(V); }

} // namespace

int ImageX0(const CDexelModel &Model, const CDibSurface &Image)
{
    return (Image.Width() - Model.ColumnCount() - 4) / 2;
}

namespace {

// The painter's order of one cell: its nodes from the lowest up, a higher
// node over a lower one where both land on the same pixel. Nodes is the
// caller's, kept between cells.
template <typename TRow>
void PaintCellInOrder(const CDexelModel &Model, int Head, uint8_t *Column, int Stride,
                      int Height, const TRow &Row, std::vector<int> &Nodes)
{
    Nodes.clear();
    for (int n = Head; n >= 0; n = Model.Node(n).next)
        Nodes.push_back(n);
    for (auto it = Nodes.rbegin(); it != Nodes.rend(); ++it) {
        const DexelNode &node = Model.Node(*it);
        const int y = Row(node.z);
        if (y >= 0 && y < Height)
            Column[size_t(y) * Stride] = node.colour;
    }
}

// The nodes of grid columns From..To, each column into its image column:
// the rows back to front, each cell's nodes from the lowest up, a later
// pixel over an earlier one. A cell's nodes run down from its head and
// land on rows that only fall, so walking down from the head and skipping
// a pixel the walk has just written gives the same pixels with one write
// each; a cell out of that order is painted in the painter's order itself.
void PaintColumns(const CDexelModel &Model, CDibSurface &Image, int From, int To)
{
    const double t = Model.Tilt(), c = Model.CosTilt();
    int zc[HeightTable];
    for (int z = 0; z < HeightTable; ++z)
        zc[z] = Trunc(z * c);
    auto rise = [&](int z) { return z >= 0 && z < HeightTable ? zc[z] : Trunc(z * c); };
    const int x0 = ImageX0(Model, Image);
    const int height = Image.Height(), stride = Image.Stride();
    uint8_t *bits = Image.Bits();
    std::vector<int> cell;
    for (int col = std::max(From, 0); col <= std::min(To, Model.Columns() - 1); ++col) {
        const int x = x0 + col;
        if (x < 0 || x >= Image.Width())
            continue;
        uint8_t *column = bits + x;
        for (int j = Model.LastRow(col); j >= Model.FirstRow(col); --j) {
            const double lift = j * t;
            auto row = [&](int z) { return Trunc(rise(z) + lift); };
            const int head = Model.HeadIndex(col, j);
            int previous = INT_MAX;
            bool ordered = true;
            for (int n = head; n >= 0; n = Model.Node(n).next) {
                const DexelNode &node = Model.Node(n);
                const int y = row(node.z);
                if (y >= previous) {
                    ordered = y == previous;
                    if (!ordered)
                        break;
                    continue;
                }
                previous = y;
                if (y >= 0 && y < height)
                    column[size_t(y) * stride] = node.colour;
            }
            if (!ordered)
                PaintCellInOrder(Model, head, column, stride, height, row, cell);
        }
    }
}

// The origin cross at the billet top, over the nodes.
void DrawOriginCross(const CDexelModel &Model, CDibSurface &Image)
{
    const double t = Model.Tilt(), c = Model.CosTilt();
    const int x0 = ImageX0(Model, Image);
    const double cr = std::cos(Model.Rotation()), sr = std::sin(Model.Rotation());
    const int base = Trunc(Model.Top() * c);
    auto project = [&](double px, double py, int &ix, int &iy) {
        const double gx = px * cr - py * sr + Model.ColumnOffset();
        const double gy = px * sr + py * cr + Model.RowOffset();
        ix = x0 + Trunc(gx);
        iy = Image.Height() - 1 - Trunc(base + gy * t);
    };
    int ax, ay, bx, by;
    project(-10, 0, ax, ay);
    project(10, 0, bx, by);
    Image.DrawLine(ax, ay, bx, by, EntryCross + 10);
    project(0, -10, ax, ay);
    project(0, 10, bx, by);
    Image.DrawLine(ax, ay, bx, by, EntryCross + 10);
}

} // namespace

void Render(const CDexelModel &Model, CDibSurface &Image)
{
    if (Model.ColumnCount() <= 0 || !Image.Exists())
        return;
    PaintColumns(Model, Image, 0, Model.Columns() - 1);
    DrawOriginCross(Model, Image);
}

void RenderColumns(const CDexelModel &Model, CDibSurface &Image, int From, int To)
{
    if (Model.ColumnCount() <= 0 || !Image.Exists())
        return;
    const int x0 = ImageX0(Model, Image);
    const int first = std::max(x0 + From, 0), last = std::min(x0 + To, Image.Width() - 1);
    if (first <= last)
        for (int y = 0; y < Image.Height(); ++y) {
            uint8_t *row = Image.Bits() + size_t(y) * Image.Stride();
            std::fill(row + first, row + last + 1, uint8_t(ImageBackground));
        }
    PaintColumns(Model, Image, From, To);
    DrawOriginCross(Model, Image);
}

void DrawToolMarker(const CDexelModel &Model, CDibSurface &Image, int Size)
{
    DrawToolMarkerAt(Model, Image, Size,
                     {Model.ToolColumn, Model.ToolRow, Model.ToolZ, Model.ToolNumber});
}

void DrawToolMarkerAt(const CDexelModel &Model, CDibSurface &Image, int Size,
                      const CToolMarker &At)
{
    if (Size == 0 || Model.ColumnCount() <= 0 || !Image.Exists())
        return;
    const int x = ImageX0(Model, Image) + At.Column;
    if (x <= 0 || x >= Image.Width())
        return;
    const double t = Model.Tilt(), c = Model.CosTilt();
    const int y = Trunc(At.Row * t) + Trunc(At.Z * c);
    if (y < 1 || y - Size >= Image.Height())
        return;
    const uint8_t colour = static_cast<uint8_t>(CPaletteTable::ToolEntry(At.Number) + 10);
    if (Size == 1) {
        Image.SetPixel(x, y, colour);
        return;
    }
    const int length = Trunc(c * Size);
    for (int k = 0; k < length; ++k)
        Image.SetPixel(x, y + k, colour);
}

void RenderQuick(CDexelModel &Model, CDibSurface &Image)
{
    Model.Rapid = false;
    if (!Image.Exists())
        return;
    const int W = Image.Width(), H = Image.Height();
    const double e = std::min((H - 4) / std::sqrt(1000.0) * 0.5, (W - 4) * 0.011785112706218258);
    if (!(e > 0))
        return;
    const double t = Model.Tilt(), c = Model.CosTilt();
    const double cr = std::cos(Model.Rotation()), sr = std::sin(Model.Rotation());
    const double half = 15 * e, height = 10 * e * c;
    const double px[4] = {-half, -half, half, half}, py[4] = {-half, half, half, -half};
    double rx[4], ry[4];
    for (int k = 0; k < 4; ++k) {
        rx[k] = px[k] * cr - py[k] * sr;
        ry[k] = px[k] * sr + py[k] * cr;
    }
    const double cx = W / 2.0, cy = H / 2.0 - height / 2;
    auto screen = [&](int k, double up, int &x, int &y) {
        x = Trunc(cx + rx[k]);
        y = H - 1 - Trunc(cy + ry[k] * t + up);
    };
    CSpanFiller filler(Image);
    // Sides whose outward normal faces the viewer (towards lower rows).
    for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) % 4;
        const double dx = rx[m] - rx[k], dy = ry[m] - ry[k];
        const double l = std::hypot(dx, dy);
        // The corners run clockwise in the plan, so the outward normal is
        // the edge turned anticlockwise.
        const double ox = -dy / l, oy = dx / l;
        if (oy >= 0)
            continue;
        int X[4], Y[4];
        screen(k, 0, X[0], Y[0]);
        screen(m, 0, X[1], Y[1]);
        screen(m, height, X[2], Y[2]);
        screen(k, height, X[3], Y[3]);
        filler.Quad(X, Y, static_cast<uint8_t>(Model.ShadeUnit(-ox, -oy, 0)));
    }
    int X[4], Y[4];
    for (int k = 0; k < 4; ++k)
        screen(k, height, X[k], Y[k]);
    filler.Quad(X, Y, static_cast<uint8_t>(Model.ShadeUnit(0, 0, -1)));
}

void Probe(CDexelModel &Model, const CDibSurface &Image, int X, int Y)
{
    if (Model.ColumnCount() <= 0 || !Image.Exists() || !(Model.Tilt() > 1e-6))
        return;
    const double column = X - ImageX0(Model, Image);
    const int rowFromBottom = Image.Height() - 1 - Y;
    const double row = (rowFromBottom - std::trunc(Model.Top() * Model.CosTilt())) / Model.Tilt();
    const bool wasRapid = Model.Rapid;
    Model.Rapid = false;
    Model.StampGrid({column, row, -10.0}, 10.0);
    Model.Rapid = wasRapid;
}

} // namespace orv
