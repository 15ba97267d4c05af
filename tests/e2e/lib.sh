# Helpers for the end-to-end scripts: start the program, find and measure its windows.
# Sourced by tests/e2e/e2e_*.sh, which run on the desktop of with_desktop.sh.

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program in a fresh folder (or the folder given as $2); sets APP_PID and APP_DIR.
e2e_start() {
  local program
  program=$(readlink -f "$1")
  APP_DIR=${2:-$(mktemp -d)}
  (cd "$APP_DIR" && exec "$program" >"$APP_DIR/stdout.log" 2>"$APP_DIR/stderr.log") &
  APP_PID=$!
  trap 'kill $APP_PID 2>/dev/null || true' EXIT
}

# Prints the id of the visible window whose title is exactly $1, waiting up to 10 s.
e2e_window() {
  local title=$1 id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# Prints "WIDTHxHEIGHT" of a window's client area.
e2e_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Waits up to 5 s until the window's client size is $2.
e2e_wait_size() {
  for _ in $(seq 50); do
    [ "$(e2e_size "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  e2e_fail "window $1 is $(e2e_size "$1"), expected $2"
}

e2e_is_above() {
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
}

# Clicks at a point of a window's client area with the real pointer.
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Waits up to $2 seconds (default 5) for process $1 to end.
e2e_wait_exit() {
  local limit=$(( ${2:-5} * 10 ))
  for _ in $(seq "$limit"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

e2e_screenshot() {
  [ -n "${E2E_ARTIFACTS:-}" ] || return 0
  mkdir -p "$E2E_ARTIFACTS"
  import -window root "$E2E_ARTIFACTS/$1.png"
}
