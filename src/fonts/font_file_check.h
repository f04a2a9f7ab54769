// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace fonts {

inline constexpr const char* kNotAWholeFontFile = "Not a whole font file: ";

// Throws base::Failure "Not a whole font file: PATH (table 'post' ends past the file's end)" when path is
// an OpenType or TrueType font (a collection, a WOFF file) whose table directory or one of whose tables
// reaches past the end of the file, as a cut-off copy does. The renderers read tables only when they need
// them, so such a font would otherwise draw with some glyphs missing or wrong, and say nothing. Files of
// other kinds (PCF, BDF, compressed ones) and files that cannot be read pass: opening them tells.
void CheckWholeFontFile(const std::string& path);

// The failure for a font file found cut short or damaged while drawing: "Not a whole font file: PATH
// (what)".
[[noreturn]] void ThrowNotAWholeFontFile(const std::string& path, const std::string& what);

} // namespace fonts
