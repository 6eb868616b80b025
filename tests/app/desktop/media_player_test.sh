#!/usr/bin/env bash
# The desktop's player controls, driven with playerctl on a private session
# bus as a desktop applet drives them: what they show of the song, Previous,
# Next, Seek and SetPosition, the loop status and shuffle (kept in the
# profile), OpenUri, and commands that wait while a modal dialog keeps the
# panel busy.
#   media_player_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER
set -euo pipefail
if [ "${VELLATO_ON_PRIVATE_BUS:-}" != 1 ]; then
  for tool in dbus-run-session playerctl; do
    command -v "$tool" >/dev/null || { echo "desktop test: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
  done
  VELLATO_ON_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
vellato=$1
grab=$2
artifacts=$3
source "$(dirname "$0")/desktop_lib.sh"

cp "$data/test-all-gm-sounds.mid" "$songs/sounds.mid"
cp "$data/test-c-major-scale.mid" "$songs/scale.mid"
cp "$data/test-multichannel-chords-0.mid" "$songs/chords one.mid"
player() { timeout 30 playerctl --player=vellato "$@" 2>>"$work/playerctl.err"; }
shown() { [ -n "$(panel_of "Vellato - $1")" ]; }
# The position the desktop reads, in whole milliseconds (asked of the player:
# playerctl shows 0 for a player that is stopped).
position_ms() {
  gdbus call --session --dest org.mpris.MediaPlayer2.vellato --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player Position |
    sed 's/.*int64 \(-\{0,1\}[0-9]*\).*/\1/' | awk '{ printf "%d", $1 / 1000 }'
}

panel=
start "$songs/sounds.mid" "$songs/scale.mid"
until_true 'player status >/dev/null' 15 "the player on the bus"

# What the desktop shows: the song's own title (its first track's name), its entry and length.
[ "$(player metadata --format '{{xesam:title}}|{{xesam:trackNumber}}')" = "All GM1 Sounds|1" ] ||
  fail "metadata: $(player metadata)"
length=$(player metadata mpris:length)
[ "$length" -gt 10000000 ] || fail "the song's length shown is $length"
[ "$(player metadata mpris:trackid)" = "'/org/vellato/playlist/entry1'" ] || fail "the track id: $(player metadata mpris:trackid)"

# SetPosition and Seek move the panel to the measure that holds the time.
player position 20
until_true 'p=$(position_ms); [ "$p" -gt 12000 ] && [ "$p" -le 20000 ]' 10 "SetPosition to 20 s (at $(position_ms) ms)"
[ "$(player status)" = Stopped ] || fail "SetPosition started the song"
before=$(position_ms)
player position 10+
until_true '[ "$(position_ms)" -gt "$before" ]' 10 "Seek forward from $before ms"
player play
until_true '[ "$(player status)" = Playing ]' 10 "Play"
played=$(position_ms)
[ "$played" -ge 20000 ] || fail "Play did not start at the place sought ($played ms)"
player position 5-
until_true '[ "$(position_ms)" -lt "$played" ] && [ "$(player status)" = Playing ]' 10 "Seek back during play to play on"
player stop

# Next and Previous; Previous at the first entry goes back to its song's start.
player next
until_true 'shown "$songs/scale.mid"' 10 "Next"
[ "$(player metadata --format '{{xesam:title}}|{{xesam:trackNumber}}')" = "C Major Scale Test|2" ] ||
  fail "metadata of the second entry: $(player metadata)"
player previous
until_true 'shown "$songs/sounds.mid"' 10 "Previous"
player position 30
until_true '[ "$(position_ms)" -gt 20000 ]' 10 "SetPosition to 30 s"
player previous
until_true '[ "$(position_ms)" = 0 ]' 10 "Previous at the first entry to go to the song's start"
shown "$songs/sounds.mid" || fail "Previous at the first entry left it"

# The loop status and shuffle show and set the play modes, kept in the profile.
[ "$(player loop)" = None ] || fail "the loop status at the start: $(player loop)"
player loop Track
until_true '[ "$(profile RepeatSong)" = 1 ] && [ "$(player loop)" = Track ]' 10 "LoopStatus Track"
player loop Playlist
until_true '[ "$(profile RepeatList)" = 1 ] && [ "$(profile RepeatSong)" = 0 ]' 10 "LoopStatus Playlist"
[ "$(player loop)" = Playlist ] || fail "the loop status shown: $(player loop)"
player shuffle On
until_true '[ "$(profile Shuffle)" = 1 ] && [ "$(player shuffle)" = On ]' 10 "Shuffle on"
player shuffle Off
until_true '[ "$(profile Shuffle)" = 0 ] && [ "$(player shuffle)" = Off ]' 10 "Shuffle off"

# OpenUri adds a local file and plays it; another scheme is refused.
player open "file://${songs// /%20}/chords%20one.mid" || true
until_true 'shown "$songs/chords one.mid"' 10 "the file opened by its URI"
until_true '[ "$(notes)" -gt 0 ]' 15 "the file opened by its URI to play"
[ "$(player metadata xesam:trackNumber)" = 3 ] || fail "the opened file is not the third entry"
player stop
if player open "https://example.com/song.mid"; then fail "a https URI was taken"; fi
shown "$songs/chords one.mid" || fail "a refused URI changed the song"

# While a modal dialog keeps the panel busy the commands wait, then are done.
focus_panel
keys alt+g
until_true '[ -n "$(panel_of "Vellato Configuration")" ]' 15 "the configuration dialog"
player loop None
# playerctl itself calls no Previous while the player shows it cannot go back.
gdbus call --session --dest org.mpris.MediaPlayer2.vellato --object-path /org/mpris/MediaPlayer2 \
  --method org.mpris.MediaPlayer2.Player.Previous >/dev/null &
waiting=$!
sleep 2
[ "$(profile RepeatList)" = 1 ] || fail "the loop status changed behind the configuration dialog"
shown "$songs/chords one.mid" || fail "Previous was done behind the configuration dialog"
config=$(panel_of "Vellato Configuration")
until_true "xdotool getactivewindow 2>/dev/null | grep -qx $config || { xdotool windowactivate $config 2>/dev/null; false; }" \
  10 "the configuration dialog to take the keyboard"
keys Escape
until_true '[ "$(profile RepeatList)" = 0 ] && [ "$(player loop)" = None ]' 10 "the loop status once the dialog closed"
until_true 'shown "$songs/scale.mid"' 10 "Previous once the dialog closed"
wait "$waiting" || fail "Previous was answered as not done"
shot media-player
end_with alt+F4
echo "desktop test: media player passed"
