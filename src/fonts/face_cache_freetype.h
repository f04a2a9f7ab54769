// SPDX-License-Identifier: MIT
#pragma once

// The system's answers (fontconfig's on Linux, GDI's on Windows) and FreeType's faces, kept between
// draws. Internal to src/fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include "fonts/font_file_faces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fonts::detail {

// One opened font file (or one face of a collection) with the metrics the renderer needs, in font units.
struct FaceFile {
    FT_Face face = nullptr;
    std::string path;           // on Windows, for a face GDI gave the bytes of, the face's name
    std::vector<FT_Byte> bytes; // the font file of a face opened from memory; FreeType reads it in place
    std::int64_t unitsPerEm = 0;
    std::int64_t ascent = 0;  // above the baseline
    std::int64_t descent = 0; // below the baseline, positive downward
    std::int64_t underlineTop = 0;
    std::int64_t underlineThickness = 0;
    std::int64_t sizedEm = 0; // the em last set with FT_Set_Pixel_Sizes; 0 when none is
    bool bitmap = false;      // fixed bitmap sizes only, no outlines: the metrics above are not used
    int selectedStrike = -1;  // the strike last chosen with FT_Select_Size; -1 when none is
};

// One fixed size of a bitmap face, with its metrics in pixels: ascent above the baseline, descent below
// it, and the underline's top (rows below the baseline) and thickness.
struct Strike {
    FaceFile* file = nullptr;
    int index = 0; // in the file's available sizes
    std::int64_t pixels = 0;
    std::int64_t ascent = 0;
    std::int64_t descent = 0;
    std::int64_t underlineTop = 1;
    std::int64_t underlineThickness = 1;
};

// The system's answer for one family, weight and slant.
struct FaceChoice {
    FaceFile* file = nullptr; // null: the system offers no face that FreeType can draw
    // A bitmap face (the family asked for has fixed sizes only): its strikes, ascending by pixel
    // height, drawn as they are; file is the first one's. Empty for an outline face.
    std::vector<Strike> strikes;
    // The family asked for as the face list names it, when the face found has that family; "" when
    // another face stands in (or fontconfig was not asked).
    std::string family;
    // Styles made up: an outline face emboldened by em ÷ 24 and slanted by matrix; a strike overstruck
    // one pixel to the right and sheared by kStrikeSlant.
    bool embolden = false;
    bool slanted = false; // whether matrix is to be applied
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    // The face's own style, bold and italic, that made-up ones are drawn from.
    bool baseBold = false;
    bool baseItalic = false;
};

// FreeType's synthetic slant (FT_GlyphSlot_Oblique): x moves right by this much of y, in 16.16.
inline constexpr FT_Fixed kSyntheticSlant = 0x0366A;

// The strikes of a bitmap file with their metrics, as FreeType gives them once a strike is selected,
// added to strikes.
void AddStrikes(FaceFile* file, std::vector<Strike>& strikes);
// Ascending by pixel height, one strike a height: the first file listed keeps it.
void SortStrikes(std::vector<Strike>& strikes);

class FaceCache {
public:
    // Beyond these the cache starts afresh, so that a stream of different names cannot grow it.
    static constexpr std::size_t kMaxChoices = 64;
    static constexpr std::size_t kMaxFiles = 16;

    explicit FaceCache(FT_Library library);
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    // family is a trimmed face name; empty asks the system for its default family.
    const FaceChoice& Find(std::string_view family, bool bold, bool italic);
    // From now on faces come from these alone and the system is not asked (see FontFileFaces).
    void UseOnly(FontFileFaces faces);
    void Clear();
    // Counts the times the cache started afresh: what was kept about its choices and files before
    // belongs to an earlier generation.
    std::uint64_t Generation() const { return m_generation; }

private:
    // The system's match: fontconfig's (face_match_fontconfig.cpp) or GDI's (face_match_gdi.cpp).
    FaceChoice MatchSystem(std::string_view family, bool bold, bool italic);
    // fontconfig's: the family's bitmap face when the family asked for has one and no outlines: a
    // bitmap face is drawn as it is or not at all, never replaced by the closest outline face.
    bool MatchBitmap(std::string_view family, bool bold, bool italic, FaceChoice& choice);
    // The match among the faces UseOnly gave (FontFileFaces::Draw).
    FaceChoice MatchOnly(std::string_view family, bool bold, bool italic);
    // A face of a font file, opened once and kept under its path and index; null when FreeType cannot
    // open it or it is neither scalable nor of strikes alone.
    FaceFile* Open(const std::string& path, int index);
    // The same for a font file held in memory, kept under key; name stands for its path in messages.
    FaceFile* OpenMemory(const std::string& key, std::vector<FT_Byte> bytes, int index,
                         const std::string& name);
    // Keeps face (opened from path, or from file.bytes) under key, with its metrics; null as Open.
    FaceFile* Keep(std::string key, FT_Face face, std::unique_ptr<FaceFile> file);

    FT_Library m_library;
    std::optional<FontFileFaces> m_only;
    std::unordered_map<std::string, FaceChoice> m_choices;
    std::unordered_map<std::string, std::unique_ptr<FaceFile>> m_files;
    std::uint64_t m_generation = 0;
};

} // namespace fonts::detail
