#pragma once

#include "cli/options.h"

#include <string>

namespace cli {

// The --help text of a verb; TVerb::None gives the tool's own.
std::string HelpText(TVerb verb);

// The second line of every usage error.
std::string UsageHint(const std::string& verb);

// "digitstrip-cli VERSION" and a line feed, the version being the project's.
std::string VersionText();

} // namespace cli
