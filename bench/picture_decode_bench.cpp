// SPDX-License-Identifier: MIT
// pictures::DecodePicture on a 512 × 512 RGBA PNG and a 3840 × 2160 JPEG (bench/make_bench_pictures.py
// makes them at build time), decoded from memory: the file is read once, outside the timing.
//
//   build/bench/bench/picture_decode_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include "base/file_io.h"
#include "pictures/decode.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Decode(benchmark::State& state, const char* name) {
    const std::string path = std::string(DIGITSTRIP_BENCH_PICTURES) + "/" + name;
    const std::vector<std::uint8_t> bytes = base::ReadWholeFile(path);
    std::int64_t pixels = 0;
    for (auto _ : state) {
        const std::vector<pictures::Picture> frames = pictures::DecodePicture(bytes, path);
        pixels = std::int64_t{frames[0].width} * frames[0].height;
        benchmark::DoNotOptimize(frames.data());
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}

void DecodePng512(benchmark::State& state) {
    Decode(state, "icon-512.png");
}
void DecodeJpeg3840x2160(benchmark::State& state) {
    Decode(state, "splash-3840x2160.jpg");
}

BENCHMARK(DecodePng512)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg3840x2160)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
