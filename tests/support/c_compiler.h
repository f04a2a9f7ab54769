// SPDX-License-Identifier: MIT
#pragma once

namespace test_support {

// The checks that compile generated files need a C compiler where the tests run; the Windows build's
// tests run where there is none (DIGITSTRIP_CC is empty there).
inline constexpr bool kHasCCompiler = sizeof(DIGITSTRIP_CC) > 1;

} // namespace test_support
