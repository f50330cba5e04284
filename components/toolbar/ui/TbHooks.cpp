/*
 * Turns application-wide Qt events into hook events for hook clients. Installing or removing any
 * of the three hook types switches one event filter on `qApp`, and that filter runs only while at
 * least one type is installed. Application activation and top-level window moves, sizes, shows,
 * hides, state changes and activation go out under the window-procedure hook. Window surface
 * teardown goes out under the CBT hook, and mouse moves under the get-message hook.
 */
#include "components/toolbar/ui/TbHooks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

namespace orv {

namespace {

// Finds the top-level widget whose native window is this object; returns null for anything that is
// not a `QWindow`, or when no top-level widget owns it.
QWidget *WidgetOfWindow(QObject *Object)
{
    auto *window = qobject_cast<QWindow *>(Object);
    if (!window)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// A window moved, sized, shown, hidden, minimised, or activated (it comes
// to the top; the application's active window is known by then, so a
// floating window restored before its form was active shows with it).
bool IsWindowPosEvent(QEvent::Type T)
{
    return T == QEvent::Move || T == QEvent::Resize || T == QEvent::Show || T == QEvent::Hide ||
           T == QEvent::WindowStateChange || T == QEvent::ActivationChange;
}

} // namespace

void TQtHookBackend::InstallHook(THookType Type)
{
    FInstalled[Type] = true;
    UpdateFilter();
}

void TQtHookBackend::RemoveHook(THookType Type)
{
    FInstalled[Type] = false;
    UpdateFilter();
}

bool TQtHookBackend::HasActiveWindow() const { return QApplication::activeWindow() != nullptr; }

void TQtHookBackend::UpdateFilter()
{
    const bool want = FInstalled[0] || FInstalled[1] || FInstalled[2];
    // The filter is switched only when the wanted state changes; with no application object
    // nothing is recorded, so a later call tries again.
    if (want == FFiltering || !qApp)
        return;
    FFiltering = want;
    if (want)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TQtHookBackend::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (FInstalled[htCallWndProc] && type == QEvent::ApplicationStateChange && Watched == qApp) {
        auto *e = static_cast<QApplicationStateChangeEvent *>(Event);
        CallHookClients(hkActivateApp, nullptr, e->applicationState() == Qt::ApplicationActive, 0);
    } else if (FInstalled[htCallWndProc] && IsWindowPosEvent(type) && Watched->isWidgetType() &&
               static_cast<QWidget *>(Watched)->isWindow()) {
        CallHookClients(hkWindowPosChanged, Watched, 0, 0);
    } else if (FInstalled[htCBT] && type == QEvent::PlatformSurface &&
               static_cast<QPlatformSurfaceEvent *>(Event)->surfaceEventType() ==
                   QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        if (QWidget *w = WidgetOfWindow(Watched))
            CallHookClients(hkDestroyWindow, w, 0, 0);
    } else if (FInstalled[htGetMessage] && type == QEvent::MouseMove && Watched->isWidgetType()) {
        auto *e = static_cast<QMouseEvent *>(Event);
        const QPoint g = e->globalPosition().toPoint();
        // The global point is packed as y in the high 16 bits and x in the low 16, so (300, 200)
        // becomes (200 << 16) | 300.
        CallHookClients(hkMouseMove, Watched, intptr_t(e->buttons()),
                        intptr_t((uint32_t(g.y()) << 16) | (uint32_t(g.x()) & 0xFFFF)));
    }
    return false; // the event always goes on
}

void EnsureQtHookBackend()
{
    // One backend is made lazily and kept for the program's life; if some backend is already set,
    // this one is not put in its place.
    static TQtHookBackend *backend = nullptr;
    if (HookBackend())
        return;
    if (!backend)
        backend = new TQtHookBackend;
    SetHookBackend(backend);
}

} // namespace orv
