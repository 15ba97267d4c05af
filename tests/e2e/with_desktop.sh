#!/usr/bin/env bash
# Runs a command on a private X desktop: Xvfb, the openbox window manager and the trayer
# notification area. DISPLAY is set for the command; everything is torn down afterwards.
set -euo pipefail

for tool in Xvfb openbox trayer xdotool xprop; do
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
X_PID=$!
for _ in $(seq 100); do
  number=$(head -n1 "$work/display" 2>/dev/null || true)
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "${number:-}" ] || { echo "with_desktop: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
WM_PID=$!
# A busy machine can take a while to start the window manager: wait up to 30 s for it.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
  || { echo "with_desktop: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 24 \
  >"$work/trayer.log" 2>&1 &
TRAY_PID=$!
for _ in $(seq 300); do
  xdotool search --class trayer >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
"$@"
