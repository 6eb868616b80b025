#!/usr/bin/env bash
# The floors of the library and of the program: a folder includes only its
# own headers and those of the floors below it, so no include points up and
# no circle forms; the program reaches the library only through its C API.
# Prints every include that points up; fails when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# Lowest floor first. A name without a slash is a folder under its tree;
# "." is the tree's own top files (library/tonekit.h, app/app.h).
library_floors=(. frame clock song output sequencer)
app_floors=(. resources records windows playlist dialogs views panel shell)

floor_of() {  # tree, folder -> index in that tree's floors, or nothing
  local -n floors=$1_floors
  local i
  for i in "${!floors[@]}"; do
    [ "${floors[$i]}" = "$2" ] && { echo "$i"; return; }
  done
}

folder_of() {  # tree-relative path -> its first folder, or "." for top files
  case $1 in */*) echo "${1%%/*}" ;; *) echo . ;; esac
}

status=0
for tree in library app; do
  while IFS=: read -r file _ include; do
    target=${include#*\"$tree/}
    target=${target%%\"*}
    from=$(folder_of "${file#$tree/}")
    to=$(folder_of "$target")
    [ "$from" = "$to" ] && continue
    from_floor=$(floor_of "$tree" "$from")
    to_floor=$(floor_of "$tree" "$to")
    if [ -z "$from_floor" ] || [ -z "$to_floor" ]; then
      echo "$file: folder with no floor: $tree/$from or $tree/$to" >&2
      status=1
    elif [ "$to_floor" -gt "$from_floor" ]; then
      echo "$file includes $tree/$target, a floor above it" >&2
      status=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' "^#include \"$tree/" "$tree" || true)
done
# The program sees the library through its C API, and reads a song's events
# with the player's own header-only decoder.
while IFS=: read -r file _ include; do
  case $include in
    *'"library/tonekit.h"'* | *'"library/song/event_decoder.h"'*) ;;
    *) echo "$file includes a header of the library's insides: $include" >&2; status=1 ;;
  esac
done < <(grep -rn --include='*.cpp' --include='*.h' '^#include "library/' app tools || true)
[ "$status" = 0 ] && echo "every include points down"
exit "$status"
