// SPDX-License-Identifier: MIT
#pragma once

// A u8g2 font read back as the library reads it, written from the format's description alone: the
// 23-byte header, glyphs looked up the library's way (from the offset of "A" or "a", or through the
// table of the glyphs above U+00FF) and their run-length bitmaps decoded. Anything the library would
// read wrong, or read past the font's end for, is an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct U8g2Header {
    int glyphCount = 0;
    int mode = 0;
    int zeroBits = 0;
    int oneBits = 0;
    int widthBits = 0;
    int heightBits = 0;
    int xBits = 0;
    int yBits = 0;
    int advanceBits = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    int boxX = 0;
    int boxY = 0;
    int ascentA = 0;
    int descentG = 0;
    int ascentParen = 0;
    int descentParen = 0;
    int offsetA = 0;
    int offsetLowerA = 0;
    int offsetUnicode = 0;
};

// One glyph as the library draws it at the cursor.
struct U8g2Glyph {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0; // the row below the box's bottom, counted up from the cursor's row
    int advance = 0;
    int bytes = 0; // what its box and runs take, without its code point and size
    // " x,y" for each ink pixel in reading order, y counted from the cursor's row down (as InkFromCursor
    // prints a cell's ink).
    std::string ink;
};

class U8g2FontReader {
public:
    explicit U8g2FontReader(std::vector<std::uint8_t> font) : m_font(std::move(font)) {
        U8g2Header& h = m_header;
        h.glyphCount = Byte(0);
        h.mode = Byte(1);
        h.zeroBits = Byte(2);
        h.oneBits = Byte(3);
        h.widthBits = Byte(4);
        h.heightBits = Byte(5);
        h.xBits = Byte(6);
        h.yBits = Byte(7);
        h.advanceBits = Byte(8);
        h.boxWidth = Byte(9);
        h.boxHeight = Byte(10);
        h.boxX = SignedByte(11);
        h.boxY = SignedByte(12);
        h.ascentA = SignedByte(13);
        h.descentG = SignedByte(14);
        h.ascentParen = SignedByte(15);
        h.descentParen = SignedByte(16);
        h.offsetA = Word(17);
        h.offsetLowerA = Word(19);
        h.offsetUnicode = Word(21);
        for (const int bits :
             {h.zeroBits, h.oneBits, h.widthBits, h.heightBits, h.xBits, h.yBits, h.advanceBits}) {
            if (bits > 8) {
                throw std::runtime_error("a field wider than the library's 8 bits");
            }
        }
    }

    const U8g2Header& Header() const& { return m_header; }
    U8g2Header Header() const&& { return m_header; } // a reader that goes at once gives a copy

    // Every code point the font holds, in the order it holds them, walking the glyphs up to U+00FF by
    // their sizes to the empty one, then those above it from the table's end to code point 0.
    std::vector<char32_t> Codes() const {
        std::vector<char32_t> codes;
        std::size_t at = 23;
        for (; Byte(at + 1) != 0; at += Byte(at + 1)) {
            codes.push_back(Byte(at));
        }
        if (at + 2 != 23 + static_cast<std::size_t>(m_header.offsetUnicode)) {
            throw std::runtime_error("the table does not follow the glyphs up to U+00FF");
        }
        at += 2;
        // The table ends with the entry of code point 0xFFFF.
        while (Word(at + 2) != 0xFFFF) {
            at += 4;
        }
        for (at += 4; Word(at) != 0; at += Byte(at + 2)) {
            codes.push_back(Word(at));
        }
        if (at + 2 != m_font.size()) {
            throw std::runtime_error("bytes after the last glyph");
        }
        return codes;
    }

    // The glyph of a code point, looked up as the library looks it up; nothing when the font lacks it.
    std::optional<U8g2Glyph> Glyph(char32_t code) const {
        std::size_t at = 23;
        if (code <= 0xFF) {
            at += code >= U'a' ? m_header.offsetLowerA : code >= U'A' ? m_header.offsetA : 0;
            for (; Byte(at + 1) != 0; at += Byte(at + 1)) {
                if (static_cast<char32_t>(Byte(at)) == code) {
                    return Decode(at + 2, Byte(at + 1) - 2);
                }
            }
            return std::nullopt;
        }
        at += static_cast<std::size_t>(m_header.offsetUnicode);
        std::size_t entry = at;
        for (;;) {
            at += Word(entry);
            const char32_t last = Word(entry + 2);
            entry += 4;
            if (last >= code) {
                break;
            }
        }
        for (; Word(at) != 0; at += Byte(at + 2)) {
            if (static_cast<char32_t>(Word(at)) == code) {
                return Decode(at + 3, Byte(at + 2) - 3);
            }
        }
        return std::nullopt;
    }

private:
    int Byte(std::size_t at) const {
        if (at >= m_font.size()) {
            throw std::runtime_error("read past the font's end at " + std::to_string(at));
        }
        return m_font[at];
    }
    int Word(std::size_t at) const { return Byte(at) << 8 | Byte(at + 1); }
    int SignedByte(std::size_t at) const { return Byte(at) < 0x80 ? Byte(at) : Byte(at) - 0x100; }

    // The glyph whose fields start at start, in a record with size bytes left for them.
    U8g2Glyph Decode(std::size_t start, int size) const {
        std::size_t bit = 0;
        const auto read = [&](int count) {
            int value = 0;
            for (int n = 0; n < count; ++n, ++bit) {
                if (static_cast<int>(bit / 8) >= size) {
                    throw std::runtime_error("a glyph read past its own bytes");
                }
                value |= ((Byte(start + bit / 8) >> (bit % 8)) & 1) << n;
            }
            return value;
        };
        const auto readSigned = [&](int count) {
            return read(count) - (count == 0 ? 0 : 1 << (count - 1));
        };
        U8g2Glyph glyph;
        glyph.bytes = size;
        glyph.width = read(m_header.widthBits);
        glyph.height = read(m_header.heightBits);
        glyph.x = readSigned(m_header.xBits);
        glyph.y = readSigned(m_header.yBits);
        glyph.advance = readSigned(m_header.advanceBits);
        if (glyph.height > 127) {
            throw std::runtime_error("a glyph taller than the library's signed byte of rows");
        }
        if (glyph.width == 0) {
            return glyph;
        }
        // Pairs of a blank and an ink count, each drawn again while the bit after it is 1, until the
        // box's rows are full.
        const int pixels = glyph.width * glyph.height;
        int drawn = 0;
        while (drawn < pixels) {
            const int blank = read(m_header.zeroBits);
            const int inked = read(m_header.oneBits);
            do {
                if (blank == 0 && inked == 0) {
                    throw std::runtime_error("a pair that draws nothing");
                }
                drawn += blank;
                for (int n = 0; n < inked; ++n, ++drawn) {
                    if (drawn >= pixels) {
                        throw std::runtime_error("ink past the box's end");
                    }
                    glyph.ink += " " + std::to_string(glyph.x + drawn % glyph.width) + "," +
                                 std::to_string(drawn / glyph.width - glyph.height - glyph.y);
                }
            } while (read(1) == 1);
        }
        if (drawn != pixels) {
            throw std::runtime_error("runs that do not end with the box");
        }
        if (static_cast<int>((bit + 7) / 8) != size) {
            throw std::runtime_error("a glyph whose size is not the bytes its bits take");
        }
        return glyph;
    }

    std::vector<std::uint8_t> m_font;
    U8g2Header m_header;
};

} // namespace test_support
