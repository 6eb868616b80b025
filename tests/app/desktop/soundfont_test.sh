#!/usr/bin/env bash
# The built-in synthesizer's SoundFont chosen as a user chooses it, on a real
# X server: Shift+F10 opens the panel's context menu, "SoundFont…" the
# chooser, a typed path and Enter the choice. A SoundFont is kept in the
# profile once it has loaded and the configuration dialog names it; a file
# that is not one is refused with a message and the profile keeps the one before.
#   soundfont_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER DRAG-SOURCE
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"

mkdir -p "$work/fonts"
cp "$VELLATO_SOUNDFONT" "$work/fonts/mine.sf2"
echo "not a SoundFont" >"$work/fonts/notes.sf2"

# choose PATH: the context menu's SoundFont item, the path typed into the chooser.
choose() {
  focus_panel
  keys shift+F10
  # No song is loaded, so Render to WAV… is grey and the keys pass over it:
  # the first Down reaches SoundFont…, the item below it.
  keys Down Return
  until_true '[ -n "$(panel_of "Choose a SoundFont")" ]' 15 "the SoundFont chooser"
  sleep 0.3
  shot "soundfont-chooser"
  xdotool type --delay 20 "$1"
  keys Return
  until_true '[ -z "$(panel_of "Choose a SoundFont")" ]' 15 "the chooser to close"
}

panel=
start
choose "$work/fonts/mine.sf2"
until_true '[ "$(profile SoundFont)" = "$work/fonts/mine.sf2" ]' 20 "SoundFont=$work/fonts/mine.sf2 in the profile"

# The configuration dialog names the SoundFont in use.
keys alt+g
until_true '[ -n "$(panel_of "Vellato Configuration")" ]' 15 "the configuration dialog"
sleep 0.3
shot soundfont-configuration
keys Escape
until_true '[ -z "$(panel_of "Vellato Configuration")" ]' 15 "the configuration dialog to close"

choose "$work/fonts/notes.sf2"
until_true '[ -n "$(panel_of "Vellato")" ]' 15 "the message that the file is no SoundFont"
sleep 0.3
shot soundfont-refused
keys Return
until_true '[ -z "$(panel_of "Vellato")" ]' 15 "the message to close"
[ "$(profile SoundFont)" = "$work/fonts/mine.sf2" ] || fail "the profile's SoundFont is '$(profile SoundFont)' after a refused file"

end_with alt+e
[ "$(profile SoundFont)" = "$work/fonts/mine.sf2" ] || fail "the profile's SoundFont is '$(profile SoundFont)' at the end"
echo "desktop test: SoundFont chosen and refused as it should be"
