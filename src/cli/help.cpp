// SPDX-License-Identifier: MIT
#include "cli/help.h"

#include "cli/command_table.h"

#include <algorithm>
#include <cstddef>

namespace cli {

namespace {

// The widest line a list of options wrapped onto several lines may take.
constexpr std::size_t kHelpWidth = 80;

std::string OptionTerm(const OptionEntry& option) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string at -O3.
    std::string term;
    if (option.letter != 0) {
        term += '-';
        term += option.letter;
        term += ", ";
    }
    term += "--";
    term += option.name;
    if (!option.value.empty()) {
        term += ' ';
        term += option.value;
    }
    return term;
}

// How a term is indented: a long option lines up with the long name after a short one ("-h, --help"), and
// commands and short options stand two columns in.
std::string IndentedTerm(const std::string& term) {
    return (term.starts_with("--") ? "      " : "  ") + term;
}

// Terms joined by ", " and wrapped onto lines of at most kHelpWidth columns (indentation included).
std::vector<std::string> WrappedTerms(const std::vector<std::string>& terms) {
    std::vector<std::string> lines(1);
    for (std::size_t n = 0; n < terms.size(); ++n) {
        const std::string part = terms[n] + (n + 1 < terms.size() ? "," : "");
        if (!lines.back().empty() && IndentedTerm(lines.back() + " " + part).size() > kHelpWidth) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + part;
    }
    return lines;
}

// A list as the help shows it: each term indented, its description from the column, beside the term
// when that leaves two spaces, else below it.
std::string ListText(const std::vector<HelpItem>& items, std::size_t column) {
    std::string text;
    for (const HelpItem& item : items) {
        std::string line;
        for (std::size_t n = 0; n < item.terms.size(); ++n) {
            if (!line.empty()) {
                text += line + "\n";
            }
            line = IndentedTerm(item.terms[n]);
        }
        std::string_view description = item.description;
        bool first = true;
        while (!description.empty()) {
            const std::size_t end = description.find('\n');
            const std::string_view part = description.substr(0, end);
            description.remove_prefix(end == std::string_view::npos ? description.size() : end + 1);
            if (first && line.size() + 2 <= column) {
                line.append(column - line.size(), ' ');
            } else {
                text += line + "\n";
                line.assign(column, ' ');
            }
            line += part;
            first = false;
        }
        text += line + "\n";
    }
    return text;
}

// Each line of text after a prefix (the examples' two spaces).
std::string Indented(std::string_view text, std::string_view prefix) {
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out += std::string(prefix) + std::string(text.substr(0, end)) + "\n";
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

std::string ExamplesText(std::string_view examples) {
    const bool one = examples.find('\n') + 1 == examples.size();
    return std::string(one ? "\nExample:\n" : "\nExamples:\n") + Indented(examples, "  ");
}

// Where the descriptions of a verb's options start: three columns past the longest term of one option.
std::size_t OptionColumn(Verb verb) {
    std::size_t column = 0;
    for (const OptionEntry& option : Options()) {
        if (option.verbs.Has(verb)) {
            column = std::max(column, IndentedTerm(OptionTerm(option)).size() + 3);
        }
    }
    return column;
}

std::string GroupsText(const std::vector<HelpGroup>& groups, std::size_t column) {
    std::string text;
    for (const HelpGroup& group : groups) {
        text += "\n";
        if (!group.heading.empty()) {
            text += std::string(group.heading) + ":\n";
        }
        text += ListText(group.items, column);
    }
    return text;
}

std::string ToolHelp() {
    const ToolEntry& tool = Tool();
    std::string text = "Usage: ";
    text += UsageLine(Verb::None);
    text += '\n';
    text += tool.about;
    std::size_t commandColumn = 0;
    for (const VerbEntry& verb : Verbs()) {
        commandColumn = std::max(commandColumn, verb.name.size() + 5);
    }
    text += "\nCommands:\n";
    text += ListText(CommandItems(), commandColumn);
    text += "\nOptions:\n";
    text += ListText(OptionGroups(Verb::None).front().items, OptionColumn(Verb::None));
    text += '\n';
    text += tool.notes;
    text += "\nExit status: ";
    text += tool.exitStatus;
    return text + ExamplesText(tool.examples);
}

} // namespace

std::string UsageLine(Verb verb) {
    const VerbEntry* entry = FindVerb(verb);
    std::string line = kProgramName;
    line += ' ';
    if (entry == nullptr) {
        return line += Tool().usage;
    }
    line += entry->name;
    line += " [OPTION]...";
    if (!entry->operand.empty()) {
        line += ' ';
        line += entry->operand;
        line += entry->repeats ? "..." : "";
    }
    return line;
}

std::vector<HelpGroup> OptionGroups(Verb verb) {
    const VerbEntry* entry = FindVerb(verb);
    const Verb shared = entry == nullptr ? Verb::None : entry->sharesOptionsOf;
    std::vector<HelpGroup> groups(1);
    std::vector<std::string> sharedTerms;
    for (const OptionEntry& option : Options()) {
        if (!option.verbs.Has(verb)) {
            continue;
        }
        if (shared != Verb::None && option.verbs == VerbSet{verb, shared}) {
            // Listed once, where the first of them stands: "--face NAME, ..., --strict  as for export".
            if (sharedTerms.empty()) {
                groups.back().items.push_back({{}, {}});
            }
            sharedTerms.push_back(OptionTerm(option));
            continue;
        }
        if (!option.heading.empty()) {
            if (!groups.back().items.empty()) {
                groups.emplace_back();
            }
            groups.back().heading = option.heading;
        }
        std::vector<HelpItem>& items = groups.back().items;
        if (option.help.empty() && !items.empty()) {
            items.back().terms.back() += ", " + OptionTerm(option);
        } else {
            items.push_back({{OptionTerm(option)}, std::string(option.help)});
        }
    }
    for (HelpGroup& group : groups) {
        for (HelpItem& item : group.items) {
            if (item.terms.empty()) {
                item.terms = WrappedTerms(sharedTerms);
                item.description = "as for " + std::string(FindVerb(shared)->name);
            }
        }
    }
    return groups;
}

std::vector<HelpItem> CommandItems() {
    std::vector<HelpItem> items;
    for (const VerbEntry& verb : Verbs()) {
        items.push_back({{std::string(verb.name)}, std::string(verb.summary)});
    }
    return items;
}

std::string HelpText(Verb verb) {
    const VerbEntry* entry = FindVerb(verb);
    if (entry == nullptr) {
        return ToolHelp();
    }
    std::string text = "Usage: ";
    text += UsageLine(verb);
    text += '\n';
    text += entry->about;
    text += GroupsText(OptionGroups(verb), OptionColumn(verb));
    if (!entry->notes.empty()) {
        text += '\n';
        text += entry->notes;
    }
    return text + ExamplesText(entry->examples);
}

std::string VersionText() {
    return "digitstrip-cli " DIGITSTRIP_VERSION "\n";
}

std::string UsageHint(const std::string& verb) {
    return verb.empty() ? "Try 'digitstrip-cli --help'." : "Try 'digitstrip-cli " + verb + " --help'.";
}

} // namespace cli
