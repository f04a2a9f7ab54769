// SPDX-License-Identifier: MIT
#pragma once

// Keeping the window's own drawings readable on a dark desktop: the faces and edges a light palette
// tells apart by a few shades of grey can all but vanish in a dark one.

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

namespace app {

// Whether a palette is dark: its window darker than the text on it.
bool IsDarkPalette(const QPalette& palette);

// The colour from moved toward toward, as little as gives a lightness at least least apart from
// from's (0 to 255); toward itself when even it is not that far.
QColor Contrasting(const QColor& from, const QColor& toward, int least);

// The least difference in lightness between a face and what it stands on, as the desktop's own
// widgets keep it in their dark themes.
inline constexpr int kLeastContrast = 40;

// The style of the window's check boxes: the application's, except that on a dark palette each box's
// edge is drawn kLeastContrast or more lighter than the page, so that boxes placed close one below
// the other stay apart instead of merging into one dark column. On a light palette it draws as the
// application's style does.
class CheckBoxEdgeStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace app
