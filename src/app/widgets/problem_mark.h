// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

namespace app {

// A thin red bar beside a picture, telling of something wrong with what the picture shows (a cell
// that lost ink, a file that is no page strip), so that the picture itself stays exactly what it is.
// Hidden while there is nothing to tell. Its tooltip, and the picture's, give the words.
class TProblemMark : public QWidget {
    Q_OBJECT
public:
    // picture: the control the mark tells of, whose tooltip it sets too; not owned.
    TProblemMark(QWidget* picture, QWidget* parent);

    // Shows the mark with text, or hides it and clears the tooltips when text is empty.
    void Tell(const QString& text);
    // What the mark tells; empty while hidden.
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_picture;
    QString m_text;
};

} // namespace app
