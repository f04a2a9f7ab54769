// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <cstdint>
#include <vector>

namespace image {

// The bytes of the BMP file of a bitmap: a 14-byte file header and a 40-byte information header, rows
// bottom-up, each padded to 4 bytes with zero bits. One bit is written with the colour table black then
// white (62 bytes of headers in all); 24 bits and the device format (32 bits) without a colour table.
std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap);

} // namespace image
