// SPDX-License-Identifier: MIT
/* The least a program can do to export the ten page strips of a face: open the font file with
 * FreeType, render each digit hinted in one bit at the em size into an 18 × 32 cell (the top-left of
 * the character cell at (0, 0), the baseline one Windows ascent below it), build the 8 × 72 strip and
 * write it as a one-bit BMP. bench/cli_compare.sh times digitstrip-cli against it.
 *   bench_minimal_strips FONT_FILE EM_PIXELS PREFIX   (writes PREFIX0.bmp … PREFIX9.bmp)
 * Built with MINIMAL_FONTCONFIG (bench_minimal_strips_fc) it takes a family name in place of the file
 * and asks fontconfig for the file, as digitstrip-cli does: that shows what the name lookup costs. */
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#ifdef MINIMAL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kCellWidth = 18, kCellHeight = 32, kStripWidth = 8, kStripHeight = 72, kBands = 4 };
enum { kRowBytes = 4, kHeaderBytes = 62, kPixelBytes = kRowBytes * kStripHeight };

static void Put16(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
static void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

static void WriteHeader(uint8_t* b) {
    memset(b, 0, kHeaderBytes);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b + 2, kHeaderBytes + kPixelBytes);
    Put32(b + 10, kHeaderBytes);
    Put32(b + 14, 40);
    Put32(b + 18, kStripWidth);
    Put32(b + 22, kStripHeight); /* positive: bottom row first */
    Put16(b + 26, 1);
    Put16(b + 28, 1);
    Put32(b + 34, kPixelBytes);
    Put32(b + 46, 2);
    Put32(b + 54, 0x00000000); /* black */
    Put32(b + 58, 0x00FFFFFF); /* white */
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s FONT_FILE EM_PIXELS PREFIX\n", argv[0]);
        return 2;
    }
    const int em = atoi(argv[2]);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) {
        return 1;
    }
    /* The classic interpreter, as digitstrip uses for one-bit glyphs. */
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);
    const char* fontFile = argv[1];
#ifdef MINIMAL_FONTCONFIG
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)argv[1]);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    FcChar8* matchedFile = NULL;
    if (match == NULL || FcPatternGetString(match, FC_FILE, 0, &matchedFile) != FcResultMatch) {
        fprintf(stderr, "no face %s\n", argv[1]);
        return 1;
    }
    fontFile = (const char*)matchedFile;
#endif
    if (FT_New_Face(library, fontFile, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em) != 0) {
        fprintf(stderr, "cannot open %s\n", fontFile);
        return 1;
    }
    const TT_OS2* os2 = FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const long ascentUnits = os2 != NULL ? os2->usWinAscent : face->ascender;
    const long ascent = (ascentUnits * em + face->units_per_EM / 2) / face->units_per_EM;

    uint8_t file[kHeaderBytes + kPixelBytes];
    WriteHeader(file);
    const size_t nameSize = strlen(argv[3]) + sizeof "0.bmp";
    char* name = malloc(nameSize);
    for (int digit = 0; digit < 10; ++digit) {
        /* 1 = ink while drawing */
        uint8_t cell[kCellHeight][kCellWidth];
        memset(cell, 0, sizeof cell);
        if (FT_Load_Char(face, (FT_ULong)('0' + digit),
                         FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) ==
            0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap* bitmap = &slot->bitmap;
            for (unsigned row = 0; row < bitmap->rows; ++row) {
                const long y = ascent - slot->bitmap_top + (long)row;
                if (y < 0 || y >= kCellHeight) {
                    continue;
                }
                const uint8_t* bits = bitmap->buffer + (long)row * bitmap->pitch;
                for (unsigned column = 0; column < bitmap->width; ++column) {
                    const long x = slot->bitmap_left + (long)column;
                    if (x >= 0 && x < kCellWidth && (bits[column >> 3] & (0x80u >> (column & 7)))) {
                        cell[y][x] = 1;
                    }
                }
            }
        }
        /* Strip row 18p + c is cell column c of band p; bit j of its byte is cell row 8p + j, 1 = white. */
        uint8_t* pixels = file + kHeaderBytes;
        memset(pixels, 0, kPixelBytes);
        for (int p = 0; p < kBands; ++p) {
            for (int c = 0; c < kCellWidth; ++c) {
                uint8_t byte = 0;
                for (int j = 0; j < 8; ++j) {
                    byte |= (uint8_t)(!cell[8 * p + j][c] << j);
                }
                const int stripRow = kCellWidth * p + c;
                pixels[(kStripHeight - 1 - stripRow) * kRowBytes] = byte; /* stored bottom-up */
            }
        }
        snprintf(name, nameSize, "%s%d.bmp", argv[3], digit);
        FILE* out = fopen(name, "wb");
        if (out == NULL || fwrite(file, sizeof file, 1, out) != 1 || fclose(out) != 0) {
            fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    free(name);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
#ifdef MINIMAL_FONTCONFIG
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
#endif
    return 0;
}
