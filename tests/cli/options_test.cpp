// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "cli/options.h"
#include "support/row_name.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using cli::Command;
using cli::Form;
using cli::ParseCommandLine;
using cli::UsageError;
using cli::Verb;

// One parse covers the whole set, so the options must not disturb each other. "--name=value" and
// "--name value" are mixed on purpose. Every argument arrives as its own string, which is why the
// space in the face name needs no quoting.
TEST(ParseCommandLine, ExportTakesTheWindowsStateInEitherSpelling) {
    const Command c = ParseCommandLine({"export", "--face=DejaVu Sans", "--font-file", "a.ttf",
                                        "--font-file=b.ttf", "--size", "-7", "--bold", "--underline",
                                        "--offset=3,-4", "--dpi", "120", "--form", "plain", "--dest=out/"});
    EXPECT_EQ(c.verb, Verb::Export);
    EXPECT_FALSE(c.help);
    const cli::ExportOptions& o = c.exportOptions;
    EXPECT_EQ(o.face, "DejaVu Sans");
    // --font-file adds to a list and keeps the order given, whichever spelling each one uses. A
    // single-valued option such as --advance keeps its last value instead.
    EXPECT_EQ(o.fontFiles, (std::vector<std::string>{"a.ttf", "b.ttf"}));
    EXPECT_EQ(o.state.size, -7); // the value after an option is its value, even when it starts with "-"
    // The whole style value is compared, not just two of its bits, so an italic bit set by mistake
    // would fail here too.
    EXPECT_EQ(o.state.style, image::fsBold | image::fsUnderline);
    // "3,-4" is split at the comma, and both numbers fit in a signed byte, so they come through
    // unchanged. OffsetsWrapAsEightBitPresses covers the values that do not fit.
    EXPECT_EQ(o.state.offsetX, 3);
    EXPECT_EQ(o.state.offsetY, -4);
    EXPECT_EQ(o.state.dpi, 120);
    EXPECT_EQ(o.form, Form::Plain);
    EXPECT_EQ(o.destination, "out/");
}

// The expected values are written as literals, so changing a default fails here and has to be a
// deliberate step.
TEST(ParseCommandLine, ExportDefaults) {
    const cli::ExportOptions o = ParseCommandLine({"export"}).exportOptions;
    // A face that was not given is an empty optional, which stays distinct from a face given as an
    // empty string.
    EXPECT_FALSE(o.face.has_value());
    EXPECT_EQ(o.state.size, 16);
    EXPECT_EQ(o.state.style, 0);
    EXPECT_EQ(o.state.offsetX, 0);
    EXPECT_EQ(o.state.offsetY, 0);
    EXPECT_EQ(o.state.dpi, 96);
    EXPECT_EQ(o.form, Form::Strip);
    EXPECT_EQ(o.destination, "");
    EXPECT_TRUE(o.outputs.empty());
}

// The general engine's options; without them the state is the window's (ten digits, 18 × 32).
TEST(ParseCommandLine, CellCharactersLayoutAndPlacement) {
    const cli::ExportOptions defaults = ParseCommandLine({"export"}).exportOptions;
    EXPECT_EQ(defaults.state.cell, glyphs::kDefaultCell);
    // GatheredCharacters works out the set from the parsed options. With no --chars, --range or
    // --chars-file it comes to the ten digits.
    EXPECT_EQ(cli::GatheredCharacters(defaults), glyphs::kDigits);
    EXPECT_EQ(defaults.layout, glyphs::ByteLayout::PageLsb);
    EXPECT_EQ(defaults.placement, cli::Placement::Offset);
    EXPECT_EQ(defaults.advance, cli::Advance::Cell);
    EXPECT_EQ(ParseCommandLine({"export", "--advance", "glyph"}).exportOptions.advance, cli::Advance::Glyph);
    EXPECT_EQ(ParseCommandLine({"export"}).exportOptions.engine, fonts::TextRenderer::Engine::FreeType);
    EXPECT_EQ(ParseCommandLine({"preview", "--renderer", "system"}).exportOptions.engine,
              fonts::TextRenderer::Engine::System);
    // When a single-valued option is repeated, the last one wins: glyph, then cell, leaves Cell.
    // Cell is also the default, so the row shows that a later value can put the default back.
    EXPECT_EQ(ParseCommandLine({"preview", "--advance=glyph", "--advance=cell"}).exportOptions.advance,
              cli::Advance::Cell);
    // The text is held as UTF-32, decoded from the argument's UTF-8. Only preview is shown taking
    // --text; the table of bad command lines has export refusing it as unrecognized.
    EXPECT_EQ(ParseCommandLine({"preview", "--text", "12:1"}).preview.text, U"12:1");

    // The cell is given as width by height, so 1x256 is one pixel wide and 256 high. The three
    // escaped bytes are the UTF-8 form of U+20AC and must come back as one character.
    const cli::ExportOptions o = ParseCommandLine({"export", "--cell", "1x256", "--chars=9:\xE2\x82\xAC",
                                                   "--layout", "row-lsb", "--center"})
                                     .exportOptions;
    EXPECT_EQ(o.state.cell, (glyphs::CellGeometry{1, 256}));
    EXPECT_EQ(cli::GatheredCharacters(o), U"9:\u20AC");
    EXPECT_EQ(o.layout, glyphs::ByteLayout::RowLsb);
    EXPECT_EQ(o.placement, cli::Placement::Centre);
    // --fit centres too, in either order.
    EXPECT_EQ(ParseCommandLine({"export", "--fit", "--center"}).exportOptions.placement, cli::Placement::Fit);
    // With --center last, as in the line before, a plain "last one wins" rule would give Centre.
    // With --fit last it would give Fit. Both orders are needed to show that Fit takes precedence.
    EXPECT_EQ(ParseCommandLine({"export", "--center", "--fit"}).exportOptions.placement, cli::Placement::Fit);
    // This loop checks only that each name is accepted. Which layout a name selects is checked
    // above for row-lsb alone, so a mix-up between the two msb names would not show here.
    for (const char* layout : {"page-lsb", "page-msb", "row-msb", "row-lsb"}) {
        EXPECT_NO_THROW(ParseCommandLine({"export", "--layout", layout})) << layout;
    }
    // The file verbs have no options struct of their own for the cell: they fill the same
    // exportOptions.state.cell as export. The strip line below also shows that an option may
    // follow the operand.
    EXPECT_EQ(ParseCommandLine({"assemble", "--cell", "5x11", "s.bmp"}).exportOptions.state.cell,
              (glyphs::CellGeometry{5, 11}));
    EXPECT_EQ(ParseCommandLine({"strip", "c.bmp", "--cell=256x1"}).exportOptions.state.cell,
              (glyphs::CellGeometry{256, 1}));
}

// --chars, --range and --chars-file are joined in the order given, each character where it first comes;
// a file is read when the characters are gathered.
TEST(ParseCommandLine, CharacterSetsAreJoinedInTheOrderGiven) {
    // Parsing keeps only the path of a characters file, so the folder and the file must still
    // exist when GatheredCharacters runs further down.
    const test_support::TempFolder folder("chars-file");
    const std::string text = folder.Path("text.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps "\r\n" as written on every platform. The literals
    // are split because a hex escape takes in every hex digit after it: "\x84" joined to "0A"
    // would be read as one escape.
    std::ofstream(text, std::ios::binary) << "\xEF\xBB\xBF"
                                          << "A\r\n\xC3\x84"
                                          << "0A\n";
    const cli::ExportOptions o =
        ParseCommandLine({"export", "--chars", "Z9", "--range", "0x30-0x32, U+00B0,u+0041", "--chars-file",
                          text, "--chars=B", "--range=48"})
            .exportOptions;
    // "Z9" comes first. The range adds 0, 1, 2, U+00B0 and A, allowing a space after the comma and
    // a small "u+". The file's byte order mark and line ends are skipped, its A and 0 are already
    // there, and only U+00C4 is new. Then comes B, and 48 is "0" again, so it adds nothing.
    EXPECT_EQ(cli::GatheredCharacters(o), U"Z9012\u00B0A\u00C4B");
    EXPECT_EQ(cli::GatheredCharacters(ParseCommandLine({"export", "--chars=A", "--chars=B"}).exportOptions),
              U"AB");
    // A range may mix hexadecimal and decimal ends: 0X7e and 126 are the same number, so this one
    // holds just "~". 1114111 is 0x10FFFF, the last code point there is.
    EXPECT_EQ(cli::GatheredCharacters(ParseCommandLine({"export", "--range=0X7e-126,1114111"}).exportOptions),
              U"~\U0010FFFF");
    // The characters either side of the surrogates.
    EXPECT_EQ(cli::GatheredCharacters(ParseCommandLine({"export", "--range=0xD7FF,0xE000"}).exportOptions),
              U"\uD7FF\uE000");
    // This parse has to succeed although the file does not exist; an exception here would fail the
    // test. The missing file shows only on gathering, as a base::Failure.
    const cli::ExportOptions missing =
        ParseCommandLine({"export", "--chars-file", folder.Path("none")}).exportOptions;
    EXPECT_THROW(cli::GatheredCharacters(missing), base::Failure);
}

// A characters file is read a piece at a time: a file much larger than a piece, whose multi-byte
// characters fall across every boundary between pieces, gives its characters once each, and one that
// ends inside a character is no UTF-8 text.
TEST(ParseCommandLine, ALargeCharactersFileIsReadWholeAndChecked) {
    const test_support::TempFolder folder("chars-file");
    std::string text;
    // Repeats of "ab" and of characters of 2, 3 and 4 bytes, shifted one byte each round, so that
    // every byte position of each lands on a piece's end somewhere in 1 MB.
    for (int n = 0; text.size() < (std::size_t{1} << 20); ++n) {
        text += n % 2 == 0 ? "a" : "ab";
        text += "\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80";
    }
    // This character occurs nowhere else, so finding it in the result proves that the file was
    // read to its very last byte.
    text += "z";
    const std::string whole = folder.Path("whole.txt");
    std::ofstream(whole, std::ios::binary) << text;
    // The order is that of first appearance. Round 0 gives "a" and the three multi-byte
    // characters; "b" first comes in round 1, so it stands after them, and "z" is last.
    EXPECT_EQ(cli::GatheredCharacters(ParseCommandLine({"export", "--chars-file", whole}).exportOptions),
              U"a\u00C4\u20AC\U0001F600bz");

    const std::string cut = folder.Path("cut.txt");
    // These are the first two bytes of the three-byte U+20AC. Nothing is wrong with them until the
    // file ends, so the check has to be made after the last piece as well as within each one.
    std::ofstream(cut, std::ios::binary) << text << "\xE2\x82";
    try {
        cli::GatheredCharacters(ParseCommandLine({"export", "--chars-file", cut}).exportOptions);
        // Reached only when nothing was thrown. EXPECT_THROW would check the type alone, whereas
        // the catch below also compares the message, which must name the file by the path given.
        ADD_FAILURE() << "a file that ends inside a character was taken";
    } catch (const base::Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Not UTF-8 text: " + cut);
    }
}

// One rule for a character given again, whether in one --chars, one --range, one file or across them: it
// is drawn once, where it first comes.
TEST(ParseCommandLine, ARepeatedCharacterIsDroppedWhereverItComesAgain) {
    const test_support::TempFolder folder("chars-repeat");
    const std::string text = folder.Path("text.txt");
    // There is no line end after the text, so the file's last character must be taken without one.
    std::ofstream(text, std::ios::binary) << "aba";
    // The table is local because some rows hold the path of the temporary file, which is known
    // only at run time. In the last row "ba" settles the order, and neither the range's "a" nor
    // the file's "aba" changes it.
    const struct {
        std::vector<std::string> args;
        std::u32string characters;
    } rows[] = {
        {{"--chars", "aa"}, U"a"},
        {{"--chars", "Hello"}, U"Helo"},
        {{"--chars", "1231"}, U"123"},
        {{"--range", "0x61,0x61"}, U"a"},
        {{"--range", "0x61-0x63,0x62"}, U"abc"},
        {{"--chars-file", text}, U"ab"},
        {{"--chars", "ba", "--range", "0x61", "--chars-file", text}, U"ba"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args{"export"};
        // The command line is built a second time as text for SCOPED_TRACE, so that a failing
        // comparison shows which row it came from.
        std::string what = "export";
        for (const std::string& arg : row.args) {
            args.push_back(arg);
            what += " " + arg;
        }
        SCOPED_TRACE(what);
        EXPECT_EQ(cli::GatheredCharacters(ParseCommandLine(args).exportOptions), row.characters);
    }
}

// CharactersOfText does the work without a file: it takes the text and the name to use in its
// messages. Here the leading mark and the line ends go and the repeated "b" and "a" are dropped,
// but the space stays because it is a character like the others.
TEST(CharactersOfText, EachCharacterOnceWithoutLineEnds) {
    EXPECT_EQ(cli::CharactersOfText("\xEF\xBB\xBF"
                                    "ab\r\nba c\n",
                                    "f"),
              U"ab c");
    EXPECT_EQ(cli::CharactersOfText("x\xEF\xBB\xBF", "f"), U"x\uFEFF") << "a mark inside the text is kept";
    // Carriage return and line feed are the control characters shown to be skipped; a tab is
    // refused by its code point. A text of line ends alone leaves nothing to draw, so it gets the
    // same message as an empty one.
    const std::pair<const char*, const char*> refused[] = {
        {"a\xFF", "Not UTF-8 text: f"},
        {"a\tb", "The characters file f holds the control character U+0009"},
        {"\r\n\n", "The characters file f holds no characters"},
        {"", "The characters file f holds no characters"},
    };
    for (const auto& [text, message] : refused) {
        try {
            cli::CharactersOfText(text, "f");
            ADD_FAILURE() << "accepted: " << message;
        } catch (const base::Failure& failure) {
            EXPECT_STREQ(failure.what(), message);
        }
    }
}

// The ends of what the options take are taken, and --progmem needs no header.
TEST(ParseCommandLine, TheEdgesOfTheRangesAreAccepted) {
    // 1 and 9600 are the outermost values taken; the table of bad command lines holds 0 and 9601,
    // one step beyond each.
    EXPECT_EQ(ParseCommandLine({"export", "--dpi", "1"}).exportOptions.state.dpi, 1);
    EXPECT_EQ(ParseCommandLine({"export", "--dpi=9600"}).exportOptions.state.dpi, 9600);
    const cli::ExportOptions o = ParseCommandLine({"export", "--progmem", "--c-source", "s.c"}).exportOptions;
    EXPECT_TRUE(o.progmem);
    // Outputs are keyed by the option's name without its dashes. Comparing the whole map also
    // shows that --progmem is a flag and adds no output of its own.
    EXPECT_EQ(o.outputs, (std::map<std::string, std::string>{{"c-source", "s.c"}}));
}

// An offset is cut to its low eight bits and read as a signed byte, so a value outside -128 to 127
// wraps round instead of being refused.
TEST(ParseCommandLine, OffsetsWrapAsEightBitPresses) {
    struct Case {
        const char* text;
        int x;
        int y;
    };
    // 200 - 256 is -56 and -129 + 256 is 127, while 127 and -128 are the ends that stay put. 257
    // leaves 1, and its plus sign is accepted. The last row has the ends of a 32-bit int: their
    // low bytes are 0xFF, which is -1, and 0.
    for (const Case& c : {Case{"200,-129", -56, 127}, Case{"127,-128", 127, -128}, Case{"256,+257", 0, 1},
                          Case{"2147483647,-2147483648", -1, 0}}) {
        const cli::ExportOptions o = ParseCommandLine({"export", "--offset", c.text}).exportOptions;
        EXPECT_EQ(o.state.offsetX, c.x) << c.text;
        EXPECT_EQ(o.state.offsetY, c.y) << c.text;
    }
}

TEST(ParseCommandLine, FileVerbsTakeOneOperandAndAnOutput) {
    Command c = ParseCommandLine({"assemble", "s.bmp"});
    EXPECT_EQ(c.verb, Verb::Assemble);
    EXPECT_EQ(c.input, "s.bmp");
    // An output that was not given stays an empty optional, so the command can tell it from a name
    // and use its own default.
    EXPECT_FALSE(c.output.has_value());

    // A short option may have its value joined on: all that follows "-o" is the file name. The
    // operand may come after the options.
    c = ParseCommandLine({"strip", "-oout.bmp", "cell.bmp"});
    EXPECT_EQ(c.verb, Verb::Strip);
    EXPECT_EQ(c.input, "cell.bmp");
    EXPECT_EQ(c.output, "out.bmp");

    // "--" ends the options, so the next argument is an operand even though it starts with "-".
    // Without it, "-strip.bmp" would be read as short options.
    c = ParseCommandLine({"assemble", "-o", "x.bmp", "--", "-strip.bmp"});
    EXPECT_EQ(c.input, "-strip.bmp");
    EXPECT_EQ(c.output, "x.bmp");

    // A lone "-" is an operand, not an option with its letter left out.
    c = ParseCommandLine({"strip", "--output=y.bmp", "-"});
    EXPECT_EQ(c.input, "-");
    EXPECT_EQ(c.output, "y.bmp");
}

// Without --help, an empty command would be refused for its missing verb and "assemble" for its
// missing STRIP.bmp. The verb is still recorded when there is one, so that its own help can be
// shown; otherwise it is None.
TEST(ParseCommandLine, HelpWinsOverMissingOperands) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_EQ(ParseCommandLine({"-h"}).verb, Verb::None);
    const Command c = ParseCommandLine({"assemble", "--help"});
    EXPECT_TRUE(c.help);
    EXPECT_EQ(c.verb, Verb::Assemble);
    EXPECT_TRUE(ParseCommandLine({"export", "-h"}).help);
    EXPECT_TRUE(ParseCommandLine({"faces", "--help"}).help);
}

// One command line that must be refused, with the exact message expected.
struct BadCommandLine {
    std::vector<std::string> args;
    const char* message;
    // The verb the error must carry: empty when the line fails before a verb is recognized, as
    // with "draw" or a leading "--frob".
    const char* verb;
};

// GoogleTest finds this through the type's namespace, so it must stay beside the struct. Without
// it, a failing parameter would be printed as raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* out) {
    *out << c.message;
}

// Messages are compared in full, so rewording one means changing its row. Several rows sit one
// step outside a limit: 2147483648 is one more than a 32-bit int holds. The rows for clashing
// outputs show that paths are compared after "./" is dropped, and that the options are named in a
// fixed order: --lvgl-font comes first on its command line but second in the message.
std::vector<BadCommandLine> BadCommandLines() {
    return {
        {{}, "missing command (export, preview, assemble, strip, image or faces)", ""},
        {{"draw"}, "unknown command 'draw'", ""},
        {{"--frob"}, "unrecognized option '--frob'", ""},
        {{"export", "--frob"}, "unrecognized option '--frob'", "export"},
        {{"export", "-x"}, "invalid option -- 'x'", "export"},
        {{"export", "--size"}, "option '--size' requires an argument", "export"},
        {{"export", "--size", "abc"}, "invalid size 'abc': a whole number of points is expected", "export"},
        {{"export", "--size=12pt"}, "invalid size '12pt': a whole number of points is expected", "export"},
        {{"export", "--size=2147483648"},
         "invalid size '2147483648': a whole number of points is expected",
         "export"},
        {{"export", "--size="}, "invalid size '': a whole number of points is expected", "export"},
        {{"export", "--size", "+-5"}, "invalid size '+-5': a whole number of points is expected", "export"},
        {{"export", "--offset", "1"}, "invalid offset '1': X,Y is expected, such as 2,-3", "export"},
        {{"export", "--offset=1,"}, "invalid offset '1,': X,Y is expected, such as 2,-3", "export"},
        {{"export", "--offset=1,2,3"}, "invalid offset '1,2,3': X,Y is expected, such as 2,-3", "export"},
        {{"export", "--offset= 1,2"}, "invalid offset ' 1,2': X,Y is expected, such as 2,-3", "export"},
        {{"export", "--dpi=0"}, "invalid dpi '0': a whole number from 1 to 9600 is expected", "export"},
        {{"export", "--dpi=9601"}, "invalid dpi '9601': a whole number from 1 to 9600 is expected", "export"},
        {{"export", "--form=cells"},
         "invalid form 'cells': 'strip', 'plain' or 'none' is expected",
         "export"},
        {{"export", "--advance=proportional"},
         "invalid advance 'proportional': 'cell' or 'glyph' is expected",
         "export"},
        {{"preview", "--renderer=gdi"},
         "invalid renderer 'gdi': 'freetype' or 'system' is expected",
         "preview"},
        {{"export", "--text=1"}, "unrecognized option '--text'", "export"},
        {{"export", "--rotate=45"},
         "invalid rotation '45': 90, 180 or 270 (degrees clockwise) is expected",
         "export"},
        {{"export", "--rotate=90", "--u8g2-font=f.c"},
         "'--rotate' and '--u8g2-font' cannot be given together: a font stands its glyphs on a baseline "
         "(turn "
         "the display in the library instead)",
         "export"},
        {{"export", "--rotate=270", "--advance=glyph", "--c-source=f.c"},
         "'--rotate' and '--advance glyph' cannot be given together: the face's advances move along a line "
         "that a turned cell does not keep",
         "export"},
        {{"preview", "--rotate=180", "--text=12"},
         "'--rotate' and '--text' cannot be given together: '--text' sets the characters on a line",
         "preview"},
        {{"preview", "--text="}, "invalid text: '--text' is empty", "preview"},
        {{"preview", "--text=1\n2"}, "invalid text: '--text' holds the control character U+000A", "preview"},
        {{"preview", "--text=\xFF"}, "invalid text: the text of '--text' is not valid UTF-8", "preview"},
        {{"export", "--bold=yes"}, "option '--bold' doesn't allow an argument", "export"},
        {{"export", "extra"}, "unexpected argument 'extra'", "export"},
        {{"export", "--c-header=d.h"}, "option '--c-header' needs '--c-source'", "export"},
        {{"export", "--progmem", "--bin=d.bin"}, "option '--progmem' needs '--c-source'", "export"},
        {{"export", "--c-source=d.c", "--c-header=-"},
         "invalid header '-': the source includes it by its file name, which cannot be standard output or "
         "hold '\\', '\"' or a character that does not print",
         "export"},
        {{"export", "--c-source=d.c", "--c-header=a\"b.h"},
         "invalid header 'a\"b.h': the source includes it by its file name, which cannot be standard output "
         "or hold '\\', '\"' or a character that does not print",
         "export"},
#ifndef _WIN32 // where "\\" separates folders, this is b.h in a
        {{"export", "--c-source=d.c", "--c-header=a\\b.h"},
         "invalid header 'a\\b.h': the source includes it by its file name, which cannot be standard output "
         "or hold '\\', '\"' or a character that does not print",
         "export"},
#endif
        // The include line is a string in the source: a character that reorders text may not stand in it.
        {{"export", "--c-source=d.c", "--c-header=a\u202Eh.c"},
         "invalid header 'a\u202Eh.c': the source includes it by its file name, which cannot be standard "
         "output or hold '\\', '\"' or a character that does not print",
         "export"},
        {{"export", "--c-source=d.c", "--c-header=out/"},
         "invalid header 'out/': the source includes it by its file name, which cannot be standard output or "
         "hold '\\', '\"' or a character that does not print",
         "export"},
        {{"export", "--c-source=d.h", "--c-header=./d.h"},
         "'--c-source' and '--c-header' name the same file './d.h'",
         "export"},
        {{"export", "--gfx-font=-", "--bin=-"},
         "'--bin' and '--gfx-font' both write to standard output",
         "export"},
        {{"export", "--range="},
         "invalid range '': an empty item (code points and ranges are apart by single commas)",
         "export"},
        {{"export", "--range=0x41,,0x42"},
         "invalid range '0x41,,0x42': an empty item (code points and ranges are apart by single commas)",
         "export"},
        {{"export", "--range=0x43-0x41"}, "invalid range '0x43-0x41': '0x43-0x41' runs backwards", "export"},
        {{"export", "--range=0x20-0x110000"},
         "invalid range '0x20-0x110000': '0x20-0x110000' goes past U+10FFFF",
         "export"},
        {{"export", "--range=99999999999999999999"},
         "invalid range '99999999999999999999': '99999999999999999999' goes past U+10FFFF",
         "export"},
        {{"preview", "--range=0x7E-0x80"},
         "invalid range '0x7E-0x80': '0x7E-0x80' holds the control character U+007F",
         "preview"},
        {{"export", "--range=U+D7FF-U+D800"},
         "invalid range 'U+D7FF-U+D800': 'U+D7FF-U+D800' holds surrogates (U+D800 to U+DFFF), which are no "
         "characters",
         "export"},
        {{"export", "--range=0xDFFF"},
         "invalid range '0xDFFF': '0xDFFF' holds surrogates (U+D800 to U+DFFF), which are no characters",
         "export"},
        {{"export", "--range=0x"},
         "invalid range '0x': '0x' is neither a code point (0x20, U+00B0, 48) nor a range of two (0x20-0x7E)",
         "export"},
        {{"export", "--range=1-2-3"},
         "invalid range '1-2-3': '1-2-3' is neither a code point (0x20, U+00B0, 48) nor a range of two "
         "(0x20-0x7E)",
         "export"},
        {{"export", "--lvgl-font=f.c", "--gfx-font=./f.c"},
         "'--gfx-font' and '--lvgl-font' name the same file 'f.c'",
         "export"},
        {{"export", "--u8g2-font=f.h", "--gfx-font=./f.h"},
         "'--gfx-font' and '--u8g2-font' name the same file 'f.h'",
         "export"},
        {{"preview", "--dest=x"}, "unrecognized option '--dest'", "preview"},
        {{"preview", "--fit", "--size=9"},
         "'--fit' and '--size' cannot be given together: '--fit' chooses the size",
         "preview"},
        {{"preview", "x"}, "unexpected argument 'x'", "preview"},
        {{"assemble"}, "missing STRIP.bmp", "assemble"},
        {{"assemble", "a.bmp", "b.bmp"}, "unexpected argument 'b.bmp'", "assemble"},
        {{"strip", "-o"}, "option '-o' requires an argument", "strip"},
        {{"strip", "--face=x", "c.bmp"}, "unrecognized option '--face'", "strip"},
        {{"faces", "x"}, "unexpected argument 'x'", "faces"},
    };
}

// The fixture holds nothing; it only ties the parameter type to the tests, so that each row runs
// as a test of its own and one failure does not hide the rest.
class BadCommandLinesAreUsageErrors : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLinesAreUsageErrors, WithTheirMessageAndVerb) {
    const BadCommandLine& c = GetParam();
    try {
        ParseCommandLine(c.args);
        // Reached only when the line was accepted. An exception of an unrelated type is not caught
        // below, and GoogleTest reports it as a failure of this row.
        ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.VerbName(), c.verb) << c.message;
    }
}

// Each row by its place and its arguments ("4_export_frob"): two command lines may differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(ParseCommandLine, BadCommandLinesAreUsageErrors,
                         ::testing::ValuesIn(BadCommandLines()),
                         [](const ::testing::TestParamInfo<BadCommandLine>& row) {
                             std::string args;
                             for (const std::string& arg : row.param.args) {
                                 // The space before each argument keeps neighbours apart, so that
                                 // they do not run together as one word in the name.
                                 args += " " + arg;
                             }
                             const std::string name = test_support::RowName(args);
                             // GoogleTest needs parameter names to be unique, and the index, which
                             // counts from 0, guarantees that even if two rows reduce to the same
                             // words. The underscore is added only when there is a name to follow
                             // it.
                             return std::to_string(row.index) + (name.empty() ? "" : "_" + name);
                         });

} // namespace
