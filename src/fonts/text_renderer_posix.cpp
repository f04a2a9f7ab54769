// SPDX-License-Identifier: MIT
// The text renderer on Linux: FreeType draws every face, fontconfig chooses it.

#include "fonts/glyph_renderer_freetype.h"
#include "fonts/text_renderer.h"

namespace fonts {

struct TextRenderer::Impl {
    detail::FreeTypeRenderer freetype;
};

// Both engines are FreeType here.
TextRenderer::TextRenderer(int dpi, Engine /*engine*/) : m_impl(std::make_unique<Impl>()) {
    SetDpi(dpi);
}

TextRenderer::~TextRenderer() = default;

detail::GlyphRenderer& TextRenderer::For(const image::TFont& /*font*/) {
    return m_impl->freetype;
}

bool TextRenderer::Supports(Feature feature) {
    return feature == Feature::BitmapStrikes || feature == Feature::DrawsBesideAnother;
}

void TextRenderer::UseOnly(FontFileFaces faces) {
    m_impl->freetype.UseOnly(std::move(faces));
}

bool TextRenderer::DrawsFromFontFiles() const {
    return true;
}

std::string TextRenderer::DrawnBy(const image::TFont& /*font*/) {
    return {};
}

void TextRenderer::DropCachedFaces() {
    m_impl->freetype.DropCachedFaces();
}

} // namespace fonts
