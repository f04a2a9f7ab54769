// SPDX-License-Identifier: MIT
// The text renderer on Windows: FreeType draws every face whose bytes it has (the run's font files, or
// what GDI gives for a face it finds by name: face_match_gdi.cpp), so that the pixels are those of
// Linux; GDI draws the rest, and everything with Engine::System.

#include "fonts/glyph_renderer_freetype.h"
#include "fonts/glyph_renderer_gdi.h"
#include "fonts/text_renderer.h"

namespace fonts {

struct TextRenderer::Impl {
    std::unique_ptr<detail::FreeTypeRenderer> freetype; // none with Engine::System
    std::unique_ptr<detail::GdiRenderer> gdi;           // made when first needed
    bool only = false;                                  // UseOnly was given faces

    detail::GdiRenderer& Gdi() {
        if (!gdi) {
            gdi = std::make_unique<detail::GdiRenderer>();
        }
        return *gdi;
    }
};

TextRenderer::TextRenderer(int dpi, Engine engine) : m_impl(std::make_unique<Impl>()) {
    if (engine == Engine::FreeType) {
        m_impl->freetype = std::make_unique<detail::FreeTypeRenderer>();
    }
    SetDpi(dpi);
}

TextRenderer::~TextRenderer() = default;

detail::GlyphRenderer& TextRenderer::For(const image::TFont& font) {
    // The run's files draw all or nothing; otherwise GDI draws what FreeType is not given the bytes of.
    if (m_impl->freetype && (m_impl->only || m_impl->freetype->Finds(font))) {
        return *m_impl->freetype;
    }
    return m_impl->Gdi();
}

bool TextRenderer::Supports(Feature feature) {
    return feature == Feature::DrawsBesideAnother;
}

void TextRenderer::UseOnly(FontFileFaces faces) {
    if (m_impl->freetype) {
        m_impl->freetype->UseOnly(std::move(faces));
        m_impl->only = true;
    }
}

bool TextRenderer::DrawsFromFontFiles() const {
    return m_impl->freetype != nullptr;
}

std::string TextRenderer::DrawnBy(const image::TFont& font) {
    return &For(font) == m_impl->gdi.get() ? "GDI" : "";
}

void TextRenderer::DropCachedFaces() {
    if (m_impl->freetype) {
        m_impl->freetype->DropCachedFaces();
    }
    if (m_impl->gdi) {
        m_impl->gdi->DropCachedFaces();
    }
}

} // namespace fonts
