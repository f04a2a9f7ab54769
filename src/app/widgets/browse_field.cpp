// SPDX-License-Identifier: MIT
#include "app/widgets/browse_field.h"

#include "app/widgets/standard_icons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace app {

// Lays a button over the right end of a line edit and sends both the button's click and Alt+Down
// through Browse(), which hands over to the subclass's BrowseWith() once dialogs have been set.
// The edit's textChanged signal is passed on as Changed(), so SetText() is reported too when it
// alters the text.
BrowseField::BrowseField(QStyle::StandardPixmap buttonIcon, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)) {
    m_edit->setObjectName(QStringLiteral("edit"));
    m_button->setObjectName(QStringLiteral("browseButton"));
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);

    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setIcon(StandardIcon(buttonIcon, m_button));
    // The edit fills the whole field, so the button must lie above it to be seen and clicked.
    m_button->raise();

    connect(m_edit, &QLineEdit::textChanged, this, &BrowseField::Changed);
    connect(m_button, &QToolButton::clicked, this, &BrowseField::Browse);
}

QString BrowseField::Text() const {
    return m_edit->text();
}

void BrowseField::SetText(const QString& text) {
    m_edit->setText(text);
}

void BrowseField::SetDialogs(Dialogs* dialogs) {
    m_dialogs = dialogs;
}

void BrowseField::Browse() {
    if (m_dialogs != nullptr) {
        BrowseWith(*m_dialogs);
    }
}

bool BrowseField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            Browse();
            // Consumed here, so the edit never handles this key press itself.
            return true;
        }
    }
    return false;
}

void BrowseField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
    // A square button inside the text's frame, the text kept clear of it.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    // A height of 24 with a frame of 2 gives a side of 20; the floor of 2 keeps a very low field
    // from giving a zero or negative size.
    const int side = std::max(2, height() - 2 * frame);
    m_button->setGeometry(width() - frame - side, frame, side, side);
    m_edit->setTextMargins(0, 0, side, 0);
}

} // namespace app
