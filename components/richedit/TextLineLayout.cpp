/*
 * Lays out a QTextDocument as unwrapped lines that all share one height, so a block's top is
 * Margin plus its number times FLineHeight and no per-line positions are stored. draw, hitTest and
 * blockBoundingRect each call Laid, which lays a block out only when its layout has no lines; each
 * new line can raise FLineHeight or FWidest, and the new size is reported through one queued call.
 * documentChanged and Relay clear block layouts so the next Laid redoes them. SetFormats marks the
 * document dirty over one block, and documentChanged ignores exactly that range by matching
 * FFormatsAt and FFormatsLength.
 */
#include "components/richedit/TextLineLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Past every line: what lies below a changed line is drawn again.
constexpr qreal FarAway = 1e7;

} // namespace

TTextLineLayout::TTextLineLayout(QTextDocument *Document) : QAbstractTextDocumentLayout(Document)
{
    // Measuring the font here gives documentSize and LineTop a nonzero height before any line is
    // laid out.
    FontChanged();
}

qreal TTextLineLayout::Margin() const
{
    return document()->documentMargin();
}

// The line height of the font in its four faces: bold and italic runs
// make no line taller than the rest.
void TTextLineLayout::FontChanged()
{
    FFont = document()->defaultFont();
    // Starting at 1 keeps FLineHeight at least 1 even if every face reports a smaller height, so
    // hitTest and draw never divide by zero.
    FLineHeight = 1;
    for (bool bold : {false, true})
        for (bool italic : {false, true}) {
            QFont face = FFont;
            face.setBold(bold);
            face.setItalic(italic);
            // Uses the paint device's resolution when one is set, so the height matches what is
            // drawn; otherwise QFontMetricsF uses the screen.
            const QFontMetricsF metrics = paintDevice() ? QFontMetricsF(face, paintDevice())
                                                        : QFontMetricsF(face);
            FLineHeight = std::max(FLineHeight, std::ceil(metrics.height()));
        }
    // The widest width starts again after a font change, and lines laid out later grow it.
    FWidest = 0;
}

bool TTextLineLayout::Laid(const QTextBlock &Block) const
{
    if (!Block.isValid())
        return false;
    QTextLayout *layout = Block.layout();
    // A laid block has at least one line; clearLayout in documentChanged or Relay empties it, so
    // the next call lays it out again.
    if (layout->lineCount() > 0)
        return true;
    QList<QTextLayout::FormatRange> formats;
    if (OnLineFormats)
        OnLineFormats(Block, formats);
    // Formats are set only when they differ, because SetFormats marks the document dirty.
    if (formats != layout->formats())
        SetFormats(Block, formats);
    QTextOption option = document()->defaultTextOption();
    // NoWrap together with a line width of FarAway keeps a block in one line however long it is.
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(FarAway);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    if (!line.isValid())
        return true;
    const bool taller = line.height() > FLineHeight;
    const bool wider = line.naturalTextWidth() > FWidest;
    if (!taller && !wider)
        return true;
    // Laid is const because const callers such as hitTest use it, and FLineHeight is not mutable,
    // so it is written through this cast.
    auto *self = const_cast<TTextLineLayout *>(this);
    if (taller)
        self->FLineHeight = std::ceil(line.height());
    FWidest = std::max(FWidest, line.naturalTextWidth());
    // The window learns the new size between paints, not inside one.
    if (!FGrown) {
        // Only one report is pending at a time, however many lines grow before the event loop
        // runs; the lambda clears the flag, so growth after that queues another report.
        FGrown = true;
        QMetaObject::invokeMethod(
            self,
            [self, taller] {
                self->FGrown = false;
                emit self->documentSizeChanged(self->documentSize());
                // A taller line moves every line below it, so update runs with its default
                // rectangle; a wider line changes only the size.
                if (taller)
                    emit self->update();
            },
            Qt::QueuedConnection);
    }
    return true;
}

// A line's formats are no change of the text, but the document records
// them as one until its next edit, which would then report every line laid
// out since as changed: the record is closed here, at once.
void TTextLineLayout::SetFormats(const QTextBlock &Block,
                                 const QList<QTextLayout::FormatRange> &Formats) const
{
    // documentChanged skips a change whose position and counts equal these fields, so the dirty
    // mark below is not handled as an edit; resetting FFormatsAt to -1 keeps later real edits of
    // the same range from being skipped.
    FFormatsAt = Block.position();
    FFormatsLength = Block.length();
    Block.layout()->setFormats(Formats);
    document()->markContentsDirty(FFormatsAt, FFormatsLength);
    FFormatsAt = -1;
}

void TTextLineLayout::Relay(QTextBlock First, const QTextBlock &Last)
{
    if (!First.isValid())
        return;
    const qreal top = LineTop(First.blockNumber());
    for (; First.isValid(); First = First.next()) {
        First.clearLayout();
        // Last is compared after clearing, so it is cleared too; an invalid Last matches no valid
        // block, and clearing then runs to the last block.
        if (First == Last)
            break;
    }
    emit update(QRectF(0, top, FarAway, FarAway));
}

void TTextLineLayout::documentChanged(int From, int CharsRemoved, int CharsAdded)
{
    // The dirty mark from SetFormats: skipping it leaves the block just laid out and emits no size
    // change.
    if (From == FFormatsAt && CharsRemoved == FFormatsLength && CharsAdded == FFormatsLength)
        return;
    QTextDocument *doc = document();
    if (doc->defaultFont() != FFont)
        FontChanged();
    const QTextBlock first = doc->findBlock(From);
    // The block holding the last inserted character. Example: From 10 and CharsAdded 5 give
    // findBlock(14); with nothing added the block at From is both first and last.
    const QTextBlock last = doc->findBlock(std::max(0, From + CharsAdded - 1));
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        block.clearLayout();
        if (block == last)
            break;
    }
    emit documentSizeChanged(documentSize());
    // Lines from the first changed one down may have moved, so all of them are repainted; with no
    // valid first block the repaint starts at 0.
    emit update(QRectF(0, first.isValid() ? LineTop(first.blockNumber()) : 0, FarAway, FarAway));
}

QSizeF TTextLineLayout::documentSize() const
{
    // Example: FWidest 300.5, margin 4 and 1000 blocks of height 16 give 309.5 by 16008.
    return QSizeF(FWidest + 2 * Margin() + 1, document()->blockCount() * FLineHeight + 2 * Margin());
}

QRectF TTextLineLayout::frameBoundingRect(QTextFrame *) const
{
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF TTextLineLayout::blockBoundingRect(const QTextBlock &Block) const
{
    if (!Laid(Block))
        return {};
    return QRectF(Margin(), LineTop(Block.blockNumber()),
                  std::max(Block.layout()->lineAt(0).naturalTextWidth(), FWidest), FLineHeight);
}

int TTextLineLayout::hitTest(const QPointF &Point, Qt::HitTestAccuracy Accuracy) const
{
    QTextDocument *doc = document();
    const bool exact = Accuracy == Qt::ExactHit;
    // Example: margin 4, height 16, y 37 gives floor(33 / 16) = 2, the third block; y 3 gives -1,
    // above the first line.
    const int line = (int)std::floor((Point.y() - Margin()) / FLineHeight);
    if (line < 0)
        return exact ? -1 : 0;
    if (line >= doc->blockCount())
        return exact ? -1 : doc->characterCount() - 1;
    const QTextBlock block = doc->findBlockByNumber(line);
    // Laid makes sure lineAt(0) exists before it is read.
    Laid(block);
    const QTextLine text = block.layout()->lineAt(0);
    const qreal x = Point.x() - Margin();
    // An exact hit misses left of the margin or past the end of the line's text.
    if (exact && (x < 0 || x > text.naturalTextWidth()))
        return -1;
    return block.position() + text.xToCursor(x);
}

void TTextLineLayout::draw(QPainter *Painter, const PaintContext &Context)
{
    QTextDocument *doc = document();
    const QRectF clip = Context.clip.isValid() ? Context.clip : QRectF(QPointF(0, 0), documentSize());
    const QVariant width = property("cursorWidth"); // set by the window
    const int cursorWidth = width.isValid() ? width.toInt() : 1;
    // The first drawn line comes from the clip's top, clamped to 0; the loop stops once a line's
    // top is below the clip.
    int number = std::max(0, (int)std::floor((clip.top() - Margin()) / FLineHeight));
    Painter->setPen(Context.palette.color(QPalette::Text));
    for (QTextBlock block = doc->findBlockByNumber(number); block.isValid();
         block = block.next(), ++number) {
        const QPointF at(Margin(), LineTop(number));
        if (at.y() > clip.bottom())
            break;
        Laid(block);
        QTextLayout *layout = block.layout();
        const int start = block.position(), length = block.length();
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            Painter->fillRect(QRectF(0, at.y(), clip.right(), FLineHeight), format.background());

        QList<QTextLayout::FormatRange> selections;
        for (const Selection &range : Context.selections) {
            // Selection bounds relative to this block. Example: block at 100 with length 20 and
            // selection 90..105 give from -10 and to 5, which passes the test below.
            const int from = range.cursor.selectionStart() - start;
            const int to = range.cursor.selectionEnd() - start;
            QTextLayout::FormatRange part;
            part.format = range.format;
            if (from < length && to > 0 && to > from) {
                part.start = from;
                part.length = to - from;
                selections.append(part);
            } else if (!range.cursor.hasSelection() &&
                       range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                part.start = 0;
                part.length = length; // the line and its end
                selections.append(part);
            }
        }
        layout->draw(Painter, at, selections, clip);
        // The range includes start + length - 1, the position at the block's end.
        if (Context.cursorPosition >= start && Context.cursorPosition < start + length)
            layout->drawCursor(Painter, at, Context.cursorPosition - start, cursorWidth);
    }
}

} // namespace orv
