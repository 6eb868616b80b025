#!/usr/bin/env bash
# `tkplay --capture` from launch to exit on a one-note song, beside the floor:
# bench/capture_floor, a plain C program that plays the same song into the
# same kind of file. The two run in turn, again and again; prints the median,
# best and worst of each, the ratio of the medians (target: within 2x of the
# floor), and the shared objects tkplay loads (counted by the dynamic loader,
# modules loaded later included).
#   bench/start_time.sh [build dir, default build/release] [runs, default 20]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-20}
bin="$build/tools/tkplay"
floor="$build/bench/capture_floor"
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 2; }
[ -x "$floor" ] || { echo "build $floor first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Division 480: middle C struck at tick 0 and released one tick (1.04 ms) later.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x0c\x00\x90\x3c\x64\x01\x80\x3c\x00\x00\xff\x2f\x00' \
  >"$work/one-note.mid"

# Milliseconds from launch to exit of the command.
elapsed() {
  local started=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  local ended=$EPOCHREALTIME
  awk -v a="$started" -v b="$ended" 'BEGIN {printf "%.3f\n", (b - a) * 1000}'
}

: >"$work/tkplay.times"
: >"$work/floor.times"
for ((i = 0; i < runs; i++)); do
  elapsed "$bin" --capture "$work/tkplay.capture" "$work/one-note.mid" >>"$work/tkplay.times"
  elapsed "$floor" "$work/floor.capture" "$work/one-note.mid" >>"$work/floor.times"
done
for file in tkplay floor; do
  [ "$(wc -l <"$work/$file.capture")" -ge 2 ] || { echo "$file wrote no capture" >&2; exit 1; }
done
objects=$(LD_DEBUG=files "$bin" --capture "$work/tkplay.capture" "$work/one-note.mid" 2>&1 >/dev/null |
  grep -c 'calling init:' || true)

summary() { sort -n "$1" | awk '{t[NR] = $1} END {printf "%.2f %.2f %.2f\n", t[int((NR + 1) / 2)], t[1], t[NR]}'; }
read -r tk_median tk_best tk_worst < <(summary "$work/tkplay.times")
read -r fl_median fl_best fl_worst < <(summary "$work/floor.times")
awk -v runs="$runs" -v tm="$tk_median" -v tb="$tk_best" -v tw="$tk_worst" -v fm="$fl_median" -v fb="$fl_best" \
  -v fw="$fl_worst" -v objects="$objects" 'BEGIN {
    printf "one-note song, launch to exit over %d runs each (ms): tkplay --capture median %.2f, best %.2f, worst %.2f\n",
      runs, tm, tb, tw
    printf "  floor, a plain C program writing the same file: median %.2f, best %.2f, worst %.2f\n", fm, fb, fw
    ratio = tm / fm
    printf "  tkplay / floor: %.2f (target <= 2: %s); shared objects tkplay loads: %d\n", ratio,
      ratio <= 2 ? "met" : "NOT met", objects
  }'
