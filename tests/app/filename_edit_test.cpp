// SPDX-License-Identifier: MIT
#include "app/printers.h"
#include "app/scripted_dialogs.h"
#include "app/widgets/filename_edit.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using app_test::Chosen;
using app_test::DialogKind;
using app_test::ScriptedDialogs;

// What the after-dialog handler was given, one entry per call.
struct HandlerCall {
    // A copy taken when the handler is entered; the handler gets a reference and may change the
    // name afterwards.
    std::string name;
    // True after a confirmed choice, false after Cancel.
    bool action;
};

// Fixture for the file name field: a real folder with two files, scripted dialogs and a handler
// that records its arguments. Browse runs one whole cycle: it queues the answer, clicks the button
// and returns the request the dialog received, so a test can check the request, the handler's
// arguments and the resulting text one after another.
class FilenameEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // One name with a blank and one without, because a blank decides whether the field quotes
        // a path.
        for (const char* name : {"strip 7.bmp", "plain.bmp"}) {
            QFile file(m_folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_field.resize(121, 21);
        m_field.SetText("FilenameEdit1");
        m_field.SetDialogs(&m_dialogs);
        // Leaves name and action as they came and reports success, so a confirmed choice reaches
        // the text unchanged.
        m_field.OnAfterDialog = [this](std::string& name, bool& action) {
            m_handlerCalls.push_back({name, action});
            return true;
        };
    }

    std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }
    // With the final slash, the form in which requests carry the initial directory.
    std::string Folder() const { return m_folder.path().toStdString() + "/"; }

    // Runs one browse cycle by the button and returns the open-file request it made.
    app::OpenFileRequest Browse(std::optional<app::OpenFileResult> answer) {
        m_dialogs.openResults.push_back(std::move(answer));
        QTest::mouseClick(m_field.findChild<QToolButton*>("browseButton"), Qt::LeftButton);
        // ASSERT macros need a function returning void, so a missing dialog is recorded as a
        // failure and an empty request is returned.
        if (m_dialogs.calls.empty() || m_dialogs.calls.back().kind != DialogKind::OpenFiles) {
            ADD_FAILURE() << "no open-file dialog";
            return {};
        }
        // Returned by value, so an earlier request stays usable when a later browse adds to calls.
        return m_dialogs.calls.back().openRequest;
    }

    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;
    app::TFilenameEdit m_field;
    std::vector<HandlerCall> m_handlerCalls;
};

TEST_F(FilenameEditTest, FileNameIsAnExistingFileOrTheFirstWordOfTheText) {
    const std::string existing = Path("strip 7.bmp");
    // Outside an existing file name, leading blanks are skipped and the word ends at the next
    // blank outside quotes. The quotes are dropped: ab"c d"e f gives ab, then "c d" with its
    // blank, then e, so "abc de". An unclosed quote runs to the end of the text.
    const struct {
        std::string text;
        std::string fileName;
    } cases[] = {
        {existing, existing}, // names a file: taken whole, blank and all
        {'"' + existing + '"', existing},
        {"/no/such file.bmp", "/no/such"},
        {"  \tleading.bmp  rest", "leading.bmp"},
        {R"(ab"c d"e f)", "abc de"},
        {R"("open quote)", "open quote"},
        {R"("" x)", ""},
        {"", ""},
        {"   ", ""},
        {m_folder.path().toStdString(), m_folder.path().toStdString()}, // a directory: first word
        {"FilenameEdit1", "FilenameEdit1"},
    };
    for (const auto& c : cases) {
        m_field.SetText(QString::fromStdString(c.text));
        EXPECT_EQ(m_field.FileName().toStdString(), c.fileName) << c.text;
    }
}

TEST_F(FilenameEditTest, FirstDialogShowsTheFieldTextAsBrowseWithAllFiles) {
    // Cancelling lets the request be examined while the field stays as it was.
    const app::OpenFileRequest request = Browse(std::nullopt);
    EXPECT_EQ(request.title, "Browse");
    EXPECT_EQ(request.filter, "All files (*.*)|*.*");
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_FALSE(request.multiple);
    EXPECT_EQ(request.fileName, "FilenameEdit1");
    EXPECT_EQ(request.initialDirectory, ""); // no directory part: the dialog's own choice
}

TEST_F(FilenameEditTest, ConfirmedPathWithBlankIsQuotedAndReadsBackWithoutQuotes) {
    const std::string chosen = Path("strip 7.bmp");
    Browse(Chosen(chosen));
    ASSERT_EQ(m_handlerCalls.size(), 1u);
    EXPECT_EQ(m_handlerCalls[0].name, chosen);
    EXPECT_TRUE(m_handlerCalls[0].action);
    EXPECT_EQ(m_field.Text().toStdString(), '"' + chosen + '"');
    EXPECT_EQ(m_field.FileName().toStdString(), chosen);

    Browse(Chosen(Path("plain.bmp")));
    EXPECT_EQ(m_field.Text().toStdString(), Path("plain.bmp")); // no blank: no quotes
}

TEST_F(FilenameEditTest, CancelRunsTheHandlerWithTheFileNameAndKeepsTheText) {
    // No such file exists, so the handler gets just the first word, while the text keeps both
    // words.
    m_field.SetText("/no/such file.bmp");
    Browse(std::nullopt);
    ASSERT_EQ(m_handlerCalls.size(), 1u);
    EXPECT_EQ(m_handlerCalls[0].name, "/no/such");
    EXPECT_FALSE(m_handlerCalls[0].action);
    EXPECT_EQ(m_field.Text(), "/no/such file.bmp");
}

TEST_F(FilenameEditTest, HandlerDecidesWhatTheTextBecomes) {
    const struct {
        const char* what;
        // The handlers fold an assignment into their result: !(action = false) refuses but still
        // returns true, and !(name = ...).empty() renames and returns true. Failure and refusal
        // are thus tested apart.
        std::function<bool(std::string&, bool&)> handler;
        QString text;
    } cases[] = {
        {"handler failed", [](std::string&, bool&) { return false; }, "FilenameEdit1"},
        {"handler refused", [](std::string&, bool& action) { return !(action = false); }, "FilenameEdit1"},
        {"handler renamed", [](std::string& name, bool&) { return !(name = "/x/other y.bmp").empty(); },
         "\"/x/other y.bmp\""},
        {"already quoted", [](std::string& name, bool&) { return !(name = "\"/x/a b.bmp\"").empty(); },
         "\"/x/a b.bmp\""},
        {"no handler", nullptr, "/chosen/file.bmp"},
    };
    for (const auto& c : cases) {
        m_field.SetText("FilenameEdit1");
        // Replaces the recording handler of the fixture, so m_handlerCalls stays empty here. A
        // null handler lets the chosen path through.
        m_field.OnAfterDialog = c.handler;
        Browse(Chosen("/chosen/file.bmp"));
        EXPECT_EQ(m_field.Text(), c.text) << c.what;
    }
}

TEST_F(FilenameEditTest, NextDialogOpensInTheChosenFilesFolder) {
    // The folder does not exist, so only the earlier choice can have put the dialog there.
    Browse(Chosen("/gone/folder/strip.bmp"));
    // Takes the chosen path out of the text again, leaving a name without a directory part.
    m_field.SetText("FilenameEdit1");
    EXPECT_EQ(Browse(std::nullopt).initialDirectory, "/gone/folder/");

    // A name whose folder exists moves the dialog there.
    m_field.SetText(QString::fromStdString(Path("plain.bmp")));
    const app::OpenFileRequest request = Browse(std::nullopt);
    EXPECT_EQ(request.initialDirectory, Folder());
    EXPECT_EQ(request.fileName, Path("plain.bmp"));
}

TEST_F(FilenameEditTest, NameEndingInSeparatorEmptiesTheNameBox) {
    m_field.SetText(QString::fromStdString(Folder()));
    const app::OpenFileRequest request = Browse(std::nullopt);
    EXPECT_EQ(request.initialDirectory, Folder());
    EXPECT_EQ(request.fileName, "");
    ASSERT_EQ(m_handlerCalls.size(), 1u);
    // The handler gets the emptied name, not the folder that the text still holds.
    EXPECT_EQ(m_handlerCalls[0].name, "");
}

TEST_F(FilenameEditTest, InvalidNameKeepsTheNameBoxOfThePreviousUse) {
    // The request is made from the text before the choice, hence FilenameEdit1. The confirmed path
    // is what the name box keeps for the loop below.
    EXPECT_EQ(Browse(Chosen("/a/first.bmp")).fileName, "FilenameEdit1");
    for (const char* invalid : {"a<b", "a>b", "[x]", "a|b"}) {
        m_field.SetText(invalid);
        // Cancelled, so the remembered name is still /a/first.bmp on the next pass.
        const app::OpenFileRequest request = Browse(std::nullopt);
        EXPECT_EQ(request.fileName, "/a/first.bmp") << invalid;
        // The handler gets the name read from the text, such as a<b, and not the older one in the
        // name box.
        EXPECT_EQ(m_handlerCalls.back().name, m_field.FileName().toStdString()) << invalid;
    }
}

TEST_F(FilenameEditTest, AltDownBrowsesToo) {
    m_dialogs.openResults.push_back(std::nullopt);
    // Sent to the inner editor directly, because the Browse helper uses the button.
    QTest::keyClick(m_field.findChild<QLineEdit*>("edit"), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
    // The handler runs once even though the dialog was cancelled.
    EXPECT_EQ(m_handlerCalls.size(), 1u);
}

TEST(FilenameEditFocusTest, FocusReturnsToTheTextBeforeTheHandlerRuns) {
    QWidget window;
    auto* field = new app::TFilenameEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    ScriptedDialogs dialogs;
    field->SetDialogs(&dialogs);
    auto* edit = field->findChild<QLineEdit*>("edit");
    // Starts false, so the test also fails when the handler does not run.
    bool focusedInHandler = false;
    field->OnAfterDialog = [&](std::string&, bool&) {
        focusedInHandler = edit->hasFocus();
        return true;
    };
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus has to start elsewhere, or the check in the handler would prove nothing.
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());

    dialogs.openResults.push_back(std::nullopt);
    QTest::mouseClick(field->findChild<QToolButton*>("browseButton"), Qt::LeftButton);
    EXPECT_TRUE(focusedInHandler);
}

} // namespace
