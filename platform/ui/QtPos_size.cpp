#include "platform/ui/QtPos_size.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace orv {

namespace {
// An MDI child's bounds with no room below its title bar: those of its
// minimised strip, which earlier versions kept as the window's own.
bool IsTitleBarStrip(const QWidget *Window, const TPosBounds &Bounds) {
    if (!qobject_cast<const QMdiSubWindow *>(Window))
        return false;
    const QStyle *style = Window->style();
    const int bar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, Window);
    return Bounds.Height <= bar + 2 * frame;
}
} // namespace

TQtPos_size::TQtPos_size(QWidget *Window, const std::string &ClassName, TPosBorder Border,
                         const std::string &ControlName)
    : QObject(Window), FWindow(Window), FClassName(ClassName), FBorder(Border) {
    FPos.ControlName = ControlName;
    QSize screen(1024, 768);
    if (QScreen *s = QGuiApplication::primaryScreen())
        screen = s->size();
    const TPosBounds b = FPos.Loaded(Owner(), screen.width(), screen.height());
    FShown = FWindow->isVisible();
    FWindow->installEventFilter(this);
    if (IsTitleBarStrip(FWindow, b)) {
        // Opens whole, where a window opens the first time.
    } else if (FPos.PositionStored()) {
        FWindow->setGeometry(b.Left, b.Top, b.Width, b.Height);
    } else {
        // Never placed before: its stored size, if any, and a place at its
        // first show (a top-level window over the middle of its main window).
        FWindow->resize(b.Width, b.Height);
        FCentreAtShow = FWindow->isWindow();
    }
    FLoaded = FWindow->geometry();
    FNormal = FLoaded;
}

bool TQtPos_size::eventFilter(QObject *Watched, QEvent *Event) {
    const QEvent::Type type = Event->type();
    if (Watched == FWindow && (type == QEvent::Move || type == QEvent::Resize) && !Folded())
        FNormal = FWindow->geometry();
    if (Watched == FWindow && type == QEvent::Show && !FShown) {
        FShown = true;
        if (FCentreAtShow && !FWindow->testAttribute(Qt::WA_Moved))
            CentreOnMainWindow();
    }
    return QObject::eventFilter(Watched, Event);
}

// The main window is the owner's window, else the active one; the window
// stays on its screen. A window with neither (the main window itself) keeps
// the place the window system gives it.
void TQtPos_size::CentreOnMainWindow() {
    QWidget *main = FWindow->parentWidget() ? FWindow->parentWidget()->window()
                                            : QApplication::activeWindow();
    if (!main || main == FWindow)
        return;
    QRect frame = FWindow->frameGeometry();
    frame.moveCenter(main->frameGeometry().center());
    if (QScreen *s = FWindow->screen()) {
        const QRect room = s->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), room.left(),
                                  std::max(room.left(), room.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), room.top(),
                                 std::max(room.top(), room.bottom() - frame.height() + 1)));
    }
    FWindow->move(frame.topLeft());
}

// Minimised (an MDI child's strip), maximised or full screen: its geometry
// is not the window's own.
bool TQtPos_size::Folded() const {
    return FWindow->windowState() &
           (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// A window never shown nor placed keeps the place it had: the place it was
// made at (the screen's corner) is no place the operator chose. A folded
// window keeps the place it had before it was folded, so that it opens
// whole again.
TQtPos_size::~TQtPos_size() {
    const QRect g = Folded() ? FNormal : FWindow->geometry();
    if (!FShown && g == FLoaded)
        return;
    FPos.SavePosition(Owner(), TPosBounds{g.left(), g.top(), g.width(), g.height()});
}

TPos_sizeOwner TQtPos_size::Owner() const {
    TPos_sizeOwner o;
    o.Name = FWindow->objectName().toStdString();
    o.Caption = FWindow->windowTitle().toStdString();
    o.ClassName = FClassName;
    o.Border = FBorder;
    const QRect g = FWindow->geometry();
    o.Designed = TPosBounds{g.left(), g.top(), g.width(), g.height()};
    return o;
}

} // namespace orv
