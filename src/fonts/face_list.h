#pragma once

#include <string>
#include <vector>

namespace fonts {

// How a face is stored, for the picker's marks.
enum class TFaceKind {
    Outline, // TrueType or CFF (OpenType) outlines
    Bitmap,  // bitmaps only: PCF, BDF, sfnt files with bitmap strikes and no outlines
    Other,   // neither, such as Type 1
};

struct TFaceEntry {
    std::string name; // a family name as fontconfig gives it (UTF-8)
    TFaceKind kind;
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
std::vector<TFaceEntry> ListFaces();

} // namespace fonts
