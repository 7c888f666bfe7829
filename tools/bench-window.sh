#!/usr/bin/env bash
# bench-window.sh [COUNT...]: times the real window under Wine against the
# console driver on the same trees (default 2000 6000 20000 files, each in
# need of the update, 2 KiB each, 500 a folder) and prints one line per
# case, "FILES WINDOW_SECONDS CONSOLE_SECONDS" (tools/bench.sh hands them to
# nbr_bench_run, which puts them in its table and goals).
# The window's time runs from the press of Update to the closing box (a
# driver works the window on a private Xvfb); the console driver's is the
# whole `nbr_bench run` under Wine, start-up included. The x86-64 Windows
# tree is used: this machine may run no 32-bit code.
set -euo pipefail
cd "$(dirname "$0")/.."
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2000 6000 20000)

[ -f build/native/CMakeCache.txt ] || tools/build.sh native >/dev/null
cmake --build build/native --target nbr_bench_gen >/dev/null
[ -f build/win64/CMakeCache.txt ] || tools/build.sh win64 >/dev/null
cmake --build build/win64 --target NBRUpdate nbr_bench bench_window_driver >/dev/null
gen=build/native/bench/nbr_bench_gen
exe=$PWD/build/win64/ui/NBRUpdate.exe
console=$PWD/build/win64/bench/nbr_bench.exe
driver=$PWD/build/win64/tests/ui/bench_window_driver.exe

export WINEPREFIX=$PWD/build/win64/bench-window-wineprefix
. tools/wine-env.sh
. tools/wine-ui.sh
wine_prepare_ui_prefix
D=$(mktemp -d "$PWD/build/bench-window.XXXXXX")
on_exit() { rm -rf "$D"; }
start_wine_session
loader=$(wine_loader_for "$exe")
windows_path() { echo "Z:${1//\//\\}"; }

for n in "${counts[@]}"; do
  rm -rf "$D/src" "$D/console" "$D/window"
  mkdir -p "$D/src"
  for ((i = 0; i * 500 < n; i++)); do
    left=$((n - i * 500))
    "$gen" files "$D/src/lesson$i" $((left < 500 ? left : 500)) 2048
  done
  : >"$D/src/default.htm"
  cp -a "$D/src" "$D/console"
  cp -a "$D/src" "$D/window"
  sync
  start=$(date +%s.%N)
  "$loader" "$console" run "$(windows_path "$D/console")" >"$D/console.log"
  end=$(date +%s.%N)
  consoleSeconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  sync
  read -r windowSeconds lines < <("$loader" "$driver" "$exe" "$(windows_path "$D/window")")
  lines=${lines%$'\r'}
  if [ "$lines" != "$n" ]; then
    echo "bench-window: the window logged $lines lines, not $n" >&2
    exit 1
  fi
  echo "$n $windowSeconds $consoleSeconds"
done
