#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs the whole suite: behaviour tests offscreen and
# end-to-end tests on a private X desktop; then the behaviour tests again in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), and short fuzz runs of the
# settings file's text rules when clang is there (build-fuzz); last, the font-dependent tests
# again with a desktop's fonts installed.
# Quick mode, for the inner loop: `./test.sh --quick [ctest arguments]` or TAVRIX_QUICK=1 runs
# the plain build's tests only, without the sanitizer, fuzz and desktop fonts stages.
set -euo pipefail
cd "$(dirname "$0")"

quick=${TAVRIX_QUICK:-0}
if [ "${1:-}" = --quick ]; then
  quick=1
  shift
fi

scripts/install-packages.sh build run test
scripts/ensure-locale.sh en_US.UTF-8
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
status=0
(cd build && ctest --output-on-failure -j2 "$@") || status=1
if [ "$quick" != 0 ]; then
  echo "== quick: the sanitizer and fuzz stages are skipped"
  exit $status
fi

# The end-to-end and packaging tests are left out here: they show the same code on a real
# desktop or in a package, and under the sanitizers their timing waits would only grow. Lighter optimisation and line tables
# only make this build a third quicker; reports still name file and line.
echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIX_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-asan
(cd build-asan && ctest --output-on-failure -j2 -LE "e2e|packaging" "$@") || status=1

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, short runs"
  cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz
  (cd build-fuzz && ctest --output-on-failure "$@") || status=1
fi

# The fonts of a desktop (colour emoji, CJK, Noto, Hack, the X server's core fonts), installed
# for real, and the tests whose premises or results follow from the fonts (label "fonts") run
# again with them in the plain build. Last, since the fonts stay for whatever runs after.
echo "== desktop fonts"
if scripts/install-packages.sh desktop-fonts && scripts/ensure-locale.sh ja_JP.UTF-8; then
  (cd build && ctest --output-on-failure -j2 -L fonts "$@") || status=1
else
  status=1
fi
exit $status
