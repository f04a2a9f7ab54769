// SPDX-License-Identifier: MIT
#pragma once

// GDI's glyph renderer on Windows (see TextRenderer): the face is GDI's match for the name, weight and
// slant, GDI makes the synthetic styles, and each glyph is drawn non-antialiased into a one-bit DIB
// section. Internal to src/fonts.

#include "fonts/glyph_renderer.h"

#include <memory>

namespace fonts::detail {

class GdiRenderer final : public GlyphRenderer {
public:
    GdiRenderer();
    ~GdiRenderer() override;

    LostInk Draw(image::TBitmap& bitmap, const image::TFont& font, std::int64_t height, int dpi, int x, int y,
                 char32_t ch) override;
    GlyphBox Measure(const image::TFont& font, std::int64_t height, int dpi, char32_t ch,
                     TextRenderer::InkExtent extent) override;
    bool HasGlyph(const image::TFont& font, std::int64_t height, int dpi, char32_t ch) override;
    std::vector<std::int64_t> BitmapSizes(const image::TFont& font) override;
    std::optional<std::string> FamilyDrawn(const image::TFont& font) override;
    void DropCachedFaces() override;
    std::string Notice(const image::TFont& font, std::int64_t height) override;
    std::string StyleOrigin(const image::TFont& font) override;
    std::string MatchedFile(const image::TFont& font, std::int64_t height) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace fonts::detail
