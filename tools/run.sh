#!/usr/bin/env bash
# `make run`: opens the updater on a sample course under Wine.
# The Wine prefix build/run/wineprefix gets a sample course in
# C:\Program Files\NBR unless one is there already (delete that folder for a
# fresh one). Without a display, the window runs under Xvfb; a screenshot is
# saved and its path printed, and the program is then closed.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/windows-tree.sh
tree=$(windows_test_tree)
# dist/NBRUpdate.exe is the shipped 32-bit program; where this machine runs
# no 32-bit code, the same sources built for x86_64 run instead.
[ "$tree" = win32 ] || tools/build.sh "$tree" >/dev/null
exe=build/$tree/ui/NBRUpdate.exe
coursegen=build/$tree/tools/coursegen/coursegen.exe

export WINEPREFIX=$PWD/build/run/wineprefix
. tools/wine-env.sh
. tools/wine-ui.sh
echo "run: preparing the Wine prefix $WINEPREFIX"
wine_prepare_ui_prefix
course="$WINEPREFIX/drive_c/Program Files/NBR"
if [ ! -e "$course/default.htm" ]; then
  echo "run: writing a sample course to C:\\Program Files\\NBR"
  mkdir -p "$(dirname "$course")"
  "$(wine_loader_for "$coursegen")" "$coursegen" 'C:\Program Files\NBR'
else
  echo "run: using the course already in C:\\Program Files\\NBR ($course)"
fi
loader=$(wine_loader_for "$exe")

if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting $exe"
  exec "$loader" "$exe"
fi

echo "run: no display (DISPLAY is not set): running the window under Xvfb"
start_xvfb
cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT
"$loader" "$exe" &
window=
for _ in $(seq 300); do
  # Wine names the X window class after the program; --name cannot match
  # the Japanese caption here.
  window=$(xdotool search --onlyvisible --class nbrupdate 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "run: the window did not appear within 30 s" >&2
  exit 1
fi
sleep 2
shot=$PWD/build/run/window.png
import -window "$window" "$shot"
echo "run: screenshot of the window: $shot"
echo "run: closing the program (no display to work it on)"
