#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real keys and clicks on a real desktop: digits typed right after start-up replace the alarm
# hour (an hour that has passed waits for tomorrow); a right click on "Запуск" lowers it until its popup menu closes; a double click on
# "Запуск" arms the alarm once (its tray icon stays); with "Поверх других окон" checked,
# activating the help window puts it back on top after the window manager's own "always on
# top" was switched off for it. (Switched off for the clock itself, it is the user's choice,
# which the box follows: e2e_window_managers.sh.)
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1

tray_shown() { e2e_tray_icon >/dev/null; }

alarm_box() { xdotool search --onlyvisible --name '^Alarm$' 2>/dev/null | head -n1; }
alarm_shown() { [ -n "$(alarm_box)" ]; }
alarm_gone() { [ -z "$(alarm_box)" ]; }

# A fingerprint of the digits as drawn now; it changes with each second the clock shows.
shown_time() {
  import -window "$wid" png:- | convert png:- -crop 310x80+8+8 +repage rgb:- | md5sum
}
# True once the clock shows a second other than the one fingerprinted as $1.
next_second_shown() { [ "$(shown_time)" != "$1" ]; }

# Where the controls of the options area lie in the main window's client area (the alarm
# page in front): the hour and minute boxes and the panel "Запуск" with its top edge.
hour_box=(410 45)
minute_box=(482 45)
alarm_panel=(474 171)
panel_top_edge=(440 163)

# The colour of one pixel of the main window, as "r,g,b".
pixel() {
  import -window "$wid" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null \
    | sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
edge_is() { [ "$(pixel "${panel_top_edge[@]}")" = "$1" ]; }
edge_is_not() { [ "$(pixel "${panel_top_edge[@]}")" != "$1" ]; }

both_above() { e2e_is_above "$wid" && e2e_is_above "$help"; }
help_not_above() { e2e_is_above "$wid" && e2e_not_above "$help"; }

# The program and this script run at a local time around noon, so the previous and the next
# hour lie on the same day; minute 59 is waited out, since the typed minute is 59.
utc_hour=$((10#$(date -u +%H)))
offset=$((12 - utc_hour))
if [ "$offset" -ge 0 ]; then export TZ="LTZ-$offset"; else export TZ="LTZ+$((-offset))"; fi
e2e_wait_for 70 bash -c '[ "$(date +%M)" != 59 ]' || e2e_fail "the minute 59 did not end"

e2e_start "$program"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true

# Typing right after start-up: the hour box has the focus with its text selected. The typed
# hour is the previous one, the minute 59: that time has passed today, so Enter arms the alarm
# for tomorrow and nothing rings; had the typing done nothing, the current minute shown at
# start-up would ring at once.
hour=$(date +%H)
previous=$(printf '%02d' $((10#$hour - 1)))
xdotool type --delay 50 "$previous"
xdotool key --clearmodifiers Tab
xdotool type --delay 50 59
xdotool key --clearmodifiers Return
e2e_wait_for 5 tray_shown || e2e_fail "Enter after the typed time did not arm the alarm"
# The alarm is checked once a second: by the time the clock has shown two more seconds, a
# check has run since the arming.
for _ in 1 2; do
  seen=$(shown_time)
  e2e_wait_for 5 next_second_shown "$seen" || e2e_fail "the clock stopped after the arming"
done
alarm_gone || e2e_fail "the typed hour $previous did not replace the current hour $hour: the alarm rang at once"
echo "e2e_clicks: the typed hour $previous replaced the hour $hour shown at start-up"
# Enter again disarms.
xdotool key --clearmodifiers Return
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "the alarm is still armed after the second Enter"

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193

# A right click on "Запуск": lowered while its popup menu is open, raised once it is closed.
raised=$(pixel "${panel_top_edge[@]}")
[ -n "$raised" ] || e2e_fail "the window's pixels cannot be read"
xdotool mousemove --window "$wid" "${alarm_panel[@]}" click 3
e2e_wait_for 5 edge_is_not "$raised" || e2e_fail "a right press did not lower \"Запуск\""
xdotool key Escape
e2e_wait_for 5 edge_is "$raised" || e2e_fail "\"Запуск\" stayed lowered after its popup menu closed"
e2e_no_tray_icon || e2e_fail "the right click armed the alarm"
echo "e2e_clicks: \"Запуск\" is raised again when the popup menu closes"

# An alarm time ahead: the next hour, or 23:59 in the last hour of the day.
if [ "$((10#$(date +%H)))" -lt 23 ]; then
  later_hour=$(printf '%02d' $((10#$(date +%H) + 1))); later_minute=00
else
  later_hour=23; later_minute=59
fi
e2e_click "$wid" "${hour_box[@]}"
xdotool type --delay 50 "$later_hour"
e2e_click "$wid" "${minute_box[@]}"
xdotool type --delay 50 "$later_minute"

# A double click on "Запуск" arms the alarm once: its tray icon comes and stays.
xdotool mousemove --window "$wid" "${alarm_panel[@]}" click --repeat 2 --delay 80 1
e2e_wait_for 10 tray_shown || e2e_fail "a double click on \"Запуск\" did not arm the alarm"
# Keys come after the clicks: once time mode is shown, both clicks have been handled.
xdotool key --clearmodifiers ctrl+t
e2e_wait_size "$wid" 376x95
tray_shown || e2e_fail "the second press of the double click disarmed the alarm"
echo "e2e_clicks: a double click on \"Запуск\" left the alarm armed"

# Disarmed again with a single click, so that Esc ends the program later.
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
e2e_click "$wid" "${alarm_panel[@]}"
e2e_wait_for 5 e2e_no_tray_icon || e2e_fail "a single click on \"Отключить\" did not disarm the alarm"

# Top-most order: the window manager's own "always on top" switched off for the help window
# comes back at its next activation, while the clock stays on top.
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "the help window did not appear"
e2e_wait_for 5 both_above || e2e_fail "the windows are not on top with the help window open"
wmctrl -i -r "$help" -b remove,above
e2e_wait_for 5 help_not_above || e2e_fail "the window manager did not take the help window out of the top"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool windowactivate --sync "$help" >/dev/null 2>&1 || true
e2e_wait_for 5 both_above || e2e_fail "activating the help window did not put it back on top"
echo "e2e_clicks: activating the help window put it back on top"

xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_clicks: passed"
