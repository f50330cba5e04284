// The toolkit's code-page converters as a module of their own, for programs
// that convert seldom (ncrun reads settings and programs as bytes): they
// load it, and the toolkit with it, only when a conversion is asked for
// (platform/CodePageOnDemand.cpp).

#include "platform/CodePage.h"

#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

ORV_EXPORT bool OrvCodePageAvailable(int CodePage) { return orv::CodePageAvailable(CodePage); }

ORV_EXPORT bool OrvDecodeCodePage(int CodePage, const char *Bytes, size_t Size,
                                  std::u16string *Text)
{
    return orv::DecodeCodePage(CodePage, std::string_view(Bytes, Size), *Text);
}

ORV_EXPORT bool OrvEncodeCodePage(int CodePage, const char16_t *Text, size_t Size,
                                  std::string *Bytes)
{
    return orv::EncodeCodePage(CodePage, std::u16string_view(Text, Size), *Bytes);
}
