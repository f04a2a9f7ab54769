// SPDX-License-Identifier: MIT
// What only the GDI renderer, font table and face list are tested for: registering, listing and
// matching fonts through GDI, and the families Wine hides. The renderer's contract, which the GDI renderer
// keeps as the FreeType one does, is tested in tests/fonts/renderer_contract_test.cpp.

#include "base/failure.h"
#include "fonts/face_list.h"
#include "fonts/system_font_table.h"
#include "fonts/text_renderer.h"
#include "image/bitmap.h"
#include "support/renderer_drawing.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fonts {

namespace {

using test_support::Font;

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

// The listed entry of a family, if ListFaces lists it.
std::optional<FaceEntry> Listed(const std::string& family) {
    const std::vector<FaceEntry> faces = ListFaces();
    const auto found =
        std::find_if(faces.begin(), faces.end(), [&](const FaceEntry& face) { return face.name == family; });
    return found == faces.end() ? std::optional<FaceEntry>() : *found;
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

    SystemFontTable table;
    table.Register(kTestFile);
    EXPECT_TRUE(LookUpFace(kTestFamily).found);
    EXPECT_TRUE(LookUpFace("DIGITSTRIP test sans").found);
    const std::optional<FaceEntry> entry = listed();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, FaceKind::Outline);
    EXPECT_FALSE(entry->symbol);
    EXPECT_FALSE(entry->drawsOwnName); // it has the digits 0 and 1 only

    const std::vector<FaceEntry> faces = ListFaces();
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const FaceEntry& a, const FaceEntry& b) {
        std::string x = a.name;
        std::string y = b.name;
        std::transform(x.begin(), x.end(), x.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(y.begin(), y.end(), y.begin(), [](unsigned char c) { return std::tolower(c); });
        return x < y;
    }));

    table.Unregister(kTestFile);
    const FaceLookup gone = LookUpFace(kTestFamily);
    EXPECT_FALSE(gone.found);
    EXPECT_NE(gone.closest, kTestFamily);
    EXPECT_FALSE(listed());
}

// GDI lists "@Name" beside a face with East Asian code pages: its glyphs turned 90° for vertical
// writing. The face list leaves it out (it would otherwise come first) and keeps the face itself.
TEST(GdiFaces, VerticalWritingFamiliesAreNotListed) {
    SystemFontTable table;
    table.Register(kVerticalFile);
    // GDI has the vertical family, so the list below is put to the test.
    EXPECT_TRUE(LookUpFace(std::string("@") + kVerticalFamily).found);

    const std::vector<FaceEntry> faces = ListFaces();
    EXPECT_TRUE(Listed(kVerticalFamily));
    for (const FaceEntry& face : faces) {
        EXPECT_NE(face.name.front(), '@') << face.name;
    }
    table.Unregister(kVerticalFile);
}

// Wine hides faces whose family begins with "." and refuses their files; such a face is registered,
// listed, found and drawn under its own name all the same, as on Linux, until it is removed.
TEST(GdiFaces, AFamilyBeginningWithDotsIsAcceptedAsOnLinux) {
    EXPECT_EQ(CheckFontFile(kDotFile), kDotFamily);
    EXPECT_FALSE(LookUpFace(kDotFamily).found);

    SystemFontTable table;
    table.Register(kDotFile);
    EXPECT_TRUE(LookUpFace(kDotFamily).found);
    EXPECT_TRUE(LookUpFace("../../UP").found);
    const std::optional<FaceEntry> entry = Listed(kDotFamily);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->kind, FaceKind::Outline);
    for (const FaceEntry& face : ListFaces()) {
        EXPECT_EQ(face.name.find("\uF02E"), std::string::npos) << face.name; // the name GDI knows it by
    }
    for (const TextRenderer::Engine engine : {TextRenderer::Engine::FreeType, TextRenderer::Engine::System}) {
        TextRenderer renderer(72, engine);
        const image::TFont font = Font(kDotFamily, 100);
        EXPECT_EQ(renderer.MatchedFile(font), kDotFamily);
        EXPECT_EQ(renderer.Measure(font, U'1'), (GlyphBox{10, 20, 30, 90, 90, 50}));
    }

    table.Unregister(kDotFile);
    EXPECT_FALSE(LookUpFace(kDotFamily).found);
    EXPECT_FALSE(Listed(kDotFamily));
}

// FreeType draws a face GDI finds by name from the bytes GDI gives, in a collection from the face's own
// index; styles the face lacks are made up and said so. A raster font's bytes are not given: GDI draws
// it, as --renderer system draws every face, and says so.
TEST(GdiFaces, FreeTypeDrawsTheFacesGdiGivesTheBytesOfAndGdiTheRest) {
    SystemFontTable table;
    table.Register(DIGITSTRIP_COLLECTION_FONT);
    table.Register(DIGITSTRIP_RASTER_FONT);
    {
        TextRenderer renderer(72);
        // The collection's second face ("1": x 100..300, y 0..700 of a 1000-unit em, ascent 900).
        const image::TFont second = Font("Digitstrip Second", 100);
        EXPECT_EQ(renderer.DrawnBy(second), "");
        EXPECT_EQ(renderer.Measure(second, U'1'), (GlyphBox{10, 20, 30, 90, 90, 50}));
        EXPECT_EQ(renderer.Notice(second), "The second face of the pair");
        EXPECT_EQ(renderer.StyleOrigin(Font("Digitstrip Second", 100, image::fsBold)),
                  "drawn from the regular face");
        EXPECT_EQ(renderer.DrawnBy(Font("DejaVu Sans", 16)), "");

        const image::TFont raster = Font("Digitstrip Raster", 10);
        EXPECT_EQ(renderer.DrawnBy(raster), "GDI");
        TextRenderer gdi(72, TextRenderer::Engine::System);
        EXPECT_EQ(gdi.DrawnBy(second), "GDI");
        const GlyphBox one = renderer.Measure(raster, U'1');
        EXPECT_FALSE(one.Empty());
        EXPECT_EQ(one, gdi.Measure(raster, U'1'));
    }
    table.Unregister(DIGITSTRIP_RASTER_FONT);
    table.Unregister(DIGITSTRIP_COLLECTION_FONT);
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
