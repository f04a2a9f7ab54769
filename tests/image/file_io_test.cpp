/*
 * Exercises whole-file reading and replacing, then saving and loading bitmaps on top of them,
 * against real files in a folder that belongs to the running test. What was written is mostly read
 * back through a plain stream, so a fault in the reader cannot hide one in the writer. Refusals
 * are compared by their exact text, and folder listings show that no temporary file remains. The
 * short-write case runs in a child process, because the limit it sets must not reach the other
 * tests.
 */
#include "image/bitmap.h"
#include "image/failure.h"
#include "image/file_io.h"
#include "support/temp_folder.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace image {
namespace {

class FileIo : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    std::vector<std::string> Entries() const { return m_folder.Names(); }

    // A file that cannot be opened also reads as an empty string, so compare with non-empty text
    // to prove that it exists.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Only Failure is caught; another exception escapes and fails the test.
    static std::string FailureText(const std::function<void()>& f) {
        try {
            f();
        } catch (const Failure& e) {
            return e.what();
        }
        return "(no failure)";
    }

    // GoogleTest builds a new fixture object for each test, so the listing holds just that test's
    // own files.
    test_support::TempFolder m_folder{"io"};
};

const std::vector<std::uint8_t> kBytes = {'B', 'M', 1, 2, 3};

TEST_F(FileIo, WritesNewFilesAndReplacesOldOnesKeepingTheirPermissions) {
    const std::string path = Path("a.bmp");
    WriteFileReplacing(path, kBytes);
    EXPECT_EQ(Content(path), "BM\1\2\3");
    ::chmod(path.c_str(), 0640);
    WriteFileReplacing(path, std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(Content(path), "x");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.bmp"}) << "no temporary file is left behind";
}

TEST_F(FileIo, WritingThroughASymbolicLinkReplacesWhatItPointsTo) {
    WriteFileReplacing(Path("real.bmp"), kBytes);
    // The relative target is resolved from the link's own folder, not the working directory.
    ASSERT_EQ(::symlink("real.bmp", Path("link.bmp").c_str()), 0);
    WriteFileReplacing(Path("link.bmp"), std::vector<std::uint8_t>{'y'});
    EXPECT_EQ(Content(Path("real.bmp")), "y");
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and report a regular file even if the
    // link were intact.
    ASSERT_EQ(::lstat(Path("link.bmp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(FileIo, TargetsThatCannotBeCreatedNameTheFullPath) {
    const std::string missing = Path("no/such/dir/7.bmp");
    EXPECT_EQ(FailureText([&] { WriteFileReplacing(missing, kBytes); }), "Cannot create file " + missing);
    ::mkdir(Path("sub").c_str(), 0755);
    EXPECT_EQ(FailureText([&] { WriteFileReplacing(Path("sub"), kBytes); }),
              "Cannot create file " + Path("sub"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
}

// A write cut short (here by a file-size limit) reports the stream error and leaves the old file whole.
TEST_F(FileIo, AShortWriteKeepsTheOldFileAndLeavesNoPartialOne) {
    const std::string path = Path("old.bmp");
    WriteFileReplacing(path, kBytes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills the process; ignored, it lets the write fail with an error
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 1000 bytes exceed the limit of 100. The child leaves through _exit, so the fixture's
        // destructor and the runner's exit handlers do not run a second time.
        const std::string text =
            FailureText([&] { WriteFileReplacing(path, std::vector<std::uint8_t>(1000)); });
        ::_exit(text == "Stream write error" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status means something only after a normal exit, so a child killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see \"Stream write error\"";
    EXPECT_EQ(Content(path), "BM\1\2\3");
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.bmp"});
}

TEST_F(FileIo, ReadingNeedsARegularFileAndStopsAtTheCap) {
    EXPECT_EQ(FailureText([&] { ReadWholeFile(Path("none.bmp")); }), "Cannot open file " + Path("none.bmp"));
    EXPECT_EQ(FailureText([&] { ReadWholeFile(m_folder.Path()); }), "Cannot open file " + m_folder.Path());
    WriteFileReplacing(Path("f"), kBytes);
    EXPECT_EQ(ReadWholeFile(Path("f")), kBytes);
    // The cap shortens the result to the first two of five bytes; it is not an error.
    EXPECT_EQ(ReadWholeFile(Path("f"), 2), (std::vector<std::uint8_t>{'B', 'M'}));
}

TEST_F(FileIo, BitmapsLoadWhatTheySaveAndAnEmptyFileLoadsEmpty) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf1bit);
    // 18 one-bit pixels fill 3 bytes, which BMP pads to 4, so a wrong row length would misplace
    // the pixel at (5, 6).
    b.SetSize(18, 32);
    b.SetPixel(5, 6, kBlack);
    b.SaveToFile(Path("cell.bmp"));
    TBitmap loaded;
    loaded.LoadFromFile(Path("cell.bmp"));
    EXPECT_EQ(loaded.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(loaded.Pixel(5, 6), kBlack);
    EXPECT_EQ(loaded.Pixel(6, 6), kWhite);

    std::ofstream(Path("empty.bmp")).close();
    // loaded still holds the cell from above, so ending up empty shows that the old picture was
    // dropped.
    loaded.LoadFromFile(Path("empty.bmp"));
    EXPECT_TRUE(loaded.Empty());

    std::ofstream(Path("bad.bmp")) << "not a bitmap at all";
    TBitmap kept = b;
    EXPECT_EQ(FailureText([&] { kept.LoadFromFile(Path("bad.bmp")); }), "Bitmap image is not valid");
    EXPECT_EQ(kept.Width(), 18);
    EXPECT_EQ(kept.Pixel(5, 6), kBlack) << "a failed load leaves the bitmap as it was";
}

} // namespace
} // namespace image
