#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file through the real program: started in a folder with a settings file left
# by the Windows ancestor (Windows-1251, CRLF, a comment, another section, odd spellings) and
# closed with Esc, it must save the file in place, byte for byte as expected. Started in an
# empty folder and closed the same way, it must leave no file behind.
# $1: the program. Runs on the desktop of with_desktop.sh.
set -euo pipefail

source "$(dirname "$0")/lib.sh"

program=$(readlink -f "$1")
work=$(mktemp -d)
app_pid=
# A failed run keeps the folders and the program's messages among the artifacts.
cleanup() {
  local status=$?
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ "$status" -ne 0 ] && [ -n "${E2E_ARTIFACTS:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS/settings"
    cp -r "$work"/. "$E2E_ARTIFACTS/settings/" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# UTF-8 lines on stdin to Windows-1251 with CRLF line ends.
windows_file() { sed 's/$/\r/' | iconv -f UTF-8 -t CP1251; }

# Starts the program in folder $1, waits for its window and closes it with Esc.
run_and_close() {
  local folder=$1 wid status
  E2E_LOG="$folder/../$(basename "$folder").log"
  (cd "$folder" && exec "$program" >"$E2E_LOG" 2>&1) &
  app_pid=$!
  wid=$(e2e_window "$TAVRIX_TITLE") || e2e_fail "no window of the program"
  # Esc works only with the focus in the window.
  e2e_focus "$wid"
  xdotool key --clearmodifiers Escape
  e2e_wait_exit "$app_pid" 10 || e2e_fail "the program did not end on Esc"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"
}

# 1. A file from the Windows ancestor is loaded and saved in place.
mkdir "$work/ancestor"
windows_file >"$work/ancestor/Tavrix2_0.ini" <<'INI'
; Настройки часов
[Option]
Message=Пора вставать
long = 15
col_Shade=clblue
FontTime_size=40
CBox_Save=1

[Other]
x=1
INI

windows_file >"$work/expected.ini" <<'INI'
; Настройки часов
[Option]
Message=Пора вставать
long=9
col_Shade=clBlue
FontTime_size=40
CBox_Save=1
OpenFile=C:\
FontTime_name=Times New Roman
FontTime_col=clRed
FontTime_fsBold=1
FontTime_fsItalic=0
FontTime_fsUnderline=0
FontTime_fsStrikeout=0
col_VT=clMaroon
FontDate_name=Times New Roman
FontDate_size=50
FontDate_col=clRed
FontDate_fsBold=1
FontDate_fsItalic=0
FontDate_fsUnderline=0
FontDate_fsStrikeout=0
col_VD=clMaroon
CBox_Font=1
col_Fon=clBtnFace
col_Label=clNavy
CBox_Fon=1
CBox_V=0
CBox_Top=1

[Other]
x=1
INI

run_and_close "$work/ancestor"
if ! cmp -s "$work/expected.ini" "$work/ancestor/Tavrix2_0.ini"; then
  diff <(iconv -f CP1251 -t UTF-8 "$work/expected.ini" | cat -A) \
       <(iconv -f CP1251 -t UTF-8 "$work/ancestor/Tavrix2_0.ini" | cat -A) >&2 || true
  e2e_fail "the saved settings file differs from the expected bytes"
fi
leftovers=$(ls -A "$work/ancestor")
[ "$leftovers" = "Tavrix2_0.ini" ] || e2e_fail "files left beside the settings file: $leftovers"

# 2. Without a file, and "Сохранять при выходе" off by default, closing writes nothing.
mkdir "$work/empty"
run_and_close "$work/empty"
[ -z "$(ls -A "$work/empty")" ] || e2e_fail "a close without saving left: $(ls -A "$work/empty")"

echo "PASS: settings file loaded and saved by the running program"
