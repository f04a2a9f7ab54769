// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/font_table.h"

#include <string>
#include <vector>

namespace app_test {

// A font table that only records its calls, in order, as "register PATH", "unregister PATH", "send"
// and "post".
class RecordingFontTable : public fonts::FontTable {
public:
    void Register(const std::string& path) override { calls.push_back("register " + path); }
    void Unregister(const std::string& path) override { calls.push_back("unregister " + path); }
    void SendFontChange() override { calls.push_back("send"); }
    void PostFontChange() override { calls.push_back("post"); }

    std::vector<std::string> calls;
};

} // namespace app_test
