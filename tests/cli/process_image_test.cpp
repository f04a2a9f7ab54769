// SPDX-License-Identifier: MIT
// The image verb as a script runs it: pictures read, made one bit and written as one set.

#include "base/file_io.h"
#include "cli/process_fixture.h"
#include "image/bitmap.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace cli_test {
namespace {

// A 7 × 5 picture of greys, lopsided so that a turned or mirrored result shows: pixel (x, y) is dark
// where (x + 2y) % 5 < 2, light elsewhere, and the top-left pixel mid grey.
image::TBitmap Pattern() {
    image::TBitmap bitmap;
    bitmap.SetPixelFormat(image::TPixelFormat::pf24bit);
    bitmap.SetSize(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            bitmap.SetPixel(x, y, (x + 2 * y) % 5 < 2 ? 0x303030 : 0xE0E0E0);
        }
    }
    bitmap.SetPixel(0, 0, 0x808080);
    return bitmap;
}

class CliImage : public CliProcess {
protected:
    void SetUp() override {
        CliProcess::SetUp();
        base::WriteFileReplacing((m_work / "pattern.bmp").string(), image::EncodeBmp(Pattern()));
    }
};

// Ink is what lies below the threshold, the BMP file holds it pixel for pixel, and the picture formats
// are written beside it in one run; a higher threshold takes the mid grey too.
TEST_F(CliImage, WritesThePictureOneBitInEveryFileAsked) {
    for (const int threshold : {128, 129}) {
        SCOPED_TRACE(threshold);
        const Outcome run =
            Run({"image", "--threshold", std::to_string(threshold), "--form", "plain", "--dest", "out-",
                 "--name", "p", "--xbm-image", "p.h", "--lvgl-image", "p.c", "pattern.bmp"});
        ASSERT_EQ(run.status, 0) << run.err;
        const image::TBitmap written =
            image::DecodeBmp(base::ReadWholeFile((m_work / "out-pattern.bmp").string()));
        ASSERT_EQ(written.Width(), 7);
        ASSERT_EQ(written.Height(), 5);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool ink = x == 0 && y == 0 ? threshold > 128 : (x + 2 * y) % 5 < 2;
                EXPECT_EQ(image::IsWhiteBit(written.Pixel(x, y)), !ink) << x << "," << y;
            }
        }
        EXPECT_NE(ReadText(m_work / "p.h").find("p_pattern_bits"), std::string::npos);
        EXPECT_NE(ReadText(m_work / "p.c").find("p_pattern"), std::string::npos);
    }
}

// What cannot be read fails naming the file, a picture's own file is never written over, and a run with
// nothing to write is a usage error: none of them writes anything.
TEST_F(CliImage, RefusesBeforeWritingAnything) {
    base::WriteFileReplacing((m_work / "notes.txt").string(), std::vector<std::uint8_t>{'h', 'i', '\n'});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {{"image", "--gfx-image", "g.h", "pattern.bmp", "notes.txt"}, 1, "notes.txt"},
        {{"image", "--gfx-image", "g.h", "missing.png"}, 1, "Cannot open file missing.png"},
        {{"image", "--form", "plain", "pattern.bmp"}, 2, "the BMP file of pattern would replace the picture"},
        {{"image", "--xbm-image", "pattern.bmp", "pattern.bmp"},
         2,
         "'--xbm-image' would replace the picture"},
        {{"image", "pattern.bmp"}, 2, "nothing to write"},
        {{"image", "--gfx-image", "g.h"}, 2, "missing FILE"},
        {{"image", "--scale", "fill", "--gfx-image", "g.h", "pattern.bmp"}, 2, "'--scale' needs '--size'"},
        {{"image", "--threshold", "256", "--gfx-image", "g.h", "pattern.bmp"}, 2, "invalid threshold"},
        {{"image", "--threshold", "9", "--dither", "atkinson", "--gfx-image", "g.h", "pattern.bmp"},
         2,
         "cannot be given together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(Names(m_work), (std::set<std::string>{"notes.txt", "pattern.bmp"}));
    }
}

} // namespace
} // namespace cli_test
