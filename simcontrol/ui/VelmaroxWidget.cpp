#include "simcontrol/ui/VelmaroxWidget.h"

#include "simcontrol/ui/ProgressDlg.h"
#include "simcontrol/ui/VelmaroxAboutBox.h"
#include "simcontrol/ui/VelmaroxPropPage.h"
#include "simcontrol/ui/ViewerWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace orv {

QVector<QRgb> PictureColourTable(const CPaletteTable &Palette)
{
    QVector<QRgb> table(256);
    for (int v = 0; v < 256; ++v) {
        const uint32_t c = v >= 10 && v < 10 + PaletteSize ? Palette.Get(v - 10) : SystemColour(v);
        table[v] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return table;
}

QImage PictureImage(const CDibSurface &Image, const CPaletteTable &Palette)
{
    if (!Image.Exists() || Image.Height() == 0 || Image.Stride() == 0)
        return {};
    QImage out(Image.Stride(), Image.Height(), QImage::Format_Indexed8);
    out.setColorTable(PictureColourTable(Palette));
    const int stride = Image.Stride();
    for (int y = 0; y < Image.Height(); ++y)
        std::memcpy(out.scanLine(y), Image.Bytes().data() + size_t(Image.Height() - 1 - y) * stride,
                    stride);
    return out;
}

CVelmaroxWidget::CVelmaroxWidget(CVelmaroxOCXCtrl &Ctrl, QWidget *Parent)
    : QWidget(Parent), FCtrl(&Ctrl)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // The right button probes the billet, then its context-menu request
    // goes on to the host's panel (its verb menu, as a press that the
    // framework's handler passes on to the parent).
    setContextMenuPolicy(Qt::DefaultContextMenu);
    FCtrl->SetWindow(this);
    FCtrl->SetSceneWindows(this);
    FFrames.OnShow = [this] { ShowFrame(); };
    FQuiet.OnTimer = [this] {
        FQuiet.SetEnabled(false);
        FFrames.Changed();
    };
}

CVelmaroxWidget::~CVelmaroxWidget()
{
    Detach();
    delete FViewer;
}

void CVelmaroxWidget::Detach()
{
    if (!FCtrl)
        return;
    FCtrl->SetWindow(nullptr);
    FCtrl->SetSceneWindows(nullptr);
    FCtrl = nullptr;
    if (FViewer) {
        FViewer->hide();
        FViewer->deleteLater();
        FViewer = nullptr;
    }
}

QImage CVelmaroxWidget::Picture() const
{
    return FCtrl ? PictureImage(FCtrl->Scene().Image(), FCtrl->Scene().Palette()) : QImage();
}

// The draw hook runs now, so the picture is current at once; the screen
// follows with the next paint, which then only shows it. The control may
// be freed while the draw hook serves messages.
void CVelmaroxWidget::RepaintNow()
{
    if (!FCtrl)
        return;
    FCtrl->OnDraw(width(), height());
    if (!FCtrl)
        return;
    FShown = Picture();
    FFresh = true;
    FFreshSize = size();
    repaint();
}

bool CVelmaroxWidget::FrameSize(int &Width, int &Height) const
{
    Width = width();
    Height = height();
    return true;
}

void CVelmaroxWidget::FrameChanged()
{
    if (FQuiet.Enabled())
        return; // the frame comes when the quiet time is over
    const int64_t left = FQuietUntil - EventLoop().NowMs();
    if (left <= 0) {
        FFrames.Changed();
        return;
    }
    FQuiet.SetInterval(int(left));
    FQuiet.SetEnabled(true);
}

// A frame asks for a paint of what the moves changed, on the event loop's
// schedule: a run slower than the screen paints as often as it turns the
// loop, a faster one once per frame, and never twice for the same pixels.
void CVelmaroxWidget::ShowFrame()
{
    if (!FCtrl)
        return;
    const int64_t start = EventLoop().NowMs();
    FCtrl->DrawFrame();
    const QRect changed = TakePicture();
    const int64_t end = EventLoop().NowMs();
    FQuietUntil = end + 3 * (end - start);
    if (changed.isEmpty())
        return;
    FFresh = true;
    FFreshSize = size();
    update(changed);
}

QRect CVelmaroxWidget::TakePicture()
{
    const CDibSurface &image = FCtrl->Scene().Image();
    if (!image.Exists() || image.Height() == 0 || image.Stride() == 0) {
        FShown = QImage();
        return rect();
    }
    const int stride = image.Stride(), height = image.Height();
    // A new size or new colours: every pixel looks different.
    const QVector<QRgb> colours = PictureColourTable(FCtrl->Scene().Palette());
    if (FShown.width() != stride || FShown.height() != height || FShown.colorTable() != colours) {
        FShown = PictureImage(image, FCtrl->Scene().Palette());
        return rect();
    }
    int left = stride, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = image.Bytes().data() + size_t(height - 1 - y) * stride;
        uint8_t *to = FShown.scanLine(y);
        if (std::memcmp(from, to, stride) == 0)
            continue;
        int a = 0, b = stride - 1;
        while (from[a] == to[a])
            ++a;
        while (from[b] == to[b])
            --b;
        left = std::min(left, a);
        right = std::max(right, b);
        top = std::min(top, y);
        bottom = y;
        std::memcpy(to, from, stride);
    }
    return right < 0 ? QRect() : QRect(left, top, right - left + 1, bottom - top + 1);
}

void CVelmaroxWidget::paintEvent(QPaintEvent *Event)
{
    // A picture taken at another size (resized since) is drawn again.
    if (FCtrl && (!FFresh || FFreshSize != size())) {
        FCtrl->OnDraw(width(), height(), !Event->rect().isEmpty());
        if (FCtrl)
            FShown = Picture();
    }
    FFresh = false;
    QPainter painter(this);
    if (!FCtrl) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect area = Event->rect();
    painter.drawImage(area.topLeft(), FShown, area);
}

void CVelmaroxWidget::mousePressEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    if (!FCtrl)
        return;
    if (Event->button() == Qt::RightButton) {
        FCtrl->RightButtonDown(p.x(), p.y());
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    int keys = mkLeft;
    if (Event->modifiers() & Qt::ShiftModifier)
        keys |= mkShift;
    if (Event->modifiers() & Qt::ControlModifier)
        keys |= mkControl;
    FCtrl->LeftButtonDown(p.x(), p.y(), keys);
}

void CVelmaroxWidget::mouseMoveEvent(QMouseEvent *Event)
{
    if (!FCtrl)
        return;
    int keys = 0;
    if (Event->buttons() & Qt::LeftButton)
        keys |= mkLeft;
    if (Event->modifiers() & Qt::ShiftModifier)
        keys |= mkShift;
    if (Event->modifiers() & Qt::ControlModifier)
        keys |= mkControl;
    const QPoint p = Event->position().toPoint();
    FCtrl->MouseMove(p.x(), p.y(), keys);
}

void CVelmaroxWidget::mouseReleaseEvent(QMouseEvent *Event)
{
    if (FCtrl && Event->button() == Qt::LeftButton) {
        const QPoint p = Event->position().toPoint();
        FCtrl->LeftButtonUp(p.x(), p.y());
    }
}

void CVelmaroxWidget::contextMenuEvent(QContextMenuEvent *Event) { Event->ignore(); }

// Moves that queued up while a slow picture was drawn are dropped, so the
// next one handled is where the cursor is now. The window system merges
// the moves it holds back itself; those posted to this window go here.
void CVelmaroxWidget::DrainMouseMoves()
{
    QCoreApplication::removePostedEvents(this, QEvent::MouseMove);
}

void CVelmaroxWidget::ShowAboutBox()
{
    auto *box = new CVelmaroxAboutBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CVelmaroxWidget::ShowPropertyPage()
{
    auto *page = new CVelmaroxOCXPropPage(window());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->open();
}

void CVelmaroxWidget::CreateViewer()
{
    if (FViewer || !FCtrl)
        return;
    FViewer = new CViewerWnd(FCtrl->Scene().Viewer(), &FCtrl->Scene().Palette(), this);
    FViewer->CubeView()->OnDragEnd = [this] { RepaintNow(); };
    FViewer->hide();
}

void CVelmaroxWidget::ShowViewer(bool Visible)
{
    if (FViewer)
        FViewer->setVisible(Visible);
}

void CVelmaroxWidget::ViewerChanged()
{
    if (FViewer && FViewer->isVisible())
        FViewer->Refresh();
}

std::unique_ptr<CReplayProgress> CVelmaroxWidget::CreateProgress(long long Count)
{
    return std::make_unique<CProgressDlg>(Count);
}

void CVelmaroxWidget::ServeProgressMessage() { QApplication::processEvents(); }

void CVelmaroxWidget::PaletteChanged()
{
    if (FViewer)
        FViewer->CubeView()->update();
}

} // namespace orv
