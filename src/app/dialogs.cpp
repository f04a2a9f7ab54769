// SPDX-License-Identifier: MIT
#include "app/dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <algorithm>

namespace app {

namespace {

// QMessageBox turns its close box into a click of the escape button, which would make closing the
// question read as No. This box remembers that it was closed without a button, so the caller can
// tell the third answer apart. It also centres itself on the screen rather than on its parent.
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    bool ClosedWithoutButton() const { return m_closedWithoutButton; }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) {
            m_closedWithoutButton = true;
        }
        QMessageBox::closeEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // lays the box out, so its size is final here
        const QWidget* anchor = parentWidget() != nullptr ? parentWidget() : this;
        const QScreen* target =
            anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
        if (target != nullptr) {
            QRect place = frameGeometry();
            place.moveCenter(target->geometry().center());
            move(place.topLeft());
        }
    }

private:
    bool m_closedWithoutButton = false;
};

// Qt reads a filter's patterns from the last parenthesised group, separated by blanks; "*.*" would
// hide the many Linux files without an extension.
QString QtPatterns(const QString& patterns) {
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        result.append(trimmed == u"*.*" ? QStringLiteral("*") : trimmed);
    }
    return result.isEmpty() ? QStringLiteral("*") : result.join(u' ');
}

} // namespace

std::string FailureBoxText(const std::string& message) {
    // In UTF-8 every byte of a non-ASCII code point is 0x80 or more, and every such code point is
    // greater than ".", so the unsigned last byte decides exactly as the last code point does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

std::string ApplicationTitle(const std::string& programPath) {
    QString name = QString::fromStdString(programPath);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.isEmpty()) {
        return {};
    }
    // The first character may be a surrogate pair; it keeps its case whole.
    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return (name.left(firstLength) + name.mid(firstLength).toLower()).toStdString();
}

QStringList NameFiltersFromFilterString(const std::string& filter) {
    const QString text = QString::fromStdString(filter);
    if (text.isEmpty()) {
        return {};
    }
    const QStringList parts = text.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        if (i + 1 == parts.size() && parts.at(i).isEmpty()) {
            break; // a final "|" ends the list
        }
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        // The dialog hides the pattern group it reads (HideNameFilterDetails), so the description is
        // shown exactly as written, even when it already names its patterns itself.
        result.append(parts.at(i) + QStringLiteral(" (") + QtPatterns(patterns) + u')');
    }
    return result;
}

QtDialogs::QtDialogs(QWidget* parent)
    : m_parent(parent), m_title(ApplicationTitle(QCoreApplication::applicationFilePath().toStdString())) {
    // QFileDialog reads and writes its history, last folder and view in the user's "QtProject"
    // settings. Pointed at a folder that cannot exist, those settings start empty and are never
    // written, so the program leaves no file behind that the user did not ask for.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

QuestionAnswer QtDialogs::AskQuestion(const std::string& text) {
    QuestionBox box(QMessageBox::Question, QStringLiteral("Confirm"), QString::fromStdString(text),
                    QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.ClosedWithoutButton()) {
        return QuestionAnswer::Cancel;
    }
    if (box.clickedButton() == yes) {
        return QuestionAnswer::Yes;
    }
    if (box.clickedButton() == no) {
        return QuestionAnswer::No;
    }
    return QuestionAnswer::Cancel;
}

void QtDialogs::ShowFailure(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(m_title),
                    QString::fromStdString(FailureBoxText(message)), QMessageBox::Ok, m_parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::string> QtDialogs::ChooseDirectory(const std::string& startDirectory) {
    QFileDialog dialog(m_parent, QStringLiteral("Select Directory"), QString::fromStdString(startDirectory));
    dialog.setFileMode(QFileDialog::Directory);
    // ReadOnly takes away "New Folder" (and renaming and deleting) from the buttons and menus.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancel"));
    // The directory is picked from the list, never typed: hide the name box and its label.
    for (const char* name : {"fileNameEdit", "fileNameLabel"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QLatin1String(name))) {
            widget->hide();
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

std::optional<OpenFileResult> QtDialogs::OpenFiles(const OpenFileRequest& request) {
    QFileDialog dialog(m_parent);
    if (!request.title.empty()) {
        dialog.setWindowTitle(QString::fromStdString(request.title));
    }
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    // File names match their patterns whatever their case, as "*.ttf" should find "FONT.TTF".
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersFromFilterString(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex));
        }
    }
    if (!request.initialDirectory.empty()) {
        dialog.setDirectory(QString::fromStdString(request.initialDirectory));
    }
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromStdString(request.fileName));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    OpenFileResult result;
    for (const QString& file : dialog.selectedFiles()) {
        result.files.push_back(file.toStdString());
    }
    result.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return result;
}

} // namespace app
