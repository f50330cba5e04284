#pragma once
// The bytes of a UTF-16 file as other editors write it, for the tests of
// program files.

#include <string>

namespace orv::test {

// A mark, then the units in the mark's order (FF FE little-endian, FE FF
// big-endian) unless Little says otherwise.
inline std::string WideFileBytes(const std::u16string &Text, const char *Mark = "\xFF\xFE",
                                 bool Little = true)
{
    std::string bytes = Mark;
    for (char16_t c : Text) {
        bytes += char(Little ? c & 0xFF : c >> 8);
        bytes += char(Little ? c >> 8 : c & 0xFF);
    }
    return bytes;
}

} // namespace orv::test
