/*
 * Keeps named X, Y, Z work offsets in an INI-style file with one section per offset, and reads
 * them into a machine set (FM) and a simulation set (FS) while tracking which name is current for
 * each. Selection goes through SelectOffset, which loads values through LoadOffset and ReadAxes,
 * then refreshes the attached view and fires WorkDataChanged. G-code selection maps N 54 to 59
 * onto a section named "G" + N. Window commands put display-unit values in FEdit, mark them in
 * FPendingFields and restart a short timer, whose FlushEdits writes the marked axes to the file
 * and copies them into the current sets. Most window commands ask Refused first, and edits are
 * taken only while the cycle is stopped.
 */
#include "machine/Work_piece_offset.h"

#include "engine/core/DUtils.h"
#include "engine/core/TypedNumber.h"
#include "machine/IniSections.h"
#include "machine/Machine_Tooling.h"
#include "machine/ShapeUtils.h"
#include "machine/ToolingMessages.h"
#include "platform/NumberText.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Index 0, 1, 2 is the key of X, Y, Z; edit field numbers 1 to 3 map to index Field - 1.
constexpr const char *AxisKeys[3] = {"X", "Y", "Z"};
// The Field value WriteOffset takes as "write all three axes".
constexpr int AllFields = 4;
// The three pending bits together (X 1, Y 2, Z 4); FlushEdits compares against it to write every
// field in one call.
constexpr unsigned AllFieldBits = 7;

// True only for 54 through 59.
bool IsWorkOffsetCode(int N) { return N > 53 && N < 60; }

// The first of Names that reads "G" + N in any letter case; empty when none.
std::string SectionOfCode(const std::vector<std::string> &Names, int N)
{
    // Built in upper case so that comparing with UpperCase(Name) matches "g55" as well as "G55"
    // for N 55.
    const std::string code = "G" + IntToStr(N);
    const auto found = std::find_if(Names.begin(), Names.end(), [&](const std::string &Name) {
        return UpperCase(Name) == code;
    });
    return found == Names.end() ? std::string() : *found;
}

// Edit field numbers 1 X, 2 Y, 3 Z; AllFields (4) is rejected here.
bool IsOffsetField(int Field) { return Field >= 1 && Field <= 3; }

// Flags of the settings file beside the program read "TRUE"/"1" and "FALSE"/"0".
bool ReadFlag(const TIniFile &Ini, const std::string &Section, const std::string &Key, bool Default)
{
    // The text is trimmed first, so " true " counts; any other text, including an absent key,
    // gives Default.
    std::string text = Trim(Ini.ReadString(Section, Key, ""));
    if (SameText(text, "TRUE") || text == "1")
        return true;
    if (SameText(text, "FALSE") || text == "0")
        return false;
    return Default;
}

// Side factor of the reference picture: on the edge (1), beside it (2), the other side (3).
double SideFactor(int Picture)
{
    // Picture 1 and any unknown picture give 0, so the axis is set at the machine position with no
    // side added.
    switch (Picture) {
    case 2:
        return 1;
    case 3:
        return -1;
    default:
        return 0;
    }
}

} // namespace

std::function<std::unique_ptr<TWorkOffsetView>(TWork_piece_offset &)>
    TWork_piece_offset::WindowFactory;

// The file is the program's own name with extension MOL; the name list is read once here, and the
// timer is wired to FlushEdits so edits reach the file EditDelayMs after the last change.
TWork_piece_offset::TWork_piece_offset(TComponent *Owner)
    : TComponent(Owner), NewOffsetName(Tr("New Offset")), FFilename(ExeFileWithExt("MOL"))
{
    Names = ReadNames();
    FEditTime.SetInterval(EditDelayMs);
    FEditTime.OnTimer = [this] { FlushEdits(); };
}

TWork_piece_offset::~TWork_piece_offset()
{
    // Pending edits are written before the view goes, so a change typed just before destruction is
    // kept.
    FlushEdits();
    FView.reset();
}

bool TWork_piece_offset::SimUseWorkOffset()
{
    // Read from the settings file on every call; an absent or unrecognised flag counts as true.
    return ReadFlag(TIniFile(ProgramSettingsFile()), "Default Settings", "SimUseWorkOffset", true);
}

void TWork_piece_offset::SetCycleState(TCycleState Value)
{
    FCycleState = Value;
    RefreshView();
}

void TWork_piece_offset::SetUnits(TUnits Value)
{
    // Flushed in the old units first: FEdit holds display values, and ToMm must convert them with
    // the units they were typed in.
    FlushEdits();
    FUnits = Value;
    // Reloading the selected node shows its values again in the new units; LoadOffset sets FEdit
    // only while the window is open.
    if (FWindowOpen && !FSelected.empty())
        LoadOffset(FSelected);
    RefreshView();
}

double TWork_piece_offset::ToDisplay(double Mm) const { return RoundToUnits(FUnits, Mm); }

double TWork_piece_offset::ToMm(double Display) const { return UnitsToMM(FUnits, Display); }

std::vector<std::string> TWork_piece_offset::ReadNames() const
{
    // Section order is file order, which the tree and DeleteOffset's "node before" rely on.
    return TIniFile(FFilename).ReadSections();
}

bool TWork_piece_offset::SelectOffset(const std::string &Name, bool Simulation)
{
    // An empty name skips loading: the current name is cleared while FM and FS keep their values.
    if (!Name.empty() && !LoadOffset(Name))
        return false;
    if (Simulation) {
        FCurrentS = Name;
    } else {
        FCurrentM = Name;
        // With SimUseWorkOffset on, a machine selection also becomes the simulation selection; a
        // simulation selection never changes the machine one.
        if (SimUseWorkOffset())
            FCurrentS = Name;
    }
    RefreshView();
    // Fired for an empty name too.
    FireWorkDataChanged(Name);
    return true;
}

// The three axes of section Name in mm (a missing or empty key is 0). A
// value that is not a number ("abc", the comma of "1,5") is named with the
// file, the section and the key, and the offset is not used: a shift read
// as 0 would put the part somewhere the operator never set.
bool TWork_piece_offset::ReadAxes(const TIniFile &Ini, const std::string &Name,
                                  TPoint3D &Values) const
{
    // LoadOffset reads into a local point, so a false return here leaves FM and FS as they were.
    const std::string problems = AxesProblems(Ini, Name, Values);
    if (problems.empty())
        return true;
    // Each problem line starts with a newline, so the file name stands on its own first line.
    ShowToolingMessage(FFilename + problems, mtError, mbOK);
    return false;
}

// Empty when every axis of section Name reads; else one line per axis that
// does not.
std::string TWork_piece_offset::AxesProblems(const TIniFile &Ini, const std::string &Name,
                                             TPoint3D &Values) const
{
    // Pointers let one loop fill X, Y and Z in the order of AxisKeys.
    double *axes[3] = {&Values.X, &Values.Y, &Values.Z};
    std::string problems;
    for (int a = 0; a < 3; ++a) {
        const std::string text = Trim(Ini.ReadString(Name, AxisKeys[a], ""));
        *axes[a] = 0;
        // Empty text counts as 0 without a problem; otherwise TryStrToFloat must succeed and give
        // a finite value. Example: X "12.5", Y empty, Z "abc" gives X 12.5, Y 0 and one problem
        // line naming Z.
        if (text.empty() || (TryStrToFloat(text, *axes[a]) && std::isfinite(*axes[a])))
            continue;
        problems += "\n[" + Name + "] \"" + AxisKeys[a] + "\" = \"" + text + "\"" +
                    Tr(" is not a number; this offset is not used");
    }
    return problems;
}

bool TWork_piece_offset::LoadOffset(const std::string &Name)
{
    // There is no section to read.
    if (Name.empty())
        return false;
    TIniFile ini(FFilename);
    TPoint3D values;
    if (!ReadAxes(ini, Name, values))
        return false;
    // A section without "Type" fills both sets.
    if (SameText(ini.ReadString(Name, TypeKey, MachineType), MachineType))
        FM = values;
    // FS is also filled whenever SimUseWorkOffset is on, even from a section typed Machine.
    if (SameText(ini.ReadString(Name, TypeKey, SimulationType), SimulationType) ||
        SimUseWorkOffset())
        FS = values;
    // The edits show the values only for the node they belong to.
    if (FWindowOpen && SameText(Name, FSelected)) {
        // Converted from mm to display units with ToDisplay, one edit per axis.
        FEdit[0] = ToDisplay(values.X);
        FEdit[1] = ToDisplay(values.Y);
        FEdit[2] = ToDisplay(values.Z);
    }
    return true;
}

bool TWork_piece_offset::SelectByCode(int N)
{
    if (!IsWorkOffsetCode(N))
        return false;
    // With the window closed the cached list may be stale, so it is read again; while it is open,
    // Names is the tree's list.
    if (!FWindowOpen)
        Names = ReadNames();
    const std::string name = SectionOfCode(Names, N);
    // The shown name and the active values change together.
    if (name.empty() || !SelectOffset(name, false))
        return false;
    // The run's own choice, not the operator's: nothing to refuse.
    if (FWindowOpen)
        ShowNode(name);
    return true;
}

bool TWork_piece_offset::MachineOffsetOfCode(int N, TPoint3D &Values) const
{
    // N 0 answers with the current machine offset without reading the file.
    if (N == 0) {
        Values = FM;
        return true;
    }
    if (!IsWorkOffsetCode(N))
        return false;
    TIniFile ini(FFilename);
    // Reads the file directly and leaves Names, the selection and the current sets unchanged.
    const std::string name = SectionOfCode(ini.ReadSections(), N);
    if (name.empty())
        return false;
    // Selecting an offset of another type leaves the machine offset.
    const bool machine = SameText(ini.ReadString(name, TypeKey, MachineType), MachineType);
    // A section typed Simulation gives false, as does any axis that does not read.
    return machine && AxesProblems(ini, name, Values).empty();
}

std::string TWork_piece_offset::CodeProblem(int N, bool ForMachine) const
{
    // Codes outside G54 to G59 have nothing to check.
    if (!IsWorkOffsetCode(N))
        return "";
    const std::string code = "G" + IntToStr(N);
    // Without the file a simulation draws at no offset; a machine never
    // moves by one nobody set.
    if (!FileExists(FFilename))
        return ForMachine ? FFilename + "\n[" + code + "]" + Tr(" is not there: the file is missing")
                          : "";
    const TIniFile ini(FFilename);
    const std::string name = SectionOfCode(ini.ReadSections(), N);
    if (name.empty())
        return FFilename + "\n[" + code + "]" + Tr(" is not in the file; this offset is not used");
    const std::string where = FFilename + "\n[" + name + "] \"";
    // An absent Type key passes; a present one must read Machine, or Simulation when ForMachine is
    // false.
    if (ini.ValueExists(name, TypeKey)) {
        const std::string type = Trim(ini.ReadString(name, TypeKey, ""));
        const bool usable =
            SameText(type, MachineType) || (!ForMachine && SameText(type, SimulationType));
        if (!usable)
            return where + TypeKey + "\" = \"" + type + "\"" +
                   Tr(" is no machine offset; this offset is not used");
    }
    // AxesProblems takes an empty axis as 0, but this check demands all three keys, so an empty X
    // stops a run here.
    for (const char *axis : AxisKeys)
        if (Trim(ini.ReadString(name, axis, "")).empty())
            return where + axis + "\"" + Tr(" is missing or empty; this offset is not used");
    TPoint3D values;
    const std::string problems = AxesProblems(ini, name, values);
    // Non-numeric axes give the same lines LoadOffset reports, after the file name.
    return problems.empty() ? "" : FFilename + problems;
}

bool TWork_piece_offset::HasOffsetForCode(int N) const
{
    // Readability is not checked; a section with bad axes still counts.
    return IsWorkOffsetCode(N) && !SectionOfCode(ReadNames(), N).empty();
}

bool TWork_piece_offset::ReportMissingCode(int N) const
{
    // Without a file there is no message, so a setup with no offsets at all stays quiet.
    if (!IsWorkOffsetCode(N) || !FileExists(FFilename) || HasOffsetForCode(N))
        return false;
    ShowToolingMessage(FFilename + "\n[G" + IntToStr(N) + "]" +
                           Tr(" is not in the file; this offset is not used"),
                       mtError, mbOK);
    return true;
}

void TWork_piece_offset::ShowWindow(bool SelectCurrent)
{
    // The view is made once and kept until CloseWindow; without an installed factory the model
    // works with no view.
    if (!FView && WindowFactory)
        FView = WindowFactory(*this);
    FWindowOpen = true;
    FillTree(SelectCurrent);
}

void TWork_piece_offset::CloseWindow()
{
    FlushEdits();
    FWindowOpen = false;
    // Clearing the selection and the finder makes the next ShowWindow start at the root with an
    // empty panel.
    FSelected.clear();
    FCentre = TCentreFinder();
    FView.reset();
}

void TWork_piece_offset::FillTree(bool SelectCurrent)
{
    // Read again so sections added or removed in the file appear.
    Names = ReadNames();
    if (SimUseWorkOffset())
        FCurrentS = FCurrentM;
    bool currentListed = NameExists(FCurrentM);
    // SelectOffset runs even when SelectNode is refused, so the current machine offset is reloaded
    // either way and the view refreshed through it.
    if (SelectCurrent && currentListed) {
        SelectNode(FCurrentM);
        SelectOffset(FCurrentM, false);
        return;
    }
    // A selection whose section has gone falls back to the root.
    if (!NameExists(FSelected))
        FSelected.clear();
    RefreshView();
}

bool TWork_piece_offset::NameExists(const std::string &Name) const
{
    // Compared without letter case; an empty name never exists.
    return !Name.empty() && std::any_of(Names.begin(), Names.end(), [&](const std::string &N) {
        return SameText(N, Name);
    });
}

void TWork_piece_offset::WriteOffset(const std::string &Name, int Field)
{
    // Writes happen only for a selected node in an open window.
    if (!FWindowOpen || FSelected.empty())
        return;
    std::string section = Name;
    // An empty name zeroes the edits and writes them under NewOffsetName; AddOffset calls it this
    // way with AllFields.
    if (section.empty()) {
        FEdit[0] = FEdit[1] = FEdit[2] = 0;
        section = NewOffsetName;
    }
    TIniFile ini(FFilename);
    for (int f = 1; f <= 3; ++f)
        if (Field == f || Field == AllFields)
            ini.WriteString(section, AxisKeys[f - 1], FloatToStr(ToMm(FEdit[f - 1])));
    // Every offset of the tree is a machine offset; a section written as a
    // simulation offset by another program keeps its type.
    std::string type = ini.ReadString(section, TypeKey, MachineType);
    // Type is written as Machine unless it already reads Simulation, so an absent Type becomes
    // Machine.
    if (!SameText(type, SimulationType))
        ini.WriteString(section, TypeKey, MachineType);
}

void TWork_piece_offset::SelectNode(const std::string &Name)
{
    // A refused selection leaves the old node and its edits shown; Refused has already refreshed
    // the view.
    if (Refused())
        return;
    ShowNode(Name);
}

void TWork_piece_offset::ShowNode(const std::string &Name)
{
    // Pending edits belong to the old node and are written to it before FSelected changes.
    FlushEdits();
    // An unknown name selects the root.
    FSelected = NameExists(Name) ? Name : std::string();
    if (!FSelected.empty())
        LoadOffset(FSelected);
    RefreshView();
}

void TWork_piece_offset::ChangeEdit(int Field, double DisplayValue)
{
    // Field must be 1 to 3, the cycle stopped and the change not refused.
    if (!IsOffsetField(Field) || !EditingEnabled() || Refused())
        return;
    FEdit[Field - 1] = DisplayValue;
    // Example: editing Y sets bit 1 (value 2); editing X then Y leaves 3 pending.
    FPendingFields |= 1u << (Field - 1);
    // Disabling then enabling restarts the delay, so a burst of changes gives one write
    // EditDelayMs after the last.
    FEditTime.SetEnabled(false);
    FEditTime.SetEnabled(true);
}

void TWork_piece_offset::FlushEdits()
{
    FEditTime.SetEnabled(false);
    // The bits are taken and cleared first; with none pending or no node selected nothing is
    // written and the bits are dropped.
    const unsigned pending = FPendingFields;
    FPendingFields = 0;
    if (pending == 0 || FSelected.empty())
        return;
    // Every edit changed since the last write is written, not only the last one.
    if (pending == AllFieldBits) {
        WriteOffset(FSelected, AllFields);
    } else {
        for (int f = 1; f <= 3; ++f)
            if (pending & (1u << (f - 1)))
                WriteOffset(FSelected, f);
    }
    // The written values then become the live offsets if the node is current.
    CommitCurrentValues();
}

void TWork_piece_offset::CommitCurrentValues()
{
    // All three edits in mm, including any not changed.
    const TPoint3D values{ToMm(FEdit[0]), ToMm(FEdit[1]), ToMm(FEdit[2])};
    // The simulation set is updated without an event; only a change of the current machine offset
    // fires WorkDataChanged.
    if (SameText(FSelected, FCurrentS))
        FS = values;
    if (!SameText(FSelected, FCurrentM))
        return;
    FM = values;
    FireWorkDataChanged(FSelected);
}

void TWork_piece_offset::FireWorkDataChanged(const std::string &Name)
{
    if (WorkDataChanged)
        WorkDataChanged(this, Name, Name);
}

void TWork_piece_offset::NameExistsMessage(const std::string &Name) const
{
    ShowToolingMessage(Tr("The name ") + "\"" + Name + "\"" + Tr(" already exists"), mtError, mbOK);
}

bool TWork_piece_offset::AddOffset()
{
    if (Refused())
        return false;
    FlushEdits();
    // Only one section may carry NewOffsetName; a second Add before the first is renamed is
    // refused with a message.
    if (NameExists(NewOffsetName)) {
        NameExistsMessage(NewOffsetName);
        return false;
    }
    Names.push_back(NewOffsetName);
    // Selected before writing, because WriteOffset writes nothing without a selection.
    FSelected = NewOffsetName;
    WriteOffset("", AllFields);
    // FillTree reads the names from the file again, replacing the list the push_back above
    // extended.
    FillTree(false);
    return true;
}

void TWork_piece_offset::DeleteOffset()
{
    if (Refused())
        return;
    FlushEdits();
    if (FSelected.empty())
        return;
    // The node above the deleted one is found before erasing; the first node or an unlisted name
    // gives the root.
    auto it = std::find_if(Names.begin(), Names.end(),
                           [&](const std::string &N) { return SameText(N, FSelected); });
    std::string before = (it == Names.end() || it == Names.begin()) ? "" : *(it - 1);
    TIniFile(FFilename).EraseSection(FSelected);
    FSelected.clear();
    // The list is refreshed, then the remembered neighbour is selected; SelectNode asks Refused
    // again.
    FillTree(false);
    SelectNode(before);
}

bool TWork_piece_offset::RenameOffset(const std::string &OldName, const std::string &NewName)
{
    if (Refused())
        return false;
    FlushEdits();
    // A blank new name or an unknown old name is ignored without a message.
    if (OldName.empty() || Trim(NewName).empty() || !NameExists(OldName))
        return false;
    // Names are compared without letter case, so changing only the case of a name is refused as a
    // duplicate.
    if (NameExists(NewName)) {
        NameExistsMessage(NewName);
        return false;
    }
    TIniFile ini(FFilename);
    RenameSection(ini, OldName, NewName);
    if (SameText(FSelected, OldName))
        FSelected = NewName;
    // Names is read again before SelectOffset so the renamed section is found.
    Names = ReadNames();
    // A current name follows the rename, reloading its values and firing WorkDataChanged.
    if (SameText(FCurrentM, OldName))
        SelectOffset(NewName, false);
    if (SameText(FCurrentS, OldName))
        SelectOffset(NewName, true);
    FillTree(false);
    return true;
}

void TWork_piece_offset::CopyOffset()
{
    for (int i = 0; i < 3; ++i)
        FClipboard[i] = ToMm(FEdit[i]);
    FClipboardFilled = true;
    RefreshView();
}

void TWork_piece_offset::PasteOffset()
{
    if (!FClipboardFilled || FSelected.empty() || Refused())
        return;
    for (int f = 1; f <= 3; ++f)
        ChangeEdit(f, ToDisplay(FClipboard[f - 1]));
    RefreshView();
}

void TWork_piece_offset::MakeCurrent()
{
    if (Refused())
        return;
    FlushEdits();
    // Pending edits are written first so the offset made current carries them.
    if (!FSelected.empty())
        SelectOffset(FSelected, false);
}

// Radius and length offset (mm) of the tool at the changer's current
// position; both 0 when the changer holds no usable tool there.
static void CurrentToolSize(TMachine_Tooling *Tooling, double &Radius, double &LengthOffset)
{
    // Both are zeroed first so every early return leaves 0 and 0.
    Radius = LengthOffset = 0;
    if (!Tooling || !Tooling->HasTool(Tooling->CurrentTool()))
        return;
    TTool_data tool;
    Tooling->GetToolData(Tooling->CurrentTool(), tool);
    // A negative diameter is taken as no usable tool.
    if (tool.Diameter < 0)
        return;
    Radius = tool.Diameter / 2;
    LengthOffset = tool.LengthOffset;
}

bool TWork_piece_offset::ZeroAxis(int Axis, int Picture, bool UseCutterRadius,
                                  const std::string &OtherValue)
{
    TPoint3D position;
    if (!IsOffsetField(Axis) || !CanZero() || !EditingEnabled() || Refused() ||
        !MachinePosition(position))
        return false;
    // Example: zeroing X with Picture 2, a 10 mm cutter (radius 5) and the machine at X 100 gives
    // 100 + 1 * 5 = 105; Picture 3 gives 95 and Picture 1 gives 100.
    double factor = SideFactor(Picture);
    double radius = 0, lengthOffset = 0;
    CurrentToolSize(Tooling, radius, lengthOffset);
    double value = radius;
    if (!UseCutterRadius) {
        // The operator's number rule: "2,5" is 2.5; a text that is no
        // number ("ten", "2,0,5", "1e300") is refused naming the field.
        double typed = 0;
        std::string why;
        if (!ReadTypedNumber({"Other Value"}, OtherValue, typed, why)) {
            // The text from ReadTypedNumber is shown as it is.
            ShowToolingMessage(why, mtError, mbOK);
            return false;
        }
        // The typed value is in display units; with a typed value Z always takes factor 1, so the
        // value is subtracted whatever the picture.
        value = ToMm(typed);
        if (Axis == 3)
            factor = 1;
    }
    // The spindle carries the tool: Z is zeroed at the tool's end.
    const double result = Axis == 1   ? position.X + factor * value
                          : Axis == 2 ? position.Y + factor * value
                                      : position.Z - lengthOffset - factor * value;
    // Through ChangeEdit the result reaches the file after EditDelayMs, like a typed value.
    ChangeEdit(Axis, ToDisplay(result));
    RefreshView();
    return true;
}

void TWork_piece_offset::ShowCentreFinder()
{
    // Opening the finder drops any earlier points.
    FCentre = TCentreFinder();
    FCentre.Visible = true;
    RefreshView();
}

void TWork_piece_offset::TakeCentrePoint(int Index)
{
    TPoint3D position;
    // Only indices 0 to 2 and only with a machine position; Z is stored as 0 so the circle is
    // fitted in the XY plane.
    if (Index < 0 || Index > 2 || !HasMachine() || !MachinePosition(position))
        return;
    FCentre.Points[Index] = TPoint3D{position.X, position.Y, 0};
    FCentre.PointSet[Index] = true;
    UpdateCentre();
    RefreshView();
}

void TWork_piece_offset::UpdateCentre()
{
    // Reset on every update so a failed fit never shows the previous centre.
    FCentre.HasCentre = false;
    FCentre.Lamp = 0;
    if (!(FCentre.PointSet[0] && FCentre.PointSet[1] && FCentre.PointSet[2]))
        return;
    const TPoint3D *p = FCentre.Points;
    // A failed fit lights red with no centre.
    if (!CircleFrom3Points(p[0], p[1], p[2], FCentre.Centre)) {
        FCentre.Lamp = TCentreFinder::LampRed;
        return;
    }
    FCentre.HasCentre = true;
    // Twice the distance from the centre to the first point. Example: points (0,10), (10,0),
    // (-10,0) give centre (0,0) and diameter 20, a green lamp.
    FCentre.Diameter = 2 * std::hypot(FCentre.Centre.X - p[0].X, FCentre.Centre.Y - p[0].Y);
    // A diameter of MaximumDiameter or more lights red.
    FCentre.Lamp = FCentre.Diameter < TCentreFinder::MaximumDiameter ? TCentreFinder::LampGreen
                                                                      : TCentreFinder::LampRed;
}

void TWork_piece_offset::AcceptCentre()
{
    if (FCentre.Lamp == TCentreFinder::LampGreen && !FSelected.empty() && EditingEnabled() &&
        !Refused()) {
        // Only X and Y take the centre; Z keeps its edit but is written too, since all bits are
        // set.
        FEdit[0] = ToDisplay(FCentre.Centre.X);
        FEdit[1] = ToDisplay(FCentre.Centre.Y);
        FPendingFields |= AllFieldBits;
        FlushEdits();
    }
    // The panel closes whether or not the centre was taken.
    CancelCentre();
}

void TWork_piece_offset::CancelCentre()
{
    FCentre.Visible = false;
    RefreshView();
}

bool TWork_piece_offset::Refused()
{
    // Without a ChangeRefused handler nothing is ever refused.
    if (!ChangeRefused || !ChangeRefused(Tr("Work Piece Offsets")))
        return false;
    RefreshView();
    return true;
}

void TWork_piece_offset::RefreshView()
{
    if (FView)
        FView->Refresh();
}

} // namespace orv
