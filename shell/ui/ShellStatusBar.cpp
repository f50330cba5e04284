/*
 * Paints a five-panel status bar and sizes its height so the last panel's text wraps in full.
 * Panels sit left to right with 2-pixel gaps, and the last one takes whatever width is left.
 * SetFitted stores a text and width, then FollowTextHeight asks the layout for a new height only
 * if heightForWidth disagrees with the current one. resizeEvent does the same, since a new width
 * changes the wrapping.
 */
#include "shell/ui/ShellStatusBar.h"

#include <algorithm>

#include <QPainter>
#include <QStyleOption>

namespace orv {

TShellStatusBar::TShellStatusBar(QWidget *Parent) : QWidget(Parent) {
    // Width follows the layout, height is fixed, and height-for-width makes the layout ask
    // heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TShellStatusBar::SetFitted(int Index, const QString &Text) {
    TPanel &p = FPanels.at(Index);
    p.Text = Text;
    // Example: text advance 80 with DesignWidth 60 gives 95; advance 30 gives 60, so a shorter
    // text never shrinks a panel below its design width.
    p.Width = std::max(p.DesignWidth, fontMetrics().horizontalAdvance(Text) + 15);
    // A wider earlier panel narrows the last one, so its wrapped height may change even when it is
    // not the panel set.
    FollowTextHeight();
    update();
}

int TShellStatusBar::LineHeight() const {
    return fontMetrics().height() + 6;
}

// As high as the last panel's text needs at the bar's width: the layout
// never gives a bar of fixed height more than its hint.
QSize TShellStatusBar::sizeHint() const {
    // Before the first layout the width is 0, so 400 pixels stands in for it.
    return QSize(400, heightForWidth(width() > 0 ? width() : 400));
}

int TShellStatusBar::LastPanelLeft() const {
    int x = 0;
    for (int i = 0; i + 1 < PanelCount; ++i)
        x += FPanels[i].Width + 2;
    return x;
}

QRect TShellStatusBar::LastPanelTextRect(int Width, int Height) const {
    // The top of 1 and height minus 2 match paintEvent's panel rectangle, and the inset matches
    // its wrapped drawText, so measuring and painting agree.
    const QRect panel(LastPanelLeft(), 1, std::max(0, Width - LastPanelLeft()), Height - 2);
    return panel.adjusted(5, 1, -2, 0);
}

int TShellStatusBar::heightForWidth(int Width) const {
    const int line = LineHeight();
    const QString &text = FPanels[PanelCount - 1].Text;
    if (text.isEmpty())
        return line;
    const QRect room = LastPanelTextRect(Width, line);
    // A very tall box leaves the height unbounded, and a width of at least 1 keeps a squeezed
    // panel measurable.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, std::max(1, room.width()), 1 << 20),
                                                    TextFlags, text);
    return std::max(line, needed.height() + line - room.height());
}

void TShellStatusBar::FollowTextHeight() {
    // Asking only on a difference avoids a layout round trip at every text change.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void TShellStatusBar::resizeEvent(QResizeEvent *Event) {
    QWidget::resizeEvent(Event);
    FollowTextHeight();
}

void TShellStatusBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    int x = 0;
    for (int i = 0; i < PanelCount; ++i) {
        const TPanel &panel = FPanels[i];
        const bool last = i == PanelCount - 1;
        QRect r(x, 1, last ? std::max(0, width() - x) : panel.Width, height() - 2);
        if (panel.OwnerDrawn) {
            p.fillRect(r.adjusted(1, 1, -1, -1), panel.Fill.isValid() ? panel.Fill : face);
            p.setPen(Qt::black);
        } else {
            p.setPen(palette().color(QPalette::WindowText));
        }
        if (last && height() > LineHeight())
            p.drawText(LastPanelTextRect(width(), height()), TextFlags | Qt::AlignTop, panel.Text);
        else if (panel.OwnerDrawn)
            p.drawText(r.adjusted(5, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, panel.Text);
        else
            p.drawText(r.adjusted(2, 0, -2, 0), panel.Alignment | Qt::AlignVCenter, panel.Text);
        if (panel.Bevel) {
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        // Same advance as LastPanelLeft, width plus 2, so painting and measuring place the last
        // panel alike.
        x += r.width() + 2;
    }
}

} // namespace orv
