// SPDX-License-Identifier: MIT
#pragma once

// One way of drawing glyphs behind TextRenderer: FreeType's (glyph_renderer_freetype.cpp, on every
// system) or GDI's (glyph_renderer_gdi.cpp, on Windows). TextRenderer keeps the contract's parts that
// do not depend on how a glyph is drawn (the dpi, the height a size asks for) and hands each call to the
// one that draws the font. Internal to src/fonts.

#include "fonts/text_renderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fonts::detail {

// What a renderer is asked: as TextRenderer's members of the same names, with height the pixel height
// TextRenderer::HeightFor gives for font.Size and dpi the renderer's.
class GlyphRenderer {
public:
    GlyphRenderer() = default;
    virtual ~GlyphRenderer() = default;
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    virtual LostInk Draw(image::TBitmap& bitmap, const image::TFont& font, std::int64_t height, int dpi,
                         int x, int y, char32_t ch) = 0;
    virtual GlyphBox Measure(const image::TFont& font, std::int64_t height, int dpi, char32_t ch,
                             TextRenderer::InkExtent extent) = 0;
    virtual bool HasGlyph(const image::TFont& font, std::int64_t height, int dpi, char32_t ch) = 0;
    virtual std::vector<std::int64_t> BitmapSizes(const image::TFont& font) = 0;
    virtual std::optional<std::string> FamilyDrawn(const image::TFont& font) = 0;
    virtual void DropCachedFaces() = 0;
    virtual std::string Notice(const image::TFont& font, std::int64_t height) = 0;
    virtual std::string StyleOrigin(const image::TFont& font) = 0;
    virtual std::string MatchedFile(const image::TFont& font, std::int64_t height) = 0;
};

} // namespace fonts::detail
