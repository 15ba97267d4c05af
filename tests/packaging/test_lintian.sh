#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack and checks it as a distribution's packager would: lintian
# must find no error and no warning (a tag that cannot be avoided is overridden, with its reason,
# in the package's lintian overrides). Then what lintian does not look at: the copyright file
# names the project's licence in machine-readable form, the licence at the root is the GPL 3, and
# the changelog's newest entry is this package's version.
# Usage: test_lintian.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in cpack dpkg-deb dpkg-parsechangelog lintian; do
  command -v "$tool" >/dev/null || { echo "test_lintian: $tool is missing (cmake, dpkg-dev, lintian)" >&2; exit 1; }
done

source "$(dirname "$0")/lib.sh"
make_package "$build" test_lintian
out=$package_dir
deb=$PACKAGE

status=0
# Informational tags are shown but do not fail the test; lintian exits with 1 on a tag of the
# levels named, 2 when it could not check at all.
echo "== lintian $(basename "$deb")"
lintian --fail-on error,warning --info --display-info "$deb" || { echo "test_lintian: lintian rejects the package" >&2; status=1; }

fail() { echo "test_lintian: $*" >&2; status=1; }
dpkg-deb -x "$deb" "$out/root"
doc="$out/root/usr/share/doc/tavrix"

# Machine-readable copyright: a Format line, every file under one licence, and that licence's
# own paragraph with its text.
copyright="$doc/copyright"
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
  awk '/^Files: \*$/ {files = 1} files && /^License:/ {print; exit}' "$copyright" | grep -qx 'License: GPL-3.0-or-later' \
    || fail "the copyright file does not put every file under GPL-3.0-or-later"
  awk '/^License: GPL-3.0-or-later$/ {n++; getline; if ($0 ~ /^ /) text = 1} END {exit !(n >= 2 && text)}' "$copyright" \
    || fail "the copyright file has no paragraph with the text of GPL-3.0-or-later"
else
  fail "the package has no copyright file"
fi
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the text of the GNU GPL version 3"
fi

# The changelog in the package is the repository's, and its newest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
if [ -f "$doc/changelog.gz" ]; then
  zcat "$doc/changelog.gz" >"$out/changelog"
  cmp -s "$out/changelog" "$source_dir/packaging/debian/changelog" \
    || fail "the package's changelog is not packaging/debian/changelog"
  [ "$(dpkg-parsechangelog -l "$out/changelog" -S Source)" = tavrix ] || fail "the changelog is not tavrix's"
  newest=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
  [ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, the package is $version"
else
  fail "the package has no changelog.gz"
fi
[ $status -eq 0 ] && echo "test_lintian: lintian-clean; copyright, licence and changelog agree with version $version"
exit $status
