// SPDX-License-Identifier: MIT
#pragma once

// The face the glyph tests pin pixels and bytes to: DejaVu Sans from Debian's fonts-dejavu-core
// (scripts/install-deps installs it), found by its family name.

#include "fonts/text_renderer.h"
#include "image/bitmap.h"

#include <gtest/gtest.h>

namespace test_support {

inline constexpr const char* kPinnedFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kPinnedFamily = "DejaVu Sans";

// Fails (fatally, for the caller to return on, as SetUp's caller does) unless the renderer draws the
// pinned family from the pinned file: pinned pictures of another face would fail for the wrong reason.
inline void AssertPinnedFace(fonts::TextRenderer& renderer) {
    image::TFont font;
    font.Name = kPinnedFamily;
    ASSERT_EQ(renderer.MatchedFile(font), kPinnedFile) << "install fonts-dejavu-core (scripts/install-deps)";
}

} // namespace test_support
