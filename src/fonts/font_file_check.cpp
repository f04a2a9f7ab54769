// SPDX-License-Identifier: MIT
#include "fonts/font_file_check.h"

#include "base/failure.h"
#include "base/file_io.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

namespace fonts {

namespace {

// The file's bytes from offset on, as many as it holds up to count.
std::vector<unsigned char> ReadAt(std::ifstream& file, std::uint64_t offset, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    // An earlier read that came up short leaves the stream failed, and seekg does nothing on a
    // failed stream, so the state is cleared before each seek.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // A short read fails the stream but gcount still tells how much arrived; after a failed seek
    // that is 0 and the result is empty. Callers compare the size with what they asked for.
    bytes.resize(file ? count : static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

// Unlike ReadAt, this checks no bounds: the caller makes sure that at + 4 bytes are there. Be16
// likewise needs at + 2.
std::uint32_t Be32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint16_t Be16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Four letters and the terminating null, packed as Be32 reads them from a file: Tag("OTTO") is
// 0x4F54544F.
constexpr std::uint32_t Tag(const char (&text)[5]) {
    return (std::uint32_t{static_cast<unsigned char>(text[0])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(text[1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(text[2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(text[3])};
}

std::string TagText(std::uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((tag >> shift) & 0xFF);
        // The tag comes from the file and goes into an error message, so a byte outside printable
        // ASCII becomes '?'. Where char is signed, bytes from 0x80 up are negative and fail the
        // first comparison.
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

// What of a table directory at offset reaches past size: the directory itself or its first table that
// does; nothing when all lies within. A WOFF directory's records are 20 bytes, the table's stored
// length the third field; an sfnt's are 16 bytes, the length the fourth.
std::optional<std::string> PastTheEnd(std::ifstream& file, std::uint64_t size, std::uint64_t offset,
                                      bool woff) {
    const std::size_t header = woff ? 44 : 12;
    const std::size_t record = woff ? 20 : 16;
    const std::vector<unsigned char> head = ReadAt(file, offset, header);
    if (head.size() < header) {
        return std::string("the table directory ends past the file's end");
    }
    const std::uint16_t tables = Be16(head, woff ? 12 : 4);
    // The table count has 16 bits, which bounds this read whatever the file says. An sfnt with 10
    // tables needs 12 + 10 * 16 = 172 bytes from offset on.
    const std::vector<unsigned char> records =
        ReadAt(file, offset + header, static_cast<std::size_t>(tables) * record);
    if (records.size() < static_cast<std::size_t>(tables) * record) {
        return std::string("the table directory ends past the file's end");
    }
    for (std::size_t n = 0; n < tables; ++n) {
        const std::size_t at = n * record;
        const std::uint64_t start = Be32(records, at + (woff ? 4 : 8));
        const std::uint64_t length = Be32(records, at + (woff ? 8 : 12));
        // Table offsets count from the start of the file, also within a collection, so offset is
        // not added. Two 32-bit values cannot overflow the 64-bit sum. In a file of 1000 bytes, a
        // table at 900 passes with length 100 and is reported with 101.
        if (start + length > size) {
            return "table '" + TagText(Be32(records, at)) + "' ends past the file's end";
        }
    }
    return std::nullopt;
}

} // namespace

void ThrowNotAWholeFontFile(const std::string& path, const std::string& what) {
    base::Failure failure(kNotAWholeFontFile + path + " (" + what + ")");
    failure.NameFile(path, base::FileInText::Yes);
    throw failure;
}

// Throws only for a recognised format whose directory or tables reach past the end. A file that
// cannot be opened, is shorter than 12 bytes or begins with another tag returns quietly.
void CheckWholeFontFile(const std::string& path) {
    std::ifstream file(base::PathOf(path), std::ios::binary);
    if (!file) {
        return;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    // This also catches the -1 that tellg gives on failure, before the cast to unsigned.
    if (end < 12) {
        return;
    }
    const auto size = static_cast<std::uint64_t>(end);
    const std::vector<unsigned char> start = ReadAt(file, 0, 12);
    if (start.size() < 12) {
        return;
    }
    const std::uint32_t tag = Be32(start, 0);
    std::optional<std::string> past;
    if (tag == 0x00010000 || tag == Tag("true") || tag == Tag("OTTO") || tag == Tag("typ1")) {
        past = PastTheEnd(file, size, 0, false);
    } else if (tag == Tag("wOFF")) {
        past = PastTheEnd(file, size, 0, true);
    } else if (tag == Tag("ttcf")) {
        // A collection: the number of its fonts, then where each one's directory starts.
        const std::uint32_t fonts = Be32(start, 8);
        // The cap keeps a corrupt count from asking for more than 256 KiB.
        const std::vector<unsigned char> offsets =
            ReadAt(file, 12, std::size_t{4} * std::min(fonts, 0x10000U));
        if (offsets.size() < std::size_t{4} * fonts) {
            past = std::string("the collection's list of fonts ends past the file's end");
        }
        // n is a byte position in the list. The first fault found ends the loop, and a list
        // already found short skips it.
        for (std::size_t n = 0; !past && n + 4 <= offsets.size(); n += 4) {
            past = PastTheEnd(file, size, Be32(offsets, n), false);
        }
    }
    if (past) {
        ThrowNotAWholeFontFile(path, *past);
    }
}

} // namespace fonts
