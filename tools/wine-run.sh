#!/usr/bin/env bash
# Runs a Windows program under Wine: wine-run.sh PREFIX PROGRAM [ARGS...]
# Used by ctest as the emulator of the Windows build trees.
set -euo pipefail
export WINEPREFIX=$1
shift
. "$(dirname "$0")/wine-env.sh"
wine_prepare_prefix
loader=$(wine_loader_for "$1")
exec "$loader" "$@"
