// SPDX-License-Identifier: MIT
// Runs the built digitstrip-cli as a script would: usage errors, failures that write nothing, the files
// a run writes and where they go.

#include "base/file_io.h"
#include "cli/process_fixture.h"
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

using cli_test::CliProcess;
using cli_test::Names;
using cli_test::Outcome;
using test_support::Quoted;
using test_support::ReadText;

TEST_F(CliProcess, UsageErrorsAreOneLineAndAHintWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
        const char* hint;
    };
    const Case cases[] = {
        {{},
         "digitstrip-cli: missing command (export, preview, assemble, strip, image or faces)",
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

} // namespace
