#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the clock.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh build run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the program: the tests are built by ./test.sh.
cmake --build build --target tavrix

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "The clock is built at build/tavrix; start it from a desktop session." >&2
  exit 1
fi
exec build/tavrix "$@"
