// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "glyphs/formats/common.h"
#include "glyphs/formats/gfx_image.h"
#include "glyphs/formats/lvgl_image.h"
#include "glyphs/formats/xbm_image.h"
#include "support/c_compiler.h"
#include "support/glyph_cells.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using test_support::ReadText;
using test_support::RunIn;

// A one-bit picture whose ink follows no symmetry, so that a swapped axis, a row read from the other
// end or the bits of a byte the other way round all show; widths that are not whole bytes.
NamedPicture PatternPicture(const std::string& name, int width, int height) {
    NamedPicture picture{name, {}};
    picture.bitmap.SetPixelFormat(image::TPixelFormat::pf1bit);
    picture.bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ink = (x * 3 + y * 5 + x * y) % 7 < 3 || (x == 0 && y == 0);
            picture.bitmap.SetPixel(x, y, ink ? image::kBlack : image::kWhite);
        }
    }
    return picture;
}

// A picture as the dump program prints it: its name and size, then its rows of '#' (ink) and '.'.
std::string Drawn(const std::string& name, const image::TBitmap& bitmap) {
    std::string text =
        name + " " + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n";
    const Ink ink = InkOf(bitmap, {bitmap.Width(), bitmap.Height()});
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            text += ink.At(x, y) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

// Each format's file, built with the host's compilers beside a reader written from the library's
// description of its pixels (for LVGL the stand-in headers of versions 8 and 9, found by either
// include line), gives back every picture by its own names and, with several, by the table in order.
// The note's lines are made safe in the comment: a source named with "*/" still builds.
TEST(PictureFormats, DecodeToThePicturesTheyCameFrom) {
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    const PictureNote note{{"arrow*/.png", "dot.gif"}, {"threshold 128", "trim"}};
    const std::vector<NamedPicture> two{PatternPicture("arrow", 13, 7), PatternPicture("dot", 9, 10)};
    const std::string flags = " -Wall -Wextra -Wpedantic -Werror -I. -o dump ";
    const std::string c = std::string(DIGITSTRIP_CC) + " -std=c99" + flags;
    const std::string cxx = std::string(DIGITSTRIP_CXX) + " -x c++ -std=c++17" + flags;
    const std::string dump = std::string(" '") + DIGITSTRIP_PICTURE_DUMP + "'";
    const std::string headers = DIGITSTRIP_LVGL_HEADERS;
    test_support::TempFolder folder("picture-formats");
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}}) {
        const std::span<const NamedPicture> pictures(two.data(), count);
        std::string list;
        std::string expected;
        for (const NamedPicture& picture : pictures) {
            list += "X(clock_" + picture.name + ", CLOCK_" + MacroPrefix(picture.name) + ") ";
            expected += Drawn("clock_" + picture.name, picture.bitmap);
        }
        std::string tableExpected = "table " + std::to_string(count) + "\n";
        for (const NamedPicture& picture : pictures) {
            tableExpected += Drawn("-", picture.bitmap);
        }
        const std::string pictureList = " -DPICTURES='" + list + "'";
        const std::string table = count > 1 ? " -DTABLE=clock" : "";
        struct Build {
            const char* what;
            std::string file;
            std::string text;
            std::vector<std::string> commands;
            std::string expected;
        };
        const Build builds[] = {
            {"GFX",
             "pictures.h",
             GfxImage(pictures, "clock", note),
             {c + "-DGFX -DHEADER='\"pictures.h\"'" + pictureList + table + " -DCOUNT=CLOCK_COUNT" + dump,
              cxx + "-DGFX -DHEADER='\"pictures.h\"'" + pictureList + table + " -DCOUNT=CLOCK_COUNT" + dump},
             expected + (count > 1 ? tableExpected : "")},
            {"XBM",
             "pictures.h",
             XbmImage(pictures, "clock", note),
             {c + "-DXBM -DHEADER='\"pictures.h\"'" + pictureList + table + " -DCOUNT=CLOCK_XBM_COUNT" + dump,
              cxx + "-DXBM -DHEADER='\"pictures.h\"'" + pictureList + table + " -DCOUNT=CLOCK_XBM_COUNT" +
                  dump},
             expected + (count > 1 ? tableExpected : "")},
            {"LVGL",
             "pictures.c",
             LvglImage(pictures, "clock", note),
             {"mkdir -p sys && cp '" + headers + "/lvgl_v8/lvgl.h' sys/ && " + c +
                  "-DLV_LVGL_H_INCLUDE_SIMPLE -isystem sys -DLVGL" + pictureList + dump + " pictures.c",
              "mkdir -p sys/lvgl && cp '" + headers + "/lvgl_v9/lvgl.h' sys/lvgl/ && " + c +
                  "-isystem sys -DLVGL" + pictureList + dump + " pictures.c"},
             expected},
        };
        for (const Build& build : builds) {
            std::ofstream(folder.Path(build.file)) << build.text;
            for (const std::string& command : build.commands) {
                SCOPED_TRACE(std::string(build.what) + ", " + std::to_string(count) +
                             " pictures: " + command);
                ASSERT_TRUE(RunIn(folder, "rm -rf sys dump dumped && " + command + " && ./dump > dumped"));
                EXPECT_EQ(ReadText(folder.Path("dumped")), build.expected);
            }
        }
    }
}

// Each format refuses, saying why, a set it cannot hold: sizes beyond its fields, names that cannot make
// its C names or that would make the same ones, and no picture at all; the largest size it holds it
// takes.
TEST(PictureFormats, RefuseWhatTheyCannotHold) {
    using Pack = std::function<void(std::span<const NamedPicture>)>;
    const Pack gfx = [](std::span<const NamedPicture> p) {
        PackGfxImage(p, "clock", {});
    };
    const Pack xbm = [](std::span<const NamedPicture> p) {
        PackXbmImage(p, "clock", {});
    };
    const Pack lvgl = [](std::span<const NamedPicture> p) {
        PackLvglImage(p, "clock", {});
    };
    const auto blank = [](const std::string& name, int width, int height) {
        NamedPicture picture{name, {}};
        picture.bitmap.SetSize(width, height);
        return picture;
    };
    struct Case {
        const char* what;
        Pack pack;
        std::vector<NamedPicture> pictures;
        const char* failure; // "" for none
    };
    const Case cases[] = {
        {"LVGL: 2047 wide", lvgl, {blank("logo", 2047, 1)}, ""},
        {"LVGL: 2048 wide, beyond LVGL 8's 11 bits",
         lvgl,
         {blank("logo", 2048, 1)},
         "An LVGL image cannot hold picture logo of 2048 x 1 pixels: at most 2047 either way"},
        {"LVGL: 2048 high",
         lvgl,
         {blank("logo", 1, 2048)},
         "An LVGL image cannot hold picture logo of 1 x 2048 pixels: at most 2047 either way"},
        {"GFX: 32767 wide", gfx, {blank("logo", 32767, 1)}, ""},
        {"GFX: 32768 wide, beyond drawBitmap's int16_t",
         gfx,
         {blank("logo", 32768, 1)},
         "An Adafruit GFX bitmap cannot hold picture logo of 32768 x 1 pixels: at most 32767 either way"},
        {"XBM: 65536 high",
         xbm,
         {blank("logo", 1, 65536)},
         "An XBM image cannot hold picture logo of 1 x 65536 pixels: at most 65535 either way"},
        {"no pixels", xbm, {blank("logo", 0, 0)}, "An XBM image cannot hold picture logo: it has no pixels"},
        {"a name no C name can hold",
         gfx,
         {blank("my logo", 8, 8)},
         "An Adafruit GFX bitmap names its pictures with letters, digits and '_' only, not \"my logo\""},
        {"names the same in upper case",
         gfx,
         {blank("Logo", 8, 8), blank("logo", 4, 4)},
         "An Adafruit GFX bitmap cannot hold two pictures named Logo and logo: their names would be the "
         "same"},
        {"the same name twice",
         lvgl,
         {blank("logo", 8, 8), blank("logo", 4, 4)},
         "An LVGL image cannot hold two pictures named logo: their names would be the same"},
        {"a name and its bytes' name",
         lvgl,
         {blank("logo_map", 8, 8), blank("logo", 4, 4)},
         "An LVGL image cannot hold pictures named logo and logo_map: the first one's bytes are named as the "
         "second"},
        {"no picture", xbm, {}, "An XBM image needs a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.pack(c.pictures);
            EXPECT_STREQ("", c.failure);
        } catch (const base::Failure& failure) {
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }
}

} // namespace
} // namespace glyphs
