#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 12-hour clock on a real desktop: under en_US.UTF-8 the time reads "hh:mm:ss AM" or "PM",
# wider than the time's box at the default 50 pt. On the screen nothing of it may be cut: no
# red or maroon ink at the left edges of the number's and volume layers' boxes or at their right
# edges, no shadow ink at the right edge of the shadow's box.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

locale -a | grep -qix 'en_US.utf8' || e2e_fail "the en_US.UTF-8 locale is missing (scripts/ensure-locale.sh en_US.UTF-8)"
shot=$(mktemp --suffix=.png)
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -f "$shot"' EXIT
LC_ALL=en_US.UTF-8 e2e_start "$program"
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -f "$shot"' EXIT
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95

# Prints "x y r g b" for each pixel of the client area's rectangle "WIDTHxHEIGHT+LEFT+TOP", in
# client coordinates, from a fresh screenshot.
pixels() {
  local x y w h left top
  read -r x y < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  IFS='x+' read -r w h left top <<<"$1"
  import -window root "$shot"
  convert "$shot" -crop "${w}x${h}+$((x + left))+$((y + top))" +repage -depth 8 txt:- \
    | awk -F'[(),:]' -v l="$left" -v t="$top" 'NR > 1 { print $1 + l, $2 + t, $4, $5, $6 }'
}

# The red hue of the number (clRed) and the volume (clMaroon), smoothed edges included.
red='$3 > $4 + 60 && $3 > $5 + 60'
# Waits until the time is drawn, then takes the columns its red ink spans: "left right count".
for _ in $(seq 100); do
  read -r left right count < <(pixels 330x90+0+0 | awk "$red"' { n++; if (n == 1 || $1 < l) l = $1; if ($1 > r) r = $1 } END { print l + 0, r + 0, n + 0 }')
  [ "$count" -gt 400 ] && break
  sleep 0.1
done
e2e_screenshot twelve-hour-time
[ "$count" -gt 400 ] || e2e_fail "the time is not drawn ($count red pixels)"
# The number's box runs from 8 to 317, the third volume layer's from 11 to 320.
[ "$left" -gt 8 ] || e2e_fail "the time is cut at its box's left edge: red ink from x = $left"
[ "$right" -lt 320 ] || e2e_fail "the time is cut at its boxes' right edges: red ink up to x = $right"
# The shadow's box (volume on, distance 6) ends at x = 326: that column shows the background.
background=$(pixels 1x1+350+90 | awk '{ print $3, $4, $5 }')
inked=$(pixels 1x76+326+17 | awk -v bg="$background" '($3 " " $4 " " $5) != bg' | wc -l)
[ "$inked" -eq 0 ] || e2e_fail "the shadow is cut at its box's right edge ($inked pixels)"
echo "e2e_twelve_hour: passed (red ink from x = $left to $right)"
