// The colour layer of the rich-edit control: marked lines are shown in
// the formats of their runs, made from their text when they are laid out,
// with no edit of the text; a line typed into is shown in the colours of
// its new text; a character's own colour lies over the layer; copying
// carries the layer. And a text put in with undo off while the user edits
// it: the edits become one undo step once the text is in.

#include "components/richedit/RichEditW.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace orv {
namespace {

constexpr uint32_t Red = 255, Blue = 0xFF0000;

// Mark 1: every run of digits red and bold; mark 2: every X blue.
void DigitsAndXs(const std::string &Line, int Mark, std::vector<TRichEditW::TFormatRun> &Runs)
{
    for (size_t a = 0; a < Line.size(); ++a) {
        if ((Mark & 1) && std::isdigit((unsigned char)Line[a])) {
            size_t b = a;
            while (b < Line.size() && std::isdigit((unsigned char)Line[b]))
                ++b;
            Runs.push_back({(int)a, (int)(b - a), Red, 0xFFFFFF, 1});
            a = b - 1;
        }
    }
    for (size_t a = 0; a < Line.size(); ++a)
        if ((Mark & 2) && Line[a] == 'X')
            Runs.push_back({(int)a, 1, Blue, 0xFFFFFF, 0});
}

class TCopyingEdit : public TRichEditW {
public:
    using TRichEditW::createMimeDataFromSelection;
};

// Each character of the text as "colour/style", from CharFormatAt, and as
// the window draws it: the formats laid on its line's layout over its own.
struct TSeen {
    std::vector<std::string> Read, Drawn;
};

TSeen Seen(TRichEditW &Edit)
{
    TSeen seen;
    QTextDocument &doc = *Edit.document();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        doc.documentLayout()->blockBoundingRect(block); // laid out as when shown
        for (int i = 0; i < block.length() - 1; ++i) {
            uint32_t colour = 0, back = 0;
            uint8_t style = 0;
            Edit.CharFormatAt(block.position() + i, colour, back, style);
            seen.Read.push_back(std::to_string(colour) + "/" + std::to_string(style & 1));
            QTextCursor at(&doc);
            at.setPosition(block.position() + i + 1);
            QTextCharFormat format = at.charFormat();
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                if (i >= range.start && i < range.start + range.length)
                    format.merge(range.format);
            const uint32_t drawn = format.hasProperty(QTextFormat::ForegroundBrush)
                                       ? TRichEditW::FromQColor(format.foreground().color())
                                       : 0;
            seen.Drawn.push_back(std::to_string(drawn) + "/" +
                                 std::to_string(format.fontWeight() >= QFont::Bold));
        }
    }
    return seen;
}

std::vector<std::string> Expect(const std::string &Pattern)
{
    // r: red bold, b: blue, .: plain
    std::vector<std::string> out;
    for (char c : Pattern)
        out.push_back(c == 'r' ? "255/1" : c == 'b' ? "16711680/0" : "0/0");
    return out;
}

TEST(RichEditLayer, MarkedLinesShowTheirRunsWithoutAnEdit)
{
    TRichEditW edit;
    edit.resize(400, 300);
    edit.show();
    edit.SetMarkRuns(DigitsAndXs);
    edit.SetText("A1 X22\nX3 X\nplain 7");
    edit.SetModified(false);
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    const struct {
        const char *Step;
        std::function<void()> Do;
        const char *Pattern; // the characters of the lines, breaks left out
    } steps[] = {
        {"marked", [&] {
             int line = 0;
             ASSERT_TRUE(edit.MarkLines(line, 2, 1, 0));
             EXPECT_EQ(line, 2);
             line = 1;
             edit.MarkLines(line, 1, 2, 0);
         }, ".r..rr" "br.b" "......."},
        {"a line typed into", [&] {
             edit.SetCaretPos(0, 1);
             QTest::keyClicks(&edit, "5 ");
         }, ".r.r..rr" "br.b" "......."},
        {"a new line takes the new-line mark", [&] {
             edit.SetNewLineMark(1);
             edit.SetCaretPos(2, 7);
             QTest::keyClick(&edit, Qt::Key_Return);
             QTest::keyClicks(&edit, "Y44");
         }, ".r.r..rr" "br.b" "......r" ".rr"},
        {"a colour of its own over the layer", [&] {
             edit.FormatRange(3, 1, Blue, 0xFFFFFF, 0);
         }, ".r.b..rr" "br.b" "......r" ".rr"},
        {"cleared", [&] { edit.ClearFormats(); }, "........" "...." "......." "..."},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Step);
        const int before = changes;
        step.Do();
        QApplication::processEvents();
        const TSeen seen = Seen(edit);
        EXPECT_EQ(seen.Read, Expect(step.Pattern));
        EXPECT_EQ(seen.Drawn, Expect(step.Pattern));
        if (std::string(step.Step) == "marked") {
            EXPECT_EQ(changes, before) << "marking is no change";
            EXPECT_FALSE(edit.Modified());
            EXPECT_FALSE(edit.CanUndo());
        }
    }
    EXPECT_EQ(edit.LineMark(0), 0);
}

TEST(RichEditLayer, CopyingCarriesTheLayer)
{
    TCopyingEdit edit;
    edit.SetMarkRuns(DigitsAndXs);
    edit.SetText("A1 B22\nC3");
    int line = 0;
    edit.MarkLines(line, 2, 1, 0);
    edit.SetSelection(3, 6); // "B22\nC3"
    const std::unique_ptr<QMimeData> copied(edit.createMimeDataFromSelection());
    EXPECT_EQ(copied->text().toStdString(), "B22\nC3");
    const std::string html = copied->html().toStdString();
    EXPECT_NE(html.find(">22<"), std::string::npos) << html;
    EXPECT_NE(html.find("color:#ff0000"), std::string::npos) << html;
    EXPECT_EQ(html.find(">B22<"), std::string::npos) << "B stays plain: " << html;
}

// Text in lines of mixed breaks, as a program file's may be.
std::string Program(int Lines)
{
    std::string text;
    for (int i = 0; i < Lines; ++i)
        text += "G01 X" + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    return text;
}

// What the document holds of Text: each break one line feed.
std::string WithLineFeeds(std::string Text)
{
    std::string out;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
            continue;
        out += Text[i] == '\r' ? '\n' : Text[i];
    }
    return out;
}

TEST(RichEditLayer, EditsWhileATextComesInAreOneUndoStep)
{
    const std::string program = Program(300);
    const std::string original = WithLineFeeds(program);
    const struct {
        const char *Name;
        std::function<void(TRichEditW &)> Edit;
        std::string Expected;
        bool Modified; // as after any typing, even when it came to nothing
    } cases[] = {
        {"none", [](TRichEditW &) {}, original, false},
        {"typed at the start", [](TRichEditW &E) {
             E.SetCaretPos(0, 0);
             QTest::keyClicks(&E, "N1 ");
         }, "N1 " + original, true},
        {"typed on the open line and a break taken out", [](TRichEditW &E) {
             E.SetCaretPos(E.LinesIn(), 0);
             QTest::keyClicks(&E, "M");
             E.SetCaretPos(1, 0);
             QTest::keyClick(&E, Qt::Key_Backspace);
         }, [&] {
             std::string t = original;
             t.insert(t.find("G01 X29"), "M"); // the first line still to come
             t.erase(t.find("\nG01 X1\n"), 1);
             return t;
         }(), true},
        {"typed and taken back", [](TRichEditW &E) {
             E.SetCaretPos(3, 2);
             QTest::keyClicks(&E, "7");
             QTest::keyClick(&E, Qt::Key_Backspace);
         }, original, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRichEditW edit;
        edit.document()->setUndoRedoEnabled(false);
        edit.BeginTextInSlices(program, 20);
        edit.SetModified(false);
        ASSERT_TRUE(edit.TextPending());
        c.Edit(edit);
        while (edit.TextPending())
            edit.AppendLines(50, 0);
        edit.TurnUndoOn();
        EXPECT_TRUE(edit.document()->isUndoRedoEnabled());
        EXPECT_TRUE(edit.Text() == c.Expected);
        const bool edited = c.Expected != original;
        EXPECT_EQ(edit.Modified(), c.Modified);
        EXPECT_EQ(edit.CanUndo(), edited);
        if (!edited)
            continue;
        edit.undo();
        EXPECT_TRUE(edit.Text() == original) << "undo gives the text as it came";
        EXPECT_FALSE(edit.Modified());
        EXPECT_FALSE(edit.CanUndo());
        edit.redo();
        EXPECT_TRUE(edit.Text() == c.Expected);
        EXPECT_TRUE(edit.Modified());
    }
}

// Edits anywhere in the lines in (the open last line too, and across line
// breaks) mixed at random with slices going in: the text ends as the whole
// text with exactly those edits, one undo step takes it back to the text
// as it came, redo gives the edits again.
TEST(RichEditLayer, RandomEditsWhileATextComesInAreKeptAndOneUndoStep)
{
    const std::string program = Program(400);
    const std::string original = WithLineFeeds(program);
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        TRichEditW edit;
        edit.resize(300, 200);
        edit.show();
        edit.SetMarkRuns(DigitsAndXs);
        edit.document()->setUndoRedoEnabled(false);
        edit.BeginTextInSlices(program, 20);
        edit.SetModified(false);
        std::string expected = original; // the lines in and those to come
        std::string steps;
        while (edit.TextPending()) {
            QTextDocument &doc = *edit.document();
            const int at = (int)(random() % doc.characterCount()); // up to the end
            QTextCursor cursor(&doc);
            cursor.setPosition(at);
            switch (random() % 4) {
            case 0: {
                const std::string typed = random() % 2 ? "AB" : "Q\nR";
                cursor.insertText(QString::fromStdString(typed));
                expected.insert(at, typed);
                steps += "+" + std::to_string(at) + " ";
                break;
            }
            case 1: {
                const int n = std::min(doc.characterCount() - 1 - at, (int)(random() % 12));
                cursor.setPosition(at + n, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                expected.erase(at, n);
                steps += "-" + std::to_string(at) + "," + std::to_string(n) + " ";
                break;
            }
            default:
                edit.AppendLines(1 + (int)(random() % 40), (int)(random() % 2));
                steps += "in ";
            }
            QApplication::processEvents();
        }
        edit.TurnUndoOn();
        ASSERT_TRUE(edit.Text() == expected) << steps;
        if (expected == original)
            continue;
        EXPECT_TRUE(edit.Modified()) << steps;
        edit.undo();
        ASSERT_TRUE(edit.Text() == original) << steps;
        EXPECT_FALSE(edit.Modified()) << steps;
        edit.redo();
        ASSERT_TRUE(edit.Text() == expected) << steps;
    }
}

} // namespace
} // namespace orv
