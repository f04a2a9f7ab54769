// SPDX-License-Identifier: MIT
/* Reads an LVGL font in the library's text format (lv_font_fmt_txt, one bit per pixel, plain bitmaps)
 * as the library finds and draws its glyphs (as LVGL 8 or as LVGL 9 does, by the lvgl.h it is built
 * with), and prints the line and, for every code point its
 * character maps find a glyph for, the code point, the advance in whole pixels and each ink pixel
 * from the top-left of the line:
 *     line_height base_line
 *     code advance x,y x,y ...
 * Build it with -DFONT_SOURCE='"the_font.c"' -DFONT=the_font_name and the include path of an lvgl.h. */

#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif

#include <stdio.h>

LV_FONT_DECLARE(FONT)

#include FONT_SOURCE

/* Never called: the font only holds their addresses. */
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t* font, lv_font_glyph_dsc_t* dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    (void)font;
    (void)dsc_out;
    (void)unicode_letter;
    (void)unicode_letter_next;
    return false;
}
#if LVGL_VERSION_MAJOR == 8
const uint8_t* lv_font_get_bitmap_fmt_txt(const lv_font_t* font, uint32_t letter) {
    (void)font;
    (void)letter;
    return NULL;
}
#else
const void* lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t* g_dsc, lv_draw_buf_t* draw_buf) {
    (void)g_dsc;
    (void)draw_buf;
    return NULL;
}
#endif

/* The glyph descriptions the font's source defines, counted. */
#define DESCRIPTIONS_OF(font) DESCRIPTIONS_OF_NAME(font)
#define DESCRIPTIONS_OF_NAME(font) font##_glyph_dsc
static const unsigned kDescriptions = sizeof DESCRIPTIONS_OF(FONT) / sizeof DESCRIPTIONS_OF(FONT)[0];

/* The glyph of a character, 0 for none: the first map whose range holds it decides, a run of
 * consecutive characters or a sorted list of their distances from the range's start. LVGL 8 takes a
 * range to hold one code point more than its length, LVGL 9 does not. */
static uint32_t GlyphOf(const lv_font_fmt_txt_dsc_t* dsc, uint32_t letter) {
    unsigned i;
    for (i = 0; i < dsc->cmap_num; ++i) {
        const lv_font_fmt_txt_cmap_t* map = &dsc->cmaps[i];
        const uint32_t rcp = letter - map->range_start;
#if LVGL_VERSION_MAJOR == 8
        if (letter < map->range_start || rcp > map->range_length) {
            continue;
        }
#else
        if (letter < map->range_start || rcp >= map->range_length) {
            continue;
        }
#endif
        if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) {
            return map->glyph_id_start + rcp;
        }
        if (map->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) {
            unsigned low = 0;
            unsigned high = map->list_length;
            while (low < high) {
                const unsigned middle = (low + high) / 2;
                if (map->unicode_list[middle] < rcp) {
                    low = middle + 1;
                } else {
                    high = middle;
                }
            }
            if (low < map->list_length && map->unicode_list[low] == rcp) {
                return map->glyph_id_start + low;
            }
            return 0;
        }
        fprintf(stderr, "map %u: a type this reader does not know\n", i);
        return 0;
    }
    return 0;
}

int main(void) {
    const lv_font_t* font = &FONT;
    const lv_font_fmt_txt_dsc_t* dsc = (const lv_font_fmt_txt_dsc_t*)font->dsc;
    uint32_t letter;
    if (font->get_glyph_dsc != lv_font_get_glyph_dsc_fmt_txt ||
        font->get_glyph_bitmap != lv_font_get_bitmap_fmt_txt || dsc->bpp != 1 || dsc->bitmap_format != 0 ||
        dsc->kern_dsc != NULL) {
        fprintf(stderr, "not a plain one-bit font without kerning\n");
        return 1;
    }
    printf("%d %d\n", (int)font->line_height, (int)font->base_line);
    for (letter = 0; letter <= 0x10FFFF; ++letter) {
        const uint32_t id = GlyphOf(dsc, letter);
        const lv_font_fmt_txt_glyph_dsc_t* glyph;
        long top;
        unsigned bit = 0;
        int x;
        int y;
        if (id == 0) {
            continue;
        }
        if (id >= kDescriptions) {
            fprintf(stderr, "U+%04lX finds glyph %lu of %u\n", (unsigned long)letter, (unsigned long)id,
                    kDescriptions - 1);
            return 1;
        }
        glyph = &dsc->glyph_dsc[id];
        if (glyph->adv_w == 0 && glyph->box_w == 0 && glyph->box_h == 0) {
            continue; /* draws nothing and does not advance: as good as none */
        }
        top = (long)font->line_height - font->base_line - glyph->box_h - glyph->ofs_y;
        printf("%lx %lu", (unsigned long)letter, ((unsigned long)glyph->adv_w + 8) >> 4);
        for (y = 0; y < glyph->box_h; ++y) {
            for (x = 0; x < glyph->box_w; ++x, ++bit) {
                if (dsc->glyph_bitmap[glyph->bitmap_index + bit / 8] & (0x80 >> (bit % 8))) {
                    printf(" %d,%ld", glyph->ofs_x + x, top + y);
                }
            }
        }
        printf("\n");
    }
    return 0;
}
