// SPDX-License-Identifier: MIT
// DrawNumbers' work: ten digit cells drawn one after the other, as every change of the drawing state
// redraws them. The cells and the renderer are warm (faces matched and opened, the size set), as on
// every redraw after the first; the face is the start state's, the canvas default "MS Sans Serif".
//
// The sizes: the start size, 30 points, where the digits hang off the cells and the ink they lose is
// counted, and the extremes of the size field, where the glyphs lie far outside the cells. Resized
// alternates two sizes, as typing in the size field does, so every redraw sets a new size on the face.

#include "fonts/text_renderer.h"
#include "glyphs/draw_cells.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

struct Cells {
    image::TBitmap digits[10];
    glyphs::Cells pointers = glyphs::CellsOf(digits);
    glyphs::DrawingState state;
    fonts::TextRenderer renderer;

    void Draw(std::int32_t size, image::TFontStyles style) {
        state.size = size;
        state.style = style;
        glyphs::DrawCells(state, pointers, renderer);
        benchmark::DoNotOptimize(digits[9].ScanLine(0));
        benchmark::ClobberMemory();
    }
};

void BM_DrawNumbers(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    const auto style = static_cast<image::TFontStyles>(state.range(1));
    Cells cells;
    cells.Draw(size, style);
    for (auto _ : state) {
        cells.Draw(size, style);
    }
}

void BM_DrawNumbersResized(benchmark::State& state) {
    Cells cells;
    cells.Draw(16, 0);
    cells.Draw(17, 0);
    std::int32_t size = 16;
    for (auto _ : state) {
        cells.Draw(size, 0);
        size = size == 16 ? 17 : 16;
    }
}

BENCHMARK(BM_DrawNumbers)
    ->ArgNames({"size", "style"})
    ->Args({16, 0})
    ->Args({16, image::fsBold | image::fsItalic | image::fsUnderline})
    ->Args({30, 0})
    ->Args({2'000'000'000, 0})
    ->Args({-2'000'000'000, 0})
    ->Args({2'000'000'000, image::fsBold | image::fsItalic | image::fsUnderline})
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawNumbersResized)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
