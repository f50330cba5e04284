#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextLayout>

#include <functional>

namespace orv {

// The layout of a text without wrapping: a line of the text is a line on
// the screen, and every line has the same height, so where a line stands
// follows from its number. A line is laid out only when it is shown or
// asked about: a text of a few hundred thousand lines costs what the
// window shows, never the whole text at once.
//
// Its line height is the tallest of the lines laid out so far (the default
// font's at the start); a taller line, a bigger font say, moves the lines
// after it down once it is met.
class TTextLineLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit TTextLineLayout(QTextDocument *Document);

    void draw(QPainter *Painter, const PaintContext &Context) override;
    int hitTest(const QPointF &Point, Qt::HitTestAccuracy Accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *Frame) const override;
    QRectF blockBoundingRect(const QTextBlock &Block) const override;

    // The formats a line is drawn in over its characters' own, asked each
    // time the line is laid out (after a change of its text, or Relay).
    std::function<void(const QTextBlock &Block, QList<QTextLayout::FormatRange> &Formats)>
        OnLineFormats;
    // The lines First..Last (invalid Last: to the end) are laid out again
    // when next shown or asked about, and drawn again.
    void Relay(QTextBlock First, const QTextBlock &Last);

protected:
    void documentChanged(int From, int CharsRemoved, int CharsAdded) override;

private:
    // Lays the line out if it is not; false for a block that is no line.
    bool Laid(const QTextBlock &Block) const;
    qreal Margin() const;
    qreal LineTop(int Line) const { return Margin() + Line * FLineHeight; }
    void FontChanged();
    void SetFormats(const QTextBlock &Block, const QList<QTextLayout::FormatRange> &Formats) const;

    qreal FLineHeight = 0;
    mutable qreal FWidest = 0;     // the widest line laid out so far
    mutable bool FGrown = false;   // taller or wider since the size was told
    QFont FFont;
    // The line whose formats are being set: the change it reports is no
    // change of the text.
    mutable int FFormatsAt = -1;
    mutable int FFormatsLength = 0;
};

} // namespace orv
