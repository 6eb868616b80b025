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
status=0
for fuzzer in "$out"/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  seeds=$(corpus_dir "$name")
  # New inputs go to a scratch folder; the seeds stay read-only.
  work="$out/fuzz-work/$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  args=(-max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 -print_final_stats=1
        -artifact_prefix="$out/fuzz-work/$name-")
  if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    "$fuzzer" "${args[@]}" "$work" "$seeds" || status=1
  else
    "$fuzzer" "${args[@]}" "$work" || status=1
  fi
done
exit $status
