// SPDX-License-Identifier: MIT
#pragma once

// The fonts the renderer and face-list tests draw and list, by path (from the build's definitions) and
// family.
namespace fonts::test_fonts {

// DejaVu Sans from Debian's fonts-dejavu-core: the one face whose hinted pictures are pinned.
constexpr const char* kPinnedFile = DIGITSTRIP_PINNED_FONT;
constexpr const char* kPinnedFamily = "DejaVu Sans";
// Built by make_test_font.py: rectangles on a 1000-unit em, no hinting, a Regular style only, the digits
// 0 and 1 only. Its cell is 1.2 em by its Windows metrics (ascent 900, descent 300; its other tables say
// 800 and 200). "1" is x 100..300, y 0..700; "0" the ring between x 100..400, y 0..700 and x 200..300,
// y 100..600; advance 500; the underline's top lies 150 below the baseline, 100 thick.
constexpr const char* kTestFile = DIGITSTRIP_TEST_FONT;
constexpr const char* kTestFamily = "Digitstrip Test Sans";

#ifdef DIGITSTRIP_LISTED_FONT
// The face list's fonts (Linux build), registered only by the tests that need them:
// - "Digitstrip Listed Sans" as typographic family, "Digitstrip Listed Sans Narrow" as its family in
//   English and "Digitstrip Gelistet" in German;
// - the same family spelt "digitstrip LISTED sans";
// - "Digitstrip Styled Sans" in two files, its Regular and its Bold style;
// - "Digitstrip Symbol", with a Microsoft symbol character map only;
// - "Digitstrip Bitmap", a BDF font;
// - a family name holding a line feed and a right-to-left override.
constexpr const char* kListedFile = DIGITSTRIP_LISTED_FONT;
constexpr const char* kListedCaseFile = DIGITSTRIP_LISTED_CASE_FONT;
constexpr const char* kStyledRegularFile = DIGITSTRIP_STYLED_REGULAR_FONT;
constexpr const char* kStyledBoldFile = DIGITSTRIP_STYLED_BOLD_FONT;
constexpr const char* kSymbolFile = DIGITSTRIP_SYMBOL_FONT;
constexpr const char* kBitmapFile = DIGITSTRIP_BITMAP_FONT;
constexpr const char* kOddNameFile = DIGITSTRIP_ODD_NAME_FONT;
#endif

} // namespace fonts::test_fonts
