#!/usr/bin/env bash
# The built program on a real X server (Xvfb) with a small window manager
# (openbox), driven from the keyboard with xdotool as a user would: Alt with
# the underlined letters, Tab, Shift+Tab and the arrows. Checks the exit codes,
# the profile keys the program wrote, the window places and a play list saved
# and opened again, files given on the command line, handed over by a later
# copy and dropped from another program, and saves screenshots into the
# artifact folder. The drop comes from DRAG-SOURCE, a client of the test's
# own that speaks the X drag-and-drop protocol as a file manager does once the
# mouse is let go over the panel (xdotool cannot drag between programs).
#   desktop_session_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER DRAG-SOURCE
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
drag=$4
source "$(dirname "$0")/desktop_lib.sh"

# --- First start.
panel=
start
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
focus_panel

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
end_with alt+e

[ "$(profile NormalVolume)" = 105 ] || fail "NormalVolume is '$(profile NormalVolume)'"
[ "$(profile SoftVolume)" = 55 ] || fail "SoftVolume is '$(profile SoftVolume)'"
[ -z "$(profile MuteVolume)" ] || fail "MuteVolume was written"
[ -z "$(profile MidiOutDevice)" ] || fail "a cancelled configuration remembered a device"

# --- Second start: the panel where it was left.
start
left=$(left_of "$panel")
top=$(top_of "$panel")
# The frame's corner is the saved place; the window inside it sits below its title bar.
[ $((left - saved_left)) -ge 0 ] && [ $((left - saved_left)) -le 40 ] || fail "the panel came back at x $left, saved $saved_left"
[ $((top - saved_top)) -ge 0 ] && [ $((top - saved_top)) -le 60 ] || fail "the panel came back at y $top, saved $saved_top"
shot second-start
# Closed from the window manager (Alt+F4): the close box's way.
end_with alt+F4
# --- A play list: two MIDI files opened through the chooser, played, skipped,
# a setting changed and the list saved as a sequence file; at the next start
# the sequence file opened, and the list and its settings found again.
cp "$data/test-c-major-scale.mid" "$songs/scale.mid"
cp "$data/test-multichannel-chords-0.mid" "$songs/chords.mid"
list=$work/evening.vlq
# waits for a window of that name to have the keyboard.
active_is() { until_true "xdotool getactivewindow getwindowname 2>/dev/null | grep -qxF '$1'" 15 "$1"; }
# types into the focused name field over its selected text, then Enter.
enter_name() { xdotool type --delay 15 "$1"; keys Return; }
# Close empties the play list, then the same button is Exit. Lock shares
# Close's letter: Close is reached from the play list, two stops back.
close_and_exit() {
  keys alt+i shift+Tab shift+Tab space
  until_true '[ -n "$(panel_of "Vellato - No File")" ]' 10 "the play list to be closed"
  end_with alt+e
}
# Note-ons with a velocity, as the capture writes them (upper-case hex).

start
keys alt+o
active_is "Select MIDI File(s) to Open"
enter_name "$songs/scale.mid"
enter_name "$songs/chords.mid"
shot chooser
keys alt+o
until_true '[ -n "$(panel_of "Vellato - $songs/scale.mid")" ]' 15 "the first file loaded"
before=$(notes)
keys alt+p
until_true '[ "$(notes)" -gt "$before" ]' 15 "notes in the capture"
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $songs/chords.mid")" ]' 15 "Skip to the second file"
before=$(notes)
until_true '[ "$(notes)" -gt "$before" ]' 15 "the second file playing"
shot playing
keys alt+s
# Transposition up two, kept with the second entry.
keys alt+x Up Up
keys alt+a
active_is "Save Vellato Sequence To:"
shot save
enter_name "$list"
until_true '[ -s "$list" ]' 15 "the sequence file"
grep -qxF "[$songs/scale.mid]"$'\r' "$list" || fail "the sequence file does not hold the first file"
sed -n "/^\[${songs//\//\\/}\/chords.mid\]/,/^\r\$/p" "$list" | grep -qx $'Transpose=2\r' ||
  fail "the second entry was not saved transposed by 2"
close_and_exit

start
keys alt+o
active_is "Select MIDI File(s) to Open"
enter_name "$list"
keys alt+o
until_true '[ -n "$(panel_of "Vellato - $songs/scale.mid")" ]' 15 "the sequence file's first entry loaded"
shot reopened
# The second entry from the list, by the keyboard: it comes with its transposition.
keys alt+i Down
until_true '[ -n "$(panel_of "Vellato - $songs/chords.mid")" ]' 15 "the second entry chosen"
shot reopened-second
# Saved again, the list and every setting read back are the file as it was.
keys alt+a
active_is "Save Vellato Sequence To:"
enter_name "$work/again.vlq"
until_true '[ -s "$work/again.vlq" ]' 15 "the sequence file saved again"
cmp -s "$list" "$work/again.vlq" || { diff "$list" "$work/again.vlq" | head -20; fail "the play list came back changed"; }
close_and_exit

# --- A song shaped in the track dialog while it plays. The demo song's first
# track after the conductor (track 2) is the melody, the only one on channel 1
# (status 90 in the capture).
song=$(cd "$(dirname "$0")/../../.." && pwd)/examples/demo-song.mid
# A note-on that sounds, on the channels given (hex digits of the status).
sounding() { grep -Eq " 9[$1] [0-9A-F]{2} ([0-7][1-9A-F]|[1-7]0)\$" "$2"; }
start
keys alt+o
active_is "Select MIDI File(s) to Open"
enter_name "$song"
keys alt+o
until_true '[ -n "$(panel_of "Vellato - $song")" ]' 15 "the demo song loaded"
keys alt+p
until_true 'sounding 0-9A-F "$VELLATO_MIDI_CAPTURE"' 15 "the demo song to play"
keys alt+t
track=
until_true 'track=$(panel_of "Track Control"); [ -n "$track" ]' 15 "the track dialog"
until_true "xdotool getactivewindow 2>/dev/null | grep -qx $track || { xdotool windowactivate $track 2>/dev/null; false; }" \
  10 "the track dialog to take the keyboard"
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
end_with alt+F4
# --- On the desktop: files on the command line, handed over by a later copy,
# and dropped on the panel from another program.
start "$songs/scale.mid"
status=0
"$vellato" "$songs/chords.mid" 2>"$work/second.err" || status=$?
[ "$status" = 0 ] || fail "a later copy with a file ended with $status, not 0: $(cat "$work/second.err")"
focus_panel
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $songs/chords.mid")" ]' 15 "Skip to the file handed over"
echo "not a song" >"$work/notes.txt"
[ "$("$drag" "$panel" "$work/notes.txt")" = refused ] || fail "a dropped text file was taken"
[ "$("$drag" "$panel" "$work/notes.txt" "$song")" = copied ] || fail "a dropped song was refused"
focus_panel
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $song")" ]' 15 "Skip to the file dropped"
shot dropped
end_with alt+F4

# Every note that sounded was ended.
awk '{ type = substr($2, 1, 1); key = substr($2, 2, 1) " " $3
       if (type == "9" && $4 != "00") on[key]++
       else if ((type == "8" || type == "9") && on[key] > 0) on[key]-- }
     END { for (k in on) if (on[k] > 0) { print "still sounding: channel and key " k; bad = 1 } exit bad }' \
  "$VELLATO_MIDI_CAPTURE" || fail "a note was left sounding"
echo "desktop test: passed; screenshots in $artifacts"
