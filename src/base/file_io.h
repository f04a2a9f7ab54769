// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The file system's name for a UTF-8 file name. The core's names are UTF-8 everywhere; a plain
// std::string would be read in the system's narrow code page on Windows.
inline std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The content of a regular file or of a pipe (a FIFO, /dev/stdin fed by one, the shell's <(...)), at
// most its first maxBytes bytes. Throws "Cannot open file %s" when it cannot be opened (a directory, a
// device or anything else cannot) and "Stream read error" when reading fails midway.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);
// What standard input holds, at most its first maxBytes bytes; "Stream read error" naming standard
// input when reading fails.
std::vector<std::uint8_t> ReadStandardInput(std::size_t maxBytes = SIZE_MAX);
// The same two read a piece at a time, each piece given to take in turn, so that an input of any size
// is read in little memory.
void ReadFileInPieces(const std::string& path,
                      const std::function<void(std::span<const std::uint8_t>)>& take);
void ReadStandardInputInPieces(const std::function<void(std::span<const std::uint8_t>)>& take);

// Creates or replaces path with bytes. A regular file (or a new one) is written to a new temporary file
// beside it, which is then renamed over it, so a failed write leaves neither a truncated file nor a
// damaged old one; a replaced file keeps its permissions, and a symbolic link is written through to
// where it leads. A regular file that holds exactly these bytes already is left untouched: its time
// stamp stays, so build systems do not remake what depends on it (one the user may not write is refused
// all the same). Anything else that exists (a FIFO, a device, a name such as /dev/stdout) is opened and
// written in place, never replaced. Throws "Cannot create file %s" (the full name) when the file cannot
// be created or the user may not write it (it is then left as it was), and "Stream write error" (naming
// the file) when writing fails.
//
// On Windows the same rules hold with the system's means: the temporary file replaces the target with
// ReplaceFileW (which keeps its attributes and security) or MoveFileExW, a read-only file is refused,
// and a device (NUL, CON) or a pipe is written in place.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

// One file of a set: its name and its new content.
struct FileContent {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

namespace detail {
class PendingFile;
} // namespace detail

// Writes files as one set, each by the rules of WriteFilesReplacing: every file is made beside its
// target first; then what cannot be made beside its target (a FIFO, a device, a name such as
// /dev/stdout) is written; then all the made files are moved into place. One that holds its new bytes
// already is neither made nor moved. When any cannot be made (refused, its folder missing, a short
// write) or one written in place fails (a full device, a closed pipe), none is replaced or created and
// no temporary file stays. Only a move itself failing (the folder gone meanwhile) can leave the files
// moved before it in place.
void WriteFilesReplacing(std::span<const FileContent> files);

// The same set in its three steps, for a caller that has more to write (standard output) after what
// is written in place and before anything is replaced. Its temporary files go with it unless moved.
class FileSet {
public:
    // Makes every file beside its target; throws as WriteFilesReplacing does, leaving nothing.
    explicit FileSet(std::vector<FileContent> files);
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    // Writes what is written in place (FIFOs, devices, descriptor names), in the set's order.
    void WriteInPlace();
    // Moves the made files over their targets.
    void MoveIntoPlace();

private:
    std::vector<FileContent> m_files; // the bytes the pending files write
    std::vector<std::unique_ptr<detail::PendingFile>> m_pending;
};

// For the command line, once at start: on SIGINT, SIGTERM and SIGHUP every temporary file of a set
// still on its way is removed and the program ends by that signal (a signal ignored at start stays
// ignored); SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or the file-size limit is a write
// error that names its file. SIGKILL cannot be caught: its temporaries stay, named
// ".NAME.digitstrip-NUMBER.tmp" beside NAME. Does nothing on Windows.
void RemoveTemporariesOnInterrupt();

// What tells one file from another: its device and inode (on Windows its volume and file index).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what path leads to, links followed; none when it does not exist or cannot be asked.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// The identity of what standard output (descriptor 1) is open on; none when it is closed.
std::optional<FileIdentity> StandardOutputIdentity();

// Whether two names lead to one existing file: the same device and inode, links followed (on Windows
// the same volume and file index). False when either does not exist.
bool SameExistingFile(const std::string& a, const std::string& b);

// What ends a folder in a file name: "/"; on Windows also the backslash and the colon of a drive ("C:"
// is the current folder of drive C).
std::string_view FolderSeparators();
// What a name given for part of a file name (a face's) may not hold: "/"; on Windows also what no file
// name can hold there (":" would name a stream of the file before it).
std::string_view CharactersNotInFileNames();

// Whether two full names, spelt alike apart from case, name one file as the system compares names: only
// when equal on Linux; ignoring case on Windows, whose file systems do.
bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace base
