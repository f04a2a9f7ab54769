// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/font_table.h"

#include <map>
#include <string>
#include <vector>

namespace app {

// The window's font table. Qt's application fonts serve both sides: with Qt 6 on fontconfig,
// QFontDatabase::addApplicationFont also adds the file's faces to fontconfig's current configuration,
// where the renderer and the picker find them, and removeApplicationFont takes them out again. The
// notice is Qt's application-font-change event, delivered to every top-level widget.
class QtFontTable : public fonts::FontTable {
public:
    void Register(const std::string& path) override;
    void Unregister(const std::string& path) override;
    void SendFontChange() override;
    void PostFontChange() override;

private:
    // Qt's handles of each path's registrations, oldest first; -1 where Qt refused the file.
    std::map<std::string, std::vector<int>> m_handles;
};

} // namespace app
