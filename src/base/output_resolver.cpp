// SPDX-License-Identifier: MIT
#include "base/output_resolver.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace base {

namespace {

namespace fs = std::filesystem;

// The name with the links at its end followed (even when what the last leads to does not exist yet:
// writing through it makes that); whether any was.
fs::path FollowLinks(const std::string& name, bool& followed) {
    std::error_code ec;
    fs::path path = PathOf(name);
    followed = false;
    // symlink_status looks at the link itself, so a path that does not exist ends the loop. The
    // limit of 40 ends it for links that lead round in a circle.
    for (int link = 0; link < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++link) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            break;
        }
        // A relative target counts from the folder that holds the link: "out/a.bin" leading to
        // "b.bin" gives "out/b.bin".
        path = next.is_absolute() ? next : path.parent_path() / next;
        followed = true;
    }
    return path;
}

fs::path ResolvedPath(const fs::path& path) {
    std::error_code ec;
    // weakly_canonical resolves the part that exists and appends the rest, so a file not written
    // yet gets a path to compare too.
    const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : canonical.lexically_normal();
}

} // namespace

OutputResolver::Resolved OutputResolver::Resolve(const std::string& name) {
    Resolved resolved;
    resolved.name = name;
    if (name == kStandardOutputName) {
        return resolved;
    }
    bool followed = false;
    const fs::path path = FollowLinks(name, followed);
    std::error_code ec;
    const fs::path filename = path.filename();
    const fs::path absolute = fs::absolute(path, ec);
    // Folders are kept under their unresolved path, so two spellings of one are looked up apart. A
    // std::map does not move its entries, so the reference returned outlasts later additions.
    const auto folderOf = [this](const fs::path& folder) -> const Folder& {
        auto known = m_folders.find(folder);
        if (known == m_folders.end()) {
            const std::u8string text = folder.u8string();
            known = m_folders
                        .emplace(folder, Folder{ResolvedPath(folder),
                                                IdentityOf(std::string(text.begin(), text.end()))})
                        .first;
        }
        return known->second;
    };
    if (!followed && !ec && !filename.empty() && filename != "." && filename != "..") {
        // Not a link itself: resolving its folder resolves it.
        const Folder& folder = folderOf(absolute.parent_path());
        resolved.path = (folder.path / filename).lexically_normal();
        resolved.folder = folder.identity;
    } else {
        resolved.path = ResolvedPath(path);
        if (resolved.path.has_filename()) {
            resolved.folder = folderOf(resolved.path.parent_path()).identity;
        }
    }
    // Asks for the name as given, links followed: a link that leads nowhere counts as not
    // existing.
    resolved.exists = fs::exists(PathOf(name), ec) && !ec;
    return resolved;
}

bool OutputResolver::Same(const Resolved& a, const Resolved& b) {
    if (a.name == b.name) {
        return true;
    }
    if (a.name == kStandardOutputName || b.name == kStandardOutputName) {
        return false;
    }
    // a.folder is tested first because two empty optionals compare equal, which would match files
    // of one name in two missing folders.
    return SameFileName(a.path, b.path) ||
           (a.folder && a.folder == b.folder && SameFileName(a.path.filename(), b.path.filename())) ||
           (a.exists && b.exists && SameExistingFile(a.name, b.name));
}

bool SameOutput(const std::string& a, const std::string& b) {
    // Both names go through one resolver, so a folder they share is looked up once.
    OutputResolver resolver;
    return OutputResolver::Same(resolver.Resolve(a), resolver.Resolve(b));
}

} // namespace base
