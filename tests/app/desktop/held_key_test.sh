#!/usr/bin/env bash
# A key held on the position bar while a song plays is one gesture: X repeats
# a held key as releases each followed by a press, and the song must neither
# resume at each of them (sounding the first note of every measure passed
# over, with its controllers and programs again) nor stop for good: it
# pauses at the first step and resumes once, when the key is let go.
#   held_key_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"

song=$(cd "$(dirname "$0")/../../.." && pwd)/examples/demo-song.mid
panel=
start "$song"
keys alt+p
until_true 'grep -Eq " 9[0-9A-F] [0-9A-F]{2} [1-7][0-9A-F]$" "$VELLATO_MIDI_CAPTURE"' 15 "the song to play"
sleep 1
keys alt+y  # the position bar
held_at=$(wc -l <"$VELLATO_MIDI_CAPTURE")
xdotool keydown Left
sleep 1
# Back to the song's start (the demo song is eight measures long, so a key
# held towards its end would end it) and held there: X repeats the key some
# 25 times a second, and the last second of the hold, well after the first
# step paused the song, sounds no note.
repeating_at=$(wc -l <"$VELLATO_MIDI_CAPTURE")
sleep 1
shot held-key
during=$(tail -n +"$((repeating_at + 1))" "$VELLATO_MIDI_CAPTURE" | grep -Ec ' 9[0-9A-F] [0-9A-F]{2} [1-7][0-9A-F]$' || true)
[ "$during" -le 1 ] || fail "$during notes sounded while the key was held: the song resumed at the repeats"
xdotool keyup Left
let_go_at=$(wc -l <"$VELLATO_MIDI_CAPTURE")
until_true '[ "$(wc -l <"$VELLATO_MIDI_CAPTURE")" -gt "$let_go_at" ]' 10 "the song to go on when the key is let go"
sleep 1
# The demo song's programs come again with every resume: once.
resumes=$(tail -n +"$((held_at + 1))" "$VELLATO_MIDI_CAPTURE" | grep -c ' C0 ' || true)
[ "$resumes" = 1 ] || fail "the song resumed $resumes times for one held key, not once"
end_with alt+F4
echo "desktop test: held key passed"
