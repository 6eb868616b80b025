#!/usr/bin/env bash
# The chooser's name field as every desktop text field: Home, End, Delete,
# Shift-selection, Ctrl+A, and Ctrl+C/X/V with the desktop's clipboard (set
# and read by another program, xclip), while Enter still adds the file and
# Escape still cancels.
#   text_fields_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER DRAG-SOURCE
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"
command -v xclip >/dev/null || fail "xclip is missing (scripts/install-deps.sh installs it)"

mkdir -p "$songs/a long folder name that nobody would type twice"
far=$songs/a\ long\ folder\ name\ that\ nobody\ would\ type\ twice
cp "$data/test-c-major-scale.mid" "$songs/scale.mid"
cp "$data/test-multichannel-chords-0.mid" "$far/chords.mid"
active_is() { until_true "xdotool getactivewindow getwindowname 2>/dev/null | grep -qxF '$1'" 15 "$1"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

panel=
start
keys alt+o
active_is "Select MIDI File(s) to Open"
# A path pasted from the desktop's clipboard, over the selected pattern.
printf '%s' "$far/chords.mid" | xclip -selection clipboard
keys ctrl+a ctrl+v Return
# Typed with a slip, mended with Home and Delete.
xdotool type --delay 15 "x$songs/scale.midXY"
keys BackSpace BackSpace Home Delete Return
# The field's text to the clipboard: Shift+Home selects it, Ctrl+C copies.
xdotool type --delay 15 "$songs/copied name"
keys shift+Home ctrl+c
until_true '[ "$(clipboard)" = "$songs/copied name" ]' 10 "the field's text on the desktop's clipboard"
# Ctrl+X cuts it: the field is empty, and Enter on it adds nothing.
keys ctrl+x Return
until_true '[ "$(clipboard)" = "$songs/copied name" ]' 10 "the cut text on the clipboard"
shot text-fields
keys alt+o
until_true '[ -n "$(panel_of "Vellato - $far/chords.mid")" ]' 15 "the pasted file loaded first"
keys alt+a
active_is "Save Vellato Sequence To:"
xdotool type --delay 15 "$work/list.vlq"
keys Return
until_true '[ -s "$work/list.vlq" ]' 15 "the sequence file"
[ "$(grep -c '^\[' "$work/list.vlq")" = 2 ] || fail "the play list holds $(grep -c '^\[' "$work/list.vlq") entries, not 2"
grep -qxF "[$far/chords.mid]"$'\r' "$work/list.vlq" || fail "the pasted path is not in the play list"
grep -qxF "[$songs/scale.mid]"$'\r' "$work/list.vlq" || fail "the mended path is not in the play list"
end_with alt+F4
echo "text fields: passed"
