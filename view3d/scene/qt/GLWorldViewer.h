#pragma once
// The window that shows a scene: a plain widget whose buffer draws into a
// picture through an offscreen OpenGL context of its own, which the widget
// then paints like any other. No OpenGL surface joins the window it sits
// in, so that window (the main window with its readouts) keeps painting as
// plain raster: a window that holds an OpenGL widget composes its whole
// surface through OpenGL on every repaint of any of its widgets, which on a
// software renderer takes tens of milliseconds and holds the keyboard up.
// A frame is drawn while the window goes on: its commands are handed to the
// renderer (whose threads draw it) and the window serves input and the run
// meanwhile; once drawn, the frame is read into the picture and painted.
// One frame is drawn at a time, and the next starts no sooner than a frame
// of the screen, nor than twice the window's own time for the last one
// after it: a software renderer on a loaded machine leaves the run and the
// keyboard their turns. A paint asked for from outside (an update, an
// exposure) asks for a new frame and shows the last one meanwhile. The
// viewer redraws when the scene or the buffer signals a change, and keeps
// the viewport on its size. A frame that raises ends the frame; the error
// is reported once through the platform's message service afterwards,
// never through Qt's event loop.

#include "view3d/scene/GLWorld.h"
#include "view3d/scene/qt/GLQtContext.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <QTimer>

#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWheelEvent;
class QWindow;

namespace orv {

class TGLScreen;

enum TVSyncMode { vsmSync, vsmNoSync };

// Puts the swap interval asked of the window's surface after Mode (1 for
// vsmSync, 0 for vsmNoSync), changing only what differs. Qt takes a
// window's swap interval when its native window is made, so a change
// shows from the next one on (a full-screen form is made with its own).
void ApplyVSync(QWindow *Window, TVSyncMode Mode);

// The display modes of this screen, built at first use (on X: the mode in
// force only, as nothing here switches modes).
TGLScreen &GLScreen();

class TGLWorldViewer : public QWidget {
    Q_OBJECT
public:
    explicit TGLWorldViewer(QWidget *Parent = nullptr);
    ~TGLWorldViewer() override;

    TGLWorldBuffer &Buffer() { return *FBuffer; }
    TGLCamera *Camera() const { return FBuffer->Camera(); }
    void SetCamera(TGLCamera *Camera) { FBuffer->SetCamera(Camera); }
    // Applied before every frame (the buffer's BeforeRender, until a
    // handler of its own is assigned there).
    TVSyncMode VSync() const { return FVSync; }
    void SetVSync(TVSyncMode Mode);
    bool OpenGLAvailable() const { return FOpenGLAvailable; }
    // Frames drawn and read into the picture.
    int FramesDrawn() const { return FFramesDrawn; }
    const std::string &LastError() const { return FLastError; }
    // A frame drawn now, as the widget shows it (a null picture while no
    // context could be made).
    QImage grabFramebuffer();
    // The buffer's context made current (and released) around drawing of
    // the caller's own; the picture takes the pixels at doneCurrent.
    void makeCurrent();
    void doneCurrent();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    // The buffer's context on the picture, made at the first paint.
    void CreateContext();
    // A frame drawn and read now (the picture holds it on return).
    bool DrawFrame();
    // A run changes the scene with every chord: the changes ask for one
    // frame at a time, no sooner than the pace allows, the last one's at
    // the latest when that time has come.
    void SceneChanged();
    void StartFrame();
    // Takes the frame being drawn into the picture once it is drawn.
    void PollFrame();
    TGLQtContext *QtContext() const;
    // The frame being drawn is not wanted (the picture changes size, or a
    // frame is drawn now).
    void DropFrame();
    void RecreateContext();
    void FreeContext();
    void ReportFrameError(const std::string &Text);

    TComponent FOwnerComponent; // the buffer fires its events only with an owner
    std::unique_ptr<TGLWorldBuffer> FBuffer;
    QImage FPicture; // the last frame, the size of the widget
    TGLQtDevice FDevice;
    TVSyncMode FVSync = vsmNoSync;
    bool FContextTried = false;
    bool FOpenGLAvailable = false;
    int FFramesDrawn = 0;
    QTimer FFrameTimer; // starts the next frame
    QTimer FPollTimer;  // looks whether the frame started is drawn
    QElapsedTimer FAskedAt; // the last frame started
    qint64 FFrameCostNs = 0; // the window's own time for the last frame
    qint64 FStartedNs = 0;   // its time to start the frame being drawn
    bool FFrameDrawing = false; // a frame is being drawn
    bool FSceneDirty = false;   // the scene changed since the last frame started
    bool FPainted = false;      // the window was painted once: frames may be drawn
    bool FPictureFresh = false; // the paint asked for shows a frame just read
    bool FErrorReported = false;
    std::string FLastError;
};

enum TGLScreenDepth { sd8bits, sd16bits, sd24bits, sd32bits };

class TGLFullScreenForm;

// Shows the scene in a borderless form of its own that covers the screen
// (the program itself makes none). Width x Height (800 x 600) at
// ScreenDepth is the least display mode it needs. The form's events are
// the viewer's On... handlers; a frame is drawn on every paint.
class TGLFullScreenViewer : public TGLNonVisualViewer {
public:
    explicit TGLFullScreenViewer(TComponent *Owner = nullptr);
    ~TGLFullScreenViewer() override;

    // True: the nearest display mode of at least Width x Height x depth is
    // chosen ("Unsupported video mode" when none is, or when the switch to
    // it fails), the screen switches to it unless it is in force, and the
    // form shows maximised with a context on it. False: closes the form.
    bool Active() const { return FForm != nullptr; }
    void SetActive(bool Value);
    void Render() override; // a frame now, when the form shows with its context
    QWidget *Form() const;
    bool DisplayModeSwitched() const { return FSwitched; }

    TGLScreenDepth ScreenDepth = sd32bits;
    bool StayOnTop = false;
    TVSyncMode VSync = vsmSync;
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    QMenu *PopupMenu = nullptr; // on a right click

    std::function<void(TGLFullScreenViewer &Sender)> OnClose, OnClick, OnDblClick;
    // False keeps the form open.
    std::function<bool(TGLFullScreenViewer &Sender)> OnCloseQuery;
    std::function<void(TGLFullScreenViewer &Sender, QKeyEvent *Event)> OnKeyDown, OnKeyUp;
    std::function<void(TGLFullScreenViewer &Sender, QChar Key)> OnKeyPress;
    std::function<void(TGLFullScreenViewer &Sender, QMouseEvent *Event)> OnMouseDown, OnMouseUp,
        OnMouseMove;
    std::function<void(TGLFullScreenViewer &Sender, QWheelEvent *Event)> OnMouseWheel;

protected:
    void BufferChanged(TObject *Sender) override; // the form repaints

private:
    friend class TGLFullScreenForm;
    void FormClosed();
    void ReleaseForm();
    TGLFullScreenForm *FForm = nullptr; // deletes itself when closed
    bool FSwitched = false;
};

} // namespace orv
