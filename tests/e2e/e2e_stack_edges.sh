#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole digit stacks on a real desktop: under en_US.UTF-8 the time ("hh:mm:ss PM") and the
# date ("MM/DD/YYYY") are as wide as their boxes; with the shadow at distance 9 their shadows
# and volume layers stand 12 pixels right of the number. Nothing of either stack may reach past
# its frame's right line or into the lines themselves, where the frame would cut it.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

locale -a | grep -qix 'en_US.utf8' || e2e_fail "the en_US.UTF-8 locale is missing (scripts/ensure-locale.sh en_US.UTF-8)"
folder=$(mktemp -d)
shot=$(mktemp --suffix=.png)
printf '[Option]\r\nLong=9\r\n' >"$folder/Tavrix2_0.ini"
LC_ALL=en_US.UTF-8 e2e_start "$program" "$folder"
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -rf "$folder" "$shot"' EXIT
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95

# Prints "x y r g b" for each pixel of the client area's rectangle "WIDTHxHEIGHT+LEFT+TOP", in
# client coordinates, from the last screenshot.
snap() { import -window root "$shot"; }
pixels() {
  local x y w h left top
  IFS=, read -r x y <<<"$(e2e_place "$wid")"
  IFS='x+' read -r w h left top <<<"$1"
  convert "$shot" -crop "${w}x${h}+$((x + left))+$((y + top))" +repage -depth 8 txt:- \
    | awk -F'[(),:]' -v l="$left" -v t="$top" 'NR > 1 { print $1 + l, $2 + t, $4, $5, $6 }'
}
# The number's red, smoothed edges included.
red='$3 > $4 + 60 && $3 > $5 + 60'
# Waits until the stack in the rectangle $1 is drawn in red.
wait_drawn() {
  local count
  for _ in $(seq 100); do
    snap
    count=$(pixels "$1" | awk "$red" | wc -l)
    [ "$count" -gt 400 ] && return 0
    sleep 0.1
  done
  e2e_fail "the stack in $1 is not drawn ($count red pixels)"
}
# Fails when a pixel of rectangle $2 differs from colour $3 ("r g b"); $1 names the place.
all_of() {
  local odd
  odd=$(pixels "$2" | awk -v c="$3" '($3 " " $4 " " $5) != c' | head -n 3 | tr '\n' ';')
  [ -z "$odd" ] || e2e_fail "$1: $odd"
}
# Checks one stack: its frame at (8, $1), 313 x 81, and its lines uncovered and unbroken; $3
# rows below the frame's top belong to the client area.
check_stack() {
  local top=$1 name=$2 rows=$3 background light dark
  background=$(pixels 1x1+4+4 | awk '{ print $3, $4, $5 }')
  light=$(pixels "1x1+320+$((top + 80))" | awk '{ print $3, $4, $5 }')
  dark=$(pixels "1x1+8+$top" | awk '{ print $3, $4, $5 }')
  # The frame's left and right lines run whole: no digit lies over them.
  all_of "$name: the frame's left line is covered" "1x79+8+$((top + 1))" "$dark"
  all_of "$name: the frame's right line is covered" "1x79+320+$((top + 1))" "$light"
  # Right of the frame, down to the shadow's lowest row, only the window's background.
  all_of "$name: the stack reaches past its frame" "6x$rows+321+$top" "$background"
}

wait_drawn 310x76+8+8
e2e_screenshot stack-edges-time
check_stack 8 "time" 87

e2e_click "$wid" 348 38
e2e_wait_size "$wid" 376x193
wait_drawn 310x76+10+104
e2e_screenshot stack-edges-date
check_stack 104 "date" 89
echo "e2e_stack_edges: passed"
