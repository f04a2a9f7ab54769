// SPDX-License-Identifier: MIT
#include "app/picture_control.h"
#include "image/bitmap.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace app {
namespace {

// Checks that a picture creates its bitmap on the first request, returns that same object
// afterwards, and writes no file while it has none.
TEST(Picture, CreatesItsBitmapEmptyWhenFirstAskedAndSavesNothingWithoutOne) {
    TPicture picture;
    EXPECT_FALSE(picture.HasBitmap());
    const std::string path = ::testing::TempDir() + "picture_without_bitmap.bmp";
    // A file left by an earlier run would make the fopen check below fail.
    std::remove(path.c_str());
    picture.SaveToFile(path);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    image::TBitmap& b = picture.Bitmap();
    EXPECT_TRUE(picture.HasBitmap());
    EXPECT_EQ(&b, &picture.Bitmap());
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.PixelFormat(), image::TPixelFormat::pfDevice);
    b.SetSize(18, 32);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            ASSERT_EQ(b.Pixel(x, y), image::kWhite) << x << "," << y;
        }
    }
}

} // namespace
} // namespace app
