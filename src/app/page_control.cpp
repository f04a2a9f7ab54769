// SPDX-License-Identifier: MIT
#include "app/page_control.h"

#include "app/widgets/contrast.h"

#include <QKeySequence>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QTabBar>

namespace app {

namespace {

// The selector row and the page area below it, in pixels.
constexpr int kSelectorHeight = 24;
constexpr int kPageTop = 27;
constexpr int kPageMargin = 4;
// A page button: its text, padded, inside a one-pixel border, one pixel apart from its neighbours.
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 2;
constexpr int kBorder = 1;
constexpr int kMargin = 1;

// The face of the pressed button: the palette's midlight, or on a dark palette a grey at least
// kLeastContrast lighter than the page when the midlight is not.
QColor PressedFace(const QPalette& colours) {
    const QColor page = colours.color(QPalette::Window);
    const QColor face = colours.color(QPalette::Midlight);
    if (!IsDarkPalette(colours) || face.lightness() - page.lightness() >= kLeastContrast) {
        return face;
    }
    return Contrasting(page, colours.color(QPalette::WindowText), kLeastContrast);
}

} // namespace

PageSelector::PageSelector(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize PageSelector::tabSizeHint(int index) const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.size(Qt::TextShowMnemonic, tabText(index)).width() + 2 * (kPaddingX + kBorder + kMargin),
            metrics.height() + 2 * (kPaddingY + kBorder + kMargin)};
}

QSize PageSelector::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

void PageSelector::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
    for (int i = 0; i < count(); ++i) {
        const QRect button = tabRect(i).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        if (i == currentIndex()) {
            // Pressed: dark above and left, light below and right, a lighter face; on a dark page a
            // face far enough from the page's colour to be seen at a glance.
            painter.fillRect(button, PressedFace(colours));
            painter.fillRect(button.left(), button.top(), button.width(), kBorder, colours.dark());
            painter.fillRect(button.left(), button.top(), kBorder, button.height(), colours.dark());
            painter.fillRect(button.left() + kBorder, button.bottom(), button.width() - kBorder, kBorder,
                             colours.light());
            painter.fillRect(button.right(), button.top() + kBorder, kBorder, button.height() - kBorder,
                             colours.light());
        } else if (i == hovered) {
            painter.setPen(colours.mid().color());
            painter.drawRect(button.adjusted(0, 0, -1, -1));
        }
        const QRect text = button.adjusted(kBorder + kPaddingX, kBorder + kPaddingY, -kBorder - kPaddingX,
                                           -kBorder - kPaddingY);
        style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, colours, isEnabled(),
                              tabText(i), QPalette::WindowText);
        if (i == currentIndex() && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = button.adjusted(kBorder + 1, kBorder + 1, -kBorder - 1, -kBorder - 1);
            focus.backgroundColor = PressedFace(colours);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), m_selector(new PageSelector(this)), m_pages(new QStackedWidget(this)) {
    m_selector->setObjectName("PageSelector");
    connect(m_selector, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    // As in every tabbed window, these keys switch pages from anywhere in the window, wrapping around
    // at either end. Ctrl+Shift+Tab arrives as Backtab.
    const struct {
        QKeyCombination key;
        int step;
    } switches[] = {
        {Qt::CTRL | Qt::Key_Tab, +1},
        {Qt::CTRL | Qt::Key_PageDown, +1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& item : switches) {
        auto* shortcut = new QShortcut(QKeySequence(item.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = item.step] { StepPage(step); });
    }
}

void TPageControl::StepPage(int step) {
    const int count = m_selector->count();
    if (count > 0) {
        SetActivePage(((ActivePage() + step) % count + count) % count);
    }
}

QWidget* TPageControl::AddPage(const QString& objectName, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    m_pages->addWidget(page);
    m_selector->addTab(caption);
    return page;
}

QWidget* TPageControl::Page(int index) const {
    return m_pages->widget(index);
}

int TPageControl::ActivePage() const {
    return m_pages->currentIndex();
}

void TPageControl::SetActivePage(int index) {
    m_selector->setCurrentIndex(index);
}

void TPageControl::resizeEvent(QResizeEvent*) {
    m_selector->setGeometry(kPageMargin, 2, width() - 2 * kPageMargin, kSelectorHeight);
    m_pages->setGeometry(kPageMargin, kPageTop, width() - 2 * kPageMargin, height() - kPageTop - kPageMargin);
}

} // namespace app
