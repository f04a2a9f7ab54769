// SPDX-License-Identifier: MIT
#pragma once

#include <QTabBar>
#include <QWidget>

class QStackedWidget;

namespace app {

// The page selector: one row of flat buttons, the active page's drawn pressed and, while the selector
// has the focus, marked with the style's focus frame.
class PageSelector : public QTabBar {
    Q_OBJECT
public:
    explicit PageSelector(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

// A page control whose page selector is one row of flat buttons along the top edge, the active page's
// button shown pressed. The selector is a single tab stop; the arrow keys move between pages, and
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDown and Ctrl+PgUp do from anywhere in the window. Pages are laid
// out at fixed places below the selector.
class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);

    // Adds a page with its button caption; the page is owned by the control.
    QWidget* AddPage(const QString& objectName, const QString& caption);
    QWidget* Page(int index) const;
    int ActivePage() const;
    void SetActivePage(int index);
    QTabBar* Selector() const { return m_selector; }
    // Makes the page step places after the active one active, wrapping around at either end.
    void StepPage(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PageSelector* m_selector;
    QStackedWidget* m_pages;
};

} // namespace app
