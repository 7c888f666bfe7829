#!/usr/bin/env bash
# unattended.sh PREFIX DRIVER EXE: the program started with switches, as a
# deployment tool starts it, in a Wine prefix of its own (64-bit, so that
# the folder for 32-bit programs exists) on a private Xvfb display, where
# the driver watches for any window of it.
set -euo pipefail
here=$(cd "$(dirname "$0")/../../.." && pwd)
export WINEPREFIX=$1
driver=$2
exe=$3
. "$here/tools/wine-env.sh"
. "$here/tools/wine-ui.sh"
. "$here/tools/windows-tree.sh"
wine_require_loader_for "$exe"
wine_prepare_ui_prefix
start_xvfb
cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT
timeout -k 5 1500 "$(wine_loader_for "$driver")" "$driver" "Z:${exe//\//\\}"
