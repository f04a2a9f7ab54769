// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <QImage>

namespace app {

// The one place where a bitmap of the core becomes something Qt can paint.
QImage ToQImage(const image::TBitmap& bitmap);

} // namespace app
