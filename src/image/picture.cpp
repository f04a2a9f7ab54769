// SPDX-License-Identifier: MIT
#include "image/bitmap.h"

namespace image {

// Creates the bitmap on first use; later calls return the same object.
TBitmap& TPicture::Bitmap() {
    if (!m_bitmap) {
        m_bitmap = std::make_unique<TBitmap>();
    }
    return *m_bitmap;
}

// With no bitmap yet this writes nothing, creates no file and reports no failure.
void TPicture::SaveToFile(const std::string& path) const {
    if (m_bitmap) {
        m_bitmap->SaveToFile(path);
    }
}

} // namespace image
