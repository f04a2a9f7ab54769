// SPDX-License-Identifier: MIT
#include "app/qt_font_table.h"
#include "fonts/face_list.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace {

// Tests when registered faces enter and leave the face list, and when font-change notices reach a
// widget. Listed fetches the list anew on each call, so one family can be checked before, during
// and after its registration.
bool Listed(const std::string& family) {
    for (const fonts::FaceEntry& face : fonts::ListFaces()) {
        if (face.name == family) {
            return true;
        }
    }
    return false;
}

TEST(QtFontTable, RegisteredFacesAreListedUntilEveryRegistrationIsUndone) {
    const std::string path = DIGITSTRIP_LATE_FONT;
    const std::string family = "Digitstrip Late Sans";
    // If the family were already present, finding it after Register would prove nothing, so the
    // test stops here.
    ASSERT_FALSE(Listed(family));
    app::QtFontTable table;
    table.Register(path);
    EXPECT_TRUE(Listed(family));
    table.Unregister(path);
    EXPECT_FALSE(Listed(family));

    // Paths that hold no font (missing files, a directory) are registered and unregistered to no effect,
    // silently.
    table.Register("/nonexistent/none.ttf");
    table.Register("/tmp");
    table.Register(std::string(DIGITSTRIP_LATE_FONT) + ".missing");
    table.Unregister("/nonexistent/none.ttf");
    table.Unregister("/tmp");
    table.Unregister("/never/registered.ttf");
}

class NoticeCounter : public QWidget {
public:
    int notices = 0;

protected:
    // Counts the notice, then still lets QWidget handle it as usual.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ApplicationFontChange) {
            ++notices;
        }
        return QWidget::event(e);
    }
};

TEST(QtFontTable, TheSentNoticeArrivesAtOnceAndThePostedOneFromTheQueue) {
    NoticeCounter window;
    app::QtFontTable table;
    table.SendFontChange();
    EXPECT_EQ(window.notices, 1);
    table.PostFontChange();
    EXPECT_EQ(window.notices, 1);
    // A posted event waits in the queue until it is processed, so the count moves from 1 to 2 only
    // here.
    QApplication::processEvents();
    EXPECT_EQ(window.notices, 2);
}

} // namespace
