# SPDX-License-Identifier: GPL-3.0-or-later
# The private session bus of an end-to-end desktop, and the accessibility bus beside it.
# with_desktop.sh starts the session bus for every script and ends it with the desktop, so
# that no bus libdbus would launch for the X display outlives a test. A script sources this
# after lib.sh for the helpers below; daemons it starts itself go into SESSION_DAEMONS and end
# with session_bus_stop.

SESSION_DAEMONS=()

session_bus_stop() {
  local pid
  for pid in "${SESSION_DAEMONS[@]}"; do kill "$pid" 2>/dev/null || true; done
}

# Starts a session bus of its own and exports DBUS_SESSION_BUS_ADDRESS; says why and fails
# when it cannot.
session_bus_start() {
  local dir address
  command -v dbus-daemon >/dev/null || { echo "session bus: dbus-daemon is missing (run ./test.sh to install)" >&2; return 1; }
  dir=$(mktemp -d)
  dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$dir/address" >/dev/null 2>"$dir/log" &
  SESSION_DAEMONS+=($!)
  # A busy machine can take a while: wait up to 30 s, unless the daemon has given up.
  for _ in $(seq 300); do
    [ -s "$dir/address" ] && break
    kill -0 "${SESSION_DAEMONS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  address=$(head -n1 "$dir/address" 2>/dev/null || true)
  if [ -z "$address" ]; then
    echo "session bus: dbus-daemon did not start" >&2
    cat "$dir/log" >&2
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
  export DBUS_SESSION_BUS_ADDRESS=$address
  unset AT_SPI_BUS_ADDRESS
}

# True when $1 has an owner on the session bus.
session_bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Waits up to $2 seconds (default 10) for $1 to have an owner on the session bus.
session_bus_wait_for() {
  local limit=$(( ${2:-10} * 10 ))
  for _ in $(seq "$limit"); do
    session_bus_has "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the accessibility bus as a desktop session does, and says that a screen reader runs,
# as Orca says it: programs started afterwards then open their accessibility to the bus.
accessibility_bus_start() {
  local launcher
  for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$launcher" ] && break
  done
  [ -x "$launcher" ] || e2e_fail "at-spi-bus-launcher is missing (run ./test.sh to install at-spi2-core)"
  # The launcher keeps its switches in the user's settings: here they live and die with it.
  GSETTINGS_BACKEND=memory "$launcher" --launch-immediately >/dev/null 2>&1 &
  SESSION_DAEMONS+=($!)
  session_bus_wait_for org.a11y.Bus || e2e_fail "the accessibility bus did not start"
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >/dev/null || e2e_fail "the accessibility bus refused the screen reader switch"
}

# Starts the accessibility bus and the program under it, both ended when the script exits, and
# waits for the main window in time mode. Sets APP_PID and wid.
# $1: the program.
e2e_start_for_screen_reader() {
  trap session_bus_stop EXIT
  accessibility_bus_start
  e2e_start "$1"
  trap 'kill $APP_PID 2>/dev/null || true; session_bus_stop' EXIT
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "the main window did not appear"
  e2e_wait_size "$wid" 376x95
}

# The system's Python, which has the GObject bindings (a Python of the user's own may not).
session_python() {
  if [ -x /usr/bin/python3 ]; then /usr/bin/python3 "$@"; else python3 "$@"; fi
}
