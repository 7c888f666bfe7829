#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGS...]
# Used by ctest as the emulator of the Windows build trees.
set -euo pipefail
export WINEPREFIX=$1
shift
. "$(dirname "$0")/wine-env.sh"
wine_prepare_prefix
# Under ctest the prefix's server runs already (tests/wine-server.sh);
# started by hand, the program finds one that ends a minute after it.
wine_start_server 60
loader=$(wine_loader_for "$1")
exec "$loader" "$@"
