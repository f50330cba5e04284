#pragma once

#include <QAbstractTextDocumentLayout>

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

protected:
    void documentChanged(int From, int CharsRemoved, int CharsAdded) override;

private:
    // Lays the line out if it is not; false for a block that is no line.
    bool Laid(const QTextBlock &Block) const;
    qreal Margin() const;
    qreal LineTop(int Line) const { return Margin() + Line * FLineHeight; }
    void FontChanged();

    qreal FLineHeight = 0;
    mutable qreal FWidest = 0;     // the widest line laid out so far
    mutable bool FGrown = false;   // taller or wider since the size was told
    QFont FFont;
};

} // namespace orv
