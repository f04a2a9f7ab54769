// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include "base/failure.h"
#include "base/file_io.h"
#include "base/utf.h"
#include "cli/command_table.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace cli {

std::vector<std::uint8_t> ReadInput(const std::string& path, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes =
        path == kStandardInput ? base::ReadStandardInput(maxBytes) : base::ReadWholeFile(path, maxBytes);
    if (bytes.empty()) {
        base::Failure failure("The file is empty");
        failure.NameFile(path == kStandardInput ? "standard input" : path);
        throw failure;
    }
    return bytes;
}

namespace {

// Reads the arguments by the tables of command_table.cpp: the tool's options until the verb, then the
// verb's options and operands, then the checks that need every option read.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    Command Run() {
        // Before the verb only the tool's own options may stand.
        while (m_next < m_args.size() && m_verb == nullptr) {
            const std::string& arg = m_args[m_next++];
            if (arg == "--") {
                if (m_next < m_args.size()) {
                    TakeVerb(m_args[m_next++]);
                }
                break;
            }
            if (arg.size() > 1 && arg.front() == '-') {
                Option(arg);
                continue;
            }
            TakeVerb(arg);
        }
        if (m_verb == nullptr) {
            if (m_command.help || m_command.version) {
                return m_command;
            }
            Fail("missing command (" + VerbList() + ")");
        }
        bool optionsEnded = false;
        while (m_next < m_args.size()) {
            const std::string& arg = m_args[m_next++];
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                Option(arg);
            } else {
                m_operands.push_back(arg);
            }
        }
        if (!m_command.help) {
            Finish();
        }
        return m_command;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw UsageError(message, m_verb == nullptr ? std::string() : std::string(m_verb->name));
    }

    // "export, preview, assemble, strip, image or faces"
    static std::string VerbList() {
        const std::span<const VerbEntry> verbs = Verbs();
        std::string list;
        for (std::size_t n = 0; n < verbs.size(); ++n) {
            list += (n == 0 ? "" : n + 1 == verbs.size() ? " or " : ", ") + std::string(verbs[n].name);
        }
        return list;
    }

    void TakeVerb(const std::string& name) {
        m_verb = FindVerb(name);
        if (m_verb == nullptr) {
            Fail("unknown command '" + name + "'");
        }
        m_command.verb = m_verb->verb;
    }

    // Whether the option is one the command line takes where it stands: the tool's before the verb.
    bool Takes(const OptionEntry& option) const { return option.verbs.Has(m_command.verb); }

    const OptionEntry* FindLong(std::string_view name) const {
        for (const OptionEntry& option : Options()) {
            if (option.name == name && Takes(option)) {
                return &option;
            }
        }
        return nullptr;
    }

    const OptionEntry* FindShort(char letter) const {
        for (const OptionEntry& option : Options()) {
            if (option.letter != 0 && option.letter == letter && Takes(option)) {
                return &option;
            }
        }
        return nullptr;
    }

    // One argument that starts with "-": a long option, or a cluster of short ones.
    void Option(const std::string& arg) {
        if (arg.starts_with("--")) {
            const std::string_view body = std::string_view(arg).substr(2);
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            const OptionEntry* option = FindLong(name);
            if (option == nullptr) {
                Fail("unrecognized option '--" + std::string(name) + "'");
            }
            const bool takesValue = !option->value.empty();
            if (equals != std::string_view::npos) {
                if (!takesValue) {
                    Fail("option '--" + std::string(name) + "' doesn't allow an argument");
                }
                Apply(*option, std::string(body.substr(equals + 1)));
            } else if (takesValue) {
                Apply(*option, NextValue("--" + std::string(name)));
            } else {
                Apply(*option, {});
            }
            return;
        }
        for (std::size_t i = 1; i < arg.size(); ++i) {
            const OptionEntry* option = FindShort(arg[i]);
            if (option == nullptr) {
                Fail(std::string("invalid option -- '") + arg[i] + "'");
            }
            if (option->value.empty()) {
                Apply(*option, {});
                continue;
            }
            Apply(*option, i + 1 < arg.size() ? arg.substr(i + 1) : NextValue(std::string("-") + arg[i]));
            return;
        }
    }

    // The next argument is the value, whatever it looks like ("--size -5" is a size of −5).
    std::string NextValue(const std::string& option) {
        if (m_next >= m_args.size()) {
            Fail("option '" + option + "' requires an argument");
        }
        return m_args[m_next++];
    }

    void Apply(const OptionEntry& option, const std::string& value) {
        try {
            if (option.output) {
                m_command.exportOptions.outputs[std::string(option.name)] = value;
            } else {
                option.apply(m_command, value);
            }
        } catch (const InvalidValue& invalid) {
            Fail(invalid.message);
        }
        m_given.push_back(option.name);
    }

    bool Given(std::string_view option) const {
        return std::find(m_given.begin(), m_given.end(), option) != m_given.end();
    }

    // The operands, then the options given together that cannot be, then those that need another, then
    // the verb's own checks.
    void Finish() {
        ExpectOperands();
        for (const OptionEntry& option : Options()) {
            if (!Takes(option) || !Given(option.name)) {
                continue;
            }
            for (const Conflict& conflict : option.conflicts) {
                if (!conflict.option.empty() && Given(conflict.option)) {
                    Fail("'--" + std::string(option.name) + "' and '--" + std::string(conflict.option) +
                         "' cannot be given together" +
                         (conflict.reason.empty() ? "" : ": " + std::string(conflict.reason)));
                }
            }
        }
        for (const OptionEntry& option : Options()) {
            if (Takes(option) && !option.needs.empty() && Given(option.name) && !Given(option.needs)) {
                Fail("option '--" + std::string(option.name) + "' needs '--" + std::string(option.needs) +
                     "'");
            }
        }
        if (m_verb->check != nullptr) {
            try {
                m_verb->check(m_command);
            } catch (const InvalidValue& invalid) {
                Fail(invalid.message);
            }
        }
    }

    void ExpectOperands() {
        if (m_verb->repeats) {
            if (m_operands.empty()) {
                Fail("missing " + std::string(m_verb->operand));
            }
            m_command.inputs = m_operands;
            return;
        }
        const std::size_t count = m_verb->operand.empty() ? 0 : 1;
        if (m_operands.size() > count) {
            Fail("unexpected argument '" + m_operands[count] + "'");
        }
        if (m_operands.size() < count) {
            Fail("missing " + std::string(m_verb->operand));
        }
        if (count == 1) {
            m_command.input = m_operands.front();
        }
    }

    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
    const VerbEntry* m_verb = nullptr;
    Command m_command;
    std::vector<std::string> m_operands;
    std::vector<std::string_view> m_given; // the long names of the options given, for the checks at the end
};

} // namespace

Command ParseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).Run();
}

bool IsCIdentifier(std::string_view text) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (text.empty() || !letter(text.front())) {
        return false;
    }
    for (const char c : text) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

namespace {

// Characters each kept once, in the order first met: a mark per code point rather than a hash set, so
// that a set of all of Unicode costs a bit a code point.
class CharacterGatherer {
public:
    void Add(char32_t character) {
        if (character < m_held.size() && !m_held[character]) {
            m_held[character] = true;
            m_set += character;
        }
    }
    glyphs::CharacterSet& Set() { return m_set; }

private:
    std::vector<bool> m_held = std::vector<bool>(0x110000, false);
    glyphs::CharacterSet m_set;
};

// The characters of a UTF-8 text that comes piece by piece (a sequence may be cut between two), each
// given to take: the byte-order mark that starts a text and line ends left out, a control character
// refused. Throws as CharactersOfText does.
class TextCharacters {
public:
    TextCharacters(const std::string& path, CharacterGatherer& into) : m_path(path), m_into(into) {}

    void Add(std::string_view piece) {
        std::string_view text = piece;
        if (!m_carry.empty()) {
            m_carry.append(piece);
            text = m_carry;
        }
        std::size_t at = 0;
        while (at < text.size()) {
            const std::optional<base::Utf8Character> one = base::DecodeUtf8At(text, at);
            if (!one) {
                if (!CutShort(text.substr(at))) {
                    throw base::Failure("Not UTF-8 text: " + m_path);
                }
                break;
            }
            Take(one->character);
            at += one->length;
        }
        m_carry = std::string(text.substr(at));
    }

    void Finish() {
        if (!m_carry.empty()) {
            throw base::Failure("Not UTF-8 text: " + m_path);
        }
    }

    // Whether any character was taken.
    bool Any() const { return m_any; }

private:
    // Whether bytes are the start of a sequence that the next piece may complete.
    static bool CutShort(std::string_view bytes) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || bytes.size() >= length) {
            return false;
        }
        return std::all_of(bytes.begin() + 1, bytes.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
    }

    void Take(char32_t character) {
        const bool first = m_first;
        m_first = false;
        // An editor's byte-order mark starts the file; it is no character of the text.
        if ((first && character == U'\uFEFF') || character == U'\n' || character == U'\r') {
            return;
        }
        if (glyphs::IsControlCharacter(character)) {
            throw base::Failure("The characters file " + m_path + " holds the control " +
                                glyphs::CharacterDescription(character));
        }
        m_into.Add(character);
        m_any = true;
    }

    std::string m_path;
    CharacterGatherer& m_into;
    std::string m_carry;
    bool m_first = true;
    bool m_any = false;
};

// Adds the characters of a characters file (standard input for "-"), read piece by piece so that a
// file of any size takes little memory.
void AddCharactersFile(const std::string& path, CharacterGatherer& into) {
    TextCharacters text(path, into);
    bool empty = true;
    const auto take = [&](std::span<const std::uint8_t> piece) {
        empty = empty && piece.empty();
        text.Add(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
    };
    if (path == kStandardInput) {
        base::ReadStandardInputInPieces(take);
    } else {
        base::ReadFileInPieces(path, take);
    }
    if (empty) {
        base::Failure failure("The file is empty");
        failure.NameFile(path == kStandardInput ? "standard input" : path);
        throw failure;
    }
    text.Finish();
    if (!text.Any()) {
        throw base::Failure("The characters file " + path + " holds no characters");
    }
}

} // namespace

glyphs::CharacterSet CharactersOfText(std::string_view text, const std::string& path) {
    CharacterGatherer gathered;
    TextCharacters characters(path, gathered);
    characters.Add(text);
    characters.Finish();
    if (!characters.Any()) {
        throw base::Failure("The characters file " + path + " holds no characters");
    }
    return std::move(gathered.Set());
}

glyphs::CharacterSet GatheredCharacters(const ExportOptions& options) {
    if (options.characterSources.empty()) {
        return options.state.characters;
    }
    CharacterGatherer gathered;
    for (const CharacterSource& source : options.characterSources) {
        if (!source.file.empty()) {
            AddCharactersFile(source.file, gathered);
            continue;
        }
        for (const char32_t character : source.characters) {
            gathered.Add(character);
        }
    }
    return std::move(gathered.Set());
}

std::int8_t WrapOffset(std::int32_t value) {
    return glyphs::StepOffset(0, value);
}

} // namespace cli
