#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace image {

// The content of a regular file, at most its first maxBytes bytes. Throws "Cannot open file %s" when
// it cannot be opened (a directory or other non-regular file cannot) and "Stream read error" when
// reading fails midway.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Creates or replaces path with bytes. The bytes go to a new temporary file beside the target, which
// is then renamed over it, so a failed write leaves neither a truncated file nor a damaged old one.
// Throws "Cannot create file %s" (the full name) when the file cannot be created and "Stream write
// error" when writing fails.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace image
