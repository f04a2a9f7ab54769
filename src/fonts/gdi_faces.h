#pragma once

// What the GDI renderer, the face list and the font table share on Windows. Internal to src/fonts.

#include <windows.h>
// The renderer has a TextOut of its own; GDI's is never used.
#undef TextOut

#include "image/win32.h"

#include <algorithm>
#include <string>

namespace fonts::detail {

// A LOGFONTW asking for a face by name: the UTF-8 name in UTF-16, cut to what lfFaceName holds without
// splitting a surrogate pair; any character set, GDI's defaults for the rest.
inline LOGFONTW FaceRequest(const std::string& name) {
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    std::wstring wide = image::WideFromUtf8(name);
    std::size_t length = std::min<std::size_t>(wide.size(), LF_FACESIZE - 1);
    if (length > 0 && length < wide.size() && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) {
        --length;
    }
    std::copy_n(wide.begin(), length, request.lfFaceName);
    return request;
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
