#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock under the tiling window manager i3 (with_desktop.sh with TAVRIX_E2E_WM=i3). Tiled,
# the window is as large as its tile, and each mode shows its own parts alone, where they are
# in a window of the mode's size (top left); the rest, where the other modes' parts lie, shows
# the window's background. Floating again, the window takes its mode's size. $1: the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
[ "${TAVRIX_E2E_WM:-}" = i3 ] || { echo "tiled_window.sh runs under i3 (TAVRIX_E2E_WM=i3)" >&2; exit 1; }

# The parts of the three modes: the time (0,0 376x95), the date panel below it, the options to
# the right.
time_area=376x95+0+0
date_area=376x98+0+95
options_area=204x193+376+0
below_options=580x200+0+193

# The window's background, read where no part of any mode lies.
background() {
  local size w h x y
  size=$(e2e_size "$wid")
  IFS=x read -r w h <<<"$size"
  IFS=, read -r x y <<<"$(e2e_place "$wid")"
  import -window root png:- | convert png:- -crop "1x1+$((x + w - 4))+$((y + h - 4))" +repage -depth 8 txt:- \
    | awk -F'[(),]' 'NR > 1 { print $3 "," $4 "," $5 }'
}
# Pixels of area $1 other than the background.
others_in() {
  local r g b
  IFS=, read -r r g b <<<"$bg"
  e2e_count_pixels "$wid" "$1" "r != $r || g != $g || b != $b"
}
shows_only_background() { [ "$(others_in "$1")" -eq 0 ]; }
shows_something() { [ "$(others_in "$1")" -ge 200 ]; }
red_at_least() { e2e_pixels_at_least "$wid" "$1" 'r > 200 && g < 60 && b < 60' "$2"; }
larger_than_options() {
  local w h
  IFS=x read -r w h <<<"$(e2e_size "$wid")"
  [ "$w" -gt 580 ] && [ "$h" -gt 193 ]
}

e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
# i3 floats a window of fixed size: it stands at its mode's size.
e2e_wait_size "$wid" 376x95

# Tiled, as the user's "floating toggle" or a for_window rule makes it.
i3-msg "[id=$wid] floating disable" >/dev/null
e2e_wait_for 10 larger_than_options || e2e_fail "tiled, the window is $(e2e_size "$wid")"
echo "tiled: $(e2e_size "$wid")"
e2e_focus "$wid"
bg=$(background)
[ -n "$bg" ] || e2e_fail "no background colour read"
# Time mode: the time in red at the top left, no date panel and no options frame.
e2e_wait_for 10 red_at_least "$time_area" 300 || e2e_fail "tiled, the time is not at the top left"
e2e_wait_for 10 shows_only_background "$date_area" \
  || e2e_fail "tiled time mode shows the date panel ($(others_in "$date_area") pixels)"
shows_only_background "$options_area" || e2e_fail "tiled time mode shows the options' frame ($(others_in "$options_area") pixels)"

# Date mode: the date below the time, still no options.
xdotool key ctrl+d
e2e_wait_for 10 red_at_least "$date_area" 300 || e2e_fail "tiled date mode shows no date"
shows_only_background "$options_area" || e2e_fail "tiled date mode shows the options ($(others_in "$options_area") pixels)"

# Options mode: the pages to the right, nothing below them.
xdotool key ctrl+o
e2e_wait_for 10 shows_something "$options_area" || e2e_fail "tiled options mode shows no options"
shows_only_background "$below_options" || e2e_fail "tiled options mode shows something below ($(others_in "$below_options") pixels)"

# Back to time mode: the other parts are gone again.
xdotool key ctrl+t
e2e_wait_for 10 shows_only_background "$options_area" || e2e_fail "back in time mode, the options still show"
shows_only_background "$date_area" || e2e_fail "back in time mode, the date panel still shows"
e2e_running "$APP_PID" || e2e_fail "the clock ended"

# Floating again: the window takes its mode's size, and follows the modes.
i3-msg "[id=$wid] floating enable" >/dev/null
e2e_wait_size "$wid" 376x95
e2e_focus "$wid"
xdotool key ctrl+d
e2e_wait_size "$wid" 376x193
e2e_wait_for 10 red_at_least "$date_area" 300 || e2e_fail "floating date mode shows no date"
xdotool key ctrl+o
e2e_wait_size "$wid" 580x193
echo "PASS: tiled, each mode shows its own parts alone; floating, the window takes the mode's size"
