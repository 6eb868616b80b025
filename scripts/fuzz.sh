#!/usr/bin/env bash
# Builds the fuzz flavour and runs every fuzz target for N seconds (default 30)
# over its corpus; a crash or a broken promise fails the script.
#   scripts/fuzz.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
bash "$here/scripts/build.sh" fuzz
out="$here/build/fuzz"
# The MIDI fuzzers start from the repository's edge-case corpus, the others
# from seeds of their own under fuzz/corpus/.
corpus_dir() {
  case "$1" in
    midi_*) echo "$here/tests/data/edge-cases" ;;
    sequence_file_*) echo "$here/fuzz/corpus/sequence_file" ;;
    sequence_writer_*) echo "$here/fuzz/corpus/sequence_writer" ;;
    hand_over_*) echo "$here/fuzz/corpus/hand_over" ;;
    profile_*) echo "$here/fuzz/corpus/profile" ;;
    *) echo "" ;;
  esac
}
# One fuzzer per core at a time: each still runs its full time on a core of
# its own. Each fuzzer's output is shown whole once it ends.
jobs=${VELLATO_JOBS:-$(nproc)}
run_fuzzer() {
  local fuzzer=$1 name seeds work
  name=$(basename "$fuzzer")
  seeds=$(corpus_dir "$name")
  # New inputs go to a scratch folder; the seeds stay read-only.
  work="$out/fuzz-work/$name"
  mkdir -p "$work"
  local args=(-max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -print_final_stats=1
              -artifact_prefix="$out/fuzz-work/$name-")
  if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    "$fuzzer" "${args[@]}" "$work" "$seeds"
  else
    "$fuzzer" "${args[@]}" "$work"
  fi
}
status=0
pids=()
names=()
finish_oldest() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  local result=0
  wait "$pid" || result=$?
  echo "== $name for ${seconds}s"
  cat "$out/fuzz-work/$name.log"
  if [ "$result" -ne 0 ]; then
    status=1
    echo "== $name FAILED (status $result)"
  fi
}
mkdir -p "$out/fuzz-work"
for fuzzer in "$out"/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  run_fuzzer "$fuzzer" > "$out/fuzz-work/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
  if [ ${#pids[@]} -ge "$jobs" ]; then finish_oldest; fi
done
while [ ${#pids[@]} -gt 0 ]; do finish_oldest; done
exit $status
