#pragma once
// A message kept as its English pattern and the values it quotes, so that
// the window that shows it gives it the chosen language: the pattern goes
// through the dictionary, then each "%s" takes the next value.

#include <string>
#include <vector>

namespace orv {

// Pattern with each "%s" replaced by the next of Values; a value is never
// searched for a further "%s".
inline std::string FillIn(std::string Pattern, const std::vector<std::string> &Values)
{
    size_t at = 0;
    for (const std::string &value : Values) {
        at = Pattern.find("%s", at);
        if (at == std::string::npos)
            break;
        Pattern.replace(at, 2, value);
        at += value.size();
    }
    return Pattern;
}

struct TPatternText {
    std::string Pattern;
    std::vector<std::string> Values;
    bool Empty() const { return Pattern.empty(); }
    // Pattern, or a translation of it, with the values filled in.
    std::string Text(const std::string &TranslatedPattern) const
    {
        return FillIn(TranslatedPattern, Values);
    }
    std::string Text() const { return Text(Pattern); }
};

} // namespace orv
