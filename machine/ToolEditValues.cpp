#include "machine/ToolEditValues.h"

#include "engine/core/DUtils.h"
#include "engine/core/TypedNumber.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "platform/NumberText.h"
#include "platform/IniFile.h"

#include <limits>

namespace orv {

namespace {

// Keys of the edits 1 to 7 and their read defaults.
const char *const EditKeys[TToolEditValues::EditCount] = {
    TTooling_Library::KeyDiameter,   TTooling_Library::KeyLength,
    TTooling_Library::KeyOffset,     TTooling_Library::KeyFluteLength,
    TTooling_Library::KeyFluteCount, TTooling_Library::KeyMaximumLife,
    TTooling_Library::KeyCurrentLife};
const char *const EditDefaults[TToolEditValues::EditCount] = {"-1", "1", "1", "", "2", "50", "0"};

} // namespace

const char *const TToolEditValues::Captions[EditCount] = {
    "Tool Diameter", "Tool Length",       "Tool Length Offset", "Flute Length",
    "Flute Count",   "Maximum Tool Life", "Current Tool Life"};

// A length is shown as the file holds it, in Units: the diameter or length
// offset missing from the section is shown empty and a text that is no
// number stands as it is, so that OK refuses it until the operator types
// the value; a read default shown there would be written back as measured.
void TToolEditValues::Load(const std::string &FileName, const std::string &ToolName, TUnits Units)
{
    TIniFile ini(FileName);
    const std::string length = ini.ReadString(ToolName, EditKeys[1], EditDefaults[1]);
    for (int i = 0; i < EditCount; ++i) {
        const bool present = ini.ValueExists(ToolName, EditKeys[i]);
        std::string text = ini.ReadString(ToolName, EditKeys[i], i == 3 ? length : EditDefaults[i]);
        if (IsLengthEdit(i + 1)) {
            double mm = 0;
            if (!present && IsRequired(i + 1))
                text.clear();
            else if (TryStrToFloat(text, mm))
                text = FloatToUnitsText(Units == Inch, mm);
            else
                text = Trim(text);
        } else if (!IsAcceptable(i + 1, text)) {
            text = EditDefaults[i];
        }
        Texts[i] = text;
    }
}

bool TToolEditValues::IsRequired(int Number) { return Number == 1 || Number == 3; }

bool TToolEditValues::IsLengthEdit(int Number) { return Number >= 1 && Number <= 4; }

namespace {

// Text read as edit Number's value by the one number rule; Why names the
// edit when it is none.
bool ReadEdit(int Number, const std::string &Text, double &Value, std::string &Why)
{
    if (Number < 1 || Number > TToolEditValues::EditCount) {
        Why = "";
        return false;
    }
    TNumberField field{TToolEditValues::Captions[Number - 1]};
    if (!TToolEditValues::IsLengthEdit(Number)) {
        field.Whole = true;
        field.High = std::numeric_limits<int32_t>::max(); // the counts are read as integers
    }
    return ReadTypedNumber(field, Text, Value, Why);
}

} // namespace

bool TToolEditValues::IsAcceptable(int Number, const std::string &Text)
{
    double value = 0;
    std::string why;
    return ReadEdit(Number, Text, value, why);
}

// The same values the tool changer refuses at a tool change: a diameter of
// 0 cuts nothing the path says, and the cutter compensation has no radius.
std::string TToolEditValues::Problem(int Number, const std::string &Text)
{
    if (Number < 1 || Number > EditCount)
        return "";
    double value = 0;
    std::string why;
    if (!ReadEdit(Number, Text, value, why))
        return why;
    const std::string named = Tr(Captions[Number - 1]) + ": \"" + Trim(Text) + "\"";
    if (value < 0 && EditKeys[Number - 1] != std::string(TTooling_Library::KeyOffset))
        return named + Tr(": a tool cannot have a value below 0");
    if (!(value > 0) && Number == 1)
        return named + Tr(": a tool's diameter must be above 0");
    return "";
}

bool TToolEditValues::Store(const std::string &FileName, const std::string &ToolName,
                            TUnits Units) const
{
    std::array<double, EditCount> values{};
    for (int i = 0; i < EditCount; ++i) {
        std::string why;
        if (!ReadEdit(i + 1, Texts[i], values[i], why) || !Problem(i + 1, Texts[i]).empty())
            return false;
    }
    TIniFile ini(FileName);
    for (int i = 0; i < EditCount; ++i) {
        const std::string value = IsLengthEdit(i + 1) ? FloatToStr(UnitsToMM(Units, values[i]))
                                                      : IntToStr((long long)values[i]);
        ini.WriteString(ToolName, EditKeys[i], value);
    }
    return ini.LastWriteOk();
}

} // namespace orv
