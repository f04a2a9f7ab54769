// SPDX-License-Identifier: MIT
// digitstrip: the window. It reads no command-line arguments of its own.

#include "app/program.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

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
    app::Program program;
    program.Show();
    return QApplication::exec();
}
