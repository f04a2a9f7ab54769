// SPDX-License-Identifier: MIT
#include "app/widgets/group_box.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace app {

namespace {

constexpr int kCaptionLeft = 8;

} // namespace

TGroupBox::TGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
}

int TGroupBox::FrameTop() const {
    return fontMetrics().height() / 2;
}

QRect TGroupBox::CaptionRect() const {
    const QFontMetrics metrics = fontMetrics();
    return {kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height()};
}

void TGroupBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // An etched line: a groove one dark and one light pixel deep.
    const QRect frame = rect().adjusted(0, FrameTop(), 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    if (title().isEmpty()) {
        return;
    }
    // The caption interrupts the top line; its own blanks keep the line clear of its letters.
    const QRect caption = CaptionRect();
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), title(), QPalette::WindowText);
}

} // namespace app
