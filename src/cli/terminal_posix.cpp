// SPDX-License-Identifier: MIT
#include "cli/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

bool IsTerminal(std::FILE* out) {
    return isatty(fileno(out)) != 0;
}

int TerminalColumns(std::FILE* out) {
    winsize size{};
    // A call can succeed and still report 0 columns; that counts as not known and gives 0.
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 0;
}

} // namespace cli
