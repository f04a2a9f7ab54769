// SPDX-License-Identifier: MIT
#pragma once

#include "cli/help.h"

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The manual page of digitstrip-cli in the man macros, made from the tables the --help texts come from:
// NAME and DESCRIPTION from the tool's help, SYNOPSIS from every usage line, OPTIONS, COMMANDS with the
// full help of every verb, EXIT STATUS and EXAMPLE. Throws std::runtime_error when a text is not UTF-8,
// so that such a text fails the build and not the page.
std::string ManPage();

// Help prose as man macros: paragraphs apart by blank lines, each a run of lines at the left margin
// (running text) or of indented lines (messages, commands), which are shown as they are. Everything roff
// would read as a request, an escape or a special character is escaped.
std::string ProseToRoff(std::string_view prose);

// A list of the help as tagged paragraphs: each line of a term a tag, the description below it.
std::string HelpListToRoff(const std::vector<HelpItem>& items);

} // namespace cli
