#!/usr/bin/env bash
# The clock on a real desktop: centred, the three modes by real key presses, stay on top
# switched off and on by real clicks on its check box, and Esc ending the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

e2e_start "$program"
wid=$(e2e_window "Tavrix  ver 2.0") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95

# Centred by its outer size once the frame is known.
centred() {
  local left right top bottom x y screen_w screen_h
  read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r x y < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  local dx=$(( x - left + (376 + left + right) / 2 - screen_w / 2 ))
  local dy=$(( y - top + (95 + top + bottom) / 2 - screen_h / 2 ))
  placement="client at $x,$y, frame $left,$right,$top,$bottom, screen ${screen_w}x$screen_h"
  [ "$dx" -ge -2 ] && [ "$dx" -le 2 ] && [ "$dy" -ge -2 ] && [ "$dy" -le 2 ]
}
for _ in $(seq 30); do centred && break; sleep 0.1; done
centred || e2e_fail "the window is not centred: $placement"
e2e_is_above "$wid" || e2e_fail "the main window is not kept above others"
e2e_screenshot clock-time-mode

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+d
e2e_wait_size "$wid" 376x193
e2e_screenshot clock-date-mode
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
e2e_screenshot clock-options-mode

# The focus is in the hour box on the alarm page: Ctrl+Tab twice brings the page "Другие".
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab
sleep 0.3
e2e_screenshot clock-other-page
# "Поверх других окон" lies on that page; the check box is 145 pixels wide.
e2e_click "$wid" 440 134
for _ in $(seq 30); do e2e_is_above "$wid" || break; sleep 0.1; done
e2e_is_above "$wid" && e2e_fail "unchecking stay-on-top left the window above others"
[ "$(xdotool getwindowname "$wid")" = "Tavrix  ver 2.0" ] || e2e_fail "the native window was replaced"
e2e_click "$wid" 440 134
for _ in $(seq 30); do e2e_is_above "$wid" && break; sleep 0.1; done
e2e_is_above "$wid" || e2e_fail "checking stay-on-top did not bring the window above others"
[ "$(e2e_size "$wid")" = 580x193 ] || e2e_fail "the window changed its size"

xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_clock: passed"
