// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <cstdint>

class QLineEdit;
class QTimer;
class QToolButton;

namespace app {

// The value a spin edit's text stands for: an optional "+" or "-" followed by decimal digits, within
// the 32-bit range. Any other text (empty, a lone sign, "1.5", "1e9", blanks, words, too large) reads
// as 0, the lower limit of a spin edit without limits.
std::int32_t SpinTextValue(const QString& text);

// An integer held as text, with an up and a down arrow. The text is what counts: it may hold anything
// (a paste is taken as it is), and Value() reads it by SpinTextValue. There are no limits.
//
// - The arrows and the Up and Down keys add or subtract 1; a step saturates at the 32-bit limits
//   rather than wrapping round.
// - A held arrow steps once on the press, again after 400 ms, then every 100 ms while the mouse stays
//   on it.
// - Only digits, "+", "-" and the locale's decimal separator can be typed; editing keys and shortcuts
//   (Backspace, Delete, arrows, paste, undo) work as in any line edit.
// - Changed() fires on every change of the text: each typed or deleted character, each paste, each
//   step, SetText and SetValue. Setting the text it already has changes nothing and fires nothing.
// - The whole text stays in view: a text too wide for the field at the field's font is shown a pixel
//   size smaller, as far as it takes (down to 6 pixels), so that even "-2147483648" shows its sign.
//
// Children by objectName: "edit" (the line edit, also the focus proxy), "upButton", "downButton",
// "repeatTimer".
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    explicit TSpinEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    std::int32_t Value() const;
    void SetValue(std::int32_t value);
    // Adds delta to the value, saturating at the 32-bit limits.
    void StepBy(std::int32_t delta);

signals:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitText();
    bool IsTypeable(const QString& text) const;
    void RepeatStep();

    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    QTimer* m_repeat;
    QToolButton* m_heldButton = nullptr;
};

} // namespace app
