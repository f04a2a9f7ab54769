// SPDX-License-Identifier: MIT
/* The least a program does to make an Adafruit GFX font, the way the library's own converter works:
 * FreeType opens the font file, each character is rendered hinted in one bit at the em size, and the
 * font (packed bitmaps, glyph table, font record) is printed to standard output. bench/compare.sh times
 * `digitstrip-cli export --font-file FILE --gfx-font - --form none` against it; its glyphs are FreeType's
 * own boxes, not cells, so only the work is compared, not the bytes.
 *   bench_minimal_gfx_font FONT_FILE EM_PIXELS CHARACTERS   (ASCII characters) */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    unsigned offset;
    int width, height, advance, left, top;
} Glyph;

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s FONT_FILE EM_PIXELS CHARACTERS\n", argv[0]);
        return 2;
    }
    const int em = atoi(argv[2]);
    const char* characters = argv[3];
    const size_t count = strlen(characters);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em) != 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    Glyph* glyphs = calloc(count, sizeof(Glyph));
    size_t capacity = 4096, used = 0;
    uint8_t* bits = malloc(capacity);
    if (glyphs == NULL || bits == NULL) {
        return 1;
    }
    for (size_t n = 0; n < count; ++n) {
        if (FT_Load_Char(face, (unsigned char)characters[n], FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            fprintf(stderr, "cannot render character %zu\n", n);
            return 1;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap* bitmap = &slot->bitmap;
        Glyph* g = &glyphs[n];
        g->offset = (unsigned)used;
        g->width = (int)bitmap->width;
        g->height = (int)bitmap->rows;
        g->advance = (int)(slot->advance.x >> 6);
        g->left = slot->bitmap_left;
        g->top = -slot->bitmap_top;
        /* Rows packed one after another without padding, most significant bit first. */
        const size_t need = used + ((size_t)g->width * (size_t)g->height + 7) / 8;
        if (need > capacity) {
            capacity = need * 2;
            bits = realloc(bits, capacity);
            if (bits == NULL) {
                return 1;
            }
        }
        memset(bits + used, 0, need - used);
        unsigned bit = 0;
        for (int y = 0; y < g->height; ++y) {
            const uint8_t* row = bitmap->buffer + (ptrdiff_t)y * bitmap->pitch;
            for (int x = 0; x < g->width; ++x, ++bit) {
                if (row[x >> 3] & (0x80 >> (x & 7))) {
                    bits[used + bit / 8] |= (uint8_t)(0x80 >> (bit & 7));
                }
            }
        }
        used = need;
    }
    printf("const uint8_t FontBitmaps[] PROGMEM = {");
    for (size_t i = 0; i < used; ++i) {
        printf("%s0x%02X%s", i % 12 == 0 ? "\n  " : "", bits[i], i + 1 < used ? ", " : "");
    }
    printf(" };\n\nconst GFXglyph FontGlyphs[] PROGMEM = {\n");
    for (size_t n = 0; n < count; ++n) {
        const Glyph* g = &glyphs[n];
        printf("  { %5u, %3d, %3d, %3d, %4d, %4d }%s   // 0x%02X\n", g->offset, g->width, g->height,
               g->advance, g->left, g->top, n + 1 < count ? "," : " ", (unsigned char)characters[n]);
    }
    printf("};\n\nconst GFXfont Font PROGMEM = {\n  (uint8_t  *)FontBitmaps,\n  (GFXglyph *)FontGlyphs,\n"
           "  0x%02X, 0x%02X, %ld };\n",
           (unsigned char)characters[0], (unsigned char)characters[count - 1],
           (long)(face->size->metrics.height >> 6));
    free(bits);
    free(glyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
