#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An armed alarm keeps the time the user typed when its page is shown again, on a real
# desktop: armed two minutes ahead, its page switched away and back with the keyboard, and
# options mode left and entered again from another page, the alarm must stay armed (its tray
# icon there) and must not go off.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

armed() { e2e_tray_icon >/dev/null; }
alarm_box() { xdotool search --onlyvisible --name '^Alarm$' >/dev/null 2>&1; }

# The program logs each newly painted time: a few of them prove that seconds of the program's
# own clock went by, so that a wrongly set alarm would have gone off meanwhile.
painted() { grep -c '^[0-9]* ' "$APP_DIR/stderr.log" || true; }
painted_at_least_or_rang() { [ "$(painted)" -ge "$1" ] || alarm_box; }
wait_seconds_of_the_clock() {
  e2e_wait_for 10 painted_at_least_or_rang $(( $(painted) + $1 )) || e2e_fail "the clock did not move on"
}

# Two minutes ahead (past midnight, the next day's).
read -r hour minute < <(date -d '+2 minutes' '+%H %M')

export TAVRIX_PAINT_LOG=1
e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193

# The typed time: the hour box has the focus; Tab selects the minute box's text.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "$hour"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 "$minute"
xdotool key --clearmodifiers shift+Tab Return
e2e_wait_for 5 armed || e2e_fail "the alarm was not armed"

# The page switched away and back.
xdotool key --clearmodifiers ctrl+Tab
xdotool key --clearmodifiers ctrl+shift+Tab
wait_seconds_of_the_clock 3
alarm_box && e2e_fail "the alarm went off after its page was shown again"
armed || e2e_fail "the alarm is no longer armed after its page was shown again"

# Options mode left on another page and entered again, which brings the alarm page to front.
xdotool key --clearmodifiers ctrl+Tab
xdotool key --clearmodifiers ctrl+t
e2e_wait_size "$wid" 376x95
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
wait_seconds_of_the_clock 3
alarm_box && e2e_fail "the alarm went off after options mode was entered again"
armed || e2e_fail "the alarm is no longer armed after options mode was entered again"
e2e_screenshot alarm-page-armed

# The program is still armed: the end of the script stops it.
echo "e2e_alarm_page: passed"
