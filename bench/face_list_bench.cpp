// SPDX-License-Identifier: MIT
// Building the font picker's list, as every new picker does: fontconfig's fonts listed, their family
// names folded, sorted and merged.
//
// Machine: the families this machine offers. WellStocked: the same with a folder of generated fonts
// added for the run, one family each, standing for a desktop with many fonts installed (the folder is
// made by the build with tests/fonts/make_test_font.py --copies).

#include "fonts/face_list.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fontconfig/fontconfig.h>

namespace {

void BM_ListFacesMachine(benchmark::State& state) {
    FcInit();
    std::size_t families = 0;
    for (auto _ : state) {
        const auto faces = fonts::ListFaces();
        families = faces.size();
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["families"] = static_cast<double>(families);
}
BENCHMARK(BM_ListFacesMachine)->Unit(benchmark::kMillisecond);

void BM_ListFacesWellStocked(benchmark::State& state) {
#ifdef DIGITSTRIP_BENCH_FONT_DIR
    const char* directory = DIGITSTRIP_BENCH_FONT_DIR;
    static const bool added =
        std::filesystem::is_directory(directory) &&
        FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(directory)) != FcFalse;
    if (!added) {
        state.SkipWithError("the generated fonts could not be added");
        return;
    }
    std::size_t families = 0;
    for (auto _ : state) {
        const auto faces = fonts::ListFaces();
        families = faces.size();
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["families"] = static_cast<double>(families);
#else
    state.SkipWithError("built without the generated fonts (the tests are off)");
#endif
}
BENCHMARK(BM_ListFacesWellStocked)->Unit(benchmark::kMillisecond);

} // namespace
