#include "platform/WriteOverlay.h"

#include <filesystem>

namespace orv {

namespace {

namespace fs = std::filesystem;

struct TOverlay {
    fs::path Read, Write; // absolute and normal; empty: no overlay
};

TOverlay &Overlay()
{
    static TOverlay overlay;
    return overlay;
}

fs::path Normal(const std::string &Path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(Path), ec);
    return (ec ? fs::path(Path) : p).lexically_normal();
}

// Path's place under the write folder; empty when it is not under the read folder.
fs::path Mapped(const std::string &Path)
{
    const TOverlay &o = Overlay();
    if (o.Read.empty() || Path.empty())
        return {};
    const fs::path relative = Normal(Path).lexically_relative(o.Read);
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return {};
    return o.Write / relative;
}

} // namespace

void SetWriteOverlay(const std::string &ReadFolder, const std::string &WriteFolder)
{
    TOverlay &o = Overlay();
    if (ReadFolder.empty() || WriteFolder.empty()) {
        o = {};
        return;
    }
    o.Read = Normal(ReadFolder + "/");
    o.Write = Normal(WriteFolder + "/");
    // "dir/" normalises to "dir/": the relative path of its files is taken
    // against the folder itself.
    o.Read = o.Read.parent_path();
    o.Write = o.Write.parent_path();
}

std::string OverlayWritePath(const std::string &Path)
{
    const fs::path mapped = Mapped(Path);
    if (mapped.empty())
        return Path;
    std::error_code ec;
    fs::create_directories(mapped.parent_path(), ec);
    return mapped.string();
}

std::string OverlayReadPath(const std::string &Path)
{
    const fs::path mapped = Mapped(Path);
    std::error_code ec;
    if (mapped.empty() || !fs::exists(mapped, ec))
        return Path;
    return mapped.string();
}

} // namespace orv
