// SPDX-License-Identifier: MIT
#pragma once

// 128-bit integer arithmetic for the renderer: sizes reach 2^31 points, so pixel coordinates, their
// products with font units and their fixed-point fractions need more than 64 bits. Internal to src/fonts.

#include <cstdint>
#include <limits>

namespace fonts::detail {

__extension__ typedef __int128 Wide;

// Quotients for a positive divisor, rounded toward −∞, toward +∞, and to the nearest (halves away from 0).
constexpr Wide FloorDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
constexpr Wide CeilDiv(Wide a, Wide b) {
    const Wide q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}
constexpr Wide RoundDiv(Wide a, Wide b) {
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

constexpr std::int64_t Saturate64(Wide v) {
    constexpr Wide kMin = std::numeric_limits<std::int64_t>::min();
    constexpr Wide kMax = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v < kMin ? kMin : (v > kMax ? kMax : v));
}

// A lost-ink count above this lies beyond the 64-bit range for sure: the limit itself for an exact count;
// an estimate, good to about a per cent, must pass it by an eighth.
constexpr Wide BeyondLimit(bool estimated) {
    constexpr Wide kMax = std::numeric_limits<std::uint64_t>::max();
    return estimated ? kMax + kMax / 8 : kMax;
}

constexpr Wide Clamp(Wide v, Wide low, Wide high) {
    return v < low ? low : (v > high ? high : v);
}

} // namespace fonts::detail
