// SPDX-License-Identifier: MIT
#pragma once

#include <QStyle>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace app {

class Dialogs;

// Editable text with a browse button inside its right edge. The button (objectName "browseButton")
// or Alt+Down in the text (objectName "edit", also the focus proxy) starts the browse cycle, which
// the subclass defines. The button takes no focus.
class BrowseField : public QWidget {
    Q_OBJECT
public:
    QString Text() const;
    void SetText(const QString& text);
    // The dialogs the browse cycle opens; not owned. Without them the button does nothing.
    void SetDialogs(Dialogs* dialogs);
    // Runs the browse cycle, as the button does.
    void Browse();

signals:
    // The text changed, by typing or by a browse cycle.
    void Changed();

protected:
    BrowseField(QStyle::StandardPixmap buttonIcon, QWidget* parent);

    virtual void BrowseWith(Dialogs& dialogs) = 0;
    QLineEdit* Edit() const { return m_edit; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    Dialogs* m_dialogs = nullptr;
};

} // namespace app
