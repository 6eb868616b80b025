#!/usr/bin/env bash
# Files handed over while a modal dialog keeps the panel busy: the dialog
# stays in front of the panel, nothing plays behind it, and when it closes
# the files come in and --play plays the first of them.
#   busy_panel_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"

cp "$data/test-c-major-scale.mid" "$songs/scale.mid"
cp "$data/test-multichannel-chords-0.mid" "$songs/chords.mid"
# Whether window $1 is stacked above window $2 (the window manager's list, bottom first).
above() {
  local stack
  stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
  local a b i=0
  for w in $stack; do
    [ $((w)) = $(($1)) ] && a=$i
    [ $((w)) = $(($2)) ] && b=$i
    i=$((i + 1))
  done
  [ -n "${a:-}" ] && [ -n "${b:-}" ] && [ "$a" -gt "$b" ]
}

panel=
start "$songs/scale.mid"
keys alt+g
config=
until_true 'config=$(panel_of "Vellato Configuration"); [ -n "$config" ]' 15 "the configuration dialog"
sleep 0.5
status=0
"$vellato" --play "$songs/chords.mid" 2>"$work/second.err" || status=$?
[ "$status" = 0 ] || fail "a later copy with --play ended with $status: $(cat "$work/second.err")"
sleep 2
shot busy-panel
[ -n "$(panel_of "Vellato Configuration")" ] || fail "the configuration dialog went"
above "$config" "$panel" || fail "the panel was raised over its configuration dialog"
[ "$(notes)" = 0 ] || fail "a song played behind the configuration dialog"
[ -n "$(panel_of "Vellato - $songs/scale.mid")" ] || fail "the panel changed its song behind the dialog"
until_true "xdotool getactivewindow 2>/dev/null | grep -qx $config || { xdotool windowactivate $config 2>/dev/null; false; }" \
  10 "the configuration dialog to take the keyboard"
keys Escape
until_true '[ -n "$(panel_of "Vellato - $songs/chords.mid")" ]' 15 "the file handed over to be loaded once the dialog closed"
until_true '[ "$(notes)" -gt 0 ]' 15 "the file handed over with --play to play"
shot busy-panel-free
end_with alt+F4
echo "desktop test: busy panel passed"
