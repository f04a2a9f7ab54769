#pragma once

#include "fonts/font_table.h"

#include <string>

namespace fonts {

// The command line's font table on Windows: files are added for this process only
// (AddFontResourceExW with FR_PRIVATE), where the GDI renderer and the face list find them, and
// unregistering removes one such addition (RemoveFontResourceExW). A file refused only because its
// families begin with "." (which Wine hides) is added as a copy in memory under stand-in names that the
// renderer, the face list and the lookups translate (gdi_faces.h). There are no windows to notify, so
// both notices do nothing; whoever registers files before drawing creates the renderer afterwards (or
// drops its cached faces).
class GdiFontTable : public FontTable {
public:
    void Register(const std::string& path) override;
    void Unregister(const std::string& path) override;
    void SendFontChange() override;
    void PostFontChange() override;
};

} // namespace fonts
