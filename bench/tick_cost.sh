#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per tick in a long run, offscreen: bench/tick_cost under callgrind, counting only
# the ticks after the warm-up. Usage: bench/tick_cost.sh [build-dir]; BENCH_WARM_TICKS and
# BENCH_TICKS as in bench/tick_cost.cpp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
cmake -S "$root" -B "$build" -DTAVRIX_BENCH=ON >/dev/null
cmake --build "$build" --target tick_cost >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -z "${BENCH_PROFILE:-}" ] || trap 'cp "$work/cg" "$BENCH_PROFILE"; rm -rf "$work"' EXIT
ticks=${BENCH_TICKS:-300}
valgrind --tool=callgrind --toggle-collect='countedTicks*' --callgrind-out-file="$work/cg" \
  "$build/bench/tick_cost" 2>"$work/log" | sed 's/^/bench: /'
total=$(sed -n 's/^summary: //p' "$work/cg")
echo "instructions per tick, offscreen, after the warm-up: $((total / ticks))"
