// The tool changer's "Machine Tooling" window: the carousel layout, the
// information panel, the position menu's actions, drops and the file menu.
// The window only draws DeckShown() and forwards the operator's actions.

#include "machine/Machine_Tooling.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"

#include <cmath>

namespace orv {

namespace {

constexpr double Pi = 3.14159265358979323846;
// The two keys of a position's section; DropPosition copies both from one section to another.
constexpr const char *ToolNameKey = "Tool Name";
constexpr const char *FileLocationKey = "File Location";

// Unit vector from the hub towards a position (screen y grows downwards).
void Direction(int Position, int Current, int Capacity, TCircularDirection Layout, double &DX,
               double &DY)
{
    // The angle is the position's offset from the current tool times one step of 360 / Capacity
    // degrees, so the current tool sits at angle 0, straight above the hub. With Capacity 8,
    // Current 3 and Position 5 the angle is 90 degrees: dx 1, dy 0 (right of the hub) for
    // ClockWise, and dx -1 (left) otherwise. The max with 1 keeps a zero capacity from dividing by
    // zero.
    double angle = (Position - Current) * 2 * Pi / std::max(Capacity, 1);
    DX = Layout == ClockWise ? std::sin(angle) : -std::sin(angle);
    DY = -std::cos(angle);
}

// The hub is the image's centre; the radius is half the image's width for both axes, so the
// buttons lie on a circle rather than on an ellipse.
double CentreX() { return TToolDeckShown::ImageLeft + TToolDeckShown::ImageWidth / 2.0; }
double CentreY() { return TToolDeckShown::ImageTop + TToolDeckShown::ImageHeight / 2.0; }
double Radius() { return TToolDeckShown::ImageWidth / 2.0; }

} // namespace

TDeckPoint CarouselPoint(int Position, int Current, int Capacity, TCircularDirection Layout,
                         double OX, double OY, double R)
{
    double dx = 0, dy = 0;
    Direction(Position, Current, Capacity, Layout, dx, dy);
    return {Round(OX + R * dx), Round(OY + R * dy)};
}

// --- The window ---

std::function<std::unique_ptr<TToolDeckView>(TMachine_Tooling &)> TMachine_Tooling::DeckFactory;

void TMachine_Tooling::ShowDeck()
{
    // A window the operator closed is only hidden: it shows again.
    if (FDeck) {
        FDeck->Show();
        return;
    }
    if (!DeckFactory)
        return;
    EmptyHint = Tr("Tool Position Empty");
    for (TDeckButton &b : FShown.Buttons)
        b = TDeckButton{false, 0, 0, false, 0, EmptyHint};
    FDeck = DeckFactory(*this);
    if (!FDeck)
        return;
    // This runs after the factory because ShowToolAtPosition draws nothing while FDeck is null.
    RefreshPositions();
    FDeck->Show();
    LayoutCarousel();
    // This fires OnDataChanged for the current position and opens its information panel, or no
    // panel when that position is empty.
    PositionPressed(FCurrentTool);
}

// Only the view is freed; FShown keeps its contents.
void TMachine_Tooling::CloseDeck() { FDeck.reset(); }

void TMachine_Tooling::RefreshDeck()
{
    if (FDeck)
        FDeck->Refresh();
}

void TMachine_Tooling::LayoutCarousel()
{
    FShown.Direction = FDirection;
    for (int p = 1; p <= MaxPositions; ++p) {
        TDeckButton &b = FShown.Buttons[p - 1];
        // All 32 buttons are placed, but only those up to the capacity are visible.
        b.Visible = p <= FToolCapacity;
        TDeckPoint c = CarouselPoint(p, FCurrentTool, FToolCapacity, FDirection, CentreX(),
                                     CentreY(), Radius());
        // Left and Top are the button's top-left corner, taken half a button from the circle
        // point, so the button is centred on the rim.
        b.Left = Round(c.X - TToolDeckShown::ButtonWidth / 2.0);
        b.Top = Round(c.Y - TToolDeckShown::ButtonHeight / 2.0);
    }
    DrawPointer();
}

// A silver triangle from the hub to the information position: its apex on
// the circle, its base 40 pixels wide through the hub.
void TMachine_Tooling::DrawPointer()
{
    // With no information position (0 or less) the pointer is hidden.
    FShown.PointerVisible = FInfoPosition > 0;
    if (FShown.PointerVisible) {
        double dx = 0, dy = 0;
        Direction(FInfoPosition, FCurrentTool, FToolCapacity, FDirection, dx, dy);
        double half = TToolDeckShown::PointerBase / 2.0;
        FShown.Apex = {Round(CentreX() + Radius() * dx), Round(CentreY() + Radius() * dy)};
        // The base ends lie 20 pixels either side of the hub, along (-dy, dx), at right angles to
        // the apex. With the apex straight up (dx 0, dy -1) they are (CX + 20, CY) and (CX - 20,
        // CY).
        FShown.BaseA = {Round(CentreX() - half * dy), Round(CentreY() + half * dx)};
        FShown.BaseB = {Round(CentreX() + half * dy), Round(CentreY() - half * dx)};
    }
    RefreshDeck();
}

void TMachine_Tooling::RefreshPositions()
{
    // Only positions that name a tool are redrawn; a button already shown empty or occupied is not
    // reset here.
    for (int p = 1; p <= FToolCapacity; ++p) {
        std::string name = PositionName(p);
        if (!name.empty())
            ShowToolAtPosition(p, name);
    }
    // The file name is taken only while the window exists.
    if (FDeck)
        FShown.FileName = ExtractFileName(FDataFile);
    RefreshDeck();
}

void TMachine_Tooling::ClearShownPosition(int Position)
{
    // Guards the 32-entry button array.
    if (Position < 1 || Position > MaxPositions)
        return;
    TDeckButton &b = FShown.Buttons[Position - 1];
    b.Occupied = false;
    b.Strip = 0;
    b.Hint = EmptyHint;
}

// Erases the position and shows it empty.
void TMachine_Tooling::EmptyPosition(int Position)
{
    ClearShownPosition(Position);
    // ClearPosition erases the section from the changer file and fires OnDataChanged.
    ClearPosition(Position);
    RefreshDeck();
}

void TMachine_Tooling::ShowToolAtPosition(int Position, const std::string &Name)
{
    if (!FDeck || !FLibrary || Position < 1 || Position > MaxPositions)
        return;
    ClearShownPosition(Position);
    // A tool the library cannot make current, or whose diameter is negative, is not shown as
    // occupied; a usable tool gets its in-use flag set in the library.
    if (FLibrary->SetCurrentTool(Name) && FLibrary->Diameter >= 0) {
        TDeckButton &b = FShown.Buttons[Position - 1];
        b.Occupied = true;
        b.Strip = FLibrary->Colour;
        b.Hint = Name;
        FLibrary->SetToolInUse(true);
        return;
    }
    // Messages 7 and 8 name the tool. Yes erases the position from the file; No leaves it in the
    // file, but its button stays empty from the clear above.
    std::string text = NumberedText(7) + " [ " + Name + " ]" + "\n" + NumberedText(8);
    if (ShowToolingMessage(text, mtConfirmation, mbYesNo) == mrYes)
        EmptyPosition(Position);
}

// --- Information panel ---

void TMachine_Tooling::SetUnits(TUnits Value)
{
    FUnits = Value;
    if (FDeck)
        ShowToolInfo(FInfoPosition);
}

// The texts the deck made from translated words (the empty positions'
// hint, the tool's details) made again in the language now in use.
void TMachine_Tooling::LanguageChanged()
{
    EmptyHint = Tr("Tool Position Empty");
    for (TDeckButton &b : FShown.Buttons)
        if (!b.Occupied)
            b.Hint = EmptyHint;
    // Occupied buttons keep the tool's name as their hint; the panel is rebuilt in the new
    // language.
    ShowToolInfo(FInfoPosition);
}

void TMachine_Tooling::ShowToolInfo(int Position)
{
    // The panel is cleared first, so a position without a readable tool shows only its number.
    FInfoPosition = Position;
    FShown.DetailsVisible = false;
    FShown.Number.clear();
    FShown.Rows.clear();
    FShown.Summary.clear();
    FShown.Name.clear();
    std::string name;
    if (Position > 0) {
        FShown.Number = "T: " + IntToStr(Position);
        // Details are filled only when the position names a tool and the library can read that
        // tool, which also leaves the library's values set for FillToolInfo.
        if (GetToolName(Position, name, false) && FLibrary && FLibrary->ReadTool(name))
            FillToolInfo(Position, name);
    }
    DrawPointer();
}

void TMachine_Tooling::FillToolInfo(int Position, const std::string &Name)
{
    const TTooling_Library &lib = *FLibrary;
    const bool inch = FUnits == Inch;
    // The library holds millimetres; in Inch units the lengths are shown converted.
    auto length = [inch](double Mm) { return FloatToUnitsText(inch, Mm); };
    std::string type = Tr(CutterTypeName(lib.CutterType()));
    FShown.DetailsVisible = true;
    FShown.Name = Name;
    FShown.NameHint = Name;
    FShown.Rows = {
        Tr("Tool Type :") + " " + type,
        Tr("Tool Flute Count :") + " " + IntToStr(lib.FluteCount),
        Tr("Maximum Tool Life :") + " " + IntToStr(lib.MaximumToolLife),
        Tr("Current Tool Life :") + " " + IntToStr(lib.CurrentToolLife),
        Tr("Tool Diameter :") + " " + length(lib.Diameter),
        Tr("Tool Length :") + " " + length(lib.Length),
        Tr("Tool Flute Length :") + " " + length(lib.FluteLength),
        Tr("Tool Length Offset :") + " " + length(lib.OffSet()),
    };
    FShown.Summary = type + "\n" + length(lib.Diameter) + Tr(inch ? "\" Dia." : "mm Dia.") + "\n" +
                     length(lib.OffSet());
}

// --- Mouse and menu ---

void TMachine_Tooling::PositionPressed(int Position)
{
    FireDataChanged(Position);
    // An empty position shows no panel and no pointer.
    ShowToolInfo(HasTool(Position) ? Position : 0);
}

void TMachine_Tooling::PositionCtrlReleased(int Position)
{
    if (RefusesChange())
        return;
    // Ctrl-releasing the current position does nothing.
    if (Position != FCurrentTool)
        RequestToolChange(Position, true);
}

void TMachine_Tooling::RemoveToolFromPosition()
{
    if (RefusesChange())
        return;
    std::string name;
    if (!GetToolName(MenuPosition, name, true) || !FLibrary)
        return;
    // The in-use flag is cleared only for a tool the library knows, but the position is emptied
    // either way.
    if (FLibrary->SetCurrentTool(name))
        FLibrary->SetToolInUse(false);
    EmptyPosition(MenuPosition);
}

void TMachine_Tooling::InsertTool(int Position, const std::string &Name)
{
    if (RefusesChange())
        return;
    // A tool that a position already names is not inserted a second time.
    if (ToolNameUsed(Name, 1))
        return;
    if (HasTool(Position)) {
        MenuPosition = Position;
        RemoveToolFromPosition();
    }
    SetToolName(Position, Name);
    ShowToolAtPosition(Position, Name);
    ShowToolInfo(Position);
    FireDataChanged(Position);
}

// The tool at To, if any, leaves the changer; From's tool goes to To.
void TMachine_Tooling::MoveTool(int From, int To)
{
    if (RefusesChange())
        return;
    std::string name;
    if (From == To || !GetToolName(From, name, false))
        return;
    MenuPosition = From;
    // From is emptied before To is written; its in-use flag is cleared and then set again by
    // ShowToolAtPosition at To.
    RemoveToolFromPosition();
    if (HasTool(To)) {
        MenuPosition = To;
        RemoveToolFromPosition();
    }
    SetToolName(To, name);
    ShowToolAtPosition(To, name);
    FireDataChanged(From);
    ShowToolInfo(To);
    FireDataChanged(To);
}

void TMachine_Tooling::SwapTool(int From, int To)
{
    if (RefusesChange())
        return;
    std::string fromName, toName;
    if (From == To || !GetToolName(From, fromName, false))
        return;
    if (GetToolName(To, toName, false)) {
        SetToolName(From, toName);
        ShowToolAtPosition(From, toName);
    } else {
        MenuPosition = From;
        RemoveToolFromPosition();
    }
    SetToolName(To, fromName);
    ShowToolAtPosition(To, fromName);
    ShowToolInfo(To);
    FireDataChanged(From);
    FireDataChanged(To);
}

void TMachine_Tooling::ChangeToolType(int Position, TCutter_types Type)
{
    if (RefusesChange())
        return;
    std::string name;
    if (!GetToolName(Position, name, true) || !FLibrary)
        return;
    FLibrary->SetToolType(name, Type);
    // The panel shows the information position again, which need not be the changed one.
    ShowToolInfo(FInfoPosition);
}

void TMachine_Tooling::DropLibraryTool(int Position, const std::string &Name)
{
    if (RefusesChange())
        return;
    if (Name.empty() || ToolNameUsed(Name, 1))
        return;
    if (HasTool(Position)) { // the tool sitting there leaves the changer
        MenuPosition = Position;
        RemoveToolFromPosition();
    }
    SetToolName(Position, Name);
    ShowToolAtPosition(Position, Name);
    ShowToolInfo(Position);
    FireDataChanged(Position);
}

// The dropped tool takes the place; a tool that sat there leaves the
// changer (its in-use flag cleared) as with "Move Tool To".
void TMachine_Tooling::DropPosition(int From, int To)
{
    if (RefusesChange())
        return;
    if (From == To) {
        ShowToolInfo(HasTool(To) ? To : 0);
        return;
    }
    // Keys are copied straight between sections of the file, so a changer file is required.
    if (!HasTool(From) || FDataFile.empty())
        return;
    if (HasTool(To)) {
        MenuPosition = To;
        RemoveToolFromPosition();
    }
    {
        // The block ends the TIniFile's life before the section of From is erased by
        // ClearPosition. Only keys that exist in From are copied.
        TIniFile ini(FDataFile);
        for (const char *key : {FileLocationKey, ToolNameKey})
            if (ini.ValueExists(ToolSection(From), key))
                ini.WriteString(ToolSection(To), key, ini.ReadString(ToolSection(From), key, ""));
    }
    ClearShownPosition(From);
    ClearPosition(From);
    // This redraws To from the file and sets its tool's in-use flag.
    RefreshPositions();
    FireDataChanged(To);
}

// --- File menu ---

void TMachine_Tooling::ExportToolingFile(const std::string &FileName)
{
    // An empty name, or the file already in use, exports nothing.
    if (FileName.empty() || FileName == FDataFile)
        return;
    if (!CopyFileTo(FDataFile, FileName)) {
        // After a failed copy FDataFile is left unchanged.
        ShowToolingMessage(NumberedText(6) + FileName, mtWarning, mbOK);
        return;
    }
    FDataFile = FileName;
    TIniFile main(MainIniPath());
    // The main settings record the new file and its folder.
    main.WriteString("directories", "Last Tooling", ExtractFilePath(FDataFile));
    main.WriteString("Tooling", "Tool File Name", FDataFile);
    RefreshPositions();
}

// A new changer file never overwrites an earlier job's: it takes the first
// free name.
void TMachine_Tooling::NewToolingFile()
{
    if (RefusesChange())
        return;
    std::string folder = ExtractFilePath(FDataFile);
    std::string name = folder + "NewData.mtf";
    // If NewData.mtf and NewData1.mtf exist, the name becomes NewData2.mtf, in the current file's
    // folder.
    for (int n = 1; FileExists(name); ++n)
        name = folder + "NewData" + IntToStr(n) + ".mtf";
    FDataFile = name;
    // Only positions up to MachineToolCount are erased and shown empty.
    for (int p = 1; p <= FMachineToolCount; ++p) {
        ClearShownPosition(p);
        ClearPosition(p);
    }
    // SetCurrentTool keeps the value within its range; the cached offset and diameter are cleared
    // and the offset listeners are told.
    SetCurrentTool(1);
    ClearCachedTool();
    FireToolZOffsetChanged();
    RefreshPositions();
    ShowToolInfo(0);
    // -1 tells listeners that every position changed.
    FireDataChanged(-1);
}

void TMachine_Tooling::SetLayoutDirection(int Tag)
{
    // Tag 1 is anticlockwise; any other tag is clockwise.
    FDirection = Tag == 1 ? AntiClockWise : ClockWise;
    if (FDeck)
        LayoutCarousel();
}

} // namespace orv
