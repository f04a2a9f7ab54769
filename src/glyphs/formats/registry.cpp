// SPDX-License-Identifier: MIT
#include "glyphs/formats/registry.h"

#include "base/file_io.h"
#include "glyphs/characters.h"
#include "glyphs/formats/c_source.h"
#include "glyphs/formats/gfx_font.h"
#include "glyphs/formats/gfx_image.h"
#include "glyphs/formats/lvgl_font.h"
#include "glyphs/formats/lvgl_image.h"
#include "glyphs/formats/raw_bytes.h"
#include "glyphs/formats/u8g2_font.h"
#include "glyphs/formats/xbm_image.h"

#include <algorithm>
#include <utility>

namespace glyphs {

namespace {

// Holds the table of output formats and answers the questions asked of it: which formats exist,
// which were asked for, what they need, and how the CMake side names their files.
// MakeFormatWriters walks the table and calls make for each format with a path, which gives a
// writer wrapped around that format's packer. Cells then go through Add to the packer, and Finish
// runs a stored function that turns the packed data into files. A header that belongs to a source
// has no writer of its own: the source's writer makes both from one packing.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// One file, its bytes moved in: a list in braces would copy them (an initializer list holds constants),
// and the raw bytes of a large set are as large as the set.
std::vector<FormatFile> OneFile(std::string_view option, std::vector<std::uint8_t> bytes) {
    std::vector<FormatFile> files;
    files.push_back({option, std::move(bytes)});
    return files;
}

// A format's packer as a writer: its cells go to the packer, and finish makes the files of what it packed.
template <typename Packer, typename MakeFiles>
class PackingWriter final : public FormatWriter {
public:
    // The arguments go straight to the packer's constructor, so the packer is built in place. What
    // a packer keeps by reference, as LvglFontPacker keeps the state, has to outlive this writer.
    template <typename... Args>
    explicit PackingWriter(MakeFiles makeFiles, Args&&... args)
        : m_packer(std::forward<Args>(args)...), m_makeFiles(std::move(makeFiles)) {}
    void Add(const image::TBitmap& cell) override { m_packer.Add(cell); }
    // The function gets the packer itself, not its data, as packers differ in how they give it up.
    // It empties the packer, so Finish is for one call, after the last Add.
    std::vector<FormatFile> Finish() override { return m_makeFiles(m_packer); }

private:
    Packer m_packer;
    MakeFiles m_makeFiles;
};

// The caller names the packer and the type of the function is deduced, which is needed because a
// lambda's type cannot be written out.
template <typename Packer, typename MakeFiles, typename... Args>
std::unique_ptr<FormatWriter> Writer(MakeFiles makeFiles, Args&&... args) {
    return std::make_unique<PackingWriter<Packer, MakeFiles>>(std::move(makeFiles),
                                                              std::forward<Args>(args)...);
}

// The text of a format with one file, made from the packer's data.
template <typename Packer, typename Write>
std::unique_ptr<FormatWriter> OneTextFile(std::string_view option, Write write, const FormatRun& run) {
    // Both are captured by value, as the lambda runs at Finish, long after this function has
    // returned. The option is a view, so its text has to last as long as the writer; the callers
    // pass string literals. The packer has to take its arguments in the order given here: state,
    // name, baseline, origins, pens.
    return Writer<Packer>(
        [option, write](Packer& packer) { return OneFile(option, Bytes(write(packer.Finish()))); }, run.state,
        run.name, run.baseline, run.origins, run.pens);
}

// Makes the source and its header with one writer, so that the cells are packed once. In the table
// it stands at c-source, and c-header has no make, so a run that asks for the header alone gets no
// writer from here.
std::unique_ptr<FormatWriter> MakeCFiles(const FormatRun& run) {
    CFiles files;
    files.name = run.name;
    files.layout = run.layout;
    files.progmem = run.progmem;
    const std::string* header = run.Path("c-header");
    if (header != nullptr) {
        // A header that goes to standard output, or whose file name cannot stand in an include
        // line, leaves this name empty. The header itself is still made, as that depends on the
        // path being given.
        files.header = HeaderIncludeName(*header).value_or(std::string());
    }
    // Two flags are captured in place of the pointers or the run, so nothing in the lambda depends
    // on the run still being there at Finish.
    return Writer<CFilesPacker>(
        [source = run.Path("c-source") != nullptr, header = header != nullptr](CFilesPacker& packer) {
            // Finish is called once and its data kept, as both files are written from it.
            const CFilesData data = packer.Finish();
            std::vector<FormatFile> made;
            if (source) {
                made.push_back({"c-source", Bytes(WriteCSource(data))});
            }
            if (header) {
                made.push_back({"c-header", Bytes(WriteCHeader(data))});
            }
            return made;
        },
        run.state, files, run.origins, run.pens);
}

// Bytes returns a reference to the writer's buffer, and moving from it hands the buffer over
// without a copy. The number of characters lets the writer reserve room for the whole set at the
// start.
std::unique_ptr<FormatWriter> MakeRawBytes(const FormatRun& run) {
    return Writer<RawBytesWriter>(
        [](RawBytesWriter& writer) { return OneFile("bin", std::move(writer.Bytes())); }, run.state.cell,
        run.layout, run.state.characters.size());
}

std::unique_ptr<FormatWriter> MakeGfxFont(const FormatRun& run) {
    return OneTextFile<GfxFontPacker>(
        "gfx-font", [](const GfxFontData& data) { return WriteGfxFont(data); }, run);
}

std::unique_ptr<FormatWriter> MakeLvglFont(const FormatRun& run) {
    return OneTextFile<LvglFontPacker>(
        "lvgl-font", [](const LvglFontData& data) { return WriteLvglFont(data); }, run);
}

// Like MakeCFiles, one writer for the font and its header, packed once.
std::unique_ptr<FormatWriter> MakeU8g2Font(const FormatRun& run) {
    const std::string* header = run.Path("u8g2-header");
    // The optional tells three cases apart. No value means that no header was asked for, an empty
    // string that one was asked for but has no name to include, as with a path of "-", and any
    // other text is the name for the include line.
    return Writer<U8g2FontPacker>(
        [header = header == nullptr
                      ? std::optional<std::string>()
                      : HeaderIncludeName(*header).value_or(std::string())](U8g2FontPacker& packer) {
            const U8g2FontData data = packer.Finish();
            std::vector<FormatFile> made =
                OneFile("u8g2-font", Bytes(WriteU8g2Font(data, header.value_or(std::string()))));
            // Tests whether there is a value, not whether the name is empty, so a header sent to
            // standard output is made too.
            if (header) {
                made.push_back({"u8g2-header", Bytes(WriteU8g2Header(data))});
            }
            return made;
        },
        run.state, run.name, run.baseline, run.origins, run.pens);
}

// The order of the entries is the order of the writers and of the words in the CMake table. An
// entry has a make, or is partOf another whose make writes its file too, or has a writePictures
// for a set of pictures. The option text has to match what the make functions pass to Path and put
// in their files, as nothing else ties the two together. Fields left out keep their defaults, and
// those given have to follow the order of the struct's declaration.
constexpr OutputFormat kFormats[] = {
    {.option = "c-source",
     .carriesNotice = true,
     .cmakeFormat = "c",
     .cmakeFile = "<name>.c",
     .compiled = true,
     .known = "C source",
     .help = "also write the cells' bytes as C source (\"-\": standard output):\n"
             "static const uint8_t arrays NAME_digit_0 ... NAME_digit_9 of 72\n"
             "bytes (18 columns for each of four pages, page 0 on top; each\n"
             "byte 8 vertical pixels, bit 0 on top, 1 = ink) and a table\n"
             "NAME_digits; other characters' arrays are NAME_char_u003A and\n"
             "so on, their table NAME_glyphs; the header tells the size and\n"
             "offsets used",
     .make = MakeCFiles},
    {.option = "c-header",
     .partOf = "c-source",
     .includedByName = true,
     .cmakeFormat = "c",
     .cmakeFile = "<name>.h",
     .known = "header",
     .help = "also write a C header for the source, which then includes it by\n"
             "its file name: macros NAME_WIDTH, NAME_HEIGHT, NAME_PAGES (or\n"
             "NAME_BYTES_PER_ROW), NAME_BYTES (per character), NAME_COUNT,\n"
             "NAME_CHARS (the characters as a UTF-8 string), NAME_FIRST and\n"
             "NAME_LAST (the lowest and highest code point), and the table\n"
             "with lookups: NAME_code_points (ascending) and\n"
             "NAME_code_glyph_numbers (the place of each in the table), and\n"
             "NAME_index (the place of each code point from NAME_FIRST to\n"
             "NAME_LAST, NAME_NONE for none) when they span at most 256; with\n"
             "--advance glyph also NAME_advances and NAME_pen_columns, to set\n"
             "proportional text; only with --c-source"},
    {.option = "bin",
     .text = false,
     .cmakeFormat = "bin",
     .cmakeFile = "<name>.bin",
     .known = "raw bytes",
     .help = "also write the same bytes raw (720 by default), one character\n"
             "after the other in --chars order (\"-\": standard output)",
     .make = MakeRawBytes},
    {.option = "gfx-font",
     .carriesNotice = true,
     .needsBaseline = true,
     .cmakeFormat = "gfx",
     .cmakeFile = "<name>_gfx.h",
     .known = "GFX",
     .help = "also write an Adafruit GFX font, a header that defines\n"
             "NAME_gfx_font for display.setFont(&NAME_gfx_font) (static, as\n"
             "the library's fonts are): each glyph the ink of its cell\n"
             "as drawn, advancing by the cell's width (see --advance) and\n"
             "height, and the macro NAME_CURSOR_ROW, the cursor's row below a\n"
             "cell's top; cells up to 255 x 255, characters up to U+00FF, as\n"
             "the library prints one byte per character (\"-\": standard\n"
             "output)",
     .make = MakeGfxFont},
    {.option = "lvgl-font",
     .carriesNotice = true,
     .needsBaseline = true,
     .cmakeFormat = "lvgl",
     .cmakeFile = "<name>_lvgl.c",
     .compiled = true,
     .known = "LVGL",
     .help = "also write an LVGL font, C source for LVGL 8 and 9 that defines\n"
             "NAME_lvgl_font for LV_FONT_DECLARE(NAME_lvgl_font): one bit per\n"
             "pixel, each glyph the ink of its cell as drawn, a line the\n"
             "cell's height on the drawing's baseline, advancing by the cell's\n"
             "width (see --advance) (\"-\": standard output)",
     .make = MakeLvglFont},
    {.option = "u8g2-font",
     .carriesNotice = true,
     .needsBaseline = true,
     .cmakeFormat = "u8g2",
     .cmakeFile = "<name>_u8g2.c",
     .compiled = true,
     .known = "u8g2",
     .help = "also write a u8g2 font, C source to build into the program once\n"
             "(as the library's own fonts are) that defines the array\n"
             "NAME_u8g2_font for u8g2.setFont(NAME_u8g2_font): each glyph the\n"
             "ink of its cell as drawn, advancing by the cell's width (see\n"
             "--advance); cells up to 127 pixels wide, characters up to\n"
             "U+FFFD, those above U+00FF drawn with drawUTF8 (\"-\": standard\n"
             "output)",
     .make = MakeU8g2Font},
    {.option = "u8g2-header",
     .partOf = "u8g2-font",
     .includedByName = true,
     .cmakeFormat = "u8g2",
     .cmakeFile = "<name>_u8g2.h",
     .known = "u8g2",
     .help = "also write a header for the u8g2 font, which the font's source\n"
             "then includes by its file name, for every file that draws with\n"
             "it: the font's declaration and the macro NAME_BASELINE_ROW, the\n"
             "baseline's row below a cell's top (the y of drawStr); only with\n"
             "--u8g2-font"},
    {.option = "gfx-image",
     .takes = FormatInput::Pictures,
     .known = "GFX",
     .help = "write the pictures as Adafruit GFX drawBitmap arrays, a header\n"
             "(\"-\": standard output): NAME_PICT_bitmap (rows of whole bytes,\n"
             "the leftmost pixel in the top bit, 1 = ink; PROGMEM where the\n"
             "platform has it) with NAME_PICT_WIDTH and NAME_PICT_HEIGHT, and\n"
             "for several pictures NAME_COUNT and the tables NAME_bitmaps,\n"
             "NAME_widths and NAME_heights",
     .writePictures = GfxImage},
    {.option = "xbm-image",
     .takes = FormatInput::Pictures,
     .known = "XBM",
     .help = "write the pictures as XBM arrays for u8g2's drawXBMP, a header\n"
             "(\"-\": standard output): NAME_PICT_bits (rows of whole bytes,\n"
             "the leftmost pixel in the lowest bit) in U8X8_PROGMEM with\n"
             "NAME_PICT_width and NAME_PICT_height, and for several pictures\n"
             "NAME_XBM_COUNT and the tables NAME_xbms, NAME_xbm_widths and\n"
             "NAME_xbm_heights",
     .writePictures = XbmImage},
    {.option = "lvgl-image",
     .takes = FormatInput::Pictures,
     .compiled = true,
     .known = "LVGL",
     .help = "write the pictures as LVGL image descriptors, C source for LVGL\n"
             "8 and 9 (\"-\": standard output): NAME_PICT for\n"
             "LV_IMAGE_DECLARE(NAME_PICT) and lv_image_set_src (lv_img in 8),\n"
             "one bit per pixel indexed by a palette of white and black,\n"
             "pictures up to 2047 x 2047",
     .writePictures = LvglImage},
};

// The property is a pointer to a bool member, so one loop serves each yes-or-no question about the
// formats asked for. The option is made a std::string because this map's find and contains take
// its key type, not a view.
bool AnyAsked(const std::map<std::string, std::string>& paths, bool OutputFormat::*property) {
    return std::any_of(std::begin(kFormats), std::end(kFormats), [&](const OutputFormat& format) {
        return format.*property && paths.contains(std::string(format.option));
    });
}

} // namespace

// Null means that the option was not asked for, or that the run has no paths at all. Otherwise the
// pointer goes into the map itself and holds as long as that entry stays there.
const std::string* FormatRun::Path(std::string_view option) const {
    if (paths == nullptr) {
        return nullptr;
    }
    const auto found = paths->find(std::string(option));
    return found == paths->end() ? nullptr : &found->second;
}

// The table is a constant of the whole program, so the span, and the pointers FindOutputFormat
// returns, stay valid.
std::span<const OutputFormat> OutputFormats() {
    return kFormats;
}

// Null for an option that no entry has. The option is compared as given, without leading dashes:
// "bin", not "--bin".
const OutputFormat* FindOutputFormat(std::string_view option) {
    const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [option](const OutputFormat& format) { return format.option == option; });
    return found == std::end(kFormats) ? nullptr : found;
}

std::vector<std::unique_ptr<FormatWriter>> MakeFormatWriters(const FormatRun& run) {
    std::vector<std::unique_ptr<FormatWriter>> writers;
    for (const OutputFormat& format : kFormats) {
        // Both tests are needed: c-header can have a path but has no make. With c-source, c-header
        // and bin asked for, two writers come out, the first making two files.
        if (format.make != nullptr && run.Path(format.option) != nullptr) {
            writers.push_back(format.make(run));
        }
    }
    return writers;
}

// Looks at each entry's own mark. A header's entry does not have it, so it is the source asked for
// along with it that makes this true.
bool AnyCarriesNotice(const std::map<std::string, std::string>& paths) {
    return AnyAsked(paths, &OutputFormat::carriesNotice);
}

// True when a font format is among the paths. Raw bytes and C source do not set the mark, so a run
// with those alone gets false.
bool AnyNeedsBaseline(const std::map<std::string, std::string>& paths) {
    return AnyAsked(paths, &OutputFormat::needsBaseline);
}

// Gives the last part of the path, so out/digits.h becomes digits.h. The callers take no value as
// an empty name.
std::optional<std::string> HeaderIncludeName(const std::string& path) {
    // Standard output has no file name that a source could include.
    if (path == "-") {
        return std::nullopt;
    }
    // u8string gives UTF-8 on each platform, where string() may convert to the system's own
    // encoding. Its characters are of type char8_t, hence the copy into a plain string on the next
    // line.
    const std::u8string name = base::PathOf(path).filename().u8string();
    const std::string file(name.begin(), name.end());
    // Written inside a string of the source as it is: no escapes, nothing that does not print.
    if (file.empty() || PrintableText(file) != file ||
        std::any_of(file.begin(), file.end(), [](char c) { return c == '"' || c == '\\'; })) {
        // Also reached by a path that ends in a slash, whose filename is empty.
        return std::nullopt;
    }
    return file;
}

std::string CMakeFormatTable() {
    std::string text =
        "# SPDX-License-Identifier: MIT\n"
        "# Made from the table of output formats (src/glyphs/formats/registry.cpp), which the\n"
        "# tests hold this file to. For each FORMATS word of digitstrip_add_font: the option,\n"
        "# the file (<name> its C name) and whether the file is a source to compile, for each\n"
        "# file of the format.\n"
        "set(DIGITSTRIP_FORMATS";
    // Gathers each format word once, in table order, as several entries can share one: c-source
    // and c-header both have c. Entries without a word, such as the picture formats, are left out.
    // The views point into the table, which outlasts them.
    std::vector<std::string_view> words;
    for (const OutputFormat& format : kFormats) {
        if (!format.cmakeFormat.empty() &&
            std::find(words.begin(), words.end(), format.cmakeFormat) == words.end()) {
            words.push_back(format.cmakeFormat);
            text += " ";
            text += format.cmakeFormat;
        }
    }
    text += ")\n";
    // A second pass over the table for each word brings all its files into one CMake list.
    for (const std::string_view word : words) {
        text += "set(DIGITSTRIP_FORMAT_" + std::string(word);
        for (const OutputFormat& format : kFormats) {
            if (format.cmakeFormat == word) {
                // Three items for each file, so a reader of the list has to take it in threes. The
                // word c gives --c-source <name>.c SOURCE, then --c-header <name>.h FILE.
                text += " --" + std::string(format.option) + " " + std::string(format.cmakeFile) + " " +
                        (format.compiled ? "SOURCE" : "FILE");
            }
        }
        text += ")\n";
    }
    return text;
}

} // namespace glyphs
