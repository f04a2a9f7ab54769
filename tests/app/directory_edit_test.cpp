// SPDX-License-Identifier: MIT
#include "app/printers.h"
#include "app/scripted_dialogs.h"
#include "app/widgets/directory_edit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using app_test::DialogKind;
using app_test::ScriptedDialogs;

// Drives the directory field's browse cycle without a real dialog. A test queues an answer in
// ScriptedDialogs, where nullopt stands for Cancel, then triggers the browse and checks the
// recorded request and the field's text. The answer has to be queued first, because the dialog is
// answered during the click itself. The later tests build their own field, to watch the focus or
// to leave the dialogs out.
class DirectoryEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Opening for writing creates an empty file, which gives the tests an existing path that
        // is not a directory.
        QFile file(m_folder.filePath("file.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        m_field.resize(177, 21);
        m_field.SetDialogs(&m_dialogs);
    }

    void ClickBrowse() { QTest::mouseClick(m_field.findChild<QToolButton*>("browseButton"), Qt::LeftButton); }

    // Members are destroyed in reverse order, so the field goes before the dialogs it points to.
    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
    app::TDirectoryEdit m_field;
};

TEST_F(DirectoryEditTest, ChooserStartsInTheTextOnlyWhenItNamesADirectory) {
    const QString folder = m_folder.path();
    // A directory is passed on as typed, final slash included; other text falls back to "/".
    const struct {
        QString text;
        QString start;
    } cases[] = {
        {folder, folder},
        {folder + "/", folder + "/"},
        {"", "/"},
        {folder + "/missing", "/"},
        {folder + "/file.bmp", "/"}, // a file, not a directory
        {"c:\\", "/"},
    };
    for (const auto& c : cases) {
        m_field.SetText(c.text);
        m_dialogs.directoryResults.push_back(std::nullopt);
        ClickBrowse();
        // Stops here on an empty list, since back() would be undefined.
        ASSERT_FALSE(m_dialogs.calls.empty());
        EXPECT_EQ(m_dialogs.calls.back().kind, DialogKind::ChooseDirectory);
        EXPECT_EQ(m_dialogs.calls.back().text, c.start.toStdString()) << c.text.toStdString();
        EXPECT_EQ(m_field.Text(), c.text) << "Cancel keeps the text";
    }
}

TEST_F(DirectoryEditTest, ChosenPathHasNoFinalSeparatorExceptTheRoot) {
    const struct {
        std::string chosen;
        QString text;
    } cases[] = {
        {"/home/user/out", "/home/user/out"},
        {"/home/user/out/", "/home/user/out"},
        {"/", "/"},
        {"//", "/"},
        {"/tmp/with space", "/tmp/with space"},
    };
    for (const auto& c : cases) {
        // Neighbouring cases expect equal results, so without this reset a browse that changed
        // nothing could pass.
        m_field.SetText("before");
        m_dialogs.directoryResults.push_back(c.chosen);
        ClickBrowse();
        EXPECT_EQ(m_field.Text(), c.text) << c.chosen;
    }
}

TEST_F(DirectoryEditTest, AltDownBrowsesToo) {
    auto* edit = m_field.findChild<QLineEdit*>("edit");
    m_field.SetText("typed");
    // Made after SetText, so the count covers the browse alone.
    QSignalSpy changed(&m_field, &app::TDirectoryEdit::Changed);

    m_dialogs.directoryResults.push_back(m_folder.path().toStdString());
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(m_field.Text(), m_folder.path());
    EXPECT_EQ(changed.count(), 1);

    QTest::keyClick(edit, Qt::Key_Down); // without Alt: no dialog
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
}

TEST(DirectoryEditFocusTest, FocusReturnsToTheTextAfterTheChooser) {
    QWidget window;
    auto* field = new app::TDirectoryEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    ScriptedDialogs dialogs;
    field->SetDialogs(&dialogs);
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus is true only inside the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    dialogs.directoryResults.push_back(std::nullopt);
    QTest::mouseClick(field->findChild<QToolButton*>("browseButton"), Qt::LeftButton);
    EXPECT_TRUE(field->findChild<QLineEdit*>("edit")->hasFocus());
}

TEST(DirectoryEditWithoutDialogsTest, BrowseDoesNothing) {
    app::TDirectoryEdit field;
    field.SetText("kept");
    // SetDialogs was not called, so Browse has no dialog to ask and must return with the text
    // intact.
    field.Browse();
    EXPECT_EQ(field.Text(), "kept");
}

} // namespace
