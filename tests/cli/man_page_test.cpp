// SPDX-License-Identifier: MIT
// The manual page is made from the tables the --help texts come from; these pin how help prose and
// lists become roff, where a slip shows as a lost line, a stray request or an option a reader cannot
// copy.

#include "cli/command_table.h"
#include "cli/help.h"
#include "cli/man_page.h"
#include "fonts/text_renderer.h"
#include "glyphs/drawing_state.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

using cli::HelpListToRoff;
using cli::ProseToRoff;

TEST(ProseToRoff, EscapesWhatRoffWouldRead) {
    struct Case {
        const char* what;
        const char* help;
        const char* roff;
    };
    for (const Case& c : {
             Case{"requests, quotes and escapes", ".hidden\n'quoted'\nback\\slash ~ ^ `x`\n",
                  ".PP\n\\&.hidden\n\\(aqquoted\\(aq\nback\\eslash \\(ti \\(ha \\(gax\\(ga\n"},
             Case{"hyphens: options, the program, ranges and words",
                  "Use --dpi or -V with digitstrip-cli 'digitstrip-cli faces' for page-addressed 0-9, "
                  "32-bit\n",
                  ".PP\nUse \\-\\-dpi or \\-V with digitstrip\\-cli \\(aqdigitstrip\\-cli faces\\(aq for "
                  "page-addressed 0\\-9, 32-bit\n"},
             Case{"beyond ASCII", "18 × 32, € and 😀\n", ".PP\n18 \\[u00D7] 32, \\[u20AC] and \\[u1F600]\n"},
         }) {
        EXPECT_EQ(ProseToRoff(c.help), c.roff) << c.what;
    }
}

// A term with a value, a continued description, a term of several options under one description, a
// short option, and a term the help wraps onto two lines.
TEST(HelpListToRoff, TermsAreTagsAndDescriptionsFollow) {
    const std::vector<cli::HelpItem> items = {
        {{"--dest PREFIX"}, "the destination prefix, put\nbefore every file name"},
        {{"--bold, --italic, --underline"}, "draw the digits bold"},
        {{"-h, --help"}, "show this help"},
        {{"--face NAME, --font-file PATH,", "--cell WxH"}, "as for export"},
        {{"--layout L"}, "the bytes:\npage-lsb  for each page p\n          bit b is pixel"},
    };
    EXPECT_EQ(HelpListToRoff(items),
              ".TP\n\\fB\\-\\-dest\\fR \\fIPREFIX\\fR\n"
              "the destination prefix, put\nbefore every file name\n"
              ".TP\n\\fB\\-\\-bold\\fR, \\fB\\-\\-italic\\fR, \\fB\\-\\-underline\\fR\n"
              "draw the digits bold\n"
              ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nshow this help\n"
              // a term wrapped in the help is one tag, not a tag without a description
              ".TP\n\\fB\\-\\-face\\fR \\fINAME\\fR, \\fB\\-\\-font\\-file\\fR \\fIPATH\\fR, "
              "\\fB\\-\\-cell\\fR \\fBWxH\\fR\nas for export\n"
              ".TP\n\\fB\\-\\-layout\\fR \\fIL\\fR\nthe bytes:\n"
              "page-lsb  for each page p\nbit b is pixel\n");
}

TEST(ProseToRoff, IndentedLinesStayAsTheyAre) {
    const std::string help = "A warning, such as\n"
                             "  digitstrip-cli: digit 8: lost\n"
                             "Counts beyond\n"
                             "\n"
                             "  digitstrip-cli assemble \"a.bmp\"     (writes \"_a.bmp\")\n"
                             "  ./digitstrip-cli faces\n";
    EXPECT_EQ(ProseToRoff(help), ".PP\nA warning, such as\n"
                                 ".RS 4\n.nf\ndigitstrip\\-cli: digit 8: lost\n.fi\n.RE\n"
                                 ".PP\nCounts beyond\n"
                                 ".RS 4\n.nf\n"
                                 "digitstrip\\-cli assemble \"a.bmp\"     (writes \"_a.bmp\")\n"
                                 "\\&./digitstrip\\-cli faces\n"
                                 ".fi\n.RE\n");
}

// A text the page cannot be made from stops the build instead of giving a page that says less.
TEST(ProseToRoff, RefusesWhatIsNotUtf8) {
    for (const char* help : {"cut \xE2\x80\n", "stray \x97 byte\n"}) {
        EXPECT_THROW(ProseToRoff(help), std::runtime_error) << help;
    }
}

// The help's lists are laid out from the tables: descriptions three columns past a verb's longest
// option, below a term that leaves no room, and the options preview takes as export does in one item.
TEST(HelpText, ListsLineUpByTheirLongestOption) {
    EXPECT_NE(
        cli::HelpText(cli::Verb::Assemble)
            .find("  -o, --output FILE   where to write the digit (\"-\": standard output; default: beside\n"
                  "                      the strip, \"_\" before its file name)\n"),
        std::string::npos);
    EXPECT_NE(cli::HelpText(cli::Verb::Export)
                  .find("\nDrawing:\n      --face NAME          the face to draw with,"),
              std::string::npos);
    EXPECT_NE(cli::HelpText(cli::Verb::Export)
                  .find("      --bold, --italic, --underline\n"
                        "                           draw the digits bold, italic or underlined (any mix)\n"),
              std::string::npos);
    EXPECT_NE(cli::HelpText(cli::Verb::Preview)
                  .find("\n      --face NAME, --font-file PATH, --size N, --bold, --italic, --underline,\n"
                        "      --offset X,Y, --dpi N, --renderer R, --cell WxH, --chars TEXT,\n"
                        "      --range LIST, --chars-file FILE, --center, --fit, --advance A,\n"
                        "      --rotate DEG, --strict\n"
                        "                          as for export\n"
                        "      --ascii             \"#\" and \".\" instead of half blocks\n"),
              std::string::npos);
    EXPECT_NE(
        cli::HelpText(cli::Verb::None)
            .find("Commands:\n  export     draw the ten digits and write them as strips or plain cells\n"
                  "             (also as C source and header, raw bytes, a GFX, u8g2 or LVGL font)\n"),
        std::string::npos);
}

// A description as one line, its line breaks spaces, for finding words across them.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        c = c == '\n' ? ' ' : c;
    }
    return line;
}

// What the help says of the program's behaviour is what the program does.
TEST(HelpText, SaysWhatTheCommandsDo) {
    // The tool's line for export names every kind of file export writes beside the cells.
    const std::pair<std::string_view, std::string_view> files[] = {
        {"c-source", "C source"}, {"c-header", "header"},  {"bin", "raw bytes"},  {"gfx-font", "GFX"},
        {"u8g2-font", "u8g2"},    {"u8g2-header", "u8g2"}, {"lvgl-font", "LVGL"},
    };
    const std::string summary = OneLine(cli::FindVerb(cli::Verb::Export)->summary);
    std::string_view heading;
    for (const cli::OptionEntry& option : cli::Options()) {
        if (!option.verbs.Has(cli::Verb::Export)) {
            continue;
        }
        heading = option.heading.empty() ? heading : option.heading;
        if (heading != "Output" || option.value != "FILE") {
            continue;
        }
        const auto* file = std::find_if(std::begin(files), std::end(files),
                                        [&option](const auto& named) { return named.first == option.name; });
        if (file == std::end(files)) {
            ADD_FAILURE() << "--" << option.name << " writes a file this test does not know";
            continue;
        }
        EXPECT_NE(summary.find(file->second), std::string::npos) << file->second << " in: " << summary;
    }

    // Every verb that takes --strict is in the exit status, and so is what it still writes.
    const std::string exitStatus = OneLine(cli::Tool().exitStatus);
    for (const cli::OptionEntry& option : cli::Options()) {
        for (const cli::VerbEntry& verb : cli::Verbs()) {
            if (option.name == "strict" && option.verbs.Has(verb.verb)) {
                EXPECT_NE(exitStatus.find(std::string(verb.name) + " --strict"), std::string::npos)
                    << verb.name << " in: " << exitStatus;
            }
        }
    }
    EXPECT_NE(exitStatus.find("assemble still writes the digit"), std::string::npos) << exitStatus;

    // --size: the drawing state's default when it is not given, the renderer's fallback for 0.
    const std::span<const cli::OptionEntry> options = cli::Options();
    const auto size = std::find_if(options.begin(), options.end(),
                                   [](const cli::OptionEntry& option) { return option.name == "size"; });
    ASSERT_NE(size, options.end());
    const std::string sizeHelp = OneLine(size->help);
    EXPECT_NE(sizeHelp.find("(default " + std::to_string(glyphs::kDefaultSize) + ")"), std::string::npos)
        << sizeHelp;
    EXPECT_NE(sizeHelp.find("0, and a size that comes to no pixels, draw at " +
                            std::to_string(fonts::TextRenderer::kDefaultPoints) + " points"),
              std::string::npos)
        << sizeHelp;
    EXPECT_EQ(sizeHelp.find("default size"), std::string::npos) << "0 is not the default: " << sizeHelp;
}

// Every verb's help, its options and its examples reach the page, and the page stands on its own.
TEST(ManPage, HoldsEveryVerbAndOption) {
    const std::string page = cli::ManPage();
    for (const char* part :
         {".SS export\n", ".SS preview\n", ".SS assemble\n", ".SS strip\n", ".SS faces\n", ".SH OPTIONS\n",
          ".SH EXIT STATUS\n", ".SH EXAMPLE\n", "\\fB\\-\\-gfx\\-font\\fR",
          "\\fB\\-V\\fR, \\fB\\-\\-version\\fR", "\\fBExamples:\\fR"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

} // namespace
