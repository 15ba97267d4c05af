#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private X desktop: Xvfb, a window manager (openbox, or the one named by
# TAVRIX_E2E_WM) and the trayer notification area, with a session bus of its own. DISPLAY,
# DBUS_SESSION_BUS_ADDRESS and TAVRIX_E2E_WM are set for the command; everything is torn down
# afterwards.
set -euo pipefail

for tool in Xvfb trayer xdotool xprop xev python3; do
  command -v "$tool" >/dev/null || { echo "with_desktop: $tool is missing (run ./test.sh to install)" >&2; exit 1; }
done

# Every script runs on a session bus of its own that ends with the desktop: without one,
# libdbus would launch a bus for the X display that outlives the test.
source "$(dirname "$0")/session_bus.sh"

work=$(mktemp -d)
cleanup() {
  for pid in ${TRAY_PID:-} ${WM_PID:-}; do kill "$pid" 2>/dev/null || true; done
  # A window manager that loses its X server while it shuts down can hang (fluxbox does):
  # the X server goes last, and a window manager still there after 5 s is killed.
  for _ in $(seq 50); do
    kill -0 "${WM_PID:-0}" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "${WM_PID:-}" ] || kill -KILL "$WM_PID" 2>/dev/null || true
  [ -z "${X_PID:-}" ] || kill "$X_PID" 2>/dev/null || true
  session_bus_stop
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
session_bus_start || exit 1

# Xvfb picks a free display itself and writes its number to the pipe.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 "${TAVRIX_E2E_SCREEN:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
X_PID=$!
for _ in $(seq 100); do
  number=$(head -n1 "$work/display" 2>/dev/null || true)
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "${number:-}" ] || { echo "with_desktop: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

# The window manager: openbox unless TAVRIX_E2E_WM names another (icewm, fluxbox, i3). Each gets
# a private configuration with no panel of its own, so the tray host below is the only one.
wm=${TAVRIX_E2E_WM:-openbox}
command -v "$wm" >/dev/null || { echo "with_desktop: $wm is missing (run ./test.sh to install)" >&2; exit 1; }
# A busy machine can take a while to start the window manager: wait up to 30 s for it.
wm_wait() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
# A window manager manages windows once it has given a fresh window its WM_STATE; its mark
# on the root window comes earlier, and a window mapped between the two can stay unmapped.
probe_managed() {
  local id
  id=$(xdotool search --name "^tavrix-wm-probe\$" 2>/dev/null | head -n1)
  [ -n "$id" ] && xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state'
}
wm_ready_by_probe() {
  xev -name tavrix-wm-probe -geometry 40x40+0+0 >/dev/null 2>&1 &
  local probe=$!
  local ready=0
  wm_wait probe_managed && ready=1
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  [ "$ready" = 1 ]
}
case "$wm" in
  openbox)
    # Openbox runs its start-up command once it manages windows.
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_wait test -f "$work/wm-ready" || wm_ready=no
    ;;
  icewm)
    mkdir -p "$work/icewm"
    printf 'ShowTaskBar=0\nTaskBarShowTray=0\n' >"$work/icewm/preferences"
    HOME="$work" ICEWM_PRIVCFG="$work/icewm" icewm >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
  fluxbox)
    # Without a ~/.fluxbox of its own, fluxbox's first run copies its defaults over the
    # configuration, its toolbar's tray included, which would then take the tray's icons.
    mkdir -p "$work/.fluxbox"
    # The style's background would be set by fbsetbg, which without its helpers puts up a
    # message window of its own.
    echo 'background: none' >"$work/.fluxbox/overlay"
    printf '%s\n' 'session.configVersion: 13' 'session.screen0.toolbar.visible: false' \
      'session.screen0.toolbar.tools: clock' "session.keyFile: /etc/X11/fluxbox/keys" \
      "session.styleOverlay: $work/.fluxbox/overlay" >"$work/.fluxbox/init"
    HOME="$work" fluxbox -rc "$work/.fluxbox/init" >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
  i3)
    # A private configuration of the fewest lines: no bar, no wizard, no user setup read.
    printf '%s\n' '# i3 config file (v4)' 'font pango:monospace 8' 'focus_follows_mouse no' >"$work/i3.config"
    HOME="$work" i3 -c "$work/i3.config" >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
  kwin_x11)
    # KDE's window manager writes its configuration into a home of its own here. It starts
    # its shortcut service on the session bus, which must find the X server: without it the
    # service dies and the window manager waits out its calls before it manages windows.
    dbus-update-activation-environment DISPLAY
    HOME="$work" XDG_CONFIG_HOME="$work/.config" kwin_x11 --replace >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
  mutter)
    # GNOME's window manager, without the rest of GNOME: settings kept in memory.
    HOME="$work" GSETTINGS_BACKEND=memory mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
  *)
    "$wm" >"$work/wm.log" 2>&1 &
    WM_PID=$!
    wm_ready_by_probe || wm_ready=no
    ;;
esac
[ "${wm_ready:-yes}" = yes ] || { echo "with_desktop: $wm did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
export TAVRIX_E2E_WM=$wm
# Tests that hold the window manager for a moment (SIGSTOP) find it here.
export TAVRIX_E2E_WM_PID=$WM_PID

trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
  >"$work/trayer.log" 2>&1 &
TRAY_PID=$!
# The tray is ready once its panel is mapped and it owns the tray selection of the screen,
# which is what a program looks for to embed its icon.
tray_ready() {
  xdotool search --onlyvisible --class trayer >/dev/null 2>&1 || return 1
  python3 - <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
sys.exit(0 if display and x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)
PY
}
# A busy machine can take a while to start the tray as well: wait up to 30 s for it.
for _ in $(seq 300); do
  tray_ready && break
  sleep 0.1
done
tray_ready || { echo "with_desktop: trayer did not start" >&2; cat "$work/trayer.log" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$@"
