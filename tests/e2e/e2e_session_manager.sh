#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock under a real X session manager, xsm, driven through its own window with the real
# pointer. The clock is started by xsm in a folder whose name has blanks and Cyrillic, with
# "Сохранять при выходе" checked and the alarm armed:
#  1. xsm's "Checkpoint" saves the session: the clock saves its look, and the session file
#     holds the folder as the clock's CurrentDirectory and a restart command by full path;
#  2. xsm's "Shutdown", "Immediately" ends the clock at once: no box, the look saved again
#     with what changed since, one line on standard error that the alarm will not ring;
#  3. xsm started again on the saved session brings the clock back in that folder.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
title=$TAVRIX_TITLE
command -v xsm >/dev/null || e2e_fail "xsm is missing (Debian package x11-session-utils)"

work=$(mktemp -d)
xsm_pid=
cleanup() {
  local status=$?
  [ -z "$xsm_pid" ] || kill "$xsm_pid" 2>/dev/null || true
  [ -z "${clock_pid:-}" ] || kill "$clock_pid" 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -n "${E2E_ARTIFACTS:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS/session_manager"
    cp -r "$work"/. "$E2E_ARTIFACTS/session_manager/" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# xsm keeps its sessions and authority files in HOME, and starts what ~/.xsmstartup lists.
export HOME="$work/home"
folder="$work/часы с пробелом"
mkdir -p "$HOME" "$folder"
printf '[Option]\r\nCBox_Save=1\r\n' >"$folder/Tavrix2_0.ini"
E2E_LOG="$work/clock.log"
# xsm runs each line through the shell; the folder is the clock's current directory.
# (The names hold no single quote.)
echo "cd '$folder' && exec '$program' 2>>'$E2E_LOG'" >"$HOME/.xsmstartup"

# The alarm is set for 23:59, which must lie ahead; in the last minute of a day, the next day.
past_last_minute() { [ "$(date +%H%M)" != 2359 ]; }
e2e_wait_for 70 past_last_minute || e2e_fail "the clock stayed at 23:59"

xsm_window() { xdotool search --onlyvisible --name '^xsm: ' 2>/dev/null | head -n 1 | grep .; }

# xsm draws with the X server's core fonts, so where its controls lie follows from the fonts
# installed. Each control the script uses is marked by a border width of its own, given to
# its widget by name through xsm's resources (Xt reads the file XENVIRONMENT names), and is
# found by that border in the window tree. The menu's entries are gadgets, not windows: with
# no margins the lower of its two one-line entries, "Immediately", is its lower half.
xsm_resources="$work/xsm-resources"
cat >"$xsm_resources" <<'EOF'
*checkPointButton.borderWidth: 7
*shutdownButton.borderWidth: 8
*saveName.borderWidth: 9
*saveOkButton.borderWidth: 10
*shutdownMenu.borderWidth: 11
*shutdownMenu.topMargin: 0
*shutdownMenu.bottomMargin: 0
EOF
# Prints the id of the window with border width $2 in the tree under window $1 ("root": the
# screen's top-level windows only, where menus open).
xsm_widget() {
  local ids id
  ids=$(if [ "$1" = root ]; then xwininfo -root -children; else xwininfo -tree -id "$1"; fi 2>/dev/null \
    | awk '$1 ~ /^0x/ { print $1 }') || return 1
  for id in $ids; do
    if [ "$(xwininfo -id "$id" 2>/dev/null | awk '/Border width:/ { print $3 }')" = "$2" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# Moves the pointer to the middle of window $1, at $2 quarters of its height, and does $3 ($4).
at_widget() {
  local size
  size=$(e2e_size "$1")
  xdotool mousemove --window "$1" $((${size%x*} / 2)) $((${size#*x} * $2 / 4)) "$3" "$4"
}

xsm_moved() { [ "$(e2e_place "$xsm_wid" | cut -d, -f1)" -lt 200 ]; }

start_xsm() {
  XENVIRONMENT=$xsm_resources xsm "$@" >"$work/xsm.log" 2>&1 &
  xsm_pid=$!
  xsm_wid=$(e2e_wait_for 20 xsm_window && xsm_window) || e2e_fail "xsm did not show its window"
  # The clock stays on top in the middle of the screen, over where xsm puts its window.
  xdotool windowmove "$xsm_wid" 20 60
  e2e_wait_for 10 xsm_moved || e2e_fail "xsm's window did not move aside"
  wid=$(e2e_window "$title") || e2e_fail "xsm did not start the clock"
  clock_pid=$(xdotool getwindowpid "$wid") || e2e_fail "no process of the clock's window"
  [ "$(readlink "/proc/$clock_pid/exe")" = "$program" ] || e2e_fail "the window is not the clock's"
}

# Types over the message; the window gives the focus back to the message box, where it was.
retype_message() {
  e2e_focus "$wid"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$1"
}
saved_message() { tr -d '\r' <"$folder/Tavrix2_0.ini" | grep -a -x -F "Message=$1" >/dev/null; }

start_xsm
e2e_type_alarm_message "first checkpoint" arm

# 1. Checkpoint under the name "clock", through xsm's dialog.
checkpoint=$(xsm_widget "$xsm_wid" 7) || e2e_fail "xsm shows no Checkpoint button"
at_widget "$checkpoint" 2 click 1
dialog=$(e2e_window Checkpoint) || e2e_fail "xsm's Checkpoint dialog did not come"
name_field=$(xsm_widget "$dialog" 9) || e2e_fail "the Checkpoint dialog has no name field"
ok_button=$(xsm_widget "$dialog" 10) || e2e_fail "the Checkpoint dialog has no OK button"
at_widget "$name_field" 2 click 1
xdotool type --delay 20 clock
at_widget "$ok_button" 2 click 1
e2e_wait_for 20 e2e_unmapped "$dialog" || e2e_fail "the Checkpoint dialog stayed open"
# xsm writes the session named "clock" to ~/.XSM-clock, each property's values indented.
saved="$HOME/.XSM-clock"
session_written() { grep -a -x 'RestartCommand' "$saved" >/dev/null 2>&1; }
e2e_wait_for 20 session_written || e2e_fail "xsm wrote no session file"
e2e_wait_for 10 saved_message "first checkpoint" || e2e_fail "the checkpoint did not save the look"
# A property's values follow its name and type, one a line, behind a tab.
property() { awk -v name="$1" '$0 == name { getline; on = 1; next } on && /^\t/ { print substr($0, 2); next } { on = 0 }' "$saved"; }
[ "$(property CurrentDirectory)" = "$folder" ] \
  || e2e_fail "the clock's CurrentDirectory is \"$(property CurrentDirectory)\", not its folder"
[ "$(property RestartCommand | head -n 1)" = "$program" ] \
  || e2e_fail "the restart command starts with \"$(property RestartCommand | head -n 1)\", not the program's full path"
e2e_running "$clock_pid" || e2e_fail "a checkpoint ended the clock"
! e2e_find_window "$title" "$wid" >/dev/null || e2e_fail "a box came at the checkpoint"

# 2. Shutdown, Immediately, with the alarm armed and the message changed since the checkpoint.
retype_message "logged out"
shutdown=$(xsm_widget "$xsm_wid" 8) || e2e_fail "xsm shows no Shutdown button"
at_widget "$shutdown" 2 mousedown 1
menu_window() { xsm_widget root 11; }
menu=$(e2e_wait_for 10 menu_window && menu_window) || { xdotool mouseup 1; e2e_fail "xsm's Shutdown menu did not open"; }
# "Immediately", the menu's lower entry.
at_widget "$menu" 3 mouseup 1
e2e_wait_exit "$clock_pid" 10 || e2e_fail "the clock did not end at the logout (a box holding it up?)"
e2e_wait_for 10 saved_message "logged out" || e2e_fail "the look was not saved at the logout"
said=$(grep -a '^tavrix: ' "$E2E_LOG" || true)
[ "$said" = "tavrix: the session manager ended the session: the alarm set for 23:59 will not ring" ] \
  || e2e_fail "standard error said \"$said\" at the logout"
e2e_wait_exit "$xsm_pid" 20 || e2e_fail "xsm did not end after the shutdown"
xsm_pid=

# 3. The saved session brings the clock back in its folder.
: >"$HOME/.xsmstartup"
start_xsm -session clock
[ "$(readlink "/proc/$clock_pid/cwd")" = "$folder" ] \
  || e2e_fail "the restored clock runs in $(readlink "/proc/$clock_pid/cwd")"
kill -TERM "$clock_pid"
e2e_wait_exit "$clock_pid" 10 || e2e_fail "the restored clock did not end on SIGTERM"
echo "e2e_session_manager: passed"
