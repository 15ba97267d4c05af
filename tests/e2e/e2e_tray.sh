#!/usr/bin/env bash
# The tray indicator on a real desktop: armed for a later time, the icon sits in the tray
# host; a real click on it asks "Отключить Звонок?", No leaves the alarm armed and Yes
# disarms it. Armed again and the main window closed, the program runs on hidden with its
# icon, and Yes to the icon's question ends it.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

# A failure leaves a screenshot and what the program wrote.
fail() {
  e2e_screenshot tray-failure
  [ -n "${APP_DIR:-}" ] && grep -v '^ALSA lib' "$APP_DIR/stderr.log" | tail -n 20 >&2
  e2e_fail "$@"
}

# The program runs at about ten in the morning, so an alarm at noon stays ahead.
utc_hour=$(date -u +%H)
offset=$(( (10 - 10#$utc_hour + 24) % 24 ))
[ "$offset" -gt 12 ] && offset=$(( offset - 24 ))
export TZ="TVX$(( -offset ))"

# Prints the id of the program's icon inside the tray host, if it is there.
tray_icon() {
  local host
  for host in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -id "$host" -tree 2>/dev/null | awk '/"tavrix": \("tavrix" "tavrix"\)/ { print $1; exit }'
  done | head -n1
}

# Waits up to 5 s for the icon to be there ($1 = yes) or gone ($1 = no).
wait_icon() {
  for _ in $(seq 50); do
    if [ "$1" = yes ]; then [ -n "$(tray_icon)" ] && return 0; else [ -z "$(tray_icon)" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# Prints the id of a visible window titled exactly $1 other than $2, waiting up to 5 s.
other_window() {
  local id
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$id" != "${2:-}" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for window $1 to be unmapped or gone.
wait_unmapped() {
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

# A real left click in the middle of the tray icon.
click_icon() {
  local icon
  icon=$(tray_icon)
  [ -n "$icon" ] || fail "no tray icon to click"
  xdotool mousemove --window "$((icon))" 11 11 click 1
}

# Answers the open question box with key $1 (n: No, Return: the default button, Yes).
answer() {
  local box
  box=$(other_window Alarm) || { fail "the click on the icon brought no question"; }
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$1"
  wait_unmapped "$box" || fail "the question box did not close"
}

# Arms the alarm for the hour and minute in the boxes: Enter in the hour box.
arm() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  wait_icon yes || { fail "arming showed no tray icon"; }
}

e2e_start "$program"
wid=$(e2e_window "Tavrix  ver 2.0") || fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box: noon sharp.
xdotool key --clearmodifiers ctrl+a 1 2 Tab 0 0
arm
e2e_screenshot tray-armed

click_icon
e2e_screenshot tray-question
answer n
sleep 0.3
[ -n "$(tray_icon)" ] || fail "No disarmed the alarm"
kill -0 "$APP_PID" 2>/dev/null || fail "No ended the program"

click_icon
answer Return
wait_icon no || fail "Yes left the alarm armed"
xwininfo -id "$wid" | grep -q IsViewable || fail "Yes hid the main window"
kill -0 "$APP_PID" 2>/dev/null || fail "Yes ended the program with its window shown"
e2e_screenshot tray-disarmed

# Armed again, the window closed by the window manager: hidden running.
arm
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
wait_unmapped "$wid" || fail "closing the window while armed did not hide it"
note=$(other_window "Tavrix  ver 2.0" "$wid") || fail "no note after the close"
e2e_screenshot tray-close-note
xdotool windowactivate --sync "$note" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
wait_unmapped "$note" || fail "the note did not close"
sleep 1
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended although the alarm is armed"
[ -n "$(tray_icon)" ] || fail "no tray icon during hidden running"
e2e_screenshot tray-hidden-running

click_icon
answer Return
e2e_wait_exit "$APP_PID" 5 || fail "Yes during hidden running did not end the program"
wait_icon no || fail "the tray icon outlived the program"
echo "e2e_tray: passed"
