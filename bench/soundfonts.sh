#!/usr/bin/env bash
# The built-in synthesizer with Debian's two General MIDI SoundFonts: FluidR3
# (package fluid-soundfont-gm, 148 MB; installed here unless a file is given)
# and TimGM6mb (6 MB, which Vellato installs). For each: the program's start
# to its panel against the capture device's, when the SoundFont has loaded,
# and the peak memory while a 3-minute song plays through the synthesizer
# (program_bench), then how loud loud songs play (synth_headroom_bench).
#   bash bench/soundfonts.sh [build dir, default build/release] [--fluidr3 FILE] [--timgm6mb FILE] [--runs N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/release
fluidr3=
timgm6mb=/usr/share/sounds/sf2/TimGM6mb.sf2
runs=10
while [ $# -gt 0 ]; do
  case "$1" in
    --fluidr3) fluidr3=$2; shift 2 ;;
    --timgm6mb) timgm6mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -*) echo "usage: $0 [build dir] [--fluidr3 FILE] [--timgm6mb FILE] [--runs N]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
for bin in program_bench synth_headroom_bench; do
  [ -x "$build/bench/$bin" ] || { echo "build $build/bench/$bin first" >&2; exit 2; }
done
install_soundfont() {
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "$@"
}
if [ -z "$fluidr3" ]; then
  fluidr3=/usr/share/sounds/sf2/FluidR3_GM.sf2
  [ -f "$fluidr3" ] || install_soundfont fluid-soundfont-gm
fi
[ -f "$timgm6mb" ] || install_soundfont timgm6mb-soundfont
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors"
for soundfont in "$fluidr3" "$timgm6mb"; do
  echo
  "$build/bench/program_bench" "$runs" 12 --soundfont "$soundfont"
  "$build/bench/synth_headroom_bench" --soundfont "$soundfont"
done
