// SPDX-License-Identifier: MIT
#include "cli/man_page.h"

#include "base/utf.h"
#include "cli/command_table.h"
#include "cli/help.h"
#include "cli/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace cli {

namespace {

using Lines = std::vector<std::string_view>;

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
        const std::optional<base::Utf8Character> one = base::DecodeUtf8At(text, i);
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

// Each line of text, without the spaces that end it.
Lines LinesOf(std::string_view text) {
    Lines lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return lines;
}

std::string Heading(std::string_view heading) {
    return ".PP\n" + TextLine("\\fB" + Escaped(std::string(heading) + ":", false) + "\\fR");
}

// Lines shown as they are (examples, quoted messages), without the indentation they share.
std::string Verbatim(const Lines& lines) {
    std::size_t margin = std::string_view::npos;
    for (const std::string_view line : lines) {
        margin = std::min(margin, line.find_first_not_of(' '));
    }
    std::string out = ".RS 4\n.nf\n";
    for (const std::string_view line : lines) {
        out += TextLine(Escaped(line.substr(margin), true));
    }
    return out + ".fi\n.RE\n";
}

std::string ExamplesToRoff(std::string_view examples) {
    return Verbatim(LinesOf(examples));
}

std::string VerbToRoff(const VerbEntry& verb) {
    std::string out = ".SS " + Escaped(verb.name, true) + "\n" + TextLine(Styled(UsageLine(verb.verb)));
    out += ProseToRoff(verb.about);
    for (const HelpGroup& group : OptionGroups(verb.verb)) {
        if (!group.heading.empty()) {
            out += Heading(group.heading);
        }
        out += HelpListToRoff(group.items);
    }
    out += ProseToRoff(verb.notes);
    const bool one = verb.examples.find('\n') + 1 == verb.examples.size();
    return out + Heading(one ? "Example" : "Examples") + ExamplesToRoff(verb.examples);
}

} // namespace

std::string ProseToRoff(std::string_view prose) {
    std::string out;
    const Lines lines = LinesOf(prose);
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].empty()) {
            ++i;
        } else if (lines[i].front() != ' ') {
            out += ".PP\n";
            for (; i < lines.size() && !lines[i].empty() && lines[i].front() != ' '; ++i) {
                out += TextLine(Escaped(lines[i], false));
            }
        } else {
            Lines indented;
            for (; i < lines.size() && !lines[i].empty() && lines[i].front() == ' '; ++i) {
                indented.push_back(lines[i]);
            }
            out += Verbatim(indented);
        }
    }
    return out;
}

std::string HelpListToRoff(const std::vector<HelpItem>& items) {
    std::string out;
    for (const HelpItem& item : items) {
        // A term the help wraps onto several lines (preview's "as for export") is one tag here: the
        // page wraps it as the reader's width allows.
        std::string tag;
        for (const std::string& term : item.terms) {
            tag += (tag.empty() ? "" : " ") + term;
        }
        out += ".TP\n" + TextLine(Styled(tag));
        for (const std::string_view line : LinesOf(item.description)) {
            out += TextLine(Escaped(Trimmed(line), false));
        }
    }
    return out;
}

std::string ManPage() {
    const ToolEntry& tool = Tool();
    // What the tool does, from its help's first sentence.
    std::string summary;
    for (const std::string_view line : LinesOf(tool.about)) {
        if (!summary.empty()) {
            summary += ' ';
        }
        summary += line;
    }
    summary = summary.substr(0, summary.find(". "));
    if (summary.ends_with('.')) {
        summary.pop_back();
    }
    if (!summary.empty() && IsAsciiLetter(summary.front())) {
        summary.front() = static_cast<char>(summary.front() | 0x20);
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

    std::string synopsis = TextLine(Styled(UsageLine(Verb::None)));
    std::string commands;
    for (const VerbEntry& verb : Verbs()) {
        synopsis += ".br\n" + TextLine(Styled(UsageLine(verb.verb)));
        commands += VerbToRoff(verb);
    }
    page += ".SH SYNOPSIS\n" + synopsis;
    page += ".SH DESCRIPTION\n" + ProseToRoff(tool.about) + Heading("Commands") +
            HelpListToRoff(CommandItems()) + ProseToRoff(tool.notes);
    page += ".SH OPTIONS\n" + HelpListToRoff(OptionGroups(Verb::None).front().items);
    page += ".SH COMMANDS\n" + commands;
    page += ".SH EXIT STATUS\n" + ProseToRoff(tool.exitStatus);
    page += ".SH EXAMPLE\n" + ExamplesToRoff(tool.examples);
    return page;
}

} // namespace cli
