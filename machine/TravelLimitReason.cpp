/*
 * Builds the translated text of a travel-limit stop. It finds the first axis whose coordinate lies
 * outside the validator's corners, then names the machine file's limit key and value. It then
 * appends the operator-file shares (work offset, and tool length in Z) that explain the excess.
 * SharesOf gathers the shares from the convertor and tooling, Causes picks which of them to name,
 * and TravelLimitReason joins them to the limit text. Without a validator the result is empty.
 */
#include "machine/TravelLimitReason.h"

#include "engine/core/DUtils.h"
#include "engine/core/Mess.h"
#include "machine/Machine_Tooling.h"
#include "machine/MoveValidator.h"
#include "machine/Read_Machinedata_file.h"
#include "machine/Tooling_lib.h"
#include "machine/convert.h"
#include "platform/NumberText.h"
#include "platform/PatternText.h"

#include <vector>

namespace orv {

namespace {

std::string Tr(const std::string &Text) { return Mess().Translate(Text); }

std::string Mm(double Value) { return FloatToUnitsText(false, Value); }

// An operator file's value inside an axis's machine coordinate.
struct TShare {
    double Value = 0; // mm
    std::string Where;
};

// The axis's shares that the files give: the work offset's, and in Z the
// tool's length.
std::vector<TShare> SharesOf(const TTravelSources &S, int Axis) {
    std::vector<TShare> shares;
    static const char *const Keys[3] = {"X", "Y", "Z"};
    // The work-offset share is added only when an offset section was found; the component for this
    // axis is taken from it.
    if (S.Convertor && !S.Convertor->OffsetOrigin.Section.empty()) {
        const TConvert::TOffsetOrigin &o = S.Convertor->OffsetOrigin;
        const double value = Axis == 0 ? o.X : Axis == 1 ? o.Y : o.Z;
        shares.push_back({value, FillIn(Tr("work offset [%s] \"%s\" = %s in %s"),
                                        {o.Section, Keys[Axis], Mm(value), o.File})});
    }
    std::string name;
    // The tool share exists only in Z, and only when a library is set and the current tool has a
    // name; its value is the convertor's tool length.
    if (Axis == 2 && S.Convertor && S.Tooling && S.Tooling->ToolLibrary() &&
        S.Tooling->GetToolName(S.Tooling->CurrentTool(), name, false))
        shares.push_back(
            {S.Convertor->ToolLength,
             FillIn(Tr("tool %s \"%s\": \"%s\" = %s in %s"),
                    {IntToStr(S.Tooling->CurrentTool()), name, TTooling_Library::KeyOffset,
                     Mm(S.Convertor->ToolLength), S.Tooling->ToolLibrary()->DataFile()})});
    return shares;
}

// The shares without which Value would lie within Low..High: each one
// that alone brings it in, else every one that pushes it out.
std::string Causes(const std::vector<TShare> &Shares, double Value, double Low, double High) {
    std::string alone, pushing;
    const auto add = [](std::string &List, const std::string &Where) {
        List += (List.empty() ? "" : "; ") + Where;
    };
    for (const TShare &share : Shares) {
        // A zero share moves nothing, so it can never be named as a cause.
        if (share.Value == 0)
            continue;
        // Example with Low -600 and High 0: Value -612 with share -20 gives -592, which is inside,
        // so the share alone explains the stop; a share of +5 gives -617, which is outside, and it
        // pulls upward while Value is low, so it is not named.
        const double without = Value - share.Value;
        if (without >= Low && without <= High)
            add(alone, share.Where);
        else if ((Value > High) == (share.Value > 0))
            add(pushing, share.Where);
    }
    // Shares that alone bring the point inside are preferred; the pushing ones are named only when
    // there are none.
    const std::string &list = alone.empty() ? pushing : alone;
    return list.empty() ? "" : " (" + list + ")";
}

} // namespace

std::string TravelLimitReason(const TTravelSources &S, double X, double Y, double Z) {
    if (!S.Validator)
        return "";
    static const char *const Letters[3] = {"X", "Y", "Z"};
    const TMoveValidator::TCorner &lo = S.Validator->MinCorner();
    const TMoveValidator::TCorner &hi = S.Validator->MaxCorner();
    const double at[3] = {X, Y, Z}, low[3] = {lo.X, lo.Y, lo.Z}, high[3] = {hi.X, hi.Y, hi.Z};
    // The file as it was found on disk, else as the settings name it.
    std::string file = S.MachineData ? S.MachineData->MachineFilePath() : std::string();
    // An empty found path falls back to the configured name, then to a generic phrase.
    if (file.empty() && S.MachineData)
        file = S.MachineData->MachineFile;
    if (file.empty())
        file = Tr("the machine data");
    // Axes are tested in X, Y, Z order and only the first one outside is reported.
    for (int axis = 0; axis < 3; ++axis) {
        if (at[axis] >= low[axis] && at[axis] <= high[axis])
            continue;
        const bool below = at[axis] < low[axis];
        const std::string key = std::string("Travel ") + Letters[axis] + (below ? "-" : "+");
        const std::string pattern = below ? Tr("%s%s is below \"%s\" = %s in %s")
                                          : Tr("%s%s is above \"%s\" = %s in %s");
        return FillIn(pattern, {Letters[axis], Mm(at[axis]), key,
                                    Mm(below ? low[axis] : high[axis]), file}) +
               Causes(SharesOf(S, axis), at[axis], low[axis], high[axis]);
    }
    return "";
}

} // namespace orv
