#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows .exe and the Linux command line, given the same font files and options, write the same
# bytes: every file, standard output, standard error and the exit status, for a table of cases (fonts,
# sizes, cells, character sets, styles, every output format). scripts/test-windows runs it under Wine:
#
#   tests/windows/same_bytes.sh WINE EXE LINUX_CLI WORK
#
# WORK is an empty folder inside the Wine prefix's reach; each case runs in a folder of its own there,
# once for each program, and the two folders are compared.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 WINE EXE LINUX_CLI WORK" >&2; exit 2; }
wine=$1 exe=$2 linux=$3 work=$4
dejavu=/usr/share/fonts/truetype/dejavu

mkdir -p "$work/fonts"
cp "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" "$dejavu/DejaVuSerif.ttf" \
    "$dejavu/DejaVuSansMono.ttf" "$work/fonts/"
# A collection (its second face is drawn) and a bitmap font: FreeType reads both on either system.
/usr/bin/python3 - "$dejavu" "$work/fonts/Pair.ttc" <<'EOF'
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection
collection = TTCollection()
collection.fonts = [TTFont(sys.argv[1] + "/DejaVuSerif.ttf"), TTFont(sys.argv[1] + "/DejaVuSansMono.ttf")]
collection.save(sys.argv[2])
EOF
{
    printf 'STARTFONT 2.1\nFONT -misc-digitstrip strike-medium-r-normal--13-120-75-75-c-60-iso10646-1\n'
    printf 'SIZE 12 75 75\nFONTBOUNDINGBOX 6 13 0 -2\nSTARTPROPERTIES 4\nFAMILY_NAME "Digitstrip Strike"\n'
    printf 'PIXEL_SIZE 13\nFONT_ASCENT 11\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n'
    printf 'STARTCHAR zero\nENCODING 48\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 9 0 0\nBITMAP\n'
    printf '70\n88\n98\nA8\nA8\nC8\n88\n88\n70\nENDCHAR\n'
    printf 'STARTCHAR one\nENCODING 49\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 3 9 1 0\nBITMAP\n'
    printf '40\nC0\n40\n40\n40\n40\n40\n40\nE0\nENDCHAR\nENDFONT\n'
} >"$work/fonts/strike.bdf"

sans=(--font-file 'fonts/DejaVuSans.ttf' --face 'DejaVu Sans')
ascii=(--range 0x20-0x7E)
# Every format a run writes, beside the strips.
every=(--c-source out.c --c-header out.h --bin out.bin --gfx-font gfx.h --lvgl-font lvgl.c
       --u8g2-font u8g2.c --u8g2-header u8g2.h --name font)

cases=0 failed=0
# One case: a name, then the verb and arguments both programs are given.
same() {
    local name=$1
    shift
    cases=$((cases + 1))
    local dir="$work/case$cases" status
    mkdir -p "$dir/windows/out" "$dir/linux/out"
    ln -s ../../fonts "$dir/windows/fonts"
    ln -s ../../fonts "$dir/linux/fonts"
    # Wine's own start-up has been seen to fail now and then, saying nothing: such a run is tried again.
    local try
    for try in 1 2; do
        status=0
        (cd "$dir/windows" && "$wine" "$exe" "$@" >stdout 2>stderr) || status=$?
        { [ "$status" -ne 0 ] && [ ! -s "$dir/windows/stderr" ]; } || break
        echo "digitstrip-cli.exe $* (try $try): status $status, nothing said" >&2
    done
    echo "$status" >"$dir/windows/status"
    status=0
    (cd "$dir/linux" && "$linux" "$@" >stdout 2>stderr) || status=$?
    echo "$status" >"$dir/linux/status"
    if ! diff -r "$dir/windows" "$dir/linux" >"$dir/diff"; then
        failed=$((failed + 1))
        echo "DIFFERENT: $name (digitstrip-cli $*)" >&2
        head -20 "$dir/diff" >&2
    fi
}

same "ten strips, default size" export "${sans[@]}" --dest 'out/'
same "plain cells, 12 points" export "${sans[@]}" --size 12 --form plain --dest 'out/'
for style in --bold --italic "--bold --italic" --underline; do
    # shellcheck disable=SC2086 # the style is one or two options
    same "ASCII $style, every format" export "${sans[@]}" $style "${ascii[@]}" --form none "${every[@]}"
done
same "ASCII, every format" export "${sans[@]}" "${ascii[@]}" --form none "${every[@]}"
same "a bold face of its own" export --font-file 'fonts/DejaVuSans-Bold.ttf' --font-file 'fonts/DejaVuSans.ttf' \
    --face 'DejaVu Sans' --bold "${ascii[@]}" --form none --u8g2-font u8g2.c --lvgl-font lvgl.c
same "serif, 8 points, 8x8 cells" export --font-file 'fonts/DejaVuSerif.ttf' --size 8 --cell 8x8 --center \
    "${ascii[@]}" --form none "${every[@]}"
same "mono, 24 points, 24x40, fitted" export --font-file 'fonts/DejaVuSansMono.ttf' --cell 24x40 --fit \
    --chars 'AaBb0123@#' --form plain --dest 'out/' --gfx-font gfx.h
same "a cell of -16 at 72 dpi, glyph advances" export "${sans[@]}" --dpi 72 --size -16 --advance glyph \
    "${ascii[@]}" --form none --lvgl-font lvgl.c --gfx-font gfx.h --u8g2-font u8g2.c
same "large, 48 points in 48x64" export "${sans[@]}" --size 48 --cell 48x64 --chars '0189' --form none \
    --c-source out.c --layout row-msb
same "Latin-1 and beyond" export "${sans[@]}" --range 0xA0-0x17F --chars 'ΩЖ€' --form none --u8g2-font u8g2.c \
    --lvgl-font lvgl.c
same "the collection's second face, bold made up" export --font-file 'fonts/Pair.ttc' --face 'DejaVu Sans Mono' \
    --bold "${ascii[@]}" --form none --u8g2-font u8g2.c
same "a bitmap strike, italic made up" export --font-file 'fonts/strike.bdf' --face 'Digitstrip Strike' --dpi 72 \
    --size 13 --chars 01 --italic --form none "${every[@]}"
same "lost ink reported, --strict fails" export "${sans[@]}" --size 40 --strict --form none --c-source out.c
same "preview" preview "${sans[@]}" --chars 'Hello' --ascii
same "preview of text" preview "${sans[@]}" --text '12:45' --advance glyph --ascii
# A face installed on both systems (Wine lists the Linux machine's fonts): GDI finds it and gives its
# bytes, and FreeType draws them.
same "DejaVu Sans by name, bold italic" export --face 'DejaVu Sans' --bold --italic "${ascii[@]}" --form none \
    --u8g2-font u8g2.c --c-source out.c
# A face by name without the styles asked for: both make them up by fontconfig's standard rules.
same "DejaVu Sans Light by name, bold and italic made up" export --face 'DejaVu Sans Light' --bold --italic \
    --chars 'AVTo0123' --form none --c-source out.c

if [ "$failed" -ne 0 ]; then
    echo "$failed of $cases cases wrote different bytes on Windows and Linux" >&2
    exit 1
fi
echo "The .exe and the Linux command line wrote the same bytes in all $cases cases."
