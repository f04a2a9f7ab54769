#include "fonts/fontconfig_font_table.h"

#include "image/failure.h"

#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <new>
#include <system_error>

namespace fonts {

namespace {

const FcChar8* FcText(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

} // namespace

void FontconfigFontTable::Register(const std::string& path) {
    // As with the window's registration, the result is not examined: a file without faces adds nothing.
    FcConfigAppFontAddFile(FcConfigGetCurrent(), FcText(path));
}

void FontconfigFontTable::Unregister(const std::string& /*path*/) {
}

void FontconfigFontTable::SendFontChange() {
}

void FontconfigFontTable::PostFontChange() {
}

void CheckFontFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        image::ThrowCannotOpenFile(path);
    }
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        image::ThrowCannotOpenFile(path);
    }
    // Scanned as fontconfig scans a file it is given to add.
    FcFontSet* found = FcFontSetCreate();
    if (found == nullptr) {
        throw std::bad_alloc();
    }
    FcFileScan(found, nullptr, nullptr, nullptr, FcText(path), FcTrue);
    const bool hasFaces = found->nfont > 0;
    FcFontSetDestroy(found);
    if (!hasFaces) {
        throw image::Failure(kNotAFontFile + path);
    }
}

} // namespace fonts
