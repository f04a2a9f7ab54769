/*
 * Converts text between UTF-8 and the UTF-16 that Windows calls take, and turns Windows error
 * codes into std::error_code. Both conversions call the system twice, first to measure the result
 * and then to fill a string of exactly that size. The functions share no state of their own, but
 * LastWindowsError reads the calling thread's last error, so it must run before another Windows
 * call can overwrite it.
 */
#include "image/win32.h"

#include <climits>
#include <new>
#include <windows.h>

namespace image {

std::wstring WideFromUtf8(std::string_view text) {
    // The system call rejects a length of 0, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // The call takes its length as an int; longer text would be cut or turn negative in the cast
    // below.
    if (text.size() > INT_MAX) {
        throw std::bad_alloc();
    }
    const int length = static_cast<int>(text.size());
    // The explicit length means the view needs no terminating zero, and none is counted in the
    // result.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    // One UTF-16 unit becomes at most three UTF-8 bytes (a surrogate pair, two units, becomes
    // four), so under this bound the measured size still fits an int.
    if (text.size() > INT_MAX / 3) {
        throw std::bad_alloc();
    }
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

// Common codes become portable std::errc values, several to one, so that callers can compare them
// and get the generic messages.
std::error_code WindowsError(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return std::make_error_code(std::errc::no_such_file_or_directory);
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
        // Other codes keep their Windows number, which has its meaning only in the system
        // category.
        return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code LastWindowsError() {
    return WindowsError(GetLastError());
}

} // namespace image
