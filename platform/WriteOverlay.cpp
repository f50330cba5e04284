#include "platform/WriteOverlay.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace orv {

namespace {

namespace fs = std::filesystem;

struct TOverlay {
    fs::path Read, Write; // absolute and normal; empty: no overlay
    // The files of the write folder that saves have been given: only those
    // can be there (the folder is the run's own), so a read of any other
    // file goes to the read folder without looking (settings are read a few
    // hundred times in a run).
    std::mutex SavedMutex;
    std::set<std::string> Saved;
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
    {
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        o.Saved.clear();
    }
    if (ReadFolder.empty() || WriteFolder.empty()) {
        o.Read.clear();
        o.Write.clear();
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
    {
        TOverlay &o = Overlay();
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        o.Saved.insert(mapped.string());
    }
    std::error_code ec;
    fs::create_directories(mapped.parent_path(), ec);
    return mapped.string();
}

std::string OverlayReadPath(const std::string &Path)
{
    const fs::path mapped = Mapped(Path);
    if (mapped.empty())
        return Path;
    std::string saved = mapped.string();
    {
        TOverlay &o = Overlay();
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        if (o.Saved.count(saved) == 0)
            return Path;
    }
    // A save that failed before the file was made leaves none.
    std::error_code ec;
    return fs::exists(mapped, ec) ? saved : Path;
}

} // namespace orv
