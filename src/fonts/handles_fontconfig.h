// SPDX-License-Identifier: MIT
#pragma once

// Owners for the objects fontconfig hands out, so that every path out of a function releases them, and
// family names as fontconfig compares them (system_font_table_fontconfig.cpp). Internal to src/fonts.

#include <fontconfig/fontconfig.h>
#include <memory>
#include <optional>
#include <string>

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

// A family name as fontconfig's matching compares it: case folded, spaces left out.
std::string MatchKey(const FcChar8* name);
// The family name of font that is the one asked for (by its MatchKey), or null.
const FcChar8* FamilyNamed(const FcPattern* font, const std::string& wantedKey);
// The spelling ListFaces gives the family name in (the names compared as its entries are), or nothing
// when the list leaves the name out (a translation of a font's first family name).
std::optional<std::string> ListedSpelling(const FcChar8* name);
// The name the face list shows for name, a family name of font: the list's spelling of it, or, for a name
// the list leaves out (a translation), of the font's first family.
std::string ListedName(const FcPattern* font, const FcChar8* name);

} // namespace fonts::detail
