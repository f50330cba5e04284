/*
 * Keeps the state of a tool changer: its capacity, how many tools it holds, the position in the
 * spindle, and a pending change. A tool file stores position names under [ToolN] "Tool Name" and
 * the spindle position under [Global] "Current Tool". A bound TTooling_Library turns a name into
 * tool values, and its callbacks keep position names in step with renames. RequestToolChange
 * checks the library and may ask the operator first. It then either commits at once or leaves the
 * change pending until CommitToolChange. Committing caches the offset and diameter, fires
 * Tool_Z_offsetChanged, writes the position to the file and lays out the deck when one exists.
 */
#include "machine/Machine_Tooling.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "engine/core/TypedNumber.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "platform/NumberText.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <algorithm>

namespace orv {

namespace {

// A function-local static holding the prompt for every instance. EditZOffset falls back to it when
// the instance's own ZOffsetPrompt is unset.
std::function<bool(const std::string &, std::string &)> &DefaultZOffsetPrompt()
{
    static std::function<bool(const std::string &, std::string &)> prompt;
    return prompt;
}

} // namespace

// Passing an empty function makes EditZOffset use Messages().InputQuery again.
void SetDefaultZOffsetPrompt(std::function<bool(const std::string &Prompt, std::string &Value)> Prompt)
{
    DefaultZOffsetPrompt() = std::move(Prompt);
}

namespace {

constexpr const char *GlobalSection = "Global";
constexpr const char *CurrentToolKey = "Current Tool";
constexpr const char *ToolNameKey = "Tool Name";

bool IsChangerPosition(int Position)
{
    // Valid positions run from 1 to MaxPositions; 0 is used for an empty spindle.
    return Position >= 1 && Position <= TMachine_Tooling::MaxPositions;
}

} // namespace

// For example, ToolSection(3) gives "Tool3".
std::string ToolSection(int Position) { return "Tool" + IntToStr(Position); }

TMachine_Tooling::TMachine_Tooling(TComponent *Owner) : TComponent(Owner) {}

TMachine_Tooling::~TMachine_Tooling()
{
    // Stores the spindle position before the library is released.
    WriteCurrentToolToFile();
    FLibrary.reset();
}

void TMachine_Tooling::SetToolCapacity(int Value)
{
    // The clamps cascade: capacity 8 with count 12 and current tool 10 becomes count 8 and current
    // tool 8. The current tool is never raised here.
    FToolCapacity = std::clamp(Value, 1, MaxPositions);
    if (FMachineToolCount > FToolCapacity)
        FMachineToolCount = FToolCapacity;
    if (FCurrentTool > FMachineToolCount)
        FCurrentTool = FMachineToolCount;
}

void TMachine_Tooling::SetMachineToolCount(int Value)
{
    // Does not pull FCurrentTool down; only SetToolCapacity and SetCurrentTool do.
    FMachineToolCount = std::clamp(Value, 1, FToolCapacity);
}

void TMachine_Tooling::SetCurrentTool(int Value)
{
    // Below 1 first, then the count, so the position stays 0 while no count is set.
    int position = std::max(Value, 1);
    // For example, with count 6, a Value of 0 gives 1 and a Value of 9 gives 6.
    FCurrentTool = std::min(position, FMachineToolCount);
}

void TMachine_Tooling::SetDataFile(const std::string &Name)
{
    FDataFile = ToolingFilePath(Name);
    // A file without "Current Tool" reads as 1, still clamped by SetCurrentTool.
    SetCurrentTool(TIniFile(FDataFile).ReadInteger(GlobalSection, CurrentToolKey, 1));
}

bool TMachine_Tooling::SpindleToolOfFile(int &Tool) const
{
    if (FDataFile.empty() || !FileExists(FDataFile))
        return false;
    // Unlike SetDataFile, this returns the stored value unclamped. On a false return, Tool is left
    // unchanged.
    Tool = TIniFile(FDataFile).ReadInteger(GlobalSection, CurrentToolKey, 1);
    return true;
}

std::string TMachine_Tooling::PositionName(int Position) const
{
    if (!IsChangerPosition(Position) || FDataFile.empty())
        return "";
    // Out-of-range positions and an unset file both give "", which callers take as an empty
    // position.
    return TIniFile(FDataFile).ReadString(ToolSection(Position), ToolNameKey, "");
}

bool TMachine_Tooling::HasTool(int Position) const { return !PositionName(Position).empty(); }

bool TMachine_Tooling::GetToolName(int Position, std::string &Name, bool ShowError) const
{
    Name = PositionName(Position);
    if (!Name.empty())
        return true;
    if (ShowError)
        Mess().ShowMessageByIndex(2, mtWarning, mbOK);
    return false;
}

// Reads the tool at Position into the library's held values; false when the
// position is empty, no library is bound or the library does not hold it.
bool TMachine_Tooling::ReadUsableTool(int Position, std::string &Name)
{
    Name = PositionName(Position);
    // The conditions short-circuit, so ReadTool runs only for a named position with a bound
    // library.
    return !Name.empty() && FLibrary && FLibrary->ReadTool(Name);
}

void TMachine_Tooling::GetToolData(int Position, TTool_data &Data)
{
    std::string name;
    bool usable = ReadUsableTool(Position, name);
    // When a name exists but ReadTool fails, every field except Diameter is still copied from
    // whatever the library last held. A Diameter of -1 marks the data as unusable.
    if (!name.empty() && FLibrary) {
        const TTooling_Library &lib = *FLibrary;
        Data.TypeName = Tr(CutterTypeName(lib.CutterType()));
        Data.CutterType = lib.CutterType();
        Data.Diameter = usable ? lib.Diameter : -1.0;
        Data.Length = lib.Length;
        Data.LengthOffset = lib.OffSet();
        Data.FluteLength = lib.FluteLength;
        Data.FluteCount = lib.FluteCount;
        Data.MaximumToolLife = lib.MaximumToolLife;
        Data.CurrentToolLife = lib.CurrentToolLife;
        Data.Colour = lib.Colour;
    } else {
        Data.Diameter = -1.0;
    }
    // Only the spindle's own position refreshes the cached offset and diameter; an unusable tool
    // there caches zeros.
    if (Position != FCurrentTool)
        return;
    CurrentLengthOffset = usable ? Data.LengthOffset : 0;
    CurrentDiameter = usable ? Data.Diameter : 0;
}

double TMachine_Tooling::ToolLengthOffset(int Position)
{
    std::string name = PositionName(Position);
    // Uses SetCurrentTool rather than ReadTool. Any failure clears the cache, so no stale offset
    // survives.
    if (name.empty() || !FLibrary || !FLibrary->SetCurrentTool(name)) {
        ClearCachedTool();
        return 0;
    }
    CurrentLengthOffset = FLibrary->OffSet();
    CurrentDiameter = FLibrary->Diameter;
    return CurrentLengthOffset;
}

void TMachine_Tooling::ClearCachedTool()
{
    CurrentLengthOffset = 0;
    CurrentDiameter = 0;
}

std::string TMachine_Tooling::ToolProblem(int Position) const
{
    const std::string name = PositionName(Position);
    // An empty return means the tool may be changed to. The text lists the problems, the library
    // file and, when needed, the tool file entry.
    if (name.empty() || !FLibrary)
        return "";
    const std::vector<std::string> problems = FLibrary->ToolProblems(name);
    if (problems.empty())
        return "";
    std::string text = Tr("Tool ") + IntToStr(Position) +
                       Tr(" is not changed in: its values in the tool library do not read") +
                       "\n" + FLibrary->DataFile();
    for (const std::string &line : problems)
        text += "\n" + line;
    // The name came from the tool file: that is where it is mended.
    if (!FLibrary->ToolExists(name))
        text += "\n" + FDataFile + " [" + ToolSection(Position) + "] \"" + ToolNameKey +
                "\" = \"" + name + "\"";
    return text;
}

bool TMachine_Tooling::RequestToolChange(int Position, bool Notify)
{
    if (const std::string problem = ToolProblem(Position); !problem.empty()) {
        ShowToolingMessage(problem, mtError, mbOK);
        return false;
    }
    // Any answer but Yes cancels before anything is made pending.
    if (WarnBeforeToolChange && Mess().ShowMessageByIndex(9, mtWarning, mbYesNo) != mrYes)
        return false;
    FPendingTool = Position;
    // The notify handler runs only when both Notify is set and a handler is bound.
    if (Notify && ToolChangeRequiredNotify)
        ToolChangeRequiredNotify(this, Position);
    // With ConfirmationToolChange set, the change stays pending until the caller calls
    // CommitToolChange.
    if (!ConfirmationToolChange)
        CommitToolChange();
    return true;
}

void TMachine_Tooling::CommitToolChange()
{
    if (FPendingTool == 0)
        return;
    const int position = FPendingTool;
    // Pending is cleared first, so a second call made during the events below does nothing.
    FPendingTool = 0;
    FCurrentTool = position;
    std::string name;
    const bool usable = ReadUsableTool(position, name);
    if (usable) {
        CurrentLengthOffset = FLibrary->OffSet();
        CurrentDiameter = FLibrary->Diameter;
    } else {
        // Never run on with the previous tool's length offset.
        ClearCachedTool();
    }
    FireToolZOffsetChanged();
    WriteCurrentToolToFile();
    if (FDeck)
        LayoutCarousel(); // the tool in the spindle comes to the top
    if (!usable)
        ShowToolingMessage(NumberedText(40) + IntToStr(position), mtWarning, mbOK);
}

void TMachine_Tooling::EmptySpindle()
{
    // Remembers which tool left the spindle; an already empty spindle leaves FToolPutAway
    // unchanged.
    if (FCurrentTool > 0)
        FToolPutAway = FCurrentTool;
    FPendingTool = 0;
    FCurrentTool = 0;
    ClearCachedTool();
    FireToolZOffsetChanged();
    WriteCurrentToolToFile();
    if (FDeck)
        LayoutCarousel();
}

bool TMachine_Tooling::RefusesChange()
{
    // Without a ChangeRefused handler, changes are always allowed. A refusal refreshes the deck so
    // it drops any edit in progress.
    if (!ChangeRefused || !ChangeRefused(Tr("Machine Tooling")))
        return false;
    if (FDeck)
        RefreshDeck();
    return true;
}

void TMachine_Tooling::EditZOffset(int Position, double Value)
{
    if (RefusesChange())
        return;
    std::string name;
    if (!GetToolName(Position, name, true))
        return;
    if (!FLibrary || !FLibrary->SetCurrentTool(name)) {
        ShowToolingMessage(NumberedText(40) + IntToStr(Position), mtWarning, mbOK);
        return;
    }
    std::string prompt = Tr("Set Z offset for tool : ") + IntToStr(Position) + " \n" + name;
    // The current value is shown in the current units. The typed value is converted back to
    // millimetres before it is stored.
    std::string text = FloatToUnitsText(FUnits == Inch, Value);
    // The instance prompt comes first, then the global one, then the standard input box.
    const auto &ask = ZOffsetPrompt ? ZOffsetPrompt : DefaultZOffsetPrompt();
    bool ok = ask ? ask(prompt, text) : Messages().InputQuery(Tr("Set Offset"), prompt, text);
    if (!ok)
        return;
    // "41,2" is 41.2 (a comma is the decimal point); any other text that is
    // no number is refused naming the box and why, and nothing is written.
    double typed = 0;
    std::string why;
    if (!ReadTypedNumber({"Z Offset"}, text, typed, why)) {
        ShowToolingMessage(why, mtError, mbOK);
        return;
    }
    const double mm = UnitsToMM(FUnits, typed);
    // A rejected offset leaves the cache alone and fires no event.
    if (!FLibrary->SetOffSet(mm))
        return;
    if (Position == FCurrentTool)
        CurrentLengthOffset = mm;
    FireToolZOffsetChanged();
}

void TMachine_Tooling::SetToolLibrary(std::unique_ptr<TTooling_Library> Library)
{
    // Passing null unbinds the library without touching the tool file.
    FLibrary = std::move(Library);
    if (!FLibrary)
        return;
    FLibrary->ToolDataChanged = [this](TObject *, const std::string &OldName,
                                       const std::string &NewName) {
        LibraryToolDataChanged(OldName, NewName);
    };
    // Compares case-insensitively with the name at the spindle position. An empty spindle matches
    // no name.
    FLibrary->InSpindle = [this](const std::string &Name) {
        const std::string inSpindle = PositionName(FCurrentTool);
        return !inSpindle.empty() && SameText(inSpindle, Name);
    };
}

void TMachine_Tooling::LibraryToolDataChanged(const std::string &OldName,
                                              const std::string &NewName)
{
    // A renamed tool stays in the positions that hold it.
    if (!OldName.empty() && !NewName.empty() && OldName != NewName && !FDataFile.empty()) {
        TIniFile ini(FDataFile);
        for (int p = 1; p <= MaxPositions; ++p)
            if (ini.ReadString(ToolSection(p), ToolNameKey, "") == OldName)
                ini.WriteString(ToolSection(p), ToolNameKey, NewName);
    }
    // The current tool's values may have been edited: take them again.
    TTool_data data;
    // The data itself is discarded; the call refreshes the cached offset and diameter.
    GetToolData(FCurrentTool, data);
    // -1 tells handlers that every position may have changed.
    FireDataChanged(-1);
    FireToolZOffsetChanged();
}

void TMachine_Tooling::SetToolName(int Position, const std::string &Name)
{
    // Nothing is written while no library is bound.
    if (FLibrary && IsChangerPosition(Position) && !FDataFile.empty())
        TIniFile(FDataFile).WriteString(ToolSection(Position), ToolNameKey, Name);
}

bool TMachine_Tooling::ToolNameUsed(const std::string &Name, int N) const
{
    if (Name.empty() || FDataFile.empty())
        return false;
    TIniFile ini(FDataFile);
    int found = 0;
    // Counts exact matches and stops once N are found; "End Mill" at positions 3 and 7 with N of 2
    // gives true.
    for (int p = 1; p <= MaxPositions && found < N; ++p)
        if (ini.ReadString(ToolSection(p), ToolNameKey, "") == Name)
            ++found;
    return found >= N;
}

void TMachine_Tooling::ClearPosition(int Position)
{
    if (!IsChangerPosition(Position) || FDataFile.empty())
        return;
    // Removes the whole [ToolN] section, not just its name key.
    TIniFile(FDataFile).EraseSection(ToolSection(Position));
    FireDataChanged(Position);
}

void TMachine_Tooling::OpenToolingFile()
{
    if (RefusesChange())
        return;
    TIniFile main(MainIniPath());
    TFileRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Title = Tr("Open Tooling File");
    request.Filter = FileFilter;
    request.DefaultExt = DefaultExt;
    // The dialog opens in the last folder used, or in the program's folder the first time.
    request.InitialDir = main.ReadString("directories", "Last Tooling", ExeFolder());
    std::optional<std::string> chosen = Messages().ChooseFile(request);
    if (!chosen || chosen->empty())
        return;
    // The file's own "Current Tool" is not read: the spindle keeps its tool.
    FDataFile = NormalisePath(*chosen);
    main.WriteString("directories", "Last Tooling", ExtractFilePath(FDataFile));
    // Both the folder and the full path are remembered in the main settings file.
    main.WriteString("Tooling", "Tool File Name", FDataFile);
    if (FDeck) {
        ShowToolInfo(0);
        RefreshPositions();
    }
    TTool_data data;
    GetToolData(FCurrentTool, data);
    FireDataChanged(-1);
}

void TMachine_Tooling::WriteCurrentToolToFile()
{
    // Only into an existing changer file: a missing one is never made here.
    if (!FDataFile.empty() && FileExists(FDataFile))
        TIniFile(FDataFile).WriteInteger(GlobalSection, CurrentToolKey, FCurrentTool);
}

void TMachine_Tooling::FireToolZOffsetChanged()
{
    // Fires only when a handler is bound.
    if (Tool_Z_offsetChanged)
        Tool_Z_offsetChanged(this);
}

void TMachine_Tooling::FireDataChanged(int Position)
{
    // Position is the changed position, or -1 for all of them.
    if (OnDataChanged)
        OnDataChanged(this, Position);
}

} // namespace orv
