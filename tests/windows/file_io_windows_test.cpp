// Reading and the safe replace with Windows' own calls: what is replaced, written in place or refused,
// with the failure texts of the Linux build, and names in UTF-8 whatever the code page.

#include "image/failure.h"
#include "image/file_io.h"
#include "image/win32.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace image {
namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'B', 'M', 0x0A, 0x0D, 0x1A, 0};

std::string FailureText(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.Reason().empty() ? e.what() : std::string(e.what()) + ": " + e.Reason();
    }
    return "(no failure)";
}

class FileIoWindows : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    test_support::TempFolder m_folder{"io"};
};

TEST_F(FileIoWindows, NewAndReplacedFilesHoldExactlyTheBytesAndNothingIsLeftBeside) {
    // A name outside any code page: the arguments reach the system as UTF-16.
    const std::string name = Path("d\xC3\xBCsseldorf-\xE2\x82\xAC-\xF0\x9F\x98\x80.bin");
    WriteFileReplacing(name, kOld);
    EXPECT_EQ(ReadWholeFile(name), kOld);
    WriteFileReplacing(name, kNew); // bytes that text mode would change
    EXPECT_EQ(ReadWholeFile(name), kNew);
    EXPECT_EQ(ReadWholeFile(name, 2), std::vector<std::uint8_t>(kNew.begin(), kNew.begin() + 2));
    EXPECT_EQ(m_folder.Names(),
              std::vector<std::string>{"d\xC3\xBCsseldorf-\xE2\x82\xAC-\xF0\x9F\x98\x80.bin"});
}

TEST_F(FileIoWindows, ReadOnlyFilesFoldersAndMissingFoldersAreRefusedAndLeftAlone) {
    const std::string readOnly = Path("read-only.bin");
    WriteFileReplacing(readOnly, kOld);
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(Path("folder")).c_str(), nullptr));
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {readOnly, "Cannot create file " + readOnly + ": Permission denied"},
        {Path("folder"), "Cannot create file " + Path("folder") + ": Is a directory"},
        {Path("missing/new.bin"),
         "Cannot create file " + Path("missing/new.bin") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureText([&] { WriteFileReplacing(c.path, kNew); }), c.text);
    }
    EXPECT_EQ(ReadWholeFile(readOnly), kOld);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"folder", "read-only.bin"}));
    SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileIoWindows, DevicesAreWrittenInPlaceAndNeverRead) {
    EXPECT_EQ(FailureText([] { WriteFileReplacing("NUL", kNew); }), "(no failure)");
    EXPECT_EQ(FailureText([] { ReadWholeFile("NUL"); }), "Cannot open file NUL");
    EXPECT_EQ(FailureText([&] { ReadWholeFile(Path("missing.bin")); }),
              "Cannot open file " + Path("missing.bin") + ": No such file or directory");
    EXPECT_EQ(FailureText([&] { ReadWholeFile(m_folder.Path()); }),
              "Cannot open file " + m_folder.Path() + ": Is a directory");
    EXPECT_TRUE(m_folder.Names().empty());
}

} // namespace
} // namespace image
