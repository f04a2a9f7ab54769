// SPDX-License-Identifier: MIT
// The picture steps against values worked out by hand from their definitions (steps.h).

#include "pictures/steps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pictures {
namespace {

using image::TBitmap;
using image::TColor;
using image::TPixelFormat;

TBitmap Bitmap24(int width, int height, const std::vector<TColor>& colours) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int at = y * width + x;
            bitmap.SetPixel(x, y, colours[static_cast<std::size_t>(at)]);
        }
    }
    return bitmap;
}

TBitmap GreyBitmap(int width, int height, const std::vector<int>& values) {
    std::vector<TColor> colours;
    for (const int v : values) {
        const auto c = static_cast<std::uint8_t>(v);
        colours.push_back(image::RGB(c, c, c));
    }
    return Bitmap24(width, height, colours);
}

GreyLevels Levels(int width, int height, const std::vector<int>& values) {
    GreyLevels grey{width, height, {}};
    for (const int v : values) {
        grey.values.push_back(static_cast<std::uint8_t>(v));
    }
    return grey;
}

GreyLevels Flat(int width, int height, int value) {
    return Levels(width, height, std::vector<int>(static_cast<std::size_t>(width * height), value));
}

// A one-bit bitmap drawn as rows of '#' (ink) and '.' (white).
std::vector<std::string> Rows(const TBitmap& bitmap) {
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            row += bitmap.Pixel(x, y) == image::kBlack ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TBitmap OneBit(const std::vector<std::string>& rows) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf1bit);
    bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            bitmap.SetPixel(x, y,
                            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'
                                ? image::kBlack
                                : image::kWhite);
        }
    }
    return bitmap;
}

// Pictures whose pixels are told apart by letter: a … f a 3 × 2 pattern with no symmetry, '.' the
// white background, so a placement, a turn or a mirror reads as text.
constexpr TColor kLetterColours[] = {0x100000, 0x002000, 0x000030, 0x404000, 0x005050, 0x600060};

TColor LetterColour(char letter) {
    return letter == '.' ? image::kWhite : kLetterColours[letter - 'a'];
}

TBitmap Letters(const std::vector<std::string>& rows) {
    std::vector<TColor> colours;
    for (const std::string& row : rows) {
        for (const char letter : row) {
            colours.push_back(LetterColour(letter));
        }
    }
    return Bitmap24(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), colours);
}

std::vector<std::string> LettersOf(const TBitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor colour = bitmap.Pixel(x, y);
            char letter = '?';
            for (const char candidate : std::string(".abcdef")) {
                if (LetterColour(candidate) == colour) {
                    letter = candidate;
                }
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::string> kPattern{"abc", "def"};

double InkShare(const TBitmap& bitmap) {
    int ink = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            ink += bitmap.Pixel(x, y) == image::kBlack ? 1 : 0;
        }
    }
    return static_cast<double>(ink) / (bitmap.Width() * bitmap.Height());
}

// The sRGB curve undone, as its definition states it.
double LinearLight(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// --- ComposeOver ---------------------------------------------------------------------------------------

TEST(ComposeOver, StraightAlphaOverEitherBackgroundRoundedToNearest) {
    struct Case {
        const char* name;
        Rgba pixel;
        Background background;
        TColor expected;
    };
    // Each channel (c · a + bg · (255 − a)) / 255 to the nearest.
    const Case cases[] = {
        {"opaque keeps its colour", {10, 20, 30, 255}, Background::White, image::RGB(10, 20, 30)},
        {"transparent over white", {10, 20, 30, 0}, Background::White, image::kWhite},
        {"transparent over black", {10, 20, 30, 0}, Background::Black, image::kBlack},
        // r: (200·128 + 255·127) / 255 = 227.39; g: 255·127 / 255 = 127; b: (100·128 + 32385) / 255 = 177.2
        {"half over white", {200, 0, 100, 128}, Background::White, image::RGB(227, 127, 177)},
        // r: 25600 / 255 = 100.39; b: 12800 / 255 = 50.2; 1·128 / 255 = 0.502 rounds up, not down to 0
        {"half over black", {200, 1, 100, 128}, Background::Black, image::RGB(100, 1, 50)},
        {"just over half rounds up", {1, 1, 1, 128}, Background::Black, image::RGB(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Beside an opaque pixel, so that a mix-up of pixels or rows shows.
        const Picture picture{2, 1, {c.pixel, {1, 2, 3, 255}}};
        const TBitmap bitmap = ComposeOver(picture, c.background);
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.Pixel(0, 0), c.expected);
        EXPECT_EQ(bitmap.Pixel(1, 0), image::RGB(1, 2, 3));
    }
}

// --- Scale ---------------------------------------------------------------------------------------------

TEST(Scale, ShrinksACheckerboardToItsMeanGrey) {
    const TBitmap checkerboard =
        GreyBitmap(4, 4, {0, 255, 0, 255, 255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 255, 0});
    const TBitmap scaled = Scale(checkerboard, 2, 2, ScaleMode::Stretch, Align::Centre, image::kWhite);
    ASSERT_EQ(scaled.Width(), 2);
    ASSERT_EQ(scaled.Height(), 2);
    // Two black and two white source pixels each: 127.5, halves up. Nearest neighbour would give 0 or 255.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(scaled.Pixel(x, y), image::RGB(128, 128, 128)) << x << "," << y;
        }
    }
}

TEST(Scale, ShrinksByExactAreaWeights) {
    // 3 → 2 on each axis: output pixel (0, 0) covers source [0, 1.5) × [0, 1.5), so the corner pixel
    // weighs 1, the edge pixels ½ and the centre ¼, of 2¼: (4 · corner + 2 · edges + centre) / 9.
    const TBitmap source = GreyBitmap(3, 3, {0, 90, 255, 180, 255, 36, 18, 72, 144});
    const TBitmap scaled = Scale(source, 2, 2, ScaleMode::Stretch, Align::Centre, image::kWhite);
    const int expected[2][2] = {
        {88, 170},  // (4·0 + 2·90 + 2·180 + 255) / 9 = 88.3;  (4·255 + 2·90 + 2·36 + 255) / 9 = 169.7
        {92, 116}}; // (4·18 + 2·180 + 2·72 + 255) / 9 = 92.3; (4·144 + 2·36 + 2·72 + 255) / 9 = 116.3
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const auto v = static_cast<std::uint8_t>(expected[y][x]);
            EXPECT_EQ(scaled.Pixel(x, y), image::RGB(v, v, v)) << x << "," << y;
        }
    }
}

TEST(Scale, ShrinksManyPixelsIntoOne) {
    // 7 → 2: each output pixel covers 3½ source pixels, the middle one shared: (2·10 + 2·20 + 2·30 + 40) / 7
    // = 22.9 and (40 + 2·50 + 2·60 + 2·70) / 7 = 57.1.
    const TBitmap source = GreyBitmap(7, 1, {10, 20, 30, 40, 50, 60, 70});
    const TBitmap scaled = Scale(source, 2, 1, ScaleMode::Stretch, Align::Centre, image::kWhite);
    EXPECT_EQ(scaled.Pixel(0, 0), image::RGB(23, 23, 23));
    EXPECT_EQ(scaled.Pixel(1, 0), image::RGB(57, 57, 57));
}

TEST(Scale, ShrinksEachChannelApart) {
    const TBitmap source = Bitmap24(2, 1, {image::RGB(255, 0, 10), image::RGB(0, 255, 20)});
    const TBitmap scaled = Scale(source, 1, 1, ScaleMode::Stretch, Align::Centre, image::kWhite);
    EXPECT_EQ(scaled.Pixel(0, 0), image::RGB(128, 128, 15));
}

struct PlacementCase {
    const char* name;
    ScaleMode mode;
    Align align;
    int width;
    int height;
    std::vector<std::string> expected;
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, OfAThreeByTwoPicture) {
    const PlacementCase& c = GetParam();
    const TBitmap scaled = Scale(Letters(kPattern), c.width, c.height, c.mode, c.align, image::kWhite);
    EXPECT_EQ(scaled.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(LettersOf(scaled), c.expected);
}

// Enlarging is nearest neighbour, so every output pixel is one source letter. Centred with an odd
// number of pixels to spare or to cut, the picture leans to the top and left.
INSTANTIATE_TEST_SUITE_P(
    Scale, Placement,
    testing::Values(
        // None: the picture at its own size, padded or cut.
        PlacementCase{"NoneTopLeft", ScaleMode::None, Align::TopLeft, 5, 3, {"abc..", "def..", "....."}},
        PlacementCase{"NoneCentre", ScaleMode::None, Align::Centre, 5, 3, {".abc.", ".def.", "....."}},
        PlacementCase{
            "NoneBottomRight", ScaleMode::None, Align::BottomRight, 5, 3, {".....", "..abc", "..def"}},
        PlacementCase{"NoneCutCentre", ScaleMode::None, Align::Centre, 1, 1, {"e"}},
        PlacementCase{"NoneCutTopRight", ScaleMode::None, Align::TopRight, 2, 1, {"bc"}},
        PlacementCase{"NoneCutBottomLeft", ScaleMode::None, Align::BottomLeft, 2, 1, {"de"}},
        // Fit: 6 × 7 takes the width (3 → 6), the height 2 · 6 / 3 = 4, and 3 rows to spare.
        PlacementCase{"FitTop",
                      ScaleMode::Fit,
                      Align::Top,
                      6,
                      7,
                      {"aabbcc", "aabbcc", "ddeeff", "ddeeff", "......", "......", "......"}},
        PlacementCase{"FitCentre",
                      ScaleMode::Fit,
                      Align::Centre,
                      6,
                      7,
                      {"......", "aabbcc", "aabbcc", "ddeeff", "ddeeff", "......", "......"}},
        PlacementCase{"FitBottom",
                      ScaleMode::Fit,
                      Align::BottomLeft,
                      6,
                      7,
                      {"......", "......", "......", "aabbcc", "aabbcc", "ddeeff", "ddeeff"}},
        // Fit: 8 × 2 takes the height (its own), and 5 columns to spare.
        PlacementCase{"FitCentreOddSpare", ScaleMode::Fit, Align::Centre, 8, 2, {"..abc...", "..def..."}},
        PlacementCase{"FitRight", ScaleMode::Fit, Align::Right, 8, 2, {".....abc", ".....def"}},
        // Fill: 3 × 4 takes the height (2 → 4), the width 3 · 4 / 2 = 6, and 3 columns are cut.
        PlacementCase{"FillLeft", ScaleMode::Fill, Align::Left, 3, 4, {"aab", "aab", "dde", "dde"}},
        PlacementCase{"FillCentreOddCut", ScaleMode::Fill, Align::Centre, 3, 4, {"bbc", "bbc", "eef", "eef"}},
        PlacementCase{
            "FillBottomRight", ScaleMode::Fill, Align::BottomRight, 3, 4, {"bcc", "bcc", "eff", "eff"}},
        // Stretch: 3 → 5 columns, output i takes source floor((i + ½) · 3 / 5); 2 → 4 rows.
        PlacementCase{
            "Stretch", ScaleMode::Stretch, Align::Centre, 5, 4, {"aabcc", "aabcc", "ddeff", "ddeff"}}),
    [](const testing::TestParamInfo<PlacementCase>& row) { return std::string(row.param.name); });

TEST(Scale, FitsAndFillsWithTheAspectKeptAndAveragesWhatShrinks) {
    // 8 × 2 black into 4 × 4: fit makes it 4 × 1 (all black, centred at row 1); fill makes it 16 × 4, and
    // the centre 4 × 4 is black. A grey edge would show a wrong share of background or of picture.
    const TBitmap black = GreyBitmap(8, 2, std::vector<int>(16, 0));
    const TBitmap fit = Scale(black, 4, 4, ScaleMode::Fit, Align::Centre, image::kWhite);
    const TBitmap fill = Scale(black, 4, 4, ScaleMode::Fill, Align::Centre, image::kWhite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(fit.Pixel(x, y), y == 1 ? image::kBlack : image::kWhite) << x << "," << y;
            EXPECT_EQ(fill.Pixel(x, y), image::kBlack) << x << "," << y;
        }
    }
}

TEST(Scale, FillsFarBeyondTheCanvas) {
    // A column of 65536 pixels filling a row of 65536: the picture is scaled to 65536 × 2³², beyond int,
    // and the canvas shows its middle row, source row 32768, the first white one.
    std::vector<TColor> column(65536, image::kBlack);
    std::fill(column.begin() + 32768, column.end(), image::kWhite);
    const TBitmap scaled =
        Scale(Bitmap24(1, 65536, column), 65536, 1, ScaleMode::Fill, Align::Centre, image::kBlack);
    ASSERT_EQ(scaled.Width(), 65536);
    EXPECT_EQ(scaled.Pixel(0, 0), image::kWhite);
    EXPECT_EQ(scaled.Pixel(65535, 0), image::kWhite);
}

TEST(Scale, FillsTheSpareRoomWithTheBackgroundAsked) {
    const TBitmap scaled = Scale(Letters({"a"}), 3, 1, ScaleMode::None, Align::Left, image::RGB(1, 2, 3));
    EXPECT_EQ(scaled.Pixel(0, 0), LetterColour('a'));
    EXPECT_EQ(scaled.Pixel(1, 0), image::RGB(1, 2, 3));
    EXPECT_EQ(scaled.Pixel(2, 0), image::RGB(1, 2, 3));
}

TEST(Scale, ReadsOneBitSources) {
    TBitmap oneBit = OneBit({"#.", ".#"});
    const TBitmap scaled = Scale(oneBit, 4, 2, ScaleMode::Stretch, Align::Centre, image::kWhite);
    EXPECT_EQ(Rows(Threshold(Grey(scaled), 128)), (std::vector<std::string>{"##..", "..##"}));
}

// --- Rotate and Flip -----------------------------------------------------------------------------------

TEST(Rotate, TurnsClockwiseByRightAngles) {
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"abc", "def"}},
        {90, {"da", "eb", "fc"}},
        {180, {"fed", "cba"}},
        {270, {"cf", "be", "ad"}},
    };
    for (const auto& [degrees, expected] : cases) {
        SCOPED_TRACE(degrees);
        TBitmap bitmap = Letters(kPattern);
        Rotate(bitmap, degrees);
        EXPECT_EQ(LettersOf(bitmap), expected);
    }
}

TEST(Rotate, RefusesOtherAngles) {
    TBitmap bitmap = Letters(kPattern);
    EXPECT_THROW(Rotate(bitmap, 45), std::invalid_argument);
    EXPECT_THROW(Rotate(bitmap, -90), std::invalid_argument);
    EXPECT_EQ(LettersOf(bitmap), kPattern);
}

TEST(Flip, MirrorsAlongEitherAxis) {
    TBitmap h = Letters(kPattern);
    Flip(h, FlipAxis::H);
    EXPECT_EQ(LettersOf(h), (std::vector<std::string>{"cba", "fed"}));
    TBitmap v = Letters(kPattern);
    Flip(v, FlipAxis::V);
    EXPECT_EQ(LettersOf(v), (std::vector<std::string>{"def", "abc"}));
}

TEST(Flip, MirrorsOneBitRowsAcrossByteBoundaries) {
    TBitmap bitmap = OneBit({"##.#.......", "#.........."});
    Flip(bitmap, FlipAxis::H);
    EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{".......#.##", "..........#"}));
    Flip(bitmap, FlipAxis::V);
    EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{"..........#", ".......#.##"}));
}

// --- Grey ----------------------------------------------------------------------------------------------

TEST(Grey, IsRec709LumaOfTheStoredValues) {
    const std::pair<TColor, int> cases[] = {
        {image::kWhite, 255},
        {image::kBlack, 0},
        {image::RGB(255, 0, 0), 54},  // 0.2126 · 255 = 54.2
        {image::RGB(0, 255, 0), 182}, // 0.7152 · 255 = 182.4
        {image::RGB(0, 0, 255), 18},  // 0.0722 · 255 = 18.4
        {image::RGB(0, 14, 76), 16},  // 0.7152 · 14 + 0.0722 · 76 = 15.5 exactly: halves up
        {image::RGB(128, 128, 128), 128},
    };
    std::vector<TColor> colours;
    for (const auto& [colour, grey] : cases) {
        colours.push_back(colour);
    }
    const GreyLevels grey = Grey(Bitmap24(static_cast<int>(colours.size()), 1, colours));
    ASSERT_EQ(grey.width, static_cast<int>(colours.size()));
    ASSERT_EQ(grey.height, 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(grey.values[i], cases[i].second) << std::hex << cases[i].first;
    }
}

TEST(Grey, ReadsOneBitBitmaps) {
    const GreyLevels grey = Grey(OneBit({"#.", ".#"}));
    EXPECT_EQ(grey.values, (std::vector<std::uint8_t>{0, 255, 255, 0}));
}

// --- Threshold and Otsu --------------------------------------------------------------------------------

TEST(Threshold, InksWhatIsBelowTheLevel) {
    const GreyLevels grey = Levels(5, 1, {0, 127, 128, 129, 255});
    const std::pair<int, std::string> cases[] = {
        {0, "....."}, {128, "##..."}, {129, "###.."}, {255, "####."}};
    for (const auto& [n, expected] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Rows(Threshold(grey, n)), std::vector<std::string>{expected});
    }
}

TEST(OtsuThreshold, SplitsTwoPeaksInTheMiddleOfTheGap) {
    // Two triangular peaks, 40 … 60 and 190 … 210: every t from 61 to 190 splits them alike.
    std::vector<int> values;
    for (int v = 40; v <= 60; ++v) {
        const int height = 11 - std::abs(v - 50);
        values.insert(values.end(), static_cast<std::size_t>(height), v);
        values.insert(values.end(), 2 * static_cast<std::size_t>(height), v + 150);
    }
    EXPECT_EQ(OtsuThreshold(Levels(static_cast<int>(values.size()), 1, values)), (61 + 190) / 2);
}

TEST(OtsuThreshold, TakesTheSplitOfGreatestBetweenClassVariance) {
    // 0, 0, 100, 255, 255 (N = 5, S = 610); the score (N·S0 − n0·S)² / (n0·n1) of each split:
    //   {0, 0} | {100, 255, 255}: (0 − 1220)² / 6 = 248067
    //   {0, 0, 100} | {255, 255}: (500 − 1830)² / 6 = 294817, the better; t runs 101 … 255: middle 178.
    EXPECT_EQ(OtsuThreshold(Levels(5, 1, {0, 0, 100, 255, 255})), 178);
}

TEST(OtsuThreshold, WithoutTwoGreyValuesIsTheMiddle) {
    EXPECT_EQ(OtsuThreshold(Levels(0, 0, {})), 128);
    EXPECT_EQ(OtsuThreshold(Flat(3, 2, 17)), 128);
    EXPECT_EQ(OtsuThreshold(Levels(2, 1, {0, 255})), 128);
    EXPECT_EQ(OtsuThreshold(Levels(2, 1, {254, 255})), 255);
}

// --- Dither --------------------------------------------------------------------------------------------

TEST(BayerMatrix, IsTheRecursiveIndexMatrix) {
    EXPECT_EQ(BayerMatrix(4), (std::vector<int>{
                                  0, 8, 2, 10,  //
                                  12, 4, 14, 6, //
                                  3, 11, 1, 9,  //
                                  15, 7, 13, 5, //
                              }));
    EXPECT_EQ(BayerMatrix(8), (std::vector<int>{
                                  0,  32, 8,  40, 2,  34, 10, 42, //
                                  48, 16, 56, 24, 50, 18, 58, 26, //
                                  12, 44, 4,  36, 14, 46, 6,  38, //
                                  60, 28, 52, 20, 62, 30, 54, 22, //
                                  3,  35, 11, 43, 1,  33, 9,  41, //
                                  51, 19, 59, 27, 49, 17, 57, 25, //
                                  15, 47, 7,  39, 13, 45, 5,  37, //
                                  63, 31, 55, 23, 61, 29, 53, 21, //
                              }));
}

TEST(Dither, Bayer4LaysTheMatrixFromTheTopLeft) {
    // Grey 128 gives off 21.6 % of white's light: white where (index + ½) / 16 < 0.216, indices 0, 1, 2.
    EXPECT_EQ(Rows(Dither(Flat(8, 4, 128), DitherMethod::Bayer4)),
              (std::vector<std::string>{".#.#.#.#", "########", "##.###.#", "########"}));
    // Grey 188, 50.3 %: indices 0 … 7, a checkerboard.
    EXPECT_EQ(Rows(Dither(Flat(4, 2, 188), DitherMethod::Bayer4)),
              (std::vector<std::string>{".#.#", "#.#."}));
}

TEST(Dither, InkFollowsLinearLightInEveryMethod) {
    // Grey 188 gives off half of white's light and gets half ink; a stored mid grey, 128, gives off 22 %
    // and gets 78 % ink (dithering the stored value would give it half). Atkinson drops a quarter of the
    // error, which darkens the darker tones further.
    struct Case {
        DitherMethod method;
        int grey;
        double tolerance;
    };
    const Case cases[] = {
        {DitherMethod::FloydSteinberg, 188, 0.01}, {DitherMethod::FloydSteinberg, 128, 0.01},
        {DitherMethod::FloydSteinberg, 64, 0.01},  {DitherMethod::Atkinson, 188, 0.02},
        {DitherMethod::Atkinson, 128, 0.08},       {DitherMethod::Bayer4, 188, 0.01},
        {DitherMethod::Bayer4, 128, 0.035},        {DitherMethod::Bayer8, 188, 0.01},
        {DitherMethod::Bayer8, 128, 0.01},         {DitherMethod::Bayer8, 64, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << ", grey " << c.grey);
        const double share = InkShare(Dither(Flat(64, 64, c.grey), c.method));
        EXPECT_NEAR(share, 1 - LinearLight(c.grey), c.tolerance);
    }
}

TEST(Dither, BlackAndWhiteStayAsTheyAre) {
    for (const DitherMethod method :
         {DitherMethod::FloydSteinberg, DitherMethod::Atkinson, DitherMethod::Bayer4, DitherMethod::Bayer8}) {
        SCOPED_TRACE(static_cast<int>(method));
        EXPECT_EQ(InkShare(Dither(Flat(9, 9, 0), method)), 1.0);
        EXPECT_EQ(InkShare(Dither(Flat(9, 9, 255), method)), 0.0);
    }
}

TEST(Dither, FloydSteinbergOnAFlatAreaAlternates) {
    // Grey 188, brightness 0.503 everywhere. (0,0): 0.503 → white, error −0.497; (1,0): 0.503 − 7/16 · 0.497
    // = 0.285 → ink, error 0.285. Row 1 runs right to left: (1,1) gets 1/16 · −0.497 + 5/16 · 0.285
    // = 0.058 → 0.561, white, error −0.439; (0,1) gets 5/16 · −0.497 + 3/16 · 0.285 + 7/16 · −0.439
    // = −0.294 → 0.209, ink.
    EXPECT_EQ(Rows(Dither(Flat(2, 2, 188), DitherMethod::FloydSteinberg)),
              (std::vector<std::string>{".#", "#."}));
}

TEST(Dither, FloydSteinbergByHand) {
    // Brightness of the grey values: 100 → 0.127, 150 → 0.305, 170 → 0.402, 188 → 0.503, 220 → 0.716.
    // Row 0, left to right:
    //   (0,0) 0.402 → ink, error 0.402: 7/16 → (1,0), 5/16 → (0,1), 1/16 → (1,1)
    //   (1,0) 0.127 + 0.176 = 0.303 → ink, error 0.303: 7/16 → (2,0), 3/16 → (0,1), 5/16 → (1,1), 1/16 →
    //   (2,1) (2,0) 0.503 + 0.133 = 0.636 → white, error −0.364: 3/16 → (1,1), 5/16 → (2,1)
    // Row 1, right to left (the weights mirrored):
    //   (2,1) 0.716 + 0.019 − 0.114 = 0.621 → white, error −0.379: 7/16 → (1,1)
    //   (1,1) 0.503 + 0.025 + 0.095 − 0.068 − 0.166 = 0.389 → ink, error 0.389: 7/16 → (0,1)
    //   (0,1) 0.305 + 0.126 + 0.057 + 0.170 = 0.657 → white
    // Row 1 left to right, or with the weights mixed up, would ink (0,1); the stored values would leave
    // (0,0) white.
    const GreyLevels grey = Levels(3, 2, {170, 100, 188, 150, 188, 220});
    EXPECT_EQ(Rows(Dither(grey, DitherMethod::FloydSteinberg)), (std::vector<std::string>{"##.", ".#."}));
}

TEST(Dither, AtkinsonPassesSixEighthsAndDropsTwo) {
    // Brightness: 60 → 0.045, 100 → 0.127, 128 → 0.216, 188 → 0.503, 200 → 0.578, 220 → 0.716. Each
    // pixel passes an eighth of its error to (x+1, y), (x+2, y), (x−1, y+1), (x, y+1), (x+1, y+1), (x, y+2):
    //   (0,0) 0.578 → white, e/8 = −0.053     (1,0) 0.045 − 0.053 → ink, e/8 = −0.001
    //   (2,0) 0.503 − 0.053 − 0.001 = 0.449 → ink, e/8 = 0.056
    //   (0,1) 0.716 − 0.053 − 0.001 = 0.662 → white, e/8 = −0.042
    //   (1,1) 0.578 − 0.053 − 0.001 + 0.056 − 0.042 = 0.538 → white, e/8 = −0.058
    //   (2,1) 0.716 − 0.001 + 0.056 − 0.058 − 0.042 = 0.671 → white, e/8 = −0.041
    //   (0,2) 0.127 − 0.053 − 0.042 − 0.058 = −0.025 → ink   (1,2) 0.216 − 0.001 − … = 0.071 → ink
    //   (2,2) 0.578 − 0.041 − 0.058 + 0.056 + … = 0.540 → white
    // Passing all the error on (sixths) or leaving out the pixel two rows down would ink (2,2); the
    // stored values would leave (2,0) white.
    const GreyLevels grey = Levels(3, 3, {200, 60, 188, 220, 200, 220, 100, 128, 200});
    EXPECT_EQ(Rows(Dither(grey, DitherMethod::Atkinson)), (std::vector<std::string>{".##", "...", "##."}));
}

// --- Invert and Trim -----------------------------------------------------------------------------------

TEST(Invert, SwapsInkAndWhiteAcrossByteBoundaries) {
    TBitmap bitmap = OneBit({"#.#......##", "..........."});
    Invert(bitmap);
    EXPECT_EQ(Rows(bitmap), (std::vector<std::string>{".#.######..", "###########"}));
}

TEST(Invert, MakesOtherFormatsOneBitFirst) {
    TBitmap bitmap = Bitmap24(2, 1, {image::kBlack, image::kWhite});
    Invert(bitmap);
    EXPECT_EQ(Rows(bitmap), std::vector<std::string>{".#"});
}

TEST(Trim, CutsToTheInk) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ink inside", {"..........", "...#......", ".....#....", ".........."}, {"#..", "..#"}},
        {"ink in the corners",
         {"#........", ".........", "........#"},
         {"#........", ".........", "........#"}},
        {"one pixel past a byte", {".........", "........#"}, {"#"}},
        {"no ink: one white pixel", {"....", "...."}, {"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(Trim(OneBit(c.rows))), c.expected);
    }
}

// --- The values users type -----------------------------------------------------------------------------

TEST(Parse, TakesTheNamesUsersType) {
    EXPECT_EQ(ParseBackground("white"), Background::White);
    EXPECT_EQ(ParseBackground("black"), Background::Black);
    EXPECT_EQ(ParseScale("fit"), ScaleMode::Fit);
    EXPECT_EQ(ParseScale("fill"), ScaleMode::Fill);
    EXPECT_EQ(ParseScale("stretch"), ScaleMode::Stretch);
    EXPECT_EQ(ParseScale("none"), ScaleMode::None);
    const std::pair<const char*, Align> aligns[] = {
        {"top-left", Align::TopLeft},   {"top", Align::Top},
        {"top-right", Align::TopRight}, {"left", Align::Left},
        {"center", Align::Centre},      {"centre", Align::Centre},
        {"right", Align::Right},        {"bottom-left", Align::BottomLeft},
        {"bottom", Align::Bottom},      {"bottom-right", Align::BottomRight},
    };
    for (const auto& [text, align] : aligns) {
        EXPECT_EQ(ParseAlign(text), align) << text;
    }
    EXPECT_EQ(ParseFlip("h"), FlipAxis::H);
    EXPECT_EQ(ParseFlip("v"), FlipAxis::V);
    EXPECT_EQ(ParseDither("floyd-steinberg"), DitherMethod::FloydSteinberg);
    EXPECT_EQ(ParseDither("atkinson"), DitherMethod::Atkinson);
    EXPECT_EQ(ParseDither("bayer4"), DitherMethod::Bayer4);
    EXPECT_EQ(ParseDither("bayer8"), DitherMethod::Bayer8);
    EXPECT_EQ(ParseThreshold("auto"), (ThresholdChoice{true, 128}));
    EXPECT_EQ(ParseThreshold("0"), (ThresholdChoice{false, 0}));
    EXPECT_EQ(ParseThreshold("255"), (ThresholdChoice{false, 255}));
    EXPECT_EQ(ParseSize("128x64"), (Size{128, 64}));
    EXPECT_EQ(ParseSize("1x4096"), (Size{1, 4096}));
}

TEST(Parse, RefusesAnythingElseSayingWhatIsExpected) {
    struct Case {
        const char* text;
        void (*parse)(const std::string&);
        const char* expected;
    };
    const Case cases[] = {
        {"grey", [](const std::string& t) { ParseBackground(t); },
         "invalid background 'grey': white or black"},
        {"White", [](const std::string& t) { ParseBackground(t); }, "white or black"},
        {"zoom", [](const std::string& t) { ParseScale(t); }, "fit, fill, stretch or none"},
        {"middle", [](const std::string& t) { ParseAlign(t); }, "top-left, top, top-right, left, center"},
        {"", [](const std::string& t) { ParseAlign(t); }, "invalid alignment ''"},
        {"x", [](const std::string& t) { ParseFlip(t); }, "h (left to right) or v (top to bottom)"},
        {"floyd", [](const std::string& t) { ParseDither(t); },
         "floyd-steinberg, atkinson, bayer4 or bayer8"},
        {"256", [](const std::string& t) { ParseThreshold(t); }, "auto or a whole number from 0 to 255"},
        {"-1", [](const std::string& t) { ParseThreshold(t); }, "auto or a whole number"},
        {"+5", [](const std::string& t) { ParseThreshold(t); }, "auto or a whole number"},
        {"", [](const std::string& t) { ParseThreshold(t); }, "auto or a whole number"},
        {"0x64", [](const std::string& t) { ParseSize(t); }, "WxH, each from 1 to 4096"},
        {"128x4097", [](const std::string& t) { ParseSize(t); }, "WxH"},
        {"128", [](const std::string& t) { ParseSize(t); }, "WxH"},
        {"128x64x2", [](const std::string& t) { ParseSize(t); }, "WxH"},
        {"128 x 64", [](const std::string& t) { ParseSize(t); }, "WxH"},
        {"99999999999x1", [](const std::string& t) { ParseSize(t); }, "WxH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.parse(c.text);
            ADD_FAILURE() << "taken";
        } catch (const BadValue& bad) {
            EXPECT_NE(bad.message.find(c.expected), std::string::npos) << bad.message;
        }
    }
}

} // namespace
} // namespace pictures
