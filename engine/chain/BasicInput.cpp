/*
 * Holds the label test and the default behaviour of the base program source. LineCarriesLabel
 * looks only at the first word of the line and compares the numbers by value rather than as text.
 * The base ReadLine reports an empty program. The expanded-code calls do nothing when no strip is
 * attached. ExecuteOpenDialog builds a file request from OpenDialog.
 */
#include "engine/chain/BasicInput.h"

#include "engine/core/Mess.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"

#include <cctype>

namespace orv {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

size_t SkipBlanks(const std::string &Line, size_t At)
{
    while (At < Line.size() && IsBlank(Line[At]))
        ++At;
    return At;
}

bool IsLabelNumberChar(char C) { return std::isdigit((unsigned char)C) || C == '.'; }

bool SameNumber(const std::string &A, const std::string &B)
{
    long double a = 0, b = 0;
    // Both texts must parse as numbers, so a non-numeric label never matches, not even itself.
    return TryStrToFloat(A, a) && TryStrToFloat(B, b) && a == b;
}

} // namespace

// A label is the block's own sequence number: the first word of the line,
// after the block-delete mark and blanks. A letter and number further on
// are some other word or text ("#2=TAN30", "(SEE N30 BELOW)").
bool LineCarriesLabel(const std::string &Line, const std::string &Label)
{
    if (Label.empty())
        return false;
    size_t at = SkipBlanks(Line, 0);
    if (at < Line.size() && Line[at] == '/')
        at = SkipBlanks(Line, at + 1);
    // Only Label[0] is taken as the letter, matched in either case, and the rest of Label is the
    // number.
    if (at >= Line.size() ||
        std::toupper((unsigned char)Line[at]) != std::toupper((unsigned char)Label[0]))
        return false;
    // Blanks may stand between the letter and the number, so "N 120" matches.
    size_t start = SkipBlanks(Line, at + 1);
    size_t end = start;
    while (end < Line.size() && IsLabelNumberChar(Line[end]))
        ++end;
    // Tracing "/ N0120 G1" with "N120": the slash is skipped, 'N' matches, the digits "0120" are
    // taken and compared with "120". A bare "N" gives end == start and is no label.
    return end > start && SameNumber(Line.substr(start, end - start), Label.substr(1));
}

TBasicInput::~TBasicInput() = default;

void TBasicInput::SetLineSelectChanged(TLineChangeNotifyEvent Event)
{
    OnLineSelectChanged = std::move(Event);
}

int TBasicInput::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    Line.clear();
    // The line is cleared so a caller never keeps the text of an earlier read.
    return EndOfMainProgram;
}

void TBasicInput::ShowExpanded(bool Show)
{
    if (!Show)
        HideExpanded();
}

void TBasicInput::ShowExpandedText(const std::string &Text)
{
    if (!Expanded)
        return;
    Expanded->SetCode(Text);
    Expanded->Show();
}

void TBasicInput::HideExpanded()
{
    if (Expanded)
        Expanded->Hide();
}

bool TBasicInput::ExecuteOpenDialog(std::string &FileName) const
{
    TFileRequest Request;
    Request.Kind = TFileDialogKind::Open;
    Request.Title = Mess().Translate(OpenDialog.Title);
    Request.Filter = Mess().Translate(OpenDialog.Filter);
    Request.DefaultExt = OpenDialog.DefaultExt;
    Request.InitialDir = OpenDialog.InitialDir;
    Request.ProgramPreview = true;
    const std::optional<std::string> Chosen = Messages().ChooseFile(Request);
    // A cancelled dialog and an empty choice both leave FileName unchanged.
    if (!Chosen || Chosen->empty())
        return false;
    FileName = *Chosen;
    return true;
}

} // namespace orv
