#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server goes from under the running clock (killed by SIGTERM, or by SIGKILL as in a
# crash): the toolkit ends the program at once with exit(), so nothing that needs a window can
# run. With "Сохранять при выходе" checked, the message typed a moment before must be in the
# settings file all the same, and the program must end with a status that is not 0, as a
# program whose display went ends. Each case runs on an X server of its own, started here.
# $1: the program. Runs inside with_desktop.sh, whose desktop it leaves alone.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
title=$TAVRIX_TITLE
work=$(mktemp -d)
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Starts an X server of its own; sets X_PID and DISPLAY.
start_x_server() {
  local fifo="$work/display.$1" number=
  : >"$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.$1.log" 2>&1 &
  X_PID=$!
  display_known() { number=$(head -n1 "$fifo" 2>/dev/null || true); [ -n "$number" ]; }
  e2e_wait_for 30 display_known || e2e_fail "the private X server did not start"
  export DISPLAY=":$number"
}

# The X server ended: process $X_PID gone.
x_server_gone() { ! kill -0 "$X_PID" 2>/dev/null; }

for signal in TERM KILL; do
  start_x_server "$signal"
  APP_DIR="$work/$signal"
  E2E_LOG="$APP_DIR/stderr.log"
  mkdir "$APP_DIR"
  printf '[Option]\r\nCBox_Save=1\r\n' >"$APP_DIR/Tavrix2_0.ini"
  (cd "$APP_DIR" && exec "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  APP_PID=$!
  wid=$(e2e_window "$title") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
  # No window manager here: the focus is given to the window directly.
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  e2e_wait_for 10 e2e_has_focus "$wid" || e2e_fail "the main window did not get the focus"

  message="typed before the X server's SIG$signal"
  e2e_type_alarm_message "$message" idle
  # Back to time mode by its key: once the window has shrunk, the keys before it are taken.
  xdotool key --clearmodifiers ctrl+t
  e2e_wait_size "$wid" 376x95
  tr -d '\r' <"$APP_DIR/Tavrix2_0.ini" | grep -a -x -F "Message=$message" >/dev/null \
    && e2e_fail "the message was in the file before the X server went"

  kill -s "$signal" "$X_PID"
  e2e_wait_for 10 x_server_gone || e2e_fail "the X server did not end at SIG$signal"
  wait "$X_PID" 2>/dev/null || true
  e2e_wait_exit "$APP_PID" 20 || e2e_fail "the program ran on without its X server (SIG$signal)"
  status=0
  wait "$APP_PID" || status=$?
  APP_PID=
  [ "$status" -ne 0 ] || e2e_fail "the program ended with status 0 after its X server's SIG$signal"
  grep -a -q 'X11 connection broke' "$E2E_LOG" \
    || e2e_fail "the program did not end by the lost display (status $status)"
  tr -d '\r' <"$APP_DIR/Tavrix2_0.ini" | grep -a -x -F "Message=$message" >/dev/null \
    || e2e_fail "the message was not saved at the X server's SIG$signal: $(tr -d '\r' <"$APP_DIR/Tavrix2_0.ini" | head -n 3)"
  echo "e2e_display_lost: X server ended by SIG$signal: status $status, message saved"
done
echo "e2e_display_lost: passed"
