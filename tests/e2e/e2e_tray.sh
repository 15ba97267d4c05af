#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray indicator on a real desktop: armed for a later time, the icon sits in the tray
# host; a real click on it asks "Отключить Звонок?", No leaves the alarm armed and Yes
# disarms it. Armed again and the main window closed, the program runs on hidden with its
# icon, and Yes to the icon's question ends it.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

# The program runs at about ten in the morning, so an alarm at noon stays ahead.
utc_hour=$(date -u +%H)
offset=$(( (10 - 10#$utc_hour + 24) % 24 ))
[ "$offset" -gt 12 ] && offset=$(( offset - 24 ))
export TZ="TVX$(( -offset ))"

# A real left click in the middle of the tray icon.
click_icon() {
  local icon
  icon=$(e2e_tray_icon) || e2e_fail "no tray icon to click"
  xdotool mousemove --window "$((icon))" 11 11 click 1
}

# Answers the open question box with key $1 (n: No, Return: the default button, Yes).
answer() {
  local box
  box=$(e2e_window Alarm) || e2e_fail "the click on the icon brought no question"
  e2e_focus "$box"
  xdotool key --clearmodifiers "$1"
  e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the question box did not close"
}

# Arms the alarm for the hour and minute in the boxes: Enter in the hour box.
arm() {
  e2e_focus "$wid"
  xdotool key --clearmodifiers Return
  e2e_wait_for 5 e2e_tray_icon >/dev/null || e2e_fail "arming showed no tray icon"
}

e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box: noon sharp.
xdotool key --clearmodifiers ctrl+a 1 2 Tab 0 0
arm
e2e_screenshot tray-armed

click_icon
e2e_screenshot tray-question
answer n
# The program handles the next click only after it has acted on No: the question coming again
# shows the icon still answering, and the checks that follow see what No left.
click_icon
e2e_window Alarm >/dev/null || e2e_fail "No disarmed the alarm: a second click on the icon brought no question"
e2e_tray_icon >/dev/null || e2e_fail "No disarmed the alarm"
e2e_running "$APP_PID" || e2e_fail "No ended the program"
answer Return
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "Yes left the alarm armed"
! e2e_unmapped "$wid" || e2e_fail "Yes hid the main window"
e2e_running "$APP_PID" || e2e_fail "Yes ended the program with its window shown"
e2e_screenshot tray-disarmed

# Armed again, the window closed by the window manager: hidden running.
arm
e2e_focus "$wid"
xdotool key --clearmodifiers alt+F4
e2e_wait_for 5 e2e_unmapped "$wid" || e2e_fail "closing the window while armed did not hide it"
note=$(e2e_window "$TAVRIX_TITLE" "$wid") || e2e_fail "no note after the close"
e2e_screenshot tray-close-note
e2e_focus "$note"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$note" || e2e_fail "the note did not close"
# A program that ended after the note would not answer the next click on its icon: the
# question coming shows it still runs.
e2e_screenshot tray-hidden-running
click_icon
e2e_window Alarm >/dev/null || e2e_fail "the program ended although the alarm is armed: its icon brought no question"
e2e_running "$APP_PID" || e2e_fail "the program ended although the alarm is armed"
e2e_tray_icon >/dev/null || e2e_fail "no tray icon during hidden running"
answer Return
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Yes during hidden running did not end the program"
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "the tray icon outlived the program"
echo "e2e_tray: passed"
