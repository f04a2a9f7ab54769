#pragma once

#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glyphs {

// Digit files: the plain 18 × 32 cell, or the 8 × 72 page strip in which each row is one byte of
// eight vertical pixels of one glyph column. The strip holds the cell in four bands of eight cell
// rows: strip row 18·p + c is cell column c of band p (cell rows 8p … 8p + 7), its most significant
// bit (strip column 0) the band's bottom cell row and bit 0 its top one. A strip and its cell carry
// exactly the same pixels.
inline constexpr int kStripWidth = 8;
inline constexpr int kStripHeight = kWindowCell.width * kWindowCell.Pages();

// The face-name part of a file name. A registered font names its own family, so path separators and
// control characters become "_": no face can place a file outside the destination.
std::string SafeFaceName(const std::string& faceName);

// The destination text as the start of file names: a text that names an existing directory and does not
// end in a separator gets one (the directory chooser gives paths without it); any other text is a plain
// prefix.
std::string DestinationPrefix(const std::string& destination);

// destination + face + "_" + digit + ".bmp", and destination + face + digit + ".bmp".
std::string PlainFileName(const std::string& destination, const std::string& faceName, int digit);
std::string StripFileName(const std::string& destination, const std::string& faceName, int digit);

// Makes the page strip of cell in strip, using work for the turned cell. Both work images may be
// reused from digit to digit: every pixel of each is written anew.
void MakeStrip(const image::TBitmap& cell, image::TBitmap& work, image::TBitmap& strip);

// How a display takes a cell's pixels as bytes. PageLsb: page by page (page p holds cell rows
// 8p … 8p + 7, page 0 on top), column by column, one byte whose bit b is pixel (c, 8p + b), a set bit
// ink. Byte width · p + c is strip row width · p + c with its bits the other way round (the strip keeps
// white as 1).
enum class TByteLayout { PageLsb };

// The bytes of one cell in layout: width × Pages() of them. Rows below the cell's height pad the last
// page with white; pixels the bitmap lacks are white; ink is what the one-bit conversion makes black.
std::vector<std::uint8_t> CellBytes(const image::TBitmap& cell, const TCellGeometry& geometry,
                                    TByteLayout layout = TByteLayout::PageLsb);

// Turns a loaded strip (which becomes the turned strip, 24 bits) back into the 18 × 32 digit in
// digit, which keeps its pixel format (a new one comes into being white in the device format). Parts
// of the bands that lie outside a smaller image come out white.
void ReassembleStrip(image::TBitmap& loaded, image::TBitmap& digit);

// Saves a digit, such as one reassembled from its strip, as the one-bit cell file that the plain export
// writes (colours other than black and white become one bit by the same rule), so a strip made from a
// cell and reassembled gives back that cell's file byte for byte.
void SaveDigit(const image::TBitmap& digit, const std::string& path);
// The bytes SaveDigit writes.
std::vector<std::uint8_t> DigitFile(const image::TBitmap& digit);

// The name under which a reassembled digit is saved: beside the strip, "_" before its file name.
std::string ReassembledFileName(const std::string& stripPath);

// The export of a set of cells, file n from cell n. faceName is asked afresh for each file. A failure
// stops at the failing cell; the files of earlier cells stay.
// Each cell is converted to one bit in place and saved as it is.
void ExportPlain(const TCells& cells, const std::string& destination,
                 const std::function<std::string()>& faceName);
// Each cell is saved as its page strip; the cells are not changed.
void ExportStrips(const TCells& cells, const std::string& destination,
                  const std::function<std::string()>& faceName);

} // namespace glyphs
