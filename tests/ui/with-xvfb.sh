#!/usr/bin/env bash
# with-xvfb.sh PREFIX SECONDS PROGRAM [ARGS...]: runs a Windows program under
# Wine in the prefix PREFIX on a private Xvfb display, for at most SECONDS.
# Stops the display and the prefix's Wine processes afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=$1
seconds=$2
shift 2
. "$here/tools/wine-env.sh"
. "$here/tools/wine-ui.sh"
wine_prepare_ui_prefix
start_wine_session
wine_start_server 60
loader=$(wine_loader_for "$1")
timeout -k 5 "$seconds" "$loader" "$@"
