// SPDX-License-Identifier: MIT
#pragma once

// Names for the rows of a parameterised test, so that a failing row reports itself by what it checks:
// INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(Rows()), test_support::NameByWhat()).

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace test_support {

// A description as a test name: its letters and digits, every run of anything else one "_"
// ("export: --face dejavusans" → "export_face_dejavusans").
inline std::string RowName(std::string_view what) {
    std::string name;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

// Names each row by its member `what`.
struct NameByWhat {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return RowName(info.param.what);
    }
};

} // namespace test_support
