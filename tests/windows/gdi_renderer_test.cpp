// The GDI renderer, font table and face list. The pixels are GDI's, so nothing here pins a picture:
// the test font's rectangles give exact places, and DejaVu Sans shows that real glyphs are drawn at all,
// inside the cell, larger as the size grows.

#include "fonts/face_list.h"
#include "fonts/gdi_font_table.h"
#include "fonts/text_renderer.h"
#include "image/bitmap.h"
#include "image/failure.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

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
        EXPECT_EQ(renderer.TextOut(canvas.Canvas(), c.x, c.y, U'1'), c.lost) << c.x << "," << c.y;
        EXPECT_EQ(InkCount(canvas), c.drawn) << c.x << "," << c.y;
    }
}

TEST_F(GdiRenderer, DigitsAreDrawnInsideTheCellAndGrowWithTheSize) {
    TextRenderer renderer;
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
        TBitmap cell = Canvas(18, 32);
        cell.Canvas().Font() = Font("DejaVu Sans", 16);
        EXPECT_EQ(renderer.TextOut(cell.Canvas(), 0, 0, digit), TLostInk{}) << static_cast<char>(digit);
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
        const TLostInk lost = renderer.TextOut(cell.Canvas(), -1000, 5, U'8');
        // Drawn at every size (the largest held to GDI's height): its ink is in the canvas or counted.
        EXPECT_GT(static_cast<std::uint64_t>(InkCount(cell)) + lost.Total(), 0u) << size;
    }
}

TEST(GdiFaces, ARegisteredFileIsMatchedAndListedUntilItIsRemoved) {
    const auto listed = [] {
        const std::vector<TFaceEntry> faces = ListFaces();
        const auto found = std::find_if(faces.begin(), faces.end(),
                                        [](const TFaceEntry& face) { return face.name == kTestFamily; });
        return found == faces.end() ? std::optional<TFaceEntry>() : *found;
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

TEST(GdiFaces, FilesWithoutAFontAreRefusedWithTheLinuxTexts) {
    const auto message = [](const std::string& path) {
        try {
            CheckFontFile(path);
        } catch (const image::Failure& failure) {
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
