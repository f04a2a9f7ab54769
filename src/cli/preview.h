#pragma once

#include "cli/options.h"
#include "glyphs/drawing_state.h"

#include <cstdio>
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

} // namespace cli
