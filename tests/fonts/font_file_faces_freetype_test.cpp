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
    EXPECT_FALSE(FontFileFaces::Read({kBitmapFile}));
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

TEST(FontFileFaces, StylesAreMatchedWithoutMakingThemUp) {
    const std::optional<FontFileFaces> faces = FontFileFaces::Read({kStyledRegularFile, kStyledBoldFile});
    ASSERT_TRUE(faces);
    const auto path = [&faces](bool bold, bool italic) -> std::string {
        const FontFileFaces::Face* face = faces->Find("Digitstrip Styled Sans", bold, italic);
        return face != nullptr ? face->path : "(none)";
    };
    EXPECT_EQ(path(false, false), kStyledRegularFile);
    EXPECT_EQ(path(true, false), kStyledBoldFile);
    // No slanted face: the system's configuration would slant one, so the files do not settle it.
    EXPECT_EQ(path(false, true), "(none)");
    EXPECT_EQ(path(true, true), "(none)");
    // Only the regular face: bold would be made up. Only the bold face: the system may have a regular
    // one, which it would draw.
    const std::optional<FontFileFaces> regular = FontFileFaces::Read({kStyledRegularFile});
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->Find("Digitstrip Styled Sans", true, false), nullptr);
    EXPECT_EQ(regular->Find("Digitstrip Listed Sans", false, false), nullptr);
    const std::optional<FontFileFaces> bold = FontFileFaces::Read({kStyledBoldFile});
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->Find("Digitstrip Styled Sans", false, false), nullptr);
}

} // namespace
} // namespace fonts
