#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bell can be stopped from the tray while the "Alarm" box is open: the boxes block only
# the main window, not the tray icon. Armed for the current minute with the message action,
# the "Alarm" box comes; a real click on the tray icon then brings the stop question, whose
# Yes disarms the alarm (the icon goes) with the "Alarm" box still open.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

# The minute filled in at the start must still run at the arming.
e2e_start_early_in_minute "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box, which holds the current hour and minute: Enter arms for now.
xdotool key --clearmodifiers Return
box=$(e2e_window Alarm) || e2e_fail "no \"Alarm\" box after arming for the current minute"
icon=$(e2e_tray_icon) || e2e_fail "no tray icon while the alarm is going off"
e2e_screenshot tray-during-alarm-box

xdotool mousemove --window "$((icon))" 11 11 click 1
question=$(e2e_window Alarm "$box") \
  || e2e_fail "a click on the tray icon brought no stop question while the \"Alarm\" box was open"
e2e_screenshot tray-during-alarm-question
e2e_focus "$question"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$question" || e2e_fail "the stop question did not close"
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "Yes to the stop question left the alarm armed"
! e2e_unmapped "$box" || e2e_fail "the \"Alarm\" box closed with the stop question"

# The "Alarm" box closed, the program runs on idle: Esc ends it.
e2e_focus "$box"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the \"Alarm\" box did not close"
e2e_no_tray_icon || e2e_fail "the alarm was armed again after its box closed"
e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program with the alarm idle"
echo "e2e_tray_during_alarm: passed"
