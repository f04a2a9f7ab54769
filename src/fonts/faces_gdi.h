// SPDX-License-Identifier: MIT
#pragma once

// What the GDI renderer, the face list and the font table share on Windows. Internal to src/fonts.

#include "base/utf.h"
#include "base/windows_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace fonts::detail {

// Wine hides every face whose family begins with "." (as macOS hides its own system faces) and refuses a
// file that holds nothing else. SystemFontTable registers such a file as a copy in memory in which each
// such name begins with kDotStandIn instead; GDI knows the face by that name, and these translate a
// family name to the name GDI knows it by and back. Names no such copy registered pass unchanged.
// (system_font_table_gdi.cpp)
inline constexpr wchar_t kDotStandIn = L'\uF02E';
std::wstring GdiFamilyName(std::wstring name);
std::wstring OwnFamilyName(std::wstring gdiName);

// A LOGFONTW asking for a face by name: the UTF-8 name in UTF-16, cut to what lfFaceName holds without
// splitting a surrogate pair; any character set, GDI's defaults for the rest.
inline LOGFONTW FaceRequest(const std::string& name) {
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    std::wstring wide = GdiFamilyName(base::WideFromUtf8(name));
    std::size_t length = std::min<std::size_t>(wide.size(), LF_FACESIZE - 1);
    if (length > 0 && length < wide.size() && base::IsHighSurrogate(wide[length - 1])) {
        --length;
    }
    std::copy_n(wide.begin(), length, request.lfFaceName);
    return request;
}

// Big-endian numbers of a font file or table, 0 beyond its end.
inline std::uint32_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 2 <= b.size() ? (std::uint32_t{b[at]} << 8) | b[at + 1] : 0;
}
inline std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 4 <= b.size() ? (Be16(b, at) << 16) | Be16(b, at + 2) : 0;
}

// A memory device context for measuring and drawing, deleted with it.
class MemoryDc {
public:
    MemoryDc() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~MemoryDc() {
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace fonts::detail
