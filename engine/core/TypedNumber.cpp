/*
 * Checks text an operator typed against a TNumberField and turns it into a value or a translated
 * refusal. ReadTypedNumber trims the text and lets WithDecimalPoint turn a lone comma into a
 * point. It then runs its tests in order: a fraction in a whole field, then a plain digit form
 * with a finite parse, then the inclusive range. The first test that fails sets Why. The double
 * overload runs the long double one and narrows only on success.
 */
#include "engine/core/TypedNumber.h"

#include "engine/core/Mess.h"
#include "platform/NumberText.h"

#include <cmath>

namespace orv {

namespace {

std::string Tr(const std::string &Text) {
    return Mess().Translate(Text);
}

// A limit at the largest long double, which is the field's default, counts as no limit and is left
// out of the range text: Low 0 with the default High gives " (0 - )".
bool IsLimited(long double Limit) {
    return std::fabs(Limit) < std::numeric_limits<long double>::max();
}

std::string RangeText(const TNumberField &Field) {
    const std::string low = IsLimited(Field.Low) ? FloatToStr(Field.Low) : "";
    const std::string high = IsLimited(Field.High) ? FloatToStr(Field.High) : "";
    return " (" + low + " - " + high + ")";
}

// What the field takes: digits with an optional sign and one decimal mark
// (none in a whole-number field). An exponent or a thousands mark is no
// text an operator types for a length or a count.
bool IsPlainNumber(const std::string &Text, bool Whole) {
    // A sign is allowed only in the first place; "+" or "-" alone sets no digit and is refused.
    size_t i = !Text.empty() && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
    bool digit = false, mark = false;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !mark && !Whole)
            mark = true;
        else
            return false;
    }
    return digit;
}

bool HasFraction(const std::string &Text) {
    // A point in otherwise plain text: "4.0" in a whole field is reported as no whole number,
    // while "1.2.3" fails IsPlainNumber here and falls through to "is not a number".
    const size_t mark = Text.find('.');
    return mark != std::string::npos && IsPlainNumber(Text, false);
}

} // namespace

std::string WithDecimalPoint(std::string_view Text) {
    const size_t comma = Text.find(',');
    // One comma and no point: "1,5" is a decimal; "1,000.5" or "1,2,3" is none.
    if (comma == std::string_view::npos ||
        Text.find_first_of(",.", comma + 1) != std::string_view::npos ||
        Text.substr(0, comma).find('.') != std::string_view::npos)
        return std::string(Text);
    std::string text(Text);
    text[comma] = '.';
    long double value = 0;
    return TryStrToFloat(text, value) ? text : std::string(Text);
}

bool ReadTypedNumber(const TNumberField &Field, std::string_view Text, long double &Value,
                     std::string &Why) {
    const std::string typed = Trim(Text);
    const std::string pointed = WithDecimalPoint(typed);
    // The refusal quotes the trimmed text as the operator typed it, comma included, not the
    // pointed form.
    const std::string named = Tr(Field.Caption) + ": \"" + typed + "\"";
    long double value = 0;
    if (Field.Whole && HasFraction(pointed)) {
        Why = named + Tr(" is not a whole number");
        return false;
    }
    if (!IsPlainNumber(pointed, Field.Whole) || !TryStrToFloat(pointed, value) ||
        !std::isfinite(value)) {
        Why = named + Tr(" is not a number");
        return false;
    }
    // Both ends are inclusive, so a value equal to Low or High is taken.
    if (value < Field.Low || value > Field.High) {
        Why = named + Tr(" is out of range") + RangeText(Field);
        return false;
    }
    Value = value;
    return true;
}

bool ReadTypedNumber(const TNumberField &Field, std::string_view Text, double &Value,
                     std::string &Why) {
    long double value = 0;
    if (!ReadTypedNumber(Field, Text, value, Why))
        return false;
    Value = static_cast<double>(value);
    return true;
}

} // namespace orv
