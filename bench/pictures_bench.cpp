// SPDX-License-Identifier: MIT
// The picture steps: the whole chain from a decoded picture to a one-bit bitmap for a small display,
// from an icon-sized picture and from a 4K one, and each step by itself on the 4K picture. Scaling is
// the step that reads every source pixel; after it the picture is display-sized and the rest is cheap.

#include "pictures/steps.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace {

using pictures::Picture;

// An RGBA picture whose channels and alpha vary along both axes, built once per size.
const Picture& Source(int width, int height) {
    static std::map<std::pair<int, int>, Picture> pictures;
    auto [it, inserted] = pictures.try_emplace({width, height});
    if (inserted) {
        Picture& picture = it->second;
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.At(x, y) = {static_cast<std::uint8_t>(x * 7 + y),
                                    static_cast<std::uint8_t>(x + y * 5), static_cast<std::uint8_t>(x * y),
                                    static_cast<std::uint8_t>(255 - (x ^ y))};
            }
        }
    }
    return it->second;
}

// Compose, fit into 128 × 64, grey, Floyd–Steinberg: what `image --size 128x64 --dither floyd-steinberg`
// does after decoding.
void BM_Chain(benchmark::State& state) {
    const Picture& picture = Source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const image::TBitmap composed = pictures::ComposeOver(picture, pictures::Background::White);
        const image::TBitmap scaled = pictures::Scale(composed, 128, 64, pictures::ScaleMode::Fit,
                                                      pictures::Align::Centre, image::kWhite);
        const image::TBitmap oneBit =
            pictures::Dither(pictures::Grey(scaled), pictures::DitherMethod::FloydSteinberg);
        benchmark::DoNotOptimize(oneBit.ScanLine(0));
    }
}
BENCHMARK(BM_Chain)
    ->ArgNames({"w", "h"})
    ->Args({512, 512})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// Each step on the 4K picture at full size (scaling brings it to 128 × 64).
const image::TBitmap& Composed4K() {
    static const image::TBitmap composed =
        pictures::ComposeOver(Source(3840, 2160), pictures::Background::White);
    return composed;
}
const pictures::GreyLevels& Grey4K() {
    static const pictures::GreyLevels grey = pictures::Grey(Composed4K());
    return grey;
}

void BM_ComposeOver4K(benchmark::State& state) {
    const Picture& picture = Source(3840, 2160);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictures::ComposeOver(picture, pictures::Background::White).ScanLine(0));
    }
}
BENCHMARK(BM_ComposeOver4K)->Unit(benchmark::kMillisecond);

void BM_Scale4K(benchmark::State& state) {
    const auto mode = static_cast<pictures::ScaleMode>(state.range(0));
    const image::TBitmap& composed = Composed4K();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pictures::Scale(composed, 128, 64, mode, pictures::Align::Centre, image::kWhite).ScanLine(0));
    }
}
BENCHMARK(BM_Scale4K)
    ->ArgName("mode")
    ->Arg(static_cast<int>(pictures::ScaleMode::Fit))
    ->Arg(static_cast<int>(pictures::ScaleMode::Stretch))
    ->Unit(benchmark::kMillisecond);

void BM_Grey4K(benchmark::State& state) {
    const image::TBitmap& composed = Composed4K();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictures::Grey(composed).values.data());
    }
}
BENCHMARK(BM_Grey4K)->Unit(benchmark::kMillisecond);

void BM_Threshold4K(benchmark::State& state) {
    const pictures::GreyLevels& grey = Grey4K();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictures::Threshold(grey, pictures::OtsuThreshold(grey)).ScanLine(0));
    }
}
BENCHMARK(BM_Threshold4K)->Unit(benchmark::kMillisecond);

void BM_Dither4K(benchmark::State& state) {
    const auto method = static_cast<pictures::DitherMethod>(state.range(0));
    const pictures::GreyLevels& grey = Grey4K();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pictures::Dither(grey, method).ScanLine(0));
    }
}
BENCHMARK(BM_Dither4K)->ArgName("method")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
