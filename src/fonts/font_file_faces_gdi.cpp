// SPDX-License-Identifier: MIT
#include "fonts/font_file_faces.h"

namespace fonts {

// GDI finds every face by name, registered files included, and does so without the cost that reading
// the files first would save on Linux: Read reads nothing here, and runs register their files as before.
std::optional<FontFileFaces> FontFileFaces::Read(const std::vector<std::string>& /*paths*/) {
    return std::nullopt;
}

const std::string& FontFileFaces::FirstFamily() const {
    return m_faces.front().families.front();
}

std::optional<std::string> FontFileFaces::Family(const std::string& /*name*/) const {
    return std::nullopt;
}

std::optional<FontFileFaces::Drawn> FontFileFaces::Draw(const std::string& /*family*/, bool /*bold*/,
                                                        bool /*italic*/) const {
    return std::nullopt;
}

std::vector<FontFileFaces::Style> FontFileFaces::Styles(const std::string& /*family*/) const {
    return {};
}

} // namespace fonts
