// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "base/file_io.h"
#include "fonts/face_list.h"
#include "fonts/faces_gdi.h"
#include "fonts/font_file_check.h"
#include "fonts/system_font_table.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

namespace {

using detail::Be16;
using detail::Be32;
using detail::FaceRequest;
using detail::kDotStandIn;
using detail::MemoryDc;

constexpr std::uint32_t kCollection = 0x74746366; // 'ttcf'
constexpr std::uint32_t kNameTag = 0x6E616D65;    // 'name'

// Where the faces of an sfnt file (TrueType, OpenType, a collection) begin.
std::vector<std::size_t> FaceOffsets(const std::vector<std::uint8_t>& file) {
    if (Be32(file, 0) != kCollection) {
        return {0};
    }
    std::vector<std::size_t> faces;
    const std::uint32_t count =
        std::min<std::uint32_t>(Be32(file, 8), static_cast<std::uint32_t>(file.size() / 4));
    for (std::uint32_t i = 0; i < count; ++i) {
        faces.push_back(Be32(file, 12 + 4 * std::size_t{i}));
    }
    return faces;
}

// Where a face's name table begins, 0 when it has none.
std::size_t NameTable(const std::vector<std::uint8_t>& file, std::size_t face) {
    const std::uint32_t tables = Be16(file, face + 4);
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t record = face + 12 + 16 * std::size_t{i};
        if (record + 16 > file.size()) {
            break;
        }
        if (Be32(file, record) == kNameTag) {
            return Be32(file, record + 8);
        }
    }
    return 0;
}

// The folded form GDI compares family names in.
std::wstring Folded(std::wstring name) {
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

// A file registered as a copy whose family names begin with kDotStandIn (see faces_gdi.h).
struct StandInFont {
    std::string path;
    HANDLE handle;
    std::vector<std::wstring> names; // the names as the file gives them, folded
};

struct StandIns {
    std::mutex lock;
    std::vector<StandInFont> fonts;
};

StandIns& RegisteredStandIns() {
    static StandIns standIns;
    return standIns;
}

// The file with every family and full name (name IDs 1, 4, 16 and 21) that begins with "." in UTF-16
// (the Windows and Unicode platforms) beginning with kDotStandIn instead; names lists the names changed.
// Empty when no name was changed.
std::vector<std::uint8_t> WithDotStandIns(std::vector<std::uint8_t> file, std::vector<std::wstring>& names) {
    bool changed = false;
    for (const std::size_t face : FaceOffsets(file)) {
        const std::size_t table = NameTable(file, face);
        if (table == 0) {
            continue;
        }
        const std::uint32_t count = Be16(file, table + 2);
        const std::size_t strings = table + Be16(file, table + 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t record = table + 6 + 12 * std::size_t{i};
            if (record + 12 > file.size()) {
                break;
            }
            const std::uint32_t platform = Be16(file, record);
            const std::uint32_t id = Be16(file, record + 6);
            const std::size_t length = Be16(file, record + 8);
            const std::size_t at = strings + Be16(file, record + 10);
            if ((platform != 0 && platform != 3) || (id != 1 && id != 4 && id != 16 && id != 21) ||
                length < 2 || at + length > file.size() || Be16(file, at) != L'.') {
                continue;
            }
            std::wstring name;
            for (std::size_t k = 0; k + 1 < length; k += 2) {
                name += static_cast<wchar_t>(Be16(file, at + k));
            }
            names.push_back(Folded(name));
            file[at] = static_cast<std::uint8_t>(kDotStandIn >> 8);
            file[at + 1] = static_cast<std::uint8_t>(kDotStandIn & 0xFF);
            changed = true;
        }
    }
    return changed ? file : std::vector<std::uint8_t>();
}

// Adds a copy of the file with stand-ins for its leading dots, when it has any; nullptr when it has none
// or GDI refuses the copy as well.
HANDLE AddDotStandIns(std::vector<std::uint8_t> file, std::vector<std::wstring>& names) {
    std::vector<std::uint8_t> copy = WithDotStandIns(std::move(file), names);
    if (copy.empty()) {
        return nullptr;
    }
    DWORD faces = 0;
    return AddFontMemResourceEx(copy.data(), static_cast<DWORD>(copy.size()), nullptr, &faces);
}

// The family GDI knows the first face of an sfnt file (TrueType, OpenType, a collection) by: name ID 1
// of its name table, in US English where it has that, else in another language of the Windows platform,
// else the Macintosh platform's Roman name. "" when the file holds no such name.
std::string FamilyOfFirstFace(const std::vector<std::uint8_t>& file) {
    const std::vector<std::size_t> faces = FaceOffsets(file);
    const std::size_t names = faces.empty() ? 0 : NameTable(file, faces.front());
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
    return base::Utf8FromWide(family);
}

} // namespace

namespace detail {

std::wstring GdiFamilyName(std::wstring name) {
    if (name.empty() || name.front() != L'.') {
        return name;
    }
    StandIns& standIns = RegisteredStandIns();
    const std::lock_guard lock(standIns.lock);
    const std::wstring folded = Folded(name);
    for (const StandInFont& font : standIns.fonts) {
        if (std::find(font.names.begin(), font.names.end(), folded) != font.names.end()) {
            name.front() = kDotStandIn;
            break;
        }
    }
    return name;
}

std::wstring OwnFamilyName(std::wstring gdiName) {
    if (gdiName.empty() || gdiName.front() != kDotStandIn) {
        return gdiName;
    }
    std::wstring name = gdiName;
    name.front() = L'.';
    return GdiFamilyName(name) == gdiName ? name : gdiName;
}

} // namespace detail

void SystemFontTable::Register(const std::string& path) {
    // As with the Linux table, the result is not examined: a file without faces adds nothing.
    if (AddFontResourceExW(base::WideFromUtf8(path).c_str(), FR_PRIVATE, nullptr) != 0) {
        return;
    }
    try {
        StandInFont font{path, nullptr, {}};
        font.handle = AddDotStandIns(base::ReadWholeFile(path), font.names);
        if (font.handle != nullptr) {
            StandIns& standIns = RegisteredStandIns();
            const std::lock_guard lock(standIns.lock);
            standIns.fonts.push_back(std::move(font));
        }
    } catch (const base::Failure&) {
        // A file that cannot be read adds nothing either.
    }
}

void SystemFontTable::Unregister(const std::string& path) {
    {
        StandIns& standIns = RegisteredStandIns();
        const std::lock_guard lock(standIns.lock);
        const auto found = std::find_if(standIns.fonts.rbegin(), standIns.fonts.rend(),
                                        [&](const StandInFont& font) { return font.path == path; });
        if (found != standIns.fonts.rend()) {
            RemoveFontMemResourceEx(found->handle);
            standIns.fonts.erase(std::next(found).base());
            return;
        }
    }
    RemoveFontResourceExW(base::WideFromUtf8(path).c_str(), FR_PRIVATE, nullptr);
}

void SystemFontTable::SendFontChange() {
}

void SystemFontTable::PostFontChange() {
}

std::string CheckFontFile(const std::string& path) {
    // Read first: a missing, unreadable or special file fails with the texts of every other input.
    const std::vector<std::uint8_t> file = base::ReadWholeFile(path);
    CheckWholeFontFile(path);
    // GDI's own answer: the file holds a font when it can be added. It is taken out again at once; the
    // additions are counted, so a file registered before stays registered.
    const std::wstring name = base::WideFromUtf8(path);
    if (AddFontResourceExW(name.c_str(), FR_PRIVATE, nullptr) != 0) {
        RemoveFontResourceExW(name.c_str(), FR_PRIVATE, nullptr);
    } else {
        std::vector<std::wstring> names;
        const HANDLE standIn = AddDotStandIns(file, names);
        if (standIn == nullptr) {
            throw base::Failure(kNotAFontFile + path);
        }
        RemoveFontMemResourceEx(standIn);
    }
    return FamilyOfFirstFace(file);
}

FaceLookup LookUpFace(const std::string& family) {
    const MemoryDc dc;
    LOGFONTW request = FaceRequest(family);
    // The family as GDI enumerates it, which is how the face list shows it.
    std::wstring listed;
    bool found = false;
    struct Enumerated {
        bool* found;
        std::wstring* name;
    } enumerated{&found, &listed};
    EnumFontFamiliesExW(
        dc.Get(), &request,
        [](const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM data) -> int {
            auto* e = reinterpret_cast<Enumerated*>(data);
            *e->found = true;
            *e->name = logFont->lfFaceName;
            return 0;
        },
        reinterpret_cast<LPARAM>(&enumerated), 0);
    if (found) {
        return {true, {}, listed.empty() ? family : base::Utf8FromWide(detail::OwnFamilyName(listed))};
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
    return {false, length > 0 ? base::Utf8FromWide(detail::OwnFamilyName(face)) : std::string(), {}};
}

} // namespace fonts
