// SPDX-License-Identifier: MIT
#pragma once

// Opening a font file with FreeType by its UTF-8 name. Internal to src/fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace fonts::detail {

// FT_New_Face for a UTF-8 path. On Windows FreeType's own file access takes the name in the ANSI code
// page, so there the file is opened by its UTF-16 name and read through a stream of ours.
FT_Error OpenFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face);

} // namespace fonts::detail
