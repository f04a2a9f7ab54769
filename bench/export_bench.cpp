// SPDX-License-Identifier: MIT
// The export command's work: ten drawn digit cells (DejaVu Sans, size 16) written as ten files into a
// temporary directory, replacing the files of the previous run as a repeated export does. Strips is the
// page-strip form; Plain the plain form, whose cells are one-bit after the first run, as in the program.

#include "fonts/text_renderer.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

struct Cells {
    image::TBitmap digits[10];
    glyphs::Cells pointers = glyphs::CellsOf(digits);
    fonts::TextRenderer renderer;
    std::string dir;

    Cells() {
        glyphs::DrawingState state;
        state.face = "DejaVu Sans";
        glyphs::DrawCells(state, pointers, renderer);
        char pattern[] = "/tmp/digitstrip-export-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            dir = pattern;
        }
    }
    ~Cells() {
        if (!dir.empty()) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }
    Cells(const Cells&) = delete;
    Cells& operator=(const Cells&) = delete;
};

std::string Face() {
    return "DejaVu Sans";
}

void BM_ExportStrips(benchmark::State& state) {
    Cells cells;
    if (cells.dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        glyphs::ExportStrips(cells.pointers, cells.dir, Face);
    }
}

void BM_ExportPlain(benchmark::State& state) {
    Cells cells;
    if (cells.dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    for (auto _ : state) {
        glyphs::ExportPlain(cells.pointers, cells.dir, Face);
    }
}

BENCHMARK(BM_ExportStrips)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportPlain)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
