// SPDX-License-Identifier: MIT
// Writes the manual page of digitstrip-cli, made from the tables its --help texts come from, to the file
// named by its one argument. The build runs it, so the page and the help cannot say different things.

#include "cli/man_page.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.1\n", argv[0]);
        return 2;
    }
    try {
        const std::string page = cli::ManPage();
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << page;
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            std::remove(argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
