// SPDX-License-Identifier: MIT
#pragma once

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/qt_font_table.h"
#include "fonts/text_renderer.h"

namespace app {

// The running program as main starts it: the standard dialogs, the text renderer, the font table and
// the window, wired together. Needs a QApplication. The window is created (its creation handler has
// run) but not shown.
class Program {
public:
    Program();

    TfMain& Window() { return m_window; }
    QtDialogs& StandardDialogs() { return m_dialogs; }

    // Shows the window centred on the desktop.
    void Show();

private:
    QtDialogs m_dialogs;
    fonts::TextRenderer m_renderer;
    QtFontTable m_fontTable;
    TfMain m_window;
};

// The screen's pixels per inch, read once at start; 96 where there is no screen.
int ScreenDpi();

} // namespace app
