# SPDX-License-Identifier: MIT
# Sourced by the whole-process comparisons (bench/cli_compare.sh, bench/glyph_set_compare.sh); they set
# work to a scratch directory first.
#
# Wall time from bash's own clock: on a slow fork a date process on either side would add milliseconds
# to programs that run for a few. Peak memory comes from a separate run under /usr/bin/time, whose own
# start-up would likewise blur the time.
measure() { # command... → "seconds kilobytes"
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(cat "$work/peak")"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
