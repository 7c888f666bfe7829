#!/usr/bin/env bash
# e2e.sh [--windows NAME VERSION] PREFIX DRIVER EXE SHOT.png [CASE...]: the
# end-to-end test of the window. On a private Xvfb display, in a Wine
# prefix of its own, the driver works EXE, case by case (all unless
# named): run, a run with backups; locked, a run whose ver.txt cannot be
# written (chattr +i, when this file system and user allow it); twice, a
# second start beside the window and during a run. Saves a screenshot of
# the window after the run. EXE may be a 32-bit program driven by a 64-bit
# driver; where 32-bit code runs emulated, each start of it takes about a
# minute. --windows sets the Windows version that Wine reports in the
# prefix (winecfg's NAME, e.g. winxp) and checks that the driver is told
# VERSION (e.g. 5.1).
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
windows_name=
windows_version=
if [ "${1:-}" = --windows ]; then
  windows_name=$2
  windows_version=$3
  shift 3
fi
export WINEPREFIX=$1
driver=$2
exe=$3
shot=$4
shift 4
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(run locked twice)
. "$here/tools/wine-env.sh"
. "$here/tools/wine-ui.sh"
. "$here/tools/windows-tree.sh"
if [ ! -f "$exe" ]; then
  echo "e2e: no program $exe (tools/build.sh dist builds dist/NBRUpdate.exe)" >&2
  exit 1
fi
wine_require_loader_for "$exe"
wine_prepare_ui_prefix
if [ -n "$windows_name" ]; then
  "$(command -v wine64 || echo /usr/lib/wine/wine64)" reg add 'HKCU\Software\Wine' /v Version /d "$windows_name" /f \
    >/dev/null 2>&1
  wineserver -w
fi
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

if [ -n "$windows_name" ]; then
  told=$(drive version | tr -d '\r')
  if [ "$told" != "$windows_version" ]; then
    echo "FAILED: Wine set to $windows_name tells programs Windows $told, not $windows_version" >&2
    exit 1
  fi
  echo "Wine reports Windows $told"
fi

bmp="${shot%.png}.bmp"
# Each case returns its driver's status: attempt calls it as a condition,
# where a failed command does not end the script.
run_case() {
  drive run "$(windows_path "$exe")" "$(windows_path "$bmp")" || return 1
  convert "$bmp" "$shot" && rm -f "$bmp"
  echo "screenshot: $shot"
}

locked_case() {
  if [ -n "$locked" ]; then chattr -i "$locked"; locked=; fi
  drive prepare || return 1
  if ! chattr +i "$course/ver.txt" 2>/dev/null; then
    echo "chattr +i not possible here: the unwritable ver.txt case is left out"
    return 0
  fi
  locked="$course/ver.txt"
  local status=0
  drive locked "$(windows_path "$exe")" || status=1
  chattr -i "$locked"
  locked=
  return "$status"
}

twice_case() {
  drive twice "$(windows_path "$exe")"
}

for case in "${cases[@]}"; do
  attempt "${case}_case"
done
