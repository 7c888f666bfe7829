#!/usr/bin/env bash
# first-run.sh PREFIX: `make run` as on a fresh clone without a display: a
# new Wine prefix, DISPLAY unset. Passes when the screenshot that it saves
# shows the form: at least the form's client size (453 x 322 at 96 DPI, the
# frame drawn around it) and painted, not one flat colour.
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
prefix=$1
unset NBR_WINE_TEMPLATE  # a fresh prefix, made as make run makes it
rm -rf "$prefix" "$prefix.lock" "$(dirname "$prefix")/window.png"
env -u DISPLAY NBR_RUN_PREFIX="$prefix" "$here/tools/run.sh"
shot=$(dirname "$prefix")/window.png
if [ ! -s "$shot" ]; then
  echo "first run: no screenshot $shot" >&2
  exit 1
fi
read -r width height colours < <(identify -format '%w %h %k\n' "$shot")
echo "first run: screenshot $shot: $width x $height, $colours colours"
if (( width < 453 || height < 322 || width > 600 || height > 420 )); then
  echo "first run: the screenshot is not the form's window" >&2
  exit 1
fi
if (( colours < 8 )); then
  echo "first run: the screenshot is blank" >&2
  exit 1
fi
