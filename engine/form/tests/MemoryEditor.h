/*
 * Implements the editor window interface entirely in memory, so a test can drive the editor source
 * and inspect what it did. Setters store their argument in a public field. Counters record how
 * often the source searched lines, asked for the length, updated the wizard or checked for unsaved
 * changes. Event handlers are kept so a test can fire them itself. Line queries walk Text by its
 * "\n" breaks, and the destructor can flag a test's bool.
 */
#pragma once
// An editor window held in memory for the editor source's tests: the text
// as one string with "\n" breaks, a caret and selection, and a record of
// what the source asked of it.

#include "engine/form/EditorWindow.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace orv::test {

class TMemoryEditor : public TEditorWindow {
public:
    std::string Text;
    int Start = 0, Length = 0;
    bool MenuEnabled = true, ReadOnly = false, Focus = false, Shown = false;
    TBounds Box{10, 20, 300, 200};
    TUnits Units = Metric;
    TBilletSize Billet;
    std::string MachineName, ToolingFile, FileName;
    int ToolCount = 0, WizardUpdates = 0, SaveChecks = 0;
    std::function<void(TObject *)> Changed;
    // Searches of the text by position or line, and asks for its length.
    mutable int Searches = 0, LengthAsks = 0;
    THiliteEvent Hilite;
    TLineChangeNotifyEvent LineSelect;

    // The comma operator bumps LengthAsks before returning the size, so even a const query is
    // counted.
    int TextLength() const override { return ++LengthAsks, (int)Text.size(); }
    // A count of breaks plus one: empty text has one line, and "ab\n" has two, the second empty.
    int LineCount() const override { return (int)std::count(Text.begin(), Text.end(), '\n') + 1; }
    int LineStart(int Line) const override
    {
        ++Searches;
        int pos = 0;
        for (int i = 0; i < Line; ++i) {
            size_t nl = Text.find('\n', pos);
            if (nl == std::string::npos)
                return (int)Text.size();
            pos = (int)nl + 1;
        }
        return pos;
    }
    int LineOfChar(int Position) const override
    {
        ++Searches;
        // Clamping keeps a negative or too-large position from running the count outside the
        // string.
        Position = std::clamp(Position, 0, (int)Text.size());
        return (int)std::count(Text.begin(), Text.begin() + Position, '\n');
    }
    std::string LineText(int Line) const override
    {
        const int start = LineStart(Line);
        // LineLength goes through here too, so neither adds to Searches beyond what the source
        // asked directly.
        --Searches; // the line's own text, not a search
        size_t nl = Text.find('\n', start);
        // The last line has no break, so it takes the rest of the text.
        return Text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    }
    int LineLength(int Line) const override { return (int)LineText(Line).size(); }
    int SelStart() const override { return Start; }
    int SelLength() const override { return Length; }
    void Select(int S, int L) override { Start = S, Length = L; }
    void SetCaretLine(int Line) override { Start = LineStart(Line), Length = 0; }
    bool TextHasFocus() const override { return Focus; }
    void ReleaseTextFocus() override { Focus = false; }
    void NewFile() override { Text.clear(), FileName.clear(); }
    bool LoadFromFile(const std::string &Name) override
    {
        std::ifstream in(Name, std::ios::binary);
        if (!in)
            return false;
        std::stringstream s;
        s << in.rdbuf();
        Text = s.str();
        FileName = Name;
        return true;
    }
    void SaveFile() override {}
    void SaveFileAs(std::string &Name) override { FileName = Name; }
    // False (the text kept) while a save the operator wanted fails.
    bool CheckSaveChanges(bool) override { ++SaveChecks; return !SaveFails; }
    bool SaveFails = false;
    // Points at a test's flag, so the test can tell the source has deleted the window.
    bool *Gone = nullptr; // set when the window is freed
    ~TMemoryEditor() override
    {
        if (Gone)
            *Gone = true;
    }
    void SetMenuEnabled(bool E) override { MenuEnabled = E; }
    void SetReadOnly(bool R) override { ReadOnly = R; }
    void SetUnits(TUnits U) override { Units = U; }
    void SetBillet(const TBilletSize &B) override { Billet = B; }
    void SetMachineName(const std::string &N) override { MachineName = N; }
    void SetToolCount(int C) override { ToolCount = C; }
    void SetToolingFile(const std::string &F) override { ToolingFile = F; }
    void UpdateWizard() override { ++WizardUpdates; }
    void SetOnHiliteOutput(THiliteEvent E) override { Hilite = std::move(E); }
    void SetOnEditorChange(std::function<void(TObject *)> E) override { Changed = std::move(E); }
    void SetLineSelectChanged(TLineChangeNotifyEvent E) override { LineSelect = std::move(E); }
    TBounds Bounds() const override { return Box; }
    void SetBounds(const TBounds &B) override { Box = B; }
    void ShowWindow() override { Shown = true; }
};

} // namespace orv::test
