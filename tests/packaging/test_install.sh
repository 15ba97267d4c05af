#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks that it lands where a desktop
# finds it: the program, a valid menu entry, the icon at each size, valid AppStream metadata.
# Usage: test_install.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "test_install: $tool is missing (desktop-file-utils, appstream)" >&2; exit 1; }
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

icons="$prefix/share/icons/hicolor"
for side in 16 32 48; do
  png="$icons/${side}x${side}/apps/tavrix.png"
  [ -f "$png" ] || fail "no ${side} px icon"
  # The width and height of a PNG are the two big-endian words after its signature and header.
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${side}x${side}" ] || fail "the ${side} px icon is $size"
done
grep -q '<svg' "$icons/scalable/apps/tavrix.svg" || fail "no scalable icon"
echo "test_install: program, desktop entry, icons and metainfo installed and valid under $prefix"
