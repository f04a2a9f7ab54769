#include "cli/man_page.h"

#include "base/utf.h"
#include "cli/help.h"
#include "cli/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace cli {

namespace {

using Lines = std::vector<std::string_view>;

constexpr std::string_view kUsage = "Usage: ";
constexpr std::string_view kExitStatus = "Exit status: ";

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The program's name, the first word of --version.
const std::string& ProgramName() {
    static const std::string name = [] {
        const std::string version = VersionText();
        return version.substr(0, version.find(' '));
    }();
    return name;
}

// Whether the hyphen at `at` joins two parts of a word of running text ("page-addressed"), where roff's
// hyphen is right, rather than standing in an option, a command's name or a range, which need the
// plain ASCII character a reader can copy.
bool IsWordHyphen(std::string_view text, std::size_t at) {
    if (at == 0 || at + 1 >= text.size() || !(IsAsciiLetter(text[at - 1]) || IsAsciiDigit(text[at - 1])) ||
        !IsAsciiLetter(text[at + 1])) {
        return false;
    }
    std::size_t start = text.rfind(' ', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    std::string_view word = text.substr(start);
    while (!word.empty() && (word.front() == '\'' || word.front() == '"' || word.front() == '(')) {
        word.remove_prefix(1);
    }
    return !word.starts_with('-') && !word.starts_with(ProgramName());
}

// Text with everything roff treats specially escaped; in code (options, examples) every hyphen is the
// ASCII one. Characters beyond ASCII become groff's \[uXXXX], so the page reads the same whatever the
// formatter takes its input encoding to be.
std::string Escaped(std::string_view text, bool code) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\':
            out += "\\e";
            continue;
        case '\'':
            out += "\\(aq";
            continue;
        case '`':
            out += "\\(ga";
            continue;
        case '^':
            out += "\\(ha";
            continue;
        case '~':
            out += "\\(ti";
            continue;
        case '-':
            out += !code && IsWordHyphen(text, i) ? "-" : "\\-";
            continue;
        default:
            break;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const std::optional<base::TUtf8Character> one = base::DecodeUtf8At(text, i);
        if (!one) {
            throw std::runtime_error("The help text is not UTF-8");
        }
        char name[16];
        std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(one->character));
        out += name;
        i += one->length - 1;
    }
    return out;
}

// One input line of text: a line roff would take for a request ('.' or '\'' first) starts with \&.
std::string TextLine(std::string escaped) {
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\'')) {
        escaped.insert(0, "\\&");
    }
    return escaped + "\n";
}

// Words in bold, metavariables (words without a lower-case letter, such as FILE, but no option such as
// -V) in italics, and what lies between them (brackets, commas, "...") as it is: how a man page shows
// what is typed.
std::string Styled(std::string_view text) {
    const auto isWordChar = [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_';
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        const bool word = isWordChar(text[i]);
        while (end < text.size() && isWordChar(text[end]) == word) {
            ++end;
        }
        const std::string_view part = text.substr(i, end - i);
        bool letter = false;
        bool lower = false;
        for (const char c : part) {
            letter = letter || IsAsciiLetter(c);
            lower = lower || (c >= 'a' && c <= 'z');
        }
        if (word && letter) {
            out += (lower || part.starts_with('-') ? "\\fB" : "\\fI") + Escaped(part, true) + "\\fR";
        } else {
            out += Escaped(part, true);
        }
        i = end;
    }
    return out;
}

std::vector<Lines> Paragraphs(std::string_view text) {
    std::vector<Lines> paragraphs(1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (Trimmed(line).empty()) {
            if (!paragraphs.back().empty()) {
                paragraphs.emplace_back();
            }
        } else {
            paragraphs.back().push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
    }
    if (paragraphs.back().empty()) {
        paragraphs.pop_back();
    }
    return paragraphs;
}

std::size_t Indent(std::string_view line) {
    return line.find_first_not_of(' ');
}

// "Options:", "Examples:": a line at the left margin that ends in ':' and holds at most three words.
bool IsHeading(std::string_view line) {
    std::size_t spaces = 0;
    for (const char c : line) {
        spaces += c == ' ' ? 1 : 0;
    }
    return Indent(line) == 0 && line.ends_with(':') && line.find(':') == line.size() - 1 && spaces < 3;
}

bool IsExampleHeading(std::string_view line) {
    return line == "Example:" || line == "Examples:";
}

struct ListItem {
    std::string_view term;
    Lines description;
};

// The column where descriptions start: the one most lines reach after the first run of two or more
// spaces that follows their term (a term may run into its description with a single space, as
// "--form strip|plain page strips" does, and then only the other lines show the column).
std::size_t DescriptionColumn(const Lines& lines) {
    std::map<std::size_t, int> votes;
    for (const std::string_view line : lines) {
        const std::size_t gap = line.find("  ", Indent(line));
        if (gap != std::string_view::npos) {
            ++votes[line.find_first_not_of(' ', gap)];
        }
    }
    std::size_t column = 0;
    int most = 0;
    for (const auto& [at, count] : votes) {
        if (count > most) {
            column = at;
            most = count;
        }
    }
    if (most == 0) {
        throw std::runtime_error("An indented list in the help has no column for its descriptions: \"" +
                                 std::string(lines.front()) + "\"");
    }
    return column;
}

std::vector<ListItem> ListItems(const Lines& lines) {
    const std::size_t column = DescriptionColumn(lines);
    std::vector<ListItem> items;
    for (const std::string_view line : lines) {
        if (Indent(line) >= column) {
            if (items.empty()) {
                throw std::runtime_error("An indented list in the help starts with a continued line: \"" +
                                         std::string(line) + "\"");
            }
            items.back().description.push_back(Trimmed(line));
            continue;
        }
        // A term that reaches past the column ("--bold, --italic, --underline") has its description on
        // the lines below.
        const bool split = line.size() > column && line[column - 1] == ' ';
        ListItem item{Trimmed(split ? line.substr(0, column) : line), {}};
        if (split) {
            item.description.push_back(Trimmed(line.substr(column)));
        }
        items.push_back(item);
    }
    return items;
}

enum class TAfter { Start, Text, Heading, ExampleHeading };

// One paragraph of a help text; `after` says what came before its first line.
std::string ParagraphToRoff(const Lines& lines, TAfter after) {
    std::string out;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (Indent(lines[i]) == 0) {
            if (IsHeading(lines[i])) {
                out += ".PP\n" + TextLine("\\fB" + Escaped(lines[i], false) + "\\fR");
                after = IsExampleHeading(lines[i]) ? TAfter::ExampleHeading : TAfter::Heading;
                ++i;
                continue;
            }
            out += ".PP\n";
            for (; i < lines.size() && Indent(lines[i]) == 0 && !IsHeading(lines[i]); ++i) {
                out += TextLine(Escaped(lines[i], false));
            }
            after = TAfter::Text;
            continue;
        }
        Lines indented;
        for (; i < lines.size() && Indent(lines[i]) != 0; ++i) {
            indented.push_back(lines[i]);
        }
        if (after == TAfter::Text || after == TAfter::ExampleHeading) {
            std::size_t margin = std::string_view::npos;
            for (const std::string_view line : indented) {
                margin = std::min(margin, Indent(line));
            }
            out += ".RS 4\n.nf\n";
            for (const std::string_view line : indented) {
                out += TextLine(Escaped(line.substr(margin), true));
            }
            out += ".fi\n.RE\n";
        } else {
            for (const ListItem& item : ListItems(indented)) {
                out += ".TP\n" + TextLine(Styled(item.term));
                for (const std::string_view line : item.description) {
                    out += TextLine(Escaped(line, false));
                }
            }
        }
        after = TAfter::Start;
    }
    return out;
}

std::string ParagraphsToRoff(const std::vector<Lines>& paragraphs) {
    std::string out;
    for (const Lines& lines : paragraphs) {
        out += ParagraphToRoff(lines, TAfter::Start);
    }
    return out;
}

std::string_view UsageOf(std::string_view firstLine) {
    if (!firstLine.starts_with(kUsage)) {
        throw std::runtime_error("A help text does not start with \"Usage: \": \"" + std::string(firstLine) +
                                 "\"");
    }
    return firstLine.substr(kUsage.size());
}

Lines WithoutHeading(const Lines& lines) {
    return Lines(lines.begin() + 1, lines.end());
}

} // namespace

std::string HelpBodyToRoff(std::string_view help) {
    return ParagraphsToRoff(Paragraphs(help));
}

std::string ManPage() {
    const std::string toolHelp = HelpText(TVerb::None);
    std::vector<Lines> paragraphs = Paragraphs(toolHelp);
    if (paragraphs.empty() || paragraphs.front().size() < 2) {
        throw std::runtime_error("The tool's help does not say what the tool does below its usage line");
    }

    // The first paragraph: the usage line, then what the tool does, whose first sentence names it.
    const std::string_view toolUsage = UsageOf(paragraphs.front().front());
    const Lines about = WithoutHeading(paragraphs.front());
    std::string summary;
    for (const std::string_view line : about) {
        if (!summary.empty()) {
            summary += ' ';
        }
        summary += line;
    }
    summary = summary.substr(0, summary.find(". "));
    if (summary.ends_with('.')) {
        summary.pop_back();
    }
    if (IsAsciiLetter(summary.front())) {
        summary.front() = static_cast<char>(summary.front() | 0x20);
    }

    std::vector<Lines> description{about};
    std::string options;
    std::string exitStatus;
    std::string example;
    std::vector<std::string_view> verbs;
    for (std::size_t p = 1; p < paragraphs.size(); ++p) {
        Lines& lines = paragraphs[p];
        const std::string_view first = lines.front();
        if (first == "Options:") {
            options += ParagraphToRoff(WithoutHeading(lines), TAfter::Heading);
        } else if (first.starts_with(kExitStatus)) {
            lines.front() = first.substr(kExitStatus.size());
            exitStatus += ParagraphToRoff(lines, TAfter::Start);
        } else if (IsExampleHeading(first)) {
            example += ParagraphToRoff(WithoutHeading(lines), TAfter::ExampleHeading);
        } else {
            if (first == "Commands:") {
                for (const ListItem& item : ListItems(WithoutHeading(lines))) {
                    verbs.push_back(item.term);
                }
            }
            description.push_back(lines);
        }
    }
    if (verbs.empty()) {
        throw std::runtime_error("The tool's help lists no commands");
    }

    std::string page = ".\\\" The manual page of " + ProgramName() +
                       ", written by the build from the program's --help texts: change those, not this.\n";
    std::string version = VersionText();
    version.erase(version.find_last_not_of('\n') + 1);
    std::string title = Escaped(ProgramName(), true);
    for (char& c : title) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    page += ".TH " + title + " 1 \"\" \"" + Escaped(version, true) + "\" \"User Commands\"\n.nh\n";
    page += ".SH NAME\n" + TextLine(Escaped(ProgramName(), true) + " \\- " + Escaped(summary, false));

    std::string synopsis = TextLine(Styled(toolUsage));
    std::string commands;
    for (const std::string_view verb : verbs) {
        const Command command = ParseCommandLine({std::string(verb), "--help"});
        if (command.verb == TVerb::None) {
            throw std::runtime_error("The tool's help lists a command that is none: " + std::string(verb));
        }
        const std::string help = HelpText(command.verb);
        const std::string_view helpText = help;
        const std::string_view usage = UsageOf(helpText.substr(0, helpText.find('\n')));
        synopsis += ".br\n" + TextLine(Styled(usage));
        commands += ".SS " + Escaped(verb, true) + "\n" + TextLine(Styled(usage));
        commands += HelpBodyToRoff(helpText.substr(helpText.find('\n') + 1));
    }
    page += ".SH SYNOPSIS\n" + synopsis;
    page += ".SH DESCRIPTION\n" + ParagraphsToRoff(description);
    if (!options.empty()) {
        page += ".SH OPTIONS\n" + options;
    }
    page += ".SH COMMANDS\n" + commands;
    if (!exitStatus.empty()) {
        page += ".SH EXIT STATUS\n" + exitStatus;
    }
    if (!example.empty()) {
        page += ".SH EXAMPLE\n" + example;
    }
    return page;
}

} // namespace cli
