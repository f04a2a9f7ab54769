// SPDX-License-Identifier: MIT
#include "base/windows_text.h"

#include "base/utf.h"

#include <windows.h>

namespace base {

// wchar_t is one UTF-16 unit on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring WideFromUtf8(std::string_view text) {
    const std::u16string units = Utf16FromUtf8(text);
    // Copies unit by unit without converting, which the size check above allows.
    return std::wstring(units.begin(), units.end());
}

std::string Utf8FromWide(std::wstring_view text) {
    // The temporary string lives until the call returns, so the view made of it stays valid
    // throughout.
    return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::error_code WindowsError(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    // A file held open or locked by another program is reported as permission denied too, not only
    // one whose access rights forbid it.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::invalid_argument);
    default:
        // The number is kept as it is in the system's category, so the message still tells which
        // error it was.
        return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code LastWindowsError() {
    // Call this straight after the call that failed: another system call in between may replace
    // the thread's last error.
    return WindowsError(GetLastError());
}

} // namespace base
