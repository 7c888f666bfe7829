#!/usr/bin/env bash
# with-dpi.sh PREFIX DPI SHOTS PROGRAM [ARGS...]: runs a window test under
# Wine with the system DPI set to DPI (LogPixels) in the prefix PREFIX, on
# a private Xvfb. The test saves SHOTS/window-DPI.bmp, kept as a PNG.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$1 dpi=$2 shots=$3
shift 3
export WINEPREFIX=$prefix
. "$here/tools/wine-env.sh"
. "$here/tools/wine-ui.sh"
wine_prepare_ui_prefix
loader=$(wine64_loader)
"$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w
mkdir -p "$shots"
export NBR_EXPECT_DPI=$dpi NBR_SHOT_DIR="Z:${shots//\//\\}"
"$here/tests/ui/with-xvfb.sh" "$prefix" 300 "$@"
if command -v convert >/dev/null && [ -f "$shots/window-$dpi.bmp" ]; then
  convert "$shots/window-$dpi.bmp" "$shots/window-$dpi.png" && rm -f "$shots/window-$dpi.bmp"
fi
echo "screenshot: $shots/window-$dpi.png"
