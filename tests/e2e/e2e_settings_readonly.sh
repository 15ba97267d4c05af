#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An administered folder: an ordinary user starts the real program in a folder they cannot
# write to, holding a settings file they can. Closed with Esc, the program must save every
# setting into that file in place (the same file, no temporary file beside it), keeping the
# file's lone-CR line ends.
# $1: the program. Runs on the desktop of with_desktop.sh, as root (to set the folder up).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

user=nobody
[ "$(id -u)" -eq 0 ] || { echo "SKIP: setting up another user's folder needs root"; exit 0; }
id "$user" >/dev/null 2>&1 || { echo "SKIP: no user $user"; exit 0; }

work=$(mktemp -d)
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The folder as the program left it goes with the report.
fail() {
  if [ -n "${E2E_ARTIFACTS:-}" ]; then
    mkdir -p "$E2E_ARTIFACTS/settings_readonly"
    cp -r "$work"/. "$E2E_ARTIFACTS/settings_readonly/" 2>/dev/null || true
  fi
  E2E_LOG="$work/program.log" e2e_fail "$@"
}

# The build folder may lie where the user cannot reach: the program goes to a folder of its own.
chmod 755 "$work"
mkdir -m 755 "$work/bin"
cp "$(readlink -f "$1")" "$work/bin/tavrix"
chmod 755 "$work/bin/tavrix"
mkdir -m 700 "$work/runtime"
chown "$user" "$work/runtime"

# The user must be let onto the test display.
runuser -u "$user" -- env DISPLAY="$DISPLAY" xdpyinfo >/dev/null 2>&1 \
  || fail "user $user cannot open the display $DISPLAY"

# The folder is root's and read-only; the file in it is the user's and writable.
folder="$work/admin"
mkdir "$folder"
printf '[Option]\rMessage=Managed clock\rLong=4\rCBox_V=1\rCBox_Save=1\r' >"$folder/Tavrix2_0.ini"
chown "$user" "$folder/Tavrix2_0.ini"
chmod 644 "$folder/Tavrix2_0.ini"
chmod 555 "$folder"
runuser -u "$user" -- test ! -w "$folder" || fail "user $user can write the folder"
runuser -u "$user" -- test -w "$folder/Tavrix2_0.ini" || fail "user $user cannot write the file"
inode_before=$(stat -c %i "$folder/Tavrix2_0.ini")

printf '%s\r' '[Option]' 'Message=Managed clock' 'Long=4' 'CBox_V=1' 'CBox_Save=1' \
  'OpenFile=C:\' 'FontTime_name=Times New Roman' 'FontTime_size=50' 'FontTime_col=clRed' \
  'FontTime_fsBold=1' 'FontTime_fsItalic=0' 'FontTime_fsUnderline=0' 'FontTime_fsStrikeout=0' \
  'col_VT=clMaroon' 'FontDate_name=Times New Roman' 'FontDate_size=50' 'FontDate_col=clRed' \
  'FontDate_fsBold=1' 'FontDate_fsItalic=0' 'FontDate_fsUnderline=0' 'FontDate_fsStrikeout=0' \
  'col_VD=clMaroon' 'CBox_Font=1' 'col_Shade=clGray' 'col_Fon=clBtnFace' 'col_Label=clNavy' \
  'CBox_Fon=1' 'CBox_Top=1' >"$work/expected.ini"

(cd "$folder" && exec runuser -u "$user" -- env DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/runtime" \
   HOME="$work/runtime" "$work/bin/tavrix" >"$work/program.log" 2>&1) &
app_pid=$!

wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Tavrix" | head -n1) \
  || fail "no window of the program within 60 s"
[ -n "$wid" ] || fail "no window of the program"
owner=$(ps -o user= -p "$(xdotool getwindowpid "$wid")" | tr -d ' ')
[ "$owner" = "$user" ] || fail "the program runs as $owner, not as $user"

# Esc reaches the window only once it has the focus: ask for it and wait until it is there.
activated() {
  xdotool windowactivate "$wid" 2>/dev/null || true
  e2e_has_focus "$wid"
}
e2e_wait_for 30 activated || fail "the window did not get the focus within 30 s"
xdotool key --clearmodifiers Escape

e2e_wait_exit "$app_pid" 30 || fail "the program did not end on Esc within 30 s (an error box?)"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"

if ! cmp -s "$work/expected.ini" "$folder/Tavrix2_0.ini"; then
  diff <(tr '\r' '\n' <"$work/expected.ini") <(tr '\r' '\n' <"$folder/Tavrix2_0.ini") >&2 || true
  fail "the saved settings differ from the expected bytes"
fi
[ "$(stat -c %i "$folder/Tavrix2_0.ini")" = "$inode_before" ] || fail "the file was replaced, not written in place"
[ "$(stat -c %U "$folder/Tavrix2_0.ini")" = "$user" ] || fail "the file changed its owner"
[ "$(ls -A "$folder")" = "Tavrix2_0.ini" ] || fail "files beside the settings file: $(ls -A "$folder")"

echo "PASS: settings saved in place by an ordinary user in a read-only folder"
