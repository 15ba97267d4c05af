#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon on a panel of the StatusNotifierItem kind (Plasma, GNOME with AppIndicator,
# waybar): with a watcher on the session bus the armed alarm registers an item, whose hint
# tells the alarm time. Each activation over the bus is answered at once, before the stop
# question opens: SecondaryActivate (the middle button) asks nothing, ContextMenu and Activate
# ask; No keeps the item, Yes disarms the alarm and the item goes from the bus.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/session_bus.sh"
program=$1

# The program runs at about ten in the morning, so an alarm at noon stays ahead.
utc_hour=$(date -u +%H)
offset=$(( (10 - 10#$utc_hour + 24) % 24 ))
[ "$offset" -gt 12 ] && offset=$(( offset - 24 ))
export TZ="TVX$(( -offset ))"

# Answers the open stop question with key $1 (n: No, Return: the default button, Yes).
answer() {
  local box
  box=$(e2e_window Alarm) || e2e_fail "the activation brought no question"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$1"
  e2e_wait_for 5 e2e_unmapped "$box" || e2e_fail "the question box did not close"
}

# Calls method $1 of the item as a panel does, with a deadline far beyond an answer given at
# once; fails when no answer comes. Prints how long the answer took, in milliseconds.
activate() {
  local start end
  start=$(date +%s%N)
  dbus-send --session --print-reply --reply-timeout=10000 --dest="$item" /StatusNotifierItem \
    "org.kde.StatusNotifierItem.$1" int32:10 int32:10 >/dev/null \
    || e2e_fail "$1 got no answer: the call waits for the question"
  end=$(date +%s%N)
  echo "$1 answered in $(( (end - start) / 1000000 )) ms"
}

trap session_bus_stop EXIT
watcher_log=$(mktemp)
session_python "$here/status_notifier_watcher.py" "$watcher_log" &
SESSION_DAEMONS+=($!)
watching() { grep -q '^watching$' "$watcher_log"; }
e2e_wait_for 10 watching || e2e_fail "the watcher stand-in did not start"

e2e_start "$program"
trap 'kill $APP_PID 2>/dev/null || true; session_bus_stop' EXIT
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box: noon sharp, armed by Enter.
xdotool key --clearmodifiers ctrl+a 1 2 Tab 0 0 Return

registered() { grep -qv '^watching$' "$watcher_log"; }
e2e_wait_for 10 registered || e2e_fail "arming registered no item with the watcher"
item=$(grep -v '^watching$' "$watcher_log" | head -n1)
[ -n "$item" ] || e2e_fail "arming registered no item with the watcher"
session_bus_has "$item" || e2e_fail "the registered item $item is not on the bus"
echo "item: $item"

tooltip=$(dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:ToolTip)
grep -qF '"Звонок в  12:00"' <<<"$tooltip" || e2e_fail "the item's hint is not 'Звонок в  12:00': $tooltip"

# The middle button asks nothing; the right button's ContextMenu asks, and No keeps the item.
activate SecondaryActivate
activate ContextMenu
answer n
session_bus_has "$item" || e2e_fail "No took the item away"

activate Activate
e2e_screenshot status-notifier-question
answer Return
item_gone() { ! session_bus_has "$item"; }
e2e_wait_for 5 item_gone || e2e_fail "Yes left the item on the bus"
# Had the middle button asked too, a second question would still be open.
xdotool search --onlyvisible --name '^Alarm$' >/dev/null 2>&1 && e2e_fail "a question is still open"
xwininfo -id "$wid" | grep -q IsViewable || e2e_fail "Yes hid the main window"
kill -0 "$APP_PID" 2>/dev/null || e2e_fail "Yes ended the program with its window shown"
echo "e2e_status_notifier: passed"
