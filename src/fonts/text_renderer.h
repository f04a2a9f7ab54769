// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/font_file_faces.h"
#include "image/bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

namespace detail {
class GlyphRenderer;
}

// Pixel height for a size in points: −(points × dpi ÷ 72), the quotient rounded half away from zero.
// 64-bit: sizes reach ±2^31. (16 → −21 at 96 dpi; 20 → −27; 24 → −32; 16 at 120 dpi → −27.)
// Results beyond the 64-bit range saturate.
std::int64_t HeightForSize(std::int64_t points, int dpi);

// A face name counts up to its first NUL and for at most this many characters.
inline constexpr int kMaxFaceNameChars = 31;

// The part of a face name that counts: up to the first NUL, at most kMaxFaceNameChars characters. A
// character is a UTF-8 sequence; a byte that does not start a valid one counts as one character and
// becomes U+FFFD, so the result is always valid UTF-8.
std::string TrimFaceName(std::string_view name);

// The ink of one character drawn that fell outside the canvas, in pixels. Each lost pixel counts once: on
// the left or right side when it lies beside the canvas (in any row), else on the top or bottom side (above
// or below it, within its columns). estimated: the glyph was too large to count pixel by pixel; the
// counts are then scaled from a coarser raster of the same outline. A count beyond the 64-bit range
// saturates at its limit and marks its side in beyond: the true count is larger than the limit (for an
// estimate, so much larger that its error cannot bring it below).
struct LostInk {
    static constexpr std::uint8_t kLeft = 1;
    static constexpr std::uint8_t kTop = 2;
    static constexpr std::uint8_t kRight = 4;
    static constexpr std::uint8_t kBottom = 8;

    std::uint64_t left = 0;
    std::uint64_t top = 0;
    std::uint64_t right = 0;
    std::uint64_t bottom = 0;
    bool estimated = false;
    std::uint8_t beyond = 0;     // the sides (kLeft, …) whose count saturated
    std::uint64_t Total() const; // saturating sum
    // Whether the true total lies beyond Total(): a side saturated, or the sides add up beyond the
    // 64-bit range (an estimate by more than its error).
    bool TotalBeyond() const;
    bool operator==(const LostInk&) const = default;
};

// Where a character's ink lies when DrawCharacter draws it with the character cell's top-left corner at
// (0, 0) of a canvas large enough for all of it: the box of its ink pixels, glyph and underline
// (columns left … right − 1, rows top … bottom − 1; empty when it has no ink), the baseline's row (the
// first row below it) and its advance, in pixels. Drawn at (x, y), the ink lies at the box moved by
// (x, y).
struct GlyphBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    std::int64_t baseline = 0;
    std::int64_t advance = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    bool operator==(const GlyphBox&) const = default;
};

// Draws single characters into canvases with FreeType, the face chosen through fontconfig (on Windows,
// through GDI: see the end).
//
// The font is the canvas's: Name is a face name, Size a size in points, turned into a height by
// HeightForSize at Dpi(). A negative height asks for an em of that many pixels; a positive one for a
// character cell (ascent + descent, internal leading included) of that many pixels; 0 for the default
// height, that of kDefaultPoints points. Ascent and descent are the face's Windows metrics (OS/2
// usWinAscent and usWinDescent), else its horizontal header's, else its bounding box's.
//
// Faces are matched by family, weight (700 for fsBold, else 400) and slant; a name that no face has
// gets fontconfig's closest face, and fontconfig's embolden and matrix answers give faces without a
// bold or italic style synthetic ones (FreeType's emboldening by em ÷ 24, a shear). A face that
// FreeType cannot open draws nothing; a glyph the face has but FreeType cannot load (a font file cut
// short or damaged) throws base::Failure "Not a whole font file: PATH (the glyph of U+0031 cannot be
// loaded)".
//
// A family with fixed bitmap sizes only (PCF, BDF, bitmap-only sfnt) is drawn from its own strikes,
// pixel for pixel: the strike whose pixel height (its nominal size, PIXEL_SIZE in X fonts) lies nearest
// |HeightForSize| (the smaller of two as near), never scaled, never replaced by an outline face (its
// bold and italic files are matched like any others'; a style the family has no strikes of is made up
// from the strikes matched: bold overstruck one pixel to the right, italic sheared by FreeType's
// synthetic slant). Its cell is the strike's ascent and
// descent, the underline the font's UNDERLINE_POSITION and UNDERLINE_THICKNESS (else one pixel, one row
// below the baseline), and its lost ink is always counted exactly. Any other name that no face has gets
// fontconfig's closest outline face.
//
// Glyphs are drawn one bit per pixel from their outlines (never embedded bitmaps). Up to an em of
// kMaxHintedEm pixels the outline is the face's native hinting at that em (TrueType bytecode with the
// classic interpreter; no auto-hinter, so a face without hints draws unhinted). Above it FreeType
// cannot hint, and the glyph is the unhinted outline scaled exactly in 128-bit fixed point, good to
// 1/64 pixel like FreeType's own coordinates; ems beyond kMaxEm are drawn at kMaxEm. Either way the
// outline is cut down to the part near the canvas before it is rasterized, so no size needs more than
// a one-bit copy of the canvas; at the sizes the size field can reach, the ink of ordinary digits lies
// far outside an 18 × 32 canvas, which then stays as it was. Underlines use the face's underline
// position (the top of the stroke) and thickness, at least one pixel, across the glyph's advance.
// Counting the ink the canvas loses rasterizes the glyph once more, whole up to about a million
// pixels and beyond that at a coarser scale, a tile at a time, in at most a quarter megabyte.
//
// Faces, fontconfig's answers and the current size of each face are cached; DropCachedFaces forgets
// them. Not thread-safe: use one renderer per thread.
//
// On Windows the same FreeType, built from the same source with the same options, draws every face whose
// font bytes it has, so that the pixels are those of Linux: the faces of the run's font files (UseOnly),
// and a face asked for by name, which GDI finds (its match for the name, weight and slant) and gives the
// bytes of (GetFontData; in a collection, the face's own index). A style that face lacks is made up as
// fontconfig's standard rules make it up on Linux: bold when the face's weight is medium or lighter
// (FreeType's emboldening), italic when it is upright (a shear of 0.2). A face GDI cannot give the bytes
// of (a raster or vector font, a Type 1 font) is drawn by GDI (glyph_renderer_gdi.cpp): the font created
// with non-antialiased quality, the height meaning what it means here, each glyph drawn into a one-bit
// DIB section around its ink, copied into the canvas within its bounds and the rest counted per side,
// always exactly; heights held to 4096 pixels (GDI renders a glyph whole), the underline the face's
// (otmsUnderscorePosition and otmsUnderscoreSize), GDI's synthetic bold and italic. Engine::System draws
// every face with GDI. DrawnBy tells which draws a font.
class TextRenderer {
public:
    // Which renderer draws: FreeType wherever it can be given the face's bytes, so that every system
    // draws the same pixels (the default), or the system's own (GDI on Windows; on Linux that is
    // FreeType too).
    enum class Engine { FreeType, System };

    static constexpr int kDefaultDpi = 96;
    static constexpr int kMaxDpi = 9600;
    static constexpr std::int32_t kDefaultPoints = 8;
    // FreeType refuses larger ems (its ppem is 16 bits wide).
    static constexpr std::int64_t kMaxHintedEm = 0xFFFF;
    // Keeps the fixed-point arithmetic of the unhinted path within 128 bits. Size 2^31 at kMaxDpi
    // asks for an em below 2^39 pixels; only a face whose cell is far smaller than its em goes beyond.
    static constexpr std::int64_t kMaxEm = std::int64_t{1} << 40;

    // dpi below 1 is taken as kDefaultDpi, dpi above kMaxDpi as kMaxDpi.
    explicit TextRenderer(int dpi = kDefaultDpi, Engine engine = Engine::FreeType);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    int Dpi() const;
    // Clamped as the constructor's; the faces stay cached.
    void SetDpi(int dpi);

    // Draws ch with canvas.Font() (Name: face name; Size: points; Style: fsBold/fsItalic/fsUnderline;
    // Color) so that the top-left corner of the character cell lies at (x, y) of the canvas's bitmap;
    // everything outside the bitmap is clipped. Hinted one-bit glyphs: only ink pixels are written.
    // Returns the ink of the glyph and its underline that the clipping lost: the pixels that a canvas
    // large enough for the whole glyph would show outside this one. Exact up to a budget of pixels in
    // the glyph's box (about a million), estimated beyond it; nothing when nothing is drawn (an empty
    // bitmap, no face, a glyph that cannot be loaded). A character the face has no glyph for draws
    // nothing, not the face's missing-glyph box, and Measure gives it an empty box and no advance.
    LostInk DrawCharacter(image::TCanvas& canvas, int x, int y, char32_t ch);

    // Where DrawCharacter would put ch's ink with canvas font font. Exact while the glyph's box holds no
    // more than about a million pixels (it is rasterized as DrawCharacter rasterizes it); beyond that the
    // box of its outline, rounded outward and grown by the pixel a dropout can add. With
    // InkExtent::Bound the ink is not rasterized: the box is that outer bound for any glyph (a renderer
    // may give the exact box), for a caller that only needs to know where the ink cannot be; the
    // baseline and the advance are the same.
    enum class InkExtent { Exact, Bound };
    GlyphBox Measure(const image::TFont& font, char32_t ch, InkExtent extent = InkExtent::Exact);

    // Whether the face DrawCharacter draws font with has a glyph of its own for ch (not the missing-glyph
    // box).
    bool HasGlyph(const image::TFont& font, char32_t ch);

    // Draws from these faces alone from now on, without asking the system's font configuration: a
    // family or style they have no face for draws nothing. For a run whose faces all come from its font
    // files, as FontFileFaces::Find has found, when DrawsFromFontFiles.
    void UseOnly(FontFileFaces faces);
    // Whether UseOnly's faces are drawn: FreeType's are; GDI (Engine::System on Windows) finds faces by
    // name alone, those of the run's font files once they are registered.
    bool DrawsFromFontFiles() const;

    // "GDI" when GDI draws font (Windows: a face whose bytes GDI does not give, or Engine::System), ""
    // when FreeType does, as everywhere else.
    std::string DrawnBy(const image::TFont& font);

    // Forget cached faces and patterns (after fonts were registered or removed).
    void DropCachedFaces();

    // The notice of the face DrawCharacter draws font with: its copyright and licence as the face states
    // them (NoticeFromNames of its naming table, NoticeFromProperties for a bitmap face); "" when it
    // states none, or when nothing would be drawn.
    std::string Notice(const image::TFont& font);

    // What of font's bold and italic the face drawn makes up rather than has, as a file's header says it
    // (MadeUpStyleText): "drawn from the regular strike"; "" when the face has the style it draws.
    std::string StyleOrigin(const image::TFont& font);

    // The font file DrawCharacter would draw font with ("" when fontconfig offers no scalable face). On
    // Windows, for a face found by name, where GDI does not tell the file, the name of the face GDI
    // draws with.
    std::string MatchedFile(const image::TFont& font);

    // The family font.Name names, as the face list names it ("DejaVu Sans" for "dejavusans"), when the face
    // drawn for font (its name, bold and italic) has that family: what LookUpFace would find, answered
    // by the match the drawing makes anyway. Nothing when another face stands in for the name, and
    // wherever this renderer cannot tell (GDI's match on Windows): LookUpFace then answers.
    std::optional<std::string> FamilyDrawn(const image::TFont& font);

    // The pixel heights of the strikes of the face font is drawn with, ascending; empty for a scalable face.
    std::vector<std::int64_t> BitmapSizes(const image::TFont& font);

    // What the renderer of this build does beyond the contract that both keep.
    enum class Feature {
        // draws the bitmap-only faces (BDF, PCF) the system lists from their strikes; GDI lists none of
        // them (on Windows such faces come from font files alone, which FreeType draws)
        BitmapStrikes,
        // two renderers drawing the run's font files (UseOnly) may draw at once in two threads, each alike
        DrawsBesideAnother,
    };
    static bool Supports(Feature feature);

private:
    // The renderer that draws font (text_renderer_posix.cpp, text_renderer_windows.cpp).
    detail::GlyphRenderer& For(const image::TFont& font);

    // The pixel height font size points draws at: HeightForSize at Dpi(), that of kDefaultPoints (at
    // least one pixel of em) for a size that comes to no pixels.
    std::int64_t HeightFor(std::int32_t points) const;

    struct Impl;
    int m_dpi = kDefaultDpi;
    std::unique_ptr<Impl> m_impl;
};

// How a style made up is told: made, the styles (fsBold, fsItalic) made up; from, the style of the face
// they are drawn from; asked, the styles drawn; what, "face" or "strike". "" when nothing is made up;
// "drawn from the regular strike" when all asked is made up; "italic drawn from the bold face" when part.
std::string MadeUpStyleText(image::TFontStyles made, image::TFontStyles from, image::TFontStyles asked,
                            const std::string& what);

// The pixel height that chooses a bitmap face's strike at a size in points: |HeightForSize|, that of the
// default size (kDefaultPoints) for a size that comes to no pixels, and at least one pixel.
std::int64_t StrikePixelsForSize(std::int64_t points, int dpi);

} // namespace fonts
