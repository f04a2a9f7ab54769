// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/text_renderer.h"
#include "glyphs/drawing_state.h"
#include "image/types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace glyphs {

// Placing a set of characters without the offset's nudging.

// The font DrawCells gives each cell's canvas in state (face, size and style), for measuring.
image::TFont FontOf(const DrawingState& state);

// Where each character's cell top-left goes (one point per character of the state, in its order) so
// that the set stands centred in its cells at the state's size: every character on one common
// baseline, each centred across the cell by its advance, and the set's ink taken together centred down
// the cell. An odd pixel left over goes below and to the right; a character wider than its cell
// overflows on both sides alike, an odd pixel more on the left (the room, negative, is halved
// downward). A set without ink stands at the top.
std::vector<image::TPoint> CentredOrigins(const DrawingState& state, fonts::TextRenderer& renderer);

// The largest whole size in points at which the centred set loses no pixel of any character (by the
// lost-ink count of the drawing). Sizes are tried up to the one whose em is four times the cell's
// larger side, rounded up, which is the answer for a set that loses nothing even there (a set of
// spaces); 1 when every size loses ink. Every size up to there is tried: hinting makes the loss
// uneven in the size, so a size can keep what a smaller one loses. A bitmap face is tried only at the
// sizes that come to the pixel height of one of its strikes; when none keeps everything, the answer is
// the smallest of them (1 when no whole size reaches a strike).
std::int32_t FittingSize(const DrawingState& state, fonts::TextRenderer& renderer);

// The row of the cells, in their own coordinates, that the characters stand on: the first row below
// the baseline, drawn at the state's offset or, when given, at the origins (one per character, all on
// one baseline as CentredOrigins puts them). It may lie outside the cells.
std::int64_t BaselineRow(const DrawingState& state, fonts::TextRenderer& renderer,
                         std::span<const image::TPoint> origins = {});

// Each character's pen as the set was drawn, at the state's offset or, when given, at the origins (one
// per character), with the face's own advance at the state's size, in whole pixels as the rasterizer
// rounds it (0 for a character the face has no glyph for), for setting proportional text.
std::vector<GlyphPen> GlyphPens(const DrawingState& state, fonts::TextRenderer& renderer,
                                std::span<const image::TPoint> origins = {});

// The pens of a set that advances by its cells: each at its cell's left edge, moving on by its width.
std::vector<GlyphPen> CellPens(const DrawingState& state);

} // namespace glyphs
