// A long text is laid out in the background in small steps, a turn of the
// event loop between them, to its last line: a program of 40,000 lines
// never has more than a few thousand of them laid out in one turn (the
// layout's own steps grow to some 10,000 lines of it, each holding the
// loop for a fifth of a second on a coloured 200,000-line program).

#include "components/richedit/RichEditW.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orv {
namespace {

TEST(RichEditLayout, ALongTextIsLaidOutInSmallStepsToItsEnd)
{
    constexpr int Lines = 40000;
    std::string text;
    for (int n = 0; n < Lines; ++n)
        text += "G01 X" + std::to_string(n % 500) + ".5 Y-3 F300\n";
    TRichEditW editor;
    editor.resize(600, 400);
    editor.show();
    QApplication::processEvents();
    editor.SetText(text);
    // The lines laid out so far: a block has lines once laid out, and the
    // layout goes from the first line on.
    QTextDocument *doc = editor.document();
    const auto laidOut = [doc] {
        int low = 0, high = doc->blockCount(); // [0, low) laid out, [high, end) not
        while (low < high) {
            const int middle = (low + high) / 2;
            if (doc->findBlockByNumber(middle).layout()->lineCount() > 0)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    int done = laidOut(), largestStep = done;
    QElapsedTimer clock;
    clock.start();
    const int blocks = doc->blockCount(); // the lines and the empty one after the last break
    while (done < blocks && clock.elapsed() < 60000) {
        QApplication::processEvents();
        const int now = laidOut();
        largestStep = std::max(largestStep, now - done);
        done = now;
    }
    EXPECT_EQ(done, blocks);
    EXPECT_LT(largestStep, 5000) << "lines laid out in one turn of the event loop";
    // The scroll bar reaches the last line.
    QApplication::processEvents();
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int line = editor.fontMetrics().height();
    EXPECT_EQ(editor.cursorForPosition(QPoint(2, editor.viewport()->height() - line))
                  .blockNumber(),
              blocks - 1);
}

} // namespace
} // namespace orv
