#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh            release build, all tests
#   scripts/test.sh asan       AddressSanitizer + UndefinedBehaviorSanitizer, all tests
#   scripts/test.sh tsan       ThreadSanitizer, the tests labelled tsan (threads and playback)
# Needs no display, sound card or JACK server.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
bash "$here/scripts/install-deps.sh" --tests
bash "$here/scripts/build.sh" "$flavour"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# Leaks inside system libraries the Qt tests load (see the file).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
ctest_args=(--test-dir "$here/build/$flavour" --output-on-failure -j "$(nproc)" --timeout 300)
if [ "$flavour" = tsan ]; then
  ctest_args+=(-L tsan)
fi
ctest "${ctest_args[@]}"
