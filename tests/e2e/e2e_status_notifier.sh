#!/usr/bin/env bash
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

fail() {
  e2e_screenshot status-notifier-failure
  [ -n "${APP_DIR:-}" ] && grep -v '^ALSA lib' "$APP_DIR/stderr.log" | tail -n 20 >&2
  e2e_fail "$@"
}

# The program runs at about ten in the morning, so an alarm at noon stays ahead.
utc_hour=$(date -u +%H)
offset=$(( (10 - 10#$utc_hour + 24) % 24 ))
[ "$offset" -gt 12 ] && offset=$(( offset - 24 ))
export TZ="TVX$(( -offset ))"

# Prints the id of a visible window titled exactly $1 other than $2, waiting up to 10 s.
other_window() {
  local id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$id" != "${2:-}" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for window $1 to be unmapped or gone.
wait_unmapped() {
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.1
  done
  return 1
}

# Answers the open stop question with key $1 (n: No, Return: the default button, Yes).
answer() {
  local box
  box=$(other_window Alarm) || fail "the activation brought no question"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$1"
  wait_unmapped "$box" || fail "the question box did not close"
}

# Calls method $1 of the item as a panel does, with a deadline far beyond an answer given at
# once; fails when no answer comes. Prints how long the answer took, in milliseconds.
activate() {
  local start end
  start=$(date +%s%N)
  dbus-send --session --print-reply --reply-timeout=10000 --dest="$item" /StatusNotifierItem \
    "org.kde.StatusNotifierItem.$1" int32:10 int32:10 >/dev/null \
    || fail "$1 got no answer: the call waits for the question"
  end=$(date +%s%N)
  echo "$1 answered in $(( (end - start) / 1000000 )) ms"
}

trap session_bus_stop EXIT
session_bus_start
watcher_log=$(mktemp)
session_python "$here/status_notifier_watcher.py" "$watcher_log" &
SESSION_DAEMONS+=($!)
for _ in $(seq 100); do
  grep -q '^watching$' "$watcher_log" && break
  sleep 0.1
done
grep -q '^watching$' "$watcher_log" || fail "the watcher stand-in did not start"

e2e_start "$program"
trap 'kill $APP_PID 2>/dev/null || true; session_bus_stop' EXIT
wid=$(e2e_window "Tavrix  ver 2.0") || fail "the main window did not appear"
e2e_wait_size "$wid" 376x95
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
# The focus is in the hour box: noon sharp, armed by Enter.
xdotool key --clearmodifiers ctrl+a 1 2 Tab 0 0 Return

item=
for _ in $(seq 100); do
  item=$(grep -v '^watching$' "$watcher_log" | head -n1 || true)
  [ -n "$item" ] && break
  sleep 0.1
done
[ -n "$item" ] || fail "arming registered no item with the watcher"
session_bus_has "$item" || fail "the registered item $item is not on the bus"
echo "item: $item"

tooltip=$(dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:ToolTip)
grep -qF '"Звонок в  12:00"' <<<"$tooltip" || fail "the item's hint is not 'Звонок в  12:00': $tooltip"

# The middle button asks nothing; the right button's ContextMenu asks, and No keeps the item.
activate SecondaryActivate
activate ContextMenu
answer n
session_bus_has "$item" || fail "No took the item away"

activate Activate
e2e_screenshot status-notifier-question
answer Return
for _ in $(seq 50); do
  session_bus_has "$item" || break
  sleep 0.1
done
session_bus_has "$item" && fail "Yes left the item on the bus"
# Had the middle button asked too, a second question would still be open.
xdotool search --onlyvisible --name '^Alarm$' >/dev/null 2>&1 && fail "a question is still open"
xwininfo -id "$wid" | grep -q IsViewable || fail "Yes hid the main window"
kill -0 "$APP_PID" 2>/dev/null || fail "Yes ended the program with its window shown"
echo "e2e_status_notifier: passed"
