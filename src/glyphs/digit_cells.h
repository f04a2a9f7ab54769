#pragma once

#include "fonts/text_renderer.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphs {

// The cb1Click table: the style set of the ticked boxes (cb1 bold, cb2 italic, cb3 underline), by the
// eight-row table tested in order.
image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline);

// How messages name a character: "digit 8", "character ":" (U+003A)", one that does not print by its
// code point alone ("character U+000A").
std::string CharacterDescription(char32_t character);
// A character's code point, "U+003A"; and the character with it, "":" (U+003A)", or the code point alone
// for one that does not print.
std::string CodePointText(char32_t character);
std::string CharacterWithCodePoint(char32_t character);

// Whether a character prints as itself wherever text is shown: not one of Unicode's controls (Cc: C0,
// DEL, C1), format characters (Cf: the bidirectional embeddings, overrides and isolates, zero-width
// spaces, joiners and marks, U+061C, U+FEFF, soft hyphen …) or line and paragraph separators (U+2028,
// U+2029), and a code point UTF-8 can hold. Such characters could end a line, hide text or make text
// read in another order than it is stored, in a generated file or on a terminal.
bool IsPrintable(char32_t character);
// Text with every character that does not print written as its code point ("U+202E"), and a byte that
// starts no valid UTF-8 sequence as the replacement character U+FFFD; printable text stays as it is.
// The one rule for what the program writes of names and characters it was given: the generated files'
// comments and the face list.
std::string PrintableText(std::string_view utf8);

// One step of an 8-bit offset, wrapping within −128 … 127.
std::int8_t StepOffset(std::int8_t value, int step);

// What drawing one cell lost: the glyph's ink that fell outside the cell, whether the cell stayed
// blank (no ink in it at all), and whether the face has no glyph for the character (so it drew nothing).
struct TCellReport {
    fonts::TLostInk lost;
    bool blank = false;
    bool missing = false;
};

// DrawNumbers: each cell drawn afresh, in order, with the state's character of the same index. For
// each cell: brush white, fill the clip rectangle, width then height of the state's cell, the face
// name (an empty one leaves the face; only its first 31 characters count), size, style, then the
// character with its cell's top-left at the offset (widened with sign), at the state's dpi. Gives
// each cell's report. cells holds one bitmap per character.
std::vector<TCellReport> DrawCells(const TDrawingState& state, const TCells& cells,
                                   fonts::TextRenderer& renderer);
// The same with each cell's own offset: character n's cell top-left at origins[n] (any int, not
// wrapped), in place of the state's offset. origins holds one point per character.
std::vector<TCellReport> DrawCells(const TDrawingState& state, const TCells& cells,
                                   fonts::TextRenderer& renderer, std::span<const image::TPoint> origins);

// The warning a cell's report calls for, or "" when nothing was lost, such as
//   digit 8: 14 pixels fall outside the cell (right 9, bottom 5)
//   digit 1: the cell is blank; about 5200000 pixels fall outside it (left 5200000)
//   digit 7: the cell is blank
//   digit 7: the face has no glyph for it
// The same for any character: a digit as above, any other character by itself and its code point,
//   character ":" (U+003A): the cell is blank
// (a control character by its code point alone). A space character (U+0020, U+00A0, U+3000 and the
// other Unicode space separators) is meant to be blank: only ink it lost is worth a warning. A character
// without a glyph is said to be one, whatever it is, and not also blank.
std::string LostInkWarning(char32_t character, const TCellReport& report);

// Whether the character is one of Unicode's space separators.
bool IsSpaceCharacter(char32_t character);

} // namespace glyphs
