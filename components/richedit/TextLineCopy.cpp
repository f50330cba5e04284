#include "components/richedit/TextLineCopy.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace orv {

namespace {

// Lines copied in one stretch at least: a reader that goes on line by line
// asks again only after these. And at most: a stretch is copied within one
// turn of the event loop (a run reads the lines as it comes to them), so it
// holds the window for a few tens of milliseconds at the most, however long
// the text is.
constexpr int FewestLinesCopied = 4096;
constexpr int MostLinesCopied = 16384;

// Appends the document's characters From..To to Bytes, each as its
// Latin-1 byte ('?' for one that has none), each block's break '\n';
// Breaks, when given, takes where each break stands (from From). The
// bytes go straight into Bytes: a long text is not held twice more on
// the way.
void AppendBytesOf(QTextDocument &Document, int From, int To, std::string &Bytes,
                   std::vector<int> *Breaks = nullptr)
{
    QTextCursor span(&Document);
    span.setPosition(From);
    span.setPosition(To, QTextCursor::KeepAnchor);
    const QString chars = span.selectedText();
    const size_t at = Bytes.size();
    Bytes.resize(at + size_t(chars.size()));
    char *out = Bytes.data() + at;
    const ushort *in = chars.utf16();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const ushort c = in[i];
        if (c == QChar::ParagraphSeparator) {
            out[i] = '\n';
            if (Breaks)
                Breaks->push_back(int(i));
        } else
            out[i] = c < 256 ? char(c) : '?';
    }
}

} // namespace

TTextLineCopy::TTextLineCopy(QTextDocument &Document) : FDocument(Document)
{
    FWatch = QObject::connect(&Document, &QTextDocument::contentsChange,
                              [this](int From, int Removed, int Added) {
                                  Changed(From, Removed, Added);
                              });
}

TTextLineCopy::~TTextLineCopy() { QObject::disconnect(FWatch); }

bool TTextLineCopy::Line(int Index, std::string &Text)
{
    if (Index < 0)
        return false;
    if (Index >= (int)FStarts.size())
        CopyTo(Index);
    if (Index >= (int)FStarts.size())
        return false;
    const size_t start = size_t(FStarts[size_t(Index)]);
    const bool last = Index + 1 == (int)FStarts.size();
    const size_t end = !last ? size_t(FStarts[size_t(Index) + 1]) - 1
                       : FToEnd ? FBytes.size()
                                : FBytes.size() - 1;
    Text.assign(FBytes, start, end - start);
    return true;
}

// A change of formats only (as many characters removed as added, the same
// ones) leaves the lines as they are; any other drops the line it starts
// in and every line after it.
void TTextLineCopy::Changed(int From, int Removed, int Added)
{
    if (FStarts.empty())
        return;
    const int copied = (int)FBytes.size();
    if (From > copied || (From == copied && !FToEnd))
        return;
    if (Removed == Added && From + Added <= copied && SameText(From, Added))
        return;
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), From);
    const size_t line = size_t(std::max<std::ptrdiff_t>(0, after - FStarts.begin() - 1));
    FBytes.resize(size_t(FStarts[line]));
    FStarts.resize(line);
    FToEnd = false;
}

bool TTextLineCopy::SameText(int From, int Count) const
{
    const int length = FDocument.characterCount() - 1;
    if (From + Count > length)
        return false;
    std::string bytes;
    AppendBytesOf(FDocument, From, From + Count, bytes);
    return FBytes.compare(size_t(From), size_t(Count), bytes) == 0;
}

// From the end of the copy (a line's start) to the start of a line past
// Index by as many lines as the copy holds already, within the fewest and
// the most of a stretch, or to the end: a reader that goes on through the
// text copies it in stretches that grow to the most, one that reads a line
// after an edit copies a few thousand lines.
void TTextLineCopy::CopyTo(int Index)
{
    if (FToEnd)
        return;
    const int from = (int)FBytes.size();
    const int blocks = FDocument.blockCount();
    if (Index >= blocks)
        Index = blocks - 1;
    const int stop = Index + std::clamp((int)FStarts.size(), FewestLinesCopied, MostLinesCopied);
    const bool toEnd = stop >= blocks - 1;
    const int to = toEnd ? FDocument.characterCount() - 1
                         : FDocument.findBlockByNumber(stop).position();
    if (to < from || (!toEnd && to == from))
        return;
    std::vector<int> breaks;
    // The copy's place grows by doubling while the document grows (a run
    // reading a text that still comes in): made exactly the document's size
    // at each stretch, it would be moved whole once per stretch.
    const size_t need = size_t(FDocument.characterCount());
    if (FBytes.capacity() < need)
        FBytes.reserve(FBytes.empty() ? need : std::max(need, 2 * FBytes.capacity()));
    AppendBytesOf(FDocument, from, to, FBytes, &breaks);
    // Short of the end the last break is the one before line stop, which is
    // not copied yet.
    if (!toEnd && !breaks.empty())
        breaks.pop_back();
    FStarts.push_back(from);
    for (int at : breaks)
        FStarts.push_back(from + at + 1);
    FToEnd = toEnd;
}

} // namespace orv
