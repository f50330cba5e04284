/*
 * Keeps the MDI memo's text with CR LF line ends and hands it to the engine one line at a time,
 * tracking a character read offset and a line counter. Edits from the memo arrive through
 * TextChanged, which rewrites line ends, moves the read offset and reports the 100-line limit
 * through OnChange. ReadLine, GotoLine, LineOffset and the highlight methods all count offsets in
 * the CR LF text, so each line end is two characters. FReadPos of -1 marks a reported end, which
 * stays until Restart or GotoLine sets a new offset.
 */
#include "engine/chain/MDIInput.h"

#include "engine/core/Mess.h"

#include <algorithm>

namespace orv {

namespace {

constexpr int KeyEnter = 13;
const std::string CrLf = "\r\n";

} // namespace

std::string WithCrLf(const std::string &Text)
{
    std::string out;
    out.reserve(Text.size() + Text.size() / 16);
    for (size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '\r') {
            // A CR followed by LF is one line end, so the LF is skipped; a lone CR or LF also
            // becomes CR LF, e.g. "a\nb\rc" gives "a\r\nb\r\nc".
            if (i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            out += CrLf;
        } else if (c == '\n') {
            out += CrLf;
        } else {
            out += c;
        }
    }
    return out;
}

TMDIInput::TMDIInput(TComponent *Owner) : TBasicInput(Owner) {}

TMDIInput::~TMDIInput() = default;

void TMDIInput::SetView(std::unique_ptr<TMDIMemoView> View)
{
    FView = std::move(View);
    if (!FView)
        return;
    FView->Bind(this);
    FView->SetText(FText);
    // Read-only while the cycle runs or is paused, the same rule SetCycleState applies later.
    FView->SetReadOnly(CycleState() == csRunning || CycleState() == csPaused);
}

void TMDIInput::SetupMenus(const std::vector<std::pair<std::string, int>> &MCodes,
                           const std::vector<std::string> &Lines)
{
    if (FView)
        FView->SetMCodeItems(MCodes);
    if (Lines.empty())
        return;
    // The lines go after the existing text, joined by CR LF; TextChanged then handles the result
    // like a memo edit, restarting reading and checking the limit.
    std::string text = FText;
    for (const std::string &line : Lines) {
        if (!text.empty())
            text += CrLf;
        text += line;
    }
    SetTextQuietly(text);
    TextChanged(text);
}

void TMDIInput::ShowMemo(int Left, int Top, int Width, int Height)
{
    if (!FView)
        return;
    FView->Place(Left, Top, Width, Height);
    FView->Show();
}

std::vector<std::string> TMDIInput::SplitLines() const
{
    std::vector<std::string> lines;
    if (FText.empty())
        return lines;
    size_t start = 0;
    for (;;) {
        // A final CR LF leaves an empty last line: "A\r\n" splits into "A" and "", matching
        // Lines() which counts 2.
        size_t at = FText.find(CrLf, start);
        if (at == std::string::npos) {
            lines.push_back(FText.substr(start));
            return lines;
        }
        lines.push_back(FText.substr(start, at - start));
        start = at + CrLf.size();
    }
}

void TMDIInput::SaveLines(std::vector<std::string> &List) const { List = SplitLines(); }

int TMDIInput::Lines() const
{
    if (FText.empty())
        return 0;
    int breaks = 0;
    for (size_t at = FText.find(CrLf); at != std::string::npos; at = FText.find(CrLf, at + 2))
        ++breaks;
    return breaks + 1;
}

// --- Edits ---

void TMDIInput::SetTextQuietly(const std::string &Text)
{
    FText = Text;
    if (FView)
        FView->SetText(FText);
}

void TMDIInput::FireChange(const std::string &Text)
{
    if (OnChange)
        OnChange(this, Text);
}

void TMDIInput::Restart()
{
    // Back to the first line; this also clears the -1 end mark.
    FReadPos = 0;
    FLineCount = 0;
}

int TMDIInput::LineOffset(int Count) const
{
    size_t at = 0;
    for (int n = 0; n < Count; ++n) {
        size_t cr = FText.find(CrLf, at);
        // With fewer lines than Count the offset is the text's end, so the next ReadLine reports
        // the end.
        if (cr == std::string::npos)
            return (int)FText.size();
        at = cr + CrLf.size();
    }
    return (int)at;
}

void TMDIInput::TextChanged(const std::string &Text)
{
    FText = WithCrLf(Text);
    const bool inCycle = CycleState() == csRunning || CycleState() == csPaused;
    if (!inCycle)
        Restart();
    else if (FReadPos != -1)
        FReadPos = LineOffset(FLineCount);
    if (Lines() <= LineLimit)
        FireChange("");
}

bool TMDIInput::RefuseKey(int Key)
{
    int lines = Lines();
    // Enter on exactly 100 lines would make a 101st; on more than 100 every key is refused.
    bool refuse = (Key == KeyEnter && lines == LineLimit) || lines > LineLimit;
    if (refuse)
        FireChange(Mess().Translate(LineLimitText));
    return refuse;
}

void TMDIInput::CutToLineLimit()
{
    if (Lines() <= LineLimit)
        return;
    size_t at = 0;
    // Each step finds the next CR LF (two characters past the last), so after 100 steps at marks
    // the 100th line break and the text keeps 100 lines; a text over the limit always has that
    // many breaks.
    for (int n = 0; n < LineLimit; ++n)
        at = FText.find(CrLf, n == 0 ? 0 : at + 2);
    SetTextQuietly(FText.substr(0, at));
    TextChanged(FText);
}

// --- Source contract ---

void TMDIInput::NewFile()
{
    SetTextQuietly("");
    Restart();
}

void TMDIInput::Rewind()
{
    if (FView)
        FView->ClearSelection();
    Restart();
}

// Every line runs, an empty one too; the end is reported on the read after
// the last line, once no text is left past the read position. Reads after
// the end keep reporting it until the source is rewound or stopped: the
// stages read ahead past the end, and must not run the memo's blocks (and
// their macro assignments) a second time.
int TMDIInput::ReadLine(std::string &Line, int &LineNumber, int &Level)
{
    // The counter advances even on an end report and is reset to 0 there.
    LineNumber = ++FLineCount;
    Level = 0;
    Line.clear();
    if (FReadPos == -1) {
        FLineCount = 0;
        return EndOfMainProgram;
    }
    // The line runs to the next CR; the +2 below skips the CR LF. For "G0\r\nM3": the first read
    // returns 0 with "G0" and moves to 4, the second returns 4 with "M3" and moves to 8, past the
    // size, so the third finds no rest and reports the end.
    std::string rest = FReadPos < (int)FText.size() ? FText.substr(FReadPos) : std::string();
    size_t cr = rest.find('\r');
    FLineLength = cr == std::string::npos ? (int)rest.size() : (int)cr;
    Line = rest.substr(0, FLineLength);
    if (rest.empty()) {
        FReadPos = -1;
        FLineCount = 0;
        return EndOfMainProgram;
    }
    int position = FReadPos;
    FReadPos += FLineLength + 2;
    return position;
}

void TMDIInput::GotoLine(int &Line)
{
    if (Line < 0)
        return;
    FReadPos = LineOffset(Line);
    // The next ReadLine then numbers this line Line+1, keeping numbers from 1.
    FLineCount = Line;
}

int TMDIInput::FindLabel(const std::string &Text)
{
    std::vector<std::string> lines = SplitLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (LineCarriesLabel(lines[i], Text))
            return (int)i;
    return -1;
}

void TMDIInput::GetLine(int Index, std::string &Text)
{
    std::vector<std::string> lines = SplitLines();
    Text = Index >= 0 && Index < (int)lines.size() ? lines[Index] : std::string();
}

void TMDIInput::HiliteLine(int Position, int Level)
{
    if (!FView || Position < 0 || Position > (int)FText.size())
        return;
    size_t cr = FText.find('\r', Position);
    int end = cr == std::string::npos ? (int)FText.size() : (int)cr;
    FView->SetSelection(Position, end - Position);
}

void TMDIInput::FlashLine(int Line)
{
    if (!FView)
        return;
    std::vector<std::string> lines = SplitLines();
    if (Line < 0 || Line >= (int)lines.size())
        return;
    int start = 0;
    // Each earlier line adds its length plus 2 for its CR LF.
    for (int i = 0; i < Line; ++i)
        start += (int)lines[i].size() + 2;
    FView->SetFocus();
    FView->SetSelection(start, (int)lines[Line].size());
}

void TMDIInput::SetCycleState(TCycleState State)
{
    TBasicInput::SetCycleState(State);
    if (FView)
        FView->SetReadOnly(State == csRunning || State == csPaused);
    if (State == csStopped) {
        // On a stop a limit message is cleared only when the memo is within the limit; reading
        // restarts at the first line.
        if (Lines() <= LineLimit)
            FireChange("");
        Restart();
        if (FView)
            FView->ClearSelection();
    } else if (State == csRewind) {
        Rewind();
    }
}

} // namespace orv
