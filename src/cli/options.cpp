#include "cli/options.h"

#include "glyphs/characters.h"
#include "image/file_io.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <span>
#include <string_view>
#include <system_error>

namespace cli {

namespace {

std::string VerbName(TVerb verb) {
    switch (verb) {
    case TVerb::Export:
        return "export";
    case TVerb::Assemble:
        return "assemble";
    case TVerb::Strip:
        return "strip";
    case TVerb::Faces:
        return "faces";
    case TVerb::Preview:
        return "preview";
    case TVerb::None:
        break;
    }
    return {};
}

std::optional<TVerb> VerbOf(std::string_view name) {
    if (name == "export") {
        return TVerb::Export;
    }
    if (name == "assemble") {
        return TVerb::Assemble;
    }
    if (name == "strip") {
        return TVerb::Strip;
    }
    if (name == "faces") {
        return TVerb::Faces;
    }
    if (name == "preview") {
        return TVerb::Preview;
    }
    return std::nullopt;
}

// A whole decimal integer within 32 bits, an optional sign first.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The options of each verb: the long name, a short letter (0 for none), whether it takes a value.
struct OptionDefinition {
    std::string_view name;
    char letter;
    bool takesValue;
};

constexpr OptionDefinition kExportOptions[] = {
    {"help", 'h', false},  {"face", 0, true},     {"font-file", 0, true},  {"size", 0, true},
    {"bold", 0, false},    {"italic", 0, false},  {"underline", 0, false}, {"offset", 0, true},
    {"dpi", 0, true},      {"form", 0, true},     {"dest", 0, true},       {"c-source", 0, true},
    {"bin", 0, true},      {"name", 0, true},     {"strict", 0, false},    {"cell", 0, true},
    {"chars", 0, true},    {"layout", 0, true},   {"center", 0, false},    {"fit", 0, false},
    {"c-header", 0, true}, {"progmem", 0, false}, {"gfx-font", 0, true},
};
// preview draws as export does and writes nothing but standard output.
constexpr OptionDefinition kPreviewOptions[] = {
    {"help", 'h', false}, {"face", 0, true},    {"font-file", 0, true},  {"size", 0, true},
    {"bold", 0, false},   {"italic", 0, false}, {"underline", 0, false}, {"offset", 0, true},
    {"dpi", 0, true},     {"cell", 0, true},    {"chars", 0, true},      {"center", 0, false},
    {"fit", 0, false},    {"strict", 0, false}, {"ascii", 0, false},     {"pages", 0, false},
};
constexpr OptionDefinition kFileOptions[] = {{"help", 'h', false}, {"output", 'o', true}, {"cell", 0, true}};
constexpr OptionDefinition kAssembleOptions[] = {
    {"help", 'h', false}, {"output", 'o', true}, {"cell", 0, true}, {"strict", 0, false}};

struct LayoutName {
    std::string_view name;
    glyphs::TByteLayout layout;
};
constexpr LayoutName kLayouts[] = {{"page-lsb", glyphs::TByteLayout::PageLsb},
                                   {"page-msb", glyphs::TByteLayout::PageMsb},
                                   {"row-msb", glyphs::TByteLayout::RowMsb},
                                   {"row-lsb", glyphs::TByteLayout::RowLsb}};

// WxH, each side a whole number from 1 to kMaxCellSide.
std::optional<glyphs::TCellGeometry> ParseCell(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> width = ParseInt32(text.substr(0, x));
    const std::optional<std::int32_t> height = ParseInt32(text.substr(x + 1));
    const auto within = [](const std::optional<std::int32_t>& side) {
        return side && *side >= 1 && *side <= kMaxCellSide;
    };
    if (!within(width) || !within(height)) {
        return std::nullopt;
    }
    return glyphs::TCellGeometry{*width, *height};
}
constexpr OptionDefinition kFacesOptions[] = {
    {"help", 'h', false}, {"font-file", 0, true}, {"sizes", 0, false}};
constexpr OptionDefinition kToolOptions[] = {{"help", 'h', false}, {"version", 'V', false}};

} // namespace

bool SameOutput(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    if (a == kStandardOutput || b == kStandardOutput) {
        return false;
    }
    namespace fs = std::filesystem;
    const auto resolved = [](const std::string& name) {
        std::error_code ec;
        // A link is followed even when what it leads to does not exist yet: writing through it makes that.
        fs::path path = image::PathOf(name);
        for (int link = 0; link < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++link) {
            const fs::path next = fs::read_symlink(path, ec);
            if (ec) {
                break;
            }
            path = next.is_absolute() ? next : path.parent_path() / next;
        }
        const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
        return ec ? path : canonical.lexically_normal();
    };
    return image::SameFileName(resolved(a), resolved(b)) || image::SameExistingFile(a, b);
}

std::optional<std::string> HeaderIncludeName(const std::string& path) {
    if (path == kStandardOutput) {
        return std::nullopt;
    }
    const std::u8string name = image::PathOf(path).filename().u8string();
    const std::string file(name.begin(), name.end());
    // Written inside a string of the source as it is: no escapes, nothing that does not print.
    if (file.empty() || glyphs::PrintableText(file) != file ||
        std::any_of(file.begin(), file.end(), [](char c) { return c == '"' || c == '\\'; })) {
        return std::nullopt;
    }
    return file;
}

namespace {

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    Command Run() {
        // Before the verb only the tool's own options may stand.
        while (m_next < m_args.size() && m_command.verb == TVerb::None) {
            const std::string& arg = m_args[m_next++];
            if (arg == "--") {
                if (m_next < m_args.size()) {
                    TakeVerb(m_args[m_next++]);
                }
                break;
            }
            if (arg.size() > 1 && arg.front() == '-') {
                Option(arg, kToolOptions);
                continue;
            }
            TakeVerb(arg);
        }
        if (m_command.verb == TVerb::None) {
            if (m_command.help || m_command.version) {
                return m_command;
            }
            Fail("missing command (export, preview, assemble, strip or faces)");
        }
        bool optionsEnded = false;
        while (m_next < m_args.size()) {
            const std::string& arg = m_args[m_next++];
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
                Option(arg, VerbOptions());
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
        throw UsageError(message, VerbName(m_command.verb));
    }

    void TakeVerb(const std::string& name) {
        const std::optional<TVerb> verb = VerbOf(name);
        if (!verb) {
            Fail("unknown command '" + name + "'");
        }
        m_command.verb = *verb;
    }

    std::span<const OptionDefinition> VerbOptions() const {
        switch (m_command.verb) {
        case TVerb::Export:
            return kExportOptions;
        case TVerb::Assemble:
            return kAssembleOptions;
        case TVerb::Strip:
            return kFileOptions;
        case TVerb::Faces:
            return kFacesOptions;
        case TVerb::Preview:
            return kPreviewOptions;
        case TVerb::None:
            break;
        }
        return kToolOptions;
    }

    // One argument that starts with "-": a long option, or a cluster of short ones.
    template <class Specs>
    void Option(const std::string& arg, const Specs& definitions) {
        if (arg.starts_with("--")) {
            const std::string_view body = std::string_view(arg).substr(2);
            const std::size_t equals = body.find('=');
            const std::string_view name = body.substr(0, equals);
            const OptionDefinition* definition = FindLong(definitions, name);
            if (definition == nullptr) {
                Fail("unrecognized option '--" + std::string(name) + "'");
            }
            if (equals != std::string_view::npos) {
                if (!definition->takesValue) {
                    Fail("option '--" + std::string(name) + "' doesn't allow an argument");
                }
                Apply(*definition, std::string(body.substr(equals + 1)));
            } else if (definition->takesValue) {
                Apply(*definition, NextValue("--" + std::string(name)));
            } else {
                Apply(*definition, {});
            }
            return;
        }
        for (std::size_t i = 1; i < arg.size(); ++i) {
            const OptionDefinition* definition = FindShort(definitions, arg[i]);
            if (definition == nullptr) {
                Fail(std::string("invalid option -- '") + arg[i] + "'");
            }
            if (!definition->takesValue) {
                Apply(*definition, {});
                continue;
            }
            Apply(*definition, i + 1 < arg.size() ? arg.substr(i + 1) : NextValue(std::string("-") + arg[i]));
            return;
        }
    }

    template <class Specs>
    static const OptionDefinition* FindLong(const Specs& definitions, std::string_view name) {
        for (const OptionDefinition& definition : definitions) {
            if (definition.name == name) {
                return &definition;
            }
        }
        return nullptr;
    }

    template <class Specs>
    static const OptionDefinition* FindShort(const Specs& definitions, char letter) {
        for (const OptionDefinition& definition : definitions) {
            if (definition.letter != 0 && definition.letter == letter) {
                return &definition;
            }
        }
        return nullptr;
    }

    // The next argument is the value, whatever it looks like ("--size -5" is a size of −5).
    std::string NextValue(const std::string& option) {
        if (m_next >= m_args.size()) {
            Fail("option '" + option + "' requires an argument");
        }
        return m_args[m_next++];
    }

    void Apply(const OptionDefinition& definition, const std::string& value) {
        ExportOptions& o = m_command.exportOptions;
        const std::string_view name = definition.name;
        if (name == "help") {
            m_command.help = true;
        } else if (name == "version") {
            m_command.version = true;
        } else if (name == "output") {
            m_command.output = value;
        } else if (name == "face") {
            o.face = value;
        } else if (name == "font-file") {
            o.fontFiles.push_back(value);
        } else if (name == "sizes") {
            m_command.sizes = true;
        } else if (name == "size") {
            const std::optional<std::int32_t> size = ParseInt32(value);
            if (!size) {
                Fail("invalid size '" + value + "': a whole number of points is expected");
            }
            o.state.size = *size;
        } else if (name == "bold") {
            o.state.style |= image::fsBold;
        } else if (name == "italic") {
            o.state.style |= image::fsItalic;
        } else if (name == "underline") {
            o.state.style |= image::fsUnderline;
        } else if (name == "offset") {
            ApplyOffset(value);
        } else if (name == "dpi") {
            const std::optional<std::int32_t> dpi = ParseInt32(value);
            if (!dpi || *dpi < kMinDpi || *dpi > kMaxDpi) {
                Fail("invalid dpi '" + value + "': a whole number from " + std::to_string(kMinDpi) + " to " +
                     std::to_string(kMaxDpi) + " is expected");
            }
            o.state.dpi = *dpi;
        } else if (name == "form") {
            if (value == "strip") {
                o.form = TForm::Strip;
            } else if (value == "plain") {
                o.form = TForm::Plain;
            } else if (value == "none") {
                o.form = TForm::None;
            } else {
                Fail("invalid form '" + value + "': 'strip', 'plain' or 'none' is expected");
            }
        } else if (name == "dest") {
            o.destination = value;
        } else if (name == "c-source") {
            o.cSource = value;
        } else if (name == "bin") {
            o.bin = value;
        } else if (name == "c-header") {
            o.cHeader = value;
        } else if (name == "gfx-font") {
            o.gfxFont = value;
        } else if (name == "progmem") {
            o.progmem = true;
        } else if (name == "ascii") {
            m_command.preview.ascii = true;
        } else if (name == "pages") {
            m_command.preview.pages = true;
        } else if (name == "name") {
            if (!IsCIdentifier(value)) {
                Fail("invalid name '" + value + "': a C identifier is expected, such as clock_digits");
            }
            o.name = value;
        } else if (name == "strict") {
            o.strict = true;
        } else if (name == "cell") {
            const std::optional<glyphs::TCellGeometry> cell = ParseCell(value);
            if (!cell) {
                Fail("invalid cell '" + value + "': WxH is expected, each from 1 to " +
                     std::to_string(kMaxCellSide) + ", such as 32x64");
            }
            o.state.cell = *cell;
        } else if (name == "chars") {
            ApplyCharacters(value);
        } else if (name == "layout") {
            const auto known =
                std::find_if(std::begin(kLayouts), std::end(kLayouts),
                             [&value](const LayoutName& layout) { return layout.name == value; });
            if (known == std::end(kLayouts)) {
                Fail("invalid layout '" + value +
                     "': 'page-lsb', 'page-msb', 'row-msb' or 'row-lsb' is expected");
            }
            o.layout = known->layout;
        } else if (name == "center") {
            o.placement = o.placement == TPlacement::Fit ? TPlacement::Fit : TPlacement::Centre;
        } else if (name == "fit") {
            o.placement = TPlacement::Fit;
        }
        if (name == "size" || name == "offset" || name == "center" || name == "fit") {
            m_given.push_back(std::string(name));
        }
    }

    void ApplyCharacters(const std::string& value) {
        const std::optional<glyphs::TCharacterSet> characters = glyphs::CharactersOf(value);
        if (!characters) {
            Fail("invalid characters: the text of '--chars' is not valid UTF-8");
        }
        if (characters->empty()) {
            Fail("invalid characters: '--chars' names none");
        }
        // A control character has no picture to draw: a tab or line break there is a slip of the script.
        for (const char32_t character : *characters) {
            if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
                // "character U+0009": a control character is named by its code point alone.
                Fail("invalid characters: '--chars' holds the control " +
                     glyphs::CharacterDescription(character));
            }
        }
        for (std::size_t n = 0; n < characters->size(); ++n) {
            if (characters->find((*characters)[n]) != n) {
                Fail("invalid characters '" + value + "': " + glyphs::CharacterDescription((*characters)[n]) +
                     " is given twice");
            }
        }
        m_command.exportOptions.state.characters = *characters;
    }

    bool Given(std::string_view option) const {
        return std::find(m_given.begin(), m_given.end(), option) != m_given.end();
    }

    void ApplyOffset(const std::string& value) {
        const std::size_t comma = value.find(',');
        std::optional<std::int32_t> x;
        std::optional<std::int32_t> y;
        if (comma != std::string::npos) {
            x = ParseInt32(std::string_view(value).substr(0, comma));
            y = ParseInt32(std::string_view(value).substr(comma + 1));
        }
        if (!x || !y) {
            Fail("invalid offset '" + value + "': X,Y is expected, such as 2,-3");
        }
        m_command.exportOptions.state.offsetX = WrapOffset(*x);
        m_command.exportOptions.state.offsetY = WrapOffset(*y);
    }

    void Finish() {
        switch (m_command.verb) {
        case TVerb::Export: {
            ExpectOperands(0, "");
            const ExportOptions& o = m_command.exportOptions;
            CheckPlacement();
            if (o.cHeader && !o.cSource) {
                Fail("option '--c-header' needs '--c-source'");
            }
            if (o.progmem && !o.cSource) {
                Fail("option '--progmem' needs '--c-source'");
            }
            if (o.cHeader && !HeaderIncludeName(*o.cHeader)) {
                Fail("invalid header '" + *o.cHeader +
                     "': the source includes it by its file name, which cannot be standard output or hold "
                     "'\\', '\"' or a character that does not print");
            }
            CheckOutputsApart();
            break;
        }
        case TVerb::Preview:
            ExpectOperands(0, "");
            CheckPlacement();
            break;
        case TVerb::Assemble:
            ExpectOperands(1, "STRIP.bmp");
            break;
        case TVerb::Strip:
            ExpectOperands(1, "CELL.bmp");
            break;
        case TVerb::Faces:
            ExpectOperands(0, "");
            break;
        case TVerb::None:
            break;
        }
    }

    void CheckPlacement() {
        for (const char* placed : {"center", "fit"}) {
            if (Given(placed) && Given("offset")) {
                Fail(std::string("'--") + placed + "' and '--offset' cannot be given together");
            }
        }
        if (Given("fit") && Given("size")) {
            Fail("'--fit' and '--size' cannot be given together: '--fit' chooses the size");
        }
    }

    // No two of export's extra outputs may write to one file, or both to standard output.
    void CheckOutputsApart() {
        const ExportOptions& o = m_command.exportOptions;
        const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
            {"--c-source", &o.cSource},
            {"--c-header", &o.cHeader},
            {"--bin", &o.bin},
            {"--gfx-font", &o.gfxFont}};
        for (std::size_t a = 0; a < std::size(outputs); ++a) {
            for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
                const std::optional<std::string>& first = *outputs[a].second;
                const std::optional<std::string>& second = *outputs[b].second;
                if (!first || !second || !SameOutput(*first, *second)) {
                    continue;
                }
                const std::string both =
                    std::string("'") + outputs[a].first + "' and '" + outputs[b].first + "'";
                Fail(*first == kStandardOutput ? both + " both write to standard output"
                                               : both + " name the same file '" + *second + "'");
            }
        }
    }

    void ExpectOperands(std::size_t count, const char* what) {
        if (m_operands.size() > count) {
            Fail("unexpected argument '" + m_operands[count] + "'");
        }
        if (m_operands.size() < count) {
            Fail(std::string("missing ") + what);
        }
        if (count == 1) {
            m_command.input = m_operands.front();
        }
    }

    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
    Command m_command;
    std::vector<std::string> m_operands;
    std::vector<std::string> m_given; // the options whose combinations are checked at the end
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

std::int8_t WrapOffset(std::int32_t value) {
    return glyphs::StepOffset(0, value);
}

} // namespace cli
