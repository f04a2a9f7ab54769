// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

namespace app {

// An icon made when first drawn or measured, then the same in every way as the icon make returns.
// Before it is made it counts as present (not null): for pictures built into the program or Qt.
QIcon DeferredIcon(std::function<QIcon()> make);

// QIcon(fileName), read when first drawn. For the program's own SVG icon: reading it loads Qt's SVG
// icon engine and library and parses the picture, which the offscreen platform never needs and a
// desktop needs only when the window is shown.
QIcon DeferredIcon(const QString& fileName);

} // namespace app
