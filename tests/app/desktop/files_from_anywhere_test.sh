#!/usr/bin/env bash
# Files that are not files, from every way in: a FIFO and a link to
# /dev/zero on the command line, handed over by a later copy and dropped on
# the panel. The program never waits on one: its panel comes up, takes the
# keyboard, and closes with Alt+F4.
#   files_from_anywhere_test.sh VELLATO SCREEN-GRAB ARTIFACT-FOLDER DRAG-SOURCE
set -euo pipefail
vellato=$1
grab=$2
artifacts=$3
drag=$4
source "$(dirname "$0")/desktop_lib.sh"

song=$(cd "$(dirname "$0")/../../.." && pwd)/examples/demo-song.mid
mkfifo "$work/PIPE.mid" "$work/PIPE.vlq"
ln -s /dev/zero "$work/LINK.vlq"
ln -s /dev/zero "$work/LINK.mid"

# On the command line: the pipe and the device are entries that load
# nothing, the sequence files are not read.
panel=
start "$work/PIPE.mid" "$work/LINK.vlq" "$work/PIPE.vlq" "$work/LINK.mid" "$song"
shot files-from-anywhere
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $work/LINK.mid")" ]' 15 "Skip to the device's entry"
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $song")" ]' 15 "Skip to the song"

# Handed over by a later copy, then dropped: the program still answers.
status=0
timeout 20 "$vellato" "$work/PIPE.vlq" "$work/PIPE.mid" 2>"$work/second.err" || status=$?
[ "$status" = 0 ] || fail "a later copy with a FIFO ended with $status, not 0: $(cat "$work/second.err")"
[ "$("$drag" "$panel" "$work/LINK.vlq" "$work/PIPE.mid")" = copied ] || fail "the drop was refused"
focus_panel
keys alt+k
until_true '[ -n "$(panel_of "Vellato - $work/PIPE.mid")" ]' 15 "Skip to the FIFO handed over"
end_with alt+F4
echo "files from anywhere: passed"
