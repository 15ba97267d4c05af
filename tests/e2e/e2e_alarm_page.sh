#!/usr/bin/env bash
# An armed alarm keeps the time the user typed when its page is shown again, on a real
# desktop: armed two minutes ahead, its page switched away and back with the keyboard, and
# options mode left and entered again from another page, the alarm must stay armed (its tray
# icon there) and must not go off.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

fail() {
  e2e_screenshot alarm-page-failure
  [ -n "${APP_DIR:-}" ] && grep -v '^ALSA lib' "$APP_DIR/stderr.log" | grep -v '^[0-9]* ' | tail -n 20 >&2 || true
  e2e_fail "$@"
}

# Prints the id of the program's icon inside the tray host, if it is there.
tray_icon() {
  local host
  for host in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -id "$host" -tree 2>/dev/null | awk '/"tavrix": \("tavrix" "tavrix"\)/ { print $1; exit }'
  done | head -n1
}
armed() { [ -n "$(tray_icon)" ]; }
alarm_box() { xdotool search --onlyvisible --name '^Alarm$' >/dev/null 2>&1; }

# The program logs each newly painted time: a few of them prove that seconds of the program's
# own clock went by, so that a wrongly set alarm would have gone off meanwhile.
painted() { grep -c '^[0-9]* ' "$APP_DIR/stderr.log" || true; }
wait_seconds_of_the_clock() {
  local until=$(( $(painted) + $1 ))
  for _ in $(seq 100); do
    [ "$(painted)" -ge "$until" ] && return 0
    alarm_box && return 0
    sleep 0.1
  done
  fail "the clock did not move on"
}

# Two minutes ahead; an alarm time past midnight would count as reached at once.
read -r hour minute < <(date -d '+2 minutes' '+%H %M')
if [ "$(date '+%H%M')" -ge 2357 ]; then
  echo "e2e_alarm_page: too close to midnight for a later alarm time today; not run"
  exit 0
fi

export TAVRIX_PAINT_LOG=1
e2e_start "$program"
wid=$(e2e_window "Tavrix  ver 2.0") || fail "the main window did not appear"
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
for _ in $(seq 50); do armed && break; sleep 0.1; done
armed || fail "the alarm was not armed"

# The page switched away and back.
xdotool key --clearmodifiers ctrl+Tab
xdotool key --clearmodifiers ctrl+shift+Tab
wait_seconds_of_the_clock 3
alarm_box && fail "the alarm went off after its page was shown again"
armed || fail "the alarm is no longer armed after its page was shown again"

# Options mode left on another page and entered again, which brings the alarm page to front.
xdotool key --clearmodifiers ctrl+Tab
xdotool key --clearmodifiers ctrl+t
e2e_wait_size "$wid" 376x95
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
wait_seconds_of_the_clock 3
alarm_box && fail "the alarm went off after options mode was entered again"
armed || fail "the alarm is no longer armed after options mode was entered again"
e2e_screenshot alarm-page-armed

# The program is still armed: the end of the script stops it.
echo "e2e_alarm_page: passed"
