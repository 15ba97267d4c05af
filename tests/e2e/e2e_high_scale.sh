#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Twice the scale on a 1280 x 800 screen: options mode, which grows the window to the right,
# stays wholly on screen; the help window, taller than the screen, keeps its caption bar on
# it; a drag of the help window right after it opened is not undone; reopened, it comes back
# where the user left it.
# $1: the program. Runs on the desktop of with_desktop.sh; re-runs itself on a desktop of
# 1280 x 800 when given another size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=$(readlink -f "$1")

e2e_need_screen 1280x800 "$0" "$program"

# True when window $1 with its frame lies wholly on the screen.
wholly_on_screen() {
  local fl ft fw fh
  read -r fl ft fw fh <<<"$(e2e_frame_of "$1")" || return 1
  [ "$fl" -ge 0 ] && [ "$ft" -ge 0 ] && [ $((fl + fw)) -le 1280 ] && [ $((ft + fh)) -le 800 ]
}
# True when window $1 with its frame spans the screen's width and its caption bar (the frame's
# top $2 pixels) is on the screen.
caption_on_screen() {
  local fl ft fw fh
  read -r fl ft fw fh <<<"$(e2e_frame_of "$1")" || return 1
  [ "$fl" -ge 0 ] && [ "$ft" -ge 0 ] && [ $((fl + fw)) -le 1280 ] && [ $((ft + $2)) -le 800 ]
}
frame_at() { [ "$(e2e_frame_of "$1" | cut -d' ' -f1,2)" = "$2" ]; }
# True when window $1's frame stands within $3 pixels of "LEFT TOP" $2 (a place kept in
# device-independent pixels comes back rounded at twice the scale).
frame_near() {
  local fl ft x y
  read -r fl ft _ _ <<<"$(e2e_frame_of "$1")" || return 1
  read -r x y <<<"$2"
  [ $((fl - x)) -le "$3" ] && [ $((x - fl)) -le "$3" ] && [ $((ft - y)) -le "$3" ] && [ $((y - ft)) -le "$3" ]
}
# The clock paints each new second (TAVRIX_PAINT_LOG); $1 more paintings mean that the
# program's event loop has run on for at least $1 - 1 seconds.
paintings() { grep -cE '^[0-9]{13} ' "$E2E_LOG" || true; }
painted_since() { [ "$(paintings)" -ge $(($1 + $2)) ]; }

export QT_SCALE_FACTOR=2 TAVRIX_PAINT_LOG=1
e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 752x190
e2e_wait_for 10 wholly_on_screen "$wid" || e2e_fail "the clock is not wholly on screen: frame $(e2e_frame_of "$wid")"

e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 1160x386
e2e_wait_for 10 wholly_on_screen "$wid" \
  || e2e_fail "options mode runs off the screen: frame $(e2e_frame_of "$wid")"
e2e_screenshot high-scale-options
echo "e2e_high_scale: options mode at $(e2e_frame_of "$wid")"

xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window"
caption=$(xprop -id "$help" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | cut -d, -f3 | tr -d ' ')
e2e_wait_for 10 caption_on_screen "$help" "$caption" \
  || e2e_fail "the help window's caption bar is off the screen: frame $(e2e_frame_of "$help")"
e2e_screenshot high-scale-help

# The user drags the help window by its caption bar 60 pixels to the left, at once.
read -r hl ht _ _ <<<"$(e2e_frame_of "$help")"
[ "$hl" -ge 60 ] || e2e_fail "no room to drag the help window to the left: frame $(e2e_frame_of "$help")"
xdotool mousemove $((hl + 200)) $((ht + caption / 2)) mousedown 1
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- -10 0; done
xdotool mouseup 1
dragged="$((hl - 60)) $ht"
e2e_wait_for 10 frame_at "$help" "$dragged" || e2e_fail "the drag did not move the help window: frame $(e2e_frame_of "$help")"
since=$(paintings)
e2e_wait_for 20 painted_since "$since" 3 || e2e_fail "the clock stopped painting"
frame_at "$help" "$dragged" || e2e_fail "the help window was moved back after the user's drag: frame $(e2e_frame_of "$help")"

# Closed and opened again, it comes back where the user left it.
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+h
e2e_wait_for 10 e2e_unmapped "$help" || e2e_fail "Ctrl+H did not close the help window"
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window again"
e2e_wait_for 10 frame_near "$help" "$dragged" 2 || e2e_fail "the help window came back elsewhere: frame $(e2e_frame_of "$help")"

e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_high_scale: passed"
