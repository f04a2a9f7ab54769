#include "fonts/text_renderer.h"
#include "support/bdf_font.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace fonts {

void PrintTo(const TLostInk& lost, std::ostream* out) {
    *out << "{left " << lost.left << ", top " << lost.top << ", right " << lost.right << ", bottom "
         << lost.bottom << (lost.estimated ? ", estimated" : "") << ", beyond " << int{lost.beyond} << "}";
}

namespace {

using image::TBitmap;
using image::TColor;
using image::TFontStyles;
using image::TPixelFormat;

// DejaVu Sans from Debian's fonts-dejavu-core: the one face whose hinted pictures are pinned here.
constexpr const char* kPinnedFile = DIGITSTRIP_PINNED_FONT;
constexpr const char* kPinnedFamily = "DejaVu Sans";
// Built by make_test_font.py: rectangles on a 1000-unit em, no hinting, a Regular style only. Its cell
// is 1.2 em by its Windows metrics (ascent 900, descent 300; its other tables say 800 and 200). "1" is
// x 100..300, y 0..700; "0" the ring between x 100..400, y 0..700 and x 200..300, y 100..600; advance
// 500; the underline's top lies 150 below the baseline, 100 thick.
constexpr const char* kTestFile = DIGITSTRIP_TEST_FONT;
constexpr const char* kTestFamily = "Digitstrip Test Sans";
// The same face under another family, registered only by the test that needs a font to arrive late.
constexpr const char* kLateFile = DIGITSTRIP_LATE_FONT;
constexpr const char* kLateFamily = "Digitstrip Late Sans";

void RegisterFontFile(const char* path) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing (scripts/install-deps installs it)";
    ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path)));
}

class FontFilesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        RegisterFontFile(kPinnedFile);
        RegisterFontFile(kTestFile);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontFilesEnvironment);

TBitmap Canvas(int width = 18, int height = 32, TPixelFormat format = TPixelFormat::pfDevice,
               TColor background = image::kWhite) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.Canvas().Brush().Color = background;
    bitmap.SetSize(width, height);
    return bitmap;
}

struct Drawing {
    TBitmap Cell;
    TLostInk Lost;
};

Drawing DrawnReporting(TextRenderer& renderer, const std::string& face, std::int32_t size, TFontStyles style,
                       int x, int y, char32_t ch, int width = 18, int height = 32) {
    Drawing drawing{Canvas(width, height), {}};
    image::TFont& font = drawing.Cell.Canvas().Font();
    font.Name = face;
    font.Size = size;
    font.Style = style;
    drawing.Lost = renderer.DrawCharacter(drawing.Cell.Canvas(), x, y, ch);
    return drawing;
}

TBitmap Drawn(TextRenderer& renderer, const std::string& face, std::int32_t size, TFontStyles style, int x,
              int y, char32_t ch, int width = 18, int height = 32) {
    return DrawnReporting(renderer, face, size, style, x, y, ch, width, height).Cell;
}

// One line per row: '#' black, '.' white, '?' anything else.
std::vector<std::string> Picture(const TBitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.Pixel(x, y);
            row += c == image::kBlack ? '#' : (c == image::kWhite ? '.' : '?');
        }
        rows.push_back(row);
    }
    return rows;
}

struct Block {
    int Left, Top, Right, Bottom; // columns Left … Right − 1, rows Top … Bottom − 1
};

// An 18 × 32 picture whose ink is the given blocks.
std::vector<std::string> PictureOf(std::initializer_list<Block> blocks) {
    std::vector<std::string> rows(32, std::string(18, '.'));
    for (const Block& b : blocks) {
        for (int y = b.Top; y < b.Bottom; ++y) {
            for (int x = b.Left; x < b.Right; ++x) {
                rows[y][x] = '#';
            }
        }
    }
    return rows;
}

int InkCount(const TBitmap& bitmap) {
    int count = 0;
    for (const std::string& row : Picture(bitmap)) {
        count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    }
    return count;
}

// Rows and columns that hold ink: {first row, last row, first column, last column}; -1s when blank.
std::vector<int> InkBounds(const TBitmap& bitmap) {
    std::vector<int> bounds{-1, -1, -1, -1};
    const std::vector<std::string> rows = Picture(bitmap);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            if (rows[y][x] == '#') {
                bounds[0] = bounds[0] < 0 ? y : bounds[0];
                bounds[1] = y;
                bounds[2] = bounds[2] < 0 ? x : std::min(bounds[2], x);
                bounds[3] = std::max(bounds[3], x);
            }
        }
    }
    return bounds;
}

TEST(HeightForSize, RoundsHalvesAwayFromZeroOverTheWholeRange) {
    struct Case {
        std::int64_t Points;
        int Dpi;
        std::int64_t Height;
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
        EXPECT_EQ(HeightForSize(c.Points, c.Dpi), c.Height) << c.Points << " points at " << c.Dpi << " dpi";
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
        std::string Name;
        std::string Trimmed;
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
        EXPECT_EQ(TrimFaceName(c.Name), c.Trimmed) << c.Name;
    }
}

TEST(TextRenderer, DpiOutsideItsRangeIsClamped) {
    EXPECT_EQ(TextRenderer().Dpi(), 96);
    EXPECT_EQ(TextRenderer(120).Dpi(), 120);
    EXPECT_EQ(TextRenderer(0).Dpi(), 96);
    EXPECT_EQ(TextRenderer(-5).Dpi(), 96);
    EXPECT_EQ(TextRenderer(1'000'000).Dpi(), TextRenderer::kMaxDpi);
}

// DejaVu Sans "1" at 16 points and 96 dpi: an em of 21 pixels, the ascent (1901 of 2048 units) rounds
// to 19, so the baseline runs under row 18. The shape is the face's own hinting.
const std::vector<std::string> kPinnedOne = {
    "..................", "..................", "..................", "..................",
    "....####..........", "..######..........", "..##..##..........", "......##..........",
    "......##..........", "......##..........", "......##..........", "......##..........",
    "......##..........", "......##..........", "......##..........", "......##..........",
    "......##..........", "...########.......", "...########.......", "..................",
    "..................", "..................", "..................", "..................",
    "..................", "..................", "..................", "..................",
    "..................", "..................", "..................", "..................",
};

TEST(PinnedFace, OneAtTheStartSizeSitsAtTheCellsTopLeft) {
    TextRenderer renderer;
    TBitmap cell = Drawn(renderer, kPinnedFamily, 16, 0, 0, 0, U'1');
    ASSERT_EQ(renderer.MatchedFile(cell.Canvas().Font()), kPinnedFile);
    EXPECT_EQ(Picture(cell), kPinnedOne);
}

TEST(PinnedFace, OffsetsMoveTheCharacterCellAndClip) {
    TextRenderer renderer;
    for (const auto& [dx, dy] : {std::pair{5, -3}, {-4, 20}, {13, 0}, {0, 31}, {18, 0}, {0, -19}}) {
        std::vector<std::string> expected(32, std::string(18, '.'));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 18; ++x) {
                const int fromX = x - dx;
                const int fromY = y - dy;
                if (fromX >= 0 && fromX < 18 && fromY >= 0 && fromY < 32) {
                    expected[y][x] = kPinnedOne[fromY][fromX];
                }
            }
        }
        EXPECT_EQ(Picture(Drawn(renderer, kPinnedFamily, 16, 0, dx, dy, U'1')), expected) << dx << ", " << dy;
    }
}

TEST(PinnedFace, NegativeSizeAsksForTheCellAndDrawsSmaller) {
    TextRenderer renderer;
    // 16 points: an em of 21 pixels. −16: a cell of 21 pixels, so an em of 21 × 2048 / 2384 = 18.
    const std::vector<int> em21 = InkBounds(Drawn(renderer, kPinnedFamily, 16, 0, 0, 0, U'1'));
    const std::vector<int> em18 = InkBounds(Drawn(renderer, kPinnedFamily, -16, 0, 0, 0, U'1'));
    EXPECT_EQ(em21, (std::vector<int>{4, 18, 2, 10}));
    EXPECT_EQ(em18, (std::vector<int>{4, 16, 2, 9}));
}

TEST(PinnedFace, ClippedCellsShowTheSamePixelsAsTheWholeGlyph) {
    // At 30 points (an em of 40 pixels) a whole digit fits a 64 × 64 canvas; an 18 × 32 cell placed
    // over any part of it must show exactly those pixels, however the cell cuts the outline.
    TextRenderer renderer;
    for (const char32_t digit : {U'0', U'2', U'8'}) {
        const std::vector<std::string> whole =
            Picture(Drawn(renderer, kPinnedFamily, 30, 0, 0, 0, digit, 64, 64));
        for (const auto& [x, y] : {std::pair{-5, -10}, {-13, -20}, {-20, -7}, {3, -25}, {-9, 4}}) {
            const std::vector<std::string> cell = Picture(Drawn(renderer, kPinnedFamily, 30, 0, x, y, digit));
            for (int row = 0; row < 32; ++row) {
                for (int column = 0; column < 18; ++column) {
                    const int fromX = column - x;
                    const int fromY = row - y;
                    const char expected =
                        fromX >= 0 && fromY >= 0 && fromX < 64 && fromY < 64 ? whole[fromY][fromX] : '.';
                    ASSERT_EQ(cell[row][column], expected)
                        << "digit " << static_cast<char>(digit) << " at " << x << ", " << y << ": row " << row
                        << " column " << column;
                }
            }
        }
    }
}

TEST(PinnedFace, OnlyInkIsWrittenInTheFontColour) {
    TextRenderer renderer;
    TBitmap cell = Canvas(18, 32, TPixelFormat::pf24bit, 0x123456);
    cell.Canvas().Font() = {kPinnedFamily, 16, 0, 0xC01020};
    renderer.DrawCharacter(cell.Canvas(), 0, 0, U'1');
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 18; ++x) {
            EXPECT_EQ(cell.Pixel(x, y), kPinnedOne[y][x] == '#' ? 0xC01020u : 0x123456u) << x << ", " << y;
        }
    }
}

TEST(PinnedFace, OneBitCanvasGetsTheSameInk) {
    TextRenderer renderer;
    TBitmap cell = Canvas(18, 32, TPixelFormat::pf1bit);
    cell.Canvas().Font().Name = kPinnedFamily;
    cell.Canvas().Font().Size = 16;
    renderer.DrawCharacter(cell.Canvas(), 0, 0, U'1');
    EXPECT_EQ(cell.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(Picture(cell), kPinnedOne);
}

TEST(PinnedFace, SizesFarBeyondTheCellLeaveItBlank) {
    // At these sizes the cell covers a few millionths of an em at the top-left corner of the character
    // cell, above and left of every digit's ink. Size 0 is the default height and draws.
    TextRenderer renderer;
    for (const std::int32_t size : {2'000'000'000, -2'000'000'000, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min(), 100'000, -100'000}) {
        for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
            for (const TFontStyles style : {0, 7}) {
                EXPECT_EQ(InkCount(Drawn(renderer, kPinnedFamily, size, style, 0, 0, digit)), 0)
                    << "size " << size << " digit " << static_cast<char>(digit) << " style " << int{style};
            }
        }
    }
    EXPECT_GT(InkCount(Drawn(renderer, kPinnedFamily, 0, 0, 0, 0, U'1')), 0);
}

TEST(PinnedFace, ExtremeOffsetsAndSizesTogetherDrawNothingAndReturn) {
    TextRenderer renderer;
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const std::int32_t size :
         {16, 70'000, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        for (const auto& [x, y] : {std::pair{kMin, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, 0}, {0, kMin}}) {
            EXPECT_EQ(InkCount(Drawn(renderer, kPinnedFamily, size, 7, x, y, U'8')), 0)
                << size << " " << x << " " << y;
        }
    }
}

TEST(TestFace, OneIsItsRectangleOnThePixelGrid) {
    // 15 points is an em of 20 pixels, 50 units a pixel: x 100..300 → columns 2..5; y 0..700 → 14 rows
    // above the baseline, which lies 900 units = 18 pixels below the top.
    TextRenderer renderer;
    TBitmap cell = Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1');
    ASSERT_EQ(renderer.MatchedFile(cell.Canvas().Font()), kTestFile);
    EXPECT_EQ(Picture(cell), PictureOf({{2, 4, 6, 18}}));
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'0')),
              PictureOf({{2, 4, 8, 6}, {2, 6, 4, 16}, {6, 6, 8, 16}, {2, 16, 8, 18}}));
}

// At 15 points (an em of 20 pixels, 50 units a pixel) every box is worked out from the face's rectangles:
// "1" x 100..300, "0" x 100..400, both y 0..700 above a baseline 18 rows down; the advance is 500
// units; the underline is rows 21-22 across it. The face has no "2": its empty .notdef has no ink.
TEST(TestFace, MeasureGivesTheInkBoxBaselineAndAdvance) {
    TextRenderer renderer;
    image::TFont font;
    font.Name = kTestFamily;
    font.Size = 15;
    ASSERT_EQ(renderer.MatchedFile(font), kTestFile);
    const struct {
        char32_t ch;
        TFontStyles style;
        TGlyphBox box;
    } cases[] = {
        {U'1', 0, {2, 4, 6, 18, 18, 10}},
        {U'0', 0, {2, 4, 8, 18, 18, 10}},
        {U'1', image::fsUnderline, {0, 4, 10, 23, 18, 10}},
        // No glyph: nothing to measure, not even an advance to underline.
        {U'2', 0, {0, 0, 0, 0, 18, 0}},
        {U'2', image::fsUnderline, {0, 0, 0, 0, 18, 0}},
    };
    for (const auto& c : cases) {
        font.Style = c.style;
        const TGlyphBox box = renderer.Measure(font, c.ch);
        EXPECT_EQ(box, c.box) << static_cast<char>(c.ch) << " style " << int{c.style} << ": " << box.left
                              << "," << box.top << "," << box.right << "," << box.bottom << " baseline "
                              << box.baseline << " advance " << box.advance;
    }
}

// A character the face has no glyph for draws nothing, where DejaVu Sans's missing-glyph box has ink; a
// symbol face's characters at U+F000 + code count as its own.
TEST(PinnedFace, ACharacterWithoutAGlyphDrawsNothing) {
    TextRenderer renderer;
    for (const char32_t ch : {U'\u30A2', U'\uFFFF'}) {
        const Drawing drawing = DrawnReporting(renderer, kPinnedFamily, 16, image::fsUnderline, 2, 2, ch);
        EXPECT_EQ(InkCount(drawing.Cell), 0);
        EXPECT_EQ(drawing.Lost, TLostInk{});
        const image::TFont font{kPinnedFamily, 16, image::fsUnderline, image::kBlack};
        EXPECT_TRUE(renderer.Measure(font, ch).Empty());
        EXPECT_EQ(renderer.Measure(font, ch).advance, 0);
        EXPECT_FALSE(renderer.HasGlyph(font, ch));
    }
    EXPECT_TRUE(renderer.HasGlyph({kPinnedFamily, 16, 0, image::kBlack}, U'8'));
    ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8*>(DIGITSTRIP_SYMBOL_FONT)));
    renderer.DropCachedFaces();
    const image::TFont symbol{"Digitstrip Symbol", 15, 0, image::kBlack};
    EXPECT_TRUE(renderer.HasGlyph(symbol, U'1'));
    EXPECT_FALSE(renderer.HasGlyph(symbol, U'7'));
    EXPECT_GT(InkCount(Drawn(renderer, "Digitstrip Symbol", 15, 0, 0, 0, U'1')), 0);
}

// The box is where DrawCharacter puts the ink, pixel for pixel, for hinted glyphs of any shape and style:
// drawn at (x, y) on a canvas that holds all of it, the ink's bounds are the box moved by (x, y).
TEST(PinnedFace, MeasureIsWhereTheDrawingPutsTheInk) {
    TextRenderer renderer;
    constexpr int kMargin = 40;
    for (const std::int32_t size : {5, 16, 30, 61}) {
        for (const TFontStyles style : {TFontStyles{0}, TFontStyles{image::fsBold | image::fsItalic},
                                        TFontStyles{image::fsUnderline}}) {
            for (const char32_t ch : U"0178:AgjQ%|_.") {
                if (ch == 0) {
                    continue;
                }
                const Drawing drawing =
                    DrawnReporting(renderer, kPinnedFamily, size, style, kMargin, kMargin + 1, ch, 240, 240);
                ASSERT_EQ(drawing.Lost.Total(), 0u);
                const TGlyphBox box = renderer.Measure(drawing.Cell.Canvas().Font(), ch);
                const std::vector<int> expected = {
                    static_cast<int>(box.top) + kMargin + 1, static_cast<int>(box.bottom) + kMargin,
                    static_cast<int>(box.left) + kMargin, static_cast<int>(box.right) + kMargin - 1};
                EXPECT_EQ(InkBounds(drawing.Cell), expected)
                    << "size " << size << " style " << int{style} << " " << static_cast<char>(ch);
                EXPECT_GT(box.advance, 0);
            }
        }
    }
}

// Glyphs are kept between draws for the faces they were drawn with; when the face cache starts afresh
// (here: more names than it keeps, and an explicit drop) they are drawn anew, never from a face gone.
TEST(PinnedFace, KeptGlyphsFollowTheFaceCache) {
    TextRenderer reference;
    const std::vector<std::string> eight =
        Picture(Drawn(reference, kPinnedFamily, 16, image::fsBold, 2, 3, U'8'));
    const std::vector<std::string> one = Picture(Drawn(reference, kTestFamily, 15, 0, 0, 0, U'1'));
    TextRenderer renderer;
    for (int round = 0; round < 3 * 64; ++round) {
        ASSERT_EQ(Picture(Drawn(renderer, kPinnedFamily, 16, image::fsBold, 2, 3, U'8')), eight) << round;
        ASSERT_EQ(Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1')), one) << round;
        Drawn(renderer, "No Such Face " + std::to_string(round), 16, 0, 0, 0, U'8');
        if (round % 50 == 0) {
            renderer.DropCachedFaces();
        }
    }
}

TEST(TestFace, HeightSignConvention) {
    TextRenderer renderer;
    const std::vector<std::string> em20 = Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1'));
    // −18 points asks for a cell of 24 pixels; the face's cell is 1.2 em, so the em is 20 pixels again.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, -18, 0, 0, 0, U'1')), em20);
    // Size 0 is the default height, that of 8 points (an em of 11 pixels).
    const std::vector<std::string> em11 = Picture(Drawn(renderer, kTestFamily, 8, 0, 0, 0, U'1'));
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 0, 0, 0, 0, U'1')), em11);
    EXPECT_NE(em11, em20);
}

TEST(TestFace, UnderlineUsesThePostTableAcrossTheAdvance) {
    // Top 150 units (3 pixels) below the baseline, 100 units (2 pixels) thick, 500 units (10 pixels) long.
    TextRenderer renderer;
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 15, image::fsUnderline, 0, 0, U'1')),
              PictureOf({{2, 4, 6, 18}, {0, 21, 10, 23}}));
    // Clipped like the glyph (whose stem lies above the cell here).
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 15, image::fsUnderline, 12, -20, U'1')),
              PictureOf({{12, 1, 18, 3}}));
    // At 2 points (an em of 3 pixels) the stroke would round to nothing; it keeps one pixel, under the
    // baseline (ascent 2.7 → 3) across the advance (1.5 → 2).
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 2, image::fsUnderline, 0, 0, U'1'))[3],
              "##................");
}

TEST(TestFace, MissingStylesAreSynthesised) {
    TextRenderer renderer;
    // fontconfig answers a bold request with the Regular face and embolden: FreeType's emboldening by
    // em ÷ 24 (0.83 pixel) widens the right edge and raises the top by that much.
    TBitmap bold = Drawn(renderer, kTestFamily, 15, image::fsBold, 0, 0, U'1');
    EXPECT_EQ(renderer.MatchedFile(bold.Canvas().Font()), kTestFile);
    EXPECT_EQ(Picture(bold), PictureOf({{2, 3, 7, 18}}));
    // An italic request gets the Regular face and a shear of 0.2: row r's ink starts 0.2 × its height
    // above the baseline further right.
    TBitmap italic = Drawn(renderer, kTestFamily, 15, image::fsItalic, 0, 0, U'1');
    EXPECT_EQ(renderer.MatchedFile(italic.Canvas().Font()), kTestFile);
    const std::vector<std::string> rows = Picture(italic);
    EXPECT_EQ(rows[17], "..####............");
    EXPECT_EQ(rows[4], ".....####.........");
    EXPECT_EQ(InkBounds(italic), (std::vector<int>{4, 17, 2, 8}));
}

TEST(TestFace, BeyondTheHintingLimitEdgesAreExact) {
    // 96 000 points is an em of 128 000 pixels, 128 pixels a unit: drawn unhinted from the outline.
    TextRenderer renderer;
    // The left edge of "1" (x 100 units = 12 800 pixels) at column 9, at a height inside the stem.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 96'000, 0, 9 - 12'800, -65'184, U'1')),
              PictureOf({{9, 0, 18, 32}}));
    // The top-left corner of the counter of "0" (200, 600) at column 9 and row 16: ink all round but
    // for the quarter inside the counter.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 96'000, 0, 9 - 25'600, 16 - (115'200 - 76'800), U'0')),
              PictureOf({{0, 0, 18, 16}, {0, 16, 9, 32}}));
}

TEST(TestFace, AtTheSizeFieldsLimitTheOutlineIsStillExact) {
    // 2 000 000 000 points: an em of 2 666 666 667 pixels, the ascent 2 400 000 000. The left edge of
    // "1" lies 266 666 666.7 pixels right of the pen, so with the pen at −266 666 658 it crosses
    // column 8 at 0.7, right of that column's centre; the top of the stem is far above the cell.
    TextRenderer renderer;
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -266'666'658, -600'000'000, U'1')),
              PictureOf({{9, 0, 18, 32}}));
    // Inside the stem, everything is ink. With the pen at y −1 466 666 667 the cell lies 350 units
    // above the baseline: inside the counter of "0" (x 250 units) nothing, in its left side (x 125) all.
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -500'000'000, -600'000'000, U'1')),
              18 * 32);
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -666'666'667, -1'466'666'667, U'0')),
              0);
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -333'333'333, -1'466'666'667, U'0')),
              18 * 32);
}

TEST(PinnedFace, HugeSizesClipTheSameWayInAnyCanvas) {
    // The unhinted path cuts the outline differently for differently placed canvases; an 18 × 32 cell
    // and a 64 × 64 canvas over the same place must agree. 150 000 points is an em of 200 000 pixels;
    // the cell sits on the rightmost point of the outer curve of "0" (1167, 745 units).
    TextRenderer renderer;
    const int x = 9 - 113'965;
    const int y = 16 - (185'645 - 72'754);
    const std::vector<std::string> cell = Picture(Drawn(renderer, kPinnedFamily, 150'000, 0, x, y, U'0'));
    const std::vector<std::string> wide =
        Picture(Drawn(renderer, kPinnedFamily, 150'000, 0, x + 23, y + 16, U'0', 64, 64));
    for (int row = 0; row < 32; ++row) {
        EXPECT_EQ(cell[row], wide[row + 16].substr(23, 18)) << "row " << row;
    }
    const int ink = InkCount(Drawn(renderer, kPinnedFamily, 150'000, 0, x, y, U'0'));
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, 18 * 32);
}

TEST(FaceNames, AnyNameResolvesAndOnlyThirtyOneCharactersCount) {
    TextRenderer renderer;
    image::TFont font;
    // fontconfig ignores blanks in family names, so the cut name is the test face's and the whole one is not.
    font.Name = std::string(kTestFamily) + std::string(11, ' ') + "Extra";
    EXPECT_EQ(renderer.MatchedFile(font), kTestFile);
    font.Name = std::string(kTestFamily) + std::string(10, ' ') + "Extra";
    EXPECT_NE(renderer.MatchedFile(font), kTestFile);
    font.Name = std::string(kTestFamily) + std::string("\0Extra", 6);
    EXPECT_EQ(renderer.MatchedFile(font), kTestFile);

    for (const std::string name : {"No Such Face Anywhere", "\xFF\xFE", "", "-"}) {
        font.Name = name;
        EXPECT_NE(renderer.MatchedFile(font), "") << name;
        EXPECT_GT(InkCount(Drawn(renderer, name, 16, 0, 0, 0, U'1')), 0) << name;
    }
}

TEST(FaceNames, FontsRegisteredLaterAreFoundOnceTheCacheIsDropped) {
    TextRenderer renderer;
    image::TFont font;
    font.Name = kLateFamily;
    const std::string before = renderer.MatchedFile(font);
    EXPECT_NE(before, kLateFile);
    RegisterFontFile(kLateFile);
    EXPECT_EQ(renderer.MatchedFile(font), before);
    renderer.DropCachedFaces();
    EXPECT_EQ(renderer.MatchedFile(font), kLateFile);
}

// The test face's "1" at 15 points covers columns x + 2 … x + 5 and rows y + 4 … y + 17 of a cell drawn
// at (x, y); its underline columns x … x + 9 and rows y + 21 and y + 22.
TEST(LostInk, TheTestFacesOneHangingOffEachSide) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr TFontStyles kU = image::fsUnderline;
    struct Case {
        int X, Y;
        TFontStyles Style;
        TLostInk Lost;
    };
    const Case cases[] = {
        {0, 0, 0, {}},
        {0, 0, kU, {}},
        {-4, 0, 0, {28, 0, 0, 0}},  // two of the stem's four columns lie beside the cell
        {-4, 0, kU, {36, 0, 0, 0}}, // and four of the underline's ten
        {14, 0, 0, {0, 0, 28, 0}},
        {14, 0, kU, {0, 0, 40, 0}},
        {0, -6, kU, {0, 8, 0, 0}}, // two rows of the stem above; the underline inside
        {0, 16, 0, {0, 0, 0, 8}},
        {0, 16, kU, {0, 0, 0, 28}}, // and here the whole underline below
        {-4, -6, 0, {28, 4, 0, 0}}, // a corner: the pixels beside the cell count left, also those above it
        {14, 16, kU, {0, 0, 40, 12}},
        {30, 0, kU, {0, 0, 76, 0}}, // everything beside the cell
        {kMin, kMin, kU, {76, 0, 0, 0}},
    };
    const auto clipped = [](long long left, long long top, long long right, long long bottom) {
        const auto clamp = [](long long v, long long high) {
            return static_cast<int>(std::clamp(v, 0LL, high));
        };
        return Block{clamp(left, 18), clamp(top, 32), clamp(right, 18), clamp(bottom, 32)};
    };
    TextRenderer renderer;
    for (const Case& c : cases) {
        const Drawing drawing = DrawnReporting(renderer, kTestFamily, 15, c.Style, c.X, c.Y, U'1');
        EXPECT_EQ(drawing.Lost, c.Lost) << c.X << ", " << c.Y << " style " << int{c.Style};
        const long long x = c.X;
        const long long y = c.Y;
        const Block underline = c.Style == kU ? clipped(x, y + 21, x + 10, y + 23) : Block{0, 0, 0, 0};
        EXPECT_EQ(Picture(drawing.Cell), PictureOf({clipped(x + 2, y + 4, x + 6, y + 18), underline}))
            << c.X << ", " << c.Y << " style " << int{c.Style};
    }
}

TEST(LostInk, NothingIsLostWhenNothingIsDrawn) {
    TextRenderer renderer;
    // The test face has no "7": its .notdef has no outline.
    EXPECT_EQ(DrawnReporting(renderer, kTestFamily, 15, 0, -100, -100, U'7').Lost, TLostInk{});
    TBitmap empty;
    empty.Canvas().Font() = {kTestFamily, 15, image::fsUnderline, image::kBlack};
    EXPECT_EQ(renderer.DrawCharacter(empty.Canvas(), -10, -10, U'1'), TLostInk{});
}

// The ink of whole, a canvas with a character drawn at (wx, wy), that a cell drawn with it at (x, y)
// would lose on each side.
TLostInk LostOf(const std::vector<std::string>& whole, int wx, int wy, int x, int y) {
    TLostInk lost;
    for (int row = 0; row < static_cast<int>(whole.size()); ++row) {
        for (int column = 0; column < static_cast<int>(whole[row].size()); ++column) {
            if (whole[row][column] != '#') {
                continue;
            }
            const int cellX = column - wx + x;
            const int cellY = row - wy + y;
            if (cellX < 0) {
                ++lost.left;
            } else if (cellX >= 18) {
                ++lost.right;
            } else if (cellY < 0) {
                ++lost.top;
            } else if (cellY >= 32) {
                ++lost.bottom;
            }
        }
    }
    return lost;
}

TEST(LostInk, IsTheInkOfTheWholeGlyphOutsideTheCell) {
    // Each glyph drawn whole on a larger canvas, and cells over it that put its outermost ink one pixel
    // either side of each of their edges, and at a few places across it. At the small sizes dropouts put
    // ink outside the outline; bold and italic are synthetic; "g" crosses the underline (its pixels count
    // once); at 500 points the glyphs are hundreds of pixels tall.
    struct Case {
        std::int32_t Size;
        int Canvas, X, Y;
        std::u32string Characters;
        std::vector<std::pair<int, int>> Offsets;
    };
    const Case cases[] = {
        {2, 48, 16, 16, U"0123456789%&@", {}},
        {3, 48, 16, 16, U"0123456789%&@", {}},
        {6, 48, 16, 16, U"0123456789&@Sg", {}},
        {9, 48, 16, 16, U"0123456789&@Sg", {}},
        {30, 64, 8, 4, U"028g", {{0, 0}, {-5, -10}, {-13, -20}, {10, 12}, {3, -25}, {-20, 20}, {40, 0}}},
        {500, 700, 24, -110, U"08g", {{-100, -200}, {-250, -400}, {-150, -560}, {-380, -330}, {20, -600}}},
    };
    TextRenderer renderer;
    for (const Case& c : cases) {
        for (const char32_t ch : c.Characters) {
            for (const TFontStyles style : {0, 2, 7}) {
                const Drawing whole =
                    DrawnReporting(renderer, kPinnedFamily, c.Size, style, c.X, c.Y, ch, c.Canvas, c.Canvas);
                ASSERT_EQ(whole.Lost, TLostInk{}) << "size " << c.Size << " " << static_cast<char>(ch);
                // The first and last row and column of its ink.
                const std::vector<int> bounds = InkBounds(whole.Cell);
                std::vector<std::pair<int, int>> offsets = c.Offsets;
                const int middleX = 9 - (bounds[2] + bounds[3]) / 2 + c.X;
                const int middleY = 16 - (bounds[0] + bounds[1]) / 2 + c.Y;
                for (const int d : {-1, 0, 1}) {
                    offsets.push_back({d - bounds[2] + c.X, middleY});
                    offsets.push_back({17 + d - bounds[3] + c.X, middleY});
                    offsets.push_back({middleX, d - bounds[0] + c.Y});
                    offsets.push_back({middleX, 31 + d - bounds[1] + c.Y});
                }
                const std::vector<std::string> picture = Picture(whole.Cell);
                for (const auto& [x, y] : offsets) {
                    EXPECT_EQ(DrawnReporting(renderer, kPinnedFamily, c.Size, style, x, y, ch).Lost,
                              LostOf(picture, c.X, c.Y, x, y))
                        << "size " << c.Size << " " << static_cast<char>(ch) << " style " << int{style}
                        << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(LostInk, BeyondTheBudgetCountsAreScaledFromACoarserRaster) {
    // 15 000 points: an em of 20 000 pixels, 20 a unit, so the "1" is 4000 × 14 000 pixels, far more
    // than are counted one by one; its edges and the cell's lie on the coarse raster's grid, so the
    // estimate is exact. The stem covers columns 2000 … 5999 and rows 4000 … 17 999 of the character cell.
    TextRenderer renderer;
    const Drawing inside = DrawnReporting(renderer, kTestFamily, 15'000, 0, -3072, -8192, U'1');
    EXPECT_EQ(inside.Lost,
              (TLostInk{1072 * 14'000, 18 * 4192, (2928 - 18) * 14'000, 18 * (9808 - 32), true}));
    EXPECT_EQ(InkCount(inside.Cell), 18 * 32);
    EXPECT_EQ(DrawnReporting(renderer, kTestFamily, 15'000, 0, 0, 0, U'1').Lost,
              (TLostInk{0, 0, 56'000'000, 0, true}));
    // 120 000 points, drawn from the unhinted outline: an em of 160 000 pixels, 160 a unit; the canvas,
    // inside the stem, covers only part of the coarse pixel at its top-left corner.
    const Drawing unhinted = DrawnReporting(renderer, kTestFamily, 120'000, 0, -22'400, -38'400, U'1');
    EXPECT_EQ(unhinted.Lost,
              (TLostInk{6400LL * 112'000, 18 * 6400, (25'600LL - 18) * 112'000, 18 * (105'600 - 32), true}));
    EXPECT_EQ(InkCount(unhinted.Cell), 18 * 32);
    // The underline: columns −3072 … 6927, rows 12 808 … 14 807, all below the cell. Its rows do not
    // lie on the coarse grid, so here the estimate is close (within 2 %) rather than exact.
    const TLostInk underlined =
        DrawnReporting(renderer, kTestFamily, 15'000, image::fsUnderline, -3072, -8192, U'1').Lost;
    EXPECT_TRUE(underlined.estimated);
    const std::pair<std::uint64_t, double> sides[] = {
        {underlined.left, (1072.0 * 14'000) + (3072.0 * 2000)},
        {underlined.top, 18.0 * 4192},
        {underlined.right, ((2928.0 - 18) * 14'000) + (6910.0 * 2000)},
        {underlined.bottom, (18.0 * (9808 - 32)) + (18.0 * 2000)}};
    for (const auto& [count, exact] : sides) {
        EXPECT_NEAR(static_cast<double>(count), exact, exact / 50);
    }
}

TEST(LostInk, AtTheSizeFieldsLimitEachSideIsEstimatedClosely) {
    // 2 000 000 000 points: an em of 2 666 666 667 pixels. With the pen at (−500 000 000, −600 000 000)
    // the cell lies inside the stem of "1", whose pixels are columns −233 333 333 … 299 999 999 and rows
    // −66 666 667 … 1 799 999 999 of the cell.
    TextRenderer renderer;
    const Drawing drawing =
        DrawnReporting(renderer, kTestFamily, 2'000'000'000, 0, -500'000'000, -600'000'000, U'1');
    EXPECT_EQ(InkCount(drawing.Cell), 18 * 32);
    const TLostInk& lost = drawing.Lost;
    EXPECT_TRUE(lost.estimated);
    const double height = 1'866'666'667.0;
    const std::pair<std::uint64_t, double> sides[] = {{lost.left, 233'333'333.0 * height},
                                                      {lost.right, 299'999'982.0 * height},
                                                      {lost.top, 18.0 * 66'666'667.0},
                                                      {lost.bottom, 18.0 * (1'800'000'000.0 - 32.0)}};
    for (const auto& [count, exact] : sides) {
        EXPECT_NEAR(static_cast<double>(count), exact, exact / 100);
    }
    EXPECT_NEAR(static_cast<double>(lost.Total()), 533'333'333.0 * height - 18 * 32,
                533'333'333.0 * height / 100);
}

TEST(LostInk, CountsSaturate) {
    // At the highest resolution the largest size makes the "1" some 10^22 pixels, beyond 64 bits.
    TextRenderer renderer(TextRenderer::kMaxDpi);
    const TLostInk lost =
        DrawnReporting(renderer, kTestFamily, std::numeric_limits<std::int32_t>::max(), 0, 0, 0, U'1').Lost;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(lost, (TLostInk{0, 0, kMax, 0, true, TLostInk::kRight}));
    EXPECT_EQ(lost.Total(), kMax);
    EXPECT_TRUE(lost.TotalBeyond());
    // A total is beyond the limit when its sides add up to more, by more than an estimate's error.
    EXPECT_EQ((TLostInk{kMax - 2, 1, 1, 0}.Total()), kMax);
    EXPECT_FALSE((TLostInk{kMax - 2, 1, 1, 0}.TotalBeyond()));
    EXPECT_EQ((TLostInk{kMax - 2, 1, 1, 1}.Total()), kMax);
    EXPECT_TRUE((TLostInk{kMax - 2, 1, 1, 1}.TotalBeyond()));
    EXPECT_FALSE((TLostInk{kMax - 2, 1, 1, 1, true}.TotalBeyond()));
    EXPECT_TRUE((TLostInk{kMax, kMax / 8, 1, 0, true}.TotalBeyond()));
    EXPECT_EQ((TLostInk{1, 2, 3, 4}.Total()), 10u);
}

// A bitmap family of two strikes, each in a BDF file of its own as X fonts keep them: 13 pixels (ascent
// 11, descent 2, the underline one row thick two rows below the baseline) and 20 pixels (ascent 16,
// descent 4). "8" hangs a pixel left of the pen and into the descent, and is lopsided so that a mirrored
// or shifted drawing shows.
class BitmapFace : public ::testing::Test {
protected:
    static constexpr const char* kFamily = "Digitstrip Strike";
    static inline const std::vector<std::string> kOne13 = {".#.", "##.", ".#.", ".#.", ".#.",
                                                           ".#.", ".#.", ".#.", "###"};
    static inline const std::vector<std::string> kEight13 = {".####.", "#....#", "#....#", "#...#.", ".###..",
                                                             "#...#.", "#....#", "#....#", "#....#", "#....#",
                                                             ".####.", "...##.", "....##"};
    static inline const std::vector<std::string> kOne20 = {"..#.", ".##.", "#.#.", "..#.", "..#.",
                                                           "..#.", "..#.", "..#.", "..#.", "..#.",
                                                           "..#.", "..#.", "..#.", "####"};

    void SetUp() override {
        Write("strike13.bdf",
              test_support::BdfFont(kFamily, 13, 11, 2,
                                    {{U'1', kOne13, 1, 0, 6}, {U'8', kEight13, -1, -2, 6}}, 2, 1));
        Write("strike20.bdf", test_support::BdfFont(kFamily, 20, 16, 4, {{U'1', kOne20, 1, 0, 8}}));
    }

    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(m_folder.Path()) / name;
        std::ofstream(path) << text;
        RegisterFontFile(path.string().c_str());
    }

    // An 18 × 32 picture with the rows' ink from column left and row top on.
    static std::vector<std::string> Placed(const std::vector<std::string>& rows, int left, int top) {
        std::vector<std::string> picture(32, std::string(18, '.'));
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                if (rows[y][x] == '#') {
                    picture[top + y][left + x] = '#';
                }
            }
        }
        return picture;
    }

    test_support::TempFolder m_folder{"bitmap-face"};
};

// Size 10 at 96 dpi asks for 13 pixels: the 13-pixel strike as it is, its baseline 11 rows below the
// cell's top; 14 points (19 pixels) draws the nearest strike, the 20-pixel one.
TEST_F(BitmapFace, IsDrawnFromItsStrikePixelForPixel) {
    TextRenderer renderer;
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 10, 0, 2, 1, U'1')), Placed(kOne13, 3, 3));
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 10, 0, 5, 4, U'8')), Placed(kEight13, 4, 4));
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 12, 0, 2, 1, U'1')), Placed(kOne13, 3, 3)); // 16 pixels
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 14, 0, 0, 0, U'1')), Placed(kOne20, 1, 2));
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 10, image::fsUnderline, 2, 1, U'1'))[14],
              "..######..........");

    const image::TFont font{kFamily, 10, 0, image::kBlack};
    EXPECT_EQ(renderer.BitmapSizes(font), (std::vector<std::int64_t>{13, 20}));
    EXPECT_TRUE(renderer.BitmapSizes({kPinnedFamily, 10, 0, image::kBlack}).empty());
    EXPECT_EQ(std::filesystem::path(renderer.MatchedFile(font)).extension(), ".bdf");
    EXPECT_TRUE(renderer.HasGlyph(font, U'8'));
    EXPECT_FALSE(renderer.HasGlyph({kFamily, 14, 0, image::kBlack}, U'8')); // the 20-pixel strike has none
    EXPECT_EQ(InkCount(Drawn(renderer, kFamily, 14, 0, 0, 0, U'8')), 0);
    // A family with outlines too is drawn from them at every size, even where only its bitmap face has
    // the style asked for (a bold strike, a regular outline).
    std::string bold =
        test_support::BdfFont("Digitstrip Strike Outline", 13, 11, 2, {{U'1', kOne13, 1, 0, 6}});
    bold.replace(bold.find("STARTPROPERTIES 6"), 17, "STARTPROPERTIES 7\nWEIGHT_NAME \"Bold\"");
    Write("outline13.bdf", bold);
    RegisterFontFile(DIGITSTRIP_STRIKE_OUTLINE_FONT);
    renderer.DropCachedFaces();
    for (const TFontStyles style : {TFontStyles{0}, image::fsBold}) {
        const image::TFont both{"Digitstrip Strike Outline", 10, style, image::kBlack};
        EXPECT_EQ(renderer.MatchedFile(both), DIGITSTRIP_STRIKE_OUTLINE_FONT) << int{style};
        EXPECT_TRUE(renderer.BitmapSizes(both).empty());
    }
    // A name no face has still gets an outline face, never the bitmap one.
    EXPECT_NE(
        std::filesystem::path(renderer.MatchedFile({"No Such Face 7", 10, 0, image::kBlack})).extension(),
        ".bdf");
}

// Every pixel of the strike that falls outside the cell is counted once, on its side, as the drawing on
// a larger canvas shows; Measure is the box of the ink DrawCharacter draws.
TEST_F(BitmapFace, LostInkIsCountedExactlyAndMeasureIsTheInksBox) {
    TextRenderer renderer;
    for (const TFontStyles style : {TFontStyles{0}, image::fsUnderline}) {
        const Drawing whole = DrawnReporting(renderer, kFamily, 10, style, 10, 10, U'8', 40, 40);
        ASSERT_EQ(whole.Lost, TLostInk{});
        const std::vector<int> bounds = InkBounds(whole.Cell);
        const TGlyphBox box = renderer.Measure({kFamily, 10, style, image::kBlack}, U'8');
        EXPECT_EQ(box, (TGlyphBox{bounds[2] - 10, bounds[0] - 10, bounds[3] - 9, bounds[1] - 9, 11, 6}));
        const std::vector<std::string> picture = Picture(whole.Cell);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {-3, 0}, {15, 0}, {0, -8}, {0, 25}, {-4, -9}, {16, 28}, {1, 19}, {-100, -100}}) {
            EXPECT_EQ(DrawnReporting(renderer, kFamily, 10, style, x, y, U'8').Lost,
                      LostOf(picture, 10, 10, x, y))
                << "at " << x << "," << y << " style " << int{style};
        }
    }
}

} // namespace
} // namespace fonts
