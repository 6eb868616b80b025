#!/usr/bin/env bash
# Configures and builds one flavour into build/<flavour>/.
#   scripts/build.sh [release|asan|tsan|fuzz] [--programs] [extra cmake args...]
# --programs: only vellato and tkplay with what they run (their libraries, the
# synthesizer's module); the tests and benchmarks are not even configured.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
shift || true
programs=0
if [ "${1:-}" = --programs ]; then
  programs=1
  shift
fi
jobs=${VELLATO_JOBS:-$(nproc)}
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLATO_WERROR=${VELLATO_WERROR:-ON} -DVELLATO_TESTS=ON -DVELLATO_BENCH=ON)
# Each sanitizer flavour builds only what its run needs: asan the tests,
# tsan the files of the tests labelled tsan, fuzz the fuzzers.
targets=()
case "$flavour" in
  release) ;;
  asan) args+=(-DVELLATO_ASAN=ON -DVELLATO_BENCH=OFF -DVELLATO_EXAMPLES=OFF) ;;
  tsan) args+=(-DVELLATO_TSAN=ON -DVELLATO_BENCH=OFF -DVELLATO_QT=OFF -DVELLATO_EXAMPLES=OFF) ;;
  fuzz) args+=(-DVELLATO_FUZZ=ON -DVELLATO_BENCH=OFF -DVELLATO_QT=OFF -DVELLATO_TESTS=OFF -DVELLATO_EXAMPLES=OFF
               -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
        targets=(--target fuzzers) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
if [ "$programs" = 1 ]; then
  args+=(-DVELLATO_TESTS=OFF -DVELLATO_BENCH=OFF)
  targets=(--target vellato tkplay)
fi
cmake -S "$here" -B "$here/build/$flavour" "${args[@]}" "$@" >/dev/null
cmake --build "$here/build/$flavour" -j "$jobs" "${targets[@]}"
