// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <array>

namespace glyphs {

// Four points in the order top-left, top-right, bottom-right, bottom-left.
using Corners = std::array<image::TPoint, 4>;

// Sine and cosine of an angle in radians.
void SinCos(double angle, double& sine, double& cosine);

// The corners of rect, each turned by angle degrees (clockwise on screen) about centre, rounded to
// whole pixels with ties to even.
Corners RotateRect(const image::TRect& rect, image::TPoint centre, double angle);

// The bounding box of a corner set as (minimum x, minimum y, maximum x, maximum y).
image::TRect BoundsOfCorners(const Corners& corners);

// Turns bitmap in place by angle degrees, clockwise on screen, and fills uncovered area with backColor.
// The result is always 24 bits per pixel. Right angles of 90 and 270 and the half turn move pixels
// through a row table; every other angle takes the general nearest-neighbour path, which turns about
// the top-left corner and sizes the result from the corners of the pixel rectangle.
void RotateBitmap(image::TBitmap& bitmap, image::TColor backColor, double angle);

} // namespace glyphs
