// SPDX-License-Identifier: MIT
#pragma once

// The hinted glyphs the renderer drew, kept between draws. Internal to src/fonts.

#include "fonts/face_cache_freetype.h"
#include "fonts/int128.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace fonts::detail {

// A hinted glyph as it is drawn (emboldened and slanted as its face choice asks), kept so that drawing
// it again skips loading and hinting, which take a good part of a small glyph's time.
struct HintedGlyph {
    FT_Library library = nullptr;
    FT_Outline outline{};
    Wide advance = 0;

    HintedGlyph() = default;
    HintedGlyph(const HintedGlyph&) = delete;
    HintedGlyph& operator=(const HintedGlyph&) = delete;
    ~HintedGlyph() {
        if (library != nullptr) {
            FT_Outline_Done(library, &outline);
        }
    }
};

struct HintedKey {
    const FaceChoice* choice;
    std::int64_t em;
    FT_UInt index;
    bool operator==(const HintedKey&) const = default;
};

struct HintedKeyHash {
    std::size_t operator()(const HintedKey& key) const {
        const std::size_t choice = std::hash<const void*>()(key.choice);
        return choice ^ (std::hash<std::int64_t>()(key.em) * 31 + key.index) * 0x9E3779B97F4A7C15u;
    }
};

// Hinted glyphs drawn before, valid for one generation of the face cache (whose choices they point at);
// at most kMaxGlyphs, then it starts afresh.
class HintedGlyphCache {
public:
    static constexpr std::size_t kMaxGlyphs = 512;

    explicit HintedGlyphCache(FT_Library library) : m_library(library) {}

    // The hinted glyph index at em (at most TextRenderer::kMaxHintedEm) as choice draws it; null when
    // FreeType cannot load it as an outline. generation is the face cache's: the glyphs kept for an
    // earlier one are dropped, their choices gone.
    const HintedGlyph* Find(const FaceChoice& choice, Wide em, FT_UInt index, std::uint64_t generation);
    void Clear() { m_glyphs.clear(); }

private:
    FT_Library m_library;
    std::unordered_map<HintedKey, HintedGlyph, HintedKeyHash> m_glyphs;
    std::uint64_t m_generation = 0;
};

} // namespace fonts::detail
