# SPDX-License-Identifier: GPL-3.0-or-later
# A private session bus for an end-to-end script, and the accessibility bus beside it.
# Sourced after lib.sh; every daemon started here ends with the script.

SESSION_DAEMONS=()

session_bus_stop() {
  local pid
  for pid in "${SESSION_DAEMONS[@]}"; do kill "$pid" 2>/dev/null || true; done
}

# Starts a session bus of its own and exports DBUS_SESSION_BUS_ADDRESS.
session_bus_start() {
  local dir
  dir=$(mktemp -d)
  dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$dir/address" >/dev/null 2>"$dir/log" &
  SESSION_DAEMONS+=($!)
  for _ in $(seq 100); do
    [ -s "$dir/address" ] && break
    sleep 0.1
  done
  [ -s "$dir/address" ] || e2e_fail "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/address")
  export DBUS_SESSION_BUS_ADDRESS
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

# The system's Python, which has the GObject bindings (a Python of the user's own may not).
session_python() {
  if [ -x /usr/bin/python3 ]; then /usr/bin/python3 "$@"; else python3 "$@"; fi
}
