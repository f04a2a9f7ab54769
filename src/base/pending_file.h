// SPDX-License-Identifier: MIT
#pragma once

// The system's half of writing a set of files, in file_io_posix.cpp and file_io_windows.cpp; the set
// itself is written in file_io.cpp. Internal to src/base.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base::detail {

// One file of a set on its way: its bytes already in a temporary file beside the target, or, for what
// is written in place (a FIFO, a device, a pipe), checked and waiting. A temporary file that is not
// moved into place is removed with it.
class PendingFile {
public:
    virtual ~PendingFile() = default;
    // Whether the target is written into rather than replaced.
    virtual bool InPlace() const = 0;
    // Whether the target is a regular file that holds the bytes already, and stays as it is.
    virtual bool Unchanged() const = 0;
    virtual void MoveIntoPlace() = 0;
};

// Makes path's new content ready beside it; throws what WriteFileReplacing throws when it cannot.
// bytes must outlive the pending file. Null when path is a regular file that holds bytes already: it
// stays as it is (the checks that refuse a file the user may not write come first all the same).
std::unique_ptr<PendingFile> PrepareFile(const std::string& path, std::span<const std::uint8_t> bytes);
// The system's pending file of path, whichever it is, unchanged or not: PrepareFile's first step.
std::unique_ptr<PendingFile> StartPendingFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The name of a temporary file for the target named name (its last part), so that one left behind (the
// program killed) tells whose it was: ".NAME.digitstrip-NUMBER.tmp". A long name is cut, at a character's
// start, so that the temporary's stays within what file systems take.
std::string TemporaryFileName(std::string_view name, std::uint64_t number);

// Reads stream to its end, at most maxBytes bytes; "Stream read error" naming name when reading fails.
std::vector<std::uint8_t> ReadStream(std::FILE* stream, std::size_t maxBytes, const std::string& name);
// A file of size bytes (as the system says before reading) read from stream, at most maxBytes of them:
// what a file that shrank while it was read holds is what is read. "Stream read error" naming name
// when reading fails.
std::vector<std::uint8_t> ReadSized(std::FILE* stream, std::uint64_t size, std::size_t maxBytes,
                                    const std::string& name);
// The same a piece at a time, each given to take in turn.
void ReadStreamInPieces(std::FILE* stream, const std::function<void(std::span<const std::uint8_t>)>& take,
                        const std::string& name);

} // namespace base::detail
