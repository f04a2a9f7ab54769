// SPDX-License-Identifier: MIT
#include "app/widgets/deferred_icon.h"
#include "app/widgets/standard_icons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
constexpr QIcon::State kStates[] = {QIcon::Off, QIcon::On};

std::string Describe(int side, qreal scale, QIcon::Mode mode, QIcon::State state) {
    return "side " + std::to_string(side) + ", scale " + std::to_string(scale) + ", mode " +
           std::to_string(static_cast<int>(mode)) + ", state " + std::to_string(static_cast<int>(state));
}

// Two icons give the same pictures, pixel for pixel, in every mode and state, at sizes below, between
// and above the ones they hold, on ordinary and high-density screens.
void ExpectSamePictures(const QIcon& expected, const QIcon& actual) {
    ASSERT_EQ(actual.isNull(), expected.isNull());
    for (const QIcon::Mode mode : kModes) {
        for (const QIcon::State state : kStates) {
            EXPECT_EQ(actual.availableSizes(mode, state), expected.availableSizes(mode, state));
            for (const int side : {8, 13, 16, 22, 32, 48, 100, 128, 256}) {
                for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
                    SCOPED_TRACE(Describe(side, scale, mode, state));
                    const QSize size(side, side);
                    EXPECT_EQ(actual.actualSize(size, mode, state), expected.actualSize(size, mode, state));
                    const QPixmap want = expected.pixmap(size, scale, mode, state);
                    const QPixmap got = actual.pixmap(size, scale, mode, state);
                    EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
                    const QImage wantImage = want.toImage();
                    const QImage gotImage = got.toImage();
                    EXPECT_EQ(gotImage.format(), wantImage.format());
                    EXPECT_TRUE(gotImage == wantImage);
                }
            }
        }
    }
    // Painted into a rectangle that is not square, as a button or a title bar does.
    QImage want(40, 24, QImage::Format_ARGB32_Premultiplied);
    QImage got(want.size(), want.format());
    for (QImage* image : {&want, &got}) {
        image->fill(Qt::transparent);
    }
    {
        QPainter painter(&want);
        expected.paint(&painter, want.rect().adjusted(3, 2, -1, -1));
    }
    {
        QPainter painter(&got);
        actual.paint(&painter, got.rect().adjusted(3, 2, -1, -1));
    }
    EXPECT_TRUE(got == want);
}

// The browse buttons' pictures read with the format named, at once or when first drawn, are the
// style's own.
TEST(StandardIcons, BuiltInPicturesAreTheStylesPictures) {
    const QWidget widget;
    const QStyle* style = widget.style();
    for (const QStyle::StandardPixmap which : {QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon}) {
        SCOPED_TRACE(static_cast<int>(which));
        const std::optional<QIcon> builtIn = app::BuiltInStandardIcon(which, *style);
        if (!builtIn) {
            GTEST_SKIP() << "this style or Qt does not take the pictures from Qt's resources";
        }
        const QIcon expected = style->standardIcon(which, nullptr, &widget);
        ExpectSamePictures(expected, *builtIn);
        ExpectSamePictures(expected, app::StandardIcon(which, &widget));
    }
    EXPECT_FALSE(app::BuiltInStandardIcon(QStyle::SP_TrashIcon, *style)) << "other pictures are the style's";
}

TEST(DeferredIcon, IsTheIconItsFileMakes) {
    const QString file = QStringLiteral(":/digitstrip/digitstrip.svg");
    EXPECT_FALSE(app::DeferredIcon(file).isNull()) << "present before it is read";
    ExpectSamePictures(QIcon(file), app::DeferredIcon(file));
    const QIcon copy = app::DeferredIcon(file);
    QIcon detached = copy;
    detached.detach(); // a copy of the engine, read or not
    ExpectSamePictures(QIcon(file), detached);
}

} // namespace
