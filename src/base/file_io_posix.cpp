// SPDX-License-Identifier: MIT
// Reading and the safe replace with POSIX calls.

#include "base/failure.h"
#include "base/file_io.h"
#include "base/pending_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace base {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Names that stand for one of the process's open descriptors (/dev/stdout, /dev/fd/3, /proc/self/fd/1):
// what they lead to is already open and may be shared with other writers, so it is written, not replaced.
bool IsDescriptorName(const fs::path& name) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(name, ec).lexically_normal();
    const std::vector<fs::path> parts(absolute.begin(), absolute.end()); // "/", "dev", "stdout"
    if (parts.size() == 3 && parts[1] == "dev") {
        return parts[2] == "stdin" || parts[2] == "stdout" || parts[2] == "stderr";
    }
    return (parts.size() == 4 && parts[1] == "dev" && parts[2] == "fd") ||
           (parts.size() == 5 && parts[1] == "proc" && parts[3] == "fd");
}

// Where a name leads when its symbolic links are followed one by one, and whether it passes a descriptor
// name on the way.
struct Target {
    fs::path path;
    bool descriptor = false;
    bool resolved = true; // false: a loop of links or a link that cannot be read
};

Target ResolveTarget(const fs::path& name) {
    constexpr int kMaxLinks = 40; // as the system allows
    Target target{name};
    for (int link = 0; link <= kMaxLinks; ++link) {
        target.descriptor = target.descriptor || IsDescriptorName(target.path);
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target.path, ec))) {
            return target;
        }
        const fs::path next = fs::read_symlink(target.path, ec);
        if (ec) {
            break;
        }
        target.path = next.is_absolute() ? next : target.path.parent_path() / next;
    }
    target.resolved = false;
    return target;
}

// Writes bytes and closes the file; "Stream write error" with the file's name and the system's reason
// when either fails.
void WriteAndClose(FileHandle file, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::error_code reason;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        reason = LastSystemError();
    }
    if (std::fclose(file.release()) != 0 && !reason) {
        reason = LastSystemError();
    }
    if (reason) {
        ThrowStreamWrite(path, reason);
    }
}

// Opens the name as the shell's ">>" would and writes the bytes into it. Appending: a FIFO or a device
// does not care, and a file reached through a descriptor name keeps what was written to it before.
void WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileHandle file(std::fopen(path.c_str(), "ab"));
    if (!file) {
        ThrowCannotCreateFile(path, LastSystemError());
    }
    WriteAndClose(std::move(file), bytes, path);
}

// The temporary files that exist now, kept where a signal handler can read them at any moment: slots of
// names prepared before the handler may look, in blocks that never move. Added to and emptied by the
// program's one thread; read by the handler, which only unlinks.
class Temporaries {
public:
    static constexpr std::size_t kNone = SIZE_MAX;

    // A slot holding a copy of name; kNone when every slot is taken (the file is then only removed by
    // the program itself).
    std::size_t Add(const char* name) {
        std::size_t slot = kNone;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else if (const std::size_t used = m_used.load(); used < kBlockSize * kBlocks) {
            if (used % kBlockSize == 0) {
                m_blocks[used / kBlockSize].store(new std::atomic<char*>[kBlockSize] {});
            }
            slot = used;
            m_used.store(used + 1);
        }
        if (slot != kNone) {
            const std::size_t length = std::strlen(name);
            char* copy = new char[length + 1];
            std::memcpy(copy, name, length + 1);
            At(slot).store(copy);
        }
        return slot;
    }

    void Remove(std::size_t slot) {
        if (slot != kNone) {
            delete[] At(slot).exchange(nullptr);
            m_free.push_back(slot);
        }
    }

    // Async-signal-safe: loads and unlink only.
    void UnlinkAll() noexcept {
        const std::size_t used = m_used.load();
        for (std::size_t slot = 0; slot < used; ++slot) {
            const std::atomic<char*>* block = m_blocks[slot / kBlockSize].load();
            if (block == nullptr) {
                break;
            }
            if (const char* name = block[slot % kBlockSize].load()) {
                ::unlink(name);
            }
        }
    }

private:
    static constexpr std::size_t kBlockSize = 1024;
    static constexpr std::size_t kBlocks = 4096; // four million temporaries at once
    static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free);

    std::atomic<char*>& At(std::size_t slot) { return m_blocks[slot / kBlockSize].load()[slot % kBlockSize]; }

    std::array<std::atomic<std::atomic<char*>*>, kBlocks> m_blocks{};
    std::atomic<std::size_t> m_used{0};
    std::vector<std::size_t> m_free;
};

// Never destroyed: a signal may come while the program ends.
Temporaries& TheTemporaries() {
    static Temporaries& temporaries = *new Temporaries;
    return temporaries;
}

// The signals that end a run and remove its temporaries.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// Holds the ending signals back while a temporary is made and its name recorded, so that none is made
// without the handler knowing it.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kEndingSignals) {
            sigaddset(&held, signal);
        }
        pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_before{};
};

extern "C" void EndOnSignal(int signal) {
    const int savedErrno = errno;
    TheTemporaries().UnlinkAll();
    // End as the signal ends a program that does not catch it: its status tells the shell which it was.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal); // delivered as the handler returns: the signal is held while it runs
    errno = savedErrno;
}

// A temporary file's name that removes the file with it, unless it was moved into place.
struct TemporaryName {
    fs::path name;
    std::size_t slot = Temporaries::kNone;
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!name.empty()) {
            std::error_code ec;
            fs::remove(name, ec);
        }
        Forget();
    }
    // Once moved into place, or removed.
    void Forget() {
        TheTemporaries().Remove(slot);
        slot = Temporaries::kNone;
        name.clear();
    }
};

// A new temporary file beside the target named file in directory, opened for writing, its name recorded
// for the signal handler. "x" makes the open fail rather than share an existing file. On failure,
// reason is what the system said and temporary holds no name.
FileHandle CreateTemporary(const fs::path& directory, const fs::path& file, TemporaryName& temporary,
                           std::error_code& reason) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name =
            directory / detail::TemporaryFileName(file.filename().native(), random() % 1000000000000ull);
        const EndingSignalsHeld held;
        if (std::FILE* opened = std::fopen(name.c_str(), "wbx")) {
            temporary.name = name;
            temporary.slot = TheTemporaries().Add(name.c_str());
            return FileHandle(opened);
        }
        reason = LastSystemError();
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            break; // not a clash: the directory cannot take the file
        }
    }
    return nullptr;
}

// Whether the regular file path (links followed) holds exactly bytes: its size asked first, so that most
// files that changed are told apart without being read. False when it cannot be read: it is then written
// as any other.
bool AlreadyHolds(const std::string& path, std::span<const std::uint8_t> bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) != bytes.size()) {
        return false;
    }
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    // Read to the end, so that a file that grew since its size was asked differs.
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::uint8_t> buffer(std::min(bytes.size() + 1, kChunk));
    std::size_t done = 0;
    bool same = false;
    for (;;) {
        const ssize_t got = ::read(file, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            same = got == 0 && done == bytes.size();
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        if (count > bytes.size() - done || std::memcmp(buffer.data(), bytes.data() + done, count) != 0) {
            break;
        }
        done += count;
    }
    ::close(file);
    return same;
}

class SystemPendingFile final : public detail::PendingFile {
public:
    SystemPendingFile(const std::string& path, std::span<const std::uint8_t> bytes)
        : m_path(path), m_bytes(bytes) {
        const Target target = ResolveTarget(path);
        std::error_code ec;
        // What the name leads to, as the system sees it.
        const fs::file_status existing = fs::status(path, ec);
        if (!target.resolved) {
            ThrowCannotCreateFile(path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        }
        if (fs::is_directory(existing)) {
            ThrowCannotCreateFile(path, std::make_error_code(std::errc::is_a_directory));
        }
        // Only regular files are replaced; a FIFO, a terminal or /dev/null is written into and stays.
        // Whether it may be written is asked now, so that a set with one it may not writes nothing; it
        // is opened only when the set is written (a FIFO's open waits for its reader).
        if (target.descriptor || (fs::exists(existing) && !fs::is_regular_file(existing))) {
            if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
                ThrowCannotCreateFile(path, LastSystemError());
            }
            m_inPlace = true;
            return;
        }
        // A file the user may not write is refused and left alone, whatever its folder allows. Opening it
        // for appending asks the system the shell's question and changes nothing.
        if (fs::is_regular_file(existing) && !FileHandle(std::fopen(path.c_str(), "ab"))) {
            ThrowCannotCreateFile(path, LastSystemError());
        }
        // A file that holds the new bytes already is left as it is: no temporary, no rename, and its time
        // stamp stays, so what a build makes from it is not made again. Asked only once the user may
        // write it, so that whether a write is refused never depends on what the file holds.
        if (fs::is_regular_file(existing) && AlreadyHolds(path, bytes)) {
            m_unchanged = true;
            return;
        }
        m_target = target.path;
        const fs::path directory = m_target.has_parent_path() ? m_target.parent_path() : fs::path(".");
        std::error_code reason;
        FileHandle temporary = CreateTemporary(directory, m_target, m_temporary, reason);
        if (!temporary) {
            ThrowCannotCreateFile(path, reason);
        }
        WriteAndClose(std::move(temporary), bytes, path);
        // A replaced file keeps its permissions; a new one has the usual ones, 0666 less the umask.
        if (fs::is_regular_file(existing)) {
            fs::permissions(m_temporary.name, existing.permissions(), fs::perm_options::replace, ec);
        }
    }

    bool Unchanged() const override { return m_unchanged; }
    bool InPlace() const override { return m_inPlace; }

    void MoveIntoPlace() override {
        if (m_inPlace) {
            WriteInPlace(m_path, m_bytes);
            return;
        }
        std::error_code reason;
        fs::rename(m_temporary.name, m_target, reason);
        if (reason) {
            ThrowCannotCreateFile(m_path, reason);
        }
        m_temporary.Forget();
    }

private:
    std::string m_path;
    std::span<const std::uint8_t> m_bytes;
    bool m_inPlace = false;
    bool m_unchanged = false; // the file holds the bytes already
    fs::path m_target;
    TemporaryName m_temporary; // empty once moved into place, or when there is none
};

} // namespace

std::unique_ptr<detail::PendingFile> detail::StartPendingFile(const std::string& path,
                                                              std::span<const std::uint8_t> bytes) {
    return std::make_unique<SystemPendingFile>(path, bytes);
}

namespace {

// Opens path to read as ReadWholeFile reads it, and tells whether it is a pipe.
FileHandle OpenToRead(const std::string& path, bool& pipe) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        ThrowCannotOpenFile(path, ec);
    }
    if (fs::is_directory(status)) {
        ThrowCannotOpenFile(path, std::make_error_code(std::errc::is_a_directory));
    }
    // A pipe is read to its end as it comes; a device (/dev/zero, a terminal) is no file to read whole.
    if (!fs::is_regular_file(status) && !fs::is_fifo(status)) {
        ThrowCannotOpenFile(path, kNotARegularFile);
    }
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ThrowCannotOpenFile(path, LastSystemError());
    }
    pipe = fs::is_fifo(status);
    return file;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    bool pipe = false;
    const FileHandle file = OpenToRead(path, pipe);
    if (pipe) {
        return detail::ReadStream(file.get(), maxBytes, path);
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return detail::ReadSized(file.get(), ec ? 0 : size, maxBytes, path);
}

void ReadFileInPieces(const std::string& path,
                      const std::function<void(std::span<const std::uint8_t>)>& take) {
    bool pipe = false;
    const FileHandle file = OpenToRead(path, pipe);
    detail::ReadStreamInPieces(file.get(), take, path);
}

std::string_view FolderSeparators() {
    return "/";
}

std::string_view CharactersNotInFileNames() {
    return "/";
}

bool SameFileName(const fs::path& a, const fs::path& b) {
    return a == b;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(PathOf(a), PathOf(b), ec) && !ec;
}

namespace {

std::optional<FileIdentity> IdentityOfStat(int result, const struct stat& info) {
    if (result != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    return IdentityOfStat(::stat(path.c_str(), &info), info);
}

std::optional<FileIdentity> StandardOutputIdentity() {
    struct stat info {};
    return IdentityOfStat(::fstat(STDOUT_FILENO, &info), info);
}

void RemoveTemporariesOnInterrupt() {
    TheTemporaries(); // made now, not first in a handler
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue; // nohup's SIGHUP, a background job's SIGINT: the caller wants them ignored
        }
        struct sigaction action {};
        action.sa_handler = EndOnSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : kEndingSignals) {
            sigaddset(&action.sa_mask, other); // one handler at a time
        }
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace base
