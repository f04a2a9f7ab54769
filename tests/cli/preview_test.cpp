// SPDX-License-Identifier: MIT
#include "cli/preview.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <pty.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

image::TBitmap CellOf(const std::vector<const char*>& rows) {
    image::TBitmap cell;
    cell.SetSize(static_cast<int>(std::string(rows.front()).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            cell.SetPixel(x, y, rows[static_cast<std::size_t>(y)][x] == '#' ? image::kBlack : image::kWhite);
        }
    }
    return cell;
}

// Three 3 × 10 cells (two pages, the second two rows deep) in 8 columns: two cells to a band.
TEST(PreviewText, CellsSideBySideInBandsAsTheColumnsAllow) {
    std::vector<image::TBitmap> bitmaps{
        CellOf({"#..", ".#.", "..#", "###", "...", "#.#", "...", ".#.", "#..", "..#"}),
        CellOf({"#..", "...", "...", "...", "...", "...", "...", "...", "...", "###"}),
        CellOf({"...", "...", "...", "...", "...", "...", "...", "...", "...", "..."}),
    };
    const glyphs::Cells cells = glyphs::CellsOf(bitmaps);
    const glyphs::CellGeometry geometry{3, 10};
    struct Case {
        const char* what;
        PreviewOptions options;
        bool dim;
        const char* text;
    };
    const Case cases[] = {
        {"ascii, pages",
         {.ascii = true, .pages = true, .text = {}},
         false,
         "#.. #..\n.#. ...\n..# ...\n### ...\n... ...\n#.# ...\n... ...\n.#. ...\n--- ---\n#.. ...\n..# ###\n"
         "\n"
         "...\n...\n...\n...\n...\n...\n...\n...\n---\n...\n...\n"},
        {"half blocks",
         {},
         false,
         "\u2580\u2584  \u2580  \n\u2584\u2584\u2588    \n\u2584 \u2584    \n \u2584     \n\u2580 \u2584 "
         "\u2584\u2584\u2584\n"
         "\n"
         "   \n   \n   \n   \n   \n"},
        {"half blocks, pages, faint",
         {.ascii = false, .pages = true, .text = {}},
         true,
         "\u2580\u2584  \u2580  \n\u2584\u2584\u2588    \n\u2584 \u2584    \n \u2584     \n"
         "\x1b[2m\u2500\u2500\u2500 \u2500\u2500\u2500\x1b[0m\n"
         "\u2580 \u2584 \u2584\u2584\u2584\n"
         "\n"
         "   \n   \n   \n   \n\x1b[2m\u2500\u2500\u2500\x1b[0m\n   \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewText(cells, geometry, c.options, 8, c.dim), c.text) << c.what;
    }
    // Too narrow for one cell: still one to a band. Wide enough for all: one band.
    EXPECT_EQ(PreviewText(cells, geometry, {.ascii = true, .pages = false, .text = {}}, 1, false),
              PreviewText(cells, geometry, {.ascii = true, .pages = false, .text = {}}, 3, false));
    EXPECT_EQ(
        PreviewText(cells, geometry, {.ascii = true, .pages = false, .text = {}}, 11, false).find("\n\n"),
        std::string::npos);
    // An odd height: the last line holds the upper half only.
    std::vector<image::TBitmap> column{CellOf({"#", "#", "#"})};
    EXPECT_EQ(PreviewText(glyphs::CellsOf(column), {1, 3}, {}, 80, false), "\u2588\n\u2580\n");
}

#ifndef _WIN32
// Sets an environment variable for the scope, or unsets it; the old value comes back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A terminal (a pseudo-terminal 123 columns wide) against a file, and what COLUMNS, NO_COLOR and TERM
// change.
// A line of text: each character's cell placed from its pen, ink over paper where cells overlap, the
// picture from the leftmost ink (left of the pen's start too) to the rightmost ink or the pen's end,
// cut into bands of the columns' width.
TEST(PreviewLine, SetsTheCellsFromTheirPens) {
    std::vector<image::TBitmap> bitmaps{
        CellOf({"#..", "#..", "#.."}), // "l": pen at 0, advances 2
        CellOf({"...", ".#.", "..."}), // ".": pen at 1, advances 1
        CellOf({"#.#", ".#.", "#.#"}), // "x": pen at 1, so its first column lies left of the pen
    };
    const glyphs::Cells cells = glyphs::CellsOf(bitmaps);
    const std::vector<glyphs::GlyphPen> pens{{0, 2}, {1, 1}, {1, 3}};
    const PreviewOptions ascii{.ascii = true, .pages = false, .text = {}};
    struct Case {
        const char* what;
        std::vector<std::size_t> line;
        int columns;
        const char* text;
    };
    const Case cases[] = {
        {"one after the other", {0, 1, 0}, 80, "#..#.\n#.##.\n#..#.\n"},
        {"ink left of the start", {2}, 80, "#.#.\n.#..\n#.#.\n"},
        {"overlapping cells", {0, 2}, 80, "##.#.\n#.#..\n##.#.\n"},
        {"ink short of the pen's end", {1, 1}, 80, "..\n##\n..\n"},
        {"cut into bands", {0, 1, 0}, 2, "#.\n#.\n#.\n\n.#\n##\n.#\n\n.\n.\n.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewLine(cells, {3, 3}, pens, c.line, ascii, c.columns, false), c.text) << c.what;
    }
}

TEST(TerminalOf, WidthFromColumnsElseTheTerminalElse80) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_col = 123;
    size.ws_row = 40;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
    std::FILE* terminal = ::fdopen(slave, "w");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    ASSERT_NE(file, nullptr);
    const ScopedEnv noColor("NO_COLOR", nullptr);
    const ScopedEnv term("TERM", "xterm");
    struct Case {
        const char* columns;
        std::FILE* out;
        bool isTerminal;
        int width;
    };
    for (const Case& c :
         {Case{nullptr, terminal, true, 123}, Case{"50", terminal, true, 50},
          Case{"abc", terminal, true, 123}, Case{"0", terminal, true, 123}, Case{nullptr, file, false, 80},
          Case{"200", file, false, 200}, Case{"-3", file, false, 80}, Case{"40x", file, false, 80}}) {
        const ScopedEnv columns("COLUMNS", c.columns);
        const Terminal seen = TerminalOf(c.out);
        EXPECT_EQ(seen.isTerminal, c.isTerminal) << (c.columns ? c.columns : "unset");
        EXPECT_EQ(seen.columns, c.width) << (c.columns ? c.columns : "unset");
        EXPECT_EQ(seen.dim, c.isTerminal);
    }
    {
        const ScopedEnv noColorSet("NO_COLOR", "1");
        EXPECT_FALSE(TerminalOf(terminal).dim);
    }
    {
        const ScopedEnv dumb("TERM", "dumb");
        EXPECT_FALSE(TerminalOf(terminal).dim);
    }
    std::fclose(file);
    std::fclose(terminal);
    ::close(master);
}
#endif

} // namespace
} // namespace cli
