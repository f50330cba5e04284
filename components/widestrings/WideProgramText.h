#pragma once
// A program file's bytes as the 8-bit text a machine is sent: a file that
// begins with a UTF-16 byte-order mark is read as the wide string list reads
// it and converted with the program's code page; any other file is already
// 8-bit text and passes as it is.

#include <string>

namespace orv {

// True when Bytes begin with FF FE or FE FF.
bool HasWideByteOrderMark(const std::string &Bytes);
// Converts Bytes in place. False when a character has no 8-bit form in the
// code page: Error then names its line (from 1) and its code ("line 3
// holds the character U+4E2D, which 8-bit program text cannot hold") and
// Bytes stay as they were.
bool WideProgramToText(std::string &Bytes, std::string &Error);

} // namespace orv
