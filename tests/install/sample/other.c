// SPDX-License-Identifier: MIT
/* A second file that includes the same headers: every font that defines data links from any number of
 * files, and the u8g2 header gives the baseline's row. */
#include "clock_font.h"
#include "clock_font_u8g2.h"

int other(void);

int other(void) {
    return CLOCK_FONT_BASELINE_ROW > 0 && clock_font_glyphs[0] != 0 ? clock_font_u8g2_font[0] : -1;
}
