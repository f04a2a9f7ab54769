// SPDX-License-Identifier: MIT
#include "glyphs/formats/lvgl_font.h"

#include "base/failure.h"
#include "base/utf.h"
#include "glyphs/characters.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

namespace glyphs {

namespace {

[[noreturn]] void Refuse(const std::string& why) {
    throw base::Failure("An LVGL font cannot hold " + why);
}

// The largest glyph the compact glyph description holds; beyond it the font needs
// LV_FONT_FMT_TXT_LARGE.
constexpr int kCompactBox = 0xFF;
constexpr std::int64_t kCompactOffsetLow = -128;
constexpr std::int64_t kCompactOffsetHigh = 127;
constexpr std::int64_t kCompactAdvance = 0xFFF; // 12 bits of sixteenths
constexpr std::size_t kCompactBitmapIndex = 0xFFFFF;

constexpr std::int64_t kLargestLine = std::numeric_limits<std::int16_t>::max();
constexpr std::size_t kMostGlyphs = 0xFFFF; // glyph ids are 16 bits and 0 stands for none

bool FitsInt16(std::int64_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// A glyph's description and bits for one cell drawn with its pen at column, the bits added to bitmaps; a
// cell without ink gets an empty box.
LvglGlyph PackGlyph(const Ink& ink, std::int64_t baseline, std::int64_t column,
                    std::vector<std::uint8_t>& bitmaps) {
    LvglGlyph glyph;
    glyph.bitmapIndex = bitmaps.size();
    const InkBox box = InkBoxOf(ink);
    const int left = box.left;
    const int right = box.right;
    const int top = box.top;
    const int bottom = box.bottom;
    if (left >= right) {
        return glyph;
    }
    glyph.width = right - left;
    glyph.height = bottom - top;
    glyph.xOffset = left - column;
    glyph.yOffset = baseline - bottom;
    // One bit per pixel, row by row with no gap between rows, a set bit ink.
    AppendInkBits(ink, box, bitmaps);
    return glyph;
}

bool NeedsLarge(const LvglGlyph& glyph) {
    const auto beyond = [](std::int64_t offset) {
        return offset < kCompactOffsetLow || offset > kCompactOffsetHigh;
    };
    return glyph.width > kCompactBox || glyph.height > kCompactBox || beyond(glyph.xOffset) ||
           beyond(glyph.yOffset) || glyph.advance > kCompactAdvance ||
           glyph.bitmapIndex > kCompactBitmapIndex;
}

// The character maps for the sorted code points, split so that their tables take the fewest bytes:
// each map counts kMapSize, a sparse map 2 bytes more a character. A run of consecutive characters
// (at most 256) needs no table; characters with gaps between them are listed by their distance from
// the map's first, less than 65535 apart. A map of consecutive characters whose glyphs are found
// through a table of offsets (LVGL's full format 0) is never made: a character missing from it would
// find the map's first glyph.
//
// LVGL 8 takes the code point just past a map's end as inside the map. For a run that finds the glyph
// after the run's last: right when the next map starts there, so a run followed by a gap gets a blank
// glyph description after its glyphs (counted as kGlyphSize). In a sparse map it finds no glyph and
// looks no further, so a sparse map never ends right before the next character.
std::vector<LvglCharacterMap> SplitIntoMaps(const std::vector<char32_t>& codes) {
    constexpr std::int64_t kMapSize = 16;
    constexpr std::int64_t kSparseEntry = 2;
    constexpr std::int64_t kGlyphSize = 8;
    constexpr std::size_t kLongestRun = 256;
    constexpr char32_t kWidestSparse = 0xFFFE; // the map's length is 16 bits
    const std::size_t count = codes.size();
    const auto gapAfter = [&codes, count](std::size_t i) {
        return i + 1 == count || codes[i + 1] != codes[i] + 1;
    };
    // size[i]: the least size of the maps of the first i characters; start[i] where the last of them
    // starts, run[i] whether it is a run.
    std::vector<std::int64_t> size(count + 1, 0);
    std::vector<std::size_t> start(count + 1, 0);
    std::vector<bool> run(count + 1, false);
    // The starts a map ending at the character may have, the least key first; among equals the first
    // start, which keeps the maps as few as the size allows. A sparse map's key is size[j] - 2 j, a
    // run's size[j] (which can fall as characters are added: a sparse map may not end where the next
    // character follows on).
    std::deque<std::size_t> sparseStarts;
    std::deque<std::size_t> runStarts;
    const auto sparseKey = [&size](std::size_t j) {
        return size[j] - kSparseEntry * static_cast<std::int64_t>(j);
    };
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && codes[i] != codes[i - 1] + 1) {
            runStart = i;
            runStarts.clear();
        }
        while (!sparseStarts.empty() && sparseKey(sparseStarts.back()) > sparseKey(i)) {
            sparseStarts.pop_back();
        }
        sparseStarts.push_back(i);
        while (codes[i] - codes[sparseStarts.front()] > kWidestSparse) {
            sparseStarts.pop_front();
        }
        while (!runStarts.empty() && size[runStarts.back()] > size[i]) {
            runStarts.pop_back();
        }
        runStarts.push_back(i);
        while (runStarts.front() < std::max(runStart, i + 1 >= kLongestRun ? i + 1 - kLongestRun : 0)) {
            runStarts.pop_front();
        }
        const std::size_t sparseFrom = sparseStarts.front();
        const std::int64_t sparseSize =
            gapAfter(i)
                ? size[sparseFrom] + kMapSize + kSparseEntry * static_cast<std::int64_t>(i - sparseFrom + 1)
                : std::numeric_limits<std::int64_t>::max();
        const std::size_t runFrom = runStarts.front();
        const std::int64_t runSize = size[runFrom] + kMapSize + (gapAfter(i) ? kGlyphSize : 0);
        const bool useRun = runSize < sparseSize || (runSize == sparseSize && runFrom <= sparseFrom);
        size[i + 1] = useRun ? runSize : sparseSize;
        start[i + 1] = useRun ? runFrom : sparseFrom;
        run[i + 1] = useRun;
    }
    std::vector<LvglCharacterMap> maps;
    for (std::size_t end = count; end > 0; end = start[end]) {
        const std::size_t from = start[end];
        LvglCharacterMap map;
        map.start = codes[from];
        map.length = codes[end - 1] - codes[from] + 1;
        map.count = end - from;
        map.type = run[end] ? LvglMapType::Format0Tiny : LvglMapType::SparseTiny;
        map.blankAfter = run[end] && gapAfter(end - 1);
        if (!run[end]) {
            for (std::size_t n = from; n < end; ++n) {
                map.offsets.push_back(static_cast<std::uint16_t>(codes[n] - map.start));
            }
        }
        maps.push_back(std::move(map));
    }
    std::reverse(maps.begin(), maps.end());
    return maps;
}

} // namespace

LvglFontPacker::LvglFontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                               std::span<const image::TPoint> origins, std::span<const GlyphPen> pens)
    : m_state(state), m_baseline(baseline) {
    const CellGeometry& cell = state.cell;
    if (cell.width > kLargestLine || cell.height > kLargestLine) {
        Refuse("a cell of " + std::to_string(cell.width) + " x " + std::to_string(cell.height) +
               " pixels: a line is at most 32767 pixels high, a glyph at most as wide");
    }
    if (state.characters.size() > kMostGlyphs) {
        Refuse(std::to_string(state.characters.size()) + " characters: it has at most 65535 glyphs");
    }
    m_pens = PensOf(pens, state.characters.size(), cell, "An LVGL font");
    m_data.note = DrawingNoteOf(state, origins);
    m_data.name = name;
    m_data.cell = cell;
    m_data.baseLine = cell.height - baseline;
    m_data.ownAdvances = !pens.empty();
    if (!FitsInt16(m_data.baseLine)) {
        Refuse("a baseline " + std::to_string(m_data.baseLine) + " rows above the cell's bottom");
    }
    m_inSet.reserve(state.characters.size());
}

void LvglFontPacker::Add(const image::TBitmap& cell) {
    const std::size_t n = m_inSet.size();
    const char32_t code = m_state.characters[n];
    // The bits go in the set's order here and are put in code point order at the end.
    LvglGlyph glyph = PackGlyph(InkOf(cell, m_state.cell), m_baseline, m_pens[n].column, m_bitmaps);
    glyph.code = code;
    const std::int64_t advance = m_pens[n].advance;
    if (advance < 0 || advance > std::numeric_limits<std::int32_t>::max() / 16) {
        Refuse(CharacterDescription(code) + ": an advance of " + std::to_string(advance) + " pixels");
    }
    glyph.advance = advance * 16;
    if (!FitsInt16(glyph.xOffset)) {
        Refuse(CharacterDescription(code) + ": its ink starts " + std::to_string(glyph.xOffset) +
               " pixels right of the pen, at most 32767 either way can be told");
    }
    if (!FitsInt16(glyph.yOffset)) {
        Refuse(CharacterDescription(code) + ": its ink ends " + std::to_string(glyph.yOffset) +
               " rows above the baseline, at most 32767 either way can be told");
    }
    m_inSet.push_back(glyph);
}

LvglFontData LvglFontPacker::Finish() {
    const CodeOrder order = CodeOrderOf(m_state.characters);
    std::vector<char32_t> codes;
    codes.reserve(order.sorted.size());
    m_data.glyphs.reserve(order.sorted.size());
    m_data.bitmaps.reserve(m_bitmaps.size());
    for (const auto& [code, n] : order.sorted) {
        if (n >= m_inSet.size()) {
            continue; // a cell never added
        }
        LvglGlyph glyph = m_inSet[n];
        const std::size_t end = n + 1 < m_inSet.size() ? m_inSet[n + 1].bitmapIndex : m_bitmaps.size();
        const std::size_t from = glyph.bitmapIndex;
        glyph.bitmapIndex = m_data.bitmaps.size();
        m_data.bitmaps.insert(m_data.bitmaps.end(), m_bitmaps.begin() + static_cast<std::ptrdiff_t>(from),
                              m_bitmaps.begin() + static_cast<std::ptrdiff_t>(end));
        if (m_data.bitmaps.size() > std::numeric_limits<std::uint32_t>::max()) {
            Refuse(CharacterDescription(code) + ": the bitmaps before it take more than 4 GiB");
        }
        m_data.large = m_data.large || NeedsLarge(glyph);
        m_data.glyphs.push_back(glyph);
        codes.push_back(code);
    }
    m_bitmaps = {};
    m_inSet = {};
    LvglFontData& data = m_data;
    data.maps = SplitIntoMaps(codes);
    // The glyphs of each map in a row, a blank description after a run that a gap follows.
    std::vector<LvglGlyph> described;
    described.reserve(data.glyphs.size() + data.maps.size());
    std::size_t next = 0;
    for (LvglCharacterMap& map : data.maps) {
        map.firstGlyph = described.size() + 1;
        described.insert(described.end(), data.glyphs.begin() + static_cast<std::ptrdiff_t>(next),
                         data.glyphs.begin() + static_cast<std::ptrdiff_t>(next + map.count));
        next += map.count;
        if (map.blankAfter) {
            LvglGlyph blank;
            blank.code = map.start + map.length;
            blank.pastRun = true;
            described.push_back(blank);
        }
    }
    data.glyphs = std::move(described);
    return std::move(m_data);
}

LvglFontData PackLvglFont(const Cells& cells, const DrawingState& state, const std::string& name,
                          std::int64_t baseline, std::span<const image::TPoint> origins,
                          std::span<const GlyphPen> pens) {
    return PackEach<LvglFontPacker>(cells, state, name, baseline, origins, pens);
}

std::string WriteLvglFont(const LvglFontData& data) {
    const CellGeometry& cell = data.cell;
    const std::string cellText = std::to_string(cell.width) + " x " + std::to_string(cell.height);
    const std::string font = data.name + "_lvgl_font";
    const std::string guard = MacroPrefix(data.name) + "_LVGL_FONT";
    std::string text = Opening(data.note, " as an LVGL font", "centred");
    text += " * Each glyph is the ink of its " + cellText +
            " cell exactly as drawn, one bit a pixel. A line is\n";
    text += " * " + std::to_string(cell.height) + " rows high with its baseline " +
            std::to_string(data.baseLine) + " rows above the bottom; each character moves the pen on\n";
    text += data.ownAdvances ? " * by an advance of its own from where its pen stood as it was drawn.\n"
                             : " * by the cell's width.\n";
    text += " *\n";
    text += " * Build it into an LVGL 8 or 9 project and choose it with\n";
    text += " *     LV_FONT_DECLARE(" + font + ");\n";
    text += " *     lv_obj_set_style_text_font(label, &" + font + ", 0);\n";
    text += " */\n\n";
    text +=
        "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
    text += "#ifndef " + guard + "\n#define " + guard + " 1\n#endif\n\n#if " + guard + "\n\n";
    if (data.large) {
        text += "#if LV_FONT_FMT_TXT_LARGE == 0\n#error \"" + font +
                " has glyphs too large for the compact glyph description: set LV_FONT_FMT_TXT_LARGE to 1 in "
                "lv_conf.h\"\n#endif\n\n";
    }

    text += "/* The glyphs' bits, row by row, the leftmost pixel in the most significant bit, each glyph\n"
            " * starting on a byte. */\n";
    text += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + font + "_bitmap[] = {\n";
    for (std::size_t n = 0; n < data.glyphs.size(); ++n) {
        const std::size_t from = data.glyphs[n].bitmapIndex;
        std::size_t after = n + 1;
        for (; after < data.glyphs.size() && data.glyphs[after].pastRun; ++after) {
        }
        const std::size_t to =
            after < data.glyphs.size() ? data.glyphs[after].bitmapIndex : data.bitmaps.size();
        if (data.glyphs[n].pastRun || from == to) {
            continue;
        }
        text += "    /* " + CharacterTitle(data.glyphs[n].code) + " */\n";
        AddBytes(text, std::span<const std::uint8_t>(data.bitmaps).subspan(from, to - from), 12);
    }
    if (data.bitmaps.empty()) {
        text += "    0x00, /* C has no empty array */\n";
    }
    text += "};\n\n";

    text += "/* Glyph 0 stands for none; the advances are in sixteenths of a pixel, the boxes' offsets from\n"
            " * the pen and up from the baseline. */\n";
    text += "static const lv_font_fmt_txt_glyph_dsc_t " + font + "_glyph_dsc[] = {\n";
    text += "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},\n";
    for (const LvglGlyph& glyph : data.glyphs) {
        text += "    {.bitmap_index = " + std::to_string(glyph.bitmapIndex) +
                ", .adv_w = " + std::to_string(glyph.advance) + ", .box_w = " + std::to_string(glyph.width) +
                ", .box_h = " + std::to_string(glyph.height) + ", .ofs_x = " + std::to_string(glyph.xOffset) +
                ", .ofs_y = " + std::to_string(glyph.yOffset) + "}, /* " + CharacterTitle(glyph.code) +
                (glyph.pastRun ? ", not in the font: LVGL 8 finds this past the run before" : "") + " */\n";
    }
    text += "};\n\n";

    for (std::size_t m = 0; m < data.maps.size(); ++m) {
        const LvglCharacterMap& map = data.maps[m];
        if (map.type != LvglMapType::SparseTiny) {
            continue;
        }
        std::vector<std::string> offsets;
        offsets.reserve(map.offsets.size());
        for (const std::uint16_t offset : map.offsets) {
            offsets.push_back(std::to_string(offset));
        }
        text += "static const uint16_t " + font + "_unicode_list_" + std::to_string(m) + "[] = {\n";
        AddList(text, offsets, 12);
        text += "};\n\n";
    }
    text +=
        "/* Runs of consecutive characters, and characters listed by their distance from a map's first. */\n";
    text += "static const lv_font_fmt_txt_cmap_t " + font + "_cmaps[] = {\n";
    for (std::size_t m = 0; m < data.maps.size(); ++m) {
        const LvglCharacterMap& map = data.maps[m];
        const bool sparse = map.type == LvglMapType::SparseTiny;
        text += "    {.range_start = " + std::to_string(map.start) +
                ", .range_length = " + std::to_string(map.length) +
                ", .glyph_id_start = " + std::to_string(map.firstGlyph) +
                ", .unicode_list = " + (sparse ? font + "_unicode_list_" + std::to_string(m) : "NULL") +
                ", .glyph_id_ofs_list = NULL, .list_length = " + std::to_string(sparse ? map.count : 0) +
                ", .type = " +
                (sparse ? "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY" : "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") + "},\n";
    }
    if (data.maps.empty()) {
        text +=
            "    {.range_start = 0, .range_length = 0, .glyph_id_start = 0, .unicode_list = NULL,\n"
            "     .glyph_id_ofs_list = NULL, .list_length = 0, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    }
    text += "};\n\n";

    text +=
        "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + font + "_cache;\n#endif\n\n";
    text += "#if LVGL_VERSION_MAJOR >= 8\nstatic const lv_font_fmt_txt_dsc_t " + font +
            "_dsc = {\n#else\nstatic lv_font_fmt_txt_dsc_t " + font + "_dsc = {\n#endif\n";
    text += "    .glyph_bitmap = " + font + "_bitmap,\n";
    text += "    .glyph_dsc = " + font + "_glyph_dsc,\n";
    text += "    .cmaps = " + font + "_cmaps,\n";
    text += "    .kern_dsc = NULL,\n    .kern_scale = 0,\n";
    text += "    .cmap_num = " + std::to_string(data.maps.size()) + ",\n";
    text += "    .bpp = 1,\n    .kern_classes = 0,\n    .bitmap_format = 0,\n";
    text += "#if LVGL_VERSION_MAJOR == 8\n    .cache = &" + font + "_cache,\n#endif\n";
    text += "};\n\n";

    text += "#if LVGL_VERSION_MAJOR >= 8\nconst lv_font_t " + font + " = {\n#else\nlv_font_t " + font +
            " = {\n#endif\n";
    text += "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
    text += "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
    text += "    .line_height = " + std::to_string(cell.height) + ",\n";
    text += "    .base_line = " + std::to_string(data.baseLine) + ",\n";
    text += "    .subpx = LV_FONT_SUBPX_NONE,\n";
    text += "    .underline_position = -1,\n    .underline_thickness = 1,\n";
    text += "#if LVGL_VERSION_MAJOR > 9 || (LVGL_VERSION_MAJOR == 9 && LVGL_VERSION_MINOR >= 3)\n"
            "    .static_bitmap = 0,\n#endif\n";
    text += "    .dsc = &" + font + "_dsc,\n";
    text += "#if LVGL_VERSION_MAJOR >= 9 || (LVGL_VERSION_MAJOR == 8 && LVGL_VERSION_MINOR >= 2)\n"
            "    .fallback = NULL,\n#endif\n";
    text += "#if LVGL_VERSION_MAJOR >= 9 || LV_USE_USER_DATA\n    .user_data = NULL,\n#endif\n";
    text += "};\n\n#endif /* " + guard + " */\n";
    return text;
}

std::string LvglFont(const Cells& cells, const DrawingState& state, const std::string& name,
                     std::int64_t baseline, std::span<const image::TPoint> origins,
                     std::span<const GlyphPen> pens) {
    return WriteLvglFont(PackLvglFont(cells, state, name, baseline, origins, pens));
}

} // namespace glyphs
