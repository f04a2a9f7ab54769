// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/font_table.h"

#include <cstdio>
#include <span>

namespace cli {

// The whole run of digitstrip-cli for the arguments after the program name: parses them, runs the
// command with fontTable, writes standard output to out and messages to err, and gives the exit status.
// It is the one place failures end: a failure is its fixed text (the system's reason after it) and
// status 1, whatever was thrown (memory running out included); a usage error is one line, the hint and
// status 2. Warnings go to err as they are; --strict turns them into status 1 once everything is
// written.
int RunMain(std::span<const char* const> args, fonts::FontTable& fontTable, std::FILE* out, std::FILE* err);

} // namespace cli
