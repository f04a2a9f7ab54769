// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace fonts {

// The font files registered for this run and the notice that the set of fonts changed. Registering
// makes a file's faces usable by the renderer and listed by the picker until it is unregistered or the
// run ends; unregistering undoes one registration. Results are not reported: a file that holds no font
// is registered and unregistered like any other, to no effect.
class FontTable {
public:
    virtual ~FontTable() = default;

    virtual void Register(const std::string& path) = 0;
    virtual void Unregister(const std::string& path) = 0;
    // The notice to every top-level window: sent (returns once all have handled it) or posted (queued).
    virtual void SendFontChange() = 0;
    virtual void PostFontChange() = 0;
};

} // namespace fonts
