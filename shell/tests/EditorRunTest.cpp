// A run from the editor window through the engine form on the test clock:
// the same records as the text source that ncrun uses, the start at the
// caret's line, the lock and the marked line while it runs, sub-program
// windows and the flash of a failing line.

#include "engine/chain/ui/Expanded.h"
#include "engine/form/BlockSearchOutput.h"
#include "engine/form/EditorInput.h"
#include "engine/form/tests/FormEngine.h"
#include "machine/Machine_Tooling.h"
#include "platform/NumberText.h"
#include "platform/tests/EncodedText.h"
#include "shell/tests/EditorTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace orv {
namespace {

std::string DataFile(const std::string &Name)
{
    std::ifstream in(std::string(ORV_DATA_DIR) + "/" + Name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo program with the test folder's tools (1 and 2) and cycles.
std::string DemoProgram(const test::TEngineRun &Run)
{
    Run.Folder.Write("cycles.ini", DataFile("cycles.ini"));
    std::string demo = DataFile("programs/demo.fnc");
    const size_t t4 = demo.find("T4");
    if (t4 != std::string::npos)
        demo.replace(t4, 2, "T2");
    return demo;
}

// An engine whose editor source shows real editor windows.
class TEditorRun : public test::TEngineRun {
public:
    TEditorRun()
    {
        Host.EditorInput = [this] {
            auto input = std::make_unique<TEditorInput>(nullptr, [this] {
                auto form = std::make_unique<TEditorForm>();
                Forms.push_back(form.get());
                return form;
            });
            return input;
        };
    }
    void Start()
    {
        if (!Host.ButtonDown(TMainButton::Output2D))
            Host.ClickButton(TMainButton::Output2D);
        Host.ClickButton(TMainButton::Start);
    }
    TEditorInput &Input() { return dynamic_cast<TEditorInput &>(*Engine->Source()); }
    TEditorForm &Form(int Level) { return dynamic_cast<TEditorForm &>(Input().Editor(Level)); }
    std::vector<TEditorForm *> Forms;
};

TEST(EditorRun, RecordsAreThoseOfTheTextSource)
{
    std::vector<std::string> fromText;
    {
        test::TEngineRun run;
        run.Load("demo.fnc", DemoProgram(run));
        run.Host.ClickButton(TMainButton::Output2D);
        run.test::TEngineRun::Start();
        fromText = run.Lines;
    }
    TEditorRun run;
    run.Load("demo.fnc", DemoProgram(run));
    EXPECT_EQ(run.Form(0).windowTitle().toStdString(), "Editor - " + run.Folder.File("demo.fnc"));
    run.Start();
    ASSERT_GT(fromText.size(), 5u);
    EXPECT_EQ(run.Lines, fromText);
}

TEST(EditorRun, StartsAtTheCaretsLineAndLocksTheTextMeanwhile)
{
    TEditorRun run;
    // The running line is shown once per frame: here every block takes one.
    run.Folder.Loop.StepMs = FrameMs;
    run.Load("p.fnc", "G00 X1\nG00 X2\nG00 X3\nG00 X4\nM30\n");
    TEditorForm &form = run.Form(0);
    form.RichEdit()->SetCaretPos(2, 1);
    struct TSeen {
        int Line;
        bool ReadOnly;
        bool MenuEnabled;
        std::string Selected;
    };
    std::vector<TSeen> seen;
    run.Engine->OnHandOut = [&](const TCNC_data &Data) {
        if (Data.Motion == 0)
            seen.push_back({Data.LineNumber, form.RichEdit()->isReadOnly(),
                            form.EditorMenu()->actions()[0]->isEnabled(),
                            form.RichEdit()->SelText()});
    };
    run.Start();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Line, 3);
    EXPECT_TRUE(seen[0].ReadOnly);
    EXPECT_FALSE(seen[0].MenuEnabled);
    EXPECT_EQ(seen[0].Selected, "G00 X3");
    EXPECT_EQ(seen[1].Selected, "G00 X4");
    EXPECT_FALSE(form.RichEdit()->isReadOnly()) << "editable again after the stop";
    EXPECT_TRUE(form.EditorMenu()->actions()[0]->isEnabled());
}

// The run's line is shown selected with the lines after it, and the view
// moves only when the line leaves it, a page at a time: the editor's text is
// drawn again once per page of lines run, not at every line.
TEST(EditorRun, TheViewFollowsTheRunsLineAPageAtATime)
{
    TEditorRun run;
    constexpr int Lines = 400;
    std::string program;
    for (int n = 1; n <= Lines; ++n)
        program += "G01 X" + std::to_string(n) + "\n";
    run.Load("long.fnc", program + "M30\n");
    TEditorForm &form = run.Form(0);
    form.SetBounds({0, 0, 400, 300});
    form.show();
    TRichEditW &edit = *form.RichEdit();
    QScrollBar *bar = edit.verticalScrollBar();
    int moves = 0, last = bar->value(), height = 0;
    for (int line = 0; line < Lines; ++line) {
        SCOPED_TRACE(line);
        run.Input().HiliteLine(edit.LineStart(line), 0);
        ASSERT_EQ(edit.SelText(), "G01 X" + std::to_string(line + 1));
        const QRect shown = edit.cursorRect();
        height = shown.height();
        ASSERT_GE(shown.top(), 0);
        ASSERT_LE(shown.bottom(), edit.viewport()->height());
        if (line < Lines - 3) // the text's end stops the view short of the lines after it
            ASSERT_LE(shown.bottom() + 2 * height, edit.viewport()->height())
                << "lines after it shown";
        moves += bar->value() != last;
        last = bar->value();
    }
    const int page = edit.viewport()->height() / height;
    ASSERT_GT(page, 8);
    EXPECT_GT(moves, 0);
    EXPECT_LE(moves, Lines / (page - 7) + 1) << page << " lines a page";
}

// A shop's program long enough to come into the window over many turns of
// the event loop: safety line, tool change with G91 G28 Z0, a raster at two
// depths, CR LF line ends as the shop's other editors write them.
std::string LongRasterProgram(int Rows)
{
    std::string p = "%\r\nO1234 (RASTER)\r\nG21 G17 G40 G80 G90 G94\r\nG91 G28 Z0\r\n"
                    "T1 M06\r\nG90 G54 G00 X0 Y0 S2500 M03\r\nG43 H1 Z5\r\n";
    for (int row = 0; row < Rows; ++row) {
        const std::string y = std::to_string(row % 50) + "." + std::to_string(row % 10);
        const std::string z = row < Rows / 2 ? "-1" : "-2";
        p += "G01 Z" + z + " F150\r\nG01 X" + std::to_string(row % 2 ? 0 : 80) + " Y" + y +
             " F600\r\nG00 Z2\r\n";
    }
    return p + "G00 Z50\r\nM05\r\nM30\r\n%\r\n";
}

// Turns of the test's event loop until the window's text is in.
void LetTheTextComeIn(TEditorRun &Run)
{
    for (int turn = 0; turn < 10000 && Run.Form(0).LoadPending(); ++turn)
        Run.Folder.Loop.WaitForMessages();
    ASSERT_FALSE(Run.Form(0).LoadPending());
}

// Start pressed while a long program still comes into the window: the run
// reads the lines as they come, stretch by stretch, and cuts what the run
// started once the text is in cuts, record for record; afterwards the window
// holds the whole program, as after a load nobody interrupted.
TEST(EditorRun, ARunStartedWhileTheTextComesInCutsAsOneStartedAfterIt)
{
    const std::string program = LongRasterProgram(2000);
    TEditorRun after;
    after.Load("raster.fnc", program);
    LetTheTextComeIn(after);
    const std::string whole = after.Form(0).RichEdit()->Text();
    after.Start();
    test::RunOut(*after.Engine, after.Folder);
    ASSERT_EQ(after.Ended, 1);
    ASSERT_GT(after.Lines.size(), 6000u);

    TEditorRun during;
    during.Load("raster.fnc", program);
    TRichEditW &edit = *during.Form(0).RichEdit();
    ASSERT_TRUE(edit.TextPending()) << "the text was in before Start";
    const int firstIn = edit.LinesIn();
    during.Start();
    EXPECT_LT(firstIn, edit.LineCount() / 4) << "the run started near the text's start";
    test::RunOut(*during.Engine, during.Folder);
    ASSERT_EQ(during.Ended, 1);
    EXPECT_EQ(during.Lines, after.Lines);
    LetTheTextComeIn(during);
    EXPECT_EQ(edit.Text(), whole);
    EXPECT_FALSE(edit.Modified());
}

// The run reads the lines still to come where they wait: it puts none of
// them into the window (which costs several times the run itself at a
// million lines), and the window takes the rest in once the run is over.
TEST(EditorRun, ARunStartedWhileTheTextComesInPutsNoLineIntoTheWindow)
{
    TEditorRun during;
    during.Load("raster.fnc", LongRasterProgram(2000));
    TRichEditW &edit = *during.Form(0).RichEdit();
    ASSERT_TRUE(edit.TextPending());
    const int firstIn = edit.LinesIn();
    int mostIn = 0;
    auto record = during.Engine->OnHandOut;
    during.Engine->OnHandOut = [&](const TCNC_data &Data) {
        record(Data);
        mostIn = std::max(mostIn, edit.LinesIn());
    };
    during.Start();
    test::RunOut(*during.Engine, during.Folder);
    ASSERT_EQ(during.Ended, 1);
    ASSERT_GT(during.Lines.size(), 6000u);
    EXPECT_EQ(mostIn, firstIn);
    LetTheTextComeIn(during);
    EXPECT_EQ(edit.LineCount(), edit.LinesIn());
}

// A run that stops on a line not in the window yet shows that line: the
// flash brings the text in as far as it.
TEST(EditorRun, AFailingLineStillToComeFlashesInTheWindow)
{
    std::string program = LongRasterProgram(2000);
    const size_t at = program.rfind("G01 X80 Y20.0 F600");
    ASSERT_NE(at, std::string::npos);
    program.insert(at, "G01 X2 &&\r\n");
    const int badLine = (int)std::count(program.begin(), program.begin() + (long)at, '\n');
    TEditorRun run;
    run.Load("bad.fnc", program);
    TRichEditW &edit = *run.Form(0).RichEdit();
    ASSERT_LT(edit.LinesIn(), badLine);
    run.Start();
    ASSERT_TRUE(run.Input().Flashing());
    run.Folder.Loop.Advance(500);
    EXPECT_EQ(edit.CaretLine(), badLine);
    EXPECT_EQ(edit.SelText(), "G01 X2 &&");
}

TEST(EditorRun, SubProgramOpensASecondWindowRightOfTheFirst)
{
    TEditorRun run;
    run.Folder.Write("1234.fnc", "G00 X11\nM99\n");
    run.Load("main.fnc", "G00 X1\nM98 P1234\nG00 X2\nM30\n");
    run.Form(0).SetBounds({10, 10, 400, 300});
    int windows = 0;
    TEditorWindow::TBounds second;
    auto record = run.Engine->OnHandOut;
    run.Engine->OnHandOut = [&](const TCNC_data &Data) {
        record(Data);
        if (Data.Motion == 0 && Data.X == 11) {
            windows = run.Input().EditorCount();
            second = run.Input().Editor(1).Bounds();
        }
    };
    run.Start();
    EXPECT_EQ(run.Xs(), (std::vector<double>{1, 11, 2}));
    EXPECT_EQ(windows, 2);
    const auto first = run.Form(0).Bounds();
    EXPECT_EQ(second.Left, first.Left + first.Width);
    EXPECT_EQ(second.Top, first.Top);
}

TEST(EditorRun, AFailingLineFlashes)
{
    TEditorRun run;
    run.Load("bad.fnc", "G00 X1\nG01 X2 &&\nM30\n");
    run.Start();
    TEditorForm &form = run.Form(0);
    ASSERT_TRUE(run.Input().Flashing());
    run.Folder.Loop.Advance(250);
    EXPECT_EQ(form.RichEdit()->SelLength(), 0);
    EXPECT_EQ(form.RichEdit()->CaretLine(), 1);
    run.Folder.Loop.Advance(250);
    EXPECT_EQ(form.RichEdit()->SelText(), "G01 X2 &&");
    run.Folder.Loop.Advance(1000);
    EXPECT_FALSE(run.Input().Flashing());
    EXPECT_FALSE(form.RichEdit()->isReadOnly());
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(EditorRun, TheEngineTellsTheEditorItsUnitsBilletAndTooling)
{
    TEditorRun run;
    run.Host.Billet.XSize = 120;
    run.Host.Billet.ZSize = 30;
    run.Load("p.fnc", "G00 X1\n");
    TEditorForm &form = run.Form(0);
    EXPECT_EQ(form.Units(), run.Engine->Inch() ? Inch : Metric);
    EXPECT_EQ(form.Billet().X, 120);
    EXPECT_EQ(form.Billet().Z, 30);
    EXPECT_EQ(form.ToolingFile(), run.Engine->Tooling()->DataFile());
    int changes = 0;
    run.Engine->OnInputStateChanged = [&changes](TObject *) { ++changes; };
    form.RichEdit()->InsertLine(1, "M30");
    EXPECT_GE(changes, 1);
    run.Engine->SetUnits(true);
    EXPECT_EQ(form.Units(), Inch);
}

TEST(EditorRun, ShowDrawElementFollowsThe2DOutput)
{
    TEditorRun run;
    run.Load("p.fnc", "G00 X1\nG00 X2\n");
    TEditorForm &form = run.Form(0);
    EXPECT_FALSE(form.OnHiliteOutput) << "no 2D output yet";
    run.Host.ClickButton(TMainButton::Output2D);
    EXPECT_TRUE(form.OnHiliteOutput);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST(EditorRun, AMachineErrorFlashesItsLine)
{
    TEditorRun run;
    run.Load("p.fnc", "G00 X1\nG00 X200\nM30\n");
    run.Engine->MachineError(nullptr, 2, "Limit Error", "Axis beyond its travel", "");
    TEditorForm &form = run.Form(0);
    EXPECT_EQ(form.RichEdit()->SelText(), "G00 X200");
    run.Folder.Loop.Advance(250);
    EXPECT_EQ(form.RichEdit()->SelLength(), 0);
    run.Folder.Loop.Advance(250);
    EXPECT_EQ(form.RichEdit()->SelText(), "G00 X200");
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// With expanded code asked for, the strip under the main editor window's
// text shows the generated blocks of a drilling cycle while they run, and
// goes away with the stop.
TEST(EditorRun, GeneratedBlocksShowInTheStripUnderTheText)
{
    TEditorRun run;
    run.Folder.Write("cycles.ini", DataFile("cycles.ini"));
    run.Load("p.fnc", "G90 G00 X0 Y0 Z5\nG99 G81 X10 Y10 Z-5 R2 F80\nG80\nM30\n");
    run.Engine->ShowExpanded = true;
    TEditorForm &form = run.Form(0);
    form.show();
    auto *strip = form.findChild<TExpanded *>();
    ASSERT_NE(strip, nullptr);
    std::vector<std::string> shown;
    run.Engine->OnHandOut = [&](const TCNC_data &) {
        const std::string text = strip->Code()->text().toStdString();
        if (strip->isVisible() && (shown.empty() || shown.back() != text))
            shown.push_back(text);
    };
    run.Start();
    EXPECT_FALSE(shown.empty()) << "the cycle's blocks were shown";
    for (const std::string &text : shown)
        EXPECT_EQ(text.find("G81"), std::string::npos) << text << ": a generated block";
    EXPECT_FALSE(strip->isVisible()) << "hidden after the stop";
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A character that is no part of the language in a word of the editor's
// text (an en dash or a minus sign before 40, a fullwidth zero after 4):
// passed over, the line cut to X+40 or X4. The run stops at its line,
// naming the word and the character, from an 8-bit file and from marked
// UTF-8 and UTF-16 files alike; nothing after it runs.
TEST(EditorRun, ACharacterThatIsNoPartOfTheLanguageStopsTheRunNamingIt)
{
    const std::string utf16Dash =
        test::Utf16File(u"G21 G90 G54\nG00 X1 Y1 Z5\nG01 X\u221240 F100\nG00 X2\nM30\n");
    struct TCase {
        const char *Name;
        std::string Bytes;
        const char *Named; // the word and the character as the status bar shows them
    } cases[] = {
        {"8-bit en dash", "G21 G90 G54\nG00 X1 Y1 Z5\nG01 X\x96" "40 F100\nG00 X2\nM30\n",
         "X\u201340: the character \"\u2013\" (U+2013)"},
        {"UTF-8 en dash", "\xEF\xBB\xBFG21 G90 G54\nG00 X1 Y1 Z5\nG01 X\u201340 F100\nG00 X2\nM30\n",
         "X\u201340: the character \"\u2013\" (U+2013)"},
        {"UTF-8 fullwidth zero",
         "\xEF\xBB\xBFG21 G90 G54\nG00 X1 Y1 Z5\nG01 X4\uFF10 F100\nG00 X2\nM30\n",
         "X4\uFF10: the character \"\uFF10\" (U+FF10)"},
        {"UTF-16 minus sign", utf16Dash, "X\u221240: the character \"\u2212\" (U+2212)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TEditorRun run;
        run.Load("dash.fnc", c.Bytes);
        run.Start();
        EXPECT_EQ(run.Engine->RunState(), csStopped);
        EXPECT_EQ(run.Ended, 0);
        const std::vector<double> xs = run.Xs();
        EXPECT_TRUE(std::all_of(xs.begin(), xs.end(), [](double x) { return x == 1; }))
            << "nothing past the first move";
        const std::string status = run.Host.StatusText(2, 4);
        EXPECT_EQ(status.rfind("Line #3 : ", 0), 0u) << status;
        EXPECT_NE(status.find(c.Named), std::string::npos) << status;
    }
}

// --- Programs holding characters beyond 8-bit text ------------------------

// Characters of a shop's comments and the bytes of an 8-bit file in code
// page 1250 or 1252 (nullptr: that code page has none of them).
struct TShopChars {
    const char *Name;
    std::u16string Wide;
    const char *Cp1250;
    const char *Cp1252;
};
const TShopChars ShopChars[] = {
    {"CJK", u"\u4E2D\u6587\u5200\u5177", nullptr, nullptr},
    {"Polish", u"za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105",
     "za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9", nullptr},
    {"euro and en dash", u"\u20AC \u2013 \u00E9", "\x80 \x96 \xE9", "\x80 \x96 \xE9"},
    {"emoji", u"\U0001F600", nullptr, nullptr},
};

enum class TShopEncoding { Utf8Marked, Utf16Le, Utf16Be, Cp1250, Cp1252 };
struct TNamedShopEncoding {
    const char *Name;
    TShopEncoding Kind;
};
const TNamedShopEncoding ShopEncodings[] = {{"UTF-8 marked", TShopEncoding::Utf8Marked},
                                            {"UTF-16 LE", TShopEncoding::Utf16Le},
                                            {"UTF-16 BE", TShopEncoding::Utf16Be},
                                            {"8-bit 1250", TShopEncoding::Cp1250},
                                            {"8-bit 1252", TShopEncoding::Cp1252}};

// Where the characters stand: the header comment on line 1, a comment in
// the middle, the last line.
enum class TCharPlace { FirstLine, Middle, LastLine };

// A shop's program: header comment, safety line, G91 G28 Z0, a contour
// with T1, a change to T2 and three G81 holes, the way home and M30, lines
// ended by CR LF. "@" marks where the characters go (removed elsewhere).
std::string ShopProgramTemplate(TCharPlace Place)
{
    auto at = [Place](TCharPlace Here, const std::string &Text) {
        return Place == Here ? Text : std::string();
    };
    std::string p = "(T1 SLOT DRILL" + at(TCharPlace::FirstLine, " @ @ @ @ @ @ @ @") + ")\r\n";
    p += "G21 G17 G40 G80 G90\r\nG91 G28 Z0\r\nT1 M06\r\nG90 G54 G00 X0 Y0 S2500 M03\r\n"
         "G43 H1 Z5\r\nG01 Z-1 F150\r\n";
    for (int i = 1; i <= 10; ++i)
        p += "G01 X" + std::to_string(i * 5) + " Y" + std::to_string(i % 2 * 10) + " F600\r\n";
    p += "(POCKET" + at(TCharPlace::Middle, " @") + " DONE)\r\n";
    for (int i = 11; i <= 20; ++i)
        p += "G01 X" + std::to_string(i * 5) + " Y" + std::to_string(i % 2 * 10) + "\r\n";
    p += "G00 Z30\r\nM05\r\nG91 G28 Z0\r\nT2 M06\r\nG90 G00 X10 Y10 S1800 M03\r\nG43 H2 Z10\r\n"
         "G99 G81 X10 Y10 Z-5 R2 F80\r\nX20 Y10\r\nX30 Y10\r\nG80\r\nG00 Z2\r\n"
         "G01 Z-0.5 F150\r\n";
    // A finishing pass around the part, long enough to lie beyond what the
    // run has read when it pauses.
    for (int i = 1; i <= 60; ++i)
        p += "G01 X" + std::to_string(i % 20 * 5) + " Y" + std::to_string(i / 20 * 10) + "\r\n";
    p += "G00 Z30\r\nM05\r\nG91 G28 Z0\r\nM30" + at(TCharPlace::LastLine, " (@)") + "\r\n";
    return p;
}

// The line a paused run gets edited at (from 0): near the finishing pass's
// end, far below what the run has read when it pauses.
constexpr int EditedLine = 95;

// The program's file as the encoding writes it; false when the encoding
// cannot hold the characters.
bool ShopProgramFile(TCharPlace Place, const TShopChars &Chars, TShopEncoding Encoding,
                     std::string &File)
{
    const std::string text = ShopProgramTemplate(Place);
    const char *eightBit = Encoding == TShopEncoding::Cp1250   ? Chars.Cp1250
                           : Encoding == TShopEncoding::Cp1252 ? Chars.Cp1252
                                                               : "";
    if (!eightBit)
        return false;
    if (Encoding == TShopEncoding::Cp1250 || Encoding == TShopEncoding::Cp1252) {
        File.clear();
        for (char c : text)
            File += c == '@' ? std::string(eightBit) : std::string(1, c);
        return true;
    }
    std::u16string wide;
    for (char c : text)
        wide += c == '@' ? Chars.Wide : std::u16string(1, char16_t(c));
    if (Encoding == TShopEncoding::Utf8Marked)
        File = "\xEF\xBB\xBF" + QString::fromStdU16String(wide).toUtf8().toStdString();
    else
        File = test::Utf16File(wide, Encoding == TShopEncoding::Utf16Le);
    return true;
}

// The same program in ASCII: no characters where they stood.
std::string AsciiShopProgram(TCharPlace Place)
{
    std::string text = ShopProgramTemplate(Place);
    std::string ascii;
    for (char c : text)
        if (c != '@')
            ascii += c;
    return ascii;
}

// A record as ncrun prints it, less its text: the comments differ.
std::string RecordWithoutText(const std::string &Line)
{
    size_t at = 0;
    for (int field = 0; field < 16 && at != std::string::npos; ++field)
        at = Line.find(' ', at + 1);
    return Line.substr(0, at);
}

enum class TShopRun { Whole, PausedAndEdited, BlockSearch };

// What a run of the program shows: its records without their texts, the
// state the search found at its target, the messages, the run's ends.
struct TShopRunResult {
    std::vector<std::string> Records;
    std::string Searched;
    std::vector<std::string> Messages;
    int Ended = 0;
};

TShopRunResult RunShopProgram(const std::string &File, TShopRun How)
{
    TEditorRun run;
    run.Folder.Write("cycles.ini", DataFile("cycles.ini"));
    run.Load("shop.fnc", File);
    TShopRunResult result;
    if (How == TShopRun::PausedAndEdited) {
        bool paused = false;
        int turns = 0;
        run.Folder.Loop.Hook = [&] {
            if (!paused && run.Records.size() == 12) {
                paused = true;
                run.Host.ClickButton(TMainButton::Pause);
            } else if (paused && run.Engine->RunState() == csPaused) {
                ++turns;
                // An edit far below what the run has read goes on with it.
                if (turns == 3)
                    run.Form(0).RichEdit()->SetLine(EditedLine, "G01 X35 Y25");
                if (turns == 3 || turns == 10)
                    run.Host.ClickButton(TMainButton::Start);
                if (turns == 20) // Start refused twice: the run ends here
                    run.Host.ClickButton(TMainButton::Stop);
            }
        };
        run.Start();
        test::RunOut(*run.Engine, run.Folder);
        EXPECT_TRUE(paused);
    } else if (How == TShopRun::BlockSearch) {
        run.Host.ClickButton(TMainButton::Output2D);
        run.Host.ClickButton(TMainButton::BlockSearch);
        run.Engine->BlockSearchLineSelected(nullptr, 23); // G01 X75 Y10, after the comment
        run.Host.ClickButton(TMainButton::Start);
        auto *search = dynamic_cast<TBlockSearchOutput *>(run.Engine->Output(slotBlockSearch));
        EXPECT_NE(search, nullptr);
        if (search)
            result.Searched = std::string(search->Reached() ? "reached" : "not reached") +
                              " X" + FloatToStr(search->X()) + " Y" + FloatToStr(search->Y()) +
                              " Z" + FloatToStr(search->Z());
        run.Host.ClickButton(TMainButton::BlockSearch);
        test::RunOut(*run.Engine, run.Folder);
    } else {
        run.Start();
        test::RunOut(*run.Engine, run.Folder);
    }
    for (const std::string &line : run.Lines)
        result.Records.push_back(RecordWithoutText(line));
    result.Messages = test::ShownTexts(run.Folder);
    result.Ended = run.Ended;
    return result;
}

struct TShopCase {
    const TNamedShopEncoding *Encoding;
    const TShopChars *Chars;
};
void PrintTo(const TShopCase &Case, std::ostream *Out)
{
    *Out << Case.Encoding->Name << ", " << Case.Chars->Name;
}

std::vector<TShopCase> ShopCases()
{
    std::vector<TShopCase> cases;
    for (const TNamedShopEncoding &encoding : ShopEncodings)
        for (const TShopChars &chars : ShopChars) {
            std::string file;
            if (ShopProgramFile(TCharPlace::Middle, chars, encoding.Kind, file))
                cases.push_back({&encoding, &chars});
        }
    return cases;
}

class MarkedProgramRun : public ::testing::TestWithParam<TShopCase> {};

// A program whose comments hold characters beyond 8-bit text (a CJK tool
// note, Polish, a euro sign and an en dash, an emoji), in each encoding the
// shop's editors write, runs from the editor as the same program in ASCII
// does, wherever the characters stand: whole, paused with an edit far below
// and started again, and searched to a block after them. Each line is
// selected whole when the run marks it.
TEST_P(MarkedProgramRun, RunsAsTheSameProgramInAscii)
{
    const TShopCase &c = GetParam();
    const struct {
        const char *Name;
        TCharPlace Place;
    } places[] = {{"comment on line 1", TCharPlace::FirstLine},
                  {"comment mid-program", TCharPlace::Middle},
                  {"last line", TCharPlace::LastLine}};
    const struct {
        const char *Name;
        TShopRun How;
    } runs[] = {{"run", TShopRun::Whole},
                {"pause, edit below, resume", TShopRun::PausedAndEdited},
                {"Block Search", TShopRun::BlockSearch}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.Name);
        std::string file;
        ASSERT_TRUE(ShopProgramFile(place.Place, *c.Chars, c.Encoding->Kind, file));
        for (const auto &how : runs) {
            SCOPED_TRACE(how.Name);
            const TShopRunResult ascii = RunShopProgram(AsciiShopProgram(place.Place), how.How);
            ASSERT_TRUE(ascii.Messages.empty()) << ascii.Messages[0];
            ASSERT_GT(ascii.Records.size(), 30u);
            ASSERT_EQ(ascii.Ended, 1);
            if (how.How == TShopRun::BlockSearch)
                ASSERT_EQ(ascii.Searched.rfind("reached X75 Y10 Z-1", 0), 0u) << ascii.Searched;
            const TShopRunResult marked = RunShopProgram(file, how.How);
            EXPECT_EQ(marked.Records, ascii.Records);
            EXPECT_EQ(marked.Searched, ascii.Searched);
            EXPECT_EQ(marked.Messages, ascii.Messages);
            EXPECT_EQ(marked.Ended, 1);
        }
        // The run marks each line whole, the characters counted as the
        // window counts them.
        TEditorRun run;
        run.Load("shop.fnc", file);
        TEditorForm &form = run.Form(0);
        const QTextDocument &text = *form.RichEdit()->document();
        for (int line = 0; line < text.blockCount() - 1; ++line) {
            SCOPED_TRACE(line);
            run.Input().HiliteLine(form.RichEdit()->LineStart(line), 0);
            ASSERT_EQ(QString::fromStdU16String(form.RichEdit()->GetWideSelText()),
                      text.findBlockByNumber(line).text());
        }
    }
}

std::string ShopCaseName(const ::testing::TestParamInfo<TShopCase> &Info)
{
    std::string name = std::string(Info.param.Encoding->Name) + "_" + Info.param.Chars->Name;
    for (char &c : name)
        if (!std::isalnum((unsigned char)c))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EncodingsAndCharacters, MarkedProgramRun,
                         ::testing::ValuesIn(ShopCases()), ShopCaseName);

} // namespace
} // namespace orv
