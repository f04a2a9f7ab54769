#pragma once

#include "fonts/font_table.h"

#include <string>

namespace fonts {

// The command line's font table: files are added straight to fontconfig's current configuration, the
// one the renderer and the face list use.
//
// Unregister does nothing: fontconfig can add one file but not take one out again (FcConfigAppFontClear
// drops every added file at once), and the command line's registrations last for its whole run anyway.
// There are no windows to notify, so both notices do nothing; whoever registers files before drawing
// creates the renderer afterwards (or drops its cached faces).
class FontconfigFontTable : public FontTable {
public:
    void Register(const std::string& path) override;
    void Unregister(const std::string& path) override;
    void SendFontChange() override;
    void PostFontChange() override;
};

} // namespace fonts
