// SPDX-License-Identifier: MIT
// Reading and the safe replace on Windows: names are UTF-8 inside and UTF-16 at the system's calls.

#include "base/failure.h"
#include "base/file_io.h"
#include "base/pending_file.h"
#include "base/windows_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <io.h>
#include <memory>
#include <optional>
#include <random>
#include <vector>
#include <windows.h>

namespace base {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct HandleCloser {
    using pointer = HANDLE;
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// Null when the call failed (CreateFileW says INVALID_HANDLE_VALUE).
using SystemHandle = std::unique_ptr<void, HandleCloser>;

SystemHandle Owned(HANDLE handle) {
    return SystemHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Writes all bytes; "Stream write error" with the file's name and the system's reason when it cannot.
void WriteAll(HANDLE file, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            ThrowStreamWrite(path, LastWindowsError());
        }
        done += written;
    }
}

// The folder of a full name as GetFinalPathNameByHandleW gives it, or "." for a bare name.
std::wstring FolderOf(const std::wstring& name) {
    const std::size_t separator = name.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return L".";
    }
    return name.substr(0, separator == 0 || name[separator - 1] == L':' ? separator + 1 : separator);
}

// Where an open file really is, through links and junctions; "" when the system cannot say.
std::wstring FinalName(HANDLE file) {
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) {
            return {};
        }
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length + 1);
    }
    return {};
}

// The last part of a full name.
std::wstring LastPartOf(const std::wstring& name) {
    const std::size_t separator = name.find_last_of(L"\\/");
    return separator == std::wstring::npos ? name : name.substr(separator + 1);
}

// A new temporary file in folder beside the target named target, created so that it cannot be one that
// exists. On failure, reason is what the system said.
SystemHandle CreateTemporary(const std::wstring& folder, const std::wstring& target, std::wstring& name,
                             std::error_code& reason) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::string fileName = Utf8FromWide(LastPartOf(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder;
        if (!name.empty() && name.back() != L'\\' && name.back() != L'/') {
            name += L'\\';
        }
        name += WideFromUtf8(detail::TemporaryFileName(fileName, random() % 1000000000000ull));
        SystemHandle file = Owned(
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            return file;
        }
        const DWORD error = GetLastError();
        reason = WindowsError(error);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            break; // not a clash: the folder cannot take the file
        }
    }
    return nullptr;
}

// Whether the file on disk name leads to holds exactly bytes: its size asked first, so that most files
// that changed are told apart without being read. False when it cannot be read: it is then written as
// any other.
bool AlreadyHolds(const std::wstring& name, std::span<const std::uint8_t> bytes) {
    const SystemHandle file =
        Owned(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size) ||
        static_cast<std::uint64_t>(size.QuadPart) != bytes.size()) {
        return false;
    }
    // Read to the end, so that a file that grew since its size was asked differs.
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::uint8_t> buffer(std::min(bytes.size() + 1, kChunk));
    std::size_t done = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            return done == bytes.size();
        }
        if (got > bytes.size() - done || std::memcmp(buffer.data(), bytes.data() + done, got) != 0) {
            return false;
        }
        done += got;
    }
}

// A temporary file's name that deletes the file with it, unless it was moved into place.
struct TemporaryName {
    std::wstring name;
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (!name.empty()) {
            DeleteFileW(name.c_str());
        }
    }
};

class SystemPendingFile final : public detail::PendingFile {
public:
    SystemPendingFile(const std::string& path, std::span<const std::uint8_t> bytes)
        : m_path(path), m_bytes(bytes) {
        const std::wstring name = WideFromUtf8(path);
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ThrowCannotCreateFile(path, std::make_error_code(std::errc::is_a_directory));
        }
        // A read-only file is refused and left alone, whatever its folder allows (asked outright: the
        // system lets an administrator open it for writing all the same).
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            ThrowCannotCreateFile(path, std::make_error_code(std::errc::permission_denied));
        }
        // Opening what exists for writing asks the system whether the user may write it and changes
        // nothing; it also tells a file on a disk from a device or a pipe.
        m_target = name;
        if (SystemHandle existing = Owned(CreateFileW(
                name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
            if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
                // NUL, CON, a pipe: written into when the set is written, and left as it is.
                m_inPlace = std::move(existing);
                m_isInPlace = true;
                return;
            }
            m_exists = true;
            if (std::wstring final = FinalName(existing.get()); !final.empty()) {
                m_target = std::move(final); // a link is written through to where it leads
            }
        } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
            ThrowCannotCreateFile(path, WindowsError(error));
        }
        // A file that holds the new bytes already is left as it is: no temporary, no replace, and its
        // time stamp stays, so what a build makes from it is not made again. Asked only once the user may
        // write it, so that whether a write is refused never depends on what the file holds.
        if (m_exists && AlreadyHolds(m_target, bytes)) {
            m_unchanged = true;
            return;
        }
        std::error_code reason;
        SystemHandle file = CreateTemporary(FolderOf(m_target), m_target, m_temporary.name, reason);
        if (!file) {
            m_temporary.name.clear();
            ThrowCannotCreateFile(path, reason);
        }
        WriteAll(file.get(), bytes, path);
    }

    bool Unchanged() const override { return m_unchanged; }
    bool InPlace() const override { return m_isInPlace; }

    void MoveIntoPlace() override {
        if (m_isInPlace) {
            // Written once: the set asks what is written in place again when it moves the rest.
            if (m_inPlace) {
                WriteAll(m_inPlace.get(), m_bytes, m_path);
                m_inPlace.reset();
            }
            return;
        }
        // ReplaceFileW keeps the replaced file's attributes and security, as the Linux build keeps its
        // permissions; where it cannot be used (a file system without it), the move replaces the file
        // whole.
        const bool replaced = (m_exists && ReplaceFileW(m_target.c_str(), m_temporary.name.c_str(), nullptr,
                                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                              MoveFileExW(m_temporary.name.c_str(), m_target.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) {
            ThrowCannotCreateFile(m_path, LastWindowsError());
        }
        m_temporary.name.clear();
    }

private:
    std::string m_path;
    std::span<const std::uint8_t> m_bytes;
    SystemHandle m_inPlace; // a device or a pipe, open for writing until it is written
    bool m_isInPlace = false;
    bool m_exists = false;
    bool m_unchanged = false; // the file holds the bytes already
    std::wstring m_target;
    TemporaryName m_temporary; // empty once moved into place, or when there is none
};

} // namespace

// What tells one file from another: its volume and its index there.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    // Opened for no access at all: a file someone else holds open still answers.
    const SystemHandle file = Owned(CreateFileW(WideFromUtf8(path).c_str(), 0,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::optional<FileIdentity> StandardOutputIdentity() {
    BY_HANDLE_FILE_INFORMATION information{};
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(output, &information)) {
        return std::nullopt; // a console or a pipe has no file a name could lead to
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

// Ctrl+C is left to the system: a temporary it leaves is named after its target.
void RemoveTemporariesOnInterrupt() {
}

std::unique_ptr<detail::PendingFile> detail::StartPendingFile(const std::string& path,
                                                              std::span<const std::uint8_t> bytes) {
    return std::make_unique<SystemPendingFile>(path, bytes);
}

namespace {

// Opens path to read as ReadWholeFile reads it, and gives its size.
FileHandle OpenToRead(const std::string& path, std::uint64_t& size) {
    const std::wstring name = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ThrowCannotOpenFile(path, LastWindowsError());
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ThrowCannotOpenFile(path, std::make_error_code(std::errc::is_a_directory));
    }
    FileHandle file(_wfopen(name.c_str(), L"rb"));
    if (!file) {
        ThrowCannotOpenFile(path, LastSystemError());
    }
    // Only files on a disk: a device such as CON or a pipe is not a file to read whole.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
    LARGE_INTEGER length{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
        ThrowCannotOpenFile(path, kNotARegularFile);
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return file;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::uint64_t size = 0;
    const FileHandle file = OpenToRead(path, size);
    return detail::ReadSized(file.get(), size, maxBytes, path);
}

void ReadFileInPieces(const std::string& path,
                      const std::function<void(std::span<const std::uint8_t>)>& take) {
    std::uint64_t size = 0;
    const FileHandle file = OpenToRead(path, size);
    detail::ReadStreamInPieces(file.get(), take, path);
}

std::string_view FolderSeparators() {
    return "/\\:";
}

std::string_view CharactersNotInFileNames() {
    return "/\\:*?\"<>|";
}

bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::wstring& first = a.native();
    const std::wstring& second = b.native();
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    const auto first = IdentityOf(a);
    return first && first == IdentityOf(b);
}

} // namespace base
