#!/usr/bin/env bash
# cmake --install into a fresh prefix places what a desktop needs, and the
# installed programs find their libraries there; the manual pages read with
# man, and a C program builds against the library with pkg-config and plays.
#   install_test.sh BUILD-FOLDER SOURCE-FOLDER
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vellato bin/tkplay lib/libtonekit.so.1 lib/libvellato-platform.so lib/libvellato-qt.so \
            lib/vellato/libvellato-synth.so lib/pkgconfig/tonekit.pc \
            include/tonekit/tonekit.h include/tonekit/tonekit_config.h include/tonekit/platform/types.h \
            include/tonekit/platform/platform_api.h include/tonekit/platform/files/file.h \
            include/tonekit/platform/midi/midiout.h share/applications/vellato.desktop \
            share/icons/hicolor/scalable/apps/vellato.svg share/doc/vellato/vellato-help.html \
            share/mime/packages/vellato.xml share/man/man1/tkplay.1 share/man/man1/vellato.1; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done
# The icon at every size a desktop asks for, each the size its folder says
# (a PNG's width and height: big-endian, from byte 16).
png_size() {
  local b
  read -ra b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/vellato.png
  [ -f "$icon" ] || fail "the ${size}px icon is missing"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(png_size "$icon")"
done
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/vellato.svg" || fail "the scalable icon is no SVG"
# The library is versioned: programs built against it ask for libtonekit.so.1.
[ -L "$prefix/lib/libtonekit.so" ] || fail "libtonekit.so is not the development link"
soname=$(readelf -d "$prefix/lib/libtonekit.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libtonekit.so.1 ] || fail "the library's SONAME is '$soname', not libtonekit.so.1"
entry=$prefix/share/applications/vellato.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/vellato --play %F" "$entry" || fail "the desktop entry does not start the installed program to play the files"
grep -qx "MimeType=audio/midi;audio/x-midi;application/x-vellato-sequence;" "$entry" ||
  fail "the desktop entry does not name the types it opens"
# The desktop, reading the prefix, knows a .vlq as ours and opens MIDI files
# and sequence files with the program (the install refreshed its caches).
for tool in gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
desktop() {
  env XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$prefix/none" XDG_CONFIG_HOME="$prefix/none" \
      XDG_CONFIG_DIRS="$prefix/none" "$@"
}
echo "[/songs/a.mid]" > "$prefix/evening.vlq"
# (Read whole before grep: grep -q stops reading, and gio, cut short, fails the pipe.)
info=$(desktop gio info -a standard::content-type "$prefix/evening.vlq")
grep -q "content-type: application/x-vellato-sequence$" <<<"$info" || fail "a .vlq file is not known as a Vellato sequence"
for type in audio/midi application/x-vellato-sequence; do
  apps=$(desktop gio mime "$type")
  grep -q "Default application for “$type”: vellato.desktop" <<<"$apps" || fail "$type does not open with the program: $apps"
done
grep -qx "Categories=AudioVideo;Audio;Midi;Player;" "$entry" || fail "the desktop entry's categories are wrong"
grep -qx "Icon=vellato" "$entry" || fail "the desktop entry names another icon"
# Every library the programs need of ours comes from the prefix, not the build.
for program in vellato tkplay; do
  ldd "$prefix/bin/$program" | grep -E "tonekit|vellato" | grep -v "$prefix/" && fail "a library of $program comes from outside the prefix"
done
# The header stands alone.
echo '#include <tonekit/tonekit.h>
int main(void) { return TONEKIT_TEXT_LIST == 111 ? 0 : 1; }' > "$prefix/check.c"
cc -I "$prefix/include" -o "$prefix/check" "$prefix/check.c" || fail "tonekit.h does not compile on its own"
"$prefix/check" || fail "tonekit.h gives other panel numbers"
# man finds the manual pages of the programs it finds on the PATH.
for page in tkplay vellato; do
  where=$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w "$page" 2>&1) || fail "man does not find $page: $where"
  [ "$where" = "$prefix/share/man/man1/$page.1" ] || fail "man finds $page at $where"
  shown=$(env -u MANPATH PATH="$prefix/bin:$PATH" MANWIDTH=80 man -P cat "$page" 2>&1) || fail "man $page fails: $shown"
  grep -q "^NAME" <<<"$shown" || fail "man $page shows no NAME section"
done
# A C program builds against the installed library with pkg-config alone and
# plays a song into the capture device: a note of half a second.
command -v pkg-config >/dev/null || fail "pkg-config is missing (scripts/install-deps.sh installs it)"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs tonekit) || fail "pkg-config does not know tonekit"
# (A library built with a sanitizer wants its programs built with it too.)
sanitizers=
needed=$(ldd "$prefix/lib/libtonekit.so.1")
grep -q libasan <<<"$needed" && sanitizers="-fsanitize=address,undefined"
grep -q libtsan <<<"$needed" && sanitizers="-fsanitize=thread"
cc $sanitizers "$source/examples/play_capture.c" $flags -o "$prefix/play_capture" || fail "the example does not build with: $flags"
needed=$(readelf -d "$prefix/play_capture")
grep -q "Shared library: \[libtonekit.so.1\]" <<<"$needed" || fail "the example does not ask for libtonekit.so.1"
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\023\0\377\121\3\7\241\40\0\220\74\144\140\200\74\0\0\377\57\0' \
  >"$prefix/note.mid"
played=$(env LD_LIBRARY_PATH="$prefix/lib" VELLATO_MIDI_CAPTURE="$prefix/capture.txt" VELLATO_PROFILE="$prefix/none.ini" \
         timeout 30 "$prefix/play_capture" "$prefix/note.mid" 2>&1) || fail "the example did not play: $played"
# (Times in microseconds: the note-off half a second after play started with
# the channel volumes, or later on a machine too busy to keep time.)
length=$(awk 'NR == 1 { start = $1 } $2 == "90" && $3 == "3C" && $4 == "64" { on = $1 } $2 == "80" && $3 == "3C" { off = $1 }
              END { if (on != "" && off != "") print off - start }' "$prefix/capture.txt")
[ -n "$length" ] && [ "$length" -ge 495000 ] && [ "$length" -le 2000000 ] ||
  fail "the note did not reach the capture device for half a second: $(cat "$prefix/capture.txt")"
# Without a display the installed program says so and ends.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vellato" 2>"$prefix/err" || status=$?
[ "$status" = 1 ] || fail "without a display the program ended with $status"
grep -q "no display" "$prefix/err" || fail "without a display the program did not say so"
echo "install test: passed"
