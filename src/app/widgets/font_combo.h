// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/face_list.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <vector>

class QAbstractListModel;

namespace app {

class TFontComboBox;

// Draws the picker's rows, each when it is shown: a mark for the face's kind (an outlined "T" for an
// outline face, a grid of pixels for a bitmap face, none for other faces; the space is kept so names
// line up), then the name. With UseFonts the name is drawn in its own face at the picker's font size,
// except where the face cannot show it: a symbol face, whose letters would be symbols, and a face that
// lacks a character of its name (a dingbat face, say); without UseFonts every name is drawn in the
// picker's font. A row is as tall as the picker's font needs, so rows grow with the picker's font.
class FaceRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FaceRowDelegate(TFontComboBox* box);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font index's name is drawn in. Made when asked for: no font is made for a row not shown.
    QFont NameFont(const QModelIndex& index) const;
    // Draws index's mark and name into rect in the colour given; the background is the caller's.
    void PaintRow(QPainter* painter, const QRect& rect, const QModelIndex& index, const QColor& color) const;

private:
    TFontComboBox* m_box;
};

// The font picker: a drop-down list of the font families fontconfig offers (fonts::ListFaces), which
// the user picks from and cannot type into. The constructor fills the list, with no entry selected;
// a new picker is needed to see fonts registered since. The closed box shows the selected entry as
// its row in the list shows it.
//
// Changed() is raised once for each change of the selection that the user makes: arrow and other
// keys on the closed box, the wheel, a click or Enter in the open list. Picking the entry that is
// already selected is no change. It is never raised by SetItemIndex nor while the list is filled;
// that is why QComboBox's own setters are not offered here.
class TFontComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool UseFonts READ UseFonts WRITE SetUseFonts)
public:
    // What each entry carries beside its name (Qt::DisplayRole): its fonts::FaceKind as an int, and
    // whether its name is shown in the picker's own font (a symbol face, or one without every
    // character of its name).
    static constexpr int kKindRole = Qt::UserRole;
    // The rows the open list shows at most; it scrolls through the rest.
    static constexpr int kVisibleRows = 20;
    static constexpr int kNameInPickerFontRole = Qt::UserRole + 1;

    explicit TFontComboBox(QWidget* parent = nullptr);

    // Replaces the list, by fonts::ListFaces() or by faces as given, and selects nothing.
    void Fill();
    void Fill(const std::vector<fonts::FaceEntry>& faces);

    // The selected entry's name, or the empty text when none is selected.
    QString FontName() const;
    // Selects the entry at index; an index outside the list selects none. Raises nothing.
    void SetItemIndex(int index);
    // The selected entry's position, -1 when none is selected.
    int ItemIndex() const;
    int Count() const;

    // Whether names are drawn in their own faces. Off at creation.
    bool UseFonts() const;
    void SetUseFonts(bool on);

    // The list's delegate when it is a FaceRowDelegate (as the picker sets it up), else null.
    FaceRowDelegate* RowDelegate() const;

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Selection goes through SetItemIndex, which keeps Changed() for the user's changes.
    using QComboBox::setCurrentIndex;
    using QComboBox::setCurrentText;

    void IndexChanged();

    QAbstractListModel* m_model;
    bool m_useFonts = false;
    int m_programSelecting = 0; // above 0 while the program itself changes the selection
};

} // namespace app
