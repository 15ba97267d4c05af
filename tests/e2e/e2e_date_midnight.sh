#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The date follows the day on a real desktop. The clock runs under a fake wall clock
# (libfaketime, its time read from a file at every reading and standing still in between); left
# in date mode while that clock turns to the next day, it shows a new date area, and that area
# is the one a clock started afresh at the same moment shows, pixel for pixel.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
faketime_lib=$(find /usr/lib -path '*/faketime/libfaketime.so.1' 2>/dev/null | head -n1)
[ -n "$faketime_lib" ] || e2e_fail "libfaketime is missing (run ./test.sh to install)"

work=$(mktemp -d)
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
clock="$work/now"
echo "2026-12-14 23:59:58" >"$clock"

# Starts the program on the fake wall clock; Qt's timers keep the real monotonic clock.
start_faked() {
  APP_DIR=$(mktemp -d -p "$work")
  E2E_LOG="$APP_DIR/stderr.log"
  (cd "$APP_DIR" && exec env LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$clock" \
     FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  APP_PID=$!
}
# The date's frame and all it holds, from a fresh capture of the window: sets red, the count of
# its number's red pixels, and area, a digest of its pixels.
read_date_area() {
  local pixels
  pixels=$(import -window "$wid" -crop 313x81+8+104 +repage -depth 8 txt:-)
  red=$(awk -F'[(),]' 'NR > 1 && $3 > 200 && $4 < 60 && $5 < 60 { n++ } END { print n + 0 }' <<<"$pixels")
  area=$(md5sum <<<"$pixels" | cut -d' ' -f1)
}
# The date is drawn (its red number shows) and two captures in a row agree on it; sets area.
last=
date_drawn() {
  local previous=$last
  read_date_area
  last=$area
  [ "$red" -ge 100 ] && [ "$area" = "$previous" ]
}
# The same, and the area is no longer $1.
date_drawn_other_than() { date_drawn && [ "$area" != "$1" ]; }
# A clock in date mode with its date drawn.
date_mode() {
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
  e2e_focus "$wid"
  xdotool key --clearmodifiers ctrl+d
  e2e_wait_size "$wid" 376x193
  last=
}

start_faked
date_mode
e2e_wait_for 10 date_drawn || e2e_fail "the date is not drawn before midnight"
before=$area

# Midnight passes while the clock runs in date mode.
echo "2026-12-15 00:00:02" >"$clock"
e2e_wait_for 10 date_drawn_other_than "$before" || e2e_fail "the date did not change at midnight"
e2e_screenshot date-midnight-after
after=$area
kill "$APP_PID"
e2e_wait_exit "$APP_PID" 10 || e2e_fail "the program did not end on SIGTERM"

# A clock started afresh at the same moment shows the same date area.
start_faked
date_mode
e2e_wait_for 10 date_drawn || e2e_fail "the date is not drawn at a fresh start"
[ "$area" = "$after" ] || { e2e_screenshot date-midnight-fresh; e2e_fail "the date after midnight is not the date of a fresh start"; }
echo "e2e_date_midnight: passed"
