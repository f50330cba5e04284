#pragma once
// The lines of a text document as 8-bit bytes, each character one byte
// (the control's text with no code page), read out in long stretches and
// kept until the text changes where they stand. A reader that goes through
// every line (a run of the program) so pays one copy of the text instead of
// a search, a copy and a conversion per line; an edit drops the copy from
// its line on, and the next read takes those lines again.

#include <QMetaObject>

#include <string>
#include <vector>

class QTextDocument;

namespace orv {

class TTextLineCopy {
public:
    explicit TTextLineCopy(QTextDocument &Document);
    ~TTextLineCopy();
    TTextLineCopy(const TTextLineCopy &) = delete;
    TTextLineCopy &operator=(const TTextLineCopy &) = delete;

    // Line Index (from 0) of the document without its break, each character
    // as its Latin-1 byte ('?' for one that has none). False when the
    // document has no such line.
    bool Line(int Index, std::string &Text);

private:
    void Changed(int From, int Removed, int Added);
    bool SameText(int From, int Count) const;
    // Copies the lines after the last one copied up to at least line Index.
    void CopyTo(int Index);

    QTextDocument &FDocument;
    QMetaObject::Connection FWatch;
    // The lines copied, each but the document's last followed by '\n';
    // where each starts (its character position in the document); and
    // whether the copy reaches the document's end.
    std::string FBytes;
    std::vector<int> FStarts;
    bool FToEnd = false;
};

} // namespace orv
