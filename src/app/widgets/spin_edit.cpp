// SPDX-License-Identifier: MIT
#include "app/widgets/spin_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace app {

namespace {

// A line edit with two arrow buttons laid over its right end, where the text is the only stored
// value and numbers are parsed from it on demand. Key presses, arrow presses and timer ticks end
// in StepBy, which reads the value, adds to it and writes it back as text. Each actual change of
// the text then runs FitText and raises Changed. The event filter sees the children's events
// first: it decides what may be typed and starts or stops the repeat timer through m_heldButton.
constexpr int kButtonWidth = 15;

// Keys whose text would be inserted but which the line edit treats as commands instead.
bool IsEditingShortcut(const QKeyEvent* key) {
    for (const auto sequence : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut,
                                QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (key->matches(sequence)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::int32_t SpinTextValue(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size()) {
        return 0;
    }
    // Accumulated as a negative number, whose range includes the 32-bit minimum.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return 0;
        }
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after each digit, so magnitude is at most 2147483648 before the next
        // multiplication and cannot overflow 64 bits, however long the text. That bound suits
        // "-2147483648"; the same digits without a minus are turned down after the loop.
        if (magnitude > -kMin) {
            return 0;
        }
    }
    if (!negative && magnitude > kMax) {
        return 0;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this)), m_repeat(new QTimer(this)) {
    m_edit->setObjectName(QStringLiteral("edit"));
    m_up->setObjectName(QStringLiteral("upButton"));
    m_down->setObjectName(QStringLiteral("downButton"));
    m_repeat->setObjectName(QStringLiteral("repeatTimer"));

    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // The line edit runs underneath the arrows, so this margin keeps the text out from under them.
    m_edit->setTextMargins(0, 0, kButtonWidth, 0);

    for (QToolButton* button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->installEventFilter(this);
        button->raise();
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);

    // Slots run in the order connected, so a handler of Changed finds the text already fitted.
    connect(m_edit, &QLineEdit::textChanged, this, &TSpinEdit::FitText);
    connect(m_edit, &QLineEdit::textChanged, this, &TSpinEdit::Changed);
    connect(m_repeat, &QTimer::timeout, this, &TSpinEdit::RepeatStep);
}

QString TSpinEdit::Text() const {
    return m_edit->text();
}

void TSpinEdit::SetText(const QString& text) {
    m_edit->setText(text);
}

std::int32_t TSpinEdit::Value() const {
    return SpinTextValue(m_edit->text());
}

void TSpinEdit::SetValue(std::int32_t value) {
    m_edit->setText(QString::number(value));
}

void TSpinEdit::StepBy(std::int32_t delta) {
    // Summed in 64 bits so that the clamp sees the true result: 2147483647 + 1 becomes 2147483648
    // and is cut back to 2147483647. The text then stays the same and Changed is not raised. Text
    // that reads as 0, such as "1.5", steps up to "1".
    const std::int64_t sum = std::int64_t{Value()} + delta;
    const std::int64_t clamped = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    SetValue(static_cast<std::int32_t>(clamped));
}

bool TSpinEdit::IsTypeable(const QString& text) const {
    const QString separator = locale().decimalPoint();
    for (const QChar c : text) {
        if (!c.isPrint()) {
            continue; // control characters are editing keys (Backspace, Tab, Enter)
        }
        if ((c < u'0' || c > u'9') && c != u'+' && c != u'-' && !separator.contains(c)) {
            return false;
        }
    }
    return true;
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                StepBy(key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
            // Returning true swallows the key before the line edit gets it. Keys without text,
            // such as Delete or Left, pass because IsTypeable accepts an empty string.
            return !IsEditingShortcut(key) && !IsTypeable(key->text());
        }
        if (event->type() == QEvent::InputMethod) {
            // One unsuitable character drops the whole commit. Events that only update the
            // composition have an empty commit string and pass.
            return !IsTypeable(static_cast<QInputMethodEvent*>(event)->commitString());
        }
        return false;
    }
    if (watched == m_up || watched == m_down) {
        const auto type = event->type();
        // Qt delivers the second press of a quick pair as a double click, so without that type
        // every other fast click would lose its step.
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // As with any spin edit, pressing an arrow puts the focus into the text.
            m_edit->setFocus(Qt::MouseFocusReason);
            m_heldButton = static_cast<QToolButton*>(watched);
            StepBy(watched == m_up ? 1 : -1);
            // Sets the long delay afresh on each press, since RepeatStep leaves the timer at the
            // short interval. A hold steps at about 0, 400, 500 and 600 ms.
            m_repeat->start(kRepeatDelayMs);
        } else if (type == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_repeat->stop();
            m_heldButton = nullptr;
        }
    }
    return false; // the buttons still draw themselves pressed and released
}

void TSpinEdit::RepeatStep() {
    // A modal box opened by a change handler takes the mouse release; stop rather than step under it.
    const QWidget* modal = QApplication::activeModalWidget();
    // A modal window that is this widget's own window does not count, so arrows keep repeating
    // inside a modal dialog.
    if (m_heldButton == nullptr || (modal != nullptr && modal != window())) {
        m_repeat->stop();
        m_heldButton = nullptr;
        return;
    }
    m_repeat->setInterval(kRepeatIntervalMs);
    // Moved off the arrow while holding: wait, and go on stepping when the mouse comes back.
    if (m_heldButton->isDown()) {
        StepBy(m_heldButton == m_up ? 1 : -1);
    }
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    // At least 2, so that each arrow keeps a pixel of height in a very low field. An odd height
    // gives its spare pixel to the lower arrow: 19 splits into 9 and 10.
    const int inner = std::max(2, height() - 2 * frame);
    const int x = width() - frame - kButtonWidth;
    m_up->setGeometry(x, frame, kButtonWidth, inner / 2);
    m_down->setGeometry(x, frame + inner / 2, kButtonWidth, inner - inner / 2);
    FitText();
}

void TSpinEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
    }
}

void TSpinEdit::FitText() {
    // The text's room: inside the frame, left of the arrows, less the line edit's own margin of two
    // pixels on either side and a pixel for the caret.
    constexpr int kLineEditMargins = 2 * 2 + 1;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const int room = width() - 2 * frame - kButtonWidth - kLineEditMargins;
    // Starts from this widget's font, not the line edit's, which may already be shrunk; so the
    // text grows back once it is short enough.
    QFont fitting = font();
    const QString text = m_edit->text();
    if (QFontMetrics(fitting).horizontalAdvance(text) > room) {
        constexpr int kSmallest = 6;
        // QFontInfo gives the size in pixels even for a font set in points, where
        // QFont::pixelSize() is -1. If no size fits, the last one tried, 6, stays; a font already
        // at 6 or below is left as it is.
        for (int pixels = QFontInfo(fitting).pixelSize() - 1; pixels >= kSmallest; --pixels) {
            fitting.setPixelSize(pixels);
            if (QFontMetrics(fitting).horizontalAdvance(text) <= room) {
                break;
            }
        }
    }
    if (m_edit->font() != fitting) {
        m_edit->setFont(fitting);
    }
}

} // namespace app
