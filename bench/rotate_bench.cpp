// SPDX-License-Identifier: MIT
// RotateBitmap beside a plain copy of the same bitmap.
//
// Two baselines: an independent copy of the 24-bit bitmap (allocating it, copying every byte and
// releasing it), which is what making any new image of that size costs; and the bare memcpy of the same
// bytes into a buffer that is already in memory. The quarter and half turns should stay within a small
// factor of the first.
//
// Timing is manual and covers only the measured call: each rotation iteration first restores its input
// from the pristine image outside the timed region, then times RotateBitmap alone (its internal copy,
// resizing and pixel moves included). The copy baseline times constructing and destroying the copy.

#include "bench_images.h"
#include "glyphs/rotate.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

using image::TBitmap;

// A 24-bit image whose bytes vary along both axes, built once per size.
const TBitmap& Source(int width, int height) {
    static std::map<std::pair<int, int>, TBitmap> images;
    auto [it, inserted] = images.try_emplace({width, height});
    if (inserted) {
        it->second = bench::PatternBitmap(width, height);
    }
    return it->second;
}

template <class Action>
double TimedSeconds(Action&& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetPixelBytes(benchmark::State& state, int width, int height) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 3);
}

void BM_CopyBitmap(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const TBitmap& source = Source(width, height);
    for (auto _ : state) {
        state.SetIterationTime(TimedSeconds([&] {
            const TBitmap copy(source);
            benchmark::DoNotOptimize(copy.ScanLine(0));
            benchmark::ClobberMemory();
        }));
    }
    SetPixelBytes(state, width, height);
}

// The bare byte copy: the same pixel bytes copied into a buffer that is already allocated and touched,
// so no page is faulted in. This is the floor of any operation that moves every byte once.
void BM_CopyBytes(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const TBitmap& source = Source(width, height);
    const std::size_t bytes = static_cast<std::size_t>(source.Stride()) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> target(bytes, 1);
    for (auto _ : state) {
        state.SetIterationTime(TimedSeconds([&] {
            std::memcpy(target.data(), source.ScanLine(0), bytes);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }));
    }
    SetPixelBytes(state, width, height);
}

void BM_RotateBitmap(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto angle = static_cast<double>(state.range(2));
    const TBitmap& source = Source(width, height);
    TBitmap work;
    for (auto _ : state) {
        work = source; // untimed: every iteration turns the same input
        state.SetIterationTime(TimedSeconds([&] {
            glyphs::RotateBitmap(work, image::kWhite, angle);
            benchmark::DoNotOptimize(work.ScanLine(0));
            benchmark::ClobberMemory();
        }));
    }
    SetPixelBytes(state, width, height);
}

// The digit cell the export turns, and a large image where memory traffic dominates.
constexpr std::pair<int, int> kSizes[] = {{18, 32}, {4096, 4096}};

void SizeArgs(benchmark::internal::Benchmark* b) {
    for (const auto& [w, h] : kSizes) {
        b->Args({w, h});
    }
}

BENCHMARK(BM_CopyBitmap)
    ->ArgNames({"w", "h"})
    ->Apply(SizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyBytes)
    ->ArgNames({"w", "h"})
    ->Apply(SizeArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RotateBitmap)
    ->ArgNames({"w", "h", "angle"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const auto& [w, h] : kSizes) {
            for (const int angle : {90, 270, 180, 45}) {
                b->Args({w, h, angle});
            }
        }
    })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
