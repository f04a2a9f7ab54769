// SPDX-License-Identifier: MIT
#include "app/program.h"

#include "app/widgets/deferred_icon.h"
#include "glyphs/drawing_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace app {

int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return glyphs::kDefaultDpi;
    }
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return dpi > 0 ? dpi : glyphs::kDefaultDpi;
}

Program::Program() : m_renderer(ScreenDpi()), m_window(m_dialogs, m_renderer, m_fontTable) {
    // Every dialog belongs to the window: transient for it, blocking it, without a task bar entry.
    m_dialogs.SetParent(&m_window);
    m_window.setWindowIcon(DeferredIcon(QStringLiteral(":/digitstrip/digitstrip.svg")));
    // Desktops that match windows to desktop files by name (Wayland's application id) find ours.
    QGuiApplication::setDesktopFileName(QStringLiteral(DIGITSTRIP_APP_ID));
    m_window.DoCreate();
}

void Program::Show() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        m_window.move(TfMain::CentredPosition(screen->virtualGeometry(), m_window.frameGeometry().size()));
    }
    m_window.show();
}

} // namespace app
