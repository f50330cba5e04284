#pragma once
// Numbers the operator types into the windows that write the machine and
// tooling files.

#include <string>
#include <string_view>

namespace orv {

// A number typed with a comma for its decimal point ("70,5", as a German
// keyboard's locale types it) written with a point ("70.5"): the files and
// every reader of them take a point, and "70,5" must never become 705.
// Any other text stands as typed (it reads as before or is refused where it
// is read).
std::string WithDecimalPoint(std::string_view Text);

} // namespace orv
