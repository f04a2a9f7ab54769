// SPDX-License-Identifier: MIT
// The picture reader against files of a known pattern made by make_pictures.py (7 × 5 pixels,
// asymmetric, so a swapped axis or a mirrored row shows), and against the files it must refuse.

#include "base/failure.h"
#include "base/file_io.h"
#include "pictures/decode.h"
#include "support/row_name.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace pictures {

// How GoogleTest shows a pixel in a failure.
void PrintTo(const Rgba& pixel, std::ostream* out) {
    *out << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ", " << int{pixel.a}
         << ")";
}

namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;

std::string PicturePath(const std::string& name) {
    return std::string(DIGITSTRIP_TEST_PICTURES) + "/" + name;
}

std::vector<std::uint8_t> PictureBytes(const std::string& name) {
    return base::ReadWholeFile(PicturePath(name));
}

// The pattern, as make_pictures.py draws it.
std::uint8_t Alpha(int x, int y) {
    return static_cast<std::uint8_t>(255 - 7 * (x + 7 * y));
}
Rgba Colour(int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                static_cast<std::uint8_t>(255 - x * 20 - y * 10), 255};
}
Rgba ColourAlpha(int x, int y) {
    Rgba pixel = Colour(x, y);
    pixel.a = Alpha(x, y);
    return pixel;
}
Rgba Grey(int x, int y) {
    const auto g = static_cast<std::uint8_t>(x * 30 + y * 7 + 10);
    return Rgba{g, g, g, 255};
}
Rgba GreyAlpha(int x, int y) {
    Rgba pixel = Grey(x, y);
    pixel.a = Alpha(x, y);
    return pixel;
}
constexpr Rgba kPalette[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
constexpr std::uint8_t kPaletteAlpha[] = {255, 0, 128, 255, 64, 255};
Rgba Palette(int x, int y) {
    return kPalette[(x + 3 * y) % 6];
}
Rgba PaletteAlpha(int x, int y) {
    Rgba pixel = Palette(x, y);
    pixel.a = kPaletteAlpha[(x + 3 * y) % 6];
    return pixel;
}
Rgba Bit(int x, int y) {
    const std::uint8_t g = (x + y * y) % 3 == 0 ? 255 : 0;
    return Rgba{g, g, g, 255};
}

// Every pixel of picture against the pattern, each channel within tolerance; the first that is not.
testing::AssertionResult MatchesPattern(const Picture& picture, const std::function<Rgba(int, int)>& pattern,
                                        int tolerance) {
    if (picture.width != kWidth || picture.height != kHeight ||
        picture.pixels.size() != static_cast<std::size_t>(kWidth) * kHeight) {
        return testing::AssertionFailure() << "the picture is " << picture.width << " × " << picture.height;
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba got = picture.At(x, y);
            const Rgba want = pattern(x, y);
            if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                std::abs(got.b - want.b) > tolerance || got.a != want.a) {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(got) << ", not "
                       << testing::PrintToString(want);
            }
        }
    }
    return testing::AssertionSuccess();
}

struct StillCase {
    const char* file;
    Rgba (*pattern)(int, int);
    int tolerance; // JPEG is lossy
};

class StillPicture : public testing::TestWithParam<StillCase> {};

TEST_P(StillPicture, DecodesToThePattern) {
    const std::vector<Picture> frames = DecodePictureFile(PicturePath(GetParam().file));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(MatchesPattern(frames[0], GetParam().pattern, GetParam().tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StillPicture,
    testing::Values(StillCase{"palette.png", Palette, 0}, StillCase{"palette_trns.png", PaletteAlpha, 0},
                    StillCase{"grey.png", Grey, 0}, StillCase{"grey_alpha.png", GreyAlpha, 0},
                    StillCase{"grey1.png", Bit, 0}, StillCase{"grey16.png", Grey, 0},
                    StillCase{"rgb.png", Colour, 0}, StillCase{"rgba.png", ColourAlpha, 0},
                    StillCase{"rgba16.png", ColourAlpha, 0}, StillCase{"interlaced.png", ColourAlpha, 0},
                    StillCase{"baseline.jpg", Colour, 6}, StillCase{"progressive.jpg", Colour, 6},
                    StillCase{"cmyk.jpg", Colour, 6}, StillCase{"grey.jpg", Grey, 6},
                    StillCase{"rgb.bmp", Colour, 0}),
    [](const testing::TestParamInfo<StillCase>& row) { return test_support::RowName(row.param.file); });

TEST(PictureKind, IsToldByTheBytesNotTheName) {
    // A PNG named as a JPEG is read as the PNG it is.
    const std::vector<Picture> frames = DecodePicture(PictureBytes("rgb.png"), "photo.jpg");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(MatchesPattern(frames[0], Colour, 0));

    const struct {
        std::string bytes;
        PictureKind kind;
    } rows[] = {
        {"\x89PNG\r\n\x1a\n", PictureKind::Png},
        {"\xff\xd8\xff\xe0", PictureKind::Jpeg},
        {"GIF87a", PictureKind::Gif},
        {"GIF89a", PictureKind::Gif},
        {"BM", PictureKind::Bmp},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", PictureKind::Svg},
        {"\xef\xbb\xbf \r\n\t<?xml version='1.0'?>", PictureKind::Svg},
        {"GIF88a", PictureKind::Unknown},
        {"\x89PNG", PictureKind::Unknown},
        {"<html><svg>", PictureKind::Unknown},
        {"", PictureKind::Unknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        EXPECT_EQ(
            KindOf(std::span(reinterpret_cast<const std::uint8_t*>(row.bytes.data()), row.bytes.size())),
            row.kind);
    }
}

// The frames of animation.gif as a viewer shows them, one letter a pixel: R, G, B, W from the global
// colour table, Y, M, C, K from the third frame's own, "." transparent.
const std::vector<std::vector<std::string>> kAnimation = {
    // 1: the whole screen, left in place.
    {"RGBRGBR", "BRGBRGB", "GBRGBRG", "RGBRGBR", "BRGBRGB"},
    // 2: blue at (1..3, 1..2) where it is not transparent; then cleared to transparent.
    {"RGBRGBR", "BBGBRGB", "GBBGBRG", "RGBRGBR", "BRGBRGB"},
    // 3: interlaced, yellow transparent, at (2..5, 0..3); then the screen is restored.
    {"RGBMCKR", "B.MCKGB", "G.CKBMG", "RGKRMCR", "BRGBRGB"},
    // 4: white at (5..6, 3..4), on the screen as the second frame's clearing left it.
    {"RGBRGBR", "B...RGB", "G...BRG", "RGBRGWW", "BRGBRWW"},
};

Rgba Letter(char c) {
    switch (c) {
    case 'R':
        return {255, 0, 0, 255};
    case 'G':
        return {0, 255, 0, 255};
    case 'B':
        return {0, 0, 255, 255};
    case 'W':
        return {255, 255, 255, 255};
    case 'Y':
        return {255, 255, 0, 255};
    case 'M':
        return {255, 0, 255, 255};
    case 'C':
        return {0, 255, 255, 255};
    case 'K':
        return {0, 0, 0, 255};
    default:
        return {0, 0, 0, 0};
    }
}

TEST(AnimatedGif, EveryFrameIsTheWholeScreenAsAViewerShowsIt) {
    const std::vector<Picture> frames = DecodePictureFile(PicturePath("animation.gif"));
    ASSERT_EQ(frames.size(), kAnimation.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_TRUE(MatchesPattern(
            frames[i], [&](int x, int y) { return Letter(kAnimation[i][static_cast<std::size_t>(y)][x]); },
            0));
    }
}

TEST(AnimatedGif, AFrameOfNoPixelsLeavesTheScreenAsItIs) {
    const std::vector<Picture> frames = DecodePictureFile(PicturePath("empty_frame.gif"));
    ASSERT_EQ(frames.size(), 3u);
    const Picture& first = frames[0];
    EXPECT_EQ(first.width, 3);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.pixels, (std::vector<Rgba>{Letter('R'), Letter('G'), Letter('B'), Letter('B'),
                                               Letter('G'), Letter('R')}));
    EXPECT_EQ(frames[1].pixels, first.pixels);
    EXPECT_EQ(frames[2].pixels, (std::vector<Rgba>{Letter('R'), Letter('G'), Letter('B'), Letter('B'),
                                                   Letter('G'), Letter('W')}));
}

TEST(AnimatedGif, EveryFrameCountsAgainstThePixelBudget) {
    DecodeOptions options;
    options.limits.maxPixels = 4 * kWidth * kHeight;
    EXPECT_EQ(DecodePicture(PictureBytes("animation.gif"), "animation.gif", options).size(), 4u);
    options.limits.maxPixels = 4 * kWidth * kHeight - 1;
    try {
        DecodePicture(PictureBytes("animation.gif"), "animation.gif", options);
        FAIL() << "four frames of 35 pixels decoded within 139 pixels";
    } catch (const base::Failure& failure) {
        EXPECT_STREQ(failure.what(), base::kInvalidBitmap);
        EXPECT_NE(failure.Reason().find("frames"), std::string::npos) << failure.Reason();
    }
}

// A square on the left, a half-transparent circle on the right, on a 20 × 10 view box.
constexpr const char* kSvg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
  <rect x="2" y="2" width="6" height="6" fill="#000"/>
  <circle cx="15" cy="5" r="4" fill="#f00" fill-opacity="0.5"/>
</svg>
)";

TEST(Svg, IsDrawnCrispAtTheSizeAsked) {
    const std::string text = kSvg;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const struct {
        int svgWidth;
        int svgHeight;
        int scale; // of the result over the view box
    } rows[] = {{0, 0, 1}, {80, 40, 4}, {60, 0, 3}, {0, 20, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE("asked " + std::to_string(row.svgWidth) + " × " + std::to_string(row.svgHeight));
        DecodeOptions options;
        options.svgWidth = row.svgWidth;
        options.svgHeight = row.svgHeight;
        const std::vector<Picture> frames = DecodePicture(bytes, "icon.svg", options);
        ASSERT_EQ(frames.size(), 1u);
        const Picture& picture = frames[0];
        const int s = row.scale;
        ASSERT_EQ(picture.width, 20 * s);
        ASSERT_EQ(picture.height, 10 * s);
        const Rgba black{0, 0, 0, 255};
        const Rgba clear{0, 0, 0, 0};
        // The square's edges fall on pixel edges: whole pixels inside, none outside.
        EXPECT_EQ(picture.At(2 * s, 2 * s), black);
        EXPECT_EQ(picture.At(8 * s - 1, 8 * s - 1), black);
        EXPECT_EQ(picture.At(2 * s - 1, 2 * s), clear);
        EXPECT_EQ(picture.At(2 * s, 8 * s), clear);
        // The circle on the right, not the left, its colour straight (not multiplied by its alpha);
        // around it nothing.
        const Rgba circle = picture.At(15 * s, 5 * s);
        EXPECT_EQ((Rgba{circle.r, circle.g, circle.b}), (Rgba{255, 0, 0}));
        EXPECT_NEAR(circle.a, 128, 1);
        EXPECT_EQ(picture.At(5 * s, 5 * s), black);
        EXPECT_EQ(picture.At(11 * s, s), clear);
        EXPECT_EQ(picture.At(0, 0), clear);
    }
}

TEST(Svg, DrawsNoOtherFile) {
    // An SVG given as bytes has no location of its own, so a picture it names (one that exists, by its
    // full path or as a file URL) is not read into it.
    for (const std::string& reference : {PicturePath("rgb.png"), "file://" + PicturePath("rgb.png")}) {
        SCOPED_TRACE(reference);
        const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='5'>"
                                 "<image href='" +
                                 reference + "' width='7' height='5'/></svg>";
        const std::vector<Picture> frames =
            DecodePicture(std::vector<std::uint8_t>(text.begin(), text.end()), "x.svg");
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].At(3, 2), (Rgba{0, 0, 0, 0}));
    }
}

// The refusals: each a Failure with the program's text naming the file, and nothing on standard error
// from the libraries.
struct Refusal {
    const char* what;
    std::function<std::vector<std::uint8_t>()> bytes;
    const char* text;
    const char* reason; // words the reason holds, or ""
};

std::vector<std::uint8_t> FirstHalf(const std::string& name) {
    std::vector<std::uint8_t> bytes = PictureBytes(name);
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// baseline.jpg claiming 60000 × 60000 pixels in its frame header.
std::vector<std::uint8_t> HugeJpeg() {
    std::vector<std::uint8_t> bytes = PictureBytes("baseline.jpg");
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // length (2), precision (1), then height and width, big-endian
            bytes[i + 5] = bytes[i + 7] = 60000 >> 8;
            bytes[i + 6] = bytes[i + 8] = 60000 & 0xFF;
            return bytes;
        }
    }
    ADD_FAILURE() << "baseline.jpg has no baseline frame header";
    return bytes;
}

std::vector<std::uint8_t> DamagedPngHeader() {
    std::vector<std::uint8_t> bytes = PictureBytes("rgba.png");
    bytes[8 + 8 + 3] ^= 0x01; // the low byte of the width: the header's checksum no longer holds
    return bytes;
}

const std::vector<Refusal>& Refusals() {
    static const std::vector<Refusal> rows = {
        {"text file", [] { return Text("Hello, pictures.\n"); }, kNotAPicture, "expected"},
        {"empty file", [] { return std::vector<std::uint8_t>(); }, kNotAPicture, "empty"},
        {"PNG cut in half", [] { return FirstHalf("rgba.png"); }, base::kStreamReadError, "ends"},
        {"PNG with a damaged header", DamagedPngHeader, base::kInvalidBitmap, "CRC"},
        {"PNG of 60000 × 60000", [] { return PictureBytes("huge.png"); }, base::kInvalidBitmap,
         "60000 × 60000"},
        {"JPEG cut in half", [] { return FirstHalf("baseline.jpg"); }, base::kStreamReadError, "ends"},
        {"JPEG of 60000 × 60000", HugeJpeg, base::kInvalidBitmap, "60000 × 60000"},
        {"GIF cut inside its first frame",
         [] {
             std::vector<std::uint8_t> bytes = PictureBytes("animation.gif");
             bytes.resize(50);
             return bytes;
         },
         base::kStreamReadError, "ends"},
        {"GIF screen of 60000 × 60000", [] { return PictureBytes("huge.gif"); }, base::kInvalidBitmap,
         "60000 × 60000"},
        {"BMP cut in half", [] { return FirstHalf("rgb.bmp"); }, base::kStreamReadError, ""},
        {"SVG that is not well-formed", [] { return Text("<svg xmlns='http://www.w3.org/2000/svg'><rect"); },
         base::kInvalidBitmap, ""},
        {"SVG of no size", [] { return Text("<svg xmlns='http://www.w3.org/2000/svg' width='100%'/>"); },
         base::kInvalidBitmap, "size"},
    };
    return rows;
}

class RefusedPicture : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedPicture, FailsNamingTheFileAndPrintsNothing) {
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    testing::internal::CaptureStderr();
    try {
        DecodePicture(bytes, "the picture");
        testing::internal::GetCapturedStderr();
        FAIL() << "decoded";
    } catch (const base::Failure& failure) {
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_STREQ(failure.what(), GetParam().text);
        EXPECT_EQ(failure.File(), "the picture");
        EXPECT_NE(failure.Reason().find(GetParam().reason), std::string::npos) << failure.Reason();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedPicture, testing::ValuesIn(Refusals()),
                         [](const testing::TestParamInfo<Refusal>& row) {
                             return test_support::RowName(row.param.what);
                         });

TEST(PictureFile, RefusalNamesThePath) {
    try {
        DecodePictureFile(PicturePath("huge.png"));
        FAIL() << "decoded";
    } catch (const base::Failure& failure) {
        EXPECT_EQ(failure.File(), PicturePath("huge.png"));
    }
}

} // namespace
} // namespace pictures
