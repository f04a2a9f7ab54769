// SPDX-License-Identifier: MIT
#include "app/widgets/contrast.h"

#include <QPainter>
#include <QStyleOption>
#include <cmath>
#include <cstdlib>

namespace app {

// Compares lightness to tell a dark palette, blends one colour toward another just far enough to
// stand out, and uses both to outline check box indicators on dark palettes.
bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor Contrasting(const QColor& from, const QColor& toward, int least) {
    const int span = std::abs(toward.lightness() - from.lightness());
    // For a least of 0 or more this also keeps a zero span out of the division below.
    if (span <= least) {
        return toward;
    }
    // From grey 30 toward grey 230 with least 40, t is 0.2 and each channel becomes 70.
    const double t = static_cast<double>(least) / span;
    const auto mix = [t](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * t));
    };
    return QColor(mix(from.red(), toward.red()), mix(from.green(), toward.green()),
                  mix(from.blue(), toward.blue()));
}

void CheckBoxEdgeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !IsDarkPalette(option->palette)) {
        return;
    }
    const QPalette& palette = option->palette;
    const QColor edge =
        Contrasting(palette.color(QPalette::Window), palette.color(QPalette::WindowText), kLeastContrast);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(edge);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced by one to stay inside the indicator.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace app
