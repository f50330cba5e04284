// The headless host's program source: the editor source's reading rules
// over a file that streams from disk.

#include "platform/tests/EncodedText.h"
#include "engine/form/TextInput.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace orv {
namespace {

using test::Utf16File;

struct TRead {
    int Position;
    std::string Line;
    int LineNumber;
    int Level;
};

TRead Next(TTextInput &In)
{
    TRead r;
    r.Position = In.ReadLine(r.Line, r.LineNumber, r.Level);
    return r;
}

TEST(FormTextInput, EveryLineRunsAndTheEndComesAfterTheLast)
{
    test::TTempDir dir;
    std::string path = dir.Write("p.fnc", "G00 X1\r\nG01\tX2\nM30");
    TTextInput in;
    ASSERT_TRUE(in.LoadFile(path));
    TRead a = Next(in), b = Next(in), c = Next(in), end = Next(in);
    EXPECT_EQ(a.Position, 0);
    EXPECT_EQ(a.Line, "G00 X1");
    EXPECT_EQ(b.Position, 8);
    EXPECT_EQ(b.Line, "G01X2") << "control characters are dropped";
    EXPECT_EQ(c.Line, "M30");
    EXPECT_EQ(c.LineNumber, 3);
    EXPECT_EQ(end.Position, -1);
    EXPECT_EQ(in.GetState(), 2);
    in.Rewind();
    EXPECT_EQ(Next(in).Line, "G00 X1");
}

TEST(FormTextInput, NestedLevelEndsWithMinusTwo)
{
    test::TTempDir dir;
    std::string main = dir.Write("m.fnc", "M98 P1\nG00 X9\n");
    std::string sub = dir.Write("0001.fnc", "G00 X5\n");
    TTextInput in;
    ASSERT_TRUE(in.LoadFile(main));
    Next(in);
    EXPECT_TRUE(in.PushLevel(0));
    ASSERT_TRUE(in.LoadFile(sub));
    TRead s = Next(in);
    EXPECT_EQ(s.Line, "G00 X5");
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(Next(in).Position, -2);
    in.RewindLevel(1);
    in.DecLevel();
    EXPECT_EQ(Next(in).Line, "G00 X9");
    EXPECT_FALSE(in.PushLevel(0)) << "the level holder is reused";
}

TEST(FormTextInput, LabelsLinesAndJumps)
{
    test::TTempDir dir;
    std::string path = dir.Write("l.fnc", "N10 G00\nN200 X1\nn20 X2\nN20 X3\n");
    TTextInput in;
    ASSERT_TRUE(in.LoadFile(path));
    EXPECT_EQ(in.FindLabel("N20"), 2) << "lower case after upper case; N200 is no match";
    EXPECT_EQ(in.FindLabel("N30"), -1);
    std::string text;
    in.GetLine(3, text);
    EXPECT_EQ(text, "N20 X3");
    in.GetLine(9, text);
    EXPECT_EQ(text, "");
    int line = 2;
    in.GotoLine(line);
    TRead r = Next(in);
    EXPECT_EQ(r.Line, "n20 X2");
    EXPECT_EQ(r.LineNumber, 3);
}

TEST(FormTextInput, RefusesCompiledAndMissingFiles)
{
    test::TTempDir dir;
    TTextInput in;
    std::string xnc = dir.Write("a.xnc", "");
    std::string missing = dir.File("none.fnc");
    EXPECT_FALSE(in.LoadFile(xnc));
    EXPECT_FALSE(in.LoadFile(missing));
    EXPECT_EQ(Next(in).Position, -1);
}

// One line model for reading, jumping and label lookup: whatever ends a
// line when it runs ends it when a label is looked up, so a jump lands on
// the labelled line.
TEST(FormTextInput, LineEndsAreTheSameForReadingAndLabels)
{
    struct TCase {
        const char *Name;
        std::string Content;
        std::vector<std::string> Lines;
    } cases[] = {
        {"LF", "X10\nN20 X20\nY5\nM30\n", {"X10", "N20 X20", "Y5", "M30"}},
        {"CR alone, as old controllers write", "X10\rN20 X20\rY5\rM30\r",
         {"X10", "N20 X20", "Y5", "M30"}},
        {"CR LF once", "X10\r\nN20 X20\r\nY5\r\nM30", {"X10", "N20 X20", "Y5", "M30"}},
        {"LF CR is two ends", "X10\n\rN20 X20\nM30", {"X10", "", "N20 X20", "M30"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir;
        TTextInput in;
        std::string path = dir.Write("p.fnc", c.Content);
        ASSERT_TRUE(in.LoadFile(path));
        std::vector<std::string> lines;
        for (TRead r = Next(in); r.Position >= 0; r = Next(in))
            lines.push_back(r.Line);
        EXPECT_EQ(lines, c.Lines);
        int label = in.FindLabel("N20");
        ASSERT_NE(label, -1);
        EXPECT_EQ(lines.at(label), "N20 X20");
        std::string text;
        in.GetLine(label, text);
        EXPECT_EQ(text, "N20 X20");
        in.GotoLine(label);
        TRead jumped = Next(in);
        EXPECT_EQ(jumped.Line, "N20 X20");
        EXPECT_EQ(jumped.LineNumber, label + 1);
    }
}

// A line that holds a zero byte is refused whole, for running and for label
// lookup alike: the text after the zero byte is no line of its own, so a
// label there is not found and a jump counts the line once.
TEST(FormTextInput, ALineWithAZeroByteIsRefusedWhole)
{
    test::TTempDir dir;
    TTextInput in;
    std::string path = dir.Write("p.fnc", std::string("X10\0N20 X20\nN30 Y5\nM30\n", 23));
    ASSERT_TRUE(in.LoadFile(path));
    TRead refused = Next(in);
    EXPECT_EQ(refused.Position, ReadLineFailed);
    EXPECT_EQ(refused.Line, "");
    EXPECT_EQ(refused.LineNumber, 1);
    EXPECT_EQ(in.LastError(), "Line 1 holds a zero byte and is not run: " + path);
    TRead next = Next(in);
    EXPECT_EQ(next.Line, "N30 Y5");
    EXPECT_EQ(next.LineNumber, 2);
    EXPECT_EQ(in.FindLabel("N20"), -1);
    EXPECT_EQ(in.FindLabel("N30"), 1);
}

// Program files as shops save them: a mark is no part of the first line (for
// running, label lookup and a rewind alike); a UTF-16 file runs from its
// text, and a comment keeps its characters (a CJK note, a euro sign) as
// UTF-8, whatever 8-bit text could hold.
TEST(FormTextInput, AMarkedProgramFileRunsWithoutItsMark)
{
    test::TTempDir dir;
    struct Case {
        const char *Name;
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    const std::vector<std::string> lines = {"%", "N10 G0 X1", "N20 M30"};
    const std::u16string wide = u"%\r\nN10 G0 X1 (\u4E2D \u20AC)\r\nN20 M30\r\n";
    const std::vector<std::string> noted = {"%", "N10 G0 X1 (\xE4\xB8\xAD \xE2\x82\xAC)",
                                            "N20 M30"};
    const Case cases[] = {
        {"CR LF", "%\r\nN10 G0 X1\r\nN20 M30\r\n", lines},
        {"LF", "%\nN10 G0 X1\nN20 M30", lines},
        {"CR", "%\rN10 G0 X1\rN20 M30\r", lines},
        {"mixed", "%\r\nN10 G0 X1\nN20 M30\r", lines},
        {"UTF-8 with its mark", "\xEF\xBB\xBF%\r\nN10 G0 X1\r\nN20 M30\r\n", lines},
        {"UTF-8 mark on a one-line file", "\xEF\xBB\xBF%", {"%"}},
        {"UTF-8 with its mark, a CJK comment",
         "\xEF\xBB\xBF%\r\nN10 G0 X1 (\xE4\xB8\xAD \xE2\x82\xAC)\r\nN20 M30\r\n", noted},
        {"UTF-16 little-endian", std::string("\xFF\xFE%\0\r\0\n\0M\0" "3\0" "0\0", 14),
         {"%", "M30"}},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0%\0\r\0\n\0M\0" "3\0" "0", 14), {"%", "M30"}},
        {"UTF-16 little-endian, a CJK comment", Utf16File(wide, true), noted},
        {"UTF-16 big-endian, a CJK comment", Utf16File(wide, false), noted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = dir.Write("p.fnc", c.Bytes);
        TTextInput in;
        ASSERT_TRUE(in.LoadFile(path));
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string &line : c.Lines)
                EXPECT_EQ(Next(in).Line, line);
            EXPECT_EQ(Next(in).Position, -1);
            in.Rewind();
        }
        if (c.Lines.size() > 2) {
            EXPECT_EQ(in.FindLabel("N20"), 2);
            std::string text;
            in.GetLine(1, text);
            EXPECT_EQ(text, c.Lines[1]);
            int line = 2;
            in.GotoLine(line);
            EXPECT_EQ(Next(in).Line, "N20 M30");
        }
    }
}

// UTF-16 that is no whole text: half of a character pair outside a comment
// refuses its line, naming it and the file, and the next line goes on; a
// file of an odd number of bytes refuses every read, after a rewind and a
// jump too, naming the line that holds the cut character; half a pair in a
// comment reads as U+FFFD. A refused line carries no label.
TEST(FormTextInput, Utf16ThatIsNoWholeTextIsRefused)
{
    test::TTempDir dir;
    std::string path = dir.Write(
        "p.fnc", Utf16File(u"N10 G0 X1 (\xD83D)\nN20 G1 X\xDE00\nN30 M30\n", false));
    TTextInput in;
    ASSERT_TRUE(in.LoadFile(path));
    EXPECT_EQ(Next(in).Line, "N10 G0 X1 (\xEF\xBF\xBD)");
    const TRead refused = Next(in);
    EXPECT_EQ(refused.Position, ReadLineFailed);
    EXPECT_EQ(refused.LineNumber, 2);
    EXPECT_EQ(in.LastError(), "Line 2 holds half of a UTF-16 character pair (U+DE00) outside a "
                              "comment and is not run: " +
                                  path);
    const TRead after = Next(in);
    EXPECT_EQ(after.Line, "N30 M30");
    EXPECT_EQ(after.LineNumber, 3);
    EXPECT_EQ(in.FindLabel("N20"), -1);
    EXPECT_EQ(in.FindLabel("N30"), 2);

    path = dir.Write("cut.fnc", Utf16File(u"N10 G0 X1\r\nN20 M30") + "\r");
    ASSERT_TRUE(in.LoadFile(path));
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        if (start == 1)
            in.Rewind();
        int line = 1;
        if (start == 2)
            in.GotoLine(line);
        const TRead cut = Next(in);
        EXPECT_EQ(cut.Position, ReadLineFailed);
        EXPECT_EQ(cut.LineNumber, 2);
        EXPECT_EQ(in.LastError(), "Line 2 ends in half a UTF-16 character (the file has an odd "
                                  "number of bytes) and the program is not run: " +
                                      path);
        EXPECT_EQ(Next(in).Position, -1);
    }
}

// Long lines are scanned many characters at a time: a control character at
// any place of a line is dropped, a line end at any place ends it, and bytes
// of 128 and above (accented letters, DEL below them) are kept.
TEST(FormTextInput, ControlCharactersAtEveryPlaceOfALongLine)
{
    const std::string base = "G01 X12.345 Y-6.789 Z1.5 F800";
    std::string content;
    std::vector<std::string> expected;
    for (size_t at = 0; at <= base.size(); ++at) {
        content += base.substr(0, at) + "\t" + base.substr(at) + "\n";
        expected.push_back(base);
        content += base.substr(0, at) + (at % 2 ? "\r\n" : "\n");
        expected.push_back(base.substr(0, at));
    }
    content += "(\xE9T\xC3\xA9 \x80\xFF\x7F\x1F\x01 DONE)\n";
    expected.push_back("(\xE9T\xC3\xA9 \x80\xFF\x7F DONE)");
    test::TTempDir dir;
    TTextInput in;
    std::string path = dir.Write("p.fnc", content);
    ASSERT_TRUE(in.LoadFile(path));
    std::vector<std::string> lines;
    for (TRead r = Next(in); r.Position >= 0; r = Next(in))
        lines.push_back(r.Line);
    EXPECT_EQ(lines, expected);
}

TEST(FormTextInput, AFolderIsNoProgram)
{
    test::TTempDir dir;
    std::filesystem::create_directory(dir.File("folder.fnc"));
    std::string folder = dir.File("folder.fnc");
    TTextInput in;
    EXPECT_FALSE(in.LoadFile(folder)) << "refused at the start, not thrown at the first read";
    EXPECT_EQ(Next(in).Position, -1);
}

} // namespace
} // namespace orv
