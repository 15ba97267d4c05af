#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the whole clock with settings files of 20 MB in several shapes, beside its
# peak with no file, and the times of the load, of one key's read, of a save and of the whole
# run (start, load, save, end: "total ms" on the clock, "cpu ms" of the processor, which a busy
# machine stretches less).
# Usage: bench/settings_memory.sh [build-dir]   (default: build; configured with -DTAVRIX_BENCH=ON)
#   BENCH_MB  size of the files in MB (default 20)
set -eu  # no pipefail: the generators are cut short by head
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
mb=${BENCH_MB:-20}
cmake -S "$root" -B "$build" -DTAVRIX_BENCH=ON >/dev/null
cmake --build "$build" --target settings_memory >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
bytes=$((mb * 1024 * 1024))

make_file() {
  local shape=$1 out=$2
  case $shape in
    none) rm -f "$out" ;;
    keys) { printf '[Option]\r\nLong=4\r\n'; seq 1 2000000 | sed 's/.*/Key&=some value &\r/'; } | head -c "$bytes" > "$out" ;;
    cyrillic) { printf '[Option]\r\n'; yes 'Сообщение=Время истекло, пора на обед !' | head -n 1000000; } \
                | iconv -f UTF-8 -t CP1251 | sed 's/$/\r/' | head -c "$bytes" > "$out" ;;
    value) { printf '[Option]\nMessage='; head -c "$bytes" /dev/zero | tr '\0' 'x'; printf '\nLong=4\n'; } > "$out" ;;
    line_ends) { printf '[Option]\nLong=4\n'; head -c "$bytes" /dev/zero | tr '\0' '\n'; } > "$out" ;;
    empty_lines) head -c "$bytes" /dev/zero | tr '\0' '\n' > "$out" ;;
    random) head -c "$bytes" /dev/urandom > "$out" ;;
    utf16) { printf '[Option]\r\nLong=4\r\n'; seq 1 $((mb * 17000)) | sed 's/.*/Key&=значение &\r/'; } \
             | iconv -f UTF-8 -t UTF-16 > "$out" ;;
  esac
}

printf '%-11s %8s %10s %9s %14s %13s %8s %9s %7s\n' shape 'file MB' 'peak MB' 'load ms' 'first read ms' 'next read µs' 'save ms' 'total ms' 'cpu ms'
for shape in none keys cyrillic value line_ends empty_lines random utf16; do
  mkdir -p "$work/$shape"
  make_file "$shape" "$work/$shape/Tavrix2_0.ini"
  size=$(stat -c %s "$work/$shape/Tavrix2_0.ini" 2>/dev/null || echo 0)
  started=$(date +%s%N)
  out=$(cd "$work/$shape" && "$build/bench/settings_memory" --save)
  total=$((($(date +%s%N) - started) / 1000000))
  get() { awk -v k="$1" '$1 == k {print $2}' <<<"$out"; }
  printf '%-11s %8.1f %10.1f %9s %14s %13s %8s %9s %7s\n' "$shape" "$(awk -v b="$size" 'BEGIN {print b / 1048576}')" \
    "$(awk -v k="$(get peak_kb)" 'BEGIN {print k / 1024}')" "$(get load_ms)" "$(get first_read_ms)" "$(get next_read_us)" "$(get save_ms)" "$total" "$(get cpu_ms)"
done
