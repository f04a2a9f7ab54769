// SPDX-License-Identifier: MIT
#pragma once

// Drawing single characters for the renderer's tests, and their ink as pictures, counts and boxes.

#include "fonts/text_renderer.h"
#include "image/bitmap.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace fonts {

inline void PrintTo(const LostInk& lost, std::ostream* out) {
    *out << "{left " << lost.left << ", top " << lost.top << ", right " << lost.right << ", bottom "
         << lost.bottom << (lost.estimated ? ", estimated" : "") << ", beyond " << int{lost.beyond} << "}";
}

inline void PrintTo(const GlyphBox& box, std::ostream* out) {
    *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << ", baseline "
         << box.baseline << ", advance " << box.advance << "}";
}

} // namespace fonts

namespace test_support {

inline image::TBitmap Canvas(int width = 18, int height = 32,
                             image::TPixelFormat format = image::TPixelFormat::pfDevice,
                             image::TColor background = image::kWhite) {
    image::TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.Canvas().Brush().Color = background;
    bitmap.SetSize(width, height);
    return bitmap;
}

struct Drawing {
    image::TBitmap cell;
    fonts::LostInk lost;
};

inline Drawing DrawnReporting(fonts::TextRenderer& renderer, const std::string& face, std::int32_t size,
                              image::TFontStyles style, int x, int y, char32_t ch, int width = 18,
                              int height = 32) {
    Drawing drawing{Canvas(width, height), {}};
    image::TFont& font = drawing.cell.Canvas().Font();
    font.Name = face;
    font.Size = size;
    font.Style = style;
    drawing.lost = renderer.DrawCharacter(drawing.cell.Canvas(), x, y, ch);
    return drawing;
}

inline image::TBitmap Drawn(fonts::TextRenderer& renderer, const std::string& face, std::int32_t size,
                            image::TFontStyles style, int x, int y, char32_t ch, int width = 18,
                            int height = 32) {
    return DrawnReporting(renderer, face, size, style, x, y, ch, width, height).cell;
}

// A canvas font of that face name, size in points and style.
inline image::TFont Font(const std::string& name, std::int32_t size, image::TFontStyles style = 0) {
    image::TFont font;
    font.Name = name;
    font.Size = size;
    font.Style = style;
    return font;
}

// One line per row: '#' black, '.' white, '?' anything else.
inline std::vector<std::string> Picture(const image::TBitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const image::TColor c = bitmap.Pixel(x, y);
            row += c == image::kBlack ? '#' : (c == image::kWhite ? '.' : '?');
        }
        rows.push_back(row);
    }
    return rows;
}

struct Block {
    int left, top, right, bottom; // columns left … right − 1, rows top … bottom − 1
};

// An 18 × 32 picture whose ink is the given blocks.
inline std::vector<std::string> PictureOf(std::initializer_list<Block> blocks) {
    std::vector<std::string> rows(32, std::string(18, '.'));
    for (const Block& b : blocks) {
        for (int y = b.top; y < b.bottom; ++y) {
            for (int x = b.left; x < b.right; ++x) {
                rows[y][x] = '#';
            }
        }
    }
    return rows;
}

inline int InkCount(const image::TBitmap& bitmap) {
    int count = 0;
    for (const std::string& row : Picture(bitmap)) {
        count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    }
    return count;
}

// Rows and columns that hold ink: {first row, last row, first column, last column}; -1s when blank.
inline std::vector<int> InkBounds(const image::TBitmap& bitmap) {
    std::vector<int> bounds{-1, -1, -1, -1};
    const std::vector<std::string> rows = Picture(bitmap);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            if (rows[y][x] == '#') {
                bounds[0] = bounds[0] < 0 ? y : bounds[0];
                bounds[1] = y;
                bounds[2] = bounds[2] < 0 ? x : std::min(bounds[2], x);
                bounds[3] = std::max(bounds[3], x);
            }
        }
    }
    return bounds;
}

// The ink of whole, a canvas with a character drawn at (wx, wy), that a cell drawn with it at (x, y)
// would lose on each side.
inline fonts::LostInk LostOf(const std::vector<std::string>& whole, int wx, int wy, int x, int y) {
    fonts::LostInk lost;
    for (int row = 0; row < static_cast<int>(whole.size()); ++row) {
        for (int column = 0; column < static_cast<int>(whole[row].size()); ++column) {
            if (whole[row][column] != '#') {
                continue;
            }
            const int cellX = column - wx + x;
            const int cellY = row - wy + y;
            if (cellX < 0) {
                ++lost.left;
            } else if (cellX >= 18) {
                ++lost.right;
            } else if (cellY < 0) {
                ++lost.top;
            } else if (cellY >= 32) {
                ++lost.bottom;
            }
        }
    }
    return lost;
}

} // namespace test_support
