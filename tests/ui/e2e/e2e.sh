#!/usr/bin/env bash
# e2e.sh PREFIX DRIVER EXE SHOT.png: the end-to-end test of the window. On a
# private Xvfb display, in a Wine prefix of its own, the driver works EXE:
# a run with backups, then a run whose ver.txt cannot be written
# (chattr +i, when this file system and user allow it). Saves a screenshot
# of the window after the run. EXE may be a 32-bit program driven by a
# 64-bit driver; where 32-bit code runs emulated, each start of it takes
# about a minute.
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
export WINEPREFIX=$1
driver=$2
exe=$3
shot=$4
. "$here/tools/wine-env.sh"
. "$here/tools/wine-ui.sh"
. "$here/tools/windows-tree.sh"
if [ ! -f "$exe" ]; then
  echo "e2e: no program $exe (tools/build.sh dist builds dist/NBRUpdate.exe)" >&2
  exit 1
fi
wine_require_loader_for "$exe"
wine_prepare_ui_prefix
start_xvfb
course="$WINEPREFIX/drive_c/Program Files/NBR"
locked=
cleanup() {
  [ -n "$locked" ] && chattr -i "$locked" 2>/dev/null
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT

windows_path() { echo "Z:${1//\//\\}"; }
loader=$(wine_loader_for "$driver")
drive() { timeout -k 5 900 "$loader" "$driver" "$@"; }

# Under emulation the 32-bit program has been seen to hang, now and then,
# as it opens its first open-file dialog (no CPU used, no dialog): an
# emulator fault. There each case gets up to four tries, each in a new Wine session.
tries=1
if [ "$(wine32_support)" = emulated ] && [ "$(wine_loader_for "$exe")" != "$(wine_loader_for "$driver")" ]; then
  tries=4
fi
attempt() {
  local try
  for try in $(seq "$tries"); do
    if "$@"; then return 0; fi
    if [ "$try" -lt "$tries" ]; then
      echo "e2e: $1 failed under emulation; trying again"
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
    fi
  done
  return 1
}

bmp="${shot%.png}.bmp"
run_case() {
  drive run "$(windows_path "$exe")" "$(windows_path "$bmp")"
}
attempt run_case
convert "$bmp" "$shot" && rm -f "$bmp"
echo "screenshot: $shot"

locked_case() {
  if [ -n "$locked" ]; then chattr -i "$locked"; locked=; fi
  drive prepare
  if ! chattr +i "$course/ver.txt" 2>/dev/null; then
    echo "chattr +i not possible here: the unwritable ver.txt case is left out"
    return 0
  fi
  locked="$course/ver.txt"
  drive locked "$(windows_path "$exe")"
}
attempt locked_case
