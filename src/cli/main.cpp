// digitstrip-cli: the window's export, reassembly and face list for scripts.

#include "cli/help.h"
#include "cli/options.h"
#include "cli/verbs.h"
#include "fonts/fontconfig_font_table.h"
#include "image/failure.h"

#include <cstdio>
#include <string>
#include <vector>

// The one place failures end: a failure of the core is its text (the system's reason after it) and
// status 1, a usage error one line, the hint and status 2. Warnings go to standard error as they are;
// --strict turns them into status 1 once everything is written.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const cli::Command command = cli::ParseCommandLine(args);
        fonts::FontconfigFontTable fontTable;
        const cli::TRunResult result = cli::Run(command, fontTable);
        for (const std::string& warning : result.warnings) {
            std::fprintf(stderr, "digitstrip-cli: %s\n", warning.c_str());
        }
        const bool written = std::fwrite(result.out.data(), 1, result.out.size(), stdout) == result.out.size();
        if (std::fflush(stdout) != 0 || !written) {
            std::fprintf(stderr, "digitstrip-cli: %s\n", image::kStreamWriteError);
            return 1;
        }
        return result.failed ? 1 : 0;
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "digitstrip-cli: %s\n%s\n", error.what(), cli::UsageHint(error.Verb()).c_str());
        return 2;
    } catch (const image::Failure& failure) {
        const std::string& reason = failure.Reason();
        std::fprintf(stderr, "digitstrip-cli: %s%s%s\n", failure.what(), reason.empty() ? "" : ": ",
                     reason.c_str());
        return 1;
    }
}
