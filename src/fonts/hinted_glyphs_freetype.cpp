// SPDX-License-Identifier: MIT
#include "fonts/hinted_glyphs_freetype.h"

#include <new>

namespace fonts::detail {

// Returns a stored glyph, or loads, styles and stores it, so a hit skips FreeType entirely. A size
// or load failure returns null and stores nothing, so the next call tries again. The returned
// pointer lasts until the map is cleared, which a later call may do.
const HintedGlyph* HintedGlyphCache::Find(const FaceChoice& choice, Wide em, FT_UInt index,
                                          std::uint64_t generation) {
    if (m_generation != generation || m_glyphs.size() >= kMaxGlyphs) {
        m_glyphs.clear();
        m_generation = generation;
    }
    const HintedKey key{&choice, static_cast<std::int64_t>(em), index};
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end()) {
        return &found->second;
    }
    FaceFile& file = *choice.file;
    FT_Face face = file.face;
    if (file.sizedEm != em) {
        // Zero marks the size as unknown, so after a failure the next call sets it again.
        file.sizedEm = 0;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
            return nullptr;
        }
        file.sizedEm = static_cast<std::int64_t>(em);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return nullptr;
    }
    FT_Outline& outline = face->glyph->outline;
    // FreeType's synthetic bold: the outline grows by em ÷ 24, and so does the advance.
    const FT_Pos strength = choice.embolden ? static_cast<FT_Pos>(em * 64 / 24) : 0;
    if (strength != 0) {
        FT_Outline_EmboldenXY(&outline, strength, strength);
    }
    if (choice.slanted) {
        FT_Outline_Transform(&outline, &choice.matrix);
    }
    // The next load into this face overwrites the slot's outline, so the cache keeps its own copy.
    FT_Outline copy{};
    if (FT_Outline_New(m_library, static_cast<FT_UInt>(outline.n_points), outline.n_contours, &copy) != 0) {
        throw std::bad_alloc();
    }
    FT_Outline_Copy(&outline, &copy);
    HintedGlyph& glyph = m_glyphs[key];
    glyph.library = m_library;
    glyph.outline = copy;
    // Both terms are 26.6: at em 48 bold adds 128, so 610 becomes 738, rounded to 12 pixels.
    glyph.advance = RoundDiv(Wide{face->glyph->metrics.horiAdvance} + strength, 64);
    return &glyph;
}

} // namespace fonts::detail
