// SPDX-License-Identifier: MIT
// Runs the built digitstrip-cli as a script would, and checks its files, output and exit status.

#include "base/file_io.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/export.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/bdf_font.h"
#include "support/digits.h"
#include "support/row_name.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

using test_support::Quoted;
using test_support::ReadText;

std::set<std::string> Names(const fs::path& dir) {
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

TEST_F(CliProcess, UsageErrorsAreOneLineAndAHintWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
        const char* hint;
    };
    const Case cases[] = {
        {{},
         "digitstrip-cli: missing command (export, preview, assemble, strip or faces)",
         "Try 'digitstrip-cli --help'."},
        {{"--frob"}, "digitstrip-cli: unrecognized option '--frob'", "Try 'digitstrip-cli --help'."},
        {{"export", "--size", "abc"},
         "digitstrip-cli: invalid size 'abc': a whole number of points is expected",
         "Try 'digitstrip-cli export --help'."},
        {{"export", "--offset", "1"},
         "digitstrip-cli: invalid offset '1': X,Y is expected, such as 2,-3",
         "Try 'digitstrip-cli export --help'."},
        {{"export", "--dest"},
         "digitstrip-cli: option '--dest' requires an argument",
         "Try 'digitstrip-cli export --help'."},
        {{"strip", "a.bmp", "b.bmp"},
         "digitstrip-cli: unexpected argument 'b.bmp'",
         "Try 'digitstrip-cli strip --help'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2) << c.firstLine;
        EXPECT_EQ(outcome.err, std::string(c.firstLine) + "\n" + c.hint + "\n");
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(Names(m_work).empty());
}

TEST_F(CliProcess, EveryHelpHasAnExampleAndStatus0) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--help"},
                                                                                      {"-h"},
                                                                                      {"export", "--help"},
                                                                                      {"assemble", "-h"},
                                                                                      {"strip", "--help"},
                                                                                      {"faces", "--help"},
                                                                                      {"preview", "-h"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0) << args.front();
        EXPECT_NE(outcome.out.find("Usage: digitstrip-cli"), std::string::npos) << args.front();
        EXPECT_NE(outcome.out.find("Example"), std::string::npos) << args.front();
        EXPECT_EQ(outcome.err, "");
    }
}

TEST_F(CliProcess, UnreadableFontFilesFailWithStatus1AndWriteNothing) {
    std::ofstream(m_work / "notes.ttf") << "not a font";
    fs::create_directory(m_work / "fonts");
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c :
         {Case{"missing.ttf", "digitstrip-cli: Cannot open file missing.ttf: No such file or directory\n"},
          Case{"fonts", "digitstrip-cli: Cannot open file fonts: Is a directory\n"},
          Case{"notes.ttf", "digitstrip-cli: Not a font file: notes.ttf\n"}}) {
        SCOPED_TRACE(c.path);
        const Outcome outcome = Run(Pinned({"export", "--font-file", c.path}));
        EXPECT_EQ(outcome.status, 1) << c.path;
        EXPECT_EQ(outcome.err, c.message);
    }
    EXPECT_EQ(Names(m_work), (std::set<std::string>{"fonts", "notes.ttf"}));
}

TEST_F(CliProcess, UnwritableDestinationFailsWithoutPartialFiles) {
    Outcome outcome = Run(Pinned({"export", "--dest", "missing/"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "digitstrip-cli: Cannot create file missing/DejaVu Sans0.bmp: No such file or directory\n");
    EXPECT_TRUE(Names(m_work).empty());

    // The run's files are one set: the header cannot be made, so neither the source that includes it nor
    // the strips are written, the old ones stay as they were, and no temporary file is left.
    fs::create_directory(m_work / "out");
    outcome = Run(Pinned({"export", "--dest", "out", "--c-source", "q2.c", "--c-header", "no dir/q.h"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "digitstrip-cli: Cannot create file no dir/q.h: No such file or directory\n");
    EXPECT_EQ(Names(m_work), std::set<std::string>{"out"});
    EXPECT_TRUE(Names(m_work / "out").empty());

    std::ofstream(m_work / "q2.c") << "old source";
    std::ofstream(m_work / "out" / "DejaVu Sans3.bmp") << "old strip";
    outcome = Run(Pinned({"export", "--dest", "out", "--c-source", "q2.c", "--c-header", "no dir/q.h"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(ReadText(m_work / "q2.c"), "old source");
    EXPECT_EQ(ReadText(m_work / "out" / "DejaVu Sans3.bmp"), "old strip");
    EXPECT_EQ(Names(m_work), (std::set<std::string>{"out", "q2.c"}));
    EXPECT_EQ(Names(m_work / "out"), std::set<std::string>{"DejaVu Sans3.bmp"});
}

// A run again with the same options writes the same bytes and so leaves every file as it was, time stamp
// and all, so a build that depends on them has nothing to remake; a run that changes them replaces them.
TEST_F(CliProcess, ARepeatedRunLeavesFilesWithTheSameBytesUntouched) {
    const std::vector<std::string> exportRun =
        Pinned({"export", "--dest", "s-", "--c-source", "d.c", "--c-header", "d.h", "--bin", "d.bin"});
    const std::string strip = glyphs::StripFileName("s-", "DejaVu Sans", test_support::Digit(7));
    const std::vector<std::string> assembleRun = {"assemble", strip, "-o", "seven.bmp"};
    ASSERT_EQ(Run(exportRun).status, 0);
    ASSERT_EQ(Run(assembleRun).status, 0);
    // Each file's inode and time stamp, the stamps first set far back so that any write shows.
    const auto stamps = [&] {
        std::map<std::string, std::pair<ino_t, fs::file_time_type>> result;
        for (const std::string& name : Names(m_work)) {
            struct stat info {};
            ::stat((m_work / name).c_str(), &info);
            result[name] = {info.st_ino, fs::last_write_time(m_work / name)};
        }
        return result;
    };
    for (const std::string& name : Names(m_work)) {
        fs::last_write_time(m_work / name, fs::last_write_time(m_work / name) - std::chrono::hours(24 * 365));
    }
    const auto before = stamps();
    ASSERT_EQ(before.size(), 14u); // ten strips, the three byte files and the cell

    ASSERT_EQ(Run(exportRun).status, 0);
    ASSERT_EQ(Run(assembleRun).status, 0);
    EXPECT_EQ(stamps(), before);

    std::vector<std::string> bold = exportRun;
    bold.push_back("--bold");
    ASSERT_EQ(Run(bold).status, 0);
    const auto after = stamps();
    for (const auto& [name, stamp] : before) {
        SCOPED_TRACE(name);
        EXPECT_EQ(after.at(name) != stamp, name != "seven.bmp") << "replaced when, and only when, it changed";
    }
}

// A file cut short by the file-size limit (SIGXFSZ ignored, as a build might run it) fails the run,
// naming the file, and leaves nothing: neither the file nor the strips made before it.
TEST_F(CliProcess, AFileCutShortWritesNoneOfTheRun) {
    // dash counts the limit in blocks of 512 bytes: the strips (350 bytes) fit, the C source does not.
    const std::string line = "trap '' XFSZ; ulimit -f 2; " +
                             Line(Pinned({"export", "--c-source", "d.c", "--dest", "s-"})) + " >/dev/null";
    const int raw = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    EXPECT_EQ(ReadText(m_root / "err"), "digitstrip-cli: Stream write error: d.c: File too large\n");
    EXPECT_TRUE(Names(m_work).empty());
}

// Inputs may come through a pipe: "-" is standard input (--chars-file, assemble, strip), and a named
// FIFO (/dev/stdin fed by a pipe, the shell's <(...)) is read to its end. A device is still refused.
TEST_F(CliProcess, InputsComeFromStandardInputAndFromPipes) {
    ASSERT_EQ(Run(Pinned({"export", "--chars", "12", "--form", "none", "--bin", "want.bin"})).status, 0);
    ASSERT_EQ(Run(Pinned({"export", "--chars", "7", "--dest", "s-"})).status, 0);
    const std::string strip = "s-DejaVu Sans7.bmp";
    ASSERT_EQ(Run({"assemble", strip, "-o", "want.bmp"}).status, 0);
    ASSERT_EQ(::mkfifo((m_work / "pipe").c_str(), 0600), 0);
    const auto charsFile = [](const char* name) {
        return Pinned({"export", "--chars-file", name, "--form", "none", "--bin", "got.bin"});
    };
    struct Case {
        const char* what;
        std::string line;
        const char* got;
        const char* want;
    };
    const Case cases[] = {
        {"--chars-file -", "printf 12 | { " + Line(charsFile("-")) + "; }", "got.bin", "want.bin"},
        {"--chars-file /dev/stdin", "printf 12 | { " + Line(charsFile("/dev/stdin")) + "; }", "got.bin",
         "want.bin"},
        {"--chars-file FIFO", "printf 12 >pipe & " + Line(charsFile("pipe")), "got.bin", "want.bin"},
        {"assemble -", Line({"assemble", "-", "-o", "got.bmp"}) + " <" + Quoted(strip), "got.bmp",
         "want.bmp"},
        {"assemble FIFO", "cat " + Quoted(strip) + " >pipe & " + Line({"assemble", "pipe", "-o", "got.bmp"}),
         "got.bmp", "want.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(m_work / c.got);
        const int raw = std::system(("cd " + Quoted(m_work.string()) + " && " + c.line).c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadText(m_root / "err");
        EXPECT_EQ(ReadText(m_work / c.got), ReadText(m_work / c.want));
    }
    const Outcome unnamed = Run({"assemble", "-"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_EQ(unnamed.err,
              "digitstrip-cli: reading standard input, the output needs a name: -o FILE (or -o - for "
              "standard output)\nTry 'digitstrip-cli assemble --help'.\n");
    const Outcome device = Run({"strip", "/dev/zero", "-o", "o.bmp"});
    EXPECT_EQ(device.status, 1);
    EXPECT_EQ(device.err, "digitstrip-cli: Cannot open file /dev/zero: not a regular file\n");
    EXPECT_FALSE(fs::exists(m_work / "o.bmp"));
}

// What is wrong with an input is said in words, and names the user gave are printed by the rule of the
// generated comments: a line feed or a bidi control becomes its code point, so it can neither start a
// line of its own nor turn the message around.
TEST_F(CliProcess, MessagesSayWhatIsWrongAndPrintNamesSafely) {
    std::ofstream(m_work / "empty.bmp").flush();
    std::ofstream(m_work / "empty.txt").flush();
    std::ofstream(m_work / "pal.bmp", std::ios::binary) << "BM\x10";
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"assemble", "empty.bmp"}, "digitstrip-cli: The file is empty: empty.bmp\n"},
        {{"assemble", "-", "-o", "x.bmp"}, "digitstrip-cli: The file is empty: standard input\n"},
        {Pinned({"export", "--chars-file", "empty.txt"}), "digitstrip-cli: The file is empty: empty.txt\n"},
        {{"strip", "pal.bmp"},
         "digitstrip-cli: Stream read error: pal.bmp: the file ends after 3 of the 14 bytes of its file "
         "header\n"},
        {{"strip", "a\nb\u202E.bmp"},
         "digitstrip-cli: Cannot open file aU+000AbU+202E.bmp: No such file or directory\n"},
        {Pinned({"export", "--dest", "no\u202Edir/"}),
         "digitstrip-cli: Cannot create file noU+202Edir/DejaVu Sans0.bmp: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const int raw = std::system((Line(c.args) + " </dev/null >/dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
        EXPECT_EQ(ReadText(m_root / "err"), c.err);
    }
    EXPECT_EQ(Names(m_work), (std::set<std::string>{"empty.bmp", "empty.txt", "pal.bmp"}));
}

// Two outputs of one run that are one file on disk are a usage error, whatever names lead there: a
// symbolic link (even to a file not there yet) or a hard link.
TEST_F(CliProcess, OutputsThatAreOneFileAreAUsageError) {
    fs::create_directory(m_work / "out");
    std::ofstream(m_work / "x.c") << "old";
    fs::create_symlink("x.c", m_work / "l.c");
    fs::create_symlink("new.c", m_work / "dangling.c");
    fs::create_hard_link(m_work / "x.c", m_work / "hard.c");
    fs::create_symlink("../x.c", m_work / "out" / "DejaVu Sans5.bmp");
    fs::create_directory_symlink("out", m_work / "via");
    fs::create_directory(m_work / "linked");
    fs::create_hard_link(m_work / "x.c", m_work / "linked" / "DejaVu Sans2.bmp");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--c-source", "x.c", "--bin", "l.c"}, "'--c-source' and '--bin' name the same file 'l.c'"},
        {{"--c-source", "new.c", "--bin", "dangling.c"},
         "'--c-source' and '--bin' name the same file 'dangling.c'"},
        {{"--c-source", "x.c", "--gfx-font", "hard.c"},
         "'--c-source' and '--gfx-font' name the same file 'hard.c'"},
        {{"--dest", "out", "--bin", "x.c"},
         "'--bin' and the strip of digit 5 name the same file 'out/DejaVu Sans5.bmp'"},
        // A cell reached through a linked folder, and one that is a hard link.
        {{"--dest", "via", "--bin", "out/DejaVu Sans0.bmp"},
         "'--bin' and the strip of digit 0 name the same file 'via/DejaVu Sans0.bmp'"},
        {{"--dest", "linked", "--c-source", "x.c"},
         "'--c-source' and the strip of digit 2 name the same file 'linked/DejaVu Sans2.bmp'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = Run(Pinned(args));
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_EQ(outcome.err,
                  std::string("digitstrip-cli: ") + c.message + "\nTry 'digitstrip-cli export --help'.\n");
    }
    EXPECT_EQ(ReadText(m_work / "x.c"), "old");
    EXPECT_EQ(Names(m_work),
              (std::set<std::string>{"dangling.c", "hard.c", "l.c", "linked", "out", "via", "x.c"}));
    EXPECT_EQ(Names(m_work / "out"), std::set<std::string>{"DejaVu Sans5.bmp"});
}

// An output named "-" and a named output that is what standard output is open on would mix two files in
// one stream: /dev/stdout, or the very file the shell sent standard output to. Both are usage errors.
TEST_F(CliProcess, StandardOutputAndANamedOutputThatIsItAreAUsageError) {
    struct Case {
        std::vector<std::string> args;
        const char* after;
        const char* message;
    };
    const Case cases[] = {
        {{"--c-source", "-", "--bin", "/dev/stdout"},
         " >../stream",
         "'--bin' and '--c-source -' both write to standard output ('/dev/stdout')"},
        {{"--bin", "-", "--c-source", "../out"},
         " >../out",
         "'--c-source' and '--bin -' both write to standard output ('../out')"},
        {{"--bin", "-", "--dest", "../s-"},
         " >'../s-DejaVu Sans0.bmp'",
         "the strip of digit 0 and '--bin -' both write to standard output ('../s-DejaVu Sans0.bmp')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const int raw = std::system((Line(Pinned(args)) + c.after).c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2);
        EXPECT_EQ(ReadText(m_root / "err"),
                  std::string("digitstrip-cli: ") + c.message + "\nTry 'digitstrip-cli export --help'.\n");
    }
    EXPECT_TRUE(Names(m_work).empty());
}

// One folder mounted at two places: two new files of the same name in it are one file, found by the
// folder's identity (device and inode) since neither file exists yet.
TEST_F(CliProcess, NewFilesInOneFolderMountedTwiceAreOneFile) {
    fs::create_directory(m_work / "out");
    fs::create_directory(m_work / "out2");
    const std::string mount = "mount --bind " + Quoted((m_work / "out").string()) + " " +
                              Quoted((m_work / "out2").string()) + " 2>/dev/null";
    if (std::system(mount.c_str()) != 0) {
        GTEST_SKIP() << "a folder cannot be mounted twice here (a bind mount needs root)";
    }
    const Outcome outcome =
        Run(Pinned({"export", "--form", "none", "--c-source", "out/a.c", "--bin", "out2/a.c"}));
    std::system(("umount " + Quoted((m_work / "out2").string())).c_str());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "digitstrip-cli: '--c-source' and '--bin' name the same file 'out2/a.c'\nTry "
                           "'digitstrip-cli export --help'.\n");
    EXPECT_TRUE(Names(m_work / "out").empty());
}

// The C source compiles and links into a program whose table holds the strips with the bits inverted;
// the raw bytes are the same 720.
TEST_F(CliProcess, CSourceAndBinHoldTheStripsInDisplayPolarity) {
    const Outcome outcome = Run(Pinned({"export", "--size=20", "--bold", "--offset=-1,2", "--dest=strips-",
                                        "--c-source", "digits.c", "--bin", "digits.bin"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    std::vector<std::uint8_t> expected;
    for (int n = 0; n < 10; ++n) {
        image::TBitmap strip;
        strip.LoadFromFile(
            (m_work / glyphs::StripFileName("strips-", "DejaVu Sans", test_support::Digit(n))).string());
        ASSERT_EQ(strip.PixelFormat(), image::TPixelFormat::pf1bit);
        ASSERT_EQ(strip.Width(), 8);
        ASSERT_EQ(strip.Height(), 72);
        for (int row = 0; row < 72; ++row) {
            expected.push_back(static_cast<std::uint8_t>(~strip.ScanLine(row)[0]));
        }
    }
    EXPECT_EQ(base::ReadWholeFile((m_work / "digits.bin").string()), expected);

    const std::string text = ReadText(m_work / "digits.c");
    EXPECT_NE(text.find(" * Face:   DejaVu Sans\n"), std::string::npos);
    EXPECT_NE(text.find(" * Size:   20 points at 96 dpi\n"), std::string::npos);
    // The file has no bold face: its regular one is emboldened, and the header says so.
    EXPECT_NE(text.find(" * Style:  bold (drawn from the regular face)\n"), std::string::npos);

    std::ofstream(m_work / "dump.c")
        << "#include <stdint.h>\n#include <stdio.h>\n"
           "extern const uint8_t *const digitstrip_digits[10];\n"
           "int main(void) {\n"
           "    for (int n = 0; n < 10; ++n) fwrite(digitstrip_digits[n], 1, 72, stdout);\n"
           "    return 0;\n"
           "}\n";
    const std::string build = "cd " + Quoted(m_work.string()) + " && " + DIGITSTRIP_CC +
                              " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -c digits.c && " +
                              DIGITSTRIP_CC + " -std=c99 -o dump dump.c digits.o && ./dump > dumped.bin";
    ASSERT_EQ(std::system(build.c_str()), 0);
    EXPECT_EQ(base::ReadWholeFile((m_work / "dumped.bin").string()), expected);
}

TEST_F(CliProcess, PlainCellsAndTheDefaultFace) {
    const Outcome faces = Run({"faces"});
    ASSERT_EQ(faces.status, 0);
    const std::string first = faces.out.substr(0, faces.out.find('\n'));
    ASSERT_FALSE(first.empty());

    const Outcome outcome = Run({"export", "--form", "plain"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::set<std::string> expected;
    for (int n = 0; n < 10; ++n) {
        expected.insert(
            fs::path(glyphs::PlainFileName("", first, test_support::Digit(n))).filename().string());
    }
    EXPECT_EQ(Names(m_work), expected);
    image::TBitmap cell;
    cell.LoadFromFile((m_work / *expected.begin()).string());
    EXPECT_EQ(cell.Width(), 18);
    EXPECT_EQ(cell.Height(), 32);
    EXPECT_EQ(cell.PixelFormat(), image::TPixelFormat::pf1bit);
}

// A grey-toned 24-bit cell becomes a strip and comes back as the cell made one-bit.
TEST_F(CliProcess, AssembleAfterStripGivesBackTheCell) {
    image::TBitmap cell;
    cell.SetPixelFormat(image::TPixelFormat::pf24bit);
    cell.SetSize(18, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 18; ++x) {
            const auto level = static_cast<std::uint8_t>((x * 31 + y * 17) % 256);
            cell.SetPixel(x, y, image::RGB(level, static_cast<std::uint8_t>(255 - level), level));
        }
    }
    cell.SaveToFile((m_work / "seven.BMP").string());

    ASSERT_EQ(Run({"strip", "seven.BMP"}).status, 0);
    image::TBitmap strip;
    strip.LoadFromFile((m_work / "seven-strip.bmp").string());
    EXPECT_EQ(strip.Width(), 8);
    EXPECT_EQ(strip.Height(), 72);

    ASSERT_EQ(Run({"assemble", "seven-strip.bmp"}).status, 0);
    ASSERT_EQ(Run({"assemble", "-o", "back.bmp", "seven-strip.bmp"}).status, 0);
    // Both are the one-bit cell file, byte for byte.
    image::TBitmap oneBit = cell;
    oneBit.SetPixelFormat(image::TPixelFormat::pf1bit);
    oneBit.SaveToFile((m_root / "one-bit.bmp").string());
    const std::vector<std::uint8_t> oneBitFile = base::ReadWholeFile((m_root / "one-bit.bmp").string());
    ASSERT_EQ(oneBitFile.size(), 190u);
    for (const char* name : {"_seven-strip.bmp", "back.bmp"}) {
        EXPECT_EQ(base::ReadWholeFile((m_work / name).string()), oneBitFile) << name;
    }
    for (const char* name : {"_seven-strip.bmp", "back.bmp"}) {
        image::TBitmap back;
        back.LoadFromFile((m_work / name).string());
        ASSERT_EQ(back.Width(), 18) << name;
        ASSERT_EQ(back.Height(), 32) << name;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 18; ++x) {
                ASSERT_EQ(back.Pixel(x, y),
                          image::IsWhiteBit(cell.Pixel(x, y)) ? image::kWhite : image::kBlack)
                    << name << " " << x << "," << y;
            }
        }
    }
}

// --fit draws at the largest size that loses nothing: the header tells it, the run at that size with
// --center says nothing, and one point more loses ink.
TEST_F(CliProcess, FitTellsTheSizeItChose) {
    const Outcome fit = Run(Pinned(
        {"export", "--fit", "--cell", "32x64", "--chars", "0123456789:", "--c-source", "-", "--dest", "f-"}));
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_EQ(fit.err, "");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(fit.out, size, std::regex(" \\* Size:   ([0-9]+) points at 96 dpi\n")));
    const int points = std::stoi(size[1]);
    EXPECT_GT(points, 16);
    const auto centred = [&](int at) {
        return Run(Pinned({"export", "--center", "--strict", "--size", std::to_string(at), "--cell", "32x64",
                           "--chars", "0123456789:", "--c-source", "-", "--dest", "c-"}));
    };
    const Outcome same = centred(points);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, fit.out);
    EXPECT_EQ(centred(points + 1).status, 1);
}

// A hand-drawn cell of an odd height goes to its strip and back unchanged.
TEST_F(CliProcess, StripAndAssembleRoundTripAnyCell) {
    image::TBitmap cell;
    cell.SetPixelFormat(image::TPixelFormat::pf1bit);
    cell.SetSize(7, 13);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 7; ++x) {
            cell.SetPixel(x, y, (x * 3 + y * y) % 5 < 2 ? image::kBlack : image::kWhite);
        }
    }
    cell.SaveToFile((m_work / "c.bmp").string());
    ASSERT_EQ(Run({"strip", "--cell", "7x13", "c.bmp"}).status, 0);
    image::TBitmap strip;
    strip.LoadFromFile((m_work / "c-strip.bmp").string());
    EXPECT_EQ(strip.Width(), 8);
    EXPECT_EQ(strip.Height(), 14);
    ASSERT_EQ(Run({"assemble", "--cell", "7x13", "c-strip.bmp", "-o", "back.bmp"}).status, 0);
    EXPECT_EQ(ReadText(m_work / "back.bmp"), ReadText(m_work / "c.bmp"));
}

// A strip of a 12 × 24 cell has three pages, as one of a 12 × 20 cell has: read as the smaller cell, its
// ink in rows 20-23 cannot be kept, and that is said (and fails with --strict), though the digit is
// written.
TEST_F(CliProcess, AssembleTellsOfInkBelowTheCell) {
    image::TBitmap cell;
    cell.SetPixelFormat(image::TPixelFormat::pf1bit);
    cell.SetSize(12, 24);
    for (const auto& [x, y] : {std::pair{3, 5}, {0, 19}, {4, 20}, {11, 23}, {5, 23}}) {
        cell.SetPixel(x, y, image::kBlack);
    }
    cell.SaveToFile((m_work / "c.bmp").string());
    ASSERT_EQ(Run({"strip", "--cell", "12x24", "c.bmp"}).status, 0);
    for (const bool strict : {false, true}) {
        std::vector<std::string> args = {"assemble", "--cell", "12x20", "c-strip.bmp", "-o", "back.bmp"};
        if (strict) {
            args.push_back("--strict");
        }
        fs::remove(m_work / "back.bmp");
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, strict ? 1 : 0);
        EXPECT_EQ(outcome.err, "digitstrip-cli: c-strip.bmp: 3 pixels fall outside the cell (bottom 3)\n");
        image::TBitmap back;
        ASSERT_EQ(back.LoadFromFile((m_work / "back.bmp").string()), image::PixelData::Complete);
        EXPECT_EQ(back.Height(), 20);
        EXPECT_FALSE(image::IsWhiteBit(back.Pixel(0, 19)));
    }
    // The cell the strip was made for loses nothing.
    const Outcome whole = Run({"assemble", "--cell", "12x24", "c-strip.bmp", "-o", "back.bmp", "--strict"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, "");
}

TEST_F(CliProcess, ACellOfAnotherSizeIsRefused) {
    image::TBitmap cell;
    cell.SetSize(17, 32);
    cell.SaveToFile((m_work / "narrow.bmp").string());
    const Outcome outcome = Run({"strip", "narrow.bmp", "-o", "out.bmp"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "digitstrip-cli: The cell must be 18 × 32 pixels, not 17 × 32: narrow.bmp\n");
    EXPECT_EQ(Names(m_work), std::set<std::string>{"narrow.bmp"});
}

// /dev/stdout is written into, whatever standard output is (a pipe, a file), and stays what it was.
TEST_F(CliProcess, TheCSourceGoesToStandardOutputThroughDevStdout) {
    ASSERT_EQ(Run(Pinned({"export", "--c-source", "digits.c"})).status, 0);
    const std::string source = ReadText(m_work / "digits.c");
    ASSERT_EQ(source.rfind("/* The digits 0-9", 0), 0u);
    struct stat before {};
    ASSERT_EQ(::lstat("/dev/stdout", &before), 0);

    const Outcome toFile = Run(Pinned({"export", "--c-source", "/dev/stdout"}));
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, source);
    const std::string piped = Line(Pinned({"export", "--c-source", "/dev/stdout"})) + " | cat >" +
                              Quoted((m_root / "piped").string());
    EXPECT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(ReadText(m_root / "piped"), source);

    struct stat after {};
    ASSERT_EQ(::lstat("/dev/stdout", &after), 0);
    EXPECT_TRUE(S_ISLNK(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// The options reach what they change: the cell the strips and the raw bytes, the layout the raw bytes
// and the C source.
TEST_F(CliProcess, OptionsReachTheWriters) {
    ASSERT_EQ(Run(Pinned({"export", "--cell", "8x8", "--form", "plain", "--dest", "p-"})).status, 0);
    const Outcome bin =
        Run(Pinned({"export", "--cell", "8x8", "--layout", "row-msb", "--bin", "-", "--dest", "s-"}));
    ASSERT_EQ(bin.status, 0) << bin.err;
    std::string expected;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const std::string plain =
            (m_work / glyphs::PlainFileName("p-", "DejaVu Sans", test_support::Digit(n))).string();
        image::TBitmap cell;
        cell.LoadFromFile(plain);
        ASSERT_EQ(cell.Width(), 8);
        ASSERT_EQ(cell.Height(), 8);
        const std::vector<std::uint8_t> bytes = glyphs::CellBytes(cell, {8, 8}, glyphs::ByteLayout::RowMsb);
        expected.append(bytes.begin(), bytes.end());
        // Each strip is 8 x 8 and comes back as the plain cell.
        const std::string strip = glyphs::StripFileName("s-", "DejaVu Sans", test_support::Digit(n));
        image::TBitmap loaded;
        loaded.LoadFromFile((m_work / strip).string());
        EXPECT_EQ(loaded.Width(), 8);
        EXPECT_EQ(loaded.Height(), 8);
        ASSERT_EQ(Run({"assemble", "--cell", "8x8", strip, "-o", "back.bmp"}).status, 0);
        EXPECT_EQ(base::ReadWholeFile((m_work / "back.bmp").string()), base::ReadWholeFile(plain));
    }
    EXPECT_EQ(bin.out, expected);

    const Outcome source = Run(Pinned({"export", "--layout", "row-msb", "--c-source", "-", "--dest", "s-"}));
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_NE(
        source.out.find(" * Each digit is 18 x 32 pixels in 96 bytes: 32 rows of 3 bytes, row 0 on top.\n"),
        std::string::npos);
    EXPECT_NE(source.out.find("static const uint8_t digitstrip_digit_0[96] = {"), std::string::npos);
}

// The names of the ten digit files: stem + separator + digit + ".bmp".
std::set<std::string> TenFiles(const std::string& stem, const std::string& separator) {
    std::set<std::string> names;
    for (int n = 0; n < 10; ++n) {
        names.insert(stem + separator + std::to_string(n) + ".bmp");
    }
    return names;
}

// The bytes of a BMP file of a white image of that size with one black pixel at its top left.
std::string BmpOf(int width, int height) {
    image::TBitmap b;
    b.SetPixelFormat(image::TPixelFormat::pf1bit);
    b.SetSize(width, height);
    b.SetPixel(0, 0, image::kBlack);
    const std::vector<std::uint8_t> bytes = image::EncodeBmp(b);
    return std::string(bytes.begin(), bytes.end());
}

// What standard output must hold: a short text matching a pattern as a whole, or, for long or binary
// output (which the standard library's recursive pattern matcher would take a character at a time on the
// stack), its first bytes, its size and a text it contains.
struct Output {
    Output(const char* wholePattern) : pattern(wholePattern) {}
    static Output Starting(std::string start, std::size_t size, std::string contains = {}) {
        Output o("");
        o.byStart = true;
        o.start = std::move(start);
        o.size = size;
        o.contains = std::move(contains);
        return o;
    }
    bool Matches(const std::string& out) const {
        if (!byStart) {
            return std::regex_match(out, std::regex(pattern));
        }
        return out.starts_with(start) && (size == 0 || out.size() == size) &&
               out.find(contains) != std::string::npos;
    }

    std::string pattern;
    bool byStart = false;
    std::string start;
    std::size_t size = 0; // 0: any
    std::string contains;
};

struct Rule {
    const char* what;
    std::map<std::string, std::string> before;
    std::vector<std::string> args;
    int status;
    std::string err;
    Output out;
    std::set<std::string> added;
    std::set<std::string> changed = {};
};

void PrintTo(const Rule& rule, std::ostream* out) {
    *out << rule.what;
}

// What a build script relies on, rule by rule: from what is on disk before, the command gives this status,
// standard error and standard output match these patterns (whole), the files named are added and every
// file that was there before is as it was, unless listed as changed.
class EveryRuleABuildScriptReliesOn : public CliProcess, public ::testing::WithParamInterface<Rule> {
public:
    static std::vector<Rule> Rules() {
        const std::string strip = BmpOf(8, 72);
        const std::string cell = BmpOf(18, 32);
        const std::string old = "old content";
        return {
            // Inputs that are not what a verb needs fail, and the output is not replaced.
            {"assemble: an empty file",
             {{"s.bmp", ""}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: The file is empty: s.bmp\n",
             "",
             {}},
            {"assemble: a strip cut to 100 bytes",
             {{"s.bmp", strip.substr(0, 100)}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Stream read error: s.bmp ends before its last pixel\n",
             "",
             {}},
            {"assemble: 8 x 73",
             {{"s.bmp", BmpOf(8, 73)}, {"o.bmp", old}},
             {"assemble", "s.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 8 × 73: s.bmp\n",
             "",
             {}},
            {"assemble: 9 x 72",
             {{"s.bmp", BmpOf(9, 72)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 9 × 72: s.bmp\n",
             "",
             {}},
            {"assemble: 1 x 1",
             {{"s.bmp", BmpOf(1, 1)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 72 pixels, not 1 × 1: s.bmp\n",
             "",
             {}},
            {"assemble: a strip", {{"s.bmp", strip}}, {"assemble", "s.bmp"}, 0, "", "", {"_s.bmp"}},
            {"strip: a cell cut short",
             {{"c.bmp", cell.substr(0, 150)}, {"o.bmp", old}},
             {"strip", "c.bmp", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Stream read error: c.bmp ends before its last pixel\n",
             "",
             {}},
            {"strip: a cell", {{"c.bmp", cell}}, {"strip", "c.bmp"}, 0, "", "", {"c-strip.bmp"}},
            {"export: a face no font has",
             {{"d.c", old}},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "No Such Face 7", "--c-source",
              "d.c"},
             1,
             "digitstrip-cli: No face named \"No Such Face 7\"; the closest is \"[^\"]+\"\n",
             "",
             {}},
            // Names compare without regard to case or blanks; files and headers carry the face's own name.
            {"export: --face dejavusans",
             {},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "dejavusans", "--form", "plain",
              "--dest", "x-"},
             0,
             "",
             "",
             TenFiles("x-DejaVu Sans", "_")},
            {"export: --face \" DejaVu Sans \"",
             {},
             {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", " DejaVu Sans ", "--c-source", "-",
              "--dest", "x-"},
             0,
             "",
             Output::Starting("/* The digits 0-9", 0, " * Face:   DejaVu Sans\n"),
             TenFiles("x-DejaVu Sans", "")},
            // Lost ink is a warning, and --strict makes it a failure; the files are written either way.
            {"export: ink cut off at --size 30",
             {},
             Pinned({"export", "--size", "30", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [0-9]+ pixels fall outside the cell \\((left|top|right|bottom) "
             "[0-9]+"
             "(, (top|right|bottom) [0-9]+)*\\)\n)+",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: --strict",
             {},
             Pinned({"export", "--size", "30", "--strict", "--dest", "s-"}),
             1,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n)+",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: every cell blank at --size 99999",
             {},
             Pinned({"export", "--size", "99999", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: the cell is blank; about [0-9]+ pixels fall outside it "
             "\\([^\n]+\\)\n){10}",
             "",
             TenFiles("s-DejaVu Sans", "")},
            {"export: beyond what can be counted, a bound",
             {},
             Pinned({"export", "--dpi", "9600", "--size", "2147483647", "--chars", "8", "--dest", "s-"}),
             0,
             "digitstrip-cli: digit 8: the cell is blank; more than 18446744073709551615 pixels fall outside "
             "it "
             "\\(right more than 18446744073709551615\\)\n",
             "",
             {"s-DejaVu Sans8.bmp"}},
            {"export: digits the face has no glyph for",
             {},
             {"export", "--font-file", DIGITSTRIP_TEST_FONT, "--size", "12", "--dest", "t-"},
             0,
             "(digitstrip-cli: digit [2-9]: the face has no glyph for it\n){8}",
             "",
             TenFiles("t-Digitstrip Test Sans", "")},
            {"export: a character without a glyph is reported, and --strict fails",
             {},
             Pinned({"export", "--chars", "\xE3\x82\xA2x\xEF\xBF\xBF", "--strict", "--bin", "-", "--dest",
                     "s-"}),
             1,
             "digitstrip-cli: character \"\xE3\x82\xA2\" \\(U\\+30A2\\): the face has no glyph for it\n"
             "digitstrip-cli: character \"\xEF\xBF\xBF\" \\(U\\+FFFF\\): the face has no glyph for it\n",
             Output::Starting(std::string(72, '\0'), 3 * 72),
             {"s-DejaVu Sansu30A2.bmp", "s-DejaVu Sansu0078.bmp", "s-DejaVu SansuFFFF.bmp"}},
            {"export: nothing lost, nothing said",
             {},
             Pinned({"export", "--strict", "--dest", "s-"}),
             0,
             "",
             "",
             TenFiles("s-DejaVu Sans", "")},
            // Usage errors.
            {"export: two outputs name one file",
             {},
             Pinned({"export", "--c-source", "d.c", "--bin", "./d.c"}),
             2,
             "digitstrip-cli: '--c-source' and '--bin' name the same file '\\./d\\.c'\nTry 'digitstrip-cli "
             "export "
             "--help'\\.\n",
             "",
             {}},
            {"export: an output that is a strip",
             {{"DejaVu Sans3.bmp", old}},
             Pinned({"export", "--c-source", "DejaVu Sans3.bmp"}),
             2,
             "digitstrip-cli: '--c-source' and the strip of digit 3 name the same file 'DejaVu "
             "Sans3\\.bmp'\n.*\n",
             "",
             {}},
            {"export: an output that is a strip after a --dest prefix",
             {},
             Pinned({"export", "--dest", "out", "--bin", "outDejaVu Sans0.bmp"}),
             2,
             "digitstrip-cli: '--bin' and the strip of digit 0 name the same file 'outDejaVu "
             "Sans0\\.bmp'\n.*\n",
             "",
             {}},
            {"export: an output that is a plain cell",
             {},
             Pinned({"export", "--form", "plain", "--chars", "7:", "--gfx-font", "./DejaVu Sans_u003A.bmp"}),
             2,
             "digitstrip-cli: '--gfx-font' and the cell of character \":\" \\(U\\+003A\\) name the same file "
             "'DejaVu Sans_u003A\\.bmp'\n.*\n",
             "",
             {}},
            {"export: two outputs to standard output",
             {},
             Pinned({"export", "--c-source", "-", "--bin", "-"}),
             2,
             "digitstrip-cli: '--c-source' and '--bin' both write to standard output\n.*\n",
             "",
             {}},
            {"export: --name not a C identifier",
             {},
             Pinned({"export", "--name", "7up"}),
             2,
             "digitstrip-cli: invalid name '7up': a C identifier is expected, such as clock_digits\n.*\n",
             "",
             {}},
            {"export: --cell 0x5",
             {},
             Pinned({"export", "--cell", "0x5"}),
             2,
             "digitstrip-cli: invalid cell '0x5': WxH is expected, each from 1 to 256, such as 32x64\n"
             "Try 'digitstrip-cli export --help'\\.\n",
             "",
             {}},
            {"export: --cell 257x1",
             {},
             Pinned({"export", "--cell=257x1"}),
             2,
             "digitstrip-cli: invalid cell '257x1'.*\n.*\n",
             "",
             {}},
            {"export: --cell 18X32",
             {},
             Pinned({"export", "--cell", "18X32"}),
             2,
             "digitstrip-cli: invalid cell '18X32'.*\n.*\n",
             "",
             {}},
            {"export: --cell 18x",
             {},
             Pinned({"export", "--cell", "18x"}),
             2,
             "digitstrip-cli: invalid cell '18x'.*\n.*\n",
             "",
             {}},
            {"strip: --cell -1x8",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "--cell", "-1x8"},
             2,
             "digitstrip-cli: invalid cell '-1x8'.*\nTry 'digitstrip-cli strip --help'\\.\n",
             "",
             {}},
            {"export: --chars empty",
             {},
             Pinned({"export", "--chars", ""}),
             2,
             "digitstrip-cli: invalid characters: '--chars' names none\n.*\n",
             "",
             {}},
            {"export: --chars holds a tab",
             {},
             Pinned({"export", "--chars", "0\t1"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+0009\n.*\n",
             "",
             {}},
            {"export: --chars holds DEL",
             {},
             Pinned({"export", "--chars", "0\x7F"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+007F\n.*\n",
             "",
             {}},
            {"export: --chars holds a C1 control",
             {},
             Pinned({"export", "--chars", "\xC2\x85"}),
             2,
             "digitstrip-cli: invalid characters: '--chars' holds the control character U\\+0085\n.*\n",
             "",
             {}},
            {"export: --chars not UTF-8",
             {},
             Pinned({"export", "--chars", "0\xC0\xAF"}),
             2,
             "digitstrip-cli: invalid characters: the text of '--chars' is not valid UTF-8\n.*\n",
             "",
             {}},
            {"export: --layout unknown",
             {},
             Pinned({"export", "--layout", "column-lsb"}),
             2,
             "digitstrip-cli: invalid layout 'column-lsb': 'page-lsb', 'page-msb', 'row-msb' or 'row-lsb' is "
             "expected\n.*\n",
             "",
             {}},
            {"export: --fit with --size",
             {},
             Pinned({"export", "--size", "12", "--fit"}),
             2,
             "digitstrip-cli: '--fit' and '--size' cannot be given together: '--fit' chooses the size\n.*\n",
             "",
             {}},
            {"export: --center with --offset",
             {},
             Pinned({"export", "--offset", "1,1", "--center"}),
             2,
             "digitstrip-cli: '--center' and '--offset' cannot be given together\n.*\n",
             "",
             {}},
            {"export: a GFX font of a character beyond U+00FF",
             {{"f.h", old}},
             Pinned({"export", "--chars", "0\u20AC", "--gfx-font", "f.h", "--dest", "s-"}),
             1,
             "digitstrip-cli: An Adafruit GFX font holds characters up to U\\+00FF only, not \"\u20AC\" "
             "\\(U\\+20AC\\)\n",
             "",
             {}},
            {"export: a u8g2 font of a character beyond U+FFFD",
             {{"f.c", old}},
             Pinned({"export", "--chars", "0\U0001F600", "--u8g2-font", "f.c", "--dest", "s-"}),
             1,
             "digitstrip-cli: A u8g2 font holds characters up to U\\+FFFD only, not \"\U0001F600\" "
             "\\(U\\+1F600\\)\n",
             "",
             {}},
            {"export: --fit with --offset",
             {},
             Pinned({"export", "--fit", "--offset=0,0"}),
             2,
             "digitstrip-cli: '--fit' and '--offset' cannot be given together\n.*\n",
             "",
             {}},
            // Any cell and any characters.
            {"export: --cell 1x1",
             {},
             Pinned({"export", "--cell", "1x1", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 10),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 8x8 row-msb",
             {},
             Pinned({"export", "--cell", "8x8", "--layout", "row-msb", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 80),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 9x9 row-lsb",
             {},
             Pinned({"export", "--cell", "9x9", "--layout", "row-lsb", "--bin", "-", "--dest", "s-"}),
             0,
             "(digitstrip-cli: digit [0-9]: [^\n]+\n){10}",
             Output::Starting("", 180),
             TenFiles("s-DejaVu Sans", "")},
            {"export: --cell 256x256",
             {},
             Pinned({"export", "--cell", "256x256", "--chars", "8", "--bin", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("", 256 * 32),
             {"s-DejaVu Sans8.bmp"}},
            {"export: characters other than digits",
             {},
             Pinned({"export", "--chars", ":-\xC3\xA9", "--form", "plain", "--dest", "p-"}),
             0,
             "",
             "",
             {"p-DejaVu Sans_u003A.bmp", "p-DejaVu Sans_u002D.bmp", "p-DejaVu Sans_u00E9.bmp"}},
            {"export: a character the face lacks is named",
             {},
             {"export", "--font-file", DIGITSTRIP_TEST_FONT, "--chars", "1:", "--dest", "t-"},
             0,
             "digitstrip-cli: character \":\" \\(U\\+003A\\): the face has no glyph for it\n",
             "",
             {"t-Digitstrip Test Sans1.bmp", "t-Digitstrip Test Sansu003A.bmp"}},
            {"export: --center --c-source",
             {},
             Pinned({"export", "--center", "--c-source", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0,
                              " * Offset: centred, each digit's own beside its drawing\n"),
             TenFiles("s-DejaVu Sans", "")},
            {"assemble: --cell 5x11",
             {{"s.bmp", BmpOf(8, 10)}},
             {"assemble", "--cell", "5x11", "s.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 62 + 4 * 11),
             {}},
            {"assemble: --cell 5x11 refuses 8 x 72",
             {{"s.bmp", strip}},
             {"assemble", "--cell", "5x11", "s.bmp"},
             1,
             "digitstrip-cli: The strip must be 8 × 10 pixels, not 8 × 72: s.bmp\n",
             "",
             {}},
            {"strip: --cell 5x11",
             {{"c.bmp", BmpOf(5, 11)}},
             {"strip", "c.bmp", "--cell=5x11", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 62 + 4 * 10),
             {}},
            {"strip: --cell 5x11 refuses 18 x 32",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "--cell=5x11"},
             1,
             "digitstrip-cli: The cell must be 5 × 11 pixels, not 18 × 32: c.bmp\n",
             "",
             {}},
            // Conventions.
            {"--version", {}, {"--version"}, 0, "", "digitstrip-cli [0-9]+\\.[0-9]+\\.[0-9]+\n", {}},
            {"-V", {}, {"-V"}, 0, "", "digitstrip-cli [0-9]+\\.[0-9]+\\.[0-9]+\n", {}},
            {"a failure names the system's reason",
             {},
             {"export", "--font-file", "none.ttf"},
             1,
             "digitstrip-cli: Cannot open file none\\.ttf: No such file or directory\n",
             "",
             {}},
            {"--c-source -",
             {},
             Pinned({"export", "--c-source", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0, "\nconst uint8_t *const digitstrip_digits[10] = {\n"),
             TenFiles("s-DejaVu Sans", "")},
            {"--bin -",
             {},
             Pinned({"export", "--bin", "-", "--dest", "s-"}),
             0,
             "",
             Output::Starting("", 720),
             TenFiles("s-DejaVu Sans", "")},
            {"--form none --bin -: the bytes and nothing else",
             {},
             Pinned({"export", "--form", "none", "--bin", "-"}),
             0,
             "",
             Output::Starting("", 720),
             {}},
            {"--form none: only the files asked for",
             {},
             Pinned({"export", "--form", "none", "--c-source", "d.c", "--c-header", "d.h", "--gfx-font",
                     "f.h", "--u8g2-font", "u.h"}),
             0,
             "",
             "",
             {"d.c", "d.h", "f.h", "u.h"}},
            {"--form plain --c-source",
             {},
             Pinned({"export", "--form", "plain", "--c-source", "-", "--dest", "p-"}),
             0,
             "",
             Output::Starting("/* The digits 0-9", 0),
             TenFiles("p-DejaVu Sans", "_")},
            // Every failure names its file, and the system's reason where there is one.
            {"assemble: a PNG",
             {{"s.png", "\x89PNG\r\n\x1A\n" + std::string(60, '\0')}},
             {"assemble", "s.png"},
             1,
             "digitstrip-cli: Bitmap image is not valid: s\\.png\n",
             "",
             {}},
            {"assemble: a strip cut inside its header",
             {{"s.bmp", strip.substr(0, 20)}},
             {"assemble", "s.bmp"},
             1,
             "digitstrip-cli: Stream read error: s\\.bmp: the file ends after 6 of the 40 bytes of its "
             "information header\n",
             "",
             {}},
            {"assemble: /dev/null",
             {},
             {"assemble", "/dev/null", "-o", "o.bmp"},
             1,
             "digitstrip-cli: Cannot open file /dev/null: not a regular file\n",
             "",
             {}},
            {"export: a full device",
             {},
             Pinned({"export", "--form", "none", "--c-source", "/dev/full"}),
             1,
             "digitstrip-cli: Stream write error: /dev/full: No space left on device\n",
             "",
             {}},
            {"assemble -o -",
             {{"s.bmp", strip}},
             {"assemble", "s.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 190),
             {}},
            {"strip -o -",
             {{"c.bmp", cell}},
             {"strip", "c.bmp", "-o", "-"},
             0,
             "",
             Output::Starting("BM", 350),
             {}},
            {"--font-file alone draws the file's first face",
             {},
             {"export", "--font-file", DIGITSTRIP_SERIF_FONT, "--form", "plain"},
             0,
             "",
             "",
             TenFiles("DejaVu Serif", "_")},
            {"faces --font-file lists the file's faces with the rest",
             {},
             {"faces", "--font-file", DIGITSTRIP_TEST_FONT},
             0,
             "",
             Output::Starting("", 0, "Digitstrip Test Sans\n"),
             {}},
            {"faces keeps a family name that holds a line feed on one line",
             {},
             {"faces", "--font-file", DIGITSTRIP_ODD_NAME_FONT},
             0,
             "",
             Output::Starting("", 0, "\nDigitstripU+000AOddU+202E Name\n"),
             {}},
        };
    }
};

TEST_P(EveryRuleABuildScriptReliesOn, Holds) {
    const Rule& rule = GetParam();
    for (const auto& [name, content] : rule.before) {
        std::ofstream(m_work / name, std::ios::binary) << content;
    }
    const Outcome outcome = Run(rule.args);
    EXPECT_EQ(outcome.status, rule.status);
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex(rule.err))) << outcome.err;
    EXPECT_TRUE(rule.out.Matches(outcome.out)) << outcome.out.substr(0, 200);
    std::set<std::string> expected = rule.added;
    for (const auto& [name, content] : rule.before) {
        expected.insert(name);
        if (!rule.changed.contains(name)) {
            EXPECT_EQ(ReadText(m_work / name), content) << name;
        }
    }
    EXPECT_EQ(Names(m_work), expected);
}

INSTANTIATE_TEST_SUITE_P(CliProcess, EveryRuleABuildScriptReliesOn,
                         ::testing::ValuesIn(EveryRuleABuildScriptReliesOn::Rules()),
                         test_support::NameByWhat());

// Two generated sources of other names link into one program, and the source can go through a pipe.
TEST_F(CliProcess, NamedSourcesLinkTogetherAndPipeIntoTheCompiler) {
    ASSERT_EQ(
        Run(Pinned({"export", "--name", "small", "--size", "12", "--c-source", "small.c", "--dest", "s-"}))
            .status,
        0);
    ASSERT_EQ(
        Run(Pinned({"export", "--name", "large", "--size", "20", "--c-source", "large.c", "--dest", "l-"}))
            .status,
        0);
    std::ofstream(m_work / "main.c")
        << "#include <stdint.h>\n"
           "extern const uint8_t *const small_digits[10];\n"
           "extern const uint8_t *const large_digits[10];\n"
           "int main(void) { return small_digits[8][20] == large_digits[8][20]; }\n";
    const std::string build =
        "cd " + Quoted(m_work.string()) + " && " + DIGITSTRIP_CC +
        " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -o both main.c small.c large.c";
    EXPECT_EQ(std::system(build.c_str()), 0);

    // Both ends of the pipe must succeed; the tool's status is kept aside, as sh has no pipefail.
    const std::string piped =
        "{ " + Line(Pinned({"export", "--c-source", "-", "--dest", "p-"})) + "; echo $? >" +
        Quoted((m_root / "status").string()) + "; } | " + DIGITSTRIP_CC +
        " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -x c -c -o /dev/null -";
    EXPECT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(ReadText(m_root / "status"), "0\n");
}

// A run whose face comes from its font file draws it without starting fontconfig (whose configuration
// files are most of a small run's time), and makes the same font as a run that asks fontconfig for the
// same face by name. A style the file has no face of is made up from its face.
// A large set is drawn a cell at a time (by two renderers at once where the face comes from a font file):
// its bytes and its warnings are those of its halves drawn as small sets one after the other, and a
// glyph that a format refuses in the middle of it fails the run as in a small one.
TEST_F(CliProcess, ALargeSetIsDrawnAsItsPartsAre) {
    const auto bytes = [this](const std::string& range, const std::string& name) {
        const Outcome outcome = Run(Pinned({"export", "--range", range, "--cell", "8x12", "--offset", "-1,-3",
                                            "--form", "none", "--bin", name}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return std::pair{ReadText(m_work / name), outcome.err};
    };
    // Over 2,000 characters, a few hundred of them without a glyph, many losing ink in the small cells.
    const auto [whole, wholeWarnings] = bytes("0x20-0x7E,0xA0-0x977", "whole.bin");
    const auto [first, firstWarnings] = bytes("0x20-0x7E,0xA0-0x4FF", "first.bin");
    const auto [second, secondWarnings] = bytes("0x500-0x977", "second.bin");
    EXPECT_GT(whole.size(), 2048u * 16) << "many runs of cells";
    EXPECT_TRUE(whole == first + second);
    EXPECT_TRUE(wholeWarnings == firstWarnings + secondWarnings);
    EXPECT_NE(wholeWarnings.find("U+0905"), std::string::npos) << "a character without a glyph is told";

    const Outcome refused = Run(Pinned({"export", "--range", "0x20-0x7E,0xA0-0x977", "--cell", "120x250",
                                        "--size", "120", "--form", "none", "--u8g2-font", "u.c"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("rows tall, at most 127 can be drawn"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(m_work / "u.c"));
}

TEST_F(CliProcess, AFaceFromItsFontFileLeavesFontconfigUnstarted) {
    m_environment = "FC_DEBUG=1024 "; // fontconfig then names each configuration file it loads
    constexpr const char* kLoading = "Loading config file";
    const Outcome fromFile = Run({"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--gfx-font", "-",
                                  "--form", "none", "--chars", "0123456789:"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out.find(kLoading), std::string::npos);
    EXPECT_NE(fromFile.out.find("GFXfont"), std::string::npos);

    const Outcome byName = Run(
        {"export", "--face", "dejavu sans", "--gfx-font", "-", "--form", "none", "--chars", "0123456789:"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    const std::size_t font = byName.out.find("/* The characters");
    ASSERT_NE(font, std::string::npos) << byName.out;
    EXPECT_EQ(byName.out.substr(font), fromFile.out);

    // A style the file has no face of is made up from its face, never taken from the system's.
    const Outcome italic = Run(
        {"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--italic", "--gfx-font", "-", "--form", "none"});
    ASSERT_EQ(italic.status, 0) << italic.err;
    EXPECT_EQ(italic.out.find(kLoading), std::string::npos);
    EXPECT_NE(italic.out.find(" * Style:  italic (drawn from the regular face)\n"), std::string::npos);
    // A face named that the file does not hold is the system's, as before.
    const Outcome other = Run({"export", "--font-file", DIGITSTRIP_PINNED_FONT, "--face", "DejaVu Sans Mono",
                               "--gfx-font", "-", "--form", "none"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.out.find(kLoading), std::string::npos);
}

// A bitmap face is drawn from its own strike, pixel for pixel, at the size that asks for its height
// exactly; any other size fails and writes nothing. Its family here has a 13- and a 20-pixel strike.
TEST_F(CliProcess, BitmapFacesDrawTheirStrikesAtTheirSizesOnly) {
    const std::vector<std::string> one = {".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"};
    const std::string small = (m_root / "strike13.bdf").string();
    const std::string large = (m_root / "strike20.bdf").string();
    std::ofstream(small) << test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    std::ofstream(large) << test_support::BdfFont("Digitstrip Strike", 20, 16, 4, {{U'1', one, 1, 0, 6}});
    // A strike of another width and weight name, as X fonts of one family have (6x13 is SemiCondensed
    // Medium, 9x15 Normal Regular): a strike of the family all the same.
    const std::string narrow = (m_root / "strike16.bdf").string();
    std::string narrowText = test_support::BdfFont("Digitstrip Strike", 16, 13, 3, {{U'1', one, 1, 0, 6}});
    narrowText.replace(narrowText.find("STARTPROPERTIES 6"), 17,
                       "STARTPROPERTIES 8\nWEIGHT_NAME \"Medium\"\nSETWIDTH_NAME \"SemiCondensed\"");
    std::ofstream(narrow) << narrowText;
    const auto strike = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", small, "--font-file", large, "--font-file", narrow, "--face",
                                 "Digitstrip Strike", "--chars", "1", "--form", "plain"});
        return args;
    };
    // The picture of the plain cell a run wrote.
    const auto picture = [&](const std::string& dest) {
        image::TBitmap cell;
        cell.LoadFromFile((m_work / glyphs::PlainFileName(dest, "Digitstrip Strike", U'1')).string());
        std::vector<std::string> rows;
        for (int y = 0; y < cell.Height(); ++y) {
            std::string row;
            for (int x = 0; x < cell.Width(); ++x) {
                row += image::IsWhiteBit(cell.Pixel(x, y)) ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    };
    const auto placed = [&](int left, int top) {
        std::vector<std::string> rows(32, std::string(18, '.'));
        for (std::size_t y = 0; y < one.size(); ++y) {
            for (std::size_t x = 0; x < one[y].size(); ++x) {
                rows[top + y][left + x] = one[y][x];
            }
        }
        return rows;
    };
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> cell;
    };
    // Size 10 at 96 dpi and 13 at 72 dpi ask for 13 pixels: the baseline 11 rows down, the stem's foot on
    // it. Centred: across by the advance of 6, down by the ink's 9 rows.
    for (const Case& c : {Case{{"export", "--size", "10", "--dest", "a-"}, placed(1, 2)},
                          Case{{"export", "--size", "13", "--dpi", "72", "--dest", "b-"}, placed(1, 2)},
                          Case{{"export", "--size", "15", "--dest", "c-"}, placed(1, 7)},
                          Case{{"export", "--size", "10", "--center", "--dest", "d-"}, placed(7, 11)}}) {
        const Outcome outcome = Run(strike(c.args));
        EXPECT_EQ(outcome.status, 0) << c.args.back();
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(picture(c.args.back()), c.cell) << c.args.back();
    }

    // --fit takes the largest strike that keeps the ink, in pixels (20 px is no whole point size at 96
    // dpi); where none does, the smallest, and the lost ink is told.
    const Outcome fit = Run(strike({"export", "--fit", "--c-source", "-", "--dest", "f-"}));
    EXPECT_EQ(fit.status, 0);
    EXPECT_EQ(fit.err, "");
    EXPECT_NE(fit.out.find(" 20 points at 72 dpi"), std::string::npos) << fit.out;
    EXPECT_EQ(picture("f-"), placed(7, 11));
    const Outcome tight =
        Run(strike({"export", "--fit", "--cell", "4x8", "--c-source", "-", "--dest", "g-"}));
    EXPECT_EQ(tight.status, 0);
    EXPECT_NE(tight.err.find("outside the cell"), std::string::npos) << tight.err;
    EXPECT_NE(tight.out.find(" 13 points at 72 dpi"), std::string::npos) << tight.out;

    // Any other size is refused, naming the strike nearest the size asked (the smaller of two as near)
    // in pixels: 11 points at 96 dpi is 15 px, 16 points 21 px, 0 the default's 11 px; 18 px lies
    // between 16 and 20.
    for (const auto& [size, dpi, nearest] : {std::tuple{"11", "96", "16"}, std::tuple{"16", "96", "20"},
                                             std::tuple{"0", "96", "13"}, std::tuple{"18", "72", "16"}}) {
        const Outcome outcome = Run(strike({"export", "--size", size, "--dpi", dpi, "--dest", "e-"}));
        EXPECT_EQ(outcome.status, 1) << size;
        EXPECT_EQ(outcome.err,
                  std::string("digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13, 16 and "
                              "20 px only: ask for one in pixels with --dpi 72 --size ") +
                      nearest + "\n");
    }
    EXPECT_EQ(Run({"export", "--font-file", small, "--face", "Digitstrip Strike", "--size", "11"}).err,
              "digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13 px only: ask for one in pixels with "
              "--dpi 72 --size 13\n");
    // Every strike asked for in pixels is drawn.
    EXPECT_EQ(Run(strike({"export", "--size", "16", "--dpi", "72", "--dest", "h-"})).status, 0);
    EXPECT_FALSE(std::any_of(fs::directory_iterator(m_work), fs::directory_iterator(), [](const auto& entry) {
        return entry.path().filename().string().starts_with("e-");
    }));

    // faces --sizes: a bitmap face's strikes after a tab; an outline face by its name alone. The system's
    // fonts are left out, as in a minimal system, where the given DejaVu Sans comes first.
    std::ofstream(m_root / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                                (m_root / "cache").string() + "</cachedir></fontconfig>\n";
    m_environment = "FONTCONFIG_FILE=" + Quoted((m_root / "fonts.conf").string()) + " ";
    const Outcome faces = Run({"faces", "--sizes", "--font-file", small, "--font-file", large, "--font-file",
                               DIGITSTRIP_PINNED_FONT});
    EXPECT_EQ(faces.status, 0);
    EXPECT_NE(faces.out.find("\nDigitstrip Strike\t13 and 20 px\n"), std::string::npos) << faces.out;
    // The list starts with the first family: in a system of no other fonts, DejaVu Sans.
    EXPECT_NE(("\n" + faces.out).find("\nDejaVu Sans\n"), std::string::npos) << faces.out;
    const Outcome all =
        Run({"faces", "--sizes", "--font-file", small, "--font-file", large, "--font-file", narrow});
    EXPECT_NE(all.out.find("Digitstrip Strike\t13, 16 and 20 px\n"), std::string::npos) << all.out;
    EXPECT_EQ(Run({"faces", "--font-file", small}).out.find('\t'), std::string::npos);
}

// A bitmap face is never replaced by another: a style its files have no strikes of is made up from the
// strikes they have and said so in every text file, and the strike sizes hold for every style. A
// styled strike the files hold is drawn as it is.
TEST_F(CliProcess, BitmapStylesComeFromTheStrikesAlone) {
    const std::vector<std::string> one = {".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"};
    const std::string regular = (m_root / "strike13.bdf").string();
    std::ofstream(regular) << test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", regular, "--face", "Digitstrip Strike", "--chars", "1",
                                 "--form", "none", "--c-source", "-", "--gfx-font", "g.h"});
        return Run(args);
    };
    const Outcome bold = run({"export", "--size", "10", "--bold", "--strict"});
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_NE(bold.out.find(" * Style:  bold (drawn from the regular strike)\n"), std::string::npos)
        << bold.out;
    EXPECT_NE(ReadText(m_work / "g.h").find(" * Style:  bold (drawn from the regular strike)\n"),
              std::string::npos);
    EXPECT_EQ(bold.out.find("Bitstream"), std::string::npos); // no other face's notice
    // The strike's pixels overstruck one to the right: the top of the "1" from row 2 of the cell.
    const Outcome shown = Run({"preview", "--ascii", "--font-file", regular, "--face", "Digitstrip Strike",
                               "--chars", "1", "--size", "10", "--bold"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, 4 * 19), std::string(18, '.') + "\n" + std::string(18, '.') +
                                               "\n..##..............\n.###..............\n")
        << shown.out;
    for (const char* style : {"--bold", "--italic"}) {
        const Outcome large = run({"export", "--size", "40", style, "--strict"});
        EXPECT_EQ(large.status, 1) << style;
        EXPECT_EQ(large.err,
                  "digitstrip-cli: \"Digitstrip Strike\" has bitmap sizes 13 px only: ask for one in "
                  "pixels with --dpi 72 --size 13\n")
            << style;
    }
    std::string boldText = test_support::BdfFont("Digitstrip Strike", 13, 11, 2, {{U'1', one, 1, 0, 6}});
    boldText.replace(boldText.find("STARTPROPERTIES 6"), 17, "STARTPROPERTIES 7\nWEIGHT_NAME \"Bold\"");
    const std::string boldFile = (m_root / "strike13B.bdf").string();
    std::ofstream(boldFile) << boldText;
    const Outcome own = run({"export", "--size", "10", "--bold", "--font-file", boldFile});
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_NE(own.out.find(" * Style:  bold\n"), std::string::npos) << own.out;
}

// With --font-file, a family the files hold is drawn from them alone: an oblique face alone is not
// drawn upright (nor is the system's upright face drawn in its place), but drawn as it is when asked
// for, as the system draws it; a cut-off font file fails, naming it and the table that ends too soon.
TEST_F(CliProcess, AFamilyTheFilesHoldIsDrawnFromThemAlone) {
    const std::string oblique = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
    if (!fs::exists(oblique)) {
        GTEST_SKIP() << "DejaVu Sans Oblique (fonts-dejavu-core) is not installed";
    }
    const Outcome upright = Run({"export", "--font-file", oblique, "--form", "none", "--bin", "-"});
    EXPECT_EQ(upright.status, 1);
    EXPECT_EQ(upright.err, "digitstrip-cli: The font files hold \"DejaVu Sans\" only in italic: ask for it "
                           "with --italic (a style is not taken away)\n");
    EXPECT_EQ(upright.out, "");
    const Outcome italic =
        Run({"export", "--font-file", oblique, "--italic", "--form", "none", "--gfx-font", "-"});
    ASSERT_EQ(italic.status, 0) << italic.err;
    EXPECT_NE(italic.out.find(" * Style:  italic\n"), std::string::npos);
    const Outcome system =
        Run({"export", "--face", "DejaVu Sans", "--italic", "--form", "none", "--gfx-font", "-"});
    EXPECT_EQ(system.out, italic.out);

    const std::vector<std::uint8_t> whole = base::ReadWholeFile(DIGITSTRIP_PINNED_FONT);
    ASSERT_GT(whole.size(), 700000U);
    const std::string cut = (m_root / "cut.ttf").string();
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 700000);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "--font-file", cut, "--bin", "-", "--form", "none"},
          std::vector<std::string>{"export", "--font-file", cut, "--face", "DejaVu Serif", "--bin", "-"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "digitstrip-cli: Not a whole font file: " + cut +
                                   " (table 'post' ends past the file's end)\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// A collection's faces are all read: its bold face draws --bold without fontconfig starting.
TEST_F(CliProcess, ACollectionsStyledFacesComeFromIt) {
    const std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!fs::exists(boldPath)) {
        GTEST_SKIP() << "DejaVu Sans Bold (fonts-dejavu-core) is not installed";
    }
    // A TrueType collection of DejaVu Sans and DejaVu Sans Bold: its header, then each font with the
    // offsets of its tables moved by where the font now starts.
    std::vector<std::uint8_t> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto put32 = [&ttc](std::size_t at, std::uint32_t value) {
        for (int n = 0; n < 4; ++n) {
            ttc[at + n] = static_cast<std::uint8_t>(value >> (24 - 8 * n));
        }
    };
    for (const std::string& path : {std::string(DIGITSTRIP_PINNED_FONT), boldPath}) {
        const std::size_t start = ttc.size();
        put32(12 + 4 * (path == boldPath ? 1 : 0), static_cast<std::uint32_t>(start));
        const std::vector<std::uint8_t> font = base::ReadWholeFile(path);
        ttc.insert(ttc.end(), font.begin(), font.end());
        const std::size_t tables = (std::size_t{font[4]} << 8) | font[5];
        for (std::size_t n = 0; n < tables; ++n) {
            const std::size_t at = start + 12 + 16 * n + 8;
            const std::uint32_t offset = (std::uint32_t{ttc[at]} << 24) | (std::uint32_t{ttc[at + 1]} << 16) |
                                         (std::uint32_t{ttc[at + 2]} << 8) | ttc[at + 3];
            put32(at, offset + static_cast<std::uint32_t>(start));
        }
        while (ttc.size() % 4 != 0) {
            ttc.push_back(0);
        }
    }
    const std::string collection = (m_root / "sans.ttc").string();
    std::ofstream(collection, std::ios::binary)
        .write(reinterpret_cast<const char*>(ttc.data()), static_cast<std::streamsize>(ttc.size()));
    m_environment = "FC_DEBUG=1024 ";
    const Outcome bold =
        Run({"export", "--font-file", collection, "--bold", "--form", "none", "--c-source", "-"});
    ASSERT_EQ(bold.status, 0) << bold.err;
    EXPECT_EQ(bold.out.find("Loading config file"), std::string::npos);
    EXPECT_NE(bold.out.find(" * Style:  bold\n"), std::string::npos) << bold.out.substr(0, 400);
}

// preview shows the cells export draws, as many side by side as COLUMNS allows, and reports lost ink as
// export does.
TEST_F(CliProcess, PreviewShowsTheCellsExportDraws) {
    ASSERT_EQ(Run(Pinned({"export", "--form", "plain", "--dest", "p-"})).status, 0);
    std::vector<image::TBitmap> cells(10);
    for (int n = 0; n < 10; ++n) {
        cells[static_cast<std::size_t>(n)].LoadFromFile(
            (m_work / glyphs::PlainFileName("p-", "DejaVu Sans", test_support::Digit(n))).string());
    }
    // 40 columns hold two cells of 18 and the space between them.
    std::string expected;
    for (std::size_t band = 0; band < 5; ++band) {
        expected += band > 0 ? "\n" : "";
        for (int y = 0; y < 32; ++y) {
            for (std::size_t n = 2 * band; n < 2 * band + 2; ++n) {
                expected += n > 2 * band ? " " : "";
                for (int x = 0; x < 18; ++x) {
                    expected += image::IsWhiteBit(cells[n].Pixel(x, y)) ? '.' : '#';
                }
            }
            expected += '\n';
        }
    }
    const std::string out = (m_root / "out").string();
    ASSERT_EQ(
        std::system(
            ("export COLUMNS=40 && " + Line(Pinned({"preview", "--ascii"})) + " >" + Quoted(out)).c_str()),
        0);
    EXPECT_EQ(ReadText(out), expected);
    EXPECT_EQ(ReadText(m_root / "err"), "");

    const Outcome lost = Run(Pinned({"preview", "--size", "30", "--strict"}));
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("digitstrip-cli: digit 8: "), std::string::npos) << lost.err;
    EXPECT_NE(lost.out.find("\u2588"), std::string::npos);
    EXPECT_EQ(Names(m_work).size(), 10U); // the plain cells only: preview writes no file
}

// preview --text sets the text as the fonts of export with the same options do: with --advance glyph,
// each cell from its pen (the offset), the pen moving on by the advance the C header's table gives. A
// character of the text the set lacks (":" here) is drawn with it.
TEST_F(CliProcess, PreviewSetsTextAsTheFontsDo) {
    ASSERT_EQ(Run(Pinned({"export", "--chars", "0123456789:", "--advance", "glyph", "--form", "plain",
                          "--dest", "p-", "--name", "set", "--c-source", "set.c", "--c-header", "set.h"}))
                  .status,
              0);
    const std::string source = ReadText(m_work / "set.c");
    const std::string table = "set_advances[11] = {\n";
    ASSERT_NE(source.find(table), std::string::npos) << source;
    std::istringstream list(source.substr(source.find(table) + table.size()));
    std::vector<int> advances(11);
    for (int& advance : advances) {
        char comma = 0;
        list >> advance >> comma;
    }
    const std::string text = "1:1";
    std::vector<image::TBitmap> cells;
    std::vector<int> lefts;
    int pen = 0;
    int end = 0;
    for (const char c : text) {
        image::TBitmap& cell = cells.emplace_back();
        cell.LoadFromFile(
            (m_work / glyphs::PlainFileName("p-", "DejaVu Sans", static_cast<char32_t>(c))).string());
        lefts.push_back(pen);
        for (int x = 0; x < 18; ++x) {
            for (int y = 0; y < 32; ++y) {
                end = image::IsWhiteBit(cell.Pixel(x, y)) ? end : std::max(end, pen + x + 1);
            }
        }
        pen += advances[c == ':' ? 10 : static_cast<std::size_t>(c - '0')];
    }
    end = std::max(end, pen);
    std::string expected;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < end; ++x) {
            bool ink = false;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const int cx = x - lefts[k];
                ink = ink || (cx >= 0 && cx < 18 && !image::IsWhiteBit(cells[k].Pixel(cx, y)));
            }
            expected += ink ? '#' : '.';
        }
        expected += '\n';
    }
    m_environment = "COLUMNS=200 ";
    const Outcome shown = Run(Pinned({"preview", "--advance", "glyph", "--text", text, "--ascii"}));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, expected);
    EXPECT_LT(advances[10], advances[1]); // ":" is narrower than "1": the text is set proportionally
}

// faces --notice prints a face's copyright and licence as the generated files carry them, each line
// made printable, or says the face states none; a face no font has fails as export's --face does.
TEST_F(CliProcess, FacesNoticeTellsAFacesCopyrightAndLicence) {
    const Outcome dejavu = Run({"faces", "--font-file", DIGITSTRIP_PINNED_FONT, "--notice", "dejavusans"});
    EXPECT_EQ(dejavu.status, 0) << dejavu.err;
    EXPECT_EQ(dejavu.out.rfind("Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n", 0), 0u);
    EXPECT_NE(dejavu.out.find("\nhttp://dejavu.sourceforge.net/wiki/index.php/License\n"), std::string::npos);

    const Outcome odd =
        Run({"faces", "--font-file", DIGITSTRIP_NOTICE_FONT, "--notice", "Digitstrip Notice Sans"});
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_EQ(odd.out.substr(0, odd.out.find('\n')),
              "\u00A9 2026 DigitstripU+0007 Tests U+202EevilU+202C */ end");

    const Outcome none =
        Run({"faces", "--font-file", DIGITSTRIP_TEST_FONT, "--notice", "Digitstrip Test Sans"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "The font states no copyright or licence.\n");

    const Outcome missing = Run({"faces", "--notice", "No Such Face At All"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("digitstrip-cli: No face named \"No Such Face At All\"", 0), 0u)
        << missing.err;
    EXPECT_EQ(missing.out, "");
}

// A full device on standard output is a failure, not a silent success.
// What cannot be made beside its target (a device, standard output) is written before any file is
// replaced: when it fails, every file stays as it was and no temporary file is left. A reader that
// closes the pipe early is a write error too, not a silent death by SIGPIPE.
TEST_F(CliProcess, AFailingDeviceOrStandardOutputReplacesNothing) {
    std::ofstream(m_work / "a.c") << "old source";
    // 80 KiB of raw bytes: more than a pipe holds, so the closed pipe is met for certain.
    const std::vector<std::string> large = {"--cell",     "256x256", "--form", "none",
                                            "--c-source", "a.c",     "--bin"};
    const auto line = [&](const char* bin, const char* after) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), large.begin(), large.end());
        args.push_back(bin);
        return Line(Pinned(args)) + after;
    };
    struct Case {
        const char* what;
        std::string line;
        const char* err;
    };
    const Case cases[] = {
        {"--bin /dev/full", line("/dev/full", " >/dev/null"),
         "digitstrip-cli: Stream write error: /dev/full: No space left on device\n"},
        {"--bin - >/dev/full", line("-", " >/dev/full"),
         "digitstrip-cli: Stream write error: standard output: No space left on device\n"},
        {"--bin - | head -c1", line("-", " | head -c1 >/dev/null"),
         "digitstrip-cli: Stream write error: standard output: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The writer's own status, whatever the shell makes of a pipeline's.
        const std::string status = (m_root / "status").string();
        const int raw =
            std::system(("bash -c " + Quoted(c.line + "; echo ${PIPESTATUS[0]} >" + Quoted(status))).c_str());
        EXPECT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(ReadText(status), "1\n");
        EXPECT_EQ(ReadText(m_root / "err"), c.err);
        EXPECT_EQ(ReadText(m_work / "a.c"), "old source");
        EXPECT_EQ(Names(m_work), std::set<std::string>{"a.c"}) << "no temporary file is left";
    }
}

// Interrupted (SIGINT, SIGTERM, SIGHUP) while its files are being made, a run removes every temporary
// file it made, leaves the old files as they were, and ends by the signal, as the shell expects.
TEST_F(CliProcess, AnInterruptedRunLeavesNoTemporaryFile) {
    fs::create_directory(m_work / "out");
    std::ofstream(m_work / "a.c") << "old source";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a shell starts a program in the foreground: no signal ignored.
            for (const int each : {SIGINT, SIGTERM, SIGHUP}) {
                std::signal(each, SIG_DFL);
            }
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::chdir(m_work.c_str());
            ::execl(DIGITSTRIP_CLI, DIGITSTRIP_CLI, "export", "--font-file", DIGITSTRIP_PINNED_FONT,
                    "--range", "0xA0-0x5FF", "--form", "plain", "--dest", "out/", "--c-source", "a.c",
                    nullptr);
            ::_exit(127);
        }
        // Waits for the first temporary file, then interrupts the run while it makes the others.
        const auto temporaries = [&] {
            std::size_t count = 0;
            for (const std::string& name : Names(m_work / "out")) {
                count += name.front() == '.' && name.find(".digitstrip-") != std::string::npos &&
                         name.ends_with(".tmp");
            }
            return count;
        };
        for (int wait = 0; wait < 3000 && temporaries() == 0; ++wait) {
            ::usleep(2000);
        }
        ASSERT_GT(temporaries(), 0u) << "the run made no temporary file to interrupt";
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(Names(m_work / "out"), std::set<std::string>{}) << "every temporary file is removed";
        EXPECT_EQ(ReadText(m_work / "a.c"), "old source");
    }
}

TEST_F(CliProcess, UnwritableStandardOutputFails) {
    for (const char* verb : {"faces", "--help"}) {
        const int raw = std::system((Line({verb}) + " >/dev/full").c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << verb;
        EXPECT_EQ(ReadText(m_root / "err"),
                  "digitstrip-cli: Stream write error: standard output: No space left on device\n")
            << verb;
    }
}

} // namespace
