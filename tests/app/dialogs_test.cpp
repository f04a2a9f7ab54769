// SPDX-License-Identifier: MIT
#include "app/dialogs.h"
#include "app/printers.h"
#include "app/when_modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using app::QuestionAnswer;

// The byte value of the last character decides: "." is 46, so "a-" (45) and "a," (44) stay as they
// are, while "a/" (47) and "Why?" (63) gain a full stop. A text that already ends in "." is not
// above it and gets no second one, and an empty message stays empty.
TEST(FailureBoxTextTest, AppendsFullStopOnlyAfterCharactersAboveIt) {
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"Cannot open file /tmp/a.bmp", "Cannot open file /tmp/a.bmp."},
        {"Stream read error", "Stream read error."},
        {"Done.", "Done."},
        {"a,", "a,"},
        {"a-", "a-"},
        {"a ", "a "},
        {"a!", "a!"},
        {"(a)", "(a)"},
        {"a/", "a/."}, // "/" follows "." in the character table
        {"Why?", "Why?."},
        {"", ""},
        {"Ошибка", "Ошибка."}, // a two-byte last letter: its bytes are not signed characters below "."
        {"日本", "日本."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::FailureBoxText(c.message), c.shown) << c.message;
    }
}

// The directory goes first, then everything from the first dot on, then the letters after the
// first are lowered: "DIGIT.STRIP.exe" is cut to "DIGIT" and becomes "Digit". A name that starts
// with its dot leaves nothing. The Cyrillic row needs lowering by character, not by byte.
TEST(ApplicationTitleTest, NameUpToFirstDotWithLaterLettersLowered) {
    const struct {
        std::string path;
        std::string title;
    } cases[] = {
        {"/usr/bin/digitstrip", "digitstrip"}, // the first letter keeps its case
        {"/opt/DigitStrip.bin", "Digitstrip"},
        {"DIGIT.STRIP.exe", "Digit"},
        {"/home/me/bin/App_Tests", "App_tests"},
        {"/a.b/Prog", "Prog"}, // a dot in a directory does not count
        {"/dir/.hidden", ""},
        {"", ""},
        {"/x/ЦиФРЫ", "Цифры"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::ApplicationTitle(c.path), c.title) << c.path;
    }
}

// The filter string alternates descriptions and patterns, split at "|". Semicolons between
// patterns become spaces, and "*.*" becomes "*", because Qt would match "*.*" only against names
// that contain a dot. An empty pattern also becomes "*", a trailing "|" after a complete pair adds
// no filter, and an empty string gives an empty list.
TEST(NameFiltersTest, EachPairBecomesOneQtFilter) {
    const struct {
        std::string filter;
        QStringList expected;
    } cases[] = {
        {"All files (*.*)|*.*", {"All files (*.*) (*)"}},
        {"Шрифты|*.ttf|Все файлы|*.*", {"Шрифты (*.ttf)", "Все файлы (*)"}},
        {"Pictures|*.bmp;*.dib", {"Pictures (*.bmp *.dib)"}},
        {"Nothing listed|", {"Nothing listed (*)"}},
        {"Fonts|*.ttf|", {"Fonts (*.ttf)"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::NameFiltersFromFilterString(c.filter), c.expected) << c.filter;
    }
}

using app_test::WhenModal;

// Types a mnemonic such as Alt+Y. Mnemonics are window shortcuts and reach only the active window, as
// for a user; under load the box's activation comes after the box, so the key waits for it rather than
// being lost (which would leave the box open and the test waiting for ever).
void TypeMnemonic(QWidget* box, Qt::Key key) {
    // Closing the box on a timeout ends its modal loop, so the blocked AskQuestion call returns
    // and the test fails instead of hanging.
    if (!QTest::qWaitForWindowActive(box)) {
        ADD_FAILURE() << "the box never became the active window";
        box->close();
        return;
    }
    QTest::keyClick(box, key, Qt::AltModifier);
}

// The text is compared exactly, mnemonic ampersand included, so "Yes" would not find "&Yes". The
// result is null when no button matches.
QPushButton* ButtonWithText(QWidget* box, const QString& text) {
    for (auto* button : box->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(QtDialogsTest, QuestionBoxLooksAsDesigned) {
    QWidget window; // in a corner, so that centring on it would show
    window.setGeometry(0, 0, 200, 100);
    window.show();
    app::QtDialogs dialogs(&window);
    bool checked = false;
    // The callback is registered before the question is asked, because AskQuestion does not return
    // until the box is closed; a callback set afterwards would never get its turn.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Confirm");
        EXPECT_EQ(box->text(), "Write the files?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->buttons().size(), 2);
        QPushButton* yes = ButtonWithText(box, "&Yes");
        // Checked before the default button is compared with it: a missing Yes button and a
        // missing default button would both be null and pass as equal.
        EXPECT_NE(yes, nullptr);
        EXPECT_NE(ButtonWithText(box, "&No"), nullptr);
        EXPECT_EQ(box->defaultButton(), yes);
        const QPoint offCentre = box->frameGeometry().center() - box->screen()->geometry().center();
        // The tolerance of two pixels absorbs the rounding of the two centre points when a size is
        // even.
        EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";
        checked = true;
        box->close();
    });
    dialogs.AskQuestion("Write the files?");
    // The expectations stand inside the callback, so without this flag a box that never appeared
    // would let the test pass unchecked.
    EXPECT_TRUE(checked);
}

// Esc and the close box are held apart here: Esc counts as No, closing as Cancel. A plain
// QMessageBox treats its close box like the escape button, so the difference has to be kept on
// purpose.
TEST(QtDialogsTest, QuestionAnswersEnterYesEscNoCloseBoxNeither) {
    const struct {
        const char* how;
        std::function<void(QWidget*)> answer;
        QuestionAnswer expected;
    } cases[] = {
        {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, QuestionAnswer::Yes},
        {"Esc", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, QuestionAnswer::No},
        {"Alt+Y", [](QWidget* box) { TypeMnemonic(box, Qt::Key_Y); }, QuestionAnswer::Yes},
        {"Alt+N", [](QWidget* box) { TypeMnemonic(box, Qt::Key_N); }, QuestionAnswer::No},
        {"click No", [](QWidget* box) { ButtonWithText(box, "&No")->click(); }, QuestionAnswer::No},
        {"close box", [](QWidget* box) { box->close(); }, QuestionAnswer::Cancel},
    };
    app::QtDialogs dialogs;
    for (const auto& c : cases) {
        // Armed anew for each row, since each answer closes its own box and the next question
        // opens another.
        WhenModal(c.answer);
        EXPECT_EQ(dialogs.AskQuestion("Write the files?"), c.expected) << c.how;
    }
}

TEST(QtDialogsTest, FailureBoxShowsTextWithFullStopUnderProgramTitle) {
    app::QtDialogs dialogs;
    bool checked = false;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "app_tests"); // this test program's file name
        EXPECT_EQ(box->text(), "Cannot open file <a>.bmp.");
        // The angle brackets in the message look like a tag; with automatic format detection Qt
        // could take the text for rich text and swallow "<a>".
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->buttons().size(), 1);
        checked = true;
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.ShowFailure("Cannot open file <a>.bmp");
    EXPECT_TRUE(checked);
}

// Gives each test a fresh temporary folder with two nested directories and three small files. The
// assertions in SetUp keep a test body from running on a half-built folder, and the folder is
// deleted together with the fixture.
class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkpath("sub/deeper"));
        for (const char* name : {"one.ttf", "TWO.TTF", "notes"}) {
            QFile file(m_folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Without an argument this is the folder itself, otherwise the full path of an entry in it, as
    // the std::string that the dialogs take and return.
    std::string Path(const QString& relative = {}) const {
        return (relative.isEmpty() ? m_folder.path() : m_folder.filePath(relative)).toStdString();
    }

    QTemporaryDir m_folder;
};

TEST_F(QtFileDialogsTest, DirectoryChooserOffersDirectoriesOnlyAndReturnsTheChoice) {
    app::QtDialogs dialogs;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Directory");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly)); // no "New Folder"
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), Path());
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "OK");
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nameBox, nullptr);
        EXPECT_FALSE(nameBox->isVisible());
        // Moves away from the starting directory, so that a chooser which merely handed back its
        // argument would fail the comparison below.
        dialog->setDirectory(QString::fromStdString(Path("sub/deeper")));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it, QDialog offers it
    });
    EXPECT_EQ(dialogs.ChooseDirectory(Path()), Path("sub/deeper"));

    // The second round leaves by cancelling, which must give no value rather than the starting
    // directory.
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.ChooseDirectory(Path()), std::nullopt);
}

TEST_F(QtFileDialogsTest, OpenDialogTakesTitleFilterFolderAndName) {
    app::QtDialogs dialogs;
    app::OpenFileRequest request;
    request.title = "Browse";
    request.filter = "Шрифты|*.ttf|All files (*.*)|*.*";
    // Counted from 0: index 1 picks the second pair, "All files (*.*)", as the combo box check
    // below confirms.
    request.filterIndex = 1;
    request.initialDirectory = Path("sub");
    request.fileName = "FilenameEdit1";
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Browse");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), Path("sub"));
        auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nameBox, nullptr);
        // No such file exists in the folder; the suggested name must still appear as given.
        EXPECT_EQ(nameBox->text(), "FilenameEdit1");
        auto* filterBox = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(filterBox, nullptr);
        EXPECT_EQ(filterBox->currentText(), "All files (*.*)"); // the description as written
        EXPECT_EQ(filterBox->count(), 2);
        dialog->reject();
    });
    EXPECT_EQ(dialogs.OpenFiles(request), std::nullopt);
}

TEST_F(QtFileDialogsTest, OpenDialogReturnsFullPathsAndTheActiveFilter) {
    app::QtDialogs dialogs;
    app::OpenFileRequest request;
    request.filter = "Шрифты|*.ttf|Все файлы|*.*";
    request.initialDirectory = Path();
    request.multiple = true;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open"); // no title of its own
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Several names are given as a quoted list, the form the dialog's name field uses for a
        // multiple selection; they are resolved against the initial directory.
        dialog->selectFile(R"("one.ttf" "TWO.TTF")");
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it, QDialog offers it
    });
    const auto result = dialogs.OpenFiles(request);
    ASSERT_TRUE(result.has_value());
    std::vector<std::string> files = result->files;
    // Sorted because the order of the selection is not part of what is tested. Upper case comes
    // first by byte value, hence TWO.TTF before one.ttf.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{Path("TWO.TTF"), Path("one.ttf")}));
    // The request left the index at its default and the callback did not change the filter, so the
    // first pair, number 0, is reported back.
    EXPECT_EQ(result->filterIndex, 0);
}

} // namespace
