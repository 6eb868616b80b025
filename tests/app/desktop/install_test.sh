#!/usr/bin/env bash
# cmake --install into a fresh prefix places what a desktop needs, and the
# installed program finds its libraries there.
#   install_test.sh BUILD-FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vellato lib/libtonekit.so lib/libvellato-platform.so lib/libvellato-qt.so \
            include/tonekit/tonekit.h include/tonekit/tonekit_config.h include/tonekit/platform/types.h share/applications/vellato.desktop \
            share/icons/hicolor/48x48/apps/vellato.png share/icons/hicolor/64x64/apps/vellato.png \
            share/icons/hicolor/128x128/apps/vellato.png share/doc/vellato/vellato-help.html \
            share/mime/packages/vellato.xml; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done
entry=$prefix/share/applications/vellato.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/vellato %F" "$entry" || fail "the desktop entry does not start the installed program with the files"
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
# Every library the program needs of ours comes from the prefix, not the build.
ldd "$prefix/bin/vellato" | grep -E "tonekit|vellato" | grep -v "$prefix/" && fail "a library comes from outside the prefix"
# The header stands alone.
echo '#include <tonekit/tonekit.h>
int main(void) { return TONEKIT_TEXT_LIST == 111 ? 0 : 1; }' > "$prefix/check.c"
cc -I "$prefix/include" -o "$prefix/check" "$prefix/check.c" || fail "tonekit.h does not compile on its own"
"$prefix/check" || fail "tonekit.h gives other panel numbers"
# Without a display the installed program says so and ends.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vellato" 2>"$prefix/err" || status=$?
[ "$status" = 1 ] || fail "without a display the program ended with $status"
grep -q "no display" "$prefix/err" || fail "without a display the program did not say so"
echo "install test: passed"
