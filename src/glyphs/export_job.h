// SPDX-License-Identifier: MIT
#pragma once

// The export as one job, from its settings to the set of files it makes: the face chosen (from the font
// files alone where they settle it), the size --fit finds, the bitmap strike checked, the cells centred,
// the pens and the baseline, the font's notice, every cell drawn once and handed to the cell files and
// to each output format asked for (formats/registry.h), and the check that the outputs are apart. The
// command line parses, calls and prints; it writes the files as one set.

#include "base/file_io.h"
#include "fonts/font_table.h"
#include "fonts/text_renderer.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyphs {

// The cell files export writes: page strips, plain cells, or none (only the output formats asked for).
enum class Form { Strip, Plain, None };
// Where the characters stand in their cells: at the offset, centred, or centred at the largest size
// that loses no ink.
enum class Placement { Offset, Centre, Fit };
// How far the fonts move on after each character: by the cell's width, or by the face's own advance.
enum class Advance { Cell, Glyph };

// What an export is asked to make: the window's drawing state and export choice, and the engine's.
struct ExportSettings {
    std::optional<std::string> face; // absent: the first face of the first font file, else the first
                                     // face of the list, as the window's picker starts
    std::vector<std::string> fontFiles;
    DrawingState state; // as given; its face is the one chosen when the export runs
    Placement placement = Placement::Offset;
    Advance advance = Advance::Cell;
    // Each cell turned clockwise by 0, 90, 180 or 270 degrees once drawn (a display mounted on its
    // side): the files take the turned cells, whose sides a quarter turn swaps. Not for a font that
    // stands its glyphs on a baseline, nor with the face's advances.
    int rotation = 0;
    ByteLayout layout = ByteLayout::PageLsb; // of the formats that take one
    Form form = Form::Strip;
    std::string destination; // empty: file names without a directory, so the current one
    // The files of the output formats asked for (OutputFormats()), by option without "--"
    // ("gfx-font"); "-": standard output.
    std::map<std::string, std::string> outputs;
    std::string name = "digitstrip"; // the names of the C files and the fonts start with it
    bool progmem = false;            // the C source's arrays in an AVR's program memory
    bool strict = false;             // lost ink fails the run (the files are still made)
    fonts::TextRenderer::Engine engine = fonts::TextRenderer::Engine::FreeType;
};

// Outputs that lead to one file, or to the stream standard output is; what it says names them.
class OutputsClash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One output format's file and the option that asked for it ("--gfx-font"); "-" for standard output.
struct ExportOutput {
    std::string option;
    base::FileContent file;
};
// What an export makes: the output formats' files in the table's order, and the cell files.
struct ExportFiles {
    std::vector<ExportOutput> outputs;
    std::vector<base::FileContent> cells;
};

// Called with each warning, one line without the program's name.
using Warn = std::function<void(std::string_view)>;

// Makes every file of an export of characters (the set, gathered by the caller) without writing any:
// the font files registered (each checked first), the cells drawn as the window draws them, each cell
// handed to the cell files and the output formats as it is drawn, so that a run holds a few cells
// however large its set. Lost ink and missing glyphs are warnings. Throws base::Failure for a face or
// strike that cannot be drawn or a set a format cannot hold, and OutputsClash for an output that is one
// of the cell files, or a named output that is what standard output is open on when one goes there.
ExportFiles MakeExportFiles(const ExportSettings& settings, const CharacterSet& characters,
                            fonts::FontTable& fontTable, const Warn& warn);

// No output may be one of the cell files (a run's cells, or its pictures' BMP files), by name once the
// destination's prefix is added or as the same file (the parser has kept the outputs apart from each
// other); and when an output goes to standard output, no named output may be what standard output is
// open on (/dev/stdout, or the file the shell sent it to): one stream would carry both. Throws
// OutputsClash naming the two; cellName(n) names cell file n ("cell of digit 7").
void CheckOutputsApartFromCells(const std::vector<ExportOutput>& outputs,
                                const std::vector<base::FileContent>& cellFiles,
                                const std::function<std::string(std::size_t)>& cellName);

// A set drawn as the export draws it: the state it was drawn in (the face chosen, the size --fit found),
// each cell's origin when placed, the pens with the face's advances, and the cells (turned, when the
// settings turn them, and then of the cell TurnedCell gives).
struct DrawnSet {
    DrawingState state;
    std::vector<image::TPoint> origins;
    std::vector<image::TBitmap> bitmaps;
    std::vector<GlyphPen> pens;  // with Advance::Glyph; empty for the cell's width
    bool facesFromFiles = false; // the renderer draws from the run's font files alone
};
// The set placed and drawn, every cell kept, as preview shows it.
DrawnSet DrawExportSet(const ExportSettings& settings, const CharacterSet& characters,
                       fonts::FontTable& fontTable, fonts::TextRenderer& renderer, const Warn& warn);

// The cell of a set whose cells are turned by rotation degrees: its sides swapped by a quarter turn.
CellGeometry TurnedCell(const CellGeometry& cell, int rotation);

// Registers the font files, each checked first so that a bad one changes nothing; returns the family of
// the first face of the first file ("" without files).
std::string RegisterFontFiles(const std::vector<std::string>& paths, fonts::FontTable& fontTable);

// The face the export draws with: the face asked for under the family's own name as faces lists it
// ("DejaVu Sans" for "dejavusans"), refused when no face has that family ("No face named ..."); else the
// first face of the first font file; else the first face of the list, as the window's picker starts
// (none at all gives the empty name, as the window's empty picker does). The renderer's own match
// answers for the face asked for where it can (see TextRenderer::FamilyDrawn), so that the face is
// looked up once.
std::string ChosenFace(const ExportSettings& settings, const std::string& firstFileFace,
                       fonts::TextRenderer& renderer);

// A face with fixed bitmap sizes only draws its strikes as they are: a size in points (at the state's
// dpi) that is not one of their pixel heights fails with 'Face "Fixed" has bitmap sizes 13 px only'.
void CheckBitmapSize(const DrawingState& state, fonts::TextRenderer& renderer);

// "13", "13 and 20", "10, 13 and 20".
std::string SizeList(const std::vector<std::int64_t>& sizes);

} // namespace glyphs
