#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock on a real desktop: centred, the three modes by real key presses, stay on top
# switched off and on by real clicks on its check box, and Esc ending the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95

# Centred by its outer size once the frame is known.
e2e_wait_for 5 e2e_centred "$wid" 2 \
  || e2e_fail "the window is not centred: client at $(e2e_place "$wid"), frame $(xprop -id "$wid" _NET_FRAME_EXTENTS), screen $(e2e_size root)"
e2e_is_above "$wid" || e2e_fail "the main window is not kept above others"
# The window manager and the task bars read the figure from the window: 16 and 32 pixels square.
e2e_icon_sizes() { xprop -id "$wid" -notype 32c _NET_WM_ICON | grep -o '= 16, 16,.* 32, 32,' >/dev/null; }
e2e_wait_for 5 e2e_icon_sizes || e2e_fail "the window shows no icon of 16 and 32 pixels: $(xprop -id "$wid" _NET_WM_ICON | head -c 200)"
e2e_screenshot clock-time-mode

e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+d
e2e_wait_size "$wid" 376x193
e2e_screenshot clock-date-mode
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
e2e_screenshot clock-options-mode

# The focus is in the hour box on the alarm page: Ctrl+Tab twice brings the page "Другие".
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab
# That page alone shows the captions' colour, navy by default, in a swatch at its right.
e2e_wait_for 10 e2e_pixels_at_least "$wid" 30x20+522+74 'r == 0 && g == 0 && b == 128' 200 \
  || e2e_fail "Ctrl+Tab twice did not bring the page \"Другие\""
e2e_screenshot clock-other-page
# "Поверх других окон" lies on that page; the check box is 145 pixels wide.
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "unchecking stay-on-top left the window above others"
[ "$(xdotool getwindowname "$wid")" = "$TAVRIX_TITLE" ] || e2e_fail "the native window was replaced"
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "checking stay-on-top did not bring the window above others"
[ "$(e2e_size "$wid")" = 580x193 ] || e2e_fail "the window changed its size"

xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_clock: passed"
