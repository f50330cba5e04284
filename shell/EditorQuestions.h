#pragma once
// The questions the editor asks as it loads a program, from the numbered
// message table: its unsaved alterations, and the colour formatting of a
// large file. The editor window and the headless open ask them alike.

namespace orv {

// Files larger than this (bytes) are coloured only when the operator agrees.
constexpr long long LargeFileBytes = 20480;

// Message 39 "Save alterations?" (Yes and No, plus Cancel when AllowCancel):
// the modal result.
int AskSaveAlterations(bool AllowCancel);

// Whether colour formatting stays on for a file of Size bytes: when it is on
// and the file is larger than LargeFileBytes, message 36 "The file is large
// do you wish to turn Colour Formatting off?" (Yes, No) is asked, and only
// No keeps it.
bool KeepFormattingFor(long long Size, bool Formatting);

} // namespace orv
