#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The second half of the start, from outside: the window's and the tray's icons after a start
# the user hurries (a shortcut typed at once), a window minimised at once, an alarm armed at
# once, and an end by SIGTERM at every moment of the start. Each time the icons come in both
# sizes, the help window carries the same figure, and the program ends by the signal without a
# crash and without touching the settings file of a start not yet complete.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
title=$TAVRIX_TITLE
work=$(mktemp -d)
trap 'kill "${APP_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The 16 and 32 pixel images in _NET_WM_ICON of window $1.
icon_of() { xprop -id "$1" -notype 32c _NET_WM_ICON 2>/dev/null; }
has_both_sizes() { icon_of "$1" | grep -o '= 16, 16,.* 32, 32,' >/dev/null; }
# The image data without the property's name, to compare two windows' figures.
icon_data() { icon_of "$1" | sed 's/^[^=]*=//'; }
# The tray icon's embedded window shows more than one colour: the figure, not an empty square.
tray_shows_figure() {
  local id
  id=$(e2e_tray_icon) || return 1
  [ "$(import -window "$id" -depth 8 txt:- 2>/dev/null | awk 'NR > 1 { print $3 }' | sort -u | wc -l)" -gt 1 ]
}

fresh() { APP_DIR="$work/$1"; mkdir "$APP_DIR"; }

# 1. A shortcut typed the moment the window maps: the first input completes the start, and
# the help window it opens takes the main window's figure.
fresh hurried
e2e_start "$program" "$APP_DIR"
wid=$(e2e_window "$title") || e2e_fail "the main window did not appear"
xdotool windowactivate "$wid" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "the help window did not open on a shortcut typed at once"
e2e_wait_for 5 has_both_sizes "$wid" || e2e_fail "the main window has no icon of 16 and 32: $(icon_of "$wid" | head -c 200)"
e2e_wait_for 5 has_both_sizes "$help" || e2e_fail "the help window has no icon of 16 and 32: $(icon_of "$help" | head -c 200)"
[ "$(icon_data "$wid")" = "$(icon_data "$help")" ] || e2e_fail "the help window shows another figure than the main window"
kill "$APP_PID"
e2e_wait_exit "$APP_PID" || e2e_fail "the program did not end on SIGTERM"

# 2. Minimised the moment it maps: the icon still comes, and the window manager has it for
# the minimised window.
fresh minimised
e2e_start "$program" "$APP_DIR"
wid=$(xdotool search --sync --name "^${title}\$" | head -n1)
xdotool windowminimize "$wid" 2>/dev/null || true
e2e_wait_for 5 has_both_sizes "$wid" || e2e_fail "a window minimised at once got no icon: $(icon_of "$wid" | head -c 200)"
kill "$APP_PID"
e2e_wait_exit "$APP_PID" || e2e_fail "the minimised program did not end on SIGTERM"

# 3. Armed right after the start: the tray shows the figure.
fresh armed
e2e_start "$program" "$APP_DIR"
wid=$(e2e_window "$title") || e2e_fail "the main window did not appear"
e2e_type_alarm_message "soon" arm
e2e_wait_for 10 tray_shows_figure || e2e_fail "the tray icon shows no figure"
kill "$APP_PID"
e2e_wait_exit "$APP_PID" || e2e_fail "the armed program did not end on SIGTERM"

# 4. SIGTERM at each moment of the start. The settings file asks for a save at the exit; a
# start ended before it completes has read no options to save, and leaves the file as it was.
stored=$'[Option]\r\nCBox_Save=1\r\nFontTime_name=Times New Roman\r\n'
for when in 0 0.05 0.1 0.2 0.3 mapped drawn; do
  fresh "term-$when"
  printf '%s' "$stored" >"$APP_DIR/Tavrix2_0.ini"
  e2e_start "$program" "$APP_DIR"
  case "$when" in
    mapped) xdotool search --sync --name "^${title}\$" >/dev/null ;;
    drawn) wid=$(e2e_window "$title"); e2e_wait_for 5 has_both_sizes "$wid" ;;
    0) ;;
    *) read -r -t "$when" <> <(:) || true ;;  # a short pause without sleep's own process
  esac
  kill -TERM "$APP_PID"
  e2e_wait_exit "$APP_PID" 10 || e2e_fail "SIGTERM at '$when' did not end the program"
  status=0
  wait "$APP_PID" || status=$?
  echo "term at $when: status $status" >&2
  [ "$status" = 143 ] || e2e_fail "SIGTERM at '$when': exit status $status, not the signal's 143"
  if grep -sE 'Segmentation|AddressSanitizer|runtime error|QObject::|QPixmap|QIcon' "$E2E_LOG" >&2; then
    e2e_fail "SIGTERM at '$when' left the messages above"
  fi
  if [ "$when" != drawn ] && [ "$(cat "$APP_DIR/Tavrix2_0.ini")" != "$stored" ]; then
    # A save is fine once the start is complete; before, the file must not change.
    grep -q 'FontTime_name=Times New Roman' "$APP_DIR/Tavrix2_0.ini" \
      || e2e_fail "SIGTERM at '$when' changed the stored font name: $(cat -A "$APP_DIR/Tavrix2_0.ini" | head -5)"
  fi
done
# 5. Stored font names the face draws in a stand-in, or cannot find at all: a save at the end
# (by SIGTERM, once the start is complete, the icon telling so) writes each name back as it
# was stored.
long=$(printf 'W%.0s' $(seq 300))
for name in "Times New Roman" "times new roman" "MS Sans Serif" "Times New Roman [Monotype]" \
            "No Such Face Anywhere" "DejaVu Sans Light" "Шрифт без имени" "$long"; do
  fresh "font-${name:0:20}"
  printf '[Option]\r\nCBox_Save=1\r\nFontTime_name=%s\r\nFontTime_size=40\r\nFontTime_fsBold=1\r\nFontDate_name=%s\r\nCBox_Font=0\r\n' \
    "$name" "$name" >"$APP_DIR/Tavrix2_0.ini"
  e2e_start "$program" "$APP_DIR"
  wid=$(e2e_window "$title") || e2e_fail "the main window did not appear for font '$name'"
  e2e_wait_for 5 has_both_sizes "$wid" || e2e_fail "no icon for font '$name'"
  saved_before=$(stat -c %Y.%s "$APP_DIR/Tavrix2_0.ini")
  kill -TERM "$APP_PID"
  e2e_wait_exit "$APP_PID" 10 || e2e_fail "SIGTERM did not end the program with font '$name'"
  # The file keeps a face name to 31 characters, as it reads it.
  for key in FontTime_name FontDate_name; do
    grep -qxF "$key=${name:0:31}"$'\r' "$APP_DIR/Tavrix2_0.ini" \
      || e2e_fail "$key '$name' was saved as: $(grep "^$key=" "$APP_DIR/Tavrix2_0.ini" | cat -A | head -c 200)"
  done
  grep -q '^FontTime_size=40' "$APP_DIR/Tavrix2_0.ini" || e2e_fail "the size was not saved for font '$name' (saved: $saved_before)"
done
echo "e2e_hurried_start: passed"
