// The code-page conversions of platform/CodePage.h from the converters'
// module (platform/CodePageModule.cpp), loaded at the first conversion:
// the module beside the program, else the one where the build put it. A
// program that never converts never loads the toolkit. Without the module
// every code page reads as unavailable and converts nothing.

#include "platform/CodePage.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#ifndef ORV_CODEPAGE_MODULE
#define ORV_CODEPAGE_MODULE "libOrvCodePage.so"
#endif

namespace orv {

namespace {

struct TConverters {
    bool (*Available)(int) = nullptr;
    bool (*Decode)(int, const char *, size_t, std::u16string *) = nullptr;
    bool (*Encode)(int, const char16_t *, size_t, std::string *) = nullptr;
};

void *OpenModule()
{
    std::error_code ec;
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() /
        std::filesystem::path(ORV_CODEPAGE_MODULE).filename();
    void *module = ec ? nullptr : ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module ? module : ::dlopen(ORV_CODEPAGE_MODULE, RTLD_NOW | RTLD_LOCAL);
}

const TConverters &Converters()
{
    static TConverters converters;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void *module = OpenModule();
        if (!module)
            return;
        TConverters found;
        found.Available = reinterpret_cast<decltype(found.Available)>(
            ::dlsym(module, "OrvCodePageAvailable"));
        found.Decode =
            reinterpret_cast<decltype(found.Decode)>(::dlsym(module, "OrvDecodeCodePage"));
        found.Encode =
            reinterpret_cast<decltype(found.Encode)>(::dlsym(module, "OrvEncodeCodePage"));
        if (found.Available && found.Decode && found.Encode)
            converters = found;
    });
    return converters;
}

} // namespace

bool CodePageAvailable(int CodePage)
{
    const TConverters &c = Converters();
    return c.Available && c.Available(CodePage);
}

bool DecodeCodePage(int CodePage, std::string_view Bytes, std::u16string &Text)
{
    Text.clear();
    const TConverters &c = Converters();
    return c.Decode && c.Decode(CodePage, Bytes.data(), Bytes.size(), &Text);
}

bool EncodeCodePage(int CodePage, std::u16string_view Text, std::string &Bytes)
{
    Bytes.clear();
    const TConverters &c = Converters();
    return c.Encode && c.Encode(CodePage, Text.data(), Text.size(), &Bytes);
}

} // namespace orv
