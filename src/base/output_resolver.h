// SPDX-License-Identifier: MIT
#pragma once

#include "base/file_io.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The name that stands for standard output where an output file is asked for.
inline constexpr std::string_view kStandardOutputName = "-";

// Whether two output names lead to one file: the same text, both standard output (kStandardOutputName), the
// same name once made absolute with what exists of it resolved (links included; on Windows ignoring case),
// the same name in the same folder by the folder's identity (one folder mounted twice), or the same existing
// file (device and inode, so also a hard link).
bool SameOutput(const std::string& a, const std::string& b);

// The same comparison for one name against many: each name is resolved once, and the folder of names
// that are not links once for all of them (the cells of a set share one).
class OutputResolver {
public:
    struct Resolved {
        std::string name;
        std::filesystem::path path; // links followed, made absolute, what exists resolved
        bool exists = false;
        std::optional<FileIdentity> folder; // path's folder, when it exists
    };
    Resolved Resolve(const std::string& name);
    static bool Same(const Resolved& a, const Resolved& b);

private:
    struct Folder {
        std::filesystem::path path; // resolved
        std::optional<FileIdentity> identity;
    };
    std::map<std::filesystem::path, Folder> m_folders;
};

} // namespace base
