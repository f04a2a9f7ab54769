// SPDX-License-Identifier: MIT
// The parts of the text renderer that do not depend on how glyphs are drawn: sizes, the resolution, face
// names and the sum of lost ink, shared by the FreeType renderer and the GDI one.

#include "base/utf.h"
#include "fonts/glyph_renderer.h"
#include "fonts/int128.h"
#include "fonts/text_renderer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace fonts {

using detail::RoundDiv;
using detail::Wide;

std::int64_t HeightForSize(std::int64_t points, int dpi) {
    // The product is taken in 128 bits, so no 64-bit size can overflow it, and the sign is turned
    // before the result is narrowed. A positive size therefore gives a negative height (an em), a
    // negative size a positive one (a cell).
    return detail::Saturate64(-RoundDiv(Wide{points} * dpi, 72));
}

std::int64_t StrikePixelsForSize(std::int64_t points, int dpi) {
    std::int64_t height = HeightForSize(points, dpi);
    // A size rounds to zero when |points × dpi| is below 36, not only when it is 0. The default of
    // 8 points gives 11 pixels at 96 dpi.
    if (height == 0) {
        height = HeightForSize(TextRenderer::kDefaultPoints, dpi);
    }
    // The lowest 64-bit value, where HeightForSize saturates, has no positive counterpart:
    // negating it below would overflow.
    if (height == std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // At 4 dpi or less even the default size rounds to 0, hence the floor of one pixel.
    return std::max<std::int64_t>(height < 0 ? -height : height, 1);
}

std::string MadeUpStyleText(image::TFontStyles made, image::TFontStyles from, image::TFontStyles asked,
                            const std::string& what) {
    // Other style bits, such as underline, are dropped so that the comparison of made with asked
    // at the end sees bold and italic alone.
    made &= image::fsBold | image::fsItalic;
    asked &= image::fsBold | image::fsItalic;
    if (made == 0) {
        return {};
    }
    const auto words = [](image::TFontStyles style) {
        const bool bold = (style & image::fsBold) != 0;
        const bool italic = (style & image::fsItalic) != 0;
        return std::string(bold && italic ? "bold italic" : bold ? "bold" : italic ? "italic" : "regular");
    };
    const std::string source = "drawn from the " + words(from) + " " + what;
    // With bold and italic asked, italic made up and a bold face, the two differ and the text is
    // "italic drawn from the bold face".
    return made == asked ? source : words(made) + " " + source;
}

int TextRenderer::Dpi() const {
    return m_dpi;
}

void TextRenderer::SetDpi(int dpi) {
    // Only the number is stored. Heights are worked out from it at each call, so the next drawing
    // already uses it.
    m_dpi = dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
}

std::int64_t TextRenderer::HeightFor(std::int32_t points) const {
    const std::int64_t height = HeightForSize(points, m_dpi);
    if (height != 0) {
        return height;
    }
    const std::int64_t defaultHeight = HeightForSize(kDefaultPoints, m_dpi);
    // The fallback is negative because it asks for an em of one pixel; a positive 1 would ask for
    // a cell.
    return defaultHeight != 0 ? defaultHeight : -1;
}

std::string TrimFaceName(std::string_view name) {
    std::string trimmed;
    int characters = 0;
    // The limit counts characters, not bytes: i moves on by a whole sequence in the body, so the
    // cut never splits one.
    for (std::size_t i = 0; i < name.size() && name[i] != '\0' && characters < kMaxFaceNameChars;
         ++characters) {
        const std::optional<base::Utf8Character> one = base::DecodeUtf8At(name, i);
        if (!one) {
            trimmed += "\xEF\xBF\xBD";
            ++i;
        } else {
            trimmed.append(name.substr(i, one->length));
            i += one->length;
        }
    }
    return trimmed;
}

std::uint64_t LostInk::Total() const {
    std::uint64_t total = 0;
    for (const std::uint64_t side : {left, top, right, bottom}) {
        // Comparing with the room left, rather than adding first, keeps the unsigned sum from
        // wrapping round to a small total.
        total = side > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + side;
    }
    return total;
}

bool LostInk::TotalBeyond() const {
    if (beyond != 0) {
        return true;
    }
    // Four 64-bit counts cannot overflow 128 bits, so this sum is the true one even where Total()
    // stops at its limit.
    const Wide sum = Wide{left} + top + right + bottom;
    return sum > detail::BeyondLimit(estimated);
}

// What does not depend on the system: each call goes to the renderer that draws the font.

LostInk TextRenderer::DrawCharacter(image::TCanvas& canvas, int x, int y, char32_t ch) {
    const image::TFont& font = canvas.Font();
    // The height is resolved here, default size included, so the renderer receives a height that
    // is never 0.
    return For(font).Draw(canvas.Bitmap(), font, HeightFor(font.Size), m_dpi, x, y, ch);
}

GlyphBox TextRenderer::Measure(const image::TFont& font, char32_t ch, InkExtent extent) {
    return For(font).Measure(font, HeightFor(font.Size), m_dpi, ch, extent);
}

bool TextRenderer::HasGlyph(const image::TFont& font, char32_t ch) {
    return For(font).HasGlyph(font, HeightFor(font.Size), m_dpi, ch);
}

std::vector<std::int64_t> TextRenderer::BitmapSizes(const image::TFont& font) {
    return For(font).BitmapSizes(font);
}

std::optional<std::string> TextRenderer::FamilyDrawn(const image::TFont& font) {
    return For(font).FamilyDrawn(font);
}

std::string TextRenderer::Notice(const image::TFont& font) {
    return For(font).Notice(font, HeightFor(font.Size));
}

std::string TextRenderer::StyleOrigin(const image::TFont& font) {
    return For(font).StyleOrigin(font);
}

std::string TextRenderer::MatchedFile(const image::TFont& font) {
    return For(font).MatchedFile(font, HeightFor(font.Size));
}

} // namespace fonts
