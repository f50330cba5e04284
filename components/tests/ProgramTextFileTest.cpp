// Program files as every reader of program text takes them: lines end at
// LF, CR or CR LF however a file mixes them, a marked file comes as 8-bit
// text without its mark, and a file that is no program text is refused
// with the reason.

#include "components/widestrings/ProgramTextFile.h"
#include "components/tests/WideFileBytes.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using namespace std::string_literals;
using test::WideFileBytes;
using TLines = std::vector<std::string>;

// Each case gives raw bytes and the lines expected back, with the breaks removed. A final break
// does not add an empty line after it, so "M30\n" gives one line and empty input gives none.
TEST(ProgramTextFile, LinesEndAtLfCrOrCrLf)
{
    struct {
        const char *Name;
        std::string Bytes;
        TLines Lines;
    } cases[] = {
        {"LF", "G00 X0\nM30\n", {"G00 X0", "M30"}},
        {"CR LF", "G00 X0\r\nM30\r\n", {"G00 X0", "M30"}},
        {"CR only", "G00 X0\rM30\r", {"G00 X0", "M30"}},
        {"an arc ended by a lone CR before an LF line",
         "G03 X40 Y50 I-10 J0\rG01 X0\n", {"G03 X40 Y50 I-10 J0", "G01 X0"}},
        {"mixed, no final break", "%\r\nX20\rG80\nM30", {"%", "X20", "G80", "M30"}},
        {"LF CR is two breaks", "G43 H01 Z5\n\rG01 Z-2 F200\n", {"G43 H01 Z5", "", "G01 Z-2 F200"}},
        {"empty lines kept", "\r\n\r\nM30\r\n", {"", "", "M30"}},
        {"a NUL stays in its line", "G\0" "1 X1\rM30"s, {"G\0" "1 X1"s, "M30"}},
        {"empty", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The case with a NUL uses std::string literals ("..."s), so the NUL byte is kept in the
        // input and in the expected line instead of ending the string.
        EXPECT_EQ(ProgramLines(c.Bytes), c.Lines);
    }
}

// Files as other editors and tools write them.
TEST(ProgramTextFile, FilesAreReadAsTheirTextOrRefusedWithTheReason)
{
    test::TTempDir folder;
    std::string binary;
    // These bytes are fixed, so they are the same on every run and the test cannot fail only some
    // of the time.
    for (int i = 0; i < 3000; ++i)
        binary += char((i * 7919 + 13) % 256);
    struct {
        const char *Name;
        std::string Bytes;
        TLines Lines;       // when read
        std::string Refusal; // else
    } cases[] = {
        {"UTF-8 with a mark, CR only", "\xEF\xBB\xBF(Pr\xC3\xBC" "fung)\rM30\r",
         {"(Pr\xFC" "fung)", "M30"}, ""},
        {"UTF-16 with a mark, mixed ends", WideFileBytes(u"%\r\nG1 X1\rM30\n"), {"%", "G1 X1", "M30"},
         ""},
        {"UTF-16 without a mark", "%\0\r\0\n\0G\0" "1\0 \0X\0" "1\0\r\0\n\0"s, {},
         "it is no program text: 10 of its bytes are control characters"},
        {"3,000 random bytes", binary, {}, "it is no program text"},
        {"a character 8-bit text cannot hold", WideFileBytes(u"%\r(\u4E2D)\r"), {},
         "its line 2 holds the character U+4E2D, which 8-bit program text cannot hold"},
    };
    // All cases write the same file name in the same folder, so each case writes over the file the
    // case before it wrote.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLines lines;
        TTextRefusal refused;
        const bool read = ReadProgramLines(folder.Write("p.fnc", c.Bytes), lines, refused);
        // A read succeeds exactly when no refusal is expected.
        EXPECT_EQ(read, c.Refusal.empty());
        // Only a prefix of the refusal is compared. An empty expected refusal matches any text,
        // and "it is no program text" lets the reason go on after it.
        EXPECT_EQ(refused.Text().substr(0, c.Refusal.size()), c.Refusal);
        EXPECT_EQ(lines, c.Lines);
    }
    // One pair of outputs is reused for both calls below, so each check reads the text of the
    // latest refusal.
    TLines lines;
    TTextRefusal refused;
    EXPECT_FALSE(ReadProgramLines(folder.File("missing.fnc"), lines, refused));
    EXPECT_EQ(refused.Text(), "it cannot be read (No such file or directory)");
    EXPECT_FALSE(ReadProgramLines(folder.Path(), lines, refused));
    EXPECT_EQ(refused.Text(), "it cannot be read (Is a directory)");
}

TEST(ProgramTextFile, TheLineOfANulCountsLoneCrBreaks)
{
    const std::string bytes = "%\rN10 G0\r\nN20 G\0" "1 X1\nM30\n"s;
    EXPECT_EQ(FirstNulLine(bytes), 3);
    // The NUL byte is shown as "<NUL>" in the returned line text.
    EXPECT_EQ(NulLineText(bytes, 3), "N20 G<NUL>1 X1");
}

} // namespace
} // namespace orv
