#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace image {

// The one failure type of the core. Its message is always one of the program's fixed texts, so the
// window can show it as it stands and scripts can match it; the reason the system gave, where there is
// one, travels beside it for the command line to add.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text, std::error_code reason = {})
        : std::runtime_error(text), m_reason(reason ? reason.message() : std::string()) {}
    // Such as "No such file or directory"; empty when the system gave none.
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
};

// What the last failing C library call set errno to.
inline std::error_code LastSystemError() {
    return {errno, std::generic_category()};
}

inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
inline constexpr const char* kInvalidBitmap = "Bitmap image is not valid";

[[noreturn]] inline void ThrowCannotCreateFile(const std::string& path, std::error_code reason = {}) {
    throw Failure("Cannot create file " + path, reason);
}
[[noreturn]] inline void ThrowCannotOpenFile(const std::string& path, std::error_code reason = {}) {
    throw Failure("Cannot open file " + path, reason);
}
[[noreturn]] inline void ThrowStreamRead(std::error_code reason = {}) { throw Failure(kStreamReadError, reason); }
[[noreturn]] inline void ThrowStreamWrite(std::error_code reason = {}) { throw Failure(kStreamWriteError, reason); }
[[noreturn]] inline void ThrowInvalidBitmap() { throw Failure(kInvalidBitmap); }

} // namespace image
