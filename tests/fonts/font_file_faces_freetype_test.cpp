// SPDX-License-Identifier: MIT
#include "fonts/font_file_faces.h"
#include "fonts/test_fonts.h"

#include <filesystem>
// fontconfig's own reading of a font file, which needs fontconfig.h first.
// clang-format off
#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
// clang-format on
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fonts {
namespace {

using namespace test_fonts; // the fonts this folder builds

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// Every outline font file the system has, and the tests' own.
std::vector<std::string> FontFiles() {
    std::vector<std::string> files = {kListedFile, kListedCaseFile, kStyledRegularFile, kStyledBoldFile,
                                      kSymbolFile, kTestFile,       kOddNameFile};
    for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string extension = it->path().extension().string();
            if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") {
                files.push_back(it->path().string());
            }
        }
    }
    return files;
}

// What is read of a face is what fontconfig reads of it when the file is given to it: the family names
// in order (the first is what files and headers are named by), the weight, slant and width the match
// goes by. Checked on every font file at hand, so a font that reads otherwise shows up.
TEST(FontFileFaces, ReadAsFontconfigReadsTheFile) {
    int read = 0;
    for (const std::string& file : FontFiles()) {
        SCOPED_TRACE(file);
        const std::optional<FontFileFaces> faces = FontFileFaces::Read({file});
        if (!faces) {
            continue;
        }
        ++read;
        for (const FontFileFaces::Face& face : faces->Faces()) {
            SCOPED_TRACE(face.index);
            int count = 0;
            const std::unique_ptr<FcPattern, PatternDeleter> pattern(
                FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), face.index, nullptr, &count));
            ASSERT_NE(pattern, nullptr);
            std::vector<std::string> families;
            FcChar8* family = nullptr;
            for (int n = 0; FcPatternGetString(pattern.get(), FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                families.emplace_back(reinterpret_cast<const char*>(family));
            }
            EXPECT_EQ(face.families, families);
            double weight = -1;
            int slant = -1;
            double width = -1;
            FcPatternGetDouble(pattern.get(), FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(pattern.get(), FC_SLANT, 0, &slant);
            FcPatternGetDouble(pattern.get(), FC_WIDTH, 0, &width);
            EXPECT_EQ(face.weight, weight);
            EXPECT_EQ(face.slant, slant);
            EXPECT_EQ(face.width, width);
        }
    }
    EXPECT_GE(read, 7); // the tests' own outline fonts at least
}

TEST(FontFileFaces, WhatItCannotSettleIsLeftToTheSystem) {
    EXPECT_FALSE(FontFileFaces::Read({kTestFile, "/nonexistent/font.ttf"}));
    EXPECT_FALSE(FontFileFaces::Read({}));
}

TEST(FontFileFaces, FamiliesAreFoundByTheirNames) {
    const std::optional<FontFileFaces> faces = FontFileFaces::Read({kListedFile, kStyledRegularFile});
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->FirstFamily(), "Digitstrip Listed Sans");
    struct Case {
        const char* asked;
        std::optional<std::string> family;
    };
    const Case cases[] = {
        {"Digitstrip Listed Sans", "Digitstrip Listed Sans"},
        {"digitstriplistedsans", "Digitstrip Listed Sans"},
        {"DIGITSTRIP LISTED SANS NARROW", "Digitstrip Listed Sans Narrow"},
        {"Digitstrip Styled Sans", "Digitstrip Styled Sans"},
        {"Digitstrip Gelistet", std::nullopt}, // a translation: listed under the first family
        {"Digitstrip Listed", std::nullopt},
        {"Digitstrip Listed Sans\xC3\xA9", std::nullopt},
        {"DejaVu Sans", std::nullopt}, // the system's, not the files'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(faces->Family(c.asked), c.family);
    }
    // Two spellings of one family: the first in byte order, as the face list shows it.
    const std::optional<FontFileFaces> both = FontFileFaces::Read({kListedCaseFile, kListedFile});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->Family("digitstrip listed sans"), "Digitstrip Listed Sans");
}

// A style is drawn from the files' face of it, else made up from a face it can be drawn from: the
// regular face for any style, a bold or italic face only for a style that has it (a style is never
// taken away, and no other face of the name stands in).
TEST(FontFileFaces, StylesAreDrawnFromTheFilesAloneAndMadeUpOnlyByAdding) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool bold;
        bool italic;
        const char* face; // nullptr: no face draws it
        bool emboldened;
        bool slanted;
    };
    const Case cases[] = {
        {"regular of both",
         {kStyledRegularFile, kStyledBoldFile},
         false,
         false,
         kStyledRegularFile,
         false,
         false},
        {"bold of both", {kStyledRegularFile, kStyledBoldFile}, true, false, kStyledBoldFile, false, false},
        {"italic of both",
         {kStyledRegularFile, kStyledBoldFile},
         false,
         true,
         kStyledRegularFile,
         false,
         true},
        {"bold italic of both",
         {kStyledRegularFile, kStyledBoldFile},
         true,
         true,
         kStyledBoldFile,
         false,
         true},
        {"bold of the regular", {kStyledRegularFile}, true, false, kStyledRegularFile, true, false},
        {"regular of the bold", {kStyledBoldFile}, false, false, nullptr, false, false},
        {"italic of the bold", {kStyledBoldFile}, false, true, nullptr, false, false},
        {"bold italic of the bold", {kStyledBoldFile}, true, true, kStyledBoldFile, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FontFileFaces> faces = FontFileFaces::Read(c.files);
        ASSERT_TRUE(faces);
        const std::optional<FontFileFaces::Drawn> drawn =
            faces->Draw("Digitstrip Styled Sans", c.bold, c.italic);
        if (c.face == nullptr) {
            EXPECT_FALSE(drawn);
            continue;
        }
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->faces.size(), 1U);
        EXPECT_EQ(drawn->faces.front()->path, c.face);
        EXPECT_EQ(drawn->emboldened, c.emboldened);
        EXPECT_EQ(drawn->slanted, c.slanted);
    }
    const std::optional<FontFileFaces> bold = FontFileFaces::Read({kStyledBoldFile});
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->Styles("Digitstrip Styled Sans"), (std::vector<FontFileFaces::Style>{{true, false}}));
    EXPECT_FALSE(bold->Draw("Digitstrip Listed Sans", false, false));
}

// A bitmap face is read by FreeType alone too: its family and its bold and italic flags.
TEST(FontFileFaces, BitmapFacesAreRead) {
    const std::optional<FontFileFaces> faces = FontFileFaces::Read({kBitmapFile});
    ASSERT_TRUE(faces);
    ASSERT_EQ(faces->Faces().size(), 1U);
    EXPECT_TRUE(faces->Faces().front().bitmap);
    EXPECT_EQ(faces->FirstFamily(), "Digitstrip Bitmap");
    const std::optional<FontFileFaces::Drawn> bold = faces->Draw("digitstrip bitmap", true, false);
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->emboldened);
}

} // namespace
} // namespace fonts
