#!/usr/bin/env bash
# The window manager's ways of closing: the title bar's close (Alt+F4) of the
# track control and the voice selection acts as their Close (the test note
# ended); the task bar's close of the program while it is minimized runs the
# program's close sequence (no note left sounding, the hand-over socket
# removed, exit 0); a SIGTERM while a song plays does the same and ends with
# the signal's status; and so does the display's going away, as far as the
# notes and the socket go.
#   program_end_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"
command -v wmctrl >/dev/null || fail "wmctrl is missing (scripts/install-deps.sh installs it)"

song=$(cd "$(dirname "$0")/../../.." && pwd)/examples/demo-song.mid
socket=$XDG_RUNTIME_DIR/vellato/hand-over
sounding_notes() {
  awk '{ type = substr($2, 1, 1); key = substr($2, 2, 1) " " $3
         if (type == "9" && $4 != "00") on[key]++
         else if ((type == "8" || type == "9") && on[key] > 0) on[key]--
         else if (type == "B" && ($3 == "7B" || $3 == "78")) for (k in on) if (substr(k, 1, 1) == substr($2, 2, 1)) on[k] = 0 }
       END { n = 0; for (k in on) n += on[k]; print n }' "$VELLATO_MIDI_CAPTURE"
}
playing() { until_true 'grep -Eq " 9[0-9A-F] [0-9A-F]{2} [1-7][0-9A-F]$" "$VELLATO_MIDI_CAPTURE"' 15 "the song to play"; }
focus() {
  until_true "xdotool getactivewindow 2>/dev/null | grep -qx $1 || { xdotool windowactivate $1 2>/dev/null; false; }" \
    10 "$2 to take the keyboard"
}
ended() {
  until_true '! kill -0 $program 2>/dev/null' 15 "the program to end"
  local status=0
  wait "$program" || status=$?
  program=
  [ "$status" = "$1" ] || fail "the program ended with $status, not $1"
  [ "$(sounding_notes)" = 0 ] || fail "$(sounding_notes) notes left sounding"
  [ ! -e "$socket" ] || fail "the hand-over socket was left behind"
}

# --- The dialogs' close from the window manager.
panel=
start "$song"
keys alt+t
track=
until_true 'track=$(panel_of "Track Control"); [ -n "$track" ]' 15 "the track dialog"
focus "$track" "the track dialog"
keys alt+i
voice=
until_true 'voice=$(panel_of "Voice Selection"); [ -n "$voice" ]' 15 "the voice dialog"
wmctrl -i -c "$voice"
until_true '[ -z "$(panel_of "Voice Selection")" ]' 15 "the voice dialog to close from its title bar"
[ -n "$(panel_of "Track Control")" ] || fail "closing the voice dialog closed the track dialog"
focus "$track" "the track dialog"
before=$(wc -l <"$VELLATO_MIDI_CAPTURE")
keys alt+e  # the test note
until_true '[ "$(wc -l <"$VELLATO_MIDI_CAPTURE")" -gt "$before" ]' 10 "the test note"
[ "$(sounding_notes)" = 1 ] || fail "the test note does not sound"
keys alt+F4
until_true '[ -z "$(panel_of "Track Control")" ]' 15 "the track dialog to close with Alt+F4"
[ "$(sounding_notes)" = 0 ] || fail "the test note was left sounding"
shot dialogs-closed

# --- The task bar's close while the program is minimized and plays.
focus_panel
keys alt+p
playing
xdotool windowminimize "$panel"
until_true '! viewable "$panel"' 10 "the panel to go"
running=
until_true 'running=$(xdotool search --name "^Vellato - $song\$" | grep -vx "$panel" | head -1); [ -n "$running" ] && iconic "$running"' 10 \
  "the program's icon"
wmctrl -i -c "$running"
ended 0

# --- SIGTERM while a song plays.
: >"$VELLATO_MIDI_CAPTURE"
start "$song"
keys alt+p
playing
kill -TERM "$program"
ended 143

# --- The display goes away while a song plays (the X server of a session
# that ends): Qt ends the program itself, with status 1.
: >"$VELLATO_MIDI_CAPTURE"
Xvfb -displayfd 5 -screen 0 800x600x24 5>"$work/display" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; cleanup' EXIT
until_true '[ -s "$work/display" ]' 10 "a second X server"
DISPLAY=:$(cat "$work/display") "$vellato" --play "$song" 2>"$work/vellato.err" &
program=$!
playing
kill "$server"
ended 1
echo "desktop test: program end passed"
