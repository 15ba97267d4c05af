#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A look of its own on a real desktop: started with a settings file that asks for blue italic
# digits, navy volume, a silver shadow, a yellow background and green captions, the running
# program must draw them. Screenshots of time mode and options mode go to $E2E_ARTIFACTS.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

folder=$(mktemp -d)
cleanup() {
  kill "${APP_PID:-}" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

# Windows-1251 with CRLF line ends, as the settings are kept.
sed 's/$/\r/' <<'INI' | iconv -f UTF-8 -t CP1251 >"$folder/Tavrix2_0.ini"
[Option]
FontTime_name=DejaVu Serif
FontTime_size=44
FontTime_col=clBlue
FontTime_fsBold=0
FontTime_fsItalic=1
col_VT=clNavy
col_Shade=clSilver
col_Fon=clYellow
CBox_Fon=0
col_Label=clGreen
INI

e2e_start "$program" "$folder"
trap cleanup EXIT
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95

# Each look is waited for on fresh screenshots until the window has been drawn. Glyph edges
# are smoothed, so captions are matched by their hue.
yellow='r == 255 && g == 255 && b == 0'
green='g > r + 40 && g > b + 40'
shows() { e2e_wait_for 10 e2e_pixels_at_least "$wid" "$@"; }
shows 1x1+350+92 "$yellow" 1 || e2e_fail "the background is not yellow"
shows 310x80+8+8 'r == 0 && g == 0 && b == 255' 51 || e2e_fail "the time is not drawn in blue"
shows 310x80+8+8 'r == 0 && g == 0 && b == 128' 51 || e2e_fail "the volume is not drawn in navy"
shows 310x80+8+8 'r == 192 && g == 192 && b == 192' 51 || e2e_fail "the shadow is not drawn in silver"
shows 42x81+328+9 "$green" 11 || e2e_fail "the mode panels' captions are not green"
e2e_screenshot appearance-time-mode

e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The alarm page shows on the yellow page of the window with green captions.
shows 1x1+390+170 "$yellow" 1 || e2e_fail "the alarm page is not yellow"
shows 190x150+380+30 "$green" 11 || e2e_fail "the alarm page's captions are not green"
e2e_screenshot appearance-options-mode

xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_appearance: passed"
