// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace app {

// The answer to the export question. Cancel is what closing the box by its close box or Alt+F4 gives:
// neither Yes nor No.
enum class QuestionAnswer { Yes, No, Cancel };

struct OpenFileRequest {
    std::string title;            // empty: the dialog's default title for opening files
    std::string filter;           // pairs of description|patterns, e.g. "All files (*.*)|*.*"
    int filterIndex = 0;          // 0-based entry selected at open
    std::string initialDirectory; // empty: the dialog's own choice
    std::string fileName;         // the file-name box's text
    bool multiple = false;        // several files at once
};

struct OpenFileResult {
    std::vector<std::string> files; // full paths, in the order the dialog reports them
    int filterIndex = 0;            // 0-based entry active when the user confirmed
};

// The standard dialogs the window and its fields open. All texts are UTF-8. The window uses QtDialogs;
// tests answer through a scripted implementation that records what was asked.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // "Confirm" with a question-mark icon and the buttons "&Yes" (default: Enter) and "&No" (Esc),
    // centred on the screen.
    virtual QuestionAnswer AskQuestion(const std::string& text) = 0;
    // The failure box: error icon, one OK button, text FailureBoxText(message), the application's title.
    virtual void ShowFailure(const std::string& message) = 0;
    // "Select Directory" with OK and Cancel, starting in startDirectory; the chosen directory's full
    // path, or nothing on Cancel.
    virtual std::optional<std::string> ChooseDirectory(const std::string& startDirectory) = 0;
    // An open-file dialog; nothing on Cancel.
    virtual std::optional<OpenFileResult> OpenFiles(const OpenFileRequest& request) = 0;
};

// The failure box's text: the message, with "." appended when it is not empty and its last character
// has a code greater than that of "." (so nothing is added after . , - blank ! or a closing
// parenthesis). The last character is the last code point of the UTF-8 text, so any non-ASCII last
// letter (Cyrillic, say) gets the full stop.
std::string FailureBoxText(const std::string& message);

// The application's title: the program file's name without its directory, up to its first dot, the
// first character as it is and every later one in lower case ("/opt/DigitStrip.bin" gives "Digitstrip").
std::string ApplicationTitle(const std::string& programPath);

// Qt's name filters for a filter string of description|patterns pairs. Patterns are separated by ";"
// as the filter strings write them; "*.*" means every file, with or without an extension. An entry
// without patterns lists every file.
QStringList NameFiltersFromFilterString(const std::string& filter);

// The standard dialogs as Qt widgets. The file dialogs are Qt's own (not the desktop's), so that
// every option applies and they work without a desktop session. Each dialog is a child of the parent
// window: transient for it, blocking it, centred on it (the question on its screen), with no task bar
// entry of its own. Nothing is kept between runs: the file dialogs' own memory of folders and views,
// which Qt keeps in the user's settings, is neither read nor written.
class QtDialogs : public Dialogs {
public:
    // parent: the window the dialogs belong to; the failure box's title comes from the running program.
    explicit QtDialogs(QWidget* parent = nullptr);

    void SetParent(QWidget* parent) { m_parent = parent; }

    QuestionAnswer AskQuestion(const std::string& text) override;
    void ShowFailure(const std::string& message) override;
    std::optional<std::string> ChooseDirectory(const std::string& startDirectory) override;
    std::optional<OpenFileResult> OpenFiles(const OpenFileRequest& request) override;

private:
    QWidget* m_parent;
    std::string m_title;
};

} // namespace app
