// SPDX-License-Identifier: MIT
#pragma once

// Windows only: the core keeps text in UTF-8; the system's calls take UTF-16. No <windows.h> here, so
// that including this keeps the system's macros out of the code that uses it.

#include <string>
#include <string_view>
#include <system_error>

namespace base {

// UTF-8 to UTF-16 and back, as base/utf.h converts them (what is not valid becomes U+FFFD), in the
// system's wide strings.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// A Windows error code (GetLastError) as the reason a failure carries: the codes the file calls give for
// a missing, forbidden or full target map to the portable conditions, so the texts read as on Linux
// ("No such file or directory"); any other keeps the system's own message.
std::error_code WindowsError(unsigned long code);
std::error_code LastWindowsError();

} // namespace base
