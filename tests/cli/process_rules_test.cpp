// SPDX-License-Identifier: MIT
// Every rule a build script relies on, one case a rule: the built digitstrip-cli run as a script would.

#include "base/file_io.h"
#include "cli/process_fixture.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/export.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/bdf_font.h"
#include "support/digits.h"
#include "support/row_name.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using cli_test::CliProcess;
using cli_test::Names;
using cli_test::Outcome;
using test_support::ReadText;

// The names of the ten digit files: stem + separator + digit + ".bmp".
std::set<std::string> TenFiles(const std::string& stem, const std::string& separator) {
    std::set<std::string> names;
    for (int n = 0; n < 10; ++n) {
        // The separator tells the two kinds of file apart in the rows below: strips join the digit
        // straight on, plain cells put "_" before it. TenFiles("x-DejaVu Sans", "_") gives
        // "x-DejaVu Sans_0.bmp" up to "x-DejaVu Sans_9.bmp". A --dest prefix is part of the stem.
        names.insert(stem + separator + std::to_string(n) + ".bmp");
    }
    return names;
}

// The bytes of a BMP file of a white image of that size with one black pixel at its top left.
std::string BmpOf(int width, int height) {
    image::TBitmap b;
    b.SetPixelFormat(image::TPixelFormat::pf1bit);
    b.SetSize(width, height);
    b.SetPixel(0, 0, image::kBlack);
    const std::vector<std::uint8_t> bytes = image::EncodeBmp(b);
    // Built from the byte range, not from a C string, because a BMP file holds zero bytes and a C
    // string would end at the first of them. The text form lets a row keep the file in
    // Rule::before and cut it short with substr.
    return std::string(bytes.begin(), bytes.end());
}

// What standard output must hold: a short text matching a pattern as a whole, or, for long or binary
// output (which the standard library's recursive pattern matcher would take a character at a time on the
// stack), its first bytes, its size and a text it contains.
struct Output {
    // Left implicit so that a row can write a plain string literal for its out field. The pattern
    // must match the whole output, so "" demands that nothing at all was written to standard
    // output.
    Output(const char* wholePattern) : pattern(wholePattern) {}
    // A size of 0 leaves the length unchecked and an empty contains is found in any text, so a row
    // gives just what it can foretell. Starting("", 720) takes any bytes as long as there are 720:
    // ten digits of 72 bytes. The start is a std::string so that it can hold zero bytes, as in the
    // row that expects a blank first cell of 72 zeros.
    static Output Starting(std::string start, std::size_t size, std::string contains = {}) {
        // The empty pattern is a filler: Matches does not read it once byStart is set on the next
        // line. Without that flag the object would instead demand empty output.
        Output o("");
        o.byStart = true;
        o.start = std::move(start);
        o.size = size;
        o.contains = std::move(contains);
        return o;
    }
    // The two ways of matching exclude each other, and byStart alone chooses between them: the
    // fields of the other way are ignored, not combined.
    bool Matches(const std::string& out) const {
        if (!byStart) {
            // regex_match takes the whole text, so the final line feed must be in the pattern too.
            // In the default ECMAScript grammar a dot does not match a line feed, so a pattern has
            // to spell out each line end it allows.
            return std::regex_match(out, std::regex(pattern));
        }
        // The start, the size and the contained text must all agree. With an empty start, size 0
        // and an empty contains this accepts any output, even none, so a row that expects silence
        // has to use the pattern "" instead. The contained text may lie anywhere, the start
        // included.
        return out.starts_with(start) && (size == 0 || out.size() == size) &&
               out.find(contains) != std::string::npos;
    }

    // Read only while byStart is false; an ECMAScript regular expression for the whole of standard
    // output.
    std::string pattern;
    bool byStart = false;
    std::string start;
    std::size_t size = 0; // 0: any
    // Plain text, not a pattern: brackets, stars and dots stand for themselves, which is why the C
    // source lines in the rows carry no escapes.
    std::string contains;
};

// The rows of Rules() fill this aggregate by position, so the order of the fields is the order of
// the values in each row. A field put in the middle would shift the values behind it; a new one
// belongs at the end with a default, as changed has.
struct Rule {
    // A pointer, not a copy, so it must outlive the parameter; the rows give string literals,
    // which last as long as the program.
    const char* what;
    // File name to full content, written into the work directory before the run. A content with
    // zero bytes must be built as a std::string of known length, as the PNG row does, since a
    // literal converted to std::string stops at its first zero byte.
    std::map<std::string, std::string> before;
    // The verb and its options without the program's name. Line quotes each one for the shell, so
    // blanks, empty strings and control characters arrive as written, and it changes to the work
    // directory first, so relative names mean files there.
    std::vector<std::string> args;
    // The rows expect 0 for success, with or without warnings, 1 for a run that failed or that
    // --strict turned into a failure, and 2 for a usage error. Run gives -1 when the shell did not
    // exit normally, which no row expects.
    int status;
    // An ECMAScript regular expression for the whole of standard error, line feeds included; ""
    // means the tool must say nothing. Brackets and plus signs of a message need a doubled
    // backslash, as in "\\(U\\+30A2\\)". A usage error ends in a second line with the hint to
    // --help, which many rows take as ".*\n".
    std::string err;
    Output out;
    // Names that must be in the work directory afterwards beyond those of before, and no others
    // may be. A file that a run puts anywhere else is not seen by this check.
    std::set<std::string> added;
    // Lifts the comparison of contents alone: a file named here must still exist after the run,
    // because its name stays in the expected set. Left out of a row it is empty, and then each
    // file of before must keep its bytes.
    std::set<std::string> changed = {};
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Rule. Without it a failure would show the parameter as a dump of its raw bytes.
void PrintTo(const Rule& rule, std::ostream* out) {
    *out << rule.what;
}

// What a build script relies on, rule by rule: from what is on disk before, the command gives this status,
// standard error and standard output match these patterns (whole), the files named are added and every
// file that was there before is as it was, unless listed as changed.
class EveryRuleABuildScriptReliesOn : public CliProcess, public ::testing::WithParamInterface<Rule> {
public:
    // Static and public because the instantiation below calls it from outside the class, before
    // any fixture object exists. The rows therefore cannot use m_work or other members and name
    // their files relative to the work directory; Pinned is static too and can be used.
    static std::vector<Rule> Rules() {
        // The strip of the default 18 × 32 cell: four bands of 8 pixel rows with 18 columns each
        // make 4 × 18 = 72 bytes, one to a strip row. Likewise a 5 × 11 cell needs two bands, so 8
        // × 10. As a BMP file this is 62 bytes of headers and palette and 72 rows padded to 4
        // bytes, 350 in all. Cut to 100 bytes it keeps 38 bytes of pixels; cut to 20, the 14-byte
        // file header and 6 bytes of the next one.
        const std::string strip = BmpOf(8, 72);
        // A row of 18 pixels takes 3 bytes, padded to 4, so the file has 62 + 32 × 4 = 190 bytes.
        // The row that cuts it to 150 leaves 88 bytes of pixels, which is 22 of the 32 rows.
        const std::string cell = BmpOf(18, 32);
        // Put under the name of an output before a run that must fail. As the row does not list
        // that file as changed, the test fails if the tool emptied or replaced it before it
        // noticed the error.
        const std::string old = "old content";
        // To add a rule, give the values in the order of Rule's fields. Pinned puts the font file
        // and face behind the row's own arguments, so a row that needs another font or face spells
        // out its whole command. Sizes of --bin output follow from the cell: 9 × 9 by rows takes 2
        // bytes a row, so 2 × 9 × 10 digits = 180, and 256 × 256 for one character takes 256 × 32
        // = 8192.
        return {
            // Inputs that are not what a verb needs fail, and the output is not replaced.
            {"assemble: an empty file",
             {{"s.bmp", ""}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: The file is empty: s.bmp\n",
             "",
             {}},
            {"assemble: a strip cut to 100 bytes",
             {{"s.bmp", strip.substr(0, 100)}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Stream read error: s.bmp ends before its last pixel\n",
             "",
             {}},
            {"assemble: 8 x 73",
             {{"s.bmp", BmpOf(8, 73)}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 8 × 73: s.bmp\n",
             "",
             {}},
            {"assemble: 9 x 72",
             {{"s.bmp", BmpOf(9, 72)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 9 × 72: s.bmp\n",
             "",
             {}},
            {"assemble: 1 x 1",
             {{"s.bmp", BmpOf(1, 1)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 1 × 1: s.bmp\n",
             "",
             {}},
            {"assemble: a strip", {{"s.bmp", strip}}, {"assemble", "s.bmp"}, 0, "", "", {"_s.bmp"}},
            {"strip: a cell cut short",
             {{"c.bmp", cell.substr(0, 150)}, {"o.bmp", old}},
             {"strip", "c.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Stream read error: c.bmp ends before its last pixel\n",
             "",
             {}},
            {"strip: a cell", {{"c.bmp", cell}}, {"strip", "c.bmp"}, 0, "", "", {"c-strip.bmp"}},
            {"export: a face no font has",
             {{"d.c", old}},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "No Such Face 7", "--c-source",
              "d.c"},
             1,
             "digitstrip-cli: No face named \"No Such Face 7\"; the closest is \"[^\"]+\"\n",
             "",
             {}},
            // Names compare without regard to case or blanks; files and headers carry the face's own name.
            {"export: --face dejavusans",
             {},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "dejavusans", "--form", "plain",
              "--dest", "x-"},
             0,
             "",
             "",
             TenFiles("x-DejaVu Sans", "_")},
            {"export: --face \" DejaVu Sans \"",
             {},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", " DejaVu Sans ", "--c-source", "-",
              "--dest", "x-"},
             0,
             "",
             Output::Starting("/* The digits 0-9", 0, " * Face:   DejaVu Sans\n"),
             TenFiles("x-DejaVu Sans", "")},
            // Lost ink is a warning, and --strict makes it a failure; the files are written either way.
            {"export: ink cut off at --size 30",
             {},
             Pinned({"export", "--size", "30", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [0-9]+ pixels fall outside the cell \\((left|top|right|bottom) "
             "[0-9]+"
             "(, (top|right|bottom) [0-9]+)*\\)\n)+",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: --strict",
             {},
             Pinned({"export", "--size", "30", "--strict", "--dest", "s-"}),
             1,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n)+",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: every cell blank at --size 99999",
             {},
             Pinned({"export", "--size", "99999", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: the cell is blank; about [0-9]+ pixels fall outside it "
             "\\([^\n]+\\)\n){10}",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: beyond what can be counted, a bound",
             {},
             Pinned({"export", "--dpi", "9600", "--size", "2147483647", "--chars", "8", "--dest", "s-"}),
             0,
             "digitstrip-cli: digit 8: the cell is blank; more than 18446744073709551615 pixels fall outside "
             "it "
             "\\(right more than 18446744073709551615\\)\n",
             "",
             {"s-DejaVu Sans8.bmp"}},
            {"export: digits the face has no glyph for",
             {},
             {"export", "--font-file", DIGITSTRIP_TEST_FONT, "--size", "12", "--dest", "t-"},
             0,
             "(digitstrip-cli: digit [2-9]: the face has no glyph for it\n){8}",
             "",
             TenFiles("t-Digitstrip Test Sans", "")},
            {"export: a character without a glyph is reported, and --strict fails",
             {},
             Pinned({"export", "--chars", "\xE3\x82\xA2x\xEF\xBF\xBF", "--strict", "--bin", "-", "--dest",
                     "s-"}),
             1,
             "digitstrip-cli: character \"\xE3\x82\xA2\" \\(U\\+30A2\\): the face has no glyph for it\n"
             "digitstrip-cli: character \"\xEF\xBF\xBF\" \\(U\\+FFFF\\): the face has no glyph for it\n",
             Output::Starting(std::string(72, '\0'), 3 * 72),
             {"s-DejaVu Sansu30A2.bmp", "s-DejaVu Sansu0078.bmp", "s-DejaVu SansuFFFF.bmp"}},
            {"export: nothing lost, nothing said",
             {},
             Pinned({"export", "--strict", "--dest", "s-"}),
             0,
             "",
             "",
             TenFiles("s-DejaVu Sans", "")},
            // Usage errors.
            {"export: two outputs name one file",
             {},
             Pinned({"export", "--c-source", "d.c", "--bin", "./d.c"}),
             2,
             "digitstrip-cli: '--c-source' and '--bin' name the same file '\\./d\\.c'\nTry 'digitstrip-cli "
             "export "
             "--help'\\.\n",
             "",
             {}},
            {"export: an output that is a strip",
             {{"DejaVu Sans3.bmp", old}},
             Pinned({"export", "--c-source", "DejaVu Sans3.bmp"}),
             2,
             "digitstrip-cli: '--c-source' and the strip of digit 3 name the same file 'DejaVu "
             "Sans3\\.bmp'\n.*\n",
             "",
             {}},
            {"export: an output that is a strip after a --dest prefix",
             {},
             Pinned({"export", "--dest", "out", "--bin", "outDejaVu Sans0.bmp"}),
             2,
             "digitstrip-cli: '--bin' and the strip of digit 0 name the same file 'outDejaVu "
             "Sans0\\.bmp'\n.*\n",
             "",
             {}},
            {"export: an output that is a plain cell",
             {},
             Pinned({"export", "--form", "plain", "--chars", "7:", "--gfx-font", "./DejaVu Sans_u003A.bmp"}),
             2,
             "digitstrip-cli: '--gfx-font' and the cell of character \":\" \\(U\\+003A\\) name the same file "
             "'DejaVu Sans_u003A\\.bmp'\n.*\n",
             "",
             {}},
            {"export: two outputs to standard output",
             {},
             Pinned({"export", "--c-source", "-", "--bin", "-"}),
             2,
             "digitstrip-cli: '--c-source' and '--bin' both write to standard output\n.*\n",
             "",
             {}},
            {"export: --name not a C identifier",
             {},
             Pinned({"export", "--name", "7up"}),
             2,
             "digitstrip-cli: invalid name '7up': a C identifier is expected, such as clock_digits\n.*\n",
             "",
             {}},
            {"export: --cell 0x5",
             {},
             Pinned({"export", "--cell", "0x5"}),
             2,
             "digitstrip-cli: invalid cell '0x5': WxH is expected, each from 1 to 256, such as 32x64\n"
             "Try 'digitstrip-cli export --help'\\.\n",
             "",
             {}},
            {"export: --cell 257x1",
             {},
             Pinned({"export", "--cell=257x1"}),
             2,
             "digitstrip-cli: invalid cell '257x1'.*\n.*\n",
             "",
             {}},
            {"export: --cell 18X32",
             {},
             Pinned({"export", "--cell", "18X32"}),
             2,
             "digitstrip-cli: invalid cell '18X32'.*\n.*\n",
             "",
             {}},
            {"export: --cell 18x",
             {},
             Pinned({"export", "--cell", "18x"}),
             2,
             "digitstrip-cli: invalid cell '18x'.*\n.*\n",
             "",
             {}},
            {"strip: --cell -1x8",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "--cell", "-1x8"},
             2,
             "digitstrip-cli: invalid cell '-1x8'.*\nTry 'digitstrip-cli strip --help'\\.\n",
             "",
             {}},
            {"export: --chars empty",
             {},
             Pinned({"export", "--chars", ""}),
             2,
             "digitstrip-cli: invalid characters: '--chars' names none\n.*\n",
             "",
             {}},
            {"export: --chars holds a tab",
             {},
             Pinned({"export", "--chars", "0\t1"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+0009\n.*\n",
             "",
             {}},
            {"export: --chars holds DEL",
             {},
             Pinned({"export", "--chars", "0\x7F"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+007F\n.*\n",
             "",
             {}},
            {"export: --chars holds a C1 control",
             {},
             Pinned({"export", "--chars", "\xC2\x85"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+0085\n.*\n",
             "",
             {}},
            {"export: --chars not UTF-8",
             {},
             Pinned({"export", "--chars", "0\xC0\xAF"}),
             2,
             "digitstrip-cli: invalid characters: the text of '--chars' is not valid UTF-8\n.*\n",
             "",
             {}},
            {"export: --layout unknown",
             {},
             Pinned({"export", "--layout", "column-lsb"}),
             2,
             "digitstrip-cli: invalid layout 'column-lsb': 'page-lsb', 'page-msb', 'row-msb' or 'row-lsb' is "
             "expected\n.*\n",
             "",
             {}},
            {"export: --fit with --size",
             {},
             Pinned({"export", "--size", "12", "--fit"}),
             2,
             "digitstrip-cli: '--fit' and '--size' cannot be given together: '--fit' chooses the size\n.*\n",
             "",
             {}},
            {"export: --center with --offset",
             {},
             Pinned({"export", "--offset", "1,1", "--center"}),
             2,
             "digitstrip-cli: '--center' and '--offset' cannot be given together\n.*\n",
             "",
             {}},
            {"export: a GFX font of a character beyond U+00FF",
             {{"f.h", old}},
             Pinned({"export", "--chars", "0\u20AC", "--gfx-font", "f.h", "--dest", "s-"}),
             1,
             "digitstrip-cli: An Adafruit GFX font holds characters up to U\\+00FF only, not \"\u20AC\" "
             "\\(U\\+20AC\\)\n",
             "",
             {}},
            {"export: a u8g2 font of a character beyond U+FFFD",
             {{"f.c", old}},
             Pinned({"export", "--chars", "0\U0001F600", "--u8g2-font", "f.c", "--dest", "s-"}),
             1,
             "digitstrip-cli: A u8g2 font holds characters up to U\\+FFFD only, not \"\U0001F600\" "
             "\\(U\\+1F600\\)\n",
             "",
             {}},
            {"export: --fit with --offset",
             {},
             Pinned({"export", "--fit", "--offset=0,0"}),
             2,
             "digitstrip-cli: '--fit' and '--offset' cannot be given together\n.*\n",
             "",
             {}},
            // Any cell and any characters.
            {"export: --cell 1x1",
             {},
             Pinned({"export", "--cell", "1x1", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 10),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 8x8 row-msb",
             {},
             Pinned({"export", "--cell", "8x8", "--layout", "row-msb", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 80),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 9x9 row-lsb",
             {},
             Pinned({"export", "--cell", "9x9", "--layout", "row-lsb", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 180),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 256x256",
             {},
             Pinned({"export", "--cell", "256x256", "--chars", "8", "--bin", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("", 256 * 32),
             {"s-DejaVu Sans8.bmp"}},
            {"export: characters other than digits",
             {},
             Pinned({"export", "--chars", ":-\xC3\xA9", "--form", "plain", "--dest", "p-"}),
             0,
             "",
             "",
             {"p-DejaVu Sans_u003A.bmp", "p-DejaVu Sans_u002D.bmp", "p-DejaVu Sans_u00E9.bmp"}},
            {"export: a character the face lacks is named",
             {},
             {"export", "--font-file", DIGITSTRIP_TEST_FONT, "--chars", "1:", "--dest", "t-"},
             0,
             "digitstrip-cli: character \":\" \\(U\\+003A\\): the face has no glyph for it\n",
             "",
             {"t-Digitstrip Test Sans1.bmp", "t-Digitstrip Test Sansu003A.bmp"}},
            {"export: --center --c-source",
             {},
             Pinned({"export", "--center", "--c-source", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0,
                              " * Offset: centred, each digit's own beside its drawing\n"),
             TenFiles("s-DejaVu Sans", "")},
            {"assemble: --cell 5x11",
             {{"s.bmp", BmpOf(8, 10)}},
             {"assemble", "--cell", "5x11", "s.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 62 + 4 * 11),
             {}},
            {"assemble: --cell 5x11 refuses 8 x 72",
             {{"s.bmp", strip}},
             {"assemble", "--cell", "5x11", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 10 pixels, not 8 × 72: s.bmp\n",
             "",
             {}},
            {"strip: --cell 5x11",
             {{"c.bmp", BmpOf(5, 11)}},
             {"strip", "c.bmp", "--cell=5x11", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 62 + 4 * 10),
             {}},
            {"strip: --cell 5x11 refuses 18 x 32",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "--cell=5x11"},
             1,
             "digitstrip-cli: The cell must be 5 × 11 pixels, not 18 × 32: c.bmp\n",
             "",
             {}},
            // Conventions.
            {"--version", {}, {"--version"}, 0, "", "digitstrip-cli [0-9]+\\.[0-9]+\\.[0-9]+\n", {}},
            {"-V", {}, {"-V"}, 0, "", "digitstrip-cli [0-9]+\\.[0-9]+\\.[0-9]+\n", {}},
            {"a failure names the system's reason",
             {},
             {"export", "--font-file", "none.ttf"},
             1,
             "digitstrip-cli: Cannot open file none\\.ttf: No such file or directory\n",
             "",
             {}},
            {"--c-source -",
             {},
             Pinned({"export", "--c-source", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0, "\nconst uint8_t *const digitstrip_digits[10] = {\n"),
             TenFiles("s-DejaVu Sans", "")},
            {"--bin -",
             {},
             Pinned({"export", "--bin", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("", 720),
             TenFiles("s-DejaVu Sans", "")},
            {"--form none --bin -: the bytes and nothing else",
             {},
             Pinned({"export", "--form", "none", "--bin", "-"}),
             0,
             "",
             Output::Starting("", 720),
             {}},
            {"--form none: only the files asked for",
             {},
             Pinned({"export", "--form", "none", "--c-source", "d.c", "--c-header", "d.h", "--gfx-font",
                     "f.h", "--u8g2-font", "u.h"}),
             0,
             "",
             "",
             {"d.c", "d.h", "f.h", "u.h"}},
            {"--form plain --c-source",
             {},
             Pinned({"export", "--form", "plain", "--c-source", "-", "--dest", "p-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0),
             TenFiles("p-DejaVu Sans", "_")},
            // Every failure names its file, and the system's reason where there is one.
            {"assemble: a PNG",
             {{"s.png", "\x89PNG\r\n\x1A\n" + std::string(60, '\0')}},
             {"assemble", "s.png"},
             1,
             "digitstrip-cli: Bitmap image is not valid: s\\.png\n",
             "",
             {}},
            {"assemble: a strip cut inside its header",
             {{"s.bmp", strip.substr(0, 20)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: Stream read error: s\\.bmp: the file ends after 6 of the 40 bytes of its "
             "information header\n",
             "",
             {}},
            {"assemble: /dev/null",
             {},
             {"assemble", "/dev/null", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Cannot open file /dev/null: not a regular file\n",
             "",
             {}},
            {"export: a full device",
             {},
             Pinned({"export", "--form", "none", "--c-source", "/dev/full"}),
             1,
             "digitstrip-cli: Stream write error: /dev/full: No space left on device\n",
             "",
             {}},
            {"assemble -o -",
             {{"s.bmp", strip}},
             {"assemble", "s.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 190),
             {}},
            {"strip -o -",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 350),
             {}},
            {"--font-file alone draws the file's first face",
             {},
             {"export", "--font-file", DIGITSTRIP_SERIF_FONT, "--form", "plain"},
             0,
             "",
             "",
             TenFiles("DejaVu Serif", "_")},
            {"faces --font-file lists the file's faces with the rest",
             {},
             {"faces", "--font-file", DIGITSTRIP_TEST_FONT},
             0,
             "",
             Output::Starting("", 0, "Digitstrip Test Sans\n"),
             {}},
            {"faces keeps a family name that holds a line feed on one line",
             {},
             {"faces", "--font-file", DIGITSTRIP_ODD_NAME_FONT},
             0,
             "",
             Output::Starting("", 0, "\nDigitstripU+000AOddU+202E Name\n"),
             {}},
        };
    }
};

// GoogleTest makes a new fixture object for each row, and SetUp creates its work directory, so
// what one rule writes does not count for another. Run keeps the captured output in the folder
// above, where it does not show up among the names compared at the end.
TEST_P(EveryRuleABuildScriptReliesOn, Holds) {
    const Rule& rule = GetParam();
    for (const auto& [name, content] : rule.before) {
        // The stream is a temporary, so it is closed and its bytes are on disk at the end of this
        // statement, before the tool starts. Opening it creates the file even when the content is
        // empty, which the row with an empty file relies on.
        std::ofstream(m_work / name, std::ios::binary) << content;
    }
    const Outcome outcome = Run(rule.args);
    // The checks from here on are EXPECT, not ASSERT, so a broken rule reports its status, both
    // outputs and its files in one go.
    EXPECT_EQ(outcome.status, rule.status);
    // Any extra line on standard error breaks the match, even for a run that succeeds. That is why
    // Line turns off the leak checker's list of suppressions.
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex(rule.err))) << outcome.err;
    // The message shows at most the first 200 bytes, as the output can be thousands of bytes of
    // binary data.
    EXPECT_TRUE(rule.out.Matches(outcome.out)) << outcome.out.substr(0, 200);
    std::set<std::string> expected = rule.added;
    for (const auto& [name, content] : rule.before) {
        // Added before the test for changed, so every file that was there must still be there,
        // whether or not its content may differ. In the row with an empty strip, where nothing is
        // added, this makes the expected set "o.bmp" and "s.bmp".
        expected.insert(name);
        if (!rule.changed.contains(name)) {
            EXPECT_EQ(ReadText(m_work / name), content) << name;
        }
    }
    // Comparing whole sets catches both directions: an output that was not written, and a stray
    // file such as a half-written output left behind by a failure.
    EXPECT_EQ(Names(m_work), expected);
}

// The first argument is just the prefix of the test names, which then begin with
// "CliProcess/EveryRuleABuildScriptReliesOn.Holds/"; it does not refer to the fixture class.
// ValuesIn copies the rows, so the vector Rules() returns may go away. The last argument makes the
// end of each name, and GoogleTest requires these to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(CliProcess, EveryRuleABuildScriptReliesOn,
                         ::testing::ValuesIn(EveryRuleABuildScriptReliesOn::Rules()),
                         test_support::NameByWhat());

} // namespace
