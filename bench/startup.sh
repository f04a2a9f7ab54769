#!/usr/bin/env bash
# Start to first paint of the window beside a bare Qt window with the same number of widgets, both
# offscreen, run alternately; prints the medians of wall time and peak memory, then their ratios on the
# last two lines, for scripts: "time window / bare  RATIO" and "peak memory window / bare  RATIO".
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}
window="$build/bench/startup_window"
bare="$build/bench/startup_bare"
export QT_QPA_PLATFORM=offscreen
widgets=$("$window" --count 2>/dev/null)

measure() { # command... → "seconds kilobytes"
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o /tmp/digitstrip-startup.$$ "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }') $(cat /tmp/digitstrip-startup.$$)"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >/tmp/digitstrip-startup-w.$$
: >/tmp/digitstrip-startup-b.$$
"$window" >/dev/null 2>&1; "$bare" "$widgets" >/dev/null 2>&1 # warm the page cache
for _ in $(seq "$runs"); do
    measure "$window" >>/tmp/digitstrip-startup-w.$$
    measure "$bare" "$widgets" >>/tmp/digitstrip-startup-b.$$
done
wt=$(cut -d' ' -f1 /tmp/digitstrip-startup-w.$$ | median); wm=$(cut -d' ' -f2 /tmp/digitstrip-startup-w.$$ | median)
bt=$(cut -d' ' -f1 /tmp/digitstrip-startup-b.$$ | median); bm=$(cut -d' ' -f2 /tmp/digitstrip-startup-b.$$ | median)
rm -f /tmp/digitstrip-startup*.$$
echo "widgets: $widgets, runs: $runs"
echo "window: ${wt} s, ${wm} KiB peak; bare Qt window: ${bt} s, ${bm} KiB peak"
awk -v a="$wt" -v b="$bt" 'BEGIN { printf "time window / bare  %.2f\n", a / b }'
awk -v a="$wm" -v b="$bm" 'BEGIN { printf "peak memory window / bare  %.2f\n", a / b }'
