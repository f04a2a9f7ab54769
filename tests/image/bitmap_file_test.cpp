// SPDX-License-Identifier: MIT
// Bitmaps saved to and loaded from files, through the safe file writing of src/base.

#include "base/failure.h"
#include "image/bitmap.h"
#include "support/temp_folder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace image {
namespace {

class BitmapFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    static std::string FailureText(const std::function<void()>& f) {
        try {
            f();
        } catch (const base::Failure& e) {
            return e.what();
        }
        return "(no failure)";
    }

    test_support::TempFolder m_folder{"bitmap-file"};
};

// A failure after the file was opened names the file beside its text.
TEST_F(BitmapFile, ReadingFailuresNameTheFile) {
    std::ofstream(Path("cut.bmp")).write("BM\x46\0\0\0", 6); // all six bytes: << would stop at the first NUL
    TBitmap b;
    try {
        b.LoadFromFile(Path("cut.bmp"));
        ADD_FAILURE() << "a header cut short loaded";
    } catch (const base::Failure& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
        EXPECT_EQ(e.File(), Path("cut.bmp"));
    }
}

TEST_F(BitmapFile, BitmapsLoadWhatTheySaveAndAnEmptyFileLoadsEmpty) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf1bit);
    b.SetSize(18, 32);
    b.SetPixel(5, 6, kBlack);
    b.SaveToFile(Path("cell.bmp"));
    TBitmap loaded;
    loaded.LoadFromFile(Path("cell.bmp"));
    EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(loaded.Pixel(5, 6), kBlack);
    EXPECT_EQ(loaded.Pixel(6, 6), kWhite);

    std::ofstream(Path("empty.bmp")).close();
    loaded.LoadFromFile(Path("empty.bmp"));
    EXPECT_TRUE(loaded.Empty());

    std::ofstream(Path("bad.bmp")) << "not a bitmap at all";
    TBitmap kept = b;
    EXPECT_EQ(FailureText([&] { kept.LoadFromFile(Path("bad.bmp")); }), "Bitmap image is not valid");
    EXPECT_EQ(kept.Width(), 18);
    EXPECT_EQ(kept.Pixel(5, 6), kBlack) << "a failed load leaves the bitmap as it was";
}

} // namespace
} // namespace image
