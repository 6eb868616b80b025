#!/usr/bin/env bash
# System calls per load of a small file (_lopen, _ReadMid, _OpenChunk of every
# chunk, _lclose, _CloseMid), counted with strace over every *.mid file of a
# folder: each load runs between two marker writes of load_bench, and the
# calls between them are counted. Prints the mean, the most, and the calls by name.
#   bench/file_syscalls.sh [build dir, default build/release] [folder, default tests/data/edge-cases]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
folder=${2:-$here/tests/data/edge-cases}
bin="$build/bench/load_bench"
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 2; }
command -v strace >/dev/null || { echo "needs strace (apt-get install strace)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t files < <(find "$folder" -maxdepth 1 -name '*.mid' | sort)
[ ${#files[@]} -gt 0 ] || { echo "no *.mid in $folder" >&2; exit 2; }
strace -f -qq -o "$work/trace" "$bin" --marked-loads "${files[@]}"
awk '
  /vellato-load-begin/ { inside = 1; calls = 0; next }
  /vellato-load-end/ { inside = 0; loads++; total += calls; if (calls > most) most = calls; next }
  inside { calls++; name = $2; sub(/\(.*/, "", name); byName[name]++ }
  END {
    printf "system calls per load over %d files: mean %.1f, most %d (target <= 4)\n", loads, total / loads, most
    for (n in byName) printf "  %-10s %.2f per load\n", n, byName[n] / loads
  }' "$work/trace"
