// The GDI renderer, font table and face list. The pixels are GDI's, so nothing here pins a picture:
// the test font's rectangles give exact places, and DejaVu Sans shows that real glyphs are drawn at all,
// inside the cell, larger as the size grows.

#include "base/failure.h"
#include "fonts/face_list.h"
#include "fonts/gdi_font_table.h"
#include "fonts/text_renderer.h"
#include "image/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fonts {

void PrintTo(const TLostInk& lost, std::ostream* out) {
    *out << "{left " << lost.left << ", top " << lost.top << ", right " << lost.right << ", bottom "
         << lost.bottom << "}";
}
void PrintTo(const TGlyphBox& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ", baseline "
         << box.baseline << ", advance " << box.advance << "}";
}

namespace {

using image::TBitmap;

// Built by make_test_font.py: rectangles on a 1000-unit em, no hinting; ascent 900, descent 300 by its
// Windows metrics. "1" is x 100..300, y 0..700; advance 500; the underline's top lies 150 below the
// baseline, 100 thick. It has the digits 0 and 1 only.
constexpr const char* kTestFile = DIGITSTRIP_TEST_FONT;
constexpr const char* kTestFamily = "Digitstrip Test Sans";
constexpr const char* kPinnedFile = DIGITSTRIP_PINNED_FONT;
// The test font's shapes under a family with East Asian code pages, and under one that begins with dots.
constexpr const char* kVerticalFile = DIGITSTRIP_VERTICAL_FONT;
constexpr const char* kVerticalFamily = "Digitstrip Vertical Sans";
constexpr const char* kDotFile = DIGITSTRIP_DOT_FONT;
constexpr const char* kDotFamily = "../../up";

TBitmap Canvas(int width, int height) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(image::TPixelFormat::pf1bit);
    bitmap.SetSize(width, height);
    return bitmap;
}

std::int64_t InkCount(const TBitmap& bitmap) {
    std::int64_t count = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            count += image::IsWhiteBit(bitmap.Pixel(x, y)) ? 0 : 1;
        }
    }
    return count;
}

// The bitmap as rows of '#' (ink) and '.'.
std::string Picture(const TBitmap& bitmap) {
    std::string picture;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            picture.push_back(image::IsWhiteBit(bitmap.Pixel(x, y)) ? '.' : '#');
        }
        picture.push_back('\n');
    }
    return picture;
}

// The box of a bitmap's ink, as TGlyphBox counts it (baseline and advance left 0).
TGlyphBox InkBox(const TBitmap& bitmap) {
    TGlyphBox box{bitmap.Width(), bitmap.Height(), 0, 0, 0, 0};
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

image::TFont Font(const std::string& name, std::int32_t size, image::TFontStyles style = 0) {
    image::TFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    return font;
}

// The listed entry of a family, if ListFaces lists it.
std::optional<TFaceEntry> Listed(const std::string& family) {
    const std::vector<TFaceEntry> faces = ListFaces();
    const auto found =
        std::find_if(faces.begin(), faces.end(), [&](const TFaceEntry& face) { return face.name == family; });
    return found == faces.end() ? std::optional<TFaceEntry>() : *found;
}

class GdiRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.Register(kTestFile);
        m_table.Register(kPinnedFile);
    }
    void TearDown() override {
        m_table.Unregister(kTestFile);
        m_table.Unregister(kPinnedFile);
    }

    GdiFontTable m_table;
};

// At 72 dpi a size is the em in pixels; a negative size asks for the cell (1.2 em) instead.
TEST_F(GdiRenderer, TheCellsTopLeftCornerIsTheOriginAndHeightsMeanWhatTheySay) {
    TextRenderer renderer(72);
    struct Case {
        std::int32_t size;
        image::TFontStyles style;
        TGlyphBox box;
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
TEST_F(GdiRenderer, InkOutsideTheCanvasIsCountedPerSideAndTheRestDrawn) {
    TextRenderer renderer(72);
    struct Case {
        int x;
        int y;
        TLostInk lost;
        std::int64_t drawn;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 840, 464}, 96},
        {-15, -30, {350, 150, 0, 420}, 480},
        {-60, 0, {1400, 0, 0, 0}, 0},
        {-10, -20, {0, 0, 0, 0}, 1400},
    };
    for (const Case& c : cases) {
        TBitmap canvas = Canvas(c.x == -10 ? 40 : 18, c.x == -10 ? 80 : 32);
        canvas.Canvas().Font() = Font(kTestFamily, 100);
        EXPECT_EQ(renderer.DrawCharacter(canvas.Canvas(), c.x, c.y, U'1'), c.lost) << c.x << "," << c.y;
        EXPECT_EQ(InkCount(canvas), c.drawn) << c.x << "," << c.y;
    }
}

TEST_F(GdiRenderer, DigitsAreDrawnInsideTheCellAndGrowWithTheSize) {
    TextRenderer renderer;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        TBitmap cell = Canvas(18, 32);
        cell.Canvas().Font() = Font("DejaVu Sans", 16);
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), 0, 0, digit), TLostInk{}) << static_cast<char>(digit);
        EXPECT_GT(InkCount(cell), 20) << static_cast<char>(digit);
        TGlyphBox measured = renderer.Measure(cell.Canvas().Font(), digit);
        measured.baseline = measured.advance = 0;
        EXPECT_EQ(InkBox(cell), measured) << static_cast<char>(digit);
    }
    std::int64_t lastHeight = 0;
    for (const std::int32_t size : {6, 8, 12, 16, 24, 48}) {
        const TGlyphBox box = renderer.Measure(Font("DejaVu Sans", size), U'0');
        EXPECT_GT(box.bottom - box.top, lastHeight) << size;
        lastHeight = box.bottom - box.top;
    }
    const TGlyphBox regular = renderer.Measure(Font("DejaVu Sans", 48), U'0');
    const TGlyphBox bold = renderer.Measure(Font("DejaVu Sans", 48, image::fsBold), U'0');
    EXPECT_GT(bold.right - bold.left, regular.right - regular.left);
}

TEST_F(GdiRenderer, EverySizeDrawsWithoutFailing) {
    TextRenderer renderer(TextRenderer::kMaxDpi);
    for (const std::int32_t size :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0, 1, -1}) {
        TBitmap cell = Canvas(18, 32);
        cell.Canvas().Font() =
            Font("DejaVu Sans", size, image::fsBold | image::fsItalic | image::fsUnderline);
        const TLostInk lost = renderer.DrawCharacter(cell.Canvas(), -1000, 5, U'8');
        // Drawn at every size (the largest held to GDI's height): its ink is in the canvas or counted.
        EXPECT_GT(static_cast<std::uint64_t>(InkCount(cell)) + lost.Total(), 0u) << size;
    }
}

// Beyond U+FFFF a character is one glyph, found in the face's own character map: double-struck 0 and 1
// and a smiling face are each drawn (not as missing-glyph boxes, which would look alike), measured as
// drawn, and differ from each other and from the plain digit.
TEST_F(GdiRenderer, CharactersBeyondTheBasicPlaneAreDrawnAsOneGlyph) {
    TextRenderer renderer;
    const image::TFont font = Font("DejaVu Sans", 24);
    std::vector<std::string> drawn;
    for (const char32_t ch : {U'\U0001D7D8', U'\U0001D7D9', U'\U0001F600', U'0'}) {
        EXPECT_TRUE(renderer.HasGlyph(font, ch)) << static_cast<std::uint32_t>(ch);
        TBitmap cell = Canvas(48, 48);
        cell.Canvas().Font() = font;
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), 0, 0, ch), TLostInk{})
            << static_cast<std::uint32_t>(ch);
        EXPECT_GT(InkCount(cell), 40) << static_cast<std::uint32_t>(ch);
        TGlyphBox measured = renderer.Measure(font, ch);
        EXPECT_GT(measured.advance, 0) << static_cast<std::uint32_t>(ch);
        EXPECT_LT(measured.right - measured.left, measured.advance + 4) << static_cast<std::uint32_t>(ch);
        measured.baseline = measured.advance = 0;
        EXPECT_EQ(InkBox(cell), measured) << static_cast<std::uint32_t>(ch);
        const std::string ink = Picture(cell);
        for (const std::string& other : drawn) {
            EXPECT_NE(ink, other) << static_cast<std::uint32_t>(ch);
        }
        drawn.push_back(ink);
    }
}

// A character the face has no glyph for draws nothing, underline included, and measures as an empty box
// on the face's baseline without an advance: not the missing-glyph box, nor a glyph of a linked face.
TEST_F(GdiRenderer, ACharacterTheFaceLacksDrawsNothing) {
    TextRenderer renderer;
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
        TBitmap cell = Canvas(18, 32);
        cell.Canvas().Font() = font;
        EXPECT_EQ(renderer.DrawCharacter(cell.Canvas(), -5, -5, c.ch), TLostInk{})
            << static_cast<std::uint32_t>(c.ch);
        EXPECT_EQ(InkCount(cell), 0) << static_cast<std::uint32_t>(c.ch);
        const std::int64_t baseline = renderer.Measure(font, U'0').baseline;
        EXPECT_GT(baseline, 0);
        EXPECT_EQ(renderer.Measure(font, c.ch), (TGlyphBox{0, 0, 0, 0, baseline, 0}))
            << c.family << " " << static_cast<std::uint32_t>(c.ch);
    }
    EXPECT_TRUE(renderer.HasGlyph(Font("DejaVu Sans", 24), U'8'));
    EXPECT_TRUE(renderer.HasGlyph(Font(kTestFamily, 24), U'1'));
}

TEST(GdiFaces, ARegisteredFileIsMatchedAndListedUntilItIsRemoved) {
    const auto listed = [] {
        return Listed(kTestFamily);
    };
    // Checking a file tells its family and leaves it unregistered.
    EXPECT_EQ(CheckFontFile(kTestFile), kTestFamily);
    EXPECT_EQ(CheckFontFile(kPinnedFile), "DejaVu Sans");
    EXPECT_FALSE(LookUpFace(kTestFamily).found);
    EXPECT_FALSE(listed());

    GdiFontTable table;
    table.Register(kTestFile);
    EXPECT_TRUE(LookUpFace(kTestFamily).found);
    EXPECT_TRUE(LookUpFace("DIGITSTRIP test sans").found);
    const std::optional<TFaceEntry> entry = listed();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, TFaceKind::Outline);
    EXPECT_FALSE(entry->symbol);
    EXPECT_FALSE(entry->drawsOwnName); // it has the digits 0 and 1 only

    const std::vector<TFaceEntry> faces = ListFaces();
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const TFaceEntry& a, const TFaceEntry& b) {
        std::string x = a.name;
        std::string y = b.name;
        std::transform(x.begin(), x.end(), x.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(y.begin(), y.end(), y.begin(), [](unsigned char c) { return std::tolower(c); });
        return x < y;
    }));

    table.Unregister(kTestFile);
    const TFaceLookup gone = LookUpFace(kTestFamily);
    EXPECT_FALSE(gone.found);
    EXPECT_NE(gone.closest, kTestFamily);
    EXPECT_FALSE(listed());
}

// GDI lists "@Name" beside a face with East Asian code pages: its glyphs turned 90° for vertical
// writing. The face list leaves it out (it would otherwise come first) and keeps the face itself.
TEST(GdiFaces, VerticalWritingFamiliesAreNotListed) {
    GdiFontTable table;
    table.Register(kVerticalFile);
    // GDI has the vertical family, so the list below is put to the test.
    EXPECT_TRUE(LookUpFace(std::string("@") + kVerticalFamily).found);

    const std::vector<TFaceEntry> faces = ListFaces();
    EXPECT_TRUE(Listed(kVerticalFamily));
    for (const TFaceEntry& face : faces) {
        EXPECT_NE(face.name.front(), '@') << face.name;
    }
    table.Unregister(kVerticalFile);
}

// Wine hides faces whose family begins with "." and refuses their files; such a face is registered,
// listed, found and drawn under its own name all the same, as on Linux, until it is removed.
TEST(GdiFaces, AFamilyBeginningWithDotsIsAcceptedAsOnLinux) {
    EXPECT_EQ(CheckFontFile(kDotFile), kDotFamily);
    EXPECT_FALSE(LookUpFace(kDotFamily).found);

    GdiFontTable table;
    table.Register(kDotFile);
    EXPECT_TRUE(LookUpFace(kDotFamily).found);
    EXPECT_TRUE(LookUpFace("../../UP").found);
    const std::optional<TFaceEntry> entry = Listed(kDotFamily);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, TFaceKind::Outline);
    for (const TFaceEntry& face : ListFaces()) {
        EXPECT_EQ(face.name.find("\uF02E"), std::string::npos) << face.name; // the name GDI knows it by
    }
    {
        TextRenderer renderer(72);
        const image::TFont font = Font(kDotFamily, 100);
        EXPECT_EQ(renderer.MatchedFile(font), kDotFamily);
        EXPECT_EQ(renderer.Measure(font, U'1'), (TGlyphBox{10, 20, 30, 90, 90, 50}));
    }

    table.Unregister(kDotFile);
    EXPECT_FALSE(LookUpFace(kDotFamily).found);
    EXPECT_FALSE(Listed(kDotFamily));
}

TEST(GdiFaces, FilesWithoutAFontAreRefusedWithTheLinuxTexts) {
    const auto message = [](const std::string& path) {
        try {
            CheckFontFile(path);
        } catch (const base::Failure& failure) {
            return failure.Reason().empty() ? std::string(failure.what())
                                            : failure.what() + (": " + failure.Reason());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(message("Z:/nonexistent/font.ttf"),
              "Cannot open file Z:/nonexistent/font.ttf: No such file or directory");
    EXPECT_EQ(message("Z:/usr/share"), "Cannot open file Z:/usr/share: Is a directory");
    EXPECT_EQ(message("Z:" __FILE__), "Not a font file: Z:" __FILE__);
}

} // namespace
} // namespace fonts
