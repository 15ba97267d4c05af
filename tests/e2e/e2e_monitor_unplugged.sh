#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Monitors unplugged under the clock: two RandR monitors side by side; the right one, which
# holds the clock, goes away and the screen shrinks to the left one; then, the screen and the
# right monitor back, the left one, which now holds the clock, goes away while the screen
# keeps its size. Each time the clock ends wholly on the monitor that is left, at its size.
# $1: the program. Runs on the desktop of with_desktop.sh; re-runs itself on a desktop of
# 2560 x 800 when given another size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=$(readlink -f "$1")

e2e_need_screen 2560x800 "$0" "$program"

e2e_two_monitors_primary_right
# Xvfb's one output shows the whole screen: a mode of half its width lets the screen shrink.
xrandr --newmode tavrix-half 10 1280 1300 1400 1500 800 810 820 830 >/dev/null
xrandr --addmode screen tavrix-half >/dev/null

# True when window $1's frame lies wholly within X from $2 to $3 (exclusive), on the screen's
# height, at the client size $4.
framed_within() {
  local fl ft fw fh
  read -r fl ft fw fh <<<"$(e2e_frame_of "$1")" || return 1
  [ "$(e2e_size "$1")" = "$4" ] && [ "$fl" -ge "$2" ] && [ $((fl + fw)) -le "$3" ] \
    && [ "$ft" -ge 0 ] && [ $((ft + fh)) -le 800 ]
}

e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
# Options mode, the widest, on the primary monitor, the right one.
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
e2e_wait_for 10 framed_within "$wid" 1280 2560 580x193 \
  || e2e_fail "the clock is not on the right monitor: frame $(e2e_frame_of "$wid")"

# The right monitor unplugged, and the screen cut to the left one.
xrandr --delmonitor RIGHT >/dev/null
xrandr --output screen --mode tavrix-half --fb 1280x800 >/dev/null
e2e_wait_for 10 framed_within "$wid" 0 1280 580x193 \
  || e2e_fail "the clock was left off the remaining left monitor: frame $(e2e_frame_of "$wid")"
e2e_screenshot monitor-unplugged-right

# The other way: the screen back at its width, the right monitor back (showing the screen's
# one output, so that no monitor of the whole output stands in for the left one), and the
# left monitor, which now holds the clock, unplugged.
xrandr --output screen --mode 2560x800 --fb 2560x800 >/dev/null
xrandr --setmonitor '*RIGHT' 1280/338x800/211+1280+0 screen >/dev/null
framed_within "$wid" 0 1280 580x193 || e2e_fail "the clock left the left monitor: frame $(e2e_frame_of "$wid")"
xrandr --delmonitor LEFT >/dev/null
e2e_wait_for 10 framed_within "$wid" 1280 2560 580x193 \
  || e2e_fail "the clock was left off the remaining right monitor: frame $(e2e_frame_of "$wid")"
e2e_screenshot monitor-unplugged-left
echo "e2e_monitor_unplugged: clock at $(e2e_frame_of "$wid")"

e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_monitor_unplugged: passed"
