#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing for the given purposes: build, run, test,
# desktop-fonts.
# Usage: scripts/install-packages.sh build run [test] [desktop-fonts]
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libgl-dev libcanberra-dev libxcb1-dev)
run=(libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n libcanberra0 sound-theme-freedesktop xdg-utils
     fonts-liberation fonts-dejavu-core qt6-wayland)
test=(xvfb xauth openbox trayer xdotool x11-utils imagemagick clang libclang-rt-14-dev
      desktop-file-utils appstream dpkg-dev file lintian man-db python3 wmctrl locales
      dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0 gir1.2-glib-2.0
      x11-session-utils icewm fluxbox weston xwayland fonts-dejavu-extra x11-xserver-utils
      faketime tzdata i3-wm kwin-x11 kwin-style-breeze mutter)
# The fonts a KDE or GNOME desktop brings, for the last stage of test.sh.
desktop_fonts=(fonts-noto-core fonts-noto-mono fonts-noto-color-emoji fonts-noto-cjk fonts-hack
               fonts-urw-base35 xfonts-base)

wanted=()
for purpose in "$@"; do
  case "$purpose" in
    build) wanted+=("${build[@]}") ;;
    run) wanted+=("${run[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    desktop-fonts) wanted+=("${desktop_fonts[@]}") ;;
    *) echo "unknown purpose: $purpose" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "These Debian packages are missing and I cannot install them without root or sudo:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
