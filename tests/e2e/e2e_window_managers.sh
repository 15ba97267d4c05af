#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock under the window manager of with_desktop.sh (openbox, icewm, fluxbox, kwin_x11,
# mutter): centred at every start of several in a row; stay on top switched off and on, seen
# in the window's state and in the real stacking against an active window; the fixed window
# offered no maximise and taken back from a maximise and a full-screen request to its size and
# place; the window manager's own "always on top" switch followed by the box "Поверх других
# окон". $1: the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
wm=${TAVRIX_E2E_WM:-openbox}

root=$(printf '0x%x' "$(xwininfo -root | awk '/Window id:/ {print $4}')")
# The window manager's frame (the root's child) that holds window $1.
frame_of() {
  local id parent
  id=$(printf '0x%x' "$1")
  while parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}'); [ "$parent" != "$root" ]; do
    id=$parent
  done
  echo "$id"
}
# True when window $1 is stacked over window $2: xwininfo lists the root's children top first.
stacked_over() {
  local over under
  over=$(frame_of "$1") under=$(frame_of "$2")
  xwininfo -root -children | awk -v a="$over" -v b="$under" '
    $1 == a { pa = NR } $1 == b { pb = NR } END { exit !(pa && pb && pa < pb) }'
}
state_has() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }
# The window manager handles requests one at a time: once it has carried out a later one (a
# change of the other window), it has handled every earlier request.
wm_sync() {
  local before
  if state_has "$other" _NET_WM_STATE_MAXIMIZED_HORZ; then before=yes; else before=no; fi
  wmctrl -i -r "$other" -b toggle,maximized_horz
  e2e_wait_for 10 sync_done "$before" || e2e_fail "$wm did not handle a request of another window"
}
sync_done() {
  if [ "$1" = yes ]; then ! state_has "$other" _NET_WM_STATE_MAXIMIZED_HORZ; else state_has "$other" _NET_WM_STATE_MAXIMIZED_HORZ; fi
}
# The window is at its mode's size $1, neither maximised nor full-screen.
restored() {
  e2e_size_is "$wid" "$1" && ! state_has "$wid" '_NET_WM_STATE_MAXIMIZED\|_NET_WM_STATE_FULLSCREEN'
}
# A request to stretch the window, then the window back as it was, where it was, and staying so.
forced_back() {
  local what=$1 size=$2 place
  shift 2
  place=$(e2e_frame_of "$wid")
  "$@"
  wm_sync
  e2e_wait_for 10 restored "$size" || e2e_fail "$wm: after $what the window is $(e2e_size "$wid"), $(xprop -id "$wid" _NET_WM_STATE)"
  e2e_wait_for 10 framed_at "$place" || e2e_fail "$wm: after $what the window is at $(e2e_frame_of "$wid"), not $place"
  wm_sync
  restored "$size" && framed_at "$place" || e2e_fail "$wm: the window did not stay at its size and place after $what"
}
# At the frame $1 ("LEFT TOP WIDTH HEIGHT"), its corner within a pixel: fluxbox reports a
# window's place one pixel off across its one-pixel border.
framed_at() {
  local l t w h fl ft fw fh
  read -r l t w h <<<"$1"
  read -r fl ft fw fh <<<"$(e2e_frame_of "$wid")" || return 1
  [ "$fw $fh" = "$w $h" ] && [ $(( (fl - l) * (fl - l) )) -le 1 ] && [ $(( (ft - t) * (ft - t) )) -le 1 ]
}
other_active() {
  xdotool windowactivate "$other" >/dev/null 2>&1 || true
  e2e_wait_for 10 e2e_has_focus "$other" || e2e_fail "$wm did not activate the other window"
}

# The clock opens centred by its frame every time: a window manager may make the frame in
# steps, and a start that catches it half made must not put the clock elsewhere. Several
# starts in a row, the last of which goes on below.
starts=${TAVRIX_E2E_STARTS:-3}
for start in $(seq "$starts"); do
  e2e_start "$program"
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear under $wm (start $start)"
  e2e_wait_size "$wid" 376x95
  e2e_wait_for 10 e2e_centred "$wid" 2 \
    || e2e_fail "$wm: start $start of $starts: the clock is not centred: frame $(e2e_frame_of "$wid"), screen $(e2e_size root)"
  [ "$start" = "$starts" ] && break
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  e2e_wait_for 10 e2e_unmapped "$wid" || e2e_fail "the clock of start $start did not go away"
done
echo "$wm: $starts starts centred"
# Another program's window over the middle of the screen, where the clock is.
xev -name tavrix-other -geometry 700x500+290+260 >/dev/null 2>&1 &
other_pid=$!
trap 'kill $APP_PID $other_pid 2>/dev/null || true' EXIT
other=$(e2e_window tavrix-other "$wid") || e2e_fail "the other window did not appear"

# What the window manager is offered: a normal window of one size, no resize or maximise.
xprop -id "$wid" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_NORMAL$' \
  || e2e_fail "window type: $(xprop -id "$wid" _NET_WM_WINDOW_TYPE)"
functions=$(xprop -id "$wid" _MOTIF_WM_HINTS | awk -F'[=,]' '{print $3 + 0}')
[ $(( functions & 0x13 )) -eq 0 ] && [ $(( functions & 0x28 )) -eq $(( 0x28 )) ] \
  || e2e_fail "Motif functions offer resize or maximise, or lack minimise and close: $(xprop -id "$wid" _MOTIF_WM_HINTS)"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
echo "$hints" | grep -q 'minimum size: 376 by 95' && echo "$hints" | grep -q 'maximum size: 376 by 95' \
  || e2e_fail "size hints: $hints"
echo "$wm allows: $(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)"

# On top from the start: over the other window while that one is active.
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm: the clock is not above others at the start"
other_active
e2e_wait_for 5 stacked_over "$wid" "$other" || e2e_fail "$wm: the active window covers the clock"

# The help window opens over the clock, both on top; the clock brought forward (the help
# window covers it whole), then a click on the help window, below the clock, brings the help
# window back over it.
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+h
help=$(e2e_window "Помощь") || e2e_fail "Ctrl+H did not open the help window under $wm"
e2e_wait_for 5 stacked_over "$help" "$wid" || e2e_fail "$wm: the help window opened under the clock"
e2e_focus "$wid"
e2e_wait_for 5 stacked_over "$wid" "$help" || e2e_fail "$wm: the clock, activated, stays under the help window"
e2e_click "$help" 30 380
e2e_wait_for 5 stacked_over "$help" "$wid" || e2e_fail "$wm: a click on the help window did not raise it over the clock"
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+h
e2e_wait_for 10 e2e_unmapped "$help" || e2e_fail "Ctrl+H did not close the help window under $wm"

# Off by the box "Поверх других окон" on the page "Другие", then the active window covers it.
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+o
e2e_wait_size "$wid" 580x193
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab
e2e_wait_for 10 e2e_pixels_at_least "$wid" 30x20+522+74 'r == 0 && g == 0 && b == 128' 200 \
  || e2e_fail "Ctrl+Tab twice did not bring the page \"Другие\""
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "$wm: unchecking stay-on-top left the window above others"
other_active
e2e_wait_for 5 stacked_over "$other" "$wid" || e2e_fail "$wm: the clock stays over the active window after unchecking"

# On again (the clock, now covered, is brought forward to reach its box): it stays over the
# other window when that is activated.
e2e_focus "$wid"
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm: checking stay-on-top did not bring the window above others"
other_active
e2e_wait_for 5 stacked_over "$wid" "$other" || e2e_fail "$wm: the active window covers the clock after checking"

# The window manager's own switch (its window menu sends this very request) moves the box:
# the next click on the box then turns stay-on-top back on, and the other way round.
wmctrl -i -r "$wid" -b remove,above
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "$wm did not take the clock out of the above layer"
e2e_focus "$wid"
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm: the box did not follow the window manager's removal of above"
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "$wm: unchecking stay-on-top again failed"
wmctrl -i -r "$wid" -b add,above
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm did not put the clock above"
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "$wm: the box did not follow the window manager's above"

# True when at least $3 pixels of rectangle $1 of the clock's client area meet the awk
# condition $2, read from a capture of the window alone (quicker than the whole screen's).
window_pixels_at_least() {
  import -window "$wid" -crop "$1" +repage -depth 8 txt:- \
    | awk -F'[(),]' -v n="$3" 'NR > 1 { r = $3; g = $4; b = $5; if ('"$2"') c++ } END { exit !(c + 0 >= n) }'
}
# The box "Поверх других окон" shows its tick: dark pixels in its square (the page "Другие" in
# front).
top_box_ticked() { window_pixels_at_least 10x10+400+127 'r < 100 && g < 100 && b < 100' 10; }

# A minimised window is no part of the watch: a window manager that takes the above state away
# when it minimises (a request while the clock is minimised stands for it) leaves the box ticked.
e2e_click "$wid" 440 134
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm: checking stay-on-top did not bring the window above others"
e2e_wait_for 5 top_box_ticked || e2e_fail "$wm: the box \"Поверх других окон\" shows no tick"
xdotool windowminimize "$wid"
e2e_wait_for 10 e2e_minimised "$wid" || e2e_fail "$wm did not minimise the clock"
wmctrl -i -r "$wid" -b remove,above
e2e_wait_for 5 e2e_not_above "$wid" || e2e_fail "$wm left the minimised clock above others"
wmctrl -i -a "$wid"
e2e_wait_for 10 e2e_has_focus "$wid" || e2e_fail "$wm did not restore the clock"
wm_sync
e2e_wait_for 5 top_box_ticked || e2e_fail "$wm: the box lost its tick while the clock was minimised"

# An answer of the window manager that comes late is not taken for the user's choice. With
# the window manager held, the box is switched off and on again by the keyboard; a moment later
# the state the first request asked for arrives (written as the window manager would): it is
# left alone, and once the window manager goes on, the window ends above others, ticked.
wmctrl -i -r "$wid" -b add,above
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "$wm did not put the clock above"
[ -n "${TAVRIX_E2E_WM_PID:-}" ] || e2e_fail "no window manager's process id from with_desktop.sh"
kill -STOP "$TAVRIX_E2E_WM_PID"
trap 'kill -CONT $TAVRIX_E2E_WM_PID 2>/dev/null; kill $APP_PID $other_pid 2>/dev/null || true' EXIT
xdotool key --clearmodifiers space space
# The wait is the point: the state comes well after 0.2 s and well before 2 s.
sleep 0.8
xprop -id "$wid" -remove _NET_WM_STATE
# The clock has read that state once it shows the key pressed after it (a change of page, and
# back), before the window manager's own answers could hide it.
other_page() { window_pixels_at_least 30x20+522+74 'r == 0 && g == 0 && b == 128' 200; }
xdotool key --clearmodifiers ctrl+Tab
e2e_wait_for 10 eval '! other_page' || e2e_fail "Ctrl+Tab did not leave the page \"Другие\""
xdotool key --clearmodifiers ctrl+Tab ctrl+Tab
e2e_wait_for 10 other_page || e2e_fail "Ctrl+Tab twice did not bring the page \"Другие\" back"
kill -CONT "$TAVRIX_E2E_WM_PID"
wm_sync
e2e_is_above "$wid" || e2e_fail "$wm: a late state of the window manager moved the box"
e2e_wait_for 5 top_box_ticked || e2e_fail "$wm: a late state of the window manager unticked the box"

# The fixed window: maximise and full-screen requests leave it at its mode's size, in time
# mode (where the hidden date area lies below) and in options mode.
forced_back "a maximise request" 580x193 wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
forced_back "a full-screen request" 580x193 wmctrl -i -r "$wid" -b add,fullscreen
e2e_focus "$wid"
xdotool key --clearmodifiers ctrl+t
e2e_wait_size "$wid" 376x95
forced_back "a maximise request" 376x95 wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
forced_back "a full-screen request" 376x95 wmctrl -i -r "$wid" -b add,fullscreen
forced_back "a resize request" 376x95 xdotool windowsize "$wid" 900 700
case "$wm" in
  icewm|fluxbox)
    # Their own keys for maximise and full screen.
    e2e_focus "$wid"
    forced_back "Alt+F10" 376x95 xdotool key --clearmodifiers alt+F10
    e2e_focus "$wid"
    forced_back "Alt+F11" 376x95 xdotool key --clearmodifiers alt+F11
    ;;
esac
e2e_screenshot "window-managers-$wm"

e2e_focus "$wid"
xdotool key --clearmodifiers Escape
e2e_wait_exit "$APP_PID" 5 || e2e_fail "Esc did not end the program"
echo "e2e_window_managers ($wm): passed"
