/*
 * Toolbar speed buttons and flat line edits drawn in a classic style. All buttons share one
 * hot-tracking timer and one hook client, and at most one button, GTracked, is tracked at a time;
 * it is told the pointer left by a timer tick, a mouse-move hook event or the application being
 * deactivated. Mouse press, move and release set the draw state, and Click then toggles the group,
 * ends a modal dialog, fires OnClick and opens the drop-down menu, restoring the look in a scope
 * guard. The last button destroyed frees the shared timer and dither brush. TFlatEdit draws rings
 * around a frameless QLineEdit according to focus and hover.
 */
#include "components/toolbar/ui/TbCtls.h"

#include "components/toolbar/TbGlyphImage.h"
#include "components/toolbar/TbGlyphLayout.h"
#include "components/toolbar/ui/TbHooks.h"
#include "components/toolbar/ui/TbPaint.h"
#include "platform/EventLoop.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace orv {

namespace {

// Hot tracking is checked this often (ms) while a button is tracked.
constexpr int TrackingIntervalMs = 125;
// Width of the separate arrow part of a DropdownCombo button.
constexpr int ComboArrowWidth = 11;

// The one button being hot-tracked, or null. It is cleared by EndTracking, including when that
// button is destroyed or disabled.
TToolbarButton *GTracked = nullptr;
// Made by the first button's constructor and reset when the last button goes; StartTracking sets
// its handler.
std::unique_ptr<TTimer> GTrackingTimer;
// Count of live buttons; at zero the shared timer and dither brush are dropped.
int GButtonCount = 0;
// Empty by default, so ToolbarCursorPos falls back to QCursor::pos.
TCursorPosFunc GCursorPos;
TMenuPopupFunc GMenuPopup;

// While a drop-down menu is open: a press that closes it over the button
// that opened it is not replayed, so that press does not reopen the menu.
class TNoReplayFilter : public QObject {
public:
    TNoReplayFilter(QMenu *Menu, QWidget *Button) : FMenu(Menu), FButton(Button) {}

protected:
    // Every event passes on (false is returned). A press only decides whether the menu replays it
    // after closing: not when the press lands on the button that opened the menu.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        const QEvent::Type t = Event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            const QPoint g = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint();
            FMenu->setAttribute(Qt::WA_NoMouseReplay, QApplication::widgetAt(g) == FButton);
        }
        return false;
    }

private:
    QMenu *FMenu;
    QWidget *FButton;
};

// With a popup function set, it alone handles the menu. Otherwise a right-aligned menu is moved
// left by its hint width so its right edge sits at At. exec blocks until the menu closes; the
// stack filter must be removed before it goes out of scope, and the attribute is reset so the next
// exec starts clean.
void RunMenu(QMenu *Menu, QPoint At, bool RightAligned, QWidget *Button)
{
    if (GMenuPopup) {
        GMenuPopup(Menu, At, RightAligned);
        return;
    }
    if (RightAligned)
        At.rx() -= Menu->sizeHint().width();
    TNoReplayFilter filter(Menu, Button);
    Menu->installEventFilter(&filter);
    Menu->exec(At);
    Menu->removeEventFilter(&filter);
    Menu->setAttribute(Qt::WA_NoMouseReplay, false);
}

// Only stops tracking; the button's hot state is not reset here.
void EndTracking()
{
    GTracked = nullptr;
    if (GTrackingTimer)
        GTrackingTimer->SetEnabled(false);
}

// A downward triangle of three rows: X+4 to X+8 at Y, X+5 to X+7 at Y+1, and X+6 at Y+2.
void DrawArrow(QPainter &P, int X, int Y, QColor Colour)
{
    P.setPen(Colour);
    P.drawLine(X + 4, Y, X + 8, Y);
    P.drawLine(X + 5, Y + 1, X + 7, Y + 1);
    P.drawPoint(X + 6, Y + 2);
}

// The drop-down arrow: the font colour, or embossed when disabled.
void DrawDropdownArrow(QPainter &P, int X, int Y, bool Enabled, QColor FontColour)
{
    if (Enabled) {
        DrawArrow(P, X, Y, FontColour);
        return;
    }
    // The highlight copy, one pixel down and right, is drawn first so the shadow copy overlays it.
    DrawArrow(P, X + 1, Y + 1, SysColor(SysColors().BtnHighlight));
    DrawArrow(P, X, Y, SysColor(SysColors().BtnShadow));
}

// Side of the dock the button's tool window sits in, -1 when none.
int DockSideOf(const QWidget *Button)
{
    // The button's parent is taken as the bar and the bar's parent as the dock. A missing dock or
    // an invalid "DockPosition" property gives -1.
    const QWidget *bar = Button->parentWidget();
    const QWidget *dock = bar ? bar->parentWidget() : nullptr;
    if (!dock)
        return -1;
    QVariant v = dock->property("DockPosition");
    return v.isValid() ? v.toInt() : -1;
}

} // namespace

void SetToolbarCursorPos(TCursorPosFunc Func) { GCursorPos = std::move(Func); }

QPoint ToolbarCursorPos() { return GCursorPos ? GCursorPos() : QCursor::pos(); }

void SetToolbarMenuPopup(TMenuPopupFunc Func) { GMenuPopup = std::move(Func); }

// ------------------------------------------------------------ TToolbarButton

TToolbarButton::TToolbarButton(QWidget *Parent) : QWidget(Parent), FColor(SysColors().BtnFace)
{
    EnsureQtHookBackend();
    // Later buttons reuse the timer made by the first one.
    if (!GTrackingTimer) {
        GTrackingTimer = std::make_unique<TTimer>();
        GTrackingTimer->SetInterval(TrackingIntervalMs);
    }
    // The static HookProc receives application activation and mouse moves for all buttons.
    AddHookClient(HookProc, {hkActivateApp, hkMouseMove}, false);
    resize(23, 22);
    setMouseTracking(true);
    FGlyph = std::make_unique<TButtonGlyph>();
    FGlyph->OnChange = [this] { Redraw(true); };
    UpdateOpaqueStyle();
    ++GButtonCount;
    if (Parent)
        show(); // a control is visible unless hidden
}

TToolbarButton::~TToolbarButton()
{
    // Set first so that Click's cleanup, if it is still running, skips the redraw and re-tracking.
    FDestroying = true;
    if (GTracked == this)
        EndTracking();
    FGlyph.reset();
    RemoveHookClient(HookProc);
    FRepeatTimer.reset();
    // A button made after this makes a fresh timer in its constructor.
    if (--GButtonCount == 0) {
        DropDitherBrush();
        GTrackingTimer.reset();
    }
}

TToolbarButton *TToolbarButton::TrackedButton() { return GTracked; }

int TToolbarButton::ButtonCount() { return GButtonCount; }

// ---- property writers

void TToolbarButton::SetAlignment(Qt::Alignment Value)
{
    if (Value != FAlignment) {
        FAlignment = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TToolbarButton::SetCaption(const QString &Value)
{
    FCaption = Value;
    Redraw(true);
}

void TToolbarButton::SetColor(uint32_t Rgb)
{
    FColor = Rgb;
    Redraw(true);
}

void TToolbarButton::SetDisplayMode(TButtonDisplayMode Value)
{
    if (Value != FDisplayMode) {
        FDisplayMode = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetDown(bool Value)
{
    // A button outside any group (index 0) is never down.
    if (FGroupIndex == 0)
        Value = false;
    // A down button in a group without AllowAllUp cannot be raised here; only UpdateExclusive
    // raises it, when another member goes down.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    // The disabled state outranks down or up.
    FState = !isEnabled() ? bsDisabled : (Value ? bsHeldDown : bsUp);
    Redraw(true);
    // Only going down raises the other group members.
    if (Value)
        UpdateExclusive();
}

void TToolbarButton::SetDropdownArrow(bool Value)
{
    if (Value != FDropdownArrow) {
        FDropdownArrow = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetDropdownCombo(bool Value)
{
    if (Value == FDropdownCombo)
        return;
    FDropdownCombo = Value;
    // The width grows or shrinks by the arrow part and never drops below 1: width 8 shrinks to 1,
    // not -3.
    resize(Value ? width() + ComboArrowWidth : std::max(1, width() - ComboArrowWidth), height());
    Redraw(true);
}

void TToolbarButton::SetDropdownMenu(QMenu *Menu)
{
    FDropdownMenu = Menu;
    if (Menu)
        connect(Menu, &QObject::destroyed, this, [this, Menu] {
            if (FDropdownMenu == Menu)
                FDropdownMenu = nullptr;
        });
    if (FDropdownArrow)
        Redraw(true);
}

void TToolbarButton::SetFlat(bool Value)
{
    FFlat = Value;
    UpdateOpaqueStyle();
    Redraw(true);
}

const TBitmap32 &TToolbarButton::Glyph() const { return FGlyph->Glyph(); }

void TToolbarButton::SetGlyph(const TBitmap32 &Strip)
{
    FGlyph->SetGlyph(Strip);
    Redraw(true);
}

void TToolbarButton::SetGlyphMask(const TBitmap32 &Mask)
{
    FGlyph->SetGlyphMask(Mask);
    Redraw(true);
}

void TToolbarButton::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    UpdateExclusive();
}

int TToolbarButton::ImageIndex() const { return FGlyph->ImageIndex(); }

void TToolbarButton::SetImageIndex(int Value) { FGlyph->SetImageIndex(Value); }

TImageList *TToolbarButton::Images() const { return FGlyph->Images(); }

void TToolbarButton::SetImages(TImageList *List) { FGlyph->SetImages(List); }

void TToolbarButton::SetLayout(TButtonLayout Value)
{
    if (Value != FLayout) {
        FLayout = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetMargin(int Value)
{
    // Values from -1 up are taken; anything lower is ignored.
    if (Value >= -1 && Value != FMargin) {
        FMargin = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetNoBorder(bool Value)
{
    FNoBorder = Value;
    update();
}

int TToolbarButton::NumGlyphs() const { return FGlyph->NumGlyphs(); }

void TToolbarButton::SetNumGlyphs(int Value)
{
    const int old = FGlyph->NumGlyphs();
    // The count is passed through ClampNumGlyphs, and a repaint happens only if the stored count
    // changed.
    FGlyph->SetNumGlyphs(ClampNumGlyphs(Value));
    if (FGlyph->NumGlyphs() != old)
        Redraw(true);
}

bool TToolbarButton::OldDisabledStyle() const { return FGlyph->OldDisabledStyle(); }

void TToolbarButton::SetOldDisabledStyle(bool Value)
{
    FGlyph->SetOldDisabledStyle(Value);
    Redraw(true);
}

void TToolbarButton::SetOpaque(bool Value)
{
    FOpaque = Value;
    UpdateOpaqueStyle();
    Redraw(true);
}

void TToolbarButton::SetSpacing(int Value)
{
    if (Value != FSpacing) {
        FSpacing = Value;
        Redraw(true);
    }
}

void TToolbarButton::SetWordWrap(bool Value)
{
    if (Value != FWordWrap) {
        FWordWrap = Value;
        Redraw(true);
    }
}

void TToolbarButton::UpdateOpaqueStyle()
{
    // An opaque or raised button paints every pixel itself; a flat
    // transparent one lets its parent show through.
    setAttribute(Qt::WA_OpaquePaintEvent, FOpaque || !FFlat);
}

// The flag is ignored; every call schedules a repaint.
void TToolbarButton::Redraw(bool) { update(); }

// ---- groups

void TToolbarButton::UpdateExclusive()
{
    // A group is the direct children of the same parent with the same non-zero index.
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (TToolbarButton *other :
         parentWidget()->findChildren<TToolbarButton *>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->FGroupIndex != FGroupIndex)
            continue;
        // Others are raised only while this button is down. AllowAllUp is copied to every member
        // on each call, so the group shares one setting.
        if (FDown && other->FDown) {
            other->FDown = false;
            other->FState = bsUp;
            other->Redraw(true);
        }
        other->FAllowAllUp = FAllowAllUp;
    }
}

// ---- hot tracking

bool TToolbarButton::PointerIsOver() const
{
    // Over means the topmost widget under the cursor is this button itself; a child or an
    // overlapping window counts as not over.
    return QApplication::widgetAt(ToolbarCursorPos()) == this;
}

TButtonDrawState TToolbarButton::UpState() const
{
    return (FDown && FGroupIndex != 0) ? bsHeldDown : bsUp;
}

void TToolbarButton::PointerEntered()
{
    // FMouseOver keeps a repeated enter from firing OnMouseEnter twice.
    if (!isEnabled() || FMouseOver)
        return;
    FMouseOver = true;
    if (FState == bsUp)
        FState = bsHot;
    if (FFlat || NumGlyphs() == 5)
        Redraw(FDown || NumGlyphs() == 5);
    Fire(OnMouseEnter, this);
}

void TToolbarButton::PointerLeft()
{
    // While pressed, leaving changes nothing, so MouseMove can show the pressed look again when
    // the pointer drags back in.
    if (!isEnabled() || !FMouseOver || FMousePressed)
        return;
    FMouseOver = false;
    if (GTracked == this)
        EndTracking();
    const TButtonDrawState old = FState;
    // Pressed reverts only outside a click; Click sets FClicking, so its own PointerLeft keeps the
    // pressed look until its guard runs.
    if (FState == bsHot || (FState == bsPressed && !FClicking))
        FState = UpState();
    if (FFlat || NumGlyphs() == 5 || (FState != old && old != bsHot))
        Redraw(true);
    Fire(OnMouseExit, this);
}

// After a click (which ends the tracking) the pointer may still be over
// the button: it is tracked again, so that its hot look goes when the
// pointer does and is not taken for a pressed button.
void TToolbarButton::RefreshHotState()
{
    if (!isEnabled())
        return;
    const bool over = PointerIsOver();
    // FMouseOver is set opposite to the truth so that the PointerLeft or PointerEntered below,
    // which return early when nothing changed, always run.
    FMouseOver = !over;
    if (!over) {
        PointerLeft();
        return;
    }
    PointerEntered();
    // Another tracked button is told it was left before this one takes the timer.
    if (GTracked != this) {
        if (GTracked)
            GTracked->PointerLeft();
        StartTracking();
    }
}

// The button is the one the shared timer and the mouse hook watch.
void TToolbarButton::StartTracking()
{
    GTracked = this;
    // The same static handler serves whichever button is tracked.
    GTrackingTimer->OnTimer = &TToolbarButton::TrackingTimerTick;
    GTrackingTimer->SetEnabled(true);
}

void TToolbarButton::TrackingTimerTick()
{
    if (GTracked && !GTracked->PointerIsOver())
        GTracked->PointerLeft();
}

void TToolbarButton::HookProc(THookEvent Kind, void *, intptr_t WParam, intptr_t)
{
    if (!GTracked)
        return;
    // A WParam of zero on application activation is taken as deactivation; a button that shows its
    // border when inactive keeps its hot look.
    if (Kind == hkActivateApp && WParam == 0 && !GTracked->FShowBorderWhenInactive)
        GTracked->PointerLeft();
    else if (Kind == hkMouseMove && !GTracked->PointerIsOver())
        GTracked->PointerLeft();
}

// ---- mouse

bool TToolbarButton::InPressArea(int X, int Y) const
{
    int w = width();
    // For a combo with a menu the arrow part is excluded: a width of 34 gives a press area of x 0
    // to 22.
    if (FDropdownCombo && HasDropdownMenu())
        w -= ComboArrowWidth;
    return X >= 0 && Y >= 0 && X < w && Y < height();
}

void TToolbarButton::mousePressEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y());
}

void TToolbarButton::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    MouseMove(Event->modifiers(), p.x(), p.y());
}

void TToolbarButton::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    MouseUp(Event->button(), Event->modifiers(), p.x(), p.y());
}

void TToolbarButton::mouseDoubleClickEvent(QMouseEvent *Event)
{
    mousePressEvent(Event);
    // A double click acts as another press; OnDblClick fires only if the button ends up down.
    if (FDown)
        Fire(OnDblClick, this);
}

void TToolbarButton::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const bool left = Button == Qt::LeftButton && isEnabled();
    // Any enabled press, even a right one, makes the button hot.
    if (isEnabled())
        PointerEntered();
    if (left) {
        // A combo opens its menu only from its right 11 pixels: with width 34, X of 23 or more.
        FShowsDropdown = HasDropdownMenu() && (!FDropdownCombo || X >= width() - ComboArrowWidth);
        if (!FDown) {
            FState = bsPressed;
            Redraw(true);
        } else if (FAllowAllUp) {
            Redraw(true);
        }
        // A press that opens the menu does not set FMousePressed, so its release does not click a
        // second time.
        if (!FShowsDropdown)
            FMousePressed = true;
    }
    Fire(OnMouseDown, this, Button, Shift, X, Y);
    if (!left)
        return;
    // The guard clears FShowsDropdown on every return from here on, including after the menu's
    // exec returns.
    struct TClearDropdown {
        bool &Flag;
        ~TClearDropdown() { Flag = false; }
    } clear{FShowsDropdown};
    if (FShowsDropdown) {
        Click();
    } else if (FRepeating) {
        Click();
        if (!FRepeatTimer) {
            FRepeatTimer = std::make_unique<TTimer>();
            FRepeatTimer->OnTimer = [this] { RepeatTimerTick(); };
        }
        FRepeatTimer->SetInterval(FRepeatDelay);
        FRepeatTimer->SetEnabled(true);
    }
}

void TToolbarButton::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FMousePressed) {
        const bool inside = InPressArea(X, Y);
        // Dragging back inside turns the repeat timer on again after RepeatTimerTick stopped it
        // outside.
        if (inside && FRepeatTimer)
            FRepeatTimer->SetEnabled(true);
        const TButtonDrawState s = FDown ? bsHeldDown : (inside ? bsPressed : bsUp);
        if (s != FState) {
            FState = s;
            Redraw(true);
        }
    }
    Fire(OnMouseMove, this, Shift, X, Y);
    // Tracking changes only when this button is not already tracked and the pointer is over it.
    if (GTracked == this || !PointerIsOver())
        return;
    if (GTracked)
        GTracked->PointerLeft();
    // Unless the button shows its border when inactive, tracking starts only while the application
    // has an active window.
    if (FShowBorderWhenInactive || AppHasActiveWindow()) {
        StartTracking();
        PointerEntered();
    }
}

void TToolbarButton::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    FreeRepeatTimer();
    if (Button == Qt::RightButton && isEnabled()) {
        FMousePressed = false;
        PointerLeft();
    }
    Fire(OnMouseUp, this, Button, Shift, X, Y);
    // A release with no press begun here, such as one after a drop-down press or a right button,
    // does not click.
    if (Button != Qt::LeftButton || !FMousePressed)
        return;
    FMousePressed = false;
    // A repeating button already clicked on the press and on timer ticks, so its release does not
    // click.
    if (InPressArea(X, Y) && !FRepeating)
        Click();
    else
        PointerLeft();
}

void TToolbarButton::RepeatTimerTick()
{
    FRepeatTimer->SetInterval(FRepeatInterval);
    const QPoint p = mapFromGlobal(ToolbarCursorPos());
    // Outside the press area the timer is only disabled, not freed, so MouseMove can resume it.
    if (FRepeating && FMousePressed && InPressArea(p.x(), p.y()))
        Click();
    else
        FRepeatTimer->SetEnabled(false);
}

void TToolbarButton::FreeRepeatTimer() { FRepeatTimer.reset(); }

void TToolbarButton::CancelMode()
{
    FreeRepeatTimer();
    if (FMousePressed) {
        FMousePressed = false;
        PointerLeft();
    }
}

// ---- click

void TToolbarButton::Click()
{
    // Repeat clicks fire OnClick alone, without state changes or the cleanup guard.
    if (FRepeating && !FShowsDropdown) {
        Fire(OnClick, this);
        return;
    }
    FClicking = true;
    // The guard runs on every return below, including after the drop-down menu closes, and
    // re-tracks the pointer if it is still over.
    struct TFinally {
        TToolbarButton *B;
        ~TFinally()
        {
            B->FClicking = false;
            if (B->FState == bsPressed)
                B->FState = bsUp;
            if (!B->FDestroying) {
                B->Redraw(true);
                B->RefreshHotState();
            }
        }
    } finally{this};
    if (FGroupIndex != 0)
        SetDown(!FDown);
    if (FState == bsUp || FState == bsHot) {
        FState = bsPressed;
        Redraw(true);
    }
    // Leaves hot tracking; FClicking keeps the pressed look through it.
    PointerLeft();
    // A button without a menu, or a combo pressed on its main part, ends the dialog with the modal
    // result before OnClick fires.
    if (!HasDropdownMenu() || (FDropdownCombo && !FShowsDropdown)) {
        auto *dialog = qobject_cast<QDialog *>(window());
        if (dialog && FModalResult != 0)
            dialog->done(FModalResult);
        Fire(OnClick, this);
        return;
    }
    // A plain menu button fires OnClick and then opens the menu; a combo opening its arrow part
    // does not fire OnClick.
    if (!FDropdownCombo)
        Fire(OnClick, this);
    OpenDropdown();
}

void TToolbarButton::OpenDropdown()
{
    // The grab is released so the menu receives the mouse.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // By default the menu opens below the button's bottom-left corner; in a left dock it opens
    // right of the top edge, and in a right dock it ends at the top-left corner.
    QPoint at = mapToGlobal(QPoint(0, height()));
    bool rightAligned = false;
    const int side = DockSideOf(this);
    if (side == dpLeft) {
        at = mapToGlobal(QPoint(width(), 0));
    } else if (side == dpRight) {
        at = mapToGlobal(QPoint(0, 0));
        rightAligned = true;
    }
    RunMenu(FDropdownMenu, at, rightAligned, this);
}

// ---- keyboard

bool TToolbarButton::DialogKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool enter = (Key == Qt::Key_Return || Key == Qt::Key_Enter) && FDefault;
    const bool escape = Key == Qt::Key_Escape && FCancel;
    const bool parentCanFocus =
        parentWidget() && parentWidget()->isEnabled() && parentWidget()->isVisible();
    // Any modifier, a key that is not Enter for a default button or Escape for a cancel button, or
    // a hidden or disabled button or parent declines the key.
    if (Shift != Qt::NoModifier || !(enter || escape) || !parentCanFocus || !isEnabled() ||
        !isVisible())
        return false;
    Click();
    return true;
}

bool TToolbarButton::DialogChar(QChar Char)
{
    // Only the first '&' counts: caption "&Open" matches 'o' or 'O'.
    const int amp = FCaption.indexOf('&');
    const bool isAccel =
        amp >= 0 && amp + 1 < FCaption.size() && FCaption.at(amp + 1).toUpper() == Char.toUpper();
    const bool parentCanFocus =
        parentWidget() && parentWidget()->isEnabled() && parentWidget()->isVisible();
    // A glyph-only button shows no caption, so its accelerator is declined.
    if (!isAccel || !parentCanFocus || !isEnabled() || !isVisible() || FDisplayMode == dmGlyphOnly)
        return false;
    Click();
    return true;
}

// ---- notifications

void TToolbarButton::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::EnabledChange)
        EnabledChanged();
    else if (Event->type() == QEvent::FontChange)
        Redraw(true);
    QWidget::changeEvent(Event);
}

void TToolbarButton::EnabledChanged()
{
    if (!isEnabled()) {
        FState = bsDisabled;
        FMouseOver = false;
        FMousePressed = false;
        if (GTracked == this)
            EndTracking();
        // FMousePressed is already false, so CancelMode only frees the repeat timer.
        CancelMode();
    } else if (FState == bsDisabled) {
        // Re-enabling returns to held-down or up according to FDown and the group.
        FState = UpState();
    }
    Redraw(true);
}

void TToolbarButton::SysColorChange()
{
    DropDitherBrush();
    FGlyph->Invalidate();
    FGlyph->StateImage(FState);
    Redraw(true);
}

// ---- painting

void TToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Paint(p);
}

void TToolbarButton::Paint(QPainter &P)
{
    // Flat transparent buttons skip the fill so the parent shows through, matching
    // UpdateOpaqueStyle.
    if (FOpaque || !FFlat)
        P.fillRect(rect(), SysColor(FColor));
    P.setFont(font());
    const bool pushed = Pushed();
    const bool combo = FDropdownCombo && HasDropdownMenu();
    // A border shows when pushed, when raised, or when a flat button is hovered while enabled;
    // FNoBorder suppresses it.
    const bool border = !FNoBorder && (pushed || !FFlat || (FMouseOver && FState != bsDisabled));
    QRect main = rect();
    if (combo)
        main.setWidth(width() - ComboArrowWidth);
    if (border) {
        const TEdgeKind up = FFlat ? ekRaisedInner : ekRaised;
        const TEdgeKind down = FFlat ? ekSunkenOuter : ekSunken;
        // The arrow part's edge is two pixels narrower than its 11-pixel strip.
        if (combo)
            DrawEdge(P, QRect(width() - ComboArrowWidth, 0, ComboArrowWidth - 2, height()),
                     pushed && FShowsDropdown ? down : up);
        DrawEdge(P, main, pushed && !FShowsDropdown ? down : up);
    }
    QRect content = main;
    if (!FNoBorder)
        content.adjust(FFlat ? 1 : 2, FFlat ? 1 : 2, FFlat ? -1 : -2, FFlat ? -1 : -2);
    // Pushed content shifts one pixel down and right, except when the press opened the menu.
    const QPoint offset = pushed && !FShowsDropdown ? QPoint(1, 1) : QPoint(0, 0);
    // Held-down buttons get the dither fill, except flat ones under the pointer.
    if (FState == bsHeldDown && (!FFlat || !FMouseOver))
        P.fillRect(content, DitherBrush());
    DrawContent(P, content, offset);
    // With width 34 the arrow spans x 25 to 29, inside the strip from x 23.
    if (combo)
        DrawDropdownArrow(P, width() - 13, height() / 2 - 1, isEnabled(),
                          palette().color(QPalette::ButtonText));
}

void TToolbarButton::DrawContent(QPainter &P, const QRect &Content, QPoint Offset)
{
    // Only a non-combo button puts its arrow into the glyph layout.
    const bool arrow = FDropdownArrow && !FDropdownCombo && HasDropdownMenu();
    TGlyphLayoutInput in;
    in.Client = FromQRect(Content);
    in.GlyphSize = FGlyph->ImageSize();
    in.ShowGlyph = FDisplayMode != dmTextOnly;
    in.ShowText = FDisplayMode != dmGlyphOnly;
    in.HasCaption = !FCaption.isEmpty();
    in.ShowArrow = arrow;
    in.Layout = FLayout;
    in.Margin = FMargin;
    in.Spacing = FSpacing;
    in.WordWrap = FWordWrap;
    in.Offset = {Offset.x(), Offset.y()};
    const int textFlags =
        Qt::TextShowMnemonic | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QFontMetrics fm(font());
    // Text is measured at width W, at least 1, inside a tall box so its height is not clipped.
    const TGlyphLayoutResult r = CalcButtonLayout(in, [&](int W, bool) {
        const QRect b = fm.boundingRect(QRect(0, 0, std::max(W, 1), 10000), textFlags, FCaption);
        return TSize{b.width(), b.height()};
    });
    if (r.GlyphSize.Width > 0)
        if (const TBitmap32 *image = FGlyph->StateImage(FState))
            P.drawImage(QPoint(r.GlyphPos.X, r.GlyphPos.Y), ToQImage(*image));
    if (in.ShowText && in.HasCaption) {
        const int flags = textFlags | Qt::AlignVCenter | (FAlignment & Qt::AlignHorizontal_Mask);
        const QRect tr = ToQRect(r.TextRect);
        // Disabled text is drawn twice: highlight one pixel down and right, then shadow over it.
        if (!isEnabled()) {
            P.setPen(SysColor(SysColors().BtnHighlight));
            P.drawText(tr.translated(1, 1), flags, FCaption);
            P.setPen(SysColor(SysColors().BtnShadow));
        } else {
            P.setPen(palette().color(QPalette::ButtonText));
        }
        P.drawText(tr, flags, FCaption);
    }
    if (arrow)
        DrawDropdownArrow(P, r.ArrowPos.X, r.ArrowPos.Y, isEnabled(),
                          palette().color(QPalette::ButtonText));
}

// ----------------------------------------------------------------- TFlatEdit

TFlatEdit::TFlatEdit(QWidget *Parent) : QLineEdit(Parent)
{
    setFrame(false);
    // The three-pixel margins plus the font height set the height FitHeight uses.
    setTextMargins(3, 3, 3, 3);
    resize(width(), 19);
    UpdateColours();
    FitHeight();
    if (Parent)
        show();
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

// Height is the font height plus 6: a 13-pixel font gives 19.
void TFlatEdit::FitHeight() { resize(width(), QFontMetrics(font()).height() + 6); }

void TFlatEdit::UpdateColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, SysColor(isEnabled() ? SysColors().Window : SysColors().BtnFace));
    setPalette(pal);
}

bool TFlatEdit::LooksActive() const
{
    if (!isEnabled())
        return false;
    if (hasFocus())
        return true;
    // Hover shows the active look only when no flat edit has focus.
    return FMouseOver && !qobject_cast<TFlatEdit *>(QApplication::focusWidget());
}

void TFlatEdit::paintEvent(QPaintEvent *Event)
{
    QLineEdit::paintEvent(Event);
    QPainter p(this);
    const TSysColors &c = SysColors();
    const QRect r = rect();
    // Each ring is a one-pixel frame at Inset; the bottom-right lines start one pixel in so they
    // do not overdraw the top-left corner.
    auto ring = [&](int Inset, QColor TopLeft, QColor BottomRight) {
        const QRect q = r.adjusted(Inset, Inset, -Inset, -Inset);
        p.setPen(TopLeft);
        p.drawLine(q.left(), q.bottom(), q.left(), q.top());
        p.drawLine(q.left(), q.top(), q.right(), q.top());
        p.setPen(BottomRight);
        p.drawLine(q.right(), q.top() + 1, q.right(), q.bottom());
        p.drawLine(q.left() + 1, q.bottom(), q.right(), q.bottom());
    };
    const QColor face = SysColor(c.BtnFace), window = SysColor(isEnabled() ? c.Window : c.BtnFace);
    if (LooksActive()) {
        ring(0, SysColor(c.BtnShadow), SysColor(c.BtnHighlight));
        ring(1, face, face);
    } else {
        ring(0, face, face);
        ring(1, face, face);
    }
    // The innermost ring is always drawn in the base colour, blending the frame into the text
    // area.
    ring(2, window, window);
}

void TFlatEdit::enterEvent(QEnterEvent *Event)
{
    FMouseOver = true;
    update();
    QLineEdit::enterEvent(Event);
}

void TFlatEdit::leaveEvent(QEvent *Event)
{
    FMouseOver = false;
    update();
    QLineEdit::leaveEvent(Event);
}

void TFlatEdit::focusInEvent(QFocusEvent *Event)
{
    QLineEdit::focusInEvent(Event);
    // The repaint lets the ring follow the focus.
    update();
}

void TFlatEdit::focusOutEvent(QFocusEvent *Event)
{
    QLineEdit::focusOutEvent(Event);
    update();
}

void TFlatEdit::changeEvent(QEvent *Event)
{
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        UpdateColours();
    else if (Event->type() == QEvent::FontChange)
        FitHeight();
}

} // namespace orv
