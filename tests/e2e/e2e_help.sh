#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The help window on a real desktop: Ctrl+H opens it top-most, its links ask the desktop to
# open their addresses, Esc leaves it alone, and a close only hides it until the next Ctrl+H.
# Usage: e2e_help.sh <path of tavrix>   (run inside with_desktop.sh)
set -euo pipefail
source "$(dirname "$0")/lib.sh"

program=$(readlink -f "$1")
sources=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
artifacts=${E2E_ARTIFACTS:-$(mktemp -d)}
mkdir -p "$artifacts"

work=$(mktemp -d)
cleanup() {
  if [ -n "${APP_PID:-}" ] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

help_shown() { e2e_find_window "Помощь" >/dev/null; }
help_hidden() { ! help_shown; }
opened_lines() { [ -f "$work/opened" ] && [ "$(wc -l <"$work/opened")" -ge "$1" ]; }
help_at() { [ "$(e2e_place "$help")" = "$1" ]; }

# The addresses come from the credits table, lower-cased as the links send them.
credit() { sed -n "s/.*inline constexpr char $1\[\] = \"\(.*\)\";.*/\1/p" "$sources/src/help/credits.h"; }
site_address="http://$(credit HomeHost | tr 'A-Z' 'a-z')"
mail_address="mailto:$(credit Mail | tr 'A-Z' 'a-z')?subject=Tavrix%20%20ver%202.0"
[ "$site_address" != "http://" ] || e2e_fail "no home page in the credits table"

# A stand-in for the desktop's opener, first in PATH: it records each address it is given.
mkdir -p "$work/bin" "$work/run"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The settings file lives in the current folder: start in an empty one.
cd "$work/run"
E2E_LOG="$work/app.log"
"$program" >"$E2E_LOG" 2>&1 &
APP_PID=$!

main=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
help_hidden || e2e_fail "the help window is shown at start"

# Ctrl+H in the main window opens the help window, top-most.
e2e_focus "$main"
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window"
e2e_wait_for 10 e2e_is_above "$help" || e2e_fail "the help window is not above others: $(xprop -id "$help" _NET_WM_STATE)"
[ "$(e2e_size "$help")" = 547x423 ] || e2e_fail "help window is $(e2e_size "$help"), not 547x423"
e2e_wait_for 5 e2e_centred "$help" 1 || e2e_fail "the help window is not centred: at $(e2e_place "$help")"
import -window "$help" "$artifacts/help-window.png" || e2e_fail "no screenshot"
echo "e2e_help: screenshot in $artifacts/help-window.png"

# The home page link (224, 35, 168 x 22) and the mail link (86, 35, 112 x 22).
xdotool mousemove --window "$help" 308 46 click 1
e2e_wait_for 10 opened_lines 1 || e2e_fail "a click on the home page link opened nothing"
xdotool mousemove --window "$help" 142 46 click 1
e2e_wait_for 10 opened_lines 2 || e2e_fail "a click on the mail link opened nothing"

# Esc and the main window's keys do nothing in the help window. The program takes the keys
# before the click that follows them, so the link answering that click shows the program
# running on with the help window open after them.
e2e_focus "$help"
xdotool key --clearmodifiers Escape ctrl+h ctrl+d
# A help window already gone makes the click fail; the wait below then tells why.
xdotool mousemove --window "$help" 308 46 click 1 2>/dev/null || true
e2e_wait_for 10 opened_lines 3 || e2e_fail "the help window did not answer a click after Esc, Ctrl+H and Ctrl+D"
e2e_running "$APP_PID" || e2e_fail "Esc in the help window ended the program"
help_shown || e2e_fail "a key in the help window closed it"
mapfile -t opened <"$work/opened"
[ "${opened[0]}" = "$site_address" ] || e2e_fail "home page link opened '${opened[0]}', not '$site_address'"
[ "${opened[1]}" = "$mail_address" ] || e2e_fail "mail link opened '${opened[1]}', not '$mail_address'"
[ "${opened[2]}" = "$site_address" ] || e2e_fail "home page link opened '${opened[2]}' the second time, not '$site_address'"

# Its own close only hides it; the next Ctrl+H shows it where the user left it.
place=100,150
xdotool windowmove "$help" 100 150
e2e_wait_for 5 help_at "$place" || e2e_fail "the help window could not be moved: at $(e2e_place "$help")"
e2e_focus "$help"
xdotool key --clearmodifiers alt+F4
e2e_wait_for 10 help_hidden || e2e_fail "Alt+F4 did not close the help window"
e2e_running "$APP_PID" || e2e_fail "closing the help window ended the program"
e2e_focus "$main"
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window again"
# The desktop's close gives the window a new native window; the window itself lives on.
e2e_wait_for 5 help_at "$place" \
  || e2e_fail "the help window came back at $(e2e_place "$help"), not $place"

# Esc in the main window ends the program, the help window with it.
e2e_focus "$main"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 10 || e2e_fail "Esc in the main window did not end the program"
echo "e2e_help: passed"
