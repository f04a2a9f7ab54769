# SPDX-License-Identifier: MIT
# Made from the table of output formats (src/glyphs/formats/registry.cpp), which the
# tests hold this file to. For each FORMATS word of digitstrip_add_font: the option,
# the file (<name> its C name) and whether the file is a source to compile, for each
# file of the format.
set(DIGITSTRIP_FORMATS c bin gfx lvgl u8g2)
set(DIGITSTRIP_FORMAT_c --c-source <name>.c SOURCE --c-header <name>.h FILE)
set(DIGITSTRIP_FORMAT_bin --bin <name>.bin FILE)
set(DIGITSTRIP_FORMAT_gfx --gfx-font <name>_gfx.h FILE)
set(DIGITSTRIP_FORMAT_lvgl --lvgl-font <name>_lvgl.c SOURCE)
set(DIGITSTRIP_FORMAT_u8g2 --u8g2-font <name>_u8g2.c SOURCE --u8g2-header <name>_u8g2.h FILE)
