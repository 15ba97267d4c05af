#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors side by side on one screen, the primary one on the right, with a panel that
# reserves the top 100 pixels: the clock and the help window open centred on the primary
# monitor's usable part, not on the monitor at 0,0 nor on the whole monitor.
# $1: the program. Runs on the desktop of with_desktop.sh; re-runs itself on a desktop of
# 2560 x 800 when given another size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=$(readlink -f "$1")

e2e_need_screen 2560x800 "$0" "$program"

e2e_two_monitors_primary_right
# The tray host's panel reserves the top 100 pixels; the window manager takes them out of the
# work area.
panel=$(xdotool search --onlyvisible --class trayer | head -n1)
xprop -id "$panel" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 100, 0"
work_area_is() { xprop -root _NET_WORKAREA | grep -q '= 0, 100, 2560, 700'; }
e2e_wait_for 10 work_area_is || e2e_fail "the panel did not reserve its space: $(xprop -root _NET_WORKAREA)"

# True when the centre of window $1 with its frame lies within $3 pixels of point $2 ("X,Y").
centred_at() {
  local frame cx cy
  frame=$(e2e_frame_of "$1") || return 1
  read -r fl ft fw fh <<<"$frame"
  IFS=, read -r cx cy <<<"$2"
  awk -v x="$((2 * fl + fw))" -v y="$((2 * ft + fh))" -v cx="$cx" -v cy="$cy" -v d="$3" \
    'BEGIN { dx = x / 2 - cx; dy = y / 2 - cy; exit !(dx * dx <= d * d && dy * dy <= d * d) }'
}

# The centre of the right monitor's usable part: 1280 + 1280 / 2, 100 + 700 / 2.
centre=1920,450
e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
e2e_wait_for 10 centred_at "$wid" "$centre" 2 \
  || e2e_fail "the clock is not centred on the primary monitor's usable part ($centre): frame $(e2e_frame_of "$wid")"
e2e_screenshot primary-monitor-clock

e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window"
e2e_wait_for 10 centred_at "$help" "$centre" 1 \
  || e2e_fail "the help window is not centred on the primary monitor's usable part ($centre): frame $(e2e_frame_of "$help")"
e2e_screenshot primary-monitor-help
echo "e2e_primary_monitor: clock at $(e2e_frame_of "$wid"), help at $(e2e_frame_of "$help")"

e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_primary_monitor: passed"
