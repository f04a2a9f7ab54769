// SPDX-License-Identifier: MIT
#pragma once

// What the tests that run programs through the shell share: quoting an argument for sh, and reading
// back a file a program wrote.

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// text as one word for sh, whatever it holds.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The whole file, "" when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test_support
