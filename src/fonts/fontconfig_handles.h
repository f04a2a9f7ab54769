#pragma once

// Owners for the objects fontconfig hands out, so that every path out of a function releases them.
// Internal to src/fonts.

#include <fontconfig/fontconfig.h>
#include <memory>

namespace fonts::detail {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct StringDeleter {
    void operator()(FcChar8* s) const { FcStrFree(s); }
};

using PatternHandle = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSetHandle = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetHandle = std::unique_ptr<FcFontSet, FontSetDeleter>;
using StringHandle = std::unique_ptr<FcChar8, StringDeleter>;

} // namespace fonts::detail
