#!/usr/bin/env bash
# Installs what is missing for the programs, builds them alone (vellato and
# tkplay with their libraries and the synthesizer's module; no tests, no
# benchmarks), and starts the program. On a desktop (a display is set: DISPLAY
# or WAYLAND_DISPLAY) that is vellato, the control panel, with the demo song
# loaded, ready to Play. Without one it plays the demo song with tkplay through the MIDI
# mapper (the built-in synthesizer where there is sound output); where no
# output device can be opened (no sound card, no sound server) it renders the
# song with the built-in synthesizer into build/release/demo-song.wav instead,
# to listen to elsewhere, and says where it is (without a SoundFont for that,
# it plays the song into the capture device), so the run still shows the
# player at work; and it says how to start the program on a desktop. Needs no
# sound card or JACK server. Extra arguments go to tkplay (for example
# --tempo-percent 150).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" release --programs
build="$here/build/release"
song="$here/examples/demo-song.mid"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/vellato" "$song"
fi
echo "run.sh: no display here, so the demo song plays with tkplay."
echo "run.sh: on a desktop, 'bash scripts/run.sh' (or $build/app/vellato) starts the control panel."
tkplay="$build/tools/tkplay"
status=0
"$tkplay" "$@" "$song" || status=$?
if [ "$status" -eq 3 ]; then
  rendered="$build/demo-song.wav"
  echo "run.sh: no MIDI output could be opened here; rendering the song into $rendered instead"
  status=0
  "$tkplay" --render "$rendered" "$@" "$song" || status=$?
  [ "$status" -eq 0 ] && echo "run.sh: the demo song is in $rendered"
fi
if [ "$status" -eq 3 ]; then
  capture="$build/demo-capture.txt"
  echo "run.sh: the built-in synthesizer cannot render here either; playing into the capture device ($capture) instead"
  status=0
  "$tkplay" --capture "$capture" "$@" "$song" || status=$?
  [ "$status" -eq 0 ] && echo "run.sh: $(wc -l < "$capture") MIDI messages captured"
fi
exit "$status"
