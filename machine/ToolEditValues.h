#pragma once
// What the "Tool Data" dialog edits: the seven values of one tool's section
// as texts in the operator's units (lengths) or as whole numbers, which
// texts are acceptable, and how the accepted texts go back into the file.

#include "engine/core/data_types.h"

#include <array>
#include <string>

namespace orv {

class TToolEditValues {
public:
    static constexpr int EditCount = 7;
    // Captions of the edits 1 to 7 (index 0 to 6).
    static const char *const Captions[EditCount];

    // Fills Texts from section ToolName of FileName: the four lengths with
    // FloatToUnitsText in Units (a missing diameter or length offset empty,
    // a length that is no number as it stands), the integers as text with
    // the read defaults.
    void Load(const std::string &FileName, const std::string &ToolName, TUnits Units);
    // The diameter (1) and the length offset (3): every cut depends on
    // them, and a tool without them has no default.
    static bool IsRequired(int Number);
    // Edits 1 to 4 hold lengths (reals); 5 to 7 whole numbers.
    static bool IsLengthEdit(int Number);
    // True when Text reads for edit Number by the number rule every window
    // keeps (TypedNumber.h: 1 to 4 reals, 5 to 7 whole numbers; a comma is
    // the decimal point; no exponent).
    static bool IsAcceptable(int Number, const std::string &Text);
    // Why no tool can have Text (in the edit's units) in edit Number: not a
    // number (or not a whole one), below 0 for any but the length offset
    // (3), or a diameter that is not above 0. The edit's caption comes
    // first. Empty when it can.
    static std::string Problem(int Number, const std::string &Text);
    // Writes the lengths in mm as float text and the integers as typed.
    // "OffSET Set" is not touched. False (nothing written) when a text has
    // a Problem.
    bool Store(const std::string &FileName, const std::string &ToolName, TUnits Units) const;

    std::array<std::string, EditCount> Texts;
};

} // namespace orv
