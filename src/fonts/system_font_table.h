// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/font_table.h"

#include <string>

namespace fonts {

// The command line's font table: files are registered with the system the renderer and the face list
// draw and list from. There are no windows to notify, so both notices do nothing; whoever registers
// files before drawing creates the renderer afterwards (or drops its cached faces).
//
// With fontconfig (system_font_table_fontconfig.cpp) files are added straight to its current configuration.
// Unregister does nothing there: fontconfig can add one file but not take one out again
// (FcConfigAppFontClear drops every added file at once), and the command line's registrations last for
// its whole run anyway.
//
// On Windows (system_font_table_gdi.cpp) files are added for this process only (AddFontResourceExW with
// FR_PRIVATE), and unregistering removes one such addition (RemoveFontResourceExW). A file refused only
// because its families begin with "." (which Wine hides) is added as a copy in memory under stand-in
// names that the renderer, the face list and the lookups translate (faces_gdi.h).
class SystemFontTable : public FontTable {
public:
    void Register(const std::string& path) override;
    void Unregister(const std::string& path) override;
    void SendFontChange() override;
    void PostFontChange() override;
};

} // namespace fonts
