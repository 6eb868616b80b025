#!/usr/bin/env bash
# CPU and wake-ups while playing, measured from outside through /proc: tkplay
# and the program (on Xvfb), each playing the dense song and a sparse one
# (about ten events a second) into the capture device, beside the floor, a
# bare loop that sleeps to 4 ms deadlines (bench/sleep_loop_floor). For each:
# the CPU used over a window inside the song (every thread's run time from
# /proc/PID/task/*/schedstat) against the floor's (targets: dense at most
# 1.0x, sparse at most 0.3x), and each thread's wake-ups a second (voluntary
# and involuntary context switches from /proc/PID/task/*/status) against the
# song's distinct due times a second (target: at most that plus 2). Then the
# program idle with its panel shown (target: 0.00 % of a core).
#   bench/playback_cpu.sh [build dir...]     (default build/release; several: side by side, round after round)
# Environment: SONG_SECONDS (default 64; the window is 4 s shorter),
# ROUNDS (default 2), IDLE_SECONDS (default 20).
# Runs itself inside xvfb-run; the subjects take turns, never two at once.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${VELLATO_IN_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
  VELLATO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$here/build/release")
song_seconds=${SONG_SECONDS:-64}
window=$((song_seconds - 4))
rounds=${ROUNDS:-2}
idle_seconds=${IDLE_SECONDS:-20}
first=${builds[0]}
for tool in bench/write-bench-songs bench/sleep_loop_floor tools/tkplay app/vellato; do
  [ -x "$first/$tool" ] || { echo "build $first/$tool first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# "path length due-times-per-second" for dense.mid and sparse.mid.
"$first/bench/write-bench-songs" "$work" "$song_seconds" >"$work/songs"
due_rate() { awk -v song="$work/$1.mid" '$1 == song {print $3}' "$work/songs"; }

# Each live thread of PID as "tid name run-nanoseconds switches voluntary-switches".
# Shell builtins only: forking a reader per file takes long enough on a busy
# machine to push the window past the song's end.
threads() {
  local pid=$1 task ns rest name key value switches voluntary
  for task in /proc/"$pid"/task/*; do
    { read -r ns rest <"$task/schedstat" && read -r name <"$task/comm"; } 2>/dev/null || continue
    switches=0 voluntary=0
    while read -r key value; do
      case $key in
        voluntary_ctxt_switches:) voluntary=$value switches=$((switches + value)) ;;
        nonvoluntary_ctxt_switches:) switches=$((switches + value)) ;;
      esac
    done 2>/dev/null <"$task/status" || continue
    echo "${task##*/} ${name// /_} $ns $switches $voluntary"
  done
}

# Samples PID at the start and the end of a window of SECONDS and prints
# "cpu-percent" then one line per thread alive throughout:
# "name wakes-per-second" (several threads of one name: their figures joined
# by commas), and its CPU and voluntary wake-ups in the per-thread listing.
measure() {
  local pid=$1 seconds=$2
  threads "$pid" >"$work/before"
  local started=$EPOCHREALTIME
  sleep "$seconds"
  threads "$pid" >"$work/after"
  local ended=$EPOCHREALTIME
  awk -v wall="$(awk -v a="$started" -v b="$ended" 'BEGIN {print b - a}')" '
    NR == FNR {ns[$1] = $3; sw[$1] = $4; vol[$1] = $5; next}
    {total += $3 - ($1 in ns ? ns[$1] : 0)}
    $1 in ns {
      rate[$2] = rate[$2] (rate[$2] == "" ? "" : ",") sprintf("%.1f", ($4 - sw[$1]) / wall)
      detail[$2] = detail[$2] (detail[$2] == "" ? "" : ",") \
        sprintf("%.1f/%.1fv/%.3f%%", ($4 - sw[$1]) / wall, ($5 - vol[$1]) / wall, 100 * ($3 - ns[$1]) / 1e9 / wall)
    }
    END {
      printf "%.4f\n", 100 * total / 1e9 / wall
      for (n in rate) printf "%s %s %s\n", n, rate[n], detail[n]
    }' "$work/before" "$work/after"
}

# $1 label, then the command; the window starts 2 s after the launch.
run_subject() {
  local label=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  measure "$pid" "$window" >"$work/$label.$round"
  wait "$pid" || true
}

# The program plays the song given with --play, then stays with its panel
# shown: the idle window follows the song; SIGTERM closes it.
run_program() {
  local label=$1 build=$2 song=$3 idle=$4
  local profile="$work/profile-$label"
  mkdir -p "$profile"
  env VELLATO_PROFILE="$profile/vellato.ini" XDG_STATE_HOME="$profile" XDG_RUNTIME_DIR="$profile" \
    XDG_CONFIG_HOME="$profile" VELLATO_MIDI_CAPTURE="$profile/capture.txt" \
    "$build/app/vellato" --play "$song" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  measure "$pid" "$window" >"$work/$label.$round"
  sleep $((song_seconds - window))
  [ -z "$idle" ] || measure "$pid" "$idle_seconds" >"$work/$idle.$round"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" || true
}

for ((round = 0; round < rounds; round++)); do
  run_subject floor "$first/bench/sleep_loop_floor" "$((window + 4))"
  for b in "${!builds[@]}"; do
    build=${builds[$b]}
    for song in dense sparse; do
      run_subject "tkplay-$b-$song" "$build/tools/tkplay" --capture "$work/tkplay.txt" "$work/$song.mid"
      run_program "program-$b-$song" "$build" "$work/$song.mid" "$([ "$song" = sparse ] && echo "idle-$b")"
    done
  done
done

# The median of the rounds' CPU figures of a label.
cpu() { for f in "$work/$1".*; do head -1 "$f"; done | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# The highest wake-up rate of any thread in any round, with its thread's name.
busiest() {
  for f in "$work/$1".*; do tail -n +2 "$f"; done |
    awk '{n = split($2, r, ","); for (i = 1; i <= n; i++) if (r[i] > most) {most = r[i]; who = $1}}
         END {printf "%.1f %s", most, who}'
}

floor=$(cpu floor)
printf 'CPU while playing (%d s windows, median of %d rounds; %% of one core) and wake-ups a second of the busiest thread\n' \
  "$window" "$rounds"
printf 'floor, a bare 4 ms sleep loop: %.3f %%, %s\n' "$floor" "$(busiest floor)"
for b in "${!builds[@]}"; do
  echo "${builds[$b]}:"
  for song in dense sparse; do
    limit=$(awk -v s="$song" 'BEGIN {print s == "dense" ? 1.0 : 0.3}')
    rate=$(due_rate "$song")
    for who in tkplay program; do
      label="$who-$b-$song"
      read -r wakes thread <<<"$(busiest "$label")"
      awk -v who="$who" -v song="$song" -v c="$(cpu "$label")" -v f="$floor" -v limit="$limit" -v w="$wakes" \
        -v t="$thread" -v rate="$rate" 'BEGIN {
          ratio = c / f
          printf "  %-7s %-6s CPU %.3f %% = %.2fx the floor (target <= %.1fx: %s); busiest thread %s %.1f wake-ups/s " \
                 "against %.1f due times/s (target <= +2: %s)\n", who, song, c, ratio, limit,
                 ratio <= limit ? "met" : "NOT met", t, w, rate, w <= rate + 2 ? "met" : "NOT met"
        }'
    done
  done
  read -r wakes thread <<<"$(busiest "idle-$b")"
  awk -v c="$(cpu "idle-$b")" -v w="$wakes" -v t="$thread" -v s="$idle_seconds" 'BEGIN {
    printf "  program idle with its panel shown (%d s): CPU %.3f %% (target 0.00: %s), busiest thread %s %.2f wake-ups/s\n",
           s, c, c < 0.005 ? "met" : "NOT met", t, w
  }'
done
echo "per thread, every round: wake-ups/s / of them voluntary / CPU % of one core"
for f in "$work"/*.[0-9]*; do
  printf '  %s: %s\n' "$(basename "$f")" "$(tail -n +2 "$f" | awk '{printf "%s %s; ", $1, $3}')"
done
