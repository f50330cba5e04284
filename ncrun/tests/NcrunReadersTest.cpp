// One program text through every reader of programs: the editor source,
// the file source (File Input), the Fanuc 21 and 0M stations (the program
// in memory, run in AUTO) and the MDI page, each from an 8-bit file, a
// UTF-8 file with its mark and a UTF-16 file with its mark. A character
// that is no part of the language in a word stops each of them naming it;
// comments keep any character; GOTO to an expression, IF with brackets in
// its statement and a label on the file's first line run the same on all.

#include "engine/form/tests/NcrunProcess.h"
#include "platform/tests/EncodedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using test::TNcrunResult;

enum TEncoding { EightBitFile, Utf8Marked, Utf16Marked };

const char *EncodingName(TEncoding Encoding)
{
    switch (Encoding) {
    case EightBitFile: return "8-bit";
    case Utf8Marked: return "UTF-8 with its mark";
    default: return "UTF-16 with its mark";
    }
}

// The characters of UTF-8 Text (all in the basic plane), one unit each.
std::u16string Decode(const std::string &Text)
{
    std::u16string codes;
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        codes += static_cast<char16_t>(code);
        i += length;
    }
    return codes;
}

// UTF-8 Text as a file's bytes. The 8-bit file holds code page 1252: the
// rows use only its characters there (the en dash is 0x96, the euro sign
// 0x80).
std::string FileBytes(const std::string &Text, TEncoding Encoding)
{
    if (Encoding == Utf8Marked)
        return "\xEF\xBB\xBF" + Text;
    if (Encoding == Utf16Marked)
        return test::Utf16File(Decode(Text));
    std::string bytes;
    for (char16_t c : Decode(Text))
        bytes += c == 0x2013 ? '\x96' : c == 0x20AC ? '\x80' : static_cast<char>(c);
    return bytes;
}

struct TReader {
    const char *Name;
    const char *Options; // the program file follows them
    bool ReadsUtf16;     // the file source streams bytes: no UTF-16
    bool Reads(TEncoding Encoding) const { return Encoding != Utf16Marked || ReadsUtf16; }
};

const TReader Readers[] = {
    {"editor", "", true},
    {"file input", "--file-input", false},
    {"Fanuc 21", "--machine --fanuc21 'AUTO CYCLE/START'", true},
    {"Fanuc 0M", "--machine --fanuc0m 'AUTO CYCLE/START'", true},
    {"MDI", "--machine --mdi", true},
};

// No move went past the program's first: nothing after the refused line ran.
bool NoMovePastTheFirst(const std::string &Out)
{
    for (double x : test::MovesX(Out))
        if (x != 1)
            return false;
    return true;
}

class NcrunReadersTest : public ::testing::Test {
protected:
    TNcrunResult Run(const TReader &Reader, const std::string &Text, TEncoding Encoding)
    {
        const std::string file = Temp.Write("prog.fnc", FileBytes(Text, Encoding));
        return test::RunNcrun(Temp, std::string(Reader.Options) + " '" + file + "'");
    }

    test::TTempDir Temp;
};

// "X4" and a fullwidth zero ran to X4, "X" and an en dash or a minus sign
// before 40 to X+40. Every reader stops at the line, naming the character
// (the stations and MDI, which hold 8-bit text, refuse a character their
// code page lacks when they open the file); nothing after it runs.
TEST_F(NcrunReadersTest, ACharacterThatIsNoPartOfTheLanguageStopsEveryReader)
{
    struct TRow {
        const char *Name;
        const char *Line; // the program's third line
        const char *Code;
        std::vector<TEncoding> Encodings;
    } rows[] = {
        {"en dash", "G01 X\u201340 F100", "U+2013", {EightBitFile, Utf8Marked, Utf16Marked}},
        {"en dash after a blank", "G01 X \u201340 F100", "U+2013", {EightBitFile, Utf8Marked}},
        {"minus sign", "G01 X\u221240 F100", "U+2212", {Utf8Marked, Utf16Marked}},
        {"fullwidth zero", "G01 X4\uFF10 F100", "U+FF10", {Utf8Marked, Utf16Marked}},
    };
    for (const TReader &reader : Readers)
        for (const TRow &row : rows)
            for (TEncoding encoding : row.Encodings) {
                if (!reader.Reads(encoding))
                    continue;
                SCOPED_TRACE(std::string(reader.Name) + ", " + row.Name + ", " +
                             EncodingName(encoding));
                const std::string text = std::string("G21 G90 G54\nG00 X1 Y1 Z5\n") + row.Line +
                                         "\nG00 X2\nM30\n";
                const TNcrunResult r = Run(reader, text, encoding);
                EXPECT_NE(r.Status, 0) << r.Out;
                EXPECT_NE(r.Err.find(row.Code), std::string::npos) << r.Err;
                EXPECT_NE(r.Err.find("3"), std::string::npos) << r.Err;
                EXPECT_TRUE(NoMovePastTheFirst(r.Out)) << r.Out;
            }
}

// The file source streams a file's bytes: a UTF-16 file is refused at its
// first line, never run as other text.
TEST_F(NcrunReadersTest, TheFileSourceRefusesAUtf16File)
{
    const TNcrunResult r =
        Run(Readers[1], "G21 G90 G54\nG00 X1 Y1 Z5\nG01 X40 F100\nM30\n", Utf16Marked);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("Line #1 : Line 1 holds a zero byte and is not run"), std::string::npos)
        << r.Err;
    EXPECT_TRUE(test::MovesX(r.Out).empty()) << r.Out;
}

// The line and its character named as the operator reads them, from the
// file source's 8-bit bytes and a marked file alike.
TEST_F(NcrunReadersTest, TheRefusalQuotesTheWordAndTheCharacter)
{
    const std::string text = "G21 G90 G54\nG00 X1 Y1 Z5\nG01 X\u201340 F100\nM30\n";
    for (TEncoding encoding : {EightBitFile, Utf8Marked}) {
        SCOPED_TRACE(EncodingName(encoding));
        const TNcrunResult r = Run(Readers[1], text, encoding);
        EXPECT_NE(r.Err.find("Line #3 : X\u201340: the character \"\u2013\" (U+2013) is no part "
                             "of the NC language; a comment may hold it : Error in code, Token "
                             "not recognised"),
                  std::string::npos)
            << r.Err;
    }
}

// Comments, an operator message and blanks of other kinds keep any
// character the file can hold: the program runs to its end as its ASCII
// form does, on every reader.
TEST_F(NcrunReadersTest, CommentsKeepAnyCharacterOnEveryReader)
{
    const std::string plain = "(T1 PLAIN)\nG21 G90 G54\nG00 X1 Y1 Z5 (START)\n"
                              "G01 X5 F100\nG00 X2\nM30\n";
    const std::string marked = "(T1 \u00e9 \u20ac \u2013 \u00d8)\nG21 G90 G54\n"
                               "G00\u00a0X1 Y1 Z5 (\u00c4 \u2013 40)\nG01 X5 F100\nG00 X2\nM30\n";
    for (const TReader &reader : Readers) {
        const TNcrunResult expected = Run(reader, plain, EightBitFile);
        ASSERT_EQ(expected.Status, 0) << reader.Name << expected.Err;
        ASSERT_EQ(test::MovesX(expected.Out), (std::vector<double>{1, 5, 2})) << expected.Out;
        for (TEncoding encoding : {EightBitFile, Utf8Marked, Utf16Marked}) {
            if (!reader.Reads(encoding))
                continue;
            SCOPED_TRACE(std::string(reader.Name) + ", " + EncodingName(encoding));
            const TNcrunResult r = Run(reader, marked, encoding);
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(test::MovesX(r.Out), test::MovesX(expected.Out)) << r.Out;
        }
    }
}

// A label on the file's first line (a marked file's mark before it), a
// GOTO to an expression and an IF whose statement holds brackets: each
// reader runs the loop three times, skips the block jumped over and moves
// to the value the bracketed statement set.
TEST_F(NcrunReadersTest, JumpsAndMacrosRunAlikeOnEveryReader)
{
    const std::string text = "N10 #1=#1+1\n"
                             "G00 X#1 Y0 Z5 (STEP \u2013 \u20ac)\n"
                             "IF [#1 LT 3] THEN GOTO [#1*0+10]\n"
                             "#2=5\n"
                             "GOTO #2+15\n"
                             "G00 X99\n"
                             "N20 IF [#1 EQ 3] THEN #5=SIN[30]*8\n"
                             "G00 X#5\n"
                             "M30\n";
    for (const TReader &reader : Readers)
        for (TEncoding encoding : {EightBitFile, Utf8Marked, Utf16Marked}) {
            if (!reader.Reads(encoding))
                continue;
            SCOPED_TRACE(std::string(reader.Name) + ", " + EncodingName(encoding));
            const TNcrunResult r = Run(reader, "G21 G90 G54\n" + text, encoding);
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(test::MovesX(r.Out), (std::vector<double>{1, 2, 3, 4})) << r.Out << r.Err;
            // The label on the very first line, with nothing before it.
            const TNcrunResult first = Run(reader, text, encoding);
            EXPECT_EQ(first.Status, 0) << first.Err;
            EXPECT_EQ(test::MovesX(first.Out), (std::vector<double>{1, 2, 3, 4}))
                << first.Out << first.Err;
        }
}

} // namespace
} // namespace orv
