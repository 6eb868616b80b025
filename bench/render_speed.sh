#!/usr/bin/env bash
# Render speed and memory of tkplay --render against FluidSynth's own renderer
# (fluidsynth -F) on the same 3-minute song with the same SoundFont (the
# tests' own unless one is given; /usr/share/sounds/sf2/TimGM6mb.sf2 is
# Debian's small General MIDI one): installs the fluidsynth program for the
# comparison (it is no dependency of Vellato), then runs render_bench. Prints
# the figures and the load average.
#   bench/render_speed.sh [build dir, default build/release] [rounds, default 5] [SoundFont]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
rounds=${2:-5}
soundfont=${3:-$here/tests/data/soundfont/vellato-test.sf2}
bin="$build/bench/render_bench"
[ -x "$bin" ] || { echo "build $bin first" >&2; exit 2; }
if ! command -v fluidsynth >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends fluidsynth
fi
exec "$bin" "$build/tools/tkplay" "$(command -v fluidsynth)" "$soundfont" "$rounds"
