// SPDX-License-Identifier: MIT
#pragma once

// The character of digit n (0-9), for the tests that go through the ten digits by number: file names and
// warnings take characters, so that '8' and 8 cannot mean different things.

namespace test_support {

constexpr char32_t Digit(int n) {
    return static_cast<char32_t>(U'0' + n);
}

} // namespace test_support
