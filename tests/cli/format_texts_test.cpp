// SPDX-License-Identifier: MIT
// The output formats are one table; these hold every text that lists them to it, so that a new format
// cannot be left out of the help, the manual page, the scripts that exercise the tool or the CMake
// function that builds its files.

#include "cli/command_table.h"
#include "cli/help.h"
#include "cli/man_page.h"
#include "glyphs/formats/registry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(DIGITSTRIP_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "--gfx-font" as roff spells it for the manual page.
std::string Roff(const std::string& option) {
    std::string roff;
    for (const char c : option) {
        roff += c == '-' ? "\\-" : std::string(1, c);
    }
    return roff;
}

TEST(FormatTexts, EveryOutputFormatIsNamedWhereverTheFormatsAreListed) {
    const std::string manPage = cli::ManPage();
    const std::string compared = SourceFile("scripts/compare-behaviour");
    const std::string fuzzed = SourceFile("scripts/fuzz");
    for (const glyphs::OutputFormat& format : glyphs::OutputFormats()) {
        const std::string option = "--" + std::string(format.option);
        SCOPED_TRACE(option);
        // The verb that takes it: export a glyph set's formats, image a picture's.
        const cli::Verb verb =
            format.takes == glyphs::FormatInput::Pictures ? cli::Verb::Image : cli::Verb::Export;
        const std::string summary(cli::FindVerb(verb)->summary);
        const std::string help = cli::HelpText(verb);
        EXPECT_NE(summary.find(format.known), std::string::npos) << "the verb's summary: " << summary;
        EXPECT_NE(help.find(option + " FILE"), std::string::npos);
        EXPECT_NE(manPage.find("\\fB" + Roff(option) + "\\fR \\fIFILE\\fR"), std::string::npos);
        EXPECT_NE(compared.find(option), std::string::npos) << "no command of scripts/compare-behaviour";
        EXPECT_NE(fuzzed.find("|" + option + "|"), std::string::npos) << "no seed of scripts/fuzz";
        EXPECT_EQ(glyphs::FindOutputFormat(format.option), &format);
        if (!format.partOf.empty()) {
            EXPECT_EQ(glyphs::FindOutputFormat(format.partOf)->cmakeFormat, format.cmakeFormat);
        }
    }
}

// digitstrip_add_font reads the table as CMake code, kept in the source tree because the package
// installs it as it is; when a row changes, the file is written anew from the table.
TEST(FormatTexts, TheCMakeFunctionReadsTheTable) {
    const std::string table = glyphs::CMakeFormatTable();
    if (SourceFile("cmake/digitstrip_formats.cmake") != table) {
        std::ofstream("digitstrip_formats.cmake", std::ios::binary) << table;
        ADD_FAILURE() << "cmake/digitstrip_formats.cmake is not the table's: copy the table's, written to "
                      << std::filesystem::absolute("digitstrip_formats.cmake").string() << ", over it";
    }
}

} // namespace
