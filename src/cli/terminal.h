// SPDX-License-Identifier: MIT
#pragma once

// What the system tells of the stream preview writes to (terminal_posix.cpp, terminal_windows.cpp).

#include <cstdio>

namespace cli {

// Whether out is a terminal (a console on Windows).
bool IsTerminal(std::FILE* out);
// The width of the terminal out is, in columns; 0 when it is none or does not tell.
int TerminalColumns(std::FILE* out);

} // namespace cli
