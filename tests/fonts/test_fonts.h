#pragma once

// The fonts this folder's build makes (make_test_font.py, make_bitmap_font.py), registered only by the
// tests that need them:
// - "Digitstrip Listed Sans" as typographic family, "Digitstrip Listed Sans Narrow" as its family in
//   English and "Digitstrip Gelistet" in German;
// - the same family spelt "digitstrip LISTED sans";
// - "Digitstrip Styled Sans" in two files, its Regular and its Bold style;
// - "Digitstrip Symbol", with a Microsoft symbol character map only;
// - "Digitstrip Bitmap", a BDF font;
// - "Digitstrip Test Sans", and a family name holding a line feed and a right-to-left override.
namespace fonts::test_fonts {

constexpr const char* kListedFile = DIGITSTRIP_LISTED_FONT;
constexpr const char* kListedCaseFile = DIGITSTRIP_LISTED_CASE_FONT;
constexpr const char* kStyledRegularFile = DIGITSTRIP_STYLED_REGULAR_FONT;
constexpr const char* kStyledBoldFile = DIGITSTRIP_STYLED_BOLD_FONT;
constexpr const char* kSymbolFile = DIGITSTRIP_SYMBOL_FONT;
constexpr const char* kBitmapFile = DIGITSTRIP_BITMAP_FONT;
constexpr const char* kTestFile = DIGITSTRIP_TEST_FONT;
constexpr const char* kOddNameFile = DIGITSTRIP_ODD_NAME_FONT;

} // namespace fonts::test_fonts
