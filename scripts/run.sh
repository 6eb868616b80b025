#!/usr/bin/env bash
# Installs what is missing, builds, and plays the demo song with tkplay through
# the MIDI mapper (the built-in synthesizer where there is sound output). Where
# no output device can be opened (no sound card, no sound server), it says so
# and renders the song with the built-in synthesizer into
# build/release/demo-song.wav instead, to listen to elsewhere; without a
# SoundFont for that, it plays the song into the capture device. Either way
# the run shows the player at work and ends cleanly. Needs no display, sound
# card or JACK server. Extra arguments go to tkplay (for example
# --tempo-percent 150).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" release
build="$here/build/release"
tkplay="$build/tools/tkplay"
song="$here/examples/demo-song.mid"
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
