#include "fonts/gdi_font_table.h"

#include "fonts/face_list.h"
#include "fonts/gdi_faces.h"
#include "image/failure.h"
#include "image/file_io.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

namespace {

using detail::FaceRequest;
using detail::MemoryDc;

std::uint32_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 2 <= b.size() ? (std::uint32_t{b[at]} << 8) | b[at + 1] : 0;
}
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 4 <= b.size() ? (Be16(b, at) << 16) | Be16(b, at + 2) : 0;
}

// The family GDI knows the first face of an sfnt file (TrueType, OpenType, a collection) by: name ID 1
// of its name table, in US English where it has that, else in another language of the Windows platform,
// else the Macintosh platform's Roman name. "" when the file holds no such name.
std::string FamilyOfFirstFace(const std::vector<std::uint8_t>& file) {
    constexpr std::uint32_t kCollection = 0x74746366; // 'ttcf'
    constexpr std::uint32_t kNameTag = 0x6E616D65;    // 'name'
    const std::size_t font = Be32(file, 0) == kCollection ? Be32(file, 12) : 0;
    const std::uint32_t tables = Be16(file, font + 4);
    std::size_t names = 0;
    for (std::uint32_t i = 0; i < tables && names == 0; ++i) {
        const std::size_t record = font + 12 + 16 * std::size_t{i};
        if (Be32(file, record) == kNameTag) {
            names = Be32(file, record + 8);
        }
    }
    if (names == 0 || names + 6 > file.size()) {
        return {};
    }
    const std::uint32_t count = Be16(file, names + 2);
    const std::size_t strings = names + Be16(file, names + 4);
    int bestScore = 0;
    std::size_t bestRecord = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = names + 6 + 12 * std::size_t{i};
        if (record + 12 > file.size() || Be16(file, record + 6) != 1) {
            continue;
        }
        const std::uint32_t platform = Be16(file, record);
        const std::uint32_t encoding = Be16(file, record + 2);
        const std::uint32_t language = Be16(file, record + 4);
        int score = 0;
        if (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10)) {
            score = language == 0x409 ? 3 : 2;
        } else if (platform == 1 && encoding == 0) {
            score = 1;
        }
        if (score > bestScore) {
            bestScore = score;
            bestRecord = record;
        }
    }
    if (bestScore == 0) {
        return {};
    }
    const std::size_t length = Be16(file, bestRecord + 8);
    const std::size_t at = strings + Be16(file, bestRecord + 10);
    if (at + length > file.size()) {
        return {};
    }
    std::wstring family;
    if (bestScore == 1) {
        // Macintosh Roman: its ASCII half as it is, anything else unknown.
        for (std::size_t k = 0; k < length; ++k) {
            family += file[at + k] < 0x80 ? static_cast<wchar_t>(file[at + k]) : L'\uFFFD';
        }
    } else {
        for (std::size_t k = 0; k + 1 < length; k += 2) {
            family += static_cast<wchar_t>(Be16(file, at + k));
        }
    }
    return image::Utf8FromWide(family);
}

} // namespace

void GdiFontTable::Register(const std::string& path) {
    // As with the Linux table, the result is not examined: a file without faces adds nothing.
    AddFontResourceExW(image::WideFromUtf8(path).c_str(), FR_PRIVATE, nullptr);
}

void GdiFontTable::Unregister(const std::string& path) {
    RemoveFontResourceExW(image::WideFromUtf8(path).c_str(), FR_PRIVATE, nullptr);
}

void GdiFontTable::SendFontChange() {
}

void GdiFontTable::PostFontChange() {
}

std::string CheckFontFile(const std::string& path) {
    // Read first: a missing, unreadable or special file fails with the texts of every other input.
    const std::vector<std::uint8_t> file = image::ReadWholeFile(path);
    // GDI's own answer: the file holds a font when it can be added. It is taken out again at once; the
    // additions are counted, so a file registered before stays registered.
    const std::wstring name = image::WideFromUtf8(path);
    if (AddFontResourceExW(name.c_str(), FR_PRIVATE, nullptr) == 0) {
        throw image::Failure(kNotAFontFile + path);
    }
    RemoveFontResourceExW(name.c_str(), FR_PRIVATE, nullptr);
    return FamilyOfFirstFace(file);
}

TFaceLookup LookUpFace(const std::string& family) {
    const MemoryDc dc;
    LOGFONTW request = FaceRequest(family);
    // The family as GDI enumerates it, which is how the face list shows it.
    std::wstring listed;
    bool found = false;
    struct Enumerated {
        bool* Found;
        std::wstring* Name;
    } enumerated{&found, &listed};
    EnumFontFamiliesExW(
        dc.Get(), &request,
        [](const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
            auto* e = reinterpret_cast<Enumerated*>(data);
            *e->Found = true;
            *e->Name = logFont->lfFaceName;
            return 0;
        },
        reinterpret_cast<LPARAM>(&enumerated), 0);
    if (found) {
        return {true, {}, listed.empty() ? family : image::Utf8FromWide(listed)};
    }
    // The face GDI maps the name to when it draws: the one the renderer will draw in its place.
    const HFONT font = CreateFontIndirectW(&request);
    if (font == nullptr) {
        return {false, {}, {}};
    }
    const HGDIOBJ old = SelectObject(dc.Get(), font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    SelectObject(dc.Get(), old);
    DeleteObject(font);
    return {false, length > 0 ? image::Utf8FromWide(face) : std::string(), {}};
}

} // namespace fonts
