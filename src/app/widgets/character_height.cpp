// SPDX-License-Identifier: MIT
#include "app/widgets/character_height.h"

#include <QFontMetrics>
#include <algorithm>

namespace app {

// Finds a pixel size by measuring: from the clamped guess it climbs while the next size still
// fits, or steps down until one fits or 2 is reached.
int LargestSizeWithin(int height, int guess, const std::function<int(int)>& heightAt) {
    constexpr int kSmallest = 2;
    if (height <= kSmallest) {
        return kSmallest;
    }
    int size = std::clamp(guess, kSmallest, height);
    if (heightAt(size) <= height) {
        while (size < height && heightAt(size + 1) <= height) {
            ++size;
        }
        return size;
    }
    while (size > kSmallest) {
        --size;
        if (heightAt(size) <= height) {
            break;
        }
    }
    return size;
}

QFont FontWithCharacterHeight(const QString& family, int height, int guess) {
    QFont font(family);
    const int size = LargestSizeWithin(height, guess, [&font](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).height();
    });
    // The last size measured may be one too large, and measuring changed the font, so the answer
    // is set again.
    font.setPixelSize(size);
    return font;
}

} // namespace app
