// The manual page is made from the --help texts; these pin how a help text becomes roff, where a slip
// shows as a lost line, a stray request or an option a reader cannot copy.

#include "cli/man_page.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using cli::HelpBodyToRoff;

TEST(HelpBodyToRoff, EscapesWhatRoffWouldRead) {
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
        EXPECT_EQ(HelpBodyToRoff(c.help), c.roff) << c.what;
    }
}

TEST(HelpBodyToRoff, ListsFindTheirDescriptionColumn) {
    // A term running into its description with one space, a term reaching past the column, a
    // continued description, and items indented by two and by six.
    const std::string help = "Output:\n"
                             "      --form strip|plain page strips (default) or plain cells\n"
                             "      --dest PREFIX      the destination prefix, put\n"
                             "                         before every file name\n"
                             "      --bold, --italic, --underline\n"
                             "                         draw the digits bold\n"
                             "  -h, --help             show this help\n";
    EXPECT_EQ(HelpBodyToRoff(help), ".PP\n\\fBOutput:\\fR\n"
                                    ".TP\n\\fB\\-\\-form\\fR \\fBstrip\\fR|\\fBplain\\fR\n"
                                    "page strips (default) or plain cells\n"
                                    ".TP\n\\fB\\-\\-dest\\fR \\fIPREFIX\\fR\n"
                                    "the destination prefix, put\nbefore every file name\n"
                                    ".TP\n\\fB\\-\\-bold\\fR, \\fB\\-\\-italic\\fR, \\fB\\-\\-underline\\fR\n"
                                    "draw the digits bold\n"
                                    ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nshow this help\n");
}

TEST(HelpBodyToRoff, ExamplesAndQuotedLinesStayAsTheyAre) {
    const std::string help = "A warning, such as\n"
                             "  digitstrip-cli: digit 8: lost\n"
                             "\n"
                             "Examples:\n"
                             "  digitstrip-cli assemble \"a.bmp\"     (writes \"_a.bmp\")\n"
                             "  ./digitstrip-cli faces\n";
    EXPECT_EQ(HelpBodyToRoff(help), ".PP\nA warning, such as\n"
                                    ".RS 4\n.nf\ndigitstrip\\-cli: digit 8: lost\n.fi\n.RE\n"
                                    ".PP\n\\fBExamples:\\fR\n"
                                    ".RS 4\n.nf\n"
                                    "digitstrip\\-cli assemble \"a.bmp\"     (writes \"_a.bmp\")\n"
                                    "\\&./digitstrip\\-cli faces\n"
                                    ".fi\n.RE\n");
}

// A help the page cannot be made from stops the build instead of giving a page that says less.
TEST(HelpBodyToRoff, RefusesWhatItCannotRender) {
    for (const char* help :
         {"Options:\n  --one first\n  --two second\n", "Options:\n          continued\n  --a  b\n",
          "cut \xE2\x80\n", "stray \x97 byte\n"}) {
        EXPECT_THROW(HelpBodyToRoff(help), std::runtime_error) << help;
    }
}

} // namespace
