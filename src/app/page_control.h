#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace app {

// A page control whose page selector is one row of flat buttons along the top edge, the active page's
// button shown pressed. The selector is a single tab stop; the arrow keys move between pages. Pages
// are laid out at fixed places below the selector.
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_selector;
    QStackedWidget* m_pages;
};

} // namespace app
