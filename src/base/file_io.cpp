// SPDX-License-Identifier: MIT
// Writing a set of files, the same on every system; each file's preparing and moving into place is the
// system's (file_io_posix.cpp, file_io_windows.cpp).

#include "base/file_io.h"

#include "base/failure.h"
#include "base/pending_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace base {

namespace {

using Pending = std::vector<std::unique_ptr<detail::PendingFile>>;

// Made one after the other; a failure destroys those made so far, and with them their temporaries.
// A file that holds its new bytes already has nothing to make and is neither replaced nor touched.
Pending Prepare(std::span<const FileContent> files) {
    Pending pending;
    pending.reserve(files.size());
    for (const FileContent& file : files) {
        if (auto prepared = detail::PrepareFile(file.path, file.bytes)) {
            pending.push_back(std::move(prepared));
        }
    }
    return pending;
}

// What cannot be made beside its target is written before anything is replaced: a full device or a
// closed pipe then fails the set while every old file is still as it was.
void WriteInPlace(const Pending& pending) {
    for (const auto& file : pending) {
        if (file->InPlace()) {
            file->MoveIntoPlace();
        }
    }
}

void MoveIntoPlace(const Pending& pending) {
    for (const auto& file : pending) {
        if (!file->InPlace()) {
            file->MoveIntoPlace();
        }
    }
}

} // namespace

std::unique_ptr<detail::PendingFile> detail::PrepareFile(const std::string& path,
                                                         std::span<const std::uint8_t> bytes) {
    std::unique_ptr<PendingFile> file = StartPendingFile(path, bytes);
    if (file->Unchanged()) {
        return nullptr;
    }
    return file;
}

void WriteFilesReplacing(std::span<const FileContent> files) {
    const Pending pending = Prepare(files);
    WriteInPlace(pending);
    MoveIntoPlace(pending);
}

FileSet::FileSet(std::vector<FileContent> files) : m_files(std::move(files)), m_pending(Prepare(m_files)) {
}

FileSet::~FileSet() = default;

void FileSet::WriteInPlace() {
    base::WriteInPlace(m_pending);
}

void FileSet::MoveIntoPlace() {
    base::MoveIntoPlace(m_pending);
}

std::vector<std::uint8_t> detail::ReadStream(std::FILE* stream, std::size_t maxBytes,
                                             const std::string& name) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 1 << 16;
    while (bytes.size() < maxBytes) {
        const std::size_t start = bytes.size();
        bytes.resize(start + std::min(kChunk, maxBytes - start));
        const std::size_t got = std::fread(bytes.data() + start, 1, bytes.size() - start, stream);
        bytes.resize(start + got);
        if (got == 0) {
            break;
        }
    }
    if (std::ferror(stream)) {
        ThrowStreamRead(name, LastSystemError());
    }
    return bytes;
}

std::vector<std::uint8_t> detail::ReadSized(std::FILE* stream, std::uint64_t size, std::size_t maxBytes,
                                            const std::string& name) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes)));
    const std::size_t done = std::fread(bytes.data(), 1, bytes.size(), stream);
    if (std::ferror(stream)) {
        ThrowStreamRead(name, LastSystemError());
    }
    bytes.resize(done);
    return bytes;
}

void detail::ReadStreamInPieces(std::FILE* stream,
                                const std::function<void(std::span<const std::uint8_t>)>& take,
                                const std::string& name) {
    std::vector<std::uint8_t> piece(std::size_t{1} << 16);
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), stream);
        if (got == 0) {
            break;
        }
        take(std::span<const std::uint8_t>(piece.data(), got));
    }
    if (std::ferror(stream)) {
        ThrowStreamRead(name, LastSystemError());
    }
}

std::vector<std::uint8_t> ReadStandardInput(std::size_t maxBytes) {
    return detail::ReadStream(stdin, maxBytes, "standard input");
}

void ReadStandardInputInPieces(const std::function<void(std::span<const std::uint8_t>)>& take) {
    detail::ReadStreamInPieces(stdin, take, "standard input");
}

std::string detail::TemporaryFileName(std::string_view name, std::uint64_t number) {
    constexpr std::size_t kLongestPart = 100; // bytes of the target's name kept; NAME_MAX is 255
    std::size_t cut = std::min(name.size(), kLongestPart);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    // Appended part by part: GCC 12 warns wrongly of an overlap in "." + std::string(...) at -O3.
    std::string temporary = ".";
    temporary.append(name.substr(0, cut));
    temporary += ".digitstrip-";
    temporary += std::to_string(number);
    temporary += ".tmp";
    return temporary;
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const auto prepared = detail::PrepareFile(path, bytes)) {
        prepared->MoveIntoPlace();
    }
}

} // namespace base
