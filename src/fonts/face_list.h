// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace fonts {

// How a face is stored, for the picker's marks.
enum class FaceKind {
    Outline, // TrueType or CFF (OpenType) outlines
    Bitmap,  // bitmaps only: PCF, BDF, sfnt files with bitmap strikes and no outlines
    Other,   // neither, such as Type 1
};

struct FaceEntry {
    std::string name; // a family name as fontconfig gives it (UTF-8)
    FaceKind kind;
    bool symbol; // drawn through a Microsoft symbol character map, so its letters are not letters
    // The face has every character of its name, so the name can be shown in the face itself; a dingbat
    // face without letters (which fontconfig does not count as a symbol face) has not.
    bool drawsOwnName = true;
};

// The font families of fontconfig's current configuration, the one the renderer matches faces in,
// fonts registered for the run included. Built anew on every call: nothing is kept that could hide a
// font registered since.
//
// - Each family name is listed once. A font with several family names contributes the first one
//   fontconfig gives and every further one in the same language: a face's typographic family and its
//   own narrower family ("DejaVu Sans" and "DejaVu Sans Condensed") are both listed, since asking for
//   either draws something different, while the translations of the name are not. Empty names are
//   left out; any other name is listed as it is, "/" and control characters included.
// - Names are compared without regard to case by fontconfig's Unicode case folding ("Straße" and
//   "STRASSE" are one name), which does not depend on the locale. Where one name is spelt in several
//   ways, the spelling first in byte order is listed.
// - The list is sorted by the folded names in byte order, which for UTF-8 is code point order.
// - A family's kind is Outline if any of its fonts has TrueType or CFF outlines, else Other if any
//   is neither outline nor bitmap, else Bitmap. It is a symbol family if any of its fonts is one
//   (fontconfig's symbol property: the font has a Microsoft symbol character map). It draws its own
//   name if every one of its fonts has every character of the name (fontconfig's character set).
//
// On Windows the families are GDI's (EnumFontFamiliesExW, fonts registered for the run included), in
// the same order: names folded by the system's case mapping, a family's kind from its font type
// (TrueType or OpenType outlines, raster, other), symbol for the symbol character set, and whether it
// draws its own name from its glyph indices. GDI's vertical-writing families ("@" and the name of a face
// with East Asian code pages, drawing its glyphs turned 90°) are left out.
std::vector<FaceEntry> ListFaces();

namespace detail {

// One family name as the system lists it (once per font, or per character set), before the names of
// one family are merged.
struct ListedFamily {
    std::string key; // the name folded to lower case
    std::string name;
    FaceKind kind;
    bool symbol;
    bool drawsName = true;
};

// The list in the picker's order: the names sorted by key, each run of equal keys one entry under the
// spelling first in byte order, of the best kind any of them has (outline, other, bitmap), a symbol face
// if any is one, drawing its own name only if all do.
std::vector<FaceEntry> MergeFamilies(std::vector<ListedFamily> listed);

} // namespace detail

// Whether path can be registered to some effect, and the family of its first face. Throws "Cannot open
// file %s" when it is missing, not a regular file or not readable, and "Not a font file: %s" when
// fontconfig finds no face in it. (On Windows: when GDI cannot add it, nor the copy SystemFontTable adds
// for a family that begins with "."; the family is the one GDI knows the first face by, its name table's
// family, name ID 1, "" when the file has no name table.)
std::string CheckFontFile(const std::string& path);

// Whether the face fontconfig's current configuration matches for the family name has that family,
// compared as fontconfig's matching compares families (without regard to case or blanks), and if not,
// the family it matched instead: the one the renderer would draw in its place. (On Windows: whether GDI
// enumerates a family of that name, compared as GDI compares them, and if not the face GDI maps it to.)
// When found, family is the family's own name as ListFaces lists it ("DejaVu Sans" for "dejavusans"):
// what the files and headers of a run are named by.
struct FaceLookup {
    bool found = false;
    std::string closest; // when not found: fontconfig's substitute ("" when there is none at all)
    std::string family;  // when found: the listed name
};
FaceLookup LookUpFace(const std::string& family);

inline constexpr const char* kNotAFontFile = "Not a font file: ";

} // namespace fonts
