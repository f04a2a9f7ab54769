#pragma once

#include "fonts/font_table.h"

#include <string>

namespace fonts {

// The command line's font table: files are added straight to fontconfig's current configuration, the
// one the renderer and the face list use.
//
// Unregister does nothing: fontconfig can add one file but not take one out again (FcConfigAppFontClear
// drops every added file at once), and the command line's registrations last for its whole run anyway.
// There are no windows to notify, so both notices do nothing; whoever registers files before drawing
// creates the renderer afterwards (or drops its cached faces).
class FontconfigFontTable : public FontTable {
public:
    void Register(const std::string& path) override;
    void Unregister(const std::string& path) override;
    void SendFontChange() override;
    void PostFontChange() override;
};

// Whether path can be registered to some effect, and the family of its first face. Throws "Cannot open
// file %s" when it is missing, not a regular file or not readable, and "Not a font file: %s" when
// fontconfig finds no face in it.
std::string CheckFontFile(const std::string& path);

// Whether the face fontconfig's current configuration matches for the family name has that family,
// compared as fontconfig's matching compares families (without regard to case or blanks), and if not,
// the family it matched instead: the one the renderer would draw in its place.
struct TFaceLookup {
    bool found = false;
    std::string closest; // when not found: fontconfig's substitute ("" when there is none at all)
};
TFaceLookup LookUpFace(const std::string& family);

inline constexpr const char* kNotAFontFile = "Not a font file: ";

} // namespace fonts
