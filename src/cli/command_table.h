// SPDX-License-Identifier: MIT
#pragma once

// The command line, described once: the tool, its verbs and their options. The parser, --help, every
// COMMAND --help, the usage checks and the manual page are all made from these tables, so adding an
// option is one row of the tables in command_table.cpp (an output format's option is the format's row in
// glyphs/formats/registry.cpp), and adding a verb one row of kVerbs and its run function.

#include "cli/options.h"
#include "cli/preview.h"
#include "cli/verbs.h"
#include "fonts/font_table.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// A value an option cannot take, or a check that fails once every option is read; the parser turns it
// into a UsageError of the verb.
struct InvalidValue {
    std::string message;
};

// The verbs that take an option; Verb::None stands for the tool itself, before any verb.
class VerbSet {
public:
    constexpr VerbSet() = default;
    constexpr VerbSet(std::initializer_list<Verb> verbs) {
        for (const Verb verb : verbs) {
            m_bits |= Bit(verb);
        }
    }
    constexpr bool Has(Verb verb) const { return (m_bits & Bit(verb)) != 0; }
    constexpr bool operator==(const VerbSet&) const = default;

private:
    static constexpr unsigned Bit(Verb verb) { return 1u << static_cast<unsigned>(verb); }
    unsigned m_bits = 0;
};

// Another option that cannot be given with this one, and why, when the reason is not plain.
struct Conflict {
    std::string_view option{};
    std::string_view reason{}; // said after the message, such as "'--fit' chooses the size"
};

// One option as a set of verbs takes it. An option whose help differs between verbs (--cell, --strict)
// has a row for each meaning.
struct OptionEntry {
    std::string_view name{};  // the long spelling, without "--"
    char letter = 0;          // the short spelling, 0 for none
    std::string_view value{}; // the value's name in the help ("N", "FILE"); empty when it takes none
    VerbSet verbs{};
    std::string_view heading{}; // the heading of the help's group of options that starts here
    // The help's description, its lines apart by '\n' (a deeper indentation continues a sub-list).
    // Empty: the option is listed with the one before it, under that one's description (--italic).
    std::string_view help{};
    // Sets what the option says in the command; throws InvalidValue for a value it cannot take.
    void (*apply)(Command& command, const std::string& value) = nullptr;
    // An output format's option (glyphs::OutputFormats()), without apply: its file is kept under the
    // option's name in ExportOptions::outputs.
    bool output = false;
    std::array<Conflict, 2> conflicts{}; // options it cannot be given with
    std::string_view needs{};            // an option without which it means nothing
};

// One verb: what the tool's help says of it, its own help and how it runs.
struct VerbEntry {
    std::string_view name{};
    Verb verb = Verb::None;
    std::string_view operand{};  // the one argument it takes ("STRIP.bmp"); empty when it takes none
    bool repeats = false;        // the operand is given one or more times ("FILE...")
    std::string_view summary{};  // its line in the tool's list of commands
    std::string_view about{};    // its help before the options: paragraphs apart by a blank line
    std::string_view notes{};    // its help after the options, the same way; indented lines show as they are
    std::string_view examples{}; // one command a line
    // The verb whose options this one shares: the help lists the options only these two take together,
    // "as for export".
    Verb sharesOptionsOf = Verb::None;
    // Checks that need every option read, after the conflicts and needs; throws InvalidValue.
    void (*check)(const Command& command) = nullptr;
    void (*run)(const Command& command, fonts::FontTable& fontTable, const Terminal& terminal,
                RunResult& result) = nullptr;
};

// The tool's own help, around its list of commands and its options.
struct ToolEntry {
    std::string_view usage{}; // after the program's name
    std::string_view about{};
    std::string_view notes{};
    std::string_view exitStatus{};
    std::string_view examples{};
};

inline constexpr const char* kProgramName = "digitstrip-cli";

const ToolEntry& Tool();
// In the order the tool's help lists them.
std::span<const VerbEntry> Verbs();
// In the order each verb's help lists them.
std::span<const OptionEntry> Options();

// The verb of that name, or of that value; nullptr for none.
const VerbEntry* FindVerb(std::string_view name);
const VerbEntry* FindVerb(Verb value);

} // namespace cli
