/*
 * Makes and drives the OpenGL contexts of the scene on Qt. A context either adopts a widget's own
 * context, or owns a QOpenGLContext on a QOffscreenSurface that draws into a framebuffer object.
 * Frames from an owned context are read into the target QImage when it is deactivated, either at
 * once or later, once a fence reports the commands done (TakeFrame, polled by the caller).
 * LoadQtGLEntries fills the shared entry table from whichever context becomes current, and
 * gLoadedFrom records which one, so activation reloads the table only when the current context
 * changes.
 */
#include "view3d/scene/qt/GLQtContext.h"

#include "view3d/scene/GLEntries.h"
#include "view3d/scene/PixelFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <algorithm>
#include <utility>

#include <dlfcn.h>

namespace orv {

namespace {

// The context the entry table was last filled from. PlatformActivate compares against it to skip
// reloading, and PlatformDestroyContext clears it when that context goes.
QOpenGLContext *gLoadedFrom = nullptr;

template <class F> bool Resolve(F &Slot, QOpenGLContext *Context, const char *Name)
{
    Slot = reinterpret_cast<F>(Context->getProcAddress(Name));
    return Slot != nullptr;
}

template <class F> bool ResolveGLU(F &Slot, void *Library, const char *Name)
{
    Slot = reinterpret_cast<F>(dlsym(Library, Name));
    return Slot != nullptr;
}

// Names beginning "glu" are looked up in the GLU library, all others through the context's
// getProcAddress.
bool IsGLU(const char *Name) { return Name[0] == 'g' && Name[1] == 'l' && Name[2] == 'u'; }

// The root every context of this class shares with: the application's
// global share context when it has one, else one of our own.
QOpenGLContext *ShareRoot()
{
    if (QOpenGLContext *global = QOpenGLContext::globalShareContext())
        return global;
    // Made once, on the first call that finds no global share context. If its creation fails,
    // every later call returns null and contexts are made without sharing.
    static QOpenGLContext *root = [] {
        auto *c = new QOpenGLContext;
        c->create();
        return c;
    }();
    return root->isValid() ? root : nullptr;
}

QSurfaceFormat FormatFor(const TPixelAttributes &Attributes)
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    for (const auto &[key, value] : Attributes)
        switch (key) {
        case paDoubleBuffer:
            f.setSwapBehavior(value ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
            break;
        case paStereo:
            f.setStereo(value != 0);
            break;
        case paColorBits:
            // Bits for all channels together map to bits per channel: 24 or 32 gives 8, 15 or 16
            // gives 5, anything less gives 4.
            f.setRedBufferSize(value >= 24 ? 8 : value >= 15 ? 5 : 4);
            f.setGreenBufferSize(value >= 24 ? 8 : value >= 15 ? 5 : 4);
            f.setBlueBufferSize(value >= 24 ? 8 : value >= 15 ? 5 : 4);
            break;
        case paAlphaBits:
            f.setAlphaBufferSize(value);
            break;
        case paDepthBits:
            f.setDepthBufferSize(value);
            break;
        case paStencilBits:
            f.setStencilBufferSize(value);
            break;
        case paSamples:
            f.setSamples(value);
            break;
        default:
            break;
        }
    return f;
}

} // namespace

bool LoadQtGLEntries(QOpenGLContext *Context)
{
    // Opened once per process. If it fails, glu stays null and every call returns false.
    static void *glu = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
    TGLEntryTable t;
    bool ok = Context && glu;
    if (ok) {
#define ORV_GL_LOAD(R, N, P)                                                                       \
    ok = (IsGLU(#N) ? ResolveGLU(t.N, glu, #N) : Resolve(t.N, Context, #N)) && ok;
        ORV_GL_ENTRIES(ORV_GL_LOAD)
#undef ORV_GL_LOAD
    }
    const QSurfaceFormat f = Context ? Context->format() : QSurfaceFormat();
    // Needs version 1.1 or later and every entry resolved.
    t.OpenGL11 = ok && (f.majorVersion() > 1 || (f.majorVersion() == 1 && f.minorVersion() >= 1));
    t.NVFogDistance = ok && Context->hasExtension("GL_NV_fog_distance");
    // Multitexturing is asked of the context: every OpenGL since 1.3 has it,
    // older ones may offer the extension.
    bool multi = ok && (Context->hasExtension("GL_ARB_multitexture") ||
                        f.majorVersion() > 1 || f.minorVersion() >= 3);
    // Every multitexture entry must resolve. Any missing one only turns ARBMultitexture off; it
    // never changes the return value.
    if (multi) {
#define ORV_GL_LOAD_OPTIONAL(R, N, P) multi = Resolve(t.N, Context, #N) && multi;
        ORV_GL_MULTITEXTURE_ENTRIES(ORV_GL_LOAD_OPTIONAL)
#undef ORV_GL_LOAD_OPTIONAL
    }
    t.ARBMultitexture = multi;
    // The table is installed and gLoadedFrom set even when loading failed, so the same context is
    // not retried on each activation.
    SetGLEntries(t);
    gLoadedFrom = Context;
    return ok;
}

TGLQtContext::TGLQtContext(TGLContextManager *Manager) : TGLContext(Manager) {}

TGLQtContext::~TGLQtContext()
{
    try {
        // DestroyContext can throw EGLContext, and a destructor must not let it escape.
        if (IsValid())
            DestroyContext();
    } catch (...) {
    }
}

// A widget context counts as valid while the widget is set; the widget's own context is not
// checked here.
bool TGLQtContext::IsValid() const { return FWidget || (FContext && FContext->isValid()); }

QOpenGLContext *TGLQtContext::QtContext() const
{
    return FWidget ? FWidget->context() : FContext.get();
}

void TGLQtContext::Register()
{
    // Clearing first leaves this class as the only one registered, however many viewers call
    // Register.
    TGLContextManager::ClearContextClasses();
    TGLContextManager::RegisterContextClass(
        [](TGLContextManager &M) { return std::make_unique<TGLQtContext>(&M); });
}

void TGLQtContext::PlatformCreateContext(void *DeviceContext)
{
    auto *device = static_cast<TGLQtDevice *>(DeviceContext);
    // When both are set, the widget wins and the image is ignored.
    if (!device || (!device->Widget && !device->Image))
        throw EGLContext("Context not created: no window or picture to draw on");
    if (device->Widget) {
        if (!device->Widget->context())
            throw EGLContext("Context not created: the window has no OpenGL context");
        FWidget = device->Widget;
        FAcceleration = chaHardware;
        return;
    }
    FImage = device->Image;
    CreateOwnContext(FImage->width(), FImage->height());
}

void TGLQtContext::PlatformCreateOffscreenContext(void *, int Width, int Height)
{
    CreateOwnContext(Width, Height);
}

void TGLQtContext::CreateOwnContext(int Width, int Height)
{
    TPixelFormatRequest request;
    request.ColorBits = ColorBits();
    request.AlphaBits = AlphaBits();
    request.DepthBits = DepthBits();
    request.StencilBits = StencilBits();
    request.AntiAliasing = AntiAliasing();
    request.DoubleBuffered = false; // drawn into a framebuffer object
    request.Window = false;
    auto surface = std::make_unique<QOffscreenSurface>();
    std::unique_ptr<QOpenGLContext> made;
    // Qt picks the nearest format itself; a context whose depth falls short
    // of what is asked counts as none, so the chain goes on to ask less.
    const TPixelFormatChoice choice =
        SelectExtendedFormat(request, [&](const TPixelAttributes &A) -> std::vector<int> {
            auto c = std::make_unique<QOpenGLContext>();
            c->setFormat(FormatFor(A));
            c->setShareContext(ShareRoot());
            if (!c->create())
                return {};
            int depth = 0;
            for (const auto &[key, value] : A)
                if (key == paDepthBits)
                    depth = value;
            // The attribute set without paAcceleration is taken as the last try, where any depth
            // is accepted. For example, asking 24 depth bits and getting 16 rejects the context on
            // every earlier try. A request without paDepthBits leaves depth 0, so any depth
            // passes.
            const bool last = std::none_of(A.begin(), A.end(),
                                           [](auto &p) { return p.first == paAcceleration; });
            if (!last && c->format().depthBufferSize() < depth)
                return {};
            // Returning {0} accepts this format; made keeps the context that was accepted.
            // Returning {} lets the chain go on.
            made = std::move(c);
            return {0};
        });
    if (!made)
        throw EGLContext("Context not created: no pixel format offered");
    // The surface takes the format Qt actually gave the context, not the one asked for.
    surface->setFormat(made->format());
    surface->create();
    // The framebuffer object can only be made while a context is current.
    if (!made->makeCurrent(surface.get()))
        throw EGLContext("Context activation failed: 0");
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    // A zero or negative size still gets a 1 x 1 framebuffer.
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(std::max(Width, 1), std::max(Height, 1),
                                                          fboFormat);
    made->doneCurrent();
    if (!fbo->isValid())
        throw EGLContext("Context not created: no framebuffer object");
    (void)choice;
    // Members are set only after every step has succeeded.
    FContext = std::move(made);
    FSurface = std::move(surface);
    FFrameBuffer = std::move(fbo);
    FAcceleration = chaSoftware;
}

void TGLQtContext::PlatformActivate()
{
    QOpenGLContext *context = QtContext();
    if (FWidget) {
        // An owned context is made current, its framebuffer refitted, then bound, in that order;
        // FitFrameBuffer needs the context current.
        FWidget->makeCurrent();
    } else if (!FContext->makeCurrent(FSurface.get()) || !FitFrameBuffer() ||
               !FFrameBuffer->bind()) {
        throw EGLContext("Context activation failed: 0");
    }
    if (context != gLoadedFrom)
        LoadQtGLEntries(context);
}

// A picture that changed size (a viewer's widget resized) gets a framebuffer
// of its size; the context and its display lists stay. Called current.
bool TGLQtContext::FitFrameBuffer()
{
    // An offscreen context (no picture) keeps its framebuffer at the size it was made.
    if (!FImage || FFrameBuffer->size() == FImage->size())
        return true;
    const QOpenGLFramebufferObjectFormat format = FFrameBuffer->format();
    // The new framebuffer copies the old one's format: attachments and samples stay the same.
    FFrameBuffer = std::make_unique<QOpenGLFramebufferObject>(FImage->size(), format);
    return FFrameBuffer->isValid();
}

namespace {

// The framebuffer's pixels straight into Image's own rows (32-bit pixels,
// B G R A in memory: the picture's own order on this machine), then turned
// upright: no picture made, mirrored and converted again for each frame (at
// 1024 x 768 that was a fifth of a frame's time). The pixels are read as Qt
// reads a framebuffer, premultiplied by their alpha; a frame with pixels
// not opaque (blended lines) is made opaque as Qt makes it.
void ReadInto(QImage &Image)
{
    const int width = Image.width(), height = Image.height();
    const TGLEntryTable &g = GL();
    // Alignment 4 matches rows of 32-bit pixels with no padding, which ReadsStraightInto requires.
    g.glPixelStorei(gl::PACK_ALIGNMENT, 4);
    g.glReadPixels(0, 0, width, height, gl::BGRA, gl::UNSIGNED_BYTE, Image.bits());
    uint32_t alpha = 0xFF000000u;
    // OpenGL rows run bottom-up, so rows are swapped from both ends while every pixel's alpha is
    // ANDed in. With height 5, rows 0 and 4, then 1 and 3, are swapped; row 2 is checked below.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        auto *a = reinterpret_cast<uint32_t *>(Image.scanLine(top));
        auto *b = reinterpret_cast<uint32_t *>(Image.scanLine(bottom));
        for (int x = 0; x < width; ++x) {
            alpha &= a[x] & b[x];
            std::swap(a[x], b[x]);
        }
    }
    if (height % 2 == 1) {
        const auto *middle = reinterpret_cast<const uint32_t *>(Image.constScanLine(height / 2));
        for (int x = 0; x < width; ++x)
            alpha &= middle[x];
    }
    // All alpha bits still set means every pixel was opaque, so the picture stands as read.
    if ((alpha & 0xFF000000u) == 0xFF000000u)
        return;
    // The same bytes are relabelled as premultiplied ARGB, then converted to RGB32, which gives
    // opaque pixels.
    Image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    Image.convertTo(QImage::Format_RGB32);
}

bool ReadsStraightInto(const QImage &Image, const QOpenGLFramebufferObject &Frame)
{
    // Otherwise (another format, size, row padding, or a multisampled framebuffer) ReadFrame takes
    // the slower toImage path.
    return Image.format() == QImage::Format_RGB32 && Image.size() == Frame.size() &&
           Image.bytesPerLine() == Image.width() * 4 && Frame.format().samples() == 0;
}

} // namespace

namespace {

// Passed to glFenceSync and glClientWaitSync, and compared with glClientWaitSync's result.
constexpr unsigned SyncGpuCommandsComplete = 0x9117, SyncFlushCommandsBit = 0x1,
                   TimeoutExpired = 0x911B, WaitFailed = 0x911D;

} // namespace

void TGLQtContext::ReadFrame()
{
    if (ReadsStraightInto(*FImage, *FFrameBuffer)) {
        ReadInto(*FImage);
    } else {
        // toImage(true) returns the image upright. The result is converted to the picture's format
        // and replaces it.
        GL().glFinish();
        *FImage = FFrameBuffer->toImage(true).convertToFormat(FImage->format());
    }
}

// Fences (OpenGL 3.2, or ARB_sync) tell when the commands before them are
// carried out; called current.
bool TGLQtContext::ResolveFences()
{
    // The three pointers are looked up once per context and kept.
    if (!FFenceSync) {
        FFenceSync = reinterpret_cast<TFenceSync>(FContext->getProcAddress("glFenceSync"));
        FClientWaitSync =
            reinterpret_cast<TClientWaitSync>(FContext->getProcAddress("glClientWaitSync"));
        FDeleteSync = reinterpret_cast<TDeleteSync>(FContext->getProcAddress("glDeleteSync"));
    }
    const QSurfaceFormat f = FContext->format();
    // Fences come with OpenGL 3.2 or later, or with GL_ARB_sync.
    const bool core = f.majorVersion() > 3 || (f.majorVersion() == 3 && f.minorVersion() >= 2);
    return FFenceSync && FClientWaitSync && FDeleteSync &&
           (core || FContext->hasExtension("GL_ARB_sync"));
}

void TGLQtContext::PlatformDeactivate()
{
    // A widget's context stays current: Qt composes the frame after paintGL.
    if (FWidget)
        return;
    // The flag is cleared here, so a deferral covers only this one deactivation.
    const bool defer = std::exchange(FDeferRead, false);
    // While TakeFrame or DropFrame hold their own activation, FTaking stops this deactivation from
    // reading or fencing again.
    if (FImage && FFrameBuffer && !FTaking) {
        if (FFence) { // a frame left before is overdrawn by this one
            FDeleteSync(FFence);
            FFence = nullptr;
        }
        if (defer && ResolveFences()) {
            FFence = FFenceSync(SyncGpuCommandsComplete, 0);
            GL().glFlush(); // the renderer starts on the frame now
        }
        // Not deferred, or no fences available: the frame is read now.
        if (!FFence)
            ReadFrame();
    }
    FFrameBuffer->release();
    FContext->doneCurrent();
}

void TGLQtContext::DropFrame()
{
    if (!FFence)
        return;
    // Set around the activation so its deactivation neither reads nor makes a new fence.
    FTaking = true;
    {
        TGLActivation active(*this);
        FDeleteSync(FFence);
        FFence = nullptr;
    }
    FTaking = false;
}

bool TGLQtContext::TakeFrame(bool Wait)
{
    if (!FFence)
        return true;
    FTaking = true;
    // Clears FTaking on every return and on an exception.
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } done{FTaking};
    TGLActivation active(*this);
    // Waiting flushes and allows the longest timeout; otherwise a timeout of 0 only polls.
    const unsigned status =
        FClientWaitSync(FFence, Wait ? SyncFlushCommandsBit : 0, Wait ? ~0ull : 0);
    // Still being drawn: the fence is kept for the next call.
    if (status == TimeoutExpired)
        return false;
    FDeleteSync(FFence);
    FFence = nullptr;
    // A failed wait deletes the fence without reading the frame.
    if (status != WaitFailed && FImage && FFrameBuffer)
        ReadFrame();
    return true;
}

void TGLQtContext::PlatformShareLists(TGLContext &Other)
{
    // Qt joins share groups only at creation: the bookkeeping is the caller's.
}

void TGLQtContext::PlatformDestroyContext()
{
    // The widget's context belongs to the widget, so it is only forgotten here.
    if (FWidget) {
        FWidget = nullptr;
        return;
    }
    // The fence and framebuffer are deleted while their context is current.
    if (FContext && FSurface && FContext->makeCurrent(FSurface.get())) {
        if (FFence)
            FDeleteSync(FFence);
        FFence = nullptr;
        FFrameBuffer.reset();
        FContext->doneCurrent();
    }
    FFrameBuffer.reset();
    if (gLoadedFrom == FContext.get())
        gLoadedFrom = nullptr;
    FContext.reset();
    FSurface.reset();
    FImage = nullptr;
}

// A size below 1 becomes 1.
TGLQtBitmap::TGLQtBitmap(int Width, int Height, int Dpi)
    : Image(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32), FDpi(Dpi)
{
    Image.fill(Qt::black);
    // PlatformCreateContext reaches this object's Image through DeviceContext().
    FDevice.Image = &Image;
}

} // namespace orv
