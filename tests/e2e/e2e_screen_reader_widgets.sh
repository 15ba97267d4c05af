#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Qt's own widgets in the clock as a screen reader reads them, and the changes it hears: with
# a session bus and the accessibility bus running and a screen reader announced, a client of
# the accessibility bus hears the mode panels' pressed state and the alarm panel's caption
# change, finds the page tabs and the group boxes, and the file dialog's file-name box as an
# editable text (screen_reader_widgets.py). The program still answers afterwards.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/session_bus.sh"
program=$1

e2e_start_for_screen_reader "$program"

session_python "$here/screen_reader_widgets.py" || e2e_fail "the screen reader's view is wrong"
e2e_screenshot screen-reader-options-mode
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended"
echo "e2e_screen_reader_widgets: passed"
