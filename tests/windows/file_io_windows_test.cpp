// SPDX-License-Identifier: MIT
// Reading and the safe replace with Windows' own calls: what is replaced, written in place or refused,
// with the failure texts of the Linux build, and names in UTF-8 whatever the code page.

#include "base/failure.h"
#include "base/file_io.h"
#include "base/windows_text.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace base {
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
    EXPECT_EQ(FailureText([] { ReadWholeFile("NUL"); }), "Cannot open file NUL: not a regular file");
    EXPECT_EQ(FailureText([&] { ReadWholeFile(Path("missing.bin")); }),
              "Cannot open file " + Path("missing.bin") + ": No such file or directory");
    EXPECT_EQ(FailureText([&] { ReadWholeFile(m_folder.Path()); }),
              "Cannot open file " + m_folder.Path() + ": Is a directory");
    EXPECT_TRUE(m_folder.Names().empty());
}

// A set is written whole or not at all: a file whose folder is missing or that is read-only leaves every
// other target as it was, new ones not created, and no temporary file.
TEST_F(FileIoWindows, ASetWithAFileThatCannotBeMadeWritesNone) {
    WriteFileReplacing(Path("old.c"), kOld);
    const std::string readOnly = Path("ro.h");
    WriteFileReplacing(readOnly, kOld);
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    for (const std::string& failing : {Path("no dir/q.h"), readOnly}) {
        const std::vector<FileContent> files = {
            {Path("old.c"), kNew}, {Path("new.bin"), kNew}, {failing, kNew}};
        EXPECT_EQ(FailureText([&] { WriteFilesReplacing(files); }).rfind("Cannot create file " + failing, 0),
                  0u);
    }
    EXPECT_EQ(ReadWholeFile(Path("old.c")), kOld);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"old.c", "ro.h"}));
    SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);

    WriteFilesReplacing(
        std::vector<FileContent>{{Path("old.c"), kNew}, {Path("new.bin"), kNew}, {"NUL", kNew}});
    EXPECT_EQ(ReadWholeFile(Path("old.c")), kNew);
    EXPECT_EQ(ReadWholeFile(Path("new.bin")), kNew);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"new.bin", "old.c", "ro.h"}));
}

// A file that holds the new bytes already is not written: its time stamp stays, alone or in a set, and
// whether the set is written or, one file failing, not. Different bytes of the same size replace it. A
// read-only file is refused whatever it holds.
TEST_F(FileIoWindows, AFileThatHoldsTheBytesAlreadyIsLeftUntouched) {
    namespace fs = std::filesystem;
    const std::string same = Path("same.c");
    const std::string other = Path("other.h");
    WriteFileReplacing(same, kNew);
    WriteFileReplacing(other, kOld);
    // A year back, as the file system stores it (more coarsely than the clock counts).
    fs::last_write_time(PathOf(same), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    const fs::file_time_type old = fs::last_write_time(PathOf(same));
    fs::last_write_time(PathOf(other), old);

    WriteFileReplacing(same, kNew);
    EXPECT_EQ(fs::last_write_time(PathOf(same)), old);
    EXPECT_EQ(FailureText([&] {
                  WriteFilesReplacing(std::vector<FileContent>{
                      {same, kNew}, {other, {'n', 'e', 'w'}}, {Path("no dir/q.h"), kNew}});
              }).rfind("Cannot create file " + Path("no dir/q.h"), 0),
              0u);
    EXPECT_EQ(fs::last_write_time(PathOf(same)), old);
    EXPECT_EQ(fs::last_write_time(PathOf(other)), old);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"other.h", "same.c"}));

    WriteFilesReplacing(std::vector<FileContent>{{same, kNew}, {other, {'n', 'e', 'w'}}, {"NUL", kNew}});
    EXPECT_EQ(fs::last_write_time(PathOf(same)), old);
    EXPECT_NE(fs::last_write_time(PathOf(other)), old);
    EXPECT_EQ(ReadWholeFile(other), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"other.h", "same.c"}));

    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(same).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(FailureText([&] { WriteFileReplacing(same, kNew); }),
              "Cannot create file " + same + ": Permission denied");
    SetFileAttributesW(WideFromUtf8(same).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// One file by its volume and index: another spelling of its name or a hard link is the same file.
TEST_F(FileIoWindows, SameExistingFileKnowsOtherSpellingsAndHardLinks) {
    WriteFileReplacing(Path("x.c"), kOld);
    WriteFileReplacing(Path("y.c"), kOld);
    ASSERT_TRUE(
        CreateHardLinkW(WideFromUtf8(Path("hard.c")).c_str(), WideFromUtf8(Path("x.c")).c_str(), nullptr));
    EXPECT_TRUE(SameExistingFile(Path("x.c"), Path("hard.c")));
    EXPECT_TRUE(SameExistingFile(Path("x.c"), Path("X.C")));
    EXPECT_FALSE(SameExistingFile(Path("x.c"), Path("y.c")));
    EXPECT_FALSE(SameExistingFile(Path("none.c"), Path("none.c")));
}

} // namespace
} // namespace base
