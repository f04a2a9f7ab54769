// SPDX-License-Identifier: MIT
// digitstrip-cli: the window's export, reassembly and face list for scripts.

#include "base/file_io.h"
#include "cli/run_main.h"
#include "fonts/system_font_table.h"

#include <cstddef>
#include <cstdio>

#ifdef _WIN32

#include "base/windows_text.h"

#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

// Windows hands the arguments over in UTF-16 (wmain, linked with -municode); inside they are UTF-8, as
// on Linux. Standard output and error carry bytes as they are: --c-source - and --bin - must write
// exactly the bytes of the files, with no carriage return put before a line feed.
int wmain(int argc, wchar_t** argv) {
    base::RemoveTemporariesOnInterrupt();
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(base::Utf8FromWide(argv[i]));
    }
    std::vector<const char*> pointers;
    for (const std::string& arg : args) {
        pointers.push_back(arg.c_str());
    }
    fonts::SystemFontTable fontTable;
    // A console shows the UTF-8 the program writes (face names, preview's blocks) as text for the run,
    // and gets its own code page back afterwards. Without a console there is none to set (0).
    const UINT consolePage = GetConsoleOutputCP();
    if (consolePage != 0) {
        SetConsoleOutputCP(CP_UTF8);
    }
    const int status = cli::RunMain(pointers, fontTable, stdout, stderr);
    if (consolePage != 0) {
        SetConsoleOutputCP(consolePage);
    }
    return status;
}

#else

int main(int argc, char** argv) {
    base::RemoveTemporariesOnInterrupt();
    fonts::SystemFontTable fontTable;
    const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
    return cli::RunMain({argv + (argc > 0 ? 1 : 0), count}, fontTable, stdout, stderr);
}

#endif
