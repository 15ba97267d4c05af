#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The alarm on a real desktop: Enter in the hour box right after start-up arms it for the
# current minute with the message action; the "Alarm" box must come within two seconds and,
# once closed, leave the alarm disarmed (its tray icon gone) and the program running.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

# A fingerprint of the digits as drawn now; it changes with each second the clock shows.
shown_time() {
  import -window "$wid" png:- | convert png:- -crop 310x80+8+8 +repage rgb:- | md5sum
}
# True once the clock shows a second other than the one fingerprinted as $1.
next_second_shown() { [ "$(shown_time)" != "$1" ]; }

# The minute filled in at the start must still run at the arming.
e2e_start_early_in_minute "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
! e2e_tray_icon >/dev/null || e2e_fail "the tray icon shows while the alarm is idle"

e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is still in the hour box, which holds the current hour and minute.
armed_at=$(date +%s%N)
xdotool key --clearmodifiers Return

box=$(e2e_wait_for 2 e2e_find_window Alarm) || e2e_fail "no \"Alarm\" box within two seconds of arming"
waited_ms=$(( ($(date +%s%N) - armed_at) / 1000000 ))
echo "e2e_alarm: the \"Alarm\" box came ${waited_ms} ms after the arming"
e2e_tray_icon >/dev/null || e2e_fail "no tray icon while the alarm is going off"
e2e_screenshot alarm-box

e2e_focus "$box"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the \"Alarm\" box did not close"
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "the alarm is still armed after its box was closed"
# It stays disarmed: no second box comes. The alarm is checked once a second, so by the time
# the clock has shown two more seconds a check has run since the close.
for _ in 1 2; do
  seen=$(shown_time)
  e2e_wait_for 5 next_second_shown "$seen" || e2e_fail "the clock stopped after the alarm"
done
! e2e_find_window Alarm >/dev/null || e2e_fail "the alarm went off a second time"
e2e_running "$APP_PID" || e2e_fail "the program ended with its window shown"
e2e_screenshot alarm-disarmed

# Idle now, so Esc ends the program.
e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program with the alarm idle"
echo "e2e_alarm: passed"
