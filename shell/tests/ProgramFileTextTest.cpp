// A program file's bytes as the editor's text and back: the breaks the
// file used come back on save, and bytes that are no program are told apart.
#include "shell/ProgramFileText.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Each case round-trips through one layout: the bytes read as text, then that text written back,
// must give the input bytes exactly. For example, "%\r\nM30" reads as "%\nM30" and comes back
// without a final break, because none was read; "M30\r\n\r\n" reads as "M30\n".
TEST(ProgramFileText, TheFilesBreaksComeBackAsTheyWere)
{
    struct {
        const char *Name;
        std::string Bytes;
        std::string Text;
    } cases[] = {
        {"CR LF", "%\r\nN10 G00 X0\r\nM30\r\n", "%\nN10 G00 X0\nM30"},
        {"LF", "%\nN10 G00 X0\nM30\n", "%\nN10 G00 X0\nM30"},
        {"CR", "%\rN10 G00 X0\rM30\r", "%\nN10 G00 X0\nM30"},
        {"no final break", "%\r\nM30", "%\nM30"},
        {"an empty last line kept", "M30\r\n\r\n", "M30\n"},
        {"one line, no break", "M30", "M30"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh layout for each case, so one case's breaks cannot carry into the next.
        TProgramLayout layout;
        EXPECT_EQ(ProgramTextOf(c.Bytes, layout), c.Text);
        EXPECT_EQ(ProgramBytesOf(c.Text, layout), c.Bytes);
    }
}

TEST(ProgramFileText, AnEditedLineTakesTheFilesBreak)
{
    TProgramLayout layout;
    ProgramTextOf("%\r\nM30\r\n", layout);
    // The inserted line takes the CR LF read from the file, and so does the final break.
    EXPECT_EQ(ProgramBytesOf("%\nN5 G01 X1\nM30", layout), "%\r\nN5 G01 X1\r\nM30\r\n");
    // A default layout writes LF breaks and ends with a break.
    EXPECT_EQ(ProgramBytesOf("%\nM30", TProgramLayout()), "%\nM30\n") << "a new program";
}

TEST(ProgramFileText, BytesThatNoProgramHoldsAreNoText)
{
    const std::string tape = "\x12%\r\nN10 G00 X0\tY0\r\nM30\r\n\x14\x1a";
    std::string longProgram;
    for (int i = 0; i < 100; ++i)
        longProgram += "N" + std::to_string(i) + " G01 X1 Y2 Z3 F100\n";
    // Eight 0x01 bytes after "M30" still count as text and nine do not, while sixteen bell bytes
    // after a hundred lines pass, so how many stray bytes are allowed depends on the text's
    // length.
    struct {
        const char *Name;
        std::string Bytes;
        bool Text;
    } cases[] = {
        {"a tape program with its control codes", tape, true},
        {"a NUL", std::string("M30\n\0", 5), false},
        {"eight stray bytes in a short text", "M30" + std::string(8, '\x01'), true},
        {"nine", "M30" + std::string(9, '\x01'), false},
        {"a few more in a long program", longProgram + std::string(16, '\x07'), true},
        {"an escape sequence of a terminal", "\x1b[1m\x1b[2J\x1b[H\x1b[0m\x1b[K\x1b[3m\x1b[4m\x1b[5m\x1b[6m",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsProgramText(c.Bytes), c.Text);
    }
}

} // namespace
} // namespace orv
