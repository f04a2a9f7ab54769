// SPDX-License-Identifier: MIT
#include "app/printers.h"
#include "app/widgets/font_combo.h"
#include "fonts/face_list.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <set>

namespace {

using fonts::FaceEntry;
using fonts::FaceKind;

const std::vector<FaceEntry> kFaces = {
    {"Alpha", FaceKind::Outline, false},
    {"Beta Symbols", FaceKind::Outline, true},
    {"Gamma", FaceKind::Bitmap, false},
    {"Delta", FaceKind::Other, false},
    {"Epsilon, Zeta", FaceKind::Outline, false},        // a comma that is part of the name
    {"Dingbats Zapf", FaceKind::Outline, false, false}, // no letters, though no symbol face either
};

TEST(FontComboBox, ListsFontconfigsFamiliesInOrderWithNoneSelected) {
    const std::vector<FaceEntry> faces = fonts::ListFaces();
    ASSERT_FALSE(faces.empty());
    app::TFontComboBox box;
    EXPECT_FALSE(box.isEditable());
    EXPECT_FALSE(box.UseFonts());
    ASSERT_EQ(box.Count(), static_cast<int>(faces.size()));
    for (int i = 0; i < box.Count(); ++i) {
        EXPECT_EQ(box.itemText(i).toStdString(), faces[static_cast<std::size_t>(i)].name) << i;
    }
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.FontName(), "");

    box.SetItemIndex(0);
    EXPECT_EQ(box.FontName().toStdString(), faces.front().name);
    box.SetItemIndex(box.Count()); // outside the list: nothing selected
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.FontName(), "");
}

class FontComboTest : public ::testing::Test {
protected:
    FontComboTest() {
        m_box.resize(337, 39);
        m_box.Fill(kFaces);
    }

    void ShowFocused() {
        m_box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_box));
        m_box.setFocus();
    }

    // Opens the list and clicks the entry at row.
    void Pick(int row) {
        m_box.showPopup();
        QAbstractItemView* view = m_box.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(view->window()->isVisible());
    }

    app::TFontComboBox m_box;
    QSignalSpy m_changed{&m_box, &app::TFontComboBox::Changed};
};

TEST_F(FontComboTest, TheProgramsOwnSelectionAndFillingRaiseNothing) {
    EXPECT_EQ(m_box.ItemIndex(), -1);
    m_box.SetItemIndex(3);
    EXPECT_EQ(m_box.FontName(), "Delta");
    m_box.SetItemIndex(-1);
    EXPECT_EQ(m_box.FontName(), "");
    m_box.SetItemIndex(1);
    m_box.Fill(kFaces);
    EXPECT_EQ(m_box.ItemIndex(), -1);
    m_box.Fill();
    EXPECT_EQ(m_changed.count(), 0);
}

TEST_F(FontComboTest, EachChangeByKeyboardOrWheelRaisesChangedOnce) {
    m_box.SetItemIndex(1);
    ShowFocused();
    const struct {
        Qt::Key key;
        int index;
        int changes;
    } steps[] = {
        {Qt::Key_Down, 2, 1}, {Qt::Key_Down, 3, 2}, {Qt::Key_Up, 2, 3},
        {Qt::Key_End, 5, 4},  {Qt::Key_Down, 5, 4}, // already the last entry: no change
        {Qt::Key_Home, 0, 5}, {Qt::Key_Up, 0, 5},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&m_box, step.key);
        EXPECT_EQ(m_box.ItemIndex(), step.index) << step.key;
        EXPECT_EQ(m_changed.count(), step.changes) << step.key;
    }

    const QPoint centre = m_box.rect().center();
    QWheelEvent down(centre, m_box.mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_box, &down);
    EXPECT_EQ(m_box.ItemIndex(), 1);
    EXPECT_EQ(m_changed.count(), 6);
}

TEST_F(FontComboTest, PickingInTheOpenListRaisesChangedOnlyForAnotherEntry) {
    m_box.SetItemIndex(0);
    ShowFocused();
    Pick(2);
    EXPECT_EQ(m_box.FontName(), "Gamma");
    EXPECT_EQ(m_changed.count(), 1);
    Pick(2); // the entry already selected
    EXPECT_EQ(m_changed.count(), 1);
}

TEST_F(FontComboTest, NamesAreDrawnInTheirOwnFaceAtThePickersSizeExceptWhereTheFaceCannotShowThem) {
    QFont pickerFont = m_box.font();
    pickerFont.setPointSize(20);
    m_box.setFont(pickerFont);
    const app::FaceRowDelegate* rows = m_box.RowDelegate();
    const auto nameFont = [&](int row) {
        return rows->NameFont(m_box.model()->index(row, 0));
    };

    m_box.SetUseFonts(true);
    const struct {
        int row;
        QStringList families;
    } cases[] = {
        {0, {"Alpha"}},
        {1, pickerFont.families()}, // a symbol face: its letters would not be letters
        {2, {"Gamma"}},
        {4, {"Epsilon, Zeta"}},
        {5, pickerFont.families()}, // a face without the letters of its name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameFont(c.row).families(), c.families) << c.row;
        EXPECT_EQ(nameFont(c.row).pointSize(), 20) << c.row;
    }
    m_box.SetUseFonts(false);
    EXPECT_EQ(nameFont(0), pickerFont);

    // Rows are as tall as a name at the picker's size needs, and grow with it.
    QStyleOptionViewItem option;
    const int tall = rows->sizeHint(option, m_box.model()->index(0, 0)).height();
    EXPECT_GE(tall, QFontMetrics(pickerFont).height());
    pickerFont.setPointSize(8);
    m_box.setFont(pickerFont);
    EXPECT_LT(rows->sizeHint(option, m_box.model()->index(0, 0)).height(), tall);
}

// Records which rows were painted; otherwise the picker's own delegate.
class CountingDelegate : public app::FaceRowDelegate {
public:
    using app::FaceRowDelegate::FaceRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painted.insert(index.row());
        app::FaceRowDelegate::paint(painter, option, index);
    }

    mutable std::set<int> painted;
};

TEST(FontComboBox, RowsAreDrawnOnlyAsTheyAreShown) {
    std::vector<FaceEntry> many;
    for (int i = 0; i < 2000; ++i) {
        many.push_back({"Face " + std::to_string(10000 + i),
                        i % 2 == 0 ? FaceKind::Outline : FaceKind::Bitmap, i % 7 == 0});
    }
    app::TFontComboBox box;
    box.Fill(many);
    box.SetUseFonts(true);
    box.SetItemIndex(1000);
    auto* counting = new CountingDelegate(&box); // the picker owns it
    box.view()->setItemDelegate(counting);
    box.resize(337, 39);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.view()->window()));
    box.view()->viewport()->grab(); // paints now
    box.hidePopup();

    ASSERT_FALSE(counting->painted.empty());
    EXPECT_LT(counting->painted.size(), 100u);
    EXPECT_TRUE(counting->painted.count(1000)) << "the selected entry is shown when the list opens";
}

// However many faces there are, the open list shows at most 20 rows and scrolls through the rest, as
// it does in every style (some open a combo box's list as a menu as tall as the screen).
TEST(FontComboBoxList, ShowsAtMostTwentyRowsAndScrolls) {
    std::vector<FaceEntry> faces;
    for (int n = 0; n < 300; ++n) {
        faces.push_back({"Face " + std::to_string(n), FaceKind::Outline, false});
    }
    for (const int points : {9, 20}) {
        SCOPED_TRACE(points);
        app::TFontComboBox box;
        QFont font = box.font();
        font.setPointSize(points);
        box.setFont(font);
        box.resize(337, 39);
        box.Fill(faces);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QAbstractItemView* list = box.view();
        ASSERT_TRUE(list->isVisible());
        const int row = list->sizeHintForRow(0);
        ASSERT_GT(row, 0);
        const int rows = list->viewport()->height() / row;
        // As many rows as fit on the screen, up to 20.
        const int fit = std::min(20, box.screen()->availableGeometry().height() / row - 1);
        EXPECT_LE(rows, 20);
        EXPECT_GE(rows, fit - 1);
        EXPECT_LE(list->window()->height(), 20 * row + 16); // the rows and the list's frame
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
        box.hidePopup();
    }
}

} // namespace
