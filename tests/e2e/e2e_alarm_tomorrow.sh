#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An alarm for the next morning on a real desktop, under a clock of libfaketime that this
# script sets while the program runs: armed at 19:54 for 07:00, it must not ring that evening
# nor at 06:59 the next morning, and must ring once the clock reaches 07:00. The clock jumps
# from the evening to 06:59:30, and to 06:59:57 once nothing has rung at 06:59.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

faketime_lib=$(e2e_faketime_lib)

export TZ=UTC
clock_file=$(mktemp)
offset_ms=0
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# The program's clock: from now on it reads the local time $1 ("2026-12-14 19:54:00") and runs
# on from there. libfaketime reads the file at each reading of the clock.
set_clock() {
  offset_ms=$(( $(date -d "$1" +%s) * 1000 - $(now_ms) ))
  local sign=+ magnitude=$offset_ms
  [ "$magnitude" -lt 0 ] && { sign=-; magnitude=$(( -magnitude )); }
  printf '%s%d.%03d\n' "$sign" $(( magnitude / 1000 )) $(( magnitude % 1000 )) >"$clock_file.new"
  mv "$clock_file.new" "$clock_file"
}
# The time the program's clock reads now, as seconds since the epoch.
fake_now() { echo $(( ($(now_ms) + offset_ms) / 1000 )); }
fake_text() { date -d "@$(fake_now)" '+%F %T'; }

# A fingerprint of the digits as drawn now; it changes with each second the clock shows.
shown_time() {
  import -window "$wid" png:- | convert png:- -crop 310x80+8+8 +repage rgb:- | md5sum
}
next_second_shown() { [ "$(shown_time)" != "$1" ]; }
# The clock has shown two more seconds: the alarm, checked once a second, has been checked
# since.
two_more_seconds() {
  local seen _
  for _ in 1 2; do
    seen=$(shown_time)
    e2e_wait_for 5 next_second_shown "$seen" || e2e_fail "the clock stopped at $(fake_text)"
  done
}
rang() { e2e_find_window Alarm >/dev/null; }

set_clock "2026-12-14 19:54:00"
export LD_PRELOAD=$faketime_lib FAKETIME_TIMESTAMP_FILE=$clock_file FAKETIME_NO_CACHE=1
# Qt's timers run on the monotonic clock, which stays real.
export FAKETIME_DONT_FAKE_MONOTONIC=1 DONT_FAKE_MONOTONIC=1
e2e_start "$program"
unset LD_PRELOAD FAKETIME_TIMESTAMP_FILE
trap 'kill $APP_PID 2>/dev/null || true; rm -f "$clock_file"' EXIT
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box, which holds 19 and 54: 07:00, armed by Enter.
xdotool key --clearmodifiers ctrl+a 0 7 Tab 0 0 Return
e2e_wait_for 10 e2e_tray_icon >/dev/null || e2e_fail "the alarm did not arm"
two_more_seconds
! rang || e2e_fail "armed at 19:54 for 07:00, the alarm rang at $(fake_text)"
e2e_screenshot alarm-tomorrow-evening

set_clock "2026-12-15 06:59:30"
two_more_seconds
checked_at=$(fake_now)
! rang || e2e_fail "the alarm for 07:00 rang at $(fake_text)"
# The check above counts only if it was made before 07:00 by the program's clock.
[ "$checked_at" -lt "$(date -d '2026-12-15 07:00:00' +%s)" ] \
  || e2e_fail "too slow to look before 07:00: the clock read $(date -d "@$checked_at" +%T)"
e2e_tray_icon >/dev/null || e2e_fail "the alarm is no longer armed at $(fake_text)"

# Three seconds before 07:00, the box must come, and not before 07:00.
set_clock "2026-12-15 06:59:57"
e2e_wait_for 30 rang || e2e_fail "no \"Alarm\" box by $(fake_text)"
seen_at=$(fake_now)
[ "$seen_at" -ge "$(date -d '2026-12-15 07:00:00' +%s)" ] \
  || e2e_fail "the alarm rang before 07:00, at $(date -d "@$seen_at" +%T)"
echo "e2e_alarm_tomorrow: the \"Alarm\" box was seen at $(date -d "@$seen_at" +%T) by the program's clock"
e2e_screenshot alarm-tomorrow-morning

box=$(e2e_window Alarm) || e2e_fail "the \"Alarm\" box went away"
e2e_focus "$box"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the \"Alarm\" box did not close"
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "the alarm is still armed after its box was closed"
e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program with the alarm idle"
echo "e2e_alarm_tomorrow: passed"
