#include "view3d/scene/qt/GLWorldViewer.h"

#include "platform/FrameGate.h"
#include "platform/MessageService.h"
#include "view3d/scene/GLEntries.h"
#include "view3d/scene/qt/GLQtScreen.h"

#include "view3d/scene/GLObjects.h"
#include "view3d/scene/GLScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace orv {

void ApplyVSync(QWindow *Window, TVSyncMode Mode)
{
    if (!Window)
        return;
    const int wanted = Mode == vsmSync ? 1 : 0;
    QSurfaceFormat f = Window->requestedFormat();
    if (f.swapInterval() == wanted)
        return;
    f.setSwapInterval(wanted);
    Window->setFormat(f);
}

// The full-screen viewer is a component a form may name.
const bool gStreamedViewer = [] {
    RegisterComponentClass<TGLFullScreenViewer>("TGLFullScreenViewer");
    return true;
}();

TGLScreen &GLScreen()
{
    static TGLQtDisplayModes modes;
    static TGLScreen screen(modes);
    return screen;
}

TGLWorldViewer::TGLWorldViewer(QWidget *Parent)
    : QWidget(Parent), FBuffer(std::make_unique<TGLWorldBuffer>(&FOwnerComponent))
{
    TGLQtContext::Register();
    InstallQtScreenServices();
    resize(100, 100);
    // Every pixel comes from the frame: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    FDevice.Image = &FPicture;
    FFrameTimer.setSingleShot(true);
    connect(&FFrameTimer, &QTimer::timeout, this, [this] { StartFrame(); });
    FPollTimer.setInterval(1);
    connect(&FPollTimer, &QTimer::timeout, this, [this] { PollFrame(); });
    FBuffer->OnChange = [this](TObject *) {
        if (!FBuffer->Rendering())
            SceneChanged();
    };
    FBuffer->OnStructuralChange = [this](TObject *) { RecreateContext(); };
    FBuffer->BeforeRender = [this](TObject *) {
        QWidget *top = window();
        ApplyVSync(top ? top->windowHandle() : nullptr, FVSync);
    };
}

TGLWorldViewer::~TGLWorldViewer()
{
    DropFrame();
    FreeContext();
}

TGLQtContext *TGLWorldViewer::QtContext() const
{
    return dynamic_cast<TGLQtContext *>(FBuffer->BufferContext());
}

// The next frame starts a frame of the screen after the last one started,
// and no sooner than twice the window's own time for it (starting it and
// reading it) after that one ended; while one is being drawn, when it is in.
void TGLWorldViewer::SceneChanged()
{
    FSceneDirty = true;
    if (FFrameTimer.isActive() || FFrameDrawing)
        return;
    const qint64 spacing = std::max<qint64>(FrameMs, 2 * FFrameCostNs / 1000000);
    const qint64 left = FAskedAt.isValid() ? spacing - FAskedAt.elapsed() : 0;
    FFrameTimer.start(int(std::max<qint64>(left, 0)));
}

void TGLWorldViewer::StartFrame()
{
    FFrameTimer.stop();
    if (FFrameDrawing)
        return;
    // The context is made for a window on the screen: its first paint asks
    // for the first frame.
    if (!FContextTried && !FPainted) {
        FSceneDirty = true;
        return;
    }
    if (!FContextTried)
        CreateContext();
    FSceneDirty = false;
    TGLQtContext *context = QtContext();
    if (!FOpenGLAvailable || !context) {
        update();
        return;
    }
    QElapsedTimer cost;
    cost.start();
    FAskedAt.start();
    context->DeferNextRead();
    try {
        FBuffer->Render();
    } catch (const std::exception &e) {
        ReportFrameError(e.what());
    }
    FStartedNs = cost.nsecsElapsed();
    FFrameDrawing = true;
    PollFrame();
}

void TGLWorldViewer::PollFrame()
{
    if (!FFrameDrawing) {
        FPollTimer.stop();
        return;
    }
    TGLQtContext *context = QtContext();
    QElapsedTimer cost;
    cost.start();
    if (context && !context->TakeFrame(false)) {
        if (!FPollTimer.isActive())
            FPollTimer.start();
        return;
    }
    FPollTimer.stop();
    FFrameDrawing = false;
    FFrameCostNs = FStartedNs + cost.nsecsElapsed();
    ++FFramesDrawn;
    // Shown now: an update asked for meanwhile from outside would merge
    // with one asked for here and not be told apart.
    if (isVisible()) {
        FPictureFresh = true;
        repaint();
        FPictureFresh = false;
    }
    if (FSceneDirty)
        SceneChanged();
}

void TGLWorldViewer::DropFrame()
{
    if (!FFrameDrawing)
        return;
    FPollTimer.stop();
    FFrameDrawing = false;
    if (TGLQtContext *context = QtContext())
        context->DropFrame();
    FSceneDirty = true;
}

void TGLWorldViewer::SetVSync(TVSyncMode Mode)
{
    FVSync = Mode; // the next frame applies it
}

void TGLWorldViewer::FreeContext()
{
    if (!FBuffer->BufferContext())
        return;
    try {
        FBuffer->FreeBufferContext();
    } catch (const std::exception &e) {
        FLastError = e.what();
    }
}

void TGLWorldViewer::CreateContext()
{
    FContextTried = true;
    FPicture = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    FPicture.fill(Qt::black);
    FBuffer->Resize(width(), height());
    try {
        FBuffer->CreateBufferContext(&FDevice);
        FOpenGLAvailable = true;
    } catch (const std::exception &e) {
        FOpenGLAvailable = false;
        ReportFrameError(e.what());
    }
}

// The buffer's context is made again with the new attributes, so every
// display list is rebuilt at the next frame.
void TGLWorldViewer::RecreateContext()
{
    if (!FBuffer->BufferContext())
        return;
    DropFrame();
    FreeContext();
    try {
        FBuffer->CreateBufferContext(&FDevice);
    } catch (const std::exception &e) {
        ReportFrameError(e.what());
    }
    update();
}

void TGLWorldViewer::resizeEvent(QResizeEvent *)
{
    FBuffer->Resize(width(), height());
    if (!FContextTried)
        return;
    // A frame being drawn at the old size is not taken; the context fits its
    // framebuffer to the new picture when it is next made current.
    DropFrame();
    FPicture = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    FPicture.fill(Qt::black);
}

bool TGLWorldViewer::DrawFrame()
{
    if (!FContextTried)
        CreateContext();
    if (!FOpenGLAvailable || !FBuffer->BufferContext())
        return false;
    DropFrame();
    try {
        FBuffer->Render();
        ++FFramesDrawn;
    } catch (const std::exception &e) {
        ReportFrameError(e.what());
    }
    return true;
}

// A paint after a frame was read shows it; any other (an update, an
// exposure) shows the last frame and asks for a new one.
void TGLWorldViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FPainted = true;
    if (!std::exchange(FPictureFresh, false)) {
        FSceneDirty = true;
        if (!FFrameDrawing && !FFrameTimer.isActive())
            FFrameTimer.start(0);
    }
    if (FContextTried && !FOpenGLAvailable) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, FPicture);
}

QImage TGLWorldViewer::grabFramebuffer()
{
    if (!DrawFrame())
        return {};
    return FPicture.copy();
}

void TGLWorldViewer::makeCurrent()
{
    if (!FContextTried)
        CreateContext();
    DropFrame();
    if (TGLContext *context = FBuffer->BufferContext())
        context->Activate();
}

void TGLWorldViewer::doneCurrent()
{
    TGLContext *context = FBuffer->BufferContext();
    if (context && context->Active())
        context->Deactivate();
}

void TGLWorldViewer::ReportFrameError(const std::string &Text)
{
    FLastError = Text;
    if (FErrorReported)
        return;
    FErrorReported = true;
    // After the paint, from the event loop: a message box inside a paint
    // would paint again.
    QTimer::singleShot(0, this, [Text] {
        MessageDlg("OpenGL", Text, mtError, mbOK);
    });
}

// ---- the full-screen viewer ----

// The borderless form of a full-screen viewer: its context is the
// viewer's buffer's, its events are the viewer's.
class TGLFullScreenForm : public QOpenGLWidget {
public:
    explicit TGLFullScreenForm(TGLFullScreenViewer &Viewer) : FViewer(&Viewer)
    {
        setAttribute(Qt::WA_OpaquePaintEvent); // the background is never erased
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_DeleteOnClose);
        setMouseTracking(true);
        FDevice.Widget = this;
    }
    ~TGLFullScreenForm() override { FreeContext(); }
    // The viewer goes first: the form only frees its context.
    void Release()
    {
        FreeContext();
        FViewer = nullptr;
    }

protected:
    void initializeGL() override
    {
        if (!FViewer || !LoadQtGLEntries(context()) || !GL().OpenGL11)
            return;
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { FreeContext(); },
                Qt::DirectConnection);
        FViewer->Buffer().Resize(width(), height());
        FViewer->Buffer().CreateBufferContext(&FDevice);
    }
    void resizeGL(int Width, int Height) override
    {
        if (FViewer)
            FViewer->Buffer().Resize(Width, Height);
    }
    void paintGL() override
    {
        if (!FViewer || !FViewer->Buffer().BufferContext())
            return;
        FViewer->Buffer().Render();
    }
    void closeEvent(QCloseEvent *Event) override
    {
        if (FViewer && FViewer->OnCloseQuery && !FViewer->OnCloseQuery(*FViewer)) {
            Event->ignore();
            return;
        }
        Event->accept();
        FreeContext();
        if (TGLFullScreenViewer *v = std::exchange(FViewer, nullptr))
            v->FormClosed();
    }
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (!FViewer)
            return;
        Fire(FViewer->OnKeyDown, Event);
        if (!Event->text().isEmpty())
            Fire(FViewer->OnKeyPress, Event->text().at(0));
    }
    void keyReleaseEvent(QKeyEvent *Event) override
    {
        if (FViewer)
            Fire(FViewer->OnKeyUp, Event);
    }
    void mousePressEvent(QMouseEvent *Event) override
    {
        if (!FViewer)
            return;
        FPressed = Event->button();
        Fire(FViewer->OnMouseDown, Event);
        if (Event->button() == Qt::RightButton && FViewer->PopupMenu)
            FViewer->PopupMenu->popup(Event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        if (!FViewer)
            return;
        Fire(FViewer->OnMouseUp, Event);
        // A click: pressed and released with the same button over the form.
        const bool inside = rect().contains(Event->position().toPoint());
        if (FViewer && Event->button() == FPressed && inside && FViewer->OnClick)
            FViewer->OnClick(*FViewer);
        FPressed = Qt::NoButton;
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (FViewer && FViewer->OnDblClick)
            FViewer->OnDblClick(*FViewer);
    }
    void mouseMoveEvent(QMouseEvent *Event) override
    {
        if (FViewer)
            Fire(FViewer->OnMouseMove, Event);
    }
    void wheelEvent(QWheelEvent *Event) override
    {
        if (FViewer)
            Fire(FViewer->OnMouseWheel, Event);
    }

private:
    template <class F, class A> void Fire(const F &Handler, A Argument)
    {
        if (Handler && FViewer)
            Handler(*FViewer, Argument);
    }
    void FreeContext()
    {
        if (!FViewer || !FViewer->Buffer().BufferContext())
            return;
        makeCurrent();
        FViewer->Buffer().FreeBufferContext();
        doneCurrent();
    }
    TGLFullScreenViewer *FViewer;
    TGLQtDevice FDevice;
    Qt::MouseButton FPressed = Qt::NoButton;
};

TGLFullScreenViewer::TGLFullScreenViewer(TComponent *Owner) : TGLNonVisualViewer(Owner)
{
    TGLQtContext::Register();
    InstallQtScreenServices();
    SetWidth(800);
    SetHeight(600);
    Buffer().BeforeRender = [this](TObject *) {
        if (FForm)
            ApplyVSync(FForm->windowHandle(), VSync);
    };
}

TGLFullScreenViewer::~TGLFullScreenViewer() { ReleaseForm(); }

QWidget *TGLFullScreenViewer::Form() const { return FForm; }

void TGLFullScreenViewer::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (!Value) {
        FForm->close(); // OnCloseQuery may keep it open
        return;
    }
    static constexpr int depths[] = {8, 16, 24, 32};
    TGLScreen &screen = GLScreen();
    const int index = screen.NearestMode(Width(), Height(), depths[ScreenDepth]);
    if (index == 0)
        throw std::runtime_error("Unsupported video mode");
    const TVideoMode &wanted = screen.Mode(index), &now = screen.Mode(screen.CurrentMode());
    if (wanted.Width != now.Width || wanted.Height != now.Height ||
        wanted.ColorDepth != now.ColorDepth) {
        if (!screen.SwitchDisplayMode(index))
            throw std::runtime_error("Unsupported video mode");
        FSwitched = true;
    }
    FForm = new TGLFullScreenForm(*this);
    FForm->setObjectName("GLFullScreenForm");
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (StayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    FForm->setWindowFlags(flags);
    QSurfaceFormat f = FForm->format();
    f.setSwapInterval(VSync == vsmSync ? 1 : 0);
    FForm->setFormat(f);
    FForm->setCursor(Cursor);
    if (QScreen *s = QGuiApplication::primaryScreen())
        FForm->setGeometry(s->geometry());
    FForm->setWindowState(Qt::WindowMaximized);
    FForm->show();
}

// Drawn now into the form's surface; the screen shows it at the form's
// next paint.
void TGLFullScreenViewer::Render()
{
    if (!FForm || !Buffer().BufferContext())
        return;
    FForm->makeCurrent();
    Buffer().Render();
    FForm->doneCurrent();
    FForm->update();
}

void TGLFullScreenViewer::BufferChanged(TObject *)
{
    if (FForm && !Buffer().Rendering())
        FForm->update();
}

void TGLFullScreenViewer::FormClosed()
{
    FForm = nullptr;
    if (FSwitched) {
        GLScreen().RestoreDisplayMode();
        FSwitched = false;
    }
    if (OnClose)
        OnClose(*this);
}

// The viewer goes while its form shows: the form loses its context and
// closes without calling back.
void TGLFullScreenViewer::ReleaseForm()
{
    if (!FForm)
        return;
    TGLFullScreenForm *form = std::exchange(FForm, nullptr);
    form->Release();
    form->close();
    if (FSwitched) {
        GLScreen().RestoreDisplayMode();
        FSwitched = false;
    }
}

} // namespace orv
