#include "platform/WriteOverlay.h"

#include <filesystem>
#include <map>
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
    // Mapped of an absolute path, as it was worked out the first time (the
    // same files are read over and over; a relative path depends on the
    // current folder and is worked out each time). Guarded by SavedMutex.
    std::map<std::string, std::string, std::less<>> MappedOnce;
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
std::string WorkOutMapped(const TOverlay &O, const std::string &Path)
{
    const fs::path relative = Normal(Path).lexically_relative(O.Read);
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return {};
    return (O.Write / relative).string();
}

std::string Mapped(const std::string &Path)
{
    TOverlay &o = Overlay();
    if (o.Read.empty() || Path.empty())
        return {};
    if (Path.front() != '/')
        return WorkOutMapped(o, Path);
    std::lock_guard<std::mutex> lock(o.SavedMutex);
    auto known = o.MappedOnce.find(Path);
    if (known == o.MappedOnce.end())
        known = o.MappedOnce.emplace(Path, WorkOutMapped(o, Path)).first;
    return known->second;
}

} // namespace

void SetWriteOverlay(const std::string &ReadFolder, const std::string &WriteFolder)
{
    TOverlay &o = Overlay();
    {
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        o.Saved.clear();
        o.MappedOnce.clear();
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
    std::string mapped = Mapped(Path);
    if (mapped.empty())
        return Path;
    {
        TOverlay &o = Overlay();
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        o.Saved.insert(mapped);
    }
    std::error_code ec;
    fs::create_directories(fs::path(mapped).parent_path(), ec);
    return mapped;
}

std::string OverlayReadPath(const std::string &Path)
{
    std::string saved = Mapped(Path);
    if (saved.empty())
        return Path;
    {
        TOverlay &o = Overlay();
        std::lock_guard<std::mutex> lock(o.SavedMutex);
        if (o.Saved.count(saved) == 0)
            return Path;
    }
    // A save that failed before the file was made leaves none.
    std::error_code ec;
    return fs::exists(fs::path(saved), ec) ? saved : Path;
}

} // namespace orv
