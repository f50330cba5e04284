// One program text through every reader of programs: the editor source,
// the file source (File Input), the Fanuc 21 and 0M stations (the program
// in memory, run in AUTO) and the MDI page, each from an 8-bit file, a
// UTF-8 file with its mark and a UTF-16 file with its mark. A character
// that is no part of the language in a word stops each of them naming it;
// comments keep any character; GOTO to an expression, IF with brackets in
// its statement and a label on the file's first line run the same on all.
// A program read from a marked file gives the records its ASCII form
// gives, and UTF-16 that is no whole text is refused naming the line.

#include "engine/form/tests/NcrunProcess.h"
#include "platform/tests/EncodedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// The characters of UTF-8 Text as UTF-16 units (a surrogate pair for a
// character beyond the basic plane).
std::u16string Decode(const std::string &Text)
{
    std::u16string codes;
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
        if (code > 0xFFFF) {
            codes += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            codes += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            codes += static_cast<char16_t>(code);
        }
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
};

const TReader Readers[] = {
    {"editor", ""},
    {"file input", "--file-input"},
    {"Fanuc 21", "--machine --fanuc21 'AUTO CYCLE/START'"},
    {"Fanuc 0M", "--machine --fanuc0m 'AUTO CYCLE/START'"},
    {"MDI", "--machine --mdi"},
};
// The readers of a program file from disk: ncrun's own (the editor's
// rules) and the file source.
const TReader FileReaders[] = {Readers[0], Readers[1]};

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

// UTF-16 that is no whole text is never run as other text: a file without
// its mark is bytes with zeros among them, refused at its first line; half
// of a character pair outside a comment refuses its line (the lines before
// it have run); a file cut inside its last character (an odd number of
// bytes) runs nothing. Each refusal names the line and the file. Half a
// pair inside a comment is no fault: the program runs to its end.
TEST_F(NcrunReadersTest, Utf16ThatIsNoWholeTextIsRefusedNamingTheLineAndTheFile)
{
    const std::u16string program = u"G21 G90 G54\nG00 X1 Y1 Z5\nG01 X40 F100\nM30\n";
    const struct TRow {
        const char *Name;
        std::string Bytes;
        const char *Refusal;       // empty: the program runs
        std::vector<double> Moves; // its moves; with a refusal, the most that may run
    } rows[] = {
        {"no mark", test::Utf16File(program).substr(2),
         "Line #1 : Line 1 holds a zero byte and is not run: ", {}},
        {"half a pair in a word",
         test::Utf16File(u"G21 G90 G54\nG00 X1 Y1 Z5\nG01 X\xD83D" u"40 F100\nG00 X2\nM30\n"),
         "Line #3 : Line 3 holds half of a UTF-16 character pair (U+D83D) outside a comment and "
         "is not run: ",
         {1}},
        {"the second half alone, big-endian",
         test::Utf16File(u"G21 G90 G54\n\xDE00G00 X1 Y1 Z5\nM30\n", false),
         "Line #2 : Line 2 holds half of a UTF-16 character pair (U+DE00) outside a comment and "
         "is not run: ",
         {}},
        {"an odd number of bytes", test::Utf16File(program) + "\n",
         "Line #5 : Line 5 ends in half a UTF-16 character (the file has an odd number of bytes) "
         "and the program is not run: ",
         {}},
        {"the last character cut", test::Utf16File(program).substr(0, 2 * program.size() + 1),
         "Line #4 : Line 4 ends in half a UTF-16 character (the file has an odd number of bytes) "
         "and the program is not run: ",
         {}},
        {"half a pair in a comment",
         test::Utf16File(u"G21 G90 G54\nG00 X1 Y1 Z5 (\xD83D)\nG01 X40 F100\nM30\n"), "",
         {1, 40}},
    };
    for (const TReader &reader : FileReaders)
        for (const TRow &row : rows) {
            SCOPED_TRACE(std::string(reader.Name) + ", " + row.Name);
            const std::string file = Temp.Write("prog.fnc", row.Bytes);
            const TNcrunResult r =
                test::RunNcrun(Temp, std::string(reader.Options) + " '" + file + "'");
            if (*row.Refusal == 0) {
                EXPECT_EQ(r.Status, 0) << r.Err;
                EXPECT_EQ(test::MovesX(r.Out), row.Moves) << r.Out;
                continue;
            }
            const std::vector<double> moves = test::MovesX(r.Out);
            EXPECT_TRUE(moves.size() <= row.Moves.size() &&
                        std::equal(moves.begin(), moves.end(), row.Moves.begin()))
                << r.Out;
            EXPECT_EQ(r.Status, 1);
            EXPECT_NE(r.Err.find(row.Refusal + file), std::string::npos) << r.Err;
        }
}

// One program, and the sub-programs it calls, written in ASCII, in UTF-8
// with its mark and in UTF-16 with its mark either way round, with a CJK
// comment and an emoji (a surrogate pair) on the first line, in the middle
// and on the last: each reader gives the records, the exit status and the
// refusal (its line number) of the ASCII form, the label on the first line
// found and the sub-program files read alike. The file source refuses
// sub-programs, in every encoding alike.
TEST_F(NcrunReadersTest, AMarkedProgramRunsAsItsAsciiForm)
{
    struct TFile {
        const char *Name;
        const char *Ascii;
        const char *Marked; // the same with characters beyond ASCII
    };
    struct TProgram {
        const char *Name;
        std::vector<TFile> Files; // the first is run
        std::vector<int> Status;  // by reader
    } programs[] = {
        {"a loop to the first line's label",
         {{"MAIN.FNC",
           "N10 #1=#1+1 (START)\nG21 G90 G54\nG00 X#1 Y0 Z5 (TOOL)\n"
           "IF [#1 LT 3] THEN GOTO 10\nG01 X9 Y9 F100 (E)\nM30 (END)\n",
           "N10 #1=#1+1 (\U0001F600 \u4E2D\u6587 START)\nG21 G90 G54\n"
           "G00 X#1 Y0 Z5 (\u5200\u5177 \U0001F527)\nIF [#1 LT 3] THEN GOTO 10\n"
           "G01 X9 Y9 F100 (\u00E9 \u20AC \u2013)\nM30 (\u7D42\u4E86 \U0001F3C1)\n"}},
         {0, 0}},
        {"sub-programs by number and by a named file",
         {{"MAIN.FNC",
           "(PART)\r\nG21 G90 G54\r\nG00 X1 Y1 Z5\r\n[SUBPROGRAM 2000 PART2.FNC]\r\n"
           "M98 P1000\r\nM98 P2000 (SECOND)\r\nG00 X9\r\nM30 (END)\r\n",
           "(\u90E8\u54C1 \U0001F600)\r\nG21 G90 G54\r\nG00 X1 Y1 Z5\r\n"
           "[SUBPROGRAM 2000 PART2.FNC]\r\nM98 P1000\r\nM98 P2000 (\u7B2C\u4E8C)\r\n"
           "G00 X9\r\nM30 (\U0001F3C1)\r\n"},
          {"1000.FNC", "(SUB)\nG01 X7 Y7 F200\nM99\n",
           "(\u5B50 \U0001F600)\nG01 X7 Y7 F200\nM99\n"},
          {"PART2.FNC", "G00 X8 (B)\nM99 (END)", "G00 X8 (\U0001F600)\nM99 (\u5B8C)"}},
         {0, 1}},
        {"a fault on the last line",
         {{"MAIN.FNC", "(START)\nG21 G90 G54\nG00 X1 Y1 Z5 (TOOL)\nG02 X10 Y0 F100 (END)\n",
           "(\u4E2D\u6587 \U0001F600)\nG21 G90 G54\nG00 X1 Y1 Z5 (\u5200 \U0001F527)\n"
           "G02 X10 Y0 F100 (\U0001F3C1)\n"}},
         {1, 1}},
    };
    const char *encodingNames[] = {"UTF-8 with its mark", "UTF-16 little-endian",
                                   "UTF-16 big-endian"};
    auto bytesOf = [](const std::string &Text, int Encoding) {
        switch (Encoding) {
        case 0: return "\xEF\xBB\xBF" + Text;
        case 1: return test::Utf16File(Decode(Text), true);
        default: return test::Utf16File(Decode(Text), false);
        }
    };
    // Each run (Encoding -1: the ASCII form) in a folder of its own; its
    // refusals are read without the folder.
    int runs = 0;
    auto run = [&](const TReader &Reader, const TProgram &Program, int Encoding) {
        const std::string folder = "run" + std::to_string(++runs) + "/";
        std::filesystem::create_directories(Temp.File(folder));
        for (const TFile &file : Program.Files)
            Temp.Write(folder + file.Name,
                       Encoding < 0 ? file.Ascii : bytesOf(file.Marked, Encoding));
        TNcrunResult r = test::RunNcrun(Temp, std::string(Reader.Options) + " '" +
                                                  Temp.File(folder + Program.Files[0].Name) + "'");
        for (size_t at; (at = r.Err.find(Temp.File(folder))) != std::string::npos;)
            r.Err.erase(at, Temp.File(folder).size());
        return r;
    };
    for (size_t reader = 0; reader < std::size(FileReaders); ++reader)
        for (const TProgram &program : programs) {
            const TNcrunResult ascii = run(FileReaders[reader], program, -1);
            ASSERT_EQ(ascii.Status, program.Status[reader])
                << FileReaders[reader].Name << ", " << program.Name << ascii.Err;
            if (ascii.Status == 0)
                ASSERT_FALSE(test::MovesX(ascii.Out).empty()) << program.Name;
            else
                ASSERT_FALSE(ascii.Err.empty()) << program.Name;
            for (int encoding = 0; encoding < 3; ++encoding) {
                SCOPED_TRACE(std::string(FileReaders[reader].Name) + ", " + program.Name + ", " +
                             encodingNames[encoding]);
                const TNcrunResult r = run(FileReaders[reader], program, encoding);
                EXPECT_EQ(r.Status, ascii.Status) << r.Err;
                EXPECT_EQ(r.Out, ascii.Out);
                EXPECT_EQ(r.Err, ascii.Err);
            }
        }
}

// The line and its character named as the operator reads them, from the
// file source's 8-bit bytes and a marked file (UTF-8, UTF-16) alike.
TEST_F(NcrunReadersTest, TheRefusalQuotesTheWordAndTheCharacter)
{
    const std::string text = "G21 G90 G54\nG00 X1 Y1 Z5\nG01 X\u201340 F100\nM30\n";
    for (TEncoding encoding : {EightBitFile, Utf8Marked, Utf16Marked}) {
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
