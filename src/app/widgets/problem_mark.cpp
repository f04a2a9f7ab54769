// SPDX-License-Identifier: MIT
#include "app/widgets/problem_mark.h"

#include <QPainter>

namespace app {

namespace {

// Red that stands out on a light page and a dark one alike.
constexpr QColor kMarkColor(220, 30, 30);

} // namespace

TProblemMark::TProblemMark(QWidget* picture, QWidget* parent) : QWidget(parent), m_picture(picture) {
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TProblemMark::Tell(const QString& text) {
    m_text = text;
    setToolTip(text);
    m_picture->setToolTip(text);
    setVisible(!text.isEmpty());
}

void TProblemMark::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), kMarkColor);
}

} // namespace app
