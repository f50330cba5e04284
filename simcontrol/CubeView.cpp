/*
 * Draws the viewer's small orientation block. ApplyPoint turns a cursor point into rotation and
 * tilt (drag modes 0 and 1) or into a light direction (any other mode), stores the result in
 * FValues and redraws through DrawBlock. DrawBlock paints a rotated, tilted box into FImage: its
 * visible sides and top are shaded by that light, and a triangle marks its front. DrawTilt and
 * DrawCos carry the tilt from ApplyPoint into DrawBlock. DragStartPoint gives the stored point
 * that a drag of the current mode resumes from.
 */
#include "simcontrol/CubeView.h"

#include "simcontrol/SimScene.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {
constexpr double QuarterTurn = 1.570796;

// Shades a face by the dot product of light L and its normal: a face turned away gets 10, the
// others get 10 to 201; e.g. d = 0.5 gives 10 + 95 = 105.
int BlockShade(const double *L, double NX, double NY, double NZ)
{
    const double d = L[0] * NX + L[1] * NY + L[2] * NZ;
    return d < 0 ? 10 : 10 + static_cast<int>(191 * std::min(d, 1.0));
}
} // namespace

void CCubeView::ApplyPoint(int X, int Y, int Width, int Height)
{
    CViewerValues &v = FValues;
    auto tiltFrom = [&] {
        if (Height <= 1)
            return;
        // Dividing Y by Height - 1 maps the top row to tilt 0 and the bottom row to 1; a height of
        // one row or less leaves the tilt unchanged.
        v.Tilt = std::clamp(static_cast<double>(Y) / (Height - 1), 0.0, 1.0);
        DrawTilt = v.Tilt;
        DrawCos = std::sqrt(1 - v.Tilt * v.Tilt);
    };
    if (v.DragMode == 0) {
        v.ViewPointX = X;
        v.ViewPointY = Y;
        if (Width > 0)
            v.Rotation = (2.0 * X - Width) * QuarterTurn / Width;
        tiltFrom();
    }
    else if (v.DragMode == 1) {
        tiltFrom();
    }
    else if (Width > 0 && Height > 0) {
        v.LightPointX = X;
        v.LightPointY = Y;
        // g runs from -1 to 1 across the width and d from 0 to 1 down; z fills the vector to unit
        // length, so the centre column at mid height gives (0, -0.5, about 0.866).
        const double g = std::clamp(2.0 * X / Width - 1, -1.0, 1.0);
        const double d = std::clamp(static_cast<double>(Y) / Height, 0.0, 1.0);
        v.Light[0] = g * d;
        v.Light[1] = -d * std::sqrt(1 - g * g);
        v.Light[2] =
            std::sqrt(std::max(0.0, 1 - v.Light[0] * v.Light[0] - v.Light[1] * v.Light[1]));
    }
    DrawBlock(Width, Height);
}

void CCubeView::DragStartPoint(int &X, int &Y) const
{
    X = FValues.DragMode == 2 ? FValues.LightPointX : FValues.ViewPointX;
    Y = FValues.DragMode == 2 ? FValues.LightPointY : FValues.ViewPointY;
}

void CCubeView::DrawBlock(int Width, int Height)
{
    FImage.Create(Width, Height);
    FImage.Clear(0);
    const double e = std::min((Height - 4) / std::sqrt(1000.0), (Width - 4) * 0.023570225412436516);
    // An image too small for the block (or a NaN size) is left cleared and empty.
    if (!(e > 0))
        return;
    const double t = DrawTilt, c = DrawCos;
    const double cr = std::cos(FValues.Rotation), sr = std::sin(FValues.Rotation);
    const double half = 15 * e, height = 10 * e * c;
    const double px[4] = {-half, -half, half, half}, py[4] = {-half, half, half, -half};
    double rx[4], ry[4];
    for (int k = 0; k < 4; ++k) {
        rx[k] = px[k] * cr - py[k] * sr;
        ry[k] = px[k] * sr + py[k] * cr;
    }
    const double cx = Width / 2.0, cy = Height / 2.0 - height / 2;
    auto screen = [&](double x, double y, double up, int &sx, int &sy) {
        sx = static_cast<int>(cx + x);
        // Plan y is scaled by the tilt and height is added unscaled; the row is flipped so that
        // image row 0 is the top.
        sy = Height - 1 - static_cast<int>(cy + y * t + up);
    };
    CSpanFiller filler(FImage);
    for (int k = 0; k < 4; ++k) {
        const int m = (k + 1) % 4;
        const double dx = rx[m] - rx[k], dy = ry[m] - ry[k], l = std::hypot(dx, dy);
        // Outward: the corners run clockwise in the plan.
        const double ox = -dy / l, oy = dx / l;
        // Only sides whose outward normal has negative plan y face the viewer; sides seen edge-on
        // and far sides are skipped.
        if (oy >= 0)
            continue;
        int X[4], Y[4];
        screen(rx[k], ry[k], 0, X[0], Y[0]);
        screen(rx[m], ry[m], 0, X[1], Y[1]);
        screen(rx[m], ry[m], height, X[2], Y[2]);
        screen(rx[k], ry[k], height, X[3], Y[3]);
        filler.Quad(X, Y, static_cast<uint8_t>(BlockShade(FValues.Light, ox, oy, 0)));
    }
    int X[4], Y[4];
    for (int k = 0; k < 4; ++k)
        screen(rx[k], ry[k], height, X[k], Y[k]);
    filler.Quad(X, Y, static_cast<uint8_t>(BlockShade(FValues.Light, 0, 0, 1)));
    // A small triangle on the top face marks the billet's front.
    int TX[4], TY[4];
    const double tx[3] = {0, -half / 3, half / 3}, ty[3] = {-half * 0.8, -half * 0.4, -half * 0.4};
    for (int k = 0; k < 3; ++k)
        screen(tx[k] * cr - ty[k] * sr, tx[k] * sr + ty[k] * cr, height, TX[k], TY[k]);
    // The triangle goes through Quad with its first corner repeated as the fourth.
    TX[3] = TX[0];
    TY[3] = TY[0];
    filler.Quad(TX, TY, 1);
}

} // namespace orv
