#include "simcontrol/ui/VelmaroxWidget.h"
#include "simcontrol/ui/ViewerWnd.h"

#include "platform/EventLoop.h"
#include "platform/FrameGate.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(SimControlWidget, ShowsItsImageThroughTheColourTable)
{
    for (int width : {203, 240}) {
        SCOPED_TRACE(width);
        CVelmaroxOCXCtrl ctrl;
        QWidget parent;
        auto *widget = new CVelmaroxWidget(ctrl, &parent);
        widget->resize(width, 150);
        ctrl.SetBillet(0, 0, -20, 80, 60, 0);
        ctrl.Redraw(dfClear | dfRender);
        ctrl.Tool(3, 4, false, 0x00FFFF);
        ctrl.Linear(10, 10, -5, 70, 50, -5);
        ctrl.Redraw(dfReplay);
        ctrl.Redraw(dfClear | dfRender | dfLargeMarker);
        const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = widget->Picture().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.width(), (width + 3) / 4 * 4);
        ASSERT_EQ(shown.size(), QSize(width, 150));
        EXPECT_EQ(shown, picture.copy(0, 0, width, 150));
        // Pixel values map to the palette entry 10 below them.
        const QImage indexed = widget->Picture();
        const QRgb background = indexed.colorTable()[204];
        EXPECT_EQ(background, qRgb(0, 0, 128));
    }
}

TEST(SimControlWidget, ViewerValuesReachThePictureAtTheNextBillet)
{
    CVelmaroxOCXCtrl ctrl;
    QWidget parent;
    auto *widget = new CVelmaroxWidget(ctrl, &parent);
    widget->resize(200, 160);
    ctrl.Redraw(dfClear | dfRender);
    ASSERT_TRUE(widget->Viewer());
    const std::vector<uint8_t> before = ctrl.Scene().Image().Bytes();
    // Turn the block in the viewer: the picture stays.
    CCubeView &cube = widget->Viewer()->CubeView()->View();
    cube.ApplyPoint(30, 20, 120, 100);
    ctrl.Redraw(dfClear | dfRender);
    EXPECT_EQ(ctrl.Scene().Image().Bytes(), before);
    EXPECT_NE(ctrl.Scene().Rotation(), cube.Values().Rotation);
    // Redraw(2) takes them.
    ctrl.Redraw(dfClear | dfSetBillet | dfRender);
    EXPECT_DOUBLE_EQ(ctrl.Scene().Rotation(), cube.Values().Rotation);
    EXPECT_NE(ctrl.Scene().Image().Bytes(), before);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The host frees the control while the replay's progress window serves
// messages: the replay ends, the widget lets go and goes later.
TEST(SimControlWidget, ReleasedWhileTheProgressWindowServesMessages)
{
    auto ctrl = std::make_unique<CVelmaroxOCXCtrl>();
    QWidget parent;
    QPointer<CVelmaroxWidget> widget = new CVelmaroxWidget(*ctrl, &parent);
    widget->resize(200, 150);
    ctrl->Redraw(dfClear | dfRender);
    for (int i = 0; i < 40; ++i)
        ctrl->Linear(10 + i, 10, -2, 11 + i, 10, -2);
    QTimer::singleShot(0, [&] {
        widget->Detach();
        widget->deleteLater();
        ctrl.reset();
    });
    CVelmaroxOCXCtrl *raw = ctrl.get();
    EXPECT_FALSE(raw->Redraw(dfReplay));
    EXPECT_FALSE(ctrl);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// Counts the paint events of a widget.
class CPaintCount : public QObject {
public:
    explicit CPaintCount(QWidget *Watched) { Watched->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

struct CFrameCase {
    const char *Name;
    int16_t Mode;
    bool Flat;
    bool Arcs;
};

// The K-th move of a pocket-like walk over an 80 x 60 billet: lines at
// changing depths, or arcs both ways and a whole circle every so often.
void Move(CVelmaroxOCXCtrl &Ctrl, int K, bool Arcs)
{
    const float x = 8 + (K * 37) % 64, y = 8 + (K * 23) % 44, z = -1.0f - (K % 7) * 0.8f;
    Ctrl.Rapid = K % 11 == 0;
    if (!Arcs) {
        Ctrl.Linear(x, y, z, 8 + (K * 53) % 64, 8 + (K * 29) % 44, z - (K % 3) * 0.5f);
        return;
    }
    const float end = K % 9 == 0 ? 30.0f : 30.0f + (K * 47) % 270;
    Ctrl.Arc(x, y, z, 3 + K % 5, 30, end, K % 2 == 0);
}

// The 80 x 60 billet of the walk in a 240 x 180 picture, drawn, a 3 mm
// tool (flat or ball) in the spindle and the draw mode set.
void ReadyForWalk(CVelmaroxOCXCtrl &Ctrl, bool Flat, int16_t Mode)
{
    Ctrl.SetBillet(0, 0, -20, 80, 60, 0);
    Ctrl.OnDraw(240, 180);
    Ctrl.Redraw(dfClear | dfRender);
    Ctrl.Tool(1, 3, Flat, 0x00FFFF);
    Ctrl.Mode = Mode;
}

// A run in draw mode 1 or 2 through the control's window: the moves'
// draws wait for the frame of the screen, a frame draws what was cut since
// the one before, and every frame's picture is byte for byte the one the
// draws move by move give (a control with no window draws each at once).
TEST(SimControlWidget, MovesAreDrawnOncePerFrameAsMoveByMove)
{
    const CFrameCase cases[] = {
        {"lines, level and ramps, flat tool", 2, true, false},
        {"arcs and whole circles, ball tool", 2, false, true},
        {"markers of mode 1", 1, true, false},
    };
    constexpr int Moves = 120, MovesPerFrame = 20;
    for (const CFrameCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestEventLoop loop;
        TEventLoopScope scope(loop);
        CVelmaroxOCXCtrl shown, reference;
        QWidget parent;
        parent.resize(240, 180);
        auto *widget = new CVelmaroxWidget(shown, &parent);
        widget->resize(240, 180);
        parent.show();
        for (CVelmaroxOCXCtrl *ctrl : {&shown, &reference})
            ReadyForWalk(*ctrl, c.Flat, c.Mode);
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.Scene().Image().Bytes(), reference.Scene().Image().Bytes());
        CPaintCount paints(widget);
        for (int k = 1; k <= Moves; ++k) {
            Move(shown, k, c.Arcs);
            Move(reference, k, c.Arcs);
            if (k % MovesPerFrame != 0)
                continue;
            loop.Advance(FrameMs);
            QCoreApplication::processEvents(); // the paint comes on the loop's turn
            ASSERT_EQ(shown.Scene().Image().Bytes(), reference.Scene().Image().Bytes())
                << "after move " << k;
        }
        // One at the first move (a frame had passed), one at each frame.
        EXPECT_LE(paints.Paints, 1 + Moves / MovesPerFrame) << "of " << Moves << " moves";
        EXPECT_GT(paints.Paints, 0);
        // The end of the run draws the whole picture: the same.
        shown.Redraw(dfClear | dfRender);
        reference.Redraw(dfClear | dfRender);
        EXPECT_EQ(shown.Scene().Image().Bytes(), reference.Scene().Image().Bytes());
    }
}

// The region a widget's paint events covered.
class CPaintRects : public QObject {
public:
    explicit CPaintRects(QWidget *Watched) { Watched->installEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent *>(Event)->region();
        return false;
    }
};

// The picture as the screen shows it, top row first.
QImage Shown(const CVelmaroxOCXCtrl &Ctrl)
{
    return PictureImage(const_cast<CVelmaroxOCXCtrl &>(Ctrl).Scene().Image(),
                        const_cast<CVelmaroxOCXCtrl &>(Ctrl).Scene().Palette());
}

// A frame of a run paints, on the event loop's turn, the part of the window
// whose pixels the moves changed: every changed pixel, and not the whole
// window when the moves cut a corner of the billet. A frame with nothing
// new paints nothing; a window laid over it and taken away shows it whole.
TEST(SimControlWidget, AFramePaintsWhatTheMovesChanged)
{
    TTestEventLoop loop;
    TEventLoopScope scope(loop);
    CVelmaroxOCXCtrl ctrl;
    QWidget parent;
    parent.resize(240, 180);
    auto *widget = new CVelmaroxWidget(ctrl, &parent);
    widget->resize(240, 180);
    parent.show();
    ReadyForWalk(ctrl, true, 2);
    QCoreApplication::processEvents();
    loop.Advance(FrameMs);
    QCoreApplication::processEvents();
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const QImage before = Shown(ctrl);
        CPaintRects paints(widget);
        const float x = 6 + frame * 3;
        ctrl.Linear(x, 5, -2, x, 12, -2);
        ctrl.Linear(x, 12, -2, x + 2, 12, -3);
        loop.Advance(FrameMs);
        EXPECT_TRUE(paints.Painted.isEmpty()) << "painted before the loop turned";
        QCoreApplication::processEvents();
        const QImage after = Shown(ctrl);
        QRegion changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < widget->width(); ++x)
                if (before.pixelIndex(x, y) != after.pixelIndex(x, y))
                    changed += QRect(x, y, 1, 1);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE((changed - paints.Painted).isEmpty());
        EXPECT_LT(paints.Painted.boundingRect().width() * paints.Painted.boundingRect().height(),
                  widget->width() * widget->height() / 2);
    }
    CPaintRects idle(widget);
    loop.Advance(FrameMs);
    QCoreApplication::processEvents();
    EXPECT_TRUE(idle.Painted.isEmpty());
    // Uncovered, the window shows the picture whole.
    widget->update();
    QCoreApplication::processEvents();
    const QImage screen = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, Shown(ctrl).convertToFormat(QImage::Format_RGB32).copy(0, 0, 240, 180));
}

// The host sets the rapid flag and the mode before every move: set to the
// value they have, they leave the moves' draws kept for the frame (a whole
// picture drawn at each move costs the run most of its time); a new value
// sees them drawn first, as anything else does. The frame's picture is the
// one the draws move by move give either way.
TEST(SimControlWidget, AFlagSetToItsValueLeavesTheDrawsForTheFrame)
{
    // Before: the value set before each move; Then: the one set after it.
    struct TCase {
        const char *Name;
        int32_t Id;
        TVariant Before, Then;
        bool Kept;
    } cases[] = {
        {"rapid off again", dispRapid, TVariant::Bool(false), TVariant::Bool(false), true},
        {"mode 2 again", dispMode, TVariant::I2(2), TVariant::I2(2), true},
        {"rapid on", dispRapid, TVariant::Bool(false), TVariant::Bool(true), false},
        {"mode 1", dispMode, TVariant::I2(2), TVariant::I2(1), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestEventLoop loop;
        TEventLoopScope scope(loop);
        CVelmaroxOCXCtrl shown, reference;
        QWidget parent;
        auto *widget = new CVelmaroxWidget(shown, &parent);
        widget->resize(240, 180);
        parent.show();
        for (CVelmaroxOCXCtrl *ctrl : {&shown, &reference})
            ReadyForWalk(*ctrl, true, 2);
        loop.Advance(FrameMs);
        QCoreApplication::processEvents();
        for (int k = 1; k <= 6; ++k) {
            for (CVelmaroxOCXCtrl *ctrl : {&shown, &reference}) {
                ctrl->Invoke(c.Id, DISPATCH_PROPERTYPUT, {c.Before}, nullptr);
                ctrl->Invoke(dispLinear, DISPATCH_METHOD,
                             {TVariant::R4(10.0f + k), TVariant::R4(8), TVariant::R4(-2),
                              TVariant::R4(10.0f + k), TVariant::R4(50), TVariant::R4(-2)},
                             nullptr);
            }
            if (k == 1)
                continue; // the first move after a frame is shown at once
            ASSERT_TRUE(shown.Scene().FramePending()) << "move " << k;
            shown.Invoke(c.Id, DISPATCH_PROPERTYPUT, {c.Then}, nullptr);
            EXPECT_EQ(shown.Scene().FramePending(), c.Kept) << "move " << k;
            reference.Invoke(c.Id, DISPATCH_PROPERTYPUT, {c.Then}, nullptr);
        }
        loop.Advance(FrameMs);
        QCoreApplication::processEvents();
        reference.DrawFrame();
        EXPECT_EQ(shown.Scene().Image().Bytes(), reference.Scene().Image().Bytes());
    }
}

} // namespace
} // namespace orv
