#!/usr/bin/env bash
# Installs what Vellato needs on Debian 12, with apt-get (after apt-get update):
#   scripts/install-deps.sh           what building and running the programs needs (scripts/run.sh)
#   scripts/install-deps.sh --tests   that and what the tests, benchmarks and fuzzers need (scripts/test.sh)
# Safe to run again: apt-get is asked only for what is missing.
set -euo pipefail
pkgs=(
  # The programs, their libraries and the synthesizer's module.
  cmake g++ pkg-config make
  qt6-base-dev libgl-dev
  libfluidsynth-dev libjack-jackd2-dev
  librtmidi-dev libasound2-dev libsystemd-dev
  libsndfile1-dev
  # The built-in synthesizer's General MIDI SoundFont.
  timgm6mb-soundfont
)
test_pkgs=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # A faster linker for the tests' large programs (optional to the build).
  lld
  # The program on an X server, its desktop files, its manual pages.
  xvfb xauth xdotool xclip wmctrl openbox libx11-dev fonts-liberation2 fonts-dejavu-core desktop-file-utils shared-mime-info man-db
  # Private session buses.
  dbus-daemon dbus libglib2.0-bin
  # A JACK server of the tests' own and JACK's example clients (jack_lsp, jack_midi_dump, jack_rec).
  jackd2
  # The desktop's player controls, as a desktop applet drives them.
  playerctl
  # The fuzzers, and the load benchmark's comparison.
  clang-14 libclang-rt-14-dev midicsv
  # The layout check of the sources.
  clang-format-14
)
case "${1:-}" in
  "") ;;
  --tests) pkgs+=("${test_pkgs[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # jackd2 asks whether to raise the realtime limits; the tests run their
  # own server without them, so say no before apt-get asks.
  if [[ " ${missing[*]} " == *" jackd2 "* ]]; then
    echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo_cmd debconf-set-selections
  fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
