// SPDX-License-Identifier: MIT
#pragma once

// Every output format, described once: the option that asks for it, what it is made from, what it
// needs of the drawing, the file digitstrip_add_font gives it, its help, and its writer. The command
// line's options and checks, its help and manual page, the export, and the CMake function's list of
// formats (cmake/digitstrip_formats.cmake, checked against this table by the tests) are all read from
// here, so adding a format is its own file pair in this folder and one row of the table (registry.cpp).

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"
#include "glyphs/formats/picture_set.h"
#include "image/bitmap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphs {

// What a format is made from: the cells of a glyph set (export), or a set of pictures (image).
enum class FormatInput { GlyphSet, Pictures };

// What a run gives each format's writer. The state and the spans outlive the writer.
struct FormatRun {
    const DrawingState& state;                         // as drawn: its face, its characters, the notice
    std::string name;                                  // the start of the C names; a C identifier
    ByteLayout layout = ByteLayout::PageLsb;           // of the formats that take one
    bool progmem = false;                              // the C source's arrays in an AVR's program memory
    std::int64_t baseline = 0;                         // BaselineRow, for the formats that need it
    std::span<const image::TPoint> origins;            // each cell's own, when placed
    std::span<const GlyphPen> pens;                    // with the face's advances; empty for the cell's
    const std::map<std::string, std::string>* paths{}; // the outputs asked for, by option
    // The file asked for with that option; nullptr when it was not asked for.
    const std::string* Path(std::string_view option) const;
};

// One file a writer made, for the option that asked for it.
struct FormatFile {
    std::string_view option;
    std::vector<std::uint8_t> bytes;
};

// Takes the set's cells one at a time, in the set's order, so that a run holds one cell however large
// the set, then makes the files: one for each option of its rows that was asked for. A set the format
// cannot hold is refused (base::Failure saying why) as soon as it shows.
class FormatWriter {
public:
    virtual ~FormatWriter() = default;
    virtual void Add(const image::TBitmap& cell) = 0;
    virtual std::vector<FormatFile> Finish() = 0;
};

struct OutputFormat {
    std::string_view option{}; // the long option without "--", which takes the file's name
    // The row whose writer makes this file too (a header beside its source), which it is only asked for
    // with; empty for a row with a writer of its own.
    std::string_view partOf{};
    FormatInput takes = FormatInput::GlyphSet;
    bool text = true;               // C text, or bytes
    bool carriesNotice = false;     // its opening comment carries the font's copyright and licence
    bool needsBaseline = false;     // it stands its glyphs on the drawing's baseline
    bool includedByName = false;    // a header the source includes by its file name: never standard output
    std::string_view cmakeFormat{}; // the word digitstrip_add_font's FORMATS takes for it and its parts
                                    // (empty for a format of pictures, which it does not make)
    std::string_view cmakeFile{};   // the file that function makes, "<name>" standing for its C name
    bool compiled = false;          // a C source to build into a program, not included
    std::string_view known{};       // what the export's summary calls it ("GFX", "raw bytes")
    std::string_view help{};        // --help's lines for the option, apart by '\n'
    std::unique_ptr<FormatWriter> (*make)(const FormatRun& run) = nullptr; // nullptr for a part
    // A picture format's file from the whole set, its C names starting with name.
    std::string (*writePictures)(std::span<const NamedPicture> pictures, const std::string& name,
                                 const PictureNote& note) = nullptr;
};

// In the order the help lists them and the usage errors name them.
std::span<const OutputFormat> OutputFormats();
// The row of that option; nullptr for none.
const OutputFormat* FindOutputFormat(std::string_view option);

// The writers of the formats asked for in run.paths, in the table's order.
std::vector<std::unique_ptr<FormatWriter>> MakeFormatWriters(const FormatRun& run);
// Whether any format asked for in paths carries the notice, or needs the baseline.
bool AnyCarriesNotice(const std::map<std::string, std::string>& paths);
bool AnyNeedsBaseline(const std::map<std::string, std::string>& paths);

// The file name by which a source includes the header written to path: its last part, unless that is
// empty or holds a backslash, a double quote or a character that does not print (by the rule of
// PrintableText), or path is standard output ("-").
std::optional<std::string> HeaderIncludeName(const std::string& path);

// digitstrip_add_font's table of the glyph formats as CMake code, which cmake/digitstrip_formats.cmake
// holds.
std::string CMakeFormatTable();

} // namespace glyphs
