#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private X desktop: Xvfb, the openbox window manager and the trayer
# notification area. DISPLAY is set for the command; everything is torn down afterwards.
set -euo pipefail

for tool in Xvfb openbox trayer xdotool xprop python3; do
  command -v "$tool" >/dev/null || { echo "with_desktop: $tool is missing (run ./test.sh to install)" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  for pid in ${TRAY_PID:-} ${WM_PID:-} ${X_PID:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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

# Openbox runs its start-up command once it manages windows. Its mark on the root window
# comes earlier: a window mapped between the two can stay unmapped for good.
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
WM_PID=$!
# A busy machine can take a while to start the window manager: wait up to 30 s for it.
for _ in $(seq 300); do
  [ -f "$work/wm-ready" ] && break
  sleep 0.1
done
[ -f "$work/wm-ready" ] || { echo "with_desktop: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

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
