// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "fonts/face_list.h"
#include "fonts/font_file_check.h"
#include "fonts/handles_fontconfig.h"
#include "fonts/system_font_table.h"

#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

namespace fonts {

std::string detail::MatchKey(const FcChar8* name) {
    const detail::StringHandle folded(FcStrDowncase(name));
    if (!folded) {
        throw std::bad_alloc();
    }
    std::string key;
    for (const FcChar8* c = folded.get(); *c != 0; ++c) {
        if (*c != ' ') {
            key += static_cast<char>(*c);
        }
    }
    return key;
}

const FcChar8* detail::FamilyNamed(const FcPattern* font, const std::string& wantedKey) {
    FcChar8* name = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k) {
        if (name != nullptr && MatchKey(name) == wantedKey) {
            return name;
        }
    }
    return nullptr;
}

// The name the face list shows for the family name of a matched font: the list's spelling of it, or,
// for a name the list leaves out (a translation), of the font's first family.
std::string detail::ListedName(const FcPattern* font, const FcChar8* name) {
    if (std::optional<std::string> own = detail::ListedSpelling(name)) {
        return *own;
    }
    FcChar8* first = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &first) == FcResultMatch && first != nullptr) {
        if (std::optional<std::string> main = detail::ListedSpelling(first)) {
            return *main;
        }
    }
    return reinterpret_cast<const char*>(name);
}

namespace {

using detail::MatchKey;

const FcChar8* FcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

} // namespace

void SystemFontTable::Register(const std::string& path) {
    // As with the window's registration, the result is not examined: a file without faces adds nothing.
    FcConfigAppFontAddFile(FcConfigGetCurrent(), FcText(path));
}

void SystemFontTable::Unregister(const std::string& /*path*/) {
}

void SystemFontTable::SendFontChange() {
}

void SystemFontTable::PostFontChange() {
}

std::string CheckFontFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec) {
        base::ThrowCannotOpenFile(path, ec);
    }
    if (std::filesystem::is_directory(status)) {
        base::ThrowCannotOpenFile(path, std::make_error_code(std::errc::is_a_directory));
    }
    if (!std::filesystem::is_regular_file(status)) {
        base::ThrowCannotOpenFile(path, base::kNotARegularFile);
    }
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        base::ThrowCannotOpenFile(path, base::LastSystemError());
    }
    CheckWholeFontFile(path);
    // Scanned as fontconfig scans a file it is given to add.
    const detail::FontSetHandle found(FcFontSetCreate());
    if (!found) {
        throw std::bad_alloc();
    }
    FcFileScan(found.get(), nullptr, nullptr, nullptr, FcText(path), FcTrue);
    if (found->nfont == 0) {
        throw base::Failure(kNotAFontFile + path);
    }
    // The face fontconfig lists first; faces of a collection follow in their index order.
    FcChar8* family = nullptr;
    FcPatternGetString(found->fonts[0], FC_FAMILY, 0, &family);
    return family != nullptr ? reinterpret_cast<const char*>(family) : std::string();
}

FaceLookup LookUpFace(const std::string& family) {
    // The face the renderer's match lands on, the pattern built field by field as the renderer builds it.
    // A family that some face has wins fontconfig's match, so one match answers both questions without
    // listing every font.
    const detail::PatternHandle pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, FcText(family))) {
        throw std::bad_alloc();
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const detail::PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) {
        return {false, {}, {}};
    }
    if (const FcChar8* name = detail::FamilyNamed(match.get(), MatchKey(FcText(family))); name != nullptr) {
        return {true, {}, detail::ListedName(match.get(), name)};
    }
    FcChar8* closest = nullptr;
    FcPatternGetString(match.get(), FC_FAMILY, 0, &closest);
    return {false, closest != nullptr ? reinterpret_cast<const char*>(closest) : std::string(), {}};
}

} // namespace fonts
