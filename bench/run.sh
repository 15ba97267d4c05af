#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the clock side by side with three references on one private X desktop (Xvfb + openbox):
# xclock, a minimal Qt clock and Qt's repaint floor,
# and prints the table of figures. Usage: bench/run.sh [build-dir]   (default: build)
#   BENCH_RUNS     start-up runs per program (default 9)
#   BENCH_SECONDS  seconds of ticking for the CPU, wake-up and lag figures (default 60), in each
#                  state: inactive (all side by side), active (one program at a time)
#   BENCH_TICKS    seconds counted by callgrind in each state (default 25, at most 25)
#   BENCH_WARM     seconds of ticking under callgrind before they are counted (default 120:
#                  a slow start under callgrind may skip a second of the first minute)
#   BENCH_PROFILE  a file to keep the clock's callgrind profile of those seconds in (active;
#                  the inactive one goes beside it, with .inactive appended)
#   BENCH_CLOCK    another build of the clock to measure in place of BUILD/tavrix
#   BENCH_SETTLE   seconds from a window's showing to the start of the active and inactive
#                  counts (default 5; the inactive count waits at least 10); 65 leaves out the
#                  first minute, in which the clock makes its glyph images
#   BENCH_PARTS    the parts to run (default: startup inactive active huge callgrind settings)
# Takes about ten minutes. Needs x11-apps (xclock) and valgrind.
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
ticks=${BENCH_TICKS:-25}
[ "$ticks" -le 25 ] || ticks=25
warm=${BENCH_WARM:-120}
settle=${BENCH_SETTLE:-5}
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

programs=(tavrix xclock minimal floor)
peers=(tavrix xclock minimal floor)
declare -A class=([tavrix]=tavrix [xclock]=xclock [minimal]=minimal_clock [floor]=repaint_floor
                  [xclock_huge]=xclock [minimal_huge]=minimal_clock)
command_of() {
  case $1 in
    tavrix) echo "${BENCH_CLOCK:-$build/tavrix}" ;;
    xclock) echo "xclock -digital -update 1 -face Liberation\\ Serif:bold:size=50" ;;
    xclock_huge) echo "xclock -digital -update 1 -face Liberation\\ Serif:bold:size=3000" ;;
    minimal) echo "$build/bench/minimal_clock" ;;
    minimal_huge) echo "$build/bench/minimal_clock 3000" ;;
    floor) echo "$build/bench/repaint_floor" ;;
  esac
}

# lags FIGURE NAME LOG FROM_MS [COUNT]: how far past the turn of its own second each text of a
# paint log ("<epoch ms> HH:MM:SS <pixels>") was painted.
lags() {
  awk -v from="$4" -v n="${5:-$seconds}" '$1 >= from && count < n {print; count++}' "$3" \
    | while read -r epoch text _; do
        shown=$(( 10#${text:0:2} * 3600 + 10#${text:3:2} * 60 + 10#${text:6:2} ))
        painted_ms=$(( epoch % 86400000 ))
        lag=$(( painted_ms - shown * 1000 ))
        [ "$lag" -lt -43200000 ] && lag=$(( lag + 86400000 ))
        record "$1" "$2" "$lag"
      done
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
parts=" ${BENCH_PARTS:-startup inactive active huge callgrind settings} "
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

# Voluntary context switches of every thread of a process, one "TID COUNT" line each: each is
# the thread going to sleep, so the count is how often it was woken.
switches() {
  local t
  for t in /proc/"$1"/task/*; do
    awk -v tid="${t##*/}" '/^voluntary_ctxt_switches/ {print tid, $2}' "$t/status" 2>/dev/null || true
  done
}
# wakeups_per_s BEFORE AFTER SECONDS: threads that started meanwhile count from zero.
wakeups_per_s() {
  awk -v s="$3" 'NR == FNR {before[$1] = $2; next} {n += $2 - before[$1]} END {printf "%.2f\n", n / s}' "$1" "$2"
}
threads_of() { ls /proc/"$1"/task | wc -l; }

# Waits until the window of PID is the active one, activating it.
activate() {
  local window; window=$(window_of "$1")
  for _ in $(seq 50); do
    xdotool windowactivate "$window" 2>/dev/null || true
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && return 0
    sleep 0.1
  done
  echo "bench: could not make the window of $1 the active one" >&2
}

# measure STATE NAME PID: CPU and wake-ups of the process over the bench's seconds.
measure_start() {
  cpu0[$1]=$(cpu_ns "$2"); switches "$2" > "$work/switches.$1"
}
measure_end() {
  local state=$1 name=$2 pid=$3
  switches "$pid" > "$work/switches.$state.$name.end"
  record "cpu_$state" "$name" $(( ($(cpu_ns "$pid") - cpu0[$state.$name]) / 1000 ))
  record "wake_$state" "$name" "$(wakeups_per_s "$work/switches.$state.$name" "$work/switches.$state.$name.end" "$seconds")"
  record "threads_$state" "$name" "$(threads_of "$pid")"
}
declare -A cpu0
record seconds all "$seconds"

# ---- 2. Inactive: all instances tick side by side while another window is the active one.
if want inactive; then
  echo "bench: ${seconds} s of ticking, inactive" >&2
  declare -A steady
  for name in "${peers[@]}"; do launch "$name" "$name"; steady[$name]=$launch_pid; done
  launch tavrix_date tavrix; steady[tavrix_date]=$launch_pid
  to_date_mode "${steady[tavrix_date]}"
  # The painted-second log is kept to instances of its own, so it costs the CPU figures nothing.
  for name in tavrix minimal floor; do
    launch "${name}_log" "$name" env TAVRIX_PAINT_LOG=1; steady[${name}_log]=$launch_pid
  done
  launch holder minimal; steady[holder]=$launch_pid
  activate "${steady[holder]}"
  sleep 10
  for name in tavrix xclock minimal floor; do record hwm50 "$name" "$(hwm_kb "${steady[$name]}")"; done
  sleep "$(( settle > 10 ? settle - 10 : 0 ))"
  for name in "${peers[@]}" tavrix_date; do measure_start "inactive.$name" "${steady[$name]}"; done
  log_start=$(date +%s%3N)
  sleep "$seconds"
  for name in "${peers[@]}"; do measure_end inactive "$name" "${steady[$name]}"; done
  record cpu_date tavrix $(( ($(cpu_ns "${steady[tavrix_date]}") - cpu0[inactive.tavrix_date]) / 1000 ))
  for name in "${!steady[@]}"; do stop "${steady[$name]}"; done
  for name in tavrix minimal; do lags lag "$name" "$work/${name}_log.stderr" "$log_start"; done
  # The pixels each new time repainted, from the same logs.
  for name in tavrix minimal floor; do
    awk -v from="$log_start" -v n="$seconds" '$1 >= from && NF >= 3 && count < n {print $3; count++}' \
      "$work/${name}_log.stderr" | while read -r pixels; do record area "$name" "$pixels"; done
  done
fi

# ---- 3. Active: one program at a time is the active window; the clock has the focus in its
# hour box, folded away in time mode, as right after its start.
if want active; then
  for name in "${peers[@]}"; do
    echo "bench: ${seconds} s of ticking, $name active" >&2
    launch "active_$name" "$name"
    pid=$launch_pid
    activate "$pid"
    sleep "$settle"
    measure_start "active.$name" "$pid"
    sleep "$seconds"
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$(window_of "$pid")" ] || echo "bench: $name lost the focus" >&2
    measure_end active "$name" "$pid"
    stop "$pid"
  done
fi

# ---- 4. A huge font: 3000 pt stored for the clock's time, asked of the peers.
if want huge; then
  echo "bench: 3000 pt" >&2
  mkdir -p "$work/huge" && printf '[Option]\r\nFontTime_size=3000\r\n' > "$work/huge/Tavrix2_0.ini"
  # The clock alone first: the X server draws xclock's glyphs, and at this size that holds
  # up every program on the display.
  (cd "$work/huge" && launch huge_tavrix tavrix env TAVRIX_PAINT_LOG=1 && echo "$launch_pid" > "$work/huge.pid")
  pid=$(cat "$work/huge.pid"); launched+=("$pid")
  log_start=$(date +%s%3N)
  sleep 30
  record hwm3000 tavrix "$(hwm_kb "$pid")"
  stop "$pid"
  for name in xclock minimal; do
    launch "huge_$name" "${name}_huge"
    sleep 10
    record hwm3000 "$name" "$(hwm_kb "$launch_pid")"
    stop "$launch_pid"
  done
  lags lag3000 tavrix "$work/huge_tavrix.stderr" "$log_start" 28
fi

# ---- 5. Instructions per tick in steady state, counted by callgrind, inactive and active.
if want callgrind; then
  grinded=(tavrix xclock minimal floor)
  echo "bench: callgrind, $ticks ticks in each state" >&2
  declare -A grind
  for name in "${grinded[@]}"; do
    launch "grind_$name" "$name" valgrind --tool=callgrind \
      "--callgrind-out-file=$work/callgrind.$name.out" --dump-instr=no
    grind[$name]=$launch_pid
  done
  launch grind_holder minimal; grind_holder=$launch_pid
  activate "$grind_holder"
  # Steady state: each digit has been drawn once in each place it takes within a minute, so the
  # ticks counted draw from the glyph images the clock keeps (the first minute fills them).
  sleep "$warm"
  # Each request takes effect somewhere between its call and its return: take the middle.
  now_ns() { date +%s%N; }
  # count STATE NAME...: instructions per second of the named programs over the next window
  # of ordinary ticks. A window starts five seconds into a minute or half a minute later, so it
  # never holds the turn of a minute, which repaints more digits once in sixty ticks.
  count() {
    local state=$1 name before elapsed dump total; shift
    declare -A zeroed
    while [[ "$(date +%S)" != 05 && "$(date +%S)" != 32 ]]; do sleep 0.2; done
    for name in "$@"; do
      before=$(now_ns)
      callgrind_control --zero "${grind[$name]}" >/dev/null
      zeroed[$name]=$(( (before + $(now_ns)) / 2 ))
    done
    sleep "$ticks"
    for name in "$@"; do
      before=$(now_ns)
      callgrind_control --dump="$state" "${grind[$name]}" >/dev/null
      elapsed=$(( (before + $(now_ns)) / 2 - zeroed[$name] ))
      dump=$(ls -t "$work"/callgrind."$name".out.* | head -n1)
      total=$(awk '/^(summary|totals):/ {print $2; exit}' "$dump")
      record "instr_$state" "$name" "$(python3 -c "print(round($total / ($elapsed / 1e9)))")"
      if [ "$name" = tavrix ]; then
        # The glyphs drawn from their outlines are made once for the life of the program, for
        # each place within a pixel where a digit stands; in the first hour a window of ticks
        # may still meet new ones (a minute's digits after a kerned "11"). Without them:
        making=$(callgrind_annotate --inclusive=yes "$dump" 2>/dev/null \
                   | awk '/GlyphCache::FontGlyphs::coverage\(/ {gsub(",", "", $1); if ($1 + 0 > most) most = $1 + 0}
                          END {print most + 0}')
        record "instr_made_$state" "$name" "$(python3 -c "print(round(($total - $making) / ($elapsed / 1e9)))")"
      fi
      cp "$dump" "$work/$state.$name.callgrind"
    done
  }
  count inactive "${grinded[@]}"
  # Active: one at a time is the active window; the clock has the focus in its hour box, as
  # after its start. xclock takes no focus: its active figure is its inactive one.
  for name in tavrix minimal floor; do
    activate "${grind[$name]}"
    count active "$name"
  done
  record instr_active xclock "$(awk '$1 == "instr_inactive" && $2 == "xclock" {print $3}' "$results")"
  for name in "${grinded[@]}"; do stop "${grind[$name]}"; done
  stop "$grind_holder"
  if [ -n "${BENCH_PROFILE:-}" ]; then
    cp "$work/active.tavrix.callgrind" "$BENCH_PROFILE"
    cp "$work/inactive.tavrix.callgrind" "$BENCH_PROFILE.inactive"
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
