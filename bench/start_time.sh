#!/usr/bin/env bash
# Start of `tkplay --capture` to its first message: runs it on the demo song
# again and again and takes the time from the launch to the first line on its
# standard output; also the shared libraries the process has mapped and its
# resident memory at that moment. Prints the median, the best and the worst.
#   bench/start_time.sh [build dir, default build/release] [runs, default 20]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
runs=${2:-20}
bin="$build/tools/tkplay"
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
times=()
for ((i = 0; i < runs; i++)); do
  coproc TK { exec "$bin" --capture "$work/capture.txt" "$here/examples/demo-song.mid" 2>/dev/null; }
  started=$EPOCHREALTIME
  read -r _ <&"${TK[0]}"
  ended=$EPOCHREALTIME
  if [ "$i" -eq 0 ]; then
    libraries=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$TK_PID/maps" | sort -u | wc -l)
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$TK_PID/status")
  fi
  kill -INT "$TK_PID" 2>/dev/null || true
  wait "$TK_PID" 2>/dev/null || true
  times+=("$(awk -v a="$started" -v b="$ended" 'BEGIN {printf "%.3f", (b - a) * 1000}')")
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" -v libs="$libraries" -v rss="$rss" '
  {t[NR] = $1}
  END {
    printf "tkplay --capture, launch to first message over %d runs: median %.1f ms, best %.1f ms, worst %.1f ms (target <= 10 ms)\n",
      runs, t[int((NR + 1) / 2)], t[1], t[NR]
    printf "shared objects mapped: %d, resident memory at the first message: %d KiB\n", libs, rss
  }'
