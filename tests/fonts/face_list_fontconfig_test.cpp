// SPDX-License-Identifier: MIT
#include "fonts/face_list.h"
#include "fonts/test_fonts.h"
#include "fonts/text_renderer.h"

#include <algorithm>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fonts {
namespace {

using namespace test_fonts; // the fonts this folder builds, registered only here

std::optional<FaceEntry> Find(const std::vector<FaceEntry>& faces, const std::string& name) {
    const auto it =
        std::find_if(faces.begin(), faces.end(), [&](const FaceEntry& e) { return e.name == name; });
    return it == faces.end() ? std::nullopt : std::optional<FaceEntry>(*it);
}

// Each name strictly after the one before it under fontconfig's own case-blind comparison: sorted, and
// no name listed twice in any spelling.
void ExpectSortedAndUnique(const std::vector<FaceEntry>& faces) {
    for (std::size_t i = 1; i < faces.size(); ++i) {
        EXPECT_LT(FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(faces[i - 1].name.c_str()),
                                     reinterpret_cast<const FcChar8*>(faces[i].name.c_str())),
                  0)
            << '"' << faces[i - 1].name << "\" then \"" << faces[i].name << '"';
    }
}

// The machine's own families are whatever it has; the test relies only on DejaVu Sans, which the
// test command installs (Regular and Bold files: one family).
TEST(ListFaces, MachineFamiliesAreSortedWithoutRegardToCaseAndListedOnce) {
    const std::vector<FaceEntry> faces = ListFaces();
    ASSERT_FALSE(faces.empty());
    ExpectSortedAndUnique(faces);
    const auto sans = Find(faces, "DejaVu Sans");
    ASSERT_TRUE(sans);
    EXPECT_EQ(sans->kind, FaceKind::Outline);
    EXPECT_FALSE(sans->symbol);
    EXPECT_TRUE(sans->drawsOwnName);
}

// Makes a configuration of fontconfig's anew and the current one, so that no font another test of this
// process registered is in it (fontconfig keeps added fonts until its configuration goes; removing one
// does nothing).
void UseFreshConfiguration() {
    FcConfig* fresh = FcInitLoadConfigAndFonts();
    ASSERT_NE(fresh, nullptr);
    // Kept for the rest of the process (whether setting it takes a reference differs between
    // fontconfig's versions, so it is not given back).
    ASSERT_TRUE(FcConfigSetCurrent(fresh));
}

// Registering is for the whole process, so the families are looked for before and after in one test,
// in a configuration of its own.
TEST(ListFaces, FontsRegisteredForTheRunAreListedOnceRegistered) {
    UseFreshConfiguration();
    const char* const names[] = {"Digitstrip Listed Sans", "Digitstrip Listed Sans Narrow",
                                 "Digitstrip Styled Sans", "Digitstrip Symbol", "Digitstrip Bitmap"};
    const std::vector<FaceEntry> before = ListFaces();
    for (const char* name : names) {
        EXPECT_FALSE(Find(before, name)) << name;
    }

    for (const char* path :
         {kListedFile, kListedCaseFile, kStyledRegularFile, kStyledBoldFile, kSymbolFile, kBitmapFile}) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path)));
    }
    const std::vector<FaceEntry> after = ListFaces();
    ExpectSortedAndUnique(after);

    // The test fonts hold the digits 0 and 1 only, so none can draw its own name (DejaVu Sans can,
    // above).
    const struct {
        const char* name;
        FaceKind kind;
        bool symbol;
        bool drawsOwnName;
    } expected[] = {
        {"Digitstrip Listed Sans", FaceKind::Outline, false, false},
        {"Digitstrip Listed Sans Narrow", FaceKind::Outline, false, false},
        {"Digitstrip Styled Sans", FaceKind::Outline, false, false},
        {"Digitstrip Symbol", FaceKind::Outline, true, false},
        {"Digitstrip Bitmap", FaceKind::Bitmap, false, false},
    };
    for (const auto& e : expected) {
        const auto face = Find(after, e.name);
        ASSERT_TRUE(face) << e.name;
        EXPECT_EQ(face->kind, e.kind) << e.name;
        EXPECT_EQ(face->symbol, e.symbol) << e.name;
        EXPECT_EQ(face->drawsOwnName, e.drawsOwnName) << e.name;
    }
    // A family of several style files is listed once (the count below); the other spelling is merged into
    // the one first in byte order; the translation is not listed.
    EXPECT_FALSE(Find(after, "digitstrip LISTED sans"));
    EXPECT_FALSE(Find(after, "Digitstrip Gelistet"));
    EXPECT_EQ(after.size(), before.size() + std::size(names));

    // Every outline name listed draws its own face: the list and the renderer see the same fonts.
    TextRenderer renderer;
    image::TFont font;
    for (const auto& [name, file] : {std::pair{"Digitstrip Listed Sans", kListedFile},
                                     std::pair{"Digitstrip Listed Sans Narrow", kListedFile},
                                     std::pair{"Digitstrip Symbol", kSymbolFile}}) {
        font.Name = name;
        EXPECT_EQ(renderer.MatchedFile(font), file) << name;
    }

    // A face name is looked up as the list spells it, whatever its case and blanks were; a translation
    // gives the name the list shows for its face.
    for (const auto& [asked, listed] :
         {std::pair{"digitstrip listed sans", "Digitstrip Listed Sans"},
          std::pair{"DIGITSTRIPLISTEDSANSNARROW", "Digitstrip Listed Sans Narrow"},
          std::pair{"Digitstrip Gelistet", "Digitstrip Listed Sans"},
          std::pair{"digitstrip STYLED sans", "Digitstrip Styled Sans"},
          std::pair{"dejavusans", "DejaVu Sans"}}) {
        const FaceLookup lookup = LookUpFace(asked);
        EXPECT_TRUE(lookup.found) << asked;
        EXPECT_EQ(lookup.family, listed) << asked;
    }
}

} // namespace
} // namespace fonts
