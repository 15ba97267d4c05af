#!/usr/bin/env bash
# The alarm on a real desktop: Enter in the hour box right after start-up arms it for the
# current minute with the message action; the "Alarm" box must come within two seconds and,
# once closed, leave the alarm disarmed (its tray icon gone) and the program running.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

# A failure leaves a screenshot and what the program wrote.
fail() {
  e2e_screenshot alarm-failure
  [ -n "${APP_DIR:-}" ] && grep -v '^ALSA lib' "$APP_DIR/stderr.log" | tail -n 20 >&2
  e2e_fail "$@"
}

# Prints the id of the program's icon inside the tray host, if it is there.
tray_icon() {
  local host
  for host in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -id "$host" -tree 2>/dev/null | awk '/"tavrix": \("tavrix" "tavrix"\)/ { print $1; exit }'
  done | head -n1
}

# Prints the id of the visible window titled "Alarm", waiting up to $1 tenths of a second.
alarm_box() {
  local id
  for _ in $(seq "$1"); do
    for id in $(xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null); do
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}

e2e_start "$program"
wid=$(e2e_window "Tavrix  ver 2.0") || fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
[ -z "$(tray_icon)" ] || fail "the tray icon shows while the alarm is idle"

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is still in the hour box, which holds the current hour and minute.
armed_at=$(date +%s%N)
xdotool key --clearmodifiers Return

box=$(alarm_box 20) || { fail "no \"Alarm\" box within two seconds of arming"; }
waited_ms=$(( ($(date +%s%N) - armed_at) / 1000000 ))
echo "e2e_alarm: the \"Alarm\" box came ${waited_ms} ms after the arming"
[ -n "$(tray_icon)" ] || fail "no tray icon while the alarm is going off"
e2e_screenshot alarm-box

xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
  [ -z "$(tray_icon)" ] && ! alarm_box 1 >/dev/null && break
  sleep 0.1
done
alarm_box 1 >/dev/null && fail "the \"Alarm\" box did not close"
[ -z "$(tray_icon)" ] || fail "the alarm is still armed after its box was closed"
# It stays disarmed: no second box comes.
sleep 1.5
alarm_box 1 >/dev/null && fail "the alarm went off a second time"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended with its window shown"
e2e_screenshot alarm-disarmed

# Idle now, so Esc ends the program.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || fail "Esc did not end the program with the alarm idle"
echo "e2e_alarm: passed"
