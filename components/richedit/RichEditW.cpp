#include "components/richedit/RichEditW.h"

#include "components/richedit/RichEditStrings.h"
#include "components/richedit/TextLineCopy.h"
#include "components/richedit/TextLineLayout.h"
#include "components/richedit/WideRichEditStrings.h"
#include "components/widestrings/Langs.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv {

QString FromBytes(const std::string &Bytes)
{
    return QString::fromLatin1(Bytes.data(), (qsizetype)Bytes.size());
}

std::string ToBytes(const QString &Text)
{
    const QByteArray bytes = Text.toLatin1();
    return std::string(bytes.constData(), (size_t)bytes.size());
}

QColor TRichEditW::ToQColor(uint32_t Colour)
{
    return QColor(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF);
}

uint32_t TRichEditW::FromQColor(const QColor &Colour)
{
    return (uint32_t)Colour.red() | ((uint32_t)Colour.green() << 8) |
           ((uint32_t)Colour.blue() << 16);
}

namespace {

void SetStyleOf(QTextCharFormat &Format, uint8_t Style)
{
    Format.setFontWeight(Style & 1 ? QFont::Bold : QFont::Normal);
    Format.setFontItalic(Style & 2);
    Format.setFontUnderline(Style & 4);
    Format.setFontStrikeOut(Style & 8);
}

QTextCharFormat FormatOf(uint32_t Colour, uint32_t BackColour, uint8_t Style)
{
    QTextCharFormat format;
    format.setForeground(TRichEditW::ToQColor(Colour));
    format.setBackground(TRichEditW::ToQColor(BackColour));
    SetStyleOf(format, Style);
    return format;
}

uint8_t StyleOf(const QTextCharFormat &Format)
{
    return (Format.fontWeight() >= QFont::Bold ? 1 : 0) | (Format.fontItalic() ? 2 : 0) |
           (Format.fontUnderline() ? 4 : 0) | (Format.fontStrikeOut() ? 8 : 0);
}

} // namespace

// --- Attributes ---

uint32_t TTextAttributesW::Color() const
{
    const QTextCharFormat format =
        FDefault ? FOwner.currentCharFormat() : FOwner.textCursor().charFormat();
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return TRichEditW::FromQColor(FOwner.palette().color(QPalette::Text));
    return TRichEditW::FromQColor(format.foreground().color());
}

void TTextAttributesW::Merge(const QTextCharFormat &Format)
{
    QTextCursor cursor = FOwner.textCursor();
    FOwner.FFormatsGiven = true;
    if (FDefault || cursor.hasSelection()) {
        if (FDefault)
            FOwner.mergeCurrentCharFormat(Format);
        else
            cursor.mergeCharFormat(Format);
        return;
    }
    // No selection: what is typed next takes the format, and with
    // WordFormatting so does the word at the caret.
    FOwner.mergeCurrentCharFormat(Format);
    if (!FOwner.WordFormatting)
        return;
    cursor.select(QTextCursor::WordUnderCursor);
    if (cursor.hasSelection() && !cursor.selectedText().trimmed().isEmpty())
        cursor.mergeCharFormat(Format);
}

void TTextAttributesW::SetColor(uint32_t Colour)
{
    QTextCharFormat format;
    format.setForeground(TRichEditW::ToQColor(Colour));
    Merge(format);
}

uint32_t TTextAttributesW::BackColor() const
{
    const QTextCharFormat format = Format();
    if (!format.hasProperty(QTextFormat::BackgroundBrush) ||
        format.background().style() == Qt::NoBrush)
        return FOwner.Color();
    return TRichEditW::FromQColor(format.background().color());
}

void TTextAttributesW::SetBackColor(uint32_t Colour)
{
    QTextCharFormat format;
    format.setBackground(TRichEditW::ToQColor(Colour));
    Merge(format);
}

uint8_t TTextAttributesW::Style() const
{
    return StyleOf(FDefault ? FOwner.currentCharFormat() : FOwner.textCursor().charFormat());
}

void TTextAttributesW::SetStyle(uint8_t Style)
{
    QTextCharFormat format;
    SetStyleOf(format, Style);
    Merge(format);
}

void TTextAttributesW::Assign(const QFont &Font)
{
    QTextCharFormat format;
    format.setFont(Font);
    if (FDefault) {
        FOwner.document()->setDefaultFont(Font);
        FOwner.mergeCurrentCharFormat(format);
    } else {
        FOwner.textCursor().mergeCharFormat(format);
    }
}

// --- The control ---

TRichEditW::TRichEditW(QWidget *Parent) : QTextEdit(Parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setMouseTracking(true); // the cursor over links
    document()->setUndoRedoEnabled(true);
    connect(this, &QTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChanged(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { SelectionChanged(); });
    connect(document(), &QTextDocument::contentsChange, this, [this](int From, int Removed, int Added) {
        if (FEdited.Recording && !FPutting)
            RecordEdit(From, Removed, Added);
    });
    UseLineLayout(*document());
    FLineCopy = std::make_unique<TTextLineCopy>(*document());
    ApplyWindowOptions();
}

TRichEditW::~TRichEditW() = default;

// A line of the text is a line of the window: the text is laid out only
// where it is shown, so a long program costs no more than a short one.
void TRichEditW::UseLineLayout(QTextDocument &Text)
{
    auto *layout = new TTextLineLayout(&Text);
    layout->setPaintDevice(viewport());
    layout->OnLineFormats = [this](const QTextBlock &Block, QList<QTextLayout::FormatRange> &Formats) {
        Formats = LayerFormats(Block);
    };
    Text.setDocumentLayout(layout);
}

void TRichEditW::SetShowSelectionBar(bool Value)
{
    if (Value == FShowSelectionBar)
        return;
    FShowSelectionBar = Value;
    RecreateWnd();
}

void TRichEditW::SetLangOptions(TLangOptions Value)
{
    FLangOptions = Value & 0x0F;
    ApplyWindowOptions();
}

void TRichEditW::RecreateWnd()
{
    // The text, its formats and the selection live in the document, which
    // a re-created window keeps; the window's own options are set again.
    ++FRecreateCount;
    ApplyWindowOptions();
}

void TRichEditW::ApplyWindowOptions()
{
    setViewportMargins(FShowSelectionBar ? SelectionBarWidth : 0, 0, 0, 0);
    QFont font = document()->defaultFont();
    font.setStyleStrategy((FLangOptions & loAutoFont)
                              ? QFont::StyleStrategy(font.styleStrategy() & ~QFont::NoFontMerging)
                              : QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    document()->setDefaultFont(font);
}

bool TRichEditW::SelectionBarPress(const QPoint &Position)
{
    if (!FShowSelectionBar || Position.x() >= viewport()->x() || Position.y() < viewport()->y() ||
        Position.y() >= viewport()->y() + viewport()->height())
        return false;
    QTextCursor line = cursorForPosition(QPoint(0, Position.y() - viewport()->y()));
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(line);
    return true;
}

bool TRichEditW::event(QEvent *Event)
{
    // The selection bar lies outside the viewport, where the scroll area
    // ignores the mouse.
    if (Event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton && SelectionBarPress(mouse->position().toPoint()))
            return true;
    }
    const bool handled = QTextEdit::event(Event);
    // A new font reaches the document without the language options.
    if (Event->type() == QEvent::FontChange)
        ApplyWindowOptions();
    return handled;
}

int TRichEditW::LineCount() const
{
    // An empty control has no lines, as the operator sees it.
    return document()->isEmpty() ? 0 : document()->blockCount() + FPendingBreaks;
}

std::string TRichEditW::Line(int Index) const
{
    if (ReadsPendingLines() && Index >= LinesIn()) {
        std::string text;
        FPendingLines.Line(FPending, FPendingAt, size_t(Index - LinesIn()), text);
        std::string open;
        if (Index == LinesIn() && OpenLineChars() > 0 && FLineCopy->Line(Index, open))
            return open + text;
        return text;
    }
    CompleteTextTo(Index);
    std::string text;
    if (FCodePage == 0 && FLineCopy->Line(Index, text))
        return text;
    return Narrow(document()->findBlockByNumber(Index).text());
}

void TRichEditW::SetLine(int Index, const std::string &Text)
{
    CompleteText();
    QTextBlock block = document()->findBlockByNumber(Index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Widen(Text));
}

void TRichEditW::InsertLine(int Index, const std::string &Text)
{
    CompleteText();
    if (Index >= LineCount()) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        if (!document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(Widen(Text));
        return;
    }
    QTextCursor cursor(document()->findBlockByNumber(std::max(0, Index)));
    cursor.insertText(Widen(Text));
    cursor.insertBlock();
}

void TRichEditW::DeleteLine(int Index)
{
    CompleteText();
    QTextBlock block = document()->findBlockByNumber(Index);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (cursor.position() == block.position()) { // the last line: take the break before it
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (block.position() > 0) {
            cursor.setPosition(block.position() - 1);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
    }
    cursor.removeSelectedText();
}

void TRichEditW::SetText(const std::string &Text)
{
    DropPendingText();
    setPlainText(Widen(Text));
}

// --- The colour layer ---

namespace {

// Which run lies over each character of a line of Length characters
// (-1: none): a later run over an earlier one.
void RunOwners(const std::vector<TRichEditW::TFormatRun> &Runs, int Length, std::vector<int> &Owner)
{
    Owner.assign(Length, -1);
    for (int k = 0; k < static_cast<int>(Runs.size()); ++k) {
        const int a = std::clamp(Runs[k].Start, 0, Length);
        const int b = std::clamp(Runs[k].Start + Runs[k].Length, a, Length);
        std::fill(Owner.begin() + a, Owner.begin() + b, k);
    }
}

// A character given a colour of its own keeps it over the layer.
bool HasOwnColour(const QTextCharFormat &Format)
{
    return Format.hasProperty(QTextFormat::ForegroundBrush);
}

} // namespace

void TRichEditW::SetMarkRuns(TMarkRuns Runs)
{
    FMarkRuns = std::move(Runs);
    Relay(document()->firstBlock(), QTextBlock());
}

int TRichEditW::MarkOf(const QTextBlock &Block) const
{
    const int mark = Block.userState();
    return mark < 0 ? FNewLineMark : mark;
}

int TRichEditW::LineMark(int Line) const
{
    const QTextBlock block = document()->findBlockByNumber(Line);
    return block.isValid() ? MarkOf(block) : FNewLineMark;
}

void TRichEditW::SetNewLineMark(int Mark)
{
    if (Mark == FNewLineMark)
        return;
    FNewLineMark = Mark;
    Relay(document()->firstBlock(), QTextBlock());
}

void TRichEditW::Relay(const QTextBlock &First, const QTextBlock &Last)
{
    if (auto *layout = qobject_cast<TTextLineLayout *>(document()->documentLayout()))
        layout->Relay(First, Last);
}

bool TRichEditW::MarkLines(int &Line, int Count, int Set, int Clear,
                           const std::function<bool()> &Stop)
{
    QTextBlock block = document()->findBlockByNumber(Line);
    const QTextBlock first = block, end = document()->findBlockByNumber(LinesIn());
    QTextBlock last;
    bool done = true;
    for (int n = 0; block.isValid() && block != end && n < Count; block = block.next(), ++n) {
        block.setUserState((MarkOf(block) & ~Clear) | Set);
        last = block;
        ++Line;
        if (Stop && Stop()) {
            done = false;
            break;
        }
    }
    if (last.isValid())
        Relay(first, last);
    return done;
}

void TRichEditW::ClearFormats()
{
    int line = 0;
    MarkLines(line, INT32_MAX, 0, ~0);
    SetNewLineMark(0);
    if (!FFormatsGiven)
        return;
    FFormatsGiven = false;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(QTextCharFormat());
}

// The runs of a marked line as formats, cut where characters have colours
// of their own.
QList<QTextLayout::FormatRange> TRichEditW::LayerFormats(const QTextBlock &Block) const
{
    QList<QTextLayout::FormatRange> formats;
    const int mark = MarkOf(Block);
    if (mark == 0 || !FMarkRuns)
        return formats;
    const QString line = Block.text();
    const int length = static_cast<int>(line.size());
    std::vector<TFormatRun> runs;
    if (length > 0)
        FMarkRuns(ToBytes(line), mark, runs);
    if (runs.empty())
        return formats;
    std::vector<int> owner;
    RunOwners(runs, length, owner);
    if (FFormatsGiven)
        for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
            const QTextFragment part = it.fragment();
            if (!HasOwnColour(part.charFormat()))
                continue;
            const int a = std::clamp(part.position() - Block.position(), 0, length);
            const int b = std::clamp(a + part.length(), a, length);
            std::fill(owner.begin() + a, owner.begin() + b, -1);
        }
    for (int a = 0; a < length;) {
        int b = a + 1;
        while (b < length && owner[b] == owner[a])
            ++b;
        if (owner[a] >= 0) {
            const TFormatRun &run = runs[owner[a]];
            formats.append({a, b - a, FormatOf(run.Colour, run.BackColour, run.Style)});
        }
        a = b;
    }
    return formats;
}

void TRichEditW::LayerIntoCharFormats(QTextDocument &Into, int From, int To) const
{
    QTextCursor cursor(&Into);
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(From); block.isValid() && block.position() < To;
         block = block.next())
        for (const QTextLayout::FormatRange &range : LayerFormats(block)) {
            const int a = std::max(From, block.position() + range.start);
            const int b = std::min(To, block.position() + range.start + range.length);
            if (a >= b)
                continue;
            cursor.setPosition(a - From);
            cursor.setPosition(b - From, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(range.format);
        }
    cursor.endEditBlock();
}

QTextCharFormat TRichEditW::PlainFormatAt(int Line) const
{
    const QTextBlock block = document()->findBlockByNumber(Line);
    QTextCursor first(document());
    first.setPosition(std::min(block.position() + 1, DocLength()));
    return first.charFormat();
}

namespace {

constexpr int SizeNoticeMs = 500;

// The line breaks of 8-bit text as the document makes them: LF, CR, and
// CR LF as one.
int BreaksIn(const std::string &Text, size_t From, size_t To)
{
    const char *text = Text.data();
    int breaks = (int)std::count(text + From, text + To, '\n');
    for (const char *cr = text + From;
         (cr = (const char *)std::memchr(cr, '\r', text + To - cr)) != nullptr; ++cr)
        breaks += cr + 1 == text + Text.size() || cr[1] != '\n';
    return breaks;
}

// Characters of Text From..To as the control holds them: each byte one,
// but a CR LF one. Only From..To is searched: a reader that takes a long
// text a stretch at a time (a run while the text comes in) would otherwise
// search the whole rest of it for each stretch.
int CharsIn(const std::string &Text, size_t From, size_t To)
{
    const std::string_view part = std::string_view(Text).substr(From, To - From);
    int pairs = 0;
    for (size_t at = part.find("\r\n"); at != std::string_view::npos;
         at = part.find("\r\n", at + 2))
        ++pairs;
    return int(To - From) - pairs;
}

// Where the part of Text from From that holds Count lines ends: after the
// Count-th LF (the end of the text when there are fewer).
size_t AfterLines(const std::string &Text, size_t From, int Count)
{
    size_t at = From;
    for (int n = 0; n < Count; ++n) {
        at = Text.find('\n', at);
        if (at == std::string::npos)
            return Text.size();
        ++at;
    }
    return at;
}

} // namespace

QString WithLineFeeds(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(u'\r', u'\n');
    return Text;
}

// The text still to come stays in its bytes: each slice is made the
// control's characters as it goes in. The bytes are kept after the last
// slice until undo is on again: edits made meanwhile are measured against
// them.
void TRichEditW::BeginTextInSlices(std::string Text, int FirstLines)
{
    DropPendingText();
    const size_t cut = AfterLines(Text, 0, std::max(1, FirstLines));
    if (cut >= Text.size()) {
        setPlainText(Widen(Text));
        return;
    }
    // The change is told once the lines to come are known, so what hears
    // it meets the whole text.
    ++FChangeOff;
    setPlainText(Widen(Text.substr(0, cut)));
    --FChangeOff;
    FPendingBreaks = BreaksIn(Text, cut, Text.size());
    FPendingChars = CharsIn(Text, cut, Text.size());
    FPendingAt = cut;
    FUntoldLine = -1;
    FPending = std::move(Text);
    FPendingPlain = PlainFormatAt(0);
    FEdited = TEdited();
    FEdited.Recording = true;
    TextChanged();
}

QString TRichEditW::TakePending(int Count)
{
    const size_t end = AfterLines(FPending, FPendingAt, Count);
    QString piece = Widen(FPending.substr(FPendingAt, end - FPendingAt));
    FPendingBreaks -= BreaksIn(FPending, FPendingAt, end);
    FPendingChars -= CharsIn(FPending, FPendingAt, end);
    FPendingAt = end;
    return piece;
}

void TRichEditW::RecordEdit(int From, int Removed, int Added)
{
    TEdited &e = FEdited;
    if (!e.Any) {
        e = {true, true, From, From + Added, Added - Removed, e.Saved};
        return;
    }
    e.To = e.To >= From + Removed ? e.To + Added - Removed : From + Added;
    e.From = std::min(e.From, From);
    e.Delta += Added - Removed;
}

// The lines go in at the end, where the last (open) line of the window
// continues.
void TRichEditW::AppendLines(int Count, int Mark)
{
    if (!TextPending())
        return;
    const bool modified = Modified();
    ++FChangeOff;
    FPutting = true;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    {
        // The window learns of the new lines twice a second, not at every
        // slice: drawing the scroll bar and the text again costs more than
        // a slice, and on a busy machine it makes the turns long.
        const QSignalBlocker quiet(layout);
        // A caret the user left on the open line stays where it is: the
        // lines come in after it, as they stand after it in the file.
        const int caretAt = textCursor().position();
        const int caretAnchor = textCursor().anchor();
        QTextCursor end(document());
        QTextBlock open = document()->lastBlock();
        if (FUntoldLine < 0)
            FUntoldLine = open.blockNumber();
        end.movePosition(QTextCursor::End);
        end.insertText(TakePending(Count), FPendingPlain);
        const QTextBlock stop = TextPending() ? document()->lastBlock() : QTextBlock();
        for (; open.isValid() && open != stop; open = open.next())
            open.setUserState(Mark);
        if (textCursor().position() != caretAt || textCursor().anchor() != caretAnchor) {
            QTextCursor kept(document());
            kept.setPosition(caretAnchor);
            kept.setPosition(caretAt, QTextCursor::KeepAnchor);
            // Putting the caret back does not scroll the view the user chose.
            const int top = verticalScrollBar()->value();
            const int left = horizontalScrollBar()->value();
            setTextCursor(kept);
            verticalScrollBar()->setValue(top);
            horizontalScrollBar()->setValue(left);
        }
    }
    FPutting = false;
    if (!TextPending() || !FSizeTold.isValid() || FSizeTold.elapsed() >= SizeNoticeMs) {
        FSizeTold.start();
        emit layout->documentSizeChanged(layout->documentSize());
        // What is drawn again: the new lines, where they are shown.
        const QTextBlock untold = document()->findBlockByNumber(FUntoldLine);
        emit layout->update(QRectF(0, layout->blockBoundingRect(untold).top(), 1e9, 1e9));
        FUntoldLine = -1;
    }
    --FChangeOff;
    SetModified(modified);
}

namespace {

// Where character Char of Text (8-bit, each byte a character but a CR LF
// one) starts.
size_t ByteOfChar(const std::string &Text, int Char)
{
    size_t byte = 0;
    long long chars = 0;
    for (;;) {
        const size_t pair = Text.find("\r\n", byte);
        const size_t run = (pair == std::string::npos ? Text.size() : pair) - byte;
        if (chars + (long long)run >= Char || pair == std::string::npos)
            return std::min(Text.size(), byte + (size_t)(Char - chars));
        chars += (long long)run + 1;
        byte = pair + 2;
    }
}

} // namespace

// Characters From..To of a text put in, as the document held them: only
// that part made characters where each byte is one.
QString TRichEditW::PartPutIn(const std::string &Text, int From, int To) const
{
    if (FCodePage != 0)
        return WithLineFeeds(Widen(Text)).mid(From, To - From);
    const size_t from = ByteOfChar(Text, From), to = ByteOfChar(Text, To);
    return WithLineFeeds(Widen(Text.substr(from, std::max(from, to) - from)));
}

int TRichEditW::CharsPutIn(const std::string &Text) const
{
    if (FCodePage != 0)
        return (int)WithLineFeeds(Widen(Text)).size();
    int pairs = 0;
    for (size_t at = Text.find("\r\n"); at != std::string::npos; at = Text.find("\r\n", at + 2))
        ++pairs;
    return (int)Text.size() - pairs;
}

// The longest stretch between the first and the last edit made while a
// text came in that becomes one undo step (about a thousand lines).
constexpr qsizetype MostCharsOfAnUndoStep = 64 * 1024;

void TRichEditW::TurnUndoOn()
{
    CompleteText();
    TEdited edited = std::move(FEdited);
    FEdited = TEdited();
    const std::string original = std::move(FPending);
    DropPendingText();
    if (document()->isUndoRedoEnabled())
        return;
    const bool modified = Modified();
    QTextCursor span(document());
    span.setPosition(std::clamp(edited.From, 0, DocLength()));
    span.setPosition(std::clamp(edited.To, 0, DocLength()), QTextCursor::KeepAnchor);
    const QString now = span.selectedText();
    // A text whose length does not add up has changed where the edits were
    // not seen: it stays as it is, the edits no step of their own. So do
    // edits saved meanwhile, and edits far apart: putting the stretch
    // between them in twice would hold the window for seconds.
    const bool seen = edited.Any && !edited.Saved && now.size() <= MostCharsOfAnUndoStep &&
                      CharsPutIn(original) + edited.Delta == DocLength();
    const QString was =
        seen ? PartPutIn(original, span.selectionStart(), edited.To - edited.Delta) : QString();
    if (!seen || WithLineFeeds(QString(now).replace(QChar::ParagraphSeparator, u'\n')) == was) {
        document()->setUndoRedoEnabled(true);
        SetModified(modified);
        return;
    }
    // The text as it was put in, with undo off; then the edits again as one
    // step undo takes back.
    const QTextCursor caret = textCursor();
    const int caretAt = caret.position(), caretAnchor = caret.anchor();
    const int top = verticalScrollBar()->value(), left = horizontalScrollBar()->value();
    // The lines of the stretch keep their marks (coloured, plain after
    // Escape, highlighted): put in again they would be new lines.
    const int firstLine = document()->findBlock(span.selectionStart()).blockNumber();
    std::vector<int> marks;
    for (QTextBlock b = document()->findBlock(span.selectionStart());
         b.isValid() && b.position() <= span.selectionEnd(); b = b.next())
        marks.push_back(b.userState());
    ++FChangeOff;
    span.insertText(was);
    SetModified(false);
    document()->setUndoRedoEnabled(true);
    QTextCursor again(document());
    again.setPosition(span.position() - (int)was.size());
    again.setPosition(span.position(), QTextCursor::KeepAnchor);
    again.beginEditBlock();
    again.insertText(now);
    again.endEditBlock();
    --FChangeOff;
    QTextBlock line = document()->findBlockByNumber(firstLine);
    const QTextBlock first = line;
    QTextBlock last;
    for (int mark : marks) {
        if (!line.isValid())
            break;
        line.setUserState(mark);
        last = line;
        line = line.next();
    }
    if (last.isValid())
        Relay(first, last);
    QTextCursor kept(document());
    kept.setPosition(caretAnchor);
    kept.setPosition(caretAt, QTextCursor::KeepAnchor);
    setTextCursor(kept);
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
}

void TRichEditW::CompleteText() const
{
    if (TextPending())
        const_cast<TRichEditW *>(this)->AppendLines(INT32_MAX, 0);
}

// A reader that goes on line by line past the lines in (a run started
// while the text comes in) takes a stretch at a time, so the window is not
// held while the whole rest goes in.
void TRichEditW::CompleteTextTo(int Line) const
{
    constexpr int FewestLinesPutIn = 1024;
    if (TextPending() && Line >= LinesIn())
        const_cast<TRichEditW *>(this)->AppendLines(
            std::max(Line - LinesIn() + 1, FewestLinesPutIn), 0);
}

void TRichEditW::DropPendingText()
{
    FPendingLines.Reset();
    FPending.clear();
    FPending.shrink_to_fit();
    FPendingAt = 0;
    FPendingBreaks = 0;
    FPendingChars = 0;
    FEdited = TEdited();
}

int TRichEditW::LinesIn() const
{
    return document()->blockCount() - (TextPending() ? 1 : 0);
}

QString TRichEditW::PlainText() const
{
    CompleteText();
    QString text = document()->toRawText();
    for (QChar &c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xFDD0: // the start and end of a frame
        case 0xFDD1: c = u'\n'; break;
        default: break;
        }
    }
    return text;
}

std::string TRichEditW::Text() const { return Narrow(PlainText()); }

int TRichEditW::LineStart(int Index) const
{
    if (ReadsPendingLines() && Index >= LinesIn()) {
        if (Index == LinesIn())
            return document()->lastBlock().position();
        return DocLength() +
               int(FPendingLines.CharsTo(FPending, FPendingAt, size_t(Index - LinesIn())));
    }
    CompleteTextTo(Index);
    const QTextBlock block = document()->findBlockByNumber(Index);
    return block.isValid() ? block.position() : TextLength();
}

int TRichEditW::LineLength(int Index) const
{
    // A line still to come is a byte a character: counted where it waits.
    if (ReadsPendingLines() && Index >= LinesIn())
        return int(Line(Index).size());
    CompleteTextTo(Index);
    const QTextBlock block = document()->findBlockByNumber(Index);
    return block.isValid() ? block.length() - 1 : 0;
}

int TRichEditW::LineOfChar(int Position) const
{
    if (ReadsPendingLines() && Position >= DocLength())
        return LinesIn() + int(FPendingLines.LineOfChars(FPending, FPendingAt,
                                                          size_t(Position - DocLength())));
    if (TextPending() && !ReadsPendingLines() && Position >= document()->lastBlock().position())
        CompleteText();
    const QTextBlock block = document()->findBlock(std::clamp(Position, 0, DocLength()));
    return block.isValid() ? block.blockNumber() : std::max(0, document()->blockCount() - 1);
}

int TRichEditW::TextLength() const
{
    CompleteText();
    return DocLength();
}

int TRichEditW::FullLength() const
{
    if (!TextPending())
        return DocLength();
    if (FCodePage != 0)
        return TextLength();
    return DocLength() + FPendingChars;
}

int TRichEditW::DocLength() const { return document()->characterCount() - 1; }

int TRichEditW::OpenLineChars() const { return document()->lastBlock().length() - 1; }

int TRichEditW::SelStart() const { return textCursor().selectionStart(); }

int TRichEditW::SelLength() const
{
    return textCursor().selectionEnd() - textCursor().selectionStart();
}

QTextCursor TRichEditW::CursorAt(int Start, int Length) const
{
    QTextCursor cursor(document());
    const int length = DocLength();
    cursor.setPosition(std::clamp(Start, 0, length));
    cursor.setPosition(std::clamp(Start + std::max(0, Length), 0, length),
                       QTextCursor::KeepAnchor);
    return cursor;
}

void TRichEditW::SetSelection(int Start, int Length)
{
    // A selection that reaches lines still to come shows them: they go in
    // first (a reader only reads them where they wait).
    const int end = std::max(Start, Start + Length);
    if (TextPending() && end > DocLength())
        CompleteTextTo(LineOfChar(end));
    setTextCursor(CursorAt(Start, Length));
}

std::string TRichEditW::SelText() const
{
    return Narrow(textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'));
}

void TRichEditW::ClearSelection()
{
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

int TRichEditW::CaretLine() const { return textCursor().block().blockNumber(); }

void TRichEditW::SetCaretLine(int Line)
{
    SetCaretPos(Line, CaretColumn());
}

int TRichEditW::CaretColumn() const { return SelStart() - textCursor().block().position(); }

void TRichEditW::SetCaretPos(int Line, int Column)
{
    const QTextBlock block = document()->findBlockByNumber(Line);
    if (!block.isValid())
        return;
    SetSelection(block.position() + std::clamp(Column, 0, block.length() - 1), 0);
}

bool TRichEditW::CanUndo() const { return document()->isUndoAvailable(); }

bool TRichEditW::CanRedo() const { return document()->isRedoAvailable(); }

void TRichEditW::SetUndoLimit(int Limit)
{
    FUndoLimit = Limit;
    // Qt keeps every step; the limit is stored for the forms that read it.
}

bool TRichEditW::Modified() const { return document()->isModified(); }

void TRichEditW::SetModified(bool Modified) { document()->setModified(Modified); }

void TRichEditW::MarkSaved()
{
    if (FEdited.Recording)
        FEdited.Saved = true;
    SetModified(false);
}

std::u16string TRichEditW::GetWideText() const { return PlainText().toStdU16String(); }

std::u16string TRichEditW::GetWideSelText() const
{
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdU16String();
}

void TRichEditW::SetLanguage(int Language)
{
    FLanguage = Language;
    FCodePage = Language ? LocaleCodePage(Language) : 0;
}

void TRichEditW::SetTextCodePage(int CodePage)
{
    FCodePage = CodePage ? CodePage : FLanguage ? LocaleCodePage(FLanguage) : 0;
}

QString TRichEditW::Widen(const std::string &Text) const
{
    if (FCodePage == 0)
        return FromBytes(Text);
    return QString::fromStdU16String(TextToWide(Text, FCodePage));
}

std::string TRichEditW::Narrow(const QString &Text) const
{
    if (FCodePage == 0)
        return ToBytes(Text);
    return WideToText(Text.toStdU16String(), FCodePage);
}

namespace {
bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}
} // namespace

int TRichEditW::FindText(const std::string &Text, int StartPos, int Length, int Options) const
{
    const QString needle = Widen(Text);
    const QString text = PlainText();
    const int n = (int)needle.size(), size = (int)text.size();
    if (n == 0)
        return -1;
    const Qt::CaseSensitivity cs = Options & FindMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int start = std::clamp(StartPos, 0, size);
    const bool backward = Options & FindBackward;
    const int lo = backward ? (Length > 0 ? std::max(0, start - Length) : 0) : start;
    const int hi = backward ? start : (Length > 0 ? std::min(size, start + Length) : size);
    auto whole = [&](int At) {
        return !(Options & FindWholeWord) ||
               ((At == 0 || !IsWordChar(text[At - 1])) &&
                (At + n == size || !IsWordChar(text[At + n])));
    };
    if (backward) {
        for (int at = hi - n; at >= lo; --at) {
            at = (int)text.lastIndexOf(needle, at, cs);
            if (at < lo)
                break;
            if (whole(at))
                return at;
        }
        return -1;
    }
    for (int at = (int)text.indexOf(needle, lo, cs); at >= 0 && at + n <= hi;
         at = (int)text.indexOf(needle, at + 1, cs))
        if (whole(at))
            return at;
    return -1;
}

void TRichEditW::FormatRange(int Start, int Length, uint32_t Colour, uint32_t BackColour,
                             uint8_t Style)
{
    const QTextCharFormat format = FormatOf(Colour, BackColour, Style);
    FFormatsGiven = true;
    if (FUpdates > 0) {
        const int length = DocLength();
        FUpdateCursor.setPosition(std::clamp(Start, 0, length));
        FUpdateCursor.setPosition(std::clamp(Start + Length, 0, length), QTextCursor::KeepAnchor);
        FUpdateCursor.mergeCharFormat(format);
        return;
    }
    QTextCursor cursor = CursorAt(Start, Length);
    cursor.mergeCharFormat(format);
}

void TRichEditW::CharFormatAt(int Position, uint32_t &Colour, uint32_t &BackColour,
                              uint8_t &Style) const
{
    // The format of a character is the one the cursor reports just after it,
    // with the colour layer's over it.
    QTextCursor cursor(document());
    const int at = std::clamp(Position, 0, DocLength());
    cursor.setPosition(std::min(at + 1, DocLength()));
    QTextCharFormat format = cursor.charFormat();
    const QTextBlock block = document()->findBlock(at);
    for (const QTextLayout::FormatRange &range : LayerFormats(block))
        if (at - block.position() >= range.start && at - block.position() < range.start + range.length)
            format.merge(range.format);
    Colour = format.hasProperty(QTextFormat::ForegroundBrush)
                 ? FromQColor(format.foreground().color())
                 : FromQColor(palette().color(QPalette::Text));
    BackColour = format.hasProperty(QTextFormat::BackgroundBrush)
                     ? FromQColor(format.background().color())
                     : FColour;
    Style = StyleOf(format);
}

void TRichEditW::BeginUpdate()
{
    if (FUpdates++ == 0) {
        FUpdateCursor = QTextCursor(document());
        FUpdateCursor.beginEditBlock();
    }
}

void TRichEditW::EndUpdate()
{
    if (FUpdates > 0 && --FUpdates == 0)
        FUpdateCursor.endEditBlock();
}

void TRichEditW::SetIncludeOLE(bool Value)
{
    if (Value)
        throw EOleError("Unable to get interface");
}

void TRichEditW::SetColor(uint32_t Colour)
{
    FColour = Colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(Colour));
    setPalette(p);
}

void TRichEditW::Print(const std::string &Title, QPrinter &Printer) const
{
    CompleteText();
    Printer.setDocName(QString::fromStdString(Title));
    // On paper the colour layer is what the characters' formats are.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    LayerIntoCharFormats(*copy, 0, DocLength());
    copy->print(&Printer);
}

void TRichEditW::keyPressEvent(QKeyEvent *Event)
{
    if (OnKeyDown && OnKeyDown(Event->key(), Event->modifiers()))
        return;
    QTextEdit::keyPressEvent(Event);
}

// Only files may be dropped; text is never dragged within the control.
void TRichEditW::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TRichEditW::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TRichEditW::dropEvent(QDropEvent *Event)
{
    if (!Event->mimeData()->hasUrls()) {
        Event->ignore();
        return;
    }
    QStringList files;
    for (const QUrl &url : Event->mimeData()->urls())
        files << url.toLocalFile();
    Event->acceptProposedAction();
    if (OnFilesDropped)
        OnFilesDropped(files);
}

bool TRichEditW::canInsertFromMimeData(const QMimeData *Source) const
{
    return Source->hasText();
}

namespace {

// Copied text whose HTML is made only when a reader asks for it: a whole
// long program copied (or selected, where the selection is a clipboard)
// costs no HTML unless it is pasted as such.
class TCopiedText : public QMimeData {
public:
    TCopiedText(const QString &Plain, std::unique_ptr<QTextDocument> Formatted)
        : FFormatted(std::move(Formatted))
    {
        setText(Plain);
    }
    QStringList formats() const override
    {
        return QMimeData::formats() << QStringLiteral("text/html");
    }

protected:
    QVariant retrieveData(const QString &Mime, QMetaType Type) const override
    {
        if (Mime == QLatin1String("text/html"))
            return FFormatted->toHtml();
        return QMimeData::retrieveData(Mime, Type);
    }

private:
    std::unique_ptr<QTextDocument> FFormatted;
};

} // namespace

QMimeData *TRichEditW::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const QTextDocumentFragment part = selection.selection();
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document()->defaultFont());
    QTextCursor(copy.get()).insertFragment(part);
    LayerIntoCharFormats(*copy, selection.selectionStart(), selection.selectionEnd());
    return new TCopiedText(part.toPlainText(), std::move(copy));
}

// Pasted text arrives as plain text in the control's current format.
// A paste (the menu's, the control's own) is refused while the text is
// read-only, as a key typed is.
void TRichEditW::insertFromMimeData(const QMimeData *Source)
{
    if (Source->hasText() && !isReadOnly())
        textCursor().insertText(Source->text());
}

} // namespace orv

namespace orv {

TWideStrings &TRichEditW::WideLines()
{
    if (!FWideLines)
        FWideLines = std::make_shared<TWideRichEditStringsW>(*this);
    return *FWideLines;
}

TRichEditStringsW &TRichEditW::Lines()
{
    if (!FLines)
        FLines = std::make_shared<TRichEditStringsW>(*this);
    return *FLines;
}

} // namespace orv
