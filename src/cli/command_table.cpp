// SPDX-License-Identifier: MIT
#include "cli/command_table.h"

#include "cli/option_values.h"
#include "glyphs/draw_cells.h"
#include "glyphs/formats/registry.h"
#include "glyphs/reassembly.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cli {

namespace {

// The input of assemble or strip, from which the output's name is made when -o does not give it:
// standard input names no file to write beside.
const std::string& NamedInput(const Command& command, const char* verb) {
    // Assemble and strip call this only in the branch taken when -o is absent, so standard input
    // together with -o FILE does not come here. The reference returned is to the command's own
    // string and is good for as long as the command is.
    if (command.input == kStandardInput) {
        // The verb goes along with the message as the error's second argument; the callers pass
        // the name their row in kVerbs has, "assemble" or "strip".
        throw UsageError(
            "reading standard input, the output needs a name: -o FILE (or -o - for standard output)", verb);
    }
    return command.input;
}

// ---- Checks once every option is read ----

// A header is included by its file name; no two of export's outputs may write to one file, or both to
// standard output.
void CheckExportOutputs(const Command& command) {
    // Maps an option's name without its dashes, such as "c-source", to the file name given for it.
    // A format that was not asked for has no entry, which is why a lookup is compared with end()
    // before its value is read.
    const std::map<std::string, std::string>& outputs = command.exportOptions.outputs;
    const std::span<const glyphs::OutputFormat> formats = glyphs::OutputFormats();
    // Three groups of rules are tried in turn: header names, then what --rotate excludes, then
    // outputs that share a target. The first one broken throws, so a command line that breaks
    // several hears of one at a time.
    for (const glyphs::OutputFormat& format : formats) {
        // The map's keys are std::string and its default comparison takes nothing else, so the
        // option's name is copied into one for the lookup.
        const auto header = outputs.find(std::string(format.option));
        // The order of the tests matters: header may be dereferenced only once it is known not to
        // be end(). Formats that are not included by name skip the check, so "-" stays open to
        // them.
        if (format.includedByName && header != outputs.end() && !HeaderIncludeName(header->second)) {
            throw InvalidValue{
                "invalid header '" + header->second +
                "': the source includes it by its file name, which cannot be standard output or "
                "hold '\\', '\"' or a character that does not print"};
        }
    }
    // A turned cell has no baseline to stand on, nor a pen to move from.
    if (command.exportOptions.rotation != 0) {
        // A rotation of 0 leaves the cells as drawn and skips both checks. Otherwise the first
        // format in table order that needs a baseline and was asked for is named, so --rotate 90
        // with two fonts complains of the earlier row alone.
        for (const glyphs::OutputFormat& format : formats) {
            if (format.needsBaseline && outputs.contains(std::string(format.option))) {
                throw InvalidValue{"'--rotate' and '--" + std::string(format.option) +
                                   "' cannot be given together: a font stands its glyphs on a baseline "
                                   "(turn the display in the library instead)"};
            }
        }
        // Applies whatever the outputs are, even with none asked for: --rotate 90 with --advance
        // glyph is refused although the BMP cells come out the same under either advance.
        if (command.exportOptions.advance == Advance::Glyph) {
            throw InvalidValue{"'--rotate' and '--advance glyph' cannot be given together: the face's "
                               "advances move along a line that a turned cell does not keep"};
        }
    }
    // In the table's order, which the messages name them in.
    for (std::size_t a = 0; a < formats.size(); ++a) {
        // b starts after a, so each pair of formats is compared once and none with itself: four
        // rows give 0-1, 0-2, 0-3, 1-2, 1-3 and 2-3. The message names the earlier row's option
        // first, in whatever order the user typed them.
        const auto first = outputs.find(std::string(formats[a].option));
        // The test of first stands in the loop's condition, so the inner loop does not start when
        // format a was not asked for, and first->second is read only where there is one. first
        // does not change while b runs.
        for (std::size_t b = a + 1; first != outputs.end() && b < formats.size(); ++b) {
            const auto second = outputs.find(std::string(formats[b].option));
            // SameOutput compares where the names lead and not just their text, so "a.c" and
            // "./a.c" collide, as do a file and a link to it. It may ask the file system, so it
            // comes after the cheap test that the second format was asked for at all.
            if (second == outputs.end() || !SameOutput(first->second, second->second)) {
                continue;
            }
            // Both messages below begin with this, such as "'--c-source' and '--bin'".
            const std::string both =
                "'--" + std::string(formats[a].option) + "' and '--" + std::string(formats[b].option) + "'";
            // Testing the first name is enough: SameOutput does not match standard output with a
            // file, so when one is standard output the other is too. For files the second name is
            // the one shown, and it may be spelled differently from the first.
            throw InvalidValue{first->second == kStandardOutput
                                   ? both + " both write to standard output"
                                   : both + " name the same file '" + second->second + "'"};
        }
    }
}

// A run of image writes something: a file format or the BMP files.
void CheckImageOutputs(const Command& command) {
    // The shared rules come first, so image refuses two outputs that lead to one file in the same
    // words as export. They walk every format, but Options() gives image the rows of the picture
    // formats alone, and a format without an entry in outputs is passed over.
    CheckExportOutputs(command);
    // Both must hold for the refusal: no file format asked for, and no BMP files. --form plain
    // alone is enough for a run, and so is a single format with the form left at its default.
    // Plain is the one form under which image writes BMP files, so every other value counts as
    // writing nothing.
    if (command.exportOptions.outputs.empty() && command.exportOptions.form != Form::Plain) {
        std::string options;
        for (const glyphs::OutputFormat& format : glyphs::OutputFormats()) {
            // The same test on takes by which Options() hands a format to image, so the message
            // offers what the verb accepts, and a new picture format turns up in it without a
            // change here.
            if (format.takes == glyphs::FormatInput::Pictures) {
                // Each name ends in a comma and a space, which the text after the loop carries on:
                // "--gfx-image, --xbm-image, or --form plain".
                options += "--" + std::string(format.option) + ", ";
            }
        }
        throw InvalidValue{"nothing to write: ask for " + options + "or --form plain"};
    }
}

// ---- The options ----

constexpr VerbSet kTool = {Verb::None};
// Export and preview both draw from ExportOptions, so an option that changes the drawn cells is
// entered once for the two. Entered under kExport alone, it would make export write something that
// preview could not show.
constexpr VerbSet kDrawing = {Verb::Export, Verb::Preview};
// For what matters only when files are written: the form of the cell files, the byte layout and
// PROGMEM. Options() also gives this set to each output format that is not made from pictures.
constexpr VerbSet kExport = {Verb::Export};
// For the terminal view alone. --rotate, a row of kDrawing, names --text as a conflict although
// export does not take --text: a conflict may name an option that one of the row's verbs lacks.
constexpr VerbSet kPreview = {Verb::Preview};
// An option's name may stand in several rows as long as no verb is in two of them. --cell has
// three, for drawing, assemble and strip: SetCell applies them all, but each has its own help.
constexpr VerbSet kAssemble = {Verb::Assemble};
// --output has one row for assemble and one for strip because their default names differ, and the
// help tells each. Both store into Command::output, which stays empty without the option; the runs
// below make the default name then.
constexpr VerbSet kStrip = {Verb::Strip};
// --font-file has a row for faces apart from the drawing verbs', with a shorter help. Both append
// to the same list, which the run of faces hands on.
constexpr VerbSet kFaces = {Verb::Faces};
// Image shares the names --size, --rotate and --form with other verbs but reads them its own way:
// --size 20 is points for export, --size 128x64 pixels for image. Each row has its own apply
// function for that, and its verbs must stay apart from the other row's, or the name would have
// two meanings for one verb.
constexpr VerbSet kImage = {Verb::Image};
// For --dest and --name, which mean the same wherever files are named or C code is written. They
// are stored with the export options, one reason why image's run takes those besides the picture's
// own.
constexpr VerbSet kExportAndImage = {Verb::Export, Verb::Image};
// Serves --help. Verb::None is left out because kTool has a help row of its own with another text,
// shown when no command is named. A verb added to kVerbs belongs here too, or --help would not be
// among the options it takes.
constexpr VerbSet kEveryVerb = {Verb::Export, Verb::Preview, Verb::Assemble,
                                Verb::Strip,  Verb::Faces,   Verb::Image};

// In the order the helps list them, with the output formats' rows between these two parts; each
// verb's help shows the rows it takes.
constexpr OptionEntry kOptionsBeforeFormats[] = {
    {.name = "face",
     .value = "NAME",
     .verbs = kDrawing,
     .heading = "Drawing",
     .help = "the face to draw with, a family name compared without regard to\n"
             "case or spaces; a name no font has fails with\n"
             "'No face named \"NAME\"; the closest is \"OTHER\"' (default: the\n"
             "first face of the first --font-file, else the first face\n"
             "'digitstrip-cli faces' lists); files and headers carry the\n"
             "family's own name as faces lists it (\"DejaVu Sans\" for\n"
             "dejavusans)",
     .apply = Store<&ExportOptions::face>},
    {.name = "font-file",
     .value = "PATH",
     .verbs = kDrawing,
     .help = "make the faces of a font file available for this run (may be\n"
             "repeated); a family the files hold is drawn from them alone, a\n"
             "style they lack made up from their face (the header says\n"
             "'bold (drawn from the regular face)') or, when only a bold or\n"
             "italic face could draw it, refused; a missing or unreadable\n"
             "file fails with \"Cannot open file PATH\", a file holding no\n"
             "font with \"Not a font file: PATH\", one cut short with \"Not a\n"
             "whole font file: PATH (table 'post' ends past the file's end)\"",
     .apply = Append<&ExportOptions::fontFiles>},
    {.name = "font-file",
     .value = "PATH",
     .verbs = kFaces,
     .help = "list the faces of a font file too (may be repeated)",
     .apply = Append<&ExportOptions::fontFiles>},
    {.name = "size",
     .value = "N",
     .verbs = kDrawing,
     .help = "size in points, any 32-bit whole number (default 16): an em of\n"
             "N x dpi / 72 pixels; a negative N asks for a character cell\n"
             "(ascent plus descent) of -N x dpi / 72 pixels instead, so -16\n"
             "at 72 dpi draws characters whose cell is 16 pixels tall (pixels\n"
             "rounded to the nearest whole); 0, and a size that comes to no\n"
             "pixels, draw at 8 points (at least one pixel); a face\n"
             "with fixed bitmap sizes only (PCF, BDF, bitmap OpenType) is\n"
             "drawn from its strike of |N x dpi / 72| pixels (rounded; size\n"
             "10 at 96 dpi is 13 px; at 72 dpi a point is a pixel), pixel for\n"
             "pixel, and any other size fails with '\"NAME\" has bitmap sizes\n"
             "13, 15 and 18 px only: ask for one in pixels with --dpi 72\n"
             "--size 18' ('digitstrip-cli faces --sizes' lists them)",
     .apply = SetSize},
    {.name = "bold",
     .verbs = kDrawing,
     .help = "draw the digits bold, italic or underlined (any mix)",
     .apply = AddStyle<image::fsBold>},
    {.name = "italic", .verbs = kDrawing, .apply = AddStyle<image::fsItalic>},
    {.name = "underline", .verbs = kDrawing, .apply = AddStyle<image::fsUnderline>},
    {.name = "offset",
     .value = "X,Y",
     .verbs = kDrawing,
     .help = "where the character cell's top-left corner lies in the digit\n"
             "cell, in pixels, positive X right and positive Y down\n"
             "(default 0,0); each value is 8 bits wide and wraps: 200 is\n"
             "-56, -129 is 127, any 32-bit whole number counts modulo 256",
     .apply = SetOffset},
    {.name = "dpi",
     .value = "N",
     .verbs = kDrawing,
     .help = "pixels per inch that turn points into pixels, 1 to 9600\n"
             "(default 96)",
     .apply = SetDpi},
    {.name = "renderer",
     .value = "R",
     .verbs = kDrawing,
     .help = "what draws the glyphs: freetype (the default) is FreeType, the\n"
             "same version with the same settings on Linux and Windows, so\n"
             "that a font file and the same options give the same bytes on\n"
             "both; on Windows it draws the font files and every face whose\n"
             "bytes GDI gives, and GDI draws the rest (the files then say\n"
             "'Drawn by: GDI'); system draws every face with the system's\n"
             "renderer: GDI on Windows, whose pixels may differ from Linux's\n"
             "by a pixel here and there, FreeType on Linux",
     .apply = SetRenderer},
    {.name = "cell",
     .value = "WxH",
     .verbs = kDrawing,
     .help = "the cell's width and height in pixels, each 1 to 256 (default\n"
             "18x32); it takes ceil(H / 8) pages of eight rows, the rows\n"
             "below H in the last page white",
     .apply = SetCell},
    {.name = "chars",
     .value = "TEXT",
     .verbs = kDrawing,
     .help = "the characters to draw, in this order, as UTF-8 (default\n"
             "0123456789); a digit names its files as above, any other\n"
             "character by \"u\" and its code point in four or more\n"
             "upper-case hex digits (\"out/DejaVu Sansu003A.bmp\" for \":\");\n"
             "a control character (U+0000 to U+001F, U+007F to U+009F) is\n"
             "refused; --chars, --range and --chars-file may each be given\n"
             "more than once and are joined in the order given, a character\n"
             "kept where it first comes and dropped where it comes again\n"
             "(\"Hello\" draws H, e, l, o)",
     .apply = SetCharacters},
    {.name = "range",
     .value = "LIST",
     .verbs = kDrawing,
     .help = "characters by code point: code points and inclusive ranges\n"
             "apart by commas, each in hex after 0x or U+ or in decimal, such\n"
             "as 0x20-0x7E,0xB0,U+2190-U+2193,48-57; an empty or backward\n"
             "range, one past U+10FFFF or one holding a control character or\n"
             "a surrogate (U+D800 to U+DFFF) is refused",
     .apply = SetRange},
    {.name = "chars-file",
     .value = "FILE",
     .verbs = kDrawing,
     .help = "the characters of a UTF-8 text file (- for standard input),\n"
             "each once, in the order they first come, without its line ends;\n"
             "a missing or unreadable file fails with \"Cannot open file FILE\",\n"
             "an empty one with \"The file is empty\", one that is not UTF-8\n"
             "or holds a control character or no character fails too",
     .apply = SetCharactersFile},
    {.name = "center",
     .verbs = kDrawing,
     .help = "place the characters without --offset: all on one baseline,\n"
             "each centred across the cell by its advance, the ink of the\n"
             "whole set centred down the cell (an odd pixel of room goes\n"
             "right and down; a character wider than the cell overflows both\n"
             "sides alike, an odd pixel more on the left); not with --offset",
     .apply = SetCentre,
     .conflicts = {Conflict{"offset"}}},
    {.name = "fit",
     .verbs = kDrawing,
     .help = "as --center, at the largest whole size in points at which no\n"
             "character loses a pixel (up to the size whose em is four times\n"
             "the cell's larger side); not with --size or --offset",
     .apply = SetFit,
     .conflicts = {Conflict{"offset"}, Conflict{"size", "'--fit' chooses the size"}}},
    {.name = "advance",
     .value = "A",
     .verbs = kDrawing,
     .help = "how far the fonts and the C header's tables move the pen on\n"
             "after each character: cell (default) by the cell's width, glyph\n"
             "by the face's own advance at the size, in whole pixels, each\n"
             "glyph placed from the pen it was drawn with, for proportional\n"
             "text; the cells and strips are the same either way",
     .apply = SetAdvance},
    {.name = "rotate",
     .value = "DEG",
     .verbs = kDrawing,
     .help = "turn each cell clockwise by 90, 180 or 270 degrees once drawn,\n"
             "for a display mounted on its side: the files hold the turned\n"
             "cells (a quarter turn swaps the cell's width and height); not\n"
             "with the fonts (--gfx-font, --lvgl-font, --u8g2-font), which\n"
             "stand their glyphs on a baseline (turn the display in the\n"
             "library instead), nor with --advance glyph or --text",
     .apply = SetRotation,
     .conflicts = {Conflict{"text", "'--text' sets the characters on a line"}}},
    {.name = "size",
     .value = "WxH",
     .verbs = kImage,
     .heading = "Pictures",
     .help = "bring each picture to W x H pixels (each 1 to 4096), as --scale\n"
             "says; an SVG is drawn at that size, so that an icon stays crisp\n"
             "(default: each picture at its own size)",
     .apply = SetPictureSize},
    {.name = "scale",
     .value = "S",
     .verbs = kImage,
     .help = "how --size is met: fit (default) the whole picture inside, its\n"
             "aspect kept, the rest background; fill the size covered, its\n"
             "aspect kept, the rest cut off; stretch exactly W x H; none the\n"
             "picture as it is, padded or cut; shrinking averages the pixels\n"
             "each new one covers, so that a photo does not alias",
     .apply = SetPictureScale,
     .needs = "size"},
    {.name = "align",
     .value = "A",
     .verbs = kImage,
     .help = "where the picture sits in the spare room, or which part --scale\n"
             "fill or none keeps: center (default), top, bottom, left, right,\n"
             "top-left, top-right, bottom-left or bottom-right",
     .apply = SetPictureAlign,
     .needs = "size"},
    {.name = "background",
     .value = "B",
     .verbs = kImage,
     .help = "what shows through transparent pixels and fills spare room:\n"
             "white (default) or black",
     .apply = SetPictureBackground},
    {.name = "rotate",
     .value = "DEG",
     .verbs = kImage,
     .help = "turn each picture clockwise by 90, 180 or 270 degrees, after\n"
             "--size (the size is the picture's before the turn)",
     .apply = SetPictureRotation},
    {.name = "flip",
     .value = "F",
     .verbs = kImage,
     .help = "mirror each picture: h left to right, v top to bottom",
     .apply = SetPictureFlip},
    {.name = "threshold",
     .value = "N",
     .verbs = kImage,
     .help = "a pixel whose grey (Rec. 709 luma of the stored values, 0 to\n"
             "255) is below N becomes ink (default 128); auto chooses N by\n"
             "Otsu's method",
     .apply = SetPictureThreshold,
     .conflicts = {Conflict{"dither"}}},
    {.name = "dither",
     .value = "M",
     .verbs = kImage,
     .help = "dither in place of the threshold: floyd-steinberg (serpentine),\n"
             "atkinson, bayer4 or bayer8; dithering keeps the picture's\n"
             "brightness: the share of ink follows the light a grey gives off,\n"
             "so a mid grey (128) gets about 78 % ink",
     .apply = SetPictureDither},
    {.name = "invert",
     .verbs = kImage,
     .help = "swap ink and paper after the threshold or dither",
     .apply =
         [](Command& command, const std::string&) {
             // The unnamed second parameter is the option's value, of which --invert has none. The
             // flag is set and not toggled, so giving the option twice is the same as once. The
             // lambda captures nothing, which lets it stand in a constexpr table as a plain
             // function.
             command.picture.invert = true;
         }},
    {.name = "trim",
     .verbs = kImage,
     .help = "cut each picture to its ink (a picture without ink becomes one\n"
             "white pixel)",
     .apply =
         [](Command& command, const std::string&) {
             // Reading the option only raises a flag. The cutting is left to the run, as the last
             // step on a picture, so it makes no difference where --trim stands among the other
             // options.
             command.picture.trim = true;
         }},
    {.name = "form",
     .value = "F",
     .verbs = kImage,
     .heading = "Output",
     .help = "plain to write each picture also as a one-bit BMP file named\n"
             "DEST + PICT + \".bmp\"; none (default) for the files below alone",
     .apply = SetPictureForm},
    {.name = "form",
     .value = "F",
     .verbs = kExport,
     .heading = "Output",
     .help = "the cell files: strip (default) for page strips, plain for\n"
             "plain cells, none for no cell files, only the files below\n"
             "(whose bytes do not depend on it)",
     .apply = SetForm},
    {.name = "dest",
     .value = "PREFIX",
     .verbs = kExportAndImage,
     .help = "the destination prefix, put before every file name: a text\n"
             "naming an existing directory gets a final \"/\", any other text\n"
             "is a plain prefix (default: none, so the files land in the\n"
             "current directory)",
     .apply = Store<&ExportOptions::destination>},
};

// After the output formats' rows (glyphs::OutputFormats()).
constexpr OptionEntry kOptionsAfterFormats[] = {
    {.name = "progmem",
     .verbs = kExport,
     .help = "put the C source's arrays in program memory with PROGMEM when\n"
             "__AVR__ is defined, unchanged elsewhere; only with --c-source",
     .apply = Raise<&ExportOptions::progmem>,
     .needs = "c-source"},
    {.name = "layout",
     .value = "L",
     .verbs = kExport,
     .help = "the bytes of --c-source and --bin, 1 = ink (default page-lsb):\n"
             "page-lsb  for each page p, for each column c, one byte whose\n"
             "          bit b is pixel (c, 8p + b)\n"
             "page-msb  the same with bit 7 - b\n"
             "row-msb   for each row y, ceil(W / 8) bytes, bit 7 - k of\n"
             "          byte j pixel (8j + k, y), padding bits 0\n"
             "row-lsb   the same with bit k",
     .apply = SetLayout},
    {.name = "name",
     .value = "NAME",
     .verbs = kExportAndImage,
     .help = "the start of the C names (macros in upper case), a C\n"
             "identifier (default digitstrip), so that several sets link\n"
             "into one program",
     .apply = SetName},
    {.name = "strict",
     .verbs = kDrawing,
     .help = "fail (status 1) after a warning: ink lost outside a cell, a\n"
             "blank cell or a missing glyph; export still writes its files,\n"
             "preview still shows the cells",
     .apply = Raise<&ExportOptions::strict>},
    {.name = "ascii",
     .verbs = kPreview,
     .help = "\"#\" and \".\" instead of half blocks",
     .apply = Raise<&PreviewOptions::ascii>},
    {.name = "pages",
     .verbs = kPreview,
     .help = "a line between the pages of eight pixel rows (faint on a\n"
             "terminal)",
     .apply = Raise<&PreviewOptions::pages>},
    {.name = "text",
     .value = "TEXT",
     .verbs = kPreview,
     .help = "show TEXT set as a font of the cells sets it (with --advance),\n"
             "in place of the cells; its characters that the set lacks are\n"
             "drawn with it, after the set's own",
     .apply = SetText},
    {.name = "output",
     .letter = 'o',
     .value = "FILE",
     .verbs = kAssemble,
     .help = "where to write the digit (\"-\": standard output; default: beside\n"
             "the strip, \"_\" before its file name)",
     .apply = Store<&Command::output>},
    {.name = "output",
     .letter = 'o',
     .value = "FILE",
     .verbs = kStrip,
     .help = "where to write the strip (\"-\": standard output; default: beside\n"
             "the cell, its \".bmp\" replaced by \"-strip.bmp\")",
     .apply = Store<&Command::output>},
    {.name = "cell",
     .value = "WxH",
     .verbs = kAssemble,
     .help = "the cell the strip holds, each side 1 to 256 (default 18x32);\n"
             "the strip is then 8 x (W * ceil(H / 8)) pixels",
     .apply = SetCell},
    {.name = "cell",
     .value = "WxH",
     .verbs = kStrip,
     .help = "the size the cell must have, each side 1 to 256 (default 18x32);\n"
             "its strip is 8 x (W * ceil(H / 8)), the rows below H white",
     .apply = SetCell},
    {.name = "strict",
     .verbs = kAssemble,
     .help = "fail (status 1) when the strip holds ink below the cell's last\n"
             "row, which the digit cannot hold (a strip of a taller cell with\n"
             "as many pages); without it that is a warning",
     .apply = Raise<&ExportOptions::strict>},
    {.name = "sizes",
     .verbs = kFaces,
     .help = "after a bitmap face's name, a tab and the pixel heights of its\n"
             "strikes (\"Fixed<TAB>13 px\"), the only sizes it draws at",
     .apply = Raise<&Command::sizes>},
    {.name = "notice",
     .value = "NAME",
     .verbs = kFaces,
     .help = "in place of the list, the copyright and licence the face NAME\n"
             "states (as the C, GFX, u8g2 and LVGL files made from it carry\n"
             "them), or \"The font states no copyright or licence.\"",
     .apply = Store<&Command::notice>,
     .conflicts = {Conflict{"sizes"}}},
    {.name = "help",
     .letter = 'h',
     .verbs = kEveryVerb,
     .help = "show this help",
     .apply = Raise<&Command::help>},
    {.name = "help",
     .letter = 'h',
     .verbs = kTool,
     .help = "show this help; 'digitstrip-cli COMMAND --help' shows a command's",
     .apply = Raise<&Command::help>},
    {.name = "version",
     .letter = 'V',
     .verbs = kTool,
     .help = "show the name and version",
     .apply = Raise<&Command::version>},
};

// ---- The verbs ----

constexpr VerbEntry kVerbs[] = {
    {.name = "export",
     .verb = Verb::Export,
     .summary = "draw the ten digits and write them as strips or plain cells\n"
                "(also as C source and header, raw bytes, a GFX, u8g2 or LVGL font)",
     .about = R"(Draws the digits 0-9, each in an 18 x 32 cell, black on white, and writes ten BMP
files: page strips named DEST + FACE + DIGIT + ".bmp" (such as "out/DejaVu Sans7.bmp"),
or plain cells named DEST + FACE + "_" + DIGIT + ".bmp" ("out/DejaVu Sans_7.bmp").
)",
     .notes = R"(A digit whose ink falls partly outside its cell, whose cell stays blank, or that the
face has no glyph for (its cell stays blank, never the face's missing-glyph box) is
named in a warning on standard error, such as
  digitstrip-cli: digit 8: 14 pixels fall outside the cell (right 9, bottom 5)
  digitstrip-cli: character ":" (U+003A): the cell is blank
  digitstrip-cli: character "ア" (U+30A2): the face has no glyph for it
Counts too large to count pixel by pixel are estimates ("about N pixels"), and beyond
the 64-bit range bounds ("more than 18446744073709551615 pixels").

The files of a run are written as one set: each is made beside its target first, then
all are moved into place, and standard output is written last. When any of them cannot
be made ("Cannot create file NAME", or a write error naming the file), none is
replaced or created. Two outputs that name one file, by name after the --dest prefix or
as the same existing file (through a link too), are a usage error (status 2).
)",
     .examples = R"(digitstrip-cli export --face "DejaVu Sans" --size 20 --bold --dest out/
digitstrip-cli export --font-file MyFont.ttf --name clock --c-source clock.c --strict
digitstrip-cli export --face "DejaVu Sans" --c-source - | cc -x c -c -o digits.o -
digitstrip-cli export --cell 32x64 --chars "0123456789:" --fit --layout row-msb --bin clock.bin
digitstrip-cli export --name clock --c-source clock.c --c-header clock.h --progmem
digitstrip-cli export --chars "0123456789:" --center --name clock --gfx-font clock_gfx.h
digitstrip-cli export --chars "0123456789:" --center --name clock --u8g2-font clock_u8g2.c --u8g2-header clock_u8g2.h
digitstrip-cli export --range 0x20-0x7E --center --advance glyph --name text --lvgl-font text.c
digitstrip-cli export --form none --bin - | xxd
)",
     .check = CheckExportOutputs,
     .run =
         [](const Command& c, fonts::FontTable& fontTable, const Terminal&, RunResult& result) {
             // The runs of all verbs have one signature, so that the table can hold them in one
             // field and a caller need not know which verb it starts. What a verb has no use for
             // stays unnamed, here the terminal.
             RunExport(c.exportOptions, fontTable, result);
         }},
    {.name = "preview",
     .verb = Verb::Preview,
     .summary = "draw the digits on the terminal, to try a face and size",
     .about = R"(Draws the digits as export does and shows them on standard output, cells side by side
as many as the terminal's width allows (COLUMNS, else the terminal's own, else 80
columns), a blank line between rows of cells. Each text line shows two pixel rows in
half blocks, or with --ascii one pixel row as "#" for ink and "." for paper. Ink lost
outside a cell is reported as export reports it.

With --text, shows that text in place of the cells, set as the fonts export writes with
the same options set it: each character's cell placed from the pen it was drawn with,
the pen moving on by the cell's width or, with --advance glyph, by the face's own
advance. A line wider than the terminal goes on below.
)",
     .examples = R"(digitstrip-cli preview --face "DejaVu Sans Mono" --size 20 --bold
digitstrip-cli preview --cell 32x64 --chars "12:45" --fit --ascii --pages
digitstrip-cli preview --font-file MyFont.ttf --center --advance glyph --text "12:45"
)",
     .sharesOptionsOf = Verb::Export,
     .run =
         [](const Command& c, fonts::FontTable& fontTable, const Terminal& terminal, RunResult& result) {
             // Hands over the export options for the drawing and the preview options for the
             // showing, so that a face and size tried here draw the same cells in export. This is
             // the one run that uses the terminal, whose width decides how many cells stand side
             // by side.
             RunPreview(c.exportOptions, c.preview, terminal, fontTable, result);
         }},
    {.name = "assemble",
     .verb = Verb::Assemble,
     .operand = "STRIP.bmp",
     .summary = "turn a page strip back into its 18 x 32 digit",
     .about = R"(Turns an 8 x 72 page strip back into its 18 x 32 digit.

The digit is written as a one-bit 18 x 32 cell, the file a plain export writes. A strip
that is not 8 x 72 pixels, or whose pixel data ends early, fails and writes nothing.
STRIP.bmp - reads standard input; -o then names the output.
)",
     .examples = R"(digitstrip-cli assemble "out/DejaVu Sans7.bmp"     (writes "out/_DejaVu Sans7.bmp")
)",
     .run =
         [](const Command& c, fonts::FontTable&, const Terminal&, RunResult& result) {
             // The default name is made only in the branch without -o, so NamedInput is called,
             // and can throw, only there. "out/DejaVu Sans7.bmp" without -o goes to "out/_DejaVu
             // Sans7.bmp"; standard input without -o ends in the usage error before RunAssemble
             // starts, since arguments are worked out before the call.
             RunAssemble(c.input,
                         c.output ? *c.output : glyphs::ReassembledFileName(NamedInput(c, "assemble")),
                         result, c.exportOptions.state.cell, c.exportOptions.strict);
         }},
    {.name = "strip",
     .verb = Verb::Strip,
     .operand = "CELL.bmp",
     .summary = "turn a hand-drawn 18 x 32 cell into a page strip",
     .about = R"(Turns a hand-drawn 18 x 32 digit into its 8 x 72 page strip. The cell may be any BMP the
program reads; colours count as ink when darker than half of full brightness. A cell of
any other size fails with "The cell must be 18 × 32 pixels, not W × H", and one whose
pixel data ends early fails too; neither writes anything.
)",
     .examples = R"(digitstrip-cli strip seven.bmp                     (writes seven-strip.bmp)
)",
     .run =
         [](const Command& c, fonts::FontTable&, const Terminal&, RunResult& result) {
             // The name is chosen as in assemble, with another default: seven.bmp gives
             // seven-strip.bmp. The cell's size is read from the export options although nothing
             // is exported, because SetCell applies every --cell row and so puts the size in the
             // same place for each verb.
             RunStrip(c.input, c.output ? *c.output : StripOutputName(NamedInput(c, "strip")), result,
                      c.exportOptions.state.cell);
         }},
    {.name = "image",
     .verb = Verb::Image,
     .operand = "FILE",
     .repeats = true,
     .summary = "turn pictures (PNG, JPEG, GIF, BMP, SVG) into one-bit bitmaps as\n"
                "GFX drawBitmap arrays, XBM for u8g2, LVGL images or BMP files",
     .about = R"(Reads each picture (PNG, JPEG, GIF with every frame of an animation, BMP, SVG drawn
at the size asked), makes it one bit as the options say, in this order: over the
background, to the size, turned and flipped, to grey, threshold or dither, inverted,
trimmed; and writes them all into each file asked for, one array per picture (PICT is
the file's name as a C name, "_0", "_1", ... after it for the frames of an animation)
and, for several, a table of them.
)",
     .notes = R"(A file that is not a picture, is cut short or claims absurd dimensions fails with
status 1, naming it, before anything is written. The files of a run are written as one
set, as export writes them.
)",
     .examples =
         R"(digitstrip-cli image --size 128x64 --dither floyd-steinberg --name splash --gfx-image splash.h logo.png
digitstrip-cli image --size 16x16 --name icons --xbm-image icons.h wifi.svg battery.svg
digitstrip-cli image --threshold auto --lvgl-image logo.c --form plain --dest out/ logo.jpg
)",
     .check = CheckImageOutputs,
     .run =
         [](const Command& c, fonts::FontTable&, const Terminal&, RunResult& result) {
             // The operand of image repeats, so the whole list c.inputs is handed over where
             // assemble and strip pass the single c.input. Two sets of options go with it:
             // c.picture says how a picture becomes one bit, and exportOptions holds the
             // destination, the C name and the files asked for.
             RunImage(c.inputs, c.picture, c.exportOptions, result);
         }},
    {.name = "faces",
     .verb = Verb::Faces,
     .summary = "list the faces that can be drawn, one per line",
     .about = R"(Lists the faces that can be drawn, one per line, sorted without regard to case.
)",
     .examples = R"(digitstrip-cli faces | grep -i mono
digitstrip-cli faces --notice "DejaVu Sans"
)",
     .run =
         [](const Command& c, fonts::FontTable& fontTable, const Terminal&, RunResult& result) {
             // --notice answers in place of the list, so c.sizes counts only in the other branch;
             // the row of --notice names --sizes as a conflict for that reason. Both branches get
             // the font files, so a face that only a --font-file holds can be listed and its
             // notice read. The text is left in result.out.
             result.out = c.notice ? NoticeText(*c.notice, c.exportOptions.fontFiles, fontTable)
                                   : FacesText(c.exportOptions.fontFiles, fontTable,
                                               c.sizes ? FaceSizes::Shown : FaceSizes::Hidden);
         }},
};

// What the tool says of itself when no command is named. The texts describe behaviour kept
// elsewhere and must change with it: the exit statuses, which scripts depend on, and the pattern
// of the temporary names, which follows base::detail::TemporaryFileName. Text common to all
// commands belongs here, and what is special to one in its row of kVerbs.
constexpr ToolEntry kToolEntry = {
    .usage = "COMMAND [OPTION]... [ARGUMENT]...",
    .about = R"(Turns the digits 0-9 of a font into 18 x 32 one-bit BMP cells or 8 x 72 page strips for
page-addressed monochrome displays, the same files the digitstrip window writes.
)",
    .notes = R"(Where an output file is asked for, "-" means standard output.
)",
    .exitStatus = R"(0 on success; 1 when an input is not what the command needs or a file
cannot be read or written (the file and the reason on standard error), with
export --strict and preview --strict after a warning of lost ink, a blank cell
or a missing glyph (export still writes its files, preview still shows the
cells), and with assemble --strict when the strip holds ink below the cell
(assemble still writes the digit); 2 when the command line is not valid.
Stopped by SIGINT, SIGTERM or SIGHUP, a run removes its temporary files
(.NAME.digitstrip-NUMBER.tmp) and ends by that signal.
)",
    .examples = R"(digitstrip-cli export --face "DejaVu Sans" --size 20 --dest out/ --c-source digits.c
)",
};

} // namespace

const ToolEntry& Tool() {
    // The entry lives as long as the program, as do the tables behind the functions below, so a
    // caller may keep the reference.
    return kToolEntry;
}

std::span<const VerbEntry> Verbs() {
    // The span covers the array itself, so a row added to kVerbs reaches whoever walks this and
    // both FindVerb functions, with no count to keep in step.
    return kVerbs;
}

std::span<const OptionEntry> Options() {
    // Built on the first call and kept, since the formats' rows come from a function called at run
    // time and so cannot stand in a constexpr array with the rest. A static local is initialised
    // once even when several threads arrive together. The vector is not changed afterwards, so
    // spans of it and pointers to its rows stay valid.
    static const std::vector<OptionEntry> options = [] {
        // The three parts are joined in the order the helps list them. --form opens the heading
        // "Output" near the end of this first part, and the formats' rows, which set no heading,
        // come after it; moved elsewhere they would stand among rows of another kind.
        std::vector<OptionEntry> all(std::begin(kOptionsBeforeFormats), std::end(kOptionsBeforeFormats));
        for (const glyphs::OutputFormat& format : glyphs::OutputFormats()) {
            // Each format becomes an option by itself, so one added to glyphs::OutputFormats()
            // needs no row here. takes chooses the verb: pictures go to image, everything else to
            // export. No apply is set; output marks the row instead, and the checks above look its
            // file name up in outputs under the same option. partOf fills needs, the field that
            // ties --progmem to --c-source.
            all.push_back({.name = format.option,
                           .value = "FILE",
                           .verbs = format.takes == glyphs::FormatInput::Pictures ? kImage : kExport,
                           .help = format.help,
                           .output = true,
                           .needs = format.partOf});
        }
        // Appended last, which keeps --help and --version at the end of the list.
        all.insert(all.end(), std::begin(kOptionsAfterFormats), std::end(kOptionsAfterFormats));
        return all;
    }();
    return options;
}

const VerbEntry* FindVerb(std::string_view name) {
    // Whole names are compared, case included: "export" is found, "Export" and "exp" are not. An
    // unknown name gives nullptr, so the result must be tested before it is used.
    for (const VerbEntry& verb : kVerbs) {
        if (verb.name == name) {
            return &verb;
        }
    }
    return nullptr;
}

const VerbEntry* FindVerb(Verb value) {
    // Turns a verb's value, such as the one preview's sharesOptionsOf holds, into its row. Each
    // verb has one row, so the first match is the only one. Verb::None has none and gives nullptr:
    // the tool without a command is described by Tool().
    for (const VerbEntry& verb : kVerbs) {
        if (verb.verb == value) {
            return &verb;
        }
    }
    return nullptr;
}

} // namespace cli
