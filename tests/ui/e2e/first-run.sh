#!/usr/bin/env bash
# first-run.sh PREFIX: `make run` as on a fresh clone without a display: a
# new Wine prefix, DISPLAY unset. Passes when the window appeared and its
# screenshot was saved.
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
