# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the package tests: builds the Debian package of a build folder in a fresh folder
# that goes when the test ends; sets PACKAGE to its path. $1: the build folder, $2: the test's
# name for messages.
make_package() {
  local build=$1 name=$2
  package_dir=$(mktemp -d)
  trap 'rm -rf "$package_dir"' EXIT
  (cd "$build" && cpack -G DEB -B "$package_dir" >"$package_dir/cpack.log" 2>&1) \
    || { cat "$package_dir/cpack.log" >&2; exit 1; }
  PACKAGE=$(find "$package_dir" -maxdepth 1 -name 'tavrix_*.deb')
  [ -n "$PACKAGE" ] || { echo "$name: cpack made no package" >&2; cat "$package_dir/cpack.log" >&2; exit 1; }
}
