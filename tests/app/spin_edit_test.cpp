// SPDX-License-Identifier: MIT
#include "app/printers.h"
#include "app/widgets/spin_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Drives the spin edit with simulated keys, clicks and pastes, then checks what the user and the
// program would see: the text, the number read from it, the Changed signal and the repeat timer.
// The text is the state behind it all, since SpinTextValue turns it into a number and steps write
// a new one back. The conversion is tested alone first, then the widget through a fixture that
// starts each test at 16.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(SpinTextValueTest, WholeNumbersReadAsThemselvesAnythingElseAsZero) {
    // Range is judged on the number, not the length: zeros in front of 2147483647 do no harm,
    // while 2147483648, one past the maximum, reads as 0 and is not clamped.
    const struct {
        QString text;
        std::int32_t value;
    } cases[] = {
        {"16", 16},
        {"+5", 5},
        {"-7", -7},
        {"007", 7},
        {"-0", 0},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"000000000000000000002147483647", kMax},
        // not whole numbers
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"+-1", 0},
        {"1.5", 0},
        {"1,5", 0},
        {"1e9", 0},
        {" 5", 0},
        {"5 ", 0},
        {"12abc", 0},
        {"pasted words", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {"٣", 0},  // a digit of another script
        {"１", 0}, // a full-width digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::SpinTextValue(c.text), c.value) << c.text.toStdString();
    }
}

class SpinEditTest : public ::testing::Test {
protected:
    SpinEditTest() {
        m_spin.resize(81, 22);
        // The C locale fixes the decimal separator to a point, so the typing test does not depend
        // on the machine's settings.
        m_spin.setLocale(QLocale::c());
        m_spin.SetValue(16);
    }

    // The children are found by object name, so renaming one in the widget makes these lookups
    // return null.
    QLineEdit* Edit() { return m_spin.findChild<QLineEdit*>("edit"); }
    QToolButton* Button(const char* name) { return m_spin.findChild<QToolButton*>(name); }
    QTimer* RepeatTimer() { return m_spin.findChild<QTimer*>("repeatTimer"); }

    app::TSpinEdit m_spin;
};

TEST_F(SpinEditTest, OnlyDigitsSignsAndDecimalSeparatorCanBeTyped) {
    Edit()->clear();
    // The filter looks at single characters, not at the whole text: letters, blanks, the comma and
    // the equals sign drop out, yet signs in the middle stay.
    QTest::keyClicks(Edit(), "a1 b+2-x.3,=");
    EXPECT_EQ(m_spin.Text(), "1+2-.3");

    m_spin.setLocale(QLocale(QLocale::German)); // the separator follows the locale
    Edit()->clear();
    QTest::keyClicks(Edit(), "1.5,7");
    EXPECT_EQ(m_spin.Text(), "15,7");
}

TEST_F(SpinEditTest, EditingKeysAndPasteWork) {
    QTest::keyClick(Edit(), Qt::Key_End);
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    EXPECT_EQ(m_spin.Text(), "1");
    QTest::keyClick(Edit(), Qt::Key_Home);
    QTest::keyClick(Edit(), Qt::Key_Delete);
    EXPECT_EQ(m_spin.Text(), "");

    // A paste is taken as it is: the text then reads as 0.
    QApplication::clipboard()->setText("pasted words");
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_spin.Text(), "pasted words");
    EXPECT_EQ(m_spin.Value(), 0);
    // One undo takes back the whole paste and returns to the empty text before it.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_spin.Text(), "");
}

TEST_F(SpinEditTest, ChangedFiresOnEveryChangeOfTheText) {
    QSignalSpy changed(&m_spin, &app::TSpinEdit::Changed);
    QTest::keyClick(Edit(), Qt::Key_End);
    // Each accepted character counts once: "16" becomes "160", then "1605".
    QTest::keyClicks(Edit(), "05");
    EXPECT_EQ(changed.count(), 2);
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    EXPECT_EQ(changed.count(), 3);
    QTest::keyClick(Edit(), Qt::Key_X); // refused: no change
    EXPECT_EQ(changed.count(), 3);
    QTest::keyClick(Edit(), Qt::Key_Up);
    QTest::mouseClick(Button("downButton"), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 5);
    // Changes made by the program are signalled like those made by the user.
    m_spin.SetText("-");
    m_spin.SetValue(3);
    EXPECT_EQ(changed.count(), 7);
    m_spin.SetValue(3); // the same text: nothing changed
    EXPECT_EQ(changed.count(), 7);
}

TEST_F(SpinEditTest, ArrowsAndKeysStepByOne) {
    QTest::keyClick(Edit(), Qt::Key_Up);
    EXPECT_EQ(m_spin.Text(), "17");
    QTest::keyClick(Edit(), Qt::Key_Down);
    QTest::keyClick(Edit(), Qt::Key_Down);
    EXPECT_EQ(m_spin.Text(), "15");
    QTest::mouseClick(Button("upButton"), Qt::LeftButton);
    EXPECT_EQ(m_spin.Text(), "16");
    QTest::mouseClick(Button("downButton"), Qt::LeftButton);
    EXPECT_EQ(m_spin.Text(), "15");

    // A text that is not a number steps from 0; there are no bounds.
    m_spin.SetText("words");
    QTest::keyClick(Edit(), Qt::Key_Down);
    EXPECT_EQ(m_spin.Text(), "-1");
    // The text reads as 41, and the step writes a plain 42 without the sign and zeros.
    m_spin.SetText("+0041");
    QTest::keyClick(Edit(), Qt::Key_Up);
    EXPECT_EQ(m_spin.Text(), "42");
}

TEST_F(SpinEditTest, StepsStopAtTheLimitsOfTheNumber) {
    m_spin.SetValue(kMax);
    // The spy is attached after SetValue, so only a signal from the refused step could be counted.
    QSignalSpy changed(&m_spin, &app::TSpinEdit::Changed);
    QTest::keyClick(Edit(), Qt::Key_Up);
    EXPECT_EQ(m_spin.Value(), kMax);
    EXPECT_EQ(changed.count(), 0);
    m_spin.SetValue(kMin);
    QTest::mouseClick(Button("downButton"), Qt::LeftButton);
    EXPECT_EQ(m_spin.Text(), "-2147483648");
    // The exact sum would be -4294967296, so the value has to stay at the minimum instead of
    // wrapping round to 0.
    m_spin.StepBy(kMin);
    EXPECT_EQ(m_spin.Value(), kMin);
    // The largest step up from the minimum still fits, as -2147483648 + 2147483647 = -1, so it is
    // taken in full.
    m_spin.StepBy(kMax);
    EXPECT_EQ(m_spin.Value(), -1);
}

TEST_F(SpinEditTest, HeldArrowRepeatsAfter400ThenEvery100Milliseconds) {
    QTimer* repeat = RepeatTimer();
    ASSERT_NE(repeat, nullptr);
    QToolButton* up = Button("upButton");

    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_EQ(m_spin.Value(), 17); // the press itself steps
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 400);

    // The 5000 is only an upper limit for slow machines; the wait ends as soon as the value is
    // seen. By then the first timeout has shortened the interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_spin.Value() == 18; }, 5000));
    EXPECT_EQ(repeat->interval(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_spin.Value() == 20; }, 5000));
    EXPECT_EQ(repeat->interval(), 100);

    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_FALSE(repeat->isActive());
    // The value is read after the release instead of assumed. The wait of 250 ms covers two
    // intervals of 100 ms, so a timer still running would show.
    const std::int32_t released = m_spin.Value();
    QTest::qWait(250);
    EXPECT_EQ(m_spin.Value(), released);

    // The next press starts again with the long delay.
    QTest::mousePress(Button("downButton"), Qt::LeftButton);
    EXPECT_EQ(m_spin.Value(), released - 1);
    EXPECT_EQ(repeat->interval(), 400);
    QTest::mouseRelease(Button("downButton"), Qt::LeftButton);
}

} // namespace
