#!/usr/bin/env bash
# The general glyph engine's cost as a whole process: digitstrip-cli exporting the 95 printable ASCII
# characters (space to tilde) in 32 × 64 cells, beside the default export of the ten digits in 18 × 32
# cells, both as strips with the C source and the raw bytes, runs alternating; prints the medians of
# wall time and peak memory and the ratio against its target (at most twice the default's time). The
# same set placed with --fit (every size from the top of its range down is measured) is timed beside
# them, with its ratio against the same set's plain export (target: at most four times).
# The files go to a fresh directory under WORK_PARENT (default /tmp); on a disk every replaced file
# costs the file system a write-back the program does not control, so a tmpfs such as /dev/shm shows
# the program's own share.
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
mkdir "$work/digits" "$work/ascii" "$work/fit"
digits_run=("$cli" export --face "$face" --dest "$work/digits/" --c-source "$work/digits.c" --bin "$work/digits.bin")
ascii_run=("$cli" export --face "$face" --cell 32x64 --chars "$ascii" --size 32 --dest "$work/ascii/"
           --c-source "$work/ascii.c" --bin "$work/ascii.bin")
fit_run=("$cli" export --face "$face" --cell 32x64 --chars "$ascii" --fit --dest "$work/fit/"
         --c-source "$work/fit.c" --bin "$work/fit.bin")

# shellcheck source=bench/timing.sh
source "$(dirname "$0")/timing.sh" # measure, median

# Warm the page cache and fontconfig's, and check that each run wrote what it should.
"${digits_run[@]}" 2>/dev/null; "${ascii_run[@]}" 2>/dev/null; "${fit_run[@]}" 2>/dev/null
files_digits=$(ls "$work/digits" | wc -l); files_ascii=$(ls "$work/ascii" | wc -l)
bytes_digits=$(stat -c %s "$work/digits.bin"); bytes_ascii=$(stat -c %s "$work/ascii.bin")
fit_size=$(sed -n 's/^ \* Size: *\([0-9]*\) points.*/\1/p' "$work/fit.c")

: >"$work/d"; : >"$work/a"; : >"$work/f"
for _ in $(seq "$runs"); do
    measure "${digits_run[@]}" >>"$work/d"
    measure "${ascii_run[@]}" >>"$work/a"
    measure "${fit_run[@]}" >>"$work/f"
done
dt=$(cut -d' ' -f1 "$work/d" | median); dm=$(cut -d' ' -f2 "$work/d" | median)
at=$(cut -d' ' -f1 "$work/a" | median); am=$(cut -d' ' -f2 "$work/a" | median)
ft=$(cut -d' ' -f1 "$work/f" | median); fm=$(cut -d' ' -f2 "$work/f" | median)
echo "face: $face; runs: $runs; each run writes strips, C source and raw bytes into $parent ($(stat -f -c %T "$parent"))"
echo "ten digits, 18 x 32:          $files_digits files, $bytes_digits bytes raw"
echo "95 ASCII characters, 32 x 64: $files_ascii files, $bytes_ascii bytes raw (--fit chose $fit_size points)"
printf '%-36s %9s s %8s KiB peak\n' "digits 18 x 32 (default)" "$dt" "$dm" "ASCII 32 x 64, --size 32" "$at" "$am" \
    "ASCII 32 x 64, --fit" "$ft" "$fm"
awk -v d="$dt" -v a="$at" -v f="$ft" 'BEGIN {
    r = a / d
    printf "%-36s %6.2f   (target <= 2)  %s\n", "time ASCII 32 x 64 / digits", r, (r <= 2 ? "met" : "MISSED")
    printf "%-36s %6.2f   (for information)\n", "time ASCII 32 x 64 --fit / digits", f / d
    r = f / a
    printf "%-36s %6.2f   (target <= 4)  %s\n", "time ASCII --fit / ASCII --size 32", r, (r <= 4 ? "met" : "MISSED")
}'
