#!/usr/bin/env bash
# Shared by the desktop scenario scripts (sourced, after they set $vellato,
# $grab and $artifacts): runs the script again inside xvfb-run, gives it a
# private runtime, config and state folder, a profile and a capture file of
# its own, the tests' own SoundFont, starts openbox, and offers the steps a user takes (start, keys,
# end_with) and the checks (until_true, profile, viewable, iconic).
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
# The built-in synthesizer, where a scenario reaches it, loads the tests' own SoundFont.
VELLATO_SOUNDFONT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data/soundfont" && pwd)/vellato-test.sf2
export VELLATO_SOUNDFONT
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Under AddressSanitizer: whole stacks for the program's allocations, so that
# a leak inside a system library built without frame pointers still shows
# that library and meets its suppression (tests/lsan.supp).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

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
# How many notes have sounded so far (note-ons with a velocity), by the capture.
notes() { grep -Ec ' 9[0-9A-F] [0-9A-F]{2} ([0-7][1-9A-F]|[1-7]0)$' "$VELLATO_MIDI_CAPTURE" 2>/dev/null || true; }
# The repository's test songs, and a folder to copy them into under the names a scenario gives them.
data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data/edge-cases" && pwd)
songs=$work/songs
mkdir -p "$songs"
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q "window state: Iconic"; }
panel_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
keys() { xdotool key --delay 120 "$@"; sleep 0.3; }
left_of() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p'; }
# start [FILE...]: the program, until its panel shows (with the first file
# loaded) and takes the keyboard.
start() {
  "$vellato" "$@" 2>"$work/vellato.err" &
  program=$!
  shown="Vellato - ${1:-No File}"
  until_true 'panel=$(panel_of "$shown"); [ -n "$panel" ]' 30 "the panel"
  focus_panel
  sleep 0.5
}
focus_panel() {
  until_true "xdotool getactivewindow 2>/dev/null | grep -qx $panel || { xdotool windowactivate $panel 2>/dev/null; false; }" \
    10 "the panel to take the keyboard"
}
# end_with KEY: the program ends with status 0 after the key.
end_with() {
  focus_panel
  keys "$1"
  until_true '! kill -0 $program 2>/dev/null' 15 "the program to end after $1"
  local status=0
  wait "$program" || status=$?
  program=
  [ "$status" = 0 ] || fail "the program ended with $status after $1, not 0"
}
top_of() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p'; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
until_true 'xwininfo -root -tree | grep -q OPENBOX' 20 "the window manager"
