// SPDX-License-Identifier: MIT
// Writing a set of files, the same on every system; each file's preparing and moving into place is the
// system's (file_io_posix.cpp, file_io_windows.cpp).

#include "base/file_io.h"

#include "base/pending_file.h"

#include <memory>
#include <utility>
#include <vector>

namespace base {

void WriteFilesReplacing(std::span<const FileContent> files) {
    // Made one after the other; a failure destroys those made so far, and with them their temporaries.
    // A file that holds its new bytes already has nothing to make and is neither replaced nor touched.
    std::vector<std::unique_ptr<detail::PendingFile>> pending;
    pending.reserve(files.size());
    for (const FileContent& file : files) {
        if (auto prepared = detail::PrepareFile(file.path, file.bytes)) {
            pending.push_back(std::move(prepared));
        }
    }
    // Replacements first, quick and all but certain; what is written in place (a FIFO or a pipe may
    // wait for its reader) comes after every file is there.
    for (const auto& file : pending) {
        if (!file->InPlace()) {
            file->MoveIntoPlace();
        }
    }
    for (const auto& file : pending) {
        if (file->InPlace()) {
            file->MoveIntoPlace();
        }
    }
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const auto prepared = detail::PrepareFile(path, bytes)) {
        prepared->MoveIntoPlace();
    }
}

} // namespace base
