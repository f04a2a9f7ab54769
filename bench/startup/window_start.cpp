// SPDX-License-Identifier: MIT
// Start-up of the real window, as the program does it, quitting after the first paint.
// With --count it prints the number of widgets the window holds and exits.

#include "app/program.h"
#include "first_paint.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::Program program;
    app::TfMain& window = program.Window();
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) {
        std::printf("%lld\n", static_cast<long long>(window.findChildren<QWidget*>().size()) + 1);
        return 0;
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    program.Show();
    return QApplication::exec();
}
