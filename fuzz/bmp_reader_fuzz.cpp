// SPDX-License-Identifier: MIT
// libFuzzer entry point for the BMP reader. Any input must either decode or fail with base::Failure;
// anything else (a crash, a sanitizer report, another exception, a hang) is a bug.

#include "base/failure.h"
#include "image/bmp_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Small enough that hostile headers cannot make a single run allocate much.
constexpr image::BmpLimits kFuzzLimits{.maxSide = 4096, .maxPixelBytes = 4 << 20};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const image::TBitmap bitmap =
            image::DecodeBmp(std::span<const std::uint8_t>(data, size), kFuzzLimits);
        // Touch a pixel so that a bitmap whose size and storage disagree shows up here.
        if (!bitmap.Empty()) {
            (void)bitmap.Pixel(bitmap.Width() - 1, bitmap.Height() - 1);
        }
    } catch (const base::Failure&) {
        // A clean refusal is a valid outcome.
    }
    return 0;
}
