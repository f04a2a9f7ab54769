// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <functional>

namespace app {

// The largest pixel size from 2 to height (at least 2) whose character height (ascent plus descent, as
// heightAt gives it) is at most height; 2 when no size is that small. Character heights do not fall as the
// size grows, so the search starts at guess and measures only the sizes between it and the answer
// and the one above the answer: every measure of a new size loads a font engine.
int LargestSizeWithin(int height, int guess, const std::function<int(int)>& heightAt);

// The designed fonts are given by their character height (ascent plus descent) at 96 pixels per inch:
// 11 pixels for 8 points, 21 for 16. The substitute face is usually larger than the designed one at the
// same point size, so the font is chosen by that height, which keeps the texts within their places.
// guess is the size to measure first: the height itself, or a size scaled from a known one.
QFont FontWithCharacterHeight(const QString& family, int height, int guess);

} // namespace app
