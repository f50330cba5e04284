/*
 * Defines the word tables of the NC dialect and the out-of-line members of the shared records:
 * clearing a TCNC_Groups to one value, exact-type Assign for both records, the drawing element's
 * constructor and the text of a generated move.
 */
#include "engine/core/data_types.h"

#include <cstring>
#include <typeinfo>

namespace orv {

// A keyword's position here is the value the parser writes into group gKeyword: the tests read
// BILLET as 0 and SUBPROGRAM as 8, and refuse "[ERROR]" as no keyword.
const char *const BracketKeywords[BracketKeywordCount] = {
    "BILLET", "EDGEMOVE", "TOOLDEF", "CLEAR", "STEP", "NOSTEP", "SHOW", "NOSHOW", "SUBPROGRAM",
    "ERROR"};
const char *const MacroStatements[3] = {"GOTO", "#", "IF"};
const char *const MacroOperators[4] = {"+", "-", "*", "/"};
const char *const MacroFunctions[8] = {"SIN", "COS", "TAN", "ATAN", "SQRT", "ABS", "ROUND", "~~~~"};
const char *const MacroComparisons[7] = {"EQ", "NE", "GT", "GE", "LT", "LE", "~~~~"};

const char *const CutterTypeNames[11] = {
    "Slot Mill", "End Mill",         "Ball Nose",     "Slab Mill",      "Drill",    "Centre Drill",
    "Tapered cutter", "Dove tail Cutter", "T Slot Cutter", "Engraving Tool", "UnDefined"};
const char *const ToolDataNames[7] = {"Diameter",    "length",      "Tool Length offset",
                                      "Flute length", "Flute Count", "Maximum tool Life",
                                      "Current tool Life"};

void TCNC_Groups::Clear(Extended Value)
{
    // With NoValue every group gets NoGCode; any other value is rounded, so Clear(0) leaves groups
    // and words at zero with no flag set. Unlike Reset, LineNumber and InputPosition end at -1.
    int32_t group = Value == NoValue ? NoGCode : Round(Value, NoGCode);
    for (int i = 0; i < GroupCount; ++i) {
        Groups[i] = group;
        GroupSet[i] = false;
    }
    for (int i = 0; i < WordCount; ++i) {
        Words[i] = Value;
        WordSet[i] = false;
    }
    LookAheadMark = false;
    GeneratedMark = false;
    StartAxes = 0;
    GeneratedText.clear();
    RestOfLine.clear();
    LineNumber = -1;
    InputPosition = -1;
    Level = 0;
    MoveLength = 0;
    CornerAngle = 0;
    ToolEnd = {};
}

void TCNC_Groups::AssignTo(TPersistent &Dest) const
{
    // typeid compares the exact dynamic type, so a class derived from TCNC_Groups is refused as
    // well; the copy itself goes through operator=, which copies the value arrays as one block.
    if (typeid(Dest) != typeid(TCNC_Groups))
        AssignError(Dest, "TCNC_Groups");
    static_cast<TCNC_Groups &>(Dest) = *this;
}

void CopyRecordBytes(void *To, const void *From, size_t Size) { std::memcpy(To, From, Size); }

void ZeroRecordBytes(void *To, size_t Size) { std::memset(To, 0, Size); }

void TCNC_data::AssignTo(TPersistent &Dest) const
{
    if (typeid(Dest) != typeid(TCNC_data))
        AssignError(Dest, "TCNC_Data");
    static_cast<TCNC_data &>(Dest) = *this;
}

// The initialiser list follows the members' declared order, not the parameters'. Each member is
// taken by name, so CentreX, CentreY, Sweep and CutterRadius land right even though the members
// are declared in a different order.
TDD_Type::TDD_Type(uint8_t Kind, double StartX, double StartY, double StartZ, double EndX,
                   double EndY, double EndZ, double BoxRight, double BoxTop, double BoxLeft,
                   double BoxBottom, double CentreX, double CentreY, double Sweep,
                   double CutterRadius, double Radius, int32_t LineNumber, int32_t Colour)
    : Kind(Kind), LineNumber(LineNumber), Colour(Colour), StartX(StartX), StartY(StartY),
      StartZ(StartZ), EndX(EndX), EndY(EndY), EndZ(EndZ), BoxRight(BoxRight), BoxTop(BoxTop),
      BoxLeft(BoxLeft), BoxBottom(BoxBottom), CutterRadius(CutterRadius), Sweep(Sweep),
      CentreY(CentreY), CentreX(CentreX), Radius(Radius)
{
}

std::string FormatMoveText(int GNumber, bool Metric, double X, double Y, double Z, double F)
{
    std::string text;
    if (GNumber != NoGCode)
        text = "G" + std::to_string(GNumber) + " ";
    const double values[4] = {X, Y, Z, F};
    const char letters[4] = {'X', 'Y', 'Z', 'F'};
    for (int i = 0; i < 4; ++i) {
        if (values[i] == NoValue)
            continue;
        // The marker is tested before the conversion, so a missing word is skipped rather than
        // divided. In inch mode F is divided too: G 1, inch, X 25.4, F 254 gives "G1 X1.000
        // F10.000 " with its trailing blank.
        double value = Metric ? values[i] : values[i] / MmPerInch;
        text += letters[i];
        text += FormatFixed(value, 3) + " ";
    }
    return text;
}

} // namespace orv
