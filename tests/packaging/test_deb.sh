#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack, lists its dependencies and contents, and checks that it
# depends on what the program needs at run time and holds the desktop files.
# Usage: test_deb.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "test_deb: $tool is missing (cmake, dpkg-dev)" >&2; exit 1; }
done

source "$(dirname "$0")/lib.sh"
make_package "$build" test_deb
out=$package_dir
deb=$PACKAGE

depends=$(dpkg-deb -f "$deb" Depends)
echo "Package: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version) ($(dpkg-deb -f "$deb" Architecture))"
echo "Depends: $depends"
missing=0
# Qt 6 widgets, their X11 and Wayland plugins and Qt's translations, the bell (libcanberra and
# its sound), the shell's opener, the fonts.
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-wayland qt6-translations-l10n \
               libcanberra0 sound-theme-freedesktop xdg-utils fonts-liberation; do
  if ! echo ", $depends," | grep -Eq "[ ,]$package( \(|,)"; then
    echo "test_deb: the package does not depend on $package" >&2
    missing=1
  fi
done

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/tavrix ./usr/share/icons/hicolor/48x48/apps/tavrix.png \
            ./usr/share/icons/hicolor/scalable/apps/tavrix.svg; do
  echo "$contents" | grep -qx "$path" || { echo "test_deb: the package lacks $path" >&2; missing=1; }
done
echo "$contents" | grep -q '^./usr/share/applications/.*\.desktop$' || { echo "test_deb: no desktop entry" >&2; missing=1; }
echo "$contents" | grep -q '^./usr/share/metainfo/.*\.metainfo\.xml$' || { echo "test_deb: no metainfo" >&2; missing=1; }
exit $missing
