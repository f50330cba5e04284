#include "fanuc/ui/FanucLedButton.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orv::fanuc {

namespace {
QColor FromBgr(uint32_t Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }
bool IsAxisTag(int Tag) { return Tag == 4 || Tag == 5 || Tag == 6 || Tag == 7 || Tag == 40 || Tag == 41; }
} // namespace

TLedButton::TLedButton(QWidget *Parent, bool ZeroM) : TToolbarButton(Parent), FZeroM(ZeroM) {}

void TLedButton::SetLedOn(bool Value)
{
    if (Value == FLedOn)
        return;
    FLedOn = Value;
    update();
}

void TLedButton::Background(const QImage &Face)
{
    FFace = Face;
    resize(Face.width() + 1, Face.height() + 1);
    Text1.clear();
    Text2.clear();
}

// The LED in the face's top-left corner.
QRect TLedButton::LedRect() const
{
    return FZeroM ? QRect(QPoint(3, 4), QPoint(12, 11)) : QRect(QPoint(3, 4), QPoint(10, 9));
}

// The face below the LED, where the text lines stand: a line centred on
// the face would run under the LED with its first letter.
QRect TLedButton::TextArea() const
{
    const int top = LedRect().bottom() + 2;
    return QRect(1, top, FFace.width() - 2, FFace.height() - 4 - top);
}

void TLedButton::Paint(QPainter &P)
{
    TToolbarButton::Paint(P);
    const int o = Pushed() ? 1 : 0;
    P.drawImage(o, o, FFace);
    const QColor led = FromBgr(FLedOn ? 7829503 : 112);
    P.setPen(led);
    P.setBrush(led);
    P.drawEllipse(LedRect().translated(o, o));
    P.setBrush(Qt::NoBrush);
    const QFont font = TextFont();
    P.setFont(font);
    P.setPen(FromBgr(FontColor));
    const QFontMetrics metrics(font);
    const bool two = !Text2.isEmpty();
    // The captions are capitals and figures: a line is its ascent high.
    const int line = metrics.ascent();
    const QRect area = TextArea();
    int top = area.top() + (area.height() - (two ? 2 * line + LineGap : line)) / 2;
    if (!two) {
        // One line stands in the face's middle (the 0M's axis letters a
        // little higher), as long as the LED leaves it room.
        const int middle = FZeroM && IsAxisTag(Tag) ? 14 : 16;
        top = std::max(area.top(), middle - line / 2);
    }
    auto centred = [&](const QString &Text, int Top) {
        int x = o + FFace.width() / 2 - metrics.horizontalAdvance(Text) / 2;
        P.drawText(x, o + Top + line, Text);
    };
    centred(Text1, top);
    if (two)
        centred(Text2, top + line + LineGap);
}

QFont TLedButton::TextFont() const
{
    QFont font = FZeroM ? QFont("Small Fonts", 6) : QFont("Arial Narrow", 8);
    if (FZeroM && IsAxisTag(Tag))
        font = QFont("Courier", 10, QFont::Bold);
    // The narrow fonts are not everywhere: a wider one takes their place.
    font = FittedFont(font, {Text1, Text2}, FFace.width() - 2);
    // Two lines fit under the LED.
    const int lines = Text2.isEmpty() ? 1 : 2;
    while (lines * QFontMetrics(font).ascent() + (lines - 1) * LineGap > TextArea().height() &&
           font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

QFont FittedFont(QFont Font, const QStringList &Texts, int Width)
{
    auto fits = [&] {
        const QFontMetrics metrics(Font);
        for (const QString &text : Texts)
            if (metrics.horizontalAdvance(text) > Width)
                return false;
        return true;
    };
    while (!fits() && Font.pointSizeF() > 5)
        Font.setPointSizeF(Font.pointSizeF() - 0.5);
    return Font;
}

QImage OperatorFace(int Face)
{
    static const QColor colours[] = {QColor(200, 200, 200), QColor(60, 160, 60), QColor(190, 40, 40),
                                     QColor(50, 80, 190)};
    QImage image(36, 36, QImage::Format_RGB32);
    image.fill(colours[Face < 0 || Face > 3 ? 0 : Face]);
    QPainter p(&image);
    p.setPen(Qt::darkGray);
    p.drawRect(0, 0, 35, 35);
    return image;
}

} // namespace orv::fanuc
