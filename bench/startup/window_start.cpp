// Start-up of the real window, as the program does it, quitting after the first paint.
// With --count it prints the number of widgets the window holds and exits.

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/qt_font_table.h"
#include "first_paint.h"
#include "fonts/text_renderer.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::QtDialogs dialogs;
    const QScreen* screen = QGuiApplication::primaryScreen();
    fonts::TextRenderer renderer(screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5)
                                                   : 96);
    app::QtFontTable fontTable;
    app::TfMain window(dialogs, renderer, fontTable);
    window.DoCreate();
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) {
        std::printf("%lld\n", static_cast<long long>(window.findChildren<QWidget*>().size()) + 1);
        return 0;
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}
