#include "machine/ToolEditValues.h"

#include "engine/core/DUtils.h"
#include "machine/ToolingMessages.h"
#include "machine/Tooling_lib.h"
#include "platform/NumberText.h"
#include "platform/IniFile.h"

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

bool TToolEditValues::IsAcceptable(int Number, const std::string &Text)
{
    if (IsLengthEdit(Number)) {
        double value = 0;
        return TryStrToFloat(Text, value);
    }
    int32_t value = 0;
    return Number >= 5 && Number <= EditCount && TryStrToInt(Text, value);
}

std::string TToolEditValues::Problem(int Number, const std::string &Text)
{
    if (Number < 1 || Number > EditCount)
        return "";
    const std::string problem = TTooling_Library::ValueProblem(EditKeys[Number - 1], Trim(Text));
    return problem.empty() ? problem : Tr(Captions[Number - 1]) + ": " + problem;
}

bool TToolEditValues::Store(const std::string &FileName, const std::string &ToolName,
                            TUnits Units) const
{
    for (int i = 0; i < EditCount; ++i)
        if (!IsAcceptable(i + 1, Texts[i]) || !Problem(i + 1, Texts[i]).empty())
            return false;
    TIniFile ini(FileName);
    for (int i = 0; i < EditCount; ++i) {
        std::string value = IsLengthEdit(i + 1) ? FloatToStr(UnitsTextToMM(Texts[i], Units))
                                                : Trim(Texts[i]);
        ini.WriteString(ToolName, EditKeys[i], value);
    }
    return ini.LastWriteOk();
}

} // namespace orv
