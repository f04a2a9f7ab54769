// SPDX-License-Identifier: MIT
// The command line's one failure boundary, in process: whatever a verb throws ends as a message and
// status 1, never in std::terminate.

#include "base/failure.h"
#include "cli/run_main.h"
#include "fonts/font_table.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

// A font table whose registering throws what the case asks for: the export verb registers its font
// files after checking them, so the throw comes from inside the verb.
class ThrowingFontTable : public fonts::FontTable {
public:
    explicit ThrowingFontTable(std::function<void()> fail) : m_fail(std::move(fail)) {}
    void Register(const std::string&) override { m_fail(); }
    void Unregister(const std::string&) override {}
    void SendFontChange() override {}
    void PostFontChange() override {}

private:
    std::function<void()> m_fail;
};

std::string Written(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    return text;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunWith(const std::vector<const char*>& args, fonts::FontTable& fontTable) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome outcome{cli::RunMain(args, fontTable, out, err), Written(out), Written(err)};
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

TEST(RunMain, AnythingThrownInAVerbIsAFixedTextAndStatus1) {
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* message;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "digitstrip-cli: Out of memory\n"},
        {"Failure",
         [] { throw base::Failure("Cannot open file f.ttf", std::make_error_code(std::errc::io_error)); },
         "digitstrip-cli: Cannot open file f.ttf: Input/output error\n"},
        {"runtime_error", [] { throw std::runtime_error("vector::_M_realloc_insert"); },
         "digitstrip-cli: Unexpected failure\n"},
        {"not an exception", [] { throw 7; }, "digitstrip-cli: Unexpected failure\n"},
    };
    for (const auto& c : cases) {
        ThrowingFontTable fontTable(c.fail);
        // A face the file does not hold: the system is asked, so the file is registered.
        const Outcome outcome =
            RunWith({"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "DejaVu Serif"}, fontTable);
        EXPECT_EQ(outcome.status, 1) << c.what;
        EXPECT_EQ(outcome.err, c.message) << c.what;
        EXPECT_EQ(outcome.out, "") << c.what;
    }
}

} // namespace
