#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start to first paint of the window beside two plain Qt windows, all offscreen, run in turn: one with
# the same widgets (the same kinds, places, texts and fonts; the reference) and one with as many labels
# and buttons. Prints the medians of wall time and peak memory, then the ratios; the last two lines,
# for scripts, are against the reference: "time window / same widgets  RATIO" and
# "peak memory window / same widgets  RATIO".
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}
window="$build/bench/startup_window"
same="$build/bench/startup_same_widgets"
bare="$build/bench/startup_bare"
export QT_QPA_PLATFORM=offscreen
widgets=$("$window" --count 2>/dev/null)
work=$(mktemp -d /tmp/digitstrip-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT

measure() { # command... → "seconds kilobytes"
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }') $(cat "$work/peak")"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

"$window" >/dev/null 2>&1; "$same" >/dev/null 2>&1; "$bare" "$widgets" >/dev/null 2>&1 # warm the page cache
for _ in $(seq "$runs"); do
    measure "$window" >>"$work/window"
    measure "$same" >>"$work/same"
    measure "$bare" "$widgets" >>"$work/bare"
done
for set in window same bare; do
    declare "${set}_time=$(cut -d' ' -f1 "$work/$set" | median)"
    declare "${set}_peak=$(cut -d' ' -f2 "$work/$set" | median)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "widgets: $widgets in the window, $("$same" --count 2>/dev/null) in the same-widgets window; runs: $runs"
echo "window: ${window_time} s, ${window_peak} KiB peak"
echo "Qt window, same widgets: ${same_time} s, ${same_peak} KiB peak"
echo "Qt window, labels and buttons: ${bare_time} s, ${bare_peak} KiB peak"
echo "time window / labels and buttons  $(ratio "$window_time" "$bare_time")"
echo "peak memory window / labels and buttons  $(ratio "$window_peak" "$bare_peak")"
echo "time window / same widgets  $(ratio "$window_time" "$same_time")"
echo "peak memory window / same widgets  $(ratio "$window_peak" "$same_peak")"
