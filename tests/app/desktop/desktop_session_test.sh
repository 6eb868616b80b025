#!/usr/bin/env bash
# The built program on a real X server (Xvfb) with a small window manager
# (openbox), driven from the keyboard with xdotool as a user would: Alt with
# the underlined letters, Tab, Shift+Tab and the arrows. Checks the exit codes,
# the profile keys the program wrote and the window places, and saves
# screenshots into the artifact folder.
#   desktop_session_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3

if [ "${VELLATO_IN_XVFB:-}" != 1 ]; then
  for tool in xvfb-run xauth xdotool openbox xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "desktop test: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
  done
  VELLATO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
wm=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$artifacts"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export VELLATO_PROFILE=$work/vellato.ini VELLATO_MIDI_CAPTURE=$work/capture.txt
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

shot() { "$grab" "$artifacts/desktop-$1.png" 2>/dev/null || echo "desktop test: no screenshot $1"; }
fail() {
  echo "desktop test: $*"
  shot failure
  [ -f "$work/vellato.err" ] && sed 's/^/  vellato: /' "$work/vellato.err"
  exit 1
}
# until CONDITION SECONDS WHAT: polls a shell condition.
until_true() {
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    eval "$1" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $3"
}
profile() { sed -n "s/^$1=//p" "$VELLATO_PROFILE" 2>/dev/null | tr -d '\r'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: Iconic"; }
panel_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
keys() { xdotool key --delay 120 "$@"; sleep 0.3; }
# take_keyboard WINDOW WHAT: activates the window until it has the keyboard.
take_keyboard() {
  until_true "xdotool getactivewindow 2>/dev/null | grep -qx $1 || { xdotool windowactivate $1 2>/dev/null; false; }" 10 "$2"
}
# ended WHEN: the program ends, with status 0.
ended() {
  until_true '! kill -0 $program 2>/dev/null' 15 "the program to end $1"
  local status=0
  wait "$program" || status=$?
  program=
  [ "$status" = 0 ] || fail "the program ended with $status $1, not 0"
}
left_of() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p'; }
top_of() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p'; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
until_true 'xwininfo -root -tree | grep -q OPENBOX' 20 "the window manager"

# --- First start: the panel at the screen's corner.
"$vellato" 2>"$work/vellato.err" &
program=$!
panel=
until_true 'panel=$(panel_of "Vellato - No File"); [ -n "$panel" ]' 30 "the panel"
take_keyboard "$panel" "the panel to take the keyboard"
sleep 0.5
shot start

# A second copy ends at once and says why.
status=0
"$vellato" 2>"$work/second.err" || status=$?
[ "$status" = 1 ] || fail "a second copy ended with $status, not 1"
grep -q "already running" "$work/second.err" || fail "a second copy did not say that Vellato is already running"

# Tempo percentage up twice (Alt+C is its frame's letter: the focus goes to its arrows).
keys alt+c Up Up
# Volume up five, then Tab to Lock, to the presets, to Preset, and Space: Normal is 105.
keys alt+v Up Up Up Up Up Tab Tab Tab space
until_true '[ "$(profile NormalVolume)" = 105 ]' 10 "NormalVolume=105 in the profile"
# Shift+Tab back to the presets, Down to Soft (60), down five, Preset: Soft is 55.
keys shift+Tab
shot presets
keys Down Down Down Down Down Down Tab Tab Tab space
until_true '[ "$(profile SoftVolume)" = 55 ]' 10 "SoftVolume=55 in the profile"
shot panel

# The configuration dialog opens with Alt+G and Escape cancels it.
keys alt+g
config=
until_true 'config=$(panel_of "Vellato Configuration"); [ -n "$config" ]' 15 "the configuration dialog"
sleep 0.3
shot configuration
keys Escape
until_true '[ -z "$(panel_of "Vellato Configuration")" ]' 15 "the configuration dialog to close"

# The help page opens in its own window.
keys alt+h
until_true '[ -n "$(panel_of "Vellato Help")" ]' 15 "the help window"
sleep 0.3
shot help
xdotool windowactivate "$panel" 2>/dev/null || true
sleep 0.3

# Moving the panel is remembered at once.
xdotool windowmove "$panel" 160 120
until_true '[ -n "$(profile ControlLeft)" ] && [ "$(profile ControlLeft)" != 0 ]' 10 "ControlLeft in the profile"
saved_left=$(profile ControlLeft)
saved_top=$(profile ControlTop)

# Minimized, the panel goes and the program stays as one icon; opened, it comes back.
xdotool windowminimize "$panel"
until_true '! viewable "$panel"' 10 "the panel to go"
running=
until_true 'running=$(xdotool search --name "^Vellato - No File\$" | grep -vx "$panel" | head -1); [ -n "$running" ] && iconic "$running"' 10 \
  "the program's icon"
shot minimized
xdotool windowactivate "$running" 2>/dev/null || xdotool windowmap "$running"
until_true 'viewable "$panel"' 10 "the panel to come back"
until_true '! viewable "$running"' 10 "the icon to go when the panel is back"
sleep 0.3
shot restored

# Alt+E is Exit while no song is loaded.
xdotool windowactivate "$panel" 2>/dev/null || true
sleep 0.3
keys alt+e
ended "after Exit"

[ "$(profile NormalVolume)" = 105 ] || fail "NormalVolume is '$(profile NormalVolume)'"
[ "$(profile SoftVolume)" = 55 ] || fail "SoftVolume is '$(profile SoftVolume)'"
[ -z "$(profile MuteVolume)" ] || fail "MuteVolume was written"
[ -z "$(profile MidiOutDevice)" ] || fail "a cancelled configuration remembered a device"

# --- Second start: the panel where it was left, the volume as stored.
"$vellato" 2>"$work/vellato.err" &
program=$!
until_true 'panel=$(panel_of "Vellato - No File"); [ -n "$panel" ]' 30 "the panel again"
sleep 0.5
left=$(left_of "$panel")
top=$(top_of "$panel")
# The frame's corner is the saved place; the window inside it sits below its title bar.
[ $((left - saved_left)) -ge 0 ] && [ $((left - saved_left)) -le 40 ] || fail "the panel came back at x $left, saved $saved_left"
[ $((top - saved_top)) -ge 0 ] && [ $((top - saved_top)) -le 60 ] || fail "the panel came back at y $top, saved $saved_top"
shot second-start
# Closed from the window manager (Alt+F4): the close box's way.
take_keyboard "$panel" "the panel to take the keyboard again"
keys alt+F4
ended "after Alt+F4"

# --- Third start: a song played and shaped in the track dialog. The demo
# song's first track after the conductor (track 2) is the melody, the only
# track on channel 1 (status 90 in the capture).
song=$(cd "$(dirname "$0")/../../.." && pwd)/examples/demo-song.mid
"$vellato" 2>"$work/vellato.err" &
program=$!
until_true 'panel=$(panel_of "Vellato - No File"); [ -n "$panel" ]' 30 "the panel for the song"
take_keyboard "$panel" "the panel to take the keyboard for the song"
keys alt+o
until_true '[ -n "$(panel_of "Select MIDI File\\(s\\) to Open")" ]' 15 "the MIDI file chooser"
sleep 0.3
xdotool type --delay 20 "$song"
keys Return alt+o
until_true '[ -n "$(panel_of "Vellato - $song")" ]' 15 "the song to be loaded"
keys alt+p
# A note-on that sounds, on the channels given (hex digits of the status).
sounding() { grep -Eq " 9[$1] [0-9A-F]{2} ([0-7][1-9A-F]|[1-7]0)\$" "$2"; }
until_true 'sounding 0-9A-F "$VELLATO_MIDI_CAPTURE"' 15 "the song to play"
keys alt+t
track=
until_true 'track=$(panel_of "Track Control"); [ -n "$track" ]' 15 "the track dialog"
take_keyboard "$track" "the track dialog to take the keyboard"
# The focus starts on the Current Track frame: Tab to Mute, Tab to the track
# arrows, Up twice (the track is shown when the key is let go), Alt+M mutes it.
keys Tab Tab Up Up
sleep 0.5
shot track-dialog
keys alt+m
sleep 0.5
muted_at=$(wc -l <"$VELLATO_MIDI_CAPTURE")
shot track-muted
sleep 2
tail -n +"$((muted_at + 1))" "$VELLATO_MIDI_CAPTURE" >"$work/after-mute.txt"
! sounding 0 "$work/after-mute.txt" || fail "the muted track still plays"
sounding 1-9A-F "$work/after-mute.txt" || fail "the other tracks stopped"
# Moved, the dialog's place is remembered; Alt+L closes it.
xdotool windowmove "$track" 420 260
until_true '[ -n "$(profile ChunkLeft)" ] && [ "$(profile ChunkLeft)" != 0 ]' 10 "ChunkLeft in the profile"
keys alt+l
until_true '[ -z "$(panel_of "Track Control")" ]' 15 "the track dialog to close"
take_keyboard "$panel" "the panel to take the keyboard after the track dialog"
keys alt+F4
ended "after Alt+F4 while playing"
# Every note that sounded was ended.
awk '{ type = substr($2, 1, 1); key = substr($2, 2, 1) " " $3
       if (type == "9" && $4 != "00") on[key]++
       else if ((type == "8" || type == "9") && on[key] > 0) on[key]-- }
     END { for (k in on) if (on[k] > 0) { print "still sounding: channel and key " k; bad = 1 } exit bad }' \
  "$VELLATO_MIDI_CAPTURE" || fail "a note was left sounding"
echo "desktop test: passed; screenshots in $artifacts"
