// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace base {

// Whether a failure's fixed text holds its file's name.
enum class FileInText { No, Yes };

// The one failure type of the core. Its message is always one of the program's fixed texts, so the
// window can show it as it stands and scripts can match it; the reason the system gave, where there is
// one, travels beside it for the command line to add.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text, std::error_code reason = {})
        : std::runtime_error(text), m_reason(reason ? reason.message() : std::string()) {}
    // A reason of the program's own, where the system gives none ("not a regular file").
    Failure(const std::string& text, std::string reason)
        : std::runtime_error(text), m_reason(std::move(reason)) {}
    // Such as "No such file or directory"; empty when the system gave none.
    const std::string& Reason() const { return m_reason; }
    // The file the failure is about, for the command line to name after the text; empty when there is
    // none or the text names it already ("Cannot create file %s").
    const std::string& File() const { return m_file; }
    // Makes path the failure's file, unless it has one (in its text or named before): the innermost
    // name is the one the user gave for the step that failed.
    void NameFile(const std::string& path, FileInText inText = FileInText::No) {
        if (!m_fileNamed) {
            m_fileNamed = true;
            m_file = inText == FileInText::Yes ? std::string() : path;
        }
    }

private:
    std::string m_reason;
    std::string m_file;
    bool m_fileNamed = false;
};

// Runs body; a Failure thrown out of it is named after path (see Failure::NameFile).
template <class Body>
decltype(auto) NamingFile(const std::string& path, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (Failure& failure) {
        failure.NameFile(path);
        throw;
    }
}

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

// What is said of a name that exists but is no file to read whole (a directory is told apart).
inline constexpr const char* kNotARegularFile = "not a regular file";

[[noreturn]] inline void ThrowCannotCreateFile(const std::string& path, std::error_code reason = {}) {
    Failure failure("Cannot create file " + path, reason);
    failure.NameFile(path, FileInText::Yes);
    throw failure;
}
[[noreturn]] inline void ThrowCannotOpenFile(const std::string& path, std::error_code reason = {}) {
    Failure failure("Cannot open file " + path, reason);
    failure.NameFile(path, FileInText::Yes);
    throw failure;
}
[[noreturn]] inline void ThrowCannotOpenFile(const std::string& path, const char* reason) {
    Failure failure("Cannot open file " + path, std::string(reason));
    failure.NameFile(path, FileInText::Yes);
    throw failure;
}
[[noreturn]] inline void ThrowStreamRead(std::error_code reason = {}) {
    throw Failure(kStreamReadError, reason);
}
[[noreturn]] inline void ThrowStreamWrite(std::error_code reason = {}) {
    throw Failure(kStreamWriteError, reason);
}
// The same for a named file.
[[noreturn]] inline void ThrowStreamRead(const std::string& path, std::error_code reason) {
    Failure failure(kStreamReadError, reason);
    failure.NameFile(path);
    throw failure;
}
[[noreturn]] inline void ThrowStreamWrite(const std::string& path, std::error_code reason) {
    Failure failure(kStreamWriteError, reason);
    failure.NameFile(path);
    throw failure;
}
[[noreturn]] inline void ThrowInvalidBitmap() {
    throw Failure(kInvalidBitmap);
}

// What ended a guarded run, as an entry point tells it: a Failure's own text and reason; std::bad_alloc
// as kOutOfMemory; anything else thrown as kUnexpectedFailure. Reading it allocates nothing, so it can
// be told when memory has run out.
class FailureReport {
public:
    explicit FailureReport(std::exception_ptr thrown) noexcept;
    // One of the program's fixed texts.
    const char* Text() const noexcept { return m_text; }
    // The reason the system gave, or "" when it gave none.
    const char* Reason() const noexcept { return m_reason; }
    // The file it is about when the text does not name it, or "".
    const char* File() const noexcept { return m_file; }

private:
    std::exception_ptr m_thrown; // keeps the texts alive
    const char* m_text = kUnexpectedFailure;
    const char* m_reason = "";
    const char* m_file = "";
};

// The failure boundary of both entry points: runs body to its end (nothing), or reports what was thrown
// out of it. Nothing escapes, so no failure ends the program in std::terminate.
template <class Body>
std::optional<FailureReport> RunGuarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        return FailureReport(std::current_exception());
    }
    return std::nullopt;
}

} // namespace base
