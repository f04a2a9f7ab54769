// SPDX-License-Identifier: MIT
// digitstrip-cli.exe as build scripts on Windows run it: a process with arguments in UTF-16 and its
// standard output and error in files. The pixels are GDI's, so the checks are layouts, round trips,
// texts and exit statuses.

#include "base/file_io.h"
#include "base/windows_text.h"
#include "cli/verbs.h"
#include "fonts/face_list.h"
#include "fonts/system_font_table.h"
#include "glyphs/export.h"
#include "image/bitmap.h"
#include "support/row_name.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct Outcome {
    DWORD status = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// One argument as CommandLineToArgvW and the C runtime read it back: quoted, backslashes doubled
// before a quote and at the end.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

class CliProcessWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectoryW(Wide(Work()).c_str(), nullptr)); }

    static std::wstring Wide(const std::string& text) { return base::WideFromUtf8(text); }
    std::string Work(const std::string& name = "") const {
        return m_folder.Path("work") + (name.empty() ? "" : "/" + name);
    }

    // Runs the program in the work folder, standard output and error to files beside it.
    Outcome Run(const std::vector<std::string>& args) const {
        const std::string outPath = m_folder.Path("out");
        const std::string errPath = m_folder.Path("err");
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const auto create = [&](const std::string& path) {
            return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        const HANDLE out = create(outPath);
        const HANDLE err = create(errPath);
        std::wstring line = Quoted(Wide(DIGITSTRIP_CLI));
        for (const std::string& arg : args) {
            line += L" " + Quoted(Wide(arg));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        Outcome outcome;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, Wide(Work()).c_str(),
                           &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &outcome.status);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        CloseHandle(out);
        CloseHandle(err);
        const auto text = [](const std::string& path) {
            const std::vector<std::uint8_t> bytes = base::ReadWholeFile(path);
            return std::string(bytes.begin(), bytes.end());
        };
        outcome.out = text(outPath);
        outcome.err = text(errPath);
        return outcome;
    }

    static std::vector<std::string> Pinned(std::vector<std::string> args) {
        args.insert(args.end(), {"--font-file", DIGITSTRIP_PINNED_FONT, "--face", "DejaVu Sans"});
        return args;
    }

    std::vector<std::string> Names(const std::string& folder = "") const {
        return test_support::TempFolder::NamesIn(Work(folder));
    }

    test_support::TempFolder m_folder{"cli-test"};
};

struct FailingRun {
    const char* what;
    std::vector<std::string> args;
    DWORD status;
    std::string err; // empty: any text
};

void PrintTo(const FailingRun& run, std::ostream* out) {
    *out << run.what;
}

// Each row runs in a folder of its own that holds a folder "fonts" and a file "notes.ttf" that is no
// font, and must leave nothing else there.
class UsageErrorsAndFailuresHaveTheLinuxTextsAndStatuses : public CliProcessWindows,
                                                           public ::testing::WithParamInterface<FailingRun> {
public:
    static std::vector<FailingRun> Runs() {
        return {
            {"no command",
             {},
             2,
             "digitstrip-cli: missing command (export, preview, assemble, strip, image or faces)\nTry "
             "'digitstrip-cli --help'.\n"},
            {"a size that is no number",
             {"export", "--size", "abc"},
             2,
             "digitstrip-cli: invalid size 'abc': a whole number of points is expected\n"
             "Try 'digitstrip-cli export --help'.\n"},
            {"a missing font file", Pinned({"export", "--font-file", "missing.ttf"}), 1,
             "digitstrip-cli: Cannot open file missing.ttf: No such file or directory\n"},
            {"a folder as the font file", Pinned({"export", "--font-file", "fonts"}), 1,
             "digitstrip-cli: Cannot open file fonts: Is a directory\n"},
            {"a font file that holds no font", Pinned({"export", "--font-file", "notes.ttf"}), 1,
             "digitstrip-cli: Not a font file: notes.ttf\n"},
            {"a destination folder that is not there", Pinned({"export", "--dest", "missing\\"}), 1,
             "digitstrip-cli: Cannot create file missing\\DejaVu Sans0.bmp: No such file or directory\n"},
            {"a face no font has", {"export", "--face", "No Such Face At All"}, 1, ""},
            {"an output that is a strip", Pinned({"export", "--c-source", "DejaVu Sans3.bmp"}), 2,
             "digitstrip-cli: '--c-source' and the strip of digit 3 name the same file 'DejaVu Sans3.bmp'\n"
             "Try 'digitstrip-cli export --help'.\n"},
            {"an output that is a strip in other case", Pinned({"export", "--bin", "dejavu sans7.BMP"}), 2,
             "digitstrip-cli: '--bin' and the strip of digit 7 name the same file 'DejaVu Sans7.bmp'\n"
             "Try 'digitstrip-cli export --help'.\n"},
            {"a strip that is no BMP",
             {"assemble", "notes.ttf"},
             1,
             "digitstrip-cli: Stream read error: notes.ttf: the file ends after 2 of the 14 bytes of its "
             "file "
             "header\n"},
        };
    }
};

TEST_P(UsageErrorsAndFailuresHaveTheLinuxTextsAndStatuses, AndWriteNothing) {
    const FailingRun& run = GetParam();
    ASSERT_TRUE(CreateDirectoryW(Wide(Work("fonts")).c_str(), nullptr));
    base::WriteFileReplacing(Work("notes.ttf"), std::vector<std::uint8_t>{'n', 'o'});
    const Outcome outcome = Run(run.args);
    EXPECT_EQ(outcome.status, run.status) << outcome.err;
    if (!run.err.empty()) {
        EXPECT_EQ(outcome.err, run.err);
    }
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Names(), (std::vector<std::string>{"fonts", "notes.ttf"}));
}

INSTANTIATE_TEST_SUITE_P(CliProcessWindows, UsageErrorsAndFailuresHaveTheLinuxTextsAndStatuses,
                         ::testing::ValuesIn(UsageErrorsAndFailuresHaveTheLinuxTextsAndStatuses::Runs()),
                         test_support::NameByWhat());

// A run's files are one set: a header that cannot be made leaves the source and the strips unwritten,
// the old ones as they were, and no temporary file; --form none writes only the byte files.
TEST_F(CliProcessWindows, AFileThatCannotBeMadeWritesNoneOfTheRun) {
    base::WriteFileReplacing(Work("q2.c"), std::vector<std::uint8_t>{'o', 'l', 'd'});
    const Outcome failed = Run(Pinned({"export", "--c-source", "q2.c", "--c-header", "no dir\\q.h"}));
    EXPECT_EQ(failed.status, 1u);
    EXPECT_EQ(failed.err, "digitstrip-cli: Cannot create file no dir\\q.h: No such file or directory\n");
    EXPECT_EQ(base::ReadWholeFile(Work("q2.c")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(Names(), std::vector<std::string>{"q2.c"});

    const Outcome bytes = Run(Pinned({"export", "--form", "none", "--bin", "-"}));
    EXPECT_EQ(bytes.status, 0u) << bytes.err;
    EXPECT_EQ(bytes.out.size(), 720u);
    EXPECT_EQ(Names(), std::vector<std::string>{"q2.c"});
}

// The ten strips of 350 bytes, into a folder named with a backslash and outside any code page; each
// turns back into an 18 × 32 cell with ink in it.
TEST_F(CliProcessWindows, ExportWritesTenStripsThatAssembleIntoTheirCells) {
    const std::string folder = "\xC3\xBC-\xE2\x82\xAC";
    ASSERT_TRUE(CreateDirectoryW(Wide(Work(folder)).c_str(), nullptr));
    const Outcome outcome = Run(Pinned({"export", "--dest", folder + "\\"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    std::vector<std::string> expected;
    for (int n = 0; n < 10; ++n) {
        expected.push_back("DejaVu Sans" + std::to_string(n) + ".bmp");
    }
    ASSERT_EQ(Names(folder), expected);
    for (const std::string& name : expected) {
        const std::string strip = folder + "\\" + name;
        EXPECT_EQ(base::ReadWholeFile(Work(folder + "/" + name)).size(), 350u) << name;
        ASSERT_EQ(Run({"assemble", strip}).status, 0) << name;
        image::TBitmap cell;
        cell.LoadFromFile(Work(folder + "/_" + name));
        ASSERT_EQ(cell.Width(), 18);
        ASSERT_EQ(cell.Height(), 32);
        int ink = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 18; ++x) {
                ink += image::IsWhiteBit(cell.Pixel(x, y)) ? 0 : 1;
            }
        }
        EXPECT_GT(ink, 20) << name;
    }
}

// Standard output carries the exact bytes: the raw strips (with their 0x0A and 0x0D bytes) and the
// C source without carriage returns, the same as the files.
TEST_F(CliProcessWindows, StandardOutputIsByteForByteTheFile) {
    const Outcome bin = Run(Pinned({"export", "--size", "20", "--bold", "--dest", "s-", "--bin", "-"}));
    ASSERT_EQ(bin.status, 0) << bin.err;
    ASSERT_EQ(Run(Pinned({"export", "--size", "20", "--bold", "--dest", "s-", "--bin", "digits.bin",
                          "--c-source", "digits.c"}))
                  .status,
              0);
    const std::vector<std::uint8_t> file = base::ReadWholeFile(Work("digits.bin"));
    EXPECT_EQ(file.size(), 720u);
    EXPECT_EQ(std::vector<std::uint8_t>(bin.out.begin(), bin.out.end()), file);

    const Outcome source =
        Run(Pinned({"export", "--size", "20", "--bold", "--dest", "s-", "--c-source", "-"}));
    ASSERT_EQ(source.status, 0) << source.err;
    const std::vector<std::uint8_t> sourceFile = base::ReadWholeFile(Work("digits.c"));
    EXPECT_EQ(source.out, std::string(sourceFile.begin(), sourceFile.end()));
    EXPECT_EQ(source.out.find('\r'), std::string::npos);
}

// The firmware files and the preview come from the cells on Windows too: the source includes its
// header by its file name after a backslash, the GFX font spans the set, and preview shows as many ink
// pixels as the raw bytes hold.
TEST_F(CliProcessWindows, FirmwareFilesAndThePreviewShowTheCells) {
    ASSERT_TRUE(CreateDirectoryW(Wide(Work("inc")).c_str(), nullptr));
    const std::vector<std::string> set = {"--chars", "0123456789:"};
    std::vector<std::string> args =
        Pinned({"export", "--name", "clock", "--c-source", "clock.c", "--c-header", "inc\\clock.h",
                "--gfx-font", "clock_font.h", "--bin", "-", "--dest", "s-"});
    args.insert(args.end(), set.begin(), set.end());
    const Outcome files = Run(args);
    ASSERT_EQ(files.status, 0) << files.err;
    const auto text = [this](const std::string& name) {
        const std::vector<std::uint8_t> bytes = base::ReadWholeFile(Work(name));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_NE(text("clock.c").find("\n#include \"clock.h\"\n"), std::string::npos);
    EXPECT_NE(text("inc/clock.h").find("\n#define CLOCK_COUNT 11\n"), std::string::npos);
    EXPECT_NE(text("clock_font.h").find(", 0x0030, 0x003A, 32\n"), std::string::npos);
    std::size_t ink = 0;
    for (const char byte : files.out) {
        for (int bit = 0; bit < 8; ++bit) {
            ink += (static_cast<unsigned char>(byte) >> bit) & 1;
        }
    }
    std::vector<std::string> previewArgs = Pinned({"preview", "--ascii"});
    previewArgs.insert(previewArgs.end(), set.begin(), set.end());
    const Outcome preview = Run(previewArgs);
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_GT(ink, 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(preview.out.begin(), preview.out.end(), '#')), ink);
    EXPECT_EQ(preview.out.find('\r'), std::string::npos);
}

// The files say when GDI drew the glyphs (a raster font, whose bytes FreeType is not given, or
// --renderer system), since GDI's pixels may differ from Linux's; FreeType's files say nothing of it.
TEST_F(CliProcessWindows, FilesDrawnByGdiSaySo) {
    const std::string drawnByGdi = "\n * Style:  regular\n * Drawn by: GDI\n * Offset: 0,0\n";
    const Outcome raster =
        Run({"export", "--font-file", DIGITSTRIP_RASTER_FONT, "--face", "Digitstrip Raster", "--size", "10",
             "--chars", "01", "--form", "none", "--c-source", "-"});
    ASSERT_EQ(raster.status, 0) << raster.err;
    EXPECT_NE(raster.out.find(drawnByGdi), std::string::npos) << raster.out;
    EXPECT_EQ(raster.err, "");
    const Outcome system =
        Run(Pinned({"export", "--renderer", "system", "--form", "none", "--c-source", "-"}));
    ASSERT_EQ(system.status, 0) << system.err;
    EXPECT_NE(system.out.find(drawnByGdi), std::string::npos);
    const Outcome freetype = Run(Pinned({"export", "--form", "none", "--c-source", "-"}));
    ASSERT_EQ(freetype.status, 0) << freetype.err;
    EXPECT_EQ(freetype.out.find("Drawn by"), std::string::npos);
}

TEST_F(CliProcessWindows, FacesListsARegisteredFileOnlyWhileItIsGiven) {
    const auto listed = [](const std::string& out) {
        return out.find("Digitstrip Test Sans\n") != std::string::npos;
    };
    const Outcome with = Run({"faces", "--font-file", DIGITSTRIP_TEST_FONT});
    ASSERT_EQ(with.status, 0) << with.err;
    EXPECT_TRUE(listed(with.out));
    const Outcome without = Run({"faces"});
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_FALSE(listed(without.out));
    EXPECT_NE(without.out.find("DejaVu Sans\n"), std::string::npos);
}

// A family that begins with dots (which Wine would hide) is accepted and drawn as on Linux, its files
// named by its safe name.
TEST_F(CliProcessWindows, AFamilyOfDotsAndSlashesIsAcceptedAndItsFileNamesAreSafe) {
    const Outcome faces = Run({"faces", "--font-file", DIGITSTRIP_DOT_FONT});
    ASSERT_EQ(faces.status, 0) << faces.err;
    EXPECT_NE(("\n" + faces.out).find("\n../../up\n"), std::string::npos) << faces.out;

    ASSERT_TRUE(CreateDirectoryW(Wide(Work("out")).c_str(), nullptr));
    const Outcome exported =
        Run({"export", "--font-file", DIGITSTRIP_DOT_FONT, "--chars", "01", "--dest", "out\\"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(Names("out"), (std::vector<std::string>{".._.._up0.bmp", ".._.._up1.bmp"}));
}

// Characters beyond U+FFFF reach the program as surrogate pairs in its UTF-16 command line and are drawn
// each as its own glyph: the double-struck 0 and 1 differ from each other and from the plain 0.
TEST_F(CliProcessWindows, CharactersBeyondTheBasicPlaneArePreviewedAsTheirGlyphs) {
    std::vector<std::string> pictures;
    for (const std::string chars : {"\xF0\x9D\x9F\x98", "\xF0\x9D\x9F\x99", "0"}) {
        const Outcome preview = Run(Pinned({"preview", "--ascii", "--chars", chars}));
        ASSERT_EQ(preview.status, 0) << preview.err;
        EXPECT_EQ(preview.err, "");
        EXPECT_GT(std::count(preview.out.begin(), preview.out.end(), '#'), 20) << chars;
        for (const std::string& other : pictures) {
            EXPECT_NE(preview.out, other) << chars;
        }
        pictures.push_back(preview.out);
    }
}

// GDI lists "@Name" beside a face with East Asian code pages for vertical writing; it would sort first
// and become the face drawn without --face, its glyphs turned 90°. (In the process: a font registered
// for the run is the first file's face, so the list's first face is chosen only without one.)
TEST(CliWindows, TheDefaultFaceIsNoVerticalWritingFamily) {
    fonts::SystemFontTable table;
    table.Register(DIGITSTRIP_VERTICAL_FONT);
    EXPECT_TRUE(fonts::LookUpFace("@Digitstrip Vertical Sans").found);
    fonts::TextRenderer renderer;
    const std::string chosen = cli::ChosenFace(cli::ExportOptions{}, "", renderer);
    EXPECT_FALSE(chosen.empty());
    EXPECT_NE(chosen.front(), '@') << chosen;
    EXPECT_EQ(chosen, fonts::ListFaces().front().name);
    table.Unregister(DIGITSTRIP_VERTICAL_FONT);
}

// A one-bit cell of an odd size, in a folder given with a backslash: its strip and the cell reassembled
// from it are written beside it, the cell byte for byte.
TEST_F(CliProcessWindows, StripAndAssembleRoundTripBesideTheInput) {
    ASSERT_TRUE(CreateDirectoryW(Wide(Work("cells")).c_str(), nullptr));
    image::TBitmap cell;
    cell.SetPixelFormat(image::TPixelFormat::pf1bit);
    cell.SetSize(7, 13);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 7; ++x) {
            cell.SetPixel(x, y, (x * 3 + y * y) % 5 < 2 ? image::kBlack : image::kWhite);
        }
    }
    cell.SaveToFile(Work("cells/c.bmp"));
    ASSERT_EQ(Run({"strip", "--cell", "7x13", "cells\\c.bmp"}).status, 0);
    ASSERT_EQ(Run({"assemble", "--cell", "7x13", "cells\\c-strip.bmp"}).status, 0);
    EXPECT_EQ(Names("cells"), (std::vector<std::string>{"_c-strip.bmp", "c-strip.bmp", "c.bmp"}));
    EXPECT_EQ(base::ReadWholeFile(Work("cells/_c-strip.bmp")), base::ReadWholeFile(Work("cells/c.bmp")));
}

} // namespace
