// The program-source contract and the file source: lines, line numbers and
// the end of the program, read errors, nested levels, the open dialog and
// what the progress windows show.

#include "engine/chain/EngineHost.h"
#include "engine/chain/FileInput.h"
#include "engine/chain/tests/FailingFile.h"
#include "platform/MessageService.h"
#include "platform/tests/EncodedText.h"
#include "platform/tests/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using orv::test::TTempDir;
using orv::test::Utf16File;

std::string Utf16Le(const std::u16string &Text) { return Utf16File(Text, true); }
std::string Utf16Be(const std::u16string &Text) { return Utf16File(Text, false); }

struct TRead {
    std::string Line;
    int Number;
    int Result;
};

// Every ReadLine up to and including the first negative result.
std::vector<TRead> ReadAll(TBasicInput &Input)
{
    std::vector<TRead> Out;
    for (int Guard = 0; Guard < 100; ++Guard) {
        TRead R{"", 0, 0};
        int Level = -1;
        R.Result = Input.ReadLine(R.Line, R.Number, Level);
        Out.push_back(R);
        if (R.Result < 0)
            break;
    }
    return Out;
}

// Got read line for line as Expected: text, line number and result.
void ExpectReads(const std::vector<TRead> &Got, const std::vector<TRead> &Expected)
{
    ASSERT_EQ(Got.size(), Expected.size());
    for (size_t i = 0; i < Got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Got[i].Line, Expected[i].Line);
        EXPECT_EQ(Got[i].Number, Expected[i].Number);
        EXPECT_EQ(Got[i].Result, Expected[i].Result);
    }
}

class TFakeExpanded : public TExpandedView {
public:
    explicit TFakeExpanded(std::vector<std::string> &Log) : FLog(Log) {}
    void SetCode(const std::string &Text) override { FLog.push_back("code " + Text); }
    void Show() override { FLog.push_back("show"); }
    void Hide() override { FLog.push_back("hide"); }

private:
    std::vector<std::string> &FLog;
};

TEST(ChainSource, ASourceThatImplementsNothingIsAnEmptyProgram)
{
    TBasicInput Input;
    std::string Line = "old";
    int Number = 5, Level = 5;
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), EndOfMainProgram);
    EXPECT_TRUE(Line.empty());
    EXPECT_EQ(Input.GetState(), 0);
    EXPECT_EQ(Input.FindLabel("N100"), -1);
    std::string Name = "x.fnc";
    EXPECT_FALSE(Input.LoadFile(Name));
    Input.SaveFileAs(Name);
    EXPECT_TRUE(Name.empty());
    TCompiledRecord Rec{};
    EXPECT_FALSE(Input.ReadRecord(Rec));
    EXPECT_FALSE(Input.PushLevel(0));
    // No expanded-code strip: showing and hiding do nothing.
    Input.ShowExpanded(false);
    Input.HideExpanded();
    Input.ShowExpandedText("G1 X1");
    Input.SetCycleState(csRunning);
    EXPECT_EQ(Input.CycleState(), csRunning);
}

TEST(ChainSource, TheExpandedCodeStrip)
{
    std::vector<std::string> Log;
    TBasicInput Input;
    Input.Expanded = std::make_unique<TFakeExpanded>(Log);
    Input.ShowExpandedText("G01 X1.000 ");
    Input.ShowExpanded(true);
    Input.ShowExpanded(false);
    const std::vector<std::string> Expected = {"code G01 X1.000 ", "show", "hide"};
    EXPECT_EQ(Log, Expected);
}

TEST(ChainSource, StoredEvents)
{
    TBasicInput Input;
    int Selected = -1, Shown = -1;
    Input.SetLineSelectChanged([&](TObject *, int Line) { Selected = Line; });
    Input.SetOnHiliteOutput([&](TObject *, int Line) { Shown = Line; });
    Input.OnLineSelectChanged(&Input, 4);
    Input.OnHiliteOutput(&Input, 7);
    EXPECT_EQ(Selected, 4);
    EXPECT_EQ(Shown, 7);
}

struct TFileCase {
    const char *Name;
    std::string Content;
    std::vector<TRead> Expected;
};

TEST(ChainFileSource, LinesAndTheEnd)
{
    const TFileCase Cases[] = {
        {"three lines with LF",
         "G0 X1\nG1 X2\nM30\n",
         {{"G0 X1", 1, 6}, {"G1 X2", 2, 12}, {"M30", 3, 16}, {"", 3, EndOfMainProgram}}},
        {"CR LF ends one line", "N1\r\nN2\r\n", {{"N1", 1, 4}, {"N2", 2, 8}, {"", 2, -1}}},
        {"CR alone ends a line, as old controllers write",
         "X10\rX20\rY5\rM30\r",
         {{"X10", 1, 4}, {"X20", 2, 8}, {"Y5", 3, 11}, {"M30", 4, 15}, {"", 4, -1}}},
        {"LF CR is two line ends", "A\n\rB", {{"A", 1, 2}, {"", 2, 3}, {"B", 3, 4}, {"", 3, -1}}},
        {"no final line break", "N1\nM30", {{"N1", 1, 3}, {"M30", 2, 6}, {"", 2, -1}}},
        {"empty file", "", {{"", 0, -1}}},
        {"tab and control characters dropped", "G1\tX1\x07;\n", {{"G1X1;", 1, 8}, {"", 1, -1}}},
        {"empty lines are lines", "\n\nX\n", {{"", 1, 1}, {"", 2, 2}, {"X", 3, 4}, {"", 3, -1}}},
        {"a UTF-8 mark is no part of the first line", "\xEF\xBB\xBFN10 X1\nM30\n",
         {{"N10 X1", 1, 10}, {"M30", 2, 14}, {"", 2, -1}}},
        {"bytes that only begin like a mark stay", "\xEF\xBBX1\n",
         {{"\xEF\xBBX1", 1, 5}, {"", 1, -1}}},
        // A UTF-16 file's lines come as UTF-8; positions count its bytes.
        {"UTF-16 little-endian", Utf16Le(u"N10 X1\r\nM30\r\n"),
         {{"N10 X1", 1, 18}, {"M30", 2, 28}, {"", 2, -1}}},
        {"UTF-16 big-endian", Utf16Be(u"N10 X1\r\nM30\r\n"),
         {{"N10 X1", 1, 18}, {"M30", 2, 28}, {"", 2, -1}}},
        {"UTF-16: a CJK comment and an emoji (a surrogate pair)",
         Utf16Le(u"(\u5200\u5177 \U0001F527)\nG0 X1"),
         {{"(\xE5\x88\x80\xE5\x85\xB7 \xF0\x9F\x94\xA7)", 1, 18}, {"G0 X1", 2, 28},
          {"", 2, -1}}},
        {"UTF-16 big-endian: the same", Utf16Be(u"(\u5200\u5177 \U0001F527)\nG0 X1"),
         {{"(\xE5\x88\x80\xE5\x85\xB7 \xF0\x9F\x94\xA7)", 1, 18}, {"G0 X1", 2, 28},
          {"", 2, -1}}},
        {"UTF-16: CR alone, LF CR, no final break", Utf16Be(u"A\rB\n\rC"),
         {{"A", 1, 6}, {"B", 2, 10}, {"", 3, 12}, {"C", 4, 14}, {"", 4, -1}}},
        {"UTF-16: a CR before a character whose low byte is LF ends one line",
         Utf16Le(u"A\r\u010A\r\n"), {{"A", 1, 6}, {"\xC4\x8A", 2, 12}, {"", 2, -1}}},
        {"UTF-16 big-endian: a CR before a character whose first byte is 0 or LF",
         Utf16Be(u"A\rB\r\x0A0A"),
         {{"A", 1, 6}, {"B", 2, 10}, {"\xE0\xA8\x8A", 3, 12}, {"", 3, -1}}},
        {"UTF-16: tab and control characters dropped", Utf16Le(u"G1\tX1\x07;"),
         {{"G1X1;", 1, 16}, {"", 1, -1}}},
        {"UTF-16: half of a pair in a comment comes as U+FFFD",
         Utf16Le(u"(A\xD83D)\n(\xDE00\nG0 X1 (\xD83D"),
         {{"(A\xEF\xBF\xBD)", 1, 12},
          {"(\xEF\xBF\xBD", 2, 18},
          {"G0 X1 (\xEF\xBF\xBD", 3, 34},
          {"", 3, -1}}},
        {"UTF-16: its mark alone is an empty program", "\xFF\xFE", {{"", 0, -1}}},
    };
    for (const TFileCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TTempDir Dir;
        TFileInput Input;
        std::string Name = Dir.Write("PART.FNC", C.Content);
        ASSERT_TRUE(Input.LoadFile(Name));
        ExpectReads(ReadAll(Input), C.Expected);
    }
}

// A jump finds its label by the lines the run reads (CR, LF and CR LF ends
// alike) without moving the run's place, and goes on at that line with the
// line numbers counting on from it.
TEST(ChainFileSource, LabelsAndJumps)
{
    TTempDir Dir;
    TFileInput Input;
    std::string Name =
        Dir.Write("JUMP.FNC", "G0 X1\r(SEE N30)\r\n#2=TAN30\nN3 X3\r / N30 X30\nn40 X40\nM30\n");
    ASSERT_TRUE(Input.LoadFile(Name));
    auto readOne = [&Input] {
        TRead r{"", 0, 0};
        int level = -1;
        r.Result = Input.ReadLine(r.Line, r.Number, level);
        return r;
    };
    EXPECT_EQ(readOne().Line, "G0 X1");
    EXPECT_EQ(Input.FindLabel("N30"), 4);
    EXPECT_EQ(Input.FindLabel("N40"), 5);
    EXPECT_EQ(Input.FindLabel("N3"), 3);
    EXPECT_EQ(Input.FindLabel("N2"), -1);
    EXPECT_EQ(readOne().Line, "(SEE N30)") << "finding a label keeps the run's place";
    int line = 4;
    Input.GotoLine(line);
    std::vector<TRead> rest = ReadAll(Input);
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ(rest[0].Line, " / N30 X30");
    EXPECT_EQ(rest[0].Number, 5);
    EXPECT_EQ(rest[2].Line, "M30");
    EXPECT_EQ(rest[3].Result, EndOfMainProgram);
    line = 0;
    Input.GotoLine(line);
    EXPECT_EQ(ReadAll(Input).front().Line, "G0 X1");
}

// A marked file (UTF-8, UTF-16 either way round) carries the label of its
// first line as any file does: a jump back to it finds it, and the run goes
// on there, after a rewind too, without the mark. A label after a line of
// characters beyond ASCII is found at its own line, and a jump to it goes
// on at that line with the numbers the run reports.
TEST(ChainFileSource, TheFirstLineOfAMarkedFileCarriesItsLabel)
{
    const std::u16string program =
        u"N10 #1=#1+1 (\U0001F600)\r\nG0 X#1 (\u4E2D\u6587)\r\nN20 GOTO 10\r\n";
    const struct {
        const char *Name;
        std::string Bytes;
    } rows[] = {
        {"UTF-8", "\xEF\xBB\xBFN10 #1=#1+1 (\xF0\x9F\x98\x80)\r\nG0 X#1 "
                  "(\xE4\xB8\xAD\xE6\x96\x87)\r\nN20 GOTO 10\r\n"},
        {"UTF-16 little-endian", Utf16Le(program)},
        {"UTF-16 big-endian", Utf16Be(program)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir Dir;
        TFileInput Input;
        std::string Name = Dir.Write("MARK.FNC", row.Bytes);
        ASSERT_TRUE(Input.LoadFile(Name));
        EXPECT_EQ(Input.Current().Maximum(), (long long)row.Bytes.size());
        EXPECT_EQ(Input.FindLabel("N10"), 0);
        EXPECT_EQ(Input.FindLabel("N20"), 2);
        EXPECT_EQ(ReadAll(Input).front().Line, "N10 #1=#1+1 (\xF0\x9F\x98\x80)");
        Input.Rewind();
        EXPECT_EQ(ReadAll(Input).front().Line, "N10 #1=#1+1 (\xF0\x9F\x98\x80)");
        Input.RewindLevel(0);
        const std::vector<TRead> again = ReadAll(Input);
        ASSERT_EQ(again.size(), 4u);
        EXPECT_EQ(again[0].Line, "N10 #1=#1+1 (\xF0\x9F\x98\x80)");
        EXPECT_EQ(again[0].Number, 1);
        EXPECT_EQ(again[1].Line, "G0 X#1 (\xE4\xB8\xAD\xE6\x96\x87)");
        EXPECT_EQ(again[2].Line, "N20 GOTO 10");
        EXPECT_EQ(again[2].Result, (int)row.Bytes.size()) << "the last line ends at the size";
        EXPECT_EQ(Input.Current().Position(), (long long)row.Bytes.size());
        EXPECT_EQ(Input.Current().Panel(1), "Total Lines = 3");
        int line = 2;
        Input.GotoLine(line);
        const std::vector<TRead> jumped = ReadAll(Input);
        ASSERT_EQ(jumped.size(), 2u);
        EXPECT_EQ(jumped[0].Line, "N20 GOTO 10");
        EXPECT_EQ(jumped[0].Number, 3);
        EXPECT_EQ(jumped[0].Result, again[2].Result);
    }
}

// A zero byte is no part of a program: the line that holds one is refused
// whole, neither the text before it nor the text after it runs; the reader
// goes on with the next line.
TEST(ChainFileSource, ALineWithAZeroByteIsRefusedWhole)
{
    TTempDir Dir;
    TFileInput Input;
    std::string Name = Dir.Write("nul.fnc", std::string("G1 X1\0GOTO 30\nY5\n", 17));
    ASSERT_TRUE(Input.LoadFile(Name));
    const std::vector<TRead> Refused = ReadAll(Input);
    ASSERT_EQ(Refused.size(), 1u);
    EXPECT_EQ(Refused[0].Line, "");
    EXPECT_EQ(Refused[0].Result, ReadLineFailed);
    EXPECT_EQ(Input.LastError(), "Line 1 holds a zero byte and is not run: " + Name);
    const std::vector<TRead> Rest = ReadAll(Input);
    ASSERT_EQ(Rest.size(), 2u);
    EXPECT_EQ(Rest[0].Line, "Y5");
    EXPECT_EQ(Rest[0].Number, 2);
    EXPECT_EQ(Rest[1].Result, EndOfMainProgram);
}

// A UTF-16 file that is no whole text: half of a surrogate pair outside a
// comment (anywhere before the line's "(") stops its line as a zero byte
// does, naming the line, the unit and the file, and the next line goes on;
// a file of an odd number of bytes was cut inside its last character and
// is refused at every read, from the first on, naming the line that holds
// the cut. A UTF-16 file without its mark is bytes with zeros among them.
TEST(ChainFileSource, Utf16ThatIsNoWholeTextIsRefusedNamingTheLineAndTheFile)
{
    struct TRow {
        const char *Name;
        std::string Bytes;
        std::vector<TRead> Expected; // up to the first refusal
        const char *Error;           // the refusal, the file's name after it
        std::vector<std::string> After; // the lines read after the refusal
    } rows[] = {
        {"half a pair in a word", Utf16Le(u"G0 X1\nG1 X\xD83D 2\nG0 X3\n"),
         {{"G0 X1", 1, 14}, {"", 2, ReadLineFailed}},
         "Line 2 holds half of a UTF-16 character pair (U+D83D) outside a comment and is not "
         "run: ",
         {"G0 X3"}},
        {"the second half alone, big-endian", Utf16Be(u"G1 X\xDE00\nG0 X3"),
         {{"", 1, ReadLineFailed}},
         "Line 1 holds half of a UTF-16 character pair (U+DE00) outside a comment and is not "
         "run: ",
         {"G0 X3"}},
        {"half a pair before the comment", Utf16Le(u"G1 X1 \xD83D(\U0001F600)\nM30"),
         {{"", 1, ReadLineFailed}},
         "Line 1 holds half of a UTF-16 character pair (U+D83D) outside a comment and is not "
         "run: ",
         {"M30"}},
        {"a first half before LF at the end", Utf16Le(u"G1 X1\r\nX\xDBFF\n"),
         {{"G1 X1", 1, 16}, {"", 2, ReadLineFailed}},
         "Line 2 holds half of a UTF-16 character pair (U+DBFF) outside a comment and is not "
         "run: ",
         {}},
        {"an odd number of bytes", Utf16Le(u"G0 X1\r\nG1 X2\r\nM30") + "\x0A",
         {{"", 3, ReadLineFailed}},
         "Line 3 ends in half a UTF-16 character (the file has an odd number of bytes) and the "
         "program is not run: ",
         {}},
        {"an odd byte after the last break", Utf16Be(u"G0 X1\r\n") + std::string(1, '\0'),
         {{"", 2, ReadLineFailed}},
         "Line 2 ends in half a UTF-16 character (the file has an odd number of bytes) and the "
         "program is not run: ",
         {}},
        {"a UTF-16 file without its mark", Utf16Le(u"G0 X1\nM30\n").substr(2),
         {{"", 1, ReadLineFailed}}, "Line 1 holds a zero byte and is not run: ", {}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir Dir;
        TFileInput Input;
        std::string Name = Dir.Write("BROKEN.FNC", row.Bytes);
        ASSERT_TRUE(Input.LoadFile(Name));
        ExpectReads(ReadAll(Input), row.Expected);
        EXPECT_EQ(Input.LastError(), row.Error + Name);
        std::vector<std::string> after;
        for (const TRead &read : ReadAll(Input))
            if (read.Result >= 0)
                after.push_back(read.Line);
        EXPECT_EQ(after, row.After);
    }
}

// Nothing of a cut UTF-16 file runs: not after a rewind, not from a line
// jumped to.
TEST(ChainFileSource, ACutUtf16FileIsRefusedAtEveryStart)
{
    TTempDir Dir;
    TFileInput Input;
    std::string Name = Dir.Write("CUT.FNC", Utf16Le(u"N10 G0 X1\nN20 G1 X2\nM30\n") + "M");
    ASSERT_TRUE(Input.LoadFile(Name));
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        if (start == 1)
            Input.Rewind();
        int line = 1;
        if (start == 2)
            Input.GotoLine(line);
        const std::vector<TRead> got = ReadAll(Input);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].Result, ReadLineFailed);
        EXPECT_EQ(got[0].Number, 4);
        EXPECT_EQ(ReadAll(Input).front().Result, EndOfMainProgram);
    }
}

TEST(ChainFileSource, StatusPanelsStateAndRewind)
{
    TTempDir Dir;
    TFileInput Input;
    std::string Name = Dir.Write("part.fnc", "N1\nN2\nN3\n");
    EXPECT_EQ(Input.GetState(), 0);
    ASSERT_TRUE(Input.LoadFile(Name));
    EXPECT_EQ(Input.Current().Caption(), "File Input - " + Name);
    EXPECT_EQ(Input.Current().Maximum(), 9);
    EXPECT_EQ(Input.GetState(), 0);

    std::string Line;
    int Number = 0, Level = -1;
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), 3);
    EXPECT_EQ(Level, 0);
    EXPECT_EQ(Input.Current().Panel(0), "Line Number = 1");
    EXPECT_EQ(Input.Current().Panel(1), "Current Line = N1");
    EXPECT_EQ(Input.Current().Position(), 3);
    EXPECT_EQ(Input.GetState(), 1);
    Input.ReadLine(Line, Number, Level);
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), 9);
    EXPECT_EQ(Line, "N3");
    EXPECT_EQ(Input.GetState(), 2);
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), EndOfMainProgram);
    EXPECT_EQ(Input.Current().Panel(1), "Total Lines = 3");
    EXPECT_EQ(Input.Current().Panel(0), "Done");

    // The run's last state stays to be read after the rewind (the end's
    // own); the operator's rewind or the next line read shows the new one.
    Input.Rewind();
    EXPECT_EQ(Input.Current().Panel(0), "Done");
    EXPECT_EQ(Input.Current().Panel(1), "Total Lines = 3");
    EXPECT_EQ(Input.GetState(), 0);
    Input.ClearProgress();
    EXPECT_EQ(Input.Current().Panel(0), "");
    EXPECT_EQ(Input.Current().Position(), 0);
    EXPECT_EQ(ReadAll(Input).size(), 4u); // the same three lines and the end
}

TEST(ChainFileSource, FilesThatCannotBeRun)
{
    TTempDir Dir;
    TFileInput Input;
    struct TCase {
        const char *Name;
        std::string File;
    } Cases[] = {
        {"missing file", Dir.File("none.fnc")},
        {"a folder", Dir.Path() + "."},
        {"compiled file", Dir.Write("p.xnc", "x")},
        {"compiled file in capitals", Dir.Write("P2.XNC", "x")},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::string Name = C.File;
        EXPECT_FALSE(Input.LoadFile(Name));
        EXPECT_EQ(Input.GetState(), 0);
        std::string Line;
        int Number = 0, Level = 0;
        EXPECT_EQ(Input.ReadLine(Line, Number, Level), EndOfMainProgram);
    }
}

TEST(ChainFileSource, TheOpenDialog)
{
    TTempDir Dir;
    const std::string Program = Dir.Write("a.fnc", "G0 X0\n");
    const std::string Compiled = Dir.Write("a.xnc", "x");
    struct TCase {
        const char *Name;
        std::string Answer;
        bool Loaded;
    } Cases[] = {
        {"a program", Program, true},
        {"a compiled file", Compiled, false},
        {"cancelled", "", false},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TScriptedMessages Script;
        TMessageServiceScope Scope(Script);
        Script.Answer(C.Answer);
        TFileInput Input;
        std::string Name = Dir.Path();
        EXPECT_EQ(Input.LoadFile(Name), C.Loaded);
        ASSERT_EQ(Script.Log().size(), 1u);
        EXPECT_EQ(Script.Log()[0].Kind, "file");
        EXPECT_EQ(Script.Log()[0].Caption, "Open CNC File");
        if (!C.Answer.empty()) {
            EXPECT_EQ(Name, C.Answer);
        }
    }
}

using test::TFailingInput;

TEST(ChainFileSource, AReadErrorIsAnErrorNotTheEnd)
{
    TFailingInput Input;
    std::string Name = "/disk/part.fnc";
    ASSERT_TRUE(Input.LoadFile(Name));
    const std::vector<TRead> Got = ReadAll(Input);
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_EQ(Got[0].Line, "G1 X1");
    EXPECT_EQ(Got[1].Result, ReadLineFailed);
    EXPECT_EQ(Input.LastError(), "Error reading file /disk/part.fnc");
    EXPECT_EQ(Input.Current().Panel(1), Input.LastError());
    // Afterwards the program has ended, so no caller loops on the error.
    std::string Line;
    int Number = 0, Level = 0;
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), EndOfMainProgram);
}

TEST(ChainFileSource, NestedLevels)
{
    TTempDir Dir;
    TFileInput Input;
    std::string Main = Dir.Write("main.fnc", "M98 P1000\nM30\n");
    std::string Sub = Dir.Write("1000.fnc", "G1 X5\nM99\n");
    ASSERT_TRUE(Input.LoadFile(Main));
    std::string Line;
    int Number = 0, Level = -1;
    Input.ReadLine(Line, Number, Level);

    EXPECT_FALSE(Input.PushLevel(3)); // no holder below it
    EXPECT_EQ(Input.LevelIndex(), 0);
    EXPECT_TRUE(Input.PushLevel(0));
    EXPECT_EQ(Input.WindowCount(), 2);
    EXPECT_EQ(Input.Current().Caption(), "File Input");
    ASSERT_TRUE(Input.LoadFile(Sub));
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), 6);
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(Number, 1);
    Input.ReadLine(Line, Number, Level);
    EXPECT_EQ(Line, "M99");
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), EndOfLevel);

    // Repeat the sub-program, then go back to the main program.
    Input.RewindLevel(1);
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), 6);
    Input.DecLevel();
    EXPECT_EQ(Input.LevelIndex(), 0);
    EXPECT_EQ(Input.ReadLine(Line, Number, Level), 14);
    EXPECT_EQ(Line, "M30");
    EXPECT_EQ(Number, 2);
    EXPECT_FALSE(Input.PushLevel(0)); // the window of level 1 is reused
    EXPECT_EQ(Input.WindowCount(), 2);
    Input.PopLevel();
    EXPECT_EQ(Input.WindowCount(), 1);
    EXPECT_EQ(Input.LevelIndex(), 0);

    Input.PushLevel(0);
    Input.Rewind();
    EXPECT_EQ(Input.WindowCount(), 1);
    EXPECT_EQ(Input.LevelIndex(), 0);
}

// A window that writes down what it is told.
class TFakeProgress : public TProgressView {
public:
    explicit TFakeProgress(std::vector<std::string> &Log) : FLog(Log) {}
    void SetCaption(const std::string &Text) override { FLog.push_back("caption " + Text); }
    void SetMaximum(long long Value) override { FLog.push_back("max " + std::to_string(Value)); }
    void SetPosition(long long Value) override { FLog.push_back("pos " + std::to_string(Value)); }
    void SetPanel(int Index, const std::string &Text) override
    {
        FLog.push_back("panel" + std::to_string(Index) + " " + Text);
    }
    void Show() override { FLog.push_back("show"); }

private:
    std::vector<std::string> &FLog;
};

TEST(ChainFileSource, TheProgressWindowShowsWhatTheSourceDoes)
{
    TTempDir Dir;
    std::vector<std::string> Log;
    int Made = 0;
    TFileInput Input(nullptr, [&] {
        ++Made;
        return std::make_unique<TFakeProgress>(Log);
    });
    EXPECT_EQ(Made, 1);
    std::string Name = Dir.Write("p.fnc", "X1\n");
    ASSERT_TRUE(Input.LoadFile(Name));
    ReadAll(Input);
    const std::vector<std::string> Expected = {"caption File Input",
                                               "show",
                                               "caption File Input - " + Name,
                                               "max 3",
                                               "pos 0",
                                               "panel0 ",
                                               "panel1 ",
                                               "panel0 Line Number = 1",
                                               "panel1 Current Line = X1",
                                               "pos 3",
                                               "panel1 Total Lines = 1",
                                               "panel0 Done"};
    EXPECT_EQ(Log, Expected);
    Input.PushLevel(0);
    EXPECT_EQ(Made, 2);
}

} // namespace
} // namespace orv
