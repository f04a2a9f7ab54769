#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every whole-process comparison in one table: our programs beside the in-tree lean references (and
# Pillow and lv_font_conv where they are installed), each pair run alternately in one loop so that both
# see the same machine; prints the medians of wall time (and of peak memory where it is a target) and
# the ratios against their targets.
#   bench/compare.sh BUILD_DIR [RUNS]
# BUILD_DIR is a Release build with the benchmarks (digitstrip-cli, bench_minimal_gfx_font,
# bench_minimal_strips_fc; startup_window, startup_same_widgets and startup_bare when the window is built). The glyph-set
# rows write into a folder under BUILD_DIR (on its disk) and into /dev/shm (a tmpfs); set
# DIGITSTRIP_BENCH_DISK to another folder to measure another disk. lv_font_conv is looked for on PATH
# or as LV_FONT_CONV.
set -euo pipefail
export LC_ALL=C # a decimal point in EPOCHREALTIME and printf
build=$(cd "${1:?usage: bench/compare.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-21}
here=$(cd "$(dirname "$0")" && pwd)
cli="$build/src/cli/digitstrip-cli"
gfx_ref="$build/bench/bench_minimal_gfx_font"
strips_ref="$build/bench/bench_minimal_strips_fc"
for program in "$cli" "$gfx_ref" "$strips_ref"; do
    [ -x "$program" ] || { echo "missing $program (build digitstrip-cli and the benchmarks)" >&2; exit 1; }
done
face="DejaVu Sans"
font=$(fc-match -f '%{file}' "$face" 2>/dev/null || true)
[ -f "$font" ] || font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
em=21 # 16 points at 96 dpi, the command line's default size
digits=0123456789
ascii=$(printf "$(printf '\\%03o' $(seq 32 126))")
[ ${#ascii} -eq 95 ] || { echo "the printable ASCII set has ${#ascii} characters, not 95" >&2; exit 1; }

work=$(mktemp -d /tmp/digitstrip-compare.XXXXXX)
disk_parent=${DIGITSTRIP_BENCH_DISK:-$build}
disk=$(mktemp -d "$disk_parent/digitstrip-compare.XXXXXX")
shm=""
[ -d /dev/shm ] && shm=$(mktemp -d /dev/shm/digitstrip-compare.XXXXXX)
trap 'rm -rf "$work" "$disk" ${shm:+"$shm"}' EXIT

# shellcheck source=bench/timing.sh
source "$here/timing.sh" # measure, median

# The pairs: each row names two command arrays, A (ours) and B (the reference), the ratio of medians
# it takes (a/b or b/a), the way it must hold (<= or >=, none for information), its target, and a
# target for the ratio of peak memory (a/b) where there is one.
names=() as=() bs=() ratios=() limits=() targets=() memory_targets=()
row() { # NAME A_ARRAY B_ARRAY RATIO LIMIT TARGET [MEMORY_TARGET]
    names+=("$1") as+=("$2") bs+=("$3") ratios+=("$4") limits+=("$5") targets+=("$6") memory_targets+=("${7:-}")
}

# A first export runs in a folder of its own, one per run; the counter goes on across the warm-up and
# the runs.
declare -A first_count=()
first_run() { # PARENT SET
    local parent=$1 set=$2 key="$1/$2" n
    n=${first_count[$key]:-0}
    first_count[$key]=$((n + 1))
    mkdir -p "$parent/first/$set$n"
    if [ "$set" = digits ]; then
        "$cli" export --face "$face" --dest "$parent/first/$set$n/" --c-source "$parent/first/$set$n/d.c" \
            --bin "$parent/first/$set$n/d.bin"
    else
        "$cli" export --face "$face" --cell 32x64 --chars "$ascii" --size 32 --dest "$parent/first/$set$n/" \
            --c-source "$parent/first/$set$n/a.c" --bin "$parent/first/$set$n/a.bin"
    fi
}
# measure runs its command twice (time, then peak memory under /usr/bin/time, which cannot run a shell
# function), so a first export is timed here alone, its folder made before the clock starts.
measure_any() { # ARRAY_NAME → "seconds kilobytes"
    local -n command=$1
    if [ "${command[0]}" = first_run ]; then
        local start end n
        n=${first_count["${command[1]}/${command[2]}"]:-0}
        mkdir -p "${command[1]}/first/${command[2]}$n"
        start=$EPOCHREALTIME
        "${command[@]}" >/dev/null 2>&1
        end=$EPOCHREALTIME
        awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f 0\n", e - s }'
    else
        measure "${command[@]}"
    fi
}

# 1. GFX fonts from a font file, nothing else written: FreeType alone, as the library's converter works.
gfx_digits=("$cli" export --font-file "$font" --gfx-font - --form none)
gfx_digits_ref=("$gfx_ref" "$font" "$em" "$digits")
gfx_ascii=("$cli" export --font-file "$font" --gfx-font - --form none --chars "$ascii")
gfx_ascii_ref=("$gfx_ref" "$font" "$em" "$ascii")
row "GFX font, 10 digits, --font-file" gfx_digits gfx_digits_ref a/b "<=" 1.5
row "GFX font, 95 ASCII, --font-file" gfx_ascii gfx_ascii_ref a/b "<=" 2

# 2. The ten strips by face name, beside the lean FreeType + fontconfig program and Pillow.
mkdir -p "$work/strips" "$work/strips_ref" "$work/pillow"
strips=("$cli" export --form strip --face "$face" --size 16 --dest "$work/strips/")
strips_ref_run=("$strips_ref" "$face" "$em" "$work/strips_ref/$face")
row "strips by face name / lean C" strips strips_ref_run a/b "<=" 1.05
if /usr/bin/python3 -c "import PIL" 2>/dev/null; then
    pillow=(/usr/bin/python3 "$here/cli/pillow_strips.py" "$font" "$em" "$work/pillow/$face")
    row "Pillow / strips by face name" strips pillow b/a ">=" 8
fi

# 3. The general engine: 95 ASCII characters in 32 × 64 cells against the ten default digits, strips
# with C source and raw bytes. Repeated: every run writes over the files of the run before (which are
# the same bytes). First: every run into a folder of its own, made before the timing.
glyph_set_rows() { # KEY PARENT
    local key=$1 parent=$2 where
    where="$key ($(stat -f -c %T "$parent"))"
    mkdir -p "$parent/digits" "$parent/ascii"
    declare -g -a "set_digits_$key=(\"\$cli\" export --face \"\$face\" --dest \"$parent/digits/\"
                                    --c-source \"$parent/digits.c\" --bin \"$parent/digits.bin\")"
    declare -g -a "set_ascii_$key=(\"\$cli\" export --face \"\$face\" --cell 32x64 --chars \"\$ascii\" --size 32
                                   --dest \"$parent/ascii/\" --c-source \"$parent/ascii.c\" --bin \"$parent/ascii.bin\")"
    declare -g -a "first_digits_$key=(first_run \"$parent\" digits)"
    declare -g -a "first_ascii_$key=(first_run \"$parent\" ascii)"
    row "95 ASCII 32x64 / digits, repeated, $where" "set_ascii_$key" "set_digits_$key" a/b "<=" 2
    row "95 ASCII 32x64 / digits, first, $where" "first_ascii_$key" "first_digits_$key" a/b "<=" 2
}
glyph_set_rows disk "$disk"
[ -n "$shm" ] && glyph_set_rows tmpfs "$shm"

# 4. The window's start to first paint beside a plain Qt window with the same widgets (the reference),
# and, for information, beside one with as many labels and buttons.
if [ -x "$build/bench/startup_window" ] && [ -x "$build/bench/startup_same_widgets" ] &&
    [ -x "$build/bench/startup_bare" ]; then
    export QT_QPA_PLATFORM=offscreen
    window=("$build/bench/startup_window")
    same_widgets=("$build/bench/startup_same_widgets")
    bare=("$build/bench/startup_bare" "$("$build/bench/startup_window" --count 2>/dev/null)") # as many widgets
    row "window start to first paint / Qt, same widgets" window same_widgets a/b "<=" 1.15 1.1
    row "window start / Qt, as many labels and buttons" window bare a/b none 0 -
fi

# 5. LVGL's own converter (Node), where installed, at one bit per pixel: the ten digits beside our GFX
# font, and the 95 printable ASCII characters as an LVGL font from both.
lv_font_conv=${LV_FONT_CONV:-$(command -v lv_font_conv || true)}
if [ -n "$lv_font_conv" ] && [ -x "$lv_font_conv" ]; then
    lvgl=("$lv_font_conv" --font "$font" --size "$em" --bpp 1 --format lvgl --range 0x30-0x39 --no-compress
          -o "$work/lvgl_digits.c")
    row "lv_font_conv / GFX font, 10 digits" gfx_digits lvgl b/a ">=" 0
    # The same LVGL font from both: the 95 printable ASCII characters.
    lvgl_ascii=("$cli" export --font-file "$font" --lvgl-font "$work/ascii_lvgl.c" --form none --chars "$ascii")
    lvgl_ascii_ref=("$lv_font_conv" --font "$font" --size "$em" --bpp 1 --format lvgl --range 0x20-0x7E
                    --no-compress -o "$work/ascii_lv_font_conv.c")
    row "lv_font_conv / LVGL font, 95 ASCII" lvgl_ascii lvgl_ascii_ref b/a ">=" 20
fi

# Warm the caches (fontconfig's, the page cache, Python's): every command once.
for i in "${!names[@]}"; do
    measure_any "${as[$i]}" >/dev/null
    measure_any "${bs[$i]}" >/dev/null
done
for i in "${!names[@]}"; do : >"$work/a$i"; : >"$work/b$i"; done
for _ in $(seq "$runs"); do
    for i in "${!names[@]}"; do
        measure_any "${as[$i]}" >>"$work/a$i"
        measure_any "${bs[$i]}" >>"$work/b$i"
    done
done

echo "bench/compare.sh: $(date -u +%Y-%m-%d), $(nproc) cores, $runs runs a row; font: $font"
printf '%-54s %10s %10s %8s  %-14s %s\n' comparison "A median" "B median" ratio target verdict
missed=0
for i in "${!names[@]}"; do
    at=$(cut -d' ' -f1 "$work/a$i" | median); bt=$(cut -d' ' -f1 "$work/b$i" | median)
    r=$(awk -v a="$at" -v b="$bt" -v w="${ratios[$i]}" 'BEGIN { printf "%.2f", w == "a/b" ? a / b : b / a }')
    verdict=$(awk -v r="$r" -v l="${limits[$i]}" -v t="${targets[$i]}" 'BEGIN {
        if (l == "<=") print (r <= t ? "met" : "MISSED"); else if (t > 0) print (r >= t ? "met" : "MISSED"); else print "-" }')
    target="${ratios[$i]} ${limits[$i]} ${targets[$i]}"
    [ "${targets[$i]}" = 0 ] && target="(information)"
    printf '%-54s %9.1fms %9.1fms %8s  %-14s %s\n' "${names[$i]}" "$(awk -v t="$at" 'BEGIN { print t * 1000 }')" \
        "$(awk -v t="$bt" 'BEGIN { print t * 1000 }')" "$r" "$target" "$verdict"
    [ "$verdict" = MISSED ] && missed=$((missed + 1))
    if [ -n "${memory_targets[$i]}" ]; then
        am=$(cut -d' ' -f2 "$work/a$i" | median); bm=$(cut -d' ' -f2 "$work/b$i" | median)
        r=$(awk -v a="$am" -v b="$bm" 'BEGIN { printf "%.2f", a / b }')
        verdict=$(awk -v r="$r" -v t="${memory_targets[$i]}" 'BEGIN { print t == "-" ? "-" : (r <= t ? "met" : "MISSED") }')
        target="a/b <= ${memory_targets[$i]}"
        [ "${memory_targets[$i]}" = - ] && target="(information)"
        printf '%-54s %8dKiB %8dKiB %8s  %-14s %s\n' "  peak memory" "$am" "$bm" "$r" "$target" "$verdict"
        [ "$verdict" = MISSED ] && missed=$((missed + 1))
    fi
done

# Scale: whole sets against absolute targets, each measured DIGITSTRIP_BENCH_SCALE_RUNS times (3; the
# sets are large). A CJK font of about 21,000 glyphs at 16 px into an LVGL and a u8g2 font in at most
# a second; every character from U+00A0 to U+10FFFF (1.1 million, most of them without a glyph) into
# raw bytes in no more memory than its outputs (the bytes and the warnings) and 8 MiB.
scale_runs=${DIGITSTRIP_BENCH_SCALE_RUNS:-3}
scale_row() { # NAME SECONDS_TARGET KIB_TARGET COMMAND...
    local name=$1 seconds=$2 kib=$3 t m verdict
    shift 3
    measure "$@" >/dev/null
    : >"$work/scale"
    for _ in $(seq "$scale_runs"); do measure "$@" >>"$work/scale"; done
    t=$(cut -d' ' -f1 "$work/scale" | median); m=$(cut -d' ' -f2 "$work/scale" | median)
    verdict=$(awk -v t="$t" -v s="$seconds" -v m="$m" -v k="$kib" \
        'BEGIN { print ((s == "-" || t <= s) && (k == "-" || m <= k)) ? "met" : "MISSED" }')
    printf '%-54s %9.1fms %8dKiB  %-30s %s\n' "$name" "$(awk -v t="$t" 'BEGIN { print t * 1000 }')" "$m" \
        "<= ${seconds} s, <= ${kib} KiB" "$verdict"
    if [ "$verdict" = MISSED ]; then missed=$((missed + 1)); fi
}
printf '\n%-54s %11s %11s  %-30s %s\n' "scale ($scale_runs runs a row)" median "peak" target verdict
cjk_font=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc
if [ -f "$cjk_font" ]; then
    cjk=(export --font-file "$cjk_font" --face "WenQuanYi Zen Hei" --dpi 72 --size 16 --cell 16x16
         --range 0x4E00-0x9FA5 --form none --lvgl-font "$work/cjk_lvgl.c" --u8g2-font "$work/cjk_u8g2.c")
    scale_row "CJK 20,902 glyphs 16x16, LVGL + u8g2, --offset 0,-2" 1 - "$cli" "${cjk[@]}" --offset 0,-2
    scale_row "CJK 20,902 glyphs 16x16, LVGL + u8g2, --center" - - "$cli" "${cjk[@]}" --center
else
    echo "(no CJK rows: install fonts-wqy-zenhei)"
fi
everything=("$cli" export --font-file "$font" --range 0xA0-0xD7FF,0xE000-0x10FFFF --form none --bin "$work/all.bin")
"${everything[@]}" 2>"$work/all.err" >/dev/null || true
outputs_kib=$(( ($(stat -c %s "$work/all.bin") + $(stat -c %s "$work/all.err")) / 1024 ))
scale_row "U+00A0-U+10FFFF into raw bytes: outputs $outputs_kib KiB" - $((outputs_kib + 8192)) "${everything[@]}"
echo "targets missed: $missed"
