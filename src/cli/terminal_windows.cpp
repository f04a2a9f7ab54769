// SPDX-License-Identifier: MIT
#include "cli/terminal.h"

#include <io.h>
#include <windows.h>

namespace cli {

bool IsTerminal(std::FILE* out) {
    return _isatty(_fileno(out)) != 0;
}

int TerminalColumns(std::FILE* out) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    if (GetConsoleScreenBufferInfo(handle, &info) != 0) {
        // Left and Right are both inside the window, hence the + 1: a window from 0 to 119 has 120
        // columns.
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return 0;
}

} // namespace cli
