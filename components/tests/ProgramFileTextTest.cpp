// A program file's bytes as the editor's text and back: the breaks the
// file used come back on save, and bytes that are no program are told apart.
#include "components/widestrings/ProgramFileText.h"

#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

using namespace std::string_literals;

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
        {"LF lines, then CR LF and CR", "%\nN10\nN20\r\nN30\rM30", "%\nN10\nN20\nN30\nM30"},
        {"no final break", "%\r\nM30", "%\nM30"},
        {"an empty last line kept", "M30\r\n\r\n", "M30\n"},
        {"one line, no break", "M30", "M30"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramLayout layout;
        EXPECT_EQ(ProgramTextOf(c.Bytes, layout), c.Text);
        EXPECT_EQ(ProgramBytesOf(c.Text, layout), c.Bytes);
    }
}

TEST(ProgramFileText, AnEditedLineTakesTheFilesBreak)
{
    TProgramLayout layout;
    ProgramTextOf("%\r\nM30\r\n", layout);
    EXPECT_EQ(ProgramBytesOf("%\nN5 G01 X1\nM30", layout), "%\r\nN5 G01 X1\r\nM30\r\n");
    EXPECT_EQ(ProgramBytesOf("%\nM30", TProgramLayout()), "%\nM30\n") << "a new program";
}

// A file that mixes its breaks (a CR LF program with lines added by a Unix
// tool) is written back with each line's own break; a line edited or added
// takes the break of the line it replaces or follows.
TEST(ProgramFileText, MixedBreaksStayWithTheirLines)
{
    const std::string mixed = "%\r\nN10 G0 X0\nN20 G1 X5\r\nN30 M30\r%";
    struct {
        const char *Name;
        std::string Edited; // the editor's text; "" for the loaded one
        std::string Bytes;
    } cases[] = {
        {"unchanged", "", mixed},
        {"a line changed in place", "%\nN10 G0 X1\nN20 G1 X5\nN30 M30\n%",
         "%\r\nN10 G0 X1\nN20 G1 X5\r\nN30 M30\r%"},
        {"a line added after the LF one", "%\nN10 G0 X0\nN15 G0 Y0\nN20 G1 X5\nN30 M30\n%",
         "%\r\nN10 G0 X0\nN15 G0 Y0\nN20 G1 X5\r\nN30 M30\r%"},
        {"a line deleted", "%\nN20 G1 X5\nN30 M30\n%", "%\r\nN20 G1 X5\r\nN30 M30\r%"},
        {"a line added at the end", "%\nN10 G0 X0\nN20 G1 X5\nN30 M30\n%\n(END)",
         "%\r\nN10 G0 X0\nN20 G1 X5\r\nN30 M30\r%\r\n(END)"},
        {"everything deleted", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgramLayout layout;
        const std::string text = ProgramTextOf(mixed, layout);
        EXPECT_EQ(text, "%\nN10 G0 X0\nN20 G1 X5\nN30 M30\n%");
        const bool unchanged = std::string(c.Name) == "unchanged";
        EXPECT_EQ(ProgramBytesOf(unchanged ? text : c.Edited, layout), c.Bytes);
    }
    TProgramLayout layout;
    ProgramTextOf("M3\r\nM5\nM30\n", layout);
    EXPECT_EQ(ProgramBytesOf("M3\nM5\nM30", layout), "M3\r\nM5\nM30\n") << "a final LF kept";
}

// The line of a stray NUL, and that line as a message shows it.
// A program is read whole, whatever its size, and so is a file whose size
// the system does not tell beforehand.
TEST(ProgramFileText, AFileIsReadWhole)
{
    test::TTempDir folder;
    std::string pattern;
    for (int i = 0; pattern.size() < 5'000'000; ++i)
        pattern += "N" + std::to_string(i) + " G01 X" + std::to_string(i % 97) + " Y-2.5\r\n";
    for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537),
                        size_t(2 * 1024 * 1024 + 3), pattern.size()}) {
        SCOPED_TRACE(size);
        const std::string path = folder.Write("p.fnc", pattern.substr(0, size));
        std::string bytes = "left from before";
        TTextRefusal refused;
        ASSERT_TRUE(ReadProgramFile(path, bytes, refused));
        EXPECT_TRUE(bytes == pattern.substr(0, size));
    }
    std::string status;
    TTextRefusal refused;
    ASSERT_TRUE(ReadProgramFile("/proc/self/status", status, refused));
    EXPECT_NE(status.find("Name:"), std::string::npos) << "a file the system sizes as empty";
}

TEST(ProgramFileText, TheLineOfAStrayNul)
{
    const std::string bytes = "%\r\nN10 G0\rN20 G\0" "1 X1\nM30\n"s;
    EXPECT_EQ(FirstNulLine(bytes), 3);
    EXPECT_EQ(NulLineText(bytes, 3), "N20 G<NUL>1 X1");
    EXPECT_EQ(FirstNulLine("%\r\nM30\r\n"), 0);
    EXPECT_EQ(FirstNulLine("\0"s), 1);
}

TEST(ProgramFileText, BytesThatNoProgramHoldsAreNoText)
{
    const std::string tape = "\x12%\r\nN10 G00 X0\tY0\r\nM30\r\n\x14\x1a";
    std::string longProgram;
    for (int i = 0; i < 100; ++i)
        longProgram += "N" + std::to_string(i) + " G01 X1 Y2 Z3 F100\n";
    struct {
        const char *Name;
        std::string Bytes;
        bool Text;
    } cases[] = {
        {"a tape program with its control codes", tape, true},
        {"a stray NUL, to be mended", "N10 G0\r\nN20 G\0" "1 X1\r\nM30\r\n"s, true},
        {"a program saved as UTF-16 without a mark", "%\0\r\0\n\0G\0" "1\0 \0X\0" "1\0\r\0\n\0"s,
         false},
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
