// SPDX-License-Identifier: MIT
#include "app/widgets/directory_edit.h"

#include "app/dialogs.h"

#include <QFileInfo>
#include <QLineEdit>

namespace app {

// Opens the directory chooser at a folder taken from the field's text and writes a confirmed
// choice back without its trailing separators. A relative text is tested against the process's
// current directory.
QString DirectoryChooserStart(const QString& text) {
    return !text.isEmpty() && QFileInfo(text).isDir() ? text : QStringLiteral("/");
}

QString WithoutFinalSeparator(const QString& path) {
    QString result = path;
    // "/data/" becomes "/data", while the size test stops "/" or "//" from ending up empty.
    while (result.size() > 1 && result.endsWith(u'/')) {
        result.chop(1);
    }
    return result;
}

TDirectoryEdit::TDirectoryEdit(QWidget* parent) : BrowseField(QStyle::SP_DirOpenIcon, parent) {
}

void TDirectoryEdit::BrowseWith(Dialogs& dialogs) {
    const std::optional<std::string> chosen =
        dialogs.ChooseDirectory(DirectoryChooserStart(Text()).toStdString());
    if (chosen) {
        SetText(WithoutFinalSeparator(QString::fromStdString(*chosen)));
    }
    Edit()->setFocus(Qt::OtherFocusReason);
}

} // namespace app
