// SPDX-License-Identifier: MIT
#include "fonts/face_list.h"
#include "fonts/handles_fontconfig.h"

#include <algorithm>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <new>
#include <optional>
#include <string>

namespace fonts {

namespace {

using Listed = detail::ListedFamily;

FaceKind KindOf(const FcPattern* font) {
    FcBool outline = FcFalse;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch) {
        return FaceKind::Other;
    }
    if (outline == FcFalse) {
        FcBool scalable = FcFalse;
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        return scalable == FcFalse ? FaceKind::Bitmap : FaceKind::Other;
    }
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format != nullptr) {
        const char* text = reinterpret_cast<const char*>(format);
        if (std::strcmp(text, "TrueType") == 0 || std::strcmp(text, "CFF") == 0) {
            return FaceKind::Outline;
        }
    }
    return FaceKind::Other;
}

const char* LanguageOf(const FcPattern* font, int index) {
    FcChar8* language = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, index, &language) != FcResultMatch || language == nullptr) {
        return "";
    }
    return reinterpret_cast<const char*>(language);
}

// Whether the font has every character of the UTF-8 text. A font whose character set is unknown is
// taken to have them.
bool HasCharacters(const FcPattern* font, const FcChar8* text) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch || characters == nullptr) {
        return true;
    }
    int length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(text)));
    while (length > 0) {
        FcChar32 character = 0;
        const int used = FcUtf8ToUcs4(text, &character, length);
        if (used <= 0) {
            return false; // not UTF-8: nothing a face could draw
        }
        if (!FcCharSetHasChar(characters, character)) {
            return false;
        }
        text += used;
        length -= used;
    }
    return true;
}

// Adds the font's family names in the language of its first one.
void AddFamilies(const FcPattern* font, std::vector<Listed>& out) {
    const FaceKind kind = KindOf(font);
    FcBool symbol = FcFalse;
    FcPatternGetBool(font, FC_SYMBOL, 0, &symbol);
    const char* firstLanguage = LanguageOf(font, 0);
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (family == nullptr || family[0] == '\0' || std::strcmp(LanguageOf(font, i), firstLanguage) != 0) {
            continue;
        }
        detail::StringHandle folded(FcStrDowncase(family));
        if (!folded) {
            throw std::bad_alloc();
        }
        out.push_back({reinterpret_cast<const char*>(folded.get()), reinterpret_cast<const char*>(family),
                       kind, symbol != FcFalse, HasCharacters(font, family)});
    }
}

} // namespace

std::optional<std::string> detail::ListedSpelling(const FcChar8* name) {
    // Only fonts with a family of this name in some case can add a spelling of it to the list, and
    // fontconfig's listing compares names without regard to case: so these fonts alone are read.
    const PatternHandle named(FcPatternCreate());
    const ObjectSetHandle wanted(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, static_cast<char*>(nullptr)));
    if (!named || !wanted || !FcPatternAddString(named.get(), FC_FAMILY, name)) {
        throw std::bad_alloc();
    }
    const FontSetHandle fonts(FcFontList(nullptr, named.get(), wanted.get()));
    // The names these fonts add to the list, by the list's own rule; the one first in byte order among
    // those folded alike is the list's spelling.
    std::vector<Listed> listed;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        AddFamilies(fonts->fonts[i], listed);
    }
    const StringHandle key(FcStrDowncase(name));
    if (!key) {
        throw std::bad_alloc();
    }
    std::optional<std::string> spelling;
    for (Listed& entry : listed) {
        if (entry.key == reinterpret_cast<const char*>(key.get()) && (!spelling || entry.name < *spelling)) {
            spelling = std::move(entry.name);
        }
    }
    return spelling;
}

std::vector<FaceEntry> ListFaces() {
    detail::PatternHandle all(FcPatternCreate());
    detail::ObjectSetHandle wanted(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, FC_OUTLINE,
                                                    FC_SCALABLE, FC_SYMBOL, FC_CHARSET,
                                                    static_cast<char*>(nullptr)));
    if (!all || !wanted) {
        throw std::bad_alloc();
    }
    // No configuration named: the current one, as the renderer's matching uses, which is also where
    // fonts are registered for the run.
    detail::FontSetHandle fonts(FcFontList(nullptr, all.get(), wanted.get()));
    if (!fonts) {
        return {};
    }

    std::vector<Listed> listed;
    listed.reserve(static_cast<std::size_t>(fonts->nfont));
    for (int i = 0; i < fonts->nfont; ++i) {
        AddFamilies(fonts->fonts[i], listed);
    }
    return detail::MergeFamilies(std::move(listed));
}

} // namespace fonts
