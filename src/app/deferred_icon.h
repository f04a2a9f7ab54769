#pragma once

#include <QIcon>
#include <QString>

namespace app {

// An icon read from its file when first drawn or measured, then the same in every way as QIcon(fileName).
// For the program's own SVG icon: reading it loads Qt's SVG icon engine and library and parses the
// picture, which the offscreen platform never needs and a desktop needs only when the window is shown.
// Before it is read the icon counts as present (not null): the file is built into the program.
QIcon DeferredIcon(const QString& fileName);

} // namespace app
