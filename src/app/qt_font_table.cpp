// SPDX-License-Identifier: MIT
#include "app/qt_font_table.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QWidget>

namespace app {

// Registers font files with Qt under their paths and tells top-level windows of font changes.
// Register() stores a handle even when Qt refuses the file, so each Unregister() undoes exactly
// one call, newest first.
void QtFontTable::Register(const std::string& path) {
    m_handles[path].push_back(QFontDatabase::addApplicationFont(QFile::decodeName(path.c_str())));
}

// Undoes the latest registration of the path that is still in force.
void QtFontTable::Unregister(const std::string& path) {
    auto found = m_handles.find(path);
    if (found == m_handles.end() || found->second.empty()) {
        return;
    }
    const int handle = found->second.back();
    found->second.pop_back();
    // A refused file has nothing to remove; popping its entry was enough.
    if (handle != -1) {
        QFontDatabase::removeApplicationFont(handle);
    }
}

void QtFontTable::SendFontChange() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent notice(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(window, &notice);
    }
}

void QtFontTable::PostFontChange() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The event queue takes ownership and deletes the event, so each window needs its own from
        // the heap.
        QCoreApplication::postEvent(window, new QEvent(QEvent::ApplicationFontChange));
    }
}

} // namespace app
