#pragma once

#include <stdexcept>
#include <string>

namespace image {

// The one failure type of the core. Its message is always one of the program's fixed texts, so the
// window can show it as it stands and the command line can print it unchanged.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
inline constexpr const char* kInvalidBitmap = "Bitmap image is not valid";

[[noreturn]] inline void ThrowCannotCreateFile(const std::string& path) {
    throw Failure("Cannot create file " + path);
}
[[noreturn]] inline void ThrowCannotOpenFile(const std::string& path) {
    throw Failure("Cannot open file " + path);
}
[[noreturn]] inline void ThrowStreamRead() { throw Failure(kStreamReadError); }
[[noreturn]] inline void ThrowStreamWrite() { throw Failure(kStreamWriteError); }
[[noreturn]] inline void ThrowInvalidBitmap() { throw Failure(kInvalidBitmap); }

} // namespace image
