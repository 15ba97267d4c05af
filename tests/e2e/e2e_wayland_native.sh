#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real Wayland compositor (weston, headless, with XWayland): in its session the clock comes
# up on XWayland, and with the Wayland platform named, or with no X server at all, it runs as
# a native Wayland window whose time is painted. $1: the program. Needs no X desktop of its
# own; with_desktop.sh's is left alone.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(readlink -f "$1")
command -v weston >/dev/null || e2e_fail "weston is missing (run ./test.sh to install)"

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
socket=tavrix-e2e
weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 \
  --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
app_pid=
trap 'kill $app_pid $weston_pid 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
weston_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q 'xserver listening on display' "$work/weston.log"; }
e2e_wait_for 30 weston_ready || { cat "$work/weston.log" >&2; e2e_fail "weston did not start"; }
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)

# Runs the program with the environment given, in a fresh folder; sets app_pid and E2E_LOG.
start_with() {
  APP_DIR=$(mktemp -d -p "$work")
  E2E_LOG="$APP_DIR/stderr.log"
  (cd "$APP_DIR" && exec env -u QT_QPA_PLATFORM -u DISPLAY "$@" TAVRIX_PAINT_LOG=1 \
     WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$program" >"$APP_DIR/stdout.log" 2>"$E2E_LOG") &
  app_pid=$!
}
# The paint log's line for a time painted: the window is mapped and drawn.
painted() { grep -Eq '^[0-9]{13} [0-9]' "$E2E_LOG"; }
# A buffer attached to a surface. The paint log's line is written while the frame is painted;
# the frame's buffer is attached after it, when the painting is flushed to the compositor.
attached() { grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_LOG"; }
stop_app() {
  kill "$app_pid" 2>/dev/null || true
  e2e_wait_exit "$app_pid" 10 || e2e_fail "the program did not end on SIGTERM"
}

# In the Wayland session with XWayland: an X11 window of the compositor's X server.
start_with DISPLAY="$xwayland"
e2e_wait_for 30 painted || e2e_fail "no time painted on XWayland"
DISPLAY=$xwayland e2e_wait_for 10 e2e_find_window "$TAVRIX_TITLE" >/dev/null \
  || e2e_fail "no window of the clock on XWayland"
stop_app

# Native Wayland, named by the user, and chosen because there is no X server: a toplevel
# with the clock's title, a buffer on it, the time painted, and no plugin missing.
for how in named fallback; do
  if [ "$how" = named ]; then start_with QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client
  else start_with WAYLAND_DEBUG=client; fi
  e2e_wait_for 30 painted || e2e_fail "no time painted as a Wayland window ($how)"
  grep -qF "set_title(\"$TAVRIX_TITLE\")" "$E2E_LOG" \
    || e2e_fail "no Wayland toplevel titled \"$TAVRIX_TITLE\" ($how)"
  e2e_wait_for 30 attached || e2e_fail "no buffer shown on Wayland ($how)"
  ! grep -q 'Could not find the Qt platform plugin' "$E2E_LOG" || e2e_fail "a platform plugin is missing ($how)"
  e2e_running "$app_pid" || e2e_fail "the program ended on Wayland ($how)"
  stop_app
done
echo "e2e_wayland_native: passed"
