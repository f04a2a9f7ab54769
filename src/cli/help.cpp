#include "cli/help.h"

namespace cli {

namespace {

constexpr const char* kToolHelp = R"(Usage: digitstrip-cli COMMAND [OPTION]... [ARGUMENT]...
Turns the digits 0-9 of a font into 18 x 32 one-bit BMP cells or 8 x 72 page strips for
page-addressed monochrome displays, the same files the digitstrip window writes.

Commands:
  export     draw the ten digits and write them as strips or plain cells
             (also as C source and header, raw bytes or an Adafruit GFX font)
  preview    draw the digits on the terminal, to try a face and size
  assemble   turn a page strip back into its 18 x 32 digit
  strip      turn a hand-drawn 18 x 32 cell into a page strip
  faces      list the faces that can be drawn, one per line

Options:
  -h, --help      show this help; 'digitstrip-cli COMMAND --help' shows a command's
  -V, --version   show the name and version

Where an output file is asked for, "-" means standard output.

Exit status: 0 on success; 1 when an input is not what the command needs or a file
cannot be read or written (the file and the reason on standard error), and
with export --strict when ink was lost; 2 when the command line is not valid.

Example:
  digitstrip-cli export --face "DejaVu Sans" --size 20 --dest out/ --c-source digits.c
)";

constexpr const char* kExportHelp = R"(Usage: digitstrip-cli export [OPTION]...
Draws the digits 0-9, each in an 18 x 32 cell, black on white, and writes ten BMP
files: page strips named DEST + FACE + DIGIT + ".bmp" (such as "out/DejaVu Sans7.bmp"),
or plain cells named DEST + FACE + "_" + DIGIT + ".bmp" ("out/DejaVu Sans_7.bmp").

Drawing:
      --face NAME        the face to draw with, a family name compared without regard to
                         case or spaces; a name no font has fails with
                         'No face named "NAME"; the closest is "OTHER"' (default: the
                         first face of the first --font-file, else the first face
                         'digitstrip-cli faces' lists); files and headers carry the
                         family's own name as faces lists it ("DejaVu Sans" for
                         dejavusans)
      --font-file PATH   make the faces of a font file available for this run (may be
                         repeated); a missing or unreadable file fails with
                         "Cannot open file PATH", a file holding no font with
                         "Not a font file: PATH"
      --size N           size in points, any 32-bit whole number (default 16): an em of
                         N x dpi / 72 pixels; 0 is the default size, 8 points; a
                         negative N asks for a character cell (ascent plus descent) of
                         -N x dpi / 72 pixels instead, so -16 at 72 dpi draws
                         characters whose cell is 16 pixels tall (pixels rounded to the
                         nearest whole; a size that comes to none is the default); a face
                         with fixed bitmap sizes only (PCF, BDF, bitmap OpenType) is
                         drawn from its strike of |N x dpi / 72| pixels (rounded; size
                         10 at 96 dpi is 13 px), pixel for pixel, and any other size
                         fails with 'Face "NAME" has bitmap sizes 10, 13 and 20 px
                         only' ('digitstrip-cli faces --sizes' lists them)
      --bold, --italic, --underline
                         draw the digits bold, italic or underlined (any mix)
      --offset X,Y       where the character cell's top-left corner lies in the digit
                         cell, in pixels, positive X right and positive Y down
                         (default 0,0); each value is 8 bits wide and wraps: 200 is
                         -56, -129 is 127, any 32-bit whole number counts modulo 256
      --dpi N            pixels per inch that turn points into pixels, 1 to 9600
                         (default 96)
      --cell WxH         the cell's width and height in pixels, each 1 to 256 (default
                         18x32); it takes ceil(H / 8) pages of eight rows, the rows
                         below H in the last page white
      --chars TEXT       the characters to draw, in this order, as UTF-8, each at most
                         once (default 0123456789); a digit names its files as above,
                         any other character by "u" and its code point in four or more
                         upper-case hex digits ("out/DejaVu Sansu003A.bmp" for ":");
                         a control character (U+0000 to U+001F, U+007F to U+009F) is
                         refused
      --center           place the characters without --offset: all on one baseline,
                         each centred across the cell by its advance, the ink of the
                         whole set centred down the cell (an odd pixel of room goes
                         right and down; a character wider than the cell overflows both
                         sides alike, an odd pixel more on the left); not with --offset
      --fit              as --center, at the largest whole size in points at which no
                         character loses a pixel (up to the size whose em is four times
                         the cell's larger side); not with --size or --offset

Output:
      --form F           the cell files: strip (default) for page strips, plain for
                         plain cells, none for no cell files, only the files below
                         (whose bytes do not depend on it)
      --dest PREFIX      the destination prefix, put before every file name: a text
                         naming an existing directory gets a final "/", any other text
                         is a plain prefix (default: none, so the files land in the
                         current directory)
      --c-source FILE    also write the cells' bytes as C source ("-": standard output):
                         static const uint8_t arrays NAME_digit_0 ... NAME_digit_9 of 72
                         bytes (18 columns for each of four pages, page 0 on top; each
                         byte 8 vertical pixels, bit 0 on top, 1 = ink) and a table
                         NAME_digits; other characters' arrays are NAME_char_u003A and
                         so on, their table NAME_glyphs; the header tells the size and
                         offsets used
      --c-header FILE    also write a C header for the source, which then includes it by
                         its file name: macros NAME_WIDTH, NAME_HEIGHT, NAME_PAGES (or
                         NAME_ROW_BYTES), NAME_BYTES (per character), NAME_COUNT,
                         NAME_CHARS (the characters as a UTF-8 string), NAME_FIRST and
                         NAME_LAST (the lowest and highest code point), and the table
                         with lookups: NAME_code_points (ascending) and NAME_code_glyphs
                         (the place of each in the table), and NAME_index (the place
                         of each code point from NAME_FIRST to NAME_LAST, NAME_NONE for
                         none) when they span at most 256; only with --c-source
      --progmem          put the C source's arrays in program memory with PROGMEM when
                         __AVR__ is defined, unchanged elsewhere; only with --c-source
      --gfx-font FILE    also write an Adafruit GFX font, a header that defines NAME_font
                         for display.setFont(&NAME_font): each glyph the ink of its cell
                         as drawn, advancing by the cell's width and height, and the
                         macro NAME_CURSOR_ROW, the cursor's row below a cell's top; cells
                         up to 255 x 255, characters up to U+00FF, as the library prints
                         one byte per character ("-": standard output)
      --bin FILE         also write the same bytes raw (720 by default), one character
                         after the other in --chars order ("-": standard output)
      --layout L         the bytes of --c-source and --bin, 1 = ink (default page-lsb):
                         page-lsb  for each page p, for each column c, one byte whose
                                   bit b is pixel (c, 8p + b)
                         page-msb  the same with bit 7 - b
                         row-msb   for each row y, ceil(W / 8) bytes, bit 7 - k of
                                   byte j pixel (8j + k, y), padding bits 0
                         row-lsb   the same with bit k
      --name NAME        the start of the C names (macros in upper case), a C
                         identifier (default digitstrip), so that several sets link
                         into one program
      --strict           fail (status 1) when ink was lost; the files are still written
  -h, --help             show this help

A digit whose ink falls partly outside its cell, whose cell stays blank, or that the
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

Examples:
  digitstrip-cli export --face "DejaVu Sans" --size 20 --bold --dest out/
  digitstrip-cli export --font-file MyFont.ttf --name clock --c-source clock.c --strict
  digitstrip-cli export --face "DejaVu Sans" --c-source - | cc -x c -c -o digits.o -
  digitstrip-cli export --cell 32x64 --chars "0123456789:" --fit --layout row-msb --bin clock.bin
  digitstrip-cli export --name clock --c-source clock.c --c-header clock.h --progmem
  digitstrip-cli export --chars "0123456789:" --center --name clock --gfx-font clock_font.h
  digitstrip-cli export --form none --bin - | xxd
)";

constexpr const char* kPreviewHelp = R"(Usage: digitstrip-cli preview [OPTION]...
Draws the digits as export does and shows them on standard output, cells side by side
as many as the terminal's width allows (COLUMNS, else the terminal's own, else 80
columns), a blank line between rows of cells. Each text line shows two pixel rows in
half blocks, or with --ascii one pixel row as "#" for ink and "." for paper. Ink lost
outside a cell is reported as export reports it.

      --face NAME, --font-file PATH, --size N, --bold, --italic, --underline,
      --offset X,Y, --dpi N, --cell WxH, --chars TEXT, --center, --fit, --strict
                         as for export
      --ascii            "#" and "." instead of half blocks
      --pages            a line between the pages of eight pixel rows (faint on a
                         terminal)
  -h, --help             show this help

Examples:
  digitstrip-cli preview --face "DejaVu Sans Mono" --size 20 --bold
  digitstrip-cli preview --cell 32x64 --chars "12:45" --fit --ascii --pages
)";

constexpr const char* kAssembleHelp = R"(Usage: digitstrip-cli assemble [OPTION]... STRIP.bmp
Turns an 8 x 72 page strip back into its 18 x 32 digit.

The digit is written as a one-bit 18 x 32 cell, the file a plain export writes. A strip
that is not 8 x 72 pixels, or whose pixel data ends early, fails and writes nothing.

  -o, --output FILE   where to write the digit ("-": standard output; default: beside
                      the strip, "_" before its file name)
      --cell WxH      the cell the strip holds, each side 1 to 256 (default 18x32);
                      the strip is then 8 x (W * ceil(H / 8)) pixels
      --strict        fail (status 1) when the strip holds ink below the cell's last
                      row, which the digit cannot hold (a strip of a taller cell with
                      as many pages); without it that is a warning
  -h, --help          show this help

Example:
  digitstrip-cli assemble "out/DejaVu Sans7.bmp"     (writes "out/_DejaVu Sans7.bmp")
)";

constexpr const char* kStripHelp = R"(Usage: digitstrip-cli strip [OPTION]... CELL.bmp
Turns a hand-drawn 18 x 32 digit into its 8 x 72 page strip. The cell may be any BMP the
program reads; colours count as ink when darker than half of full brightness. A cell of
any other size fails with "The cell must be 18 × 32 pixels, not W × H", and one whose
pixel data ends early fails too; neither writes anything.

  -o, --output FILE   where to write the strip ("-": standard output; default: beside
                      the cell, its ".bmp" replaced by "-strip.bmp")
      --cell WxH      the size the cell must have, each side 1 to 256 (default 18x32);
                      its strip is 8 x (W * ceil(H / 8)), the rows below H white
  -h, --help          show this help

Example:
  digitstrip-cli strip seven.bmp                     (writes seven-strip.bmp)
)";

constexpr const char* kFacesHelp = R"(Usage: digitstrip-cli faces [OPTION]...
Lists the faces that can be drawn, one per line, sorted without regard to case.

      --font-file PATH   list the faces of a font file too (may be repeated)
      --sizes            after a bitmap face's name, a tab and the pixel heights of its
                         strikes ("Fixed<TAB>13 px"), the only sizes it draws at
  -h, --help             show this help

Example:
  digitstrip-cli faces | grep -i mono
)";

} // namespace

std::string HelpText(TVerb verb) {
    switch (verb) {
    case TVerb::Export:
        return kExportHelp;
    case TVerb::Assemble:
        return kAssembleHelp;
    case TVerb::Strip:
        return kStripHelp;
    case TVerb::Faces:
        return kFacesHelp;
    case TVerb::Preview:
        return kPreviewHelp;
    case TVerb::None:
        break;
    }
    return kToolHelp;
}

std::string VersionText() {
    return "digitstrip-cli " DIGITSTRIP_VERSION "\n";
}

std::string UsageHint(const std::string& verb) {
    return verb.empty() ? "Try 'digitstrip-cli --help'." : "Try 'digitstrip-cli " + verb + " --help'.";
}

} // namespace cli
