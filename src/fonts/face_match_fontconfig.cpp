// SPDX-License-Identifier: MIT
// The system's match on Linux: fontconfig chooses the face for a family, weight and slant, and says
// which styles it makes up (its embolden and matrix answers).

#include "fonts/face_cache_freetype.h"
#include "fonts/handles_fontconfig.h"

#include <algorithm>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <new>

namespace fonts::detail {

namespace {

// fontconfig's matrix in 16.16. Entries are kept within ±4, which covers any slant a configuration
// means and keeps the outline arithmetic in range; a matrix with a non-finite entry is ignored.
bool ToFtMatrix(const FcMatrix& m, FT_Matrix& out) {
    const double entries[4] = {m.xx, m.xy, m.yx, m.yy};
    FT_Fixed fixed[4];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(entries[i])) {
            return false;
        }
        fixed[i] = static_cast<FT_Fixed>(std::lround(std::clamp(entries[i], -4.0, 4.0) * 65536.0));
    }
    out = {fixed[0], fixed[1], fixed[2], fixed[3]};
    return true;
}

using PatternPtr = PatternHandle;

} // namespace

bool FaceCache::MatchBitmap(std::string_view family, bool bold, bool italic, FaceChoice& choice) {
    const std::string familyText(family);
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return false;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(bold ? 700 : 400));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return false;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcBool scalable = FcTrue;
    if (!match || FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable) {
        return false;
    }
    const FcChar8* name =
        FamilyNamed(match.get(), MatchKey(reinterpret_cast<const FcChar8*>(familyText.c_str())));
    if (name == nullptr) {
        return false; // a substitute for a name no face has: the closest outline face draws it
    }
    // A family with outlines too is drawn from them, at every size.
    PatternPtr outlines(FcPatternCreate());
    ObjectSetHandle files(FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr)));
    if (!outlines || !files) {
        throw std::bad_alloc();
    }
    FcPatternAddString(outlines.get(), FC_FAMILY, name);
    FcPatternAddBool(outlines.get(), FC_SCALABLE, FcTrue);
    if (const FontSetHandle withOutlines(FcFontList(nullptr, outlines.get(), files.get()));
        withOutlines && withOutlines->nfont > 0) {
        return false;
    }
    // Every font of the family in the style matched: X fonts keep each size in a file of its own.
    PatternPtr wanted(FcPatternCreate());
    ObjectSetHandle objects(FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
    if (!wanted || !objects) {
        throw std::bad_alloc();
    }
    FcPatternAddString(wanted.get(), FC_FAMILY, name);
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcFalse);
    for (const char* object : {FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
        FcValue value;
        if (FcPatternGet(match.get(), object, 0, &value) == FcResultMatch) {
            FcPatternAdd(wanted.get(), object, value, FcTrue);
        }
    }
    const FontSetHandle fonts(FcFontList(nullptr, wanted.get(), objects.get()));
    std::vector<Strike> strikes;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
            continue;
        }
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        FaceFile* file = Open(reinterpret_cast<const char*>(path), index);
        if (file != nullptr && file->bitmap) {
            AddStrikes(file, strikes);
        }
    }
    if (strikes.empty()) {
        return false;
    }
    SortStrikes(strikes);
    choice.file = strikes.front().file;
    // A style the family's strikes lack is drawn from the strikes matched, and said so.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    choice.baseBold = weight >= FC_WEIGHT_DEMIBOLD;
    choice.baseItalic = slant != FC_SLANT_ROMAN;
    choice.embolden = bold && !choice.baseBold;
    choice.slanted = italic && !choice.baseItalic;
    choice.strikes = std::move(strikes);
    choice.family = ListedName(match.get(), name);
    return true;
}

FaceChoice FaceCache::MatchSystem(std::string_view family, bool bold, bool italic) {
    FcInit();
    // Built field by field: fontconfig's name parser depends on the locale and on escapes.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return {};
    }
    const std::string familyText(family);
    if (!familyText.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(bold ? 700 : 400));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only outlines can be drawn at every size.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    // A family with outlines is drawn from them; only when the outline match lands elsewhere may the
    // family be one of bitmap faces alone. (Asking this first would cost a second match every time.)
    FcBool scalable = FcFalse;
    const FcChar8* named =
        match && FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch &&
                scalable != FcFalse
            ? FamilyNamed(match.get(), MatchKey(reinterpret_cast<const FcChar8*>(familyText.c_str())))
            : nullptr;
    if (FaceChoice bitmap;
        !familyText.empty() && named == nullptr && MatchBitmap(family, bold, italic, bitmap)) {
        return bitmap;
    }
    if (!match) {
        return {};
    }
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        return {};
    }
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

    FaceChoice choice;
    choice.file = Open(reinterpret_cast<const char*>(path), index);
    if (named != nullptr && !familyText.empty()) {
        choice.family = ListedName(match.get(), named);
    }
    if (choice.file != nullptr && choice.file->bitmap) {
        choice.file = nullptr; // no outline face at all; a bitmap face stands only for its own family
    }
    if (choice.file != nullptr) {
        choice.baseBold = (choice.file->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        choice.baseItalic = (choice.file->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        choice.embolden = embolden != FcFalse;
    }
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
        FT_Matrix m;
        if (ToFtMatrix(*matrix, m) && (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000)) {
            choice.slanted = true;
            choice.matrix = m;
        }
    }
    return choice;
}

} // namespace fonts::detail

// fontconfig 2.14 loses memory while it loads its configuration and while it adds a font file for the
// run. That is not ours to mend, and the leak checker is not to fail every program that draws text.
// fontconfig is built without frame pointers, so the checker's fast stacks end inside it and only its
// module name can be matched; with full stacks (fast_unwind_on_malloc=0) every such leak starts in
// FcInitLoadConfigAndFonts or FcConfigAppFontAddFile.
#if defined(__SANITIZE_ADDRESS__)
#define DIGITSTRIP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIGITSTRIP_LEAK_CHECKED 1
#endif
#endif
#ifdef DIGITSTRIP_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
