#!/usr/bin/env bash
# Installs what the build, the tests and the program need on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
pkgs=(
  cmake g++ clang-14 libclang-rt-14-dev pkg-config make
  qt6-base-dev libgl-dev
  xvfb xauth xdotool xclip wmctrl openbox desktop-file-utils shared-mime-info libx11-dev fonts-liberation2 fonts-dejavu-core
  libfluidsynth-dev libjack-jackd2-dev
  librtmidi-dev libasound2-dev libsystemd-dev dbus-daemon dbus libglib2.0-bin
  libsndfile1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  timgm6mb-soundfont
  midicsv
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
