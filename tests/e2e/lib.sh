# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the end-to-end scripts: start the program, find and measure its windows, and
# wait on what can be seen of it (a window mapped, a property set, an icon embedded, a file
# written, a pixel's colour) rather than for fixed times: a busy machine makes any fixed time
# too short. Sourced by tests/e2e/e2e_*.sh, which run on the desktop of with_desktop.sh.

# The main window's title as the program sets it (two blanks), which also titles its message
# boxes. Exported for the screen reader's client.
export TAVRIX_TITLE="Tavrix  ver 2.0"

# Ends the test as failed: the reason, the program's last messages (E2E_LOG, without the sound
# library's noise and the times TAVRIX_PAINT_LOG writes) and a screenshot.
e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_LOG:-}" ] && [ -f "$E2E_LOG" ]; then
    grep -Ev '^ALSA lib|^[0-9]{13} ' "$E2E_LOG" | tail -n 30 | sed 's/^/  program: /' >&2 || true
  fi
  local name
  name=$(basename "$0" .sh)
  e2e_screenshot "${name#e2e_}-failure" 2>/dev/null || true
  exit 1
}

# Runs a command every tenth of a second until it succeeds or $1 seconds have passed.
e2e_wait_for() {
  local deadline=$(( $(date +%s%N) / 1000000 + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(( $(date +%s%N) / 1000000 ))" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Prints the path of libfaketime's library for programs with threads.
e2e_faketime_lib() {
  local lib
  lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n1 || true)
  [ -n "$lib" ] || e2e_fail "libfaketime is missing (scripts/install-packages.sh test installs it)"
  echo "$lib"
}

# Starts the program as e2e_start does, its clock (libfaketime) set back to five seconds into
# the current minute and running on from there. A script that arms the alarm for the minute
# the program filled in at its start so has most of that minute for its keys: a minute that
# passes before the arming waits for tomorrow. Qt's timers keep the real monotonic clock.
e2e_start_early_in_minute() {
  local lib
  lib=$(e2e_faketime_lib)
  LD_PRELOAD=$lib FAKETIME="@$(date '+%F %H:%M'):05" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    DONT_FAKE_MONOTONIC=1 e2e_start "$@"
}

# Starts the program in a fresh folder (or the folder given as $2); sets APP_PID, APP_DIR and
# E2E_LOG.
e2e_start() {
  local program
  program=$(readlink -f "$1")
  APP_DIR=${2:-$(mktemp -d)}
  E2E_LOG="$APP_DIR/stderr.log"
  (cd "$APP_DIR" && exec "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  APP_PID=$!
  trap 'kill $APP_PID 2>/dev/null || true' EXIT
}

# True while process $1 runs. A finished child stays a zombie until waited for, and kill -0
# still reaches a zombie, so its state is read.
e2e_running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
e2e_ended() { ! e2e_running "$1"; }

# Waits up to $2 seconds (default 5) for process $1 to end.
e2e_wait_exit() {
  e2e_wait_for "${2:-5}" e2e_ended "$1"
}

# Prints the id of a visible window titled exactly $1 other than $2, if there is one.
e2e_find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    if [ "$id" != "${2:-}" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Prints the id of a visible window titled exactly $1 other than $2, waiting up to 20 s.
e2e_window() {
  e2e_wait_for 20 e2e_find_window "$@"
}

# True once window $1 is unmapped or gone.
e2e_unmapped() {
  ! xwininfo -id "$1" 2>/dev/null | grep IsViewable >/dev/null
}

# Two RandR monitors of 1280 x 800 side by side on a 2560 x 800 screen, the primary one on
# the right.
e2e_two_monitors_primary_right() {
  xrandr --setmonitor LEFT 1280/338x800/211+0+0 none >/dev/null
  xrandr --setmonitor '*RIGHT' 1280/338x800/211+1280+0 none >/dev/null
}

# True while the window manager keeps a window minimised (ICCCM's iconic state). A compositing
# window manager may leave a minimised window mapped.
e2e_minimised() {
  xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}

# Prints "WIDTHxHEIGHT" of a window's client area, or of the screen for "root".
e2e_size() {
  if [ "$1" = root ]; then xwininfo -root; else xwininfo -id "$1"; fi \
    | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Prints "X,Y", the screen position of a window's client area.
e2e_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x "," y}'
}

# Waits up to 5 s until the window's client size is $2.
e2e_wait_size() {
  e2e_wait_for 5 e2e_size_is "$1" "$2" || e2e_fail "window $1 is $(e2e_size "$1"), expected $2"
}
e2e_size_is() { [ "$(e2e_size "$1")" = "$2" ]; }

# True when the centre of window $1 with its frame lies within $2 pixels of the screen's centre.
e2e_centred() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  awk -v p="$(e2e_place "$1")" -v z="$(e2e_size "$1")" -v e="$extents" -v s="$(e2e_size root)" \
      -v d="$2" 'BEGIN {
    split(p, a, ","); split(z, c, "x"); split(e, f, ","); split(s, r, "x")
    cx = a[1] - f[1] + (c[1] + f[1] + f[2]) / 2; cy = a[2] - f[3] + (c[2] + f[3] + f[4]) / 2
    dx = cx - r[1] / 2; dy = cy - r[2] / 2
    exit !(dx * dx <= d * d && dy * dy <= d * d)
  }'
}

# True while window $1 is kept above others.
e2e_is_above() {
  xprop -id "$1" _NET_WM_STATE | grep _NET_WM_STATE_ABOVE >/dev/null
}
e2e_not_above() { ! e2e_is_above "$1"; }

# True while window $1 holds the keyboard focus, so that keys sent now reach it.
e2e_has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Asks the window manager to activate window $1 and waits up to 10 s until it has the focus.
e2e_focus() {
  xdotool windowactivate "$1" >/dev/null 2>&1 || true
  e2e_wait_for 10 e2e_has_focus "$1" || e2e_fail "window $1 did not get the keyboard focus"
}

# Counts the pixels within a rectangle of window $1's client area, $2 being
# "WIDTHxHEIGHT+LEFT+TOP", whose red, green and blue (0 to 255) meet the awk condition $3,
# on a fresh screenshot of the screen as it shows.
e2e_count_pixels() {
  local x y w h left top
  IFS=, read -r x y <<<"$(e2e_place "$1")"
  IFS='x+' read -r w h left top <<<"$2"
  import -window root png:- | convert png:- -crop "${w}x${h}+$((x + left))+$((y + top))" +repage -depth 8 txt:- \
    | awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5; if ('"$3"') n++ } END { print n + 0 }'
}

# True when at least $4 pixels in rectangle $2 of window $1 meet the awk condition $3.
e2e_pixels_at_least() {
  [ "$(e2e_count_pixels "$1" "$2" "$3")" -ge "$4" ]
}

# Clicks at a point of a window's client area with the real pointer.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Runs the calling script ($2, with its arguments after) again on a private desktop of screen
# size $1 ("1280x800") unless the screen already has that size.
e2e_need_screen() {
  local size=$1 script=$2
  shift 2
  [ "$(e2e_size root)" = "$size" ] && return 0
  [ -z "${E2E_SCREEN_RERUN:-}" ] || e2e_fail "the screen is $(e2e_size root), not $size"
  exec env E2E_SCREEN_RERUN=1 TAVRIX_E2E_SCREEN="${size}x24" \
    bash "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/with_desktop.sh" bash "$script" "$@"
}

# Prints "LEFT TOP WIDTH HEIGHT" of window $1 with its frame.
e2e_frame_of() {
  local extents l r t b x y w h
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r l r t b <<<"$extents"
  IFS=, read -r x y <<<"$(e2e_place "$1")"
  IFS=x read -r w h <<<"$(e2e_size "$1")"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Types the alarm message $1 into the alarm page of window $wid, the alarm time set to 23:59;
# with $2 "arm", arms the alarm with Enter and waits for its tray icon.
e2e_type_alarm_message() {
  e2e_focus "$wid"
  xdotool key --clearmodifiers ctrl+o
  e2e_wait_size "$wid" 580x193
  # The focus is in the hour box; the tab order runs hour, minute, message switch, message.
  xdotool key --clearmodifiers ctrl+a type 23
  xdotool key --clearmodifiers Tab ctrl+a type 59
  xdotool key --clearmodifiers Tab Tab ctrl+a
  xdotool type --delay 20 "$1"
  if [ "${2:-}" = arm ]; then
    xdotool key --clearmodifiers Return
    e2e_wait_for 10 e2e_tray_icon >/dev/null || e2e_fail "the alarm did not arm"
  fi
}

# Prints the id of the program's icon inside the tray host, if it is embedded there.
e2e_tray_icon() {
  local host id
  for host in $(xdotool search --class trayer 2>/dev/null); do
    id=$(xwininfo -id "$host" -tree 2>/dev/null | awk '/"tavrix": \("tavrix" "tavrix"\)/ { print $1; exit }')
    [ -n "$id" ] && { echo "$id"; return 0; }
  done
  return 1
}
e2e_no_tray_icon() { ! e2e_tray_icon >/dev/null; }

e2e_screenshot() {
  [ -n "${E2E_ARTIFACTS:-}" ] || return 0
  mkdir -p "$E2E_ARTIFACTS"
  import -window root "$E2E_ARTIFACTS/$1.png"
}
