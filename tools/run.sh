#!/usr/bin/env bash
# `make run`: opens the updater on a sample course under Wine.
# The Wine prefix (NBR_RUN_PREFIX, else build/run/wineprefix) gets a sample
# course in C:\Program Files\NBR unless one is there already (delete that
# folder for a fresh one). Without a display, the window runs under Xvfb; a
# screenshot is saved and its path printed, and the program is then closed.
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
[ -z "${XVFB_PID:-}" ] || wine_start_server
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
loader=$(wine_loader_for "$exe")

if [ -z "${XVFB_PID:-}" ]; then
  echo "run: starting $exe"
  exec "$loader" "$exe"
fi

echo "run: starting $exe"
"$loader" "$exe" &
program=$!
limit=60
[ "$support" = emulated ] && limit=600
window=
started=$SECONDS
# The form's X window: Wine names every window's X class after the program
# (--name cannot match the Japanese caption here), and the application
# window, of zero size, is listed too; the form is the largest one.
form_window() {
  local id largest= area best=0
  for id in $(xdotool search --onlyvisible --class nbrupdate 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    area=$((WIDTH * HEIGHT))
    if (( area > best )); then best=$area largest=$id; fi
  done
  (( best > 1 )) && echo "$largest"
}
while (( SECONDS - started < limit )); do
  window=$(form_window || true)
  [ -n "$window" ] && break
  if ! kill -0 "$program" 2>/dev/null; then
    echo "run: the program ended before its window appeared" >&2
    exit 1
  fi
  sleep 1
  if (( (SECONDS - started) % 10 == 0 )); then
    echo "run: waiting for the window ($((SECONDS - started)) s)"
  fi
done
if [ -z "$window" ]; then
  echo "run: the window did not appear within $limit s" >&2
  exit 1
fi
echo "run: the window appeared after $((SECONDS - started)) s"
shot=$(dirname "$WINEPREFIX")/window.png
# The window paints a moment after it shows (many seconds under emulation):
# taken again until the picture holds more than one colour.
for i in $(seq "$limit"); do
  sleep 1
  import -window "$window" "$shot"
  [ "$(identify -format %k "$shot")" -gt 1 ] && break
done
echo "run: screenshot of the window: $shot"
echo "run: closing the program (no display to work it on)"
