#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the alarm does with its file on a real desktop, with a stand-in for the desktop's
# opener first in PATH: a data file with the executable bit (as every file on a FAT stick) goes
# to the opener; a real program (an ELF binary, a script beginning with "#!") is started
# itself; an opener that fails at once brings "Unable to open"; one that is still running
# after a few seconds has opened the file, and its later failing exit (the viewer's, passed on)
# brings no box.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
work=$(mktemp -d)

opened() { [ -s "$work/opened" ]; }
error_box() { xdotool search --onlyvisible --name "^$TAVRIX_TITLE\$" 2>/dev/null | grep -qvx "$wid"; }
# The clock paints each new second (TAVRIX_PAINT_LOG): $2 more paintings since count $1 mean
# that the program's event loop has run on for at least $2 - 1 seconds.
paintings() { grep -cE '^[0-9]{13} ' "$E2E_LOG" || true; }
painted_since() { [ "$(paintings)" -ge $(($1 + $2)) ]; }
export TAVRIX_PAINT_LOG=1
# Shown by the ELF binary below, which prints its environment.
export E2E_OPENER_MARK=elf

# The opener records its arguments; while $work/hold exists it runs on (as xdg-open does while
# it waits for a viewer) until $work/release appears; then it ends with the code in
# $work/exit-code.
mkdir -p "$work/bin" "$work/run"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$@" >"$work/opened.part"
mv "$work/opened.part" "$work/opened"
if [ -e "$work/hold" ]; then
  while [ ! -e "$work/release" ]; do sleep 0.1; done
  touch "$work/ended"
fi
exit \$(cat "$work/exit-code")
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
folder=$(cd "$work/run" && pwd -P)

# Starts the program with the file action on $1 (in the program's folder) and arms it for the
# current minute, so that it goes off at once: from the hour box past the minute to the message
# switch, off; past the disabled message box to the file switch, on; Enter arms.
start_and_arm() {
  rm -f "$work/opened" "$work/release" "$work/ended"
  printf '[Option]\r\nOpenFile=%s\r\n' "$1" >"$work/run/Tavrix2_0.ini"
  # The minute filled in at the start must still run at the arming.
  e2e_start_early_in_minute "$program" "$work/run"
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
  e2e_focus "$wid"
  xdotool key --clearmodifiers ctrl+o
  e2e_wait_size "$wid" 580x193
  xdotool key --clearmodifiers Tab Tab space Tab space Return
}
end_program() {
  e2e_focus "$wid"
  xdotool key --clearmodifiers Escape
  e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program with the alarm idle"
}

# A data file with the executable bit goes to the opener as a file address.
echo "to do" >"$work/run/notes.txt"
chmod +x "$work/run/notes.txt"
echo 0 >"$work/exit-code"
start_and_arm notes.txt
e2e_wait_for 10 opened || e2e_fail "the data file with the executable bit did not reach the opener"
[ "$(cat "$work/opened")" = "file://$folder/notes.txt" ] || e2e_fail "the opener got \"$(cat "$work/opened")\""
end_program
! error_box 2>/dev/null || e2e_fail "an error box after opening the data file"

# A real ELF binary is started itself: a copy of env writes the environment to the program's
# output.
cp "$(command -v env)" "$work/run/show env"
start_and_arm "show env"
e2e_wait_for 10 grep -q '^E2E_OPENER_MARK=elf$' "$work/run/stdout.log" || e2e_fail "the ELF binary was not started"
! opened || e2e_fail "the ELF binary was handed to the opener"
end_program

# A script beginning with "#!" is started itself.
printf '#!/bin/sh\ntouch "%s/script ran"\n' "$work" >"$work/run/wake.sh"
chmod +x "$work/run/wake.sh"
start_and_arm wake.sh
e2e_wait_for 10 test -e "$work/script ran" || e2e_fail "the script was not started"
! opened || e2e_fail "the script was handed to the opener"
end_program

# An opener that fails at once ("no tool for the file") brings the error box.
echo 3 >"$work/exit-code"
start_and_arm notes.txt
e2e_wait_for 10 opened || e2e_fail "the opener was not started"
e2e_wait_for 10 error_box || e2e_fail "no error box after the opener failed at once"
box=$(xdotool search --onlyvisible --name "^$TAVRIX_TITLE\$" | grep -vx "$wid" | head -n1)
e2e_screenshot opener-failed-at-once
e2e_focus "$box"
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the error box did not close"
end_program

# An opener still running after a few seconds has opened the file: its failing exit later
# brings nothing.
touch "$work/hold"
echo 4 >"$work/exit-code"
start_and_arm notes.txt
e2e_wait_for 10 opened || e2e_fail "the opener was not started"
since=$(paintings)
e2e_wait_for 30 painted_since "$since" 5 || e2e_fail "the clock stopped painting"
touch "$work/release"
e2e_wait_for 10 test -e "$work/ended" || e2e_fail "the opener did not end"
since=$(paintings)
e2e_wait_for 30 painted_since "$since" 2 || e2e_fail "the clock stopped painting"
! error_box || e2e_fail "an error box for the viewer's exit, long after the file was opened"
end_program
rm -rf "$work"
echo "e2e_opener: passed"
