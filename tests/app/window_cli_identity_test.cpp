// SPDX-License-Identifier: MIT
// The command line writes, byte for byte, the files the window writes for the same drawing state.

#include "app/main_window.h"
#include "app/recording_font_table.h"
#include "app/scripted_dialogs.h"
#include "app/widgets/directory_edit.h"
#include "app/widgets/font_combo.h"
#include "app/widgets/spin_edit.h"
#include "fonts/text_renderer.h"
#include "support/temp_folder.h"

#include <QCheckBox>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

// For each drawing state, sets up the main window through its controls and exports into one
// folder, then runs the command-line program with matching options into another. The ten digit
// bitmaps of both folders are then compared as raw bytes. Scripted dialogs stand in for the user,
// and Content gives an empty string for a file it cannot open.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Single quotes make the shell take blanks and special characters literally, so the text must not
// hold a single quote itself.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

struct State {
    int size;
    bool bold, italic, underline;
    int offsetX, offsetY;
    bool strips;
};

TEST(WindowAndCommandLine, WriteTheSameFilesForTheSameState) {
    // Between them the states cover both signs of each offset, all three styles and both output
    // forms.
    const State states[] = {
        {16, false, false, false, 0, 0, true},
        {20, true, false, true, 1, -2, true},
        {12, false, true, false, -3, 4, false},
    };
    for (const State& state : states) {
        const test_support::TempFolder temp("identity");
        const std::filesystem::path folder = temp.Path();
        std::filesystem::create_directory(folder / "window");
        std::filesystem::create_directory(folder / "cli");

        // The window is given these objects by name, so they are declared before it and destroyed
        // after it.
        app_test::ScriptedDialogs dialogs;
        fonts::TextRenderer renderer(96);
        app_test::RecordingFontTable fontTable;
        app::TfMain window(dialogs, renderer, fontTable);
        window.DoCreate();
        window.FontCombo->SetItemIndex(window.FontCombo->findText("DejaVu Sans"));
        window.fcbMeChange(); // as when the user picks the face
        window.seFontS->SetValue(state.size);
        // A click toggles the box, so it is made only for a style the state wants.
        if (state.bold) {
            window.cb1->click();
        }
        if (state.italic) {
            window.cb2->click();
        }
        if (state.underline) {
            window.cb3->click();
        }
        // One click is made per unit, the sign choosing the button: -3 clicks bRight three times.
        for (int i = 0; i < std::abs(state.offsetX); ++i) {
            (state.offsetX > 0 ? window.bLeft : window.bRight)->click();
        }
        for (int i = 0; i < std::abs(state.offsetY); ++i) {
            (state.offsetY > 0 ? window.bDown : window.bUp)->click();
        }
        window.deDestin->SetText(QString::fromStdString((folder / "window").string()));
        // The answer must be queued before the click, because the question is asked while the
        // click is handled.
        dialogs.questionAnswers.push_back(state.strips ? app::QuestionAnswer::Yes : app::QuestionAnswer::No);
        window.bCreate->click();
        ASSERT_TRUE(dialogs.FailureMessages().empty());

        std::string command =
            Quoted(DIGITSTRIP_CLI) + " export --face 'DejaVu Sans' --size " + std::to_string(state.size) +
            " --offset " + std::to_string(state.offsetX) + "," + std::to_string(state.offsetY) + " --form " +
            (state.strips ? "strip" : "plain") + " --dest " + Quoted((folder / "cli").string() + "/");
        // The second state, for example, ends in --bold --underline.
        command += state.bold ? " --bold" : "";
        command += state.italic ? " --italic" : "";
        command += state.underline ? " --underline" : "";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

        for (int n = 0; n < 10; ++n) {
            // The plain form has an underscore before the digit: "DejaVu Sans_0.bmp" against
            // "DejaVu Sans0.bmp" for strips.
            const std::string name =
                "DejaVu Sans" + std::string(state.strips ? "" : "_") + std::to_string(n) + ".bmp";
            const std::string fromWindow = Content((folder / "window" / name).string());
            // Without this check, a file absent from both folders would compare as equal.
            ASSERT_FALSE(fromWindow.empty()) << name;
            EXPECT_EQ(fromWindow, Content((folder / "cli" / name).string())) << name << " after " << command;
        }
    }
}

} // namespace
