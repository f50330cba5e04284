#pragma once
// A folder read in place and written elsewhere: while an overlay is set, a
// file under its read folder that the program saves goes to the same place
// under its write folder, and reading that file again reads what was saved.
// A tool that runs on the installed settings (ncrun without a settings
// folder of its own) reads them where they are and changes none of them.

#include <string>

namespace orv {

// ReadFolder's files are saved under WriteFolder from now on (both
// existing folders); empty folders end the overlay.
void SetWriteOverlay(const std::string &ReadFolder, const std::string &WriteFolder);

// Where a save of Path goes: Path itself unless it lies under the read
// folder (the sub-folders it needs under the write folder are made).
std::string OverlayWritePath(const std::string &Path);
// Where Path is read from: its saved copy under the write folder when there
// is one, else Path.
std::string OverlayReadPath(const std::string &Path);

} // namespace orv
