#pragma once

#include <string>
#include <string_view>

namespace cli {

// The manual page of digitstrip-cli in the man macros, made from the --help texts alone: NAME and
// DESCRIPTION from the tool's help, SYNOPSIS from every usage line, OPTIONS, COMMANDS with the full help
// of every command the tool's help lists, EXIT STATUS and EXAMPLE. Throws std::runtime_error when the
// help texts are not laid out as this expects, so that a changed help fails the build and not the page.
std::string ManPage();

// The body of a help text as man macros, paragraph by paragraph (paragraphs are separated by blank
// lines):
// - lines at the left margin are running text; one that ends in ':' alone is a heading;
// - indented lines after a heading "Example:" or "Examples:", or after running text, are shown as they
//   are (examples, quoted messages);
// - other indented lines are a list of terms and their descriptions: the description starts at the
//   column most lines of the list share, and more deeply indented lines continue it.
// Everything roff would read as a request, an escape or a special character is escaped.
std::string HelpBodyToRoff(std::string_view help);

} // namespace cli
