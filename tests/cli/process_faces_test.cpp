// SPDX-License-Identifier: MIT
// The built digitstrip-cli with its faces (font files, bitmap strikes, collections), the preview, the
// notice, and what a failing output or a signal leaves behind.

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

namespace fs = std::filesystem;

using cli_test::CliProcess;
using cli_test::Names;
using cli_test::Outcome;
using test_support::Quoted;
using test_support::ReadText;

// Two generated sources of other names link into one program, and the source can go through a pipe.
TEST_F(CliProcess, NamedSourcesLinkTogetherAndPipeIntoTheCompiler) {
    ASSERT_EQ(
        Run(Pinned({"export", "--name", "small", "--size", "12", "--c-source", "small.c", "--dest", "s-"}))
            .status,
        0);
    ASSERT_EQ(
        Run(Pinned({"export", "--name", "large", "--size", "20", "--c-source", "large.c", "--dest", "l-"}))
            .status,
        0);
    std::ofstream(m_work / "main.c")
        << "#include <stdint.h>\n"
           "extern const uint8_t *const small_digits[10];\n"
           "extern const uint8_t *const large_digits[10];\n"
           "int main(void) { return small_digits[8][20] == large_digits[8][20]; }\n";
    const std::string build =
        "cd " + Quoted(m_work.string()) + " && " + DIGITSTRIP_CC +
        " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -o both main.c small.c large.c";
    EXPECT_EQ(std::system(build.c_str()), 0);

    // Both ends of the pipe must succeed; the tool's status is kept aside, as sh has no pipefail.
    const std::string piped =
        "{ " + Line(Pinned({"export", "--c-source", "-", "--dest", "p-"})) + "; echo $? >" +
        Quoted((m_root / "status").string()) + "; } | " + DIGITSTRIP_CC +
        " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -x c -c -o /dev/null -";
    EXPECT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(ReadText(m_root / "status"), "0\n");
}

// A run whose face comes from its font file draws it without starting fontconfig (whose configuration
// files are most of a small run's time), and makes the same font as a run that asks fontconfig for the
// same face by name. A style the file has no face of is made up from its face.
// A large set is drawn a cell at a time (by two renderers at once where the face comes from a font file):
// its bytes and its warnings are those of its halves drawn as small sets one after the other, and a
// glyph that a format refuses in the middle of it fails the run as in a small one.
TEST_F(CliProcess, ALargeSetIsDrawnAsItsPartsAre) {
    const auto bytes = [this](const std::string& range, const std::string& name) {
        const Outcome outcome = Run(Pinned({"export", "--range", range, "--cell", "8x12", "--offset", "-1,-3",
                                            "--form", "none", "--bin", name}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return std::pair{ReadText(m_work / name), outcome.err};
    };
    // Over 2,000 characters, a few hundred of them without a glyph, many losing ink in the small cells.
    const auto [whole, wholeWarnings] = bytes("0x20-0x7E,0xA0-0x977", "whole.bin");
    const auto [first, firstWarnings] = bytes("0x20-0x7E,0xA0-0x4FF", "first.bin");
    const auto [second, secondWarnings] = bytes("0x500-0x977", "second.bin");
    EXPECT_GT(whole.size(), 2048u * 16) << "many runs of cells";
    EXPECT_TRUE(whole == first + second);
    EXPECT_TRUE(wholeWarnings == firstWarnings + secondWarnings);
    EXPECT_NE(wholeWarnings.find("U+0905"), std::string::npos) << "a character without a glyph is told";

    const Outcome refused = Run(Pinned({"export", "--range", "0x20-0x7E,0xA0-0x977", "--cell", "120x250",
                                        "--size", "120", "--form", "none", "--u8g2-font", "u.c"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("rows tall, at most 127 can be drawn"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(m_work / "u.c"));
}

TEST_F(CliProcess, AFaceFromItsFontFileLeavesFontconfigUnstarted) {
    m_environment = "FC_DEBUG=1024 "; // fontconfig then names each configuration file it loads
    constexpr const char* kLoading = "Loading config file";
    const Outcome fromFile = Run({"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--gfx-font", "-",
                                  "--form", "none", "--chars", "0123456789:"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out.find(kLoading), std::string::npos);
    EXPECT_NE(fromFile.out.find("GFXfont"), std::string::npos);

    const Outcome byName = Run(
        {"export", "--face", "dejavu sans", "--gfx-font", "-", "--form", "none", "--chars", "0123456789:"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    const std::size_t font = byName.out.find("/* The characters");
    ASSERT_NE(font, std::string::npos) << byName.out;
    EXPECT_EQ(byName.out.substr(font), fromFile.out);

    // A style the file has no face of is made up from its face, never taken from the system's.
    const Outcome italic = Run(
        {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--italic", "--gfx-font", "-", "--form", "none"});
    ASSERT_EQ(italic.status, 0) << italic.err;
    EXPECT_EQ(italic.out.find(kLoading), std::string::npos);
    EXPECT_NE(italic.out.find(" * Style:  italic (drawn from the regular face)\n"), std::string::npos);
    // A face named that the file does not hold is the system's, as before.
    const Outcome other = Run({"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "DejaVu Sans Mono",
                               "--gfx-font", "-", "--form", "none"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.out.find(kLoading), std::string::npos);
}

// A bitmap face is drawn from its own strike, pixel for pixel, at the size that asks for its height
// exactly; any other size fails and writes nothing. Its family here has a 13- and a 20-pixel strike.
TEST_F(CliProcess, BitmapFacesDrawTheirStrikesAtTheirSizesOnly) {
    const std::vector<std::string> one = {".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"};
    const std::string small = (m_root / "strike13.bdf").string();
    const std::string large = (m_root / "strike20.bdf").string();
    std::ofstream(small) << test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    std::ofstream(large) << test_support::BdfFont("Digitstrip Strike", 20, 16, 4, {{U'1', one, 1, 0, 6}});
    // A strike of another width and weight name, as X fonts of one family have (6x13 is SemiCondensed
    // Medium, 9x15 Normal Regular): a strike of the family all the same.
    const std::string narrow = (m_root / "strike16.bdf").string();
    std::string narrowText = test_support::BdfFont("Digitstrip Strike", 16, 13, 3, {{U'1', one, 1, 0, 6}});
    narrowText.replace(narrowText.find("STARTPROPERTIES 6"), 17,
                       "STARTPROPERTIES 8\nWEIGHT_NAME \"Medium\"\nSETWIDTH_NAME \"SemiCondensed\"");
    std::ofstream(narrow) << narrowText;
    const auto strike = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", small, "--font-file", large, "--font-file", narrow, "--face",
                                 "Digitstrip Strike", "--chars", "1", "--form", "plain"});
        return args;
    };
    // The picture of the plain cell a run wrote.
    const auto picture = [&](const std::string& dest) {
        image::TBitmap cell;
        cell.LoadFromFile((m_work / glyphs::PlainFileName(dest, "Digitstrip Strike", U'1')).string());
        std::vector<std::string> rows;
        for (int y = 0; y < cell.Height(); ++y) {
            std::string row;
            for (int x = 0; x < cell.Width(); ++x) {
                row += image::IsWhiteBit(cell.Pixel(x, y)) ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    };
    const auto placed = [&](int left, int top) {
        std::vector<std::string> rows(32, std::string(18, '.'));
        for (std::size_t y = 0; y < one.size(); ++y) {
            for (std::size_t x = 0; x < one[y].size(); ++x) {
                rows[top + y][left + x] = one[y][x];
            }
        }
        return rows;
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> cell;
    };
    // Size 10 at 96 dpi and 13 at 72 dpi ask for 13 pixels: the baseline 11 rows down, the stem's foot on
    // it. Centred: across by the advance of 6, down by the ink's 9 rows.
    for (const Case& c : {Case{{"export", "--size", "10", "--dest", "a-"}, placed(1, 2)},
                          Case{{"export", "--size", "13", "--dpi", "72", "--dest", "b-"}, placed(1, 2)},
                          Case{{"export", "--size", "15", "--dest", "c-"}, placed(1, 7)},
                          Case{{"export", "--size", "10", "--center", "--dest", "d-"}, placed(7, 11)}}) {
        const Outcome outcome = Run(strike(c.args));
        EXPECT_EQ(outcome.status, 0) << c.args.back();
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(picture(c.args.back()), c.cell) << c.args.back();
    }

    // --fit takes the largest strike that keeps the ink, in pixels (20 px is no whole point size at 96
    // dpi); where none does, the smallest, and the lost ink is told.
    const Outcome fit = Run(strike({"export", "--fit", "--c-source", "-", "--dest", "f-"}));
    EXPECT_EQ(fit.status, 0);
    EXPECT_EQ(fit.err, "");
    EXPECT_NE(fit.out.find(" 20 points at 72 dpi"), std::string::npos) << fit.out;
    EXPECT_EQ(picture("f-"), placed(7, 11));
    const Outcome tight =
        Run(strike({"export", "--fit", "--cell", "4x8", "--c-source", "-", "--dest", "g-"}));
    EXPECT_EQ(tight.status, 0);
    EXPECT_NE(tight.err.find("outside the cell"), std::string::npos) << tight.err;
    EXPECT_NE(tight.out.find(" 13 points at 72 dpi"), std::string::npos) << tight.out;

    // Any other size is refused, naming the strike nearest the size asked (the smaller of two as near)
    // in pixels: 11 points at 96 dpi is 15 px, 16 points 21 px, 0 the default's 11 px; 18 px lies
    // between 16 and 20.
    for (const auto& [size, dpi, nearest] : {std::tuple{"11", "96", "16"}, std::tuple{"16", "96", "20"},
                                             std::tuple{"0", "96", "13"}, std::tuple{"18", "72", "16"}}) {
        const Outcome outcome = Run(strike({"export", "--size", size, "--dpi", dpi, "--dest", "e-"}));
        EXPECT_EQ(outcome.status, 1) << size;
        EXPECT_EQ(outcome.err,
                  std::string("digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13, 16 and "
                              "20 px only: ask for one in pixels with --dpi 72 --size ") +
                      nearest + "\n");
    }
    EXPECT_EQ(Run({"export", "--font-file", small, "--face", "Digitstrip Strike", "--size", "11"}).err,
              "digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13 px only: ask for one in pixels with "
              "--dpi 72 --size 13\n");
    // Every strike asked for in pixels is drawn.
    EXPECT_EQ(Run(strike({"export", "--size", "16", "--dpi", "72", "--dest", "h-"})).status, 0);
    EXPECT_FALSE(std::any_of(fs::directory_iterator(m_work), fs::directory_iterator(), [](const auto& entry) {
        return entry.path().filename().string().starts_with("e-");
    }));

    // faces --sizes: a bitmap face's strikes after a tab; an outline face by its name alone. The system's
    // fonts are left out, as in a minimal system, where the given DejaVu Sans comes first.
    std::ofstream(m_root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                                (m_root / "cache").string() + "</cachedir></fontconfig>\n";
    m_environment = "FONTCONFIG_FILE=" + Quoted((m_root / "fonts.conf").string()) + " ";
    const Outcome faces = Run({"faces", "--sizes", "--font-file", small, "--font-file", large, "--font-file",
                               DIGITSTRIP_PINNED_FONT});
    EXPECT_EQ(faces.status, 0);
    EXPECT_NE(faces.out.find("\nDigitstrip Strike\t13 and 20 px\n"), std::string::npos) << faces.out;
    // The list starts with the first family: in a system of no other fonts, DejaVu Sans.
    EXPECT_NE(("\n" + faces.out).find("\nDejaVu Sans\n"), std::string::npos) << faces.out;
    const Outcome all =
        Run({"faces", "--sizes", "--font-file", small, "--font-file", large, "--font-file", narrow});
    EXPECT_NE(all.out.find("Digitstrip Strike\t13, 16 and 20 px\n"), std::string::npos) << all.out;
    EXPECT_EQ(Run({"faces", "--font-file", small}).out.find('\t'), std::string::npos);
}

// A bitmap face is never replaced by another: a style its files have no strikes of is made up from the
// strikes they have and said so in every text file, and the strike sizes hold for every style. A
// styled strike the files hold is drawn as it is.
TEST_F(CliProcess, BitmapStylesComeFromTheStrikesAlone) {
    const std::vector<std::string> one = {".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"};
    const std::string regular = (m_root / "strike13.bdf").string();
    std::ofstream(regular) << test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", regular, "--face", "Digitstrip Strike", "--chars", "1",
                                 "--form", "none", "--c-source", "-", "--gfx-font", "g.h"});
        return Run(args);
    };
    const Outcome bold = run({"export", "--size", "10", "--bold", "--strict"});
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_NE(bold.out.find(" * Style:  bold (drawn from the regular strike)\n"), std::string::npos)
        << bold.out;
    EXPECT_NE(ReadText(m_work / "g.h").find(" * Style:  bold (drawn from the regular strike)\n"),
              std::string::npos);
    EXPECT_EQ(bold.out.find("Bitstream"), std::string::npos); // no other face's notice
    // The strike's pixels overstruck one to the right: the top of the "1" from row 2 of the cell.
    const Outcome shown = Run({"preview", "--ascii", "--font-file", regular, "--face", "Digitstrip Strike",
                               "--chars", "1", "--size", "10", "--bold"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, 4 * 19), std::string(18, '.') + "\n" + std::string(18, '.') +
                                               "\n..##..............\n.###..............\n")
        << shown.out;
    for (const char* style : {"--bold", "--italic"}) {
        const Outcome large = run({"export", "--size", "40", style, "--strict"});
        EXPECT_EQ(large.status, 1) << style;
        EXPECT_EQ(large.err,
                  "digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13 px only: ask for one in "
                  "pixels with --dpi 72 --size 13\n")
            << style;
    }
    std::string boldText = test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    boldText.replace(boldText.find("STARTPROPERTIES 6"), 17, "STARTPROPERTIES 7\nWEIGHT_NAME \"Bold\"");
    const std::string boldFile = (m_root / "strike13B.bdf").string();
    std::ofstream(boldFile) << boldText;
    const Outcome own = run({"export", "--size", "10", "--bold", "--font-file", boldFile});
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_NE(own.out.find(" * Style:  bold\n"), std::string::npos) << own.out;
}

// With --font-file, a family the files hold is drawn from them alone: an oblique face alone is not
// drawn upright (nor is the system's upright face drawn in its place), but drawn as it is when asked
// for, as the system draws it; a cut-off font file fails, naming it and the table that ends too soon.
TEST_F(CliProcess, AFamilyTheFilesHoldIsDrawnFromThemAlone) {
    const std::string oblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
    if (!fs::exists(oblique)) {
        GTEST_SKIP() << "DejaVu Sans Oblique (fonts-dejavu-core) is not installed";
    }
    const Outcome upright = Run({"export", "--font-file", oblique, "--form", "none", "--bin", "-"});
    EXPECT_EQ(upright.status, 1);
    EXPECT_EQ(upright.err, "digitstrip-cli: The font files hold \"DejaVu Sans\" only in italic: ask for it "
                           "with --italic (a style is not taken away)\n");
    EXPECT_EQ(upright.out, "");
    const Outcome italic =
        Run({"export", "--font-file", oblique, "--italic", "--form", "none", "--gfx-font", "-"});
    ASSERT_EQ(italic.status, 0) << italic.err;
    EXPECT_NE(italic.out.find(" * Style:  italic\n"), std::string::npos);
    const Outcome system =
        Run({"export", "--face", "DejaVu Sans", "--italic", "--form", "none", "--gfx-font", "-"});
    EXPECT_EQ(system.out, italic.out);

    const std::vector<std::uint8_t> whole = base::ReadWholeFile(DIGITSTRIP_PINNED_FONT);
    ASSERT_GT(whole.size(), 700000U);
    const std::string cut = (m_root / "cut.ttf").string();
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 700000);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "--font-file", cut, "--bin", "-", "--form", "none"},
          std::vector<std::string>{"export", "--font-file", cut, "--face", "DejaVu Serif", "--bin", "-"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "digitstrip-cli: Not a whole font file: " + cut +
                                   " (table 'post' ends past the file's end)\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// A collection's faces are all read: its bold face draws --bold without fontconfig starting.
TEST_F(CliProcess, ACollectionsStyledFacesComeFromIt) {
    const std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(boldPath)) {
        GTEST_SKIP() << "DejaVu Sans Bold (fonts-dejavu-core) is not installed";
    }
    // A TrueType collection of DejaVu Sans and DejaVu Sans Bold: its header, then each font with the
    // offsets of its tables moved by where the font now starts.
    std::vector<std::uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto put32 = [&ttc](std::size_t at, std::uint32_t value) {
        for (int n = 0; n < 4; ++n) {
            ttc[at + n] = static_cast<std::uint8_t>(value >> (24 - 8 * n));
        }
    };
    for (const std::string& path : {std::string(DIGITSTRIP_PINNED_FONT), boldPath}) {
        const std::size_t start = ttc.size();
        put32(12 + 4 * (path == boldPath ? 1 : 0), static_cast<std::uint32_t>(start));
        const std::vector<std::uint8_t> font = base::ReadWholeFile(path);
        ttc.insert(ttc.end(), font.begin(), font.end());
        const std::size_t tables = (std::size_t{font[4]} << 8) | font[5];
        for (std::size_t n = 0; n < tables; ++n) {
            const std::size_t at = start + 12 + 16 * n + 8;
            const std::uint32_t offset = (std::uint32_t{ttc[at]} << 24) | (std::uint32_t{ttc[at + 1]} << 16) |
                                         (std::uint32_t{ttc[at + 2]} << 8) | ttc[at + 3];
            put32(at, offset + static_cast<std::uint32_t>(start));
        }
        while (ttc.size() % 4 != 0) {
            ttc.push_back(0);
        }
    }
    const std::string collection = (m_root / "sans.ttc").string();
    std::ofstream(collection, std::ios::binary)
        .write(reinterpret_cast<const char*>(ttc.data()), static_cast<std::streamsize>(ttc.size()));
    m_environment = "FC_DEBUG=1024 ";
    const Outcome bold =
        Run({"export", "--font-file", collection, "--bold", "--form", "none", "--c-source", "-"});
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_EQ(bold.out.find("Loading config file"), std::string::npos);
    EXPECT_NE(bold.out.find(" * Style:  bold\n"), std::string::npos) << bold.out.substr(0, 400);
}

// preview shows the cells export draws, as many side by side as COLUMNS allows, and reports lost ink as
// export does.
TEST_F(CliProcess, PreviewShowsTheCellsExportDraws) {
    ASSERT_EQ(Run(Pinned({"export", "--form", "plain", "--dest", "p-"})).status, 0);
    std::vector<image::TBitmap> cells(10);
    for (int n = 0; n < 10; ++n) {
        cells[static_cast<std::size_t>(n)].LoadFromFile(
            (m_work / glyphs::PlainFileName("p-", "DejaVu Sans", test_support::Digit(n))).string());
    }
    // 40 columns hold two cells of 18 and the space between them.
    std::string expected;
    for (std::size_t band = 0; band < 5; ++band) {
        expected += band > 0 ? "\n" : "";
        for (int y = 0; y < 32; ++y) {
            for (std::size_t n = 2 * band; n < 2 * band + 2; ++n) {
                expected += n > 2 * band ? " " : "";
                for (int x = 0; x < 18; ++x) {
                    expected += image::IsWhiteBit(cells[n].Pixel(x, y)) ? '.' : '#';
                }
            }
            expected += '\n';
        }
    }
    const std::string out = (m_root / "out").string();
    ASSERT_EQ(
        std::system(
            ("export COLUMNS=40 && " + Line(Pinned({"preview", "--ascii"})) + " >" + Quoted(out)).c_str()),
        0);
    EXPECT_EQ(ReadText(out), expected);
    EXPECT_EQ(ReadText(m_root / "err"), "");

    const Outcome lost = Run(Pinned({"preview", "--size", "30", "--strict"}));
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("digitstrip-cli: digit 8: "), std::string::npos) << lost.err;
    EXPECT_NE(lost.out.find("\u2588"), std::string::npos);
    EXPECT_EQ(Names(m_work).size(), 10U); // the plain cells only: preview writes no file
}

// preview --text sets the text as the fonts of export with the same options do: with --advance glyph,
// each cell from its pen (the offset), the pen moving on by the advance the C header's table gives. A
// character of the text the set lacks (":" here) is drawn with it.
TEST_F(CliProcess, PreviewSetsTextAsTheFontsDo) {
    ASSERT_EQ(Run(Pinned({"export", "--chars", "0123456789:", "--advance", "glyph", "--form", "plain",
                          "--dest", "p-", "--name", "set", "--c-source", "set.c", "--c-header", "set.h"}))
                  .status,
              0);
    const std::string source = ReadText(m_work / "set.c");
    const std::string table = "set_advances[11] = {\n";
    ASSERT_NE(source.find(table), std::string::npos) << source;
    std::istringstream list(source.substr(source.find(table) + table.size()));
    std::vector<int> advances(11);
    for (int& advance : advances) {
        char comma = 0;
        list >> advance >> comma;
    }
    const std::string text = "1:1";
    std::vector<image::TBitmap> cells;
    std::vector<int> lefts;
    int pen = 0;
    int end = 0;
    for (const char c : text) {
        image::TBitmap& cell = cells.emplace_back();
        cell.LoadFromFile(
            (m_work / glyphs::PlainFileName("p-", "DejaVu Sans", static_cast<char32_t>(c))).string());
        lefts.push_back(pen);
        for (int x = 0; x < 18; ++x) {
            for (int y = 0; y < 32; ++y) {
                end = image::IsWhiteBit(cell.Pixel(x, y)) ? end : std::max(end, pen + x + 1);
            }
        }
        pen += advances[c == ':' ? 10 : static_cast<std::size_t>(c - '0')];
    }
    end = std::max(end, pen);
    std::string expected;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < end; ++x) {
            bool ink = false;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const int cx = x - lefts[k];
                ink = ink || (cx >= 0 && cx < 18 && !image::IsWhiteBit(cells[k].Pixel(cx, y)));
            }
            expected += ink ? '#' : '.';
        }
        expected += '\n';
    }
    m_environment = "COLUMNS=200 ";
    const Outcome shown = Run(Pinned({"preview", "--advance", "glyph", "--text", text, "--ascii"}));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, expected);
    EXPECT_LT(advances[10], advances[1]); // ":" is narrower than "1": the text is set proportionally
}

// faces --notice prints a face's copyright and licence as the generated files carry them, each line
// made printable, or says the face states none; a face no font has fails as export's --face does.
TEST_F(CliProcess, FacesNoticeTellsAFacesCopyrightAndLicence) {
    const Outcome dejavu = Run({"faces", "--font-file", DIGITSTRIP_PINNED_FONT, "--notice", "dejavusans"});
    EXPECT_EQ(dejavu.status, 0) << dejavu.err;
    EXPECT_EQ(dejavu.out.rfind("Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n", 0), 0u);
    EXPECT_NE(dejavu.out.find("\nhttp://dejavu.sourceforge.net/wiki/index.php/License\n"), std::string::npos);

    const Outcome odd =
        Run({"faces", "--font-file", DIGITSTRIP_NOTICE_FONT, "--notice", "Digitstrip Notice Sans"});
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(odd.out.substr(0, odd.out.find('\n')),
              "\u00A9 2026 DigitstripU+0007 Tests U+202EevilU+202C */ end");

    const Outcome none =
        Run({"faces", "--font-file", DIGITSTRIP_TEST_FONT, "--notice", "Digitstrip Test Sans"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "The font states no copyright or licence.\n");

    const Outcome missing = Run({"faces", "--notice", "No Such Face At All"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("digitstrip-cli: No face named \"No Such Face At All\"", 0), 0u)
        << missing.err;
    EXPECT_EQ(missing.out, "");
}

// A full device on standard output is a failure, not a silent success.
// What cannot be made beside its target (a device, standard output) is written before any file is
// replaced: when it fails, every file stays as it was and no temporary file is left. A reader that
// closes the pipe early is a write error too, not a silent death by SIGPIPE.
TEST_F(CliProcess, AFailingDeviceOrStandardOutputReplacesNothing) {
    std::ofstream(m_work / "a.c") << "old source";
    // 80 KiB of raw bytes: more than a pipe holds, so the closed pipe is met for certain.
    const std::vector<std::string> large = {"--cell",     "256x256", "--form", "none",
                                            "--c-source", "a.c",     "--bin"};
    const auto line = [&](const char* bin, const char* after) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), large.begin(), large.end());
        args.push_back(bin);
        return Line(Pinned(args)) + after;
    };
    struct Case {
        const char* what;
        std::string line;
        const char* err;
    };
    const Case cases[] = {
        {"--bin /dev/full", line("/dev/full", " >/dev/null"),
         "digitstrip-cli: Stream write error: /dev/full: No space left on device\n"},
        {"--bin - >/dev/full", line("-", " >/dev/full"),
         "digitstrip-cli: Stream write error: standard output: No space left on device\n"},
        {"--bin - | head -c1", line("-", " | head -c1 >/dev/null"),
         "digitstrip-cli: Stream write error: standard output: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The writer's own status, whatever the shell makes of a pipeline's.
        const std::string status = (m_root / "status").string();
        const int raw =
            std::system(("bash -c " + Quoted(c.line + "; echo ${PIPESTATUS[0]} >" + Quoted(status))).c_str());
        EXPECT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(ReadText(status), "1\n");
        EXPECT_EQ(ReadText(m_root / "err"), c.err);
        EXPECT_EQ(ReadText(m_work / "a.c"), "old source");
        EXPECT_EQ(Names(m_work), std::set<std::string>{"a.c"}) << "no temporary file is left";
    }
}

// Interrupted (SIGINT, SIGTERM, SIGHUP) while its files are being made, a run removes every temporary
// file it made, leaves the old files as they were, and ends by the signal, as the shell expects.
TEST_F(CliProcess, AnInterruptedRunLeavesNoTemporaryFile) {
    fs::create_directory(m_work / "out");
    std::ofstream(m_work / "a.c") << "old source";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a shell starts a program in the foreground: no signal ignored.
            for (const int each : {SIGINT, SIGTERM, SIGHUP}) {
                std::signal(each, SIG_DFL);
            }
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::chdir(m_work.c_str());
            ::execl(DIGITSTRIP_CLI, DIGITSTRIP_CLI, "export", "--font-file", DIGITSTRIP_PINNED_FONT,
                    "--range", "0xA0-0x5FF", "--form", "plain", "--dest", "out/", "--c-source", "a.c",
                    nullptr);
            ::_exit(127);
        }
        // Waits for the first temporary file, then interrupts the run while it makes the others.
        const auto temporaries = [&] {
            std::size_t count = 0;
            for (const std::string& name : Names(m_work / "out")) {
                count += name.front() == '.' && name.find(".digitstrip-") != std::string::npos &&
                         name.ends_with(".tmp");
            }
            return count;
        };
        for (int wait = 0; wait < 3000 && temporaries() == 0; ++wait) {
            ::usleep(2000);
        }
        ASSERT_GT(temporaries(), 0u) << "the run made no temporary file to interrupt";
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(Names(m_work / "out"), std::set<std::string>{}) << "every temporary file is removed";
        EXPECT_EQ(ReadText(m_work / "a.c"), "old source");
    }
}

TEST_F(CliProcess, UnwritableStandardOutputFails) {
    for (const char* verb : {"faces", "--help"}) {
        const int raw = std::system((Line({verb}) + " >/dev/full").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << verb;
        EXPECT_EQ(ReadText(m_root / "err"),
                  "digitstrip-cli: Stream write error: standard output: No space left on device\n")
            << verb;
    }
}

} // namespace
