#!/usr/bin/env bash
# wine-server.sh start|stop PREFIX: the set-up and clean-up of the Wine
# prefix that a Windows tree's plain test programs share (ctest's fixture
# nbr_wineprefix). Start prepares the prefix and starts its server for the
# whole ctest run, detached from every test's output; stop ends it. (Should
# the run be killed before, the server ends 10 minutes after its last
# program.)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$2
. "$here/tools/wine-env.sh"
case "$1" in
  start)
    wine_prepare_prefix
    wine_start_server 600
    echo "wineserver of $WINEPREFIX started" ;;
  stop)
    wine_stop_server
    echo "wineserver of $WINEPREFIX stopped" ;;
  *)
    echo "wine-server.sh: start or stop, not $1" >&2
    exit 2 ;;
esac
