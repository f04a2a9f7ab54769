// digitstrip-cli: the window's export, reassembly and face list for scripts.

#include "cli/run_main.h"
#include "fonts/fontconfig_font_table.h"

#include <cstddef>
#include <cstdio>

int main(int argc, char** argv) {
    fonts::FontconfigFontTable fontTable;
    const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
    return cli::RunMain({argv + (argc > 0 ? 1 : 0), count}, fontTable, stdout, stderr);
}
