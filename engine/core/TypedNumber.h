#pragma once
// The one rule for a number the operator types into a field of any window
// (macro variables, offsets, tool data, billet, machine editor): blanks
// around it are let be, a comma is the decimal point ("41,2" is 41.2), one
// decimal mark at most, no fraction in a whole-number field, and the value
// within the field's range. Anything else is refused with the field's name
// and the reason, and the window writes nothing.

#include <limits>
#include <string>
#include <string_view>

namespace orv {

// A field as the operator sees it: its caption and what it may hold.
struct TNumberField {
    std::string Caption; // untranslated, as the window shows it
    bool Whole = false;  // a count, a speed, a time-out: no fraction
    long double Low = -std::numeric_limits<long double>::max();
    long double High = std::numeric_limits<long double>::max();
};

// Text with a lone comma made the decimal point ("70,5" to "70.5") when
// that reads as a number; any other text as it stands.
std::string WithDecimalPoint(std::string_view Text);

// Reads Text as Field's value. False with Why set (nothing else changed)
// when it is none: "<Caption>: "<text>" is not a number", "... is not a
// whole number" or "... is out of range (<Low> - <High>)", translated.
bool ReadTypedNumber(const TNumberField &Field, std::string_view Text, long double &Value,
                     std::string &Why);
bool ReadTypedNumber(const TNumberField &Field, std::string_view Text, double &Value,
                     std::string &Why);

} // namespace orv
