// SPDX-License-Identifier: MIT
#include "cli/run_main.h"

#include "base/failure.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/verbs.h"
#include "glyphs/characters.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

namespace {

constexpr const char* kProgram = "digitstrip-cli";

// Runs the parsed command and writes what it has to say; the exit status when it ran to its end.
int RunCommand(const Command& command, fonts::FontTable& fontTable, std::FILE* out, std::FILE* err) {
    const RunResult result =
        Run(command, fontTable, command.verb == Verb::Preview ? TerminalOf(out) : Terminal{});
    result.EachWarning([err](std::string_view line) {
        std::fprintf(err, "%s: %.*s\n", kProgram, static_cast<int>(line.size()), line.data());
    });
    errno = 0; // what the write and the flush say, if they fail, and nothing older
    const bool written = std::fwrite(result.out.data(), 1, result.out.size(), out) == result.out.size();
    if (std::fflush(out) != 0 || !written) {
        const std::error_code reason = base::LastSystemError();
        std::fprintf(err, "%s: %s: standard output%s%s\n", kProgram, base::kStreamWriteError,
                     reason ? ": " : "", reason ? reason.message().c_str() : "");
        return 1; // the set's temporary files go with the result: nothing is replaced
    }
    if (result.files) {
        result.files->MoveIntoPlace();
    }
    return result.failed ? 1 : 0;
}

} // namespace

int RunMain(std::span<const char* const> args, fonts::FontTable& fontTable, std::FILE* out, std::FILE* err) {
    int status = 1;
    const std::optional<base::FailureReport> failure = base::RunGuarded([&] {
        std::optional<Command> command;
        // A run can find a usage error too: two outputs that turn out to be one file.
        try {
            command = ParseCommandLine(std::vector<std::string>(args.begin(), args.end()));
            status = RunCommand(*command, fontTable, out, err);
        } catch (const UsageError& error) {
            std::fprintf(err, "%s: %s\n%s\n", kProgram, glyphs::PrintableText(error.what()).c_str(),
                         UsageHint(error.VerbName()).c_str());
            status = 2;
            return;
        }
    });
    if (failure) {
        const char* file = failure->File();
        const char* reason = failure->Reason();
        // Names the user gave (and fonts gave) are printed as the generated files' comments print them:
        // a line feed or a bidi control in a file name can neither add a line nor turn the text around.
        // Memory may have run out: the plain text is printed when the printable one cannot be made.
        std::string line;
        try {
            line = glyphs::PrintableText(std::string(failure->Text()) + (*file == '\0' ? "" : ": ") + file +
                                         (*reason == '\0' ? "" : ": ") + reason);
        } catch (const std::bad_alloc&) {
            std::fprintf(err, "%s: %s\n", kProgram, failure->Text());
            return 1;
        }
        std::fprintf(err, "%s: %s\n", kProgram, line.c_str());
        return 1;
    }
    return status;
}

} // namespace cli
