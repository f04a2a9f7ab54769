// SPDX-License-Identifier: MIT
#pragma once

// FreeType's glyph renderer, the one every build draws with: on Linux for every face, on Windows for
// every face whose font bytes it can read (the run's font files, or the bytes GDI gives for a face it
// finds by name). Internal to src/fonts.

#include "fonts/font_file_faces.h"
#include "fonts/glyph_renderer.h"

#include <memory>

namespace fonts::detail {

class FreeTypeRenderer final : public GlyphRenderer {
public:
    FreeTypeRenderer();
    ~FreeTypeRenderer() override;

    // Whether it has a face to draw font with: the system's match gives one that FreeType can draw, or
    // after UseOnly the run's files hold one.
    bool Finds(const image::TFont& font);
    // As TextRenderer::UseOnly.
    void UseOnly(FontFileFaces faces);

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
