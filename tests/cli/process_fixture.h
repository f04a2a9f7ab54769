// SPDX-License-Identifier: MIT
#pragma once

// The built digitstrip-cli run as a script runs it: the fixture the process tests share (each theme in a
// file of its own, so that they compile side by side).

#include "support/shell.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace cli_test {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

using test_support::Quoted;
using test_support::ReadText;

inline std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class CliProcess : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(m_work); }

    // The shell line that runs the tool in the work directory, standard error to err.
    // Under the sanitizers, the leak checker's report of its suppressions stays off standard error.
    std::string Line(const std::vector<std::string>& args) const {
        std::string line = "cd " + Quoted(m_work.string()) +
                           " && LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                           m_environment + Quoted(DIGITSTRIP_CLI);
        for (const std::string& arg : args) {
            line += " " + Quoted(arg);
        }
        return line + " 2>" + Quoted((m_root / "err").string());
    }

    Outcome Run(const std::vector<std::string>& args) const {
        const std::string line = Line(args) + " >" + Quoted((m_root / "out").string());
        const int raw = std::system(line.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadText(m_root / "out");
        outcome.err = ReadText(m_root / "err");
        return outcome;
    }

    static std::vector<std::string> Pinned(std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", DIGITSTRIP_PINNED_FONT, "--face", "DejaVu Sans"});
        return args;
    }

    // Further variables for the tool, as "NAME=value " each.
    std::string m_environment;
    test_support::TempFolder m_folder{"cli-test"};
    fs::path m_root{m_folder.Path()};
    fs::path m_work{m_root / "work"};
};

} // namespace cli_test
