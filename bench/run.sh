#!/usr/bin/env bash
# Measures the clock side by side with two references on one private X desktop (Xvfb + openbox)
# and prints the table of figures. Usage: bench/run.sh [build-dir]   (default: build)
#   BENCH_RUNS     start-up runs per program (default 9)
#   BENCH_SECONDS  seconds of ticking for the CPU and lag figures (default 60)
#   BENCH_TICKS    seconds counted by callgrind (default 30)
#   BENCH_WARM     seconds of ticking under callgrind before they are counted (default 60)
#   BENCH_PROFILE  a file to keep the clock's callgrind profile of those seconds in
#   BENCH_CLOCK    another build of the clock to measure in place of BUILD/tavrix
#   BENCH_PARTS    the parts to run (default: startup steady callgrind settings)
# Takes about six minutes. Needs x11-apps (xclock) and valgrind.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")

if [ -z "${TAVRIX_BENCH_DESKTOP:-}" ]; then
  for tool in xclock valgrind callgrind_control python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install x11-apps valgrind)" >&2; exit 1; }
  done
  cmake -S "$root" -B "$build" -DTAVRIX_BENCH=ON >/dev/null
  cmake --build "$build" --target tavrix minimal_clock repaint_floor wait_visible settings_timing >/dev/null
  TAVRIX_BENCH_DESKTOP=1 exec bash "$root/tests/e2e/with_desktop.sh" bash ${BENCH_TRACE:+-x} "$0" "$build"
fi

runs=${BENCH_RUNS:-9}
seconds=${BENCH_SECONDS:-60}
ticks=${BENCH_TICKS:-30}
warm=${BENCH_WARM:-60}
export LC_ALL=C.UTF-8 TZ=UTC
work=$(mktemp -d)
launched=()
cleanup() {
  for pid in "${launched[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# The clock reads and writes its settings in the current directory: start it in an empty one.
mkdir -p "$work/cwd" && cd "$work/cwd"

programs=(tavrix xclock minimal)
declare -A class=([tavrix]=tavrix [xclock]=xclock [minimal]=minimal_clock [floor]=repaint_floor)
command_of() {
  case $1 in
    tavrix) echo "${BENCH_CLOCK:-$build/tavrix}" ;;
    xclock) echo "xclock -digital -update 1 -face Liberation\\ Serif:bold:size=50" ;;
    minimal) echo "$build/bench/minimal_clock" ;;
    floor) echo "$build/bench/repaint_floor" ;;
  esac
}

# launch TAG NAME [PREFIX...]: starts the program (behind PREFIX, e.g. valgrind), waits until
# its window is viewable, and sets launch_ms and launch_pid. Its stderr goes to $work/TAG.stderr.
launch() {
  local tag=$1 name=$2; shift 2
  local pidfile="$work/pid.$tag"
  eval "set -- $* $(command_of "$name")"
  launch_ms=$("$build/bench/wait_visible" "${class[$name]}" "$pidfile" "$@" 2>>"$work/$tag.stderr") || {
    echo "bench: $name did not show its window" >&2; cat "$work/$tag.stderr" >&2; exit 1; }
  launch_pid=$(cat "$pidfile")
  launched+=("$launch_pid")
}

stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$1" 2>/dev/null || true
}

# CPU time of all threads of a process, in nanoseconds.
cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r ns _ < "$t" && total=$((total + ns))
  done
  echo "$total"
}

hwm_kb() { awk '/^VmHWM/ {print $2}' /proc/"$1"/status; }

window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1; }

# Date mode is one key away: Ctrl+D on the clock's window.
to_date_mode() {
  local window; window=$(window_of "$1")
  xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+d
  for _ in $(seq 50); do
    xdotool getwindowgeometry "$window" | grep -q 'Geometry: 376x193' && return 0
    sleep 0.1
  done
  echo "bench: the clock did not switch to date mode" >&2; exit 1
}

results="$work/results"
: > "$results"
record() { echo "$*" >> "$results"; }
parts=" ${BENCH_PARTS:-startup steady callgrind settings} "
want() { [[ $parts == *" $1 "* ]]; }

# ---- 1. Start-up: one unmeasured run each to warm the caches, then interleaved rounds.
if want startup; then
  echo "bench: start-up, $runs runs each" >&2
  for name in "${programs[@]}"; do launch warm "$name"; stop "$launch_pid"; done
  for _ in $(seq "$runs"); do
    for name in "${programs[@]}"; do
      launch startup "$name"
      record startup "$name" "$launch_ms"
      stop "$launch_pid"
    done
  done
fi

# ---- 2, 3, 5. Memory, CPU and lag: all instances tick side by side.
if want steady; then
  echo "bench: ${seconds} s of ticking" >&2
  declare -A steady
  for name in "${programs[@]}"; do launch "$name" "$name"; steady[$name]=$launch_pid; done
  launch tavrix_date tavrix; steady[tavrix_date]=$launch_pid
  launch floor floor; steady[floor]=$launch_pid
  to_date_mode "${steady[tavrix_date]}"
  # The painted-second log is kept to instances of its own, so it costs the CPU figures nothing.
  for name in tavrix minimal; do
    launch "${name}_log" "$name" env TAVRIX_PAINT_LOG=1; steady[${name}_log]=$launch_pid
  done
  sleep 10
  for name in tavrix xclock minimal tavrix_date; do
    record hwm "$name" "$(hwm_kb "${steady[$name]}")"
  done
  declare -A cpu0
  for name in tavrix xclock minimal tavrix_date floor; do cpu0[$name]=$(cpu_ns "${steady[$name]}"); done
  log_start=$(date +%s%3N)
  sleep "$seconds"
  record seconds all "$seconds"
  for name in tavrix xclock minimal tavrix_date floor; do
    record cpu "$name" $(( ($(cpu_ns "${steady[$name]}") - cpu0[$name]) / 1000 ))
  done
  for name in "${!steady[@]}"; do stop "${steady[$name]}"; done
  for name in tavrix minimal; do
    awk -v from="$log_start" -v n="$seconds" '$1 >= from && count < n {print; count++}' \
      "$work/${name}_log.stderr" | while read -r epoch text; do
        # The lag is how far past the turn of its own second the text was painted.
        shown=$(( 10#${text:0:2} * 3600 + 10#${text:3:2} * 60 + 10#${text:6:2} ))
        painted_ms=$(( epoch % 86400000 ))
        lag=$(( painted_ms - shown * 1000 ))
        [ "$lag" -lt -43200000 ] && lag=$(( lag + 86400000 ))
        record lag "$name" "$lag"
      done
  done
fi

# ---- 4. Instructions per tick in steady state, counted by callgrind.
if want callgrind; then
  echo "bench: callgrind, $ticks ticks" >&2
  declare -A grind
  for name in "${programs[@]}"; do
    launch "grind_$name" "$name" valgrind --tool=callgrind \
      "--callgrind-out-file=$work/callgrind.$name.out" --dump-instr=no
    grind[$name]=$launch_pid
  done
  # Steady state: each digit has been drawn once in each place it takes within a minute, so the
  # ticks counted draw from the glyph images the clock keeps (the first minute fills them). The
  # count starts five seconds into a minute, so that it holds ordinary ticks only: the turn of a
  # minute repaints more digits, once in sixty ticks.
  sleep "$warm"
  while [ "$(date +%S)" != "05" ]; do sleep 0.2; done
  declare -A zeroed
  # Each request takes effect somewhere between its call and its return: take the middle.
  now_ns() { date +%s%N; }
  for name in "${programs[@]}"; do
    before=$(now_ns)
    callgrind_control --zero "${grind[$name]}" >/dev/null
    zeroed[$name]=$(( (before + $(now_ns)) / 2 ))
  done
  sleep "$ticks"
  for name in "${programs[@]}"; do
    before=$(now_ns)
    callgrind_control --dump=steady "${grind[$name]}" >/dev/null
    elapsed=$(( (before + $(now_ns)) / 2 - zeroed[$name] ))
    dump=$(ls -t "$work"/callgrind."$name".out.* | head -n1)
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$dump")
    record instr "$name" "$(python3 -c "print(round($total / ($elapsed / 1e9)))")"
    cp "$dump" "$work/steady.$name.callgrind"
  done
  for name in "${programs[@]}"; do stop "${grind[$name]}"; done
  if [ -n "${BENCH_PROFILE:-}" ]; then
    cp "$work/steady.tavrix.callgrind" "$BENCH_PROFILE"
  fi
fi

# ---- 6. Settings file: save and load, timed inside the program's own code.
if want settings; then
  echo "bench: settings file" >&2
  (cd "$work/cwd" && QT_QPA_PLATFORM=offscreen "$build/bench/settings_timing") | while read -r what us; do
    record "$what" tavrix "$us"
  done
fi

python3 "$root/bench/table.py" "$results"
