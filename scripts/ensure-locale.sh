#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure a locale is generated on this machine (Debian's locales package), generating it
# when missing. Usage: scripts/ensure-locale.sh en_US.UTF-8
set -euo pipefail
wanted=$1
have() { locale -a 2>/dev/null | sed 's/utf8/UTF-8/' | grep -qx "$wanted"; }
have && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); elif command -v sudo >/dev/null; then sudo=(sudo); else
  echo "locale $wanted is missing and I cannot generate it without root or sudo" >&2; exit 1; fi
command -v locale-gen >/dev/null || "$(dirname "$0")/install-packages.sh" test
# Other runs may generate locales at the same moment: one at a time.
(
  flock 9
  have && exit 0
  "${sudo[@]}" sed -i "s/^# *${wanted//./\\.} /${wanted} /" /etc/locale.gen
  grep -q "^${wanted} " /etc/locale.gen || echo "${wanted} ${wanted#*.}" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
) 9>/tmp/tavrix-locale-gen.lock
have || { echo "could not generate locale $wanted" >&2; exit 1; }
