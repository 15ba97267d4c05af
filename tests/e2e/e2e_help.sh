#!/usr/bin/env bash
# The help window on a real desktop: Ctrl+H opens it top-most, its links ask the desktop to
# open their addresses, Esc leaves it alone, and a close only hides it until the next Ctrl+H.
# Usage: e2e_help.sh <path of tavrix>   (run inside with_desktop.sh)
set -euo pipefail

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

fail() {
  echo "e2e_help: $*" >&2
  [ -f "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
  exit 1
}

# Runs a command every tenth of a second until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

visible_window() {
  xdotool search --all --onlyvisible --pid "$APP_PID" --name "$1" 2>/dev/null | head -n1
}
main_shown() { [ -n "$(visible_window '^Tavrix  ver 2.0$')" ]; }
help_shown() { [ -n "$(visible_window '^Помощь$')" ]; }
help_hidden() { ! help_shown; }
help_on_top() { xprop -id "$help" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
opened_lines() { [ -f "$work/opened" ] && [ "$(wc -l <"$work/opened")" -ge "$1" ]; }
# The client area's place on the screen, "x,y".
window_place() { xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x "," y}'; }
help_at() { [ "$(window_place "$help")" = "$1" ]; }
help_moved_from() { [ "$(window_place "$help")" != "$1" ]; }
# The framed window's centre lies on the screen's centre (to a pixel).
help_centred() {
  local place extents screen
  place=$(window_place "$help")
  extents=$(xprop -id "$help" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "," h}')
  [ -n "$extents" ] || return 1
  awk -v p="$place" -v e="$extents" -v s="$screen" 'BEGIN {
    split(p, a, ","); split(e, f, ","); split(s, r, ",")
    cx = a[1] - f[1] + (547 + f[1] + f[2]) / 2; cy = a[2] - f[3] + (423 + f[3] + f[4]) / 2
    dx = cx - r[1] / 2; dy = cy - r[2] / 2
    exit !(dx * dx <= 1 && dy * dy <= 1)
  }'
}
# A finished program stays a zombie until waited for, and kill -0 still reaches a zombie.
running() { local state; state=$(ps -o stat= -p "$APP_PID" 2>/dev/null || true); [ -n "$state" ] && [ "${state#Z}" = "$state" ]; }
ended() { ! running; }

# The addresses come from the credits table, lower-cased as the links send them.
credit() { sed -n "s/.*inline constexpr char $1\[\] = \"\(.*\)\";.*/\1/p" "$sources/src/help/credits.h"; }
site_address="http://$(credit HomeHost | tr 'A-Z' 'a-z')"
mail_address="mailto:$(credit Mail | tr 'A-Z' 'a-z')?subject=Tavrix%20%20ver%202.0"
[ "$site_address" != "http://" ] || fail "no home page in the credits table"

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
"$program" >"$work/app.log" 2>&1 &
APP_PID=$!

wait_for 20 main_shown || fail "the main window did not appear"
main=$(visible_window '^Tavrix  ver 2.0$')
help_hidden || fail "the help window is shown at start"

# Ctrl+H in the main window opens the help window, top-most.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers ctrl+h
wait_for 10 help_shown || fail "Ctrl+H did not open the help window"
help=$(visible_window '^Помощь$')
wait_for 10 help_on_top || fail "the help window is not above others: $(xprop -id "$help" _NET_WM_STATE)"
read -r width height < <(xwininfo -id "$help" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[ "$width" = 547 ] && [ "$height" = 423 ] || fail "help window is ${width}x${height}, not 547x423"
wait_for 5 help_centred || fail "the help window is not centred: at $(window_place "$help")"
import -window "$help" "$artifacts/help-window.png" || fail "no screenshot"
echo "e2e_help: screenshot in $artifacts/help-window.png"

# The home page link (224, 35, 168 x 22) and the mail link (86, 35, 112 x 22).
xdotool mousemove --window "$help" 308 46 click 1
wait_for 10 opened_lines 1 || fail "a click on the home page link opened nothing"
xdotool mousemove --window "$help" 142 46 click 1
wait_for 10 opened_lines 2 || fail "a click on the mail link opened nothing"
mapfile -t opened <"$work/opened"
[ "${opened[0]}" = "$site_address" ] || fail "home page link opened '${opened[0]}', not '$site_address'"
[ "${opened[1]}" = "$mail_address" ] || fail "mail link opened '${opened[1]}', not '$mail_address'"

# Esc and the main window's keys do nothing in the help window.
xdotool windowactivate --sync "$help"
xdotool key --clearmodifiers Escape ctrl+h ctrl+d
sleep 0.5
running || fail "Esc in the help window ended the program"
help_shown || fail "a key in the help window closed it"

# Its own close only hides it; the next Ctrl+H shows it where the user left it.
centre=$(window_place "$help")
xdotool windowmove "$help" 100 150
wait_for 5 help_moved_from "$centre" || fail "the help window could not be moved"
sleep 0.3
place=$(window_place "$help")
xdotool key --clearmodifiers alt+F4
wait_for 10 help_hidden || fail "Alt+F4 did not close the help window"
running || fail "closing the help window ended the program"
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers ctrl+h
wait_for 10 help_shown || fail "Ctrl+H did not open the help window again"
# The desktop's close gives the window a new native window; the window itself lives on.
help=$(visible_window '^Помощь$')
wait_for 5 help_at "$place" \
  || fail "the help window came back at $(window_place "$help"), not $place"

# Esc in the main window ends the program, the help window with it.
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers Escape
wait_for 10 ended || fail "Esc in the main window did not end the program"
echo "e2e_help: passed"
