#include "page_control.h"

#include <QStackedWidget>
#include <QTabBar>

namespace app {

namespace {

// The selector row and the page area below it, in pixels.
constexpr int kSelectorHeight = 24;
constexpr int kPageTop = 27;
constexpr int kPageMargin = 4;

} // namespace

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), m_selector(new QTabBar(this)), m_pages(new QStackedWidget(this)) {
    m_selector->setObjectName("PageSelector");
    m_selector->setDrawBase(false);
    m_selector->setExpanding(false);
    m_selector->setFocusPolicy(Qt::StrongFocus);
    // Flat buttons: no tab outline, the active one drawn pressed.
    m_selector->setStyleSheet("QTabBar::tab { border: 1px solid transparent; padding: 2px 8px; margin: 1px; }"
                              "QTabBar::tab:selected { border: 1px solid palette(dark);"
                              " border-right-color: palette(light); border-bottom-color: palette(light);"
                              " background: palette(midlight); }"
                              "QTabBar::tab:hover:!selected { border: 1px solid palette(mid); }");
    connect(m_selector, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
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
