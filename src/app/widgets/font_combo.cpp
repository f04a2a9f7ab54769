// SPDX-License-Identifier: MIT
#include "app/widgets/font_combo.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
#include <utility>

namespace app {

namespace {

constexpr int kMargin = 2;  // between the row's edge and the mark
constexpr int kMarkGap = 4; // between the mark and the name

// The style of the picker: the application's, except that the list opens as a list of kVisibleRows
// rows that scrolls, never as a menu as tall as the screen (as some styles open a combo box's list).
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

struct FaceRow {
    QString name;
    fonts::FaceKind kind;
    bool nameInPickerFont;
};

// The list's entries as they came from fontconfig; the names are turned into QStrings once, at filling.
class FaceListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(std::vector<FaceRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
            return {};
        }
        const FaceRow& row = m_rows[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.name;
        case TFontComboBox::kKindRole:
            return static_cast<int>(row.kind);
        case TFontComboBox::kNameInPickerFontRole:
            return row.nameInPickerFont;
        default:
            return {};
        }
    }

private:
    std::vector<FaceRow> m_rows;
};

// The mark's side: somewhat less than the picker font's ascent, at least 8 pixels.
int MarkSide(const QFont& pickerFont) {
    return std::max(8, QFontMetrics(pickerFont).ascent() * 3 / 4);
}

// An outline face: a "T" drawn as its outline, as the face's letters are stored.
void PaintOutlineMark(QPainter* painter, const QRectF& box, const QColor& color) {
    const qreal s = box.width();
    const qreal stem = s * 0.28;
    const qreal bar = s * 0.26;
    QPainterPath t;
    t.moveTo(box.left(), box.top());
    t.lineTo(box.right(), box.top());
    t.lineTo(box.right(), box.top() + bar);
    t.lineTo(box.center().x() + stem / 2, box.top() + bar);
    t.lineTo(box.center().x() + stem / 2, box.bottom());
    t.lineTo(box.center().x() - stem / 2, box.bottom());
    t.lineTo(box.center().x() - stem / 2, box.top() + bar);
    t.lineTo(box.left(), box.top() + bar);
    t.closeSubpath();
    painter->setPen(QPen(color, std::max<qreal>(1.0, s / 12)));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(t);
}

// A bitmap face: a checkerboard of square pixels.
void PaintBitmapMark(QPainter* painter, const QRectF& box, const QColor& color) {
    constexpr int kCells = 3;
    const qreal cell = box.width() / kCells;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            if ((row + column) % 2 == 0) {
                painter->fillRect(QRectF(box.left() + column * cell, box.top() + row * cell, cell, cell),
                                  color);
            }
        }
    }
}

} // namespace

FaceRowDelegate::FaceRowDelegate(TFontComboBox* box) : QStyledItemDelegate(box), m_box(box) {
}

QFont FaceRowDelegate::NameFont(const QModelIndex& index) const {
    QFont font = m_box->font();
    if (m_box->UseFonts() && !index.data(TFontComboBox::kNameInPickerFontRole).toBool()) {
        // As one family: QFont's string form would split a name at its commas.
        font.setFamilies({index.data(Qt::DisplayRole).toString()});
    }
    return font;
}

void FaceRowDelegate::PaintRow(QPainter* painter, const QRect& rect, const QModelIndex& index,
                               const QColor& color) const {
    const int side = MarkSide(m_box->font());
    const QRectF markBox(rect.left() + kMargin, rect.top() + (rect.height() - side) / 2.0, side, side);
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    switch (static_cast<fonts::FaceKind>(index.data(TFontComboBox::kKindRole).toInt())) {
    case fonts::FaceKind::Outline:
        PaintOutlineMark(painter, markBox, color);
        break;
    case fonts::FaceKind::Bitmap:
        PaintBitmapMark(painter, markBox, color);
        break;
    case fonts::FaceKind::Other:
        break;
    }
    const QFont font = NameFont(index);
    const QRect textRect = rect.adjusted(kMargin + side + kMarkGap, 0, -kMargin, 0);
    const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
}

void FaceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The style draws the row's background, selection and focus; the row's content is ours.
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
    PaintRow(painter, option.rect, index,
             option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
}

QSize FaceRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const {
    // Measured in the picker's font: sizing a row must not make a font for its face.
    const QFont& font = m_box->font();
    const QFontMetrics metrics(font);
    const int side = MarkSide(font);
    const int width =
        kMargin + side + kMarkGap + metrics.horizontalAdvance(index.data().toString()) + kMargin;
    const int height = std::max(metrics.height(), side) + 2 * kMargin;
    return {width, height};
}

TFontComboBox::TFontComboBox(QWidget* parent) : QComboBox(parent), m_model(new FaceListModel(this)) {
    setEditable(false);
    auto* style = new ListPopupStyle();
    style->setParent(this);
    setStyle(style);
    setMaxVisibleItems(kVisibleRows);
    // The box's width is set by its owner; measuring every name for a size hint would only cost time.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setModel(m_model);
    setItemDelegate(new FaceRowDelegate(this));
    if (auto* list = qobject_cast<QListView*>(view())) {
        list->setUniformItemSizes(true); // all rows are sized by the picker's font
    }
    connect(this, &QComboBox::currentIndexChanged, this, &TFontComboBox::IndexChanged);
    Fill();
}

void TFontComboBox::Fill() {
    Fill(fonts::ListFaces());
}

void TFontComboBox::Fill(const std::vector<fonts::FaceEntry>& faces) {
    std::vector<FaceRow> rows;
    rows.reserve(faces.size());
    for (const fonts::FaceEntry& face : faces) {
        rows.push_back({QString::fromStdString(face.name), face.kind, face.symbol || !face.drawsOwnName});
    }
    const QScopedValueRollback<int> programSelecting(m_programSelecting, m_programSelecting + 1);
    static_cast<FaceListModel*>(m_model)->Reset(std::move(rows));
    // A list box left to itself selects its first entry when filled; this one starts with none.
    QComboBox::setCurrentIndex(-1);
}

QString TFontComboBox::FontName() const {
    return currentIndex() < 0 ? QString() : currentText();
}

void TFontComboBox::SetItemIndex(int index) {
    const QScopedValueRollback<int> programSelecting(m_programSelecting, m_programSelecting + 1);
    QComboBox::setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

int TFontComboBox::ItemIndex() const {
    return currentIndex();
}

int TFontComboBox::Count() const {
    return count();
}

FaceRowDelegate* TFontComboBox::RowDelegate() const {
    return qobject_cast<FaceRowDelegate*>(view()->itemDelegate());
}

bool TFontComboBox::UseFonts() const {
    return m_useFonts;
}

void TFontComboBox::SetUseFonts(bool on) {
    if (m_useFonts == on) {
        return;
    }
    m_useFonts = on;
    update();
    view()->viewport()->update();
}

// QComboBox reports every change of the current entry here, the program's included; only the user's
// become Changed(). Picking the entry already selected changes nothing and is not reported.
void TFontComboBox::IndexChanged() {
    if (m_programSelecting == 0) {
        emit Changed();
    }
}

void TFontComboBox::paintEvent(QPaintEvent* event) {
    const FaceRowDelegate* rows = RowDelegate();
    if (rows == nullptr) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) {
        return;
    }
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    rows->PaintRow(&painter, field, m_model->index(currentIndex(), 0),
                   palette().color(group, QPalette::ButtonText));
}

} // namespace app
