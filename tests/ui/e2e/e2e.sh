#!/usr/bin/env bash
# e2e.sh [--windows NAME VERSION] PREFIX DRIVER EXE SHOT.png [CASE...]: the
# end-to-end test of the window. On a private Xvfb display, in a Wine
# prefix of its own, the driver works EXE, case by case (all unless
# named): run, a run with backups; locked, a run whose ver.txt cannot be
# written (chattr +i where this file system and user allow it, else held
# open by the driver without sharing writes); twice, a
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
  "$(wine64_loader)" reg add 'HKCU\Software\Wine' /v Version /d "$windows_name" /f \
    >/dev/null 2>&1
  wineserver -w
fi
course="$WINEPREFIX/drive_c/Program Files/NBR"
locked=
on_exit() { [ -z "$locked" ] || chattr -i "$locked" 2>/dev/null; }
start_wine_session
wine_start_server 60

windows_path() { echo "Z:${1//\//\\}"; }
loader=$(wine_loader_for "$driver")
drive() { timeout -k 5 900 "$loader" "$driver" "$@"; }

if [ -n "$windows_name" ]; then
  told=$(drive version | tr -d '\r')
  if [ "$told" != "$windows_version" ]; then
    echo "FAILED: Wine set to $windows_name tells programs Windows $told, not $windows_version" >&2
    exit 1
  fi
  echo "Wine reports Windows $told"
fi

bmp="${shot%.png}.bmp"
# Under emulation (qemu-user) a 32-bit program that starts a second thread
# can hang for good: the open-file dialog starts one (rpcrt4's server
# thread), and the emulator, which seems to share the thread-local segment
# that Wine sets per thread, then gives the window's thread the other
# thread's block. No retry makes a pass certain, so there the 32-bit
# program is worked only on paths with one thread, and the dialog cases run
# on the x86-64 build of the same sources (its own ui_e2e).
if [ "$(wine32_support)" = emulated ] && [ "$(wine_loader_for "$exe")" != "$(wine_loader_for "$driver")" ]; then
  echo "e2e: 32-bit code runs emulated here: the one-thread paths of $exe"
  drive start "$(windows_path "$exe")" "$(windows_path "$bmp")"
  convert "$bmp" "$shot" && rm -f "$bmp"
  echo "screenshot: $shot"
  exit 0
fi

for case in "${cases[@]}"; do
  case "$case" in
    run)
      drive run "$(windows_path "$exe")" "$(windows_path "$bmp")"
      convert "$bmp" "$shot" && rm -f "$bmp"
      echo "screenshot: $shot" ;;
    locked)
      drive prepare
      if chattr +i "$course/ver.txt" 2>/dev/null; then
        locked="$course/ver.txt"
        drive locked "$(windows_path "$exe")"
        chattr -i "$locked"
        locked=
      else
        # No immutable flag on this file system or for this user: ver.txt
        # is made unwritable by a handle that the driver holds on it.
        echo "chattr +i not possible here: ver.txt held open instead"
        drive held "$(windows_path "$exe")"
      fi ;;
    twice)
      drive twice "$(windows_path "$exe")" ;;
    *)
      echo "e2e: no case $case" >&2
      exit 2 ;;
  esac
done
