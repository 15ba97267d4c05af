#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In a Wayland session the clock comes up on the X server (XWayland here stands in as the
# desktop's X server), where it can stay on top: the session's Wayland display is not even
# tried first. $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-none
unset QT_QPA_PLATFORM
e2e_start "$1"
wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear on X"
e2e_wait_size "$wid" 376x95
e2e_wait_for 5 e2e_is_above "$wid" || e2e_fail "the window does not stay on top"
! grep -qi wayland "$E2E_LOG" || e2e_fail "the program tried Wayland first"
echo "ok: on X with stay-on-top in a Wayland session"
