// SPDX-License-Identifier: MIT
#include "app/picture_control.h"

#include "app/bitmap_adapter.h"

#include <QPainter>

namespace app {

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
