// digitstrip: the window. It reads no command-line arguments of its own.

#include "dialogs.h"
#include "fonts/text_renderer.h"
#include "main_window.h"
#include "qt_font_table.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

namespace {

// The screen's pixels per inch, read once at start; 96 where there is no screen.
int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    const int dpi = static_cast<int>(screen->logicalDotsPerInchY() + 0.5);
    return dpi > 0 ? dpi : 96;
}

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return true; // the user chose a platform (offscreen, wayland, …): let Qt judge it
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs("digitstrip needs a graphical display, and none was found (DISPLAY is not set); "
                   "to run it without one, start it as: xvfb-run scripts/run\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    app::QtDialogs dialogs;
    fonts::TextRenderer renderer(ScreenDpi());
    app::QtFontTable fontTable;
    app::TfMain window(dialogs, renderer, fontTable);
    window.DoCreate();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        window.move(app::TfMain::CentredPosition(screen->virtualGeometry(), window.frameGeometry().size()));
    }
    window.show();
    return QApplication::exec();
}
