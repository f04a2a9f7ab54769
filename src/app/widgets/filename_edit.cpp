// SPDX-License-Identifier: MIT
#include "app/widgets/filename_edit.h"

#include "app/dialogs.h"

#include <QFileInfo>
#include <QLineEdit>

namespace app {

namespace {

// Reads a file name out of the field's text, prepares the open-file dialog with it and writes the
// chosen file back. The folder and name kept between uses fill in when the current text offers no
// usable ones. Quotes put round a name with spaces are taken off again by FirstCommandLineWord()
// at the next browse.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

} // namespace

bool IsValidFileName(const QString& name) {
    for (const QChar c : name) {
        if (c == u'<' || c == u'>' || c == u'"' || c == u'[' || c == u']' || c == u'|') {
            return false;
        }
    }
    return true;
}

// The text "/my dir/a.txt" -x, quoted as shown, gives /my dir/a.txt; quotes inside a word only
// switch the mode, so a"b c"d gives ab cd.
QString FirstCommandLineWord(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text.at(i))) {
        ++i;
    }
    QString word;
    bool quoted = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            break;
        } else {
            word.append(c);
        }
    }
    return word;
}

TFilenameEdit::TFilenameEdit(QWidget* parent) : BrowseField(QStyle::SP_FileIcon, parent) {
}

QString TFilenameEdit::FileName() const {
    QString text = Text();
    const QFileInfo info(text);
    // Tested before splitting, so an existing path with spaces but no quotes stays whole.
    if (!text.isEmpty() && info.exists() && !info.isDir()) {
        return text;
    }
    return FirstCommandLineWord(text);
}

void TFilenameEdit::BrowseWith(Dialogs& dialogs) {
    QString current = FileName();
    if (IsValidFileName(current)) {
        // Without a "/" lastIndexOf gives -1, so nameStart is 0, the directory is empty and the
        // kept folder stays.
        const qsizetype nameStart = current.lastIndexOf(u'/') + 1;
        const QString directory = current.left(nameStart);
        if (!directory.isEmpty() && QFileInfo(directory).isDir()) {
            m_dialogDirectory = directory.toStdString();
        }
        // An empty name also meets this test, and the dialog's name box then starts empty.
        if (nameStart == current.size()) {
            current.clear();
        }
        m_dialogFileName = current.toStdString();
    }

    OpenFileRequest request;
    request.title = "Browse";
    request.filter = "All files (*.*)|*.*";
    request.initialDirectory = m_dialogDirectory;
    request.fileName = m_dialogFileName;
    request.multiple = false;
    const std::optional<OpenFileResult> result = dialogs.OpenFiles(request);

    std::string name = current.toStdString();
    bool action = false;
    if (result && !result->files.empty()) {
        name = result->files.front();
        action = true;
        // Kept before the handler runs, so the next dialog may offer this file even if the handler
        // rejects it.
        m_dialogFileName = name;
    }
    Edit()->setFocus(Qt::OtherFocusReason);

    if (OnAfterDialog && !OnAfterDialog(name, action)) {
        return;
    }
    if (!action) {
        return;
    }
    const QString chosen = QString::fromStdString(name);
    SetText(chosen.contains(u' ') && !chosen.startsWith(u'"') ? u'"' + chosen + u'"' : chosen);
    // Taken from the name as the handler left it, before any quotes were added.
    const QString directory = chosen.left(chosen.lastIndexOf(u'/') + 1);
    if (!directory.isEmpty()) {
        m_dialogDirectory = directory.toStdString();
    }
}

} // namespace app
