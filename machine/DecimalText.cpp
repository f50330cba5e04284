#include "machine/DecimalText.h"

#include "platform/NumberText.h"

namespace orv {

std::string WithDecimalPoint(std::string_view Text)
{
    const size_t comma = Text.find(',');
    // One comma and no point: "1,5" is a decimal; "1,000.5" or "1,2,3" is none.
    if (comma == std::string_view::npos || Text.find_first_of(",.", comma + 1) != std::string_view::npos ||
        Text.substr(0, comma).find('.') != std::string_view::npos)
        return std::string(Text);
    std::string text(Text);
    text[comma] = '.';
    long double value = 0;
    return TryStrToFloat(text, value) ? text : std::string(Text);
}

} // namespace orv
