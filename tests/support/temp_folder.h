// SPDX-License-Identifier: MIT
#pragma once

// A fresh folder under /tmp (on Windows under the user's temporary folder) for the files a test writes,
// removed with everything in it afterwards.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <random>
#include <windows.h>
#endif

namespace test_support {

class TempFolder {
public:
    // label names the folder ("/tmp/digitstrip-<label>-XXXXXX"), so a left-over one tells whose it was.
    explicit TempFolder(const std::string& label) {
#ifdef _WIN32
        wchar_t base[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, base);
        std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::path(std::wstring(base, length)) /
                ("digitstrip-" + label + "-" + std::to_string(random() % 1000000));
            if (CreateDirectoryW(folder.c_str(), nullptr)) {
                const std::u8string name = folder.generic_u8string();
                m_path.assign(name.begin(), name.end());
            }
        }
        if (m_path.empty()) {
            throw std::runtime_error("cannot create a temporary folder for " + label);
        }
#else
        std::string pattern = "/tmp/digitstrip-" + label + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a folder like " + pattern);
        }
        m_path = pattern;
#endif
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(std::u8string(m_path.begin(), m_path.end())),
                                    ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const {
        return m_path;
    }
    std::string Path(const std::string& name) const {
        return m_path + "/" + name;
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        return NamesIn(m_path);
    }

    // The names in any folder, sorted.
    static std::vector<std::string> NamesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::u8string(folder.begin(), folder.end()))) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

} // namespace test_support
