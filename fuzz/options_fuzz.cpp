// SPDX-License-Identifier: MIT
// libFuzzer entry point for the command-line parser (--range among its options) and the UTF-8 decoding of
// --chars. The input, split at NUL bytes, is an argument vector: it must parse into a command or fail with
// cli::UsageError. The whole input is also given as the text of --chars, and decoded and re-encoded directly;
// anything else (a crash, a sanitizer report, another exception, a decoding that does not round-trip) is a
// bug.

#include "base/utf.h"
#include "cli/options.h"
#include "glyphs/characters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

void Parse(const std::vector<std::string>& args) {
    try {
        const cli::Command command = cli::ParseCommandLine(args);
        // A parsed command holds the characters it draws, each at most once (those of a characters file
        // are read when the run starts, not here).
        const cli::ExportOptions& options = command.exportOptions;
        if (std::any_of(options.characterSources.begin(), options.characterSources.end(),
                        [](const cli::CharacterSource& source) { return !source.file.empty(); })) {
            return;
        }
        const glyphs::CharacterSet characters = cli::GatheredCharacters(options);
        if (characters.empty() ||
            std::unordered_set<char32_t>(characters.begin(), characters.end()).size() != characters.size()) {
            std::abort();
        }
    } catch (const cli::UsageError&) {
        // A usage error is a valid outcome.
    }
}

// What DecodeUtf8 decodes is what EncodeUtf8 encodes back, byte for byte; PrintableText leaves only
// printable characters.
void CheckDecoding(std::string_view text) {
    if (const std::optional<std::u32string> characters = base::DecodeUtf8(text)) {
        if (base::EncodeUtf8(*characters) != text) {
            std::abort();
        }
    }
    const std::optional<std::u32string> printable = base::DecodeUtf8(glyphs::PrintableText(text));
    if (!printable) {
        std::abort();
    }
    for (const char32_t c : *printable) {
        if (!glyphs::IsPrintable(c)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t start = 0;;) {
        const std::size_t nul = text.find('\0', start);
        args.push_back(text.substr(start, nul - start));
        if (nul == std::string::npos) {
            break;
        }
        start = nul + 1;
    }
    Parse(args);
    Parse({"export", "--chars", text});
    Parse({"preview", "--chars=" + text, "--center"});
    CheckDecoding(text);
    return 0;
}
