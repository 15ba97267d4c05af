#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite: behaviour tests offscreen and
# end-to-end tests on a private X desktop.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh build run test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j2 "$@"
