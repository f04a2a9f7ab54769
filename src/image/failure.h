#pragma once

#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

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
// What the entry points say of a failure that is not one of the core's own.
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kUnexpectedFailure = "Unexpected failure";

[[noreturn]] inline void ThrowCannotCreateFile(const std::string& path, std::error_code reason = {}) {
    throw Failure("Cannot create file " + path, reason);
}
[[noreturn]] inline void ThrowCannotOpenFile(const std::string& path, std::error_code reason = {}) {
    throw Failure("Cannot open file " + path, reason);
}
[[noreturn]] inline void ThrowStreamRead(std::error_code reason = {}) { throw Failure(kStreamReadError, reason); }
[[noreturn]] inline void ThrowStreamWrite(std::error_code reason = {}) { throw Failure(kStreamWriteError, reason); }
[[noreturn]] inline void ThrowInvalidBitmap() { throw Failure(kInvalidBitmap); }

// What ended a guarded run, as an entry point tells it: a Failure's own text and reason; std::bad_alloc
// as kOutOfMemory; anything else thrown as kUnexpectedFailure. Reading it allocates nothing, so it can
// be told when memory has run out.
class TFailureReport {
public:
    explicit TFailureReport(std::exception_ptr thrown) noexcept;
    // One of the program's fixed texts.
    const char* Text() const noexcept { return m_text; }
    // The reason the system gave, or "" when it gave none.
    const char* Reason() const noexcept { return m_reason; }

private:
    std::exception_ptr m_thrown; // keeps the texts alive
    const char* m_text = kUnexpectedFailure;
    const char* m_reason = "";
};

// The failure boundary of both entry points: runs body to its end (nothing), or reports what was thrown
// out of it. Nothing escapes, so no failure ends the program in std::terminate.
template <class Body>
std::optional<TFailureReport> RunGuarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        return TFailureReport(std::current_exception());
    }
    return std::nullopt;
}

} // namespace image
