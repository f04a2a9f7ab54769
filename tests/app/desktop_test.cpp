// SPDX-License-Identifier: MIT
// The window as a desktop user meets it: how its boxes and values look, the keys that switch pages,
// the dialogs it owns, its icon, and that it keeps nothing between runs.

#include "app/main_window.h"
#include "app/page_control.h"
#include "app/program.h"
#include "app/recording_font_table.h"
#include "app/scripted_dialogs.h"
#include "app/when_modal.h"
#include "app/widgets/directory_edit.h"
#include "app/widgets/filename_edit.h"
#include "app/widgets/group_box.h"
#include "app/widgets/spin_edit.h"
#include "base/failure.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using app::TfMain;

using app_test::WhenModal;

// The box around the pixels of an image, inside a rectangle, that stand out from a background colour.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool Empty() const { return left < 0; }
};

InkBox InkIn(const QImage& image, const QRect& area, const QColor& background) {
    InkBox box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - qGray(background.rgb())) <= 40) {
                continue;
            }
            if (box.Empty()) {
                box = {x, y, x, y};
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<TfMain>(m_dialogs, m_renderer, m_fontTable);
        m_window->DoCreate();
    }

    TfMain& Window() { return *m_window; }

    // Shows the window and waits until it is the active one, as key shortcuts need.
    void ShowActive() {
        Window().show();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    app_test::ScriptedDialogs m_dialogs;
    fonts::TextRenderer m_renderer{96};
    app_test::RecordingFontTable m_fontTable;
    std::unique_ptr<TfMain> m_window;
};

TEST_F(DesktopWindow, TheStyleFrameEnclosesItsThreeBoxesWithTheCaptionOnItsTopLine) {
    auto* box = qobject_cast<app::TGroupBox*>(Window().gbStile);
    ASSERT_NE(box, nullptr);
    const int frameTop = box->FrameTop();
    const QRect caption = box->CaptionRect();
    EXPECT_LE(caption.top(), frameTop);
    EXPECT_GE(caption.bottom(), frameTop) << "the caption stands on the frame's top line";
    const QRect inside = box->rect().adjusted(2, frameTop + 2, -2, -2);
    for (QCheckBox* check : {Window().cb1, Window().cb2, Window().cb3}) {
        EXPECT_TRUE(inside.contains(check->geometry())) << check->objectName().toStdString();
    }

    // As drawn: the top line is ink right of the caption and nowhere inside the frame above the first
    // box, and the caption's letters stand in the caption's place.
    const QImage image = box->grab().toImage();
    const QColor paper = box->palette().window().color();
    const InkBox line = InkIn(image, QRect(caption.right() + 2, frameTop, 10, 1), paper);
    EXPECT_FALSE(line.Empty()) << "the frame's top line";
    const int right = caption.right() + 1;
    const InkBox gap = InkIn(
        image, QRect(right, frameTop + 2, box->width() - 2 - right, Window().cb1->y() - frameTop - 2), paper);
    EXPECT_TRUE(gap.Empty()) << "nothing runs between the top line and the first box";
    EXPECT_FALSE(InkIn(image, caption, paper).Empty()) << "the caption";
}

TEST_F(DesktopWindow, AboutValuesStandOnTheirLabelsBaseline) {
    // Each value shows its label's own text, so the two runs of ink have the same shape and must end on
    // the same row.
    const struct {
        QLabel* label;
        QLineEdit* value;
    } pairs[] = {{Window().Label4, Window().Edit1}, {Window().Label5, Window().Edit2}};
    Window().PageControl1->SetActivePage(2);
    for (const auto& pair : pairs) {
        pair.value->setText(pair.label->text());
        pair.value->setCursorPosition(0);
    }
    const QImage page = Window().TabSheet3->grab().toImage();
    const QColor paper = Window().TabSheet3->palette().window().color();
    for (const auto& pair : pairs) {
        const InkBox label = InkIn(page, pair.label->geometry(), paper);
        const InkBox value = InkIn(page, pair.value->geometry(), paper);
        ASSERT_FALSE(label.Empty());
        ASSERT_FALSE(value.Empty());
        EXPECT_EQ(value.bottom, label.bottom) << pair.value->objectName().toStdString();
        EXPECT_EQ(value.top, label.top) << pair.value->objectName().toStdString();
    }
}

TEST_F(DesktopWindow, TheSizeFieldShowsElevenCharactersWhole) {
    Window().show(); // lays the field out
    auto* edit = Window().seFontS->findChild<QLineEdit*>("edit");
    ASSERT_NE(edit, nullptr);
    const auto* up = Window().seFontS->findChild<QToolButton*>("upButton");
    ASSERT_NE(up, nullptr);
    const QColor paper = edit->palette().base().color();
    // The same text in a line edit wide enough for anything shows how wide the whole text is.
    QLineEdit wide;
    wide.resize(400, edit->height());
    const auto inkOf = [&](QLineEdit* line, int right) {
        return InkIn(line->grab().toImage(), QRect(3, 3, right - 3, line->height() - 6), paper);
    };
    for (const char* value : {"-2147483648", "+2147483647", "88888888888"}) {
        Window().seFontS->SetText(value); // the caret at the end, as after typing
        wide.setFont(edit->font());
        wide.setText(value);
        wide.setCursorPosition(0);
        const InkBox shown = inkOf(edit, up->x());
        const InkBox whole = inkOf(&wide, wide.width() - 3);
        ASSERT_FALSE(shown.Empty()) << value;
        EXPECT_EQ(shown.right - shown.left, whole.right - whole.left) << value << ": cut";
        EXPECT_EQ(shown.left, whole.left) << value << ": scrolled";
        EXPECT_LT(shown.right, up->x() - 1) << value << ": runs under the arrows";
    }
    Window().seFontS->SetText("16");
    EXPECT_EQ(edit->font(), Window().seFontS->font()) << "a short value keeps the field's font";
}

TEST_F(DesktopWindow, CtrlTabAndCtrlPageKeysSwitchPagesFromAnywhere) {
    ShowActive();
    app::TPageControl* pages = Window().PageControl1;
    Window().seFontS->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 0}, // round from the last to the first
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
    };
    for (const auto& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const int before = pages->ActivePage();
        QTest::keyClick(focus, step.key, step.modifiers);
        EXPECT_EQ(pages->ActivePage(), step.page)
            << "from page " << before << " with the focus in " << focus->metaObject()->className();
    }
    // On page 2, with the focus in the file name's field.
    Window().FilenameEdit1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage(), 2);
}

TEST_F(DesktopWindow, ThePageSelectorShowsWhenItHasTheFocus) {
    ShowActive();
    QTabBar* selector = Window().PageControl1->Selector();
    Window().bCreate->setFocus();
    const QImage without = selector->grab().toImage();
    QTest::keyClick(Window().bCreate, Qt::Key_Backtab, Qt::ShiftModifier); // the selector is the stop before
    ASSERT_TRUE(selector->hasFocus());
    const QImage with = selector->grab().toImage();
    EXPECT_NE(with, without) << "no focus mark";
}

// The real program, as main starts it, placed off the screen's centre so that "centred on the window"
// and "centred on the screen" differ, yet where the largest dialog still fits centred on it.
class ProgramDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = std::make_unique<app::Program>();
        TfMain& window = m_program->Window();
        m_program->Show();
        window.move(107, 139);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Checks that the dialog belongs to the window, then closes it.
    void ExpectChildOfWindow(QWidget* dialog, bool centredOnWindow, const std::string& what) {
        TfMain& window = m_program->Window();
        EXPECT_EQ(dialog->parentWidget(), &window) << what;
        EXPECT_TRUE(dialog->isWindow()) << what;
        EXPECT_EQ(dialog->windowType(), Qt::Dialog) << what;
        ASSERT_NE(dialog->windowHandle(), nullptr) << what;
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window.windowHandle()) << what;
        EXPECT_EQ(dialog->windowModality() == Qt::NonModal, false) << what;
        const QPoint centre =
            centredOnWindow ? window.frameGeometry().center() : dialog->screen()->geometry().center();
        EXPECT_LE((dialog->frameGeometry().center() - centre).manhattanLength(), 2)
            << what << ": " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
            << dialog->width() << "x" << dialog->height() << " window " << window.frameGeometry().x() << ","
            << window.frameGeometry().y() << " " << window.width() << "x" << window.height();
        ++m_checked;
    }

    std::unique_ptr<app::Program> m_program;
    int m_checked = 0;
};

TEST_F(ProgramDialogs, EveryDialogIsAChildOfTheWindow) {
    TfMain& window = m_program->Window();
    test_support::TempFolder folder("desktop_test");

    // The question, centred on the screen as designed; No writes plain cells.
    window.deDestin->SetText(QString::fromStdString(folder.Path() + "/"));
    WhenModal([&](QWidget* dialog) {
        ExpectChildOfWindow(dialog, false, "question");
        qobject_cast<QMessageBox*>(dialog)->reject();
    });
    window.bCreate->click();

    WhenModal([&](QWidget* dialog) {
        ExpectChildOfWindow(dialog, true, "failure box");
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window.Guarded([] { throw base::Failure("Stream read error"); });

    WhenModal([&](QWidget* dialog) {
        ExpectChildOfWindow(dialog, true, "font files");
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window.AddFont->click();

    WhenModal([&](QWidget* dialog) {
        ExpectChildOfWindow(dialog, true, "directory");
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window.deDestin->findChild<QToolButton*>("browseButton")->click();

    window.PageControl1->SetActivePage(1);
    WhenModal([&](QWidget* dialog) {
        ExpectChildOfWindow(dialog, true, "strip file");
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window.FilenameEdit1->findChild<QToolButton*>("browseButton")->click();
    EXPECT_EQ(m_checked, 5);
}

TEST_F(ProgramDialogs, TheWindowCarriesTheProgramsIconAndNamesItsDesktopFile) {
    const QString desktopFile = QGuiApplication::desktopFileName() + ".desktop";
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(DIGITSTRIP_DATA_DIR "/") + desktopFile))
        << desktopFile.toStdString();

    const QIcon icon = m_program->Window().windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    ASSERT_FALSE(image.isNull()) << "the icon cannot be drawn (no SVG support?)";
    EXPECT_EQ(image.size(), QSize(32, 32));
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    EXPECT_GT(opaque, 32 * 32 / 4) << "the icon is drawn";
}

// Opens every dialog once and takes each one's default way out; run by the test below in a process
// of its own, whose home folder is empty.
TEST(ProgramChild, DISABLED_OpensEveryDialogOnce) {
    app::Program program;
    TfMain& window = program.Window();
    program.Show();
    for (QToolButton* browse : {window.deDestin->findChild<QToolButton*>("browseButton"),
                                window.FilenameEdit1->findChild<QToolButton*>("browseButton")}) {
        WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        browse->click();
    }
    // Confirmed choices are what a file dialog would remember.
    WhenModal([](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->selectFile(QStringLiteral(DIGITSTRIP_LATE_FONT));
        static_cast<QDialog*>(files)->accept(); // QFileDialog hides it, QDialog offers it
    });
    window.AddFont->click();
    WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    window.Guarded([] { throw base::Failure("Stream read error"); });
    window.close();
}

TEST(ProgramSettings, NothingIsWrittenIntoTheHomeFolder) {
    test_support::TempFolder home("desktop_home");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.Path()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
        environment.remove(name);
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgramChild.DISABLED_OpensEveryDialogOnce"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    QStringList written;
    QDirIterator it(QString::fromStdString(home.Path()),
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // fontconfig's cache of font folders, which it may refresh for any program that lists fonts.
        if (!path.contains("/.cache/fontconfig") && !QFileInfo(path).isDir()) {
            written.push_back(path);
        }
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
}

} // namespace
