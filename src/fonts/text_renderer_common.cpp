// The parts of the text renderer that do not depend on how glyphs are drawn: sizes, the resolution, face
// names and the sum of lost ink, shared by the FreeType renderer and the GDI one.

#include "text_renderer.h"
#include "wide.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace fonts {

using detail::RoundDiv;
using detail::Wide;

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(at(i + k))) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::int64_t HeightForSize(std::int64_t points, int dpi) {
    return detail::Saturate64(-RoundDiv(Wide{points} * dpi, 72));
}

std::int64_t StrikePixelsForSize(std::int64_t points, int dpi) {
    std::int64_t height = HeightForSize(points, dpi);
    if (height == 0) {
        height = HeightForSize(TextRenderer::kDefaultPoints, dpi);
    }
    if (height == std::numeric_limits<std::int64_t>::min()) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::max<std::int64_t>(height < 0 ? -height : height, 1);
}

int TextRenderer::Dpi() const {
    return m_dpi;
}

void TextRenderer::SetDpi(int dpi) {
    m_dpi = dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
}

std::int64_t TextRenderer::HeightFor(std::int32_t points) const {
    const std::int64_t height = HeightForSize(points, m_dpi);
    if (height != 0) {
        return height;
    }
    const std::int64_t defaultHeight = HeightForSize(kDefaultPoints, m_dpi);
    return defaultHeight != 0 ? defaultHeight : -1;
}

std::string TrimFaceName(std::string_view name) {
    std::string trimmed;
    int characters = 0;
    for (std::size_t i = 0; i < name.size() && name[i] != '\0' && characters < kMaxFaceNameChars;
         ++characters) {
        const std::size_t length = SequenceLength(name, i);
        if (length == 0) {
            trimmed += "\xEF\xBF\xBD";
            ++i;
        } else {
            trimmed.append(name.substr(i, length));
            i += length;
        }
    }
    return trimmed;
}

std::uint64_t TLostInk::Total() const {
    std::uint64_t total = 0;
    for (const std::uint64_t side : {left, top, right, bottom}) {
        total = side > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + side;
    }
    return total;
}

bool TLostInk::TotalBeyond() const {
    if (beyond != 0) {
        return true;
    }
    const Wide sum = Wide{left} + top + right + bottom;
    return sum > detail::BeyondLimit(estimated);
}

} // namespace fonts
