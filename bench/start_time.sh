#!/usr/bin/env bash
# `tkplay --capture` from launch to exit on a one-note song, beside the floor:
# bench/capture_floor, a plain C program that plays the same song into the
# same kind of file. They run in turn, again and again; prints the median,
# best and worst of each, the ratio of the medians (target: within 2x of the
# floor), and the shared objects tkplay loads (counted by the dynamic loader,
# modules loaded later included). Further build folders put their tkplay in
# the same turns, for side-by-side figures.
#   bench/start_time.sh [build dir, default build/release] [runs, default 20] [other build dir...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-20}
builds=("$build" "${@:3}")
floor="$build/bench/capture_floor"
for b in "${builds[@]}"; do
  [ -x "$b/tools/tkplay" ] || { echo "build $b/tools/tkplay first" >&2; exit 2; }
done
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

: >"$work/floor.times"
for ((i = 0; i < runs; i++)); do
  for b in "${!builds[@]}"; do
    elapsed "${builds[$b]}/tools/tkplay" --capture "$work/tkplay.capture" "$work/one-note.mid" >>"$work/tkplay-$b.times"
    [ "$(wc -l <"$work/tkplay.capture")" -ge 2 ] || { echo "${builds[$b]}: tkplay wrote no capture" >&2; exit 1; }
  done
  elapsed "$floor" "$work/floor.capture" "$work/one-note.mid" >>"$work/floor.times"
done
[ "$(wc -l <"$work/floor.capture")" -ge 2 ] || { echo "the floor wrote no capture" >&2; exit 1; }

summary() { sort -n "$1" | awk '{t[NR] = $1} END {printf "%.2f %.2f %.2f\n", t[int((NR + 1) / 2)], t[1], t[NR]}'; }
read -r fl_median fl_best fl_worst < <(summary "$work/floor.times")
printf 'one-note song, launch to exit over %d runs each (ms)\n' "$runs"
printf '  floor, a plain C program writing the same file: median %.2f, best %.2f, worst %.2f\n' "$fl_median" \
  "$fl_best" "$fl_worst"
for b in "${!builds[@]}"; do
  read -r median best worst < <(summary "$work/tkplay-$b.times")
  objects=$(LD_DEBUG=files "${builds[$b]}/tools/tkplay" --capture "$work/tkplay.capture" "$work/one-note.mid" 2>&1 \
    >/dev/null | grep -c 'calling init:' || true)
  awk -v who="${builds[$b]}" -v m="$median" -v b="$best" -v w="$worst" -v f="$fl_median" -v objects="$objects" 'BEGIN {
    printf "  %s tkplay --capture: median %.2f, best %.2f, worst %.2f; / floor %.2f (target <= 2: %s); shared objects " \
           "loaded: %d\n", who, m, b, w, m / f, m / f <= 2 ? "met" : "NOT met", objects
  }'
done
