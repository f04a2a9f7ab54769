// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QStyle>
#include <optional>

class QWidget;

namespace app {

// The style's standard picture for a widget, as QStyle::standardIcon gives it; the built-in ones below
// are read when first drawn.
QIcon StandardIcon(QStyle::StandardPixmap which, const QWidget* widget);

// The open folder and the file as Qt 6.4's own style makes them from the pictures built into Qt, read
// with the format named; nothing where the style would take them from elsewhere (another style, an
// icon theme, another Qt) or for other pictures. Asking the style instead reads them with the format
// guessed, which loads every image plugin (SVG, GIF, ICO, JPEG) before the built-in PNG reader is
// tried: a good part of the window's start-up.
std::optional<QIcon> BuiltInStandardIcon(QStyle::StandardPixmap which, const QStyle& style);

} // namespace app
