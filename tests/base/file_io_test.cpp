// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "base/file_io.h"
#include "support/temp_folder.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace base {
namespace {

class FileIo : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.Path(name); }
    std::vector<std::string> Entries() const { return m_folder.Names(); }

    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string FailureText(const std::function<void()>& f) {
        try {
            f();
        } catch (const Failure& e) {
            return e.what();
        }
        return "(no failure)";
    }

    test_support::TempFolder m_folder{"io"};
};

const std::vector<std::uint8_t> kBytes = {'B', 'M', 1, 2, 3};

// The failure text of f run in a child process as a user without privileges: "nobody" when the tests
// run as root, else the user running them.
std::string FailureTextUnprivileged(const std::function<void()>& f) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "(no pipe)";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0)) {
            ::_exit(1);
        }
        std::string text = "(no failure)";
        try {
            f();
        } catch (const Failure& e) {
            text = e.what();
        }
        const bool sent = ::write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "(the child could not run)";
}

// Why the user without privileges cannot make a file in folder, or "" when it can: a folder above it
// may be closed to other users (a root made with mktemp -d is 0700), and then no case run as that user
// says anything of the writer.
std::string UnprivilegedCannotWriteIn(const std::string& folder) {
    const std::string text = FailureTextUnprivileged([&] {
        const std::string probe = folder + "/.reach";
        const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (file < 0) {
            throw Failure("cannot make a file in " + folder + " (a folder above it may be closed to others)",
                          LastSystemError());
        }
        ::close(file);
        ::unlink(probe.c_str());
    });
    return text == "(no failure)" ? "" : "the user without privileges " + text;
}

// Reads a FIFO to its end on a thread of its own, as the program at the other end of a pipe would.
class FifoReader {
public:
    explicit FifoReader(std::string path)
        : m_path(std::move(path)), m_thread([this] {
              std::ifstream in(m_path, std::ios::binary);
              m_received.assign(std::istreambuf_iterator<char>(in), {});
          }) {}
    ~FifoReader() { Received(); }
    const std::string& Received() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_received;
    }

private:
    std::string m_path;
    std::string m_received;
    std::thread m_thread;
};

struct stat Lstat(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

TEST_F(FileIo, WritesNewFilesAndReplacesOldOnesKeepingTheirPermissions) {
    const std::string path = Path("a.bmp");
    WriteFileReplacing(path, kBytes);
    EXPECT_EQ(Content(path), "BM\1\2\3");
    ::chmod(path.c_str(), 0640);
    WriteFileReplacing(path, std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(Content(path), "x");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.bmp"}) << "no temporary file is left behind";
}

TEST_F(FileIo, WritingThroughASymbolicLinkReplacesWhatItPointsTo) {
    WriteFileReplacing(Path("real.bmp"), kBytes);
    ASSERT_EQ(::symlink("real.bmp", Path("link.bmp").c_str()), 0);
    WriteFileReplacing(Path("link.bmp"), std::vector<std::uint8_t>{'y'});
    EXPECT_EQ(Content(Path("real.bmp")), "y");
    struct stat info {};
    ASSERT_EQ(::lstat(Path("link.bmp").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// Every kind of target: what ends on disk, and the failure text. Only regular files are replaced (and
// only when the user may write them); what is no regular file is written in place and stays what it was.
TEST_F(FileIo, EachKindOfTargetIsReplacedWrittenInPlaceOrRefused) {
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    ::chmod(m_folder.Path().c_str(), 0777); // the unprivileged user must reach the files
    if (const std::string why = UnprivilegedCannotWriteIn(m_folder.Path()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::unique_ptr<FifoReader> reader;
    const auto regular = [&](const std::string& name, const char* content, mode_t mode) {
        std::ofstream(Path(name), std::ios::binary) << content;
        ::chmod(Path(name).c_str(), mode);
        return Path(name);
    };
    const auto fifo = [&](const std::string& name) {
        ::mkfifo(Path(name).c_str(), 0666);
        reader = std::make_unique<FifoReader>(Path(name));
    };
    const struct Case {
        const char* target;
        std::function<std::string()> prepare; // makes the target, gives the name to write
        bool unprivileged;
        bool refused; // "Cannot create file" with the name
        std::function<void(const std::string&)> check;
    } cases[] = {
        {"new file", [&] { return Path("new.bmp"); }, false, false,
         [&](const std::string& name) {
             EXPECT_EQ(Content(name), "new");
         }},
        {"regular file", [&] { return regular("old.bmp", "old", 0640); }, false, false,
         [&](const std::string& name) {
             EXPECT_EQ(Content(name), "new");
             EXPECT_EQ(Lstat(name).st_mode & 07777, 0640u);
         }},
        {"read-only file, unprivileged", [&] { return regular("ro.bmp", "old", 0444); }, true, true,
         [&](const std::string& name) {
             EXPECT_EQ(Content(name), "old");
         }},
        {"read-only file, as root may write it", [&] { return regular("ro-root.bmp", "old", 0444); }, false,
         ::geteuid() != 0,
         [&](const std::string& name) {
             EXPECT_EQ(Content(name), ::geteuid() == 0 ? "new" : "old");
             EXPECT_EQ(Lstat(name).st_mode & 07777, 0444u);
         }},
        {"FIFO with a reader",
         [&] {
             fifo("fifo");
             return Path("fifo");
         },
         false, false,
         [&](const std::string& name) {
             EXPECT_EQ(reader->Received(), "new");
             EXPECT_TRUE(S_ISFIFO(Lstat(name).st_mode));
         }},
        {"/dev/null", [&] { return std::string("/dev/null"); }, false, false,
         [&](const std::string& name) {
             EXPECT_TRUE(S_ISCHR(Lstat(name).st_mode));
         }},
        {"symbolic link to a regular file",
         [&] {
             regular("real.bmp", "old", 0644);
             ::symlink("real.bmp", Path("link.bmp").c_str());
             return Path("link.bmp");
         },
         false, false,
         [&](const std::string& name) {
             EXPECT_EQ(Content(Path("real.bmp")), "new");
             EXPECT_TRUE(S_ISLNK(Lstat(name).st_mode));
         }},
        {"symbolic link to a FIFO",
         [&] {
             fifo("fifo2");
             ::symlink("fifo2", Path("fifo-link").c_str());
             return Path("fifo-link");
         },
         false, false,
         [&](const std::string& name) {
             EXPECT_EQ(reader->Received(), "new");
             EXPECT_TRUE(S_ISLNK(Lstat(name).st_mode));
             EXPECT_TRUE(S_ISFIFO(Lstat(Path("fifo2")).st_mode));
         }},
        {"directory",
         [&] {
             ::mkdir(Path("dir").c_str(), 0755);
             return Path("dir");
         },
         false, true,
         [&](const std::string& name) {
             EXPECT_TRUE(S_ISDIR(Lstat(name).st_mode));
         }},
        {"missing folder", [&] { return Path("no/such/dir/7.bmp"); }, false, true,
         [&](const std::string&) {
             EXPECT_FALSE(std::filesystem::exists(Path("no")));
         }},
        {"name longer than the system allows", [&] { return Path(std::string(300, 'n')); }, false, true,
         [&](const std::string&) {
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string name = c.prepare();
        const auto write = [&] {
            WriteFileReplacing(name, bytes);
        };
        EXPECT_EQ(c.unprivileged ? FailureTextUnprivileged(write) : FailureText(write),
                  c.refused ? "Cannot create file " + name : "(no failure)");
        c.check(name);
        reader.reset();
    }
    // Nothing but the targets themselves: no temporary file is left behind by any case.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dir", "fifo", "fifo-link", "fifo2", "link.bmp", "new.bmp",
                                                   "old.bmp", "real.bmp", "ro-root.bmp", "ro.bmp"}));
}

// What tells whether a file was left alone: a replaced one is a new inode with a new time stamp.
struct Stamp {
    ino_t inode;
    std::int64_t seconds;
    long nanoseconds;
    mode_t mode;
    bool operator==(const Stamp&) const = default;
    friend void PrintTo(const Stamp& stamp, std::ostream* out) {
        *out << "inode " << stamp.inode << ", modified " << stamp.seconds << "." << stamp.nanoseconds
             << ", mode " << std::oct << stamp.mode << std::dec;
    }
};

Stamp StampOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_mode};
}

// Sets the time stamp far back, so that any write would show.
void MakeOld(const std::string& path) {
    const timespec old[2] = {{978307200, 0}, {978307200, 0}}; // 2001-01-01
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
}

// A regular file that holds the new bytes already keeps its inode, time stamp and mode: it is not
// written at all. Any difference, however small, replaces it; one that cannot be read is written as any
// other, and one the user may not write is refused whatever it holds.
TEST_F(FileIo, AFileThatHoldsTheBytesAlreadyIsLeftUntouched) {
    ::chmod(m_folder.Path().c_str(), 0777); // the unprivileged user must reach the files
    if (const std::string why = UnprivilegedCannotWriteIn(m_folder.Path()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const struct Case {
        const char* what;
        std::string old;
        std::string bytes;
        mode_t mode;
        bool throughLink; // written through a symbolic link to the file
        bool unprivileged;
        bool untouched;
        bool refused;
    } cases[] = {
        {"same bytes", "new bytes", "new bytes", 0640, false, false, true, false},
        {"same bytes through a link", "new bytes", "new bytes", 0644, true, false, true, false},
        {"both empty", "", "", 0644, false, false, true, false},
        {"same size, one byte differs", "new bytez", "new bytes", 0640, false, false, false, false},
        {"the new bytes and more", "new bytes\n", "new bytes", 0644, false, false, false, false},
        {"a prefix of the new bytes", "new", "new bytes", 0644, false, false, false, false},
        {"same bytes, unreadable to the user", "new bytes", "new bytes", 0222, false, true, false, false},
        {"same bytes, read-only to the user", "new bytes", "new bytes", 0444, false, true, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Path("f" + std::to_string(++n));
        std::ofstream(file, std::ios::binary) << c.old;
        ::chmod(file.c_str(), c.mode);
        MakeOld(file);
        std::string name = file;
        if (c.throughLink) {
            name = file + ".link";
            ASSERT_EQ(::symlink(file.c_str(), name.c_str()), 0);
        }
        const Stamp before = StampOf(file);
        const auto write = [&] {
            WriteFileReplacing(name, std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        };
        EXPECT_EQ(c.unprivileged ? FailureTextUnprivileged(write) : FailureText(write),
                  c.refused ? "Cannot create file " + name : "(no failure)");
        const Stamp after = StampOf(file);
        if (c.untouched) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after.inode, before.inode);
            EXPECT_NE(after.seconds, before.seconds);
            EXPECT_EQ(after.mode & 07777, c.mode) << "a replaced file keeps its permissions";
        }
        ::chmod(file.c_str(), 0644); // readable, whoever runs the tests
        EXPECT_EQ(Content(file), c.refused ? c.old : c.bytes);
        if (c.throughLink) {
            EXPECT_TRUE(S_ISLNK(Lstat(name).st_mode));
        }
    }
    EXPECT_EQ(Entries().size(), std::size(cases) + 1) << "the targets and the link, no temporary file";
}

// In a set, a file that holds its bytes already is not made: it cannot fail, and it stays untouched
// whether the rest of the set is written or, one file failing, none is.
TEST_F(FileIo, ASetLeavesItsUnchangedFilesUntouched) {
    std::ofstream(Path("same.c")) << "same";
    std::ofstream(Path("other.h")) << "old!";
    MakeOld(Path("same.c"));
    MakeOld(Path("other.h"));
    const Stamp same = StampOf(Path("same.c"));
    const Stamp other = StampOf(Path("other.h"));
    const std::vector<std::uint8_t> kSame = {'s', 'a', 'm', 'e'};
    const std::vector<std::uint8_t> kOther = {'n', 'e', 'w', '!'};

    EXPECT_EQ(FailureText([&] {
                  WriteFilesReplacing(std::vector<FileContent>{{Path("same.c"), kSame},
                                                               {Path("other.h"), kOther},
                                                               {Path("new.bin"), kOther},
                                                               {Path("no dir/q.h"), kOther}});
              }),
              "Cannot create file " + Path("no dir/q.h"));
    EXPECT_EQ(StampOf(Path("same.c")), same);
    EXPECT_EQ(StampOf(Path("other.h")), other);
    EXPECT_EQ(Content(Path("other.h")), "old!");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"other.h", "same.c"})) << "no temporary file is left";

    WriteFilesReplacing(std::vector<FileContent>{
        {Path("same.c"), kSame}, {Path("other.h"), kOther}, {Path("new.bin"), kOther}, {"/dev/null", kSame}});
    EXPECT_EQ(StampOf(Path("same.c")), same);
    EXPECT_NE(StampOf(Path("other.h")).inode, other.inode);
    EXPECT_EQ(Content(Path("other.h")), "new!");
    EXPECT_EQ(Content(Path("new.bin")), "new!");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new.bin", "other.h", "same.c"}));
}

// /dev/stdout and its kin lead to what the process was given: a file that the shell opened may hold
// what others wrote before us, so it is written where it is, after that, and never replaced.
TEST_F(FileIo, DescriptorNamesWriteIntoTheOpenFile) {
    const std::string shared = Path("shared.c");
    std::ofstream(shared) << "/* before */\n";
    const int fd = ::open(shared.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const ino_t inode = Lstat(shared).st_ino;
    WriteFileReplacing("/dev/fd/" + std::to_string(fd), std::vector<std::uint8_t>{'x'});
    WriteFileReplacing("/proc/self/fd/" + std::to_string(fd), std::vector<std::uint8_t>{'y'});
    ::close(fd);
    EXPECT_EQ(Content(shared), "/* before */\nxy");
    EXPECT_EQ(Lstat(shared).st_ino, inode);
    EXPECT_EQ(Entries(), std::vector<std::string>{"shared.c"});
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
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string text =
            FailureText([&] { WriteFileReplacing(path, std::vector<std::uint8_t>(1000)); });
        ::_exit(text == "Stream write error" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see \"Stream write error\"";
    EXPECT_EQ(Content(path), "BM\1\2\3");
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.bmp"});
}

// A set is written whole or not at all: one file that cannot be made (its folder missing, refused to
// this user) leaves every other target as it was, new ones not created, and no temporary file.
TEST_F(FileIo, ASetWithAFileThatCannotBeMadeWritesNone) {
    ::chmod(m_folder.Path().c_str(), 0777); // the unprivileged user must reach the files
    if (const std::string why = UnprivilegedCannotWriteIn(m_folder.Path()); !why.empty()) {
        GTEST_SKIP() << why;
    }
    std::ofstream(Path("old.c")) << "old";
    std::ofstream(Path("ro.h")) << "read-only";
    ::chmod(Path("old.c").c_str(), 0666);
    ::chmod(Path("ro.h").c_str(), 0444);
    const std::vector<FileContent> missingFolder = {
        {Path("old.c"), {'n'}}, {Path("new.bin"), {'n'}}, {Path("no dir/q.h"), {'n'}}};
    EXPECT_EQ(FailureText([&] { WriteFilesReplacing(missingFolder); }),
              "Cannot create file " + Path("no dir/q.h"));
    const std::vector<FileContent> readOnly = {
        {Path("old.c"), {'n'}}, {Path("new.bin"), {'n'}}, {Path("ro.h"), {'n'}}};
    EXPECT_EQ(FailureTextUnprivileged([&] { WriteFilesReplacing(readOnly); }),
              "Cannot create file " + Path("ro.h"));
    EXPECT_EQ(Content(Path("old.c")), "old");
    EXPECT_EQ(Content(Path("ro.h")), "read-only");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.c", "ro.h"}));

    const std::vector<FileContent> whole = {
        {Path("old.c"), {'1'}}, {Path("new.bin"), {'2'}}, {"/dev/null", {'3'}}};
    WriteFilesReplacing(whole);
    EXPECT_EQ(Content(Path("old.c")), "1");
    EXPECT_EQ(Content(Path("new.bin")), "2");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new.bin", "old.c", "ro.h"}));
}

// What is written in place comes before anything is replaced: a full device fails the set while every
// file is as it was, and the temporaries go.
TEST_F(FileIo, ASetWhoseDeviceFailsReplacesNothing) {
    std::ofstream(Path("old.c")) << "old";
    EXPECT_EQ(FailureText([&] {
                  WriteFilesReplacing(std::vector<FileContent>{
                      {Path("old.c"), {'n'}}, {"/dev/full", {'f'}}, {Path("new.bin"), {'n'}}});
              }),
              "Stream write error");
    EXPECT_EQ(Content(Path("old.c")), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"old.c"});
}

// New files that cannot be written whole (the file-size limit reached, SIGXFSZ ignored) fail with the
// stream error naming the file, and leave nothing behind: no temporary, no partial target, and not the
// other file of the set either.
TEST_F(FileIo, NewFilesCutShortLeaveNothing) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool named = false;
        try {
            WriteFilesReplacing(std::vector<FileContent>{
                {Path("small.c"), {'s'}}, {Path("large.bin"), std::vector<std::uint8_t>(1000)}});
        } catch (const Failure& e) {
            named = std::string(e.what()) == "Stream write error" && e.File() == Path("large.bin") &&
                    e.Reason() == std::make_error_code(std::errc::file_too_large).message();
        }
        const std::string single =
            FailureText([&] { WriteFileReplacing(Path("one.bin"), std::vector<std::uint8_t>(1000)); });
        ::_exit(named && single == "Stream write error" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see the stream error naming large.bin";
    EXPECT_TRUE(Entries().empty());
}

// Links are followed as far as the system follows them (40 on Linux): a chain that long is written
// through to its end; one more is refused.
TEST_F(FileIo, AChainOf40LinksIsWrittenThrough) {
    std::string last = "target.c";
    for (int n = 1; n <= 41; ++n) {
        const std::string link = "link" + std::to_string(n);
        ASSERT_EQ(::symlink(last.c_str(), Path(link).c_str()), 0);
        last = link;
    }
    WriteFileReplacing(Path("link40"), kBytes);
    EXPECT_EQ(Content(Path("target.c")), "BM\1\2\3");
    EXPECT_TRUE(S_ISLNK(Lstat(Path("link40")).st_mode));
    EXPECT_EQ(FailureText([&] { WriteFileReplacing(Path("link41"), kBytes); }),
              "Cannot create file " + Path("link41"));
    EXPECT_EQ(Entries().size(), 42u) << "no temporary file is left behind";
}

TEST_F(FileIo, SameExistingFileFollowsLinksAndKnowsHardLinks) {
    std::ofstream(Path("x.c")) << "x";
    std::ofstream(Path("y.c")) << "x";
    ::symlink("x.c", Path("soft.c").c_str());
    ::link(Path("x.c").c_str(), Path("hard.c").c_str());
    EXPECT_TRUE(SameExistingFile(Path("x.c"), Path("soft.c")));
    EXPECT_TRUE(SameExistingFile(Path("hard.c"), Path("soft.c")));
    EXPECT_TRUE(SameExistingFile(Path("x.c"), m_folder.Path() + "/./x.c"));
    EXPECT_FALSE(SameExistingFile(Path("x.c"), Path("y.c")));
    EXPECT_FALSE(SameExistingFile(Path("none.c"), Path("none.c")));
}

// A failure to open a file for reading names it in its text.
TEST_F(FileIo, ReadingFailuresNameTheFileAndTheReason) {
    try {
        ReadWholeFile("/dev/null");
        ADD_FAILURE() << "/dev/null was read";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), "Cannot open file /dev/null");
        EXPECT_EQ(e.Reason(), "not a regular file");
        EXPECT_EQ(e.File(), "") << "the text names it already";
    }
}

TEST_F(FileIo, ReadingNeedsARegularFileAndStopsAtTheCap) {
    EXPECT_EQ(FailureText([&] { ReadWholeFile(Path("none.bmp")); }), "Cannot open file " + Path("none.bmp"));
    EXPECT_EQ(FailureText([&] { ReadWholeFile(m_folder.Path()); }), "Cannot open file " + m_folder.Path());
    WriteFileReplacing(Path("f"), kBytes);
    EXPECT_EQ(ReadWholeFile(Path("f")), kBytes);
    EXPECT_EQ(ReadWholeFile(Path("f"), 2), (std::vector<std::uint8_t>{'B', 'M'}));
}

} // namespace
} // namespace base
