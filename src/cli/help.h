// SPDX-License-Identifier: MIT
#pragma once

#include "cli/options.h"

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The --help text of a verb; Verb::None gives the tool's own.
std::string HelpText(Verb verb);

// The second line of every usage error.
std::string UsageHint(const std::string& verb);

// "digitstrip-cli VERSION" and a line feed, the version being the project's.
std::string VersionText();

// What the help texts and the manual page are both made of, from the tables of command_table.h.

// One entry of a list: an option (or several under one description), or a command.
struct HelpItem {
    std::vector<std::string> terms; // the term's lines, as the help shows them ("-o, --output FILE")
    std::string description;        // its lines apart by '\n'
};

// Options under a heading ("Drawing"), or under none.
struct HelpGroup {
    std::string_view heading;
    std::vector<HelpItem> items;
};

// The usage line after "Usage: ": the program, and the verb with its operand.
std::string UsageLine(Verb verb);

// The options of a verb (Verb::None: the tool's own) in the groups its help shows.
std::vector<HelpGroup> OptionGroups(Verb verb);

// The tool's list of commands.
std::vector<HelpItem> CommandItems();

} // namespace cli
