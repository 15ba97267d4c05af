#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang and runs each for a while.
#   tests/fuzz/run.sh [seconds per target] [target...]     (default: 60 s, all three)
# Inputs worth keeping gather in build-fuzz/corpus/<target>, seeded from tests/fuzz/corpus;
# a failing input is written to build-fuzz/crash-* and the script stops with an error.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini integer colour)

cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz >/dev/null

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  echo "== fuzz_$target for ${seconds}s"
  (cd build-fuzz && "./fuzz_$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
     "corpus/$target" "../tests/fuzz/corpus/$target" 2>&1 | grep -E "^stat::number_of_executed_units|^stat::peak_rss|ERROR|SUMMARY|Test unit written|^#[0-9]+ +DONE")
done
