// SPDX-License-Identifier: MIT
// The renderer's contract, which FreeType (every system) and GDI (Windows) both keep: where
// the character cell lies and what heights mean, that Measure is where the drawing puts the ink, the ink
// lost on each side, that every size and offset draws, and characters without a glyph. The pixels differ
// between the two (each hints and rasterizes in its own way), so nothing here pins a picture of a real
// face: the test face's rectangles give exact places, and DejaVu Sans real glyphs. What only one of them
// does skips on the other, as TextRenderer::Supports tells; what only one of them is tested for lies in
// text_renderer_freetype_test.cpp and tests/windows/gdi_renderer_test.cpp. The Windows build runs these
// tests once for each engine (DIGITSTRIP_TEST_ENGINE): FreeType drawing the bytes GDI finds, and GDI.

#include "fonts/font_file_faces.h"
#include "fonts/system_font_table.h"
#include "fonts/test_fonts.h"
#include "fonts/text_renderer.h"
#include "support/bdf_font.h"
#include "support/renderer_drawing.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fonts {
namespace {

using image::TBitmap;
using image::TFontStyles;
using test_support::Block;
using test_support::Drawing;
using test_support::Drawn;
using test_support::DrawnReporting;
using test_support::Font;
using test_support::InkBounds;
using test_support::InkCount;
using test_support::LostOf;
using test_support::Picture;
using test_support::PictureOf;

using test_fonts::kPinnedFamily;
using test_fonts::kPinnedFile;
using test_fonts::kTestFamily;
using test_fonts::kTestFile;

#ifndef DIGITSTRIP_TEST_ENGINE
#define DIGITSTRIP_TEST_ENGINE FreeType
#endif

// A renderer of the engine under test.
class Renderer : public TextRenderer {
public:
    explicit Renderer(int dpi = kDefaultDpi) : TextRenderer(dpi, Engine::DIGITSTRIP_TEST_ENGINE) {}
};

TBitmap OneBitCanvas(int width, int height) {
    return test_support::Canvas(width, height, image::TPixelFormat::pf1bit);
}

// The box of a bitmap's ink, as GlyphBox counts it (baseline and advance left 0).
GlyphBox InkBox(const TBitmap& bitmap) {
    GlyphBox box{bitmap.Width(), bitmap.Height(), 0, 0, 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (!image::IsWhiteBit(bitmap.Pixel(x, y))) {
                box = {std::min<std::int64_t>(box.left, x),
                       std::min<std::int64_t>(box.top, y),
                       std::max<std::int64_t>(box.right, x + 1),
                       std::max<std::int64_t>(box.bottom, y + 1),
                       0,
                       0};
            }
        }
    }
    return box;
}

// The test face and DejaVu Sans, registered with the system's font table for each test (on Windows
// for this process only, and taken out again afterwards).
class RendererContract : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.Register(kTestFile);
        m_table.Register(kPinnedFile);
    }
    void TearDown() override {
        m_table.Unregister(kTestFile);
        m_table.Unregister(kPinnedFile);
    }

    SystemFontTable m_table;
};

// The notice of the face drawn: DejaVu Sans states its copyright, the Bitstream Vera licence and its
// URL; the test face states none.
TEST_F(RendererContract, TheNoticeIsTheDrawnFacesCopyrightLicenceAndUrl) {
    Renderer renderer;
    image::TFont font;
    font.Name = kPinnedFamily;
    const std::string notice = renderer.Notice(font);
    EXPECT_EQ(notice.rfind("Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n", 0), 0u) << notice;
    EXPECT_NE(notice.find("\nBitstream Vera Fonts Copyright\n"), std::string::npos);
    EXPECT_EQ(notice.substr(notice.rfind('\n') + 1), "http://dejavu.sourceforge.net/wiki/index.php/License");
    font.Name = kTestFamily;
    EXPECT_EQ(renderer.Notice(font), "");
}

TEST_F(RendererContract, HeightSignConvention) {
    Renderer renderer;
    const std::vector<std::string> em20 = Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1'));
    // −18 points asks for a cell of 24 pixels; the face's cell is 1.2 em, so the em is 20 pixels again.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, -18, 0, 0, 0, U'1')), em20);
    // Size 0 is the default height, that of 8 points (an em of 11 pixels).
    const std::vector<std::string> em11 = Picture(Drawn(renderer, kTestFamily, 8, 0, 0, 0, U'1'));
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 0, 0, 0, 0, U'1')), em11);
    EXPECT_NE(em11, em20);
}

TEST_F(RendererContract, UnderlineUsesThePostTableAcrossTheAdvance) {
    // Top 150 units (3 pixels) below the baseline, 100 units (2 pixels) thick, 500 units (10 pixels) long.
    Renderer renderer;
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

// The test face's "1" at 15 points covers columns x + 2 … x + 5 and rows y + 4 … y + 17 of a cell drawn
// at (x, y); its underline columns x … x + 9 and rows y + 21 and y + 22.
TEST_F(RendererContract, TheTestFacesOneHangingOffEachSide) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr TFontStyles kU = image::fsUnderline;
    struct Case {
        int x, y;
        TFontStyles style;
        LostInk lost;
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
    Renderer renderer;
    for (const Case& c : cases) {
        const Drawing drawing = DrawnReporting(renderer, kTestFamily, 15, c.style, c.x, c.y, U'1');
        EXPECT_EQ(drawing.lost, c.lost) << c.x << ", " << c.y << " style " << int{c.style};
        const long long x = c.x;
        const long long y = c.y;
        const Block underline = c.style == kU ? clipped(x, y + 21, x + 10, y + 23) : Block{0, 0, 0, 0};
        EXPECT_EQ(Picture(drawing.cell), PictureOf({clipped(x + 2, y + 4, x + 6, y + 18), underline}))
            << c.x << ", " << c.y << " style " << int{c.style};
    }
}

TEST_F(RendererContract, NothingIsLostWhenNothingIsDrawn) {
    Renderer renderer;
    // The test face has no "7": its .notdef has no outline.
    EXPECT_EQ(DrawnReporting(renderer, kTestFamily, 15, 0, -100, -100, U'7').lost, LostInk{});
    TBitmap empty;
    empty.Canvas().Font() = {kTestFamily, 15, image::fsUnderline, image::kBlack};
    EXPECT_EQ(renderer.DrawCharacter(empty.Canvas(), -10, -10, U'1'), LostInk{});
}

TEST_F(RendererContract, LostInkIsTheInkOfTheWholeGlyphOutsideTheCell) {
    // Each glyph drawn whole on a larger canvas, and cells over it that put its outermost ink one pixel
    // either side of each of their edges, and at a few places across it. At the small sizes dropouts put
    // ink outside the outline; bold and italic are synthetic; "g" crosses the underline (its pixels count
    // once); at 500 points the glyphs are hundreds of pixels tall.
    struct Case {
        std::int32_t size;
        int canvas, x, y;
        std::u32string characters;
        std::vector<std::pair<int, int>> offsets;
    };
    const Case cases[] = {
        {2, 48, 16, 16, U"0123456789%&@", {}},
        {3, 48, 16, 16, U"0123456789%&@", {}},
        {6, 48, 16, 16, U"0123456789&@Sg", {}},
        {9, 48, 16, 16, U"0123456789&@Sg", {}},
        {30, 64, 8, 4, U"028g", {{0, 0}, {-5, -10}, {-13, -20}, {10, 12}, {3, -25}, {-20, 20}, {40, 0}}},
        {500, 700, 24, -110, U"08g", {{-100, -200}, {-250, -400}, {-150, -560}, {-380, -330}, {20, -600}}},
    };
    Renderer renderer;
    for (const Case& c : cases) {
        for (const char32_t ch : c.characters) {
            for (const TFontStyles style : {0, 2, 7}) {
                const Drawing whole =
                    DrawnReporting(renderer, kPinnedFamily, c.size, style, c.x, c.y, ch, c.canvas, c.canvas);
                ASSERT_EQ(whole.lost, LostInk{}) << "size " << c.size << " " << static_cast<char>(ch);
                // The first and last row and column of its ink.
                const std::vector<int> bounds = InkBounds(whole.cell);
                std::vector<std::pair<int, int>> offsets = c.offsets;
                const int middleX = 9 - (bounds[2] + bounds[3]) / 2 + c.x;
                const int middleY = 16 - (bounds[0] + bounds[1]) / 2 + c.y;
                for (const int d : {-1, 0, 1}) {
                    offsets.push_back({d - bounds[2] + c.x, middleY});
                    offsets.push_back({17 + d - bounds[3] + c.x, middleY});
                    offsets.push_back({middleX, d - bounds[0] + c.y});
                    offsets.push_back({middleX, 31 + d - bounds[1] + c.y});
                }
                const std::vector<std::string> picture = Picture(whole.cell);
                for (const auto& [x, y] : offsets) {
                    EXPECT_EQ(DrawnReporting(renderer, kPinnedFamily, c.size, style, x, y, ch).lost,
                              LostOf(picture, c.x, c.y, x, y))
                        << "size " << c.size << " " << static_cast<char>(ch) << " style " << int{style}
                        << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(RendererContract, ClippedCellsShowTheSamePixelsAsTheWholeGlyph) {
    // At 30 points (an em of 40 pixels) a whole digit fits a 64 × 64 canvas; an 18 × 32 cell placed
    // over any part of it must show exactly those pixels, however the cell cuts the outline.
    Renderer renderer;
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

// The box is where DrawCharacter puts the ink, pixel for pixel, for hinted glyphs of any shape and style:
// drawn at (x, y) on a canvas that holds all of it, the ink's bounds are the box moved by (x, y).
TEST_F(RendererContract, MeasureIsWhereTheDrawingPutsTheInk) {
    Renderer renderer;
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
                ASSERT_EQ(drawing.lost.Total(), 0u);
                const GlyphBox box = renderer.Measure(drawing.cell.Canvas().Font(), ch);
                const std::vector<int> expected = {
                    static_cast<int>(box.top) + kMargin + 1, static_cast<int>(box.bottom) + kMargin,
                    static_cast<int>(box.left) + kMargin, static_cast<int>(box.right) + kMargin - 1};
                EXPECT_EQ(InkBounds(drawing.cell), expected)
                    << "size " << size << " style " << int{style} << " " << static_cast<char>(ch);
                EXPECT_GT(box.advance, 0);
            }
        }
    }
}

TEST_F(RendererContract, SizesFarBeyondTheCellLeaveItBlank) {
    // At these sizes the cell covers a few millionths of an em at the top-left corner of the character
    // cell, above and left of every digit's ink. Size 0 is the default height and draws.
    Renderer renderer;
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

TEST_F(RendererContract, ExtremeOffsetsAndSizesTogetherDrawNothingAndReturn) {
    Renderer renderer;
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

// A character the face has no glyph for draws nothing, where DejaVu Sans's missing-glyph box has ink; a
// symbol face's characters at U+F000 + code count as its own.
TEST_F(RendererContract, ACharacterWithoutAGlyphDrawsNothing) {
    Renderer renderer;
    for (const char32_t ch : {U'\u30A2', U'\uFFFF'}) {
        const Drawing drawing = DrawnReporting(renderer, kPinnedFamily, 16, image::fsUnderline, 2, 2, ch);
        EXPECT_EQ(InkCount(drawing.cell), 0);
        EXPECT_EQ(drawing.lost, LostInk{});
        const image::TFont font{kPinnedFamily, 16, image::fsUnderline, image::kBlack};
        EXPECT_TRUE(renderer.Measure(font, ch).Empty());
        EXPECT_EQ(renderer.Measure(font, ch).advance, 0);
        EXPECT_FALSE(renderer.HasGlyph(font, ch));
    }
    EXPECT_TRUE(renderer.HasGlyph({kPinnedFamily, 16, 0, image::kBlack}, U'8'));
    m_table.Register(DIGITSTRIP_SYMBOL_FONT);
    renderer.DropCachedFaces();
    const image::TFont symbol{"Digitstrip Symbol", 15, 0, image::kBlack};
    EXPECT_TRUE(renderer.HasGlyph(symbol, U'1'));
    EXPECT_FALSE(renderer.HasGlyph(symbol, U'7'));
    EXPECT_GT(InkCount(Drawn(renderer, "Digitstrip Symbol", 15, 0, 0, 0, U'1')), 0);
    m_table.Unregister(DIGITSTRIP_SYMBOL_FONT);
}

// Glyphs are kept between draws for the faces they were drawn with; when the face cache starts afresh
// (here: more names than it keeps, and an explicit drop) they are drawn anew, never from a face gone.
TEST_F(RendererContract, KeptGlyphsFollowTheFaceCache) {
    Renderer reference;
    const std::vector<std::string> eight =
        Picture(Drawn(reference, kPinnedFamily, 16, image::fsBold, 2, 3, U'8'));
    const std::vector<std::string> one = Picture(Drawn(reference, kTestFamily, 15, 0, 0, 0, U'1'));
    Renderer renderer;
    for (int round = 0; round < 3 * 64; ++round) {
        ASSERT_EQ(Picture(Drawn(renderer, kPinnedFamily, 16, image::fsBold, 2, 3, U'8')), eight) << round;
        ASSERT_EQ(Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1')), one) << round;
        Drawn(renderer, "No Such Face " + std::to_string(round), 16, 0, 0, 0, U'8');
        if (round % 50 == 0) {
            renderer.DropCachedFaces();
        }
    }
}

// At 72 dpi a size is the em in pixels; a negative size asks for the cell (1.2 em) instead.
TEST_F(RendererContract, TheCellsTopLeftCornerIsTheOriginAndHeightsMeanWhatTheySay) {
    Renderer renderer(72);
    struct Case {
        std::int32_t size;
        image::TFontStyles style;
        GlyphBox box;
    };
    const Case cases[] = {
        {100, 0, {10, 20, 30, 90, 90, 50}},
        {-120, 0, {10, 20, 30, 90, 90, 50}},
        {50, 0, {5, 10, 15, 45, 45, 25}},
        {100, image::fsUnderline, {0, 20, 50, 115, 90, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.Measure(Font(kTestFamily, c.size, c.style), U'1'), c.box) << c.size;
    }
}

// "1" at 100 pixels: 20 × 70 = 1400 ink pixels, wherever it is drawn, each one either in the canvas or
// counted on one side.
TEST_F(RendererContract, InkOutsideTheCanvasIsCountedPerSideAndTheRestDrawn) {
    Renderer renderer(72);
    struct Case {
        int x;
        int y;
        LostInk lost;
        std::int64_t drawn;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 840, 464}, 96},
        {-15, -30, {350, 150, 0, 420}, 480},
        {-60, 0, {1400, 0, 0, 0}, 0},
        {-10, -20, {0, 0, 0, 0}, 1400},
    };
    for (const Case& c : cases) {
        TBitmap canvas = OneBitCanvas(c.x == -10 ? 40 : 18, c.x == -10 ? 80 : 32);
        canvas.Canvas().Font() = Font(kTestFamily, 100);
        EXPECT_EQ(renderer.DrawCharacter(canvas.Canvas(), c.x, c.y, U'1'), c.lost) << c.x << "," << c.y;
        EXPECT_EQ(InkCount(canvas), c.drawn) << c.x << "," << c.y;
    }
}

TEST_F(RendererContract, DigitsAreDrawnInsideTheCellAndGrowWithTheSize) {
    Renderer renderer;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        TBitmap cell = OneBitCanvas(18, 32);
        cell.Canvas().Font() = Font("DejaVu Sans", 16);
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), 0, 0, digit), LostInk{}) << static_cast<char>(digit);
        EXPECT_GT(InkCount(cell), 20) << static_cast<char>(digit);
        GlyphBox measured = renderer.Measure(cell.Canvas().Font(), digit);
        measured.baseline = measured.advance = 0;
        EXPECT_EQ(InkBox(cell), measured) << static_cast<char>(digit);
    }
    std::int64_t lastHeight = 0;
    for (const std::int32_t size : {6, 8, 12, 16, 24, 48}) {
        const GlyphBox box = renderer.Measure(Font("DejaVu Sans", size), U'0');
        EXPECT_GT(box.bottom - box.top, lastHeight) << size;
        lastHeight = box.bottom - box.top;
    }
    const GlyphBox regular = renderer.Measure(Font("DejaVu Sans", 48), U'0');
    const GlyphBox bold = renderer.Measure(Font("DejaVu Sans", 48, image::fsBold), U'0');
    EXPECT_GT(bold.right - bold.left, regular.right - regular.left);
}

TEST_F(RendererContract, EverySizeDrawsWithoutFailing) {
    Renderer renderer(TextRenderer::kMaxDpi);
    for (const std::int32_t size :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0, 1, -1}) {
        TBitmap cell = OneBitCanvas(18, 32);
        cell.Canvas().Font() =
            Font("DejaVu Sans", size, image::fsBold | image::fsItalic | image::fsUnderline);
        const LostInk lost = renderer.DrawCharacter(cell.Canvas(), -1000, 5, U'8');
        // Drawn at every size (the largest held to GDI's height): its ink is in the canvas or counted.
        EXPECT_GT(static_cast<std::uint64_t>(InkCount(cell)) + lost.Total(), 0u) << size;
    }
}

// Beyond U+FFFF a character is one glyph, found in the face's own character map: double-struck 0 and 1
// and a smiling face are each drawn (not as missing-glyph boxes, which would look alike), measured as
// drawn, and differ from each other and from the plain digit.
TEST_F(RendererContract, CharactersBeyondTheBasicPlaneAreDrawnAsOneGlyph) {
    Renderer renderer;
    const image::TFont font = Font("DejaVu Sans", 24);
    std::vector<std::vector<std::string>> drawn;
    for (const char32_t ch : {U'\U0001D7D8', U'\U0001D7D9', U'\U0001F600', U'0'}) {
        EXPECT_TRUE(renderer.HasGlyph(font, ch)) << static_cast<std::uint32_t>(ch);
        TBitmap cell = OneBitCanvas(48, 48);
        cell.Canvas().Font() = font;
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), 0, 0, ch), LostInk{})
            << static_cast<std::uint32_t>(ch);
        EXPECT_GT(InkCount(cell), 40) << static_cast<std::uint32_t>(ch);
        GlyphBox measured = renderer.Measure(font, ch);
        EXPECT_GT(measured.advance, 0) << static_cast<std::uint32_t>(ch);
        EXPECT_LT(measured.right - measured.left, measured.advance + 4) << static_cast<std::uint32_t>(ch);
        measured.baseline = measured.advance = 0;
        EXPECT_EQ(InkBox(cell), measured) << static_cast<std::uint32_t>(ch);
        const std::vector<std::string> ink = Picture(cell);
        for (const std::vector<std::string>& other : drawn) {
            EXPECT_NE(ink, other) << static_cast<std::uint32_t>(ch);
        }
        drawn.push_back(ink);
    }
}

// A character the face has no glyph for draws nothing, underline included, and measures as an empty box
// on the face's baseline without an advance: not the missing-glyph box, nor a glyph of a linked face.
TEST_F(RendererContract, ACharacterTheFaceLacksDrawsNothing) {
    Renderer renderer;
    struct Case {
        const char* family;
        char32_t ch;
    };
    const Case cases[] = {
        {"DejaVu Sans", U'\u4E00'},
        {"DejaVu Sans", U'\uFFFF'},
        {"DejaVu Sans", U'\U00020000'},
        {"DejaVu Sans", U'\U0010FFFF'},
        {"DejaVu Sans", 0xD835},
        {"DejaVu Sans", 0x110000},
        {kTestFamily, U'2'},
        {kTestFamily, U'\U0001D7D8'},
    };
    for (const Case& c : cases) {
        const image::TFont font = Font(c.family, 24, image::fsUnderline);
        EXPECT_FALSE(renderer.HasGlyph(font, c.ch)) << c.family << " " << static_cast<std::uint32_t>(c.ch);
        TBitmap cell = OneBitCanvas(18, 32);
        cell.Canvas().Font() = font;
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), -5, -5, c.ch), LostInk{})
            << static_cast<std::uint32_t>(c.ch);
        EXPECT_EQ(InkCount(cell), 0) << static_cast<std::uint32_t>(c.ch);
        const std::int64_t baseline = renderer.Measure(font, U'0').baseline;
        EXPECT_GT(baseline, 0);
        EXPECT_EQ(renderer.Measure(font, c.ch), (GlyphBox{0, 0, 0, 0, baseline, 0}))
            << c.family << " " << static_cast<std::uint32_t>(c.ch);
    }
    EXPECT_TRUE(renderer.HasGlyph(Font("DejaVu Sans", 24), U'8'));
    EXPECT_TRUE(renderer.HasGlyph(Font(kTestFamily, 24), U'1'));
}

// A bitmap family of two strikes, each in a BDF file of its own as X fonts keep them: 13 pixels (ascent
// 11, descent 2, the underline one row thick two rows below the baseline) and 20 pixels (ascent 16,
// descent 4). "8" hangs a pixel left of the pen and into the descent, and is lopsided so that a mirrored
// or shifted drawing shows.
class BitmapFace : public RendererContract {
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
        RendererContract::SetUp();
        if (!TextRenderer::Supports(TextRenderer::Feature::BitmapStrikes)) {
            GTEST_SKIP() << "this system lists no bitmap-only faces to draw (GDI lists no BDF or PCF font)";
        }
        Write("strike13.bdf",
              test_support::BdfFont(kFamily, 13, 11, 2,
                                    {{U'1', kOne13, 1, 0, 6}, {U'8', kEight13, -1, -2, 6}}, 2, 1));
        Write("strike20.bdf", test_support::BdfFont(kFamily, 20, 16, 4, {{U'1', kOne20, 1, 0, 8}}));
    }

    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(m_folder.Path()) / name;
        std::ofstream(path) << text;
        m_table.Register(path.string());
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
    Renderer renderer;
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
    m_table.Register(DIGITSTRIP_STRIKE_OUTLINE_FONT);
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
    Renderer renderer;
    for (const TFontStyles style : {TFontStyles{0}, image::fsUnderline}) {
        const Drawing whole = DrawnReporting(renderer, kFamily, 10, style, 10, 10, U'8', 40, 40);
        ASSERT_EQ(whole.lost, LostInk{});
        const std::vector<int> bounds = InkBounds(whole.cell);
        const GlyphBox box = renderer.Measure({kFamily, 10, style, image::kBlack}, U'8');
        EXPECT_EQ(box, (GlyphBox{bounds[2] - 10, bounds[0] - 10, bounds[3] - 9, bounds[1] - 9, 11, 6}));
        const std::vector<std::string> picture = Picture(whole.cell);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {-3, 0}, {15, 0}, {0, -8}, {0, 25}, {-4, -9}, {16, 28}, {1, 19}, {-100, -100}}) {
            EXPECT_EQ(DrawnReporting(renderer, kFamily, 10, style, x, y, U'8').lost,
                      LostOf(picture, 10, 10, x, y))
                << "at " << x << "," << y << " style " << int{style};
        }
    }
}

// Between two strikes equally near the pixel height asked, the smaller draws: at 72 dpi size 18 asks
// for 18 pixels, as near the 16-pixel strike as the 20-pixel one.
TEST_F(BitmapFace, ATieBetweenStrikesGoesToTheSmaller) {
    const std::vector<std::string> one16 = {"#.", "#.", "#.", "#.", "#.", "#.", "#.", "##"};
    Write("strike16.bdf", test_support::BdfFont(kFamily, 16, 13, 3, {{U'1', one16, 0, 0, 6}}));
    Renderer renderer(72);
    EXPECT_EQ(renderer.BitmapSizes({kFamily, 18, 0, image::kBlack}), (std::vector<std::int64_t>{13, 16, 20}));
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 18, 0, 0, 0, U'1')), Placed(one16, 0, 5));
}

// Grey strikes (BDF of 2 and 8 bits a pixel) are ink from half their range up: of the levels 0, 1, 2
// and 3 (0x00, 0x7F, 0x80 and 0xFF), the last two.
TEST_F(BitmapFace, GreyStrikesAreInkFromHalfTheirRangeUp) {
    for (const auto& [bits, row] : {std::pair{2, "1B"}, std::pair{8, "007F80FF"}}) {
        SCOPED_TRACE(bits);
        const std::string family = "Digitstrip Grey " + std::to_string(bits);
        std::string text = test_support::BdfFont(family, 13, 11, 2, {{U'1', {"####"}, 0, 0, 6}});
        text.replace(text.find("SIZE 13 72 72"), 13, "SIZE 13 72 72 " + std::to_string(bits));
        text.replace(text.find("BITMAP\nF0"), 9, std::string("BITMAP\n") + row);
        Write("grey" + std::to_string(bits) + ".bdf", text);
        Renderer renderer;
        EXPECT_EQ(Picture(Drawn(renderer, family, 10, 0, 0, 0, U'1'))[10], "..##..............");
    }
}

// A style the family has no strikes of is made up from the strikes it has, as the classic desktop
// renderers do, and said so: bold overstruck one pixel to the right (a pixel wider and a pixel more of
// advance), italic sheared by FreeType's slant, a pixel every five rows or so, the rows next to the
// baseline in place. The strikes stay the sizes there are. (Drawn from the font files alone, as a
// command-line run given them draws.)
TEST_F(BitmapFace, MissingStylesAreMadeUpFromTheStrike) {
    Renderer renderer;
    const std::filesystem::path folder(m_folder.Path());
    std::optional<FontFileFaces> faces =
        FontFileFaces::Read({(folder / "strike13.bdf").string(), (folder / "strike20.bdf").string()});
    ASSERT_TRUE(faces);
    renderer.UseOnly(std::move(*faces));
    const std::vector<std::string> bold = {".##.", "###.", ".##.", ".##.", ".##.",
                                           ".##.", ".##.", ".##.", "####"};
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 10, image::fsBold, 2, 1, U'1')), Placed(bold, 3, 3));
    EXPECT_EQ(renderer.Measure({kFamily, 10, image::fsBold, image::kBlack}, U'1').advance, 7);
    const std::vector<std::string> italic = {"...#.", "..##.", "..#..", "..#..", "..#..",
                                             "..#..", "..#..", ".#...", "###.."};
    EXPECT_EQ(Picture(Drawn(renderer, kFamily, 10, image::fsItalic, 2, 1, U'1')), Placed(italic, 3, 3));
    EXPECT_EQ(renderer.BitmapSizes({kFamily, 10, image::fsBold | image::fsItalic, image::kBlack}),
              (std::vector<std::int64_t>{13, 20}));
    EXPECT_EQ(renderer.StyleOrigin({kFamily, 10, image::fsBold | image::fsItalic, image::kBlack}),
              "drawn from the regular strike");
    EXPECT_EQ(renderer.StyleOrigin({kFamily, 10, 0, image::kBlack}), "");
}

} // namespace
} // namespace fonts
