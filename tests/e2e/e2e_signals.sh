#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The session's end by a signal, on a real desktop: with "Сохранять при выходе" checked, the
# running program gets SIGTERM, SIGHUP or SIGINT while shown (idle or armed) or running hidden
# with the alarm armed. Each time it must end promptly, by that signal, with the look saved (a
# message typed just before shows in the settings file), without a box (a box would hold it up),
# and, when armed, with one line on standard error saying that the alarm will not ring.
# A SIGHUP ignored by whoever started it (nohup) stays ignored.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
title=$TAVRIX_TITLE
work=$(mktemp -d)
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The alarm is set for 23:59, which must lie ahead; in the last minute of a day, the next day.
past_last_minute() { [ "$(date +%H%M)" != 2359 ]; }
e2e_wait_for 70 past_last_minute || e2e_fail "the clock stayed at 23:59"

# Starts the program in a fresh folder whose settings file asks for the save at the exit;
# sets APP_PID, APP_DIR, E2E_LOG and wid. $1: "nohup" starts it with SIGHUP ignored, as nohup
# does; $2: the folder's name; $3: how many foreign keys the file holds besides (none if not
# given).
start_clock() {
  APP_DIR="$work/$2"
  E2E_LOG="$APP_DIR/stderr.log"
  mkdir "$APP_DIR"
  printf '[Option]\r\nCBox_Save=1\r\n' >"$APP_DIR/Tavrix2_0.ini"
  [ -z "${3:-}" ] || seq 1 "$3" | sed 's/.*/Foreign&=&\r/' >>"$APP_DIR/Tavrix2_0.ini"
  # A script's background command starts with SIGINT ignored, which the program keeps; env
  # gives it the default a program started from a terminal has.
  if [ "$1" = nohup ]; then
    (cd "$APP_DIR" && trap '' HUP && exec env --default-signal=INT "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  else
    (cd "$APP_DIR" && exec env --default-signal=INT "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  fi
  APP_PID=$!
  wid=$(e2e_window "$title") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
}


# Closes the shown window while armed: it hides, and the note is answered with OK.
hide_armed() {
  e2e_focus "$wid"
  xdotool key --clearmodifiers Escape
  e2e_wait_for 10 e2e_unmapped "$wid" || e2e_fail "the main window did not hide"
  local note
  note=$(e2e_window "$title") || e2e_fail "no note after hiding the armed clock"
  e2e_focus "$note"
  xdotool key --clearmodifiers Return
  e2e_wait_for 10 e2e_unmapped "$note" || e2e_fail "the note did not close"
  e2e_running "$APP_PID" || e2e_fail "hidden running ended before the signal"
}

# Sends signal $1 and checks the end: prompt, by the signal, saved, and the stderr line when
# the alarm was armed ($2).
check_end() {
  local signal=$1 armed=$2 message=$3 status=0 number
  number=$(kill -l "$signal")
  kill -s "$signal" "$APP_PID"
  e2e_wait_exit "$APP_PID" 10 || e2e_fail "SIG$signal did not end the program within 10 s"
  wait "$APP_PID" || status=$?
  [ "$status" -eq $((128 + number)) ] || e2e_fail "ended with status $status after SIG$signal, not by the signal"
  tr -d '\r' <"$APP_DIR/Tavrix2_0.ini" | grep -a -x -F "Message=$message" >/dev/null \
    || e2e_fail "the look was not saved at SIG$signal: $(tr -d '\r' <"$APP_DIR/Tavrix2_0.ini" | head -n 3)"
  local said
  said=$(grep -a '^tavrix: ' "$E2E_LOG" || true)
  if [ "$armed" = armed ]; then
    [ "$said" = "tavrix: SIG$signal ended the session: the alarm set for 23:59 will not ring" ] \
      || e2e_fail "standard error said \"$said\" at SIG$signal with the alarm armed"
  else
    [ -z "$said" ] || e2e_fail "standard error said \"$said\" at SIG$signal with the alarm idle"
  fi
  APP_PID=
}

run=0
while read -r signal state; do
  run=$((run + 1))
  start_clock plain "$run"
  message="ended by $signal $state"
  case "$state" in
    shown-idle) e2e_type_alarm_message "$message" idle ;;
    shown-armed) e2e_type_alarm_message "$message" arm ;;
    hidden-armed) e2e_type_alarm_message "$message" arm; hide_armed ;;
  esac
  check_end "$signal" "${state#*-}" "$message"
  echo "e2e_signals: SIG$signal, $state: ended, saved"
done <<'CASES'
TERM shown-idle
TERM hidden-armed
HUP shown-armed
HUP hidden-armed
INT shown-idle
INT shown-armed
CASES

# Started with SIGHUP ignored, as nohup starts it: the hangup changes nothing, and the SIGTERM
# sent after it is the one that ends the program.
start_clock nohup nohup
e2e_type_alarm_message "after a hangup" arm
kill -s HUP "$APP_PID"
check_end TERM armed "after a hangup"

# Esc saves and ends the program; a SIGTERM sent right after it comes while that save runs (a
# file of many foreign keys makes the save take a while) or, on a fast machine, before it.
# Either way the program ends by the signal, with the message saved.
start_clock plain esc-save 100000
e2e_type_alarm_message "saved at Esc" idle
xdotool key --clearmodifiers Escape
check_end TERM idle "saved at Esc"
echo "e2e_signals: SIGTERM during the save at Esc: ended by it, saved"

echo "e2e_signals: passed"
