// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_io.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphs {

// Digit files: the plain 18 × 32 cell, or the 8 × 72 page strip in which each row is one byte of
// eight vertical pixels of one glyph column. The strip holds the cell in four bands of eight cell
// rows: strip row 18·p + c is cell column c of band p (cell rows 8p … 8p + 7), its most significant
// bit (strip column 0) the band's bottom cell row and bit 0 its top one. A strip and its cell carry
// exactly the same pixels. Any cell makes a strip the same way: 8 wide, width × Pages() tall, the rows
// below the cell's height white.
inline constexpr int kStripWidth = 8;
inline constexpr int kStripHeight = kDefaultCell.width * kDefaultCell.Pages();
constexpr int StripHeight(const CellGeometry& cell) {
    return cell.width * cell.Pages();
}

// The face-name part of a file name. A registered font names its own family, so path separators and
// control characters become "_": no face can place a file outside the destination. (On Windows also the
// backslash and the characters no file name may hold there: ':', '*', '?', '"', '<', '>', '|'.)
std::string SafeFaceName(const std::string& faceName);

// The destination text as the start of file names: a text that names an existing directory and does not
// end in a separator gets one (the directory chooser gives paths without it); any other text is a plain
// prefix.
std::string DestinationPrefix(const std::string& destination);

// What stands for a character in its file names: a digit itself, any other character "u" and its code
// point in at least four upper-case hex digits (":" is "u003A"), so no name holds a separator, a
// control character or anything a shell would take apart.
std::string CharacterTag(char32_t character);
// The file names of a character's plain cell and strip: destination + face + "_" + tag + ".bmp", and
// destination + face + tag + ".bmp" (digit 7 of "F" in "out/": "out/F_7.bmp" and "out/F7.bmp").
std::string PlainFileName(const std::string& destination, const std::string& faceName, char32_t character);
std::string StripFileName(const std::string& destination, const std::string& faceName, char32_t character);

// The page strip of a cell (of the given geometry), one bit per pixel, read straight from the cell:
// strip pixel (x, W·p + c) is cell pixel (c, 8p + 7 − x), white below the cell (and where the cell bitmap
// is smaller than its geometry). Every strip, of the window and of the command line, is made by it.
image::TBitmap StripOf(const image::TBitmap& cell, const CellGeometry& geometry);

// The export of a set of cells, file n from cell n, named after character n of characters (by
// default the digits, so cell n is digit n). faceName is asked afresh for each file. A failure stops
// at the failing cell; the files of earlier cells stay.
// Each cell is converted to one bit in place and saved as it is.
void ExportPlain(const Cells& cells, const std::string& destination,
                 const std::function<std::string()>& faceName, std::u32string_view characters = kDigits);
// Each cell (of the given geometry) is saved as its page strip; the cells are not changed.
void ExportStrips(const Cells& cells, const std::string& destination,
                  const std::function<std::string()>& faceName, std::u32string_view characters = kDigits,
                  const CellGeometry& geometry = kDefaultCell);

// The files ExportPlain and ExportStrips write, made and named without writing them, so that a caller can
// write them as one set with other files (base::WriteFilesReplacing). The cells are not changed.
std::vector<base::FileContent> PlainFiles(const Cells& cells, const std::string& destination,
                                          const std::string& faceName,
                                          std::u32string_view characters = kDigits);
std::vector<base::FileContent> StripFiles(const Cells& cells, const std::string& destination,
                                          const std::string& faceName,
                                          std::u32string_view characters = kDigits,
                                          const CellGeometry& geometry = kDefaultCell);
// One cell's file of each, for a caller that makes the files as it draws the cells.
base::FileContent PlainFile(const image::TBitmap& cell, const std::string& destination,
                            const std::string& faceName, char32_t character);
base::FileContent StripFile(const image::TBitmap& cell, const std::string& destination,
                            const std::string& faceName, char32_t character, const CellGeometry& geometry);

} // namespace glyphs
