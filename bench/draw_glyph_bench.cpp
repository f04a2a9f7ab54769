// SPDX-License-Identifier: MIT
// One glyph drawn warm, the unit of every export: the face matched and opened and the size set, as for
// every character after the first. The command line draws each character of --chars once (more often
// under --fit, once per size it tries), so a set of 95 characters costs 95 of these.
//
// DrawGlyph is DrawCharacter into a cell of the window's size at the start size, and into a 32 × 64 cell at
// 32 points, for a digit, a wide letter (which hangs off the 32 × 64 cell, so its lost ink is counted)
// and one with a descender. The cell is not cleared between draws: DrawCharacter's work does not depend on
// what the cell holds, and clearing it is the cell's work, not the glyph's. MeasureGlyph is the glyph
// box that --center and --fit ask for before drawing; DrawCentredAscii the 95 printable ASCII
// characters centred in 32 × 64 cells at 32 points, cells cleared, boxes and drawings (its items per
// second are characters).

#include "fonts/text_renderer.h"
#include "glyphs/draw_cells.h"
#include "glyphs/placement.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr const char* kFace = "DejaVu Sans";

void BM_DrawGlyph(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const auto size = static_cast<std::int32_t>(state.range(2));
    const auto ch = static_cast<char32_t>(state.range(3));
    fonts::TextRenderer renderer;
    image::TBitmap cell;
    cell.SetSize(width, height);
    image::TCanvas& canvas = cell.Canvas();
    canvas.Font().Name = kFace;
    canvas.Font().Size = size;
    renderer.DrawCharacter(canvas, 0, 0, ch);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.DrawCharacter(canvas, 0, 0, ch));
        benchmark::ClobberMemory();
    }
}

void BM_MeasureGlyph(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto ch = static_cast<char32_t>(state.range(1));
    fonts::TextRenderer renderer;
    image::TFont font;
    font.Name = kFace;
    font.Size = size;
    renderer.Measure(font, ch);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.Measure(font, ch));
    }
}

void BM_DrawCentredAscii(benchmark::State& state) {
    glyphs::DrawingState drawing;
    drawing.face = kFace;
    drawing.size = 32;
    drawing.cell = {32, 64};
    drawing.characters.clear();
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        drawing.characters += c;
    }
    fonts::TextRenderer renderer;
    std::vector<image::TBitmap> cells(drawing.characters.size());
    const glyphs::Cells pointers = glyphs::CellsOf(cells);
    glyphs::DrawCells(drawing, pointers, renderer, glyphs::CentredOrigins(drawing, renderer));
    for (auto _ : state) {
        glyphs::DrawCells(drawing, pointers, renderer, glyphs::CentredOrigins(drawing, renderer));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawing.characters.size()));
}

BENCHMARK(BM_DrawGlyph)
    ->ArgNames({"w", "h", "size", "char"})
    ->Args({18, 32, 16, '8'})
    ->Args({18, 32, 16, 'W'})
    ->Args({32, 64, 32, '8'})
    ->Args({32, 64, 32, 'W'})
    ->Args({32, 64, 32, 'g'})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeasureGlyph)
    ->ArgNames({"size", "char"})
    ->Args({16, '8'})
    ->Args({32, 'W'})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCentredAscii)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
