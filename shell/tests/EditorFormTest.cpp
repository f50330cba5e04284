// The NC editor window offscreen, with its message boxes and dialogs
// scripted: files, caption and status, colours, find, go to line, dropped
// files, the close query, the Modify commands, the syntax check and the
// block wizard.

#include "platform/tests/EncodedText.h"
#include "shell/tests/EditorTestSupport.h"

#include "components/widestrings/ProgramFileText.h"

#include "localise/tests/WhenModal.h"
#include "localise/ui/LxQtDialogs.h"

#include "engine/chain/ui/Expanded.h"
#include "engine/core/Mess.h"
#include "platform/HelpService.h"
#include "platform/tests/FileSizeLimit.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::Utf16File;

class EditorFormTest : public ::testing::Test, public test::TEditorFixture {
protected:
    // Loads a program longer than a window, its colouring kept on.
    bool LoadLongProgram(TEditorForm &E);
    // The same in the window shown at 640 x 480: true when it is being
    // coloured.
    bool ShowLongProgram(TEditorForm &E)
    {
        E.resize(640, 480);
        E.show();
        return LoadLongProgram(E) && E.ColouringPending();
    }
    std::string Text() const { return Editor->RichEdit()->Text(); }
    // Path opened in the window at 640 x 480, its lines still coming in
    // after the first turn of the event loop.
    TRichEditW *OpenComingIn(const std::string &Path)
    {
        Folder.Messages.Answer("No");
        Editor->resize(640, 480);
        Editor->show();
        EXPECT_TRUE(Editor->LoadFromFile(Path));
        Folder.Loop.WaitForMessages();
        return Editor->RichEdit();
    }
    std::unique_ptr<TEditorForm> Editor = MakeEditor();
};

TEST_F(EditorFormTest, CaptionNamesTheFile)
{
    EXPECT_EQ(Editor->windowTitle().toStdString(), "Editor - New File");
    Editor->RichEdit()->SetText("G00 X1");
    Folder.Messages.Answer(Folder.File("saved.fnc"));
    std::string name;
    Editor->SaveFileAs(name);
    EXPECT_EQ(name, Folder.File("saved.fnc"));
    EXPECT_EQ(Editor->windowTitle().toStdString(), "Editor - " + Folder.File("saved.fnc"));
    EXPECT_FALSE(Editor->RichEdit()->Modified());
    EXPECT_EQ(Folder.Read("saved.fnc"), "G00 X1\n");
}

TEST_F(EditorFormTest, LargeFilesOfferToTurnColouringOff)
{
    struct {
        size_t Bytes;
        int Questions;
    } cases[] = {{20480, 0}, {20481, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        Folder.Messages.ClearLog();
        auto editor = MakeEditor();
        std::string text;
        while (text.size() < c.Bytes)
            text += "G01 X10\n";
        text.resize(c.Bytes - 1);
        text += '\n';
        if (c.Questions)
            Folder.Messages.Answer("No");
        ASSERT_TRUE(editor->LoadFromFile(Folder.Write("big.fnc", text)));
        const auto texts = MessageTexts();
        EXPECT_EQ((int)texts.size(), c.Questions);
        if (c.Questions)
            EXPECT_EQ(texts[0], Mess().MessageText(36));
        EXPECT_TRUE(editor->Formatting()) << "No keeps the colouring";
    }
}

TEST_F(EditorFormTest, LoadColoursTheWordsAndLeavesTheTextUnmodified)
{
    ASSERT_TRUE(Editor->LoadFromFile(Folder.Write("p.fnc", "G01 X-12.5 Y3\r\n(G0 X1\r\n")));
    EXPECT_EQ(Text(), "G01 X-12.5 Y3\n(G0 X1");
    EXPECT_FALSE(Editor->RichEdit()->Modified());
    struct {
        int Position;
        uint32_t Colour;
        uint8_t Style;
    } cases[] = {{0, 16711680, 1}, {2, 16711680, 1}, {3, 0, 0}, {4, 255, 0}, {9, 255, 0},
                 {11, 0, 0}, {15, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Position);
        uint32_t colour = 0, back = 0;
        uint8_t style = 0;
        Editor->RichEdit()->CharFormatAt(c.Position, colour, back, style);
        EXPECT_EQ(colour, c.Colour);
        EXPECT_EQ(style & 1, c.Style);
    }
}

// What a loaded text holds, character by character (the separators
// too): the character, its colour, background and style; and each line's
// own format.
std::vector<std::string> Formats(TEditorForm &E)
{
    std::vector<std::string> out;
    const QTextDocument *doc = E.RichEdit()->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        out.push_back("line " + std::to_string(block.blockNumber()) + " " +
                      std::to_string(block.charFormat() == QTextCharFormat()));
        for (int i = 0; i < block.length(); ++i) {
            uint32_t colour = 0, back = 0;
            uint8_t style = 0;
            E.RichEdit()->CharFormatAt(block.position() + i, colour, back, style);
            QTextCursor at(const_cast<QTextDocument *>(doc));
            at.setPosition(block.position() + i);
            at.setPosition(block.position() + i + 1, QTextCursor::KeepAnchor);
            out.push_back(std::to_string(doc->characterAt(block.position() + i).unicode()) + " " +
                          std::to_string(colour) + " " + std::to_string(back) + " " +
                          std::to_string(style) + " " +
                          std::to_string(at.charFormat().properties().size()));
        }
    }
    return out;
}

// 3000 lines, every one coloured from its G word.
// 3000 lines with CR LF breaks.
std::string CrLfProgram()
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "G01 X-12.5 Y" + std::to_string(i) + "\r\n";
    return text;
}

std::string LongProgram()
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "G01 X-12.5 Y" + std::to_string(i) + "\n";
    return text;
}

bool EditorFormTest::LoadLongProgram(TEditorForm &E)
{
    Folder.Messages.Answer("No"); // keep the colouring of the large file
    return E.LoadFromFile(Folder.Write("long.fnc", LongProgram()));
}

// The colour of the first character of a line.
uint32_t ColourAt(TEditorForm &E, int Line)
{
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    E.RichEdit()->CharFormatAt(E.RichEdit()->LineStart(Line), colour, back, style);
    return colour;
}

// A loaded program has, character by character, the formats the
// whole-text pass gives the same text: overlapping words, comment and
// bracket lines, lower case, empty lines, a last line without its break,
// bytes past 127. Neither the modified mark nor the undo list took the
// colouring as a change.
TEST_F(EditorFormTest, ALoadedProgramHasTheColoursOfTheWholeTextPass)
{
    const char *programs[] = {
        "G01 X-12.5 Y3\r\n(G0 X1\r\n",
        "\n\nN10 G02 X5 Y5 I2.5 J0 F300\n[Z1 (X2\nm03 s1200 t1\n\n",
        "G01 X\xD8" "12 Y1\nX1X2 Y Z-\nM30",
        "(ROUGHING [X\nG00X1Y2Z3\n%\n",
    };
    for (const char *program : programs) {
        SCOPED_TRACE(program);
        auto loaded = MakeEditor();
        ASSERT_TRUE(loaded->LoadFromFile(Folder.Write("p.fnc", program)));
        auto whole = MakeEditor();
        whole->RichEdit()->setCurrentCharFormat(QTextCharFormat());
        whole->RichEdit()->SetText(loaded->RichEdit()->Text());
        whole->ColourWholeText();
        EXPECT_EQ(Formats(*loaded), Formats(*whole));
        EXPECT_FALSE(loaded->RichEdit()->Modified());
        EXPECT_FALSE(loaded->RichEdit()->document()->isUndoAvailable());
        EXPECT_TRUE(loaded->RichEdit()->document()->isUndoRedoEnabled());
        EXPECT_EQ(loaded->RichEdit()->SelStart(), 0);
    }
}

// Each character of the editor's text as the window draws it: colour,
// background and style of its own format with the formats laid on its
// line's layout over it (each line laid out as when it is shown).
std::vector<std::string> DrawnColours(TEditorForm &E)
{
    std::vector<std::string> out;
    QTextDocument *doc = E.RichEdit()->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.length() - 1; ++i) {
            QTextCursor at(doc);
            at.setPosition(block.position() + i + 1);
            QTextCharFormat format = at.charFormat();
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                if (i >= range.start && i < range.start + range.length)
                    format.merge(range.format);
            const auto colour = [](const QBrush &Brush, bool Set) {
                return Set ? std::to_string(TRichEditW::FromQColor(Brush.color())) : "-";
            };
            out.push_back(
                std::string(1, (char)doc->characterAt(block.position() + i).unicode()) + " " +
                colour(format.foreground(), format.hasProperty(QTextFormat::ForegroundBrush)) +
                " " +
                colour(format.background(), format.hasProperty(QTextFormat::BackgroundBrush)) +
                " " + std::to_string(format.fontWeight() >= QFont::Bold) +
                std::to_string(format.fontItalic()));
        }
    }
    return out;
}

// The same text coloured as character formats, span by span of the
// whole-text pass, in a plain control: the picture the editor gave before
// its colours became a layer over the text.
std::vector<std::string> CharFormatColours(const std::string &Text, TEditorForm &Like)
{
    auto plain = std::make_unique<TEditorForm>();
    plain->Format().Formatting = false;
    plain->ResetFormatting();
    TRichEditW &edit = *plain->RichEdit();
    edit.SetText(Text);
    const auto active = Like.Colours().ActiveTokens();
    for (int line = 0; line < edit.LineCount(); ++line)
        for (const TFormatSpan &span : ColourLine(edit.Line(line), active, Like.Format().Padding))
            edit.FormatRange(edit.LineStart(line) + span.Start, span.Length, span.Format.Colour,
                             span.Format.BackColour, span.Format.Style);
    return DrawnColours(*plain);
}

// A varied program (address words of every coloured token, comments and
// keyword lines, lower case, words stuck together, wrong words, bytes past
// 127, empty lines) is drawn character by character as character formats
// drew it; so is it after the user has typed into it: a word added, a
// line made a comment, a line break taken out and one put in.
TEST_F(EditorFormTest, TheColoursDrawnAreThoseOfTheTextAsTyped)
{
    Folder.Write("format.ncf", "[EditForm]\nToken G Colour=16711680\nToken G Style=1\n"
                               "Token M Colour=32768\nToken M Style=2\n"
                               "Token T Colour=8421376\nToken F Colour=128\n"
                               "Token S BackColour=65535\nToken X Colour=255\n"
                               "Token Y Colour=33023\nToken Y BackColour=12632256\n"
                               "Token Z Colour=8388736\nToken Z Style=3\n"
                               "Token I Colour=4227072\nToken J Colour=16744448\n"
                               "Token ( Colour=8421504\nToken ( Style=2\n"
                               "Token [ Colour=10485760\nToken [ Style=1\n");
    const std::string program = "%\nO1000 (MAIN)\nN10 G90 G54 G00 X0 Y0\nN20 M03 S1200 T01\n"
                                "g01 z-1.5 f200\n[KEYWORD X1\nG02 X5.0 Y5.0 I2.5 J-0.5\n"
                                "XYZ 12 G Q5 X- Y+.\n\nG01X\xD8" "12Y1Z-3\nM30";
    auto editor = MakeEditor(false);
    editor->resize(640, 480);
    editor->show();
    ASSERT_TRUE(editor->LoadFromFile(Folder.Write("varied.fnc", program)));
    QApplication::processEvents();
    TRichEditW *edit = editor->RichEdit();
    const struct {
        const char *Edit;
        std::function<void()> Type;
    } steps[] = {
        {"as loaded", [] {}},
        {"a word added", [&] {
             edit->SetCaretPos(3, 17);
             QTest::keyClicks(edit, " Z-4 F5");
         }},
        {"a line made a comment", [&] {
             edit->SetCaretPos(6, 0);
             QTest::keyClicks(edit, "(");
         }},
        {"a line break taken out", [&] {
             edit->SetCaretPos(5, 0);
             QTest::keyClick(edit, Qt::Key_Backspace);
         }},
        {"a line break put in", [&] {
             edit->SetCaretPos(2, 8);
             QTest::keyClick(edit, Qt::Key_Return);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Edit);
        step.Type();
        QApplication::processEvents();
        EXPECT_EQ(DrawnColours(*editor), CharFormatColours(edit->Text(), *editor));
    }
    EXPECT_EQ(editor->LineText(2), "N10 G90 ");
    EXPECT_EQ(editor->LineText(4), "N20 M03 S1200 T01 Z-4 F5");
    EXPECT_EQ(editor->LineText(5), "g01 z-1.5 f200[KEYWORD X1");
    EXPECT_EQ(editor->LineText(6), "(G02 X5.0 Y5.0 I2.5 J-0.5");
}

// A program longer than a window: the load gives the window back with its
// first screen coloured; the rest is coloured between turns of the event
// loop, where a click in the text is served; at the end every character has
// the colours the whole-text pass gives it, the click's caret stays, and
// the colouring is no change and no undo step.
TEST_F(EditorFormTest, ALongProgramShowsItsFirstScreenColouredAndTheRestBetweenTurns)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 7 ? "G01 X-12.5 Y" : "(CUT ") + std::to_string(i) + "\n";
    Folder.Messages.Answer("No"); // keep the colouring of the large file
    Editor->resize(640, 480);
    Editor->show();
    ASSERT_TRUE(Editor->LoadFromFile(Folder.Write("long.fnc", text)));
    EXPECT_TRUE(Editor->RichEdit()->TextPending()) << "the text still comes in";
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    Editor->RichEdit()->CharFormatAt(Editor->RichEdit()->document()->findBlockByNumber(1).position(),
                                     colour, back, style);
    EXPECT_EQ(colour, 16711680u) << "the first screen is coloured at once";
    EXPECT_TRUE(Editor->RichEdit()->TextPending());
    EXPECT_EQ(ColourAt(*Editor, 1), 16711680u);
    EXPECT_EQ(ColourAt(*Editor, 2999), 0u) << "the end is not yet";
    ASSERT_TRUE(Editor->ColouringPending());

    Folder.Loop.WaitForMessages(); // one slice
    ASSERT_TRUE(Editor->ColouringPending());
    QWidget *page = Editor->RichEdit()->viewport();
    const QRect line3 = Editor->RichEdit()->cursorRect(
        QTextCursor(Editor->RichEdit()->document()->findBlockByNumber(3)));
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, line3.center().y()));
    EXPECT_EQ(Editor->RichEdit()->CaretLine(), 3) << "the click is served while colouring";
    EXPECT_TRUE(Editor->ColouringPending());

    for (int turn = 0; turn < 100 && Editor->ColouringPending(); ++turn)
        Folder.Loop.WaitForMessages();
    ASSERT_FALSE(Editor->ColouringPending());
    auto whole = MakeEditor();
    whole->RichEdit()->setCurrentCharFormat(QTextCharFormat());
    whole->RichEdit()->SetText(Editor->RichEdit()->Text());
    whole->ColourWholeText();
    EXPECT_TRUE(Formats(*Editor) == Formats(*whole)) << "the colours of the whole-text pass";
    EXPECT_EQ(Editor->RichEdit()->CaretLine(), 3);
    EXPECT_FALSE(Editor->RichEdit()->Modified());
    EXPECT_FALSE(Editor->RichEdit()->document()->isUndoAvailable());
    EXPECT_TRUE(Editor->RichEdit()->document()->isUndoRedoEnabled());
    Editor->RichEdit()->SetLine(0, "M30");
    EXPECT_TRUE(Editor->RichEdit()->Modified());
    Editor->RichEdit()->undo();
    EXPECT_EQ(Editor->LineText(0), "(CUT 0");
}

// A line changed by the program while a long program is being coloured
// is kept, and coloured with the rest.
TEST_F(EditorFormTest, ALineChangedWhileColouringIsKeptAndColoured)
{
    ASSERT_TRUE(LoadLongProgram(*Editor));
    Folder.Loop.WaitForMessages();
    ASSERT_TRUE(Editor->ColouringPending());
    Editor->RichEdit()->SetLine(2500, "G00 X7");
    for (int turn = 0; turn < 100 && Editor->ColouringPending(); ++turn)
        Folder.Loop.WaitForMessages();
    ASSERT_FALSE(Editor->ColouringPending());
    EXPECT_EQ(Editor->LineText(2500), "G00 X7");
    for (int line : {2499, 2500, 2501, 2999}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ColourAt(*Editor, line), 16711680u);
    }
    EXPECT_TRUE(Editor->RichEdit()->Modified());
}

// A run started while a long program is being coloured: the colouring
// waits while the run goes, so the run's slices have the event loop to
// themselves and the text is never replaced under it (Escape there is the
// run's); it goes on when the run is paused or over.
TEST_F(EditorFormTest, ARunStartedWhileColouringHoldsItUntilTheRunStops)
{
    ASSERT_TRUE(ShowLongProgram(*Editor));
    QTextDocument *text = Editor->RichEdit()->document();
    Editor->SetReadOnly(true); // as the run's start makes it
    QTest::qWait(50); // turns of the loop, in which slices were due
    QTest::keyClick(Editor->RichEdit(), Qt::Key_Escape);
    EXPECT_TRUE(Editor->ColouringPending());
    EXPECT_EQ(Editor->RichEdit()->document(), text) << "the text the run reads stays";
    EXPECT_EQ(ColourAt(*Editor, 2999), 0u);

    Editor->SetReadOnly(false); // paused or over
    for (int turn = 0; turn < 100 && Editor->ColouringPending(); ++turn)
        Folder.Loop.WaitForMessages();
    ASSERT_FALSE(Editor->ColouringPending());
    EXPECT_EQ(ColourAt(*Editor, 2999), 16711680u);
    EXPECT_FALSE(Editor->RichEdit()->Modified());
}

// A run started while a long program still comes in takes in only the
// lines it reads (a stretch at a time), not the whole rest at its start:
// the window answers at once; the rest comes in and is coloured once the
// run stops.
TEST_F(EditorFormTest, ARunStartedWhileTheTextComesInReadsItAsItComes)
{
    ASSERT_TRUE(ShowLongProgram(*Editor));
    TRichEditW &edit = *Editor->RichEdit();
    Editor->SetReadOnly(true); // as the run's start makes it
    EXPECT_TRUE(edit.TextPending()) << "the run's start waited for the whole text";
    const int length = Editor->TextLength();
    EXPECT_EQ(Editor->LineText(40), "G01 X-12.5 Y40");
    EXPECT_TRUE(edit.TextPending());
    EXPECT_EQ(Editor->LineStart(41), Editor->LineStart(40) + 15);
    EXPECT_EQ(Editor->LineText(2999), "G01 X-12.5 Y2999");
    EXPECT_EQ(Editor->TextLength(), length);
    Editor->SetReadOnly(false); // over
    for (int turn = 0; turn < 1000 && Editor->LoadPending(); ++turn)
        Folder.Loop.WaitForMessages();
    EXPECT_FALSE(Editor->LoadPending());
    for (int line : {40, 2000, 2999})
        EXPECT_EQ(ColourAt(*Editor, line), 16711680u) << line;
    EXPECT_FALSE(edit.Modified());
}

// Turns of the event loop until a loaded text is in and coloured.
void FinishLoad(test::TFormFolder &Folder, TEditorForm &E)
{
    for (int turn = 0; turn < 1000 && E.LoadPending(); ++turn)
        Folder.Loop.WaitForMessages();
    ASSERT_FALSE(E.LoadPending());
}

// A key typed while a long program comes in and is coloured goes in at
// once where it was typed, and the rest still comes, coloured; once it is
// all in, the key is one step undo takes back. Escape instead leaves the
// lines not yet coloured plain.
TEST_F(EditorFormTest, AKeyWhileATextComesInGoesInAtOnce)
{
    struct {
        Qt::Key Key;
        const char *Line1;
        uint32_t LastColour;
        bool Modified;
    } cases[] = {{Qt::Key_7, "7G01 X-12.5 Y1", 16711680u, true},
                 {Qt::Key_Escape, "G01 X-12.5 Y1", 0u, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line1);
        auto editor = MakeEditor();
        ASSERT_TRUE(ShowLongProgram(*editor));
        editor->RichEdit()->SetCaretPos(1, 0);
        Folder.Loop.WaitForMessages();
        ASSERT_TRUE(editor->ColouringPending());
        QTest::keyClick(editor->RichEdit(), c.Key);
        EXPECT_TRUE(editor->RichEdit()->TextPending()) << "the key waits for nothing";
        EXPECT_EQ(editor->ColouringPending(), c.Key != Qt::Key_Escape);
        EXPECT_EQ(editor->LineText(1), c.Line1);
        FinishLoad(Folder, *editor);
        EXPECT_EQ(editor->LineText(1), c.Line1);
        EXPECT_EQ(ColourAt(*editor, 2), 16711680u) << "the lines around it coloured";
        EXPECT_EQ(ColourAt(*editor, 2999), c.LastColour);
        EXPECT_EQ(editor->RichEdit()->Modified(), c.Modified);
        editor->RichEdit()->undo();
        EXPECT_EQ(editor->LineText(1), "G01 X-12.5 Y1");
        EXPECT_FALSE(editor->RichEdit()->document()->isUndoAvailable());
        EXPECT_FALSE(editor->RichEdit()->Modified());
    }
}

// Typing, a new line, and Delete at the end of the lines in (which takes
// the first character of the line still to come), all while a long CR LF
// file comes in: the text saved is the file's, byte for byte, with exactly
// those edits; undo takes them back to the file as it was.
TEST_F(EditorFormTest, WhatIsTypedWhileATextComesInIsSavedWithTheRest)
{
    const std::string file = CrLfProgram();
    const std::string path = Folder.Write("typed.fnc", file);
    TRichEditW *edit = OpenComingIn(path);
    ASSERT_TRUE(edit->TextPending());

    std::string expected = file;
    auto lineAt = [&](int Line) {
        size_t at = 0;
        for (int n = 0; n < Line; ++n)
            at = expected.find("\r\n", at) + 2;
        return at;
    };
    edit->SetCaretPos(1, 0);
    QTest::keyClicks(edit, "N5 ");
    expected.insert(lineAt(1), "N5 ");
    edit->SetCaretPos(5, 3);
    QTest::keyClick(edit, Qt::Key_Return);
    expected.insert(lineAt(5) + 3, "\r\n");
    const int open = edit->LinesIn();
    edit->SetCaretPos(open, 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, "M");
    expected.replace(lineAt(open), 1, "M");
    EXPECT_TRUE(edit->TextPending()) << "nothing waited for the whole text";

    FinishLoad(Folder, *Editor);
    EXPECT_TRUE(edit->Modified());
    EXPECT_EQ(ColourAt(*Editor, open), 0u) << "M01 is no G word";
    EXPECT_EQ(ColourAt(*Editor, open + 1), 16711680u);
    edit->undo();
    EXPECT_FALSE(edit->Modified()) << "undo gives the file's text";
    Editor->SaveFile();
    EXPECT_TRUE(Folder.Read("typed.fnc") == file);
    edit->redo();
    Editor->SaveFile();
    EXPECT_TRUE(Folder.Read("typed.fnc") == expected);
}

// A long file whose text comes in between turns of the event loop holds,
// once in, exactly the text the file has: its lines counted right while
// they still come, every line end written back as it was read, with the
// colouring on and off.
TEST_F(EditorFormTest, ATextLoadedInSlicesIsTheFilesText)
{
    auto lines = [](const std::string &End, int Count) {
        std::string text;
        for (int i = 0; i < Count; ++i)
            text += (i % 5 == 3 ? "" : "G01 X\xD8" + std::to_string(i) + " Y1") + End;
        return text;
    };
    const struct {
        const char *Name;
        std::string Bytes;
    } files[] = {
        {"LF", lines("\n", 3000)},
        {"CR LF", lines("\r\n", 3000)},
        {"no last break", lines("\n", 3000) + "M30"},
        {"empty lines at the end", lines("\r\n", 3000) + "\r\n\r\n"},
        {"mixed breaks", lines("\r\n", 1500) + lines("\n", 1500) + lines("\r\n", 10)},
        {"CR alone", lines("\r", 3000)},
    };
    for (const auto &file : files)
        for (const char *colouring : {"No", "Yes"}) {
            SCOPED_TRACE(std::string(file.Name) + ", turn colouring off: " + colouring);
            auto editor = MakeEditor();
            Folder.Messages.Answer(colouring);
            const std::string path = Folder.Write("slices.fnc", file.Bytes);
            ASSERT_TRUE(editor->LoadFromFile(path));
            TProgramLayout layout;
            TRichEditW whole;
            whole.SetText(ProgramTextOf(file.Bytes, layout));
            ASSERT_TRUE(editor->RichEdit()->TextPending()) << "the text still comes in";
            EXPECT_EQ(editor->RichEdit()->LineCount(), whole.LineCount());
            FinishLoad(Folder, *editor);
            EXPECT_EQ(editor->RichEdit()->document()->blockCount(), whole.document()->blockCount());
            EXPECT_TRUE(editor->RichEdit()->Text() == whole.Text());
            EXPECT_FALSE(editor->RichEdit()->Modified());
            std::remove(path.c_str());
            editor->SaveFile();
            EXPECT_TRUE(Folder.Read("slices.fnc") == file.Bytes);
        }
}

// What reads the text while it still comes in (a save, a find, a run's
// reading, a command that rewrites lines) meets the whole text; the lines
// it made come in plain are coloured afterwards where they stand, and the
// colouring is no change.
TEST_F(EditorFormTest, WhatReadsALoadingTextMeetsTheWholeText)
{
    const std::string program = LongProgram();
    const std::string last = "G01 X-12.5 Y2999";
    const struct {
        const char *Reader;
        std::function<void(TEditorForm &)> Read;
    } readers[] = {
        {"save", [&](TEditorForm &E) {
             E.SaveFile();
             EXPECT_TRUE(Folder.Read("long.fnc") == program);
         }},
        {"find", [&](TEditorForm &E) {
             Dialogs.Finds = {"Y2999"};
             E.Find();
             EXPECT_EQ(E.RichEdit()->SelText(), "Y2999");
             EXPECT_EQ(E.LineOfChar(E.SelStart()), 2999);
         }},
        {"a run", [&](TEditorForm &E) {
             E.SetReadOnly(true);
             EXPECT_EQ(E.LineCount(), 3000);
             EXPECT_EQ(E.LineText(2999), last);
             EXPECT_EQ(E.LineStart(2999) + (int)last.size(), E.TextLength());
             E.SetReadOnly(false);
         }},
        {"go to line", [&](TEditorForm &E) {
             Dialogs.Requests.push_back([](TRequestValues &V) {
                 V.Number = 3000;
                 return true;
             });
             E.GotoLineNumber();
             EXPECT_EQ(Dialogs.Asked.back().Maximum, 3001);
             EXPECT_EQ(E.RichEdit()->SelText(), last);
         }},
        {"a command", [&](TEditorForm &E) {
             E.ChangeCase(false);
             EXPECT_EQ(E.LineText(2999), "g01 x-12.5 y2999");
             EXPECT_TRUE(E.RichEdit()->Modified());
         }},
    };
    for (const auto &reader : readers) {
        SCOPED_TRACE(reader.Reader);
        auto editor = MakeEditor();
        ASSERT_TRUE(ShowLongProgram(*editor));
        ASSERT_TRUE(editor->RichEdit()->TextPending());
        const bool modified = reader.Reader == std::string("a command");
        reader.Read(*editor);
        FinishLoad(Folder, *editor);
        EXPECT_EQ(editor->RichEdit()->LineCount(), 3000);
        EXPECT_EQ(editor->LineText(0), modified ? "g01 x-12.5 y0" : "G01 X-12.5 Y0");
        if (!modified) {
            EXPECT_EQ(ColourAt(*editor, 2999), 16711680u) << "coloured where it stands";
        }
        EXPECT_EQ(editor->RichEdit()->Modified(), modified);
    }
}

// What asks about the lines already in (the run's state after a load:
// the caret's line, the line count; the first lines) does not wait for
// the rest, which still comes between turns of the event loop.
TEST_F(EditorFormTest, TheLinesInAreReadWhileTheRestStillComes)
{
    ASSERT_TRUE(LoadLongProgram(*Editor));
    const TEditorWindow &window = *Editor;
    EXPECT_EQ(window.LineCount(), 3000);
    EXPECT_EQ(window.LineOfChar(window.SelStart()), 0);
    EXPECT_EQ(window.LineText(1), "G01 X-12.5 Y1");
    EXPECT_EQ(window.LineStart(1), 14);
    EXPECT_TRUE(Editor->RichEdit()->TextPending());
    const int in = Editor->RichEdit()->LinesIn();
    EXPECT_EQ(window.LineText(2999), "G01 X-12.5 Y2999") << "a line not in yet is read where it waits";
    EXPECT_EQ(window.LineStart(2999), (int)LongProgram().find("G01 X-12.5 Y2999\n"));
    EXPECT_EQ(window.LineOfChar(window.LineStart(2999) + 3), 2999);
    EXPECT_EQ(Editor->RichEdit()->LinesIn(), in) << "nothing was put in for the reads";
    EXPECT_TRUE(Editor->RichEdit()->TextPending());
}

// While a text comes in and is coloured between turns of the event loop
// (the lines a reader put in plain coloured where they stand too), the
// window's listeners (the source the engine reads, the run's state) hear
// of no change: they heard of the text once, when it was loaded.
TEST_F(EditorFormTest, ColouringBetweenTurnsIsNoChangeToTheListeners)
{
    int changes = 0;
    Editor->OnEditorChange = [&](TObject *) { ++changes; };
    ASSERT_TRUE(ShowLongProgram(*Editor));
    const int atLoad = changes;
    EXPECT_GE(atLoad, 1);
    Folder.Loop.WaitForMessages();
    Editor->RichEdit()->CompleteText(); // as a reader of the whole text does
    ASSERT_TRUE(Editor->ColouringPending());
    FinishLoad(Folder, *Editor);
    EXPECT_EQ(ColourAt(*Editor, 2999), 16711680u);
    EXPECT_EQ(changes, atLoad);
}

// Escape while a long text comes in: the colouring stops, the rest of the
// text still comes in, plain and whole.
TEST_F(EditorFormTest, EscapeWhileATextComesInLeavesTheRestPlainAndWhole)
{
    ASSERT_TRUE(ShowLongProgram(*Editor));
    QTest::keyClick(Editor->RichEdit(), Qt::Key_Escape);
    EXPECT_FALSE(Editor->ColouringPending());
    EXPECT_TRUE(Editor->RichEdit()->TextPending()) << "the rest still comes";
    FinishLoad(Folder, *Editor);
    EXPECT_TRUE(Text() + "\n" == LongProgram());
    EXPECT_EQ(ColourAt(*Editor, 1), 16711680u);
    EXPECT_EQ(ColourAt(*Editor, 2999), 0u);
    EXPECT_FALSE(Editor->RichEdit()->Modified());
    Editor->RichEdit()->SetLine(0, "M30");
    Editor->RichEdit()->undo();
    EXPECT_EQ(Editor->LineText(0), "G01 X-12.5 Y0") << "undo works once the text is in";
}

// The user who walks down to the last line in while the rest comes in
// stays there: the lines come in after the caret, not under it.
TEST_F(EditorFormTest, TheCaretStaysWhereTheUserLeftItWhileATextComesIn)
{
    ASSERT_TRUE(ShowLongProgram(*Editor));
    TRichEditW *edit = Editor->RichEdit();
    const int linesIn = edit->LinesIn();
    for (int press = 0; press <= linesIn; ++press)
        QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_TRUE(edit->TextPending()) << "walking down does not fetch the rest";
    const int caret = edit->textCursor().position();
    const int line = edit->textCursor().blockNumber();
    FinishLoad(Folder, *Editor);
    EXPECT_EQ(edit->textCursor().position(), caret);
    EXPECT_EQ(edit->textCursor().blockNumber(), line);
    EXPECT_FALSE(edit->textCursor().hasSelection());
}

TEST_F(EditorFormTest, ProgramBytesKeepTheirValues)
{
    const std::string program = "G01 X\xD8" "12 Y1\nM30\n";
    ASSERT_TRUE(Editor->LoadFromFile(Folder.Write("bytes.fnc", program)));
    EXPECT_EQ(Editor->LineText(0), "G01 X\xD8" "12 Y1");
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    Editor->RichEdit()->CharFormatAt(7, colour, back, style);
    EXPECT_EQ(colour, ColourRed) << "216 belongs to the X word";
    Editor->RichEdit()->InsertLine(2, "M02");
    Editor->SaveFile();
    EXPECT_EQ(Folder.Read("bytes.fnc"), "G01 X\xD8" "12 Y1\nM30\nM02\n");
    EXPECT_FALSE(Editor->RichEdit()->Modified());
}

TEST_F(EditorFormTest, PrintsTheTextAndKeepsTheWindowColour)
{
    Editor->RichEdit()->SetText("G00 X1\nM30");
    Editor->RichEdit()->SetColor(65535);
    Dialogs.PrintTo = Folder.File("print.pdf");
    Editor->Print();
    EXPECT_GT(std::filesystem::file_size(Folder.File("print.pdf")), 0u);
    EXPECT_EQ(Editor->RichEdit()->Color(), 65535u);
}

TEST_F(EditorFormTest, PrintUsesThePrinterAsSetUp)
{
    Dialogs.Setup = [](QPrinter &Printer) {
        return Printer.setPageOrientation(QPageLayout::Landscape);
    };
    Editor->MenuAction("PrinterSetup1")->trigger();
    Editor->RichEdit()->SetText("G00 X1");
    Dialogs.PrintTo = Folder.File("print.pdf");
    Editor->MenuAction("Print1")->trigger();
    EXPECT_EQ(Dialogs.PrintedOrientation, QPageLayout::Landscape);
    EXPECT_TRUE(std::filesystem::exists(Folder.File("print.pdf")));
}

TEST_F(EditorFormTest, PrintAndPrinterSetupOpenTheLocalisedDialogs)
{
    InstallLxDialogs();
    SetEditorDialogs(nullptr);
    struct Case {
        const char *Action;
        const char *Dialog;
    };
    for (const Case &c : {Case{"Print1", "LxPrintDialog"},
                          Case{"PrinterSetup1", "LxPrinterSetupDialog"}}) {
        std::string name;
        test::WhenModal([&](QDialog &D) { name = D.objectName().toStdString(); });
        Editor->MenuAction(c.Action)->trigger();
        EXPECT_EQ(name, c.Dialog);
    }
}

TEST_F(EditorFormTest, MenuGroupsForAMainWindow)
{
    EXPECT_EQ(Editor->EditorMenu()->menuAction()->property(MenuGroupProperty).toInt(), 2);
    EXPECT_EQ(Editor->MenuAction("Print1")->property(MenuGroupProperty).toInt(), 10);
    int fives = 0;
    for (QAction *action : Editor->EditorMenu()->actions())
        fives += action->property(MenuGroupProperty).toInt() == 5;
    EXPECT_EQ(fives, 4);
}

TEST_F(EditorFormTest, StatusShowsLineAndColumn)
{
    Editor->RichEdit()->SetText("G00\nG01 X1\nG01 X2\nG01 X3\nM30");
    std::vector<int> lines;
    Editor->LineSelectChanged = [&lines](TObject *, int Line) { lines.push_back(Line); };
    Editor->RichEdit()->SetCaretPos(0, 2);
    EXPECT_TRUE(lines.empty()) << "the first line fires nothing";
    Editor->RichEdit()->SetCaretPos(1, 0);
    EXPECT_EQ(Editor->StatusText(), "Line: 2 / 5, Column: 1");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), 2);
}

TEST_F(EditorFormTest, GotoLineOffersOneMoreThanTheLineCount)
{
    Editor->RichEdit()->SetText("G00\nG01 X1\nM30");
    Dialogs.Requests.push_back([](TRequestValues &V) {
        V.Number = 2;
        return true;
    });
    Editor->GotoLineNumber();
    ASSERT_EQ(Dialogs.Asked.size(), 1u);
    EXPECT_EQ(Dialogs.Asked[0].Maximum, 4);
    EXPECT_EQ(Dialogs.Asked[0].Description, "Enter Line number");
    EXPECT_EQ(Editor->RichEdit()->SelText(), "G01 X1");
}

TEST_F(EditorFormTest, FindSelectsTheMatchAndAMissLeavesTheCaret)
{
    Editor->RichEdit()->SetText("G00 X1\nG01 X20\nG01 X20");
    Dialogs.Finds = {"x20"};
    Editor->Find();
    EXPECT_EQ(Editor->SelStart(), 11);
    EXPECT_EQ(Editor->SelLength(), 3);
    Editor->FindNext();
    EXPECT_EQ(Editor->SelStart(), 19);
    Editor->FindNext();
    EXPECT_EQ(Editor->SelStart(), 19) << "no further match: the caret stays";
}

TEST_F(EditorFormTest, TwoDroppedFilesAreRefused)
{
    Editor->RichEdit()->SetText("G00 X1");
    Editor->FilesDropped({QString::fromStdString(Folder.Write("a.fnc", "A")),
                          QString::fromStdString(Folder.Write("b.fnc", "B"))});
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Mess().MessageText(27)}));
    EXPECT_EQ(Text(), "G00 X1");
    const std::string longName(300, 'n');
    std::filesystem::create_directories(Folder.File("deep"));
    const std::string path = Folder.Write("deep/" + longName.substr(0, 200) + ".fnc", "G01 X5");
    Editor->FilesDropped({QString::fromStdString(path)});
    EXPECT_EQ(Text(), "G01 X5") << "a long path is taken whole";
}

// Program files as shops save them open as the program's 8-bit text, with
// no mark and every break of the file kept on save; what cannot be opened
// is named with its file and why, and a stray NUL opens with a warning that
// quotes its line.
TEST_F(EditorFormTest, ProgramFilesOpenAsTheirTextOrAreRefusedWithTheirReason)
{
    using namespace std::string_literals;
    const std::string program = "%\r\nO0002 (PR\xDC" "FUNG)\r\nM30\r\n";
    struct Case {
        const char *Name;
        std::string Bytes;
        std::vector<std::string> Lines; // the editor's lines; none when refused
        std::string Message;            // after the quoted file name; "" none
        std::string Saved;              // saved unchanged; "" the bytes themselves
        std::u16string Shown = {};      // the characters shown; empty: not looked at
    };
    // A marked file whose comment holds characters no 8-bit text holds: the
    // editor's line is its UTF-8 text (what a run reads; the words are
    // ASCII), the window shows the characters as they are.
    const std::u16string noted = u"%\r\nN10 G0 X1 (\u4E2D\u6587 \u20AC)\r\nM30\r\n";
    const std::u16string notedShown = u"%\nN10 G0 X1 (\u4E2D\u6587 \u20AC)\nM30";
    const std::vector<std::string> notedLines = {
        "%", "N10 G0 X1 (\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC)", "M30"};
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i * 7);
    const Case cases[] = {
        {"CR LF", program, {"%", "O0002 (PR\xDC" "FUNG)", "M30"}, "", ""},
        {"LF", "%\nG0 X1\nM30\n", {"%", "G0 X1", "M30"}, "", ""},
        {"CR", "%\rG0 X1\rM30\r", {"%", "G0 X1", "M30"}, "", ""},
        {"mixed breaks", "%\r\nG0 X1\nM30\r\n", {"%", "G0 X1", "M30"}, "", ""},
        {"UTF-8 without a mark", "%\nO0002 (PR\xC3\x9C" "FUNG)\n",
         {"%", "O0002 (PR\xC3\x9C" "FUNG)"}, "", ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF%\r\nO0002 (PR\xC3\x9C" "FUNG)\r\nM30\r\n",
         {"%", "O0002 (PR\xDC" "FUNG)", "M30"}, "", ""},
        {"UTF-16 little-endian", Utf16File(u"%\r\nO0002 (PR\u00DCFUNG)\r\nM30\r\n", true),
         {"%", "O0002 (PR\xDC" "FUNG)", "M30"}, "", ""},
        {"UTF-16 big-endian", Utf16File(u"%\r\nO0002 (PR\u00DCFUNG)\r\nM30\r\n", false),
         {"%", "O0002 (PR\xDC" "FUNG)", "M30"}, "", ""},
        {"UTF-16 with a character no 8-bit text holds", Utf16File(u"%\r\n(\u4E2D)\r\n", false),
         {"%", "(\xE4\xB8\xAD)"}, "", "", u"%\n(\u4E2D)"},
        {"UTF-8 with its mark, CJK and a euro sign in a comment",
         "\xEF\xBB\xBF%\r\nN10 G0 X1 (\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC)\r\nM30\r\n",
         notedLines, "", "", notedShown},
        {"UTF-8 with its mark, CJK, LF breaks and no final one",
         "\xEF\xBB\xBF%\nN10 G0 X1 (\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC)\nM30", notedLines, "",
         "", notedShown},
        {"UTF-16 little-endian, CJK and a euro sign in a comment", Utf16File(noted, true),
         notedLines, "", "", notedShown},
        {"UTF-16 big-endian, CJK and a euro sign in a comment", Utf16File(noted, false),
         notedLines, "", "", notedShown},
        {"UTF-8 with its mark, a euro sign alone", "\xEF\xBB\xBF(\xE2\x82\xAC)\r\nM30\r\n",
         {"(\x80)", "M30"}, "", "", u"(\u20AC)\nM30"},
        {"UTF-8 with its mark, bytes that are no UTF-8", "\xEF\xBB\xBF%\r\n(\xE4\xB8)\r\n",
         {}, " is not opened: its line 2 holds the bytes E4 B8, which are no UTF-8 text.", ""},
        {"a stray NUL", "%\nN10 G0\nN20 G\0" "1 X1\nM30\n"s, {"%", "N10 G0", "N20 G\0" "1 X1"s, "M30"},
         " holds a NUL byte in line 3, which the machine refuses: N20 G<NUL>1 X1", ""},
        {"a stray NUL in a line with an umlaut", "%\n(PR\xDC" "FUNG) G\0" "1\nM30\n"s,
         {"%", "(PR\xDC" "FUNG) G\0" "1"s, "M30"},
         " holds a NUL byte in line 2, which the machine refuses: (PR\u00DC" "FUNG) G<NUL>1", ""},
        {"a binary", binary, {}, " is not opened: it is no program text: 24 of its bytes are "
                                  "control characters.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Folder.Messages.ClearLog();
        auto editor = MakeEditor();
        const std::string file = Folder.Write("program.fnc", c.Bytes);
        EXPECT_EQ(editor->LoadFromFile(file), !c.Lines.empty());
        const std::vector<std::string> shown = MessageTexts();
        if (c.Message.empty())
            EXPECT_TRUE(shown.empty()) << shown.front();
        else
            EXPECT_EQ(shown, std::vector<std::string>{"\"" + file + "\"" + c.Message});
        if (c.Lines.empty()) {
            EXPECT_TRUE(editor->FileName().empty()) << "nothing there to be saved over the file";
            continue;
        }
        for (size_t i = 0; i < c.Lines.size(); ++i)
            EXPECT_EQ(editor->LineText(int(i)), c.Lines[i]) << "line " << i + 1;
        if (!c.Shown.empty())
            EXPECT_TRUE(editor->RichEdit()->GetWideText() == c.Shown)
                << QString::fromStdU16String(editor->RichEdit()->GetWideText()).toStdString();
        editor->RichEdit()->SetModified(true);
        editor->SaveFile();
        EXPECT_EQ(Folder.Read("program.fnc"), c.Saved.empty() ? c.Bytes : c.Saved);
    }
}

// A character typed into a comment and saved, by the file's encoding: a
// UTF-8 or UTF-16 file keeps every character typed (and shows its own
// characters, its euro sign no box); an 8-bit file holds one byte per
// character (a UTF-8 file without a mark is one, byte for byte) and
// refuses the save of any other, naming the line and the character, the
// file left as it was.
TEST_F(EditorFormTest, ATypedCharacterIsSavedAsTypedOrRefusedNamingItsLine)
{
    const test::TEncodedChar typed[] = {
        {"ASCII", u'A', "A", "A"},
        {"Latin-1", u'\u00E9', "\xC3\xA9", "\xE9"},
        {"euro", u'\u20AC', "\xE2\x82\xAC", nullptr},
        {"en dash", u'\u2013', "\xE2\x80\x93", nullptr},
        {"CJK", u'\u4E2D', "\xE4\xB8\xAD", nullptr},
    };
    const auto file = [](test::TProgramEncoding Kind, const test::TEncodedChar *C) {
        return test::CommentedProgram(Kind, C, true);
    };
    for (const auto &enc : test::ProgramEncodings) {
        const bool marked = test::HasMark(enc.Kind);
        for (const test::TEncodedChar &c : typed) {
            SCOPED_TRACE(std::string(enc.Name) + ", " + c.Name);
            Folder.Messages.ClearLog();
            auto editor = MakeEditor();
            const std::string before = file(enc.Kind, nullptr);
            const std::string path = Folder.Write("program.fnc", before);
            ASSERT_TRUE(editor->LoadFromFile(path));
            editor->RichEdit()->SetCaretPos(1, 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString(QChar(c.Wide)));
            QApplication::sendEvent(editor->RichEdit(), &press);
            ASSERT_EQ(editor->RichEdit()->GetWideText().substr(2, 3),
                      std::u16string(u"(") + c.Wide + u"Z");
            editor->SaveFile();
            if (marked || c.EightBit) {
                EXPECT_TRUE(MessageTexts().empty()) << MessageTexts().front();
                EXPECT_TRUE(Folder.Read("program.fnc") ==
                            file(enc.Kind == test::Utf8NoMark ? test::EightBit : enc.Kind, &c))
                    << Folder.Read("program.fnc");
            } else {
                char code[8];
                std::snprintf(code, sizeof code, "U+%04X", unsigned(c.Wide));
                EXPECT_EQ(MessageTexts(),
                          std::vector<std::string>{"\"" + path + "\" is not saved: its line 2 "
                                                   "holds the character " + code +
                                                   ", which 8-bit program text cannot hold."});
                EXPECT_TRUE(Folder.Read("program.fnc") == before);
                EXPECT_TRUE(editor->RichEdit()->Modified());
            }
            // The file as saved opens showing the character typed.
            if (!marked || c.Wide == u'\u4E2D')
                continue;
            auto reopened = MakeEditor();
            ASSERT_TRUE(reopened->LoadFromFile(path));
            EXPECT_EQ(reopened->RichEdit()->GetWideText().substr(2, 3),
                      std::u16string(u"(") + c.Wide + u"Z");
        }
    }
}

// A file that exists and cannot be read is named with the system's reason.
TEST_F(EditorFormTest, AnUnreadableFileIsNamedWithItsReason)
{
    EXPECT_FALSE(Editor->LoadFromFile("/proc/self/mem"));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"\"/proc/self/mem\" is not opened: it "
                                                       "cannot be read (Input/output error)."});
}

// In German the refusal reads German.
TEST_F(EditorFormTest, TheRefusalOfAFileReadsInTheChosenLanguage)
{
    TMess mess;
    std::string error;
    ASSERT_TRUE(mess.OpenDictionary(ORV_DATA_DIR "/language.txt", ORV_DATA_DIR "/translat.txt", 1,
                                    error))
        << error;
    const std::string file = Folder.Write("cut.fnc", "\xEF\xBB\xBF%\r\n(\xE4\xB8)\r\n");
    EXPECT_FALSE(Editor->LoadFromFile(file));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"\"" + file + "\" wird nicht ge\xC3\xB6" "ffnet: Zeile 2 "
                                       "enth\xC3\xA4lt die Bytes E4 B8, die kein UTF-8-Text "
                                       "sind."});
}

// In German a failed save names its reason in German too, not in the
// system's English.
TEST_F(EditorFormTest, AFailedSaveGivesItsReasonInTheChosenLanguage)
{
    TMess mess;
    std::string error;
    ASSERT_TRUE(mess.OpenDictionary(ORV_DATA_DIR "/language.txt", ORV_DATA_DIR "/translat.txt", 1,
                                    error))
        << error;
    const std::string locked = Folder.Write("locked.fnc", "G00 X1\n");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    const struct {
        const char *Name;
        std::string File, Reason;
    } cases[] = {
        {"folder gone", Folder.File("no/such/folder/p.fnc"),
         "Datei oder Verzeichnis nicht gefunden"},
        {"marked read-only", locked, "die Datei ist schreibgesch\xC3\xBCtzt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Editor->RichEdit()->InsertLine(0, "G00 X2");
        Folder.Messages.Answer(c.File);
        std::string name;
        Editor->SaveFileAs(name);
        ASSERT_FALSE(MessageTexts().empty());
        EXPECT_EQ(MessageTexts().back(), mess.MessageText(6) + "\"" + c.File + "\": " + c.Reason);
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(EditorFormTest, FailedLoadKeepsTextAndName)
{
    ASSERT_TRUE(Editor->LoadFromFile(Folder.Write("old.fnc", "G00 X1")));
    Editor->RichEdit()->InsertLine(1, "G01 X2");
    ASSERT_TRUE(Editor->RichEdit()->Modified());
    Folder.Messages.Answer("No"); // save alterations? no
    // A file that exists and cannot be read.
    EXPECT_FALSE(Editor->LoadFromFile("/proc/self/mem"));
    EXPECT_EQ(Text(), "G00 X1\nG01 X2");
    EXPECT_EQ(Editor->FileName(), Folder.File("old.fnc"));
    EXPECT_TRUE(Editor->RichEdit()->Modified());
    EXPECT_FALSE(Editor->LoadFromFile(Folder.File("missing.fnc")));
    EXPECT_EQ(Text(), "G00 X1\nG01 X2");
}

TEST_F(EditorFormTest, FailedSaveKeepsTheModifiedFlag)
{
    Editor->RichEdit()->InsertLine(0, "G00 X1");
    Folder.Messages.Answer(Folder.File("no/such/folder/p.fnc"));
    std::string name;
    Editor->SaveFileAs(name);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(MessageTexts().back(), Mess().MessageText(6) + "\"" +
                                         Folder.File("no/such/folder/p.fnc") +
                                         "\": No such file or directory");
    EXPECT_TRUE(Editor->RichEdit()->Modified());
    EXPECT_EQ(Editor->windowTitle().toStdString(), "Editor - New File");
}

// The disk refusing the new text part way (here the file-size limit) leaves
// the program on disk as it was, and the window still holds the unsaved edit.
TEST_F(EditorFormTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    const std::string old = "%\nO0001\nG00 X0 Y0\nG01 X50 F200\nM30\n%\n";
    ASSERT_TRUE(Editor->LoadFromFile(Folder.Write("prog.fnc", old)));
    std::string longer;
    for (int i = 0; i < 400; ++i) {
        Editor->RichEdit()->InsertLine(i, "G01 X" + std::to_string(i) + " Y1");
        longer += "G01 X" + std::to_string(i) + " Y1\n";
    }
    ASSERT_TRUE(Editor->RichEdit()->Modified());
    {
        test::TFileSizeLimit limit(old.size());
        Editor->SaveFile();
    }
    EXPECT_EQ(MessageTexts().back(),
              Mess().MessageText(6) + "\"" + Folder.File("prog.fnc") + "\": File too large");
    EXPECT_EQ(Folder.Read("prog.fnc"), old);
    EXPECT_TRUE(Editor->RichEdit()->Modified());
    Editor->SaveFile();
    EXPECT_EQ(Folder.Read("prog.fnc").rfind(longer + "%\nO0001\n", 0), 0u);
    EXPECT_FALSE(Editor->RichEdit()->Modified());
}

TEST_F(EditorFormTest, CancelInTheSaveDialogAtCloseKeepsTheProgram)
{
    // An unnamed program is asked about first (Yes, No, Cancel); Yes asks
    // for its name, and a cancelled save dialog keeps it.
    Editor->RichEdit()->InsertLine(0, "G00 X1");
    Folder.Messages.Answer("Yes");
    Folder.Messages.Answer(""); // the save dialog cancelled
    EXPECT_FALSE(Editor->CloseQuery());
    const auto &log = Folder.Messages.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].Buttons, mbYesNoCancel) << "the question with Cancel first";
    EXPECT_EQ(log.back().Kind, "file");
    Folder.Messages.Answer("Yes");
    Folder.Messages.Answer(Folder.File("kept.fnc"));
    EXPECT_TRUE(Editor->CloseQuery());
    EXPECT_EQ(Folder.Read("kept.fnc"), "G00 X1\n");
    Editor->RichEdit()->InsertLine(1, "M30");
    Folder.Messages.Answer("Cancel");
    EXPECT_FALSE(Editor->CloseQuery()) << "a named program: Cancel keeps it open";
    Folder.Messages.Answer("No");
    EXPECT_TRUE(Editor->CloseQuery()) << "No lets it go unsaved";
    EXPECT_EQ(Folder.Read("kept.fnc"), "G00 X1\n");
}

TEST_F(EditorFormTest, SyntaxCheckWithoutErrors)
{
    Editor->RichEdit()->SetText("G00 X0\nG01 X10 F100\nM30");
    Editor->RichEdit()->SetCaretPos(2, 0);
    Editor->CheckSyntax();
    EXPECT_EQ(Editor->StatusText(), "CNC syntax checked, no errors found.");
    EXPECT_EQ(Editor->RichEdit()->CaretLine(), 0);
}

TEST_F(EditorFormTest, SyntaxCheckCancelledAtAnError)
{
    Editor->RichEdit()->SetText("G00 X0\nG01 X1 &&\nG01 X2 &&\nM30");
    Folder.Messages.Answer("OK");
    Folder.Messages.Answer("Cancel");
    Editor->CheckSyntax();
    EXPECT_EQ(Editor->StatusText(), "CNC syntax checked, error(s) found.");
    EXPECT_EQ(Editor->RichEdit()->SelText(), "") << "the next key replaces nothing";
    EXPECT_EQ(Editor->RichEdit()->CaretLine(), 2);
    EXPECT_EQ(Editor->RichEdit()->CaretColumn(), 0);
    EXPECT_EQ(MessageTexts().size(), 2u) << "each failing line is shown once";
}

TEST_F(EditorFormTest, ModifyCommandsRewriteTheTextAndKeepItsColours)
{
    Editor->RichEdit()->SetText("G1X10Y-5\nG1X20");
    Dialogs.Requests.push_back([](TRequestValues &V) { return V.Token = "__", true; });
    Editor->AddPadding(true, false);
    EXPECT_EQ(Text(), "G1__X10__Y-5\nG1__X20");
    Dialogs.Requests.push_back([](TRequestValues &V) { return V.Token = "__", true; });
    Editor->AddPadding(true, true);
    EXPECT_EQ(Text(), "G1X10Y-5\nG1X20");
    Dialogs.Requests.push_back([](TRequestValues &V) { return V.Token = "%;", true; });
    Editor->AppendLineEndToken();
    Dialogs.Requests.push_back([](TRequestValues &) { return true; });
    Editor->AppendLineEndToken();
    EXPECT_EQ(Text(), "G1X10Y-5%;\nG1X20%;");
    EXPECT_EQ(Editor->Format().LineEnd, "%;");
    Dialogs.Requests.push_back([](TRequestValues &) { return true; });
    Editor->RemoveLineEndToken();
    EXPECT_EQ(Text(), "G1X10Y-5\nG1X20");
    Dialogs.Alters.push_back([](TAlterValues &V) { return V.Percentage = 150, true; });
    Editor->RichEdit()->SetSelection(0, 0);
    Editor->AlterValues(3);
    EXPECT_EQ(Text(), "G1X15Y-5\nG1X30");
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    Editor->RichEdit()->CharFormatAt(3, colour, back, style);
    EXPECT_EQ(colour, ColourRed);
    EXPECT_EQ(style & 1, 1) << "a changed value shows bold red";
}

TEST_F(EditorFormTest, WizardInsertsTheFooterAndANumberedBlock)
{
    Editor->RichEdit()->SetText("N10 G00 X0 Y0 Z0\nN20 G00 X5\nM30");
    Editor->RichEdit()->SetCaretPos(1, 0);
    Dialogs.Wizards.push_back([](TWizardModel &M) {
        M.Enter(wX, 7);
        return true;
    });
    Editor->WizardMenuClick(201);
    EXPECT_EQ(Text(), "N10 G00 X0 Y0 Z0\nN15 G01 X7\nN20 G00 X5\nM30");
    Editor->RichEdit()->SetCaretPos(3, 0);
    Editor->InsertHeaderFooter(true);
    EXPECT_EQ(Text(), "N10 G00 X0 Y0 Z0\nN15 G01 X7\nN20 G00 X5\nM05\nG91 G28 X0 Y0 Z0\nM30\nM30");
}

TEST_F(EditorFormTest, WizardWithNoRoomForANumberOffersToRenumber)
{
    Editor->RichEdit()->SetText("N10 G00 X0 Y0 Z0\nN11 G00 X5");
    Editor->RichEdit()->SetCaretPos(1, 0);
    Dialogs.Wizards.push_back([](TWizardModel &M) { return M.Enter(wX, 7), true; });
    Dialogs.Numberings.push_back([](TNumbering &N) { return N = {"N", 10, 10, 0, false}, true; });
    Folder.Messages.Answer("Yes");
    Editor->WizardMenuClick(201);
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_NE(MessageTexts().back().find("Do you wish to renumber the whole file?"),
              std::string::npos);
    EXPECT_EQ(Text(), "N10 G00 X0 Y0 Z0\nN20 G01 X7\nN30 G00 X5");
}

// A run that starts while a command's dialog is open (a Start from the CIM
// line or DDE) locks the text as it locks it against typing: what the
// operator then confirms is refused with a word and the text the run reads
// stays as it is (a line put in under the run is never cut, and the block
// after it is cut twice). Commands without a dialog and a dropped file meet
// the same rule.
TEST_F(EditorFormTest, ARunningProgramsTextTakesNoCommandAsItTakesNoTyping)
{
    const std::string text = "N10 G00 X0 Y0 Z0\nN20 G01 X5 F100\nN30 G01 Y5\nM30";
    const std::string other = Folder.Write("other.fnc", "G00 X99\nM30\n");
    TEditorForm &editor = *Editor;
    auto lock = [&editor] { editor.SetReadOnly(true); };
    const struct {
        const char *Name;
        std::function<void()> Command;
    } rows[] = {
        {"a wizard's block",
         [&] {
             Dialogs.Wizards.push_back([&](TWizardModel &M) { return lock(), M.Enter(wX, 7), true; });
             editor.WizardMenuClick(201);
         }},
        {"a wizard's change of a block",
         [&] {
             editor.RichEdit()->SetSelection(editor.RichEdit()->LineStart(1), 3);
             Dialogs.Wizards.push_back([&](TWizardModel &M) { return lock(), M.Enter(wX, 7), true; });
             editor.WizardMenuClick(0);
         }},
        {"the footer", [&] { lock(), editor.InsertHeaderFooter(true); }},
        {"Alter X Values",
         [&] {
             Dialogs.Alters.push_back([&](TAlterValues &V) { return lock(), V.Percentage = 150, true; });
             editor.AlterValues(3);
         }},
        {"Line Numbering",
         [&] {
             Dialogs.Numberings.push_back(
                 [&](TNumbering &N) { return lock(), N = {"N", 100, 10, 0, false}, true; });
             editor.LineNumbering();
         }},
        {"Add Padding Token",
         [&] {
             Dialogs.Requests.push_back([&](TRequestValues &V) { return lock(), V.Token = "_", true; });
             editor.AddPadding(true, false);
         }},
        {"a dropped file", [&] { lock(), editor.FilesDropped({QString::fromStdString(other)}); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        editor.SetReadOnly(false);
        editor.RichEdit()->SetText(text);
        editor.RichEdit()->SetCaretPos(1, 0);
        Folder.Messages.ClearLog();
        row.Command();
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                      "The program is running: its text changes only once the "
                                      "run is paused or stopped."}));
    }
    editor.SetReadOnly(false);
}

// Locked by a run, the text takes a paste (the menus', the control's own)
// no more than a key typed.
TEST_F(EditorFormTest, ARunningProgramsTextTakesNoPasteAsItTakesNoKey)
{
    const std::string text = "G00 X0\nG01 X5 F100\nM30";
    Editor->RichEdit()->SetText(text);
    Editor->RichEdit()->SetCaretPos(1, 0);
    Editor->SetReadOnly(true);
    QApplication::clipboard()->setText("G01 X99\n");
    Editor->RichEdit()->paste();
    QTest::keyClick(Editor->RichEdit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(Editor->RichEdit(), "G01");
    EXPECT_EQ(Text(), text);
    Editor->SetReadOnly(false);
    Editor->RichEdit()->paste();
    EXPECT_EQ(Text(), "G00 X0\nG01 X99\nG01 X5 F100\nM30") << "unlocked, the paste goes in";
}

TEST_F(EditorFormTest, WizardOnAnUnsupportedCode)
{
    Editor->RichEdit()->SetText("G76 X1 Z-2");
    Editor->WizardMenuClick(0);
    EXPECT_EQ(Dialogs.NotSupportedShown, 1);
    EXPECT_EQ(Dialogs.NotSupportedCaption, "G76 Not Supported");
    EXPECT_EQ(Text(), "G76 X1 Z-2");
}

TEST_F(EditorFormTest, CtrlF1AsksForTheHelpOfTheCodeUnderTheCaret)
{
    Folder.Write("Help.ini", "[Standard Code]\nG=2000,NUMBER\nM=3000,NUMBER\n");
    auto editor = MakeEditor();
    editor->RichEdit()->SetText("N10 G01 X5\nM03\n(NOTE");
    editor->RichEdit()->SetCaretPos(0, 5);
    const size_t before = Help().Requests().size();
    editor->CodeHelp(true);
    editor->RichEdit()->SetCaretPos(1, 1);
    editor->CodeHelp(true);
    ASSERT_EQ(Help().Requests().size(), before + 2);
    EXPECT_EQ(Help().Requests()[before].Context, 200001);
    EXPECT_EQ(Help().Requests()[before + 1].Context, 300003);
    EXPECT_EQ(editor->RichEdit()->CaretColumn(), 1) << "the caret is put back";
}

TEST_F(EditorFormTest, CodeHelpOpensTheTopicOfTheCodeInTheHelpPage)
{
    // The editor's help file is "mill.hlp" in the program folder; its topics
    // are the anchors of the page beside it.
    Folder.Write("Mill.htm", "<html></html>");
    std::vector<THelpDocument> shown;
    Help().SetViewer([&shown](const THelpDocument &Document) { shown.push_back(Document); });
    const struct {
        const char *Case;
        std::string Reference;
        std::vector<THelpDocument> Shown;
    } rows[] = {
        {"prefix and code", "[Standard Code]\nG=2000,NUMBER\n", {{Folder.File("Mill.htm"), "200001"}}},
        {"prefix alone", "[Standard Code]\nG=2000\n", {{Folder.File("Mill.htm"), "2000"}}},
        {"a context that is no integer shows nothing", "[Standard Code]\nG=20A0,NUMBER\n", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Case);
        Folder.Write("Help.ini", row.Reference);
        shown.clear();
        auto editor = MakeEditor();
        editor->RichEdit()->SetText("N10 G01 X5");
        editor->RichEdit()->SetCaretPos(0, 5);
        EXPECT_NO_THROW(editor->CodeHelp(true));
        EXPECT_EQ(shown, row.Shown);
    }
    Help().SetViewer(nullptr);
}

TEST_F(EditorFormTest, ExpandedCodeStripIsDockedAlongTheBottomOfTheText)
{
    auto editor = MakeEditor();
    editor->resize(500, 300);
    auto view = editor->CreateExpandedView();
    auto *strip = editor->findChild<TExpanded *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isWindow()) << "part of the editor window, not a window of its own";
    editor->show();
    EXPECT_FALSE(strip->isVisible()) << "hidden until a generated block is shown";
    view->SetCode("G01 X10 Y0 Z-5");
    view->Show();
    editor->centralWidget()->layout()->activate();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->Code()->text().toStdString(), "G01 X10 Y0 Z-5");
    const QRect text = editor->RichEdit()->geometry();
    EXPECT_EQ(strip->geometry(), QRect(text.left(), text.bottom() + 1, text.width(), 27));
    EXPECT_EQ(text.bottom() + 1 + 27, editor->centralWidget()->height());
    view->Hide();
    editor->centralWidget()->layout()->activate();
    EXPECT_EQ(editor->RichEdit()->height(), editor->centralWidget()->height())
        << "the text takes the room back";
    // The window may go before the source's handle on the strip.
    editor.reset();
    view->SetCode("G00 Z5");
    view->Show();
    view.reset();
}

TEST_F(EditorFormTest, AnAdoptedWindowIsPlacedAndShownThroughItsMdiFrame)
{
    // The source puts a sub-program's window right of the first one by
    // their bounds; inside a main window those are the MDI frames'.
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    auto first = MakeEditor();
    auto second = MakeEditor();
    QMdiSubWindow *firstFrame = area.addSubWindow(first.get());
    QMdiSubWindow *secondFrame = area.addSubWindow(second.get());
    firstFrame->hide();
    secondFrame->hide();
    first->ShowWindow();
    EXPECT_TRUE(firstFrame->isVisible()) << "showing the window shows its frame";
    first->SetBounds({10, 20, 300, 200});
    EXPECT_EQ(firstFrame->geometry(), QRect(10, 20, 300, 200));
    const TEditorWindow::TBounds b = first->Bounds();
    second->SetBounds({b.Left + b.Width, b.Top, b.Width, b.Height});
    second->ShowWindow();
    EXPECT_EQ(secondFrame->geometry(), QRect(310, 20, 300, 200));
    EXPECT_TRUE(secondFrame->isVisible());
}

TEST_F(EditorFormTest, HiLightMarksEveryWordOfALetterAndShowNormalTakesItAway)
{
    Editor->RichEdit()->SetText("g1 z5\nG0 Z-2");
    Editor->RichEdit()->SetModified(false);
    Editor->HiLight('Z');
    uint32_t colour = 0, back = 0;
    uint8_t style = 0;
    for (int position : {3, 10}) {
        SCOPED_TRACE(position);
        Editor->RichEdit()->CharFormatAt(position, colour, back, style);
        EXPECT_EQ(colour, ColourRed);
        EXPECT_EQ(style & 1, 1);
    }
    EXPECT_FALSE(Editor->RichEdit()->Modified());
    EXPECT_TRUE(Editor->MenuAction("ShowNormal1")->isEnabled());
    Editor->ShowNormal();
    Editor->RichEdit()->CharFormatAt(10, colour, back, style);
    EXPECT_EQ(colour, 0u);
    EXPECT_FALSE(Editor->MenuAction("ShowNormal1")->isEnabled());
}

TEST_F(EditorFormTest, LineNumberingRenumbersWithTheDialogsValues)
{
    Editor->RichEdit()->SetText("G1 X10\n(NOTE\nN7 G1 X20");
    Dialogs.Numberings.push_back([](TNumbering &N) {
        N = {"N", 10, 10, 0, false};
        return true;
    });
    Editor->LineNumbering();
    EXPECT_EQ(Text(), "N10 G1 X10\n(NOTE\nN20 G1 X20");
    EXPECT_EQ(Editor->Format().Numbering.Start, 10);
    Dialogs.Numberings.push_back([](TNumbering &N) { return N.Remove = true, true; });
    Editor->LineNumbering();
    EXPECT_EQ(Text(), "G1 X10\n(NOTE\nG1 X20");
}

TEST_F(EditorFormTest, CommandsWorkOnTheSelectedLinesOnly)
{
    Editor->RichEdit()->SetText("g1 x1\ng1 x2\ng1 x3");
    const int start = Editor->RichEdit()->LineStart(1);
    Editor->RichEdit()->SetSelection(start + 1, Editor->RichEdit()->LineStart(2) - start - 1);
    Editor->ChangeCase(true);
    EXPECT_EQ(Text(), "g1 x1\nG1 X2\ng1 x3") << "a selection ending at a line start leaves it";
}

TEST_F(EditorFormTest, PopupOffersTheWizardsOrTheAlteration)
{
    Editor->RichEdit()->SetText("G01 X5");
    // The context-menu request a right click makes on the text.
    auto rightClick = [this] {
        QWidget *text = Editor->RichEdit()->viewport();
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), text->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(text, &request);
        EXPECT_TRUE(Editor->PopupMenu()->isVisible());
        Editor->PopupMenu()->close();
    };
    struct {
        const char *Name;
        int Length;
        bool Wizards;
    } cases[] = {{"nothing selected: the Wizards menu", 0, true},
                 {"a selection: Wizard... alters it", 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Editor->RichEdit()->SetSelection(0, c.Length);
        rightClick();
        EXPECT_EQ(Editor->MenuAction("Wizards1")->isVisible(), c.Wizards);
        EXPECT_EQ(Editor->MenuAction("Wizard1")->isVisible(), !c.Wizards);
        EXPECT_EQ(Editor->MenuAction("Copy1")->isEnabled(), !c.Wizards);
    }
}

TEST_F(EditorFormTest, ARunLocksTextAndMenu)
{
    Editor->SetReadOnly(true);
    Editor->SetMenuEnabled(false);
    EXPECT_TRUE(Editor->RichEdit()->isReadOnly());
    for (QAction *a : Editor->EditorMenu()->actions())
        EXPECT_FALSE(a->isEnabled());
    Editor->SetReadOnly(false);
    Editor->SetMenuEnabled(true);
    EXPECT_FALSE(Editor->RichEdit()->isReadOnly());
}

// Text with its CR LF pairs as single line feeds, as the editor gives it.
std::string WithLF(std::string T)
{
    std::string out;
    for (size_t i = 0; i < T.size(); ++i)
        if (!(T[i] == '\r' && i + 1 < T.size() && T[i + 1] == '\n'))
            out += T[i];
    return out;
}

// Saved while the text still comes in, after a key typed: the text shown
// is the file saved, at the load's end and after an undo.
TEST_F(EditorFormTest, ATextSavedWhileItComesInStaysUnmodified)
{
    TRichEditW *edit = OpenComingIn(Folder.Write("typed.fnc", CrLfProgram()));
    ASSERT_TRUE(edit->TextPending());
    edit->SetCaretPos(1, 0);
    QTest::keyClicks(edit, "N5 ");
    Editor->SaveFile();
    const std::string saved = Folder.Read("typed.fnc");
    EXPECT_FALSE(edit->Modified()) << "just saved";
    FinishLoad(Folder, *Editor);
    EXPECT_FALSE(edit->Modified()) << "the text shown is the file saved";
    EXPECT_TRUE(edit->Text() + "\n" == WithLF(saved));
    edit->undo();
    EXPECT_EQ(edit->Modified(), edit->Text() + "\n" != WithLF(saved)) << "after undo";
}

// Escape, then edits at line 1 and at the end: the lines Escape left plain
// stay plain.
TEST_F(EditorFormTest, EscapeLeavesLinesPlainAfterEditsSpanningThem)
{
    ASSERT_TRUE(ShowLongProgram(*Editor));
    TRichEditW *edit = Editor->RichEdit();
    edit->SetCaretPos(1, 0);
    Folder.Loop.WaitForMessages();
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_FALSE(Editor->ColouringPending());
    QTest::keyClick(edit, Qt::Key_7);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_8);
    EXPECT_EQ(ColourAt(*Editor, 2000), 0u) << "before the load ends";
    FinishLoad(Folder, *Editor);
    EXPECT_EQ(ColourAt(*Editor, 2000), 0u) << "after the load ends";
    edit->undo();
    EXPECT_EQ(ColourAt(*Editor, 2000), 0u) << "after undo";
}

// A highlighted line split in two, and a deleted line brought back by
// undo: the highlight stays on every word of the letter.
TEST_F(EditorFormTest, AHighlightStaysOverASplitAndAnUndo)
{
    Editor->RichEdit()->SetText("G1 Z5 X1 Z7\nG0 Z-2\nG1 Z9");
    Editor->RichEdit()->SetModified(false);
    Editor->HiLight('Z');
    TRichEditW *edit = Editor->RichEdit();
    auto colourAt = [&](int Line, int Col) {
        uint32_t colour = 0, back = 0;
        uint8_t style = 0;
        edit->CharFormatAt(edit->LineStart(Line) + Col, colour, back, style);
        return colour;
    };
    ASSERT_EQ(colourAt(0, 3), ColourRed);
    edit->SetCaretPos(0, 9);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Line(1), "Z7");
    EXPECT_EQ(colourAt(0, 3), ColourRed) << "upper part";
    EXPECT_EQ(colourAt(1, 0), ColourRed) << "lower part";
    // line 2 "G0 Z-2" deleted and brought back
    edit->SetSelection(edit->LineStart(2), edit->LineStart(3) - edit->LineStart(2));
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->Line(2), "G1 Z9");
    edit->undo();
    EXPECT_EQ(edit->Line(2), "G0 Z-2");
    EXPECT_EQ(colourAt(2, 3), ColourRed) << "after undo";
    EXPECT_EQ(colourAt(3, 3), ColourRed) << "line after";
}

} // namespace
} // namespace orv
