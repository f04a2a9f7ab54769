// digitstrip-cli: the window's export, reassembly and face list for scripts.

#include "cli/help.h"
#include "cli/options.h"
#include "cli/verbs.h"
#include "fonts/fontconfig_font_table.h"
#include "image/failure.h"

#include <cstdio>
#include <string>
#include <vector>

// The one place failures end: a failure of the core is its text and status 1, a usage error one line,
// the hint and status 2.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const cli::Command command = cli::ParseCommandLine(args);
        fonts::FontconfigFontTable fontTable;
        const std::string text = cli::Run(command, fontTable);
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !written) {
            std::fputs("digitstrip-cli: Stream write error\n", stderr);
            return 1;
        }
        return 0;
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "digitstrip-cli: %s\n%s\n", error.what(), cli::UsageHint(error.Verb()).c_str());
        return 2;
    } catch (const image::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
