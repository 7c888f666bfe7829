#!/usr/bin/env bash
# `make run`: opens the updater on a sample course under Wine.
# The Wine prefix (NBR_RUN_PREFIX, else build/run/wineprefix) gets a sample
# course in C:\Program Files\NBR unless one is there already (delete that
# folder for a fresh one). Without a display, the window runs under Xvfb; a
# screenshot is saved and its path printed, and the program is then closed
# (by a driver of the window). With one, the window stays for the user.
# Shows the shipped 32-bit dist/NBRUpdate.exe (which `make run` builds first)
# wherever 32-bit programs run, natively or emulated; else the x86-64 build.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/windows-tree.sh
support=$(wine32_support)
case "$support" in
  native)
    exe=dist/NBRUpdate.exe ;;
  emulated)
    exe=dist/NBRUpdate.exe
    echo "run: 32-bit programs run emulated here (qemu-i386): each start takes about a minute" ;;
  none)
    echo "run: this machine runs no 32-bit programs: showing the x86-64 build of the same sources (tools/bootstrap.sh as root adds an emulator)"
    tools/build.sh win64 >/dev/null
    exe=build/win64/ui/NBRUpdate.exe ;;
esac
if [ "$exe" = dist/NBRUpdate.exe ]; then
  coursegen=build/win32/tools/coursegen/coursegen.exe
  if [ ! -f "$exe" ] || [ ! -f "$coursegen" ]; then
    echo "run: $exe or $coursegen is missing: build them with make dist" >&2
    exit 1
  fi
else
  coursegen=build/win64/tools/coursegen/coursegen.exe
fi

export WINEPREFIX=${NBR_RUN_PREFIX:-$PWD/build/run/wineprefix}
. tools/wine-env.sh
. tools/wine-ui.sh

if [ -z "${DISPLAY:-}" ]; then
  # Before any Wine process: the first one starts the prefix's server and
  # desktop, and a desktop started without a display shows no window.
  echo "run: no display (DISPLAY is not set): running the window under Xvfb"
  start_wine_session
fi

# Runs a command in the background, printing every 10 s that it still runs.
with_progress() {
  local what=$1 pid started=$SECONDS
  shift
  "$@" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if (( (SECONDS - started) % 10 == 0 )) && kill -0 "$pid" 2>/dev/null; then
      echo "run: $what ($((SECONDS - started)) s)"
    fi
  done
  wait "$pid"
}

echo "run: preparing the Wine prefix $WINEPREFIX"
with_progress "preparing the prefix" wine_prepare_ui_prefix
[ -z "${XVFB_PID:-}" ] || wine_start_server 60
course="$WINEPREFIX/drive_c/Program Files/NBR"
if [ ! -e "$course/default.htm" ]; then
  echo "run: writing a sample course to C:\\Program Files\\NBR"
  mkdir -p "$(dirname "$course")"
  status=0
  with_progress "writing the sample course" "$(wine_loader_for "$coursegen")" "$coursegen" 'C:\Program Files\NBR' ||
    status=$?
  if [ "$status" -ne 0 ]; then
    # Seen once under emulation: the generator killed as it ended, its
    # course complete.
    [ -e "$course/default.htm" ] || exit "$status"
    echo "run: the generator ended with status $status after writing the course"
  fi
else
  echo "run: using the course already in C:\\Program Files\\NBR ($course)"
fi

if [ -z "${XVFB_PID:-}" ]; then
  echo "run: starting $exe"
  exec "$(wine_loader_for "$exe")" "$exe"
fi

# No display: a driver (tools/run_window/driver.cpp) starts the program,
# waits for its window and its paint, saves a screenshot and closes it. It
# comes from the tree of the Windows tests: where 32-bit code runs emulated,
# the x86-64 driver, which starts at once and watches the 32-bit window.
# NBR_RUN_DRIVER names one built already (make test builds it before it
# starts this beside its other builds).
driver=${NBR_RUN_DRIVER:-}
if [ -z "$driver" ]; then
  driver_tree=$(windows_test_tree)
  tools/build.sh "$driver_tree" run_window_driver >/dev/null
  driver=build/$driver_tree/tests/ui/run_window_driver.exe
fi
limit=60
[ "$support" = emulated ] && limit=600
shot=$(dirname "$WINEPREFIX")/window.png
bmp=${shot%.png}.bmp
windows_path() { echo "Z:${1//\//\\}"; }
echo "run: starting $exe"
"$(wine_loader_for "$driver")" "$driver" "$(windows_path "$PWD/$exe")" "$(windows_path "$bmp")" "$limit" |
  tr -d '\r'
convert "$bmp" "$shot"
rm -f "$bmp"
echo "run: screenshot of the window: $shot"
