// SPDX-License-Identifier: MIT
#include "app/widgets/standard_icons.h"

#include "app/widgets/deferred_icon.h"

#include <QImageReader>
#include <QLatin1StringView>
#include <QLibraryInfo>
#include <QPixmap>
#include <QVersionNumber>
#include <QWidget>

namespace app {

namespace {

// Fusion in Qt 6.4 draws these pictures from Qt's own resources unless an icon theme is set (the
// platform's theme gives none of them on Linux).
bool StyleTakesBuiltInPictures(const QStyle& style) {
    const QVersionNumber qt = QLibraryInfo::version();
    return qt.majorVersion() == 6 && qt.minorVersion() == 4 &&
           QLatin1StringView(style.metaObject()->className()) == QLatin1StringView("QFusionStyle") &&
           QIcon::themeName().isEmpty();
}

QPixmap ReadBuiltInPng(const char* name) {
    QImageReader reader(
        QLatin1StringView(":/qt-project.org/styles/commonstyle/images/") + QLatin1StringView(name), "png");
    reader.setAutoDetectImageFormat(false); // PNG is built in: no plugin need be asked
    return QPixmap::fromImageReader(&reader);
}

bool IsBuiltIn(QStyle::StandardPixmap which) {
    return which == QStyle::SP_DirOpenIcon || which == QStyle::SP_FileIcon;
}

QIcon ReadBuiltInIcon(QStyle::StandardPixmap which) {
    QIcon icon;
    if (which == QStyle::SP_DirOpenIcon) {
        // The style's standard pixmap, one size.
        icon.addPixmap(ReadBuiltInPng("diropen-16.png"));
    } else {
        // Three sizes, in this order.
        for (const char* name : {"file-16.png", "file-32.png", "file-128.png"}) {
            icon.addPixmap(ReadBuiltInPng(name));
        }
    }
    return icon;
}

} // namespace

std::optional<QIcon> BuiltInStandardIcon(QStyle::StandardPixmap which, const QStyle& style) {
    if (!StyleTakesBuiltInPictures(style) || !IsBuiltIn(which)) {
        return std::nullopt;
    }
    return ReadBuiltInIcon(which);
}

QIcon StandardIcon(QStyle::StandardPixmap which, const QWidget* widget) {
    const QStyle* style = widget->style();
    if (StyleTakesBuiltInPictures(*style) && IsBuiltIn(which)) {
        // Read when first drawn: a field on a page not shown reads nothing at start.
        return DeferredIcon([which] { return ReadBuiltInIcon(which); });
    }
    return style->standardIcon(which, nullptr, widget);
}

} // namespace app
