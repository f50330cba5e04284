// The editor window's commands that rewrite or read the program: Modify,
// line numbering, syntax check, code help and the block wizard.

#include "shell/ui/editor.h"

#include "components/richedit/RichEditW.h"
#include "engine/core/Mess.h"
#include "localise/LxLanguage.h"
#include "localise/LxTextDictionary.h"
#include "platform/EventLoop.h"
#include "platform/HelpService.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "shell/CodeHelp.h"
#include "shell/ui/EditorDialogs.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace orv {

namespace {

std::string Tr(const std::string &Text) { return Mess().Translate(Text); }

constexpr int MessageChangeEntry = 38;

bool EscapeDown() { return EventLoop().KeyDown(VK_ESCAPE); }

TAlterAnswer AnswerOf(int Result)
{
    switch (Result) {
    case mrYes:
        return TAlterAnswer::Yes;
    case mrAll:
        return TAlterAnswer::All;
    case mrCancel:
        return TAlterAnswer::Cancel;
    default:
        return TAlterAnswer::No;
    }
}

} // namespace

// Calls CompleteText first so that lines still arriving in the background are included; each
// document block becomes one byte string, so there is always at least one entry.
TLines TEditorForm::AllLines() const
{
    FRichEdit->CompleteText();
    TLines lines;
    for (QTextBlock b = FRichEdit->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(ToBytes(b.text()));
    return lines;
}

// With a selection, the lines from its first to its last character (a
// selection that ends at a line start leaves that line out); without one,
// from the caret's line to the last.
TEditorForm::TRange TEditorForm::CommandRange() const
{
    // Completes the text so that blockCount, and with it the last line returned, covers the whole
    // program and not just the lines loaded so far.
    FRichEdit->CompleteText();
    const int last = FRichEdit->document()->blockCount() - 1;
    if (FRichEdit->SelLength() == 0)
        return {FRichEdit->CaretLine(), last};
    const int start = FRichEdit->SelStart();
    const int end = start + FRichEdit->SelLength();
    int endLine = FRichEdit->LineOfChar(end);
    if (FRichEdit->LineStart(endLine) == end && endLine > FRichEdit->LineOfChar(start))
        --endLine;
    return {FRichEdit->LineOfChar(start), endLine};
}

// The whole lines of the selection, or every line without one; PutLines
// writes the rewritten lines back in their place.
TLines TEditorForm::TakeLines()
{
    // The background load and colouring are finished first, so the taken lines are the whole text
    // and undo is on before anything is rewritten.
    FinishBackgroundColouring();
    const TLines all = AllLines();
    FTakeFirst = 0;
    FTakeLast = (int)all.size() - 1;
    if (FRichEdit->SelLength() > 0) {
        const TRange range = CommandRange();
        FTakeFirst = range.First;
        FTakeLast = range.Last;
    }
    // The range is inclusive; FTakeFirst and FTakeLast are remembered because PutLines writes back
    // to them, so TakeLines must run before each PutLines.
    return TLines(all.begin() + FTakeFirst, all.begin() + FTakeLast + 1);
}

// Replaces the remembered lines with the new ones in a single insert, joined by "\n", so the
// rewrite may leave more or fewer lines than it took; an empty list leaves one empty line.
void TEditorForm::PutLines(const TLines &Lines)
{
    if (RefusedWhileRunning())
        return;
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i)
        text += (i ? "\n" : "") + Lines[i];
    QTextCursor cursor(FRichEdit->document());
    cursor.setPosition(FRichEdit->LineStart(FTakeFirst));
    const QTextBlock last = FRichEdit->document()->findBlockByNumber(FTakeLast);
    // The block's length includes its paragraph separator, so length - 1 stops before it and the
    // line after the range stays separate.
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(FromBytes(text));
}

// Each line goes in at the caret's line and the index then moves down one, so the inserted lines
// keep their order above the old caret line.
void TEditorForm::InsertLinesAtCaret(const TLines &Lines)
{
    if (RefusedWhileRunning())
        return;
    FinishBackgroundColouring();
    int line = FRichEdit->CaretLine();
    for (const std::string &text : Lines)
        FRichEdit->InsertLine(line++, text);
}

// --- Modify ---

void TEditorForm::AlterValues(int Tag)
{
    // Tags 1 to 5 pick F, S, X, Y or Z in that order; any other tag does nothing.
    static const char Letters[] = "FSXYZ";
    if (Tag < 1 || Tag > 5)
        return;
    TAlterValues values;
    values.Letter = Letters[Tag - 1];
    values.Decimals = AlterDecimals(values.Letter, FUnits == Inch);
    if (!EditorDialogs().AlterValues(this, Tag, values) || RefusedWhileRunning())
        return;
    FBulkUpdate = true;
    const int caret = FRichEdit->SelStart();
    const TRange range = CommandRange();
    TLines lines;
    // The line texts are copied before any change; wordAt measures every word's position against
    // these copies.
    for (int i = range.First; i <= range.Last; ++i)
        lines.push_back(FRichEdit->Line(i));
    // A word's place in the window: the line's text before it may take
    // more bytes than characters (a comment of a marked file in UTF-8); the
    // word itself (letter, padding, number) takes one byte a character. A
    // rewrite changes the line from the word on only.
    auto wordAt = [this, &range, &lines](int Line, const TTokenExtent &Word) {
        // Word.Start counts bytes of the line; CharsOf turns the text before the word into a
        // character count so the window position is right.
        const int before = FRichEdit->CharsOf(lines[Line].substr(0, Word.Start));
        return std::pair<int, int>{FRichEdit->LineStart(range.First + Line) + before, Word.Length};
    };
    TValueAlterer alterer;
    // Selects the word in the text so the operator sees which value message 38 asks about, then
    // maps the button pressed.
    alterer.Ask = [this, &wordAt](int Line, const TTokenExtent &Word) {
        const auto [start, length] = wordAt(Line, Word);
        FRichEdit->SetSelection(start, length);
        return AnswerOf(Mess().ShowMessageByIndex(MessageChangeEntry, mtConfirmation,
                                                  mbYes | mbNo | mbCancel | mbAll));
    };
    // Replaces the old word's extent with the new text and colours it in the highlight format, so
    // the altered values stand out.
    alterer.Changed = [this, &wordAt](int Line, const TTokenExtent &Old, const std::string &Text) {
        const auto [start, length] = wordAt(Line, Old);
        QTextCursor cursor(FRichEdit->document());
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        cursor.insertText(FromBytes(Text));
        FRichEdit->FormatRange(start, (int)Text.size(), HighlightFormat.Colour,
                               HighlightFormat.BackColour, HighlightFormat.Style);
    };
    alterer.Run(lines, values, FCurrentPadding);
    // The caret goes back where it was, clamped because the rewrite can shorten the text: a caret
    // at 500 in a text now 480 long lands at 480.
    FRichEdit->SetSelection(std::min(caret, FRichEdit->TextLength()), 0);
    FBulkUpdate = false;
}

void TEditorForm::ChangeCase(bool Upper)
{
    // The rewritten lines lose their colours, so formatting is reset and the whole text coloured
    // again; the caret ends at the top.
    PutLines(orv::ChangeCase(TakeLines(), Upper));
    ResetFormatting();
    ColourWholeText();
    FRichEdit->SetSelection(0, 0);
}

void TEditorForm::AddPadding(bool FromMenu, bool Remove)
{
    // Without the menu the current padding is used as it is; from the menu the dialog's token
    // becomes the format's padding and the current padding at once.
    std::string padding = FCurrentPadding;
    if (FromMenu) {
        TRequestValues request;
        request.Description = Tr("Enter Padding Token(s) below");
        request.Token = FFormat.Padding;
        request.HelpContext = Remove ? 2130 : 2120;
        if (!EditorDialogs().Request(this, request) || RefusedWhileRunning())
            return;
        padding = FFormat.Padding = FCurrentPadding = request.Token;
    } else {
        // Keys can only add padding; removal needs the menu.
        Remove = false;
    }
    const int caret = FRichEdit->SelStart();
    const TLines lines = TakeLines();
    FBusy = true;
    SetStatus(Remove ? Tr("Press ESC, to stop line padding removale")
                     : Tr("Press ESC, to stop line padding addition"));
    // EscapeDown is polled during the loop, so Escape stops the rewrite early and the lines done
    // so far are written back.
    const TLines rewritten =
        Remove ? RemovePadding(lines, padding, EscapeDown) : orv::AddPadding(lines, padding, EscapeDown);
    PutLines(rewritten);
    FBusy = false;
    // After removal there is no current padding, and the wizard below takes that empty padding
    // too.
    if (Remove)
        FCurrentPadding.clear();
    FWizard.Padding = FCurrentPadding;
    FRichEdit->SetSelection(std::min(caret, FRichEdit->TextLength()), 0);
    // Only the menu path recolours the whole text.
    if (FromMenu) {
        ResetFormatting();
        ColourWholeText();
    }
}

void TEditorForm::AppendLineEndToken()
{
    TRequestValues request;
    request.Description = Tr("Enter Line End Token(s) below");
    request.Token = FFormat.LineEnd;
    request.HelpContext = 2140;
    const bool ok = EditorDialogs().Request(this, request);
    // The running-program check is made only after OK; on Cancel the code falls through.
    if (ok && RefusedWhileRunning())
        return;
    if (ok) {
        SetStatus(Tr("Press ESC, to stop appending line end token."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PutLines(AppendLineEnd(TakeLines(), request.Token, EscapeDown));
        ResetFormatting();
        ColourWholeText();
        QApplication::restoreOverrideCursor();
    }
    // FFormat.LineEnd takes request.Token whether or not the dialog was confirmed.
    FFormat.LineEnd = request.Token;
    FRichEdit->SetSelection(0, 0);
}

void TEditorForm::RemoveLineEndToken()
{
    TRequestValues request;
    request.Description = Tr("Enter Line End Token(s) below");
    request.Token = FFormat.LineEnd;
    request.HelpContext = 2150;
    if (EditorDialogs().Request(this, request) && !RefusedWhileRunning()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TLines lines = TakeLines();
        SetStatus(Tr("Press ESC, to stop line end token removal."));
        PutLines(RemoveLineEnd(lines, request.Token, EscapeDown));
        ResetFormatting();
        ColourWholeText();
        QApplication::restoreOverrideCursor();
    }
    FRichEdit->SetSelection(0, 0);
}

void TEditorForm::LineNumbering()
{
    TNumbering numbering = FFormat.Numbering;
    // Remove is cleared before the dialog and again after storing, so the saved numbering never
    // starts in remove mode.
    numbering.Remove = false;
    if (!EditorDialogs().LineNumbering(this, numbering) || RefusedWhileRunning())
        return;
    const int caret = FRichEdit->SelStart();
    // Renumber is given the current padding so the numbers it writes use the same padding as the
    // rest of the program.
    PutLines(Renumber(TakeLines(), numbering, FCurrentPadding));
    FRichEdit->SetSelection(std::min(caret, FRichEdit->TextLength()), 0);
    ResetFormatting();
    ColourWholeText();
    FFormat.Numbering = numbering;
    FFormat.Numbering.Remove = false;
}

// --- Syntax check ---

void TEditorForm::CheckSyntax()
{
    FRichEdit->CompleteText();
    // With a selection the check ends at the selection's last line; otherwise it ends at the
    // program's last line.
    const int lastLine = FRichEdit->SelLength() > 0 ? CommandRange().Last
                                                    : FRichEdit->document()->blockCount() - 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatus(Tr("Press ESC, to stop syntax check."));
    FBusy = true;
    TSyntaxCheck check;
    int polls = 0;
    // Polls 1 to 255 ask EscapeDown, and every 256th poll asks EscapePressed instead.
    check.Stop = [&polls] { return ++polls % 256 == 0 ? EscapePressed() : EscapeDown(); };
    // The caret follows the line being checked, so the operator sees the progress.
    check.OnLineChecked = [this](int Line) { FRichEdit->SetCaretLine(Line); };
    int faulty = 0;
    // Selects the faulty line and restores the normal cursor while the box is shown; the callback
    // returns false only when the operator presses Cancel.
    check.OnError = [this, &faulty](const TSyntaxError &Error) {
        // Keeps only the latest error's line; this line is where the caret is placed after the
        // check.
        faulty = Error.Line;
        FRichEdit->SetSelection(FRichEdit->LineStart(Error.Line),
                                FRichEdit->LineLength(Error.Line));
        QApplication::restoreOverrideCursor();
        const int answer = MessageDlg("", SyntaxErrorText(Error), mtError, mbOK | mbCancel);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return answer != mrCancel;
    };
    const TSyntaxCheck::TResult result =
        check.Run([this](int Line) { return FRichEdit->Line(Line); }, lastLine);
    QApplication::restoreOverrideCursor();
    if (result.ErrorCount == 0) {
        FRichEdit->SetSelection(0, 0);
        SetStatus(Tr("CNC syntax checked, no errors found."));
    } else {
        // The caret at the start of the last line found faulty, nothing
        // selected: the next key the operator types replaces no text.
        FRichEdit->SetSelection(FRichEdit->LineStart(faulty), 0);
        SetStatus(Tr("CNC syntax checked, error(s) found."));
    }
    FBusy = false;
}

// --- Code help ---

// Help is given in English only; in other languages there is no help file.
void TEditorForm::SetupHelp()
{
    if (HelpInEnglish(Mess().Dictionary())) {
        FRememberedHelpFile = Help().HelpFile();
        return;
    }
    FRememberedHelpFile.clear();
    FHelpFile.clear();
    Help().SetHelpFile("");
}

void TEditorForm::CodeHelp(bool Ctrl)
{
    SetupHelp();
    // Without Ctrl, or in an empty text, the general help page (context 3010) opens, but only when
    // a help file is set.
    if (!(Ctrl && FRichEdit->LineCount() > 0)) {
        Help().SetHelpFile(FRememberedHelpFile);
        FHelpContext = 3010;
        if (!Help().HelpFile().empty())
            Help().ShowContext(Help().HelpFile(), FHelpContext);
        return;
    }
    FHelpContext = 0;
    const int start = FRichEdit->SelStart(), length = FRichEdit->SelLength();
    // The code is taken from the selected text, or from the caret's whole line when nothing is
    // selected.
    const std::string text = length > 0 ? FRichEdit->SelText()
                                        : FRichEdit->Line(FRichEdit->CaretLine());
    const THelpCode code = CodeOfBlock(text);
    HelpOnCode(code.Letter, code.Code);
    // The selection is put back as it was before the help was shown.
    FRichEdit->SetSelection(start, length);
}

void TEditorForm::HelpOnCode(const std::string &Letter, const std::string &Code)
{
    // The help context comes from the reference ini file; when there is no context or no help
    // file, nothing is shown.
    const std::optional<int> context = HelpContext(TIniFile(FHelpReference), {Letter, Code});
    if (context && !FHelpFile.empty())
        Help().ShowContext(FHelpFile, *context);
}

// --- Block wizard ---

void TEditorForm::WizardMenuClick(int Tag)
{
    const TLines lines = AllLines();
    const int caretLine = FRichEdit->CaretLine();
    FWizard.Padding = FCurrentPadding;
    if (Tag == 0) {
        if (!FWizard.StartAlter(lines, caretLine)) {
            // When the block cannot be altered, an unsupported M code is named before a G code;
            // with neither code, nothing is shown.
            const char letter = FWizard.UnsupportedM ? 'M' : 'G';
            const int code = FWizard.UnsupportedM ? FWizard.UnsupportedM : FWizard.UnsupportedG;
            if (code && EditorDialogs().NotSupported(this, letter, code))
                HelpOnCode(std::string(1, letter), HelpCodeText(code));
            return;
        }
    } else {
        int kind = 0, subKind = 0;
        // A tag that names no wizard kind is ignored.
        if (!WizardKindOfTag(Tag, kind, subKind))
            return;
        FWizard.StartInsert(lines, caretLine, kind, subKind);
    }
    std::optional<TWizardEdit> edit;
    // Build gives no edit when the values repeat the previous move; Yes forces the block, No
    // reopens the wizard, and cancelling the wizard returns.
    while (!edit) {
        if (!EditorDialogs().Wizard(this, FWizard, lines))
            return;
        edit = FWizard.Build();
        if (!edit &&
            MessageDlg(Tr("Turning Wizard"),
                       Tr("Values added for this move do not differ from the previous move.") +
                           "\n\n" + Tr("Do you wish to continue anyway?"),
                       mtConfirmation, mbYesNo) == mrYes)
            edit = FWizard.Build(true);
    }
    // The block the operator built is not written into a running program,
    // nor is a renumbering offered.
    if (RefusedWhileRunning())
        return;
    WriteBlockEdit(*edit);
    if (!FWizard.BlockNumberPlaced() &&
        MessageDlg(Tr("Milling Wizard"),
                   Tr("Unable to add sequential line number at cursor position.") + "\n\n" +
                       Tr("Do you wish to renumber the whole file?"),
                   mtConfirmation, mbYesNo) == mrYes) {
        // Clearing the selection makes TakeLines take every line, so the renumbering covers the
        // whole file.
        FRichEdit->SetSelection(0, 0);
        LineNumbering();
        FRichEdit->SetCaretPos(std::max(0, caretLine - 1), 0);
    }
}

void TEditorForm::WriteBlockEdit(const TWizardEdit &Edit)
{
    FinishBackgroundColouring();
    int headerAt = Edit.HeaderAt;
    if (Edit.Replace) {
        FRichEdit->SetLine(Edit.Line, Edit.Text);
    } else {
        FRichEdit->InsertLine(Edit.Line, Edit.Text);
        if (headerAt >= Edit.Line)
            ++headerAt;
    }
    if (Edit.Header) {
        if (headerAt >= 0)
            FRichEdit->SetLine(headerAt, *Edit.Header);
        else
            FRichEdit->InsertLine(0, *Edit.Header);
    }
    ColourWholeText();
}

void TEditorForm::InsertHeaderFooter(bool Footer)
{
    // A footer needs no values and goes in at the caret without a dialog.
    if (Footer) {
        InsertLinesAtCaret(FooterLines());
        ColourWholeText();
        return;
    }
    THeaderValues header;
    header.MachineName = FMachineName;
    header.Units = FUnits;
    // The header dialog starts from the window's machine, units and billet sizes.
    header.BilletX = FBillet.X, header.BilletY = FBillet.Y, header.BilletZ = FBillet.Z;
    if (!EditorDialogs().Header(this, header))
        return;
    InsertLinesAtCaret(HeaderLines(header));
    ColourWholeText();
}

} // namespace orv
