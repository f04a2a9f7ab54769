#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The general glyph engine's cost as a whole process: digitstrip-cli exporting the 95 printable ASCII
# characters (space to tilde) in 32 × 64 cells, beside the default export of the ten digits in 18 × 32
# cells, both as strips with the C source and the raw bytes, runs alternating; prints the medians of
# wall time and peak memory and the ratio against its target (at most twice the default's time). The
# same set placed with --fit (every size from the top of its range down is measured) is timed beside
# them, with its ratio against the same set's plain export (target: at most four times).
# Each export is measured twice: repeated (every run into the same folders, as a build that runs again
# does: its files are there already, and those whose bytes did not change are left alone) and first
# (every run into new, empty folders, made before the clock starts; its peak memory comes from the
# untimed second run, which finds the files there).
# The files go to a fresh directory under WORK_PARENT (default /tmp); on a disk a new or replaced file
# costs the file system work the program does not control, so a tmpfs such as /dev/shm shows the
# program's own share. The last lines are "label  ratio  (target)  met|MISSED", one a line.
#   bench/glyph_set_compare.sh BUILD_DIR [RUNS] [WORK_PARENT]
set -euo pipefail
export LC_ALL=C # a decimal point in EPOCHREALTIME
build=${1:?usage: bench/glyph_set_compare.sh BUILD_DIR [RUNS] [WORK_PARENT]}
runs=${2:-21}
parent=${3:-/tmp}
cli="$build/src/cli/digitstrip-cli"
face="DejaVu Sans"
[ -x "$cli" ] || { echo "missing $cli (build digitstrip-cli)" >&2; exit 1; }
ascii=$(printf "$(printf '\\%03o' $(seq 32 126))")
[ ${#ascii} -eq 95 ] || { echo "the printable ASCII set has ${#ascii} characters, not 95" >&2; exit 1; }

work=$(mktemp -d "$parent/digitstrip-glyph-set.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/digits" "$work/ascii" "$work/fit" "$work/first"
digits_run=("$cli" export --face "$face" --dest "$work/digits/" --c-source "$work/digits.c" --bin "$work/digits.bin")
ascii_run=("$cli" export --face "$face" --cell 32x64 --chars "$ascii" --size 32 --dest "$work/ascii/"
           --c-source "$work/ascii.c" --bin "$work/ascii.bin")
fit_run=("$cli" export --face "$face" --cell 32x64 --chars "$ascii" --fit --dest "$work/fit/"
         --c-source "$work/fit.c" --bin "$work/fit.bin")

# The same exports into new, empty folders under $work/first/RUN (made by first_runs).
first_runs() { # run number
    local dir="$work/first/$1"
    mkdir -p "$dir/digits" "$dir/ascii"
    first_digits_run=("$cli" export --face "$face" --dest "$dir/digits/" --c-source "$dir/digits.c" --bin "$dir/digits.bin")
    first_ascii_run=("$cli" export --face "$face" --cell 32x64 --chars "$ascii" --size 32 --dest "$dir/ascii/"
                     --c-source "$dir/ascii.c" --bin "$dir/ascii.bin")
}

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh" # measure, median

# Warm the page cache and fontconfig's, and check that each run wrote what it should.
"${digits_run[@]}" 2>/dev/null; "${ascii_run[@]}" 2>/dev/null; "${fit_run[@]}" 2>/dev/null
files_digits=$(ls "$work/digits" | wc -l); files_ascii=$(ls "$work/ascii" | wc -l)
bytes_digits=$(stat -c %s "$work/digits.bin"); bytes_ascii=$(stat -c %s "$work/ascii.bin")
fit_size=$(sed -n 's/^ \* Size: *\([0-9]*\) points.*/\1/p' "$work/fit.c")

: >"$work/d"; : >"$work/a"; : >"$work/f"; : >"$work/d1"; : >"$work/a1"
for run in $(seq "$runs"); do
    measure "${digits_run[@]}" >>"$work/d"
    measure "${ascii_run[@]}" >>"$work/a"
    measure "${fit_run[@]}" >>"$work/f"
    first_runs "$run"
    measure "${first_digits_run[@]}" >>"$work/d1"
    measure "${first_ascii_run[@]}" >>"$work/a1"
done
dt=$(cut -d' ' -f1 "$work/d" | median); dm=$(cut -d' ' -f2 "$work/d" | median)
at=$(cut -d' ' -f1 "$work/a" | median); am=$(cut -d' ' -f2 "$work/a" | median)
ft=$(cut -d' ' -f1 "$work/f" | median); fm=$(cut -d' ' -f2 "$work/f" | median)
d1t=$(cut -d' ' -f1 "$work/d1" | median); d1m=$(cut -d' ' -f2 "$work/d1" | median)
a1t=$(cut -d' ' -f1 "$work/a1" | median); a1m=$(cut -d' ' -f2 "$work/a1" | median)
echo "face: $face; runs: $runs; each run writes strips, C source and raw bytes into $parent ($(stat -f -c %T "$parent"))"
echo "ten digits, 18 x 32:          $files_digits files, $bytes_digits bytes raw"
echo "95 ASCII characters, 32 x 64: $files_ascii files, $bytes_ascii bytes raw (--fit chose $fit_size points)"
printf '%-44s %9s s %8s KiB peak\n' "digits 18 x 32 (default), repeated" "$dt" "$dm" \
    "ASCII 32 x 64, --size 32, repeated" "$at" "$am" "ASCII 32 x 64, --fit, repeated" "$ft" "$fm" \
    "digits 18 x 32 (default), first export" "$d1t" "$d1m" "ASCII 32 x 64, --size 32, first export" "$a1t" "$a1m"
awk -v d="$dt" -v a="$at" -v f="$ft" -v d1="$d1t" -v a1="$a1t" 'BEGIN {
    r = a / d
    printf "%-44s %6.2f   (target <= 2)  %s\n", "time ASCII 32 x 64 / digits", r, (r <= 2 ? "met" : "MISSED")
    printf "%-44s %6.2f   (for information)\n", "time ASCII 32 x 64 --fit / digits", f / d
    r = f / a
    printf "%-44s %6.2f   (target <= 4)  %s\n", "time ASCII --fit / ASCII --size 32", r, (r <= 4 ? "met" : "MISSED")
    r = a1 / d1
    printf "%-44s %6.2f   (target <= 2)  %s\n", "first export, time ASCII 32 x 64 / digits", r, (r <= 2 ? "met" : "MISSED")
}'
