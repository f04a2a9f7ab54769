// SPDX-License-Identifier: MIT
#pragma once

#include "cli/options.h"
#include "glyphs/drawing_state.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

namespace cli {

// Where preview's text goes: whether it is a terminal, and how many columns it has.
struct Terminal {
    bool isTerminal = false;
    int columns = 80;
    bool dim = false; // whether it shows ESC [2m as faint text: a terminal, NO_COLOR unset, TERM not "dumb"
};

// What out is: COLUMNS when that is a positive whole number, else the terminal's own width when out is
// a terminal, else 80 columns.
Terminal TerminalOf(std::FILE* out);

// The cells drawn as text, side by side, as many to a band as fit in columns with one space between
// them (at least one), a blank line between bands. Half blocks (U+2580, U+2584, U+2588 and a space)
// show two pixel rows to a line; with ascii, "#" is ink and "." paper, one row to a line. With pages, a
// line of "─" ("-" with ascii) under each cell's columns stands between its pages, faint when dim.
std::string PreviewText(const glyphs::Cells& cells, const glyphs::CellGeometry& geometry,
                        const PreviewOptions& options, int columns, bool dim);

// A line of text set from the cells as a firmware font sets it: line holds the cell of each character
// in turn; the pen starts at 0, character n's cell stands with its left edge at the pen less
// pens[n].column, and the pen moves on by pens[n].advance; where cells overlap, ink wins. Shown as
// PreviewText shows one cell, from the leftmost ink (or the pen's start) to the rightmost ink (or the
// pen's end), cut into bands of the columns' width. Throws base::Failure for a line over 65536 pixels
// wide.
std::string PreviewLine(const glyphs::Cells& cells, const glyphs::CellGeometry& geometry,
                        std::span<const glyphs::GlyphPen> pens, std::span<const std::size_t> line,
                        const PreviewOptions& options, int columns, bool dim);

} // namespace cli
