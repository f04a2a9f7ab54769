// SPDX-License-Identifier: MIT
/* Reads pictures written as Adafruit GFX drawBitmap arrays (-DGFX), XBM bitmaps for u8g2 (-DXBM) or
 * LVGL image descriptors (-DLVGL), as each library documents its pixels, and prints each picture, by
 * its own names and then, where the file has one, by its table:
 *     name width height
 *     #..#.   a line a row, '#' ink and '.' none
 * Build it with
 *   -DPICTURES='X(c_name, MACRO_NAME) ...' the pictures' C names and their macros' (NAME_PICT, upper
 *                                          case for GFX)
 *   -DTABLE=name -DCOUNT=macro             the table's start and its count, when there is one (GFX, XBM)
 *   -DHEADER='"file.h"'                    the GFX or XBM header
 * and for LVGL with the include path of an lvgl.h and the image source compiled beside it. */

#include <stdint.h>
#include <stdio.h>

#if defined(LVGL)
#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif
#else
#include HEADER
#endif

#define PASTE(a, b) a##b
#define NAMED(a, b) PASTE(a, b)

#if !defined(LVGL)
/* Whether pixel (x, y) is ink in rows of (width + 7) / 8 bytes: drawBitmap reads the leftmost pixel
 * from the most significant bit, drawXBM from the least. */
static int InkAt(const uint8_t* rows, unsigned width, unsigned x, unsigned y, int leftmostLow) {
    const uint8_t byte = rows[y * ((width + 7) / 8) + x / 8];
    return leftmostLow ? (byte >> (x % 8)) & 1 : (byte >> (7 - x % 8)) & 1;
}

static void Show(const char* name, const uint8_t* rows, unsigned width, unsigned height, int leftmostLow) {
    unsigned x;
    unsigned y;
    printf("%s %u %u\n", name, width, height);
    for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x) {
            putchar(InkAt(rows, width, x, y, leftmostLow) ? '#' : '.');
        }
        putchar('\n');
    }
}
#endif

#if defined(LVGL)
#if LVGL_VERSION_MAJOR >= 9
typedef lv_image_dsc_t Image;
#define CHANNEL(colour, name) (colour).name
#define X(name, macro) LV_IMAGE_DECLARE(name)
#else
typedef lv_img_dsc_t Image;
#define CHANNEL(colour, name) (colour).ch.name
#define X(name, macro) LV_IMG_DECLARE(name)
#endif
PICTURES
#undef X

/* An indexed image of one bit a pixel: the palette's two lv_color32_t, then the rows. The header must
 * say so, and the data's size must be the palette's and the rows'; each pixel is shown by its palette
 * colour, '#' black, '.' white and '?' any other. */
static void ShowImage(const char* name, const Image* image) {
    const unsigned width = image->header.w;
    const unsigned height = image->header.h;
    const lv_color32_t* palette = (const lv_color32_t*)(const void*)image->data;
    const uint8_t* rows = image->data + 2 * sizeof(lv_color32_t);
    unsigned stride = (width + 7) / 8;
    unsigned x;
    unsigned y;
#if LVGL_VERSION_MAJOR >= 9
    if (image->header.magic != LV_IMAGE_HEADER_MAGIC || image->header.cf != LV_COLOR_FORMAT_I1) {
        printf("%s: not an I1 image\n", name);
        return;
    }
    stride = image->header.stride;
#else
    if (image->header.cf != LV_IMG_CF_INDEXED_1BIT || image->header.always_zero != 0) {
        printf("%s: not an indexed image of one bit a pixel\n", name);
        return;
    }
#endif
    if (image->data_size != 2 * sizeof(lv_color32_t) + stride * height) {
        printf("%s: %u bytes of data\n", name, (unsigned)image->data_size);
    }
    printf("%s %u %u\n", name, width, height);
    for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x) {
            const unsigned index = (rows[y * stride + x / 8] >> (7 - x % 8)) & 1;
            const lv_color32_t c = palette[index];
            const int opaque = CHANNEL(c, alpha) == 0xFF;
            const int black = CHANNEL(c, red) == 0 && CHANNEL(c, green) == 0 && CHANNEL(c, blue) == 0;
            const int white =
                CHANNEL(c, red) == 0xFF && CHANNEL(c, green) == 0xFF && CHANNEL(c, blue) == 0xFF;
            putchar(opaque && black ? '#' : opaque && white ? '.' : '?');
        }
        putchar('\n');
    }
}
#endif

int main(void) {
#if defined(GFX)
#define X(name, macro) Show(#name, NAMED(name, _bitmap), NAMED(macro, _WIDTH), NAMED(macro, _HEIGHT), 0);
    PICTURES
#undef X
#ifdef TABLE
    {
        unsigned n;
        printf("table %u\n", (unsigned)COUNT);
        for (n = 0; n < COUNT; ++n) {
            Show("-", NAMED(TABLE, _bitmaps)[n], (unsigned)NAMED(TABLE, _widths)[n],
                 (unsigned)NAMED(TABLE, _heights)[n], 0);
        }
    }
#endif
#elif defined(XBM)
#define X(name, macro) Show(#name, NAMED(name, _bits), NAMED(name, _width), NAMED(name, _height), 1);
    PICTURES
#undef X
#ifdef TABLE
    {
        unsigned n;
        printf("table %u\n", (unsigned)COUNT);
        for (n = 0; n < COUNT; ++n) {
            Show("-", NAMED(TABLE, _xbms)[n], NAMED(TABLE, _xbm_widths)[n], NAMED(TABLE, _xbm_heights)[n], 1);
        }
    }
#endif
#else
#define X(name, macro) ShowImage(#name, &name);
    PICTURES
#undef X
#endif
    return 0;
}
