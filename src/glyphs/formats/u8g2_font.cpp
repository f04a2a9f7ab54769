// SPDX-License-Identifier: MIT
#include "glyphs/formats/u8g2_font.h"

#include "base/failure.h"
#include "base/utf.h"
#include "glyphs/characters.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace glyphs {

namespace {

constexpr std::size_t kHeaderSize = 23;
// The table of the glyphs above U+00FF has an entry for each hundred of them, as bdfconv writes it.
constexpr std::size_t kGlyphsPerTableEntry = 100;
// The bit widths of the runs of blank and of ink pixels tried, those bdfconv tries.
constexpr int kFewestRunBits = 2;
constexpr int kMostBlankRunBits = 8;
constexpr int kMostInkRunBits = 6;

[[noreturn]] void Refuse(const std::string& why) {
    throw base::Failure("A u8g2 font cannot hold " + why);
}

// The bits a field needs: an unsigned value as it is, a signed one offset by half its range.
int UnsignedBits(int value) {
    int bits = 0;
    for (; value != 0; value /= 2) {
        ++bits;
    }
    return bits;
}
int SignedBits(int value) {
    return (value < 0 ? UnsignedBits(-value - 1) : UnsignedBits(value)) + 1;
}

struct FieldBits {
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int advance = 0;
};

} // namespace

// A glyph before it is encoded: its record, and its ink box as runs of blank pixels each followed by a
// run of ink, row by row from the top (the last run of ink empty when the box ends blank).
struct U8g2Prepared {
    U8g2Glyph glyph;
    std::vector<std::pair<int, int>> runs;
};

namespace {

U8g2Prepared Prepare(const Ink& ink, char32_t character, std::int64_t baseline, const GlyphPen& pen) {
    U8g2Prepared prepared;
    U8g2Glyph& glyph = prepared.glyph;
    glyph.code = character;
    const std::int64_t advance = pen.advance;
    const InkBox box = InkBoxOf(ink);
    const int left = box.left;
    const int right = box.right;
    const int top = box.top;
    const int bottom = box.bottom;
    const std::string what = CharacterDescription(character);
    if (advance < -128 || advance > 127) {
        Refuse(what + ": it advances by " + std::to_string(advance) + " pixels, " +
               (advance < 0 ? "at most 128 back" : "at most 127") + " can be told");
    }
    glyph.advance = static_cast<int>(advance);
    if (left >= right) {
        return prepared; // a blank glyph: an empty box at the cursor
    }
    glyph.width = right - left;
    glyph.height = bottom - top;
    const std::int64_t xOffset = left - pen.column;
    const std::int64_t yOffset = baseline - bottom;
    if (glyph.width > 255) {
        Refuse(what + ": its ink is " + std::to_string(glyph.width) +
               " pixels wide, at most 255 can be told");
    }
    // The library counts a glyph's rows in a signed byte.
    if (glyph.height > 127) {
        Refuse(what + ": its ink is " + std::to_string(glyph.height) +
               " rows tall, at most 127 can be drawn");
    }
    if (xOffset < -128 || xOffset > 127) {
        Refuse(what + ": its ink starts " + std::to_string(xOffset < 0 ? -xOffset : xOffset) +
               (xOffset < 0 ? " pixels left of" : " pixels right of") + " the cursor, at most " +
               (xOffset < 0 ? "128" : "127") + " can be told");
    }
    glyph.xOffset = static_cast<int>(xOffset);
    if (yOffset < -128 || yOffset > 127) {
        Refuse(what + ": its ink ends " + std::to_string(yOffset < 0 ? -yOffset : yOffset) +
               (yOffset < 0 ? " rows below" : " rows above") + " the baseline, at most " +
               (yOffset < 0 ? "128" : "127") + " can be told");
    }
    glyph.yOffset = static_cast<int>(yOffset);
    int blank = 0;
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!ink.At(x, y)) {
                if (inked != 0) {
                    prepared.runs.emplace_back(blank, inked);
                    blank = 0;
                    inked = 0;
                }
                ++blank;
            } else {
                ++inked;
            }
        }
    }
    prepared.runs.emplace_back(blank, inked);
    return prepared;
}

// Bits added to bytes from each byte's least significant bit up, as the library reads them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& bytes) : m_bytes(bytes), m_bit(bytes.size() * 8) {}
    void Add(int count, unsigned value) {
        for (int n = 0; n < count; ++n, ++m_bit) {
            if (m_bit % 8 == 0) {
                m_bytes.push_back(0);
            }
            if (((value >> n) & 1U) != 0) {
                m_bytes.back() |= static_cast<std::uint8_t>(1U << (m_bit % 8));
            }
        }
    }
    void AddSigned(int count, int value) { Add(count, static_cast<unsigned>(value + (1 << (count - 1)))); }

private:
    std::vector<std::uint8_t>& m_bytes;
    std::size_t m_bit;
};

// The runs as the library decodes them: a pair of a blank and an ink count, in zeroBits and oneBits
// bits, then a bit that is 1 to draw the same pair again and 0 to read a new one (0 after the last).
// Only a run longer than its bits hold is split, as bdfconv splits it: whole blank runs first, each with
// no ink, then whole ink runs, the first after what is left of the blank one. A run that fills its bits
// exactly stays one pair.
template <typename Take>
void ForEachPair(const std::vector<std::pair<int, int>>& runs, int zeroBits, int oneBits, Take take) {
    const int longestBlank = (1 << zeroBits) - 1;
    const int longestInk = (1 << oneBits) - 1;
    bool first = true;
    std::pair<int, int> last;
    const auto add = [&](int blank, int inked) {
        const bool repeat = !first && last == std::pair{blank, inked};
        take(blank, inked, repeat, first);
        first = false;
        last = {blank, inked};
    };
    for (const std::pair<int, int>& run : runs) {
        int blank = run.first;
        int inked = run.second;
        for (; blank > longestBlank; blank -= longestBlank) {
            add(longestBlank, 0);
        }
        for (; inked > longestInk; inked -= longestInk) {
            add(blank, longestInk);
            blank = 0;
        }
        if (blank != 0 || inked != 0) {
            add(blank, inked);
        }
    }
}

void AddRuns(BitWriter& bits, const std::vector<std::pair<int, int>>& runs, int zeroBits, int oneBits) {
    ForEachPair(runs, zeroBits, oneBits, [&](int blank, int inked, bool repeat, bool first) {
        if (repeat) {
            bits.Add(1, 1);
            return;
        }
        if (!first) {
            bits.Add(1, 0);
        }
        bits.Add(zeroBits, static_cast<unsigned>(blank));
        bits.Add(oneBits, static_cast<unsigned>(inked));
    });
    bits.Add(1, 0);
}

// The bits AddRuns writes for the runs, counted without writing them: the width search tries every
// pair of run widths on every glyph.
std::size_t RunBits(const std::vector<std::pair<int, int>>& runs, int zeroBits, int oneBits) {
    std::size_t total = 1;
    const std::size_t pairBits = static_cast<std::size_t>(zeroBits) + static_cast<std::size_t>(oneBits);
    ForEachPair(runs, zeroBits, oneBits,
                [&](int, int, bool repeat, bool first) { total += repeat ? 1 : (first ? 0 : 1) + pairBits; });
    return total;
}

// A glyph's bytes: its code point, the bytes it takes, its fields and its runs.
std::vector<std::uint8_t> Encode(const U8g2Prepared& prepared, const FieldBits& fields, int zeroBits,
                                 int oneBits) {
    const U8g2Glyph& glyph = prepared.glyph;
    std::vector<std::uint8_t> bytes;
    if (glyph.code > 0xFF) {
        bytes.push_back(static_cast<std::uint8_t>(glyph.code >> 8));
    }
    bytes.push_back(static_cast<std::uint8_t>(glyph.code & 0xFF));
    bytes.push_back(0); // the size, known at the end
    BitWriter bits(bytes);
    bits.Add(fields.width, static_cast<unsigned>(glyph.width));
    bits.Add(fields.height, static_cast<unsigned>(glyph.height));
    bits.AddSigned(fields.xOffset, glyph.xOffset);
    bits.AddSigned(fields.yOffset, glyph.yOffset);
    bits.AddSigned(fields.advance, glyph.advance);
    AddRuns(bits, prepared.runs, zeroBits, oneBits);
    bytes[glyph.code > 0xFF ? 2 : 1] = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 0xFF));
    return bytes;
}

// The number of bytes Encode gives the glyph.
// What the width search needs of a glyph's runs: how many pairs they make and how many of them repeat the
// one before when no run is split, and the longest of each kind, which tells when one is.
struct RunStats {
    std::size_t pairs = 0;
    std::size_t repeats = 0;
    int longestBlank = 0;
    int longestInk = 0;
};

RunStats RunStatsOf(const std::vector<std::pair<int, int>>& runs) {
    RunStats stats;
    const std::pair<int, int>* last = nullptr;
    for (const std::pair<int, int>& run : runs) {
        stats.longestBlank = std::max(stats.longestBlank, run.first);
        stats.longestInk = std::max(stats.longestInk, run.second);
        if (run.first == 0 && run.second == 0) {
            continue;
        }
        ++stats.pairs;
        stats.repeats += last != nullptr && *last == run ? 1 : 0;
        last = &run;
    }
    return stats;
}

// The number of bytes Encode gives the glyph: counted from its stats where no run is split (the run
// widths change only the size of each new pair then), else pair by pair.
std::size_t EncodedSize(const U8g2Prepared& prepared, const RunStats& stats, const FieldBits& fields,
                        int zeroBits, int oneBits) {
    const int fieldBits = fields.width + fields.height + fields.xOffset + fields.yOffset + fields.advance;
    std::size_t runBits = 0;
    if (stats.longestBlank <= (1 << zeroBits) - 1 && stats.longestInk <= (1 << oneBits) - 1) {
        const std::size_t fresh = stats.pairs - stats.repeats;
        const int pairBits = zeroBits + oneBits;
        runBits =
            1 + stats.repeats + fresh * static_cast<std::size_t>(pairBits) + (fresh == 0 ? 0 : fresh - 1);
    } else {
        runBits = RunBits(prepared.runs, zeroBits, oneBits);
    }
    return (prepared.glyph.code > 0xFF ? 3 : 2) + (static_cast<std::size_t>(fieldBits) + runBits + 7) / 8;
}

void AddWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

U8g2FontPacker::U8g2FontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                               std::span<const image::TPoint> origins, std::span<const GlyphPen> pens)
    : m_state(state) {
    const CellGeometry& cell = state.cell;
    m_pens = PensOf(pens, state.characters.size(), cell, "A u8g2 font");
    if (pens.empty() && cell.width > 127) {
        Refuse("a cell " + std::to_string(cell.width) + " pixels wide: its advance is at most 127");
    }
    if (const std::string beyond = CharactersBeyond(state.characters, kMaxU8g2Character); !beyond.empty()) {
        throw base::Failure("A u8g2 font holds characters up to U+FFFD only, not " + beyond);
    }
    m_data.note = DrawingNoteOf(state, origins);
    m_data.name = name;
    m_data.cell = cell;
    m_data.baseline = baseline;
    m_data.ownAdvances = !pens.empty();
    m_inSet.reserve(state.characters.size());
}

U8g2FontPacker::~U8g2FontPacker() = default;

void U8g2FontPacker::Add(const image::TBitmap& cell) {
    const std::size_t n = m_inSet.size();
    m_inSet.push_back(Prepare(InkOf(cell, m_state.cell), m_state.characters[n], m_data.baseline, m_pens[n]));
}

U8g2FontData U8g2FontPacker::Finish() {
    U8g2FontData& data = m_data;
    // The glyphs in code point order, as the library looks them up.
    const CodeOrder order = CodeOrderOf(m_state.characters);
    std::vector<U8g2Prepared> glyphs;
    glyphs.reserve(order.sorted.size());
    for (const auto& [code, n] : order.sorted) {
        if (n < m_inSet.size()) {
            glyphs.push_back(std::move(m_inSet[n]));
        }
    }
    m_inSet = {};

    // Each field as wide as its widest value needs.
    FieldBits fields;
    for (const U8g2Prepared& prepared : glyphs) {
        const U8g2Glyph& glyph = prepared.glyph;
        fields.width = std::max(fields.width, UnsignedBits(glyph.width));
        fields.height = std::max(fields.height, UnsignedBits(glyph.height));
        fields.xOffset = std::max(fields.xOffset, SignedBits(glyph.xOffset));
        fields.yOffset = std::max(fields.yOffset, SignedBits(glyph.yOffset));
        fields.advance = std::max(fields.advance, SignedBits(glyph.advance));
    }
    // The run widths that make the glyphs smallest; of equal sizes the narrowest blank, then ink, runs.
    int zeroBits = kFewestRunBits;
    int oneBits = kFewestRunBits;
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    std::vector<RunStats> stats;
    stats.reserve(glyphs.size());
    for (const U8g2Prepared& prepared : glyphs) {
        stats.push_back(RunStatsOf(prepared.runs));
    }
    for (int zero = kFewestRunBits; zero <= kMostBlankRunBits; ++zero) {
        for (int one = kFewestRunBits; one <= kMostInkRunBits; ++one) {
            std::size_t total = 0;
            for (std::size_t n = 0; n < glyphs.size(); ++n) {
                total += EncodedSize(glyphs[n], stats[n], fields, zero, one);
            }
            if (total < fewest) {
                fewest = total;
                zeroBits = zero;
                oneBits = one;
            }
        }
    }

    // The font's box: every glyph's box, and the advances left of it, as bdfconv makes it (starting
    // from the first glyph's box alone).
    int boxLeft = 0;
    int boxRight = 0;
    int boxBottom = 0;
    int boxTop = 0;
    for (std::size_t n = 0; n < glyphs.size(); ++n) {
        const U8g2Glyph& glyph = glyphs[n].glyph;
        const int right = glyph.xOffset + glyph.width;
        const int top = glyph.yOffset + glyph.height;
        if (n == 0) {
            boxLeft = glyph.xOffset;
            boxRight = right;
            boxBottom = glyph.yOffset;
            boxTop = top;
            continue;
        }
        boxLeft = std::min({boxLeft, glyph.xOffset, glyph.advance});
        boxRight = std::max(boxRight, right);
        boxBottom = std::min(boxBottom, glyph.yOffset);
        boxTop = std::max(boxTop, top);
    }
    if (boxRight - boxLeft > 255 || boxTop - boxBottom > 255) {
        const bool across = boxRight - boxLeft > 255;
        Refuse("glyphs that together span " +
               std::to_string(across ? boxRight - boxLeft : boxTop - boxBottom) +
               (across ? " pixels across" : " rows") + ", at most 255 can be told");
    }

    // The heights the library places text by: "A" (else "1") above the baseline, "g" below it, and "("
    // both ways (else those of "A" and "g"), each 0 when the set lacks it.
    const auto find = [&glyphs](char32_t code) -> const U8g2Glyph* {
        for (const U8g2Prepared& prepared : glyphs) {
            if (prepared.glyph.code == code) {
                return &prepared.glyph;
            }
        }
        return nullptr;
    };
    const auto ascent = [&find](char32_t code) {
        const U8g2Glyph* glyph = find(code);
        return glyph == nullptr ? 0 : glyph->height + glyph->yOffset;
    };
    const auto descent = [&find](char32_t code) {
        const U8g2Glyph* glyph = find(code);
        return glyph == nullptr ? 0 : glyph->yOffset;
    };
    const int ascentA = ascent(U'A') > 0 ? ascent(U'A') : ascent(U'1');
    const int descentG = descent(U'g');
    const bool paren = find(U'(') != nullptr;
    const int ascentParen = paren ? ascent(U'(') : ascentA;
    const int descentParen = paren ? descent(U'(') : descentG;

    std::vector<std::uint8_t>& bytes = data.bytes;
    const auto byte = [](int value) {
        return static_cast<std::uint8_t>(value & 0xFF);
    };
    bytes = {byte(static_cast<int>(glyphs.size())), // the count's low byte, as bdfconv writes it
             0,                                     // each glyph's own box: bounding-box mode 0
             byte(zeroBits),
             byte(oneBits),
             byte(fields.width),
             byte(fields.height),
             byte(fields.xOffset),
             byte(fields.yOffset),
             byte(fields.advance),
             byte(boxRight - boxLeft),
             byte(boxTop - boxBottom),
             byte(boxLeft),
             byte(boxBottom),
             byte(ascentA),
             byte(descentG),
             byte(ascentParen),
             byte(descentParen),
             0,
             0,
             0,
             0,
             0,
             0};
    const auto addGlyph = [&](const U8g2Prepared& prepared) {
        std::vector<std::uint8_t> glyphBytes = Encode(prepared, fields, zeroBits, oneBits);
        if (glyphBytes.size() > 0xFF) {
            Refuse(CharacterDescription(prepared.glyph.code) + ": it takes " +
                   std::to_string(glyphBytes.size()) + " bytes, at most 255 can be told");
        }
        U8g2Glyph glyph = prepared.glyph;
        glyph.offset = bytes.size();
        glyph.size = glyphBytes.size();
        bytes.insert(bytes.end(), glyphBytes.begin(), glyphBytes.end());
        data.glyphs.push_back(glyph);
    };

    // Up to U+00FF: the glyphs, then a glyph that takes no bytes. At most 256 glyphs of 255 bytes, so
    // every offset into them fits the header's two bytes.
    std::size_t unicodeCount = 0;
    for (const U8g2Prepared& prepared : glyphs) {
        if (prepared.glyph.code > 0xFF) {
            ++unicodeCount;
            continue;
        }
        if (prepared.glyph.code == U'A') {
            AddWord(bytes, 17, bytes.size() - kHeaderSize);
        } else if (prepared.glyph.code == U'a') {
            AddWord(bytes, 19, bytes.size() - kHeaderSize);
        }
        addGlyph(prepared);
    }
    bytes.insert(bytes.end(), {0, 0});

    // Above U+00FF: the table, the glyphs, then code point 0. An entry leads from where the previous
    // one led (the first from the table's start) to a block of glyphs, and holds the code point of the
    // block's last glyph, the last entry 0xFFFF. As bdfconv builds it, a block ends after 101 glyphs,
    // while entries last, and the last block holds the rest.
    data.unicodeTable = bytes.size();
    AddWord(bytes, 21, data.unicodeTable - kHeaderSize);
    const std::size_t entries = std::max<std::size_t>(unicodeCount / kGlyphsPerTableEntry, 1);
    bytes.resize(bytes.size() + entries * 4, 0);
    std::size_t entry = 0;
    std::size_t blockStart = bytes.size();
    std::size_t step = blockStart - data.unicodeTable; // from where the previous entry led
    std::size_t inBlock = 0;
    const auto addEntry = [&](char32_t last) {
        const std::size_t at = data.unicodeTable + entry * 4;
        AddWord(bytes, at, step);
        AddWord(bytes, at + 2, entry + 1 == entries ? 0xFFFF : last);
        ++entry;
        step = bytes.size() - blockStart;
        blockStart = bytes.size();
        inBlock = 0;
    };
    for (const U8g2Prepared& prepared : glyphs) {
        if (prepared.glyph.code <= 0xFF) {
            continue;
        }
        addGlyph(prepared);
        if (++inBlock > kGlyphsPerTableEntry && entry < entries) {
            addEntry(prepared.glyph.code);
        }
    }
    if (entry < entries) {
        addEntry(0xFFFF);
    }
    bytes.insert(bytes.end(), {0, 0});
    return std::move(data);
}

U8g2FontData PackU8g2Font(const Cells& cells, const DrawingState& state, const std::string& name,
                          std::int64_t baseline, std::span<const image::TPoint> origins,
                          std::span<const GlyphPen> pens) {
    return PackEach<U8g2FontPacker>(cells, state, name, baseline, origins, pens);
}

namespace {

std::string FontName(const U8g2FontData& data) {
    return data.name + "_u8g2_font";
}

std::string BaselineMacro(const U8g2FontData& data) {
    return MacroPrefix(data.name) + "_BASELINE_ROW";
}

// The comment that opens both files, up to the line before its end.
std::string U8g2Description(const U8g2FontData& data) {
    const CellGeometry& cell = data.cell;
    const std::string cellText = std::to_string(cell.width) + " x " + std::to_string(cell.height);
    const std::string font = FontName(data);
    const std::string baselineMacro = BaselineMacro(data);
    std::string text = Opening(data.note, " as a u8g2 font", "centred");
    text += " * Each glyph is the ink of its " + cellText + " cell exactly as drawn. u8g2 draws text on a\n";
    text += " * baseline at the y it is given (its default font position); " + baselineMacro + " (" +
            std::to_string(data.baseline) + ")\n";
    text += " * tells how far below a cell's top that baseline lies. Each glyph moves the next one on by\n";
    text += data.ownAdvances ? " * its own advance.\n" : " * the cell's width.\n";
    text += " *\n";
    text += " * Choose it with\n";
    text += " *     u8g2.setFont(" + font + ");\n";
    text += " * then u8g2.drawStr(x, top + " + baselineMacro + ", text) draws cells from row top down,\n";
    text += " * and u8g2.drawUTF8 draws text with characters above U+00FF. Glyphs whose ink reaches into\n";
    text += " * the next cell need u8g2.setFontMode(1), or the next glyph's box clears what overlaps it.\n";
    return text;
}

// What the header holds, and the source on its own: the section macro where the library's header has
// not defined it, the baseline's row and the font's declaration, with C's linkage in C++ as the
// library declares its own fonts.
std::string U8g2Declarations(const U8g2FontData& data) {
    const std::string font = FontName(data);
    std::string text = "#include <stdint.h>\n\n";
    text += "#ifndef U8G2_FONT_SECTION\n#if defined(__GNUC__) && defined(__AVR__)\n"
            "#define U8G2_FONT_SECTION(name) __attribute__((section(\".progmem.\" name)))\n"
            "#else\n#define U8G2_FONT_SECTION(name)\n#endif\n#endif\n\n";
    text += "/* u8g2's baseline lies this far below the top of a line of cells. */\n";
    text += "#define " + BaselineMacro(data) + " " + std::to_string(data.baseline) + "\n\n";
    text += "#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
    text += "extern const uint8_t " + font + "[" + std::to_string(data.bytes.size()) +
            "] U8G2_FONT_SECTION(\"" + font + "\");\n";
    text += "#ifdef __cplusplus\n}\n#endif\n";
    return text;
}

} // namespace

std::string WriteU8g2Font(const U8g2FontData& data, const std::string& header) {
    const std::string font = FontName(data);
    std::string text = U8g2Description(data);
    text += " *\n";
    if (header.empty()) {
        text +=
            " * Build this file into the program once (or include it in one of its files only); elsewhere\n";
        text += " * include a header made with --u8g2-header, or declare the font as it is declared here.\n";
        text += " * Include U8g2lib.h (or u8g2.h) first, which defines U8G2_FONT_SECTION.\n";
        text += " */\n\n";
        text += U8g2Declarations(data);
    } else {
        text += " * Build this file into the program once; \"" + CommentSafe(header) +
                "\" declares the font and its baseline's row\n";
        text += " * for every file that draws with it (include it after U8g2lib.h or u8g2.h).\n";
        text += " */\n\n";
        text += "#include \"" + header + "\"\n";
    }
    text += "\nconst uint8_t " + font + "[" + std::to_string(data.bytes.size()) + "] U8G2_FONT_SECTION(\"" +
            font + "\") = {\n";
    const std::span<const std::uint8_t> bytes = data.bytes;
    text += "    /* header */\n";
    AddBytes(text, bytes.first(kHeaderSize), 12);
    std::size_t at = kHeaderSize;
    const auto addUpTo = [&](std::size_t end, const std::string& comment) {
        text += "    /* " + comment + " */\n";
        AddBytes(text, bytes.subspan(at, end - at), 12);
        at = end;
    };
    for (const U8g2Glyph& glyph : data.glyphs) {
        if (glyph.code > 0xFF && at < data.unicodeTable) {
            addUpTo(data.unicodeTable, "no more glyphs up to U+00FF");
            addUpTo(glyph.offset, "where to look for the glyphs above U+00FF");
        }
        addUpTo(glyph.offset + glyph.size, CharacterTitle(glyph.code));
    }
    if (at < data.unicodeTable) {
        addUpTo(data.unicodeTable, "no more glyphs up to U+00FF");
        addUpTo(bytes.size() - 2, "where to look for the glyphs above U+00FF");
    }
    addUpTo(bytes.size(), "no more glyphs");
    text += "};\n";
    return text;
}

std::string WriteU8g2Header(const U8g2FontData& data) {
    std::string text = U8g2Description(data);
    text += " *\n";
    text +=
        " * Include it, after U8g2lib.h (or u8g2.h), in every file that draws with the font; the source\n";
    text += " * made with it defines the font and is built into the program once.\n";
    text += " */\n\n";
    const std::string guard = MacroPrefix(data.name) + "_FONT_U8G2_H";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    text += U8g2Declarations(data);
    text += "\n#endif\n";
    return text;
}

std::string U8g2Font(const Cells& cells, const DrawingState& state, const std::string& name,
                     std::int64_t baseline, std::span<const image::TPoint> origins,
                     std::span<const GlyphPen> pens) {
    return WriteU8g2Font(PackU8g2Font(cells, state, name, baseline, origins, pens));
}

} // namespace glyphs
