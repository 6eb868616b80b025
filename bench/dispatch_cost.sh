#!/usr/bin/env bash
# Instructions per dispatched event under callgrind: runs dispatch_cost_bench
# at two song lengths with collection limited to the timer callback and
# divides the difference in instructions by the difference in events, so the
# start-up and the load drop out. Prints two figures: the whole callback (its
# idle periods and the position notice included) and the scheduler alone
# (PlayDueEvents with everything it calls: rendering, note map, output port,
# the capture device's send).
#   bench/dispatch_cost.sh [build dir, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
bin="$build/bench/dispatch_cost_bench"
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  valgrind --tool=callgrind --toggle-collect='TIMER' --callgrind-out-file="$work/out.$1" \
    "$bin" "$1" > "$work/log.$1" 2> "$work/err.$1"
  local ir events scheduler
  ir=$(awk '/^summary:/ {print $2}' "$work/out.$1")
  events=$(awk '/^events/ {print $2}' "$work/log.$1")
  scheduler=$(callgrind_annotate --inclusive=yes "$work/out.$1" 2>/dev/null |
    awk '/tonekit::PlayDueEvents/ {gsub(",", "", $1); print $1; exit}' || true)
  echo "$ir $events ${scheduler:-0}"
}
read -r ir1 ev1 s1 < <(run 2)
read -r ir2 ev2 s2 < <(run 12)
echo "units 2:  $ir1 instructions in the timer callback ($s1 in the scheduler), $ev1 events"
echo "units 12: $ir2 instructions in the timer callback ($s2 in the scheduler), $ev2 events"
awk -v a="$ir1" -v b="$ir2" -v x="$ev1" -v y="$ev2" -v s="$s1" -v t="$s2" 'BEGIN {
  printf "instructions per dispatched event, whole timer callback: %.1f (target < 1500)\n", (b - a) / (y - x)
  printf "instructions per dispatched event, scheduler alone:      %.1f (target < 1500)\n", (t - s) / (y - x)
}'
