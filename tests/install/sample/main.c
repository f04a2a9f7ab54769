// SPDX-License-Identifier: MIT
/* Prints the bytes of every glyph of the C tables, in the order of the characters, as hex, and the size
 * of the u8g2 font; with SHOW_ADVANCES, then each glyph's advance. */
#include "clock_font.h"
#include "clock_font_u8g2.h"

#include <stdio.h>

int other(void);

int main(void) {
    for (int i = 0; i < CLOCK_FONT_COUNT; ++i) {
        for (int b = 0; b < CLOCK_FONT_BYTES; ++b) {
            printf("%02x", clock_font_glyphs[i][b]);
        }
    }
    /* the u8g2 font's glyph count, as this file and the other read it */
    printf("\n%d\n", clock_font_u8g2_font[0] == other() ? clock_font_u8g2_font[0] : -1);
#ifdef SHOW_ADVANCES
    for (int i = 0; i < CLOCK_FONT_COUNT; ++i) {
        printf("%s%d", i > 0 ? " " : "", (int)clock_font_advances[i]);
    }
    printf("\n");
#endif
    return 0;
}
