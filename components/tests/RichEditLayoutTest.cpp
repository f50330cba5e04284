// A long text is laid out only where it is shown: a program of 40,000
// lines shown at its start, at its end and at a line in the middle has
// no more lines laid out than a few screens, and what is shown, clicked
// and scrolled to is where the lines are.

#include "components/richedit/RichEditW.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

int LaidOutLines(const QTextDocument &Doc)
{
    int n = 0;
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        n += block.layout()->lineCount() > 0;
    return n;
}

TEST(RichEditLayout, ALongTextIsLaidOutOnlyWhereItIsShown)
{
    constexpr int Lines = 40000;
    std::string text;
    for (int n = 0; n < Lines; ++n)
        text += "G01 X" + std::to_string(n % 500) + ".5 Y-3 F300\n";
    text += "(THE LONGEST LINE OF THE PROGRAM, FAR PAST THE RIGHT EDGE OF THE WINDOW, "
            "AT ITS VERY END)";
    TRichEditW editor;
    editor.resize(600, 400);
    editor.show();
    QApplication::processEvents();
    editor.SetText(text);
    QApplication::processEvents();
    const QTextDocument &doc = *editor.document();
    ASSERT_EQ(doc.blockCount(), Lines + 1);
    constexpr int AFewScreens = 300;
    EXPECT_LT(LaidOutLines(doc), AFewScreens) << "shown at the start";

    // The caret to the end: the last line is shown at the bottom, the long
    // line's end within the horizontal range.
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_LT(LaidOutLines(doc), AFewScreens) << "shown at the end";
    const int line = editor.fontMetrics().height();
    EXPECT_EQ(editor.cursorForPosition(QPoint(2, editor.viewport()->height() - line / 2))
                  .blockNumber(),
              Lines);
    const QRect caret = editor.cursorRect();
    EXPECT_TRUE(editor.viewport()->rect().contains(caret.center()))
        << "the caret at the end of the long line is in view";

    // A line in the middle, chosen by number: shown, and a click on the
    // line below it puts the caret there.
    editor.SetSelection(editor.LineStart(25000), 0);
    editor.ensureCursorVisible();
    QApplication::processEvents();
    ASSERT_TRUE(editor.viewport()->rect().contains(editor.cursorRect().center()));
    const QRect below = editor.cursorRect(QTextCursor(doc.findBlockByNumber(25001)));
    ASSERT_TRUE(editor.viewport()->rect().contains(below.center()));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(2, below.center().y()));
    EXPECT_EQ(editor.CaretLine(), 25001);
    EXPECT_LT(LaidOutLines(doc), 2 * AFewScreens);
}

// A line in a bigger font moves the lines after it down: no two lines are
// drawn over each other.
TEST(RichEditLayout, ATallerLineMovesTheLinesAfterItDown)
{
    TRichEditW editor;
    editor.resize(600, 400);
    editor.show();
    editor.SetText("G00 X1\nG01 Y2\nM30");
    QTextCursor second(editor.document()->findBlockByNumber(1));
    second.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat big;
    big.setFontPointSize(editor.font().pointSizeF() * 3);
    second.mergeCharFormat(big);
    QApplication::processEvents();
    const auto top = [&](int Line) {
        return editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(Line))).top();
    };
    const auto bottom = [&](int Line) {
        return editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(Line))).bottom();
    };
    const int tallBottom = bottom(1); // the tall line laid out first
    EXPECT_GT(top(2), tallBottom);
    EXPECT_GT(top(1), bottom(0));
    EXPECT_EQ(editor.cursorForPosition(QPoint(2, (top(2) + bottom(2)) / 2)).blockNumber(), 2);

    // A bigger font for the whole text: every line as tall as its text.
    QFont font = editor.document()->defaultFont();
    font.setPointSizeF(font.pointSizeF() * 5);
    editor.document()->setDefaultFont(font);
    QApplication::processEvents();
    const int firstBottom = bottom(0);
    EXPECT_GE(firstBottom - top(0), QFontMetrics(font).height() - 1);
    EXPECT_GT(top(1), firstBottom);
}

} // namespace
} // namespace orv
