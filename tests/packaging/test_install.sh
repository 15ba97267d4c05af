#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program into a temporary prefix and checks that it lands where a desktop
# finds it: the program, a valid menu entry, the icon at each size, valid AppStream metadata
# naming the licence, the home page and the inputs, and a manual page that renders cleanly and
# names the keys, the settings file and the environment variables the program itself reads.
# Usage: test_install.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "test_install: $tool is missing (desktop-file-utils, appstream, man-db)" >&2; exit 1; }
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "test_install: $*" >&2; exit 1; }
[ -x "$prefix/bin/tavrix" ] || fail "no program at bin/tavrix"

desktop=$(find "$prefix/share/applications" -name '*.desktop')
[ "$(echo "$desktop" | wc -l)" -eq 1 ] || fail "expected one desktop entry, found: $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'Exec=tavrix' "$desktop" || fail "the entry does not start the installed program"
grep -qx 'Icon=tavrix' "$desktop" || fail "the entry does not name the installed icon"

metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -l)" -eq 1 ] || fail "expected one metainfo file, found: $metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
# The component names the entry by its file name, and the entry is named by the component's id.
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "desktop entry $(basename "$desktop") does not match the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "metainfo does not name the licence"
grep -Eq '<url type="homepage">https?://[^<]+</url>' "$metainfo" || fail "metainfo names no home page"
grep -q '<control>keyboard</control>' "$metainfo" || fail "metainfo does not name the keyboard as an input"

icons="$prefix/share/icons/hicolor"
for side in 16 32 48; do
  png="$icons/${side}x${side}/apps/tavrix.png"
  [ -f "$png" ] || fail "no ${side} px icon"
  # The width and height of a PNG are the two big-endian words after its signature and header.
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${side}x${side}" ] || fail "the ${side} px icon is $size"
done
grep -q '<svg' "$icons/scalable/apps/tavrix.svg" || fail "no scalable icon"

[ -f "$prefix/share/doc/tavrix/copyright" ] || fail "no copyright file"
page="$prefix/share/man/man1/tavrix.1.gz"
[ -f "$page" ] || fail "no manual page at share/man/man1/tavrix.1.gz"
# Rendered as lintian renders it: any warning of groff fails.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
section() { echo "$text" | awk -v name="$1" '/^[A-Z]/ {inside = ($0 == name)} inside'; }
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT; do
  echo "$text" | grep -qx "$heading" || fail "the manual page has no $heading section"
done
section OPTIONS | grep -q 'takes no options of its own' || fail "the manual page does not say that tavrix takes no options"
# What the sources read and answer to, the page names: each environment variable, each key of
# the menu, the settings file.
variables=$(grep -rhoP '(environment\.value\(QStringLiteral|qEnvironmentVariable\w*|getenv)\("\K[A-Z_]+' \
              "$source_dir/src" | sort -u)
[ -n "$variables" ] || fail "found no environment variable in the sources"
for variable in $variables; do
  section ENVIRONMENT | grep -qw "$variable" || fail "the manual page does not name $variable"
done
keys=$(grep -rhoP 'QKeySequence\(\K[^)]+' "$source_dir/src/app" | grep Key_ \
         | sed -E 's/Qt::CTRL \| Qt::Key_(.)/Ctrl+\1/; s/Qt::Key_Escape/Esc/')
[ -n "$keys" ] || fail "found no key in the sources"
for key in $keys; do
  section KEYS | grep -qw -- "$key" || fail "the manual page does not name the key $key"
done
settings=$(grep -hoP 'SettingsFile::FileName = QStringLiteral\("\K[^"]+' "$source_dir/src/settings/settings_file.cpp")
[ -n "$settings" ] || fail "the settings file's name was not found in the source"
section FILES | grep -qF "./$settings" || fail "the manual page does not name the settings file ./$settings"
echo "test_install: program, desktop entry, icons, metainfo, copyright and manual page installed and valid under $prefix"
