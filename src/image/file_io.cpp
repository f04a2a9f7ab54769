#include "file_io.h"

#include "failure.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

namespace image {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A path that is a symbolic link is replaced where it points, as writing through it would have done.
fs::path ResolveTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::canonical(path, ec);
        if (!ec) {
            return resolved;
        }
    }
    return path;
}

// A name for a temporary file in directory that nothing else uses, opened for writing. Short names, so
// a target name near the system's length limit still gets one; "x" makes the open fail rather than
// share an existing file.
FileHandle CreateTemporary(const fs::path& directory, fs::path& name) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = directory / (".digitstrip-" + std::to_string(random() % 1000000000000ull) + ".tmp");
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) {
            return FileHandle(file);
        }
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            break; // not a clash: the directory cannot take the file
        }
    }
    return nullptr;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        ThrowCannotOpenFile(path);
    }
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ThrowCannotOpenFile(path);
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    std::vector<std::uint8_t> bytes(ec ? 0 : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)));
    const std::size_t done = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) {
        ThrowStreamRead();
    }
    bytes.resize(done); // a file that shrank while we read it is what we read
    return bytes;
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    const fs::path target = ResolveTarget(path);
    std::error_code ec;
    const fs::file_status existing = fs::status(target, ec);
    if (fs::is_directory(existing)) {
        ThrowCannotCreateFile(path);
    }
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");

    fs::path temporary;
    FileHandle file = CreateTemporary(directory, temporary);
    if (!file) {
        ThrowCannotCreateFile(path);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        fs::remove(temporary, ec);
        ThrowStreamWrite();
    }
    // A replaced file keeps its permissions; a new one has the usual ones, 0666 less the umask.
    if (fs::is_regular_file(existing)) {
        fs::permissions(temporary, existing.permissions(), fs::perm_options::replace, ec);
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        ThrowCannotCreateFile(path);
    }
}

} // namespace image
