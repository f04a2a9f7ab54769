// SPDX-License-Identifier: MIT
#include "app/picture_control.h"

#include "app/bitmap_adapter.h"

#include <QPainter>

namespace app {

// Puts off making a picture's bitmap until Bitmap() is first called. Saving and painting test for
// the bitmap beforehand, so neither creates one, and painting without one draws nothing.
image::TBitmap& TPicture::Bitmap() {
    if (!m_bitmap) {
        m_bitmap = std::make_unique<image::TBitmap>();
    }
    return *m_bitmap;
}

void TPicture::SaveToFile(const std::string& path) const {
    if (m_bitmap) {
        m_bitmap->SaveToFile(path);
    }
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
}

void TImage::paintEvent(QPaintEvent*) {
    if (!m_picture.HasBitmap()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, ToQImage(m_picture.Bitmap()));
}

} // namespace app
