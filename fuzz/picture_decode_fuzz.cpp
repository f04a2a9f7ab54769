// SPDX-License-Identifier: MIT
// libFuzzer entry point for the picture reader (PNG, JPEG, GIF, BMP, SVG). Any input must either decode
// or fail with base::Failure; anything else (a crash, a sanitizer report, another exception, a hang, a
// large allocation) is a bug.

#include "base/failure.h"
#include "pictures/decode.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Small enough that hostile headers cannot make a single run allocate or draw much.
constexpr pictures::PictureLimits kFuzzLimits{.maxSide = 2048, .maxPixels = 1 << 20};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pictures::DecodeOptions options;
    options.limits = kFuzzLimits;
    // An SVG's own size may be anything; a small one keeps drawing quick.
    options.svgWidth = 64;
    try {
        const auto frames =
            pictures::DecodePicture(std::span<const std::uint8_t>(data, size), "fuzz", options);
        // Touch the last pixel of each frame so that a frame whose size and storage disagree shows up here.
        for (const pictures::Picture& frame : frames) {
            (void)frame.At(frame.width - 1, frame.height - 1);
        }
    } catch (const base::Failure&) {
        // A clean refusal is a valid outcome.
    }
    return 0;
}
