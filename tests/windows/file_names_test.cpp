// SPDX-License-Identifier: MIT
// The names export and reassembly make on Windows, where a backslash separates folders too and a face's
// name may hold characters no Windows file name can.

#include "base/windows_text.h"
#include "glyphs/export.h"
#include "glyphs/reassembly.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

TEST(FileNamesWindows, BothSeparatorsCountAndFaceNamesStayOneFileName) {
    const test_support::TempFolder folder("names");
    const std::string existing = folder.Path("\xC3\xBC-out"); // found through its UTF-16 name
    ASSERT_TRUE(CreateDirectoryW(base::WideFromUtf8(existing).c_str(), nullptr));
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {glyphs::DestinationPrefix(existing), existing + "/"},
        {glyphs::DestinationPrefix(existing + "\\"), existing + "\\"},
        {glyphs::DestinationPrefix("out\\strip-"), "out\\strip-"},
        {glyphs::StripFileName("out\\", "Face", U'3'), "out\\Face3.bmp"},
        {glyphs::SafeFaceName("a:b*c?d\"e<f>g|h\\i/j\x01k"), "a_b_c_d_e_f_g_h_i_j_k"},
        {glyphs::ReassembledFileName("dir\\sub/s.bmp"), "dir\\sub/_s.bmp"},
        {glyphs::ReassembledFileName("dir/sub\\s.bmp"), "dir/sub\\_s.bmp"},
        {glyphs::ReassembledFileName("C:s.bmp"), "C:_s.bmp"},
        {glyphs::DestinationPrefix("C:"), "C:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

} // namespace
