#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The alarm's file action with a path relative to the program's folder, on a real desktop:
# the desktop's opener (a stand-in first in PATH that records what it is given) must get the
# whole file as an absolute file address when the alarm goes off; an opener that reports a
# failure brings an error box that names the file.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
work=$(mktemp -d)

opened() { [ -s "$work/opened" ]; }
# A second window with the program's title: the error box.
error_box() { e2e_find_window "$TAVRIX_TITLE" "$wid" >/dev/null; }
no_error_box() { ! error_box; }

# The opener: records its arguments, then ends with the code in $work/exit-code.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened.part"
mv "$work/opened.part" "$work/opened"
exit \$(cat "$work/exit-code")
OPENER
chmod +x "$work/bin/xdg-open"
echo 0 >"$work/exit-code"
export PATH="$work/bin:$PATH"

# The file, and a settings file that names it relatively, in the program's folder.
mkdir -p "$work/run"
echo "to do" >"$work/run/notes.txt"
printf '[Option]\r\nOpenFile=notes.txt\r\n' >"$work/run/Tavrix2_0.ini"
folder=$(cd "$work/run" && pwd -P)
expected="file://$folder/notes.txt"

# Starts the program and arms the file action only, for the current minute: it goes off at
# once. From the hour box, which has the focus at start: past the minute to the message
# switch, off; past the message box, now disabled, to the file switch, on; Enter there arms.
start_and_arm() {
  # The minute filled in at the start must still run at the arming.
  e2e_start_early_in_minute "$program" "$work/run"
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+o
  e2e_wait_size "$wid" 580x193
  xdotool key --clearmodifiers Tab Tab space Tab space Return
}

end_program() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape
  e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program with the alarm idle"
}

start_and_arm
e2e_wait_for 5 opened || e2e_fail "the opener was not started within five seconds of arming"
got=$(cat "$work/opened")
[ "$got" = "$expected" ] || e2e_fail "the opener got \"$got\", expected \"$expected\""
echo "e2e_alarm_file: the opener got $got"
end_program

# Now the opener reports that it could not open the file.
rm -f "$work/opened"
echo 4 >"$work/exit-code"
start_and_arm
e2e_wait_for 5 opened || e2e_fail "the opener was not started the second time"
e2e_wait_for 5 error_box || e2e_fail "no error box after the opener's failure"
box=$(e2e_find_window "$TAVRIX_TITLE" "$wid")
e2e_screenshot alarm-file-error
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
e2e_wait_for 5 no_error_box || e2e_fail "the error box did not close"
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "the program ended with its window shown"
end_program
rm -rf "$work"
echo "e2e_alarm_file: passed"
