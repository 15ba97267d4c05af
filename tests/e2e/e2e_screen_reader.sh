#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock as a screen reader reads it: with a session bus and the accessibility bus running
# and a screen reader announced, a client of the accessibility bus finds the shown time,
# presses "Дата" through its action and sees date mode; the window really changes size. The
# program then ends cleanly on Esc.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/session_bus.sh"
program=$1

e2e_start_for_screen_reader "$program"

session_python "$here/screen_reader_client.py" || e2e_fail "the screen reader's view is wrong"
e2e_wait_size "$wid" 376x193
e2e_screenshot screen-reader-date-mode

# Read to the end: the exit command ends the program cleanly while the bus still watches it.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 10 || e2e_fail "Esc did not end the program"
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"
echo "e2e_screen_reader: passed"
