// SPDX-License-Identifier: MIT
#include "app/main_window.h"
#include "app/page_control.h"
#include "app/picture_control.h"
#include "app/recording_font_table.h"
#include "app/scripted_dialogs.h"
#include "app/widgets/directory_edit.h"
#include "app/widgets/filename_edit.h"
#include "app/widgets/font_combo.h"
#include "app/widgets/problem_mark.h"
#include "app/widgets/spin_edit.h"
#include "base/failure.h"
#include "base/file_io.h"
#include "fonts/text_renderer.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "support/temp_folder.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using app::TfMain;
using app::TImage;

// Runs the main window against scripted dialogs and a recording font table, and checks the result
// in its controls, cell bitmaps, recorded calls and written files. SetUp builds the window and
// calls DoCreate, after which the picker exists and the ten cells are drawn. Tests that depend on
// the shape of the digits first call UsePinnedFace. Tests that count redraws or make them fail use
// their own subclasses of TfMain. The export tests run on the same fixture under a second name:
// they queue the answer to the question box, click and then look into a temporary folder.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<TfMain>(m_dialogs, m_renderer, m_fontTable);
        m_window->DoCreate();
    }

    TfMain& Window() { return *m_window; }
    // Draws the cells in DejaVu Sans, whatever face the machine lists first (a math face, say, whose
    // tall ascent puts its digits below the cell).
    void UsePinnedFace() {
        // findText gives -1 for a face that is not listed.
        const int index = Window().FontCombo->findText("DejaVu Sans");
        ASSERT_GE(index, 0);
        Window().FontCombo->SetItemIndex(index);
        // Selecting by program raises no change in the picker, so the redraw has to be asked for.
        Window().seFontSChange();
    }
    // Gives the live bitmap of a cell, which the next redraw changes. The control is found by name
    // and cast without a check, so n must be 0 to 9.
    image::TBitmap& Cell(int n) {
        return static_cast<TImage*>(Window().FindControl("Image" + QString::number(n)))->Picture().Bitmap();
    }
    // Takes copies of the ten cells, so that a test can compare an earlier drawing with a later
    // one.
    std::vector<image::TBitmap> ShownCells() {
        std::vector<image::TBitmap> cells;
        for (int n = 0; n < 10; ++n) {
            cells.push_back(Cell(n));
        }
        return cells;
    }
    // Counts every pixel that is not exactly white, so grey pixels count as ink too.
    static int InkPixels(const image::TBitmap& b) {
        int ink = 0;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                ink += b.Pixel(x, y) != image::kWhite;
            }
        }
        return ink;
    }
    // Compares sizes and pixels but not the pixel format, so a cell and a bitmap loaded from a
    // file can be equal although they are stored differently.
    static bool SamePixels(const image::TBitmap& a, const image::TBitmap& b) {
        // Needed before the loops, which run over the size of a and would otherwise read outside a
        // smaller b.
        if (a.Width() != b.Width() || a.Height() != b.Height()) {
            return false;
        }
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                if (a.Pixel(x, y) != b.Pixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    app_test::ScriptedDialogs m_dialogs;
    fonts::TextRenderer m_renderer{96};
    app_test::RecordingFontTable m_fontTable;
    // Declared last and so destroyed first, while the dialogs, renderer and font table given to it
    // still exist.
    std::unique_ptr<TfMain> m_window;
};

TEST_F(MainWindow, StartsWithTheDesignedValuesAndTenDrawnCells) {
    EXPECT_EQ(Window().size(), QSize(447, 163));
    EXPECT_EQ(Window().PageControl1->ActivePage(), 0);
    EXPECT_EQ(Window().seFontS->Text(), "16");
    EXPECT_FALSE(Window().cb1->isChecked());
    EXPECT_FALSE(Window().cb2->isChecked());
    EXPECT_FALSE(Window().cb3->isChecked());
    EXPECT_EQ(Window().deDestin->Text(), QDir::homePath() + "/");
    EXPECT_EQ(Window().FilenameEdit1->Text(), "FilenameEdit1");
    EXPECT_FALSE(Window().saveImg->isEnabled());
    EXPECT_FALSE(Window().Revers->Picture().HasBitmap());
    EXPECT_EQ(Window().OffsetX, 0);
    EXPECT_EQ(Window().OffsetY, 0);
    EXPECT_EQ(Window().NumStyle, 0);
    // Size and format do not depend on the face, so they are checked before one is pinned; the ink
    // is checked after.
    for (int n = 0; n < 10; ++n) {
        const image::TBitmap& cell = Cell(n);
        EXPECT_EQ(cell.Width(), 18);
        EXPECT_EQ(cell.Height(), 32);
        EXPECT_EQ(cell.PixelFormat(), image::TPixelFormat::pfDevice);
    }
    // Failure boxes go through the same dialogs, so an empty list also shows that the start raised
    // none.
    EXPECT_TRUE(m_dialogs.calls.empty());
    UsePinnedFace();
    for (int n = 0; n < 10; ++n) {
        EXPECT_GT(InkPixels(Cell(n)), 0) << "digit " << n;
    }
}

TEST_F(MainWindow, ControlsStandAtTheirDesignedPlacesWithTheirTexts) {
    // Geometry is relative to the parent control. The cells stand 19 pixels apart, 18 for the
    // picture and one for the divider, so Image9 starts at 1 + 9 * 19 = 172, and PNum is 172 + 18
    // + 1 = 191 wide.
    const struct {
        const char* name;
        QRect geometry;
    } places[] = {
        {"AddFont", {347, 5, 89, 39}},
        {"gbStile", {306, 47, 129, 59}},
        {"PNum", {6, 54, 191, 34}},
        {"bUp", {198, 54, 18, 15}},
        {"seFontS", {221, 64, 81, 22}},
        {"bDown", {198, 70, 18, 15}},
        {"bRight", {7, 87, 94, 15}},
        {"bLeft", {102, 87, 94, 15}},
        {"deDestin", {125, 109, 177, 21}},
        {"bCreate", {309, 109, 127, 22}},
        {"cb1", {9, 11, 97, 17}},
        {"cb3", {9, 39, 97, 17}},
        {"Image0", {1, 1, 18, 32}},
        {"Shape1", {19, 1, 1, 32}},
        {"Image9", {172, 1, 18, 32}},
        {"Revers", {7, 9, 18, 32}},
        {"FilenameEdit1", {40, 8, 121, 21}},
        {"saveImg", {40, 32, 75, 25}},
        {"Edit1", {40, 72, 121, 17}},
        {"Edit2", {48, 88, 121, 17}},
    };
    for (const auto& place : places) {
        QWidget* control = Window().FindControl(place.name);
        // The next line dereferences the control, so a missing name has to end the test here.
        ASSERT_NE(control, nullptr) << place.name;
        EXPECT_EQ(control->geometry(), place.geometry) << place.name;
    }
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"AddFont", "выбрать *.ttf"},
        {"bUp", "/\\"},
        {"bDown", "\\/"},
        {"bRight", "<"},
        {"bLeft", ">"},
        {"bCreate", "Создать картинки"},
        {"saveImg", "сохранить"},
        {"cb1", "Жирный"},
        {"cb2", "Курсив"},
        {"cb3", "Подчеркнутый"},
    };
    for (const auto& t : texts) {
        auto* button = qobject_cast<QAbstractButton*>(Window().FindControl(t.name));
        // The cast gives null both for a missing control and for one that is not a button.
        ASSERT_NE(button, nullptr) << t.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(t.text)) << t.name;
    }
    EXPECT_EQ(Window().Label2->text(), QString::fromUtf8("Создана  - 2004.09.10"));
    EXPECT_EQ(Window().Label1->text(), QString::fromUtf8("Путь для сохранения"));
    EXPECT_EQ(Window().gbStile->title(), QString::fromUtf8(" Стиль "));
    QTabBar* selector = Window().PageControl1->Selector();
    ASSERT_EQ(selector->count(), 3);
    EXPECT_EQ(selector->tabText(0), QString::fromUtf8("Разобрать картинки"));
    EXPECT_EQ(selector->tabText(1), QString::fromUtf8("Собрать картинки"));
    EXPECT_EQ(selector->tabText(2), QString::fromUtf8("О программе"));
}

// The designed control a focus stop belongs to (a field's inner editor counts as the field).
QString DesignedOwner(QWidget* widget, const QStringList& designed) {
    // Climbs from the widget through its parents to the first designed name. A widget outside all
    // designed controls gives an empty string, which the caller skips.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (designed.contains(w->objectName())) {
            return w->objectName();
        }
    }
    return {};
}

TEST_F(MainWindow, TabOrderOfPageOneFollowsTheDesign) {
    const QStringList expected = {"PageSelector", "bCreate", "seFontS",  "deDestin", "AddFont",
                                  "cb1",          "cb2",     "cb3",      "bUp",      "bDown",
                                  "bRight",       "bLeft",   "FontCombo"};
    QStringList seen;
    QWidget* w = Window().PageControl1->Selector();
    // The focus chain is a ring without a null end, so the guard stops the walk after 200 steps if
    // an expected control does not turn up.
    for (int guard = 0; guard < 200 && seen.size() < expected.size(); ++guard, w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        const QString owner = DesignedOwner(w, expected);
        // A field and its inner editor can both be focus stops with the same owner; repeats in a
        // row count once. An owner that comes back later is still added and breaks the comparison.
        if (!owner.isEmpty() && (seen.isEmpty() || seen.last() != owner)) {
            seen.push_back(owner);
        }
    }
    EXPECT_EQ(seen, expected);
    // The cell panel and the style group hold other controls and are no tab stops themselves.
    EXPECT_FALSE(Window().PNum->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(Window().gbStile->focusPolicy() & Qt::TabFocus);
}

TEST_F(MainWindow, StyleBoxesSetTheirOwnBitEach) {
    // Bold is 1, italic 2 and underline 4, and the style is their sum: bold with underline gives 1
    // + 4 = 5.
    const struct {
        bool bold, italic, underline;
        image::TFontStyles expected;
    } rows[] = {{true, true, true, 7},   {true, true, false, 3},  {true, false, true, 5},
                {false, true, true, 6},  {true, false, false, 1}, {false, true, false, 2},
                {false, false, true, 4}, {false, false, false, 0}};
    for (const auto& row : rows) {
        for (auto [box, wanted] : {std::pair{Window().cb1, row.bold}, std::pair{Window().cb2, row.italic},
                                   std::pair{Window().cb3, row.underline}}) {
            // A click toggles, so a box already in the wanted state is left alone. The state
            // carries over from row to row, which tests clearing a bit as well as setting it.
            if (box->isChecked() != wanted) {
                box->click();
            }
        }
        EXPECT_EQ(Window().NumStyle, row.expected);
    }
}

TEST_F(MainWindow, NudgesWrapWithinEightBitsAndComeBackAfter256) {
    UsePinnedFace();
    // Copies of the undisturbed cells, for the comparison after the full turn of 256 steps.
    const std::vector<image::TBitmap> start = ShownCells();
    // bLeft carries the text ">" and raises OffsetX, so 127 clicks reach the highest signed 8-bit
    // value.
    for (int i = 0; i < 127; ++i) {
        Window().bLeft->click();
    }
    EXPECT_EQ(Window().OffsetX, 127);
    EXPECT_EQ(InkPixels(Cell(8)), 0) << "the digit stands far right of the cell";
    // Click 128 passes that value and wraps from 127 to -128.
    Window().bLeft->click();
    EXPECT_EQ(Window().OffsetX, -128);
    // Another 128 clicks lead from -128 back to 0, which makes 256 in all.
    for (int i = 0; i < 128; ++i) {
        Window().bLeft->click();
    }
    EXPECT_EQ(Window().OffsetX, 0);
    for (int n = 0; n < 10; ++n) {
        EXPECT_TRUE(SamePixels(Cell(n), start[static_cast<std::size_t>(n)])) << "digit " << n;
    }
    // Up lowers OffsetY and down raises it: one up gives -1, and the two downs after it give 1.
    Window().bUp->click();
    EXPECT_EQ(Window().OffsetY, -1);
    Window().bDown->click();
    Window().bDown->click();
    EXPECT_EQ(Window().OffsetY, 1);
    Window().bRight->click();
    EXPECT_EQ(Window().OffsetX, -1);
    // OffsetY is 1 here, so 31 more clicks give 32, the height of a cell. Drawing then starts
    // below row 31, the last one.
    for (int i = 0; i < 31; ++i) {
        Window().bDown->click();
    }
    EXPECT_EQ(Window().OffsetY, 32);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(InkPixels(Cell(n)), 0) << "the character cells lie below the last row";
    }
}

TEST_F(MainWindow, AnySizeTextRedrawsWithoutFailure) {
    // Covers empty text, text that is no number, zero, negative sizes and both ends of the 32-bit
    // range. The lowest value matters because its negation does not fit into an int.
    const char* texts[] = {"", "-", "1e9", "2147483647", "-2147483648", "pasted words", "0", "-16", "20"};
    for (const char* text : texts) {
        // Setting the text is enough to redraw; the handler is not called separately.
        Window().seFontS->SetText(text);
        EXPECT_EQ(Cell(0).Width(), 18) << text;
    }
    EXPECT_TRUE(m_dialogs.calls.empty());
    UsePinnedFace();
    Window().seFontS->SetText("16");
    // Taken with the positive size first, because the same cell is redrawn for the negative one.
    const int at16 = InkPixels(Cell(8));
    Window().seFontS->SetText("-16");
    EXPECT_LT(InkPixels(Cell(8)), at16) << "a positive height includes the internal leading";
}

// The cells as DrawNumbers would draw them afresh in the face the picker shows.
bool CellsShowThePickersFace(TfMain& window, const std::vector<image::TBitmap>& cells) {
    // Only the face is set, the rest keeps its defaults. The comparison therefore holds only while
    // the window's size, style and offsets are still the initial ones.
    glyphs::DrawingState state;
    state.face = window.FontCombo->FontName().toStdString();
    std::vector<image::TBitmap> drawn(10);
    // A separate renderer, so the expected cells are drawn without the one the window uses.
    fonts::TextRenderer renderer(96);
    glyphs::DrawCells(state, glyphs::CellsOf(drawn), renderer);
    for (int n = 0; n < 10; ++n) {
        const image::TBitmap& expected = drawn[static_cast<std::size_t>(n)];
        // Uses the fixed cell size of 18 by 32 without checking it, so the cells passed in must
        // have that size.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 18; ++x) {
                if (expected.Pixel(x, y) != cells[static_cast<std::size_t>(n)].Pixel(x, y)) {
                    return false;
                }
            }
        }
    }
    return true;
}

TEST_F(MainWindow, ThePickerStandsAtTopLeftWithItsFirstFaceShownInTheCells) {
    ASSERT_NE(Window().FontCombo, nullptr);
    EXPECT_EQ(Window().FontCombo->geometry(), QRect(5, 5, 337, 39));
    EXPECT_EQ(Window().FontCombo->parentWidget(), Window().TabSheet1);
    EXPECT_EQ(Window().FontCombo->font().pointSize(), 20);
    EXPECT_EQ(Window().FontCombo->ItemIndex(), 0);
    EXPECT_FALSE(Window().FontCombo->FontName().isEmpty());
    EXPECT_TRUE(CellsShowThePickersFace(Window(), ShownCells()));
}

TEST_F(MainWindow, CancellingTheFontDialogChangesNothing) {
    // A QPointer turns null when its widget is destroyed, so the comparison below fails if the
    // picker was rebuilt.
    const QPointer<app::TFontComboBox> picker = Window().FontCombo;
    m_dialogs.openResults.push_back(std::nullopt);
    Window().AddFont->click();
    EXPECT_TRUE(Window().FontFiles.empty());
    EXPECT_EQ(Window().FontCombo, picker.data());
    EXPECT_TRUE(m_fontTable.calls.empty());
}

TEST_F(MainWindow, ChosenFontFilesAreRecordedRegisteredNotifiedAndThePickerRebuilt) {
    const QPointer<app::TFontComboBox> first = Window().FontCombo;
    // The 1 is the filter index of the confirmed choice, which the next request has to bring back.
    m_dialogs.openResults.push_back(app::OpenFileResult{{"/f/a.ttf", "/f/b b.ttf", "/f/c.otf"}, 1});
    Window().AddFont->click();
    EXPECT_EQ(Window().FontFiles, (std::vector<std::string>{"/f/a.ttf", "/f/b b.ttf", "/f/c.otf"}));
    // The notification comes once, after all files are registered, and not after each file.
    EXPECT_EQ(m_fontTable.calls, (std::vector<std::string>{"register /f/a.ttf", "register /f/b b.ttf",
                                                           "register /f/c.otf", "send"}));
    EXPECT_TRUE(first.isNull()) << "the old picker is destroyed at once";
    ASSERT_NE(Window().FontCombo, nullptr);
    EXPECT_EQ(Window().FontCombo->ItemIndex(), 0);
    EXPECT_TRUE(CellsShowThePickersFace(Window(), ShownCells()));

    // The dialog comes back with the filter and the first file of the last confirmed choice.
    m_dialogs.openResults.push_back(app::OpenFileResult{{"/f/a.ttf"}, 1});
    Window().AddFont->click();
    // Both references are taken after the second click, because a call added to the list could
    // move its elements.
    const app::OpenFileRequest& firstRequest = m_dialogs.calls[0].openRequest;
    const app::OpenFileRequest& secondRequest = m_dialogs.calls[1].openRequest;
    EXPECT_EQ(firstRequest.filter, "Шрифты|*.ttf|Все файлы|*.*");
    EXPECT_TRUE(firstRequest.multiple);
    EXPECT_EQ(firstRequest.filterIndex, 0);
    EXPECT_EQ(secondRequest.filterIndex, 1);
    EXPECT_EQ(secondRequest.fileName, "/f/a.ttf");
    EXPECT_EQ(Window().FontFiles.size(), 4u) << "the same file chosen again is recorded again";

    // Drops the calls of both choices, so that only those made by closing are compared.
    m_fontTable.calls.clear();
    Window().close();
    // Files are released in the order they were recorded, and a.ttf twice because it was
    // registered twice. Closing ends with "post", where adding fonts ended with "send".
    EXPECT_EQ(m_fontTable.calls,
              (std::vector<std::string>{"unregister /f/a.ttf", "unregister /f/b b.ttf", "unregister /f/c.otf",
                                        "unregister /f/a.ttf", "post"}));
}

TEST_F(MainWindow, ClosingWithNothingRegisteredCallsNothing) {
    Window().close();
    // With no files recorded, closing leaves out the final notification too.
    EXPECT_TRUE(m_fontTable.calls.empty());
}

// A window that counts its redraws.
class CountingWindow : public TfMain {
public:
    using TfMain::TfMain;
    // Initialised after the constructor of TfMain has run, so it counts from DoCreate on.
    int draws = 0;

protected:
    // Counts first and then draws as usual, so the window behaves like the real one.
    void DrawNumbers() override {
        ++draws;
        TfMain::DrawNumbers();
    }
};

TEST(MainWindowPicker, SelectingAFaceByKeyboardRedrawsOnceAndTheProgramsOwnSelectionNever) {
    app_test::ScriptedDialogs dialogs;
    fonts::TextRenderer renderer(96);
    app_test::RecordingFontTable fontTable;
    CountingWindow window(dialogs, renderer, fontTable);
    window.DoCreate();
    // The start must not draw once for the size and again for the picker.
    EXPECT_EQ(window.draws, 1) << "once the picker shows its face";
    ASSERT_GT(window.FontCombo->Count(), 1);
    window.FontCombo->SetItemIndex(1);
    EXPECT_EQ(window.draws, 1);
    // The key press below goes to the picker as the user's would, so the window is shown and the
    // picker focused first.
    window.show();
    window.FontCombo->setFocus();
    // A change made by the user is reported and redraws once, unlike SetItemIndex above.
    QTest::keyClick(window.FontCombo, Qt::Key_Down);
    EXPECT_EQ(window.draws, 2);
    EXPECT_EQ(window.FontCombo->ItemIndex(), 2);
}

// A window whose redraw fails, to see the failure box and the window going on.
class FailingWindow : public TfMain {
public:
    using TfMain::TfMain;
    // Counts attempts: it is raised before the throw, so a failed redraw is counted as well.
    int draws = 0;

protected:
    void DrawNumbers() override {
        ++draws;
        throw base::Failure("Cannot open file /nowhere");
    }
};

TEST(MainWindowFailures, AFailureInFormCreateShowsTheBoxAndTheWindowGoesOn) {
    app_test::ScriptedDialogs dialogs;
    fonts::TextRenderer renderer(96);
    app_test::RecordingFontTable fontTable;
    FailingWindow window(dialogs, renderer, fontTable);
    window.DoCreate();
    // The failure is caught inside DoCreate and becomes one message; it does not reach the test.
    EXPECT_EQ(dialogs.FailureMessages(), std::vector<std::string>{"Cannot open file /nowhere"});
    EXPECT_EQ(window.draws, 1);
    EXPECT_NE(window.FontCombo, nullptr) << "the picker is made before the cells are drawn";
    window.bDown->click(); // a later handler fails the same way, after changing the state
    // The offset has changed although the redraw failed, so the state is stored before the drawing
    // starts.
    EXPECT_EQ(window.OffsetY, 1);
    EXPECT_EQ(dialogs.FailureMessages().size(), 2u);
    window.show();
    EXPECT_TRUE(window.isVisible());
}

// Whatever else a handler throws, memory running out included, the box shows a fixed text.
TEST(MainWindowFailures, AnythingThrownShowsAFixedText) {
    app_test::ScriptedDialogs dialogs;
    fonts::TextRenderer renderer(96);
    app_test::RecordingFontTable fontTable;
    TfMain window(dialogs, renderer, fontTable);
    // Guarded gives false when the call threw and true when it finished.
    EXPECT_FALSE(window.Guarded([] { throw std::bad_alloc(); }));
    // The text inside the exception is not shown; the box gives the fixed one instead.
    EXPECT_FALSE(window.Guarded([] { throw std::out_of_range("vector::_M_range_check"); }));
    // An int is no std::exception, so this needs a handler that catches anything.
    EXPECT_FALSE(window.Guarded([] { throw 7; }));
    EXPECT_TRUE(window.Guarded([] {}));
    // Four calls leave three messages, because the last one threw nothing.
    EXPECT_EQ(dialogs.FailureMessages(),
              (std::vector<std::string>{"Out of memory", "Unexpected failure", "Unexpected failure"}));
}

TEST(MainWindowPlacement, CentresOnTheDesktopAndNeverAboveOrLeftOfIt) {
    // Half of the space left over, rounded down: (1920 - 455) / 2 = 732 and (1080 - 190) / 2 =
    // 445.
    EXPECT_EQ(TfMain::CentredPosition({0, 0, 1920, 1080}, {455, 190}), QPoint(732, 445));
    EXPECT_EQ(TfMain::CentredPosition({0, 0, 3840, 1080}, {455, 191}), QPoint(1692, 444));
    // The window is larger than the desktop, which would give negative coordinates, (100 - 190) /
    // 2 = -45 for the height; they are raised to 0.
    EXPECT_EQ(TfMain::CentredPosition({0, 0, 300, 100}, {455, 190}), QPoint(0, 0));
}

} // namespace

namespace {

using test_support::TempFolder;

using MainWindowExport = MainWindow;

// Yes writes page strips named with the face and the digit. No does not stop the export: like
// Cancel, it writes the plain cells, with an underscore before the digit.
TEST_F(MainWindowExport, OnlyYesWritesPageStripsIntoTheChosenDirectory) {
    UsePinnedFace();
    const struct {
        app::QuestionAnswer answer;
        const char* firstFile;
        // For a plain cell, 18 one-bit pixels take a row of 4 bytes, 32 rows take 128, and the
        // bitmap headers with two colours add 62, which makes 190.
        std::uintmax_t size;
    } cases[] = {{app::QuestionAnswer::Yes, "DejaVu Sans0.bmp", 350},
                 {app::QuestionAnswer::No, "DejaVu Sans_0.bmp", 190},
                 {app::QuestionAnswer::Cancel, "DejaVu Sans_0.bmp", 190}};
    for (const auto& c : cases) {
        // A new folder for each case, so a file left by an earlier answer cannot satisfy the
        // check.
        TempFolder folder("window");
        // Without a final slash, while the other export tests add one; the files must land inside
        // the folder either way.
        Window().deDestin->SetText(QString::fromStdString(folder.Path())); // as the chooser gives it
        m_dialogs.questionAnswers.push_back(c.answer);
        Window().bCreate->click();
        EXPECT_EQ(m_dialogs.calls.back().text, "Трансвормировать изображения ?");
        ASSERT_TRUE(std::filesystem::exists(folder.Path(c.firstFile))) << c.firstFile;
        EXPECT_EQ(std::filesystem::file_size(folder.Path(c.firstFile)), c.size);
        EXPECT_TRUE(m_dialogs.FailureMessages().empty());
    }
    // The cells start as pfDevice, so the changed format shows that the export converts the shown
    // bitmaps themselves and not copies.
    EXPECT_EQ(Cell(3).PixelFormat(), image::TPixelFormat::pf1bit) << "the plain form converts the cells";
}

TEST_F(MainWindowExport, AStripLoadsBackAsItsDigitAndSavesBesideItself) {
    UsePinnedFace();
    TempFolder folder("window");
    Window().deDestin->SetText(QString::fromStdString(folder.Path() + "/"));
    m_dialogs.questionAnswers.push_back(app::QuestionAnswer::Yes);
    Window().bCreate->click();

    // Cancelling the first dialog: the field's text names no file, so nothing happens.
    m_dialogs.openResults.push_back(std::nullopt);
    Window().FilenameEdit1->Browse();
    EXPECT_FALSE(Window().saveImg->isEnabled());
    EXPECT_FALSE(Window().Revers->Picture().HasBitmap());

    const std::string strip = folder.Path() + "/DejaVu Sans7.bmp";
    m_dialogs.openResults.push_back(app_test::Chosen(strip));
    Window().FilenameEdit1->Browse();
    EXPECT_TRUE(Window().saveImg->isEnabled());
    ASSERT_TRUE(Window().Revers->Picture().HasBitmap());
    // The strip is turned back into an upright cell on loading, so it matches the shown digit
    // pixel for pixel.
    EXPECT_TRUE(SamePixels(Window().Revers->Picture().Bitmap(), Cell(7)));
    // The path contains a blank, so this also shows that the field gives it back whole and without
    // quotes.
    EXPECT_EQ(Window().FilenameEdit1->FileName().toStdString(), strip);

    // The save is the one-bit cell that the plain export writes, byte for byte, beside the strip shown,
    // whatever the field's text has become since the load.
    Window().FilenameEdit1->SetText("my digit.bmp");
    Window().saveImg->click();
    EXPECT_TRUE(m_dialogs.FailureMessages().empty());
    // Writes the plain cells after the save, as the reference for the bytes. The two names differ:
    // the save puts its underscore before the whole name, the export before the digit.
    m_dialogs.questionAnswers.push_back(app::QuestionAnswer::No);
    Window().bCreate->click();
    const std::vector<std::uint8_t> saved = base::ReadWholeFile(folder.Path("_DejaVu Sans7.bmp"));
    EXPECT_EQ(saved.size(), 190u);
    EXPECT_EQ(saved, base::ReadWholeFile(folder.Path("DejaVu Sans_7.bmp")));
    EXPECT_FALSE(std::filesystem::exists("_my"));
    EXPECT_FALSE(std::filesystem::exists("_my digit.bmp"));
    // Puts the path of the shown strip back, so the failed load below starts from a known text.
    Window().FilenameEdit1->SetText(QString::fromStdString(strip));

    // A file that is no bitmap: the failure box, Revers as it was, saveImg still enabled, text kept.
    const std::string bad = folder.Path() + "/not a bitmap.bmp";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("this is not a bitmap file", f);
    // Closed before the browse, so the text is in the file when the window reads it.
    std::fclose(f);
    const QString textBefore = Window().FilenameEdit1->Text();
    m_dialogs.openResults.push_back(app_test::Chosen(bad));
    Window().FilenameEdit1->Browse();
    EXPECT_EQ(m_dialogs.FailureMessages(), std::vector<std::string>{"Bitmap image is not valid"});
    EXPECT_TRUE(SamePixels(Window().Revers->Picture().Bitmap(), Cell(7)));
    EXPECT_TRUE(Window().saveImg->isEnabled());
    // The load fails before the new name is taken over, so the field still names the strip that
    // Revers shows.
    EXPECT_EQ(Window().FilenameEdit1->Text(), textBefore);
}

// Each cell that loses ink, stays blank or has no glyph is marked outside its picture, the mark's
// tooltip and the cell's the command line's warning for it; the marks follow every redraw.
TEST_F(MainWindow, CellsThatLoseInkAreMarkedWithTheCommandLinesWords) {
    UsePinnedFace();
    // Returns the marked digits in rising order. On the way it checks for all ten cells that a
    // mark is hidden exactly when its text is empty, and that the cell's tooltip repeats that
    // text.
    const auto marked = [this] {
        std::vector<int> digits;
        for (int n = 0; n < 10; ++n) {
            const app::TProblemMark* mark = Window().InkMarks[static_cast<std::size_t>(n)];
            EXPECT_EQ(mark->isHidden(), mark->Text().isEmpty()) << n;
            EXPECT_EQ(Window().Images[static_cast<std::size_t>(n)]->toolTip(), mark->Text()) << n;
            if (!mark->Text().isEmpty()) {
                EXPECT_TRUE(mark->Text().startsWith("digit " + QString::number(n) + ": ")) << n;
                digits.push_back(n);
            }
        }
        return digits;
    };
    EXPECT_EQ(marked(), std::vector<int>{});
    // The marks stand outside the cells: the cells stay what export writes.
    for (std::size_t n = 0; n < 10; ++n) {
        // An image's own geometry is relative to its parent, so its corner is mapped to the page
        // before it is compared with the mark.
        const QRect cell(Window().Images[n]->mapTo(Window().TabSheet1, QPoint(0, 0)), QSize(18, 32));
        EXPECT_FALSE(Window().InkMarks[n]->geometry().intersects(cell)) << n;
        EXPECT_FALSE(Window().InkMarks[n]->geometry().intersects(Window().PNum->geometry())) << n;
    }

    Window().seFontS->SetValue(40);
    // Called outright, so the redraw does not depend on SetValue reporting a change.
    Window().seFontSChange();
    // At size 40 no digit fits into a cell of 18 by 32 pixels, so all ten are marked.
    EXPECT_EQ(marked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(Window().InkMarks[8]->Text().contains("pixels fall outside the cell ("));

    Window().seFontS->SetValue(16);
    Window().seFontSChange();
    EXPECT_EQ(marked(), std::vector<int>{});

    // As many steps as a cell has rows, which pushes the digits out completely; the message then
    // speaks of a blank cell instead of lost pixels.
    for (int press = 0; press < 32; ++press) {
        Window().bDown->click();
    }
    EXPECT_EQ(marked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(Window().InkMarks[1]->Text().startsWith("digit 1: the cell is blank; "));
    // The same number of steps back returns the offset to 0, and the marks have to go with the
    // redraw.
    for (int press = 0; press < 32; ++press) {
        Window().bUp->click();
    }
    EXPECT_EQ(marked(), std::vector<int>{});
}

// On a dark palette whose shades lie close together (as a dark desktop theme gives), the three style
// boxes keep edges well lighter than the page, so they do not merge into one column, and the pressed
// page button's face stands well apart from the page.
TEST_F(MainWindow, ADarkPaletteKeepsTheStyleBoxesAndThePressedPageApart) {
    QPalette dark;
    const struct {
        QPalette::ColorRole role;
        int grey;
    } shades[] = {{QPalette::Window, 50},   {QPalette::WindowText, 238}, {QPalette::Base, 36},
                  {QPalette::Button, 55},   {QPalette::ButtonText, 238}, {QPalette::Text, 238},
                  {QPalette::Midlight, 52}, {QPalette::Light, 70},       {QPalette::Mid, 40},
                  {QPalette::Dark, 30},     {QPalette::Shadow, 20}};
    for (const auto& shade : shades) {
        dark.setColor(shade.role, QColor(shade.grey, shade.grey, shade.grey));
    }
    Window().setPalette(dark);
    // The page's grey of 50 plus a distance of 35 gives 85. Apart from the text colours, the
    // lightest shade above is 70, so an edge drawn in an unchanged palette shade would not reach
    // it.
    constexpr int kLighter = 50 + 35;

    // Down through the middle of the boxes: the top and bottom edge of each is lighter than the page.
    QStyleOptionButton option;
    // Gives the style the state and size of the box, from which it works out where the indicator
    // stands.
    option.initFrom(Window().cb1);
    const QRect indicator =
        Window().cb1->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, Window().cb1);
    const QImage boxes = Window().gbStile->grab().toImage();
    // The indicator's position is relative to the check box, so the box's own x is added to get a
    // column in the picture of the group.
    const int x = Window().cb1->x() + indicator.center().x();
    int lightRows = 0;
    // Runs from the top of the first box to the bottom of the third, so one column crosses all
    // three.
    for (int y = Window().cb1->y(); y < Window().cb3->geometry().bottom(); ++y) {
        lightRows += QColor(boxes.pixel(x, y)).lightness() >= kLighter ? 1 : 0;
    }
    // Three boxes with a top and a bottom edge each give at least 3 * 2 = 6 light rows.
    EXPECT_GE(lightRows, 6);

    QTabBar* selector = Window().PageControl1->Selector();
    const QImage pages = selector->grab().toImage();
    const QRect pressed = selector->tabRect(selector->currentIndex());
    EXPECT_GE(QColor(pages.pixel(pressed.left() + 4, pressed.center().y())).lightness(), kLighter);
    const QRect other = selector->tabRect(1);
    // A page button that is not pressed stays under the same limit, so the light face marks the
    // current page.
    EXPECT_LT(QColor(pages.pixel(other.left() + 4, other.center().y())).lightness(), kLighter);
}

// A file that loads but is no whole page strip shows what it holds, and Revers is marked with what it
// is; a good load clears the mark. The save's full name is on its button afterwards.
TEST_F(MainWindowExport, FilesThatAreNoPageStripAreMarkedAndTheSaveTellsWhereItWent) {
    UsePinnedFace();
    TempFolder folder("window");
    Window().deDestin->SetText(QString::fromStdString(folder.Path() + "/"));
    // Both forms are exported, because a plain cell of 18 by 32 pixels serves below as a bitmap
    // that loads but is no page strip.
    m_dialogs.questionAnswers.push_back(app::QuestionAnswer::Yes);
    Window().bCreate->click();
    m_dialogs.questionAnswers.push_back(app::QuestionAnswer::No);
    Window().bCreate->click();
    const std::string strip = folder.Path("DejaVu Sans7.bmp");
    image::TBitmap wide;
    wide.SetSize(40, 20);
    wide.SaveToFile(folder.Path("wide.bmp"));
    std::FILE* empty = std::fopen(folder.Path("empty.bmp").c_str(), "wb");
    std::fclose(empty);
    std::vector<std::uint8_t> cut = base::ReadWholeFile(strip);
    // Pixels stand at the end of a bitmap file, so cutting 20 bytes leaves the headers whole and
    // only the picture short.
    cut.resize(cut.size() - 20);
    base::WriteFileReplacing(folder.Path("cut.bmp"), cut);
    // The good strip comes back between the others to show that a mark is cleared. It is also
    // last, because the save below goes beside the file loaded last.
    const struct {
        std::string file;
        const char* mark;
    } cases[] = {
        {strip, ""},
        {folder.Path("DejaVu Sans_7.bmp"), "Not a page strip: 18 \u00D7 32 pixels"},
        {strip, ""},
        {folder.Path("wide.bmp"), "Not a page strip: 40 \u00D7 20 pixels"},
        {folder.Path("empty.bmp"), "The file is empty"},
        {folder.Path("cut.bmp"), "The file ends before its last pixel"},
        {strip, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_dialogs.openResults.push_back(app_test::Chosen(c.file));
        Window().FilenameEdit1->Browse();
        // These files are marked but raise no failure box, unlike a file that is no bitmap.
        EXPECT_TRUE(m_dialogs.FailureMessages().empty());
        EXPECT_EQ(Window().ReversMark->Text(), QString::fromUtf8(c.mark));
        EXPECT_EQ(Window().ReversMark->isHidden(), std::string(c.mark).empty());
        EXPECT_EQ(Window().Revers->toolTip(), QString::fromUtf8(c.mark));
    }
    EXPECT_FALSE(Window().ReversMark->geometry().intersects(Window().Revers->geometry()));

    EXPECT_EQ(Window().saveImg->toolTip(), "");
    Window().saveImg->click();
    const QString saved = QString::fromStdString(folder.Path("_DejaVu Sans7.bmp"));
    ASSERT_TRUE(std::filesystem::exists(saved.toStdString()));
    // The button's tooltip was empty until the save and now holds the full path of the written
    // file.
    EXPECT_EQ(Window().saveImg->toolTip(), saved);
    EXPECT_EQ(Window().FilenameEdit1->toolTip(), "Saved as " + saved);
}

// A first load that fails still enables saveImg, but Revers holds nothing, so the save writes nothing
// and says nothing.
TEST_F(MainWindowExport, AFailedFirstLoadLeavesNothingToSave) {
    // No face is pinned and nothing is exported, because the test does not look at the cells.
    TempFolder folder("window");
    const std::string bad = folder.Path("7.bmp");
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    std::fputs("this is not a bitmap file", f);
    std::fclose(f);
    m_dialogs.openResults.push_back(app_test::Chosen(bad));
    Window().FilenameEdit1->Browse();
    EXPECT_EQ(m_dialogs.FailureMessages(), std::vector<std::string>{"Bitmap image is not valid"});
    EXPECT_TRUE(Window().saveImg->isEnabled());
    EXPECT_FALSE(Window().Revers->Picture().HasBitmap());

    Window().saveImg->click();
    // Still the one message from the load; the save adds none.
    EXPECT_EQ(m_dialogs.FailureMessages().size(), 1u);
    // The folder holds just the bad file, so no _7.bmp was written.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"7.bmp"});
}

TEST_F(MainWindowExport, AnExportThatCannotWriteShowsTheFullNameAndKeepsEarlierFiles) {
    UsePinnedFace();
    TempFolder folder("window");
    // A directory with the name of the strip for digit 3 makes creating that file fail.
    std::filesystem::create_directory(folder.Path() + "/DejaVu Sans3.bmp");
    Window().deDestin->SetText(QString::fromStdString(folder.Path() + "/"));
    m_dialogs.questionAnswers.push_back(app::QuestionAnswer::Yes);
    Window().bCreate->click();
    EXPECT_EQ(m_dialogs.FailureMessages(),
              std::vector<std::string>{"Cannot create file " + folder.Path() + "/DejaVu Sans3.bmp"});
    // The strips are written in digit order and the export stops at the first failure: 2 is there
    // and stays, 4 was not reached.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("DejaVu Sans2.bmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("DejaVu Sans4.bmp")));
}

} // namespace
