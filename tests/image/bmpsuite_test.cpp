// SPDX-License-Identifier: MIT
// Conformance over BMP Suite: one test per row of EXPECTED.tsv, which says whether the reader must
// decode a file (and against which reference), must reject it (and with which text), or may do either.
// SOURCE.md in the corpus folder describes the columns.

#include "base/failure.h"
#include "base/file_io.h"
#include "image/bitmap.h"
#include "image/bmp_reader.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <optional>
#include <png.h>
#include <sstream>
#include <string>
#include <vector>

namespace image {
namespace {

const std::string kSuiteDir = DIGITSTRIP_BMPSUITE_DIR;
// The error column of a file that decodes although its pixel data ends early.
constexpr const char* kEndedEarly = "pixel data ends early";

struct Row {
    std::string file;
    std::string kind; // decode, reject, out-of-scope
    std::string reason;
    std::string oracle;
    std::string error;
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

std::vector<Row> ReadExpected() {
    std::ifstream in(kSuiteDir + "/EXPECTED.tsv");
    std::vector<Row> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header || line.empty()) {
            header = false;
            continue;
        }
        const std::vector<std::string> cells = Split(line, '\t');
        if (cells.size() != 5) {
            rows.push_back({line, "malformed row", "", "", ""});
            continue;
        }
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
    }
    if (rows.empty()) {
        rows.push_back({"EXPECTED.tsv", "missing or empty", "", "", ""});
    }
    return rows;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One value of the manifest's entry for file, as written (strings without their quotes); "" when absent.
// A plain search is enough: every entry starts with its "file" key and the keys are unique within it.
std::string ManifestValue(const std::string& file, const std::string& key) {
    static const std::string manifest = ReadText(kSuiteDir + "/MANIFEST.json");
    const std::string::size_type entry = manifest.find("\"file\": \"" + file + "\"");
    if (entry == std::string::npos) {
        return "";
    }
    const std::string::size_type next = manifest.find("\"file\": \"", entry + 1);
    const std::string::size_type at = manifest.find("\"" + key + "\": ", entry);
    if (at == std::string::npos || at > next) {
        return "";
    }
    const std::string::size_type begin = at + key.size() + 4;
    std::string value = manifest.substr(begin, manifest.find_first_of(",\n", begin) - begin);
    if (value.size() >= 2 && value.front() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Our pixels as RGB bytes, rows top to bottom.
std::vector<std::uint8_t> RgbBytes(const TBitmap& b) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(b.Width()) * b.Height() * 3);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = b.Pixel(x, y);
            rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
        }
    }
    return rgb;
}

std::string Sha256Hex(const std::vector<std::uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return "digest failed";
    }
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Reads the rows of an open PNG as 16-bit RGBA, big-endian as libpng gives them. The reference is
// compared as stored: no gamma processing (the simplified API would take 16-bit files as linear light
// and re-encode them). Kept apart from ReadPng so that libpng's error jump leaves no C++ object behind.
bool ReadRgba16(png_structp png, png_infop info, std::FILE* file, std::vector<std::uint8_t>& data,
                std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png); // palette, low-bit grey and transparency chunks to full channels
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != std::size_t{width} * 8) {
        return false;
    }
    data.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = data.data() + rowBytes * y;
    }
    png_read_image(png, rows.data());
    return true;
}

std::optional<Png> ReadPng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> data;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const bool read = info != nullptr && ReadRgba16(png, info, file, data, rows, width, height);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!read) {
        return std::nullopt;
    }
    Png result;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.rgba.resize(data.size() / 2);
    for (std::size_t i = 0; i < result.rgba.size(); ++i) {
        const unsigned value = (unsigned{data[2 * i]} << 8) | data[2 * i + 1];
        result.rgba[i] = static_cast<std::uint8_t>((value * 255 + 32767) / 65535);
    }
    return result;
}

// One reference of the oracle column and its options.
struct Reference {
    std::string name; // "pillow", "white" or html/X.png
    int tolerance = 0;
    std::optional<std::pair<int, int>> rows; // first and last image row compared
    std::optional<std::pair<int, int>> cols; // first and last image column compared
    bool hasOptions = false;
};

std::pair<int, int> Range(const std::string& text) {
    const std::string::size_type dash = text.find('-');
    return {std::atoi(text.substr(0, dash).c_str()), std::atoi(text.substr(dash + 1).c_str())};
}

Reference ParseReference(const std::string& text) {
    const std::vector<std::string> parts = Split(text, '@');
    Reference r;
    r.name = parts.empty() ? "" : parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        r.hasOptions = true;
        if (parts[i].rfind("tol=", 0) == 0) {
            r.tolerance = std::atoi(parts[i].c_str() + 4);
        } else if (parts[i].rfind("rows=", 0) == 0) {
            r.rows = Range(parts[i].substr(5));
        } else if (parts[i].rfind("cols=", 0) == 0) {
            r.cols = Range(parts[i].substr(5));
        }
    }
    return r;
}

// Compares with a reference PNG, or with white everywhere ("white"); "" when the pixels match.
std::string CompareWithPng(const TBitmap& b, const Reference& r) {
    Png png;
    if (r.name == "white") {
        png = {b.Width(), b.Height(),
               std::vector<std::uint8_t>(std::size_t{4} * b.Width() * b.Height(), 0xFF)};
    } else if (const std::optional<Png> read = ReadPng(kSuiteDir + "/" + r.name)) {
        png = *read;
    } else {
        return r.name + ": cannot read";
    }
    if (png.width != b.Width() || png.height != b.Height()) {
        return r.name + ": size " + std::to_string(png.width) + "x" + std::to_string(png.height) + ", ours " +
               std::to_string(b.Width()) + "x" + std::to_string(b.Height());
    }
    const auto [firstRow, lastRow] = r.rows.value_or(std::pair{0, b.Height() - 1});
    const auto [firstCol, lastCol] = r.cols.value_or(std::pair{0, b.Width() - 1});
    int differing = 0;
    std::string firstDifference;
    for (int y = firstRow; y <= lastRow && y < b.Height(); ++y) {
        for (int x = firstCol; x <= lastCol && x < b.Width(); ++x) {
            const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4];
            if (p[3] == 0) {
                continue; // transparent in the reference: its colour means nothing
            }
            const TColor c = b.Pixel(x, y);
            const int ours[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
            bool same = true;
            for (int i = 0; i < 3; ++i) {
                same = same && std::abs(ours[i] - p[i]) <= r.tolerance;
            }
            if (!same && differing++ == 0) {
                std::ostringstream text;
                text << std::hex << " first at (" << std::dec << x << "," << y << "): ours 0x" << std::hex
                     << c << ", reference " << int{p[0]} << "," << int{p[1]} << "," << int{p[2]};
                firstDifference = text.str();
            }
        }
    }
    return differing == 0 ? ""
                          : r.name + ": " + std::to_string(differing) + " pixels differ," + firstDifference;
}

// Matches the decoded bitmap against the oracle column; "" when one checkable alternative matches (or
// when none is checkable), else why each failed. An alternative of references joined by "&" matches
// when each of them does.
std::string MatchOracle(const TBitmap& b, const Row& row) {
    std::string failures;
    for (const std::string& alternative : Split(row.oracle, '|')) {
        if (alternative == "-") {
            return "";
        }
        std::string failure;
        bool checkable = false;
        for (const std::string& part : Split(alternative, '&')) {
            const Reference r = ParseReference(part);
            if (r.name == "pillow") {
                const std::string expected = ManifestValue(row.file, "rgb_sha256");
                if (r.hasOptions || expected.empty() || expected == "null") {
                    continue; // Pillow's decode is only known by its hash, which cannot take options
                }
                const std::string ours = Sha256Hex(RgbBytes(b));
                failure +=
                    ours == expected ? "" : "pillow: SHA-256 " + ours + ", expected " + expected + "; ";
            } else {
                const std::string difference = CompareWithPng(b, r);
                failure += difference.empty() ? "" : difference + "; ";
            }
            checkable = true;
        }
        if (!checkable) {
            continue;
        }
        if (failure.empty()) {
            return "";
        }
        failures += failure;
    }
    return failures;
}

// Names the row by its file in failure messages.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.file;
}

class BmpSuite : public testing::TestWithParam<Row> {};

TEST_P(BmpSuite, File) {
    const Row& row = GetParam();
    if (row.kind != "decode" && row.kind != "reject" && row.kind != "out-of-scope") {
        FAIL() << "EXPECTED.tsv: " << row.kind << ": " << row.file;
    }
    SCOPED_TRACE(row.reason);
    const std::vector<std::uint8_t> bytes = base::ReadWholeFile(kSuiteDir + "/" + row.file);

    std::optional<TBitmap> bitmap;
    std::string failure;
    PixelData pixelData = PixelData::Complete;
    try {
        bitmap = DecodeBmp(bytes, {}, &pixelData);
    } catch (const base::Failure& f) {
        failure = f.what();
    }

    if (row.kind == "reject") {
        ASSERT_FALSE(bitmap) << "decoded, but must be rejected";
        if (row.error != "*") {
            EXPECT_EQ(failure, row.error);
        }
        return;
    }
    if (row.kind == "decode") {
        ASSERT_TRUE(bitmap) << "rejected with \"" << failure << "\", but must decode";
        // What the reader must tell of a file it decodes: that its pixel data ended early, or nothing.
        EXPECT_EQ(pixelData == PixelData::EndedEarly ? kEndedEarly : "-", row.error);
    }
    if (!bitmap) {
        RecordProperty("outcome", "rejected: " + failure);
        return;
    }
    RecordProperty("outcome", "decoded");
    EXPECT_EQ(bitmap->Width(), std::atoi(ManifestValue(row.file, "width").c_str()));
    EXPECT_EQ(bitmap->Height(), std::abs(std::atoi(ManifestValue(row.file, "height").c_str())));
    EXPECT_EQ(MatchOracle(*bitmap, row), "");
}

std::string TestName(const testing::TestParamInfo<Row>& info) {
    std::string name = info.param.file;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// A missing or cut-down table would otherwise pass by testing nothing.
TEST(BmpSuiteTable, ListsTheWholeCorpus) {
    const std::vector<Row> rows = ReadExpected();
    EXPECT_EQ(rows.size(), 91u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.kind == "decode"; }), 63);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.kind == "reject"; }), 7);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BmpSuite, testing::ValuesIn(ReadExpected()), TestName);

} // namespace
} // namespace image
