// SPDX-License-Identifier: MIT
// The parts of the renderer both backends share: sizes, face names, the resolution and the sum of lost ink.

#include "fonts/text_renderer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace fonts {
namespace {

TEST(HeightForSize, RoundsHalvesAwayFromZeroOverTheWholeRange) {
    struct Case {
        std::int64_t points;
        int dpi;
        std::int64_t height;
    };
    const Case cases[] = {
        {16, 96, -21},
        {20, 96, -27},
        {24, 96, -32},
        {16, 120, -27},
        {-16, 96, 21},
        {0, 96, 0},
        {1, 96, -1},
        {8, 96, -11}, // 10.67
        {3, 12, -1},
        {-3, 12, 1},
        {9, 12, -2},
        {-9, 12, 2}, // exact halves
        {1, 35, 0},
        {1, 36, -1},
        {-1, 36, 1},                                    // below and at one half
        {2147483647, 96, -2863311529},                  // 2863311529.33
        {-2147483648LL, 96, 2863311531},                // 2863311530.67
        {2147483648LL, 2147483647, -64051194670554226}, // 64051194670554225.78
        {-2147483648LL, 2147483647, 64051194670554226},
        {std::numeric_limits<std::int64_t>::max(), 96, std::numeric_limits<std::int64_t>::min()},
        {std::numeric_limits<std::int64_t>::min(), 96, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeightForSize(c.points, c.dpi), c.height) << c.points << " points at " << c.dpi << " dpi";
    }
}

TEST(TrimFaceName, KeepsThirtyOneCharactersUpToTheFirstNul) {
    const std::string cyrillic40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) {
            s += "\xD0\x96"; // Ж
        }
        return s;
    }();
    struct Case {
        std::string name;
        std::string trimmed;
    };
    const Case cases[] = {
        {"", ""},
        {"Arial", "Arial"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(32, 'a'), std::string(31, 'a')},
        {cyrillic40, cyrillic40.substr(0, 62)}, // characters, not bytes
        {std::string("Ari\0al", 6), "Ari"},     // a C string ends at NUL
        {"A\xFF"
         "B",
         "A\xEF\xBF\xBD"
         "B"}, // a stray byte becomes U+FFFD
        {std::string(30, 'a') + "\xE2\x82", std::string(30, 'a') + "\xEF\xBF\xBD"}, // cut sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimFaceName(c.name), c.trimmed) << c.name;
    }
}

TEST(TextRenderer, DpiOutsideItsRangeIsClamped) {
    EXPECT_EQ(TextRenderer().Dpi(), 96);
    EXPECT_EQ(TextRenderer(120).Dpi(), 120);
    EXPECT_EQ(TextRenderer(0).Dpi(), 96);
    EXPECT_EQ(TextRenderer(-5).Dpi(), 96);
    EXPECT_EQ(TextRenderer(1'000'000).Dpi(), TextRenderer::kMaxDpi);
}

// A total is beyond the limit when its sides add up to more, by more than an estimate's error.
TEST(LostInk, TotalsSaturateAndTellWhetherTheyLieBeyond) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ((LostInk{kMax - 2, 1, 1, 0}.Total()), kMax);
    EXPECT_FALSE((LostInk{kMax - 2, 1, 1, 0}.TotalBeyond()));
    EXPECT_EQ((LostInk{kMax - 2, 1, 1, 1}.Total()), kMax);
    EXPECT_TRUE((LostInk{kMax - 2, 1, 1, 1}.TotalBeyond()));
    EXPECT_FALSE((LostInk{kMax - 2, 1, 1, 1, true}.TotalBeyond()));
    EXPECT_TRUE((LostInk{kMax, kMax / 8, 1, 0, true}.TotalBeyond()));
    EXPECT_EQ((LostInk{1, 2, 3, 4}.Total()), 10u);
}

} // namespace
} // namespace fonts
