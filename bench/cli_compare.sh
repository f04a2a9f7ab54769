#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# digitstrip-cli's strip export of "DejaVu Sans" at 16 points (ten files) beside a Pillow script and a
# minimal FreeType program doing the same job, whole processes run alternately; prints the medians of
# wall time and peak memory and the ratios against their targets. The minimal program runs twice: once
# handed the font file's path, once finding the face by name through fontconfig as the command line
# must. Loading fontconfig's configuration alone takes about 7 ms here, so the first comparison charges
# the command line for a lookup its reference skips; the second compares like with like.
#   bench/cli_compare.sh BUILD_DIR [RUNS]
set -euo pipefail
export LC_ALL=C # a decimal point in EPOCHREALTIME
build=${1:?usage: bench/cli_compare.sh BUILD_DIR [RUNS]}
runs=${2:-21}
here=$(cd "$(dirname "$0")" && pwd)
cli="$build/src/cli/digitstrip-cli"
minimal="$build/bench/bench_minimal_strips"
minimal_fc="$build/bench/bench_minimal_strips_fc"
pillow="$here/cli/pillow_strips.py"
face="DejaVu Sans"
points=16
em=21 # round(16 × 96 ÷ 72): the em in pixels at the command line's default 96 dpi
font=$(fc-match -f '%{file}' "$face" 2>/dev/null || true)
[ -f "$font" ] || font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
for program in "$cli" "$minimal" "$minimal_fc"; do
    [ -x "$program" ] || { echo "missing $program (build digitstrip-cli, bench_minimal_strips and bench_minimal_strips_fc)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/digitstrip-cli-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/cli" "$work/pillow" "$work/minimal" "$work/minimal_fc"
cli_run=("$cli" export --form strip --face "$face" --size "$points" --dest "$work/cli/")
pillow_run=(/usr/bin/python3 "$pillow" "$font" "$em" "$work/pillow/$face")
minimal_run=("$minimal" "$font" "$em" "$work/minimal/$face")
minimal_fc_run=("$minimal_fc" "$face" "$em" "$work/minimal_fc/$face")

# shellcheck source=bench/timing.sh
source "$here/timing.sh" # measure, median

# Warm the page cache and fontconfig's, and check that the three did the same job.
"${cli_run[@]}" >/dev/null; "${pillow_run[@]}" >/dev/null; "${minimal_run[@]}" >/dev/null; "${minimal_fc_run[@]}" >/dev/null
same=yes
for d in 0 1 2 3 4 5 6 7 8 9; do
    for other in pillow minimal minimal_fc; do
        # Pixels only: the headers' resolution fields differ between writers.
        cmp -s <(tail -c 288 "$work/cli/$face$d.bmp") <(tail -c 288 "$work/$other/$face$d.bmp") || same="no ($other, digit $d)"
    done
done

: >"$work/c"; : >"$work/p"; : >"$work/m"; : >"$work/f"
for _ in $(seq "$runs"); do
    measure "${cli_run[@]}" >>"$work/c"
    measure "${pillow_run[@]}" >>"$work/p"
    measure "${minimal_run[@]}" >>"$work/m"
    measure "${minimal_fc_run[@]}" >>"$work/f"
done
ct=$(cut -d' ' -f1 "$work/c" | median); cm=$(cut -d' ' -f2 "$work/c" | median)
pt=$(cut -d' ' -f1 "$work/p" | median); pm=$(cut -d' ' -f2 "$work/p" | median)
mt=$(cut -d' ' -f1 "$work/m" | median); mm=$(cut -d' ' -f2 "$work/m" | median)
ft=$(cut -d' ' -f1 "$work/f" | median); fm=$(cut -d' ' -f2 "$work/f" | median)
echo "export --form strip --face \"$face\" --size $points, ten files; runs: $runs; font: $font"
echo "same pixels in all: $same"
printf '%-28s %9s s %8s KiB peak\n' digitstrip-cli "$ct" "$cm" Pillow "$pt" "$pm" "minimal C, font by path" "$mt" "$mm" \
    "minimal C, face by name" "$ft" "$fm"
awk -v c="$ct" -v p="$pt" -v m="$mt" -v f="$ft" -v cm="$cm" 'BEGIN {
    r1 = p / c; r2 = c / m
    r3 = c / f
    printf "%-40s %6.2f      (target >= 8)    %s\n", "time Pillow / cli", r1, (r1 >= 8 ? "met" : "MISSED")
    printf "%-40s %6.2f      (target <= 1.5)  %s\n", "time cli / minimal C, font by path", r2, (r2 <= 1.5 ? "met" : "MISSED")
    printf "%-40s %6.2f      (target <= 1.05) %s\n", "time cli / minimal C, face by name", r3, (r3 <= 1.05 ? "met" : "MISSED")
    printf "%-40s %6.2f MiB  (target <= 8)    %s\n", "cli peak memory", cm / 1024, (cm <= 8192 ? "met" : "MISSED")
}'
