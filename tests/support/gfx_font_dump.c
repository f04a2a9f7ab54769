// SPDX-License-Identifier: MIT
/* Reads an Adafruit GFX font as the library draws it and prints, for every code point from first to
 * last, the code point, the x advance and each ink pixel relative to the cursor:
 *     first last yAdvance
 *     code xAdvance x,y x,y ...
 * Build it with -DFONT_HEADER='"the_font.h"' -DFONT=the_font. The structs follow the library's
 * documented layout of a glyph and a font. */

#include <stdint.h>
#include <stdio.h>

typedef struct {
    uint16_t bitmapOffset; /* the glyph's first byte in the font's bitmap */
    uint8_t width;         /* the bitmap's size in pixels */
    uint8_t height;
    uint8_t xAdvance; /* how far the cursor moves on */
    int8_t xOffset;   /* from the cursor to the bitmap's top-left pixel */
    int8_t yOffset;
} GFXglyph;

typedef struct {
    uint8_t* bitmap; /* every glyph's bits, one after the other */
    GFXglyph* glyph; /* one for each code point from first to last */
    uint16_t first;
    uint16_t last;
    uint8_t yAdvance; /* from one line to the next */
} GFXfont;

#include FONT_HEADER

int main(void) {
    const GFXfont* font = &FONT;
    unsigned code;
    printf("%x %x %u\n", (unsigned)font->first, (unsigned)font->last, (unsigned)font->yAdvance);
    for (code = font->first; code <= font->last; ++code) {
        const GFXglyph* glyph = &font->glyph[code - font->first];
        unsigned bit = 0;
        int x;
        int y;
        printf("%x %u", code, (unsigned)glyph->xAdvance);
        for (y = 0; y < glyph->height; ++y) {
            for (x = 0; x < glyph->width; ++x, ++bit) {
                if (font->bitmap[glyph->bitmapOffset + bit / 8] & (0x80 >> (bit % 8))) {
                    printf(" %d,%d", glyph->xOffset + x, glyph->yOffset + y);
                }
            }
        }
        printf("\n");
    }
    return 0;
}
